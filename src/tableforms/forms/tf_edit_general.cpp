// The designer's pages "Общие сведения" and "Версия": what they show of the description, how
// they store it back, the key-restriction rows and the reading of the form's table.

#include "tableforms/forms/tf_edit_form.h"

#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "tableforms/tf_edit_messages.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "platform/base/string_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace TfEditMsg;

namespace {

// Value of TTblField::Kind that UpdateKeyRows asks of the first key row's field before it lets
// KeyPrefixChkBx be used.
constexpr int kCharacterKind = 1;

// Object names count rows from 1 and the suffix follows the stem's first letter:
// RowName("KeyField", 0) gives "KeyField1Cmb", RowName("Value", 2) gives "Value3Edit".
QString RowName(const char* stem, int row) { return QLatin1String(stem) + QString::number(row + 1) + QLatin1String(stem[0] == 'K' ? "Cmb" : "Edit"); }

}  // namespace

// Lays the page out from top to bottom through the counter row, then wires the signals. The key
// rows are connected inside their loop, before KeyPrefixChkBx is created, and their handler
// reaches UpdateKeyRows, which reads that check box; so nothing here may change a key combo's text
// or index once its row is connected.
void TTfEditForm::BuildGeneralPage(QWidget* sheet)
{
    auto* grid = new QGridLayout(sheet);
    int row = 0;
    auto labelled = [&](const char16_t* caption, QWidget* field, QWidget* button = nullptr) {
        auto* label = new QLabel(Text(caption), sheet);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, 1, button ? 1 : 2);
        if (button) grid->addWidget(button, row, 2);
        ++row;
    };
    auto chooserButton = [&](const char* name) {
        auto* b = Named(new QPushButton(Text(ChooserBtn), sheet), name);
        b->setAutoDefault(false);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
        return b;
    };
    TfAliasEdit = Named(new QLineEdit(sheet), "TfAliasEdit");
    labelled(TfAliasLabel, TfAliasEdit);
    TfTitleEdit = Named(new QLineEdit(sheet), "TfTitleEdit");
    labelled(TfTitleLabel, TfTitleEdit);
    TblAliasEdit = Named(new QLineEdit(sheet), "TblAliasEdit");
    // StoreGeneral takes the alias from TblItem, so text typed here would have no effect on what
    // is stored.
    TblAliasEdit->setReadOnly(true);
    TblAliasBtn = chooserButton("TblAliasBtn");
    labelled(TblAliasLabel, TblAliasEdit, TblAliasBtn);
    // The caption is written with its namespace because inside the class the bare name CanLookup
    // means the check box. HideKeyColumns and the tool buttons below need the same.
    CanLookup = Named(new QCheckBox(Text(TfEditMsg::CanLookup), sheet), "CanLookup");
    grid->addWidget(CanLookup, row++, 1, 1, 2);

    auto* keys = Named(new QGroupBox(Text(KeyGroup), sheet), "KeyGroupBox");
    auto* keyGrid = new QGridLayout(keys);
    keyGrid->addWidget(new QLabel(Text(KeyFieldsLabel), keys), 0, 1);
    keyGrid->addWidget(new QLabel(Text(KeyValuesLabel), keys), 0, 3);
    for (int i = 0; i < 4; ++i) {
        KeyFieldLabel[i] = new QLabel(QString::number(i + 1) + u'.', keys);
        KeyFieldLabel[i]->setObjectName(QStringLiteral("KeyField%1Label").arg(i + 1));
        KeyFieldCmb[i] = new QComboBox(keys);
        KeyFieldCmb[i]->setObjectName(RowName("KeyField", i));
        KeyFieldCmb[i]->setEditable(true);
        // Without NoInsert, Enter would add the typed text to the list as an item with no field
        // pointer; UpdateKeyRows would then find it and take the row as set although KeyRowField
        // returns null.
        KeyFieldCmb[i]->setInsertPolicy(QComboBox::NoInsert);
        KeyFieldCmb[i]->setMinimumContentsLength(18);
        ValueLabel[i] = new QLabel(QString::number(i + 1) + u'.', keys);
        ValueLabel[i]->setObjectName(QStringLiteral("Value%1Label").arg(i + 1));
        ValueEdit[i] = new QLineEdit(keys);
        ValueEdit[i]->setObjectName(RowName("Value", i));
        keyGrid->addWidget(KeyFieldLabel[i], i + 1, 0);
        keyGrid->addWidget(KeyFieldCmb[i], i + 1, 1);
        keyGrid->addWidget(ValueLabel[i], i + 1, 2);
        keyGrid->addWidget(ValueEdit[i], i + 1, 3);
        // Both signals are needed: typing changes the text without choosing an item, while a
        // selection can change the index under an unchanged text.
        connect(KeyFieldCmb[i], &QComboBox::editTextChanged, this, [this, i] { KeyFieldChanged(i); });
        connect(KeyFieldCmb[i], &QComboBox::currentIndexChanged, this, [this, i] { KeyFieldChanged(i); });
        connect(ValueEdit[i], &QLineEdit::textChanged, this, &TTfEditForm::TfDataChanged);
    }
    keyGrid->setColumnStretch(1, 1);
    keyGrid->setColumnStretch(3, 1);
    HideKeyColumns = Named(new QCheckBox(Text(TfEditMsg::HideKeyColumns), keys), "HideKeyColumns");
    KeyPrefixChkBx = Named(new QCheckBox(Text(KeyPrefix), keys), "KeyPrefixChkBx");
    keyGrid->addWidget(HideKeyColumns, 5, 1, 1, 3);
    keyGrid->addWidget(KeyPrefixChkBx, 6, 1, 1, 3);
    grid->addWidget(keys, row++, 0, 1, 3);

    HelpIDEdit = Named(new QLineEdit(sheet), "HelpIDEdit");
    labelled(HelpIDLabel, HelpIDEdit);
    edCLDDateField = Named(new QLineEdit(sheet), "edCLDDateField");
    btCLDDateField = chooserButton("btCLDDateField");
    labelled(CalendarDateLabel, edCLDDateField, btCLDDateField);

    auto* tools = new QHBoxLayout;
    auto tool = [&](const char* name, const char16_t* caption) {
        auto* b = Named(new QPushButton(Text(caption), sheet), name);
        b->setAutoDefault(false);
        tools->addWidget(b);
        return b;
    };
    ScrFormBtn = tool("ScrFormBtn", TfEditMsg::ScrFormBtn);
    TblInfoBtn = tool("TblInfoBtn", TfEditMsg::TblInfoBtn);
    PrtFormBtn = tool("PrtFormBtn", TfEditMsg::PrtFormBtn);
    RepFormBtn = tool("RepFormBtn", TfEditMsg::RepFormBtn);
    tools->addStretch(1);
    grid->addLayout(tools, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // Editors of later work that are not installed leave their buttons disabled.
    const TTfEditServices& services = TfEditServices();
    ScrFormBtn->setEnabled(bool(services.ChooseScrForm));
    TblInfoBtn->setEnabled(bool(services.EditTblInfo));
    PrtFormBtn->setEnabled(bool(services.ChoosePrintForms));
    RepFormBtn->setEnabled(bool(services.ChooseReports));

    connect(TfAliasEdit, &QLineEdit::textChanged, this, &TTfEditForm::TfDataChanged);
    connect(TfTitleEdit, &QLineEdit::textChanged, this, &TTfEditForm::TfTitleChanged);
    connect(CanLookup, &QCheckBox::clicked, this, &TTfEditForm::CanLookupClick);
    connect(HideKeyColumns, &QCheckBox::clicked, this, &TTfEditForm::TfDataChanged);
    connect(KeyPrefixChkBx, &QCheckBox::clicked, this, [this] {
        UpdateKeyRows();
        SetModified();
    });
    connect(HelpIDEdit, &QLineEdit::textChanged, this, &TTfEditForm::TfDataChanged);
    connect(edCLDDateField, &QLineEdit::textChanged, this, &TTfEditForm::TfDataChanged);
    connect(btCLDDateField, &QPushButton::clicked, this, &TTfEditForm::CalendarFieldClick);
    connect(TblAliasBtn, &QPushButton::clicked, this, &TTfEditForm::ChooseTbl);
    connect(ScrFormBtn, &QPushButton::clicked, this, &TTfEditForm::ScrFormBtnClick);
    connect(TblInfoBtn, &QPushButton::clicked, this, &TTfEditForm::TblInfoBtnClick);
    connect(PrtFormBtn, &QPushButton::clicked, this, &TTfEditForm::PrtFormBtnClick);
    connect(RepFormBtn, &QPushButton::clicked, this, &TTfEditForm::RepFormBtnClick);
    AddChooser(TblAliasEdit, [this] { ChooseTbl(); });
    TblAliasEdit->installEventFilter(this);
}

void TTfEditForm::BuildVersionPage(QWidget* sheet)
{
    auto* grid = new QGridLayout(sheet);
    edVerBeg = Named(new QLineEdit(sheet), "edVerBeg");
    edVerEnd = Named(new QLineEdit(sheet), "edVerEnd");
    meOpis = Named(new QPlainTextEdit(sheet), "meOpis");
    grid->addWidget(new QLabel(Text(VerBegLabel), sheet), 0, 0);
    grid->addWidget(edVerBeg, 0, 1);
    grid->addWidget(new QLabel(Text(VerEndLabel), sheet), 1, 0);
    grid->addWidget(edVerEnd, 1, 1);
    grid->addWidget(new QLabel(Text(OpisLabel), sheet), 2, 0, 1, 2);
    grid->addWidget(meOpis, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    connect(edVerBeg, &QLineEdit::textChanged, this, &TTfEditForm::TfDataChanged);
    connect(edVerEnd, &QLineEdit::textChanged, this, &TTfEditForm::TfDataChanged);
    connect(meOpis, &QPlainTextEdit::textChanged, this, &TTfEditForm::TfDataChanged);
}

// The order matters. The table comes first because LoadTable fills the key combos; then the names
// go in, UpdateKeyRows matches them to fields and enables the value edits, the values follow, and
// the prefix check comes after them because the first row's field decides whether it is allowed.
void TTfEditForm::ShowGeneral()
{
    TfAliasEdit->setText(Info.TfAlias);
    TfTitleEdit->setText(Info.Title);
    // setText raises textChanged only when the text differs, so a title equal to the one already
    // in the edit would leave the window caption stale without this call.
    TfTitleChanged();
    CanLookup->setChecked(Info.CanLookup);
    edVerBeg->setText(Info.VerBeg);
    edVerEnd->setText(Info.VerEnd);
    meOpis->setPlainText(Info.Opis);
    TblItem = Info.TblAlias.isEmpty() ? nullptr : GetTblMan()->FindItem(Info.TblAlias);
    if (TblItem) {
        // Must precede LoadTable, which returns at once while TblAliasEdit is empty.
        TblAliasEdit->setText(DisplayTextOf(TblItem->Alias(), TblItem->Info.Caption));
        LoadTable();
    } else {
        TblAliasEdit->clear();
        if (!Info.TblAlias.isEmpty()) {
            QString text = TblString(11026);
            text.replace(QLatin1String("%s"), Info.TblAlias);
            WarningBox(Text(WarningCaption), text);
        }
    }
    // setEditText fires editTextChanged. Unguarded, the first row's change would run UpdateKeyRows
    // with the other three rows not yet filled and mark the form modified.
    keyUpdating_ = true;
    for (int i = 0; i < 4; ++i) KeyFieldCmb[i]->setEditText(Info.Restrict.KeyField[i]);
    keyUpdating_ = false;
    UpdateKeyRows();
    for (int i = 0; i < 4; ++i)
        if (ValueEdit[i]->isEnabled()) ValueEdit[i]->setText(Info.Restrict.KeyVal[i]);
    HideKeyColumns->setChecked(Info.Restrict.HideKeyColumns);
    if (KeyPrefixChkBx->isEnabled()) KeyPrefixChkBx->setChecked(Info.Restrict.CheckPrefix);
    // setChecked does not raise clicked, so the rows are refreshed by hand: if the prefix check is
    // now on, rows 2 to 4 go grey.
    UpdateKeyRows();
    HelpIDEdit->setText(Info.HelpID);
    edCLDDateField->setText(Info.Calendar.DateField);
}

// Copies the controls back into Info in one go; TblAlias is stored empty while TblItem is null.
// The title and the calendar field are kept as typed; the form's alias, help id, versions and
// description text are trimmed.
void TTfEditForm::StoreGeneral()
{
    Info.TfAlias = TfAliasEdit->text().trimmed();
    Info.Title = TfTitleEdit->text();
    Info.TblAlias = TblItem ? TblItem->Alias() : QString();
    Info.CanLookup = CanLookup->isChecked();
    TTfKeyRows rows;
    for (int i = 0; i < 4; ++i) {
        const TTblField* field = KeyRowField(i);
        // Stops at the first row without a field, so the stored rows have no gap: with rows 1 and
        // 2 set and row 3 blank, Fields[0] and Fields[1] are filled and the rest stay as
        // TTfKeyRows made them.
        if (!field) break;
        rows.Fields[i] = field->FieldName;
        rows.Values[i] = ValueEdit[i]->text();
    }
    rows.HideKeyColumns = HideKeyColumns->isChecked();
    rows.CheckPrefix = KeyPrefixChkBx->isChecked();
    StoreKeyRestriction(rows, Info.Restrict);
    Info.HelpID = HelpIDEdit->text().trimmed();
    Info.Calendar.DateField = edCLDDateField->text();
    Info.VerBeg = edVerBeg->text().trimmed();
    Info.VerEnd = edVerEnd->text().trimmed();
    Info.Opis = meOpis->toPlainText().trimmed();
    StampAuthor(Info);
}

void TTfEditForm::TfTitleChanged()
{
    const QString title = TfTitleEdit->text();
    setWindowTitle(Text(CaptionPrefix) + (title.trimmed().isEmpty() ? Text(NoTitle) : title));
    SetModified();
}

void TTfEditForm::CanLookupClick()
{
    // The columns page keeps its "выводить в режиме подбора из справочника" in step itself.
    Info.CanLookup = CanLookup->isChecked();
    SetModified();
}

const TTblField* TTfEditForm::KeyRowField(int row) const
{
    const QComboBox* combo = KeyFieldCmb[row];
    // In an editable combo the index can stay on an item while the user types something else, so
    // the text has to equal the item's text as well before the row counts as naming a field.
    if (combo->currentIndex() < 0 || combo->currentText() != combo->itemText(combo->currentIndex())) return nullptr;
    return static_cast<const TTblField*>(combo->currentData().value<const void*>());
}

void TTfEditForm::KeyFieldChanged(int)
{
    if (keyUpdating_) return;
    UpdateKeyRows();
    SetModified();
}

// Row n + 1 is usable only while row n names a field of the table; with the prefix check
// only the first row is stored, so rows 2 to 4 are disabled while it is on.
void TTfEditForm::UpdateKeyRows()
{
    // The pass itself sets combo texts and indexes, whose signals lead back here through
    // KeyFieldChanged; the flag breaks that circle.
    if (keyUpdating_) return;
    keyUpdating_ = true;
    bool reachable = true;
    const bool prefix = KeyPrefixChkBx->isChecked();
    for (int i = 0; i < 4; ++i) {
        QComboBox* combo = KeyFieldCmb[i];
        bool set = false;
        if (reachable) {
            // Blanks around the typed name are ignored, so " CODE " selects the item CODE. A name
            // the table lacks stays in the combo as typed, but the row counts as unset and those
            // below are emptied.
            const int found = combo->findText(combo->currentText().trimmed(), Qt::MatchExactly);
            if (found >= 0) {
                if (combo->currentIndex() != found || combo->currentText() != combo->itemText(found))
                    combo->setCurrentIndex(found);
                set = true;
            }
        } else if (combo->currentIndex() >= 0 || !combo->currentText().isEmpty()) {
            // Example: rows 1 to 3 name fields and row 2 is blanked. Row 2 stays reachable but
            // unset, so row 3 loses its name here and its value below, and row 4 stays empty.
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
        }
        const bool rowOn = set && (i == 0 || !prefix);
        ValueLabel[i]->setEnabled(rowOn);
        ValueEdit[i]->setEnabled(rowOn);
        // Depends on set, not on rowOn: with the prefix check on, rows 2 to 4 are greyed but keep
        // their values, so unchecking it brings them back.
        if (!set) ValueEdit[i]->clear();
        if (i < 3) {
            KeyFieldLabel[i + 1]->setEnabled(set && !prefix);
            KeyFieldCmb[i + 1]->setEnabled(set && !prefix);
        }
        if (i == 0) {
            HideKeyColumns->setEnabled(set);
            const TTblField* field = set ? KeyRowField(0) : nullptr;
            const bool character = field && field->Kind == kCharacterKind;
            if (!character) KeyPrefixChkBx->setChecked(false);
            KeyPrefixChkBx->setEnabled(character);
        }
        reachable = set;
    }
    keyUpdating_ = false;
}

// Reads the chosen table into TblInfo once for each time TableToRead is raised, then refills the
// lists that depend on it.
void TTfEditForm::LoadTable()
{
    if (!TableToRead || TblAliasEdit->text().isEmpty() || !TblItem) return;
    // Lowered before the read, so a table that cannot be read gives one message rather than one at
    // each call; the lists are then filled from whatever TblInfo holds.
    TableToRead = false;
    const QString alias = TblItem->Alias();
    try {
        GetTblMan()->ReadTblInfo(alias, TblInfo);
    } catch (const std::exception& e) {
        TTblMan::ShowError(alias, QString::fromUtf8(e.what()));
    }
    const bool updating = keyUpdating_;
    keyUpdating_ = true;
    for (QComboBox* combo : KeyFieldCmb) {
        // The item data are raw pointers into TblInfo.Fields and must be replaced after a read.
        // The text is carried over by hand, with no item selected; UpdateKeyRows has to run later
        // to tie it to a field again.
        const QString text = combo->currentText();
        combo->clear();
        for (const auto& f : TblInfo.Fields)
            if (f->Physical) combo->addItem(f->FieldName, QVariant::fromValue(static_cast<const void*>(f.get())));
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
    keyUpdating_ = updating;
    if (ColFieldNameCmb) {
        TStringList list;
        TblInfo.FillFieldList(&list, true);
        ColFieldNameCmb->clear();
        for (int i = 0; i < list.Count(); ++i)
            ColFieldNameCmb->addItem(list.Strings(i), QVariant::fromValue(static_cast<const void*>(list.Objects(i))));
    }
    if (AddAllColBtn) AddAllColBtn->setEnabled(TblInfo.Fields.Count() > 0);
    if (OrderIndexCmb) {
        OrderIndexCmb->clear();
        for (const auto& index : TblInfo.Indexes)
            OrderIndexCmb->addItem(index->Name + QStringLiteral(" (") + index->Caption + u')',
                                   QVariant::fromValue(static_cast<const void*>(index.get())));
    }
    if (NewOrderBtn) NewOrderBtn->setEnabled(TblInfo.Indexes.Count() > 0);
}
