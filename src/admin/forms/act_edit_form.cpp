/*
 * Edits the two action lists on copies, one tab for each list, and writes a copy back only when it
 * is saved. The controls of the open tab hold one entry at a time: LoadAction fills them from the
 * copy, Commit puts them back, and every step that leaves an edited entry commits it first or
 * drops it. Commit refuses a blank name, and the step that asked for it then stops. FBound says
 * which page the controls belong to, and line N of a list widget always stands for entry N of its
 * copy. Save writes the changed copies and then hands them to the menu administration.
 */
#include "admin/forms/act_edit_form.h"

#include "admin/admin_messages.h"
#include "admin/audit_log.h"
#include "admin/forms/admin_buttons.h"
#include "admin/forms/menu_kind_chooser.h"
#include "admin/menu_admin.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/prompts.h"
#include "config/dat_path.h"
#include "platform/base/exception.h"
#include "reports/report_man.h"
#include "screenforms/form_storage.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return AdmMessage(text); }

constexpr int kHelpContext = 2;
constexpr auto kHelpFile = u"..\\help\\Tramin2.hlp";

// The choice of the DAT-file lists made last in this run.
int g_datChoice = 0;

// Takes the name as a QString because the page controls build theirs from a prefix and the page's
// suffix. Auto-default is off so that Enter in a field does not press the button.
QPushButton* Button(const QString& name, const char16_t* text, QWidget* parent)
{
    auto* b = new QPushButton(AdmMessage(text), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Builds both pages, copies the lists into them and shows the first entry. The copies keep the
// program's own lists untouched until Save assigns them back.
TActEditForm::TActEditForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ActEditForm"));
    setWindowTitle(T(AdmText::ActCaption));
    pgAction = new QTabWidget(this);
    pgAction->setObjectName(QStringLiteral("pgAction"));
    // Tabs are added in the order of FPages, since PageChanged uses the tab's index directly as
    // the page's index.
    BuildPage(0);
    BuildPage(1);
    OkBtn = AdminButton("OkBtn", AdmText::ActOk, this);
    CancelBtn = AdminButton("CancelBtn", AdmText::ActCancel, this);
    SaveBtn = AdminButton("SaveBtn", AdmText::ActSave, this);
    HelpBtn = AdminButton("HelpBtn", AdmText::AccessHelp, this);
    btDatFiles = AdminButton("btDatFiles", AdmText::ActDatFiles, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btDatFiles);
    buttons->addStretch();
    for (QPushButton* b : {OkBtn, CancelBtn, SaveBtn, HelpBtn}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgAction, 1);
    layout->addLayout(buttons);
    resize(760, 600);

    // On show: both lists loaded and copied.
    TMenuAdmin& menu = GetMenuAdmin();
    menu.PrepActions.Load();
    menu.FinalActions.Load();
    FPages[0].Working = std::make_unique<TVspActItems>(true);
    FPages[0].Working->Assign(menu.PrepActions);
    FPages[1].Working = std::make_unique<TVspActItems>(false);
    FPages[1].Working->Assign(menu.FinalActions);
    for (TPage& page : FPages) {
        for (int i = 0; i < page.Working->Count(); ++i) page.List->addItem(page.Working->Items(i)->Caption);
        SetVersionFields(page, IsAdminMode());
        page.Kind->FillLists();
    }
    // The enabled state of SaveBtn doubles as the dialog's mark of unsaved work: the OK button and
    // reject both read it.
    SaveBtn->setEnabled(false);
    for (TPage& page : FPages) {
        // RowChanged would load the row into the bound page, which is still page 0 while page 1 is
        // being prepared. The signals are therefore held back and the entry is loaded once below.
        const QSignalBlocker block(page.List);
        if (page.List->count() > 0) page.List->setCurrentRow(0);
    }
    FBound = pgAction->currentIndex();
    LoadAction(Bound().List->currentRow());
    if (Bound().List->count() > 0)
        Bound().List->setFocus();
    else
        FPages[0].AddBtn->setFocus();

    connect(pgAction, &QTabWidget::currentChanged, this, &TActEditForm::PageChanged);
    connect(SaveBtn, &QPushButton::clicked, this, [this] { Save(); });
    // With nothing unsaved the dialog closes at once; otherwise a refused or failed Save keeps it
    // open.
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        if (!SaveBtn->isEnabled() || Save()) accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &TActEditForm::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext, QString::fromUtf16(kHelpFile)); });
    connect(btDatFiles, &QPushButton::clicked, this, &TActEditForm::DatFiles);
}

TActEditForm::~TActEditForm() = default;

// Creates the controls of one page and connects them. The suffix Beg or End goes into the object
// names, so index 0 gives tsBeg and BegActionList, and index 1 gives tsEnd and EndActionList. Both
// pages share the same slots, which find their page through Bound().
void TActEditForm::BuildPage(int index)
{
    TPage& p = FPages[index];
    const QString end = index == 0 ? QStringLiteral("Beg") : QStringLiteral("End");
    p.Sheet = new QWidget;
    p.Sheet->setObjectName(QStringLiteral("ts") + end);
    pgAction->addTab(p.Sheet, T(index == 0 ? AdmText::ActPrepPage : AdmText::ActFinalPage));
    p.List = new QListWidget(p.Sheet);
    p.List->setObjectName(end + QStringLiteral("ActionList"));
    p.List->setMinimumWidth(220);
    p.List->installEventFilter(this);
    p.AddBtn = Button(QStringLiteral("Add") + end, AdmText::ActAdd, p.Sheet);
    p.DelBtn = Button(QStringLiteral("Del") + end, AdmText::ActDelete, p.Sheet);
    p.UpBtn = Button(QStringLiteral("Up") + end, u"\u2191", p.Sheet);
    p.DownBtn = Button(QStringLiteral("Down") + end, u"\u2193", p.Sheet);
    p.Pages = new QTabWidget(p.Sheet);
    p.Pages->setObjectName(QStringLiteral("pg") + end);
    p.DescSheet = new QWidget;
    p.VerSheet = new QWidget;
    p.Pages->addTab(p.DescSheet, T(AdmText::ActDescriptionPage));
    p.Pages->addTab(p.VerSheet, T(AdmText::ActVersionPage));

    p.NameEdit = new QLineEdit(p.DescSheet);
    p.NameEdit->setObjectName(QStringLiteral("ed") + end + QStringLiteral("Action"));
    p.Kind = new TMenuKindChooser(p.DescSheet);
    p.Kind->setObjectName(QStringLiteral("Kind") + end);
    p.UserChange = new QGroupBox(T(AdmText::ActUserChange), p.DescSheet);
    p.UserChange->setObjectName(QStringLiteral("rgUserChange") + end);
    auto* modes = new QVBoxLayout(p.UserChange);
    const char16_t* texts[] = {AdmText::ActAlways, AdmText::ActNotAtChange, AdmText::ActOnlyAtChange};
    for (int i = 0; i < 3; ++i) {
        p.UserChangeModes[i] = new QRadioButton(T(texts[i]), p.UserChange);
        p.UserChangeModes[i]->setObjectName(QStringLiteral("rbUserChange%1").arg(i) + end);
        modes->addWidget(p.UserChangeModes[i]);
        // The clicked signal comes from the user only, so the setChecked calls in LoadAction do
        // not count as changes.
        connect(p.UserChangeModes[i], &QRadioButton::clicked, this, &TActEditForm::MarkChange);
    }
    auto* desc = new QVBoxLayout(p.DescSheet);
    auto* name = new QFormLayout;
    name->addRow(T(AdmText::ActName), p.NameEdit);
    desc->addLayout(name);
    desc->addWidget(p.Kind, 1);
    desc->addWidget(p.UserChange);
    // ExecOnce stays null on page 0, which is why LoadAction and Commit test the pointer before
    // using it.
    if (index == 1) {
        p.ExecOnce = new QCheckBox(T(AdmText::ActExecOnce), p.DescSheet);
        p.ExecOnce->setObjectName(QStringLiteral("cbExecOnlyOne"));
        desc->addWidget(p.ExecOnce);
        connect(p.ExecOnce, &QCheckBox::clicked, this, &TActEditForm::MarkChange);
    }

    p.VerFrom = new QLineEdit(p.VerSheet);
    p.VerFrom->setObjectName(QStringLiteral("edVerFrom") + end);
    p.VerTo = new QLineEdit(p.VerSheet);
    p.VerTo->setObjectName(QStringLiteral("edVerTo") + end);
    p.Notes = new QPlainTextEdit(p.VerSheet);
    p.Notes->setObjectName(QStringLiteral("meOpis") + end);
    auto* ver = new QVBoxLayout(p.VerSheet);
    auto* vf = new QFormLayout;
    vf->addRow(T(AdmText::ActVerFrom), p.VerFrom);
    vf->addRow(T(AdmText::ActVerTo), p.VerTo);
    ver->addLayout(vf);
    ver->addWidget(new QLabel(T(AdmText::ActNotes), p.VerSheet));
    ver->addWidget(p.Notes, 1);

    auto* listButtons = new QHBoxLayout;
    for (QPushButton* b : {p.AddBtn, p.DelBtn, p.UpBtn, p.DownBtn}) listButtons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addWidget(p.List, 1);
    left->addLayout(listButtons);
    auto* sheet = new QHBoxLayout(p.Sheet);
    sheet->addLayout(left);
    sheet->addWidget(p.Pages, 1);

    connect(p.List, &QListWidget::currentRowChanged, this, &TActEditForm::RowChanged);
    connect(p.AddBtn, &QPushButton::clicked, this, &TActEditForm::AddAction);
    connect(p.DelBtn, &QPushButton::clicked, this, &TActEditForm::DeleteAction);
    connect(p.UpBtn, &QPushButton::clicked, this, [this] { MoveAction(-1); });
    connect(p.DownBtn, &QPushButton::clicked, this, [this] { MoveAction(1); });
    connect(p.NameEdit, &QLineEdit::textEdited, this, &TActEditForm::NameEdited);
    connect(p.NameEdit, &QLineEdit::editingFinished, this, &TActEditForm::NameLeft);
    connect(p.Kind, &TMenuKindChooser::Changed, this, &TActEditForm::MarkChange);
    connect(p.Kind, &TMenuKindChooser::TargetCaption, this, &TActEditForm::TargetCaption);
    for (QLineEdit* e : {p.VerFrom, p.VerTo}) connect(e, &QLineEdit::textEdited, this, &TActEditForm::MarkChange);
    // Unlike textEdited, textChanged is also sent when the program sets the text. FTracking must
    // therefore be false while LoadAction fills the notes, or merely selecting an entry would mark
    // it as changed.
    connect(p.Notes, &QPlainTextEdit::textChanged, this, &TActEditForm::MarkChange);
}

void TActEditForm::SetVersionFields(TPage& page, bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(page.VerFrom), static_cast<QWidget*>(page.VerTo),
                       static_cast<QWidget*>(page.Notes)})
        w->setEnabled(enabled);
}

// The tab has already switched when this runs, but FBound still names the page being left, so
// Commit stores the right entry. If it refuses, the old tab is put back with signals blocked and
// FBound does not move.
void TActEditForm::PageChanged(int index)
{
    if (index == FBound) return;
    if (!Commit()) {
        const QSignalBlocker block(pgAction);
        pgAction->setCurrentIndex(FBound);
        return;
    }
    FBound = index;
    LoadAction(Bound().List->currentRow());
}

void TActEditForm::RowChanged(int row)
{
    // RefuseName is putting the selection back; loading here would replace the entry whose name is
    // being refused.
    if (FRefusing) return;
    if (FCurrent && FActionChanged && !Commit()) return;
    LoadAction(row);
}

// Shows one entry of the bound page, or clears and disables the controls if there is none to show.
// FTracking is off while the fields are filled. Edits not yet committed are overwritten, so
// callers commit or discard them beforehand.
void TActEditForm::LoadAction(int row)
{
    TPage& p = Bound();
    FTracking = false;
    const bool any = p.List->count() > 0;
    p.DelBtn->setEnabled(any);
    p.Kind->setEnabled(any);
    p.UserChange->setEnabled(any);
    p.NameEdit->setEnabled(any);
    if (p.ExecOnce) p.ExecOnce->setEnabled(any);
    // The version fields are the administrators' own, whatever is selected.
    SetVersionFields(p, any && IsAdminMode());
    if (!any || row < 0 || row >= p.Working->Count()) {
        p.NameEdit->clear();
        p.VerFrom->clear();
        p.VerTo->clear();
        p.Notes->clear();
        p.Kind->SetItem(nullptr);
        p.UpBtn->setEnabled(false);
        p.DownBtn->setEnabled(false);
        if (!any) p.DelBtn->setEnabled(false);
        for (QRadioButton* r : p.UserChangeModes) {
            // An auto-exclusive group does not let its checked button be unchecked, so exclusivity
            // is lifted for a moment to leave all three modes blank.
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
        FCurrent = nullptr;
        FCurrentRow = -1;
        FTracking = true;
        return;
    }
    p.DescSheet->setEnabled(true);
    p.UpBtn->setEnabled(p.List->count() >= 2);
    p.DownBtn->setEnabled(p.List->count() >= 2);
    TVspActItem* action = p.Working->Items(row);
    FCurrent = action;
    FCurrentRow = row;
    p.VerFrom->setText(action->VerFrom);
    p.VerTo->setText(action->VerTo);
    p.Notes->setPlainText(action->Description);
    p.NameEdit->setText(action->Caption);
    if (action->SysProc < 0) action->SysProc = 0;
    p.Kind->SetItem(action);
    // The mode is also the index of its radio button. A stored value above ucmOnlyAtChange is
    // shown as ucmAlways, which keeps the index within the array.
    const int mode = action->UserChangeMode <= ucmOnlyAtChange ? action->UserChangeMode : ucmAlways;
    p.UserChangeModes[mode]->setChecked(true);
    if (p.ExecOnce) p.ExecOnce->setChecked(action->ExecOnce);
    // An entry that already has a caption counts as named by the user, so choosing another target
    // does not rename it.
    FNameTyped = !action->Caption.isEmpty();
    FActionChanged = false;
    FTracking = true;
    p.Kind->Tracking = true;
}

// Sets three marks of different reach: SaveBtn for the dialog, Changed for the page that Save must
// write, and FActionChanged for the controls that Commit must store.
void TActEditForm::MarkChange()
{
    if (!FTracking) return;
    SaveBtn->setEnabled(true);
    Bound().Changed = true;
    FActionChanged = true;
}

// Leads the user back to the page, row and field of the unnamed entry, then shows the warning.
// FRefusing stays set until the warning closes, because the focus leaving the name field can call
// NameLeft again and would start a second refusal.
void TActEditForm::RefuseName()
{
    TPage& p = Bound();
    FRefusing = true;
    {
        const QSignalBlocker block(pgAction);
        pgAction->setCurrentIndex(FBound);
    }
    p.Pages->setCurrentWidget(p.DescSheet);
    if (FCurrentRow >= 0) {
        const QSignalBlocker block(p.List);
        p.List->setCurrentRow(FCurrentRow);
        // A click that moved the selection finishes after this: the entry is chosen again then.
        QTimer::singleShot(0, p.List, [list = p.List, row = FCurrentRow] {
            // The list is the timer's context object, so this call is dropped if the list is
            // destroyed first. The row is captured by value, as FCurrentRow may have changed by
            // then.
            const QSignalBlocker again(list);
            list->setCurrentRow(row);
        });
    }
    p.NameEdit->setFocus();
    GetPrompts().Message(TMsgKind::Warning, T(AdmText::ActErrorCaption), T(AdmText::ActNoName), mbOK, mrOk);
    FRefusing = false;
}

// Moves the controls into the current entry of the copy. True also means there was nothing to
// store. The name is checked before the first assignment, so a refusal leaves the entry exactly as
// it was.
bool TActEditForm::Commit()
{
    if (!FCurrent || !FActionChanged) return true;
    TPage& p = Bound();
    if (p.NameEdit->text().trimmed().isEmpty()) {
        RefuseName();
        return false;
    }
    TVspActItem& a = *FCurrent;
    a.VerFrom = p.VerFrom->text().trimmed();
    a.VerTo = p.VerTo->text().trimmed();
    a.Description = p.Notes->toPlainText().trimmed();
    a.Caption = p.NameEdit->text();
    a.SysProc = p.Kind->SelectedSysProc();
    for (int i = 0; i < 3; ++i)
        if (p.UserChangeModes[i]->isChecked()) a.UserChangeMode = quint8(i);
    if (p.ExecOnce) a.ExecOnce = p.ExecOnce->isChecked();
    a.Kind = quint8(p.Kind->SelectedKind());
    p.Kind->StoreKindFields(a);
    // Only an entry with real changes reaches this point, so viewing or moving others does not
    // alter their author and time.
    GetNetUserAndTime(a.ChangedBy, a.ChangedAt);
    FActionChanged = false;
    return true;
}

// Keeps the list line in step with the typing. FNameTyped stays true once something was entered,
// even if the field is emptied again.
void TActEditForm::NameEdited(const QString& text)
{
    if (!text.isEmpty()) FNameTyped = true;
    if (QListWidgetItem* line = Bound().List->item(FCurrentRow)) line->setText(text);
    MarkChange();
}

// Trims the name when the field is left. A new entry whose name was never typed may be left here,
// so the user can choose a target first; typing "A" and erasing it is refused at once.
void TActEditForm::NameLeft()
{
    TPage& p = Bound();
    if (FRefusing || !FCurrent) return;
    const QString trimmed = p.NameEdit->text().trimmed();
    if (trimmed != p.NameEdit->text()) p.NameEdit->setText(trimmed);
    if (FNameTyped && trimmed.isEmpty()) RefuseName();
}

// Offers the chosen target's caption as the name until the user types one. FNameTyped is not set
// here, so choosing a second target straight after the first replaces the offered name.
void TActEditForm::TargetCaption(const QString& caption)
{
    if (!FTracking || FNameTyped || !FCurrent || caption.isEmpty()) return;
    Bound().NameEdit->setText(caption);
    if (QListWidgetItem* line = Bound().List->item(FCurrentRow)) line->setText(caption);
    MarkChange();
}

void TActEditForm::AddAction()
{
    // An unnamed or otherwise unfinished entry is settled first, since loading the new one would
    // overwrite its controls.
    if (!Commit()) return;
    TPage& p = Bound();
    TVspActItem* action = p.Working->Add();
    (void)action;
    {
        const QSignalBlocker block(p.List);
        p.List->addItem(QString());
        p.List->setCurrentRow(p.List->count() - 1);
    }
    LoadAction(p.List->count() - 1);
    p.Pages->setCurrentWidget(p.DescSheet);
    FTracking = true;
    // Marks the new entry as edited although nothing was entered yet, so Commit asks for its name
    // before the user can go on to another entry.
    MarkChange();
    p.NameEdit->setFocus();
}

void TActEditForm::DeleteAction()
{
    TPage& p = Bound();
    const int row = p.List->currentRow();
    if (row < 0 || !p.DelBtn->isEnabled()) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(AdmText::AttentionCaption), T(AdmText::ActAskDelete), mbYes | mbNo,
                             mrNo) != mrYes)
        return;
    // The entry is about to leave the copy, so the pointer to it and its pending edits are dropped
    // first. Nothing later can then commit into it or demand its name.
    FCurrent = nullptr;
    FActionChanged = false;
    p.Working->Delete(row);
    {
        const QSignalBlocker block(p.List);
        delete p.List->takeItem(row);
        // The line that moved up is selected, or the last one if the end was deleted. With five
        // lines, deleting row 1 selects row 1 again, while deleting row 4 gives min(4, 3) = 3.
        if (p.List->count() > 0) p.List->setCurrentRow(std::min(row, p.List->count() - 1));
    }
    p.Pages->setCurrentWidget(p.DescSheet);
    LoadAction(p.List->currentRow());
    // MarkChange is not used because it would also mark the newly shown neighbour as edited, and
    // the next Commit would stamp it with this user and time.
    SaveBtn->setEnabled(true);
    p.Changed = true;
    if (p.List->count() > 0) p.NameEdit->setFocus();
}

// Swaps the current entry with its neighbour, -1 upwards and 1 downwards. A step past either end,
// such as row 0 with -1, does nothing.
void TActEditForm::MoveAction(int step)
{
    if (!Commit()) return;
    TPage& p = Bound();
    const int row = p.List->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= p.List->count()) return;
    p.Working->Exchange(row, to);
    {
        // Only the texts are exchanged, matching the swap in the copy. The selection then follows
        // the moved entry, and LoadAction below renews FCurrent and FCurrentRow.
        const QSignalBlocker block(p.List);
        const QString text = p.List->item(row)->text();
        p.List->item(row)->setText(p.List->item(to)->text());
        p.List->item(to)->setText(text);
        p.List->setCurrentRow(to);
    }
    LoadAction(to);
    SaveBtn->setEnabled(true);
    p.Changed = true;
}

// Commits the open entry and writes each changed page. Changed is cleared page by page, so if the
// second page fails, a repeated save writes only that one. After a failure SaveBtn stays enabled
// and the work still counts as unsaved.
bool TActEditForm::Save()
{
    if (!Commit()) return false;
    TMenuAdmin& menu = GetMenuAdmin();
    try {
        for (int i = 0; i < 2; ++i) {
            TPage& p = FPages[i];
            if (!p.Changed) continue;
            // Written before it is assigned: if writing throws, the program's list keeps its
            // former contents.
            p.Working->Save();
            (i == 0 ? menu.PrepActions : menu.FinalActions).Assign(*p.Working);
            p.Changed = false;
        }
    } catch (const EAbort&) {
        // The lists' store keeps quiet about a menu file that is missing: the editor says it.
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                             T(AdmText::CannotOpenMenuFile) + ResolveDatPath(menu.MenuFile()) + u'.', mbOK, mrOk);
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    SaveBtn->setEnabled(false);
    return true;
}

// Also reached by Escape and by closing the window. Answering No discards the copies but not what
// SaveBtn wrote earlier; Cancel, or a Save that fails, leaves the dialog open.
void TActEditForm::reject()
{
    if (!SaveBtn->isEnabled()) {
        QDialog::reject();
        return;
    }
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(AdmText::AttentionCaption), T(AdmText::ActAskSave),
                                            mbYes | mbNo | mbCancel, mrYes);
    if (answer == mrYes) {
        if (Save()) QDialog::reject();
    } else if (answer == mrNo) {
        QDialog::reject();
    }
}

// Gives the list of the bound page the Insert and Delete keys. Returning true keeps the key from
// the list itself.
bool TActEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == Bound().List) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            AddAction();
            return true;
        }
        if (key == Qt::Key_Delete && Bound().DelBtn->isEnabled()) {
            DeleteAction();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Lets the user choose which set of DAT files to edit: 0 for the forms, 1 for the prints,
// otherwise the reports. A negative choice means cancelled and leaves the remembered one alone.
void TActEditForm::DatFiles()
{
    const QString text = T(AdmText::ActDatText) + ResolveDatPath(GetMenuAdmin().MenuFile());
    const int choice = AskChoice(T(AdmText::ActDatFiles), text, T(AdmText::ActDatChoices), g_datChoice, 0,
                                 T(AdmText::ActDatGroup));
    if (choice < 0) return;
    g_datChoice = choice;
    try {
        if (choice == 0) {
            GetFWMan().EditDatFiles(T(AdmText::ActDatForms), 0);
        } else if (choice == 1) {
            GetPWMan().EditDatFiles(T(AdmText::ActDatPrints), 0);
        } else if (GetReportMan()->ChooseDatFiles()) {
            GetReportMan()->Load();
            // Both pages have their own chooser with its own list of reports, so both are refilled
            // after the reload.
            for (TPage& p : FPages) p.Kind->FillReports();
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The editor is parented to the active modal dialog if there is one, so it opens above it, and
// otherwise to the active window. The command yields true only when the editor was closed through
// OK.
void InstallActionsEditor()
{
    SetCommandWindow(TCommandWindow::ActionsEditor, [](const QString&) {
        QWidget* parent = QApplication::activeModalWidget();
        TActEditForm form(parent ? parent : QApplication::activeWindow());
        return form.exec() == QDialog::Accepted;
    });
}
