// The field value checks of an extended table, the dialogs of a failed check, formulas over
// the table's fields and the value choice of a field (F7).

#include "tables/xtable_checks.h"

#include "common/app_exception.h"
#include "common/detail_date.h"
#include "common/message_boxes.h"
#include "common/common_messages.h"
#include "common/prompts.h"
#include "common/selection_messages.h"
#include "formula/evaluate.h"
#include "formula/number_value.h"
#include "platform/base/sysutils.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/cond_item.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"


#include <algorithm>

namespace {

// Message numbers for TblString, FormatTblString and EXTableError. Where a text is formatted, the
// order of the arguments at the call has to suit the message.
constexpr int kCalcFailed = 15032;
constexpr int kNotNull = 11014;
constexpr int kNotAllowed = 11017;
constexpr int kRange = 11011;
constexpr int kAlreadyThere = 11012;
constexpr int kNotFound = 11013;
constexpr int kEmptyValue = 11016;
constexpr int kNoRefForm = 10028;
constexpr int kNoCondRefForm = 10046;
constexpr int kNoRefHere = 11010;
constexpr int kLinkError = 10027;

// Hooks into the forms, grids and document registers. A hook may be unset, so each call below
// tests it first and has its own answer for that case.
TRefBookServices g_services;

// Every display of an exception hands a failed check to its table first.
[[maybe_unused]] const bool g_intercepting = (SetExceptionInterceptor(&HandleTableCheckException), true);

// Cuts trailing blanks and keeps leading ones: "  AB  " becomes "  AB". The uniqueness check and
// the reference look-ups compare this way, so padding at the end of a stored value makes no
// difference.
QString RightTrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace()) --n;
    return s.left(n);
}

QString BadTypeText(const QString& what)
{
    return TblString(TblMsg::BadDescription) + FormatTblString(TblMsg::BadExpressionType, {what});
}

// The value and the list's values compare trimmed, as the choice of a value compares them.
bool IsValueInList(const TTblField& desc, const QString& text)
{
    const QString value = text.trimmed();
    for (const TAllowedValue& line : AllowedValueLines(desc.ValueList))
        if (line.Value == value) return true;
    return false;
}

// Keeps the flags and the list that a store changes, so the look-up can run inside a
// failed check's dialog. A look-up flag raised before stays for the handler it was raised
// for: the table's own writes run with it lowered.
struct TCheckStateSaver {
    // The event flag is lowered at once, while the other flags are only remembered; the caller
    // sets those as it needs after creating the saver.
    explicit TCheckStateSaver(TXTable& t)
        : table(t), checksOff(t.FChecksOff), fromRef(t.FFillingFromRefBook), list(t.FChangedFields),
          skip(t.SkipFieldEvent)
    {
        t.SkipFieldEvent = 0;
    }
    // Runs on exceptions as well, so a failed store cannot leave the checks switched off. Only the
    // pointer to the change list is put back; fields added to the list stay in it.
    ~TCheckStateSaver()
    {
        table.FChecksOff = checksOff;
        table.FFillingFromRefBook = fromRef;
        table.FChangedFields = list;
        table.SkipFieldEvent = skip;
    }
    TXTable& table;
    bool checksOff;
    bool fromRef;
    std::vector<TField*>* list;
    quint8 skip;
};

// A null list means that the caller does not want the changes, and a field already listed is not
// added twice.
void AddToList(std::vector<TField*>* list, TField* field)
{
    if (list && field && std::find(list->begin(), list->end(), field) == list->end()) list->push_back(field);
}

}  // namespace

// Carries a refused value out of the check. Code 0 means not found in the reference book, 1 means
// the value already exists, and 2 means the reason has already been shown, so no further text is
// made for it. SavedValue is copied here because the field may hold something else by the time the
// user accepts the value.
EXTableInternal::EXTableInternal(quint8 code, bool wasEmpty, TField& field, TXTable& table)
    : Exception(QString()), Code(code), Field(&field), SavedValue(field.Value()), WasEmpty(wasEmpty),
      table_(table.Guard())
{
    // The display text is preferred and the raw text is the fallback. A single space stands in
    // when both are empty, so the message argument is never an empty string.
    ValueText = field.DisplayText();
    if (ValueText.isEmpty() && !wasEmpty) ValueText = field.AsString();
    if (ValueText.isEmpty()) ValueText = QStringLiteral(" ");
}

// The exception may outlive its table. The weak guard then gives null, and the callers have to
// test for it.
TXTable* EXTableInternal::Table() const
{
    const std::shared_ptr<TXTable*> t = table_.lock();
    return t ? *t : nullptr;
}

bool HandleTableCheckException(const std::exception& e)
{
    auto* internal = dynamic_cast<const EXTableInternal*>(&e);
    if (!internal) return false;
    // The dialog marks the exception; the holder of the exception keeps it.
    auto* mutableInternal = const_cast<EXTableInternal*>(internal);
    // Without the table there is nobody to ask, yet the exception still counts as handled and gets
    // no second display.
    if (TXTable* table = mutableInternal->Table()) table->HandleCheckError(*mutableInternal);
    return true;
}

void SetRefBookServices(TRefBookServices services) { g_services = std::move(services); }
const TRefBookServices& RefBookServices() { return g_services; }

// Accepts a value by returning and refuses it by throwing. The checks run from cheap to costly:
// empty value, value list, range, uniqueness query, check formula, reference book, and last the
// field's own handler. EXTableInternal marks refusals that HandleCheckError may turn into a
// question; the other exceptions are plain messages.
void TXTable::CheckFieldValue(TField& field)
{
    // FChecksOff is raised while the table writes accepted or linked values itself; without this
    // exit those writes would be checked again.
    if (FChecksOff) return;
    TTblField* descPtr = nullptr;
    for (const auto& d : FTblInfo->Fields)
        if (d->Field == &field) descPtr = d.get();
    if (!descPtr) return;
    if (State() != dsEdit && State() != dsInsert) return;
    TTblField& desc = *descPtr;
    // A text of blanks counts as empty, just like null.
    const bool empty = field.IsNull() || field.AsString().trimmed().isEmpty();
    if (empty) {
        if (desc.NotNull) throw EXTableError(FTblAlias, kNotNull);
        // An empty value reaches the handler only when FEmptyFieldValid asks for it.
        if (desc.HandlerMarks[0] && FOnFieldValidate && FEmptyFieldValid) FOnFieldValidate(field);
        // The remaining checks are skipped, so an empty value that is allowed is not looked for in
        // the value list, the range or the reference book.
        return;
    }
    if (desc.HasValueList && !IsValueInList(desc, field.AsString())) throw EXTableError(FTblAlias, kNotAllowed);

    if (desc.RangeCheck) {
        bool inRange = true;
        try {
            inRange = TTblField::CompareValue(desc, 15678, desc.RangeFrom) && TTblField::CompareValue(desc, 15676, desc.RangeTo);
        } catch (const Exception& e) {
            // A bound that cannot be compared is reported as a bad expression of the table, not as
            // a value out of range.
            throw EXTableError(FTblAlias, e.Message(), TblMsg::BadExpressionType);
        }
        if (!inRange) {
            const QString noBound = TblTextOf(TblText::RangeNoBound);
            // The field's own message wins over the general one. With RangeFrom "1" and an empty
            // RangeTo, the general message gets "1" and the text for a missing bound.
            throw Exception(!desc.RangeMessage.isEmpty()
                                ? desc.RangeMessage
                                : FormatTblString(kRange, {desc.RangeFrom.isEmpty() ? noBound : desc.RangeFrom,
                                                           desc.RangeTo.isEmpty() ? noBound : desc.RangeTo}));
        }
    }

    // UniqueControl 0 switches the check off. Temporary copies are left out as well.
    if (desc.UniqueControl != 0 && desc.SubType != 15 && !FTblInfo->TemporaryCopy) {
        const QString text = RightTrimmed(field.AsString());
        // The record as it was read: a value edited back to it did not change.
        bool unchanged = false;
        if (State() == dsEdit) {
            const QVariant old = field.OldValue();
            if (!old.isNull()) {
                if (field.DataType() == ftString) {
                    const QString o = RightTrimmed(old.toString());
                    // Without this, saving an edited record with its old value would find the
                    // record itself and report a duplicate. An old text of blanks does not count
                    // as unchanged.
                    unchanged = !o.trimmed().isEmpty() && o == text;
                } else {
                    unchanged = old == field.Value();
                }
            }
        }
        if (!unchanged) {
            // One indexed read with the value bound in the field's own type.
            const int kind = FTblInfo->EffectiveServerKind();
            const QString column = SqlIdentifier(desc.FieldName, kind);
            TQuery q;
            q.DatabaseName = FTblInfo->Database;
            QString sql = QStringLiteral("/*** CheckUnique ***/ SELECT ") + column + QStringLiteral(" FROM ") +
                          SqlIdentifier(FTblInfo->PhysicalName, kind, true) + QStringLiteral(" WHERE ") + column +
                          QStringLiteral(" = :V1");
            const bool isText = field.DataType() == ftString;
            // Text is searched as typed and without its trailing blanks: "AB " looks for "AB " or
            // "AB".
            if (isText) sql += QStringLiteral(" OR ") + column + QStringLiteral(" = :V2");
            q.SQL << sql;
            q.ParamByName(QStringLiteral("V1")).DataType = field.DataType();
            q.ParamByName(QStringLiteral("V1")).SetValue(field.Value());
            if (isText) {
                q.ParamByName(QStringLiteral("V2")).DataType = ftString;
                q.ParamByName(QStringLiteral("V2")).SetValue(text);
            }
            q.Open();
            bool found = false;
            // The rows are compared again here because the server may match more loosely, for
            // example without regard to case. Only an equal text after right trimming is a
            // duplicate.
            for (; !q.Eof() && !found; q.Next()) found = RightTrimmed(q.Fields()[0].AsString()) == text;
            q.Close();
            // Code 1 lets HandleCheckError offer the value for acceptance when UniqueControl is 2.
            if (found) throw EXTableInternal(1, false, field, *this);
        }
    }

    auto extras = FExtras.find(&desc);
    if (extras != FExtras.end() && extras->second.Check) {
        // This evaluator is kept between checks. CalcFormula is therefore called with false:
        // passing true would add one more field source to it on each check.
        TEvaluate& ev = *extras->second.Check;
        // A check that cannot be computed refuses the value: the message was shown.
        if (!CalcFormula(ev, false)) throw EXTableInternal(2, false, field, *this);
        // A formula that yields something other than true or false is an error of the description,
        // so it is reported with the expression and not with the field's CheckMessage.
        if (ev.Result.Type != evtLogical) throw EXTableError(FTblAlias, BadTypeText(desc.CheckExpr));
        if (!ev.Result.AsBool())
            throw Exception(!desc.CheckMessage.isEmpty() ? desc.CheckMessage : TblTextOf(TblText::BadValue));
    }

    // LookupType 2 and 3 require the value to be in the book. While a choice from the book is
    // being stored the search is left out, since the value has just come from there.
    if ((desc.LookupType == 2 || desc.LookupType == 3) && !FFillingFromRefBook) {
        if (!CheckRefBook(field, desc)) throw EXTableInternal(0, false, field, *this);
    } else if (FillsItsGroupWhenTyped(*FTblInfo, desc) && !FFillingFromRefBook) {
        // A value chosen freely: found in the book, it brings its group as a choice would; a
        // value the book does not hold is taken as typed.
        CheckRefBook(field, desc);
    }

    // The handler comes last, so it sees only values that passed the checks above.
    if (desc.HandlerMarks[0] && FOnFieldValidate) FOnFieldValidate(field);
}

// Tells whether the value exists in the field's reference source: LookupSource 1 is a document, 2
// the rows of a query form, and anything else a reference table. For the last two, a row that is
// found also fills the linked fields of the group. False means not found, which the caller may put
// to the user; a failure that was already shown leaves as code 2.
bool TXTable::CheckRefBook(TField& field, TTblField& desc)
{
    if (desc.LookupSource == 1) {
        const int type = EvalIntExpression(desc.RestrictExpr);
        // A negative number means that the formula failed and CalcFormula has shown why.
        if (type < 0) throw EXTableInternal(2, false, field, *this);
        if (type == 0) {
            InfoBox(TblTextOf(TblText::CheckCaption), TblTextOf(TblText::DocTypeNotZero));
            throw EXTableInternal(2, false, field, *this);
        }
        const int partner = EvalIntExpression(desc.FilterExpr);
        if (partner < 0) throw EXTableInternal(2, false, field, *this);
        // Strict control refuses a missing document; the other lets the user accept it.
        const int options = desc.LookupType == 3 ? 2 : 32;
        // A text that is not a whole number, such as "12a", cannot name a document and counts as
        // not found.
        bool isNumber = false;
        const qint64 number = field.AsString().trimmed().toLongLong(&isNumber);
        // Without the document registers no document is found.
        return isNumber && g_services.FindDocument && g_services.FindDocument(type, number, partner, options);
    }
    if (desc.LookupSource == 2) {
        if (!g_services.OpenQuery) {
            // No query forms in this program: the missing query is told once.
            ShowError(FormatTblString(kNoRefForm, {desc.FieldName}));
            throw EXTableInternal(2, false, field, *this);
        }
        // A missing or faulty query was told by the query forms.
        std::unique_ptr<TDataSet> rows = g_services.OpenQuery(*this, desc);
        // Abort raises the silent exception: CallCheckingErrors returns false for it and shows
        // nothing.
        if (!rows) Abort();
        TField* link = rows->FindField(desc.LinkField);
        if (!link) throw EXTableError(desc.LookupForm, desc.LinkField, TblMsg::NoDescribedField);
        const QString text = RightTrimmed(field.AsString());
        // The rows are searched one by one in memory. The loop stops on the matching row, and
        // FillLinkedFields reads from that position.
        rows->First();
        while (!rows->Eof() && RightTrimmed(link->AsString()) != text) rows->Next();
        if (rows->Eof()) return false;
        TCheckStateSaver saver(*this);
        // The linked values come from the book together, so they are written without being checked
        // one by one. The saver puts the flag back on return.
        FChecksOff = true;
        // Only the fields filled by this row should be listed, so entries from an earlier attempt
        // go first.
        if (FChangedFields) FChangedFields->clear();
        FillLinkedFields(*rows, true, desc.LookupForm, desc.GroupNumber, FChangedFields, &field, true);
        return true;
    }
    QString refAlias;
    QString firstKey;
    if (!g_services.FindForm || !g_services.FindForm(desc.LookupForm, refAlias, firstKey))
        throw EXTableError(FTblAlias, desc.FieldName, kNoRefForm);
    TTblInfo ref;
    if (!GetTblMan()->GetTblInfo(refAlias, ref)) return true;
    // LinkField may be given in either form that the two searches accept; the second runs only
    // when the first finds nothing.
    const TTblField* link = ref.FindField(desc.LinkField);
    if (!link) link = ref.FindFieldByName(desc.LinkField);
    if (!link) throw EXTableError(refAlias, desc.LinkField, TblMsg::NoDescribedField);
    const int kind = ref.EffectiveServerKind();

    TBoundSQL restriction;
    // The restriction needs the switch, a formula and a key field of the reference form. If one of
    // them is missing, the whole book is searched.
    if (desc.ValidateRestrict && !desc.RestrictExpr.trimmed().isEmpty() && !firstKey.isEmpty()) {
        TEvaluate ev(desc.RestrictExpr, 0, true);
        if (!CalcFormula(ev, true)) throw EXTableInternal(2, false, field, *this);
        const QString value = ev.Result.AsString();
        // An empty result adds no condition, so the search then covers all groups of the book.
        if (!value.isEmpty()) {
            TRestrictInfo r;
            r.KeyField[0] = firstKey;
            r.KeyVal[0] = value;
            r.NumKeyFields = 1;
            r.NumKeyVals = 1;
            r.CheckPrefix = desc.PrefixCheck;
            // The restriction's values are bound, never written into the text.
            restriction = r.BuildSQLBound(QString(), &ref);
        }
    }

    // Every field of the reference row is read, for the linked fields it fills and for the
    // filter; those with their own alias under it too, so the filter may name them either way.
    const bool filtered = desc.ValidateFilter && !desc.FilterExpr.trimmed().isEmpty();
    // The SELECT list names the physical fields one by one, because fields of the description that
    // are not physical do not exist on the server.
    const QString linkSql = SqlIdentifier(link->FieldName, kind);
    QStringList items;
    for (int i = 0; i < ref.Fields.Count(); ++i) {
        const TTblField& f = *ref.Fields.GetItem(i);
        if (!f.Physical || f.FieldName.isEmpty()) continue;
        items << SqlIdentifier(f.FieldName, kind);
        // A field CODE with the alias KOD gives "CODE, CODE as KOD". The alias is left out when it
        // only repeats the field name or is already found as a field of the book, as the result
        // would then hold two columns of one name.
        if (filtered && !f.Alias.isEmpty() && f.Alias.compare(f.FieldName, Qt::CaseInsensitive) != 0 &&
            !ref.FindFieldByName(f.Alias))
            items.back() += QStringLiteral(", ") + SqlIdentifier(f.FieldName, kind) + QStringLiteral(" as ") +
                            SqlIdentifier(f.Alias, kind);
    }
    // The link field comes first, wherever the description holds it.
    items.prepend(linkSql + QStringLiteral(" as ") + SqlIdentifier(QStringLiteral("LOOKUP_LINK_VALUE"), kind));
    const QString selectList = items.join(QStringLiteral(", "));
    TQuery q;
    q.DatabaseName = ref.Database;
    q.SQL << QStringLiteral("/*** CheckRefBook ***/ select ") + selectList + QStringLiteral(" from ") +
                 SqlIdentifier(ref.PhysicalName, kind, true) + QStringLiteral(" where ") + linkSql +
                 QStringLiteral(" = :LookupValue");
    if (!restriction.Text.isEmpty()) q.SQL << QStringLiteral(" and ") + restriction.Text;
    // The type is set from the field, so the value is compared in the field's own type and not as
    // a guessed one.
    q.ParamByName(QStringLiteral("LookupValue")).DataType = field.DataType();
    q.ParamByName(QStringLiteral("LookupValue")).SetValue(field.Value());
    for (const auto& [name, value] : restriction.Params) q.ParamByName(name).SetValue(value);
    q.Open();
    std::unique_ptr<TEvaluate> filter;
    if (filtered) {
        // The filter only accepts or hides a row that was read: it never becomes SQL text.
        filter = std::make_unique<TEvaluate>(desc.FilterExpr, 0, true);
        // Names in the filter can refer to this table's record or to the row q stands on. The
        // second source follows the cursor, so one evaluator serves all rows.
        filter->AddIds(new TEvIdsDB(this, FTblInfo->Alias), true, true);
        filter->AddIds(new TEvIdsDB(&q, TEvSId(ref.Alias), QString()), true, true);
    }
    const QString text = RightTrimmed(field.AsString());
    bool found = false;
    for (; !q.Eof() && !found; q.Next()) {
        // Column 0 is the link value put at the front of the list. The comparison is repeated here
        // because the server may return values that differ, for example in case.
        if (RightTrimmed(q.Fields()[0].AsString()) != text) continue;
        if (filter) {
            // False, because both field sources were added when the filter was made.
            if (!CalcFormula(*filter, false)) {
                q.Close();
                throw EXTableInternal(2, false, field, *this);
            }
            if (filter->Result.Type != evtLogical) {
                q.Close();
                ShowError(BadTypeText(desc.FilterExpr));
                throw EXTableInternal(2, false, field, *this);
            }
            // A hidden row does not end the search: a later row with the same link value may still
            // pass the filter.
            if (!filter->Result.AsBool()) continue;
        }
        // The fields are filled inside the loop body, while q still stands on the row. The loop
        // step moves the cursor on before the end condition is tested.
        found = true;
        // The row found fills the fields linked to it in the field's group.
        TCheckStateSaver saver(*this);
        FChecksOff = true;
        if (FChangedFields) FChangedFields->clear();
        FillLinkedFields(q, true, desc.LookupForm, desc.GroupNumber, FChangedFields, &field, true);
    }
    q.Close();
    return found;
}

// Computes a formula and shows the error itself when that fails. Callers must not report it again:
// they throw code 2 or simply return. With withFields the names of this table's fields are made
// known to the evaluator first; pass false when they were added before or must not be used.
bool TXTable::CalcFormula(TEvaluate& evaluator, bool withFields)
{
    try {
        if (withFields) evaluator.AddIds(new TEvIdsDB(this, FTblInfo->Alias), true, true);
        evaluator.Calc();
        return true;
    } catch (const std::exception& e) {
        // An empty formula is shown as a space, so the message still gets an argument.
        const QString formula = evaluator.GetText().isEmpty() ? QStringLiteral(" ") : evaluator.GetText();
        const auto* ex = dynamic_cast<const Exception*>(&e);
        // The table's exceptions carry their text in Message(); for other standard exceptions
        // what() is read as UTF-8.
        ShowError(FormatTblString(kCalcFailed, {formula, ex ? ex->Message() : QString::fromUtf8(e.what())}));
        return false;
    }
}

// An empty formula gives 0 and one that cannot be computed gives -1, so callers test for a
// negative result first. Fractions are cut off: 7.9 becomes 7.
int TXTable::EvalIntExpression(const QString& formula)
{
    if (formula.trimmed().isEmpty()) return 0;
    TEvaluate ev(formula, 0, true);
    if (!CalcFormula(ev, true)) return -1;
    if (ev.Result.Type != evtNumber) {
        ShowError(BadTypeText(formula));
        return 0;
    }
    return int(ev.Result.Value().AsDouble());
}

// True for a field that accepts free input (LookupType 1) from a reference table, when another
// field of its group is filled from the same form with LookupType 4. For example, a field of type
// 1 and one of type 4, both in group 3 with the same LookupForm, make the first return true.
bool FillsItsGroupWhenTyped(const TTblInfo& info, const TTblField& desc)
{
    if (desc.LookupType != 1 || desc.LookupSource != 0 || desc.GroupNumber < 1) return false;
    for (const auto& d : info.Fields)
        if (d.get() != &desc && d->GroupNumber == desc.GroupNumber && d->LookupType == 4 &&
            d->LookupForm == desc.LookupForm)
            return true;
    return false;
}

// Looks only at the description. Handlers set in HandlerMarks and group filling by
// FillsItsGroupWhenTyped do not count, so a field with nothing else returns false.
bool ChecksValueWhenSet(const TTblField& desc)
{
    return desc.LookupType == 2 || desc.LookupType == 3 || desc.UniqueControl != 0 || desc.CheckOn || desc.NotNull ||
           desc.HasValueList || desc.RangeCheck;
}

// Builds the text for codes 0 and 1; other codes give an empty string because their reason was
// shown earlier.
QString CheckErrorText(const EXTableInternal& error)
{
    if (error.Code == 0)
        return error.WasEmpty ? TblString(kEmptyValue) : FormatTblString(kNotFound, {error.ValueText});
    if (error.Code != 1) return QString();
    const TXTable* table = error.Table();
    // The field's own duplicate message can be read only while the table exists. Without the
    // table, or without such a message, the quoted value and the general text are used.
    if (table)
        for (const auto& d : table->TblInfo().Fields)
            if (d->Field == error.Field && !d->UniqueMessage.isEmpty()) return d->UniqueMessage;
    return u'\'' + error.ValueText + QStringLiteral("'\n") + TblString(kAlreadyThere);
}

// Puts a refused value to the user and reports the outcome in error.Accepted. Code 0 offers the
// reference book, a new row in it, or keeping the value; code 1 shows the duplicate, with a choice
// only when UniqueControl is 2. Code 2 passes through without a dialog.
void TXTable::HandleCheckError(EXTableInternal& error)
{
    TField& field = *error.Field;
    TTblField* desc = nullptr;
    for (const auto& d : FTblInfo->Fields)
        if (d->Field == &field) desc = d.get();
    if (!desc) return;
    // Stores the value from the exception with the checks off, as the same check would refuse it
    // again. Accepted is set after the store, so a store that throws leaves the value refused.
    auto accept = [&] {
        TCheckStateSaver saver(*this);
        FChecksOff = true;
        field.SetValue(error.SavedValue);
        error.Accepted = true;
    };
    if (error.Code == 0) {
        GetPrompts().Beep();
        const QString text = CheckErrorText(error);
        // Without the access hook the level is 6, which turns off adding new rows.
        const int access = g_services.MenuAccess ? g_services.MenuAccess(desc->LookupForm) : 6;
        // Adding needs AutoAdd, a value, a level below 6 and bit 4 clear. Level 3 passes, while 4
        // and 5 fail on the bit.
        const bool enroll = desc->AutoAdd && !error.WasEmpty && access < 6 && (access & 4) == 0;
        const int answer = GetPrompts().AskNotFound(text, enroll, desc->LookupType != 3);
        if (answer == nfLookup) {
            try {
                // The choice stores the value and fills the group itself, so accept() is not
                // called here. A cancelled choice leaves Accepted false.
                error.Accepted = SelectFromRefBook(field, true, nullptr, nullptr, FChangedFields);
            } catch (const EAbort&) {
            } catch (const Exception& e) {
                ShowError(e.Message());
            }
        } else if (answer == nfEnroll && enroll) {
            try {
                QString refAlias, firstKey;
                if (!g_services.FindForm || !g_services.FindForm(desc->LookupForm, refAlias, firstKey))
                    throw EXTableError(FTblAlias, desc->FieldName, kNoRefForm);
                // The field's restriction, computed over this record, keys the new row: a
                // reference book restricted by group gets its row inside the group.
                QString keyValue;
                // Kept apart from keyValue because an empty result is still a key to be set.
                bool keyed = false;
                if (!desc->RestrictExpr.trimmed().isEmpty()) {
                    TEvaluate ev(desc->RestrictExpr, 0, true);
                    if (CalcFormula(ev, true)) {
                        if (ev.Result.Type != evtString) {
                            ShowError(BadTypeText(desc->RestrictExpr));
                        } else if (!firstKey.trimmed().isEmpty()) {
                            keyValue = ev.Result.AsString();
                            keyed = true;
                        }
                    }
                }
                TXTable ref;
                ref.LoadTblAlias(refAlias);
                ref.Open();
                if (keyed) {
                    TRestrictInfo& r = ref.RestrictInfo;
                    r.ClearKeyValues();
                    r.KeyField[0] = firstKey.trimmed();
                    r.KeyVal[0] = keyValue;
                    r.NumKeyFields = 1;
                    r.NumKeyVals = 1;
                    r.CheckPrefix = desc->PrefixCheck;
                    r.KeyFieldObj[0] = ref.FindField(r.KeyField[0]);
                    // A key name that the reference table does not have stops here, before a row
                    // is inserted.
                    if (!r.KeyFieldObj[0]) throw EXTableError(refAlias, r.KeyField[0], TblMsg::NoKeyField);
                }
                ref.Insert();
                // The new row gets the typed value in its link field, which is the field that
                // CheckRefBook searches.
                ref.FieldByAlias(desc->LinkField).SetValue(error.SavedValue);
                ref.Post();
                ref.Close();
                // The value is accepted only after the new row was posted. If the insert or the
                // post fails, the message is shown and the value stays refused.
                accept();
            } catch (const EAbort&) {
            } catch (const Exception& e) {
                ShowError(e.Message());
            }
        } else if (answer == nfIgnore && desc->LookupType != 3) {
            // LookupType 3 is tested again here although the dialog was already told not to offer
            // this answer: strict fields never keep a value missing from the book by this way.
            accept();
        }
    } else if (error.Code == 1) {
        GetPrompts().Beep();
        const QString text = CheckErrorText(error);
        // With 2 the user may keep the duplicate; any other control that reaches this point only
        // reports it.
        if (desc->UniqueControl == 2) {
            if (GetPrompts().Message(TMsgKind::Warning, CommonMessage(CommonText::WarningBoxCaption), text,
                                     mbOK | mbCancel, mrOk) == mrOk)
                accept();
        } else {
            ErrorBox(QString(), text, false);
        }
    }
}

// Stores a value as user input and turns check failures into dialogs. True means that the value is
// in the field, either directly or because the user accepted it in HandleCheckError. During the
// call, changed collects the fields that the look-ups fill.
bool TXTable::CallCheckingErrors(TField& field, const QVariant& value, std::vector<TField*>* changed)
{
    // The previous list is remembered because calls can nest: a check dialog may open a look-up
    // that stores values again.
    std::vector<TField*>* previous = FChangedFields;
    FChangedFields = changed;
    struct Reset {
        TXTable& t;
        std::vector<TField*>* p;
        ~Reset() { t.FChangedFields = p; }
    } reset{*this, previous};
    try {
        field.SetValue(value);
        return true;
    } catch (EXTableInternal& e) {
        HandleCheckError(e);
        return e.Accepted;
    } catch (const EAbort&) {
        return false;
    } catch (const Exception& e) {
        // An exception without text was meant to be silent, so no empty box appears.
        if (!e.Message().isEmpty()) ShowError(e.Message());
        return false;
    }
}

// Copies values from the current row of source into the other fields of the group. Despite its
// name, refAlias is compared with LookupForm, so callers pass the form name and not the table
// alias. The source must stay open and on its row until this returns.
void TXTable::FillLinkedFields(TDataSet& source, bool apply, const QString& refAlias, int group,
                               std::vector<TField*>* list, TField* field, bool doNotList)
{
    // Done before the test of apply: a caller that does not want the fields filled still gets the
    // chosen field listed.
    if (field && !doNotList) AddToList(list, field);
    if (!apply || group < 1) return;
    for (const auto& d : FTblInfo->Fields) {
        if (!d->Field || d->Field == field) continue;
        // A field takes part when it is an ordinary column (ColumnKind 0) of the same group with a
        // look-up to the same form. Groups start at 1, so fields without a group never fill each
        // other.
        if (d->ColumnKind != 0 || d->GroupNumber != group || d->LookupType == 0 || d->LookupForm != refAlias) continue;
        try {
            const bool readOnly = d->Field->ReadOnly;
            // Linked fields are often closed to typing, so the mark is lifted for this one write.
            // Restore puts it back even when the store throws.
            d->Field->ReadOnly = false;
            struct Restore {
                TField* f;
                bool ro;
                ~Restore() { f->ReadOnly = ro; }
            } restore{d->Field, readOnly};
            // Filling may begin on a record that is only being browsed; SetValue needs an edit
            // state.
            if (State() != dsEdit && State() != dsInsert) Edit();
            TField* src = source.Fields().FindField(d->LinkField);
            if (!src) throw EXTableError(refAlias, d->LinkField, TblMsg::NoDescribedField);
            d->Field->SetValue(src->Value());
            AddToList(list, d->Field);
        } catch (const EAbort&) {
        } catch (const Exception& e) {
            // Each field has its own try block, so one that fails is reported and the rest of the
            // group is still filled.
            ShowError(FormatTblString(kLinkError, {e.Message()}));
        }
    }
}

// Pairs the two lists by position: KeyFields "A;B" with LookupKeyFields "X;Y" stores X into A and
// Y into B. Names beyond the shorter list are ignored. Returns the group to fill afterwards, which
// is the column's own or, when that is 0, the group of its key fields.
int TXTable::StoreLookupKeys(TTblField& desc, TDataSet& ref)
{
    // A looked-up column shows the reference row its key fields point at: the chosen row's
    // keys are stored, and put back as they were when one of them cannot be stored.
    const QStringList own = desc.KeyFields.split(u';', Qt::SkipEmptyParts);
    const QStringList keys = desc.LookupKeyFields.split(u';', Qt::SkipEmptyParts);
    int group = desc.GroupNumber;
    std::vector<std::pair<TField*, QString>> remembered;
    try {
        for (qsizetype i = 0; i < own.size() && i < keys.size(); ++i) {
            TField* key = FindField(own[i].trimmed());
            TField* source = ref.FindField(keys[i].trimmed());
            if (!key) throw EXTableError(FTblAlias, own[i].trimmed(), TblMsg::NoDescribedField);
            if (!source) throw EXTableError(FTblAlias, keys[i].trimmed(), TblMsg::NoDescribedField);
            if (group == 0) {
                for (const auto& d : FTblInfo->Fields)
                    if (d->Field == key) group = d->GroupNumber;
            }
            // Remembered before the store, so the key that fails is put back too.
            remembered.emplace_back(key, key->IsNull() ? QString() : key->AsString());
            StoreChoice(*key, source->Value());
        }
    } catch (...) {
        // The old values are written back without checks, since a check that throws here would
        // leave the keys half restored.
        TCheckStateSaver saver(*this);
        FChecksOff = true;
        // Going backwards means that a field named twice ends with the value it had first.
        for (auto it = remembered.rbegin(); it != remembered.rend(); ++it) {
            if (it->second.trimmed().isEmpty())
                it->first->SetValue(QVariant());
            else
                it->first->SetAsString(it->second);
        }
        // Passed on so that LookupTableForm can show the dialog or the message that fits the
        // exception.
        throw;
    }
    return group;
}

// Writes a chosen value into the current record, starting an edit when none is active. The record
// is not posted; that is left to the user or the caller. Checks run as their flags allow, so a
// refusal comes out of here as an exception.
void TXTable::StoreChoice(TField& field, const QVariant& value)
{
    const bool started = State() != dsEdit && State() != dsInsert;
    if (started) Edit();
    // The chosen value goes in through the grid's in-place editor, as typing would; a grid
    // that cannot open it for the field takes nothing.
    if (g_services.EditorMode && !g_services.EditorMode(*this, &field, true)) {
        // Only an edit that was started here is cancelled; changes the user had already begun
        // stay.
        if (started) Cancel();
        Abort();
    }
    struct EditorOff {
        TXTable& table;
        TField& field;
        // The editor is closed even when the store throws, so that it is not left open behind a
        // check dialog.
        ~EditorOff()
        {
            if (g_services.EditorMode) g_services.EditorMode(table, &field, false);
        }
    } editorOff{*this, field};
    field.SetValue(value);
}

// Chooses a value without a reference book, from a value list, the calculator or the calendar,
// depending on the field. With values the result goes back as text and the field is left alone.
// True means that the user confirmed, even when a read-only field kept its old value.
bool TXTable::ChooseValue(TField& field, TTblField& desc, bool apply, TSelVals* values)
{
    // A value list comes before the field's kind, so a number with a list is chosen from the list
    // and not computed.
    if (desc.HasValueList && !desc.ValueList.trimmed().isEmpty())
        return g_services.ValueList && g_services.ValueList(desc, &field, values ? &values->Text : nullptr);
    const bool readOnly = FViewOnly || field.ReadOnly || desc.ViewMode;
    if (desc.Kind == TblKind::Number &&
        (desc.SubType == 10 || desc.SubType == 2 || desc.SubType == 14 || (desc.SubType == 0 && desc.Decimals != 0))) {
        // With neither a text to return nor leave to store, there is nothing for the calculator to
        // do.
        if (!values && !apply) return true;
        double number = values ? StrToFloatDef(values->Text.trimmed(), 0) : field.AsFloat();
        int shown = GetPrompts().Calculator(number);
        // When the calculator gives mrNone, the number is asked for as text instead, starting from
        // the same value. Input that is not a number counts as cancelled.
        if (shown == mrNone) {
            QString text = FloatToStr(number);
            shown = GetPrompts().InputText(SelectionMessage(SelectionText::CalculatorCaption), {}, text) ? mrOk : mrCancel;
            if (shown == mrOk && !TryStrToFloat(text.trimmed(), number)) shown = mrCancel;
        }
        if (shown != mrOk) return false;
        if (values) {
            values->Text = FloatToStr(number);
            return true;
        }
        if (readOnly) return true;
        StoreChoice(field, number);
        return true;
    }
    if (desc.Kind == TblKind::Date) {
        TDetailDate d;
        // Picking a date is useful when it can be stored or is returned in values; otherwise the
        // calendar only shows the date.
        d.ChoiceMode = !readOnly || values;
        TDateTime start;
        // A text that is no date leaves StartDate at its default. The field's own date is not used
        // in its place, because values stands for a different input.
        if (values && !values->Text.trimmed().isEmpty() && TryStrToDate(values->Text.trimmed(), start))
            d.StartDate = double(start);
        else if (!values && !field.IsNull())
            d.StartDate = double(field.AsDateTime());
        // The 192 x 219 window under the edit control or the current cell, kept on the screen.
        QRect under = values ? values->EditRect : (g_services.CurrentCellRect ? g_services.CurrentCellRect(*this) : QRect());
        if (under.isValid()) {
            // Without the hook a square from 0 to 32767 is assumed, which in practice leaves only
            // the limit at 0 in force.
            const QRect screen = g_services.ScreenArea ? g_services.ScreenArea(under) : QRect(0, 0, 1 << 15, 1 << 15);
            int left = under.left();
            int top = under.bottom() + 1;
            // QRect's bottom and right are the last pixels inside, hence the + 1. On a screen
            // ending at 999, a cell from 880 to 899 gives top 900, and 900 + 219 = 1119 passes
            // 1000, so the window goes above the cell at 661. A left edge of 900 is moved to 808
            // in the same way.
            if (top + 219 > screen.bottom() + 1) top = under.top() - 219;
            top = std::max(top, 0);
            if (left + 192 > screen.right() + 1) left = screen.right() + 1 - 192;
            // The limit at 0 is applied last, so on a narrow screen the left edge of the window
            // stays visible.
            left = std::max(left, 0);
            d.Left = left;
            d.Top = top;
        }
        if (SelectDate(&d) != mrOk) return false;
        if (values) {
            values->Text = DateToStr(TDateTime(d.ResultDate));
            return true;
        }
        if (readOnly) return true;
        StoreChoice(field, ToQDate(TDateTime(d.ResultDate)));
        return true;
    }
    // Reached by kinds without a chooser of their own, such as plain text without a value list.
    InfoBox(QString(), TblString(kNoRefHere));
    return false;
}

// Decides how a value is chosen and returns whether one was. The order matters: a dictionary
// column, the field's own handler, the condition's handler, a choice without a book, and finally
// the reference table. With values the choice fills an edit text; with condition the look-up
// settings come from a filter condition and not from the field.
bool TXTable::SelectFromRefBook(TField& field, bool apply, TCondItem* condition, TSelVals* values,
                                std::vector<TField*>* changed)
{
    TTblField* descPtr = nullptr;
    for (const auto& d : FTblInfo->Fields)
        if (d->Field == &field) descPtr = d.get();
    if (!descPtr) return false;
    TTblField& desc = *descPtr;
    // Holds the flags and the change list for the whole look-up, so each return below can leave
    // them as they are.
    TCheckStateSaver saver(*this);
    try {
        if (desc.ColumnKind == 3 && !values) {
            TTblField* base = FTblInfo->FindFieldByName(desc.DictField);
            // Lowered so that the chosen value is checked like a typed one, even when the look-up
            // was opened from inside a failed check.
            FChecksOff = false;
            FFillingFromRefBook = false;
            return base && g_services.ValueList && g_services.ValueList(*base, base->Field, nullptr);
        }
        // A handler replaces the built-in choice completely. ColumnKind 0 and 2 have separate
        // handlers, and a handler that returns normally counts as a choice.
        if (!values && desc.HandlerMarks[2] &&
            ((desc.ColumnKind == 0 && FOnCallLookup) || (desc.ColumnKind == 2 && FOnCalcCallLookup))) {
            FChangedFields = changed;
            try {
                (desc.ColumnKind == 0 ? FOnCallLookup : FOnCalcCallLookup)(field);
                return true;
            } catch (const EAbort&) {
                return false;
            } catch (const std::exception& e) {
                ShowAppException(e);
                return false;
            }
        }
        // The handler may change the text, and the text is handed back even when it reports that
        // nothing was chosen.
        if (condition && condition->CallLookupEvent && FOnDopCallLookup) {
            QString text = values ? values->Text : QString();
            const bool chosen = FOnDopCallLookup(text, condition);
            if (values) values->Text = text;
            return chosen;
        }
        bool valueChoice = false;
        // Without a condition, a field that is itself filled from the book (type 4) or has no
        // look-up (type 0) gets the plain chooser for its kind.
        if (!condition) {
            if (desc.LookupType == 4) valueChoice = true;
            if (desc.LookupType == 0) valueChoice = true;
            if (values && desc.LookupSource == 1) valueChoice = true;
            // With values there is no record of this table to compute from, so a formula that
            // names the table by its alias and a dot cannot be used and the plain chooser takes
            // over.
            const QString own = FTblAlias + u'.';
            if (values && desc.LookupSource == 2 &&
                (desc.RestrictExpr.contains(own, Qt::CaseInsensitive) || desc.FilterExpr.contains(own, Qt::CaseInsensitive)))
                valueChoice = true;
        }
        if (valueChoice) return ChooseValue(field, desc, apply, values);
        if (!condition && desc.LookupSource == 2) return false;  // the query forms, as above
        if (desc.LookupSource == 1) {
            if (desc.RestrictExpr.trimmed().isEmpty()) {
                WarningBox(TblTextOf(TblText::RefBookCaption), TblTextOf(TblText::NoDocTypeFormula));
                return false;
            }
            const int type = EvalIntExpression(desc.RestrictExpr);
            if (type < 0) return false;
            if (type == 0) {
                WarningBox(TblTextOf(TblText::RefBookCaption), TblTextOf(TblText::NoDocType));
                return false;
            }
            // The document registers are not part of the program yet: nothing is chosen.
            return false;
        }
        // The query forms are not part of the program yet.
        if ((condition ? condition->LookupSource : desc.LookupSource) == 2) return false;
        // Set only now, for the stores made in LookupTableForm; the saver puts the former list
        // back.
        FChangedFields = changed;
        return LookupTableForm(field, desc, apply, values, condition);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

namespace {

// The reference tables of the running look-ups and the tables they choose for.
std::vector<std::pair<const TXTable*, TXTable*>>& LookupCallers()
{
    // Works as a stack: look-ups opened from within a look-up are added at the end and leave
    // first.
    static std::vector<std::pair<const TXTable*, TXTable*>> callers;
    return callers;
}

// Marks one running look-up for as long as it lives. It removes the last entry without searching,
// so marks have to be local variables that end in reverse order, and copying is forbidden because
// a copy would remove an entry twice.
struct TLookupCallerMark {
    TLookupCallerMark(const TXTable& ref, TXTable& caller) { LookupCallers().emplace_back(&ref, &caller); }
    ~TLookupCallerMark() { LookupCallers().pop_back(); }
    TLookupCallerMark(const TLookupCallerMark&) = delete;
    TLookupCallerMark& operator=(const TLookupCallerMark&) = delete;
};

}  // namespace

// Finds the table a reference table was opened from by comparing addresses. Null means that the
// table is not serving a look-up now, for instance when it was opened on its own.
TXTable* LookupCaller(const TXTable& refTable)
{
    for (const auto& [ref, caller] : LookupCallers())
        if (ref == &refTable) return caller;
    return nullptr;
}

// Opens a reference table for a choice and stores what was chosen. The restriction, filter and
// caption are computed first, the Lookup hook then lets the user pick, and the chosen row is read
// from ref, which must stay open until the linked fields are filled. With values only the text is
// returned.
bool TXTable::LookupTableForm(TField& field, TTblField& desc, bool apply, TSelVals* values, const TCondItem* condition)
{
    // A filter condition brings its own reference book; a field's is its description's.
    const QString form = condition ? condition->LookupForm : desc.LookupForm;
    const QString linkField = condition ? condition->LookupField : desc.LinkField;
    const QString restrictExpr = condition ? condition->LookupRestrict : desc.RestrictExpr;
    const bool prefixCheck = condition ? condition->LookupPrefix : desc.PrefixCheck;
    const QString filterExpr = condition ? condition->LookupFilter : desc.FilterExpr;
    const QString captionExpr = condition ? condition->LookupCaption : desc.CaptionExpr;
    QString refAlias, firstKey;
    if (!g_services.FindForm || !g_services.FindForm(form, refAlias, firstKey)) {
        ShowError(condition ? FormatTblString(kNoCondRefForm, {condition->Name})
                            : FormatTblString(kNoRefForm, {desc.FieldName}));
        return false;
    }
    const QString own = FTblAlias + u'.';
    // With values, a formula that names this table is skipped, as there is no record to compute it
    // from. For a table with the alias T, "T." anywhere in the formula is enough.
    auto usable = [&](const QString& expr) {
        return !expr.trimmed().isEmpty() && !(values && expr.contains(own, Qt::CaseInsensitive));
    };
    TRestrictParam param;
    bool withParam = false;
    if (usable(restrictExpr)) {
        TEvaluate ev(restrictExpr, 0, true);
        // This table's fields are offered to the formula only when its record counts, that is,
        // without values.
        if (!CalcFormula(ev, !values)) return false;
        if (ev.Result.Type != evtString) {
            ShowError(BadTypeText(restrictExpr));
            return false;
        }
        // The restriction is a key value the look-up binds, never SQL text.
        param.Values[0] = ev.Result.AsString();
        param.Count = 1;
        param.CheckPrefix = prefixCheck;
        withParam = true;
    }
    TXTable ref;
    // Declared after ref, so the mark is removed before ref is destroyed and LookupCaller never
    // compares with a dead table.
    const TLookupCallerMark callerMark(ref, *this);
    ref.LoadTblAlias(refAlias);
    // The reference book's handlers see the row it is opened from.
    ref.OwnerDataSet = this;
    // The filter reads the reference rows (and this table's record, which the user typed)
    // in memory: its result only accepts or hides a row.
    std::unique_ptr<TEvaluate> filter;
    // Shared with the hook, which holds its own copy of the pointer, so the failure is remembered
    // from one row to the next.
    auto broken = std::make_shared<bool>(false);
    if (usable(filterExpr)) {
        filter = std::make_unique<TEvaluate>(filterExpr, 0, true);
        if (!values) filter->AddIds(new TEvIdsDB(this, FTblInfo->Alias), true, true);
        filter->AddIds(new TEvIdsDB(&ref, ref.TblInfo().Alias), true, true);
        // The hook uses the evaluator through a plain pointer, so the hook must be taken off
        // before filter is destroyed; FilterOff sees to that.
        TEvaluate* ev = filter.get();
        const QString formula = filterExpr;
        ref.SetLookupFilterHook([this, ev, formula, broken](TDataSet&, bool& accept) {
            // A failed filter is switched off first, so the reference table can still close.
            if (*broken) return;
            try {
                ev->Calc();
            } catch (const std::exception& e) {
                *broken = true;
                const auto* ex = dynamic_cast<const Exception*>(&e);
                // Thrown out of the reading of the reference rows instead of shown here, so the
                // message appears once and not for each row.
                throw EXTableError(FTblAlias, FormatTblString(kCalcFailed, {formula, ex ? ex->Message() : QString::fromUtf8(e.what())}));
            }
            if (ev->Result.Type != evtLogical) {
                *broken = true;
                throw EXTableError(FTblAlias, BadTypeText(formula));
            }
            accept = ev->Result.AsBool();
        });
    }
    // Created after filter and broken and therefore destroyed before them: on every way out the
    // hook is gone while the evaluator still exists.
    struct FilterOff {
        TXTable& table;
        ~FilterOff() { table.SetLookupFilterHook(nullptr); }
    } filterOff{ref};
    if (usable(captionExpr)) {
        TEvaluate ev(captionExpr, 0, true);
        ev.AddIds(new TEvIdsDB(&ref, ref.TblInfo().Alias), true, true);
        if (!CalcFormula(ev, !values)) return false;
        if (ev.Result.Type != evtString) {
            ShowError(BadTypeText(captionExpr));
            return false;
        }
        param.Caption = ev.Result.AsString();
        // A caption alone is reason enough to pass param; Count is then not set here and no key is
        // given.
        withParam = true;
    }
    // The reference book opens on the row of the field's value, so the user sees it first.
    const TTblField* link = ref.TblInfo().FindField(linkField);
    // The link is resolved to its field name, as the description may give it in another form; a
    // name that is not found is passed on unchanged.
    const QString startField = link ? link->FieldName : linkField;
    const Variant startValue = field.AsVariant();
    // An empty field has no row to start on, and with values the field does not hold what the user
    // is editing.
    const bool start = !values && !field.IsNull();
    // False covers both a cancelled choice and a program without the look-up form; neither changes
    // the record.
    if (!g_services.Lookup ||
        !g_services.Lookup(*this, ref, withParam ? &param : nullptr, form, start ? startField : QString(),
                           start ? &startValue : nullptr)) {
        ref.Close();
        return false;
    }
    // The hook leaves ref on the chosen row, so its current record is the choice.
    TField* chosen = ref.Fields().FindField(ref.TblInfo().FindField(linkField)
                                                ? ref.TblInfo().FindField(linkField)->FieldName
                                                : linkField);
    if (!chosen) {
        ShowError(FormatTblString(kLinkError, {linkField}));
        return false;
    }
    if (values) {
        // Returns before the table's record or flags are touched.
        values->Text = chosen->AsString();
        return true;
    }
    bool ok = false;
    // The chosen value still passes the range, uniqueness and formula checks. Only the search in
    // the reference book is left out, through FFillingFromRefBook, as the value was just taken
    // from there.
    FChecksOff = false;
    FFillingFromRefBook = true;
    int group = desc.GroupNumber;
    try {
        // A column of kind 2 holds no value of its own: its key fields are stored instead, and the
        // group to fill may come from them.
        if (desc.ColumnKind == 2)
            group = StoreLookupKeys(desc, ref);
        else
            StoreChoice(field, chosen->Value());
        ok = true;
    } catch (EXTableInternal& e) {
        // The user can still accept the refused value in the dialog, and then the linked fields
        // are filled just as after a normal store.
        HandleCheckError(e);
        ok = e.Accepted;
    } catch (const EAbort&) {
    } catch (const EXTableError& e) {
        ShowError(e.Message());
    } catch (const Exception& e) {
        // Errors outside the table's own checks are wrapped in the message for a failed link,
        // while an EXTableError above is shown as it stands.
        ShowError(FormatTblString(kLinkError, {e.Message()}));
    }
    FFillingFromRefBook = false;
    if (ok) {
        // The linked fields come from the same row and are written unchecked. The saver in
        // SelectFromRefBook puts the flag back.
        FChecksOff = true;
        if (FChangedFields) FChangedFields->clear();
        // Here the chosen field is listed as well, unlike in CheckRefBook, where the user typed
        // it. With apply false it is the only one listed and no linked field is written.
        FillLinkedFields(ref, apply, form, group, FChangedFields, &field, false);
    }
    ref.Close();
    return ok;
}
