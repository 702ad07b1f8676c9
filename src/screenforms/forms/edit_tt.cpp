/*
 * Lists the bases held by GetMBases() in two columns, filtered by table type, and runs the
 * commands that create, edit, copy and delete them. A row carries just texts, and the name in
 * column 0 is the key by which a command finds its base again. New and changed bases take one
 * path: the dialog's MakeBase, then StoreBase, then Audit if the store accepted the base.
 * ShowEditTT is the way in and tests for the administrator before a window exists.
 */
#include "screenforms/forms/edit_tt.h"

#include "common/app_exception.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "config/store_environment.h"
#include "configdb/config_db_services.h"
#include "screenforms/forms/base_elements_messages.h"
#include "screenforms/forms/ne_base.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tables/tbl_services.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace BaseEdText;

QString T(const char16_t* text) { return BaseEdMessage(text); }

constexpr int kWidth = 620;
constexpr int kHeight = 420;
constexpr int kButtonWidth = 100;

// The audit event of a change of a base: the verb and the code.
void Audit(const char16_t* verb, const QString& code)
{
    // The store has already changed when this runs, so a failure to log is shown and goes no
    // further: it neither undoes the change nor breaks the loop in DeleteSelected. EAbort has its
    // own handler first and ends silently.
    try {
        GetTblServices().LogMetaDataChange(T(verb) + T(AuditTail) + code);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

}  // namespace

QString TEditTT::GroupOf(const TMBase& base)
{
    // A base of type "MSTDOCUMENT" gets the empty group. FillList therefore shows it when no type
    // is chosen, and bNewClick maps it to entry 0.
    const QString type = base.TableType.trimmed();
    return type == QStringLiteral("MSTDOCUMENT") ? QString() : type;
}

TEditTT::TEditTT(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditTT"));
    setWindowTitle(T(EditorCaption));
    Label1 = new QLabel(T(TableTypeLabel), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbGroup = new QComboBox(this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    Label1->setBuddy(cbGroup);
    lvTypes = new QTreeWidget(this);
    lvTypes->setObjectName(QStringLiteral("lvTypes"));
    lvTypes->setColumnCount(2);
    lvTypes->setHeaderHidden(true);
    lvTypes->setRootIsDecorated(false);
    lvTypes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvTypes->setAllColumnsShowFocus(true);
    lvTypes->header()->setStretchLastSection(true);
    lvTypes->setColumnWidth(0, 150);
    lvTypes->installEventFilter(this);
    const auto button = [this](const char* name, const char16_t* text) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    bNew = button("bNew", New);
    bEdit = button("bEdit", Edit);
    bCopy = button("bCopy", Copy);
    bDel = button("bDel", Delete);
    bClose = button("bClose", Close);
    connect(bNew, &QPushButton::clicked, this, [this] { bNewClick(); });
    connect(bEdit, &QPushButton::clicked, this, [this] { EditBase(false); });
    connect(bCopy, &QPushButton::clicked, this, [this] { EditBase(true); });
    connect(bDel, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(bClose, &QPushButton::clicked, this, [this] { close(); });
    connect(lvTypes, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(lvTypes, &QTreeWidget::itemDoubleClicked, this, [this] { EditBase(false); });
    // activated is emitted for the user's choice and not for setCurrentIndex, so filling the box
    // below does not start a Refresh.
    connect(cbGroup, &QComboBox::activated, this, [this] { Refresh(); });
    resize(kWidth, kHeight);

    // Opening.
    TMBases& bases = GetMBases();
    // Entry 0 must stay the one for all types: Refresh treats index 0 as no filter, and bNewClick
    // passes the same index on to the dialog.
    cbGroup->addItem(T(AllTypes));
    for (int i = 0; i < bases.TableTypeCount(); ++i) cbGroup->addItem(bases.TableTypeName(i));
    cbGroup->setCurrentIndex(0);
    FillList(QString());
    UpdateButtons();
    if (!bases.Available()) {
        closed_ = true;
        for (QWidget* w : std::initializer_list<QWidget*>{cbGroup, lvTypes, bNew, bEdit, bCopy, bDel, bClose}) w->hide();
        resize(kWidth / 2, kHeight / 3);
        Label1->setText(T(StoreClosed));
        Label1->setAlignment(Qt::AlignCenter);
        QPalette palette = Label1->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        Label1->setPalette(palette);
    }
    // Called directly because a hidden dialog gets its resize event when it is shown. closed_ has
    // to be settled by now, since LayOut chooses between two arrangements by it.
    LayOut();
    lvTypes->setFocus();
}

void TEditTT::LayOut()
{
    const int w = width(), h = height();
    if (closed_) {
        Label1->setGeometry(0, 0, w, h);
        return;
    }
    // At the opening width of 620, bx is 510. The list then runs from 10 to 500 and the combo box
    // from 104 to 500, which leaves a gap of 10 before the buttons.
    const int bx = w - kButtonWidth - 10;
    Label1->setGeometry(10, 12, 90, 18);
    cbGroup->setGeometry(104, 10, bx - 114, 22);
    lvTypes->setGeometry(10, 40, bx - 20, h - 50);
    int y = 40;
    for (QPushButton* b : {bNew, bEdit, bCopy, bDel}) {
        b->setGeometry(bx, y, kButtonWidth, 25);
        y += 31;
    }
    bClose->setGeometry(bx, h - 35, kButtonWidth, 25);
}

void TEditTT::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOut();
}

QTreeWidgetItem* TEditTT::AddRow(const TMBase& base)
{
    // The constructor appends the row to the tree, which owns it from then on.
    auto* row = new QTreeWidgetItem(lvTypes);
    row->setText(0, base.Name);
    row->setText(1, base.Caption);
    return row;
}

void TEditTT::FillList(const QString& tableType)
{
    // This destroys the rows, so a row pointer taken earlier must not be used after FillList or
    // Refresh.
    lvTypes->clear();
    TMBases& bases = GetMBases();
    // First and Next share a position kept in the bases object. Nothing in this loop may start
    // another walk over it.
    for (const TMBase* base = bases.First(); base; base = bases.Next())
        if (tableType.isEmpty() || GroupOf(*base) == tableType) AddRow(*base);
    lvTypes->sortItems(0, Qt::AscendingOrder);
    // NoUpdate makes the first row current without selecting it, so Edit, Copy and Delete stay
    // disabled until the user picks a row.
    if (QTreeWidgetItem* first = lvTypes->topLevelItem(0)) lvTypes->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
}

void TEditTT::Refresh() { FillList(cbGroup->currentIndex() > 0 ? cbGroup->currentText() : QString()); }

int TEditTT::SelectedCount() const { return int(lvTypes->selectedItems().size()); }

QTreeWidgetItem* TEditTT::SelectedRow() const
{
    // The current row can be unselected, as it is right after FillList; the first selected row is
    // then taken, or null when there is none.
    QTreeWidgetItem* current = lvTypes->currentItem();
    if (current && current->isSelected()) return current;
    const QList<QTreeWidgetItem*> selected = lvTypes->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TEditTT::UpdateButtons()
{
    const bool selected = SelectedCount() > 0;
    for (QPushButton* b : {bEdit, bDel, bCopy}) b->setEnabled(selected);
    // Enter goes to Edit while something is selected and to New otherwise, so exactly one of the
    // two is the default.
    bEdit->setDefault(selected);
    bNew->setDefault(!selected);
}

void TEditTT::ShowRow(QTreeWidgetItem* row)
{
    // Sorting comes first so that scrolling goes to the row's final position. Items are moved and
    // not recreated, which keeps the row pointer valid.
    lvTypes->sortItems(0, Qt::AscendingOrder);
    lvTypes->clearSelection();
    lvTypes->setCurrentItem(row);
    row->setSelected(true);
    lvTypes->scrollToItem(row);
    lvTypes->setFocus();
}

bool TEditTT::StoreBase(TMBase* base, const QString& oldCode)
{
    TMBases& bases = GetMBases();
    // The name is copied first, because from AddBase on the base is reached by its name; the
    // pointer is used again just to free a refused base.
    const QString code = base->Name;
    // The new base is stored first: should the store refuse it, the old one is still there.
    if (!bases.AddBase(base)) {
        FreeMBase(base);
        return false;
    }
    bool oldKept = false;
    // The old base goes only if the code really changed. Renaming "abc" to "ABC" compares equal
    // and deletes nothing; an empty old code, as for a new base or a copy, skips the step too.
    if (!oldCode.trimmed().isEmpty() && oldCode.compare(code, Qt::CaseInsensitive) != 0 && bases.FindBase(oldCode))
        oldKept = !bases.DeleteBase(oldCode);
    const TMBase* stored = bases.FindBase(code);
    // If the old base could not be deleted, both exist and the new one gets a row of its own.
    // Otherwise the selected row is rewritten, which relies on the selection not having moved
    // while the dialog was open.
    QTreeWidgetItem* row = oldCode.trimmed().isEmpty() || oldKept ? nullptr : SelectedRow();
    if (!row) {
        row = AddRow(*stored);
    } else {
        row->setText(0, stored->Name);
        row->setText(1, stored->Caption);
    }
    ShowRow(row);
    return true;
}

void TEditTT::bNewClick()
{
    TWizCtlInfo additions;
    TNEBase dialog(QString(), &additions, this);
    // The dialog starts with the type of the filter, but the selected base's type overrides it
    // when the dialog's list has that type.
    int entry = cbGroup->currentIndex();
    if (QTreeWidgetItem* row = SelectedRow())
        if (const TMBase* base = GetMBases().FindBase(row->text(0))) {
            const QString group = GroupOf(*base);
            if (group.isEmpty()) entry = 0;
            for (int i = 1; i < dialog.cbGroup->count(); ++i)
                if (dialog.cbGroup->itemText(i) == group) entry = i;
        }
    dialog.SelectTableType(entry);
    if (dialog.ShowModal() != 1) return;
    TMBase* base = dialog.MakeBase(&additions);
    // Copied before StoreBase, which frees a refused base.
    const QString code = base->Name;
    if (StoreBase(base, QString())) Audit(AuditCreated, code);
}

void TEditTT::EditBase(bool copy)
{
    // A double click comes here without going through the button, so its enabled state is tested
    // again.
    if (!bEdit->isEnabled()) return;
    QTreeWidgetItem* row = SelectedRow();
    const TMBase* base = row ? GetMBases().FindBase(row->text(0)) : nullptr;
    if (!base) return;
    // The dialog works on a copy of the base's additions: what the store does not take stays
    // out of the base in memory too.
    TWizCtlInfo additions;
    if (base->States) additions.Assign(*base->States);
    // The empty old code makes StoreBase treat a copy as new: it deletes nothing and adds a row.
    const QString oldCode = copy ? QString() : base->Name;
    TNEBase dialog(oldCode, &additions, this);
    dialog.Preset(*base, copy);
    if (dialog.ShowModal() != 1) return;
    TMBase* changed = dialog.MakeBase(&additions);
    const QString code = changed->Name;
    if (StoreBase(changed, oldCode)) Audit(copy ? AuditCreated : AuditChanged, code);
}

void TEditTT::DeleteSelected()
{
    if (!bDel->isEnabled()) return;
    const int count = SelectedCount();
    const QString question = T(DeleteHead) + T(count < 2 ? DeleteOne : DeleteMany) + T(DeleteTail);
    if (GetPrompts().Message(TMsgKind::Confirmation, windowTitle(), question, mbYes | mbNo, mrYes) != mrYes) return;
    // The rows are collected first because deleting a row shifts the indexes of those below it.
    // The loop then stops at the first refusal, and what was deleted before it stays deleted.
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < lvTypes->topLevelItemCount(); ++i)
        if (lvTypes->topLevelItem(i)->isSelected()) rows.push_back(lvTypes->topLevelItem(i));
    for (QTreeWidgetItem* row : rows) {
        const QString code = row->text(0);
        // A base the store keeps keeps its row, and nothing is logged for it.
        if (!GetMBases().DeleteBase(code)) break;
        Audit(AuditDeleted, code);
        delete row;
    }
    UpdateButtons();
    lvTypes->setFocus();
}

bool TEditTT::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvTypes && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Masking leaves out the keypad flag, so Delete on the numeric keypad works like the main
        // key, while Shift+Delete is passed on.
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (mods == Qt::NoModifier && key->key() == Qt::Key_Delete) {
            DeleteSelected();
            return true;
        }
        if (mods == Qt::NoModifier && key->key() == Qt::Key_F5) {
            Refresh();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowEditTT()
{
    if (!GetConfigDBServices().IsAdministrator()) {
        ShowWarning(QString::fromUtf16(kAdminOnlyCommand));
        return;
    }
    TEditTT editor(MainWindowWidget());
    editor.exec();
}
