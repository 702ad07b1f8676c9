/*
 * Fills a designer sheet with the tree settings of a table form and carries them between the
 * widgets and Form.Info. ShowTree loads the description into the widgets, Texts takes a snapshot
 * of the field names, and StoreTree writes a snapshot and the remaining widgets back, clearing
 * what the chosen mode does not use. The tree mode is also the page index of TreePropBook, and
 * grouping_ remembers which grouping mode the filter controls were last set for. Edits report to
 * the form through TfDataChanged or SetModified. InstallTfEditTree hooks all of it into the
 * designer's page steps, which find the object by its name under the form.
 */
#include "tableforms/forms/tf_edit_tree.h"

#include "common/app_exception.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tf_edit_page_widgets.h"
#include "tableforms/tf_edit_messages.h"
#include "tableforms/tf_edit_pages.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

using TfEditMsg::Text;

namespace TfTreeMsg {
// Several captions share their name with a member of TTfEditTree, which hides them inside its
// methods; there they have to be written with TfTreeMsg:: in front.
inline constexpr char16_t TreeMode[] = u" Режим дерева ";
// The order is fixed: an item's index is its button id, the stored info.TreeMode and the page
// number in TreePropBook.
inline constexpr const char16_t* TreeModes[] = {u"нет дерева", u"содержит группы в себе", u"группы в отдельной таблице"};
inline constexpr char16_t ExtCondition[] = u"Дополнительное условие отбора";
inline constexpr char16_t AllGroups[] = u"Заголовок \"Все группы\"";
inline constexpr char16_t ByGroups[] = u"Заголовок \"По группам\"";
inline constexpr char16_t StartGroup[] = u"Номер группы";
inline constexpr char16_t SortType[] = u" Тип сортировки ";
// Index 0 stands for ByCode in the start group; ShowTree and StoreTree both rely on this order.
inline constexpr const char16_t* SortTypes[] = {u"По коду", u"По имени"};
inline constexpr char16_t GrouppingMode[] = u" Механизм группировки ";
// Index 0 is the filter and 1 the restriction that is stored as info.GroupByRestrict.
inline constexpr const char16_t* GrouppingModes[] = {u"фильтр", u"ограничение по ключу"};
inline constexpr char16_t OwnCode[] = u"Поле с собственным кодом";
inline constexpr char16_t GroupCode[] = u"Поле с кодом группы";
inline constexpr char16_t GroupCodes[] = u"Поля с кодом группы";
inline constexpr char16_t GroupFlag[] = u"Поле с признаком группы";
inline constexpr char16_t GroupName[] = u"Поле с названием группы";
inline constexpr char16_t FullPath[] = u"Поле с полным путем";
inline constexpr char16_t TopGroup[] = u"Код для верхней группы";
inline constexpr char16_t MsgFirst[] = u"Сообщение \"... уже есть такой код\"";
inline constexpr char16_t MsgSecond[] = u"Сообщение \"В группе с кодом N ...\"";
inline constexpr char16_t GroupTable[] = u"Таблица групп";
inline constexpr char16_t GroupRef[] = u"Поле со ссылкой на группу";
inline constexpr char16_t GroupKind[] = u"Поле с типом группы";
inline constexpr char16_t FilterMode[] = u" Режим фильтрации ";
// The index is kept as bit 0 of info.GroupFilterFlags, so the list cannot grow past two items
// without changing that packing.
inline constexpr const char16_t* FilterModes[] = {u"строгий отбор", u"сквозной отбор"};
inline constexpr char16_t CanSetup[] = u"Отбор настраивается";
inline constexpr char16_t DisableAddEdit[] = u"Запрет редактирования групп";
inline constexpr char16_t DisableMove[] = u"Запрет перетаскивания групп";
}  // namespace TfTreeMsg

using namespace TfTreeMsg;

namespace {

// Set as the object name in the constructor and looked up by Of; the two must agree.
const char TreeObject[] = "TfEditTree";

// A radio group: its box, its buttons named "<name>0".. and, when asked, their button group.
QGroupBox* RadioBox(QWidget* parent, const char* name, const char16_t* caption, const char16_t* const* items,
                    int count, QRadioButton** buttons, QButtonGroup** group, bool vertical = true)
{
    auto* box = Named(new QGroupBox(Text(caption), parent), name);
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    auto* g = new QButtonGroup(box);
    for (int i = 0; i < count; ++i) {
        buttons[i] = new QRadioButton(Text(items[i]), box);
        buttons[i]->setObjectName(QLatin1String(name) + QString::number(i));
        // The id equals the index, so a slot on idClicked receives the mode itself and needs no
        // lookup.
        g->addButton(buttons[i], i);
        layout->addWidget(buttons[i]);
    }
    if (!vertical) layout->addStretch(1);
    if (group) *group = g;
    return box;
}

// Returns -1 when no button is checked, a state the filter mode really takes while grouping goes
// by key.
int CheckedIndex(QRadioButton* const* buttons, int count)
{
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked()) return i;
    return -1;
}

}  // namespace

// The sheet is the parent, so the object is destroyed with it and findChild can reach it from the
// form. The handlers are connected last, once the widgets and both pages exist.
TTfEditTree::TTfEditTree(TTfEditForm& form, QWidget* sheet) : QObject(sheet), Form(form)
{
    setObjectName(QLatin1String(TreeObject));
    auto* layout = new QVBoxLayout(sheet);
    QButtonGroup* modeGroup = nullptr;
    TreeModeBox = RadioBox(sheet, "TreeMode", TfTreeMsg::TreeMode, TreeModes, 3, TreeModeRbtn, &modeGroup, false);
    layout->addWidget(TreeModeBox);

    // Holds everything below the mode box, so that ShowModeControls can hide it in one step when
    // there is no tree.
    TreeControls = Named(new QWidget(sheet), "TreeControls");
    auto* controls = new QVBoxLayout(TreeControls);
    controls->setContentsMargins(0, 0, 0, 0);
    auto* common = new QGridLayout;
    auto edit = [&](QLineEdit*& e, const char* name, const char16_t* caption, int row) {
        e = Named(new QLineEdit(TreeControls), name);
        auto* label = new QLabel(Text(caption), TreeControls);
        label->setBuddy(e);
        common->addWidget(label, row, 0);
        common->addWidget(e, row, 1, 1, 3);
    };
    edit(ExtCondition, "ExtCondition", TfTreeMsg::ExtCondition, 0);
    edit(AllGroupsField, "AllGroupsField", AllGroups, 1);
    edit(ByGroupsField, "ByGroupsField", ByGroups, 2);
    auto* startLabel = new QLabel(Text(TfTreeMsg::StartGroup), TreeControls);
    StartGroup = Named(new QSpinBox(TreeControls), "StartGroup");
    // A spin box clamps what it is given, so a negative stored group would appear as 0.
    StartGroup->setRange(0, std::numeric_limits<qint32>::max());
    startLabel->setBuddy(StartGroup);
    common->addWidget(startLabel, 3, 0, Qt::AlignTop);
    common->addWidget(StartGroup, 3, 1, Qt::AlignTop);
    common->addWidget(RadioBox(TreeControls, "SortType", TfTreeMsg::SortType, SortTypes, 2, SortTypeRbtn, nullptr), 3, 2);
    QButtonGroup* groupingGroup = nullptr;
    common->addWidget(RadioBox(TreeControls, "GrouppingMode", TfTreeMsg::GrouppingMode, GrouppingModes, 2,
                               GrouppingModeRbtn, &groupingGroup),
                      3, 3);
    common->setColumnStretch(1, 1);
    common->setColumnStretch(3, 1);
    controls->addLayout(common);

    TreePropBook = Named(new QStackedWidget(TreeControls), "TreePropBook");
    // Pages must be added in the order of the tree modes: an empty one for 0, then self for 1 and
    // spec for 2.
    TreePropBook->addWidget(Named(new QWidget, "grmNone"));
    auto* self = Named(new QWidget, "grmSelf");
    auto* spec = Named(new QWidget, "grmSpec");
    TreePropBook->addWidget(self);
    TreePropBook->addWidget(spec);
    BuildSelfPage(self);
    BuildSpecPage(spec);
    controls->addWidget(TreePropBook, 1);
    layout->addWidget(TreeControls, 1);

    // idClicked comes from clicks and not from setChecked, so ShowTree can set the radio buttons
    // without running these handlers; it applies the modes itself.
    connect(modeGroup, &QButtonGroup::idClicked, this, &TTfEditTree::TreeModeClick);
    connect(groupingGroup, &QButtonGroup::idClicked, this, &TTfEditTree::GrouppingModeClick);
    // Unlike the radio signals, textChanged and the spin box's valueChanged also fire when code
    // changes the value, so filling the sheet reaches TfDataChanged too.
    for (QLineEdit* e : {ExtCondition, AllGroupsField, ByGroupsField})
        connect(e, &QLineEdit::textChanged, &Form, &TTfEditForm::TfDataChanged);
    connect(StartGroup, &QSpinBox::valueChanged, &Form, &TTfEditForm::TfDataChanged);
    for (QRadioButton* r : SortTypeRbtn) connect(r, &QRadioButton::clicked, &Form, &TTfEditForm::TfDataChanged);
}

void TTfEditTree::BuildSelfPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // An edit without a button argument is plain text: the top group code and the two messages are
    // typed and get no chooser.
    auto field = [&](QLineEdit*& e, const char* name, const char16_t* caption, QToolButton** button = nullptr,
                     const char* buttonName = nullptr) {
        e = TfGridEdit(grid, row, name, caption, button, buttonName);
        connect(e, &QLineEdit::textChanged, &Form, &TTfEditForm::TfDataChanged);
    };
    field(CodeFieldAliasSelf, "CodeFieldAliasSelf", OwnCode, &B1, "B1");
    field(GroupCodeFieldAliasSelf, "GroupCodeFieldAliasSelf", GroupCode, &B4, "B4");
    field(GroupIdentFieldAlias, "GroupIdentFieldAlias", GroupFlag, &B2, "B2");
    field(NameFieldAliasSelf, "NameFieldAliasSelf", GroupName, &B3, "B3");
    field(FullPathFieldAlias, "FullPathFieldAlias", FullPath, &B5, "B5");
    field(TopGroupAliasSelf, "TopGroupAliasSelf", TopGroup);
    field(MsgFirstPart, "MsgFirstPart", MsgFirst);
    field(MsgSecondPart, "MsgSecondPart", MsgSecond);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    const std::pair<QLineEdit*, QToolButton*> own[] = {
        {CodeFieldAliasSelf, B1}, {GroupCodeFieldAliasSelf, B4}, {GroupIdentFieldAlias, B2},
        {NameFieldAliasSelf, B3}, {FullPathFieldAlias, B5}};
    for (const auto& [e, b] : own) {
        // A plain copy for the lambdas, since a structured binding cannot be captured before
        // C++20. The pointer is copied by value because the loop variable is gone when the lambda
        // runs.
        QLineEdit* target = e;
        Form.AddChooser(target, [this, target] { ChooseOwnField(target); });
        connect(b, &QToolButton::clicked, this, [this, target] { ChooseOwnField(target); });
    }
}

void TTfEditTree::BuildSpecPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // No change signal is connected here, because the group table needs a handler of its own; the
    // other edits are connected together further down.
    auto field = [&](QLineEdit*& e, const char* name, const char16_t* caption, QToolButton** button = nullptr,
                     const char* buttonName = nullptr) { e = TfGridEdit(grid, row, name, caption, button, buttonName); };
    field(GroupTableAlias, "GroupTableAlias", TfTreeMsg::GroupTable, &B8, "B8");
    field(CodeFieldAliasSpec, "CodeFieldAliasSpec", OwnCode, &B6, "B6");
    field(GroupCodeFieldAliasSpec, "GroupCodeFieldAliasSpec", GroupCodes, &B7, "B7");
    field(GroupRefAlias, "GroupRefAlias", GroupRef, &B10, "B10");
    field(NameFieldAliasSpec, "NameFieldAliasSpec", GroupName, &B9, "B9");
    field(TopGroupAliasSpec, "TopGroupAliasSpec", TopGroup);
    field(edKindAlias, "edKindAlias", GroupKind, &btnKindAlias, "btnKindAlias");

    auto* flags = new QHBoxLayout;
    // The button group is kept in a member because SetFilterMode has to switch its exclusivity
    // off.
    flags->addWidget(RadioBox(page, "FilterMode", TfTreeMsg::FilterMode, FilterModes, 2, FilterModeRbtn, &FilterModeGroup));
    auto* checks = new QGridLayout;
    CanSetupSelection = Named(new QCheckBox(page), "CanSetupSelection");
    CanSetupSelLabel = Named(new QLabel(Text(CanSetup), page), "CanSetupSelLabel");
    // The caption is a separate label, not the check box's own text, so clicks on it arrive only
    // through eventFilter.
    CanSetupSelLabel->installEventFilter(this);
    checks->addWidget(CanSetupSelection, 0, 0);
    checks->addWidget(CanSetupSelLabel, 0, 1);
    DisableAddEdit = Named(new QCheckBox(Text(TfTreeMsg::DisableAddEdit), page), "DisableAddEdit");
    DisableMove = Named(new QCheckBox(Text(TfTreeMsg::DisableMove), page), "DisableMove");
    checks->addWidget(DisableAddEdit, 1, 0, 1, 2);
    checks->addWidget(DisableMove, 2, 0, 1, 2);
    checks->setColumnStretch(1, 1);
    flags->addLayout(checks, 1);
    grid->addLayout(flags, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    connect(GroupTableAlias, &QLineEdit::textChanged, this, &TTfEditTree::GroupTableAliasChange);
    Form.AddChooser(GroupTableAlias, [this] { ChooseGroupTable(); });
    connect(B8, &QToolButton::clicked, this, &TTfEditTree::ChooseGroupTable);
    // The group code field is picked from the form's own table, not from the group table, hence
    // ChooseOwnField, and it stays usable while no group table is named.
    Form.AddChooser(GroupCodeFieldAliasSpec, [this] { ChooseOwnField(GroupCodeFieldAliasSpec); });
    connect(B7, &QToolButton::clicked, this, [this] { ChooseOwnField(GroupCodeFieldAliasSpec); });
    const std::pair<QLineEdit*, QToolButton*> group[] = {
        {CodeFieldAliasSpec, B6}, {GroupRefAlias, B10}, {NameFieldAliasSpec, B9}, {edKindAlias, btnKindAlias}};
    for (const auto& [e, b] : group) {
        QLineEdit* target = e;
        // The chooser and the button differ in the last argument, which decides how
        // ChooseGroupField reports the change.
        Form.AddChooser(target, [this, target] { ChooseGroupField(target, false); });
        connect(b, &QToolButton::clicked, this, [this, target] { ChooseGroupField(target, true); });
    }
    for (QLineEdit* e : {CodeFieldAliasSpec, GroupCodeFieldAliasSpec, GroupRefAlias, NameFieldAliasSpec,
                         TopGroupAliasSpec, edKindAlias})
        connect(e, &QLineEdit::textChanged, &Form, &TTfEditForm::TfDataChanged);
    for (QRadioButton* r : FilterModeRbtn) connect(r, &QRadioButton::clicked, &Form, &TTfEditForm::TfDataChanged);
    for (QCheckBox* c : {CanSetupSelection, DisableAddEdit, DisableMove})
        connect(c, &QCheckBox::toggled, &Form, &TTfEditForm::TfDataChanged);
}

// Searches the whole object tree under the form; null when the page has not been built, which the
// installed steps check for.
TTfEditTree* TTfEditTree::Of(TTfEditForm& form) { return form.findChild<TTfEditTree*>(QLatin1String(TreeObject)); }

bool TTfEditTree::eventFilter(QObject* watched, QEvent* event)
{
    // The label of CanSetupSelection toggles it.
    if (watched == CanSetupSelLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The filter sees the release before the label handles it, so the enabled state is tested
        // here. Both widgets count: SetReadOnly leaves labels enabled and disables the box. The
        // toggle itself reports the change through the toggled signal.
        if (CanSetupSelection->isEnabled() && CanSetupSelLabel->isEnabled()) CanSetupSelection->toggle();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// With no button checked the mode falls back to 0, no tree.
int TTfEditTree::TreeMode() const { return std::max(0, CheckedIndex(TreeModeRbtn, 3)); }
int TTfEditTree::GrouppingMode() const { return std::max(0, CheckedIndex(GrouppingModeRbtn, 2)); }
// Passes the -1 through, so callers that pack the value must bound it with max(0, ...) first.
int TTfEditTree::FilterMode() const { return CheckedIndex(FilterModeRbtn, 2); }

// An index of -1 leaves both buttons unchecked. An exclusive group refuses to uncheck its checked
// button, so exclusivity is lifted for the loop and restored after it.
void TTfEditTree::SetFilterMode(int index)
{
    FilterModeGroup->setExclusive(false);
    for (int i = 0; i < 2; ++i) FilterModeRbtn[i]->setChecked(i == index);
    FilterModeGroup->setExclusive(true);
}

void TTfEditTree::ShowModeControls(int mode)
{
    TreePropBook->setCurrentIndex(mode);
    TreeControls->setVisible(mode != 0);
}

void TTfEditTree::TreeModeClick(int mode)
{
    // The page shown serves as the current mode, so a click on the mode already active does not
    // rebuild the view; the form is marked modified in either case.
    if (mode != TreePropBook->currentIndex()) ShowModeControls(mode);
    Form.SetModified();
}

// Switches the filter controls between live and blank. For the filter they are loaded from
// info.GroupFilterFlags: bit 0 is the filter mode, bit 1 the check box, so 3 selects the second
// button and checks the box. For the restriction by key they are saved there and then emptied.
// This writes to Form.Info at once, ahead of StoreTree.
void TTfEditTree::ApplyGrouppingMode(int mode)
{
    TTfInfo& info = Form.Info;
    const bool filter = mode == 0;
    if (filter) {
        SetFilterMode(info.GroupFilterFlags & 1);
        CanSetupSelection->setChecked(info.GroupFilterFlags & 2);
    } else {
        // The filter's choices are parked in the description, so that "фильтр" brings them back.
        info.GroupFilterFlags = quint8(std::max(0, FilterMode()) + (CanSetupSelection->isChecked() ? 2 : 0));
        // Must follow the packing above: once the controls are blank, their choices can no longer
        // be read.
        SetFilterMode(-1);
        CanSetupSelection->setChecked(false);
    }
    // Filter mode and its check box make sense only under the filter, and a read-only form keeps
    // them disabled in either mode.
    const bool on = filter && !Form.ReadOnly;
    for (QWidget* w : {static_cast<QWidget*>(FilterModeRbtn[0]), static_cast<QWidget*>(FilterModeRbtn[1]),
                       static_cast<QWidget*>(CanSetupSelLabel), static_cast<QWidget*>(CanSetupSelection)})
        w->setEnabled(on);
    grouping_ = mode;
}

void TTfEditTree::GrouppingModeClick(int mode)
{
    // More than a shortcut: applying mode 1 twice would pack the already blanked controls as 0 and
    // lose the saved flags.
    if (mode == grouping_) return;
    ApplyGrouppingMode(mode);
    Form.SetModified();
}

// Runs on each change of the group table's name and once directly from ShowTree, since setting an
// unchanged text emits no signal and the enabled states must still be set. An empty name clears
// and disables the edits that depend on that table; changing one name into another keeps their
// texts.
void TTfEditTree::GroupTableAliasChange()
{
    const bool named = !GroupTableAlias->text().isEmpty();
    if (!named) {
        for (QLineEdit* e : {GroupRefAlias, NameFieldAliasSpec, CodeFieldAliasSpec, TopGroupAliasSpec, edKindAlias})
            e->clear();
    }
    const bool on = named && !Form.ReadOnly;
    for (QWidget* w : std::initializer_list<QWidget*>{GroupRefAlias, NameFieldAliasSpec, CodeFieldAliasSpec,
                                                      TopGroupAliasSpec, edKindAlias, B6, B9, B10, btnKindAlias})
        w->setEnabled(on);
    Form.SetModified();
}

void TTfEditTree::ChooseGroupTable()
{
    if (Form.ReadOnly) return;
    const QString current = GroupTableAlias->text().trimmed();
    TTblItem* chosen = GetTblMan()->SelectTable(&Form, QString(), current);
    // Cancelling, or choosing the same table again, leaves the table and its dependent fields as
    // they were.
    if (!chosen || chosen->Alias() == current) return;
    // Emptying first drops the fields chosen from the old table.
    GroupTableAlias->clear();
    // The second change of text runs GroupTableAliasChange again, which enables the emptied fields
    // for the new table.
    GroupTableAlias->setText(chosen->Alias());
}

// Lets the user pick a field of the form's table and marks the form only when the text really
// differs. With "CODE" in the edit, a cancel empties and then restores it, unmodified; picking
// "ID" marks the form; picking "CODE" again does not.
void TTfEditTree::ChooseOwnField(QLineEdit* edit)
{
    if (Form.ReadOnly || !edit->isEnabled()) return;
    const QString kept = edit->text();
    bool changed = false;
    {
        // Keeps the intermediate clearing and restoring from counting as edits; the block ends
        // before SetModified, so that the call is made with tracking back on.
        TTfTrackingOff off(Form);
        // The group code edit may name several fields, so its text stays for ChooseTblField; in
        // the others the choice replaces the old name.
        if (edit != GroupCodeFieldAliasSpec) edit->clear();
        Form.ChooseTblField(edit, false);
        if (edit->text().isEmpty())
            edit->setText(kept);
        else
            changed = edit->text() != kept;
    }
    if (changed) Form.SetModified();
}

// Picks a field of the group table and restores the old text when nothing was chosen. From the
// button the edit's own textChanged signal reports to the form; from the chooser tracking is off,
// and SetModified is called when a field was returned, even if it is the same one.
void TTfEditTree::ChooseGroupField(QLineEdit* edit, bool byButton)
{
    if (Form.ReadOnly || !edit->isEnabled()) return;
    const QString kept = edit->text();
    QString chosen;
    if (byButton) {
        edit->clear();
        chosen = ChooseGroupTableField(GroupTableAlias->text(), edit);
        if (edit->text().isEmpty()) edit->setText(kept);
        return;
    }
    {
        TTfTrackingOff off(Form);
        edit->clear();
        chosen = ChooseGroupTableField(GroupTableAlias->text(), edit);
        if (edit->text().isEmpty()) edit->setText(kept);
    }
    if (!chosen.isEmpty()) Form.SetModified();
}

// Returns the chosen field's name, or an empty string when the table is unknown, the choice is
// cancelled or an exception was shown. In those cases the edit keeps the text it had on entry.
// Both callers empty it first, so they can tell failure by an empty edit.
QString TTfEditTree::ChooseGroupTableField(const QString& tableAlias, QLineEdit* edit)
{
    try {
        TTblMan& tables = *GetTblMan();
        TTblItem* item = tables.FindItem(tableAlias.trimmed());
        if (!item) {
            // The message is a template whose %s takes the table's alias.
            QString text = TblString(10011);
            text.replace(QLatin1String("%s"), tableAlias.trimmed());
            TTblMan::ShowError(tableAlias.trimmed(), text);
            return {};
        }
        TTblInfo table;
        tables.ReadTblInfo(item->Alias(), table);
        edit->setFocus();
        const TTblField* field = SelectTblField(table, edit->text(), &Form);
        if (!field) return {};
        QString text = edit->text();
        if (!text.isEmpty()) text += u';';
        edit->setText(text + field->FieldName);
        return field->FieldName;
    } catch (const std::exception& e) {
        // Caught here so that the callers still reach the line that restores the old text.
        ShowAppException(e);
        return {};
    }
}

// Loads Form.Info into the widgets. The order matters in two places: the group table comes before
// the fields that an empty table name would clear, and the grouping mode comes last because it
// works on the filter controls.
void TTfEditTree::ShowTree()
{
    const TTfInfo& info = Form.Info;
    // An out-of-range stored mode would index past the three buttons; 7, for example, is shown as
    // 2.
    const int mode = std::clamp(int(info.TreeMode), 0, 2);
    TreeModeRbtn[mode]->setChecked(true);
    // setChecked does not trigger TreeModeClick, so the page and its visibility are set by hand.
    ShowModeControls(mode);
    ExtCondition->setText(info.ExtCondition);
    AllGroupsField->setText(info.AllGroupsTitle);
    ByGroupsField->setText(info.ByGroupsTitle);
    // Without a tree the stored start group is ignored and the packed value 0 is shown.
    const TTfStartGroup start = UnpackStartGroup(mode == 0 ? 0 : info.StartGroup);
    StartGroup->setValue(start.Group);
    SortTypeRbtn[start.ByCode ? 0 : 1]->setChecked(true);
    const TTfTreeTexts texts = TTfTreeTexts::Of(info);
    CodeFieldAliasSelf->setText(texts.CodeFieldAliasSelf);
    GroupCodeFieldAliasSelf->setText(texts.GroupCodeFieldAliasSelf);
    GroupIdentFieldAlias->setText(texts.GroupIdentFieldAlias);
    NameFieldAliasSelf->setText(texts.NameFieldAliasSelf);
    FullPathFieldAlias->setText(texts.FullPathFieldAlias);
    // The description has one top group code for both modes; it goes to the edit of the active
    // mode and the other one stays blank.
    TopGroupAliasSelf->setText(mode == 1 ? info.TopGroupCode : QString());
    MsgFirstPart->setText(info.MsgFirstPart);
    MsgSecondPart->setText(info.MsgSecondPart);
    GroupTableAlias->setText(texts.GroupTableAlias);
    // Called even if the text did not change, to set the enabled states; with an empty table it
    // also clears the fields, so it has to run before they are filled.
    GroupTableAliasChange();
    CodeFieldAliasSpec->setText(texts.CodeFieldAliasSpec);
    GroupCodeFieldAliasSpec->setText(texts.GroupCodeFieldAliasSpec);
    GroupRefAlias->setText(texts.GroupRefAlias);
    NameFieldAliasSpec->setText(texts.NameFieldAliasSpec);
    TopGroupAliasSpec->setText(mode == 2 ? info.TopGroupCode : QString());
    edKindAlias->setText(texts.edKindAlias);
    // The check boxes forbid while the description permits, hence the negation here and again in
    // StoreTree.
    DisableAddEdit->setChecked(!info.GroupsEditable);
    DisableMove->setChecked(!info.GroupsMovable);
    const int grouping = mode != 0 && info.GroupByRestrict ? 1 : 0;
    GrouppingModeRbtn[grouping]->setChecked(true);
    // The filter is applied first even for grouping by key: it loads the stored flags into the
    // controls so that the second call can save them back. With flags 3 the first call selects
    // button 1 and checks the box, and the second packs 1 + 2 = 3 again; without the first,
    // leftover control states would overwrite them.
    ApplyGrouppingMode(0);
    if (grouping == 1) ApplyGrouppingMode(1);
}

// Collects the field names of both pages whatever the mode, leaving Form.Info untouched. The
// titles, messages and top group codes are not included; StoreTree reads those from the widgets.
TTfTreeTexts TTfEditTree::Texts() const
{
    TTfTreeTexts t;
    t.TreeMode = TreeMode();
    t.CodeFieldAliasSelf = CodeFieldAliasSelf->text();
    t.GroupCodeFieldAliasSelf = GroupCodeFieldAliasSelf->text();
    t.NameFieldAliasSelf = NameFieldAliasSelf->text();
    t.GroupIdentFieldAlias = GroupIdentFieldAlias->text();
    t.FullPathFieldAlias = FullPathFieldAlias->text();
    t.GroupCodeFieldAliasSpec = GroupCodeFieldAliasSpec->text();
    t.edKindAlias = edKindAlias->text();
    t.GroupTableAlias = GroupTableAlias->text();
    t.NameFieldAliasSpec = NameFieldAliasSpec->text();
    t.CodeFieldAliasSpec = CodeFieldAliasSpec->text();
    t.GroupRefAlias = GroupRefAlias->text();
    return t;
}

// Writes the page into Form.Info, taking mode and field names from t, which may differ from what
// the edits hold. Differing names are first copied back to the edits so that the sheet shows what
// is stored.
void TTfEditTree::StoreTree(const TTfTreeTexts& t)
{
    const std::pair<QLineEdit*, const QString*> edits[] = {
        {CodeFieldAliasSelf, &t.CodeFieldAliasSelf},   {GroupCodeFieldAliasSelf, &t.GroupCodeFieldAliasSelf},
        {NameFieldAliasSelf, &t.NameFieldAliasSelf},   {GroupIdentFieldAlias, &t.GroupIdentFieldAlias},
        {FullPathFieldAlias, &t.FullPathFieldAlias},   {GroupCodeFieldAliasSpec, &t.GroupCodeFieldAliasSpec},
        {edKindAlias, &t.edKindAlias},                 {NameFieldAliasSpec, &t.NameFieldAliasSpec},
        {CodeFieldAliasSpec, &t.CodeFieldAliasSpec},   {GroupRefAlias, &t.GroupRefAlias},
    };
    // Only differing edits are set, as setText moves the cursor and drops the undo history.
    for (const auto& [edit, text] : edits)
        if (edit->text() != *text) edit->setText(*text);
    // The group table last: emptying it empties its fields.
    if (GroupTableAlias->text() != t.GroupTableAlias) GroupTableAlias->setText(t.GroupTableAlias);

    TTfInfo& info = Form.Info;
    const int mode = t.TreeMode;
    info.TreeMode = quint8(mode);
    // Stored for every mode; ShowTree ignores it when there is no tree.
    info.GroupByRestrict = GrouppingMode() != 0;
    if (mode == 0) {
        info.CodeField.clear();
        info.GroupField.clear();
        info.GroupNameField.clear();
        info.TopGroupCode.clear();
        info.AllGroupsTitle.clear();
        info.ByGroupsTitle.clear();
        info.ExtCondition.clear();
        info.StartGroup = 0;
    } else {
        t.StoreInto(info);
        info.ExtCondition = ExtCondition->text();
        info.AllGroupsTitle = AllGroupsField->text();
        info.ByGroupsTitle = ByGroupsField->text();
        // Mirrors ShowTree: the first sort button means by code.
        info.StartGroup = PackStartGroup({StartGroup->value(), CheckedIndex(SortTypeRbtn, 2) == 0});
        info.TopGroupCode = mode == 1 ? TopGroupAliasSelf->text() : TopGroupAliasSpec->text();
    }
    if (mode == 1) {
        info.MsgFirstPart = MsgFirstPart->text();
        info.MsgSecondPart = MsgSecondPart->text();
    } else {
        // These belong to mode 1 only. The clearing comes after StoreInto, so it has the last word
        // on them.
        info.GroupFlagField.clear();
        info.FullPathField.clear();
        info.MsgFirstPart.clear();
        info.MsgSecondPart.clear();
    }
    if (mode == 2) {
        // Under grouping by key the controls are blank and the flags were already saved by
        // ApplyGrouppingMode, so they are left alone; packing here would turn them into 0.
        if (GrouppingMode() == 0)
            info.GroupFilterFlags = quint8(std::max(0, FilterMode()) + (CanSetupSelection->isChecked() ? 2 : 0));
        info.GroupsEditable = !DisableAddEdit->isChecked();
        info.GroupsMovable = !DisableMove->isChecked();
    } else {
        info.GroupTable.clear();
        info.GroupTableCodeField.clear();
        info.GroupKindField.clear();
        // Fixed values for the modes without a group table; shown again, they give DisableAddEdit
        // checked and DisableMove unchecked.
        info.GroupFilterFlags = 0;
        info.GroupsEditable = false;
        info.GroupsMovable = true;
    }
}

// Disables the controls one by one rather than their containers: a disabled page or stack would
// disable the labels inside it too. The pages are recognised by TreePropBook being their parent.
void TTfEditTree::SetReadOnly()
{
    TreeModeBox->setEnabled(false);
    for (QWidget* w : TreeControls->findChildren<QWidget*>())
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QStackedWidget*>(w) && w->parentWidget() != TreePropBook)
            w->setEnabled(false);
}

void InstallTfEditTree()
{
    TTfEditPageSteps& steps = TfEditPageSteps();
    // Not a leak: the constructor makes the object a child of the sheet.
    steps.BuildTree = [](TTfEditForm& form, QWidget* sheet) { new TTfEditTree(form, sheet); };
    steps.ShowTree = [](TTfEditForm& form) {
        if (auto* page = TTfEditTree::Of(form)) page->ShowTree();
    };
    // Falls back to the names in the description when the page was never built, so the caller gets
    // usable texts either way.
    steps.TreeTexts = [](TTfEditForm& form) {
        auto* page = TTfEditTree::Of(form);
        return page ? page->Texts() : TTfTreeTexts::Of(form.Info);
    };
    steps.StoreTree = [](TTfEditForm& form, const TTfTreeTexts& texts) {
        if (auto* page = TTfEditTree::Of(form)) page->StoreTree(texts);
    };
    // This step is shared with other pages, so the handler already installed is captured and
    // called first; assigning without it would leave those pages editable. The other steps here
    // are simply replaced.
    auto readOnly = steps.SetReadOnly;
    steps.SetReadOnly = [readOnly](TTfEditForm& form) {
        if (readOnly) readOnly(form);
        if (auto* page = TTfEditTree::Of(form)) page->SetReadOnly();
    };
}
