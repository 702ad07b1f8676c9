/*
 * Guards the tables of currency rates and cross rates so that a currency has one rate per date and
 * a cross rate is complete. One rule is held twice: a query answers while the date is typed, and a
 * unique index in the database refuses what gets past it, with the same message. The outcome of
 * making that index is kept for the whole run, and the form's set-up has to obtain it before it
 * marks the table description, because the marking depends on it. The other handlers throw to
 * refuse a row or a value.
 */
#include "refbooks/rate_tables.h"

#include "common/message_boxes.h"
#include "platform/base/date_time.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table_catalog.h"
#include "refbooks/spr_handlers.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/unique_key_index.h"
#include "tables/xtable.h"

#include <QDate>

namespace {

// The lowest value CrossRateBeforePost takes as entered: 0.00005 passes, 0.00004 counts as
// missing.
constexpr double kSmallestRate = 0.00005;

QString W(const char16_t* text) { return QString::fromUtf16(text); }

// The field name of the alias in the description; empty when it has none.
QString AliasField(const TTblInfo& info, const QString& alias)
{
    const TTblField* f = info.FindField(alias);
    return f ? f->FieldName : QString();
}

bool Same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

TXTable* XTableOf(TDataSet* table) { return dynamic_cast<TXTable*>(table); }

// Spaces alone count as empty, as padded codes may consist of them.
bool Blank(const TField& field) { return field.IsNull() || field.AsString().trimmed().isEmpty(); }

// The field of the table's alias; null when the description has none.
TField* FieldOfAlias(TXTable& table, const char* alias)
{
    const QString name = AliasField(table.TblInfo(), QLatin1String(alias));
    return name.isEmpty() ? nullptr : table.FindField(name);
}

// Whether SPR_COD holds the currency code.
bool CurrencyStored(const QString& code)
{
    TTblInfo info;
    // The description is read afresh to get the database, the physical name and the field names
    // the query needs.
    GetTblMan()->ReadTblInfo(QStringLiteral("SPR_COD"), info);
    const int kind = info.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM %1").arg(SqlIdentifier(info.PhysicalName, kind, true))
          << QStringLiteral("WHERE %1=:kod").arg(SqlIdentifier(AliasField(info, QStringLiteral("KOD")), kind));
    q.ParamByName(QStringLiteral("kod")).SetAsString(code);
    q.Open();
    // The query sees stored rows only, so a currency that is still being entered is not found.
    return !q.Eof() && q.Fields()[0].AsInteger() > 0;
}

struct TIndexRun {
    TRateIndexState State = TRateIndexState::Unknown;
    std::vector<TRateRepeat> Repeats;
};
// Shared by all forms of the program, so the database is asked about the index once and not at
// each opening.
TIndexRun& IndexRun()
{
    static TIndexRun run;
    return run;
}

constexpr auto kOwnIndexSuffix = "_KD";

// The name of the unique index this program gives SPR_CURS where its description has none.
QString OwnIndexName(const TTblInfo& info) { return OwnUniqueIndexName(info, QLatin1String(kOwnIndexSuffix)); }

// Whether the index list is the currency and the date, in either order.
bool IsRateKey(const QString& list, const QString& kod, const QString& dat) { return IsKeyOfFields(list, {kod, dat}); }

// A second rate refused by the database's unique key is told as the date check tells it: the
// table layer's message of a violated index is the index description's own.
void MarkRateKey(TTblInfo& info)
{
    const QString kod = AliasField(info, QStringLiteral("KOD")), dat = AliasField(info, QStringLiteral("DATA"));
    // Without both fields there is no key to recognize or to describe.
    if (kod.isEmpty() || dat.isEmpty()) return;
    bool described = false;
    for (const auto& index : info.Indexes) {
        // A primary key on the two fields serves as well as a unique index, and the order of the
        // fields does not matter.
        if ((index->Unique || index->Primary) && IsRateKey(index->Key, kod, dat)) {
            index->UniqueMessage = W(RateMsg::DateTaken);
            described = true;
        }
    }
    // Until EnsureRateUniqueIndex has reported the index as unique, no index is described, as the
    // database may not have one.
    if (described || IndexRun().State != TRateIndexState::Unique) return;
    // A later call finds this entry in the loop above and adds no second one.
    TTblIndex* own = info.Indexes.Add();
    own->Name = OwnIndexName(info);
    own->Key = kod + u';' + dat;
    own->Unique = true;
    own->UniqueMessage = W(RateMsg::DateTaken);
}

}  // namespace

TRateTableSteps& RateTableSteps()
{
    static TRateTableSteps steps;
    return steps;
}

void RateNewRecord(TDataSet& table)
{
    TXTable* x = XTableOf(&table);
    if (!x) return;
    // Cross rates hang on their first currency, in VALUTA1; the other tables name the currency in
    // KOD.
    TField* code = FieldOfAlias(*x, Same(x->TblAlias(), "SPR_CROSS") ? "VALUTA1" : "KOD");
    if (!code || Blank(*code)) throw EDatabaseError(W(RateMsg::NoCode));
    // A rate entered under a currency that is not stored yet would have no parent row, so the
    // currency must be saved first.
    if (!CurrencyStored(code->AsString())) throw EDatabaseError(W(RateMsg::NotSaved));
}

void RateDateValidate(TField& field)
{
    TXTable* x = XTableOf(field.DataSet());
    if (!x || field.IsNull()) return;
    const TTblInfo& info = x->TblInfo();
    // Calls for other fields of the table pass without a query.
    if (field.FieldName().compare(AliasField(info, QStringLiteral("DATA")), Qt::CaseInsensitive) != 0) return;
    TField* kod = FieldOfAlias(*x, "KOD");
    // Without a currency there is nothing to compare the date with, so the date is accepted for
    // now.
    if (!kod || Blank(*kod)) return;
    const QString code = kod->AsString();
    const int kind = info.EffectiveServerKind();
    const QString kodName = SqlIdentifier(kod->FieldName(), kind);
    TQuery q;
    q.DatabaseName = x->DatabaseName;
    q.SQL << QStringLiteral("SELECT COUNT(%1)").arg(kodName)
          << QStringLiteral("FROM %1").arg(SqlIdentifier(info.PhysicalName, kind, true))
          << QStringLiteral("WHERE %1=:dat").arg(SqlIdentifier(field.FieldName(), kind))
          << QStringLiteral("  AND %1=:kod").arg(kodName);
    q.ParamByName(QStringLiteral("dat")).SetAsDate(field.AsDateTime());
    q.ParamByName(QStringLiteral("kod")).SetAsString(code);
    q.Open();
    // Counts all stored rows with this currency and date, the row being edited included if it has
    // them.
    int count = q.Eof() ? 0 : q.Fields()[0].AsInteger();
    q.Close();
    // The row being edited, stored under this currency and date, is no second rate: its own
    // date typed again is taken.
    if (count > 0 && x->State() == dsEdit) {
        // The old values tell what is stored for this row. Retyping 05.03 in a row stored under
        // 05.03 gives a count of 1, which drops to 0; moving the row to a date another rate holds
        // keeps the count at 1 and is refused.
        const QVariant oldDate = field.OldValue(), oldCode = kod->OldValue();
        if (!oldDate.isNull() && oldDate.toDate() == field.Value().toDate() &&
            oldCode.toString().trimmed() == code.trimmed())
            --count;
    }
    if (count != 0) throw EDatabaseError(W(RateMsg::DateTaken));
}

void CrossRateFieldChange(TField& field)
{
    TXTable* x = XTableOf(field.DataSet());
    if (!x) return;
    TField* rate = FieldOfAlias(*x, "KURS");
    TField* coef = FieldOfAlias(*x, "KOEF_COR");
    if (!rate || !coef) return;
    // The field filled last wins. A field that was just cleared fails its own IsNull test, so a
    // call for it changes nothing and the two do not clear each other in turn.
    if (&field == rate && !rate->IsNull() && !coef->IsNull()) coef->Clear();
    else if (&field == coef && !coef->IsNull() && !rate->IsNull()) rate->Clear();
}

void CrossRateBeforePost(TDataSet& table)
{
    TXTable* x = XTableOf(&table);
    if (!x) return;
    TField* first = FieldOfAlias(*x, "VALUTA1");
    TField* second = FieldOfAlias(*x, "VALUTA2");
    // A description without one of the two fields is refused in the same way as an empty code.
    if (!first || !second || Blank(*first) || Blank(*second)) throw EDatabaseError(W(RateMsg::BothCodes));
    TField* rate = FieldOfAlias(*x, "KURS");
    TField* coef = FieldOfAlias(*x, "KOEF_COR");
    // A negative value counts as missing, as an empty one does.
    const double r = rate ? rate->AsFloat() : 0, k = coef ? coef->AsFloat() : 0;
    // One of the two values is enough: an empty KURS with KOEF_COR 1.02 passes, while -3 with
    // 0.00001 is refused.
    if (r < kSmallestRate && k < kSmallestRate) throw EDatabaseError(W(RateMsg::NoCross));
}

void MarkRateHandlers(TTblInfo& info, TTfInfo* form)
{
    const auto mark = [&](const char* alias, int handler) {
        TTblField* d = info.FindField(QLatin1String(alias));
        // A description without the alias is skipped, so one call serves tables of different
        // make-up.
        if (!d) return;
        d->HandlerMarks[handler] = true;
        // The form is optional; where it has a column for the field, the column gets the mark that
        // matches the handler: 0 for validation, otherwise for change.
        if (TTfColumn* c = form ? form->FindColumn(d->FieldName) : nullptr) {
            if (handler == 0) c->FieldValidateHandled = true;
            else c->FieldChangeHandled = true;
        }
    };
    if (Same(info.Alias, "SPR_CURS")) {
        mark("DATA", 0);
        MarkRateKey(info);
    }
    if (Same(info.Alias, "SPR_CROSS")) {
        mark("KURS", 1);
        mark("KOEF_COR", 1);
    }
}

void RateFormInit(TTfCom& com)
{
    if (com.Table) {
        if (Same(com.Table->TblAlias(), "SPR_CURS")) {
            try {
                // Comes before MarkRateHandlers, because MarkRateKey describes the program's own
                // index only once its state is known.
                EnsureRateUniqueIndex();
            } catch (const std::exception& e) {
                // The rates stay editable: the date check still refuses a second rate.
                ShowError(QString::fromUtf8(e.what()));
            }
        }
        MarkRateHandlers(com.Table->TblInfo(), com.Info);
    }
    const TTblInfo* info = com.Table ? &com.Table->TblInfo() : nullptr;
    // The count is tested first, so that the first field is not asked for in an empty description.
    if (info && info->Fields.Count() > 0 && info->Fields.GetItem(0) && info->Fields.GetItem(0)->Kind == 0)
        AttachSprCargo(com, nullptr, QString());
}

// Puts the state back to Unknown and forgets the repeats, so the next EnsureRateUniqueIndex asks
// the database again.
void ResetRateIndexState() { IndexRun() = {}; }

QString RateRepeatsText(const std::vector<TRateRepeat>& repeats)
{
    QString text = W(RateMsg::RepeatsHead);
    for (const TRateRepeat& r : repeats)
        text += QStringLiteral("\n%1 %2 (%3)").arg(r.Code.trimmed(), ToQDate(r.Date.DateTime()).toString(QStringLiteral("dd.MM.yyyy")))
                    .arg(r.Count);
    return text;
}

TRateIndexState EnsureRateUniqueIndex(std::vector<TRateRepeat>* repeats)
{
    TIndexRun& run = IndexRun();
    if (run.State == TRateIndexState::Unknown) {
        // A missing table is not remembered, so a later call looks for it again; the caller's list
        // is left untouched.
        if (!GetTblMan()->FindItem(QStringLiteral("SPR_CURS"))) return TRateIndexState::NoTable;
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QStringLiteral("SPR_CURS"), info);
        const TUniqueKeyState state =
            MakeUniqueKeyIndex(info, {QStringLiteral("KOD"), QStringLiteral("DATA")}, QLatin1String(kOwnIndexSuffix), [&](TQuery& q) {
                // The query's columns come in the order code, date, number of rows.
                run.Repeats.push_back({q.Fields()[0].AsString(), TMDate(q.Fields()[1].AsDateTime(), false), q.Fields()[2].AsInteger()});
            });
        if (state == TUniqueKeyState::NoTable) return TRateIndexState::NoTable;
        if (state == TUniqueKeyState::Repeats) {
            run.State = TRateIndexState::Repeats;
            // The state is set just before, so the warning appears once and later calls return the
            // remembered result without a message.
            ShowWarning(RateRepeatsText(run.Repeats));
        } else {
            run.State = TRateIndexState::Unique;
        }
    }
    // A caller that passes a list gets the repeats found in the first check, also when that was an
    // earlier call.
    if (repeats) *repeats = run.Repeats;
    return run.State;
}
