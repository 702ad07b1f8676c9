/*
 * Adds two formula functions to the evaluator's list and runs the guarded SELECT behind one of
 * them. The evaluator calls the small Calc functions, which unpack the arguments and wrap the text
 * result. GenSqlValue finds the database through the table dictionary, has the text checked, and
 * reads the first field while writes are switched off on an SQLite connection. Registration runs
 * during static initialisation, and a repeated call has no effect.
 */
#include "fixedassets/oc_sql_funcs.h"

#include "common/mvalue.h"
#include "common/sql_literal.h"
#include "commondb/commondb_seams.h"
#include "fixedassets/oc_util_messages.h"
#include "formula/ev_ids.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QRegularExpression>

namespace {
[[noreturn]] void RefuseSql() { throw Exception(OCUtilMessage(OCUtilText::GenSqlOneSelect)); }

// One SELECT: no comment that could hide a second statement, no ";" but a final one.
QString CheckedSelect(const QString& sql)
{
    // Trimming on both sides of the chop lets "SELECT 1 ; " pass as "SELECT 1". One semicolon is
    // taken off, so "SELECT 1;;" still holds one and is refused below.
    QString text = sql.trimmed();
    if (text.endsWith(QLatin1Char(';'))) text.chop(1);
    text = text.trimmed();
    // A blank or a bracket must follow the word, so "selected" does not match.
    static const QRegularExpression select(QStringLiteral("^select[\\s(]"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!select.match(text).hasMatch()) RefuseSql();
    // Quotes are not parsed, so a semicolon or a comment mark inside a string literal is refused
    // as well.
    if (text.contains(QLatin1Char(';')) || text.contains(QStringLiteral("--")) || text.contains(QStringLiteral("/*")))
        RefuseSql();
    return text;
}

// SQLite's connection refuses every write while the statement runs.
class TQueryOnly {
public:
    explicit TQueryOnly(TDatabase* db) : db_(db && db->ServerKind() == 0 ? db : nullptr)
    {
        if (db_) db_->Execute(QStringLiteral("PRAGMA query_only = 1"));
    }
    // An exception leaving a destructor would end the program, so a failed reset is swallowed.
    ~TQueryOnly()
    {
        if (!db_) return;
        try {
            db_->Execute(QStringLiteral("PRAGMA query_only = 0"));
        } catch (...) {
        }
    }
    TQueryOnly(const TQueryOnly&) = delete;
    TQueryOnly& operator=(const TQueryOnly&) = delete;

private:
    TDatabase* db_;
};

Calc_Value CalcGenSql(TEvCallArgs& args)
{
    return Calc_Value(Number_Value(GenSqlValue(args.Arg(0).AsString(), args.Arg(1).AsString())));
}

Calc_Value CalcDateForSql(TEvCallArgs& args)
{
    const TMDate date = args.Arg(0).AsDate();
    TDatabase* db = MainDatabase();
    // Without a main database the date is written as for server kind 0.
    const int kind = db ? db->ServerKind() : 0;
    return Calc_Value(Number_Value(FmtSQL(TMValue(date), false, kind)));
}
}  // namespace

QString GenSqlValue(const QString& tableAlias, const QString& sql)
{
    TTblInfo info;
    bool described = false;
    // A dictionary error counts as an unknown alias and ends in the same refusal; an abort passes
    // through unchanged.
    try {
        described = !tableAlias.trimmed().isEmpty() && GetTblMan()->GetTblInfo(tableAlias, info);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
    }
    if (!described) RefuseSql();
    const QString text = CheckedSelect(sql);
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << text;
    TQueryOnly guard(&q.Database());
    q.Open();
    if (q.Eof() || q.Fields().Count() == 0) return {};
    return q.Fields()[0].AsString();
}

void RegisterOCSqlFuncs()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto ids = std::make_unique<TEvIdsBF>(QString(), QString());
    const TEvGroup group(TEvGroup::Other, OCUtilMessage(OCUtilText::GenSqlGroup));
    auto gen = std::make_unique<TEvIdMem>(QStringLiteral("GEN_SQL"), QStringLiteral("ГЕНЕРАЦ_SQL"), evtString,
                                          CalcGenSql, OCUtilMessage(OCUtilText::GenSqlCaption), group);
    gen->AddArg(TEvCallArg(evtString, 0));
    gen->AddArg(TEvCallArg(evtString, 0));
    ids->AddId(std::move(gen));
    auto date = std::make_unique<TEvIdMem>(QString(), QStringLiteral("ДАТ_ПРОПИС_ДЛЯ_SQL"), evtString, CalcDateForSql,
                                           OCUtilMessage(OCUtilText::DateForSqlCaption), group);
    date->AddArg(TEvCallArg(evtDate, 0));
    ids->AddId(std::move(date));
    EvFuncList().Add(new TEvFuncItem(std::move(ids)));
}

namespace {
// Initialising this constant runs the registration; the comma expression only supplies a value to
// store.
const bool kOCSqlFuncsRegistered = (RegisterOCSqlFuncs(), true);
}  // namespace
