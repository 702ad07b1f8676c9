/*
 * Builds and drives three editor pages that share one pattern: a list on the left and the selected
 * item's editor on the right. The base class owns the selection. It loads the item at shownRow_
 * through the virtual ShowItem, and edits go back through SaveCond, SaveTotl or SaveOrder, which
 * find their item by that same row. List rows and the items in Form.Info must therefore stay in
 * step. The selecting_ flag, read through Showing(), marks changes made by code, so that filling
 * the widgets is not taken for typing. InstallTfEditLists hooks the pages into the designer's
 * steps.
 */
#include "tableforms/forms/tf_edit_lists.h"

#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "tableforms/forms/tf_edit_columns.h"
#include "tableforms/forms/tf_edit_cond_links.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tf_edit_links.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/tf_edit_messages.h"
#include "tableforms/tf_info.h"
#include "tables/cond_item.h"
#include "tables/totals.h"
#include "tables/xorders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using TfEditMsg::Text;

namespace {

// Each page sets one of these as its object name and its Of() searches for the same string, so
// both uses must go through the constant.
const char CondsObject[] = "TfEditConds";
const char TotalsObject[] = "TfEditTotals";
const char OrdersObject[] = "TfEditOrders";
const char16_t kNoIndex[] = u"Не задан индекс!";
const char16_t kNotNumeric[] = u"Формула должна возвращать числовой тип!";

// The largest Id of the items plus 1, 0 for the first.
template <class F>
qint32 NextId(int count, F idOf)
{
    // Starting at -1 gives 0 for an empty list. Ids 0, 4, 2 give 5; once the item with 4 is
    // deleted the next is 3, so a number can be used again after the largest one goes.
    qint32 id = -1;
    for (int i = 0; i < count; ++i) id = std::max(id, idOf(i));
    return id + 1;
}

}  // namespace

// ---- the list pattern ----

TTfEditListPage::TTfEditListPage(TTfEditForm& form, QWidget* sheet, const TNames& names)
    : QObject(sheet), Form(form), deleteQuestion_(names.DeleteQuestion)
{
    // The page object is a child of its sheet, so it dies with the sheet and can be found from the
    // form by object name. The virtual methods are reached only from handlers and later calls, not
    // during this constructor, when the derived part does not exist yet.
    auto* layout = new QHBoxLayout(sheet);
    auto* listBox = new QGroupBox(Text(names.ListCaption), sheet);
    auto* lg = new QGridLayout(listBox);
    List = Named(new QListWidget(listBox), names.List);
    List->setMinimumWidth(170);
    lg->addWidget(List, 0, 0, 1, 2);
    auto button = [&](QPushButton*& b, const char* name, const QString& text) {
        b = Named(new QPushButton(text, listBox), name);
        // In a dialog a push button is auto-default unless told otherwise, and Enter in a line
        // edit could then press it.
        b->setAutoDefault(false);
        return b;
    };
    lg->addWidget(button(NewBtn, names.NewBtn, Text(names.NewCaption)), 1, 0);
    lg->addWidget(button(DelBtn, names.DelBtn, QStringLiteral("&Удалить")), 1, 1);
    lg->addWidget(button(MovUpBtn, names.UpBtn, QStringLiteral("▲")), 2, 0);
    lg->addWidget(button(MovDownBtn, names.DownBtn, QStringLiteral("▼")), 2, 1);
    MovUpBtn->setToolTip(QStringLiteral("Переместить вверх"));
    MovDownBtn->setToolTip(QStringLiteral("Переместить вниз"));
    layout->addWidget(listBox);
    Page = new QTabWidget(sheet);
    layout->addWidget(Page, 1);
    // By the time this runs the list has already moved its current row, so refusing means moving
    // it back. With row 1 shown and row 3 clicked, a false CanLeave() puts the current row back to
    // 1 and leaves the editor as it was. CanLeave() is not asked when nothing is shown or the
    // shown row no longer exists.
    connect(List, &QListWidget::currentRowChanged, this, [this](int row) {
        if (selecting_) return;
        if (shownRow_ >= 0 && shownRow_ != row && shownRow_ < List->count() && !CanLeave()) {
            SelectRow(shownRow_);
            // The click that was refused selects its row once it is over: the shown one again.
            QTimer::singleShot(0, this, [this] {
                // The row is tested again because the list may have been refilled or emptied
                // before the timer fires. Passing this as the context drops the call if the page
                // is destroyed first.
                if (shownRow_ >= 0) SelectRow(shownRow_);
            });
            return;
        }
        Select();
    });
    // Lets eventFilter see Insert and Delete before the list handles them.
    List->installEventFilter(this);
    connect(NewBtn, &QPushButton::clicked, this, &TTfEditListPage::NewBtnClick);
    connect(DelBtn, &QPushButton::clicked, this, &TTfEditListPage::DelBtnClick);
    connect(MovUpBtn, &QPushButton::clicked, this, &TTfEditListPage::MovUpBtnClick);
    connect(MovDownBtn, &QPushButton::clicked, this, &TTfEditListPage::MovDownBtnClick);
}

// Moves the current row without loading the item or asking CanLeave(); a caller that wants the
// editor filled calls Select() afterwards. The flag ends up false whatever it was before, so code
// that still needs it set must not call this in between.
void TTfEditListPage::SelectRow(int row)
{
    selecting_ = true;
    List->setCurrentRow(row);
    selecting_ = false;
}

// Refills the list from the items and shows the first one. The flag is up meanwhile because
// clearing changes the current row, and shownRow_ goes to -1 so that the row shown before is not
// asked whether it may be left.
void TTfEditListPage::ShowList()
{
    selecting_ = true;
    List->clear();
    for (int i = 0; i < ItemCount(); ++i) List->addItem(ItemName(i));
    selecting_ = false;
    shownRow_ = -1;
    if (List->count() > 0) {
        SelectRow(0);
        Select();
    } else {
        EnableControls(false);
    }
}

// Acts only on a change of state. on_ starts as true, so the first call for an empty list does
// clear and disable the editor, while the first call for a filled list returns at once.
void TTfEditListPage::EnableControls(bool on)
{
    if (on_ == on) return;
    on_ = on;
    if (!on) {
        // The old value is kept and put back rather than set to true, so a caller that had
        // tracking off still has it off afterwards. Clearing happens under both flags because it
        // fires the edits' textChanged handlers. This branch lowers selecting_, which does not
        // disturb Select(), since that asks only for the on state.
        const bool tracking = Form.Tracking;
        Form.Tracking = false;
        selecting_ = true;
        ClearEditor();
        selecting_ = false;
        Form.Tracking = tracking;
    }
    EnableEditor(on);
    if (!Form.ReadOnly)
        for (QWidget* w : {DelBtn, MovUpBtn, MovDownBtn}) w->setEnabled(on);
}

// Loads the item at the list's current row into the editor. With no current row shownRow_ becomes
// -1 and the editor is left alone. The saves write to the item at shownRow_, so it has to be set
// before the user can edit.
void TTfEditListPage::Select()
{
    shownRow_ = List->currentRow();
    if (shownRow_ < 0 || shownRow_ >= ItemCount()) return;
    const bool tracking = Form.Tracking;
    Form.Tracking = false;
    selecting_ = true;
    // Must come before ShowItem: the totals page enables its check button from the formula's
    // change handler only if the formula edit is already enabled.
    EnableControls(true);
    Page->setCurrentIndex(0);
    ShowItem(shownRow_);
    selecting_ = false;
    // EnableControls(true) may just have enabled the editor's widgets again, so the read-only
    // state is put back after each selection.
    if (Form.ReadOnly) SetReadOnly();
    Form.Tracking = tracking;
}

void TTfEditListPage::NewBtnClick()
{
    if (Form.ReadOnly) return;
    // The item is added before its list row, as Select() compares the row with ItemCount(). The
    // new row is always the last one, and SelectRow keeps the list's signal quiet, so Select() is
    // called by hand.
    AddItem();
    selecting_ = true;
    List->addItem(QString());
    selecting_ = false;
    SelectRow(List->count() - 1);
    Select();
    FirstFocus()->setFocus();
}

void TTfEditListPage::DelBtnClick()
{
    if (shownRow_ < 0 || shownRow_ >= ItemCount() || Form.ReadOnly) return;
    // No is the default answer; anything but Yes leaves the item in place.
    if (GetPrompts().Message(TMsgKind::Confirmation, Text(deleteQuestion_), EditorName(), mbYes | mbNo, mrNo) != mrYes)
        return;
    const int row = shownRow_;
    DeleteItem(row);
    selecting_ = true;
    // takeItem hands the entry over to the caller, so it has to be deleted here.
    delete List->takeItem(row);
    selecting_ = false;
    // The shown item no longer exists, so nothing may be saved to this row until another is
    // selected.
    shownRow_ = -1;
    if (List->count() == 0) {
        EnableControls(false);
    } else {
        // The item that moved into the gap is selected, or the new last one. With three items,
        // deleting row 0 selects row 0 again; deleting row 2 gives min(2, 1) = 1.
        SelectRow(std::min(row, List->count() - 1));
        Select();
    }
    Form.SetModified();
}

void TTfEditListPage::MovUpBtnClick()
{
    // The first row cannot go up, and -1 for no selection is caught by the same test. The flag
    // keeps the move from reloading the editor, and shownRow_ is then read again because later
    // saves use it to find the item.
    const int row = List->currentRow();
    if (row <= 0 || Form.ReadOnly) return;
    selecting_ = true;
    MoveListItem([this](int a, int b) { MoveItem(a, b); }, List, row, row - 1);
    selecting_ = false;
    shownRow_ = List->currentRow();
    Form.SetModified();
}

void TTfEditListPage::MovDownBtnClick()
{
    const int row = List->currentRow();
    if (row < 0 || row >= List->count() - 1 || Form.ReadOnly) return;
    selecting_ = true;
    MoveListItem([this](int a, int b) { MoveItem(a, b); }, List, row, row + 1);
    selecting_ = false;
    shownRow_ = List->currentRow();
    Form.SetModified();
}

void TTfEditListPage::Rename(QLineEdit* edit)
{
    // The focus test lets through only a name being typed, not one set by code. With shownRow_ at
    // -1 the list returns no entry and nothing happens.
    if (Form.focusWidget() != edit || selecting_) return;
    if (QListWidgetItem* item = List->item(shownRow_)) item->setText(edit->text());
}

bool TTfEditListPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert || key == Qt::Key_Delete) {
            if (!Form.ReadOnly) {
                if (key == Qt::Key_Insert) NewBtnClick();
                else if (DelBtn->isEnabled()) DelBtnClick();
            }
            // Both keys are swallowed even when they do nothing, as in a read-only form or with no
            // item to delete, so the list never handles them itself.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Line edits become read-only instead of disabled, so their text can still be selected and copied.
// Check boxes, radio buttons and tool buttons are all QAbstractButton and are disabled. The search
// goes through nested panels too.
void TTfEditListPage::SetReadOnly()
{
    for (QWidget* w : {NewBtn, DelBtn, MovUpBtn, MovDownBtn}) w->setEnabled(false);
    for (int i = 0; i < Page->count(); ++i)
        for (QWidget* w : Page->widget(i)->findChildren<QWidget*>()) {
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(true);
            else if (qobject_cast<QAbstractButton*>(w)) w->setEnabled(false);
        }
}

// ---- "Фильтр/поиск" ----

TTfEditConds::TTfEditConds(TTfEditForm& form, QWidget* sheet)
    : TTfEditListPage(form, sheet,
                      {"CondList", "NewCondBtn", "DelCondBtn", "CondMovUpBtn", "CondMovDownBtn", u" Список условий ",
                       u"&Новое условие", u"Удалить условие?"})
{
    setObjectName(QLatin1String(CondsObject));
    CondList = List;
    NewCondBtn = NewBtn;
    DelCondBtn = DelBtn;
    CondPage = Named(Page, "CondPage");
    CondDefSheet = Named(new QWidget, "CondDefSheet");
    CondSpecSheet = Named(new QWidget, "CondSpecSheet");
    CondPage->addTab(CondDefSheet, QStringLiteral("Описание условия"));
    CondPage->addTab(CondSpecSheet, QStringLiteral("Спец. настройка"));
    auto* v = new QVBoxLayout(CondDefSheet);
    auto* g = new QGridLayout;
    CondNameEdit = Named(new QLineEdit(CondDefSheet), "CondNameEdit");
    CondFieldsEdit = Named(new QLineEdit(CondDefSheet), "CondFieldsEdit");
    CondFieldsBtn = LinkChooserButton(CondDefSheet, "CondFieldsBtn");
    CondFieldsBtn->setToolTip(QStringLiteral("Поля таблицы"));
    g->addWidget(new QLabel(QStringLiteral("Название условия:"), CondDefSheet), 0, 0);
    g->addWidget(CondNameEdit, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Список полей: "), CondDefSheet), 1, 0);
    g->addWidget(CondFieldsEdit, 1, 1);
    g->addWidget(CondFieldsBtn, 1, 2);
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    IsDopCallLookup = Named(new QCheckBox(QStringLiteral("связь со справочником"), CondDefSheet), "IsDopCallLookup");
    v->addWidget(IsDopCallLookup);
    Panel3 = Named(new QWidget(CondDefSheet), "Panel3");
    Links = new TTfEditCondLinks(Form, Panel3);
    // Edits in the reference-book panel take the same way back as the other fields. SaveCond
    // ignores the call while an item is being shown.
    Links->Changed = [this] { SaveCond(); };
    v->addWidget(Panel3, 1);
    v->addStretch(0);
    Panel3->hide();
    auto* spec = new QVBoxLayout(CondSpecSheet);
    CallDopLookupEvent = Named(new QCheckBox(QStringLiteral("реакция на вызов справочника"), CondSpecSheet), "CallDopLookupEvent");
    spec->addWidget(CallDopLookupEvent);
    spec->addStretch(1);

    // textChanged also fires when code sets the text, hence the tests for focus and Showing(). The
    // field list below uses textEdited, which fires for user edits only, so code that sets that
    // text has to call SaveCond itself.
    connect(CondNameEdit, &QLineEdit::textChanged, this, [this] {
        if (Form.focusWidget() != CondNameEdit || Showing()) return;
        Rename(CondNameEdit);
        SaveCond();
        Form.SetModified();
    });
    connect(CondFieldsEdit, &QLineEdit::textEdited, this, [this] {
        SaveCond();
        Form.SetModified();
    });
    Form.AddChooser(CondFieldsEdit, [this] { CondFieldsBtnClick(); });
    connect(CondFieldsBtn, &QToolButton::clicked, this, &TTfEditConds::CondFieldsBtnClick);
    connect(IsDopCallLookup, &QCheckBox::clicked, this, &TTfEditConds::IsDopCallLookupClick);
    connect(CallDopLookupEvent, &QCheckBox::clicked, this, &TTfEditConds::CallDopLookupEventClick);
}

// Returns null when the form has no such page; callers check for it.
TTfEditConds* TTfEditConds::Of(TTfEditForm& form) { return form.findChild<TTfEditConds*>(QLatin1String(CondsObject)); }

// Null when nothing is shown, since Shown() is then -1. The pointer leads into the form's own
// list, so it should be fetched anew for each use and not kept over an add, delete or move.
TCondItem* TTfEditConds::Current() const
{
    return Shown() >= 0 && Shown() < Form.Info.Conds.Count() ? &Form.Info.Conds.GetItem(Shown()) : nullptr;
}

int TTfEditConds::ItemCount() const { return Form.Info.Conds.Count(); }
QString TTfEditConds::ItemName(int row) const { return Form.Info.Conds.GetItem(row).Name; }
void TTfEditConds::DeleteItem(int row) { Form.Info.Conds.Delete(row); }
void TTfEditConds::MoveItem(int a, int b) { Form.Info.Conds.Move(a, b); }
QString TTfEditConds::EditorName() const { return CondNameEdit->text(); }
QWidget* TTfEditConds::FirstFocus() const { return CondNameEdit; }

void TTfEditConds::AddItem()
{
    const TCondGroup& conds = Form.Info.Conds;
    // Computed before Add(), so the new item's own initial id does not count towards the largest.
    const qint32 id = NextId(conds.Count(), [&](int i) { return conds.GetItem(i).ID; });
    Form.Info.Conds.Add().ID = id;
}

// setChecked does not emit clicked, so unticking the boxes here runs none of their handlers.
void TTfEditConds::ClearEditor()
{
    CondNameEdit->clear();
    CondFieldsEdit->clear();
    Links->Clear();
    IsDopCallLookup->setChecked(false);
    CallDopLookupEvent->setChecked(false);
    Panel3->hide();
}

void TTfEditConds::EnableEditor(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(CondNameEdit), static_cast<QWidget*>(CondFieldsEdit),
                       static_cast<QWidget*>(IsDopCallLookup), static_cast<QWidget*>(CallDopLookupEvent), Panel3})
        w->setEnabled(on);
    CondFieldsBtn->setEnabled(on && !Form.ReadOnly);
}

void TTfEditConds::ShowItem(int row)
{
    const TCondItem& c = Form.Info.Conds.GetItem(row);
    CondNameEdit->setText(c.Name);
    CondFieldsEdit->setText(c.FieldNames);
    CondFieldsEdit->setCursorPosition(int(CondFieldsEdit->text().size()));
    IsDopCallLookup->setChecked(c.HasLookup);
    CallDopLookupEvent->setChecked(c.CallLookupEvent);
    Links->ShowCond(c, true);
}

// Writes the editor to the shown condition in one go. CallLookupEvent is not among the fields, as
// its check box stores it directly. While an item is being loaded this returns at once, otherwise
// a half-filled editor would overwrite the item.
void TTfEditConds::SaveCond()
{
    TCondItem* c = Current();
    if (!c || Showing() || Form.ReadOnly) return;
    c->Name = CondNameEdit->text();
    c->FieldNames = CondFieldsEdit->text();
    c->HasLookup = IsDopCallLookup->isChecked();
    if (c->HasLookup) {
        Links->StoreCond(*c);
        return;
    }
    // Without a lookup, its settings are wiped from the item. Ticking the box again therefore
    // starts from source 0 and not from the earlier choice.
    c->LookupSource = 0;
    c->LookupPrefix = false;
    c->LookupForm.clear();
    c->LookupField.clear();
    c->LookupRestrict.clear();
    c->LookupFilter.clear();
    c->LookupCaption.clear();
}

void TTfEditConds::CondFieldsBtnClick()
{
    if (!Current() || Form.ReadOnly) return;
    const QString name = Form.ChooseTblField(CondFieldsEdit, true);
    if (name.isEmpty()) return;
    // An unnamed condition takes the title of its first field.
    if (CondNameEdit->text().trimmed().isEmpty()) {
        // The caption is preferred, and a field that is not found or has no caption gives its
        // name. The list entry is set here as well, because the name edit's handler ignores a
        // change made without the focus.
        QString title = name;
        if (const TTblField* f = Form.TblInfo.FindFieldByName(name); f && !f->Caption.isEmpty()) title = f->Caption;
        CondNameEdit->setText(title);
        if (QListWidgetItem* item = CondList->item(Shown())) item->setText(title);
    }
    SaveCond();
    Form.SetModified();
}

void TTfEditConds::IsDopCallLookupClick()
{
    TCondItem* c = Current();
    if (!c) return;
    // The panel is filled from the item before SaveCond runs, since with the box ticked SaveCond
    // stores what the panel holds.
    if (IsDopCallLookup->isChecked()) Links->ShowCondLookup(c->LookupSource);
    else Panel3->hide();
    SaveCond();
    Form.SetModified();
}

void TTfEditConds::CallDopLookupEventClick()
{
    // Stored here because SaveCond leaves this field out.
    if (TCondItem* c = Current()) c->CallLookupEvent = CallDopLookupEvent->isChecked();
    Form.SetModified();
}

void TTfEditConds::SetReadOnly() { TTfEditListPage::SetReadOnly(); }

// ---- "Итоги" ----

TTfEditTotals::TTfEditTotals(TTfEditForm& form, QWidget* sheet)
    : TTfEditListPage(form, sheet,
                      {"TotlList", "NewTotlBtn", "DelTotlBtn", "TotlMovUpBtn", "TotlMovDownBtn", u" Список итогов ",
                       u"&Новый итог", u"Удалить итог?"})
{
    setObjectName(QLatin1String(TotalsObject));
    Named(Page, "TotlPage");
    auto* def = Named(new QWidget, "TotlDefSheet");
    Page->addTab(def, QStringLiteral("Описание итога"));
    auto* v = new QVBoxLayout(def);
    auto* f = new QGridLayout;
    TotlNameEdit = Named(new QLineEdit(def), "TotlNameEdit");
    TotlExprEdit = Named(new QLineEdit(def), "TotlExprEdit");
    TotlExprWizardBtn = Named(new QPushButton(QStringLiteral("Конструктор"), def), "TotlExprWizardBtn");
    TotlExprCheckBtn = Named(new QPushButton(QStringLiteral("Проверить"), def), "TotlExprCheckBtn");
    for (QPushButton* b : {TotlExprWizardBtn, TotlExprCheckBtn}) b->setAutoDefault(false);
    f->addWidget(new QLabel(QStringLiteral("Название итога:"), def), 0, 0);
    f->addWidget(TotlNameEdit, 0, 1, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("Вычисляемое выражение : "), def), 1, 0);
    f->addWidget(TotlExprEdit, 1, 1, 1, 3);
    f->addWidget(TotlExprWizardBtn, 2, 2);
    f->addWidget(TotlExprCheckBtn, 2, 3);
    f->setColumnStretch(1, 1);
    v->addLayout(f);
    auto* masks = Named(new QGroupBox(QStringLiteral("Шаблоны для вывода итога"), def), "GroupBox2");
    auto* mf = new QFormLayout(masks);
    TotlFormatEdit = Named(new QLineEdit(masks), "TotlFormatEdit");
    TotlFormatForNullEdit = Named(new QLineEdit(masks), "TotlFormatForNullEdit");
    TotlFormatForNegEdit = Named(new QLineEdit(masks), "TotlFormatForNegEdit");
    mf->addRow(QStringLiteral("Основной:"), TotlFormatEdit);
    mf->addRow(QStringLiteral("Для нулевого значения:"), TotlFormatForNullEdit);
    mf->addRow(QStringLiteral("Для отриц. значений:"), TotlFormatForNegEdit);
    v->addWidget(masks);
    auto* calc = Named(new QGroupBox(QStringLiteral("Вычисление итогов"), def), "TotlCalcOptRgr");
    auto* cl = new QHBoxLayout(calc);
    TotlCalcOpt[0] = Named(new QRadioButton(QStringLiteral("через SQL-запрос"), calc), "TotlCalcOptSql");
    TotlCalcOpt[1] = Named(new QRadioButton(QStringLiteral("цикл по записям"), calc), "TotlCalcOptLoop");
    for (QRadioButton* r : TotlCalcOpt) {
        cl->addWidget(r);
        // The way of calculating belongs to the whole form and not to one total, so it goes
        // straight to Form.Info and not through SaveTotl. Button 1 is the loop, button 0 the SQL
        // query.
        connect(r, &QRadioButton::clicked, this, [this] {
            Form.Info.TotalsByLoop = TotlCalcOpt[1]->isChecked();
            Form.SetModified();
        });
    }
    v->addWidget(calc);
    v->addStretch(1);

    connect(TotlNameEdit, &QLineEdit::textChanged, this, [this] {
        if (Form.focusWidget() != TotlNameEdit || Showing()) return;
        Rename(TotlNameEdit);
        SaveTotl();
        Form.SetModified();
    });
    // Connected to textChanged without a focus test, unlike the other edits, so that a formula set
    // by the wizard or the field chooser is stored too.
    connect(TotlExprEdit, &QLineEdit::textChanged, this, &TTfEditTotals::TotlExprChange);
    for (QLineEdit* e : {TotlFormatEdit, TotlFormatForNullEdit, TotlFormatForNegEdit})
        connect(e, &QLineEdit::textEdited, this, [this] {
            SaveTotl();
            Form.SetModified();
        });
    connect(TotlExprWizardBtn, &QPushButton::clicked, this, &TTfEditTotals::TotlExprWizardBtnClick);
    connect(TotlExprCheckBtn, &QPushButton::clicked, this, &TTfEditTotals::TotlExprCheckBtnClick);
    // A right click on the formula adds a field of the form's table; its change stores the total.
    Form.AddChooser(TotlExprEdit, [this] {
        if (Current() && !Form.ReadOnly) Form.ChooseTblField(TotlExprEdit, false);
    });
}

TTfEditTotals* TTfEditTotals::Of(TTfEditForm& form) { return form.findChild<TTfEditTotals*>(QLatin1String(TotalsObject)); }

TTotal* TTfEditTotals::Current() const { return Form.Info.Totals.GetItem(Shown()); }
int TTfEditTotals::ItemCount() const { return Form.Info.Totals.Count(); }
QString TTfEditTotals::ItemName(int row) const { return Form.Info.Totals.GetItem(row)->Name; }
void TTfEditTotals::DeleteItem(int row) { Form.Info.Totals.Delete(row); }
void TTfEditTotals::MoveItem(int a, int b) { Form.Info.Totals.Move(a, b); }
QString TTfEditTotals::EditorName() const { return TotlNameEdit->text(); }
QWidget* TTfEditTotals::FirstFocus() const { return TotlNameEdit; }

void TTfEditTotals::AddItem()
{
    const TTotals& totals = Form.Info.Totals;
    const qint32 id = NextId(totals.Count(), [&](int i) { return totals.GetItem(i)->Id; });
    Form.Info.Totals.Add()->Id = id;
}

// The radio buttons are set here and not in ShowItem, because they do not depend on the selected
// total and have to be right for an empty list too.
void TTfEditTotals::ShowTotals()
{
    SetRadioSilently(TotlCalcOpt[Form.Info.TotalsByLoop ? 1 : 0], true);
    ShowList();
}

void TTfEditTotals::ClearEditor()
{
    for (QLineEdit* e : {TotlNameEdit, TotlExprEdit, TotlFormatEdit, TotlFormatForNullEdit, TotlFormatForNegEdit}) e->clear();
}

void TTfEditTotals::EnableEditor(bool on)
{
    for (QWidget* w : {TotlNameEdit, TotlExprEdit, TotlFormatEdit, TotlFormatForNullEdit, TotlFormatForNegEdit})
        w->setEnabled(on);
    TotlExprWizardBtn->setEnabled(on && !Form.ReadOnly);
    // Right after clearing the formula is empty, so the button stays off here; TotlExprChange
    // turns it on when ShowItem sets a formula that is not blank.
    TotlExprCheckBtn->setEnabled(on && !Form.ReadOnly && !TotlExprEdit->text().trimmed().isEmpty());
}

void TTfEditTotals::ShowItem(int row)
{
    const TTotal& t = *Form.Info.Totals.GetItem(row);
    TotlNameEdit->setText(t.Name);
    TotlExprEdit->setText(t.Expr);
    TotlExprEdit->setCursorPosition(int(t.Expr.size()));
    TotlFormatEdit->setText(t.Format);
    TotlFormatForNullEdit->setText(t.FormatForNull);
    TotlFormatForNegEdit->setText(t.FormatForNeg);
}

void TTfEditTotals::SaveTotl()
{
    TTotal* t = Current();
    // ShowItem sets the formula before the three formats, and that fires TotlExprChange, which
    // calls this. Without the Showing() test the formats of the total shown before would be
    // written into the new one.
    if (!t || Showing() || Form.ReadOnly) return;
    t->Name = TotlNameEdit->text();
    t->Expr = TotlExprEdit->text();
    t->Format = TotlFormatEdit->text();
    t->FormatForNull = TotlFormatForNullEdit->text();
    t->FormatForNeg = TotlFormatForNegEdit->text();
}

void TTfEditTotals::TotlExprChange()
{
    TotlExprCheckBtn->setEnabled(TotlExprEdit->isEnabled() && !Form.ReadOnly && !TotlExprEdit->text().trimmed().isEmpty());
    SaveTotl();
    Form.SetModified();
}

void TTfEditTotals::TotlExprWizardBtnClick()
{
    QString formula = TotlExprEdit->text();
    int kind = 0;
    // A false result leaves the formula untouched. Otherwise setText fires TotlExprChange, which
    // stores it, so no save is needed here.
    if (!Form.TblInfo.EditExpression(formula, kind, true, nullptr)) return;
    TotlExprEdit->setText(formula);
}

void TTfEditTotals::TotlExprCheckBtnClick()
{
    const QString formula = TotlExprEdit->text().trimmed();
    if (formula.isEmpty()) return;
    // Only kind 0 passes as numeric. Starting at -1 means that a kind left unset would not pass
    // for a number. The check works on the trimmed text and changes neither the edit nor the
    // total.
    int kind = -1;
    if (!Form.TblInfo.CheckExpression(formula, &kind, true, nullptr, nullptr)) {
        TotlExprEdit->setFocus();
        return;
    }
    if (kind == 0) {
        InfoBox(Text(TfColMsg::FormulaCheck), Text(TfColMsg::NoErrors));
        return;
    }
    ErrorBox(Text(TfEditMsg::ErrorCaption), Text(kNotNumeric));
    TotlExprEdit->setFocus();
}

void TTfEditTotals::SetReadOnly()
{
    TTfEditListPage::SetReadOnly();
    for (QRadioButton* r : TotlCalcOpt) r->setEnabled(false);
}

// ---- "Сортировки" ----

namespace {

// The combo keeps plain pointers to the indexes in its item data, so the indexes must outlive the
// combo's items. Row -1 and an item without data both give null.
const TTblIndex* IndexOfItem(const QComboBox* combo, int i)
{
    return i >= 0 ? static_cast<const TTblIndex*>(combo->itemData(i).value<const void*>()) : nullptr;
}

}  // namespace

TTfEditOrders::TTfEditOrders(TTfEditForm& form, QWidget* sheet)
    : TTfEditListPage(form, sheet,
                      {"OrderList", "NewOrderBtn", "DelOrderBtn", "OrderMovUpBtn", "OrderMovDownBtn",
                       u" Список сортировок ", u"&Добавить", u"Удалить сортировку?"})
{
    setObjectName(QLatin1String(OrdersObject));
    Named(Page, "OrderPage");
    Form.NewOrderBtn = NewBtn;
    auto* def = Named(new QWidget, "OrderDefSheet");
    Page->addTab(def, QStringLiteral("Описание сортировки"));
    auto* v = new QVBoxLayout(def);
    auto* f = new QFormLayout;
    OrderIndexCmb = Form.OrderIndexCmb = Named(new QComboBox(def), "OrderIndexCmb");
    IndexKeysEdit = Named(new QLineEdit(def), "IndexKeysEdit");
    IndexKeysEdit->setReadOnly(true);
    OrderNameEdit = Named(new QLineEdit(def), "OrderNameEdit");
    f->addRow(QStringLiteral("Индекс, задающий сортировку:"), OrderIndexCmb);
    f->addRow(QStringLiteral("Список полей, задающих ключ: "), IndexKeysEdit);
    f->addRow(QStringLiteral("Наименование сортировки:"), OrderNameEdit);
    v->addLayout(f);
    OrderDefault = Named(new QCheckBox(QStringLiteral("устанавливается по умолчанию"), def), "OrderDefault");
    PrefSearch = Named(new QCheckBox(QStringLiteral("подстрочный поиск"), def), "PrefSearch");
    v->addWidget(OrderDefault);
    v->addWidget(PrefSearch);
    v->addStretch(1);
    // activated fires only on a choice by the user. With currentIndexChanged, showing an order
    // would run SelectOrderIndex and replace the order's title with the index's caption.
    connect(OrderIndexCmb, &QComboBox::activated, this, &TTfEditOrders::SelectOrderIndex);
    connect(OrderNameEdit, &QLineEdit::textChanged, this, [this] {
        if (Form.focusWidget() != OrderNameEdit || Showing()) return;
        Rename(OrderNameEdit);
        SaveOrder();
        Form.SetModified();
    });
    connect(OrderDefault, &QCheckBox::clicked, this, &TTfEditOrders::OrderDefaultClick);
    connect(PrefSearch, &QCheckBox::clicked, this, [this] {
        SaveOrder();
        Form.SetModified();
    });
}

TTfEditOrders* TTfEditOrders::Of(TTfEditForm& form) { return form.findChild<TTfEditOrders*>(QLatin1String(OrdersObject)); }

TOrder* TTfEditOrders::Current() const { return Form.Info.Orders.GetItem(Shown()); }
int TTfEditOrders::ItemCount() const { return Form.Info.Orders.Count(); }
QString TTfEditOrders::ItemName(int row) const { return Form.Info.Orders.GetItem(row)->OrderTitle; }
void TTfEditOrders::AddItem() { Form.Info.Orders.Add(); }
void TTfEditOrders::DeleteItem(int row) { Form.Info.Orders.Delete(row); }
void TTfEditOrders::MoveItem(int a, int b) { Form.Info.Orders.Move(a, b); }
QString TTfEditOrders::EditorName() const { return OrderNameEdit->text(); }
QWidget* TTfEditOrders::FirstFocus() const { return OrderIndexCmb; }

void TTfEditOrders::ClearEditor()
{
    OrderIndexCmb->setCurrentIndex(-1);
    IndexKeysEdit->clear();
    OrderNameEdit->clear();
    OrderDefault->setChecked(false);
    PrefSearch->setChecked(false);
}

void TTfEditOrders::EnableEditor(bool on)
{
    // CheckOrder needs this state, and the base class keeps its own on_ private.
    editorOn_ = on;
    for (QWidget* w : {static_cast<QWidget*>(OrderIndexCmb), static_cast<QWidget*>(IndexKeysEdit),
                       static_cast<QWidget*>(OrderNameEdit), static_cast<QWidget*>(OrderDefault),
                       static_cast<QWidget*>(PrefSearch)})
        w->setEnabled(on);
}

void TTfEditOrders::ShowItem(int row)
{
    const TOrder& o = *Form.Info.Orders.GetItem(row);
    // The index of the order's name, looked for from the last item to the first.
    int found = -1;
    for (int i = OrderIndexCmb->count() - 1; i >= 0 && found < 0; --i)
        if (const TTblIndex* index = IndexOfItem(OrderIndexCmb, i); index && index->Name == o.IndexName) found = i;
    // If two items carry the name, say rows 1 and 3, row 3 is taken. If none does, found stays -1:
    // the combo shows no choice, the key list is blank, and CheckOrder will not let the order be
    // left while the combo has items.
    OrderIndexCmb->setCurrentIndex(found);
    const TTblIndex* index = IndexOfItem(OrderIndexCmb, found);
    IndexKeysEdit->setText(index ? index->Key : QString());
    OrderNameEdit->setText(o.OrderTitle);
    OrderDefault->setChecked(o.IsDefault);
    PrefSearch->setChecked(o.PrefixSearch);
}

void TTfEditOrders::SaveOrder()
{
    TOrder* o = Current();
    if (!o || Showing() || Form.ReadOnly) return;
    // With no index selected the stored IndexName is kept, so editing the title of an order whose
    // index was not found does not erase the name.
    if (const TTblIndex* index = IndexOfItem(OrderIndexCmb, OrderIndexCmb->currentIndex())) o->IndexName = index->Name;
    o->OrderTitle = OrderNameEdit->text();
    o->IsDefault = OrderDefault->isChecked();
    o->PrefixSearch = PrefSearch->isChecked();
}

// Choosing an index replaces the order's title with the index's caption, even one typed by hand.
// The list entry is updated here because the name edit does not have the focus, and SaveOrder
// comes last so that it stores the new title.
void TTfEditOrders::SelectOrderIndex()
{
    const TTblIndex* index = IndexOfItem(OrderIndexCmb, OrderIndexCmb->currentIndex());
    if (!index) return;
    OrderNameEdit->setText(index->Caption);
    IndexKeysEdit->setText(index->Key);
    if (QListWidgetItem* item = List->item(Shown())) item->setText(index->Caption);
    SaveOrder();
    Form.SetModified();
}

// The other orders lose their mark directly in the items, and SaveOrder then sets the shown one.
// With order 0 the default and order 2 ticked, 0 is cleared and 2 is set. Unticking the default
// leaves no default at all.
void TTfEditOrders::OrderDefaultClick()
{
    // At most one order is the default.
    if (Form.Tracking && OrderDefault->isChecked())
        for (int i = 0; i < Form.Info.Orders.Count(); ++i)
            if (i != Shown()) Form.Info.Orders.GetItem(i)->IsDefault = false;
    SaveOrder();
    Form.SetModified();
}

bool TTfEditOrders::CheckOrder()
{
    // Serves both CanLeave(), when another row is picked, and the form's CheckOrder step. An empty
    // combo passes because the user would have nothing to choose and could never leave the order.
    if (!editorOn_ || !Current() || OrderIndexCmb->currentIndex() >= 0 || OrderIndexCmb->count() == 0) return true;
    TTfEditFault fault;
    fault.Message = Text(kNoIndex);
    fault.Page = TfEditMsg::pgOrders;
    fault.Control = OrderIndexCmb->objectName();
    Form.ShowFault(fault);
    OrderIndexCmb->setFocus();
    return false;
}

void InstallTfEditLists()
{
    TTfEditPageSteps& steps = TfEditPageSteps();
    steps.BuildCondsOrdersTotals = [](TTfEditForm& form, QWidget* conds, QWidget* orders, QWidget* totals) {
        // Not a leak: each page makes itself a child of its sheet, which deletes it.
        new TTfEditConds(form, conds);
        new TTfEditOrders(form, orders);
        new TTfEditTotals(form, totals);
    };
    steps.ShowCondsOrdersTotals = [](TTfEditForm& form) {
        if (auto* page = TTfEditConds::Of(form)) page->ShowList();
        if (auto* page = TTfEditOrders::Of(form)) page->ShowList();
        if (auto* page = TTfEditTotals::Of(form)) page->ShowTotals();
    };
    steps.CheckOrder = [](TTfEditForm& form) {
        auto* page = TTfEditOrders::Of(form);
        return !page || page->CheckOrder();
    };
    // This step is extended, while the other three are replaced. The previous function is copied
    // before the assignment and runs first; without the copy, whatever was installed earlier would
    // no longer be made read-only.
    auto readOnly = steps.SetReadOnly;
    steps.SetReadOnly = [readOnly](TTfEditForm& form) {
        if (readOnly) readOnly(form);
        if (auto* page = TTfEditConds::Of(form)) page->SetReadOnly();
        if (auto* page = TTfEditTotals::Of(form)) page->SetReadOnly();
        if (auto* page = TTfEditOrders::Of(form)) page->SetReadOnly();
    };
}
