#pragma once
// The small dialogs around the template editor: the kind of a new template ("Новый отчет"),
// the text of a text item ("Введите текст элемента") and the editor of a template's report
// parameters ("Параметры отчета").

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TXRParam;
class TXRParams;

class TXRCreatForm : public QDialog {
    Q_OBJECT
public:
    explicit TXRCreatForm(QWidget* owner = nullptr);
    // 0 a simple template, 2 one based on the current template, 3 one based on a table form;
    // recorded whenever the dialog closes.
    int Kind() const { return kind_; }

    QRadioButton* rbSimple;
    QRadioButton* rbCurrent;
    QRadioButton* rbTableForm;
    QPushButton* bnOk;
    QPushButton* bnCancel;
    QPushButton* bnHelp;

    void done(int result) override;

private:
    int kind_ = 0;
};

class TGetTextForm : public QDialog {
    Q_OBJECT
public:
    explicit TGetTextForm(QWidget* owner = nullptr);

    QPlainTextEdit* Memo;
    QPushButton* bnOk;
    QPushButton* bnCancel;
};

class TfmRepPrmsDlg : public QDialog {
    Q_OBJECT
public:
    TfmRepPrmsDlg(QWidget* owner, TXRParams* params, bool viewOnly);
    bool Changed() const { return changed_; }

    QListWidget* lbParamList;
    QGroupBox* gbProps;
    QLineEdit* edParamName;
    QComboBox* cbParamType;
    QLineEdit* edDefaultValue;
    QLineEdit* edParamDesc;
    QCheckBox* cbVisible;
    QPushButton* bnNew;
    QPushButton* bnDelete;
    QPushButton* bnClose;

    // Closing is refused while a name is empty or repeats another one in another letter case.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NewParam();
    void DeleteParam();
    void ShowParam(TXRParam* param);
    void EnableProps(bool on);
    void ClearProps();
    void ListClicked();
    void NameEdited(const QString& text);
    void NameLeft();
    // The first parameter whose name is empty or taken; its message.
    int FaultyParam(QString& message) const;

    TXRParams* params_;
    TXRParam* current_ = nullptr;
    int newCounter_ = 0;
    bool viewOnly_;
    bool changed_ = false;
    bool showing_ = false;
};
