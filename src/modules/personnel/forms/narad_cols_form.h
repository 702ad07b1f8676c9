#pragma once
// The check-list dialog "Закрытие месяца" (items with check boxes, "Продолжить" and "Отмена"),
// which other windows fill with their own question, and its kind for the columns of a
// work-order register: which columns the register hides for the documents of a subordinate
// table form, kept in the settings hid and his of that form.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

class TFCloseVed : public QDialog {
    Q_OBJECT
public:
    explicit TFCloseVed(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QListWidget* RChLst = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    // Set by "Продолжить"; callers test it after the dialog.
    bool Continue = false;

    void BitBtn1Click();
    void BitBtn2Click();

    // The height of one row of the list.
    int RowHeight() const;
    // The client height that shows that many rows of the list.
    int ClientHeightForRows(int rows) const;

protected:
    int LabelHeight() const;
    int PanelHeight() const;
    // Lays the label, the list and the panel out in the client height.
    void Arrange(int clientHeight);
};

class TFNaradCols : public TFCloseVed {
    Q_OBJECT
public:
    explicit TFNaradCols(QWidget* parent = nullptr);

    QCheckBox* cbHideShpz = nullptr;
    // The client height for that many listed columns: seven rows, one more or less for each
    // column beyond or short of seven, at most fifteen more.
    int ClientHeightFor(int columns) const;
    void FitColumns(int columns);
};

// The dialog for the register form and the subordinate form of a document type (a blank one
// stands for PRIKAZ_M); its refusals are told. False when nothing was stored.
bool EditNaradRegisterColumns(const QString& registerForm, const QString& format, const QString& subForm);
