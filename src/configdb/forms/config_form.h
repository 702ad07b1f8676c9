#pragma once
// TFKConfig: the modal dialog "Конфигурация" of the package settings, the base of every
// module's settings dialog. A page is filled from the parameter database when it is first
// shown; "Сохранить" and OK check every page, then write every changed value in one batch,
// all or none.

#include "common/forms/kget_form.h"
#include "configdb/config_dialog_params.h"

#include <array>

class QGroupBox;
class QLabel;
class QTabWidget;
class TConfigDB;
class TConfigWriteBatch;
class TGetButton;
class TGetCheckBox;
class TWaitBox;

// A refused value: the control to focus and the text to show.
struct TConfigRefusal {
    QWidget* Control = nullptr;
    QString Text;
};

class TFKConfig : public TKGetForm {
    Q_OBJECT
public:
    explicit TFKConfig(QWidget* parent = nullptr);
    ~TFKConfig() override;

    // The first filling: the author note, every cached value made stale, the first page.
    virtual void FormCreate();
    // Checks every page, then writes every marked value; true when all were stored.
    virtual bool SaveAll();
    // The user changed something: enables "Сохранить" unless a page is being filled.
    void SetModified();
    void UpdateAuthorNote();
    // Fills the month or quarter list of "Начальная установка".
    void FillPeriodList(bool quarterly);

    void LoadInitPage() { LoadPage(TConfigGroup::Init); }
    void LoadControlPage() { LoadPage(TConfigGroup::Control); }
    void LoadPrintPage() { LoadPage(TConfigGroup::Print); }
    void LoadDefaultsPage() { LoadPage(TConfigGroup::Defaults); }
    void LoadAuthorPage() { LoadPage(TConfigGroup::Author); }
    void LoadDialogPage() { LoadPage(TConfigGroup::Dialog); }
    bool PageLoaded(TConfigGroup group) const { return loaded_[size_t(group)]; }
    // The main page that shows the group's settings.
    QWidget* PageOf(TConfigGroup group) const;

    // The settings of the whole enterprise (the common ones, not kept per operator) are an
    // administrator's: anyone else sees them read-only, and a save writes his private values
    // alone.
    bool GeneralReadOnly() const { return generalReadOnly_; }
    // Keeps the control disabled, whatever a page's rules enable later.
    static void KeepReadOnly(QWidget* control);
    static bool IsKeptReadOnly(const QWidget* control);

    // The help context of a page of any of the dialog's page controls (0: none).
    static void SetHelpContext(QWidget* page, int context);
    static int HelpContext(const QWidget* page);

    bool MailLoaded = false;
    bool CacheLoaded = false;
    bool Loading = false;

    QTabWidget* pcPages;
    QWidget *tsInit, *tsUchet, *tsChets, *tsEditor, *tsAutor, *tsInterface;
    QTabWidget* pcUchet;
    QWidget *tsUchetAll, *tsUchetOper;
    QTabWidget* pcDefs;
    QWidget *tsLens, *tsNumTables, *tsAllRee;
    QTabWidget* grb;
    QWidget *tsSprMol, *tsSprDog, *tsNumDocs, *tsEMail, *tsCache;
    QTabWidget* pcCache;
    QWidget *tsTFCache, *tsTFThread;
    QTabWidget* pcDialog;
    QWidget *tsWarnings, *tsTForms, *tsReeCache, *tsBankClient;
    QGroupBox* AutorBox;
    TGetCheckBox* gcbAutor;
    TGetButton* gbAddKSpr;
    QLabel* AuthorHeader;
    QLabel* AuthorLabel;
    TGetButton* GetButton1;
    TGetButton* GetButton2;
    TGetButton* geApply;
    TGetButton* gbHelp;
    // Beside the buttons, for anyone but an administrator: why the common settings are grey.
    QLabel* GeneralNote;

protected:
    // The page's controls set from its group's records, read just before with the silent
    // setters, which mark nothing.
    virtual void FillPage(TConfigGroup group);
    // The page's marked values added to the batch; each clears its mark once stored.
    virtual void SavePage(TConfigGroup group, TConfigWriteBatch& batch);
    // False, with the control and the text, when a value of the page cannot be stored.
    virtual bool ValidatePage(TConfigGroup group, TConfigRefusal& refusal);
    // Every page's check in the saving order; a refusal is shown (Refuse) and ends it.
    virtual bool ValidateAll();
    // Every page's marked values in the saving order, each page's wait text first.
    virtual void CollectChanges(TConfigWriteBatch& batch, TWaitBox& wait);
    // Makes the controls of the common settings read-only (GeneralReadOnly).
    virtual void LockGeneralSettings();
    // Makes the control's page active on every page control above it, focuses it and tells
    // the user why.
    void Refuse(const TConfigRefusal& refusal);

    // A page added to a page control, and a page control whose captions are never cut short;
    // both named for the tests. The module dialogs build their own pages with them too.
    static QWidget* AddPage(QTabWidget* control, const char* name, const char16_t* caption);
    static QTabWidget* PageControl(QWidget* parent, const char* name);

    TDescript* Records(TConfigGroup group) { return PackageConfigParams().Array(group); }
    int RecordCount(TConfigGroup group) const { return PackageConfigParams().Count(group); }

private:
    void LoadPage(TConfigGroup group);
    void pcPagesChange(int index);
    void geApplyClick();
    void gbHelpClick();
    void SaveOnValid(TValidInfo& res);
    // The depth of a page control under the active main page through active pages; 0 when
    // it is not shown.
    int ShownDepth(const QTabWidget* control) const;

    std::array<bool, kConfigGroups> loaded_{};
    bool generalReadOnly_ = false;
};

// Shows the package's own dialog modally; errors are shown.
void ShowConfigDialog(QWidget* parent = nullptr);
