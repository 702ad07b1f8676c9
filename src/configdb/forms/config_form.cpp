/*
 * Runs the configuration dialog: builds nested tab pages, reads a page's settings when it is first
 * shown, and writes the marked changes of all pages in one batch. FormCreate locks what the user
 * may not change and loads the first page; pcPagesChange loads the others. OK and the save button
 * both go through SaveAll, which validates, collects and executes, and changes are spread to other
 * operators only after it succeeds. Three pieces of state tie this together: Loading keeps a fill
 * from counting as an edit, loaded_ prevents a second fill, and the save button's enabled state
 * shows unsaved edits.
 */
#include "configdb/forms/config_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_messages.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "configdb/config_changes.h"
#include "configdb/config_db.h"
#include "configdb/config_db_services.h"
#include "configdb/config_dialog_messages.h"
#include "configdb/config_write_batch.h"
#include "configdb/forms/config_bindings.h"
#include "configdb/forms/config_list_pages.h"
#include "platform/base/exception.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

const char* const kHelpContext = "HelpContext";

// The page of a page control that holds `w`, with its page control; null when none does.
QWidget* EnclosingPage(const QWidget* w, QTabWidget** owner)
{
    // Starts at the parent, so for a page control passed as `w` the result is the page around it,
    // not one of its own. That lets callers climb level by level.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        // QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is the stack
        // and its grandparent the page control. The indexOf test below makes sure that it really
        // is a page.
        auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(p) >= 0) {
            *owner = tabs;
            // The owner is written only on success; when null is returned it keeps its former
            // value.
            return p;
        }
    }
    return nullptr;
}

const char16_t* SavingText(TConfigGroup group)
{
    switch (group) {
    case TConfigGroup::Init: return ConfigDlgText::SavingInit;
    case TConfigGroup::Control: return ConfigDlgText::SavingControl;
    case TConfigGroup::Print: return ConfigDlgText::SavingPrint;
    case TConfigGroup::Defaults: return ConfigDlgText::SavingDefaults;
    case TConfigGroup::Author: return ConfigDlgText::SavingAuthor;
    case TConfigGroup::Dialog: return ConfigDlgText::SavingDialog;
    }
    return ConfigDlgText::Saving;
}

// Puts back the disabled state of a read-only control that a rule enabled.
class TReadOnlyLock : public QObject {
public:
    using QObject::QObject;
    // Disabling raises EnabledChange again, but by then isEnabled is false and the repetition ends
    // there. Returning false lets the widget handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isEnabled()) w->setEnabled(false);
        }
        return false;
    }
};

}  // namespace

bool TFKConfig::IsKeptReadOnly(const QWidget* control) { return control && control->property("ReadOnlyLock").toBool(); }

void TFKConfig::KeepReadOnly(QWidget* control)
{
    // A second call must not install a second filter; the property set below is what this test
    // sees.
    if (!control || IsKeptReadOnly(control)) return;
    control->setProperty("ReadOnlyLock", true);
    // The control owns its filter, so both are destroyed together.
    control->installEventFilter(new TReadOnlyLock(control));
    control->setEnabled(false);
}

void TFKConfig::LockGeneralSettings() { LockCommonBoundControls(*this); }

QWidget* TFKConfig::AddPage(QTabWidget* control, const char* name, const char16_t* caption)
{
    // Created without a parent; addTab makes the page control its owner.
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    control->addTab(page, Text(caption));
    return page;
}

QTabWidget* TFKConfig::PageControl(QWidget* parent, const char* name)
{
    auto* control = new QTabWidget(parent);
    control->setObjectName(QLatin1String(name));
    control->tabBar()->setElideMode(Qt::ElideNone);
    return control;
}

// Builds everything but reads no settings; that waits for FormCreate and the page changes. All
// pages are created before BuildConfigPages is called, and the buttons come after it.
TFKConfig::TFKConfig(QWidget* parent) : TKGetForm(parent)
{
    setObjectName(QStringLiteral("FKConfig"));
    setWindowTitle(Text(ConfigDlgText::Caption));
    setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint) & ~Qt::WindowContextHelpButtonHint);

    pcPages = PageControl(this, "pcPages");
    // The main pages' captions are read whole: the dialog grows to their row of tabs, and
    // scrolls them only on a screen narrower than the row; the pages inside scroll theirs.
    pcPages->tabBar()->setUsesScrollButtons(false);
    // The order of these calls is the order of the tabs. It need not follow TConfigGroup, because
    // PageOf matches groups to pages by pointer.
    tsInit = AddPage(pcPages, "tsInit", ConfigDlgText::PageInit);
    tsUchet = AddPage(pcPages, "tsUchet", ConfigDlgText::PageControl);
    tsChets = AddPage(pcPages, "tsChets", ConfigDlgText::PageDefaults);
    tsEditor = AddPage(pcPages, "tsEditor", ConfigDlgText::PagePrint);
    tsAutor = AddPage(pcPages, "tsAutor", ConfigDlgText::PageAuthor);
    tsInterface = AddPage(pcPages, "tsInterface", ConfigDlgText::PageDialog);

    pcUchet = PageControl(tsUchet, "pcUchet");
    tsUchetAll = AddPage(pcUchet, "tsUchetAll", ConfigDlgText::UchetAll);
    tsUchetOper = AddPage(pcUchet, "tsUchetOper", ConfigDlgText::UchetOper);
    (new QVBoxLayout(tsUchet))->addWidget(pcUchet);

    pcDefs = PageControl(tsChets, "pcDefs");
    tsLens = AddPage(pcDefs, "tsLens", ConfigDlgText::Lens);
    tsNumTables = AddPage(pcDefs, "tsNumTables", ConfigDlgText::NumTables);
    tsAllRee = AddPage(pcDefs, "tsAllRee", ConfigDlgText::AllRee);
    (new QVBoxLayout(tsChets))->addWidget(pcDefs);

    grb = PageControl(tsInterface, "grb");
    tsSprMol = AddPage(grb, "tsSprMol", ConfigDlgText::SprMol);
    tsSprDog = AddPage(grb, "tsSprDog", ConfigDlgText::SprDog);
    tsNumDocs = AddPage(grb, "tsNumDocs", ConfigDlgText::NumDocs);
    tsEMail = AddPage(grb, "tsEMail", ConfigDlgText::EMail);
    tsCache = AddPage(grb, "tsCache", ConfigDlgText::Cache);
    pcCache = PageControl(tsCache, "pcCache");
    tsTFCache = AddPage(pcCache, "tsTFCache", ConfigDlgText::TFCache);
    tsTFThread = AddPage(pcCache, "tsTFThread", ConfigDlgText::TFThread);
    (new QVBoxLayout(tsCache))->addWidget(pcCache);
    pcDialog = PageControl(tsInterface, "pcDialog");
    tsWarnings = AddPage(pcDialog, "tsWarnings", ConfigDlgText::Warnings);
    tsTForms = AddPage(pcDialog, "tsTForms", ConfigDlgText::TForms);
    tsReeCache = AddPage(pcDialog, "tsReeCache", ConfigDlgText::ReeCache);
    tsBankClient = AddPage(pcDialog, "tsBankClient", ConfigDlgText::BankClient);
    auto* interfaceLayout = new QVBoxLayout(tsInterface);
    // Both page controls share one page and are visible together, which gbHelpClick has to allow
    // for.
    interfaceLayout->addWidget(grb);
    interfaceLayout->addWidget(pcDialog);

    AutorBox = new QGroupBox(Text(ConfigDlgText::AutorBox), tsAutor);
    AutorBox->setObjectName(QStringLiteral("AutorBox"));
    gcbAutor = new TGetCheckBox(Text(ConfigDlgText::Autor), AutorBox);
    // The binding table finds the box by this name; changed only here, cfg_autor would be neither
    // filled nor saved.
    gcbAutor->setObjectName(QStringLiteral("gcbAutor"));
    gbAddKSpr = new TGetButton(Text(ConfigDlgText::AddKSpr), AutorBox);
    gbAddKSpr->setObjectName(QStringLiteral("gbAddKSpr"));
    AuthorHeader = new QLabel(Text(ConfigDlgText::AuthorHeader), AutorBox);
    AuthorHeader->setObjectName(QStringLiteral("AuthorHeader"));
    AuthorLabel = new QLabel(Text(ConfigDlgText::AuthorLabel), AutorBox);
    AuthorLabel->setObjectName(QStringLiteral("AuthorLabel"));
    AuthorLabel->setWordWrap(true);
    auto* autorLayout = new QVBoxLayout(AutorBox);
    autorLayout->addWidget(gcbAutor);
    autorLayout->addWidget(gbAddKSpr, 0, Qt::AlignLeft);
    autorLayout->addWidget(AuthorHeader);
    autorLayout->addWidget(AuthorLabel);
    auto* authorPage = new QVBoxLayout(tsAutor);
    authorPage->addWidget(AutorBox);
    authorPage->addStretch();

    BuildConfigPages(*this);

    GetButton1 = new TGetButton(Text(GetText::OkText), this);
    GetButton1->setObjectName(QStringLiteral("GetButton1"));
    GetButton1->setDefault(true);
    GetButton1->AutoClose = true;
    GetButton2 = new TGetButton(Text(GetText::CancelText), this);
    GetButton2->setObjectName(QStringLiteral("GetButton2"));
    GetButton2->Cancel = true;
    GetButton2->AutoClose = true;
    geApply = new TGetButton(Text(ConfigDlgText::Save), this);
    geApply->setObjectName(QStringLiteral("geApply"));
    // Stays off until SetModified reports an edit outside loading.
    geApply->setEnabled(false);
    geApply->OnClick = [this](TGetButton*) { geApplyClick(); };
    gbHelp = new TGetButton(Text(ConfigDlgText::Help), this);
    gbHelp->setObjectName(QStringLiteral("gbHelp"));
    gbHelp->OnClick = [this](TGetButton*) { gbHelpClick(); };

    GeneralNote = new QLabel(Text(ConfigDlgText::GeneralReadOnly), this);
    GeneralNote->setObjectName(QStringLiteral("GeneralNote"));
    GeneralNote->setWordWrap(true);
    GeneralNote->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(GeneralNote, 1);
    buttons->addStretch();
    for (TGetButton* b : {GetButton1, GetButton2, geApply, gbHelp}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcPages, 1);
    layout->addLayout(buttons);
    resize(std::max(362, sizeHint().width()), std::max(429, sizeHint().height()));

    OnValid = [this](TKGetForm*, TValidInfo& res) { SaveOnValid(res); };
    OnCreate = [this](TKGetForm*) { FormCreate(); };

    // An administrator's private values are recorded for spreading when there are other
    // operators to spread them to.
    ConfigDBServices& services = GetConfigDBServices();
    generalReadOnly_ = !services.IsAdministrator();
    GeneralNote->setVisible(generalReadOnly_);
    if (services.IsAdministrator()) {
        // A failure to count the operators' files is shown, but the dialog opens all the same,
        // just without recording changes.
        try {
            if (services.UserFileCount() > 2) SetRecordChanges(*GetConfigDB(), true);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    // Connected last, because QTabWidget already emits currentChanged when its first page is
    // added, which would start a load in a half-built dialog.
    connect(pcPages, &QTabWidget::currentChanged, this, &TFKConfig::pcPagesChange);
}

TFKConfig::~TFKConfig()
{
    // Recording is switched off whether or not the constructor had switched it on. The database
    // may be gone by now, hence the test.
    if (TConfigDB* db = GetConfigDB()) SetRecordChanges(*db, false);
}

QWidget* TFKConfig::PageOf(TConfigGroup group) const
{
    switch (group) {
    case TConfigGroup::Init: return tsInit;
    case TConfigGroup::Control: return tsUchet;
    case TConfigGroup::Print: return tsEditor;
    case TConfigGroup::Defaults: return tsChets;
    case TConfigGroup::Author: return tsAutor;
    case TConfigGroup::Dialog: return tsInterface;
    }
    return nullptr;
}

void TFKConfig::SetHelpContext(QWidget* page, int context) { page->setProperty(kHelpContext, context); }

// A page without the property, or no page at all, gives 0, which the callers take as having no
// help topic.
int TFKConfig::HelpContext(const QWidget* page) { return page ? page->property(kHelpContext).toInt() : 0; }

void TFKConfig::UpdateAuthorNote()
{
    ConfigDBServices& services = GetConfigDBServices();
    // Tested first, so it also applies to an administrator without a user code: both controls are
    // disabled and the texts stay. With a code, other users keep the controls but lose the two
    // texts.
    if (services.UserCode().trimmed().isEmpty()) {
        gcbAutor->setEnabled(false);
        gbAddKSpr->setEnabled(false);
    } else if (!services.IsAdministrator()) {
        // The layout shortens the group to what stays.
        AuthorHeader->hide();
        AuthorLabel->hide();
    }
}

void TFKConfig::FormCreate()
{
    // Comes before loading, so that the lock is in place when the page rules run and a control
    // they enable is disabled again.
    if (generalReadOnly_) LockGeneralSettings();
    UpdateAuthorNote();
    GetConfigDB()->IncConfigChangeCount();
    Loading = true;
    // If this page is already current, no signal is emitted, so the load below has to be called
    // directly.
    pcPages->setCurrentWidget(tsInit);
    try {
        LoadInitPage();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // The page stays unfilled and is filled again when it is next shown.
        ShowAppException(e);
    }
    Loading = false;
}

void TFKConfig::LoadPage(TConfigGroup group)
{
    // A page is filled once. Filling it again would overwrite edits that are not saved yet.
    if (loaded_[size_t(group)]) return;
    const bool applyOn = geApply->isEnabled();
    // Puts the save button back to its earlier state on leaving, also when reading or filling
    // throws, in case a setter or rule turned it on meanwhile.
    struct TRestore {
        TGetButton* button;
        bool on;
        ~TRestore() { button->setEnabled(on); }
    } restore{geApply, applyOn};
    GetConfigDB()->ReadDescripts(Records(group), RecordCount(group));
    FillPage(group);
    // Set last: if the read or the fill throws, the page still counts as not loaded and is tried
    // again when next shown.
    loaded_[size_t(group)] = true;
}

// Finds the group whose page is now in front and loads it. Errors are caught inside the loop, so
// Loading is reset after a failure too; left on, it would keep the save button from reacting to
// edits.
void TFKConfig::pcPagesChange(int index)
{
    QWidget* page = pcPages->widget(index);
    for (int g = 0; g < kConfigGroups; ++g) {
        if (PageOf(TConfigGroup(g)) != page) continue;
        Loading = true;
        try {
            LoadPage(TConfigGroup(g));
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        Loading = false;
    }
}

void TFKConfig::SetModified()
{
    if (!Loading) geApply->setEnabled(true);
}

void TFKConfig::FillPage(TConfigGroup group)
{
    FillBoundControls(*this, group);
    // The rules come after both fills, since they work on the values the controls then hold.
    FillListPages(*this, group);
    ApplyPageRules(*this, group);
}

void TFKConfig::SavePage(TConfigGroup group, TConfigWriteBatch& batch)
{
    // Only adds to the batch; nothing reaches the database before SaveAll executes it.
    SaveBoundControls(*this, group, batch);
    SaveListPages(*this, group, batch);
}

bool TFKConfig::ValidatePage(TConfigGroup group, TConfigRefusal& refusal)
{
    return ValidateBoundControls(*this, group, refusal);
}

// Goes through all pages, not just the visible one, and reports only the first refusal. Pages not
// yet opened pass unless something marked their controls.
bool TFKConfig::ValidateAll()
{
    for (int g = 0; g < kConfigGroups; ++g) {
        TConfigRefusal refusal;
        if (!ValidatePage(TConfigGroup(g), refusal)) {
            Refuse(refusal);
            return false;
        }
    }
    return true;
}

void TFKConfig::CollectChanges(TConfigWriteBatch& batch, TWaitBox& wait)
{
    for (int g = 0; g < kConfigGroups; ++g) {
        wait.SetText(Text(SavingText(TConfigGroup(g))));
        SavePage(TConfigGroup(g), batch);
    }
}

void TFKConfig::Refuse(const TConfigRefusal& refusal)
{
    if (refusal.Control) {
        // The outermost page control last, so that the page shown is filled before focusing.
        std::vector<std::pair<QTabWidget*, QWidget*>> pages;
        QTabWidget* owner = nullptr;
        // Climbs from the control outwards and notes each page control with the page to show,
        // innermost first.
        for (QWidget* page = EnclosingPage(refusal.Control, &owner); page; page = EnclosingPage(owner, &owner))
            pages.emplace_back(owner, page);
        // Walked backwards, from the outside in. For a control on tsTFCache, pcPages first turns
        // to tsInterface, which also loads it, then grb to tsCache and pcCache to tsTFCache.
        for (auto it = pages.rbegin(); it != pages.rend(); ++it) it->first->setCurrentWidget(it->second);
        refusal.Control->setFocus();
    }
    ShowError(refusal.Text);
}

// True only when the batch was executed. Validation comes first, so a refused value keeps the
// whole save from starting, including the valid changes on other pages.
bool TFKConfig::SaveAll()
{
    if (!ValidateAll()) return false;
    TConfigDB& db = *GetConfigDB();
    TConfigWriteBatch batch(db);
    batch.SetCommonForAdministrators(true);
    bool stored = false;
    QString error;
    {
        // The inner block ends the wait box before an error message is shown.
        TWaitBox wait(Text(ConfigDlgText::Saving));
        CollectChanges(batch, wait);
        // A common value marked by a filling rule, not by the user, who cannot change it.
        if (generalReadOnly_) batch.DropCommonValues();
        try {
            // A false result, an abort and an exception all count as not stored; only the
            // exception adds its own text to the message.
            stored = batch.Execute();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    if (!stored) {
        // Nothing was written: the marks stay, and so does "Сохранить".
        QString text = Text(ConfigDlgText::NotSaved) + batch.FailedKeys().join(QStringLiteral(", "));
        if (!error.trimmed().isEmpty()) text += u'\n' + error;
        ShowError(text);
        return false;
    }
    // Reached only after success, so after a failure the button still offers another try.
    geApply->setEnabled(false);
    return true;
}

void TFKConfig::SaveOnValid(TValidInfo& res)
{
    // A save that stored nothing keeps the dialog open with the user's changes.
    if (!SaveAll()) {
        res.Apply = false;
        return;
    }
    // Runs after a successful save only, so refused or failed values are not passed on to other
    // operators.
    SpreadChanges(*GetConfigDB());
}

void TFKConfig::geApplyClick()
{
    if (SaveAll()) SpreadChanges(*GetConfigDB());
}

// How many page controls lie between this one and pcPages, counting itself, or 0 when a page on
// the way is not the current one. With its pages in front, grb gives 1 and pcCache, which lies
// inside it, gives 2.
int TFKConfig::ShownDepth(const QTabWidget* control) const
{
    int depth = 1;
    QTabWidget* owner = nullptr;
    // Has no end condition of its own: each round moves one page control outwards, until one is
    // hidden, none encloses it, or pcPages is reached.
    for (const QWidget* w = control;; w = owner, ++depth) {
        QWidget* page = EnclosingPage(w, &owner);
        if (!page) return 0;
        if (owner == pcPages) return page == pcPages->currentWidget() ? depth : 0;
        if (owner->currentWidget() != page) return 0;
    }
}

void TFKConfig::gbHelpClick()
{
    const QString file = ApplicationHelpFile();
    if (file.trimmed().isEmpty()) return;
    const QTabWidget* deepest = nullptr;
    int deepestDepth = 0;
    for (const QTabWidget* control : findChildren<QTabWidget*>()) {
        // pcPages is left out because its page is the fallback below. A control whose current page
        // has no topic is skipped, so a shallower one can still supply the help.
        if (control == pcPages || !HelpContext(control->currentWidget())) continue;
        const int depth = ShownDepth(control);
        // Being strictly deeper is required, so of two equally deep controls, such as grb and
        // pcDialog, the first one found wins.
        if (depth > deepestDepth) {
            deepest = control;
            deepestDepth = depth;
        }
    }
    const QString window = file + QStringLiteral(">conf");
    if (deepest) {
        ShowHelp(HelpContext(deepest->currentWidget()), window);
    } else if (const int context = HelpContext(pcPages->currentWidget())) {
        ShowHelp(context, window);
    } else {
        // Used when neither an inner page nor the main page has a topic; it opens the plain file,
        // without the window suffix.
        ShowHelp(101, file);
    }
}

void ShowConfigDialog(QWidget* parent)
{
    try {
        // Lives on the stack, so its destructor stops the recording of changes even when ShowModal
        // throws.
        TFKConfig dialog(parent);
        dialog.ShowModal();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
