/*
 * Edits places and their groups by hand, either alone or against the fields of one table. The main
 * dialog keeps two trees: the source tree mirrors its own register `reg_`, and the table tree
 * mirrors `tablePlaces_`, a map from tree node to a private copy of the place. Nodes carry a kind
 * and a key, and handlers look the object up again by that key. Changes to places and groups are
 * stored as they are made, while the table's fields get their place names when the dialog
 * finishes, in `done()`. The small dialogs check input, and their callers read the controls after
 * `exec()`.
 */
#include "screenforms/forms/crt_mo.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "config/store_environment.h"
#include "platform/base/prompts.h"
#include "screenforms/forms/crt_mo_messages.h"
#include "screenforms/forms/get_field.h"
#include "screenforms/forms/list_select.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_info.h"
#include "tables/tbl_services.h"

#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// The logged-on user's kind, never a value the user can write.
bool IsAdministrator() { return CurrentUserKind() == ukAdministrator; }


namespace L = CrtMoText;
// Needs a zero-terminated text, since no length is passed.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Says whether the node is the root, a group or a place; the handlers test it before they trust
// the key.
constexpr int kKindRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;   // a place's full name, a group's code
// Set with the node and read back by `TableField`, which thus needs no register to know the type.
constexpr int kTypeRole = Qt::UserRole + 2;  // a place's value type
// Width when the source tree stands alone; with a table the window is 560 wide and shared by two
// trees.
constexpr int kStandaloneWidth = 263;

// `preset` is the answer offered by default. The yes/no questions here pass mrNo and go on only
// when mrYes comes back, so closing the question changes nothing.
int Ask(TMsgKind kind, const QString& caption, const QString& text, int buttons, int preset)
{
    return GetPrompts().Message(kind, caption, text, buttons, preset);
}
void Tell(const QString& text) { Ask(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

// -1 stands for no node, so a handler may be given `currentItem()` as it is: with nothing selected
// its kind check fails and it returns.
int Kind(const QTreeWidgetItem* node) { return node ? node->data(0, kKindRole).toInt() : -1; }
QString Key(const QTreeWidgetItem* node) { return node ? node->data(0, kKeyRole).toString() : QString(); }

// A place captioned Total and named SUM reads "Total (SUM)". The text is for display; lookups go
// by the key role.
QString PlaceText(const TMName& n) { return n.Caption + QStringLiteral(" (") + n.Name + u')'; }
QString GroupText(const TMGroup& g) { return g.Description + QStringLiteral(" (") + g.Code + u')'; }

// A QPixmap is null when its resource cannot be loaded, so a base with a missing or unknown
// picture name gets the default one.
QPixmap BasePicture(const TMBase& base)
{
    QPixmap picture(QStringLiteral(":/places/") + base.Picture);
    if (picture.isNull()) picture = QPixmap(QStringLiteral(":/places/") + T(L::DefaultPicture));
    return picture;
}

// Every base place for the chooser.
TListSelItems BaseItems()
{
    TListSelItems items;
    TMBases& bases = GetMBases();
    // First/Next keep their position inside the shared bases object, so the body must not start
    // another walk over it. The item's last member is the bases' own pointer, which the choosers
    // hand back as `Data` or `Chosen`; it must not be deleted.
    for (TMBase* b = bases.First(); b; b = bases.Next())
        items.Items.push_back({b->Caption + QStringLiteral(" (") + b->Name + u')', b->Description, BasePicture(*b), b});
    return items;
}

// One row of a dialog: the label at x 10, the edit at x 145. The dialog owns both as their parent.
// `labelOut` is for a label whose text changes later, as `lField` does.
QLineEdit* AddEdit(QDialog* d, const char16_t* label, int y, const char* name, QLabel** labelOut = nullptr)
{
    auto* l = new QLabel(T(label), d);
    l->setGeometry(10, y + 3, 130, 18);
    auto* e = new QLineEdit(d);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(145, y, 220, 22);
    l->setBuddy(e);
    if (labelOut) *labelOut = l;
    return e;
}

// Writes the place under its (new) full name and only then removes the record of its old one:
// when the new record cannot be read back the old stays and false is answered.
bool StoreReplacing(const TMesto& place, const QString& oldFullName)
{
    TMBases& bases = GetMBases();
    // A store that refuses has told the user already.
    try {
        if (!bases.SaveStoredMesto(place)) return false;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    // Reading the record back is the proof that the write worked; the object read is released at
    // once, as nothing but its existence matters.
    TMesto* back = bases.LoadStoredMesto(place.FullName());
    if (!back) return false;
    back->Release();
    // The names are compared without case: a rename from "Abc" to "ABC" may address the same
    // record, and deleting the "old" one would then remove what was just written.
    if (oldFullName.compare(place.FullName(), Qt::CaseInsensitive) != 0) bases.DeleteStoredMesto(oldFullName);
    return true;
}

}  // namespace

// The subject, a caption or a code, is appended to the fixed head. Callers log after the change is
// made, so one whose object goes away with the change must copy the subject beforehand.
void WriteCommonPlacesEvent(const char16_t* head, const QString& subject)
{
    // A log that cannot be written is told about; the change itself stands.
    try {
        GetTblServices().LogMetaDataChange(T(head) + subject);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// --- TGetGroup ---

TGetGroup::TGetGroup(TMasObRee& reg, QWidget* parent) : QDialog(parent), reg_(reg)
{
    setObjectName(QStringLiteral("GetGroup"));
    setWindowTitle(T(L::GroupCaption));
    eCod = AddEdit(this, L::GroupCode, 12, "eCod");
    eDescr = AddEdit(this, L::GroupDescr, 42, "eDescr");
    bOk = new QPushButton(T(L::Ok), this);
    bOk->setGeometry(200, 76, 80, 25);
    bOk->setDefault(true);
    bCancel = new QPushButton(T(L::Cancel), this);
    bCancel->setGeometry(285, 76, 80, 25);
    connect(bOk, &QPushButton::clicked, this, &TGetGroup::accept);
    connect(bCancel, &QPushButton::clicked, this, &TGetGroup::reject);
    setFixedSize(375, 110);
}

// Closes the dialog only when the code is free and neither text is blank; otherwise it tells the
// reason, puts the cursor in the field at fault and stays open. The edits keep what was typed, so
// callers trim both texts and upper-case the code themselves.
void TGetGroup::accept()
{
    const QString code = eCod->text().trimmed();
    // A blank code is not looked up; it falls through to its own message below.
    if (!code.isEmpty() && reg_.FindGroup(code)) {
        Tell(T(L::GroupTakenHead) + code + T(L::GroupTakenTail));
        eCod->setFocus();
        return;
    }
    if (code.isEmpty()) {
        Tell(T(L::GroupCodeEmpty));
        eCod->setFocus();
        return;
    }
    if (eDescr->text().trimmed().isEmpty()) {
        Tell(T(L::GroupDescrEmpty));
        eDescr->setFocus();
        return;
    }
    QDialog::accept();
}

// --- TChangeGroup ---

TChangeGroup::TChangeGroup(const QString& current, const QStringList& groups, int currentIndex, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangeGroup"));
    setWindowTitle(T(L::ChangeGroupCaption));
    lFrom = new QLabel(T(L::ChangeGroupText), this);
    lFrom->setGeometry(8, 6, 254, 17);
    lCurrent = new QLabel(current, this);
    lCurrent->setObjectName(QStringLiteral("lCurrent"));
    lCurrent->setGeometry(8, 23, 254, 17);
    QPalette blue = lCurrent->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lCurrent->setPalette(blue);
    lTo = new QLabel(T(L::ChangeGroupTo), this);
    lTo->setGeometry(8, 42, 254, 17);
    cbGroups = new QComboBox(this);
    cbGroups->setObjectName(QStringLiteral("cbGroups"));
    cbGroups->setGeometry(8, 60, 254, 22);
    // The lines are shown as given. `ChangeGroup` builds them and takes the code out of the chosen
    // one, so their form is a matter between it and this list.
    cbGroups->addItems(groups);
    cbGroups->setCurrentIndex(currentIndex);
    lTo->setBuddy(cbGroups);
    bOk = new QPushButton(T(L::Ok), this);
    bOk->setGeometry(96, 94, 80, 25);
    bOk->setDefault(true);
    bCancel = new QPushButton(T(L::Cancel), this);
    bCancel->setGeometry(182, 94, 80, 25);
    connect(bOk, &QPushButton::clicked, this, &TChangeGroup::accept);
    connect(bCancel, &QPushButton::clicked, this, &TChangeGroup::reject);
    setFixedSize(270, 127);
    cbGroups->setFocus();
}

// --- TCreateMesto ---

TCreateMesto::TCreateMesto(const TTblInfo* table, const TMesto& place, const QString& oldFullName, TMasObRee& reg,
                           bool adminMode, QWidget* parent)
    : QDialog(parent), table_(table), group_(place.Group), oldFullName_(oldFullName), reg_(reg)
{
    setObjectName(QStringLiteral("CreateMesto"));
    // An empty old name means a new place throughout this dialog: it sets the caption, locks the
    // base and makes any hit on the name in `accept()` a clash.
    setWindowTitle(T(oldFullName.isEmpty() ? L::CreateCaption : L::EditCaption));
    eBase = AddEdit(this, L::BaseLabel, 10, "eBase");
    eName = AddEdit(this, L::NameLabel, 38, "eName");
    // The label is kept because `AdjustToBase` renames it by the base's value type.
    eField = AddEdit(this, L::FieldLabel, 66, "eField", &lField);
    eCaption = AddEdit(this, L::CaptionLabel, 94, "eCaption");
    eFormula = AddEdit(this, L::FormulaLabel, 122, "eFormula");
    auto* lType = new QLabel(T(L::TableTypeLabel), this);
    lType->setGeometry(10, 153, 130, 18);
    cbTableType = new QComboBox(this);
    cbTableType->setObjectName(QStringLiteral("cbTableType"));
    cbTableType->setGeometry(145, 150, 220, 22);
    lType->setBuddy(cbTableType);
    eVerFrom = AddEdit(this, L::VerFromLabel, 178, "eVerFrom");
    eVerTo = AddEdit(this, L::VerToLabel, 206, "eVerTo");
    eHistory = AddEdit(this, L::HistoryLabel, 234, "eHistory");
    lTake = new QLabel(T(L::TakeCaption), this);
    lTake->setGeometry(10, 265, 130, 18);
    cbTake = new QComboBox(this);
    cbTake->setObjectName(QStringLiteral("cbTake"));
    cbTake->setGeometry(145, 262, 220, 22);
    lTake->setBuddy(cbTake);
    bOk = new QPushButton(T(L::Ok), this);
    bOk->setGeometry(115, 296, 80, 25);
    bOk->setDefault(true);
    bCancel = new QPushButton(T(L::Cancel), this);
    bCancel->setGeometry(200, 296, 80, 25);
    bHelp = new QPushButton(T(L::Help), this);
    bHelp->setGeometry(285, 296, 80, 25);
    connect(bOk, &QPushButton::clicked, this, &TCreateMesto::accept);
    connect(bCancel, &QPushButton::clicked, this, &TCreateMesto::reject);
    connect(bHelp, &QPushButton::clicked, this, [] { ShowHelp(L::HelpContext, QStringLiteral("..\\help\\Tramin2.hlp")); });
    setFixedSize(375, 330);

    eBase->setText(place.BaseName);
    // The base the dialog opened with; `accept()` compares with it to see a change and puts it
    // back when the user refuses the question.
    shownBase_ = place.BaseName;
    // A new place keeps the base it was made from; an edited one may take another by F7.
    eBase->setReadOnly(oldFullName.isEmpty());
    if (oldFullName.isEmpty()) {
        QPalette grey = eBase->palette();
        grey.setColor(QPalette::Base, palette().color(QPalette::Window));
        eBase->setPalette(grey);
    } else {
        // The filter catches F7, while editingFinished covers a typed name. Neither is set up for
        // a new place, whose base cannot change.
        eBase->installEventFilter(this);
        connect(eBase, &QLineEdit::editingFinished, this, &TCreateMesto::AdjustToBase);
    }
    eName->setText(place.Name);
    eField->setText(place.FieldName);
    // Over a table the field is chosen among its fields by F7.
    if (table_) {
        eField->installEventFilter(this);
        connect(eField, &QLineEdit::editingFinished, this, &TCreateMesto::FillCaptionFromField);
    }
    eCaption->setText(place.Caption);
    eFormula->setText(place.FormulaName);
    eVerFrom->setText(place.VerFrom);
    eVerTo->setText(place.VerTo);
    eHistory->setText(place.History);
    // The version texts tell the program which places it has: an administrator's alone.
    for (QLineEdit* e : {eVerFrom, eVerTo, eHistory}) e->setEnabled(adminMode);
    if (table_) {
        cbTableType->addItems({T(L::TypeCurrent), T(L::TypeAll)});
        cbTableType->setCurrentIndex(place.TableType.isEmpty() || place.TableType.compare(table_->TableType, Qt::CaseInsensitive) == 0
                                         ? 0 : 1);
        // A new place starts with the type of the table at hand, whatever the proposal holds.
        if (oldFullName.isEmpty()) cbTableType->setCurrentIndex(0);
    } else {
        // "None" takes index 0, so type number i of the bases sits at index i + 1; `TakeInto`
        // relies on index 0 meaning an empty type.
        cbTableType->addItem(T(L::TypeNone));
        TMBases& bases = GetMBases();
        for (int i = 0; i < bases.TableTypeCount(); ++i) cbTableType->addItem(bases.TableTypeName(i));
        // MatchFixedString compares whole texts without regard to case. A type that is not in the
        // list gives -1, which the next line turns into "none".
        const int at = place.TableType.isEmpty() ? 0 : cbTableType->findText(place.TableType, Qt::MatchFixedString);
        cbTableType->setCurrentIndex(at < 0 ? 0 : at);
    }
    cbTake->addItems({T(L::Take), T(L::TakeSummed), T(L::TakeNot)});
    // The not-taken flag wins if both are set. The indices 0, 1 and 2 are the cases of the switch
    // in `TakeInto`, so the order of the three items must match it.
    cbTake->setCurrentIndex(place.HasFlag(mfNotTaken) ? 2 : place.HasFlag(mfSummed) ? 1 : 0);
    if (place.Caption.isEmpty() && table_)
        if (const TTblField* f = table_->FindFieldByName(place.Name)) eCaption->setText(f->Caption);
    // Comes after `cbTake` is filled, because `AdjustToBase` tells the list's present form by its
    // number of items.
    AdjustToBase();
    const QString full = JoinPlaceName(group_, eName->text(), QStringLiteral("@"));
    // With a free name, or the edited place's own, the user can just confirm. A new place is
    // proposed under its base's name, which may be taken in the group already; then the cursor
    // starts in the name.
    if (!reg_.FindMesto(full) || full == oldFullName_) bOk->setFocus();
    else eName->setFocus();
}

// Fits the field label and the `cbTake` list to the value type of the base now in `eBase`. Run
// again after each change of the base made by code, as setText does not emit editingFinished. An
// unknown base counts as vtOther.
void TCreateMesto::AdjustToBase()
{
    const TMBase* base = GetMBases().FindBase(eBase->text());
    const TValueType type = base ? base->ValueType : TValueType(vtOther);
    lField->setText(T(type == vtSpecial1 ? L::GridFieldLabel : L::FieldLabel));
    cbTake->setVisible(type != vtSpecial1);
    lTake->setVisible(type != vtSpecial1);
    // The item count is the state: two items are the button's off/on list, three the usual one.
    // Adding an item to either list breaks this test.
    const bool button = cbTake->count() == 2;
    if (type == vtSpecial2 && !button) {
        // Read before `clear()`, which resets the current index to -1.
        const int at = cbTake->currentIndex();
        cbTake->clear();
        cbTake->addItems({T(L::ButtonOff), T(L::ButtonOn)});
        // The two-item list has no index 2, so that choice becomes 0, off; 0 and 1 stay. "On" is
        // therefore index 1, which `TakeInto` writes as mfSummed.
        cbTake->setCurrentIndex(at > 1 ? 0 : at);
        lTake->setText(T(L::ButtonCaption));
    } else if (type != vtSpecial2 && button) {
        const int at = cbTake->currentIndex();
        cbTake->clear();
        cbTake->addItems({T(L::Take), T(L::TakeSummed), T(L::TakeNot)});
        // Coming from two items the index is 0 or 1, and both exist in the longer list.
        cbTake->setCurrentIndex(at);
        lTake->setText(T(L::TakeCaption));
    }
}

// A yes is remembered for the life of the dialog, so a base changed by F7 is not asked about again
// in `accept()`. A no is not remembered: the next attempt asks again.
bool TCreateMesto::BaseChangeAllowed()
{
    if (baseAsked_) return true;
    if (Ask(TMsgKind::Confirmation, T(L::Warning), T(L::BaseChangeQuestion), mbYes | mbNo, mrNo) != mrYes) return false;
    baseAsked_ = true;
    return true;
}

// True when the base now is `name`, also when it was so before, compared without case. The
// question comes before the lookup, and a refusal or an unknown name leaves `eBase` untouched. A
// blank name skips the lookup here; `accept()` looks the base up again before closing.
bool TCreateMesto::ChangeBase(const QString& name)
{
    if (name.compare(eBase->text(), Qt::CaseInsensitive) == 0) return true;
    if (!BaseChangeAllowed()) return false;
    if (!name.trimmed().isEmpty() && !GetMBases().FindBase(name)) {
        Ask(TMsgKind::Warning, windowTitle(), T(L::BadBase) + name, mbOK, mrOk);
        return false;
    }
    eBase->setText(name);
    AdjustToBase();
    return true;
}

void TCreateMesto::ChooseBase()
{
    // A new place has a read-only base, and this stops the choice for it too.
    if (eBase->isReadOnly()) return;
    TListSelItems items = BaseItems();
    TListSelect chooser(items, T(L::ChangeBase), this);
    for (int i = 0; i < int(items.Items.size()); ++i)
        if (static_cast<const TMBase*>(items.Items[size_t(i)].Data)->Name.compare(eBase->text(), Qt::CaseInsensitive) == 0)
            chooser.lvItems->setCurrentRow(i);
    if (chooser.exec() != QDialog::Accepted || !chooser.Chosen) return;
    // Passed through `ChangeBase` rather than set directly, so that the question is asked and the
    // controls follow the new type.
    ChangeBase(static_cast<const TMBase*>(chooser.Chosen)->Name);
    eBase->setFocus();
}

void TCreateMesto::ChooseField()
{
    if (!table_ || !eField->isEnabled()) return;
    if (const TTblField* field = SelectTblField(*table_, eField->text().trimmed(), this)) {
        eField->setText(field->FieldName);
        // Called by hand because setText does not emit editingFinished, the signal that fills the
        // caption after typing.
        FillCaptionFromField();
    }
    eField->setFocus();
}

// Fills the caption from the table's field only while it is blank, so a caption the user has typed
// stays when the field is changed afterwards.
void TCreateMesto::FillCaptionFromField()
{
    if (!table_ || !eCaption->text().trimmed().isEmpty()) return;
    if (const TTblField* f = table_->FindFieldByName(eField->text().trimmed())) eCaption->setText(f->Caption);
}

// Handles F7 in the two edits it was installed on. Returning true ends the key there; the rest
// goes on to QDialog.
bool TCreateMesto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F7) {
        if (watched == eBase) {
            ChooseBase();
            return true;
        }
        if (watched == eField) {
            ChooseField();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Checks the name, then the consent to a new base, then that the base exists. The first failure
// sets the focus and leaves the dialog open, so a caller that sees Accepted may go straight to
// `TakeInto`.
void TCreateMesto::accept()
{
    const QString full = JoinPlaceName(group_, eName->text().trimmed(), QStringLiteral("@"));
    // An edited place finds itself in the register under an unchanged name, and that is no clash.
    // For a new place `oldFullName_` is empty, so any place found under the name counts.
    if (eName->text().trimmed().isEmpty() || (full != oldFullName_.toUpper() && reg_.FindMesto(full))) {
        Tell(T(L::NameTaken));
        eName->setFocus();
        return;
    }
    // A base typed in is asked about as one chosen by F7; refused, the dialog's own comes back.
    if (eBase->text().compare(shownBase_, Qt::CaseInsensitive) != 0 && !BaseChangeAllowed()) {
        // Setting the text does not emit editingFinished, hence the explicit `AdjustToBase` to
        // bring the label and list back as well.
        eBase->setText(shownBase_);
        AdjustToBase();
        eBase->setFocus();
        return;
    }
    if (!GetMBases().FindBase(eBase->text())) {
        Ask(TMsgKind::Warning, windowTitle(), T(L::BadBase) + eBase->text(), mbOK, mrOk);
        eBase->setFocus();
        return;
    }
    QDialog::accept();
}

// Writes the controls into the place and leaves its group and `Stored` alone; the callers see to
// those. To be called after the dialog was accepted, as nothing is checked here.
void TCreateMesto::TakeInto(TMesto& place) const
{
    place.BaseName = eBase->text();
    place.Name = eName->text().trimmed().toUpper();
    place.FieldName = eField->text().trimmed();
    place.Caption = eCaption->text();
    place.FormulaName = eFormula->text().trimmed();
    place.VerFrom = eVerFrom->text();
    place.VerTo = eVerTo->text();
    place.History = eHistory->text();
    const QString type = cbTableType->currentText();
    // With a table, index 0 gives the table's own type and index 1 an empty one, which `Shown`
    // accepts for any table. Without a table the chosen text itself is the type.
    if (table_) place.TableType = cbTableType->currentIndex() == 0 ? table_->TableType : QString();
    else place.TableType = cbTableType->currentIndex() <= 0 ? QString() : type;
    // The two flags exclude each other, and other bits are kept. A place with mfSummed and index 2
    // loses mfSummed and gains mfNotTaken. With no current item, index -1, the flags stay as they
    // were.
    switch (cbTake->currentIndex()) {
    case 0: place.Flags &= ~(mfNotTaken | mfSummed); break;
    case 1: place.Flags = (place.Flags | mfSummed) & ~mfNotTaken; break;
    case 2: place.Flags = (place.Flags | mfNotTaken) & ~mfSummed; break;
    default: break;
    }
}

// --- TCrtMO ---

TCrtMO::TCrtMO(TTblInfo* table, QWidget* parent)
    : QDialog(parent), reg_(std::make_unique<TMasObRee>()), table_(table), standalone_(table == nullptr)
{
    setObjectName(QStringLiteral("CrtMO"));
    setWindowTitle(T(L::Caption));
    tvMO = new QTreeWidget(this);
    tvMO->setObjectName(QStringLiteral("tvMO"));
    tvMO->setHeaderLabel(T(L::TableTree));
    tvSource = new QTreeWidget(this);
    tvSource->setObjectName(QStringLiteral("tvSource"));
    tvSource->setHeaderLabel(T(L::StandardTree));
    // Without a table there is nothing to drop on, so dragging is off.
    tvSource->setDragEnabled(!standalone_);
    tvSource->setDragDropMode(QAbstractItemView::DragOnly);
    tvMO->setAcceptDrops(true);
    tvMO->viewport()->setAcceptDrops(true);
    // Qt sends an item view's drag and drop events to its viewport but its key events to the view
    // itself, so `tvMO` needs the filter on both.
    tvMO->viewport()->installEventFilter(this);
    tvSource->installEventFilter(this);
    tvMO->installEventFilter(this);
    lDragDescr = new QLabel(this);
    lDragDescr->setObjectName(QStringLiteral("lDragDescr"));
    bClose = new QPushButton(T(L::Close), this);
    connect(bClose, &QPushButton::clicked, this, &TCrtMO::accept);

    pmSource = new QMenu(this);
    // The actions ask for the current item when they are triggered, not when the menu is built.
    QAction* aToTable = pmSource->addAction(T(L::ToTable), this, [this] { MoveToTable(tvSource->currentItem()); });
    QAction* aNew = pmSource->addAction(T(L::NewPlace), this, [this] { NewPlace(tvSource->currentItem()); });
    QAction* aEdit = pmSource->addAction(T(L::EditPlace), this, [this] { EditPlace(tvSource->currentItem()); });
    QAction* aChange = pmSource->addAction(T(L::ChangeGroup), this, [this] { ChangeGroup(tvSource->currentItem()); });
    QAction* aCopy = pmSource->addAction(T(L::CopyGroup), this, [this] { CopyGroup(tvSource->currentItem()); });
    pmSource->addAction(T(L::NewGroup), this, [this] { NewGroup(); });
    if (standalone_) pmSource->removeAction(aToTable);
    // Enables by the kind of the current node just before the menu opens. The handlers repeat the
    // kind check, since the double click, the Delete key and a drop reach them without the menu.
    connect(pmSource, &QMenu::aboutToShow, this, [=, this] {
        const int k = Kind(tvSource->currentItem());
        aToTable->setEnabled(!standalone_ && k == Crtmas::ikPlace);
        aNew->setEnabled(k == Crtmas::ikPlace || k == Crtmas::ikGroup);
        aEdit->setEnabled(k == Crtmas::ikPlace);
        aChange->setEnabled(k == Crtmas::ikPlace);
        aCopy->setEnabled(k == Crtmas::ikGroup);
    });
    tvSource->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvSource, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmSource->popup(tvSource->viewport()->mapToGlobal(at)); });
    pmMO = new QMenu(this);
    QAction* aDel = pmMO->addAction(T(L::TableDelete), this, [this] { DeleteFromTable(tvMO->currentItem()); });
    QAction* aField = pmMO->addAction(T(L::TableField), this, [this] { TableField(tvMO->currentItem()); });
    QAction* aEditT = pmMO->addAction(T(L::EditPlace), this, [this] { EditPlace(tvMO->currentItem()); });
    connect(pmMO, &QMenu::aboutToShow, this, [=, this] {
        aDel->setEnabled(tvMO->currentItem() != nullptr);
        aField->setEnabled(Kind(tvMO->currentItem()) == Crtmas::ikPlace);
        aEditT->setEnabled(Kind(tvMO->currentItem()) == Crtmas::ikPlace);
    });
    tvMO->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvMO, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmMO->popup(tvMO->viewport()->mapToGlobal(at)); });
    connect(tvSource, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
        if (Kind(node) != Crtmas::ikPlace) return;
        // Alone, the double click edits the place; with a table it puts the place into the table,
        // and editing is left to the menu.
        if (standalone_) EditPlace(node);
        else MoveToTable(node);
    });
    connect(tvMO, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
        if (Kind(node) == Crtmas::ikPlace) TableField(node);
    });

    resize(standalone_ ? kStandaloneWidth : 560, 420);
    // With no bases to work on neither tree is built, and the window shrinks to a message: 560 by
    // 420 becomes 280 by 140.
    if (!GetMBases().Available()) {
        tvMO->hide();
        tvSource->hide();
        bClose->hide();
        resize(width() / 2, height() / 3);
        lDragDescr->setText(T(L::Closed));
        lDragDescr->setStyleSheet(QStringLiteral("color: blue"));
        lDragDescr->setAlignment(Qt::AlignCenter);
        return;
    }
    // The table tree comes first: building it takes the table's places out of `reg_`, and the
    // source tree then lists what is left. In the other order those places would stand in both
    // trees.
    if (standalone_) tvMO->hide();
    else BuildTableTree();
    BuildSourceTree();
}

TCrtMO::~TCrtMO() = default;

// Whether the source tree lists the place: one with no table type fits any table, another must
// match this table's type without regard to case. The first test also keeps `table_`, null when
// standalone, from being used.
bool TCrtMO::Shown(const TMesto& place) const
{
    return standalone_ || place.TableType.isEmpty() || place.TableType.compare(table_->TableType, Qt::CaseInsensitive) == 0;
}

// Leaves a 30-pixel strip at the bottom for the hint and the button. Two trees share the width
// with a gap of 4: at 560 the left one covers 0 to 278, and the right one starts at 282 and is 278
// wide.
void TCrtMO::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int h = height() - 30;
    if (standalone_) {
        tvSource->setGeometry(0, 0, width(), h);
    } else {
        tvMO->setGeometry(0, 0, width() / 2 - 2, h);
        tvSource->setGeometry(width() / 2 + 2, 0, width() - width() / 2 - 2, h);
    }
    bClose->setGeometry(width() - 90, h + 3, 85, 25);
    lDragDescr->setGeometry(5, tvSource->isVisible() || tvMO->isVisible() ? h + 3 : 0, width() - 100,
                            tvSource->isVisible() ? 25 : height());
}

// Makes the node with the three roles the handlers read. The key is the place's full name, so code
// that changes a name or group must set the key again, or the node no longer finds its place.
QTreeWidgetItem* TCrtMO::AddPlaceNode(QTreeWidgetItem* parent, const TMName& names, TValueType type)
{
    auto* node = new QTreeWidgetItem(parent, {PlaceText(names)});
    node->setData(0, kKindRole, int(Crtmas::ikPlace));
    node->setData(0, kKeyRole, TMesto::FullName(names));
    node->setData(0, kTypeRole, int(type));
    return node;
}

QTreeWidgetItem* TCrtMO::SourceNode(const QString& key) const
{
    QTreeWidgetItemIterator it(tvSource);
    for (; *it; ++it)
        if (Kind(*it) != Crtmas::ikRoot && Key(*it).compare(key, Qt::CaseInsensitive) == 0) return *it;
    return nullptr;
}

QTreeWidgetItem* TCrtMO::TableNode(const QString& fullName) const
{
    for (const auto& [node, place] : tablePlaces_)
        if (place->FullName().compare(fullName, Qt::CaseInsensitive) == 0) return node;
    return nullptr;
}

// Finds the group's node or makes it, so it can be called for a group that may already be shown.
// The root must exist, which means `BuildSourceTree` has run. A new node goes in at the top; a
// code the register does not know is shown bare.
QTreeWidgetItem* TCrtMO::SourceGroupNode(const QString& code)
{
    QTreeWidgetItem* root = tvSource->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        if (Key(root->child(i)).compare(code, Qt::CaseInsensitive) == 0) return root->child(i);
    TMGroup* group = reg_->FindGroup(code);
    auto* node = new QTreeWidgetItem({group ? GroupText(*group) : code});
    node->setData(0, kKindRole, int(Crtmas::ikGroup));
    node->setData(0, kKeyRole, group ? group->Code : code);
    root->insertChild(0, node);
    return node;
}

// As `SourceGroupNode`, but groups stand at the top level here, without a root; `DeleteFromTable`
// tells a group from a place by the missing parent. The register is a parameter because the
// description may have to come from a fresh one.
QTreeWidgetItem* TCrtMO::TableGroupNode(const QString& code, TMasObRee& from)
{
    for (int i = 0; i < tvMO->topLevelItemCount(); ++i)
        if (Key(tvMO->topLevelItem(i)).compare(code, Qt::CaseInsensitive) == 0) return tvMO->topLevelItem(i);
    TMGroup* group = from.FindGroup(code);
    auto* node = new QTreeWidgetItem(tvMO, {group ? GroupText(*group) : code});
    node->setData(0, kKindRole, int(Crtmas::ikGroup));
    node->setData(0, kKeyRole, group ? group->Code : code);
    return node;
}

void TCrtMO::BuildTableTree()
{
    // A second, untouched register to look places up in. `reg_` loses places as the loop goes on,
    // so a place named by two fields would not be found there the second time.
    TMasObRee fresh;
    for (int i = 0; i < table_->Fields.Count(); ++i) {
        const TTblField* field = table_->Fields.GetItem(i);
        if (field->ElementName.isEmpty()) continue;
        TMesto* found = fresh.FindMesto(field->ElementName);
        if (!found) {
            Tell(T(L::BadPlaceHead) + field->FieldName + T(L::BadPlaceMiddle) + field->ElementName + u'"');
            continue;
        }
        // Copied because `fresh` ends with this method, and because the field name and caption
        // that follow belong to this table alone.
        auto copy = std::make_unique<TMesto>(*found);
        copy->FieldName = field->FieldName;
        copy->Caption = field->Caption;
        QTreeWidgetItem* node = AddPlaceNode(TableGroupNode(copy->Group, fresh), copy->Names(), found->Value.Type());
        // Takes the place out of this dialog's register, so the source tree does not offer it
        // again.
        reg_->RemoveMesto(copy->FullName());
        // The map owns the copy and is keyed by the node, so an entry must go before its node is
        // deleted.
        tablePlaces_[node] = std::move(copy);
    }
    tvMO->expandAll();
}

void TCrtMO::BuildSourceTree()
{
    tvSource->clear();
    auto* root = new QTreeWidgetItem(tvSource, {T(L::Root)});
    root->setData(0, kKindRole, int(Crtmas::ikRoot));
    // Keyed by the upper-cased code, so a place with group "abc" lands under group "ABC".
    std::map<QString, QTreeWidgetItem*> groups;
    reg_->FirstGroup();
    while (TMGroup* g = reg_->NextGroup()) {
        auto* node = new QTreeWidgetItem(root, {GroupText(*g)});
        node->setData(0, kKindRole, int(Crtmas::ikGroup));
        node->setData(0, kKeyRole, g->Code);
        groups[g->Code.toUpper()] = node;
    }
    // The second walk starts after the groups are in the map. A place whose group is not among
    // them gets no node.
    reg_->First(QString());
    while (TMesto* p = reg_->Next(QString())) {
        if (!Shown(*p)) continue;
        auto at = groups.find(p->Group.toUpper());
        if (at == groups.end()) continue;
        AddPlaceNode(at->second, p->Names(), p->Value.Type());
    }
    root->setExpanded(true);
}

// Answers and also tells the user, so callers just return on true. `except` is the place being
// changed, which may keep its own field; null checks against them all.
bool TCrtMO::FieldUsed(const QString& field, const QTreeWidgetItem* except) const
{
    for (const auto& [node, place] : tablePlaces_)
        if (node != except && place->FieldName.compare(field, Qt::CaseInsensitive) == 0) {
            Tell(T(L::FieldUsedHead) + field + T(L::FieldUsedTail));
            return true;
        }
    return false;
}

// Takes a place from the source tree into the table tree. Questions come first and changes after
// them, so a refused or cancelled field name leaves both trees as they were.
void TCrtMO::MoveToTable(QTreeWidgetItem* node)
{
    if (standalone_ || Kind(node) != Crtmas::ikPlace) return;
    TMesto* place = reg_->FindMesto(Key(node));
    if (!place) return;
    if (!place->IsDataPlace() || (place->Value.Type() & vtSpecial0)) {
        Tell(T(L::NotData));
        return;
    }
    QString field = place->FieldName;
    // `field` goes in as the proposal and comes back as the answer.
    if (!AskFieldName(*table_, place->Value.Type(), field)) return;
    if (FieldUsed(field, nullptr)) return;
    // Copied before the place is removed from `reg_`, as it must not be relied on after that.
    auto copy = std::make_unique<TMesto>(*place);
    copy->FieldName = field;
    if (const TTblField* f = table_->FindFieldByName(field)) {
        // A known field lends its own spelling and caption: "name" typed for field NAME is kept as
        // NAME. For an unknown one the caption is asked for, and a blank or cancelled answer falls
        // back on the field name.
        copy->FieldName = f->FieldName;
        copy->Caption = f->Caption;
    } else {
        QString caption;
        if (!GetPrompts().InputText(T(L::UnknownField), T(L::UnknownFieldPrompt) + field + T(L::UnknownFieldTail), caption))
            caption.clear();
        copy->Caption = caption.isEmpty() ? field : caption;
    }
    QTreeWidgetItem* group = TableGroupNode(place->Group, *reg_);
    QTreeWidgetItem* added = AddPlaceNode(group, copy->Names(), place->Value.Type());
    group->setExpanded(true);
    tvMO->setCurrentItem(added);
    // Kept for the log line below, which is written once the place has left the register.
    const QString caption = place->Caption;
    // Removed from the register, not deleted from the store: `ReturnPlace` later looks for the
    // same place in a fresh register.
    reg_->RemoveMesto(copy->FullName());
    tablePlaces_[added] = std::move(copy);
    // Deleting a QTreeWidgetItem also takes it out of its tree. It comes after the last use of the
    // node.
    delete node;
    WriteCommonPlacesEvent(L::PlaceDeleted, caption);
}

void TCrtMO::NewPlace(QTreeWidgetItem* node)
{
    const int k = Kind(node);
    if (k != Crtmas::ikPlace && k != Crtmas::ikGroup) return;
    // On a place the group is that of its parent node, so the new place joins the same group.
    const QString code = k == Crtmas::ikGroup ? Key(node) : Key(node->parent());
    TMGroup* group = reg_->FindGroup(code);
    TListSelItems items = BaseItems();
    TListSelect chooser(items, T(L::NewPlaceFor) + (group ? group->Description : code) + u'"', this);
    std::unique_ptr<TMesto> made;
    // Runs for the base picked in the chooser and opens the place dialog over it. Cancelling that
    // dialog clears `accept`, so the pick is not taken; otherwise the finished place is left in
    // `made`.
    chooser.Check = [&](void* data, bool& accept) {
        const TMBase* base = static_cast<const TMBase*>(data);
        TMesto proposal(TMName(base->Name, base->Name, base->Name, base->Caption, code, QString(), QString()), 1, 0);
        TCreateMesto dialog(table_, proposal, QString(), *reg_, IsAdministrator(), &chooser);
        if (!standalone_) dialog.eField->setEnabled(true);
        if (dialog.exec() != QDialog::Accepted) {
            accept = false;
            return;
        }
        made = std::make_unique<TMesto>(proposal);
        // Marks the place as a stored one; `ChangeGroup` and `DeleteSource` refuse those with 0 as
        // built in.
        made->Stored = 1;
        made->Group = code.toUpper();
        dialog.TakeInto(*made);
    };
    if (chooser.exec() != QDialog::Accepted || !made) return;
    // From here the object is given up by `Release`, not by the smart pointer; both ways out call
    // it once.
    TMesto* place = made.release();
    if (!reg_->SaveMesto(place)) {
        place->Release();
        return;
    }
    // The type is read from the register's place after saving, not from the one made here, and
    // falls back to vtOther if the name is not found.
    QTreeWidgetItem* added = AddPlaceNode(SourceGroupNode(code), place->Names(), reg_->FindMesto(place->FullName())
                                                                                      ? reg_->FindMesto(place->FullName())->Value.Type()
                                                                                      : TValueType(vtOther));
    tvSource->setCurrentItem(added);
    WriteCommonPlacesEvent(L::PlaceCreated, place->Caption);
    // Our reference goes last, as the node and the log line still read the place.
    place->Release();
}

void TCrtMO::EditPlace(QTreeWidgetItem* node)
{
    if (Kind(node) != Crtmas::ikPlace) return;
    const bool inTable = node->treeWidget() == tvMO;
    // A place of the table tree is edited on a fresh standard register.
    std::unique_ptr<TMasObRee> fresh;
    TMasObRee* reg = reg_.get();
    if (inTable) {
        // Places of the table tree were taken out of `reg_`, so their keys would not be found
        // there. The fresh register lives until the end of the method, past the last use of
        // `edited`.
        fresh = std::make_unique<TMasObRee>();
        reg = fresh.get();
    }
    TMesto* place = reg->FindMesto(Key(node));
    if (!place) return;
    const QString oldFull = place->FullName();
    TCreateMesto dialog(table_, *place, oldFull, *reg, IsAdministrator(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Work is done on a copy, so a refused write leaves the register's place unchanged.
    auto edited = new TMesto(*place);
    edited->Stored = 1;
    dialog.TakeInto(*edited);
    // The place is written under its new name before the old record goes: a failed write
    // keeps the stored place.
    const bool renamed = edited->FullName() != oldFull;
    if (!StoreReplacing(*edited, oldFull)) {
        edited->Release();
        return;
    }
    if (renamed) {
        reg->RemoveMesto(oldFull);
        // `AddMesto` is handed the new object, so no `Release` follows here. `place` must not be
        // used once the old name is removed.
        reg->AddMesto(edited);
    } else {
        // Under an unchanged name the register's object stays and takes the new values over; the
        // copy is dropped, and `edited` then points to the object that remains.
        place->Names() = edited->Names();
        place->Flags = edited->Flags;
        place->VerFrom = edited->VerFrom;
        place->VerTo = edited->VerTo;
        place->History = edited->History;
        place->Stored = 1;
        edited->Release();
        edited = place;
    }
    node->setText(0, PlaceText(edited->Names()));
    node->setData(0, kKeyRole, edited->FullName());
    if (inTable) {
        auto& kept = tablePlaces_[node];
        // Assigning the names overwrites the field name too, so the field chosen for this table is
        // put aside and restored.
        const QString field = kept->FieldName;
        kept->Names() = edited->Names();
        kept->FieldName = field;
    }
    WriteCommonPlacesEvent(L::PlaceChanged, edited->Caption);
}

// The dialog has already checked the code and description. The group is released last, because the
// node and the log line read its texts; a refused save releases it at once and adds no node.
void TCrtMO::NewGroup()
{
    TGetGroup dialog(*reg_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    auto* group = new TMGroup(dialog.eCod->text().trimmed().toUpper(), dialog.eDescr->text().trimmed());
    if (!reg_->SaveGroup(group)) {
        group->Release();
        return;
    }
    SourceGroupNode(group->Code);
    WriteCommonPlacesEvent(L::GroupCreated, group->Description);
    group->Release();
}

// Moves a stored place to another group. The group is part of the full name, so this is a rename
// in the store and the node needs a new key.
void TCrtMO::ChangeGroup(QTreeWidgetItem* node)
{
    if (Kind(node) != Crtmas::ikPlace) return;
    TMesto* place = reg_->FindMesto(Key(node));
    if (!place) return;
    if (place->Stored == 0) {
        Tell(T(L::BuiltInNoChange));
        return;
    }
    QStringList items;
    int current = 0;
    reg_->FirstGroup();
    while (TMGroup* g = reg_->NextGroup()) {
        if (g->Code.compare(place->Group, Qt::CaseInsensitive) == 0) current = int(items.size());
        // The code comes first in square brackets, the form the parsing below depends on.
        items << u'[' + g->Code + QStringLiteral("] - ") + GroupText(*g);
    }
    TChangeGroup dialog(u'[' + place->Group + QStringLiteral("] - ") + node->parent()->text(0), items, current, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const int chosen = dialog.cbGroups->currentIndex();
    if (chosen < 0) return;
    // The code is what stands between the brackets of the chosen line.
    const QString line = dialog.cbGroups->itemText(chosen);
    // From "[AB] - Goods (AB)" the closing bracket is at 3, so two characters are taken from
    // position 1: "AB".
    const QString code = line.mid(1, line.indexOf(u']') - 1).trimmed().toUpper();
    if (reg_->FindMesto(JoinPlaceName(code, place->Name, QStringLiteral("@")))) {
        Tell(T(L::NameInGroup));
        return;
    }
    if (code == place->Group.toUpper()) return;
    // Written in its new group before the old record goes, as an edit is.
    auto* moved = new TMesto(*place);
    moved->Group = code;
    const QString oldFull = place->FullName();
    if (!StoreReplacing(*moved, oldFull)) {
        moved->Release();
        return;
    }
    reg_->RemoveMesto(oldFull);
    reg_->AddMesto(moved);
    QTreeWidgetItem* target = SourceGroupNode(code);
    // removeChild detaches the node without deleting it, so the same node can go under the new
    // group.
    node->parent()->removeChild(node);
    target->addChild(node);
    node->setData(0, kKeyRole, moved->FullName());
    tvSource->setCurrentItem(node);
}

void TCrtMO::CopyGroup(QTreeWidgetItem* node)
{
    if (Kind(node) != Crtmas::ikGroup) return;
    const QString from = Key(node);
    TGetGroup dialog(*reg_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    auto* group = new TMGroup(dialog.eCod->text().trimmed().toUpper(), dialog.eDescr->text().trimmed());
    if (!reg_->SaveGroup(group)) {
        group->Release();
        return;
    }
    QTreeWidgetItem* target = SourceGroupNode(group->Code);
    // The copies are gathered before any is saved: saving adds to the register, which must not
    // change while it is being walked.
    std::vector<TMesto*> copies;
    reg_->First(QString());
    while (TMesto* p = reg_->Next(QString()))
        if (p->Group.compare(from, Qt::CaseInsensitive) == 0 && Shown(*p)) copies.push_back(new TMesto(*p));
    // A refused place is told once; the copies after it are not tried.
    bool saving = true;
    for (TMesto* copy : copies) {
        copy->Group = group->Code;
        // Copies of built-in places become stored ones too, so they can be moved and deleted
        // afterwards.
        copy->Stored = 1;
        // After the first refusal `saving` stays false and SaveMesto is no longer called, but the
        // loop runs on so that the remaining copies are released. Those saved before it stay, as
        // does the group.
        saving = saving && reg_->SaveMesto(copy);
        if (saving) AddPlaceNode(target, copy->Names(), copy->Value.Type());
        copy->Release();
    }
    target->setExpanded(true);
    tvSource->setCurrentItem(target);
    WriteCommonPlacesEvent(L::GroupCreated, group->Description);
    group->Release();
}

// A place goes after a confirmation unless it is built in; a group must have no nodes under it.
// The root matches neither kind, so Delete does nothing on it.
void TCrtMO::DeleteSource(QTreeWidgetItem* node)
{
    const int k = Kind(node);
    if (k == Crtmas::ikPlace) {
        TMesto* place = reg_->FindMesto(Key(node));
        if (!place) return;
        if (place->Stored == 0) {
            Tell(T(L::BuiltInNoDelete));
            return;
        }
        if (Ask(TMsgKind::Confirmation, windowTitle(), T(L::DeletePlaceHead) + place->FullName() + T(L::QuestionTail),
                mbYes | mbNo, mrNo) != mrYes)
            return;
        // Copied now, since the place may be gone once it is deleted and the log line comes after
        // that.
        const QString caption = place->Caption;
        reg_->DeleteMesto(place->FullName());
        delete node;
        WriteCommonPlacesEvent(L::PlaceDeleted, caption);
    } else if (k == Crtmas::ikGroup) {
        if (node->childCount() > 0) {
            Tell(T(L::GroupNotEmpty));
            return;
        }
        const QString code = Key(node);
        if (Ask(TMsgKind::Confirmation, windowTitle(), T(L::DeleteGroupHead) + code + T(L::QuestionTail), mbYes | mbNo,
                mrNo) != mrYes)
            return;
        // The stored record goes first, then the register's group, then the node.
        GetMBases().DeleteStoredGroup(code);
        reg_->RemoveGroup(code);
        delete node;
        WriteCommonPlacesEvent(L::GroupDeleted, code);
    }
}

// Changes the field in the dialog's copy alone; the table learns of it in `WriteTableNames`. Group
// nodes are not in the map, so nothing happens for them.
void TCrtMO::TableField(QTreeWidgetItem* node)
{
    auto at = tablePlaces_.find(node);
    if (at == tablePlaces_.end()) return;
    QString field = at->second->FieldName;
    if (!AskFieldName(*table_, TValueType(node->data(0, kTypeRole).toInt()), field)) return;
    if (FieldUsed(field, node)) return;
    at->second->FieldName = field;
}

// Gives the source tree the standard place back from `fresh`, so the field and caption it had for
// the table are dropped. The node is left to the caller, which must delete it next. An unknown
// place raises before anything is changed.
void TCrtMO::ReturnPlace(QTreeWidgetItem* node, TMasObRee& fresh)
{
    auto at = tablePlaces_.find(node);
    if (at == tablePlaces_.end()) return;
    TMesto* standard = fresh.FindMesto(at->second->FullName());
    if (!standard) throw EMasOb(T(L::BadPlaceReturn));
    auto* back = new TMesto(*standard);
    // The register takes the new object over, so it is not released here.
    reg_->AddMesto(back);
    if (Shown(*back)) AddPlaceNode(SourceGroupNode(back->Group), back->Names(), back->Value.Type());
    tablePlaces_.erase(at);
}

// A node with a parent is a place and goes back alone; one without is a group and goes back with
// its places. One question covers the whole group.
void TCrtMO::DeleteFromTable(QTreeWidgetItem* node)
{
    if (!node) return;
    // Read now, since the node is deleted before its parent is looked at.
    QTreeWidgetItem* parent = node->parent();
    if (Ask(TMsgKind::Confirmation, windowTitle(),
            T(L::DeleteFromTable) + T(parent ? L::CurrentPlace : L::CurrentGroup), mbYes | mbNo, mrNo) != mrYes)
        return;
    TMasObRee fresh;
    if (parent) {
        ReturnPlace(node, fresh);
    } else {
        tvMO->setUpdatesEnabled(false);
        tvSource->setUpdatesEnabled(false);
        try {
            // Takes child 0 each time, because deleting it moves the others up; a counting index
            // would skip every second one.
            while (node->childCount() > 0) {
                QTreeWidgetItem* child = node->child(0);
                ReturnPlace(child, fresh);
                delete child;
            }
        } catch (...) {
            // Painting must come back on before the error goes on, or both trees would stay
            // frozen. Children returned so far remain returned.
            tvMO->setUpdatesEnabled(true);
            tvSource->setUpdatesEnabled(true);
            throw;
        }
        tvMO->setUpdatesEnabled(true);
        tvSource->setUpdatesEnabled(true);
    }
    delete node;
    // The last place of a group takes the group's node with it, so no empty group is left in the
    // table tree.
    if (parent && parent->childCount() == 0) {
        const QString code = Key(parent);
        delete parent;
        WriteCommonPlacesEvent(L::GroupDeleted, code);
    }
}

bool TCrtMO::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == tvSource) {
            DeleteSource(tvSource->currentItem());
            return true;
        }
        if (watched == tvMO) {
            DeleteFromTable(tvMO->currentItem());
            return true;
        }
    }
    if (watched == tvMO->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves
            // for the two.
            auto* drag = static_cast<QDropEvent*>(event);
            // Accepts a drag from the source tree only while a place is current there; groups and
            // drags from elsewhere are ignored.
            const bool ours = drag->source() == tvSource && Kind(tvSource->currentItem()) == Crtmas::ikPlace;
            if (ours) {
                lDragDescr->setText(T(L::DragHint));
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            lDragDescr->clear();
            if (drop->source() == tvSource) {
                // Tells the source tree that nothing was moved. After a move action the view would
                // remove the dragged rows itself, while `MoveToTable` already deletes the node.
                drop->setDropAction(Qt::IgnoreAction);
                drop->accept();
                MoveToTable(tvSource->currentItem());
            }
            return true;
        }
        if (event->type() == QEvent::DragLeave) lDragDescr->clear();
    }
    return QDialog::eventFilter(watched, event);
}

// Writes the outcome into the table's fields, once per dialog. The names are cleared first and
// then set from `tablePlaces_`, so a field whose place was taken out ends without one.
void TCrtMO::WriteTableNames()
{
    if (standalone_ || !table_ || closedWritten_) return;
    closedWritten_ = true;
    for (int i = 0; i < table_->Fields.Count(); ++i) table_->Fields.GetItem(i)->ElementName.clear();
    for (const auto& [node, place] : tablePlaces_)
        if (TTblField* f = table_->FindFieldByName(place->FieldName)) f->ElementName = place->FullName();
}

// In QDialog accept, reject and closing the window all end in `done()`, so the names are written
// whichever way the user leaves; there is no way to cancel the table's changes.
void TCrtMO::done(int result)
{
    WriteTableNames();
    QDialog::done(result);
}

void ShowCrtMO(QWidget* parent)
{
    if (!IsAdministrator()) {
        Ask(TMsgKind::Warning, ApplicationTitle(), T(kAdminOnlyCommand), mbOK, mrOk);
        return;
    }
    // No table means the standalone form: one tree, and nothing written to any table on closing.
    TCrtMO editor(nullptr, parent);
    editor.exec();
}

// Runs modally over the caller's table, which is changed in memory when the dialog finishes, so it
// must live until this returns.
void EditTableCommonPlaces(TTblInfo& table, QWidget* parent)
{
    TCrtMO editor(&table, parent);
    editor.exec();
}
