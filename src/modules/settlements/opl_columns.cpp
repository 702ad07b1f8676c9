/*
 * Drives typing, F7 and the open-document command in the slot columns of the settlements journal,
 * where one line holds a demand, a payment and a shipment side by side. DoCallLookup picks a
 * document or a rate and writes it into the field; DoFieldChange checks a typed or picked value
 * and fills the rest of the slot; DoCallScrForm opens what the cursor stands on. They share the
 * window's TOplCargo: the current slot and column, the values last read from the row, the type's
 * settings and the places of the found document (DocPlaces). Columns not handled here go on to the
 * general register handler, TTfREE.
 */
#include "modules/settlements/opl_columns.h"

#include "accounting/currency_details.h"
#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "commondb/currency_rate.h"
#include "configdb/config_db.h"
#include "documents/doc_find.h"
#include "documents/doc_new_current.h"
#include "documents/doc_open.h"
#include "documents/doc_view.h"
#include "documents/ree_form_names.h"
#include "documents/screen_form_ree.h"
#include "modules/settlements/opl_journal.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "refbooks/partner_card.h"
#include "screenforms/doc_sums.h"
#include "tableforms/mas_ob.h"
#include "tableforms/mesto.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "commondb/commondb_seams.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "documents/ree_handlers.h"

#include <cmath>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

bool Same(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// Indexed by slot: 0 the demand, 1 the payment, 2 the shipment. OplTypeFitsSlot counts the slots
// in the same order, so the two must change together.
const char* const kSuffix[3] = {"_D", "_F", "_OT"};

// "SUM" with slot 2 gives "SUM_OT". The currency sum's alias carries a further "_V" after the
// slot, "SUM_OT_V", which callers append themselves.
QString SlotAliasOf(int slot, const char* column) { return QLatin1String(column) + QLatin1String(kSuffix[slot]); }

// The column of an alias without its slot: "TIP", "NOM", "KURS", "SUM", "SUMV" or empty.
QString ColumnOf(const QString& alias)
{
    // "KURS_OT" gives "KURS" and "SUM_F_V" gives "SUMV", while "DATA_D" or "NOMP_D" gives an empty
    // text. The handlers read an empty text as a column that is not theirs and pass the field on.
    const QString a = alias.trimmed().toUpper();
    for (const char* s : kSuffix) {
        const QString suffix = QLatin1String(s);
        if (a.endsWith(suffix + QStringLiteral("_V")) && a.startsWith(u"SUM")) return QStringLiteral("SUMV");
        if (!a.endsWith(suffix)) continue;
        const QString head = a.left(a.size() - suffix.size());
        if (head == u"TIP" || head == u"NOM" || head == u"KURS" || head == u"SUM") return head;
    }
    return {};
}

void Warn(const TOplCargo& cargo, const QString& text) { WarningBox(cargo.WindowCaption, text); }

// Null when the field has no data set or its table is owned by something other than a TTfCom; the
// handlers then leave quietly.
TTfCom* ComOfField(TField& field)
{
    return field.DataSet() ? dynamic_cast<TTfCom*>(TableOwner(field.DataSet())) : nullptr;
}

// A missing field and a null one both count as 0, so the sum rules below can test a threshold
// without asking for null first.
double FloatOf(TField* f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; }

// The writes the handlers make themselves.
struct TOwnChange {
    // While OwnChange is set, DoFieldChange returns before doing anything, so filling a slot does
    // not start the checks again for the fields it writes. The earlier value is put back instead
    // of false, so an inner guard does not end the protection of an outer one, and it is put back
    // on an exception too.
    TOplCargo& c;
    bool was;
    explicit TOwnChange(TOplCargo& cargo) : c(cargo), was(cargo.OwnChange) { c.OwnChange = true; }
    ~TOwnChange() { c.OwnChange = was; }
};

// A silent stop of the line's change that must cancel the edit.
struct EOplRefused {};

// Makes cargo.TypeInfo describe cargo.TypeCode. Settings already loaded for the same code are
// reused, unless the caller needs the register and they carry no register name. The query works on
// copies, so a failure leaves the former settings in place.
bool TypeSettings(TOplCargo& cargo, int flags)
{
    if (cargo.TypeInfo.TIP == cargo.TypeCode && cargo.TypeCode != 0 &&
        !((flags & riNeedRegister) && cargo.TypeInfo.NAME_R.trimmed().isEmpty()))
        return true;
    qint32 code = cargo.TypeCode;
    TReeInfo info;
    if (!GetReeInfo(code, flags, info)) return false;
    cargo.TypeInfo = info;
    return true;
}

// Does nothing outside an edit or insert. In an edit it drops the whole row's unsaved changes, not
// just the last field's.
void CancelEdit(TDataSet& table)
{
    if (table.State() == dsEdit || table.State() == dsInsert) table.Cancel();
}

void EnsureEdit(TDataSet& table)
{
    if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
}

}  // namespace

// Kind 4 fits two slots, the demand and the shipment; kinds 1, 2 and 3 fit one slot apiece. Any
// other kind or slot is refused.
bool OplTypeFitsSlot(int whereOpl, int slot)
{
    switch (slot) {
    case 0: return whereOpl == 1 || whereOpl == 4;
    case 1: return whereOpl == 2;
    case 2: return whereOpl == 3 || whereOpl == 4;
    default: return false;
    }
}

// With a line "-", a type "+" is refused if another slot already holds a type, and taken if the
// other slots are empty. A line without a direction takes the type's, and a type without one
// leaves the line alone. Equality is tested first, so a matching type passes whatever the other
// slots hold.
TOplTypeDirection OplTypeDirection(const QString& typeControl, const QString& lineControl, bool otherSlotsEmpty)
{
    const QString type = typeControl.trimmed();
    if (type.isEmpty() || type == lineControl.trimmed()) return TOplTypeDirection::Keep;
    if (otherSlotsEmpty || lineControl.trimmed().isEmpty()) return TOplTypeDirection::Take;
    return TOplTypeDirection::Refuse;
}

// A column may be listed in the form under the alias or under the table's field name, so both are
// tried; a form without the column is passed over. All five columns of a slot report typing, but
// F7 is claimed for NOM and KURS alone, the two DoCallLookup serves.
void MarkOplataColumns(TTfCom& com)
{
    TTfInfo* info = com.Info;
    if (!info || !com.Table) return;
    const TTblInfo& desc = com.Table->TblInfo();
    for (int slot = 0; slot < 3; ++slot) {
        for (const char* column : {"TIP", "NOM", "KURS", "SUM", "SUMV"}) {
            const bool sumV = QLatin1String(column) == QLatin1String("SUMV");
            const QString alias = sumV ? SlotAliasOf(slot, "SUM") + QStringLiteral("_V") : SlotAliasOf(slot, column);
            const TTblField* field = desc.FindField(alias);
            TTfColumn* c = info->FindColumn(alias);
            if (!c && field) c = info->FindColumn(field->FieldName);
            if (!c) continue;
            c->FieldChangeHandled = true;
            if (QLatin1String(column) == QLatin1String("NOM") || QLatin1String(column) == QLatin1String("KURS"))
                c->CallLookupHandled = true;
        }
    }
}

TOplColumnSteps& OplColumnSteps()
{
    static TOplColumnSteps steps;
    return steps;
}

// --- the cargo's operations -------------------------------------------------------------------

void TOplCargo::ClearGroup(int level)
{
    // Empties part of the current slot, less as the level grows: 0 takes the type, number and
    // requisites, 1 spares the type, 2 spares the type and the number, 3 clears just the document
    // key. Outside the slots it does nothing. Both calls in DoFieldChange run under TOwnChange,
    // which keeps these clears from being treated as typing.
    const int slot = CurrentSlot;
    if (slot > 2) return;
    const auto clear = [&](const char* column) {
        if (TField* f = SlotField(slot, column)) f->Clear();
    };
    clear("ID");
    if (level == 3) return;
    if (level == 0) clear("TIP");
    if (level <= 1) clear("NOM");
    clear("DATA");
    clear("SUM");
    clear("KURS");
    if (TField* f = BoundField(SlotAliasOf(slot, "SUM") + QStringLiteral("_V"))) f->Clear();
    // D_OK belongs to the line's demand, so clearing the payment or the shipment must leave it as
    // it is.
    if (slot == 0)
        if (TField* f = BoundField(QStringLiteral("D_OK"))) f->Clear();
    if (TField* f = SlotField(slot, "NOMP")) SetFieldValue(*f, TMValue());
}

// Puts back the value from before a refused entry. Zero means no type and is stored as null. An
// error is shown here and goes no further, since the caller has already finished with the entry.
void TOplCargo::RestoreValue(TField& field, qint32 value)
{
    TOwnChange own(*this);
    try {
        if (value == 0) field.Clear();
        else field.SetAsInteger(value);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TOplCargo::RestoreText(TField& field, const QString& text)
{
    TOwnChange own(*this);
    try {
        field.SetAsString(text);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The rate already in the slot wins; the currency table is asked only when the slot has none. The
// limit 0.00005 is half of the fourth decimal, to which DoFieldChange rounds a computed rate, so
// anything below it counts as no rate. With neither rate nor date the operator is told and the
// result is false, and the callers then leave the other sum untouched.
bool TOplCargo::GetRate(const QString& currency, TField* rateField, double& rate, TField* dateField)
{
    const double own = FloatOf(rateField);
    if (own > 0.00005) {
        rate = own;
        return true;
    }
    if (!dateField || dateField->IsNull()) {
        InfoBox(WindowCaption, T(OplColumnText::NoRateNorDate) + SlotText);
        return false;
    }
    return CurrencyRateOnDate(currency, FieldDateValue(*dateField), rate);
}

// --- F7 -------------------------------------------------------------------------------------

void TTfOplata::DoCallLookup(TField& field)
{
    // F7 in a slot. A field other than the column under the cursor is ignored, because ColumnAlias
    // and CurrentSlot describe that column alone. The row is read anew before its type and number
    // are used.
    TTfCom* com = ComOfField(field);
    TOplCargo* cargo = com ? Cargo(*com) : nullptr;
    if (!cargo || !Same(field.FieldName(), cargo->ColumnField)) return;
    cargo->ReadCurrentRow();
    const QString column = ColumnOf(cargo->ColumnAlias);
    const int slot = cargo->CurrentSlot;
    TDataSet& table = *field.DataSet();
    const TOplColumnSteps& steps = OplColumnSteps();
    if (column == u"NOM" && slot < 3) {
        if (cargo->TypeCode == 0) {
            Warn(*cargo, T(OplColumnText::NoTypeFirst) + cargo->SlotText);
            if (steps.SetEditorMode) steps.SetEditorMode(&table, false, nullptr);
            if (steps.SelectField) steps.SelectField(*com, cargo->SlotField(slot, "TIP"));
            return;
        }
        // A fresh set of places, so that nothing of a document found earlier can get into this
        // line.
        cargo->DocPlaces = std::make_shared<TMasOb>();
        if (!TypeSettings(*cargo, riNeedRegister)) return;
        TField* cod1 = cargo->BoundField(QStringLiteral("COD1"));
        qint32 partner = cod1 && !cod1->IsNull() ? FieldIntValue(*cod1) : 0;
        const QString control = cargo->BoundField(QStringLiteral("CONTROL"))
                                    ? FieldValueText(*cargo->BoundField(QStringLiteral("CONTROL"))).trimmed()
                                    : QString();
        QString number = cargo->NumberText;
        qint32 id = 0;
        bool chosen = false;
        // With a partner on the line the operator chooses between that partner's documents and all
        // of them; a negative answer leaves without any change. Choosing all sets `partner` to 0,
        // which also sends control into the unfiltered lookup below, the same one a line without a
        // partner uses.
        if (partner != 0) {
            const QString role = control == u"+" ? T(u"плательщика") : control == u"-" ? T(u"получателя") : T(u"партнера");
            const QString prompt = cargo->RestrictMode == 2 ? QString() : T(OplColumnText::LineHasCode) + role;
            const int choice = AskChoice(cargo->WindowCaption, prompt, T(OplColumnText::OnlyThis) + role + T(OplColumnText::AllDocs),
                                         0, 0, T(OplColumnText::HowToChoose));
            if (choice < 0) return;
            if (choice == 0) {
                // For the format AKT_VZM the search gets "*" in place of the line's payment
                // direction.
                const QString side = Same(cargo->TypeInfo.FORMAT, QStringLiteral("AKT_VZM")) ? QStringLiteral("*") : control;
                chosen = ChooseDocInRee(cargo->TypeCode, number, side, partner, cargo->DocPlaces.get(), 0, &id);
            } else {
                partner = 0;
            }
        }
        if (partner == 0) {
            qint32 type = cargo->TypeCode;
            chosen = LookupDocInRee(type, number, 0, 0, cargo->DocPlaces.get(), &id);
        }
        if (!chosen) return;
        // The editor is switched on before the write; if the window layer cannot do so, the choice
        // is dropped and the row stays as it was.
        if (steps.SetEditorMode && !steps.SetEditorMode(&table, true, &field)) return;
        // Must be set before the number is written. DoFieldChange compares it with the current
        // slot and then accepts the number without a second search, taking the document from the
        // DocPlaces filled above.
        cargo->LookedUpSlot = quint8(slot);
        EnsureEdit(table);
        field.SetAsString(number);
        return;
    }
    if (column == u"KURS" && slot < 3) {
        TField* kod = cargo->BoundField(QStringLiteral("KOD"));
        double rate = 0;
        // The rate is picked for the line's currency KOD; a cancelled choice leaves the row out of
        // edit.
        if (!GetKurs(kod ? FieldValueText(*kod) : QString(), rate)) return;
        if (steps.SetEditorMode && !steps.SetEditorMode(&table, true, &field)) return;
        EnsureEdit(table);
        field.SetAsFloat(rate);
        if (steps.SetEditorMode) steps.SetEditorMode(&table, false, &field);
        return;
    }
    if (TTfREE* ree = GetTfREE()) ree->DoCallLookup(field);
}

// --- a typed value ----------------------------------------------------------------------------

namespace {

// The type typed into the slot: accepted, or refused with its message.
bool AcceptType(TOplCargo& cargo, TDataSet& table, int slot, qint32 type)
{
    // A zero type is accepted without any check: it empties the slot. For the others the settings
    // are read into a local copy, so a refused type does not replace cargo.TypeInfo.
    if (type == 0) return true;
    TReeInfo info;
    qint32 code = type;
    if (!GetReeInfo(code, 0, info)) return false;
    QString refusal;
    if (!OplTypeFitsSlot(info.WHERE_OPL, slot)) {
        refusal = info.NAME_D.trimmed() + T(OplColumnText::CannotServe) + cargo.SlotText;
    } else {
        TField* control = cargo.BoundField(QStringLiteral("CONTROL"));
        const QString line = control ? FieldValueText(*control) : QString();
        // Only the other slots' types matter here. The slot being typed into is about to change,
        // so its old type must not hold the line to its direction.
        bool othersEmpty = true;
        for (int other = 0; other < 3; ++other)
            if (other != slot && cargo.SlotRow(other).Tip != 0) othersEmpty = false;
        switch (OplTypeDirection(info.CONTROL, line, othersEmpty)) {
        case TOplTypeDirection::Keep: break;
        case TOplTypeDirection::Take:
            if (control) SetFieldValue(*control, TMValue(info.CONTROL.trimmed()));
            break;
        case TOplTypeDirection::Refuse: refusal = info.NAME_D.trimmed() + T(OplColumnText::OtherDirection); break;
        }
    }
    (void)table;
    if (refusal.isEmpty()) return true;
    Warn(cargo, refusal);
    return false;
}

// The document's partner against the line's; false for a silent stop.
bool TakePartner(TOplCargo& cargo, TMasOb& places, const QString& control, const QString& number, TWaitBox& wait)
{
    // For a "+" line the partner is the document's payer, otherwise its recipient. Equal codes
    // pass in silence; a document code fills an empty line; differing codes, or a document with no
    // code, need the operator's answer. False makes DoFieldChange cancel the row's edit.
    QString place = control == u"+" ? QStringLiteral("PLAT@COD1") : QStringLiteral("POL@COD1");
    QString role = control == u"+" ? T(u"плательщика") : T(u"получателя");
    const auto empty = [&](const QString& name) {
        TMesto* m = places.FindMesto(name);
        return !m || m->Value.IsEmpty();
    };
    // An AKT_VZM document may leave the payer or recipient empty and name its partner in KORR
    // instead.
    if (Same(cargo.TypeInfo.FORMAT, QStringLiteral("AKT_VZM")) && empty(place)) {
        place = QStringLiteral("KORR@COD1");
        role = T(u"партнера");
    }
    const qint32 docCode = empty(place) ? 0 : places.GetValue(place, TMValue(0)).AsInteger();
    TField* cod1 = cargo.BoundField(QStringLiteral("COD1"));
    const qint32 lineCode = cod1 && !cod1->IsNull() ? FieldIntValue(*cod1) : 0;
    if (docCode != 0 && lineCode == 0) {
        if (cod1) cod1->SetAsInteger(docCode);
    } else if (docCode != 0 && docCode != lineCode) {
        const QString text = cargo.TypeInfo.NAME_D.trimmed() + T(OplColumnText::WithNumber) + number.trimmed() +
                             T(OplColumnText::OtherCode) + role;
        // The wait box is hidden while a question is open and shown again once the work goes on.
        wait.HideWaitBox();
        // In mode 2 the operator may not keep a partner that differs from the document's: yes
        // takes the document's code, no stops the entry. In the other modes the second choice
        // keeps the line's code.
        if (cargo.RestrictMode == 2) {
            if (GetPrompts().Message(TMsgKind::Confirmation, cargo.WindowCaption, text + T(OplColumnText::SureOfNumber),
                                     mbYes | mbNo, mrYes) != mrYes)
                return false;
            if (cod1) cod1->SetAsInteger(docCode);
        } else {
            const int choice = AskChoice(cargo.WindowCaption, text, T(OplColumnText::TakeOrKeep), 0);
            if (choice < 0) return false;
            if (choice == 0 && cod1) cod1->SetAsInteger(docCode);
        }
        wait.SetVisible(true);
    } else if (docCode == 0) {
        wait.HideWaitBox();
        if (GetPrompts().Message(TMsgKind::Warning, cargo.WindowCaption,
                                 T(OplColumnText::NoCodeInDoc) + role + T(OplColumnText::SureOfNumber), mbYes | mbNo,
                                 mrYes) != mrYes)
            return false;
        wait.SetVisible(true);
    }
    return true;
}

// The found document's requisites into the line and its slot; false for a silent stop.
bool TakeRequisites(TOplCargo& cargo, int slot, qint32 key, const QString& number, TWaitBox& wait)
{
    // Expects DocPlaces filled and cargo.TypeInfo loaded for the slot's type. Currency and partner
    // are settled before the slot's own fields are written. KOD, CONTROL or COD1 may already be
    // changed when it returns false, so the caller has to cancel the edit to undo them.
    TMasOb& places = *cargo.DocPlaces;
    TField* kod = cargo.BoundField(QStringLiteral("KOD"));
    const QString currency = places.FindMesto(QStringLiteral("VAL@VALCOD"))
                                 ? places.GetValue(QStringLiteral("VAL@VALCOD"), TMValue(QString())).AsString().trimmed()
                                 : QString();
    // An empty line currency takes the document's, a different one stops the entry, and a document
    // without a currency is not compared.
    if (!currency.isEmpty() && kod) {
        const QString lineKod = FieldValueText(*kod).trimmed();
        if (lineKod.isEmpty()) {
            kod->SetAsString(currency);
        } else if (lineKod != currency) {
            wait.PopAll();
            Warn(cargo, T(OplColumnText::OtherCurrency));
            return false;
        }
    }
    TField* controlField = cargo.BoundField(QStringLiteral("CONTROL"));
    QString control = controlField ? FieldValueText(*controlField).trimmed() : QString();
    // The direction comes from the line, then from the type, and last from the document's payer.
    // With kfg_self 1, a payer of 1 gives "-" and a payer of 57 gives "+"; a document with no
    // payer place gives "-". It must be known before TakePartner, which chooses the side to
    // compare by it.
    if (control.isEmpty()) {
        control = cargo.TypeInfo.CONTROL.trimmed();
        if (control.isEmpty()) {
            int self = 1;
            if (TConfigDB* db = GetConfigDB(); !db || !db->GetInt(QStringLiteral("kfg_self"), self, 0)) self = 1;
            TMesto* payer = places.FindMesto(QStringLiteral("PLAT@COD1"));
            control = !payer || places.GetValue(QStringLiteral("PLAT@COD1"), TMValue(0)).AsInteger() == self ? QStringLiteral("-")
                                                                                                          : QStringLiteral("+");
        }
        if (controlField) SetFieldValue(*controlField, TMValue(control));
    }
    if (!TakePartner(cargo, places, control, number, wait)) return false;
    // The places of a found document are its register's fields; a register that keeps the sum
    // without tax only gets the sum with tax, which the slot takes, from the completion.
    if (!places.FindMesto(QStringLiteral("SUM@SUM_DN")))
        places.AddMesto(new TMesto(TMName(QString(), QStringLiteral("SUM_DN"), QStringLiteral("SUM_DN"), QString(),
                                          QStringLiteral("SUM"), QString(), QString()),
                                   0, 0));
    // Has to run after the place SUM_DN is added and before the sums are copied, or the slot would
    // take an empty sum.
    CompleteDocSums(places);
    if (TField* id = cargo.SlotField(slot, "ID")) id->SetAsInteger(key);
    if (TField* f = cargo.SlotField(slot, "DATA")) PlaceToField(*f, places, QStringLiteral("DOC@DATA_D"), 0);
    if (TField* f = cargo.SlotField(slot, "SUM")) PlaceToField(*f, places, QStringLiteral("SUM@SUM_DN"), 2);
    if (slot == 0)
        if (TField* f = cargo.BoundField(QStringLiteral("D_OK"))) PlaceToField(*f, places, QStringLiteral("DOC@D_OK"), 0);
    if (TField* f = cargo.SlotField(slot, "KURS")) PlaceToField(*f, places, QStringLiteral("VAL@VALCURS"), 0);
    if (TField* f = cargo.BoundField(SlotAliasOf(slot, "SUM") + QStringLiteral("_V")))
        PlaceToField(*f, places, QStringLiteral("VAL@SUM_DN_V"), 2);
    // Needed although ClearGroup empties NOMP too: when the same document is entered again its key
    // equals DocKey, ClearGroup is skipped, and this line alone drops the old posting number.
    if (TField* f = cargo.SlotField(slot, "NOMP")) SetFieldValue(*f, TMValue());
    return true;
}

}  // namespace

// Runs after a field got its new value, while the cargo still holds the row as last read, which is
// what a refusal puts back. A field other than the cursor's column gets an empty column name and
// falls through to TTfREE, so a sum written here from its neighbour is not calculated back.
void TTfOplata::DoFieldChange(TField& field)
{
    TTfCom* com = ComOfField(field);
    TOplCargo* cargo = com ? Cargo(*com) : nullptr;
    if (!cargo) return;
    TField* kodField = cargo->BoundField(QStringLiteral("KOD"));
    const QString kod = kodField ? FieldValueText(*kodField).trimmed() : QString();
    if (cargo->OwnChange) return;
    const bool current = Same(field.FieldName(), cargo->ColumnField);
    const QString column = current ? ColumnOf(cargo->ColumnAlias) : QString();
    const int slot = cargo->CurrentSlot;
    TDataSet& table = *field.DataSet();
    if (slot < 3 && column == u"TIP") {
        const qint32 type = field.IsNull() ? 0 : FieldIntValue(field);
        bool accepted = AcceptType(*cargo, table, slot, type);
        if (accepted) {
            bool refused = false;
            {
                // The guard's block ends before CancelEdit, so OwnChange is already restored when
                // the row is rolled back.
                TOwnChange own(*cargo);
                try {
                    // Number, key, date and sums belonged to a document of the old type, so they
                    // go; level 1 keeps the type just typed.
                    cargo->ClearGroup(1);
                    DoRowChanged(*com);
                } catch (const std::exception& e) {
                    ShowAppException(e);
                    refused = true;
                }
            }
            if (refused) {
                CancelEdit(table);
                return;
            }
        }
        if (!accepted) cargo->RestoreValue(field, cargo->TypeCode);
        return;
    }
    if (slot < 3 && column == u"NOM") {
        TWaitBox wait(QString{});
        const QString number = FieldValueText(field);
        bool accepted = false;
        // Two cases need no search: an emptied number, which clears the slot, and a number F7 has
        // just looked up, whose document is already in DocPlaces.
        if (number.trimmed().isEmpty() || cargo->LookedUpSlot == slot) {
            wait.Show(T(OplColumnText::Fixing));
            accepted = true;
        } else if (cargo->TypeCode != 0) {
            if (TypeSettings(*cargo, 0)) {
                wait.Show(T(OplColumnText::Searching));
                cargo->DocPlaces = std::make_shared<TMasOb>();
                // A type without a register has nothing to search, so its number is accepted as
                // typed and the slot gets no document key.
                if (cargo->TypeInfo.NAME_R.trimmed().isEmpty()) {
                    accepted = true;
                } else {
                    qint32 type = cargo->TypeCode;
                    // The search works on a copy; what is stored below is the number as the
                    // operator entered it.
                    QString found = number;
                    QString reeAlias;
                    accepted = FindDocInRee(type, found, 0, cargo->DocPlaces.get(), nullptr, reeAlias, 0, nullptr);
                }
                if (accepted) wait.Show(T(OplColumnText::Fixing));
            }
        } else {
            Warn(*cargo, T(OplColumnText::NoTypeFirst) + cargo->SlotText);
            // Without a type no number may stay, so the text RestoreText puts back must be empty.
            cargo->NumberText.clear();
        }
        if (!accepted) {
            cargo->RestoreText(field, cargo->NumberText);
            return;
        }
        TMasOb* places = cargo->DocPlaces.get();
        // An emptied number gives key 0 even if DocPlaces still holds an earlier document, so its
        // requisites are not filled in again.
        const qint32 key = !number.trimmed().isEmpty() && places && places->FindMesto(QStringLiteral("DOC@ID"))
                               ? places->GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger()
                               : 0;
        bool refused = false;
        {
            TOwnChange own(*cargo);
            try {
                // Another document, or none, makes the old requisites invalid. Level 2 spares the
                // type and the number. With the same key the slot is simply refreshed by
                // TakeRequisites.
                if (key != cargo->DocKey) cargo->ClearGroup(2);
                field.SetAsString(number);
                // EAbort stands for a refusal the operator has already seen: the edit is cancelled
                // below with no further message.
                if (key != 0 && !TakeRequisites(*cargo, slot, key, number, wait)) throw EAbort();
                DoRowChanged(*com);
            } catch (const EAbort&) {
                refused = true;
            } catch (const std::exception& e) {
                wait.PopAll();
                ShowAppException(e);
                refused = true;
            }
        }
        if (refused) CancelEdit(table);
        return;
    }
    TField* sumV = slot < 3 ? cargo->BoundField(SlotAliasOf(slot, "SUM") + QStringLiteral("_V")) : nullptr;
    TField* sum = slot < 3 ? cargo->SlotField(slot, "SUM") : nullptr;
    TField* kurs = slot < 3 ? cargo->SlotField(slot, "KURS") : nullptr;
    const double value = field.IsNull() ? 0.0 : field.AsFloat();
    // The currency sum leads. With SUM_V 100 a rate of 41.5 gives SUM 4150.00; with SUM_V empty
    // and SUM 4150 the same rate gives SUM_V 100.00. A rate of zero or less is not handled here
    // and goes on to TTfREE.
    if (slot < 3 && column == u"KURS" && value > 0.00005) {
        if (kod.isEmpty()) {
            Warn(*cargo, T(OplColumnText::NoCurrencyFirst));
            field.Clear();
        } else if (FloatOf(sumV) > 0.005) {
            if (sum) sum->SetAsFloat(RoundTo(FloatOf(sumV) * value, 2));
        } else if (sumV) {
            sumV->SetAsFloat(RoundTo(FloatOf(sum) / value, 2));
        }
        return;
    }
    // The test uses the absolute value, so a negative sum is converted too: -100 at 41.5 gives
    // -4150.00. Amounts under half a hundredth count as empty.
    if (slot < 3 && column == u"SUMV" && std::fabs(value) > 0.005) {
        double rate = 0;
        if (kod.isEmpty()) {
            Warn(*cargo, T(OplColumnText::NoCurrencyFirst));
            field.Clear();
        } else if (cargo->GetRate(kod, kurs, rate, cargo->SlotField(slot, "DATA"))) {
            if (sum) sum->SetAsFloat(RoundTo(value * rate, 2));
        }
        return;
    }
    if (slot < 3 && column == u"SUM" && !kod.isEmpty() && std::fabs(value) > 0.005) {
        double rate = 0;
        // If the currency sum is known, the typed sum corrects the rate: 4150 against 100 gives
        // 41.5000. Otherwise the currency sum is worked out from the slot's rate or the rate on
        // its date. A line without a currency does not get here.
        if (FloatOf(sumV) > 0.005) {
            if (kurs) kurs->SetAsFloat(RoundTo(value / FloatOf(sumV), 4));
        } else if (cargo->GetRate(kod, kurs, rate, cargo->SlotField(slot, "DATA"))) {
            if (sumV) sumV->SetAsFloat(RoundTo(value / rate, 2));
        }
        return;
    }
    if (TTfREE* ree = GetTfREE()) ree->DoFieldChange(field);
}

// --- the screen-form command ----------------------------------------------------------------

void TTfOplata::DoCallScrForm(TTfCom& com)
{
    // The cursor's column decides what opens: a slot its document, COD1 the partner's card, any
    // other column the journal's own form.
    TOplCargo* cargo = Cargo(com);
    if (!cargo || !com.Table) return;
    cargo->ReadCurrentRow();
    TWaitBox wait(QString{});
    try {
        if (cargo->CurrentSlot < 3) {
            OpenOplataDocument(*cargo, com, false);
            return;
        }
        TXTable& table = *com.Table;
        if (Same(cargo->ColumnAlias, QStringLiteral("COD1"))) {
            TField* cod1 = cargo->BoundField(QStringLiteral("COD1"));
            if (!cod1) return;
            const qint32 old = cod1->IsNull() ? 0 : FieldIntValue(*cod1);
            TField& first = table.Fields()[0];
            // The first field's value marks the row the card was called from, so that the chosen
            // code can be written there even if the table has moved meanwhile.
            const Variant r = first.AsVariant();
            const qint32 rKey = first.IsNull() ? 0 : first.AsInteger();
            qint32 code = old;
            if (!OpenPartnerCard(code) || code == old) return;
            // With no row to write to, meaning an empty table or a first field that is null or 0,
            // a new line is appended. Otherwise the table is brought back to the remembered row,
            // and if that row is gone the choice is dropped in silence.
            const bool empty = table.Bof() && table.Eof();
            if ((empty || rKey == 0) && table.State() != dsInsert) {
                table.Append();
            } else if (first.AsVariant() != r) {
                if (table.State() != dsBrowse) table.Cancel();
                if (!table.Locate(first.FieldName(), r)) throw EAbort();
            }
            EnsureEdit(table);
            if (TField* f = cargo->BoundField(QStringLiteral("COD1"))) f->SetAsInteger(code);
            return;
        }
        const QString form = com.Info ? com.Info->ScrForm.trimmed() : QString();
        if (form.isEmpty()) throw Exception(T(OplColumnText::NoJournalForm) + com.TfAlias);
        wait.Show(T(OplColumnText::OpeningForm));
        wait.PopAll();
        if (OplColumnSteps().ShowJournalForm) OplColumnSteps().ShowJournalForm(com, form);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
    }
}

// Opens the slot's document in its own register, or with `newDocument` makes a new one from it.
// The register is opened in a table separate from the journal's, so the journal's cursor does not
// move.
void OpenOplataDocument(TOplCargo& cargo, TTfCom& com, bool newDocument)
{
    cargo.ReadCurrentRow();
    TWaitBox wait(QString{});
    if (cargo.CurrentSlot > 2) {
        InfoBox(T(OplColumnText::NewByCurrent), T(OplColumnText::PutOnBasis));
        return;
    }
    // If both are missing the type is named, since a number means nothing without it.
    if (cargo.TypeCode == 0 || cargo.NumberText.trimmed().isEmpty()) {
        InfoBox(cargo.WindowCaption, T(OplColumnText::NotGiven) +
                                         (cargo.TypeCode != 0 ? T(OplColumnText::NumberWord) : T(OplColumnText::TypeWord)) +
                                         cargo.SlotText);
        return;
    }
    wait.Show(T(OplColumnText::Searching));
    qint32 code = cargo.TypeCode;
    TReeInfo type;
    if (!GetReeInfo(code, riNeedRegister, type)) return;
    const QString name = type.NAME_D.trimmed();
    const QString numbered = name + T(OplColumnText::WithNumber) + cargo.NumberText.trimmed();
    // The line has a number but no document key, as happens with a type that has no register, so
    // there is no record to look for.
    if (cargo.DocKey == 0) {
        wait.PopAll();
        InfoBox(cargo.WindowCaption, numbered + T(OplColumnText::NotFromRegister));
        return;
    }
    TTfInfo info;
    GetTfMan()->LoadInfo(type.NAME_R.trimmed(), info);
    ResolveDocFormNames(info, type.NAME_SD, QString(), QString());
    // A new document based on this one does not need this register's form, so the check applies to
    // plain opening only.
    if (!newDocument && info.ScrForm.trimmed().isEmpty()) {
        wait.PopAll();
        InfoBox(cargo.WindowCaption, info.Title.trimmed() + T(OplColumnText::NoScreenForm));
        return;
    }
    try {
        auto owned = std::make_unique<TXTable>();
        TScreenFormREE binding(std::move(owned), nullptr);
        binding.SingleDoc = 1;
        binding.SetTfInfo(info, type);
        // `owned` was moved into the binding and is empty now. The table is reached through the
        // binding and the reference is good while `binding` lives.
        TXTable& doc = binding.Table();
        // The key column is found by its element name DOC@ID, because its field name is the
        // register's own matter.
        QString idField;
        for (const auto& f : doc.TblInfo().Fields)
            if (Same(f->ElementName, QStringLiteral("DOC@ID"))) {
                idField = f->FieldName.trimmed();
                break;
            }
        if (idField.isEmpty()) {
            doc.Close();
            wait.PopAll();
            ErrorBox(cargo.WindowCaption, name + T(OplColumnText::NoKeyField));
            return;
        }
        if (!LocateDocInRee(doc, idField, cargo.DocKey)) {
            doc.Close();
            wait.PopAll();
            Warn(cargo, numbered + T(OplColumnText::NotInRegister) + CheckSkladPeriod(type, cargo.DocDate));
            return;
        }
        wait.PopAll();
        if (newDocument) NewDocByCurrent(doc, &info, nullptr, QString(), QString(), nullptr, false);
        else OpenDocScreenForm(info, doc, nullptr, 0, 0, nullptr, nullptr);
        // The alias is read before the table closes, as it is needed afterwards to refresh the
        // table forms that show the same register.
        const QString alias = doc.TblAlias();
        doc.Close();
        RefreshTableForms(alias, nullptr);
        // An MDI child is left out of the explicit repaint; where the window layer gave no
        // IsMdiChild, the window counts as not being one and is repainted.
        const auto& mdi = OplataWindowSteps().IsMdiChild;
        if (!(mdi && mdi(com)) && OplColumnSteps().Repaint) OplColumnSteps().Repaint(com);
    } catch (const EAbort&) {
        wait.PopAll();
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
    }
}
