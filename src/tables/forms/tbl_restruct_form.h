#pragma once
// "Изменение структуры таблицы": the old table of a changed description picked from the
// database's tables, the new name checked, and the map from the old columns to the new
// fields. The dialog itself never changes the database.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TFieldMapView;
class TTblInfo;
class TTblMan;

class TTblRestructForm final : public QDialog {
public:
    explicit TTblRestructForm(QWidget* parent = nullptr);

    // Prepares the dialog for the description; a negative mode asks about a temporary table
    // interactively, any other is taken as TempMode. False when the tables cannot be listed.
    bool Init(TTblInfo& info, TTblMan& man, int tempMode);
    // The preselection of the old table; `shown` as the dialog comes up.
    void ShowForm(bool shown);
    void ClickOldName();
    // False (with the message and the focus back) for a blank or unusable new name.
    bool NewNameEditExit();
    void MoveDataChkClick();
    void OkBtnClick();
    // The run over the dialog's state (TTblRestructure); raises ERestructError or passes
    // other errors on.
    void Restructure(bool interactive);
    void HelpBtnClick();

    bool AskVersion = true;
    int TempMode = 0;
    bool OldNameChosen = false;
    QString SrcName;
    // The counts of the last finished run.
    int MovedCount = 0, KeyViolCount = 0;
    QString KeyViolTableName;

    QPushButton *OkBtn, *CancelBtn, *HelpBtn;
    QCheckBox* MoveDataChk;
    QLineEdit *DbAliasEdit, *NewNameEdit;
    QComboBox* OldNameCmb;
    TFieldMapView* FieldMap;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateOk();

    TTblInfo* info_ = nullptr;
    TTblMan* man_ = nullptr;
    bool preselected_ = false;
};

// Installs the dialog behind the table manager's restructuring.
void InstallTblRestructForm();
