/*
 * Runs the designer window over one TTfInfo that the caller passes by reference. The constructor
 * builds eight sheets, the first showing fills them through ShowInfo, and from then on a tab the
 * user picks goes through PageChanged, which holds him on a page whose check fails. Pages built
 * elsewhere are reached through the shared TTfEditPageSteps functions, where an absent check
 * counts as passed. Whether SaveBtn is enabled is the record of unsaved changes that closing and
 * saving rely on. SaveInfo runs the checks, gathers the page contents into Info and hands it to
 * the manager.
 */
#include "tableforms/forms/tf_edit_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "config/store_environment.h"
#include "tableforms/tf_edit_messages.h"
#include "tableforms/tf_man.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace TfEditMsg;

TTfEditPageSteps& TfEditPageSteps()
{
    // One set serves all designer windows. The constructor reads the build steps, so a step
    // installed after a window was made leaves that window's page a disabled stub.
    static TTfEditPageSteps steps;
    return steps;
}

TTfEditForm::TTfEditForm(TTfMan& man, TTfInfo& info, bool readOnly, QWidget* owner)
    : QDialog(owner), Man(man), Info(info), ReadOnly(readOnly)
{
    setObjectName(QStringLiteral("TfEditForm"));
    setWindowTitle(Text(Caption));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    TfPage = new QTabWidget(this);
    TfPage->setObjectName(QStringLiteral("TfPage"));
    // Every page caption stays in view: the window is never narrower than its tabs.
    TfPage->setUsesScrollButtons(false);
    // A sheet's index is also its tab index, which SetPage, LeavePage and ShowFault rely on;
    // PageNames and PageCaptions must follow the order of the pg constants.
    for (int i = 0; i < 8; ++i) {
        Sheets[i] = new QWidget;
        Sheets[i]->setObjectName(QLatin1String(PageNames[i]));
        TfPage->addTab(Sheets[i], Text(PageCaptions[i]));
    }
    layout->addWidget(TfPage, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto button = [&](QPushButton*& b, const char* name, const char16_t* text) {
        b = new QPushButton(Text(text), this);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter in an edit from pressing one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(OkBtn, "OkBtn", TfEditMsg::OkBtn);
    button(CancelBtn, "CancelBtn", TfEditMsg::CancelBtn);
    button(SaveBtn, "SaveBtn", TfEditMsg::SaveBtn);
    button(HelpBtn, "HelpBtn", TfEditMsg::HelpBtn);
    button(TestBtn, "TestBtn", TfEditMsg::TestBtn);
    layout->addLayout(buttons);
    connect(OkBtn, &QPushButton::clicked, this, &TTfEditForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TTfEditForm::CancelBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TTfEditForm::SaveBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TTfEditForm::HelpBtnClick);
    connect(TestBtn, &QPushButton::clicked, this, &TTfEditForm::TestBtnClick);

    BuildGeneralPage(Sheets[pgGeneral]);
    BuildVersionPage(Sheets[pgVersion]);
    BuildStubPages();
    // The version fields follow the logged-on user's kind, never a value he can write.
    EnableVersion(CurrentUserKind() == ukAdministrator);
    SaveBtn->setEnabled(false);
    TfPage->setCurrentIndex(pgGeneral);
    // Connected after the tabs are added and the first page is set, so building the window runs no
    // leave checks.
    connect(TfPage, &QTabWidget::currentChanged, this, &TTfEditForm::PageChanged);
    // Takes the wider of 760 and what the tabs need: a minimum hint of 900 opens the window 900
    // wide.
    resize(std::max(760, minimumSizeHint().width()), 580);
}

TTfEditForm::~TTfEditForm() = default;

void TTfEditForm::BuildStubPages()
{
    TTfEditPageSteps& steps = TfEditPageSteps();
    // What the general page fills for the pages that offer the table's fields and indexes.
    auto stub = [&](int page) {
        auto* box = new QVBoxLayout(Sheets[page]);
        // Disabling the sheet disables whatever is put into it, yet the combo boxes and buttons
        // exist, so their pointers are set with or without the page's steps.
        Sheets[page]->setEnabled(false);
        return box;
    };
    if (steps.BuildColumns) {
        steps.BuildColumns(*this, Sheets[pgColumns]);
    } else {
        QVBoxLayout* box = stub(pgColumns);
        ColFieldNameCmb = new QComboBox(Sheets[pgColumns]);
        ColFieldNameCmb->setObjectName(QStringLiteral("ColFieldNameCmb"));
        AddAllColBtn = new QPushButton(QStringLiteral("&Добавить все"), Sheets[pgColumns]);
        AddAllColBtn->setObjectName(QStringLiteral("AddAllColBtn"));
        box->addWidget(ColFieldNameCmb);
        box->addWidget(AddAllColBtn, 0, Qt::AlignLeft);
        box->addStretch(1);
    }
    if (steps.BuildCondsOrdersTotals)
        steps.BuildCondsOrdersTotals(*this, Sheets[pgConds], Sheets[pgOrders], Sheets[pgTotals]);
    else
        stub(pgConds)->addStretch(1);
    // The sort-order and totals pages stay disabled until they are built.
    if (!OrderIndexCmb) {
        // Decided by the pointer and not by the step, so a build step that creates no
        // OrderIndexCmb still gets this stand-by page.
        QVBoxLayout* box = stub(pgOrders);
        OrderIndexCmb = new QComboBox(Sheets[pgOrders]);
        OrderIndexCmb->setObjectName(QStringLiteral("OrderIndexCmb"));
        NewOrderBtn = new QPushButton(QStringLiteral("&Добавить"), Sheets[pgOrders]);
        NewOrderBtn->setObjectName(QStringLiteral("NewOrderBtn"));
        box->addWidget(OrderIndexCmb);
        box->addWidget(NewOrderBtn, 0, Qt::AlignLeft);
        box->addStretch(1);
    }
    if (!Sheets[pgTotals]->layout()) stub(pgTotals)->addStretch(1);
    if (steps.BuildTools) {
        steps.BuildTools(*this, Sheets[pgTools]);
    } else {
        QVBoxLayout* box = stub(pgTools);
        EvList = new QListWidget(Sheets[pgTools]);
        EvList->setObjectName(QStringLiteral("EvList"));
        box->addWidget(EvList);
    }
    if (EvList && EvList->count() == 0) {
        // Only an empty list is filled, so names put in by BuildTools stay. A line feed at the end
        // of TfEventNames would split off an empty last name, which is removed to avoid a row
        // without an event.
        QStringList names = TfEventNames.split(u'\n');
        while (!names.isEmpty() && names.back().isEmpty()) names.removeLast();
        EvList->addItems(names);
    }
    if (steps.BuildTree)
        steps.BuildTree(*this, Sheets[pgTree]);
    else
        stub(pgTree)->addStretch(1);
}

void TTfEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window hidden and shown again must not be refilled, or ShowInfo would overwrite what the
    // user has typed.
    if (shown_) return;
    shown_ = true;
    unsetCursor();
    ShowInfo();
    if (ReadOnly)
        CancelBtn->setFocus();
    else
        TfAliasEdit->setFocus();
}

void TTfEditForm::ShowInfo()
{
    TTfEditPageSteps& steps = TfEditPageSteps();
    // Filling the controls fires the same change signals as typing; with tracking off they do not
    // enable SaveBtn.
    Tracking = false;
    ShowGeneral();
    if (steps.ShowColumns) steps.ShowColumns(*this);
    if (steps.ShowCondsOrdersTotals) steps.ShowCondsOrdersTotals(*this);
    if (EvList && EvList->count() > 0) EvList->setCurrentRow(0);
    if (steps.ShowTools) steps.ShowTools(*this);
    if (steps.ShowTree) steps.ShowTree(*this);
    Tracking = true;
    // A new description counts as unsaved from the start, so closing it untouched still asks
    // whether to save.
    SaveBtn->setEnabled(Info.IsNew && !ReadOnly);
    SetPage(pgGeneral);
    // Comes after the show steps, so that an enabled state set by them does not outlast it.
    if (ReadOnly) SetReadOnlyControls();
}

void TTfEditForm::StoreInfo()
{
    StoreGeneral();
    // The tree texts come from one step and go into Info through the other, so both are required;
    // otherwise Info keeps the tree values it already has.
    if (TfEditPageSteps().StoreTree && TfEditPageSteps().TreeTexts)
        TfEditPageSteps().StoreTree(*this, TfEditPageSteps().TreeTexts(*this));
}

void TTfEditForm::SetModified()
{
    if (Tracking && !ReadOnly && !SaveBtn->isEnabled()) SaveBtn->setEnabled(true);
}

// The button doubles as the modified flag: enabling or disabling it for any other reason would
// change what QuerySave and OkBtnClick do.
bool TTfEditForm::IsModified() const { return SaveBtn->isEnabled(); }

void TTfEditForm::SetReadOnlyControls()
{
    Sheets[pgGeneral]->setEnabled(false);
    OkBtn->setEnabled(false);
    SaveBtn->setEnabled(false);
    TestBtn->setEnabled(false);
    EnableVersion(false);
    if (TfEditPageSteps().SetReadOnly) TfEditPageSteps().SetReadOnly(*this);
}

void TTfEditForm::EnableVersion(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(meOpis), static_cast<QWidget*>(edVerEnd), static_cast<QWidget*>(edVerBeg)})
        w->setEnabled(on);
}

void TTfEditForm::ShowFault(const TTfEditFault& fault)
{
    const QString caption = !fault.Caption.isEmpty() ? fault.Caption : Text(fault.Box == TTfEditFault::Info ? InfoCaption : ErrorCaption);
    if (fault.Box == TTfEditFault::Info)
        InfoBox(caption, fault.Message);
    else
        ErrorBox(caption, fault.Message);
    // A negative page marks a fault tied to no page: the box is all that is shown.
    if (fault.Page < 0) return;
    SetPage(fault.Page);
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget that owns a sheet
    // is the sheet's grandparent; the climb below tests for that at each level, up to the page
    // itself.
    auto* control = findChild<QWidget*>(fault.Control);
    if (!control) return;
    // The sheets that hold the control inside the page are shown with it.
    for (QWidget* w = control; w && w != Sheets[fault.Page]; w = w->parentWidget())
        if (auto* tabs = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
            tabs && tabs != TfPage && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
    if (control->isEnabled()) control->setFocus();
}

void TTfEditForm::SetPage(int index)
{
    // The flag makes PageChanged ignore this switch, so no leave check runs. lastPage_ must be
    // updated with it, or the next tab click would check the wrong page.
    switching_ = true;
    TfPage->setCurrentIndex(index);
    lastPage_ = index;
    switching_ = false;
}

bool TTfEditForm::LeavePage(int index)
{
    // Nothing can have been edited, so pages are left without checks.
    if (ReadOnly) return true;
    switch (index) {
    case pgGeneral: return CheckTable();
    case pgColumns: return CheckColumn();
    case pgOrders: return CheckOrder();
    case pgTools: return AcceptToolItem();
    case pgTree: return CheckTreePage();
    default: return true;
    }
}

void TTfEditForm::PageChanged(int index)
{
    if (switching_ || index == lastPage_) return;
    // The signal arrives when the tab has already changed. Going from page 1 to page 2, the window
    // is put back on 1, page 1 is checked there, and only a pass moves it to 2 through SetPage.
    const int left = lastPage_;
    // The page being left is checked on its own page; a check that fails stays there.
    switching_ = true;
    TfPage->setCurrentIndex(left);
    switching_ = false;
    if (!LeavePage(left)) return;
    SetPage(index);
}

bool TTfEditForm::CheckColumn()
{
    // Without an installed step there is nothing to check and the page passes; CheckOrder and
    // AcceptToolItem work the same way.
    return !TfEditPageSteps().CheckColumn || TfEditPageSteps().CheckColumn(*this);
}

bool TTfEditForm::CheckOrder()
{
    return !TfEditPageSteps().CheckOrder || TfEditPageSteps().CheckOrder(*this);
}

bool TTfEditForm::AcceptToolItem()
{
    return !TfEditPageSteps().AcceptToolItem || TfEditPageSteps().AcceptToolItem(*this);
}

bool TTfEditForm::ColumnPageChanging(const QWidget* leaving) const
{
    // A null `leaving` passes, and so do the other sub-pages even when there are no columns.
    return Info.Columns.Count() > 0 || !leaving || leaving->objectName() != QLatin1String("ColDefSheet");
}

bool TTfEditForm::CheckTreePage()
{
    TTfEditPageSteps& steps = TfEditPageSteps();
    // Without the page's step the texts are taken from Info, so the stored tree settings are
    // checked even when the page is a stub.
    TTfTreeTexts texts = steps.TreeTexts ? steps.TreeTexts(*this) : TTfTreeTexts::Of(Info);
    TTfEditResult fault;
    try {
        // The leading :: is needed to reach the free function, which this method's name hides. An
        // exception from it is shown and counts as a failed check.
        fault = ::CheckTreePage(texts, TblInfo, ReadOnly);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    // The checks trimmed the texts.
    if (steps.StoreTree && steps.TreeTexts) steps.StoreTree(*this, texts);
    // The texts were written back before this test, so the trimmed values reach the page even when
    // a fault is about to be shown.
    if (!fault) return true;
    ShowFault(*fault);
    return false;
}

bool TTfEditForm::CheckTable()
{
    if (TTfEditResult fault = ::CheckTable(TblAliasEdit->text())) {
        ShowFault(*fault);
        return false;
    }
    return true;
}

bool TTfEditForm::SaveInfo()
{
    // The first failure ends the save, with the page and control of the fault in view. The general
    // page is written into Info only by StoreInfo, after all these checks have passed.
    if (!CheckColumn()) return false;
    if (TTfEditResult fault = CheckTfAliasGiven(TfAliasEdit->text())) return ShowFault(*fault), false;
    if (TTfEditResult fault = CheckCalendarField(TblInfo, edCLDDateField->text())) return ShowFault(*fault), false;
    if (!CheckTreePage()) return false;
    if (TTfEditResult fault = CheckTfAlias(Man, Info.Item, TfAliasEdit->text())) return ShowFault(*fault), false;
    if (!CheckTable()) return false;
    if (!AcceptToolItem()) return false;
    StoreInfo();
    try {
        Man.SaveInfo(Info, true);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    // Reached only when the manager did not throw; after an exception the button stays enabled and
    // the changes still count as unsaved.
    SaveBtn->setEnabled(false);
    return true;
}

bool TTfEditForm::QuerySave()
{
    // True means that the window may close. In read-only mode the button is disabled, so no
    // question is asked.
    if (!SaveBtn->isEnabled()) return true;
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, Text(QuestionCaption),
                                            Text(Info.IsNew ? SaveNew : SaveChanged), mbYes | mbNo | mbCancel, mrYes);
    // A save that fails its checks returns false and keeps the window open.
    if (answer == mrYes) return SaveInfo();
    if (answer == mrNo) return true;
    // Cancelling keeps the window open whatever the column check says; its result is not used.
    CheckColumn();
    return false;
}

void TTfEditForm::OkBtnClick()
{
    // With nothing to save the window closes as accepted without writing. A new description goes
    // on to SaveInfo even when SaveBtn is disabled.
    if (!SaveBtn->isEnabled() && !Info.IsNew) {
        accept();
        return;
    }
    if (ReadOnly) return;
    if (SaveInfo()) accept();
}

void TTfEditForm::SaveBtnClick()
{
    if (SaveBtn->isEnabled()) SaveInfo();
}

void TTfEditForm::CancelBtnClick()
{
    // Calls done() and not reject(), because reject() is overridden to come back here and would
    // recurse without end.
    if (QuerySave()) done(QDialog::Rejected);
}

// Esc and the window's close box go the way of Отменить.
void TTfEditForm::reject() { CancelBtnClick(); }

void TTfEditForm::TestBtnClick()
{
    // The alias and calendar field checks of SaveInfo are not run here, so a description without
    // an alias can still be tried out.
    if (!CheckColumn() || !CheckTreePage() || !CheckTable() || !AcceptToolItem()) return;
    // The test works on Info itself, not on a copy. Nothing goes to the manager's SaveInfo and
    // SaveBtn keeps its state, so the changes remain unsaved.
    StoreInfo();
    Info.Restrict.NumKeyVals = 0;
    Info.Restrict.CountKeys();
    try {
        Man.ShowFormOfInfo(this, Info);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

int TTfEditForm::HelpContext() const
{
    const int page = TfPage->currentIndex();
    if (page == pgColumns) {
        // The columns page names its sub-pages "ColViewSheet" and "ColLinkSheet".
        if (const auto* sub = Sheets[pgColumns]->findChild<QTabWidget*>(QStringLiteral("ColumnPage"))) {
            // Other sub-pages, or none at all, fall through to the context of the columns page as
            // a whole.
            const QString name = sub->currentWidget() ? sub->currentWidget()->objectName() : QString();
            if (name == QLatin1String("ColViewSheet")) return HelpColumnView;
            if (name == QLatin1String("ColLinkSheet")) return HelpColumnLink;
        }
    }
    // currentIndex() is -1 when there is no current tab; the version page's context then stands
    // in.
    return page >= 0 && page < 8 ? HelpContexts[page] : HelpContexts[pgVersion];
}

void TTfEditForm::HelpBtnClick() { ShowHelp(HelpContext(), Text(HelpFile)); }

void TTfEditForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpBtnClick();
        return;
    }
    // Esc gets through here to QDialog, which calls the overridden reject() and so asks about
    // unsaved changes.
    QDialog::keyPressEvent(event);
}

bool EditTfDescription(QObject* owner, TTfInfo& info, bool readOnly)
{
    // An owner that is not a widget casts to null and the window has no parent. False does not
    // prove that nothing was written: "Save" followed by "Cancel" also ends as rejected.
    TTfEditForm form(*GetTfMan(), info, readOnly, qobject_cast<QWidget*>(owner));
    return form.exec() == QDialog::Accepted;
}
