/*
 * Serves two events of a grid column, the F7 look-up and the change of a value. The entry points
 * find the field's description in its table and test it against the known columns in a fixed
 * order; the first match handles the event. The handler gathers the related fields, many of which
 * may be absent, asks the user or searches for a document, and writes the results into the row. F7
 * first makes the row editable, while a change handler writes straight into the row.
 * InstallRegisterLookups must run before the register component can reach either entry point
 * through its steps.
 */
#include "platform/base/utf16_text.h"
#include "tables/tbl_messages.h"
#include "documents/ree_lookups.h"

#include "accounting/doc_types.h"
#include "accounting/gx_class.h"
#include "accounting/settle_month.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/rounding.h"
#include "documents/contracts.h"
#include "documents/doc_find.h"
#include "documents/ree_guards.h"
#include "documents/ree_handlers.h"
#include "documents/ree_places.h"
#include "documents/ree_window.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"

#include <optional>

TReeLookupSteps& ReeLookupSteps()
{
    // One shared set, built on the first call and kept until the program ends. Its members start
    // empty, so the code below tests each step before calling it.
    static TReeLookupSteps steps;
    return steps;
}

namespace {

// The match is by the address of the field object, not by its name. Null means the table does not
// describe the field, and both entry points then do nothing.
const TTblField* DescOf(TXTable& table, const TField& field)
{
    for (const auto& d : table.TblInfo().Fields)
        if (d->Field == &field) return d.get();
    return nullptr;
}

// A special column and the way its related columns are found: by place names when the column
// was known by its place, by field aliases when by its alias.
struct TColumn {
    TXTable* table = nullptr;
    // Set by Recognise and read by Related: it decides which of the two names passed there is
    // used, so each caller supplies both.
    bool byPlace = false;
    // The related column of the place or the alias; a raising one fails the table layer's way.
    TField* Related(const QString& place, const QString& alias, bool raising = false) const
    {
        if (byPlace) return FindFieldByPlace(*table, place, raising ? 2 : 0);
        if (alias.isEmpty()) return nullptr;
        if (raising) return &table->FieldByAlias(alias);
        const TTblField* d = table->TblInfo().FindField(alias);
        // Null both for an alias the table does not know and for a described column with no open
        // field. Quiet accepts either, so optional columns need no test of their own.
        return d ? d->Field : nullptr;
    }
};

// The column is of the kind when its place or its alias is the kind's (exactly), and its
// table is not the excluded one.
std::optional<TColumn> Recognise(TXTable& table, const TTblField& desc, const char* place, const char* alias,
                                 const char* excluded = nullptr)
{
    // Tested before the names, so in the excluded table the column is not recognised even when its
    // place and alias both fit, and the entry point goes on to its later branches.
    if (excluded && table.TblAlias() == QLatin1String(excluded)) return std::nullopt;
    // The place wins over the alias: a column that fits both finds its related columns by places.
    if (place && desc.ElementName == QLatin1String(place)) return TColumn{&table, true};
    if (alias && desc.Alias == QLatin1String(alias)) return TColumn{&table, false};
    return std::nullopt;
}

bool IsAvotM(TXTable& table) { return table.TblAlias() == u"AVOT_M"; }

void Quiet(TField* field, const TMValue& value)
{
    // The last argument keeps the field handlers from running. With them on, writing a found
    // number would come back through ReeFieldChange and start a second search.
    if (field) SetFieldValue(*field, value, true);
}

bool EditorMode(TXTable& table, TField* field, bool on)
{
    // With no service set the requested state is returned, so switching the editor on counts as a
    // success and the writes go ahead.
    const auto& mode = RefBookServices().EditorMode;
    return mode ? mode(table, field, on) : on;
}

// The row made editable: a new one in an empty table, else edit mode.
void MakeEditable(TXTable& table)
{
    // Tested first so that a row already being inserted is kept, and no second one is appended to
    // a table that is still empty.
    if (table.State() == dsInsert) return;
    if (table.Bof() && table.Eof()) {
        if (const auto& append = ReeLookupSteps().AppendRow) append(table);
        else table.Append();
    } else if (table.State() != dsEdit) {
        table.Edit();
    }
}

// A chosen value taken into the row: the posted-document guard, the row editable, the grid's
// in-place editor on; the writes, then the editor off. False when nothing may be written.
template <class Writes>
bool TakeValue(TXTable& table, TField& field, Writes&& writes)
{
    // The guard comes before MakeEditable, so a refused document gets neither a new row nor the
    // edit state.
    if (!CanEditPostedDoc(table)) return false;
    MakeEditable(table);
    if (!EditorMode(table, &field, true)) return false;
    // Built only after the editor was switched on. Its destructor switches the editor off on every
    // way out, also when one of the writes raises.
    struct TEditorOff {
        TXTable& table;
        TField& field;
        ~TEditorOff() { EditorMode(table, &field, false); }
    } off{table, field};
    writes();
    return true;
}

// An array without the place gives 0, the same value the change handlers write when no document is
// found.
qint32 DocIdOf(TMasOb& array) { return array.FindMesto(QStringLiteral("DOC@ID")) ? array.GetValue(QStringLiteral("DOC@ID")).AsInteger() : 0; }
// An array without a date place gives a default date, so the row does not keep the date of the
// document it named before.
TMValue DocDateOf(TMasOb& array)
{
    if (TMesto* date = array.FindMesto(QStringLiteral("DOC@DATA_D"))) return TMValue(TMDate(date->Value));
    return TMValue(TMDate());
}

// The name of a document type, "Документ" for type 0 or a type SPR_DOK does not know.
QString TypeName(qint32 type)
{
    if (type == 0) return T(ReeLookupText::NoTypeName);
    TReeInfo info;
    qint32 code = type;
    if (!GetReeInfo(code, riQuiet, info)) return T(ReeLookupText::NoTypeName);
    // Trimmed because the number mark is joined on directly and brings its own space.
    return info.NAME_D.trimmed();
}

// The comment's base: its text up to and including the first " № ", else the name of the
// type followed by " № ".
QString CommentBase(TField* comment, qint32 type)
{
    const QString mark = T(ReeLookupText::NumberMark);
    const QString text = comment ? comment->AsString() : QString();
    const qsizetype at = text.indexOf(mark);
    // Wording put before the mark survives a new number: "Оплата № 12" gives "Оплата № ", and the
    // caller adds 15 to make "Оплата № 15". Everything after the first mark is dropped.
    if (at >= 0) return text.left(at + mark.size());
    return TypeName(type) + mark;
}

// The search options of a basis or an embedded document by the related columns there are.
struct TSearch {
    int options = 0;
    // When false, FindDoc passes no array to the search, and the caller's array stays empty.
    bool withArray = false;
};
TSearch BasisSearch(TField* date, TField* id)
{
    // The date is tested first because it is read from the array's places, so fdNoPlaces must not
    // be given. With only an identifier column fdNoPlaces is added, and with neither column no
    // array is asked for.
    if (date) return {fdNoRegister | fdNoSums, true};
    if (id) return {fdNoRegister | fdNoPlaces, true};
    return {fdNoRegister, false};
}

// The number goes both ways: F7 passes an empty text and a change passes the typed one, and the
// callers write back whatever the search left in it.
bool FindDoc(qint32 type, QString& number, const TSearch& how, TMasOb& array)
{
    QString alias;
    return FindDocInRee(type, number, how.options, how.withArray ? &array : nullptr, nullptr, alias, 0, nullptr);
}

// ---- F7

bool LookupContractColumn(TXTable& table, TField& field, const TColumn& col)
{
    TMasOb array;
    qint32 type = 0;
    QString number;
    // A choice given up leaves the row untouched, whereas ContractChanged empties the columns when
    // the typed number is not accepted.
    if (!ChooseContract(type, number, fdNoPlaces, &array, &table, nullptr, 0)) return true;
    TField* id = col.Related(QStringLiteral("DOG@ID_DOG"), QStringLiteral("ID_DOG"));
    TField* stage = col.Related(QStringLiteral("DOG@N_ET"), QStringLiteral("N_ET"));
    TakeValue(table, field, [&] {
        Quiet(&field, TMValue(number));
        Quiet(id, TMValue(DocIdOf(array)));
        // A stage belongs to its contract, so the one chosen for the former contract is dropped.
        Quiet(stage, TMValue(0));
    });
    return true;
}

void StageParams(TEtapInfo& params, TField* id)
{
    // Hands the chooser the contract identifier the row holds now. Without an identifier column
    // the parameter keeps its initial value.
    if (id && params.FindParam(QStringLiteral("ID_D"))) params.ParamByName(QStringLiteral("ID_D")).SetAsInteger(id->AsInteger());
}

// The chosen stage's contract into the row. A stage bound to no contract document stands for
// every contract of its number, so the row keeps the identifier of its own contract of that
// number (a changed number takes none).
void StageContractToRow(TEtapInfo& params, TField* contract, TField* id)
{
    const QString number = params.ParamByName(QStringLiteral("N_DOG_M")).AsString();
    const qint32 stageId = params.ParamByName(QStringLiteral("ID_D")).AsInteger();
    // Must be worked out before the next write replaces the old number. With contract 15 and
    // identifier 40 in the row, a stage of number 15 with ID_D 0 leaves 40 in place, while a stage
    // of number 16 with ID_D 0 sets the identifier to 0.
    const bool sameNumber = contract && contract->AsString().trimmed() == number.trimmed();
    Quiet(contract, TMValue(number));
    if (stageId != 0 || !sameNumber) Quiet(id, TMValue(stageId));
}

void LookupStageColumn(TXTable& table, TField& field, const TColumn& col)
{
    // The contract number is required here, so a table without that column raises. The identifier
    // is optional and may be null.
    TField* contract = col.Related(QStringLiteral("DOG@N_DOG_M"), QStringLiteral("N_DOG_M"), true);
    TField* id = col.Related(QStringLiteral("DOG@ID_DOG"), QStringLiteral("ID_DOG"));
    TEtapInfo params;
    StageParams(params, id);
    const QString number = contract->AsString();
    qint32 stage = 0;
    if (!ChooseContractStage(number, stage, 0, &params, false)) return;
    TakeValue(table, field, [&] {
        // When the row already names a contract and stage 0 is chosen, only the stage is written.
        // A row without a contract, or a stage other than 0, takes the contract from the
        // parameters.
        if (number.trimmed().isEmpty() || stage != 0) StageContractToRow(params, contract, id);
        Quiet(&field, TMValue(stage));
    });
}

void LookupBasisColumn(TXTable& table, TField& field, const TColumn& col)
{
    TField* typeField = col.Related(QStringLiteral("OSN@T_OSN"), QStringLiteral("T_OSN"), true);
    const qint32 type = typeField->AsInteger();
    // The type selects where the search looks, so without one F7 warns and stops before anything
    // is written.
    if (type == 0) {
        WarningBox(ApplicationTitle(), TblTextOf(TblText::NoDocType));
        return;
    }
    TField* id = col.Related(QStringLiteral("OSN@ID"), QStringLiteral("ID_OSN"));
    TField* date = col.Related(QStringLiteral("OSN@D_OSN"), QStringLiteral("D_OSN"));
    TField* comment = col.Related(QStringLiteral("COMM@COMM3"), QStringLiteral("COMM3"));
    TMasOb array;
    QString number;
    if (!FindDoc(type, number, BasisSearch(date, id), array)) return;
    TakeValue(table, field, [&] {
        Quiet(&field, TMValue(number));
        // If the row has neither an identifier nor a date column, the array was not filled, but
        // then this write and the next are skipped as well.
        Quiet(id, TMValue(DocIdOf(array)));
        Quiet(date, DocDateOf(array));
        if (comment) Quiet(comment, TMValue(CommentBase(comment, type) + number.trimmed()));
    });
}

void LookupEmbeddedColumn(TXTable& table, TField& field, const QString& prefix)
{
    TField* typeField = FindFieldByPlace(table, prefix + QStringLiteral("DOC_TYPE"), 2);
    const qint32 type = typeField->AsInteger();
    if (type == 0) {
        WarningBox(ApplicationTitle(), TblTextOf(TblText::NoDocType));
        return;
    }
    TField* date = FindFieldByPlace(table, prefix + QStringLiteral("DOC_DATE"), 0);
    TField* id = FindFieldByPlace(table, prefix + QStringLiteral("DOC_ID"), 0);
    // Unlike BasisSearch, these options leave out fdNoRegister in every case, and a row with
    // neither a date nor an identifier column searches with no options and no array.
    TSearch how;
    // An AVOT_M row takes further places from the document through CopyPlacesToRow, so it needs
    // the full array even when it has no date or identifier column.
    if (IsAvotM(table)) how = {0, true};
    else if (date) how = {fdNoSums, true};
    else if (id) how = {fdNoPlaces, true};
    TMasOb array;
    QString number;
    if (!FindDoc(type, number, how, array)) return;
    TakeValue(table, field, [&] {
        Quiet(&field, TMValue(number));
        Quiet(id, TMValue(DocIdOf(array)));
        Quiet(date, DocDateOf(array));
        if (IsAvotM(table)) CopyPlacesToRow(table, array);
    });
}

void LookupMonthColumn(TXTable& table, TField& field)
{
    const auto& ask = ReeWindowSteps().AskPeriod;
    // The dialog starts from the current settlement month. The second text it may fill is dropped,
    // since the column holds a single month.
    QString month = GetCurRgm(), last;
    if (!ask || !ask(QStringLiteral("1"), month, last)) return;
    // Asked before MakeEditable, the reverse of TakeValue, so a refusal here leaves the state of
    // the row as it was.
    if (!EditorMode(table, &field, true)) return;
    MakeEditable(table);
    struct TEditorOff {
        TXTable& table;
        TField& field;
        ~TEditorOff() { EditorMode(table, &field, false); }
    } off{table, field};
    // Through the field: its own checks, the posted-document guard among them, run.
    field.SetAsString(month);
}

// The table's own choice for the field, without coming back to the look-up handler.
void OwnChoice(TXTable& table, TField& field, bool always)
{
    auto* desc = const_cast<TTblField*>(DescOf(table, field));
    if (!desc) return;
    // The mark is lowered on the table's own description, hence the const_cast, and TBack puts the
    // former value back even when the choice raises. Left lowered, the column would lose its
    // look-up handler.
    const bool mark = desc->HandlerMarks[2];
    desc->HandlerMarks[2] = false;
    struct TBack {
        TTblField* desc;
        bool mark;
        ~TBack() { desc->HandlerMarks[2] = mark; }
    } back{desc, mark};
    // Date columns pass true for the flag and so open the choice even where the table reports no
    // look-up for the field.
    if (always || table.HasLookup(field)) table.SelectFromRefBook(field, true, nullptr, nullptr, nullptr);
}

// ---- typing

void ContractChanged(TXTable&, TField& field, const TColumn& col)
{
    QString text = field.AsString();
    TMasOb array;
    if (!text.trimmed().isEmpty()) {
        qint32 type = 0;
        // The typed text goes in and the chosen number comes back in it. A failed choice clears
        // it, and the writes below then blank the number and set the identifier and stage to 0.
        if (!ChooseContract(type, text, fdNoPlaces, &array, nullptr, nullptr, 0)) text.clear();
    }
    Quiet(&field, TMValue(text));
    Quiet(col.Related(QStringLiteral("DOG@ID_DOG"), QStringLiteral("ID_DOG")), TMValue(text.isEmpty() ? 0 : DocIdOf(array)));
    Quiet(col.Related(QStringLiteral("DOG@N_ET"), QStringLiteral("N_ET")), TMValue(0));
}

void StageChanged(TXTable& table, TField& field, const TColumn& col)
{
    Q_UNUSED(table);
    qint32 stage = field.AsInteger();
    // Stage 0 stands for no stage, which is what a new contract sets, so there is nothing to look
    // up and the contract stays as it is.
    if (stage == 0) return;
    TField* contract = col.Related(QStringLiteral("DOG@N_DOG_M"), QStringLiteral("N_DOG_M"), true);
    TField* id = col.Related(QStringLiteral("DOG@ID_DOG"), QStringLiteral("ID_DOG"));
    TEtapInfo params;
    StageParams(params, id);
    if (ChooseContractStage(contract->AsString(), stage, 1, &params, false)) {
        StageContractToRow(params, contract, id);
        Quiet(&field, TMValue(stage));
    } else {
        // A stage that is not accepted empties this column only; the contract number and
        // identifier keep their values.
        field.Clear();
    }
}

void BasisChanged(TXTable& table, TField& field, const TColumn& col)
{
    Q_UNUSED(table);
    TField* typeField = col.Related(QStringLiteral("OSN@T_OSN"), QStringLiteral("T_OSN"), true);
    TField* id = col.Related(QStringLiteral("OSN@ID"), QStringLiteral("ID_OSN"));
    TField* date = col.Related(QStringLiteral("OSN@D_OSN"), QStringLiteral("D_OSN"));
    TField* comment = col.Related(QStringLiteral("COMM@COMM3"), QStringLiteral("COMM3"));
    const qint32 type = typeField->AsInteger();
    QString text = field.AsString();
    TMasOb array;
    bool found = false;
    // Without a type no search is possible, and the typed number is kept as plain text with
    // identifier 0 and a default date. With a type, a number that is not found is cleared.
    if (type != 0 && !text.trimmed().isEmpty()) {
        found = FindDoc(type, text, BasisSearch(date, id), array);
        if (!found) text.clear();
    }
    Quiet(&field, TMValue(text));
    // Written whether or not a document was found, so the identifier and date of the former basis
    // cannot stay beside a new number.
    Quiet(id, TMValue(found ? DocIdOf(array) : 0));
    Quiet(date, found ? DocDateOf(array) : TMValue(TMDate()));
    if (comment) {
        // With type 0, number 12 and a comment without the mark, the result is "Документ № 12". A
        // type without a number leaves the base alone, and with neither the comment becomes blank.
        const QString base = type != 0 || !text.trimmed().isEmpty() ? CommentBase(comment, type) : QString();
        Quiet(comment, TMValue(text.trimmed().isEmpty() ? base : base + text.trimmed()));
    }
}

// A new type of the basis or the embedded document: its number, identifier and date go.
void ClearReference(TField* number, TField* id, TField* date)
{
    // The number column decides: without it the identifier and date are left alone too. The tests
    // below write only to columns that hold something.
    if (!number) return;
    if (!number->AsString().trimmed().isEmpty()) Quiet(number, TMValue(QString()));
    if (id && id->AsInteger() != 0) Quiet(id, TMValue(0));
    if (date && !date->IsNull()) date->Clear();
}

void BasisTypeChanged(TField& field, const TColumn& col)
{
    TField* number = col.Related(QStringLiteral("OSN@N_OSN"), QStringLiteral("N_OSN"));
    if (!number) return;
    ClearReference(number, col.Related(QStringLiteral("OSN@ID"), QStringLiteral("ID_OSN")),
                   col.Related(QStringLiteral("OSN@D_OSN"), QStringLiteral("D_OSN")));
    if (TField* comment = col.Related(QStringLiteral("COMM@COMM3"), QStringLiteral("COMM3"))) {
        const qint32 type = field.AsInteger();
        // Built afresh from the new type. CommentBase would keep the text before the mark, which
        // may still name the former type.
        Quiet(comment, TMValue(type != 0 ? TypeName(type) + T(ReeLookupText::NumberMark) : QString()));
    }
}

void EmbeddedChanged(TXTable& table, TField& field, const QString& prefix)
{
    // The type column is optional here, while F7 requires it. A missing one counts as type 0, so
    // the typed number is kept without a search.
    TField* typeField = FindFieldByPlace(table, prefix + QStringLiteral("DOC_TYPE"), 0);
    TField* date = FindFieldByPlace(table, prefix + QStringLiteral("DOC_DATE"), 0);
    TField* id = FindFieldByPlace(table, prefix + QStringLiteral("DOC_ID"), 0);
    const qint32 type = typeField ? typeField->AsInteger() : 0;
    QString text = field.AsString();
    TMasOb array;
    bool found = false;
    if (type != 0 && !text.trimmed().isEmpty()) {
        // AVOT_M is searched without fdNoPlaces, because CopyPlacesToRow below reads the places
        // from the array.
        TSearch how = IsAvotM(table) ? TSearch{fdNoRegister, true} : BasisSearch(date, id);
        found = FindDoc(type, text, how, array);
        if (!found) text.clear();
    }
    Quiet(&field, TMValue(text));
    Quiet(id, TMValue(found ? DocIdOf(array) : 0));
    Quiet(date, found ? DocDateOf(array) : TMValue(TMDate()));
    if (found && IsAvotM(table)) CopyPlacesToRow(table, array);
}

void EmbeddedTypeChanged(TXTable& table, const QString& prefix)
{
    ClearReference(FindFieldByPlace(table, prefix + QStringLiteral("DOC_NOM"), 0),
                   FindFieldByPlace(table, prefix + QStringLiteral("DOC_ID"), 0),
                   FindFieldByPlace(table, prefix + QStringLiteral("DOC_DATE"), 0));
}

// SUM_D of an advance report's line: SUM_V at the rate of the screen form's grid, the product
// taken in money and rounded to kopecks, so 100 at 30.1234 is 3012.34.
void CurrencySumChanged(TXTable& table, TField& field)
{
    TMasOb* places = GxFormLink().GridPlaces(table);
    if (!places) return;
    const TTblField* sum = table.TblInfo().FindField(QStringLiteral("SUM_D"));
    if (!sum || !sum->Field) return;
    TMesto* rate = places->FindMesto(QStringLiteral("VAL@VALCURS"));
    // With no VAL@VALCURS place the rate is 0, and so SUM_D becomes 0. The write goes through the
    // field itself, not through Quiet.
    sum->Field->SetAsFloat(CurrencySumAtRate(field.AsFloat(), rate ? rate->Value.AsDouble() : 0.0));
}

// A month refused goes back to what the column held before the edit (blank for a new row).
void MonthChanged(TField& field)
{
    if (CheckRgmText(field.AsString().trimmed(), false, false)) return;
    // The old value is used only for a row in edit mode. In other states the empty QVariant blanks
    // the column.
    const QVariant before = field.DataSet() && field.DataSet()->State() == dsEdit ? field.OldValue() : QVariant();
    SetFieldDbValue(field, before, true);
}

}  // namespace

double CurrencySumAtRate(double sum, double rate)
{
    const Currency amount = Currency::FromDouble(sum);
    const Currency course = Currency::FromDouble(rate);
    // Ten-thousandths times ten-thousandths: the product is brought back once, halves away
    // from zero, then to two places.
    const __int128 wide = static_cast<__int128>(amount.Scaled) * course.Scaled;
    // Rounding works on the magnitude because integer division cuts towards zero; the sign is put
    // back afterwards. For 1.5 at 0.3333 the product is 15000 * 3333 = 49995000, and adding 5000
    // and dividing by 10000 gives 5000, that is 0.5. Without the added half it would be 4999.
    const __int128 magnitude = wide < 0 ? -wide : wide;
    qint64 scaled = static_cast<qint64>((magnitude + 5000) / 10000);
    if (wide < 0) scaled = -scaled;
    return CurrencyRound(Currency::FromScaled(scaled), 2).ToDouble();
}

bool MatchRefPlacePrefix(const QString& placeName, QString& prefix, int flags)
{
    for (const QString& p : ReePlacePrefixes()) {
        // ReeFieldChange asks with one bit at a time, since with both set the result would not
        // tell a number column from a type column. On false the caller's prefix is unchanged.
        if (((flags & 2) && placeName == p + QStringLiteral("DOC_NOM")) ||
            ((flags & 1) && placeName == p + QStringLiteral("DOC_TYPE"))) {
            prefix = p;
            return true;
        }
    }
    return false;
}

void CopyPlacesToRow(TXTable& table, TMasOb& array)
{
    // Goes over the columns of the row, not over the array, so places of the document that have no
    // column here are passed by.
    for (const auto& d : table.TblInfo().Fields) {
        if (d->SubType == 15 || !d->Field || d->Field->DataType() == ftAutoInc) continue;
        const QString place = d->ElementName;
        // The four DOC@ places identify the found document itself; copied, they would replace the
        // row's own number, type, identifier and date.
        if (place.trimmed().isEmpty() || place.startsWith(QStringLiteral("DOCUM@")) || place == u"DOC@NOM_D" ||
            place == u"DOC@TYP_D" || place == u"DOC@ID" || place == u"DOC@DATA_D")
            continue;
        TMesto* m = array.FindMesto(place);
        // A blank in the source must not wipe what the row already holds. The next test treats a
        // text of spaces the same way.
        if (!m || m->Value.IsBlank()) continue;
        if (m->Value.Type() == vtString && m->Value.AsString().trimmed().isEmpty()) continue;
        SetFieldValue(*d->Field, m->Value, true);
    }
}

void ReeCallLookup(TTfREE& ree, TField& field)
{
    Q_UNUSED(ree);
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return;
    const TTblField* desc = DescOf(*table, field);
    if (!desc) return;
    // Comes before the named columns, so a writable date column goes to the table's own choice
    // whatever its place. A read-only one falls through to the tests below.
    if ((field.DataType() == ftDate || field.DataType() == ftDateTime) && !field.ReadOnly) {
        OwnChoice(*table, field, true);
        return;
    }
    if (auto col = Recognise(*table, *desc, "DOG@N_DOG_M", "N_DOG_M", "G_DOG")) {
        LookupContractColumn(*table, field, *col);
        return;
    }
    if (auto col = Recognise(*table, *desc, "DOG@N_ET", "N_ET", "ET")) {
        LookupStageColumn(*table, field, *col);
        return;
    }
    if (auto col = Recognise(*table, *desc, "OSN@N_OSN", "N_OSN")) {
        LookupBasisColumn(*table, field, *col);
        return;
    }
    QString prefix;
    if (MatchRefPlacePrefix(desc->ElementName, prefix, 2)) {
        LookupEmbeddedColumn(*table, field, prefix);
        return;
    }
    if (Recognise(*table, *desc, "OTHER@GM_RAS", "GM_RAS")) {
        LookupMonthColumn(*table, field);
        return;
    }
    // The two steps are tried in this order, and the first that returns true ends the look-up. A
    // step that is not set counts as not having handled the field, and the table's own choice
    // comes last.
    if (const auto& positions = ReeLookupSteps().DolgnCallLookup; positions && positions(field)) return;
    if (const auto& staff = ReeLookupSteps().StaffCallLookup; staff && staff(field)) return;
    OwnChoice(*table, field, false);
}

void ReeFieldChange(TTfREE& ree, TField& field)
{
    Q_UNUSED(ree);
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    // With checks off in the table a changed value stays as written, and no related column is
    // touched.
    if (!table || table->FChecksOff) return;
    const TTblField* desc = DescOf(*table, field);
    if (!desc) return;
    if (auto col = Recognise(*table, *desc, "DOG@N_DOG_M", "N_DOG_M", "G_DOG")) return ContractChanged(*table, field, *col);
    if (auto col = Recognise(*table, *desc, "DOG@N_ET", "N_ET", "ET")) return StageChanged(*table, field, *col);
    if (auto col = Recognise(*table, *desc, "OSN@N_OSN", "N_OSN")) return BasisChanged(*table, field, *col);
    if (auto col = Recognise(*table, *desc, "OSN@T_OSN", "T_OSN")) return BasisTypeChanged(field, *col);
    QString prefix;
    if (MatchRefPlacePrefix(desc->ElementName, prefix, 2)) return EmbeddedChanged(*table, field, prefix);
    if (MatchRefPlacePrefix(desc->ElementName, prefix, 1)) return EmbeddedTypeChanged(*table, prefix);
    if (IsAvotM(*table) && desc->Alias == u"SUM_V") return CurrencySumChanged(*table, field);
    if (Recognise(*table, *desc, "OTHER@GM_RAS", "GM_RAS")) return MonthChanged(field);
    if (const auto& positions = ReeLookupSteps().DolgnFieldChange) positions(field);
}

void InstallRegisterLookups()
{
    TReeHandlerSteps& s = ReeHandlerSteps();
    // Plain assignments: a handler set earlier is replaced, and setting these two again changes
    // nothing.
    s.CallLookup = [](TTfREE& ree, TField& f) { ReeCallLookup(ree, f); };
    s.FieldChange = [](TTfREE& ree, TField& f) { ReeFieldChange(ree, f); };
    InstallContractJournals();
}
