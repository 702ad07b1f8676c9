// "Итоги / субитоги" of the template editor.

#include "reports/forms/xr_edit_groups.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "platform/base/prompts.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_edit_form2.h"
#include "reports/forms/xr_edit_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace XREditText;

// Edits the groups of Info.Groups and their header and footer lines. A row of GroupList is also
// the index of its group, so list and collection must change together. ShowGroup loads the
// selected group into the controls and sets group_, and StoreGroup writes the controls back, so
// commands that move to another group store first. Band commands and the one-row totals box skip
// that step and change the lines of group_ directly. While showing_ is set, the handlers ignore
// changes that come from filling the controls.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

QPushButton* Button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The entry carries the address of the line as a plain number and does not own the line. LineOf
// turns it back into a pointer, so an entry must not outlive its line.
void SetEntryLine(QListWidgetItem* entry, TXRTotalLine* line)
{
    entry->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(line)));
}

}  // namespace

// Both tabs have to be built before the final EnableGroupControls(false), which clears and
// disables controls on them. The page stays in that state until Fill.
TXRGroupsPage::TXRGroupsPage(TXREditForm* editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setObjectName(QStringLiteral("TotalsPage"));
    GroupList = new QListWidget(this);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    GroupList->installEventFilter(this);
    NewGroupBtn = Button(this, QStringLiteral("NewGroupBtn"), QStringLiteral("Новая группа"));
    DelGroupBtn = Button(this, QStringLiteral("DelGroupBtn"), QStringLiteral("Удалить"));
    GroupUpBtn = Button(this, QStringLiteral("GroupUpBtn"), QStringLiteral("Вверх"));
    GroupDownBtn = Button(this, QStringLiteral("GroupDownBtn"), QStringLiteral("Вниз"));
    AllTotalsBtn = Button(this, QStringLiteral("AllTotalsBtn"), QStringLiteral("Итоги по всем колонкам"));
    auto* listButtons = new QGridLayout;
    listButtons->addWidget(NewGroupBtn, 0, 0);
    listButtons->addWidget(DelGroupBtn, 0, 1);
    listButtons->addWidget(GroupUpBtn, 1, 0);
    listButtons->addWidget(GroupDownBtn, 1, 1);
    listButtons->addWidget(AllTotalsBtn, 2, 0, 1, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Иерархия групп"), this));
    left->addWidget(GroupList, 1);
    left->addLayout(listButtons);

    GroupPage = new QTabWidget(this);
    GroupPage->setObjectName(QStringLiteral("GroupPage"));
    GroupDefPage = new QWidget(GroupPage);
    BandsPage = new QWidget(GroupPage);
    GroupSpecPage = new QWidget(GroupPage);
    GroupPage->addTab(GroupDefPage, QStringLiteral("Определение группы"));
    GroupPage->addTab(BandsPage, QStringLiteral("Заголовок / подвал"));
    GroupPage->addTab(GroupSpecPage, QStringLiteral("Спец. настройка"));
    BuildDefinition();
    BuildBands();

    auto* page = new QHBoxLayout(this);
    page->addLayout(left, 2);
    page->addWidget(GroupPage, 5);

    // A click on the row that is already current changes no row, so currentRowChanged alone would
    // miss it.
    connect(GroupList, &QListWidget::itemClicked, this, [this] { ShowGroup(); });
    // SelectGroup, Fill and the delete and move commands change the row with showing_ set and call
    // ShowGroup themselves when they are done, once the list and the collection agree again.
    connect(GroupList, &QListWidget::currentRowChanged, this, [this] {
        if (!showing_) ShowGroup();
    });
    connect(NewGroupBtn, &QPushButton::clicked, this, &TXRGroupsPage::NewGroup);
    connect(DelGroupBtn, &QPushButton::clicked, this, &TXRGroupsPage::DeleteGroup);
    connect(GroupUpBtn, &QPushButton::clicked, this, [this] { MoveGroup(-1); });
    connect(GroupDownBtn, &QPushButton::clicked, this, [this] { MoveGroup(1); });
    connect(AllTotalsBtn, &QPushButton::clicked, this, &TXRGroupsPage::AllTotals);
    EnableGroupControls(false);
}

// The text boxes report each text change to Changed through the edit helper. The check helper
// connects nothing, because the check boxes below need different signals.
void TXRGroupsPage::BuildDefinition()
{
    auto edit = [this](QWidget* parent, const char* name) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        connect(e, &QLineEdit::textChanged, this, &TXRGroupsPage::Changed);
        return e;
    };
    auto check = [this](QWidget* parent, const char* name, const char* text) {
        auto* box = new QCheckBox(QString::fromUtf8(text), parent);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    GroupNameEdit = edit(GroupDefPage, "GroupNameEdit");
    // textEdited fires for typing only, so the row follows the user's keystrokes but is not
    // rewritten when ShowGroup fills the box.
    connect(GroupNameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (QListWidgetItem* entry = GroupList->currentItem()) entry->setText(text);
    });
    // The box and button pointers are taken by reference, so the call itself fills the members
    // that the connections below use.
    auto formulaBox = [&](const char* caption, const char* name, QLineEdit*& box, QPushButton*& builder,
                          QPushButton*& checker) {
        auto* frame = new QGroupBox(QString::fromUtf8(caption), GroupDefPage);
        box = edit(frame, name);
        builder = Button(frame, QString::fromLatin1(name) + QStringLiteral("Builder"), QStringLiteral("Конструктор"));
        checker = Button(frame, QString::fromLatin1(name) + QStringLiteral("Check"), QStringLiteral("Проверить"));
        auto* row = new QHBoxLayout(frame);
        row->addWidget(box, 1);
        row->addWidget(builder);
        row->addWidget(checker);
        return frame;
    };
    QGroupBox* expr = formulaBox(" Выражение, определяющее группу ", "GroupExprEdit", GroupExprEdit,
                                 GroupExprBuilderBtn, GroupExprCheckBtn);
    QGroupBox* cond = formulaBox(" Условие включения итоговых полос ", "GroupCondEdit", GroupCondEdit,
                                 GroupCondBuilderBtn, GroupCondCheckBtn);
    connect(GroupExprBuilderBtn, &QPushButton::clicked, this, [this] { EditFormula(GroupExprEdit, 7); });
    connect(GroupCondBuilderBtn, &QPushButton::clicked, this, [this] { EditFormula(GroupCondEdit, 3); });
    // As with the join condition on the general page, -1 asks for no particular result type, while
    // the condition below must give type 3.
    connect(GroupExprCheckBtn, &QPushButton::clicked, this, [this] { CheckFormula(GroupExprEdit, -1); });
    connect(GroupCondCheckBtn, &QPushButton::clicked, this, [this] { CheckFormula(GroupCondEdit, 3); });
    chbSeparate = check(GroupDefPage, "chbSeparate", "печатать каждую группу отдельной таблицей");
    chbPerPage = check(GroupDefPage, "chbPerPage", "начинать каждую группу с новой страницы");
    chbItogFor1Line = check(GroupDefPage, "chbItogFor1Line", "не подводить итоги под группой из одной строки");
    chbFont1LineGrp = check(GroupDefPage, "chbFont1LineGrp", "печатать группу из одной строки шрифтом для итогов");
    for (QCheckBox* box : {chbSeparate, chbPerPage, chbFont1LineGrp})
        connect(box, &QCheckBox::toggled, this, &TXRGroupsPage::Changed);
    // This box answers to clicked and not to toggled, because OneLineClicked rewrites the footer
    // lines and must run for the user's clicks alone, not when the state is set by code.
    connect(chbItogFor1Line, &QCheckBox::clicked, this, &TXRGroupsPage::OneLineClicked);
    auto* name = new QFormLayout;
    name->addRow(QStringLiteral("Название:"), GroupNameEdit);
    auto* def = new QVBoxLayout(GroupDefPage);
    def->addLayout(name);
    def->addWidget(expr);
    def->addWidget(cond);
    for (QCheckBox* box : {chbSeparate, chbPerPage, chbItogFor1Line, chbFont1LineGrp}) def->addWidget(box);
    def->addStretch(1);

    GroupIDEdit = edit(GroupSpecPage, "GroupIDEdit");
    GroupNoDeleteChkBx = check(GroupSpecPage, "GroupNoDeleteChkBx", "запрет на удаление");
    // The delete button follows the tick at once, without waiting for StoreGroup to put it into
    // the group.
    connect(GroupNoDeleteChkBx, &QCheckBox::clicked, this, [this] {
        DelGroupBtn->setEnabled(!GroupNoDeleteChkBx->isChecked() && !editor_->ViewOnly);
        Changed();
    });
    auto* spec = new QFormLayout(GroupSpecPage);
    spec->addRow(QStringLiteral("ID группы:"), GroupIDEdit);
    spec->addRow(GroupNoDeleteChkBx);
}

// Builds the two band lists in one pass. The index kind is 0 for the header and 1 for the footer,
// the same numbers NewBand writes into LineKind, and the handlers capture it by value because the
// loop variable is gone when they run.
void TXRGroupsPage::BuildBands()
{
    auto* layout = new QVBoxLayout(BandsPage);
    const char* captions[] = {"Полосы заголовка группы", "Полосы подвала группы"};
    const char* prefixes[] = {"Hdr", "Ftr"};
    for (int kind = 0; kind < 2; ++kind) {
        TBandList& b = Bands[kind];
        auto* frame = new QGroupBox(QString::fromUtf8(captions[kind]), BandsPage);
        const QString prefix = QString::fromLatin1(prefixes[kind]);
        b.List = new QListWidget(frame);
        b.List->setObjectName(prefix + QStringLiteral("LinesList"));
        b.List->installEventFilter(this);
        b.NewBtn = Button(frame, prefix + QStringLiteral("NewBtn"), QStringLiteral("Новая..."));
        b.SpaceBtn = Button(frame, prefix + QStringLiteral("SpaceBtn"), QStringLiteral("Пробел"));
        b.DelBtn = Button(frame, prefix + QStringLiteral("DelBtn"), QStringLiteral("Удалить"));
        b.EditBtn = Button(frame, prefix + QStringLiteral("EditBtn"), QStringLiteral("Редактировать..."));
        b.UpBtn = Button(frame, prefix + QStringLiteral("UpBtn"), QStringLiteral("Вверх"));
        b.DownBtn = Button(frame, prefix + QStringLiteral("DownBtn"), QStringLiteral("Вниз"));
        auto* buttons = new QVBoxLayout;
        for (QPushButton* button : {b.NewBtn, b.SpaceBtn, b.DelBtn, b.EditBtn, b.UpBtn, b.DownBtn})
            buttons->addWidget(button);
        buttons->addStretch(1);
        auto* row = new QHBoxLayout(frame);
        row->addWidget(b.List, 1);
        row->addLayout(buttons);
        layout->addWidget(frame, 1);
        connect(b.NewBtn, &QPushButton::clicked, this, [this, kind] { NewBand(kind, false); });
        connect(b.SpaceBtn, &QPushButton::clicked, this, [this, kind] { NewBand(kind, true); });
        connect(b.DelBtn, &QPushButton::clicked, this, [this, kind] { DeleteBand(kind, true); });
        connect(b.EditBtn, &QPushButton::clicked, this, [this, kind] { EditBand(kind); });
        connect(b.UpBtn, &QPushButton::clicked, this, [this, kind] { MoveBand(kind, -1); });
        connect(b.DownBtn, &QPushButton::clicked, this, [this, kind] { MoveBand(kind, 1); });
        // A double click does not go through the button, so the button's state is checked here to
        // keep both ways in step.
        connect(b.List, &QListWidget::itemDoubleClicked, this, [this, kind] {
            if (Bands[kind].EditBtn->isEnabled()) EditBand(kind);
        });
    }
    // Second names for the two lists. EnableGroupControls and ShowBandLines use them, so they must
    // be set before either runs.
    HdrLinesList = Bands[0].List;
    FtrLinesList = Bands[1].List;
}

bool TXRGroupsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Going to the group list stores the current group. Focus arrives before the list handles the
    // mouse press, so the old group is written while group_ still points at it and its texts are
    // still in the controls.
    if (watched == GroupList && event->type() == QEvent::FocusIn) StoreGroup(false);
    if (event->type() == QEvent::KeyPress)
        for (int kind = 0; kind < 2; ++kind) {
            if (watched != Bands[kind].List) continue;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Bands[kind].EditBtn->isEnabled()) {
                EditBand(kind);
                // Returning true ends the key here; otherwise the list would handle Enter as well
                // and might pass it on to the window.
                return true;
            }
            if (key == Qt::Key_Delete && Bands[kind].DelBtn->isEnabled()) {
                DeleteBand(kind, true);
                return true;
            }
        }
    return QWidget::eventFilter(watched, event);
}

// Filling the controls fires the same signals as typing; without this test merely selecting a
// group would mark the template as changed.
void TXRGroupsPage::Changed()
{
    if (!showing_) editor_->MarkChanged();
}

// QListWidget gives null for a row that does not exist, including the -1 of a list with no current
// row, so callers can pass currentRow() straight in and test the result.
TXRTotalLine* TXRGroupsPage::LineOf(QListWidget* list, int row) const
{
    QListWidgetItem* entry = list->item(row);
    return entry ? reinterpret_cast<TXRTotalLine*>(entry->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

// --- showing ---

void TXRGroupsPage::Fill()
{
    // Clearing the list can move the current row and emit currentRowChanged, which would call
    // ShowGroup on a half-filled list.
    showing_ = true;
    GroupList->clear();
    for (int i = 0; i < editor_->Info.Groups->Count(); ++i)
        new QListWidgetItem(editor_->Info.Groups->Items(i)->Name, GroupList);
    showing_ = false;
    // The old pointer is dropped before a row is selected, so nothing can be stored into a group
    // shown before the refill.
    group_ = nullptr;
    if (GroupList->count() > 0) SelectGroup(0);
    else EnableGroupControls(false);
}

// The signal is held back and ShowGroup called directly. That gives exactly one load here, also
// when the row was current already and no signal would come.
void TXRGroupsPage::SelectGroup(int row)
{
    showing_ = true;
    GroupList->setCurrentRow(row);
    showing_ = false;
    ShowGroup();
}

// Switching off is more than disabling: it forgets group_, empties the lists and boxes and resets
// the footer counts. Switching on leaves the contents alone, and ShowGroup fills them next.
void TXRGroupsPage::EnableGroupControls(bool on)
{
    const bool edit = on && !editor_->ViewOnly;
    if (!on) {
        // The earlier value is put back instead of false, so a call made inside a longer showing_
        // span would not end that span too soon.
        const bool was = showing_;
        showing_ = true;
        group_ = nullptr;
        for (QListWidget* list : {HdrLinesList, FtrLinesList}) list->clear();
        for (QLineEdit* e : {GroupNameEdit, GroupIDEdit, GroupExprEdit, GroupCondEdit}) e->clear();
        for (QCheckBox* box : {GroupNoDeleteChkBx, chbSeparate, chbItogFor1Line, chbFont1LineGrp, chbPerPage})
            box->setCheckState(Qt::Unchecked);
        oneRowSet_ = oneRowClear_ = 0;
        showing_ = was;
        EnableBandButtons(0);
        EnableBandButtons(1);
    }
    // The delete, move and edit buttons of the bands are not in this list, because they also
    // depend on whether their list has lines; EnableBandButtons sets them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             GroupNameEdit, GroupIDEdit, GroupNoDeleteChkBx, chbSeparate, chbPerPage, GroupExprEdit, GroupCondEdit,
             GroupExprBuilderBtn, GroupExprCheckBtn, GroupCondBuilderBtn, GroupCondCheckBtn, DelGroupBtn, GroupUpBtn,
             GroupDownBtn, Bands[0].NewBtn, Bands[0].SpaceBtn, Bands[1].NewBtn, Bands[1].SpaceBtn, chbItogFor1Line})
        w->setEnabled(edit);
    // Read after the loop above, since it depends on the new state of chbItogFor1Line.
    chbFont1LineGrp->setEnabled(chbItogFor1Line->isEnabled() && chbItogFor1Line->checkState() != Qt::Unchecked);
    NewGroupBtn->setEnabled(!editor_->ViewOnly);
    AllTotalsBtn->setEnabled(!editor_->ViewOnly);
}

// Loads the group of the current row into the controls. Texts not yet stored are overwritten, so a
// caller that needs them must run StoreGroup first.
void TXRGroupsPage::ShowGroup()
{
    const int row = GroupList->currentRow();
    if (row < 0 || row >= editor_->Info.Groups->Count()) return;
    showing_ = true;
    // In a view-only window the controls stay disabled, but they are still filled below.
    if (!editor_->ViewOnly) EnableGroupControls(true);
    group_ = editor_->Info.Groups->Items(row);
    GroupIDEdit->setText(group_->Id);
    GroupNameEdit->setText(group_->Name);
    GroupExprEdit->setText(group_->Expression);
    GroupCondEdit->setText(group_->TotalsCondition);
    chbSeparate->setChecked(group_->SeparateTable);
    chbFont1LineGrp->setChecked(group_->OneRowTotalsFont);
    chbPerPage->setChecked(group_->NewPage);
    // The special group keeps its code and cannot be deleted: the code box is read-only and the
    // no-delete box is ticked and locked, whatever NoDelete says.
    const bool special = group_->Id == T(SpecialGroupId);
    GroupIDEdit->setReadOnly(special || editor_->ViewOnly);
    GroupNoDeleteChkBx->setChecked(special || group_->NoDelete);
    GroupNoDeleteChkBx->setEnabled(!special && !editor_->ViewOnly);
    // Must follow the tick set above, and it overrides the state EnableGroupControls gave the
    // button.
    DelGroupBtn->setEnabled(!GroupNoDeleteChkBx->isChecked() && !editor_->ViewOnly);
    ShowBandLines();
    showing_ = false;
    chbFont1LineGrp->setEnabled(chbItogFor1Line->isEnabled() && chbItogFor1Line->checkState() != Qt::Unchecked);
}

void TXRGroupsPage::EnableBandButtons(int kind)
{
    const TBandList& b = Bands[kind];
    const bool any = b.List->count() > 0;
    const bool edit = any && !editor_->ViewOnly;
    b.DelBtn->setEnabled(edit);
    b.UpBtn->setEnabled(edit);
    b.DownBtn->setEnabled(edit);
    // A view-only window still opens the band lines to look at them.
    b.EditBtn->setEnabled(any);
}

// Splits the one Lines vector into two lists: kind 1 goes to the footer and any other kind to the
// header. Within each list the order is that of the vector, which MoveBand relies on.
void TXRGroupsPage::ShowBandLines()
{
    for (QListWidget* list : {HdrLinesList, FtrLinesList}) list->clear();
    for (const auto& line : group_->Lines) {
        auto* entry = new QListWidgetItem(line->Name, line->LineKind == 1 ? FtrLinesList : HdrLinesList);
        SetEntryLine(entry, line.get());
    }
    for (int kind = 0; kind < 2; ++kind) {
        if (Bands[kind].List->count() > 0) Bands[kind].List->setCurrentRow(0);
        EnableBandButtons(kind);
    }
    CountFooterLines();
}

// Counts the footer lines by their OneRowTotals flag, for SetOneLineBox to turn into one box
// state. It has to run after a footer line is added, removed or has its flag changed.
void TXRGroupsPage::CountFooterLines()
{
    oneRowSet_ = oneRowClear_ = 0;
    if (group_)
        for (const auto& line : group_->Lines)
            if (line->LineKind == 1) ++(line->OneRowTotals ? oneRowSet_ : oneRowClear_);
    SetOneLineBox();
}

// The box says that totals are not printed, so it is the reverse of the line flags. Flags 1, 1
// leave it unticked, 0, 0 tick it, and 1, 0, 0 give counts of 1 and 2 and the mixed state. Without
// footer lines it is unticked and disabled.
void TXRGroupsPage::SetOneLineBox()
{
    // Signals are blocked because this shows the state of the lines and must not look like a
    // user's action.
    const QSignalBlocker block(chbItogFor1Line);
    const bool mixed = oneRowSet_ > 0 && oneRowClear_ > 0;
    // The third state is allowed only while the lines differ; otherwise clicks would step through
    // it as well.
    chbItogFor1Line->setTristate(mixed);
    if (mixed) chbItogFor1Line->setCheckState(Qt::PartiallyChecked);
    else chbItogFor1Line->setCheckState(oneRowClear_ > 0 ? Qt::Checked : Qt::Unchecked);
    chbItogFor1Line->setEnabled(!editor_->ViewOnly && group_ && oneRowSet_ + oneRowClear_ > 0);
    chbFont1LineGrp->setEnabled(chbItogFor1Line->isEnabled() && chbItogFor1Line->checkState() != Qt::Unchecked);
}

void TXRGroupsPage::OneLineClicked()
{
    if (!group_) return;
    // From the mixed state a click ticks the box.
    if (chbItogFor1Line->checkState() == Qt::PartiallyChecked) {
        const QSignalBlocker block(chbItogFor1Line);
        chbItogFor1Line->setCheckState(Qt::Checked);
    }
    // The flags take the reverse of the tick: ticked stores 0 in each footer line, unticked stores
    // 1.
    const bool ticked = chbItogFor1Line->checkState() == Qt::Checked;
    for (const auto& line : group_->Lines)
        if (line->LineKind == 1) line->OneRowTotals = ticked ? 0 : 1;
    // The lines now agree, so the recount takes the box out of the mixed state.
    CountFooterLines();
    editor_->MarkChanged();
}

// --- storing ---

bool TXRGroupsPage::CodeFault(const QString& message)
{
    // The code box is brought into view before the question, so the user can see which field it is
    // about.
    editor_->RepPage->setCurrentWidget(this);
    GroupPage->setCurrentWidget(GroupSpecPage);
    const int answer = GetPrompts().Message(TMsgKind::Warning, T(ErrorCaption),
                                            message + QStringLiteral("\n\n") + T(NewCodeQuestion), mbYes | mbNo, mrYes);
    if (answer == mrYes) {
        // The new code goes only into the box; the group gets it when StoreGroup next succeeds.
        GroupIDEdit->setText(editor_->Info.NewGroupId());
        editor_->MarkChanged();
    }
    GroupIDEdit->setFocus();
    // False even when a new code was accepted, so the command that wanted to store stops and the
    // user has to repeat it.
    return false;
}

// Writes the controls into group_, and returns true when there is nothing to store. The code is
// checked before the first write, so a bad one leaves the group as it was. Formulas are checked
// only when test is set, and by then the name and flags are already stored. Callers must stop on
// false, as the focus has been moved to the faulty box.
bool TXRGroupsPage::StoreGroup(bool test)
{
    if (!group_ || editor_->ViewOnly) return true;
    const QString id = GroupIDEdit->text().trimmed();
    if (id.isEmpty()) return CodeFault(T(NoGroupCode));
    // An unchanged code is not compared again. Case does not count, so "g1" collides with "G1" of
    // another group.
    if (id != group_->Id)
        for (int i = 0; i < editor_->Info.Groups->Count(); ++i) {
            const TXRGroup* other = editor_->Info.Groups->Items(i);
            if (other != group_ && other->Id.compare(id, Qt::CaseInsensitive) == 0) return CodeFault(T(GroupCodeTaken));
        }
    group_->Id = id;
    group_->Name = GroupNameEdit->text();
    group_->NoDelete = GroupNoDeleteChkBx->isChecked();
    group_->SeparateTable = chbSeparate->isChecked();
    // While the totals box is unticked the font box is disabled, so its tick is not taken and the
    // group keeps its earlier value.
    if (chbItogFor1Line->checkState() != Qt::Unchecked) group_->OneRowTotalsFont = chbFont1LineGrp->isChecked();
    group_->NewPage = chbPerPage->isChecked();
    struct TFormula {
        QLineEdit* box;
        int type;
        QString TXRGroup::*field;
    };
    // The expression is stored before the condition is checked, so a faulty condition still leaves
    // the new expression in the group.
    for (const TFormula& f : {TFormula{GroupExprEdit, -1, &TXRGroup::Expression},
                              TFormula{GroupCondEdit, 3, &TXRGroup::TotalsCondition}}) {
        const QString text = f.box->text().trimmed();
        if (test && !text.isEmpty()) {
            // CheckFormula takes a pointer, so it gets a local copy of the wanted type, or null
            // for the expression, which has none.
            int type = f.type;
            QString error;
            if (!editor_->Info.CheckFormula(editor_->FieldSource(), text, f.type < 0 ? nullptr : &type, &error, 0,
                                            nullptr)) {
                editor_->RepPage->setCurrentWidget(this);
                GroupPage->setCurrentWidget(GroupDefPage);
                ErrorBox(T(FormulaErrorCaption), error);
                f.box->setFocus();
                return false;
            }
        }
        group_->*f.field = text;
    }
    return true;
}

// The accepted formula goes into the box only; its textChanged marks the template as changed, and
// StoreGroup later moves the text into the group.
void TXRGroupsPage::EditFormula(QLineEdit* box, int resultType)
{
    QString formula = box->text();
    try {
        if (editor_->Info.EditFormula(editor_->FieldSource(), formula, resultType, 0, nullptr)) box->setText(formula);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Checks the text as it stands in the box, stored or not; a blank one counts as correct.
void TXRGroupsPage::CheckFormula(QLineEdit* box, int resultType)
{
    const QString formula = box->text().trimmed();
    if (formula.isEmpty()) return;
    int type = resultType;
    if (!editor_->Info.CheckFormula(editor_->FieldSource(), formula, resultType < 0 ? nullptr : &type, nullptr, 0,
                                    nullptr))
        box->setFocus();
}

// --- the group commands ---

void TXRGroupsPage::NewGroup()
{
    // Selecting the new group will overwrite the controls, so the old group is stored first, and a
    // bad code there cancels the command before anything is added.
    if (!StoreGroup(false)) return;
    TXRGroup* group = editor_->Info.Groups->Add();
    group->Id = editor_->Info.NewGroupId();
    group->Name = T(NewGroupName);
    new QListWidgetItem(group->Name, GroupList);
    SelectGroup(GroupList->count() - 1);
    GroupPage->setCurrentWidget(GroupDefPage);
    GroupNameEdit->setFocus();
    editor_->MarkChanged();
}

void TXRGroupsPage::DeleteGroup()
{
    // The button's state is tested here as well, so a group under the no-delete tick stays even if
    // this is called some other way.
    if (!group_ || !DelGroupBtn->isEnabled()) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(Attention), T(DeleteGroupQuestion), mbYes | mbNo, mrYes) != mrYes)
        return;
    const int row = GroupList->currentRow();
    // Forgotten before the deletion, so that no handler can store into a group that is gone.
    group_ = nullptr;
    editor_->Info.Groups->Delete(row);
    // Taking the entry out can move the current row, and the signal would load a group in the
    // middle of the change.
    showing_ = true;
    delete GroupList->takeItem(row);
    showing_ = false;
    // The group that moved up into the row is selected, or the last one: after deleting row 2 of
    // 3, min(2, 1) selects row 1.
    if (GroupList->count() > 0) SelectGroup(std::min(row, GroupList->count() - 1));
    else EnableGroupControls(false);
    editor_->MarkChanged();
}

void TXRGroupsPage::MoveGroup(int step)
{
    // ShowGroup reloads the controls after the move, so texts that were not stored would be lost.
    if (!group_ || !StoreGroup(false)) return;
    const int row = GroupList->currentRow(), to = row + step;
    if (to < 0 || to >= GroupList->count()) return;
    showing_ = true;
    // The callback exchanges the groups while the helper moves the list entry. Both must happen,
    // or rows would no longer match the indexes in Info.Groups.
    MoveListItem([this](int a, int b) { editor_->Info.Groups->Exchange(a, b); }, GroupList, row, to);
    showing_ = false;
    ShowGroup();
    editor_->MarkChanged();
}

// Adds a group with one footer line and, in that line, one total for each column whose ValueType
// is 0. The columns are collected first, so a template without them gets a message and no empty
// group.
void TXRGroupsPage::AllTotals()
{
    if (!StoreGroup(false)) return;
    TXRInfo& info = editor_->Info;
    std::vector<const TXRColumn*> numeric;
    info.NumberColumns();
    for (int i = 0; i < info.Columns->Count(); ++i)
        if (info.Columns->Items(i)->ValueType == 0) numeric.push_back(info.Columns->Items(i));
    if (numeric.empty()) {
        InfoBox(T(MessageCaption), T(NoNumericColumns));
        return;
    }
    TXRGroup* group = info.Groups->Add();
    group->Id = info.NewGroupId();
    group->Name = T(AllTotalsGroupName);
    // A constant has the same value in each row, so the grouping value never changes from row to
    // row.
    group->Expression = QStringLiteral("1");
    TXRTotalLine* line = group->AddLine();
    line->LineKind = 1;
    line->Id = group->NewLineId();
    line->Name = group->Name;
    for (const TXRColumn* column : numeric) {
        TXRTotalItem* item = line->AddItem();
        item->Id = line->NewItemId();
        const QString code = column->Item ? column->Item->Id : QString();
        // First and last column are the same, so each total covers exactly one column. A column
        // without an item gives an empty code.
        item->FirstColumnId = item->LastColumnId = code;
        const QString description = column->Item ? column->Item->Description : QString();
        // A blank description is replaced by the column's number counted from 1, so the column at
        // index 0 is named with 1.
        item->Name = T(TotalItemName).replace(
            QLatin1String("%s"), description.trimmed().isEmpty()
                                     ? T(ByColumnPrefix) + QString::number(info.Columns->IndexOf(column) + 1)
                                     : description);
        item->Alignment = column->Alignment;
        item->Format = column->Format;
        item->FormatZero = column->FormatZero;
        item->FormatNegative = column->FormatNegative;
    }
    new QListWidgetItem(group->Name, GroupList);
    SelectGroup(GroupList->count() - 1);
    GroupPage->setCurrentWidget(GroupDefPage);
    GroupNameEdit->setFocus();
    editor_->MarkChanged();
}

// --- the band lines ---

void TXRGroupsPage::NewBand(int kind, bool space)
{
    // The line joins the group before it is edited, since the dialog edits an existing line. If
    // the user cancels, DeleteBand takes it out again without asking.
    if (!group_) return;
    TXRTotalLine* line = group_->AddLine();
    line->Id = group_->NewLineId();
    line->LineKind = quint8(kind);
    line->Name = T(space ? SpaceBandName : NewBandName);
    // A new header line gets a rule above and a new footer line a rule below; a space line gets
    // neither.
    line->TopLine = !space && kind == 0;
    line->BottomLine = !space && kind == 1;
    TBandList& b = Bands[kind];
    auto* entry = new QListWidgetItem(line->Name, b.List);
    SetEntryLine(entry, line);
    b.List->setCurrentItem(entry);
    EnableBandButtons(kind);
    if (space) {
        // A space line skips the dialog, so it is counted here. An ordinary footer line is counted
        // by EditBandLine, which is told that it is new.
        if (kind == 1) CountFooterLines();
        editor_->MarkChanged();
        return;
    }
    // A new line opens on the first page of the dialog, not on the one last used.
    BandPage = 0;
    if (EditBandLine(b.List, kind == 1)) editor_->MarkChanged();
    else DeleteBand(kind, false);
}

void TXRGroupsPage::DeleteBand(int kind, bool ask)
{
    TBandList& b = Bands[kind];
    const int row = b.List->currentRow();
    // The pointer is read while the entry still exists, because it is needed to find the line
    // after the entry is gone.
    TXRTotalLine* line = LineOf(b.List, row);
    if (!group_ || !line) return;
    if (ask &&
        GetPrompts().Message(TMsgKind::Confirmation, T(Attention), T(DeleteBandQuestion), mbYes | mbNo, mrYes) != mrYes)
        return;
    delete b.List->takeItem(row);
    // The line goes with its items: nothing else points at it.
    auto it = std::find_if(group_->Lines.begin(), group_->Lines.end(), [&](const auto& p) { return p.get() == line; });
    // Erasing the element destroys the line, so neither the pointer nor an entry holding it may be
    // used after this.
    if (it != group_->Lines.end()) group_->Lines.erase(it);
    if (b.List->count() > 0) b.List->setCurrentRow(std::min(row, b.List->count() - 1));
    EnableBandButtons(kind);
    if (kind == 1) CountFooterLines();
    editor_->MarkChanged();
}

// Neighbours in the list need not be neighbours in Lines, where header and footer lines are mixed,
// so the two lines are found by pointer and swapped in place. With H1, F1, H2, moving H2 up gives
// H2, F1, H1, and the footer order is untouched.
void TXRGroupsPage::MoveBand(int kind, int step)
{
    TBandList& b = Bands[kind];
    const int row = b.List->currentRow(), to = row + step;
    if (!group_ || row < 0 || to < 0 || to >= b.List->count()) return;
    // Both pointers are read before the move, since afterwards the rows hold other entries.
    TXRTotalLine* a = LineOf(b.List, row);
    TXRTotalLine* c = LineOf(b.List, to);
    MoveListItem(
        [&](int, int) {
            auto pa = std::find_if(group_->Lines.begin(), group_->Lines.end(), [&](const auto& p) { return p.get() == a; });
            auto pc = std::find_if(group_->Lines.begin(), group_->Lines.end(), [&](const auto& p) { return p.get() == c; });
            if (pa != group_->Lines.end() && pc != group_->Lines.end()) std::iter_swap(pa, pc);
        },
        b.List, row, to);
    editor_->MarkChanged();
}

// bandModified_ is set inside EditBandLine, so it has to be read after the call. Closing with OK
// but without changes does not mark the template.
void TXRGroupsPage::EditBand(int kind)
{
    if (EditBandLine(Bands[kind].List, false) && bandModified_) editor_->MarkChanged();
}

bool TXRGroupsPage::EditBandLine(QListWidget* list, bool newFooter)
{
    TXRTotalLine* line = LineOf(list, list->currentRow());
    if (!line || !group_) return false;
    // The dialog is given the group itself, so a name still being typed is put in first; the other
    // texts wait for StoreGroup.
    group_->Name = GroupNameEdit->text().trimmed();
    // Remembered before the dialog, which writes into the same line when the user saves.
    const quint8 oneRow = line->OneRowTotals;
    TXREditForm2 form(editor_, &editor_->Info, group_, line, editor_->FieldSource(), BandPage, editor_->ViewOnly);
    const bool ok = form.exec() == QDialog::Accepted;
    // Both are taken before the test of ok, so the open page is remembered after a cancel too.
    BandPage = form.PageIndex();
    bandModified_ = form.Modified();
    if (!ok) return false;
    // A new footer line was not in the counts yet, so it is counted even if its flag did not
    // change.
    if (line->LineKind == 1 && (newFooter || line->OneRowTotals != oneRow)) CountFooterLines();
    if (QListWidgetItem* entry = list->currentItem()) entry->setText(line->Name);
    return true;
}
