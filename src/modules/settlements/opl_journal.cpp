/*
 * Drives the windows of a journal whose rows each carry three document slots: demand, payment and
 * shipment. RegisterOplataTfComs sets up two window components whose OnInit leads to DoInit, which
 * works out the window's restriction, checks and locks its columns and hooks up the remaining
 * events. State for one window lives in a TOplCargo held in its TempCargo, from DoInit until the
 * form closes or the component is destroyed. Column and row events keep the cargo's current slot
 * and document up to date, while deletions and edits first pass two guards that weigh the
 * configuration settings against the slot's row.
 */
#include "modules/settlements/opl_journal.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "commondb/commondb_seams.h"
#include "configdb/config_db.h"
#include "common/mvalue.h"
#include "documents/partner_check.h"
#include "modules/settlements/opl_colours.h"
#include "modules/settlements/opl_columns.h"
#include "modules/settlements/opl_doks.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tableforms/table_owner.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Two blank strings count as the same, so DoInit and BindFields test a key field for blank before
// comparing it.
bool Same(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// The columns of each slot, by alias.
const char* const kSlotSuffix[3] = {"_D", "_F", "_OT"};
// Base names that SlotAlias joins to a suffix: slot 1 with "NOM" gives NOM_F. D_OK and the SUM
// aliases ending in _V do not fit this pattern, and OplSlotOfAlias handles them apart.
const char* const kSlotColumns[] = {"TIP", "NOM", "DATA", "ID", "SUM", "KURS", "NOMP"};
const char16_t* const kGenitive[3] = {u"документа-требования", u"документа оплаты", u"документа отгрузки"};
const char16_t* const kPostedHead[3] = {u"Документ-требование", u"Документ оплаты", u"Документ отгрузки"};

QString SlotAlias(int slot, const char* column) { return QLatin1String(column) + QLatin1String(kSlotSuffix[slot]); }

// A missing configuration database and a failed read both give 0. In the guards 0 means that a
// posted document is refused outright, with no question asked.
int SettingOf(const char* code)
{
    int value = 0;
    TConfigDB* db = GetConfigDB();
    if (!db || !db->GetInt(QLatin1String(code), value, 0)) return 0;
    return value;
}

std::unique_ptr<TTfOplata>& Instance()
{
    // Stays empty until RegisterOplataTfComs fills it, so GetTfOplata gives null before that.
    static std::unique_ptr<TTfOplata> instance;
    return instance;
}

// Drops the window's cargo; a table it served as a local copy is given its hooks back.
void DropCargo(TTfCom& com)
{
    TTempCargo* cargo = com.TempCargo;
    if (!cargo) return;
    // The component lets go of the cargo before the delete, so code reached from the destructor
    // finds no half-destroyed cargo there. It also makes a second call harmless, as when DoDestroy
    // follows OnFormClose.
    com.TempCargo = nullptr;
    delete cargo;
}

// The screen-form button follows the current column once the document columns give it a
// handler: a slot's column or the partner's code.
void FollowScrForm(TTfCom& com, const TOplCargo& cargo)
{
    // A window whose description names a screen form of its own keeps its button as it is.
    if (!com.Form || !com.Info || !com.Info->ScrForm.trimmed().isEmpty()) return;
    com.Form->SetScrFormEnabled(bool(com.OnCallScrForm()) &&
                                (cargo.CurrentSlot < 3 || Same(cargo.ColumnAlias, QStringLiteral("COD1"))));
}

const TTblField* FieldOfName(const TXTable& table, const QString& name)
{
    const TTblInfo& desc = table.TblInfo();
    // The form reports a column by its field name, so that is tried first and the general lookup
    // serves as the fallback.
    if (const TTblField* f = desc.FindFieldByName(name)) return f;
    return desc.FindField(name);
}

}  // namespace

// Slots run from 0 to 2, and 3 stands for a column outside them. NOM_F gives 1, SUM_OT_V gives 2
// and COD1 gives 3. Callers test for a value below 3 before using it as an index.
int OplSlotOfAlias(const QString& alias)
{
    const QString a = alias.trimmed().toUpper();
    if (a == u"D_OK") return 0;
    for (int slot = 0; slot < 3; ++slot) {
        for (const char* column : kSlotColumns)
            if (a == SlotAlias(slot, column)) return slot;
        if (a == SlotAlias(slot, "SUM") + QStringLiteral("_V")) return slot;
    }
    return 3;
}

QString OplSlotGenitive(int slot) { return slot >= 0 && slot < 3 ? T(kGenitive[slot]) : QString(); }

int OplatEditSetting() { return SettingOf("cfg_OplatEdit"); }
int OplatDoksSetting() { return SettingOf("cfg_OplatDoks"); }

// Goes through the slots collecting reasons against deletion, then picks the box. With edit 1, no
// protected slots and a posted demand, the text holds one posting line and the user is asked. If
// the shipment slot is also protected and names a document, that posting line is dropped and the
// deletion is refused for the shipment alone. With edit 0 both lines stay and the answer is a
// refusal. No reasons give an empty guard.
TOplGuard OplDeletionGuard(int edit, int docs, const std::array<TOplSlotRow, 3>& rows)
{
    QString text;
    bool noneNamed = true;
    for (int slot = 0; slot < 3; ++slot) {
        const TOplSlotRow& row = rows[size_t(slot)];
        // An edit setting above 3 protects every slot; otherwise the slot's bit in docs decides.
        if (edit > 3 || (docs & OplSlotBit(slot))) {
            // A protected document: its posting does not matter.
            if (!row.NamesDocument()) continue;
            // Under edit 1 a posting leads to a question, not a refusal. Once a protected document
            // forces the refusal, the posting lines gathered so far no longer explain it, and the
            // condition on the other branch keeps later ones out.
            if (edit == 1 && noneNamed) text.clear();
            // Document kinds are numbered from 1 and slots from 0.
            text += T(OplJournalText::NamedDocument) + OplKindText(slot + 1) + QStringLiteral(".\n");
            noneNamed = false;
        } else if (!(edit == 1 && !noneNamed) && row.Nomp != 0) {
            text += T(kPostedHead[slot]) + T(OplJournalText::WasPosted);
        }
    }
    if (text.isEmpty()) return {};
    if (edit == 1 && noneNamed) return {TOplGuardBox::AskOkCancel, text + T(OplJournalText::DeleteLosesPosting)};
    return {TOplGuardBox::Refuse, text + T(OplJournalText::DeleteRefused)};
}

// Decides whether one slot's document may be changed. With edit 1, an unprotected slot and Nomp
// 57, the user is asked; with edit 0 the same row is refused because of the posting. With edit 4,
// or with the slot's bit set in docs, a slot that names a document is refused even when Nomp is 0.
TOplGuard OplReplacementGuard(int edit, int docs, int slot, const TOplSlotRow& row)
{
    if (slot < 0 || slot > 2) return {};
    const bool marked = docs & OplSlotBit(slot);
    if (edit < 4 && !marked && row.Nomp == 0) return {};
    // A slot with neither type nor number has no document to lose, so it can be filled in even
    // under the strictest setting.
    if (row.Tip == 0 && row.Nom.trimmed().isEmpty()) return {};
    // The slot's protection bit outranks the milder edit 1, so a marked slot falls through to the
    // refusal.
    if (edit == 1 && !marked)
        return {TOplGuardBox::AskOkCancel, T(OplJournalText::ColumnPosted) + T(OplJournalText::ReplaceLosesPosting)};
    if (edit > 3 || marked) return {TOplGuardBox::Refuse, T(OplJournalText::ReplaceByConfig)};
    return {TOplGuardBox::Refuse, T(OplJournalText::ColumnPosted) + T(OplJournalText::ReplaceRefused)};
}

// --- TOplCargo --------------------------------------------------------------------------------

const std::array<const char16_t*, 28>& TOplCargo::FieldAliases()
{
    // The order is shared with Bound: Bound[i] holds the field for entry i. BindFields requires
    // every entry to be present, so adding an alias here makes it compulsory for each journal
    // table.
    static const std::array<const char16_t*, 28> aliases{
        u"CONTROL", u"COD1",   u"KOD",    u"ID_D",    u"TIP_D",   u"NOM_D",    u"DATA_D",   u"NOMP_D", u"D_OK", u"SUM_D",
        u"SUM_D_V", u"KURS_D", u"ID_F",   u"TIP_F",   u"NOM_F",   u"DATA_F",   u"NOMP_F",   u"SUM_F",  u"SUM_F_V",
        u"KURS_F",  u"ID_OT",  u"TIP_OT", u"NOM_OT",  u"DATA_OT", u"NOMP_OT",  u"SUM_OT",   u"SUM_OT_V", u"KURS_OT"};
    return aliases;
}

// Null means that the alias is not in the list or that no field is bound to it; SlotRow and
// ReadCurrentRow test for this.
TField* TOplCargo::BoundField(const QString& alias) const
{
    const auto& aliases = FieldAliases();
    for (size_t i = 0; i < aliases.size(); ++i)
        if (alias.compare(QString::fromUtf16(aliases[i]), Qt::CaseInsensitive) == 0) return Bound[i];
    return nullptr;
}

TField* TOplCargo::SlotField(int slot, const char* column) const
{
    return slot >= 0 && slot < 3 ? BoundField(SlotAlias(slot, column)) : nullptr;
}

// Reads the live fields of the current record, unlike the values kept by ReadCurrentRow. A null or
// unbound type or posting number leaves the row's default in place.
TOplSlotRow TOplCargo::SlotRow(int slot) const
{
    TOplSlotRow row;
    if (TField* f = SlotField(slot, "TIP"); f && !f->IsNull()) row.Tip = FieldIntValue(*f);
    if (TField* f = SlotField(slot, "NOM")) row.Nom = FieldValueText(*f);
    if (TField* f = SlotField(slot, "NOMP"); f && !f->IsNull()) row.Nomp = FieldIntValue(*f);
    return row;
}

// Called twice for a window. DoInit calls it with tableOpen false, to check the description and
// lock columns before the form is built; DoFormCreate calls it with true, to bind the live fields
// and narrow the type lookups. It returns false, skipping the rest, when an expected alias is not
// found.
bool TOplCargo::BindFields(TTfCom& com, bool tableOpen, const QString& secondKeyField)
{
    TXTable* table = com.Table;
    if (!table) return false;
    TTblInfo& desc = table->TblInfo();
    const auto& aliases = FieldAliases();
    // Counts down from 28 as aliases are matched. A table lacking just KURS_OT ends at 1 and is
    // rejected.
    int missing = int(aliases.size());
    // Pointers from an earlier opening are dropped, so a field that is no longer found reads as
    // null.
    if (tableOpen) Bound.fill(nullptr);
    for (const auto& item : desc.Fields) {
        TTblField& field = *item;
        for (size_t i = 0; i < aliases.size(); ++i) {
            if (field.Alias.compare(QString::fromUtf16(aliases[i]), Qt::CaseInsensitive) != 0) continue;
            if (tableOpen) {
                // A described column without a live field stays counted as missing.
                if (!field.Field) break;
                Bound[i] = field.Field;
            }
            --missing;
            break;
        }
    }
    if (missing > 0) return false;
    TTfInfo* info = com.Info;
    if (!tableOpen) {
        // Holds -1 when the window is not in mode 1, 3 when it is but the second key matches no ID
        // column, and otherwise the slot the window is restricted to. Neither -1 nor 3 equals a
        // slot in the locking loop, so then just the posting numbers are locked.
        RestrictedSlot = -1;
        if (RestrictMode == 1) {
            RestrictedSlot = 3;
            for (int slot = 0; slot < 3; ++slot) {
                const TTblField* id = desc.FindField(SlotAlias(slot, "ID"));
                if (id && !secondKeyField.trimmed().isEmpty() && Same(id->FieldName, secondKeyField)) {
                    RestrictedSlot = slot;
                    break;
                }
            }
        }
        for (int slot = 0; slot < 3; ++slot) {
            QStringList locked;
            // A posting's number is the journal of business operations' to write.
            locked << SlotAlias(slot, "NOMP");
            // The restricted slot's document is fixed by the window's key, so its identifying
            // columns are locked too. With RestrictedSlot 1 the locked columns are NOMP_F, ID_F,
            // TIP_F and NOM_F, and in the other slots NOMP_D and NOMP_OT.
            if (slot == RestrictedSlot) locked << SlotAlias(slot, "ID") << SlotAlias(slot, "TIP") << SlotAlias(slot, "NOM");
            for (const QString& alias : locked) {
                TTblField* field = desc.FindField(alias);
                // The posting number becomes read-only but keeps its lookup; the identifying
                // columns lose theirs, since a lookup could otherwise replace the document.
                const bool restricted = alias != SlotAlias(slot, "NOMP");
                if (field && restricted) field->LookupType = 0;
                TTfColumn* column = info && field ? info->FindColumn(field->Alias) : nullptr;
                // A window column may be listed under the alias or under the field name.
                if (!column && info && field) column = info->FindColumn(field->FieldName);
                if (!column) continue;
                column->ReadOnly = true;
                if (restricted) {
                    column->LinkType = 0;
                    column->CallLookupHandled = false;
                }
            }
        }
        return true;
    }
    // A type column looks up the document types of its own kind.
    for (int slot = 0; slot < 3; ++slot) {
        // The kind goes into the expression as quoted text, '1' to '3'. It is set just where no
        // restriction exists, so one from the description is kept and a repeated opening changes
        // nothing.
        const QString kind = QStringLiteral("'%1'").arg(slot + 1);
        TTblField* field = desc.FindField(SlotAlias(slot, "TIP"));
        if (field && Same(field->LookupForm, QStringLiteral("SPR_DOK")) && field->RestrictExpr.trimmed().isEmpty())
            field->RestrictExpr = kind;
        TTfColumn* column = info && field ? info->FindColumn(field->Alias) : nullptr;
        if (column && Same(column->LinkTf, QStringLiteral("SPR_DOK")) && column->RestrictExpr.trimmed().isEmpty())
            column->RestrictExpr = kind;
    }
    return true;
}

// SlotText keeps the name of the last document slot when the cursor moves to a column outside the
// slots.
void TOplCargo::SetCurrentColumn(const TTblField& field)
{
    ColumnField = field.FieldName;
    ColumnAlias = field.Alias;
    const int slot = OplSlotOfAlias(field.Alias);
    CurrentSlot = quint8(slot);
    if (slot < 3) SlotText = OplSlotGenitive(slot);
}

// --- TTfOplata --------------------------------------------------------------------------------

TOplataWindowSteps& OplataWindowSteps()
{
    static TOplataWindowSteps steps;
    return steps;
}

TTfOplata::TTfOplata() : Buttons(std::make_unique<TTfButList>()) {}

TTfOplata::~TTfOplata()
{
    // PrivateCom is a bare pointer to what private_ owns, and DoAfterChange consults it. Clearing
    // it first keeps a handler that runs during the teardown from reaching a dying component.
    PrivateCom = nullptr;
    private_.reset();
    registered_.reset();
}

TOplCargo* TTfOplata::Cargo(TTfCom& com) { return dynamic_cast<TOplCargo*>(com.TempCargo); }

void TTfOplata::DoInit(TTfCom& com)
{
    TTfInfo* info = com.Info;
    TXTable* table = com.Table;
    if (!info || !table) return;
    // A window opened from a description in memory carries its restriction there; the special
    // window carries it in its component.
    const TRestrictInfo& own = com.RestrictInfo();
    // A blank first key field in the component's own restriction means that it carries none.
    const TRestrictInfo& r = own.KeyField[0].trimmed().isEmpty() ? info->Restrict : own;
    TOplCargo* cargo = Cargo(com);
    if (!cargo) {
        cargo = new TOplCargo;
        com.TempCargo = cargo;
    }
    const bool hasValue = r.NumKeyVals > 0 || !r.KeyVal[0].trimmed().isEmpty();
    // The cargo outlives a repeated DoInit, so Attached keeps it from being attached twice.
    if (hasValue && IsSQLDatabase(table->DatabaseName) && !cargo->Attached) {
        cargo->Attach(com);
        cargo->Attached = true;
    }
    cargo->CurrentSlot = 3;
    cargo->PartnerCode = 0;
    cargo->RestrictMode = 0;
    cargo->RestrictedSlot = -1;

    QString suffix;
    const TTblField* contract = table->TblInfo().FindField(QStringLiteral("N_DOG_M"));
    // The contract is tested before the digit checks, since a contract key made of digits would
    // otherwise be taken for a partner code. That gives mode 3; two numeric keys give mode 1 and a
    // single numeric key mode 2.
    if (contract && !r.KeyField[0].trimmed().isEmpty() && Same(contract->FieldName, r.KeyField[0])) {
        cargo->RestrictMode = 3;
        suffix = T(OplJournalText::ByContract) + r.KeyVal[0].trimmed();
    } else if (IsDigitsOnly(r.KeyVal[0])) {
        if (IsDigitsOnly(r.KeyVal[1])) {
            cargo->RestrictMode = 1;
            suffix = r.Caption;
        } else {
            cargo->RestrictMode = 2;
            cargo->PartnerCode = r.KeyVal[0].trimmed().toInt();
            // This text stays in the title when the check fails, the name is blank or the lookup
            // throws. A key of 1024 then gives a caption with "1024: " followed by it.
            QString name = T(OplJournalText::PartnerNotFound);
            try {
                // The check works on a copy, so PartnerCode keeps the value taken from the key.
                qint32 code = cargo->PartnerCode;
                TCod1Info partner;
                if (CheckCod1(code, false, nullptr, QString(), 2, &partner)) {
                    const QString found = partner.FieldValue(QStringLiteral("PYR3")).AsString().trimmed();
                    if (!found.isEmpty()) name = found;
                }
            } catch (...) {
                // The caption goes without the name.
            }
            suffix = T(OplJournalText::ByPartner) + QString::number(cargo->PartnerCode) + QStringLiteral(": ") + name;
        }
    }
    if (cargo->RestrictMode != 0) info->Title = T(OplJournalText::TitleHead) + suffix;

    MarkOplataColumns(com);
    // The second key field tells BindFields which slot a mode 1 window is restricted to.
    if (!cargo->BindFields(com, false, r.KeyField[1])) {
        WarningBox(info->Title, T(OplJournalText::BadStructure));
        // The form-close handler that drops the cargo is not installed until SetWindowHandlers, so
        // the cargo is released here before the abort.
        DropCargo(com);
        throw EAbort();
    }
    SetWindowHandlers(com);
}

// The handlers capture this object, so it must outlive every window they are set on. They go in
// after the columns have been checked, so a rejected table gets none of them.
void TTfOplata::SetWindowHandlers(TTfCom& com)
{
    com.OnFormCreate = [this](TTfCom& c) { DoFormCreate(c); };
    com.OnColEnter = [this](TTfCom& c) { DoColEnter(c); };
    com.OnRowChanged = [this](TTfCom& c) { DoRowChanged(c); };
    com.OnMinusRecord = [this](TTfCom& c, TMRMode& answer) {
        // DoMinusRecord takes a plain int, so the mode is converted on the way in and written back
        // afterwards.
        int a = int(answer);
        DoMinusRecord(c, a);
        answer = TMRMode(a);
    };
    com.BeforeEditCell = [this](TTfCom& c) { DoBeforeEditCell(c); };
    com.AfterPost = [this](TDataSet& t) { DoAfterChange(t); };
    com.AfterDelete = [this](TDataSet& t) { DoAfterChange(t); };
    com.OnCustButtonClick = [this](TTfCom& c, const QString& id) { DoCustButtonClick(c, id); };
    com.OnFieldChange = [this](TField& f) { DoFieldChange(f); };
    com.OnCallLookup = [this](TField& f) { DoCallLookup(f); };
    com.SetOnCallScrForm([this](TTfCom& c) { DoCallScrForm(c); });
    // The window's state goes with the window, while its table is still there.
    com.OnFormClose = [](TTfCom& c) { DropCargo(c); };
}

// Finishes the set-up that needs an open table: binds the fields, then makes the first usable
// column current and reads its document, so the cargo is filled before the user moves the cursor.
void TTfOplata::DoFormCreate(TTfCom& com)
{
    TOplCargo* cargo = Cargo(com);
    if (!cargo) return;
    cargo->LookedUpSlot = 3;
    cargo->TypeInfo.TIP = 0;
    cargo->WindowCaption = com.Form ? com.Form->Caption() : (com.Info ? com.Info->Title : QString());
    if (cargo->Attached) cargo->FormCreated(com);
    if (cargo->BindFields(com, true, QString()) && com.Form && com.Info && com.Table) {
        RefreshOplataColours();
        if (const auto& hooks = OplColourSteps().InstallHooks) hooks(com);
        // Sets the button for the case where the loop below finds no column; it is set again once
        // one is found.
        FollowScrForm(com, *cargo);
        for (const auto& column : com.Info->Columns) {
            // The search covers the leading columns of kind 0 and ends at the first of another
            // kind.
            if (column->Kind != 0) break;
            const TTblField* field = com.Table->TblInfo().FindField(column->FieldAlias);
            if (!field) field = com.Table->TblInfo().FindFieldByName(column->FieldAlias);
            if (!field) continue;
            cargo->SetCurrentColumn(*field);
            FollowScrForm(com, *cargo);
            if (cargo->CurrentSlot < 3) DoRowChanged(com);
            break;
        }
    }
    TXTable* table = com.Table;
    // A window restricted by two or more key values has its print handler removed, as has one
    // without a table.
    if (table && table->RestrictInfo.NumKeyVals < 2) com.OnPrintClick = [this](TTfCom& c) { DoPrintClick(c); };
    else com.OnPrintClick = nullptr;
}

void TTfOplata::DoColEnter(TTfCom& com)
{
    TOplCargo* cargo = Cargo(com);
    if (!cargo || !com.Form || !com.Table) return;
    const TTblField* field = FieldOfName(*com.Table, com.Form->CurrentFieldName());
    if (!field || Same(field->Alias, cargo->ColumnAlias)) return;
    const int old = cargo->CurrentSlot;
    cargo->SetCurrentColumn(*field);
    // Columns of one slot share the same button state, so moving from NOM_F to SUM_F needs no
    // update. Outside the slots COD1 differs from its neighbours, so the button is worked out
    // again at each move.
    if (cargo->CurrentSlot != old || cargo->CurrentSlot == 3) FollowScrForm(com, *cargo);
    if (cargo->CurrentSlot != old) DoRowChanged(com);
}

void TTfOplata::DoRowChanged(TTfCom& com)
{
    TOplCargo* cargo = Cargo(com);
    if (!cargo) return;
    cargo->ReadCurrentRow();
    // The mark belongs to the previous row or slot, so it returns to 3, meaning none.
    cargo->LookedUpSlot = 3;
}

void TOplCargo::ReadCurrentRow()
{
    const int slot = CurrentSlot;
    // Outside the slots the values of the last document read are kept, not cleared.
    if (slot > 2) return;
    TField* tip = SlotField(slot, "TIP");
    TField* id = SlotField(slot, "ID");
    TField* nom = SlotField(slot, "NOM");
    TField* date = SlotField(slot, "DATA");
    // Null type and key both become 0, so an empty slot does not keep the previous row's document.
    TypeCode = tip && !tip->IsNull() ? FieldIntValue(*tip) : 0;
    DocKey = id && !id->IsNull() ? FieldIntValue(*id) : 0;
    NumberText = nom ? FieldValueText(*nom) : QString();
    DocDate = date ? FieldDateValue(*date) : TMDate();
}

void TTfOplata::DoMinusRecord(TTfCom& com, int& answer)
{
    // This answer stands when there is no cargo or the guard has no objection. After the guard's
    // own question it becomes a definite delete or keep, and any reply but OK keeps the record.
    answer = mrmAsk;
    TOplCargo* cargo = Cargo(com);
    if (!cargo) return;
    const TOplGuard guard =
        OplDeletionGuard(OplatEditSetting(), OplatDoksSetting(), {cargo->SlotRow(0), cargo->SlotRow(1), cargo->SlotRow(2)});
    switch (guard.Box) {
    case TOplGuardBox::None: return;
    case TOplGuardBox::AskOkCancel:
        answer = GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), guard.Text, mbOK | mbCancel, mrCancel) == mrOk
                     ? mrmDelete
                     : mrmKeep;
        return;
    case TOplGuardBox::Refuse:
        InfoBox(ApplicationTitle(), guard.Text);
        answer = mrmKeep;
        return;
    }
}

// Runs the replacement guard on the current column's slot and blocks the edit by throwing EAbort.
// Columns outside the slots pass freely.
void TTfOplata::DoBeforeEditCell(TTfCom& com)
{
    TOplCargo* cargo = Cargo(com);
    if (!cargo || !com.Form || !com.Table) return;
    // Suspended while the guard asks, so that its own box does not start it again.
    const TTfCom::TNotify saved = std::move(com.BeforeEditCell);
    com.BeforeEditCell = nullptr;
    bool goOn = true;
    try {
        const TTblField* field = FieldOfName(*com.Table, com.Form->CurrentFieldName());
        // Every column of a posted or protected document is guarded, its amounts and dates too.
        const int slot = field ? OplSlotOfAlias(field->Alias) : 3;
        if (slot < 3) {
            const TOplGuard guard = OplReplacementGuard(OplatEditSetting(), OplatDoksSetting(), slot, cargo->SlotRow(slot));
            if (guard.Box == TOplGuardBox::AskOkCancel)
                goOn = GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), guard.Text, mbOK | mbCancel, mrCancel) == mrOk;
            else if (guard.Box == TOplGuardBox::Refuse) {
                InfoBox(ApplicationTitle(), guard.Text);
                goOn = false;
            }
        }
    } catch (const EAbort&) {
        // Each failure is turned into goOn = false instead of leaving the function, so that the
        // handler is put back below. An abort stays silent, while other errors are shown.
        goOn = false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        goOn = false;
    }
    // Must come before the throw, or the window would lose its guard after the first refused edit.
    com.BeforeEditCell = saved;
    // The window switches its in-place editor off on the silent abort.
    if (!goOn) throw EAbort();
}

// Serves both posting and deletion. It refreshes the forms over the same journal where needed,
// then brings the special window up to date if the change came from elsewhere.
void TTfOplata::DoAfterChange(TDataSet& table)
{
    auto* com = dynamic_cast<TTfCom*>(TableOwner(&table));
    if (!com) return;
    // A local copy's table goes under a name of its own: the form names the journal.
    auto* x = dynamic_cast<TXTable*>(&table);
    const QString alias = com->Info ? com->Info->TblAlias.trimmed() : x ? x->TblAlias() : QStringLiteral("OPLATA");
    const auto& mdi = OplataWindowSteps().IsMdiChild;
    // The special window and windows not known to be MDI children ask for the refresh here; with
    // no IsMdiChild step set, every window does.
    if (com == PrivateCom || !(mdi && mdi(*com))) RefreshTableForms(alias, &table);
    if (com == PrivateCom || !PrivateCom || !PrivateCom->Table) return;
    TXTable& special = *PrivateCom->Table;
    // Reloading during an edit would disturb the record being entered, so the special window is
    // refreshed just while it is browsing.
    if (!special.Active() || special.State() != dsBrowse) return;
    // The special window follows the journal's other windows.
    if (TOplCargo* cargo = Cargo(*PrivateCom); cargo && cargo->Attached) cargo->TempReload(nullptr);
    else RefreshAnyDataSet(special);
}

void TTfOplata::DoCustButtonClick(TTfCom& com, const QString& buttonId)
{
    const QString id = buttonId.trimmed().toUpper();
    if (id == u"DOUBLE" || id == u"COLOR") {
        TOplCargo* cargo = Cargo(com);
        // These two commands are supplied from outside through OplataWindowSteps. If the step is
        // not set the user is told so; if just the cargo is absent nothing happens. Other buttons
        // go to the Buttons list.
        const auto& step = id == u"DOUBLE" ? OplataWindowSteps().OpenOplataDocument : OplataWindowSteps().ChangeOplataColours;
        if (cargo && step) step(*cargo, com);
        else if (!step)
            InfoBox(ApplicationTitle(), T(id == u"DOUBLE" ? OplJournalText::NoDocumentCommand : OplJournalText::NoColoursCommand));
        return;
    }
    if (!Buttons->Execute(com, buttonId)) ShowNoButtonHandler(*Buttons, com, buttonId);
}

void TTfOplata::DoPrintClick(TTfCom& com)
{
    if (const auto& print = OplataWindowSteps().PrintAsList) print(com);
    else com.PrintForm();
}

// Covers a component destroyed without its form having closed; after a normal close there is no
// cargo left to drop.
void TTfOplata::DoDestroy(TTfCom& com) { DropCargo(com); }

// Repeated calls return at once, so the components are created once. Both lead to the same DoInit
// and DoDestroy, and the other handlers are set for each window in DoInit.
void RegisterOplataTfComs()
{
    if (Instance()) return;
    DeclareOplataColours();
    Instance() = std::make_unique<TTfOplata>();
    TTfOplata& h = *Instance();
    // Every table form whose alias begins with OPLATA, each window with a clone of its own.
    h.registered_ = std::make_unique<TTfCom>();
    TTfCom& all = *h.registered_;
    all.TfAlias = QStringLiteral("OPLATA*");
    all.SetMultiForm(true);
    all.OnInit = [&h](TTfCom& c) { h.DoInit(c); };
    all.OnDestroy = [&h](TTfCom& c) { h.DoDestroy(c); };
    // The special window's own, which the manager does not offer to other windows.
    h.private_ = std::make_unique<TTfCom>();
    TTfCom& own = *h.private_;
    GetTfMan()->UnregisterTfCom(&own);
    own.TfAlias = QString::fromUtf16(kOplataTfAlias);
    own.OnInit = [&h](TTfCom& c) { h.DoInit(c); };
    own.OnDestroy = [&h](TTfCom& c) { h.DoDestroy(c); };
    // Lets DoAfterChange tell the special window from the journal's other windows; private_ keeps
    // the ownership.
    h.PrivateCom = &own;
}

TTfOplata* GetTfOplata() { return Instance().get(); }
