/*
 * Checks the dates and department codes of a child table's record against the period in which each
 * department exists. CheckOtdelDateField finds the table's entry in OtdelChildTables, gathers the
 * record's dates and codes, and asks the shared agent's query for the period of each code. A
 * violation is raised as EXTableError; a normal return lets the change stand. The agent is made on
 * first use and keeps the description of OTDEL between checks.
 */
#include "refbooks/otdel_dates.h"

#include "common/mdate.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_runners.h"
#include "refbooks/otdel_messages.h"
#include "refbooks/otdel_rules.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <cmath>

namespace {

std::unique_ptr<TOtdelAgent>& Agent()
{
    static std::unique_ptr<TOtdelAgent> agent;
    return agent;
}

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

// Drops the time of day, so that comparisons go by whole days: 45000.75 becomes 45000. A missing
// or NULL field gives a null date, which the checks treat as "not given".
TMDate OtdelDay(const TField* field)
{
    if (!field || field->IsNull()) return {};
    return TMDate(TDateTime(std::floor(field->AsDateTime().Val)), false);
}

QString OtdelText(const TField* field)
{
    if (!field || field->IsNull()) return {};
    QString text = field->AsString();
    // Cuts trailing spaces and keeps leading ones, so a padded "12  " is bound as "12".
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    text.truncate(n);
    return text;
}

std::unique_ptr<TQuery> TOtdelAgent::PrepareDatesQuery()
{
    auto q = std::make_unique<TQuery>();
    try {
        // CodName doubles as the mark that the description has been read. It is assigned last,
        // after the two date names, so a blank one means the reading has to be done.
        if (CodName.trimmed().isEmpty()) {
            GetTblMan()->ReadTblInfo(QStringLiteral("OTDEL"), Info);
            StartName = Info.FieldNameByAlias(QStringLiteral("DATE_START"));
            EndName = Info.FieldNameByAlias(QStringLiteral("DATE_END"));
            CodName = Info.FieldNameByAlias(QStringLiteral("COD"));
        }
        const int kind = Info.ServerKind;
        q->DatabaseName = Info.Database;
        q->SQL << QStringLiteral("SELECT ") + SqlIdentifier(StartName, kind) + u',' + SqlIdentifier(EndName, kind);
        q->SQL << QStringLiteral(" FROM ") + SqlIdentifier(Info.PhysicalName, kind, true);
        q->SQL << QStringLiteral("WHERE ") + SqlIdentifier(CodName, kind) + QStringLiteral("=:COD");
        q->Prepare();
    } catch (const std::exception& e) {
        // A description that failed half-way is read again next time.
        CodName.clear();
        throw EQueryFailed(QStringLiteral("OTDEL"), ExceptionText(e));
    }
    return q;
}

TOtdelAgent& OtdelAgent()
{
    if (!Agent()) MakeOtdelAgent();
    return *Agent();
}

void MakeOtdelAgent()
{
    if (!Agent()) Agent() = std::make_unique<TOtdelAgent>();
}

// References obtained from OtdelAgent() are dead after this. A later call makes a new agent, which
// reads the description again.
void FreeOtdelAgent() { Agent().reset(); }

void CheckOtdelDateField(TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return;
    const TTblInfo& desc = table->TblInfo();
    const TTblField* own = desc.FindFieldByName(field.FieldName());
    const QString alias = own ? own->Alias : field.FieldName();
    const TOtdChild* entry = nullptr;
    // The first entry for this table that has a start date alias decides; entries without one take
    // no part in date checks.
    for (const TOtdChild& e : OtdelChildTables())
        if (!e.StartAlias.trimmed().isEmpty() && Same(e.TableAlias, table->TblAlias())) {
            entry = &e;
            break;
        }
    if (!entry) return;
    const auto fieldOf = [&](const QString& a) -> TField* {
        const TTblField* f = desc.FindField(a);
        return f ? f->Field : nullptr;
    };
    const TMDate start = OtdelDay(fieldOf(entry->StartAlias));
    const TMDate end = OtdelDay(fieldOf(entry->EndAlias));
    // Tells which field is being changed: -1 none of the entry's, -2 the start date, -3 the end
    // date, 0 and up the index of a code in the list.
    int position = -1;
    if (Same(alias, entry->StartAlias)) position = -2;
    else if (Same(alias, entry->EndAlias)) position = -3;
    QStringList codes = entry->OtdelAliases.split(u';');
    for (int j = 0; j < codes.size(); ++j) {
        const QString a = codes[j].trimmed();
        if (a.isEmpty()) continue;
        if (position == -1 && Same(alias, a)) position = j;
        const TField* f = fieldOf(a);
        // Replaces the alias by its value in place. Entries are not removed, so position still
        // points at the right code afterwards.
        codes[j] = OtdelText(f);
    }
    if (position == -1) return;
    // Emptying a code cannot break a period, so nothing more is checked.
    if (position >= 0 && codes[position].trimmed().isEmpty()) return;
    const auto anyCode = [&] {
        for (const QString& c : codes)
            if (!c.trimmed().isEmpty()) return true;
        return false;
    };
    // With OrderDates 0 the start date comes first: a code is refused while it is empty, and it
    // cannot be emptied while any code is filled. Other values let the missing date pass.
    if (entry->OrderDates == 0 && start.IsNull()) {
        if (position >= 0) throw EXTableError(QString(), T(OtdMsg::DateBeforeCode) + entry->StartWord);
        if (position == -2 && anyCode()) throw EXTableError(QString(), T(OtdMsg::EmptyDateWithCode) + entry->StartWord);
    }
    if (start.IsNull() && end.IsNull()) return;
    std::unique_ptr<TQuery> q;
    // Every filled code is checked, not just the changed one, since a changed date concerns them
    // all. One prepared query serves the whole loop and is closed before each new value is bound.
    for (const QString& code : codes) {
        if (code.trimmed().isEmpty()) continue;
        if (!q) q = OtdelAgent().PrepareDatesQuery();
        q->Close();
        q->ParamByName(QStringLiteral("COD")).SetAsString(code);
        q->Open();
        // Stay null when the code has no row, and a null bound restricts nothing, so an unknown
        // code passes.
        TMDate created, abolished;
        if (!q->Eof()) {
            created = OtdelDay(&q->Fields()[0]);
            abolished = OtdelDay(&q->Fields()[1]);
        }
        q->Close();
        // Both bounds are inclusive. For a department that exists from day 100 to day 200, a start
        // of 100 and an end of 200 pass, while 99 or 201 in either field is a conflict.
        const bool conflict =
            (!created.IsNull() && ((!start.IsNull() && start < created) || (!end.IsNull() && end < created))) ||
            (!abolished.IsNull() && ((!start.IsNull() && start > abolished) || (!end.IsNull() && end > abolished)));
        if (conflict)
            throw EXTableError(QString(), entry->PeriodCaption + T(OtdMsg::OutOfPeriod) + T(OtdMsg::PeriodOfCode) + code.trimmed());
    }
}
