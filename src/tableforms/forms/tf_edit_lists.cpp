#include "tableforms/forms/tf_edit_lists.h"

#include "common/forms/control_utils.h"
#include "common/prompts.h"
#include "tableforms/forms/tf_edit_cond_links.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tf_edit_links.h"
#include "tableforms/tf_edit_messages.h"
#include "tableforms/tf_info.h"
#include "tables/cond_item.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using TfEditMsg::Text;

namespace {

const char CondsObject[] = "TfEditConds";
const char16_t kDeleteCond[] = u"Удалить условие?";

template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

TTfEditConds::TTfEditConds(TTfEditForm& form, QWidget* sheet) : QObject(sheet), Form(form)
{
    setObjectName(QLatin1String(CondsObject));
    auto* layout = new QHBoxLayout(sheet);
    auto* listBox = Named(new QGroupBox(QStringLiteral(" Список условий "), sheet), "CondListGrBx");
    auto* lg = new QGridLayout(listBox);
    CondList = Named(new QListWidget(listBox), "CondList");
    CondList->setMinimumWidth(170);
    lg->addWidget(CondList, 0, 0, 1, 2);
    auto button = [&](QPushButton*& b, const char* name, const QString& text) {
        b = Named(new QPushButton(text, listBox), name);
        b->setAutoDefault(false);
        return b;
    };
    lg->addWidget(button(NewCondBtn, "NewCondBtn", QStringLiteral("&Новое условие")), 1, 0);
    lg->addWidget(button(DelCondBtn, "DelCondBtn", QStringLiteral("&Удалить")), 1, 1);
    lg->addWidget(button(CondMovUpBtn, "CondMovUpBtn", QStringLiteral("▲")), 2, 0);
    lg->addWidget(button(CondMovDownBtn, "CondMovDownBtn", QStringLiteral("▼")), 2, 1);
    CondMovUpBtn->setToolTip(QStringLiteral("Переместить условие вверх"));
    CondMovDownBtn->setToolTip(QStringLiteral("Переместить условие вниз"));
    layout->addWidget(listBox);

    CondPage = Named(new QTabWidget(sheet), "CondPage");
    CondDefSheet = Named(new QWidget, "CondDefSheet");
    CondSpecSheet = Named(new QWidget, "CondSpecSheet");
    CondPage->addTab(CondDefSheet, QStringLiteral("Описание условия"));
    CondPage->addTab(CondSpecSheet, QStringLiteral("Спец. настройка"));
    layout->addWidget(CondPage, 1);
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
    Links->Changed = [this] { SaveCond(); };
    v->addWidget(Panel3, 1);
    v->addStretch(0);
    Panel3->hide();
    auto* spec = new QVBoxLayout(CondSpecSheet);
    CallDopLookupEvent = Named(new QCheckBox(QStringLiteral("реакция на вызов справочника"), CondSpecSheet), "CallDopLookupEvent");
    spec->addWidget(CallDopLookupEvent);
    spec->addStretch(1);

    connect(CondList, &QListWidget::currentRowChanged, this, [this] {
        if (!selecting_) SelectCond();
    });
    CondList->installEventFilter(this);
    connect(NewCondBtn, &QPushButton::clicked, this, &TTfEditConds::NewCondBtnClick);
    connect(DelCondBtn, &QPushButton::clicked, this, &TTfEditConds::DelCondBtnClick);
    connect(CondMovUpBtn, &QPushButton::clicked, this, &TTfEditConds::CondMovUpBtnClick);
    connect(CondMovDownBtn, &QPushButton::clicked, this, &TTfEditConds::CondMovDownBtnClick);
    connect(CondNameEdit, &QLineEdit::textChanged, this, &TTfEditConds::SetCondName);
    connect(CondFieldsEdit, &QLineEdit::textEdited, this, [this] {
        SaveCond();
        Form.SetModified();
    });
    Form.AddChooser(CondFieldsEdit, [this] { CondFieldsBtnClick(); });
    connect(CondFieldsBtn, &QToolButton::clicked, this, &TTfEditConds::CondFieldsBtnClick);
    connect(IsDopCallLookup, &QCheckBox::clicked, this, &TTfEditConds::IsDopCallLookupClick);
    connect(CallDopLookupEvent, &QCheckBox::clicked, this, &TTfEditConds::CallDopLookupEventClick);
}

TTfEditConds* TTfEditConds::Of(TTfEditForm& form) { return form.findChild<TTfEditConds*>(QLatin1String(CondsObject)); }

TCondItem* TTfEditConds::Current() const
{
    return shownRow_ >= 0 && shownRow_ < Form.Info.Conds.Count() ? &Form.Info.Conds.GetItem(shownRow_) : nullptr;
}

void TTfEditConds::SelectRow(int row)
{
    selecting_ = true;
    CondList->setCurrentRow(row);
    selecting_ = false;
}

void TTfEditConds::ShowConds()
{
    selecting_ = true;
    CondList->clear();
    for (int i = 0; i < Form.Info.Conds.Count(); ++i) CondList->addItem(Form.Info.Conds.GetItem(i).Name);
    selecting_ = false;
    shownRow_ = -1;
    if (CondList->count() > 0) {
        SelectRow(0);
        SelectCond();
    } else {
        EnableCondControls(false);
    }
}

void TTfEditConds::EnableCondControls(bool on)
{
    if (on_ == on) return;
    on_ = on;
    const bool tracking = Form.Tracking;
    Form.Tracking = false;
    if (!on) {
        CondNameEdit->clear();
        CondFieldsEdit->clear();
        Links->Clear();
        IsDopCallLookup->setChecked(false);
        CallDopLookupEvent->setChecked(false);
        Panel3->hide();
    }
    Form.Tracking = tracking;
    for (QWidget* w : {static_cast<QWidget*>(CondNameEdit), static_cast<QWidget*>(CondFieldsEdit),
                       static_cast<QWidget*>(IsDopCallLookup), static_cast<QWidget*>(CallDopLookupEvent), Panel3})
        w->setEnabled(on);
    CondFieldsBtn->setEnabled(on && !Form.ReadOnly);
    if (!Form.ReadOnly)
        for (QWidget* w : {DelCondBtn, CondMovUpBtn, CondMovDownBtn}) w->setEnabled(on);
}

void TTfEditConds::SelectCond()
{
    shownRow_ = CondList->currentRow();
    TCondItem* c = Current();
    if (!c) return;
    const bool tracking = Form.Tracking;
    Form.Tracking = false;
    selecting_ = true;
    EnableCondControls(true);
    CondPage->setCurrentWidget(CondDefSheet);
    CondNameEdit->setText(c->Name);
    CondFieldsEdit->setText(c->FieldNames);
    CondFieldsEdit->setCursorPosition(int(CondFieldsEdit->text().size()));
    IsDopCallLookup->setChecked(c->HasLookup);
    CallDopLookupEvent->setChecked(c->CallLookupEvent);
    Links->ShowCond(*c, on_);
    selecting_ = false;
    if (Form.ReadOnly) SetReadOnly();
    Form.Tracking = tracking;
}

void TTfEditConds::SaveCond()
{
    TCondItem* c = Current();
    if (!c || selecting_ || Form.ReadOnly) return;
    c->Name = CondNameEdit->text();
    c->FieldNames = CondFieldsEdit->text();
    c->HasLookup = IsDopCallLookup->isChecked();
    if (c->HasLookup) {
        Links->StoreCond(*c);
        return;
    }
    c->LookupSource = 0;
    c->LookupPrefix = false;
    c->LookupForm.clear();
    c->LookupField.clear();
    c->LookupRestrict.clear();
    c->LookupFilter.clear();
    c->LookupCaption.clear();
}

void TTfEditConds::SetCondName()
{
    if (Form.focusWidget() != CondNameEdit || selecting_) return;
    if (QListWidgetItem* item = CondList->item(shownRow_)) item->setText(CondNameEdit->text());
    SaveCond();
    Form.SetModified();
}

void TTfEditConds::NewCondBtnClick()
{
    if (Form.ReadOnly) return;
    qint32 id = -1;
    for (int i = 0; i < Form.Info.Conds.Count(); ++i) id = std::max(id, Form.Info.Conds.GetItem(i).ID);
    TCondItem& c = Form.Info.Conds.Add();
    c.ID = id + 1;
    selecting_ = true;
    CondList->addItem(QString());
    selecting_ = false;
    SelectRow(CondList->count() - 1);
    SelectCond();
    CondNameEdit->setFocus();
}

void TTfEditConds::DelCondBtnClick()
{
    if (!Current() || Form.ReadOnly) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, Text(kDeleteCond), CondNameEdit->text(), mbYes | mbNo, mrNo) != mrYes)
        return;
    const int row = shownRow_;
    Form.Info.Conds.Delete(row);
    selecting_ = true;
    delete CondList->takeItem(row);
    selecting_ = false;
    shownRow_ = -1;
    if (CondList->count() == 0) {
        EnableCondControls(false);
    } else {
        SelectRow(std::min(row, CondList->count() - 1));
        SelectCond();
    }
    Form.SetModified();
}

void TTfEditConds::CondMovUpBtnClick()
{
    const int row = CondList->currentRow();
    if (row <= 0 || Form.ReadOnly) return;
    selecting_ = true;
    MoveListItem([this](int a, int b) { Form.Info.Conds.Move(a, b); }, CondList, row, row - 1);
    selecting_ = false;
    shownRow_ = CondList->currentRow();
    Form.SetModified();
}

void TTfEditConds::CondMovDownBtnClick()
{
    const int row = CondList->currentRow();
    if (row < 0 || row >= CondList->count() - 1 || Form.ReadOnly) return;
    selecting_ = true;
    MoveListItem([this](int a, int b) { Form.Info.Conds.Move(a, b); }, CondList, row, row + 1);
    selecting_ = false;
    shownRow_ = CondList->currentRow();
    Form.SetModified();
}

void TTfEditConds::CondFieldsBtnClick()
{
    if (!Current() || Form.ReadOnly) return;
    const QString name = Form.ChooseTblField(CondFieldsEdit, true);
    if (name.isEmpty()) return;
    // An unnamed condition takes the title of its first field.
    if (CondNameEdit->text().trimmed().isEmpty()) {
        QString title = name;
        if (const TTblField* f = Form.TblInfo.FindFieldByName(name); f && !f->Caption.isEmpty()) title = f->Caption;
        CondNameEdit->setText(title);
        if (QListWidgetItem* item = CondList->item(shownRow_)) item->setText(title);
    }
    SaveCond();
    Form.SetModified();
}

void TTfEditConds::IsDopCallLookupClick()
{
    TCondItem* c = Current();
    if (!c) return;
    if (IsDopCallLookup->isChecked()) Links->ShowCondLookup(c->LookupSource);
    else Panel3->hide();
    SaveCond();
    Form.SetModified();
}

void TTfEditConds::CallDopLookupEventClick()
{
    if (TCondItem* c = Current()) c->CallLookupEvent = CallDopLookupEvent->isChecked();
    Form.SetModified();
}

bool TTfEditConds::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CondList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert || key == Qt::Key_Delete) {
            if (!Form.ReadOnly) {
                if (key == Qt::Key_Insert) NewCondBtnClick();
                else if (DelCondBtn->isEnabled()) DelCondBtnClick();
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TTfEditConds::SetReadOnly()
{
    for (QWidget* w : {NewCondBtn, DelCondBtn, CondMovUpBtn, CondMovDownBtn}) w->setEnabled(false);
    for (QWidget* sheet : {CondDefSheet, CondSpecSheet})
        for (QWidget* w : sheet->findChildren<QWidget*>()) {
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(true);
            else if (qobject_cast<QAbstractButton*>(w)) w->setEnabled(false);
        }
}

void InstallTfEditLists()
{
    TTfEditPageSteps& steps = TfEditPageSteps();
    steps.BuildCondsOrdersTotals = [](TTfEditForm& form, QWidget* conds, QWidget*, QWidget*) { new TTfEditConds(form, conds); };
    steps.ShowCondsOrdersTotals = [](TTfEditForm& form) {
        if (auto* page = TTfEditConds::Of(form)) page->ShowConds();
    };
    auto readOnly = steps.SetReadOnly;
    steps.SetReadOnly = [readOnly](TTfEditForm& form) {
        if (readOnly) readOnly(form);
        if (auto* page = TTfEditConds::Of(form)) page->SetReadOnly();
    };
}
