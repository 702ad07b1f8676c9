/*
 * Fills and checks a movement row while it is being edited. Lookups and validation lead to two
 * routes: a chosen card is copied into the row by TakeCard, and an operation code is checked and
 * spread over the row by ApplyMoveOperCode, which also settles the old/new pairs of a new row.
 * TakeCard ends in ApplyMoveOperCode with code 0, so a new card starts without an operation.
 * Fields are reached by alias through TTblInfo, and an alias that is absent is passed over. While
 * the card form is open, several rules consult its state instead of the database.
 */
#include "fixedassets/movements/move_fields.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "fixedassets/movements/move_card_form.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_register.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QObject>

namespace {
QString L(const char* text) { return QString::fromLatin1(text); }

// Null means that the table description lacks the alias or the data set lacks the column. The
// helpers below treat both as a field to skip.
TField* RowField(TDataSet& row, const TTblInfo& info, const char* alias)
{
    const TTblField* f = info.FindField(L(alias));
    return f ? row.FindField(f->FieldName) : nullptr;
}
// A missing field, a null and a text of spaces all count as blank.
bool Blank(const TField* f) { return !f || f->IsNull() || f->AsString().trimmed().isEmpty(); }
QString Text(TDataSet& row, const TTblInfo& info, const char* alias)
{
    TField* f = RowField(row, info, alias);
    return Blank(f) ? QString() : f->AsString().trimmed();
}
// The value passes through a float, so a fraction is cut off: 7.9 gives 7. Null and a missing
// field both give 0, which the caller cannot tell from a stored 0.
int Int(TDataSet& row, const TTblInfo& info, const char* alias)
{
    TField* f = RowField(row, info, alias);
    return f && !f->IsNull() ? int(f->AsFloat()) : 0;
}

// The field the handler changed goes to the table's list of them, when it keeps one.
void Listed(TDataSet& row, TField* f)
{
    // The cast gives null for a data set that is no TXTable, such as a query, and then nothing is
    // listed.
    auto* x = dynamic_cast<TXTable*>(&row);
    if (f && x && x->FChangedFields) x->FChangedFields->push_back(f);
}
void Set(TDataSet& row, const TTblInfo& info, const char* alias, const TMValue& value)
{
    TField* f = RowField(row, info, alias);
    if (!f) return;
    SetFieldValue(*f, value, true);
    Listed(row, f);
}
// The field is listed even if it was empty before.
void Empty(TDataSet& row, const TTblInfo& info, const char* alias)
{
    TField* f = RowField(row, info, alias);
    if (!f) return;
    f->Clear();
    Listed(row, f);
}

bool Editing(const TDataSet& d) { return d.State() == dsEdit || d.State() == dsInsert; }

// The fifteen fields an operation code gives a row: reference field, row field.
constexpr std::pair<const char*, const char*> kOperCopy[] = {
    {"OPER_TYPE", "OPER_TYPE"}, {"COD", "OPER_COD"},     {"DOC_TYPE", "TYP_DOC"},   {"DEBT", "DEBT_OPER"},
    {"CREDIT", "CREDIT_OPER"},  {"LEADER", "LEADER"},    {"C_CHANGE", "C_CHANGE"},  {"CONS", "CONS"},
    {"POK_NB", "POK_NB"},       {"NAIM_POC_NB", "NAIM_POC_NB"}, {"KOD_NU1", "KOD_NU1"}, {"KOD_NAIM1", "KOD_NAIM1"},
    {"KOD_NU2", "KOD_NU2"},     {"KOD_NAIM2", "KOD_NAIM2"}, {"PR_MOD", "PR_MOD"},
};

// The twenty-four copies of a card into a row: card field, row field.
constexpr std::pair<const char*, const char*> kCardCopy[] = {
    {"COD", "COD"},         {"SUBCOD", "SUBCOD"},     {"INW", "INW"},         {"RAZDEL", "RAZDEL"},
    {"OTDEL", "OTDEL"},     {"CH_ZT", "CH_ZT"},       {"CTOIM", "E_CTOIM"},   {"CTOIM", "CTOIM"},
    {"S_IZNOC", "E_IZNOC"}, {"S_IZNOC", "S_IZNOC"},   {"CTOIV", "CTOIV"},     {"CTOIV", "E_CTOIV"},
    {"S_IZNOV", "S_IZNOV"}, {"S_IZNOV", "E_IZNOV"},   {"OTDEL", "OTD_OLD"},   {"CONS", "CONS"},
    {"CH_ZT", "CH_ZT_OLD"}, {"MOL", "MOL"},           {"MOL", "MOL_OLD"},     {"N_PERV_K", "CTOIM_N"},
    {"N_PERV_K", "E_CTOIM_N"}, {"SUBCOD", "SUBCOD_OLD"}, {"KOL", "KOL"},     {"KOL", "KOL_OLD"},
};

// The fields each type keeps fixed, with the name shown in the question.
struct TFixedField {
    const char* Field;
    const char16_t* Shown;
};
// The question is put together as Opening, Shown and a common tail. The spaces inside Shown
// separate the parts.
struct TFixedFields {
    int TypeIndex;  // -1: any other type
    const char16_t* Opening;
    std::vector<TFixedField> Fields;
};
// The row with -1 has to stay last: ConfirmFixedMoveFieldChange takes the last row as its default.
const std::vector<TFixedFields>& FixedFields()
{
    static const std::vector<TFixedFields> rows = {
        {0, u"В операции поступления поле",
         {{"OTD_OLD", u" 'Старый отдел' "}, {"MOL_OLD", u" 'Старое МОЛ' "}, {"SUBCOD_OLD", u" 'Старая группа' "}}},
        {1, u"В операции ввода поле",
         {{"OTD_OLD", u" 'Старый отдел' "}, {"MOL_OLD", u" 'Старое МОЛ' "}, {"SUBCOD_OLD", u" 'Старая группа' "}}},
        {2, u"В операции выбытия поле",
         {{"OTDEL", u" 'Отдел' "},
          {"OTD_OLD", u" 'Старый Отдел' "},
          {"MOL", u" 'Новое МОЛ' "},
          {"MOL_OLD", u" 'Старое МОЛ' "},
          {"SUBCOD", u" 'Новая группа' "},
          {"SUBCOD_OLD", u" 'Старая группа' "}}},
        {-1, u"В данной операции поле",
         {{"OTD_OLD", u" 'Старый отдел' "}, {"MOL_OLD", u" 'Старое МОЛ' "}, {"SUBCOD_OLD", u" 'Старая группа' "}}},
    };
    return rows;
}

// The card form handed to the rules, while it is open.
const TOCCardFormState* OpenCardForm(const TOCCardFormState* card) { return card && card->Open ? card : nullptr; }

// The operation now open was started by the open card form for its type.
bool CardFixedOperType(const TOCCardFormState* card)
{
    const TOCCardFormState* form = OpenCardForm(card);
    return form && form->Form && form->Form->Marks().TypeFixed;
}

// The card of the row read by its code (the open card form's working row): CONS, -1 when
// there is no card.
int CardCons(TDataSet& row, const TTblInfo& info, const TOCCardFormState* card)
{
    const TOCCardFormState* form = OpenCardForm(card);
    // The form's working row wins over the stored card. Without a working table the query below
    // answers even while the form is open.
    if (form && form->CardTable) {
        TField* f = form->CardTable->FindField(QStringLiteral("CONS"));
        return f && !f->IsNull() ? int(f->AsFloat()) : 0;
    }
    TTblInfo nom;
    if (!GetTblMan()->GetTblInfo(L("OC_NOM"), nom)) return -1;
    const int kind = nom.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = nom.Database;
    q.SQL << L("SELECT ") + SqlIdentifier(nom.FieldNameByAlias(L("CONS")), kind) + L(" FROM ") +
                 SqlIdentifier(nom.PhysicalName, kind, true)
          << L("WHERE ") + SqlIdentifier(nom.FieldNameByAlias(L("COD")), kind) + L(" = :COD");
    q.ParamByName(L("COD")).SetAsInteger(Int(row, info, "COD"));
    q.Open();
    if (q.Eof()) return -1;
    // A card whose CONS is null gives 0, not conserved. The result -1 is kept for a card that
    // could not be found.
    return q.Fields()[0].IsNull() ? 0 : int(q.Fields()[0].AsFloat());
}

// Reads the card of an inventory number into the row and empties its operation.
void TakeCard(TDataSet& row, const TTblInfo& info, TDataSet& card, const TTblInfo& cardInfo, const TOCCardFormState* form)
{
    // The card goes in first and the operation is emptied afterwards. CONS belongs to both copy
    // lists, so the card's value is written here and cleared again by code 0; with the order
    // reversed it would remain in the row.
    CardToMoveRow(cardInfo, card, info, row);
    QString message;
    if (!ApplyMoveOperCode(0, row, info, message, form)) throw Exception(message);
}

QString CardNotFound(const QString& inw)
{
    return QStringLiteral("Карточка основного средства с \nинвентарным номером ") + inw + QStringLiteral(" не обнаружена");
}
}  // namespace

// --- the card snapshot ---

void CardToMoveRow(const TTblInfo& cardInfo, TDataSet& card, const TTblInfo& rowInfo, TDataSet& row)
{
    // The field names are resolved anew for this one copy. A kept TCardCopyFields spares that work
    // when many rows are filled.
    TCardCopyFields(cardInfo, rowInfo).Copy(card, row);
}

// A pair is dropped when either table lacks its alias, so names_ can be shorter than kCardCopy but
// keeps its order. The position lists at_ and rowAt_ run parallel to names_.
TCardCopyFields::TCardCopyFields(const TTblInfo& cardInfo, const TTblInfo& rowInfo)
{
    for (const auto& [from, to] : kCardCopy) {
        const TTblField* cf = cardInfo.FindField(L(from));
        const TTblField* rf = rowInfo.FindField(L(to));
        if (cf && rf) names_.emplace_back(cf->FieldName, rf->FieldName);
    }
}

namespace {
// Whether the data set's fields bear the names in that order (compared exactly); with
// `take`, the names become the data set's.
bool SameShape(const TDataSet& dataSet, std::vector<QString>& names, bool take)
{
    // Stored positions hold only while count, order and names all agree: COD, INW against INW, COD
    // is another shape, although the fields are the same.
    const TFields& fields = dataSet.Fields();
    bool same = size_t(fields.Count()) == names.size();
    for (size_t i = 0; same && i < names.size(); ++i) same = fields[int(i)].FieldName() == names[i];
    if (!same && take) {
        names.clear();
        for (int i = 0; i < fields.Count(); ++i) names.push_back(fields[i].FieldName());
    }
    return same;
}
}  // namespace

// The method is const but refreshes the remembered shapes and positions, so one object must not be
// used by two threads at once.
void TCardCopyFields::Copy(TDataSet& card, TDataSet& row) const
{
    // The row's table, when it is one, is found once for all the copies.
    auto* table = dynamic_cast<TXTable*>(&row);
    // Both shapes are compared before the test below. Joined in one condition, a changed card
    // would cut the evaluation short and leave the row's shape out of date.
    const bool sameCard = SameShape(card, cardShape_, true);
    const bool sameRow = SameShape(row, rowShape_, true);
    // The size test covers the first call: two data sets without fields match the empty remembered
    // shapes although no positions were worked out yet.
    if (!sameCard || !sameRow || at_.size() != names_.size()) {
        at_.clear();
        for (const auto& [from, to] : names_) {
            const TField* source = card.FindField(from);
            const TField* target = row.FindField(to);
            // A field that is not found gets -1 instead of being left out, so that at_[i] still
            // belongs to names_[i].
            at_.emplace_back(source ? source->Index() : -1, target ? target->Index() : -1);
        }
    }
    for (size_t i = 0; i < names_.size(); ++i) {
        // The try stands inside the loop, so a failure costs one pair. A target is listed as
        // changed only after its value was written.
        try {
            const auto [from, to] = at_[i];
            if (from < 0 || to < 0) continue;
            TField* source = &card.Fields()[from];
            TField* target = &row.Fields()[to];
            SetFieldValue(*target, TMValue(source), true);
            if (table && table->FChangedFields) table->FChangedFields->push_back(target);
        } catch (const std::exception&) {
            // A copy that fails is left out; the others go on.
        }
    }
}

// The shape kept here is separate from rowShape_. If the two were shared, a refresh by one Copy
// would make the other take its old positions for current ones.
void TCardCopyFields::FindRowFields(TDataSet& row) const
{
    if (SameShape(row, valuesRowShape_, true) && rowAt_.size() == names_.size()) return;
    rowAt_.clear();
    for (const auto& [from, to] : names_) {
        const TField* target = row.FindField(to);
        rowAt_.push_back(target ? target->Index() : -1);
    }
}

// The values must stand in the order of names_: card[i] goes to the row field of pair i. An empty
// optional leaves its field untouched, and a list shorter than names_ leaves the remaining fields
// as they were.
void TCardCopyFields::Copy(const std::vector<std::optional<TMValue>>& card, TDataSet& row) const
{
    auto* table = dynamic_cast<TXTable*>(&row);
    FindRowFields(row);
    for (size_t i = 0; i < names_.size() && i < card.size(); ++i) {
        try {
            const int to = rowAt_[i];
            if (!card[i] || to < 0) continue;
            TField* target = &row.Fields()[to];
            SetFieldValue(*target, *card[i], true);
            if (table && table->FChangedFields) table->FChangedFields->push_back(target);
        } catch (const std::exception&) {
            // A copy that fails is left out; the others go on.
        }
    }
}

// --- the pairs ---

void NormaliseMoveFields(TDataSet& row, const TTblInfo& info, bool withDefaultCode)
{
    const QString typeText = info.FindField(L("OPER_TYPE")) ? Text(row, info, "OPER_TYPE") : QString();
    // Index 0 is a receipt, 1 putting into use and 2 a disposal. A table without OPER_TYPE gets -1
    // and is treated by the general rule for pairs.
    const int type = info.FindField(L("OPER_TYPE")) ? MoveOperTypeIndex(typeText) : -1;
    static const std::pair<const char*, const char*> kPairs[] = {
        {"OTDEL", "OTD_OLD"}, {"MOL", "MOL_OLD"}, {"SUBCOD", "SUBCOD_OLD"}};
    // A receipt keeps only the new side, a disposal only the old one, and other types fill a blank
    // side from the other. With OTDEL blank and OTD_OLD 5, a receipt ends with 5 and null, a
    // disposal with null and 5, another type with 5 and 5. Two filled sides, 5 and 7, stay as they
    // are for another type.
    for (const auto& [now, old] : kPairs) {
        TField* n = RowField(row, info, now);
        TField* o = RowField(row, info, old);
        if (!n || !o) continue;
        if (type == 0) {
            // The value has to be taken over before the old side is cleared, or it would be lost.
            // The disposal branch below does the same in the other direction.
            if (Blank(n)) SetFieldValue(*n, TMValue(o), true);
            o->Clear();
        } else if (type == 2) {
            if (Blank(o)) SetFieldValue(*o, TMValue(n), true);
            n->Clear();
        } else if (Blank(o)) {
            SetFieldValue(*o, TMValue(n), true);
        } else if (Blank(n)) {
            SetFieldValue(*n, TMValue(o), true);
        }
    }
    // A receipt has no earlier state, so the values taken from the card as the state before are
    // emptied. The E_ fields from the same card are not in this list and keep their values.
    if (type == 0)
        for (const char* f : {"CONS", "CTOIM", "S_IZNOC", "CTOIV", "S_IZNOV", "CTOIM_N", "KOL_OLD"})
            if (TField* field = RowField(row, info, f)) field->Clear();
    // The default code replaces the one in the row, so a caller that has just set a code passes
    // false.
    if (withDefaultCode && !typeText.isEmpty()) {
        int docType = 0;
        const int code = DefaultMoveOper(typeText, &docType);
        Set(row, info, "OPER_COD", TMValue(code));
        // docType starts at 0, and without a positive type the row keeps its TYP_DOC.
        if (docType > 0) Set(row, info, "TYP_DOC", TMValue(docType));
    }
    // These fields are listed whether or not their values changed above.
    for (const char* f : {"OTDEL", "OTD_OLD", "MOL", "MOL_OLD", "SUBCOD", "SUBCOD_OLD", "CONS"})
        Listed(row, RowField(row, info, f));
}

// --- applying an operation code ---

bool ApplyMoveOperCode(int code, TDataSet& row, const TTblInfo& info, QString& message, const TOCCardFormState* card)
{
    // A refusal comes back as false with a message, except for the stored duplicate found by the
    // query below, which raises. Callers have to expect both. The checks come before the first
    // copy, so a refused code leaves the row as it was.
    TXTable* opers = OCMovesTable();
    if (!opers) {
        message = MoveText(MoveMsg::NoOperReference);
        return false;
    }
    // A row with a document number keeps its document: the code then changes neither its type nor
    // its number, ID and date.
    const bool hasDocument = !Text(row, info, "NOM_DOC").isEmpty();
    const TOCCardFormState* form = OpenCardForm(card);
    // LocateMoveOper moves the shared reference table to the code's record, and operField reads
    // from that record. Nothing in between may move the table.
    if (code > 0 && LocateMoveOper(code)) {
        const TTblInfo& oi = opers->TblInfo();
        auto operField = [&](const char* alias) -> TField* {
            const TTblField* f = oi.FindField(L(alias));
            return f ? opers->FindField(f->FieldName) : nullptr;
        };
        TField* typeField = operField("OPER_TYPE");
        const QString t = typeField && !typeField->IsNull() ? typeField->AsString().trimmed() : QString();
        const int index = MoveOperTypeIndex(t);
        TField* consField = operField("CONS");
        const int operCons = consField && !consField->IsNull() ? int(consField->AsFloat()) : 0;
        // Types up to index 2 may occur once per card. With the form closed the stored rows are
        // counted; with it open the form's MoveTypes list is asked instead.
        if (index <= 2 && !form) {
            // The row itself is not counted: giving a stored row another code of its type is
            // no second operation.
            const int kind = info.EffectiveServerKind();
            TQuery q;
            q.DatabaseName = info.Database;
            q.SQL << L("SELECT COUNT(*) FROM ") + SqlIdentifier(info.PhysicalName, kind, true)
                  << L("WHERE ") + SqlIdentifier(info.FieldNameByAlias(L("COD")), kind) + L(" = :COD AND ") +
                         SqlIdentifier(info.FieldNameByAlias(L("OPER_TYPE")), kind) + L(" = :T") +
                         (info.FindField(L("ID")) ? L(" AND ") + SqlIdentifier(info.FieldNameByAlias(L("ID")), kind) +
                                                        L(" <> :ID")
                                                  : QString());
            q.ParamByName(L("COD")).SetAsInteger(Int(row, info, "COD"));
            q.ParamByName(L("T")).SetAsString(t);
            // With this row as ID 7, a stored row 7 of the same type counts 0 and passes, while a
            // row 9 of that type counts 1 and is refused. A row without an ID yet binds 0.
            if (info.FindField(L("ID"))) q.ParamByName(L("ID")).SetAsInteger(Int(row, info, "ID"));
            q.Open();
            if (!q.Eof() && q.Fields()[0].AsFloat() > 0) throw Exception(MoveText(MoveMsg::OperUnique));
        }
        // Only an inserted row is tested here. The type of a row already in the form can be in
        // MoveTypes because of that very row, which would then be refused as its own duplicate.
        if (index <= 2 && form && form->MoveTypes.contains(t) && row.State() == dsInsert) {
            message = MoveText(MoveMsg::OperUnique);
            return false;
        }
        // As long as the open form's list holds no receipt, ПОСТ is the only type accepted.
        if (form && form->MoveGrid && !form->MoveTypes.contains(QStringLiteral("ПОСТ")) && t != QStringLiteral("ПОСТ")) {
            message = MoveText(MoveMsg::ReceiveFirst);
            return false;
        }
        // CONS 1 in the code conserves the card and 0 ends the conservation. Code 1 on a card with
        // 1 and code 0 on a card with 0 are refused; 1 on 0 and 0 on 1 pass.
        if (index == 4) {
            const int cardCons = CardCons(row, info, form);
            // Without a card the conservation is refused as for an unconserved one.
            if (cardCons < 0) {
                message = CardNotFound(Text(row, info, "INW"));
                return false;
            }
            if (operCons == 0 && cardCons == 0) {
                message = MoveText(MoveMsg::ConserveFirst);
                return false;
            }
            if (operCons == 1 && cardCons == 1) {
                message = MoveText(MoveMsg::AlreadyConserved);
                return false;
            }
        }
        for (const auto& [from, to] : kOperCopy) {
            if (qstrcmp(to, "TYP_DOC") == 0 && hasDocument) continue;
            TField* source = operField(from);
            TField* target = RowField(row, info, to);
            if (!source || !target) continue;
            // A document type kept as a text that is no number names no document type.
            if (qstrcmp(to, "TYP_DOC") == 0 && !source->IsNull()) {
                bool number = true;
                const QString t = source->AsString().trimmed();
                if (!t.isEmpty()) t.toDouble(&number);
                // "12" is copied and a blank text too, but a word leaves the row's own TYP_DOC in
                // place.
                if (!number) continue;
            }
            SetFieldValue(*target, TMValue(source), true);
            Listed(row, target);
        }
        // The pairs depend on OPER_TYPE, so this has to follow the copies above. An existing row
        // keeps its departments, persons and groups when it gets another code.
        if (row.State() == dsInsert) NormaliseMoveFields(row, info, false);
    } else if (code > 0) {
        message = MoveText(MoveMsg::NoOperCode);
        return false;
    } else if (code == 0) {
        // Code 0 takes the operation away: the same fields that a code fills are emptied, with the
        // type of an existing document spared.
        for (const auto& [from, to] : kOperCopy) {
            if (qstrcmp(to, "TYP_DOC") == 0 && hasDocument) continue;
            Empty(row, info, to);
        }
    }
    // Without a number, a leftover document ID or date would point to a document the row does not
    // name. A negative code passes both branches above and reaches only this step.
    if (!hasDocument)
        for (const char* f : {"NOM_DOC", "ID_DOC", "DATE_DOC"}) Empty(row, info, f);
    return true;
}

// --- the table form's events ---

void MoveFieldLookup(TXTable& table, TField& field, const QString& alias, QObject* owner, const TOCCardFormState* card)
{
    const TTblInfo& info = table.TblInfo();
    // Errors end in this method: they are shown to the user, and an EAbort passes silently.
    // MoveFieldValidate, in contrast, lets its exceptions out to the caller.
    try {
        if (alias.compare(L("OPER_COD"), Qt::CaseInsensitive) == 0) {
            if (Text(table, info, "INW").isEmpty()) throw Exception(MoveText(MoveMsg::GiveInventoryNumber));
            TXTable opers;
            if (!GetTblMan()->OpenTable(L("OC_MOVES"), opers)) return;
            const QString type = Text(table, info, "OPER_TYPE");
            // A new row may take a code of any type, unless the open card form has already fixed
            // the type of the operation.
            if ((table.State() != dsInsert && !type.isEmpty()) || CardFixedOperType(card)) {
                // Only the codes of the row's type: compared in the record filter, no SQL.
                const QString physical = opers.TblInfo().FieldNameByAlias(L("OPER_TYPE"));
                // Both texts are captured by value because physical goes out of scope at the end
                // of this block, before LookupEx shows the filtered table.
                opers.SetOnFilterRecord([physical, type](TDataSet& d, bool& accept) {
                    TField* f = d.FindField(physical);
                    accept = f && f->AsString().trimmed() == type;
                });
                opers.SetXFiltered(true);
            }
            if (!GetTfMan()->LookupEx(owner, opers, nullptr, nullptr, L("OC_MOVES"))) return;
            // Editing starts only after a choice was made, so a cancelled lookup leaves the row's
            // state alone.
            if (!Editing(table)) table.Edit();
            TField* cod = opers.FindField(opers.TblInfo().FieldNameByAlias(L("COD")));
            // Just the code is written here. Spreading the operation over the row is the work of
            // MoveFieldValidate through ApplyMoveOperCode.
            if (cod) field.SetAsFloat(cod->AsFloat());
            return;
        }
        if (alias.compare(L("INW"), Qt::CaseInsensitive) == 0) {
            if (OpenCardForm(card) || table.State() != dsInsert) throw Exception(MoveText(MoveMsg::InventoryFixed));
            TXTable cards;
            if (!GetTblMan()->OpenTable(L("OC_NOM"), cards)) return;
            if (!GetTfMan()->LookupEx(owner, cards, nullptr, nullptr, L("OC_NOM"))) return;
            if (!Editing(table)) table.Edit();
            // TakeCard writes INW and COD, for which MoveFieldValidate would read a card by
            // itself. The flag makes its next call return at once.
            table.SkipFieldEvent = 1;
            TakeCard(table, info, cards, cards.TblInfo(), card);
            table.SkipFieldEvent = 0;
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // An exception from TakeCard skips the reset above. Left set, the flag would swallow the
        // validation of the user's next change.
        table.SkipFieldEvent = 0;
        ShowAppException(e);
    }
}

void MoveFieldValidate(TXTable& table, TField& field, const QString& alias, const TOCCardFormState* card)
{
    // The flag works once: it is cleared when it is used, so one setting skips one validation.
    if (table.SkipFieldEvent) {
        table.SkipFieldEvent = 0;
        return;
    }
    const TTblInfo& info = table.TblInfo();
    if (alias.compare(L("OPER_COD"), Qt::CaseInsensitive) == 0) {
        if (Text(table, info, "INW").isEmpty()) throw Exception(MoveText(MoveMsg::GiveInventoryNumber));
        // An emptied code field counts as 0, which makes ApplyMoveOperCode empty the operation.
        const int code = field.IsNull() ? 0 : int(field.AsFloat());
        if (table.State() != dsInsert || CardFixedOperType(card)) {
            // Negative means an unknown code, 0 a code of another type, and a positive result lets
            // the change go on. An existing row can thus change its code but not its type.
            const int r = MoveOperOfType(Text(table, info, "OPER_TYPE"), code);
            if (r < 0) throw Exception(MoveText(MoveMsg::OperNotFound));
            if (r == 0) throw Exception(MoveText(MoveMsg::OperOtherType));
        }
        QString message;
        if (!ApplyMoveOperCode(code, table, info, message, card)) throw Exception(message);
    } else if (alias.compare(L("INW"), Qt::CaseInsensitive) == 0) {
        const QString inw = field.AsString().trimmed();
        TTblInfo nom;
        if (!GetTblMan()->GetTblInfo(L("OC_NOM"), nom)) throw Exception(CardNotFound(inw));
        const int kind = nom.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = nom.Database;
        // The whole card is read because TakeCard picks the fields to copy by name. If several
        // cards match, the first one returned is used.
        q.SQL << L("SELECT * FROM ") + SqlIdentifier(nom.PhysicalName, kind, true)
              << L("WHERE ") + SqlIdentifier(nom.FieldNameByAlias(L("INW")), kind) + L(" = :INW");
        q.ParamByName(L("INW")).SetAsString(field.AsString());
        q.Open();
        if (q.Eof()) throw Exception(CardNotFound(inw));
        TakeCard(table, info, q, nom, card);
    } else if (alias.compare(L("COD"), Qt::CaseInsensitive) == 0 && table.State() == dsInsert && !OpenCardForm(card) &&
               !field.IsNull()) {
        // A new row of the movement table takes its card by the card's code as well: its
        // inventory number, department, person and group come with it.
        TTblInfo nom;
        const QString code = field.AsString().trimmed();
        bool number = false;
        // "12" gives 12, while "12a" or a number beyond the range of int fails and is answered
        // like a card that does not exist.
        const int cod = code.toInt(&number);
        if (!number || !GetTblMan()->GetTblInfo(L("OC_NOM"), nom)) throw Exception(MoveText(MoveMsg::CardCodeNotFound).arg(code));
        const int kind = nom.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = nom.Database;
        q.SQL << L("SELECT * FROM ") + SqlIdentifier(nom.PhysicalName, kind, true)
              << L("WHERE ") + SqlIdentifier(nom.FieldNameByAlias(L("COD")), kind) + L(" = :COD");
        q.ParamByName(L("COD")).SetAsInteger(cod);
        q.Open();
        if (q.Eof()) throw Exception(MoveText(MoveMsg::CardCodeNotFound).arg(code));
        TakeCard(table, info, q, nom, card);
    }
    // The type is read after the branches above, so a newly applied code already decides which
    // fields are fixed. A refusal raises, and the field is then not listed as changed.
    ConfirmFixedMoveFieldChange(MoveOperTypeIndex(Text(table, info, "OPER_TYPE")), alias);
    Listed(table, &field);
}

void MoveBeforeEditCell(TXTable& table, const QString& alias, const TOCCardFormState* card)
{
    const TOCCardFormState* form = OpenCardForm(card);
    // On a new card none of the cell rules below apply.
    if (form && form->NewCard) return;
    const TTblInfo& info = table.TblInfo();
    const int type = MoveOperTypeIndex(Text(table, info, "OPER_TYPE"));
    auto is = [&](const char* a) { return alias.compare(L(a), Qt::CaseInsensitive) == 0; };
    // A stored row whose inventory number is blank may still be given one.
    if (is("INW") && !Text(table, info, "INW").isEmpty() && table.State() != dsInsert)
        throw Exception(MoveText(MoveMsg::InventoryFixed));
    if (is("OPER_COD") && Text(table, info, "INW").isEmpty()) throw Exception(MoveText(MoveMsg::GiveInventoryNumber));
    // These two refusals match NormaliseMoveFields, which empties OTDEL for a disposal and OTD_OLD
    // for a receipt.
    if (is("OTDEL") && type == 2) throw Exception(MoveText(MoveMsg::DisposalNoDept));
    if (is("OTD_OLD") && type == 0) throw Exception(MoveText(MoveMsg::ReceiptNoDept));
}

// --- the fixed fields ---

void ConfirmFixedMoveFieldChange(int typeIndex, const QString& fieldAlias)
{
    const auto& rows = FixedFields();
    // The default is the last row, for any other type; the loop replaces it when the index has a
    // row of its own. Index 3, for example, finds none and keeps the default.
    const TFixedFields* row = &rows.back();
    for (const TFixedFields& r : rows)
        if (r.TypeIndex == typeIndex) row = &r;
    for (const TFixedField& f : row->Fields) {
        if (fieldAlias.compare(L(f.Field), Qt::CaseInsensitive) != 0) continue;
        const QString text =
            QString::fromUtf16(row->Opening) + QString::fromUtf16(f.Shown) + MoveText(MoveMsg::FixedFieldTail);
        // No is the preset answer, and anything but Yes stops the change with EAbort, which
        // MoveFieldLookup swallows without a message.
        if (GetPrompts().Message(TMsgKind::Confirmation, MoveText(MoveMsg::FixedFieldCaption), text, mbYes | mbNo,
                                 mrNo) != mrYes)
            throw EAbort();
        return;
    }
}

// --- hooks ---

void PutMovePeriod(TDataSet& row, const TTblInfo& info)
{
    TField* period = RowField(row, info, "PERIOD");
    TField* date = RowField(row, info, "OPER_DATE");
    // A row without an operation date keeps the period it has.
    if (!period || !date || date->IsNull()) return;
    const QString text = TOCPeriod::PeriodOfDate(TMDate(date->AsDateTime(), false));
    // A period that is already right is not written again, so the field is touched only when the
    // month differs.
    if (text.isEmpty() || (!period->IsNull() && period->AsString().trimmed() == text)) return;
    SetFieldValue(*period, TMValue(text), true);
}

void MarkMoveFieldsTracked(TTfCom* com, TXTable& table)
{
    // The table of the form object takes precedence; the second argument serves when there is no
    // form object or it has no table.
    TXTable& t = com && com->Table ? *com->Table : table;
    for (const char* name : kTrackedMoveFields) {
        TTblField* f = t.TblInfo().FindField(L(name));
        if (!f) continue;
        // This mark goes to the two aliases that MoveFieldLookup serves.
        if (qstrcmp(name, "OPER_COD") == 0 || qstrcmp(name, "INW") == 0) f->HandlerMarks[2] = true;
        f->HandlerMarks[0] = true;
        f->HandlerMarks[1] = true;
    }
    // A new row's card may be given by its code: the code is validated as the inventory
    // number is.
    if (TTblField* cod = t.TblInfo().FindField(L("COD"))) cod->HandlerMarks[0] = true;
    t.FPostInTransaction = true;
    // Whatever road the row is posted by, it keeps the month of its operation date.
    TXTable* rows = &t;
    // The handler replaces one set earlier. It holds a pointer to its own table and reads the
    // table description when a row is checked, not now.
    t.FOnRecordChecked2 = [rows](TDataSet& row) { PutMovePeriod(row, rows->TblInfo()); };
}

void AddMovePostingMenu(TTfCom& com)
{
    const TTfInfo* tf = com.Info;
    if (!tf || !com.Form) return;
    if (com.Table && com.Table->TblAlias().compare(L("OC_MOVE"), Qt::CaseInsensitive) != 0) return;
    if (!com.Table) return;
    // The commands keep this pointer and use it when they are chosen, so the form object has to
    // outlive its menu.
    TTfCom* c = &com;
    com.Form->AddPopupSeparator();
    com.Form->AddPopupCommand(MoveText(MoveMsg::PostEntry), QStringLiteral("CTRL+F2"),
                              [c] { GetOCEntries().PostAssetOperation(*c); });
    com.Form->AddPopupCommand(MoveText(MoveMsg::DeleteEntry), QStringLiteral("Ctrl+Del"),
                              [c] { GetOCEntries().DeleteAssetEntry(*c); });
}

void CancelTfComShow(TTfCom* com)
{
    if (com) com->Cancel = true;
}

// The static type of the argument selects the overload: a pointer passed as QObject* comes here
// and no Cancel flag is set, whatever object it points to.
void CancelTfComShow(QObject*) {}
