/*
 * Shows in a tree the variables and properties of the debugged object, or the manager's functions
 * or classes, as the radio buttons choose. RadioGroupClick rebuilds the tree and shows the panel
 * for that kind; TreeViewChange fills the panel from the current node. Enter in the edit field
 * writes the value through EditEnter, which then reads it back from the object. Nodes hold bare
 * pointers to objects the form does not own, so those objects must outlive the tree.
 */
#include "scripting/forms/debug_form.h"

#include "common/forms/control_utils.h"
#include "common/app_exception.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "scripting/bp_debug.h"
#include "scripting/bp_man.h"
#include "scripting/cls_object.h"
#include "scripting/script_messages.h"
#include "scripting/xvar.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Set only on nodes whose variable holds an object; on other nodes the role is empty and ObjectOf
// gives null.
constexpr int kObjectRole = Qt::UserRole;

const char16_t kCaption[] = u"Отладка процедуры";
const char16_t kFuncBox[] = u"Информация о функции";
const char16_t kParamCount[] = u"Количество параметров:";
const char16_t kParamCountIs[] = u"Количество параметров: ";
const char16_t kParamCountAny[] = u"не определено";
const char16_t kClsBox[] = u"Информация о классе";
const char16_t kVarBox[] = u"Информация о переменной";
const char16_t kTypeBox[] = u"Тип";
const char16_t kValueBox[] = u"Значение";
const char16_t kModifyBox[] = u"Изменить значение";
const char16_t kListBox[] = u"Вывести список";
const char16_t kListItems[3][12] = {u"переменных", u"функций", u"классов"};

QString Tx(const char16_t* text) { return QString::fromUtf16(text); }

// A node sorted among its siblings alphabetically, letter case aside.
class TDebugNode final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int c = text(0).compare(other.text(0), Qt::CaseInsensitive);
        // Names that differ in letter case alone fall back to an exact comparison, so their order
        // is fixed: "A" comes before "a".
        return c != 0 ? c < 0 : text(0) < other.text(0);
    }
};

QGroupBox* Box(const char16_t* caption, const char* name, QWidget* parent)
{
    return Named(new QGroupBox(Tx(caption), parent), name);
}

}  // namespace

TDebugForm::TDebugForm(QWidget* owner, TClsObject* debugObject) : QDialog(owner), DebugObject(debugObject)
{
    setObjectName(QStringLiteral("DebugForm"));
    setWindowTitle(Tx(kCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    TreeView = Named(new QTreeWidget(this), "TreeView");
    TreeView->setHeaderHidden(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setMinimumSize(240, 320);

    RadioGroup = Box(kListBox, "RadioGroup", this);
    group_ = new QButtonGroup(this);
    auto* radioLayout = new QVBoxLayout(RadioGroup);
    for (int i = 0; i < 3; ++i) {
        RadioItems[i] = new QRadioButton(Tx(kListItems[i]), RadioGroup);
        RadioItems[i]->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        group_->addButton(RadioItems[i], i);
        radioLayout->addWidget(RadioItems[i]);
    }
    RadioItems[0]->setChecked(true);

    FuncGroupBox = Box(kFuncBox, "FuncGroupBox", this);
    ParamCount = Named(new QLabel(Tx(kParamCount), FuncGroupBox), "ParamCount");
    FuncInfo = Named(new QLabel(FuncGroupBox), "FuncInfo");
    FuncInfo->setWordWrap(true);
    ParamCount->setWordWrap(true);
    auto* funcLayout = new QVBoxLayout(FuncGroupBox);
    funcLayout->addWidget(ParamCount);
    funcLayout->addWidget(FuncInfo);
    funcLayout->addStretch();

    ClsGroupBox = Box(kClsBox, "ClsGroupBox", this);

    VarGroupBox = Box(kVarBox, "VarGroupBox", this);
    GroupBoxType = Box(kTypeBox, "GroupBoxType", VarGroupBox);
    laType = Named(new QLabel(GroupBoxType), "laType");
    (new QVBoxLayout(GroupBoxType))->addWidget(laType);
    GroupBoxValue = Box(kValueBox, "GroupBoxValue", VarGroupBox);
    laValue = Named(new QLabel(GroupBoxValue), "laValue");
    laValue->setWordWrap(true);
    (new QVBoxLayout(GroupBoxValue))->addWidget(laValue);
    GroupBoxModify = Box(kModifyBox, "GroupBoxModify", VarGroupBox);
    Edit = Named(new QLineEdit(GroupBoxModify), "Edit");
    (new QVBoxLayout(GroupBoxModify))->addWidget(Edit);
    auto* varLayout = new QVBoxLayout(VarGroupBox);
    varLayout->addWidget(GroupBoxType);
    varLayout->addWidget(GroupBoxValue);
    varLayout->addWidget(GroupBoxModify);
    varLayout->addStretch();

    auto* right = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(RadioGroup), static_cast<QWidget*>(VarGroupBox),
                       static_cast<QWidget*>(FuncGroupBox), static_cast<QWidget*>(ClsGroupBox)})
        w->setFixedWidth(250);
    right->addWidget(RadioGroup);
    right->addWidget(VarGroupBox, 1);
    right->addWidget(FuncGroupBox, 1);
    right->addWidget(ClsGroupBox, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(TreeView, 1);
    layout->addLayout(right);
    resize(560, 380);

    Edit->installEventFilter(this);
    connect(group_, &QButtonGroup::idClicked, this, [this] { RadioGroupClick(); });
    connect(TreeView, &QTreeWidget::currentItemChanged, this, [this] { TreeViewChange(); });
}

// checkedId() is -1 when no button is checked; that counts as 0, the variables.
int TDebugForm::ListKind() const { return std::max(0, group_->checkedId()); }

// An out-of-range kind goes to the nearest button: 7 gives 2, -1 gives 0. idClicked comes from
// clicks and not from setChecked, so the rebuild is called here.
void TDebugForm::SetListKind(int kind)
{
    RadioItems[std::clamp(kind, 0, 2)]->setChecked(true);
    RadioGroupClick();
}

// The tree is filled on showing and not in the constructor, because TreeViewChange leaves a panel
// empty while it is not visible.
void TDebugForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RadioGroupClick();
}

TClsObject* TDebugForm::ObjectOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<TClsObject*>(item->data(0, kObjectRole).value<void*>()) : nullptr;
}

// The tree's signals are blocked while it is emptied and filled, so TreeViewChange does not run on
// a half-built tree; it is called at the end instead. The panels must be switched before that
// call, as it checks their visibility. Sorting once after filling spares a sort for each added
// node.
void TDebugForm::RadioGroupClick()
{
    {
        TWaitCursor cursor;
        TreeView->setUpdatesEnabled(false);
        const QSignalBlocker block(TreeView);
        TreeView->clear();
        switch (ListKind()) {
        case 0: AddObjectNodes(DebugObject, nullptr); break;
        case 1: ListFunctions(); break;
        default: ListClasses(); break;
        }
        TreeView->sortItems(0, Qt::AscendingOrder);
        TreeView->setUpdatesEnabled(true);
    }
    VarGroupBox->setVisible(ListKind() == 0);
    FuncGroupBox->setVisible(ListKind() == 1);
    ClsGroupBox->setVisible(ListKind() == 2);
    TreeView->setFocus();
    if (!TreeView->currentItem() && TreeView->topLevelItemCount() > 0) TreeView->setCurrentItem(TreeView->topLevelItem(0));
    TreeViewChange();
}

// Only DebugObject lists its variables; another object held by one of them adds just its property
// names. A variable "a" holding an object with property "P" gives node "a" with child "P".
// DebugObject's own properties follow at the top level. A null object adds nothing.
void TDebugForm::AddObjectNodes(TClsObject* object, QTreeWidgetItem* parent)
{
    if (!object) return;
    const auto add = [&](const QString& name) {
        QTreeWidgetItem* node = parent ? new TDebugNode(parent, {name}) : new TDebugNode(TreeView, {name});
        return node;
    };
    if (object == DebugObject) {
        for (const QString& name : DebugVarNames(*object)) {
            QTreeWidgetItem* node = add(name);
            const auto* var = object->Vars.Find(name);
            // The name keeps its plain node when the variable is missing, empty or not an object;
            // only an object gets a pointer and children.
            if (!var || !*var || !(*var)->Value.IsObject()) continue;
            TClsObject* held = (*var)->Value.ObjectPtr();
            if (!held) continue;
            node->setData(0, kObjectRole, QVariant::fromValue(static_cast<void*>(held)));
            AddObjectNodes(held, node);
        }
    }
    for (const QString& name : DebugPropNames(*object)) add(name);
}

void TDebugForm::ListFunctions()
{
    // The constructor puts the node into the tree, which then owns it, so the pointer need not be
    // kept.
    BPMan().Functions.ForEach([this](const QString& name, const auto&) { new TDebugNode(TreeView, {name}); });
}

void TDebugForm::ListClasses()
{
    BPMan().Classes.ForEach([this](const QString& name, const auto&) { new TDebugNode(TreeView, {name}); });
}

// Runs on a new selection, after a rebuild, after a write and when the edit field loses focus. It
// reads the value from the object each time, so text typed but not entered is replaced. For the
// class list there are no details to fill.
void TDebugForm::TreeViewChange()
{
    QTreeWidgetItem* node = TreeView->currentItem();
    if (ListKind() == 1) {
        ParamCount->clear();
        FuncInfo->clear();
        if (!node || !FuncGroupBox->isVisible()) return;
        const auto* function = BPMan().Functions.Find(node->text(0));
        if (!function || !*function) return;
        FuncInfo->setText((*function)->Description);
        // A count of -1 is shown as "не определено", any other as its number, so 2 ends the line
        // with "2".
        ParamCount->setText(Tx(kParamCountIs) + ((*function)->ParamCount == -1
                                                      ? Tx(kParamCountAny)
                                                      : QString::number((*function)->ParamCount)));
        return;
    }
    if (ListKind() != 0) return;
    laValue->clear();
    laType->clear();
    if (!node || !VarGroupBox->isVisible() || !DebugObject) {
        Edit->clear();
        GroupBoxModify->setEnabled(false);
        return;
    }
    // A node with children stands for an object with properties; those are edited one by one, not
    // the object as a whole.
    GroupBoxModify->setEnabled(node->childCount() == 0);
    xVar value;
    try {
        // A child is read from the object its parent node holds, a top-level node from DebugObject
        // with a null holder. In the tree "a" with child "P", P is read from the object in a.
        DebugReadValue(*DebugObject, node->parent() ? ObjectOf(node->parent()) : nullptr, node->text(0), value);
        laValue->setText(value.IsObject() ? QString() : value.AsString());
    } catch (...) {
        Edit->clear();
        GroupBoxModify->setEnabled(false);
    }
    // Kept apart from the read above, so the type is still asked for after a read that failed. An
    // error here leaves the fields as they are and is not reported, since this runs on mere
    // selection.
    try {
        laType->setText(value.TypeName());
        if (!value.IsAssigned()) {
            // Nothing has no kind to keep: it cannot be changed.
            Edit->clear();
            GroupBoxModify->setEnabled(false);
        } else {
            Edit->setText(value.IsObject() ? QString() : value.AsString());
        }
    } catch (...) {
    }
}

// The write must come before the focus moves: losing focus makes the edit field reload the stored
// value, which would drop the typed text. After a refused write the message is shown and the last
// call puts the object's actual value back in the field.
void TDebugForm::EditEnter()
{
    QTreeWidgetItem* node = TreeView->currentItem();
    if (!node || !DebugObject) return;
    try {
        DebugWriteValue(*DebugObject, node->parent() ? ObjectOf(node->parent()) : nullptr, node->text(0), Edit->text());
    } catch (...) {
        GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), ScriptMessage(ScriptMsg::DebugCannotChange), mbOK, mrOk);
    }
    TreeView->setFocus();
    TreeViewChange();
}

// Enter and Escape are consumed here so that the dialog does not act on them; Escape would
// otherwise close it. Escape moves the focus to the tree, and the FocusOut that follows restores
// the stored value. FocusOut itself goes on to the base class, so the field still handles it.
bool TDebugForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                EditEnter();
                return true;
            }
            if (key == Qt::Key_Escape) {
                TreeView->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            TreeViewChange();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A new form is made for each call and exec() holds the caller until it closes, so the object
// needs to live only through that call.
void InstallDebugForm()
{
    SetDebugWindow([](TClsObject& object) {
        TDebugForm form(QApplication::activeWindow(), &object);
        form.exec();
    });
}
