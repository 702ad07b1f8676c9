#pragma once
// The dialogs of the personnel-number dependencies: TfrmPerKadrTab lists the subordinate
// tables and adds, removes and opens them; TgeFChange edits the seven settings of one table,
// the settings a default table keeps locked by its level.

#include "common/forms/kget_form.h"

#include <memory>

class QLabel;
class QGroupBox;
class QTreeWidget;
class TGetButton;
class TGetEdit;
class TGetRadioGroup;
class TTblField;
class TTblInfo;
struct TF7Info;
struct TValidInfo;

class TgeFChange : public TKGetForm {
    Q_OBJECT
public:
    explicit TgeFChange(QWidget* parent = nullptr);
    ~TgeFChange() override;

    // The caption and the table; loads the table's settings and locks by its level.
    void Setup(const QString& caption, const QString& alias);
    bool CanChange();
    bool LoadTblInfo();
    bool CheckTabNField(const TTblField& field);

    QGroupBox* grb_No = nullptr;
    TGetEdit* ge_edNoDelete = nullptr;
    TGetEdit* ge_edNoChange = nullptr;
    TGetEdit* ge_edChangeTabn = nullptr;
    TGetRadioGroup* rgrClear = nullptr;
    QGroupBox* gbFieldAlias = nullptr;
    TGetEdit* ge_edTab_Nom = nullptr;
    QGroupBox* gbMessages = nullptr;
    TGetEdit* ge_edMesNoDel = nullptr;
    TGetEdit* ge_edMesNoChg = nullptr;
    QLabel* lbNoChange = nullptr;
    TGetButton* ge_btOk = nullptr;
    TGetButton* ge_btCancel = nullptr;
    TGetButton* GetButton1 = nullptr;

    QString Alias;
    int Level = 0;

    void FormShow();
    // F7 of an unlocked condition: the formula constructor asking for a logical result.
    void ResBuild(TGetEdit* sender, TF7Info& info);
    void ResVBuild(TGetEdit* sender, TValidInfo& res);
    void rgrClearValid(TValidInfo& res);
    // F7 of the field alias: a field of the table picked and checked replaces the alias or
    // is added to it.
    void ge_edTab_NomF7(TF7Info& info);
    void ge_edTab_NomValid(TValidInfo& res);
    void ge_btOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Locked(const TGetEdit* edit) const;
    bool showing_ = true;
    std::unique_ptr<TTblInfo> info_;
    QString loaded_[7];
};

class TfrmPerKadrTab : public TKGetForm {
    Q_OBJECT
public:
    explicit TfrmPerKadrTab(QWidget* parent = nullptr);

    QTreeWidget* KadrTabView = nullptr;
    TGetButton* ge_btAdd = nullptr;
    TGetButton* ge_btDel = nullptr;
    TGetButton* ge_btChangeRec = nullptr;
    TGetButton* bit_btQuit = nullptr;
    TGetButton* GetButton1 = nullptr;

    void FormCreate();
    void KadrTabViewChange();
    void ge_btAddClick();
    void ge_btDelClick();
    void ge_btChangeRecClick();
    void SaveKadrPerList();
    // Opens the settings dialog of the alias; true when it was stored.
    bool OpenSettings(const QString& alias, const QString& description);
};

// The administrator's command that opens the list, registered at start-up.
void InstallPersonnelForms();
