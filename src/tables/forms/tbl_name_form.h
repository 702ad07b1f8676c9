#pragma once
// TTblNameForm "Выбор таблицы из базы": one of the editor's databases, one of the tables it
// holds, and what the table-description editor does with the field descriptions afterwards.
// The dialog only chooses: the caller fills AliasesCmb, sets the three fields, shows it
// modally and reads them back after OK.

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class TTblNameForm : public QDialog {
    Q_OBJECT
public:
    // What becomes of the field descriptions.
    enum TFieldAction { faNothing = 0, faAppend = 1, faReplace = 2 };

    explicit TTblNameForm(QWidget* owner = nullptr);

    // Index of the chosen database in AliasesCmb (negative: none).
    int DatabaseIndex = -1;
    // The chosen physical table name.
    QString TableName;
    int FieldAction = faNothing;

    QLabel* Label1;
    QComboBox* AliasesCmb;
    QLabel* Label2;
    QListWidget* TablesList;
    QGroupBox* GroupBox1;
    QRadioButton* DoNothingRbtn;
    QRadioButton* AppendRbtn;
    QRadioButton* ReplaceRbtn;
    QPushButton* SelectBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

public slots:
    // Lists the tables of the database chosen in AliasesCmb.
    void SelectDatabase();
    // With a table selected: the three fields are set and the dialog closes with OK.
    void SelectBtnClick();
    void HelpBtnClick() {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnShowSetup();
    void EnableChoice(bool on);
};
