#pragma once
// "Структура таблиц БД 'Трамин'": the fields and the indexes of a chosen table on two pages, as
// the table forms TBLINFO and TBLINDEX over this program run's rows, printed through the table
// form's print and the field list saved as a text file.

#include <QDialog>

class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TGetRadioGroup;
class TTblItem;
class TTfCtl;

class TfrmStruct final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStruct(QWidget* owner = nullptr);
    ~TfrmStruct() override;

    QWidget* Panel1;
    QLabel* Label1;
    QLineEdit* TblAliasEdit;
    QToolButton* TblAliasBtn;
    QToolButton* btSave;
    QToolButton* btPrint;
    QToolButton* btExit;
    QTabWidget* Pages;
    QWidget* TabStru;
    QWidget* TabIndex;
    QWidget* TabConfig;
    TTfCtl* TF;
    TTfCtl* TFI;
    TGetRadioGroup* grgSep;

    // The table choice (as a right-button press on the edit does).
    void ChooseTbl();
    // The refill of both pages from the chosen table's description.
    void cbTableChange();
    void PagesChange();
    void btPrintClick();
    void btSaveClick();
    // The separator setting is written when it was changed.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void ShowEvent();
    void FormClose();
    // Runs a handler with its error shown.
    template <class F>
    void Guarded(F f);

    TTblItem* chosen_ = nullptr;
    QString tableAlias_;
    bool structFilled_ = false;
    bool indexFilled_ = false;
};

// The window, modal, as the main window's command opens it.
void ShowTableStructure(QWidget* owner = nullptr);
