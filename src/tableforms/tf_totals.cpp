/*
 * Sums the formulas of a table's totals and lays the results out as text. CalcCurrentTotals picks
 * the totals and conditions of the mode in use, then either sends a query or walks the table
 * itself. The query way lets the server do the sums when each formula is a plain numeric field and
 * the conditions and filter can be judged exactly in SQL; otherwise it fetches the rows and
 * evaluates the formulas here. Both row-by-row ways share TTotalEvaluators, which adds straight
 * into the totals, so a run that breaks off must mark them as holding no data.
 */
#include "tableforms/tf_totals.h"

#include "common/message_boxes.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/base/utf16_text.h"
#include "platform/db/database.h"
#include "platform/db/filter_expr.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/cond_group.h"
#include "tables/ev_ids_db.h"
#include "tables/totals.h"
#include "tables/xtable.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Tied to the scope, so the cursor is set back on every way out of a calculation, exceptions
// included.
struct TWaitCursor {
    TWaitCursor() { GetPrompts().SetScreenCursor(crHourGlass); }
    ~TWaitCursor() { GetPrompts().SetScreenCursor(crDefault); }
};

// One evaluator per total with a formula, reading the fields of `dataSet` under the alias.
struct TTotalEvaluators {
    // Zeroes every total, also those without a formula, and builds evaluators only for the rest.
    // The items keep pointers into `totals`, so the list must not lose entries while this object
    // is in use.
    TTotalEvaluators(TTotals& totals, TDataSet& dataSet, const QString& alias)
    {
        for (int i = 0; i < totals.Count(); ++i) {
            TTotal& total = *totals.GetItem(i);
            total.Value = 0;
            if (total.Expr.trimmed().isEmpty()) continue;
            auto ev = std::make_unique<TEvaluate>();
            ev->Text = total.Expr;
            ev->Flags |= TEvaluate::efKeepPol | TEvaluate::efDottedNames;
            ev->SetUseTabTran(true);
            auto* ids = new TEvIdsDB(QString());
            ev->AddIds(ids, true, true);
            ids->AddDataSet(&dataSet, TEvSId(alias));
            items.push_back({&total, std::move(ev)});
        }
    }
    // Adds the values of the current record; a failure is shown and answered false.
    bool AddRecord()
    {
        // Values are added formula by formula. When the second of three fails, the first has
        // already taken this record in, so the sums are useless after a false answer.
        for (auto& [total, ev] : items) {
            try {
                ev->Calc();
            } catch (const EEvExcept& e) {
                ErrorBox(T(TotalsText::FormulaErrorCaption) + e.Message(),
                         T(TotalsText::FormulaLine) + total->Expr + u'\n' + T(TotalsText::PositionLine) +
                             QString::number(e.Position));
                // The caller must stop its walk here; going on would show the same message for
                // each further record.
                return false;
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& e) {
                ErrorBox(T(TotalsText::OtherErrorCaption), ExceptionText(e));
                return false;
            }
            // A result that is not a number adds nothing and is not an error.
            if (ev->Result.Type == evtNumber) total->Value += ev->Result.AsDouble();
        }
        return true;
    }
    struct TItem {
        TTotal* Total;
        std::unique_ptr<TEvaluate> Ev;
    };
    std::vector<TItem> items;
};

// The field a formula names alone ("SUMMA" or "CARDS.SUMMA"), when it is a numeric field of
// the table: the server sums it itself.
QString PlainNumericField(const TTotal& total, const TXTable& table)
{
    // With the alias CARDS, "CARDS.SUMMA" has its dot at 5: the left part matches the alias and
    // "SUMMA" is looked up. "SUMMA*2" is no identifier and gives an empty answer, which makes the
    // caller evaluate the formula row by row.
    QString name = total.Expr.trimmed();
    const int dot = name.indexOf(u'.');
    if (dot >= 0) {
        if (name.left(dot).compare(table.TblAlias(), Qt::CaseInsensitive) != 0) return {};
        name = name.mid(dot + 1);
    }
    if (!IsSqlIdentifier(name)) return {};
    const TField* field = table.FindField(name);
    // The name is compared again after the lookup, so that a field is taken only under its own
    // name, case aside.
    if (!field || !IsNumericType(field->DataType()) || field->FieldName().compare(name, Qt::CaseInsensitive) != 0)
        return {};
    return field->FieldName();
}

}  // namespace

bool TotalsNeedLoop(const TXTable& table)
{
    if (table.FTotalsByRecords) return true;
    if (table.FUseTempCargo && !table.Conds.TempCopyAttached) return true;
    // CodeFiltersActive is an optional callback; calling it unset would throw, hence the test
    // before the call.
    return table.Conds.CodeFiltersActive && table.Conds.CodeFiltersActive();
}

const TCondGroup* TotalsConditions(TXTable& table, int mode)
{
    if (mode == 1) return &table.Conds.Filter;
    if (mode == 2) return &table.Conds.TotalsFilter;
    return nullptr;
}

bool CalcTotalsBySQL(TTotals& totals, TXTable& table, const TCondGroup* conds)
{
    TWaitCursor wait;
    const TTblInfo& info = table.TblInfo();
    const bool useConds = conds && conds->HasConditions();
    TQuery q;
    std::vector<QString> sums;  // the field of each total the server sums, empty for the others
    // Starts from whether the conditions can be put in SQL, and is dropped further down by an
    // inexact filter or by a formula that is more than one field. Once false, the query fetches
    // whole rows.
    bool serverSums = !useConds || conds->CanBuildSQL();
    bool exactFilter = true;
    try {
        TDatabase& db = table.Database();
        const int kind = db.ServerKind();
        q.DatabaseName = db.DatabaseName;
        QStringList where;
        if (useConds && conds->CanBuildSQL()) {
            const QString text = conds->BuildWhere(info.ServerKind).trimmed();
            if (!text.isEmpty()) where << u'(' + text + u')';
        }
        // The values are collected beside the conditions and bound only after the statement text
        // is complete, since the parameters belong to that text.
        std::vector<std::pair<QString, QVariant>> binds;
        if (table.RestrictInfo.NumKeyVals > 0) {
            const TBoundSQL restriction = table.RestrictInfo.BuildSQLBound(QString(), &info);
            if (!restriction.Text.isEmpty()) {
                where << restriction.Text;
                binds = restriction.Params;
            }
        }
        if (!table.Filter().trimmed().isEmpty() || (table.Conds.CodeFiltersActive && table.Conds.CodeFiltersActive())) {
            TBoundSQL filter = table.GetFilterSQLBound(2, exactFilter);
            // Rows the server cannot judge as the table does are judged here, one by one.
            if (!exactFilter) serverSums = false;
            if (!filter.Text.trimmed().isEmpty()) where << filter.Text;
            for (auto& param : filter.Params) binds.push_back(std::move(param));
        }
        QStringList columns;
        // Stops at the first formula the server cannot sum. Columns gathered until then go unused,
        // because the statement becomes SELECT *.
        for (int i = 0; i < totals.Count() && serverSums; ++i) {
            const TTotal& total = *totals.GetItem(i);
            if (total.Expr.trimmed().isEmpty()) continue;
            const QString field = PlainNumericField(total, table);
            if (field.isEmpty()) serverSums = false;
            else columns << QStringLiteral("SUM(%1)").arg(SqlIdentifier(field, kind));
        }
        const QString from = QStringLiteral(" FROM ") + SqlIdentifier(info.PhysicalName.trimmed(), kind, true);
        // For the formulas SUMMA and KOL with a heading between them, the server is asked for
        // COUNT(*), SUM(SUMMA), SUM(KOL); the heading takes no column.
        q.SQL << (serverSums ? QStringLiteral("SELECT COUNT(*)") + (columns.isEmpty() ? QString() : u',' + columns.join(u','))
                             : QStringLiteral("SELECT *")) +
                     from;
        if (!where.isEmpty()) q.SQL << QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "));
        for (const auto& [param, value] : binds) q.ParamByName(param).SetValue(value);
        q.Open();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ErrorBox(T(TotalsText::SqlErrorCaption), ExceptionText(e));
        return false;
    }
    if (serverSums) {
        // Column 0 is the record count, so totals that come to zero over existing records still
        // count as data.
        totals.NoData = q.Fields()[0].AsFloat() == 0;
        // Must step exactly as the columns were built above: in list order, passing over totals
        // without a formula.
        int column = 1;
        for (int i = 0; i < totals.Count(); ++i) {
            TTotal& total = *totals.GetItem(i);
            total.Value = 0;
            if (total.Expr.trimmed().isEmpty()) continue;
            total.Value = q.Fields()[column++].AsFloat();
        }
        return true;
    }
    // A copy of the conditions is bound to the query's fields, which leaves the table's own group
    // bound as it was. Rows are tested against it even when the WHERE clause already holds the
    // same conditions.
    TCondGroup match;
    if (useConds) {
        match.Assign(*conds);
        match.BindFields(q);
    }
    TTotalEvaluators evaluators(totals, q, table.TblAlias());
    // Stays true until one record has passed the tests and been added.
    totals.NoData = true;
    const QString textFilter = table.Filter().trimmed();
    for (q.First(); !q.Eof(); q.Next()) {
        if (useConds && !match.MatchRecord()) continue;
        // The server applied the filter only roughly, so each fetched row is judged again by the
        // filter text.
        if (!exactFilter && !RecordMatchesFilter(q, textFilter, TFilterOptions(table.FilterOptions))) continue;
        if (!evaluators.AddRecord()) {
            totals.NoData = true;
            return false;
        }
        totals.NoData = false;
    }
    return true;
}

bool CalcTotalsByLoop(TTotals& totals, TXTable& table, const TCondGroup* conds)
{
    TWaitCursor wait;
    // The walk moves the table's own cursor; without this the attached controls would follow it
    // through every record.
    table.DisableControls();
    const TBookmark start = table.GetBookmark();
    const bool useConds = conds && conds->HasConditions();
    TCondGroup savedFilter;
    // The conditions to sum by take the place of the table's filter during the walk, so the filter
    // and its two switches are kept for restore().
    savedFilter.AssignWithName(table.Conds.Filter);
    const bool savedOn = table.FTableFilterOn;
    const bool savedApply = table.FApplyTableFilter;
    // Runs on the normal way out and on an abort alike. The filter goes back before the bookmark,
    // since the starting record may be hidden by the totals conditions, and the controls are
    // enabled last, when the table stands where it stood.
    auto restore = [&] {
        if (useConds) {
            table.Conds.Filter.Assign(savedFilter);
            table.Conds.Filter.BindFields(table);
            table.FTableFilterOn = savedOn;
            table.FApplyTableFilter = savedApply;
            table.UpdateFilterHandler(true);
        }
        if (table.BookmarkValid(start)) table.GotoBookmark(start);
        table.EnableControls();
    };
    bool ok = true;
    try {
        if (useConds) {
            table.Conds.Filter.Assign(*conds);
            table.Conds.Filter.BindFields(table);
            table.FTableFilterOn = true;
            table.FApplyTableFilter = true;
            table.UpdateFilterHandler(true);
        }
        TTotalEvaluators evaluators(totals, table, table.TblAlias());
        totals.NoData = true;
        for (table.First(); !table.Eof(); table.Next()) {
            if (!evaluators.AddRecord()) {
                totals.NoData = true;
                ok = false;
                break;
            }
            totals.NoData = false;
        }
    } catch (const EAbort&) {
        restore();
        throw;
    } catch (const std::exception& e) {
        totals.NoData = true;
        ErrorBox(T(TotalsText::OtherErrorCaption), ExceptionText(e));
        ok = false;
    }
    restore();
    return ok;
}

bool CalcCurrentTotals(TXTable& table)
{
    // Keeps the index inside the three copies: a stored mode of 5 is taken as 2, and -1 as 0.
    const int mode = std::clamp(int(table.FTotalsMode), 0, 2);
    TTotals& totals = table.FTotals[size_t(mode)];
    const TCondGroup* conds = TotalsConditions(table, mode);
    return TotalsNeedLoop(table) ? CalcTotalsByLoop(totals, table, conds) : CalcTotalsBySQL(totals, table, conds);
}

QString TotalValueText(const TTotal& total)
{
    const QString mask = total.Format + u';' + total.FormatForNeg + u';' + total.FormatForNull;
    return FormatFloat(mask, total.Value);
}

QStringList TotalsFileLines(const TTotals& totals)
{
    QStringList lines;
    if (totals.NoData) return lines;
    int captionWidth = 0, valueWidth = 0;
    std::vector<QString> values(size_t(totals.Count()));
    for (int i = 0; i < totals.Count(); ++i) {
        const TTotal& total = *totals.GetItem(i);
        // Headings and rules do not widen the columns; they are fitted to the width the values
        // need.
        if (total.Expr.isEmpty()) continue;
        values[size_t(i)] = TotalValueText(total).trimmed();
        captionWidth = std::max(captionWidth, int(total.Name.size()));
        valueWidth = std::max(valueWidth, int(values[size_t(i)].size()));
    }
    // The 2 is the colon and one space. Captions "Sum" and "Count" with values "12.50" and "3"
    // give 5 + 5 + 2 = 12: "Sum:" is padded to 7 and followed by "12.50".
    const int width = captionWidth + valueWidth + 2;
    for (int i = 0; i < totals.Count(); ++i) {
        const TTotal& total = *totals.GetItem(i);
        if (!total.Expr.isEmpty()) {
            lines << (total.Name + u':').leftJustified(captionWidth + 2) + values[size_t(i)].rightJustified(valueWidth);
        } else if (total.Name == u"-") {
            lines << QString(width, u'-');
        } else {
            // Centred by spaces on the left only: "Cash" in a width of 12 gets (12 - 4) / 2 = 4. A
            // heading longer than the width keeps its last `width` characters.
            const QString heading = QString(std::max(0, (width - int(total.Name.size())) / 2), u' ') + total.Name;
            lines << heading.right(width);
        }
    }
    return lines;
}
