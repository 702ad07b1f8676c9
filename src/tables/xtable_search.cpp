// Search of an extended table by its search conditions, on the server where the table and
// its filters allow it, else record by record; and the key searches of any table.

#include "tables/xtable_search.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/filter_expr.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/cond_editors.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

namespace {

// Views the UTF-16 constants of SearchText as a QString, the form in which the message boxes take
// them.
QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

// Splits a ";"-separated key into field names without their surrounding spaces. Empty parts are
// skipped, so "A; B;" gives A and B.
QStringList KeyNames(const QString& key)
{
    QStringList names;
    for (const QString& n : key.split(u';', Qt::SkipEmptyParts)) names << n.trimmed();
    return names;
}

// The controls of the table and the hourglass for the length of a search.
class TSearchScope {
public:
    explicit TSearchScope(TDataSet& dataSet) : dataSet_(dataSet)
    {
        dataSet_.DisableControls();
        GetPrompts().SetScreenCursor(crHourGlass);
    }
    // Runs on every way out of a search, by return or by exception, so the controls cannot stay
    // disabled. The cursor goes back to the default one, not to whichever was shown before.
    ~TSearchScope()
    {
        GetPrompts().SetScreenCursor(crDefault);
        dataSet_.EnableControls();
    }

private:
    TDataSet& dataSet_;
};

}  // namespace

bool TXTable::FindFirstByCondition()
{
    CheckBrowseMode();
    // A table that is still not browsing after the check is not moved, and the conditions are not
    // edited either.
    if (State() != dsBrowse) return false;
    // A cancelled editor searched nothing: the table stays and nothing is found.
    if (!EditCondGroup(Conds.Search, kCondEditSearch, FSettingsStore, FSettingsPath + QStringLiteral("FIND_COND\\"),
                       *this))
        return false;
    // An accepted editor may still leave no condition; the search then ends silently, before the
    // hourglass appears.
    if (!Conds.Search.HasConditions()) return false;
    // Made only after the editor has closed, so the dialog runs with live controls and the normal
    // cursor.
    TSearchScope scope(*this);
    if (Conds.Search.CanSearchBySQL(*this)) {
        const TSearchOutcome outcome = SearchBySQL(true);
        // A Failed outcome has already shown its own warning inside SearchBySQL, so only a clean
        // miss is reported here. Both return false.
        if (outcome == TSearchOutcome::NotFound) InfoBox(QString(), TblString(11019));
        return outcome == TSearchOutcome::Found;
    }
    // The scan moves the table itself. A hit leaves it on the matching record, a miss brings it
    // back to where the user was.
    const TBookmark start = GetBookmark();
    for (First(); !Eof(); Next())
        if (Conds.Search.MatchRecord()) return true;
    GotoBookmark(start);
    InfoBox(QString(), TblString(11019));
    return false;
}

// Continues with the conditions left in Conds.Search, without opening the editor, and walks the
// table record by record from the current position.
bool TXTable::FindNextByCondition()
{
    CheckBrowseMode();
    if (State() != dsBrowse) return false;
    if (!Conds.Search.HasConditions()) {
        ShowError(TblString(11018));
        return false;
    }
    TSearchScope scope(*this);
    try {
        const TBookmark start = GetBookmark();
        // Steps off the current record first; being the last match, it would otherwise be found
        // again.
        Next();
        for (; !Eof(); Next())
            if (Conds.Search.MatchRecord()) return true;
        // The bookmark is tested because the record it marks may no longer be reachable after the
        // walk.
        if (BookmarkValid(start)) GotoBookmark(start);
        InfoBox(QString(), TblString(11020));
    } catch (const std::exception& e) {
        // An error is shown here and ends as false, so the caller sees no exception derived from
        // std::exception. The table stays where the walk stopped.
        ShowAppException(e);
    }
    return false;
}

// Lets the server pick the candidate rows and then places the table on the first one it can locate
// by primary key. The table is moved by Locate alone, so a miss needs no bookmark.
TXTable::TSearchOutcome TXTable::SearchBySQL(bool first)
{
    const TTblInfo& info = *FTblInfo;
    QStringList primary, order;
    for (const auto& index : info.Indexes) {
        // The first primary index counts. The order comes from the current index, whose name must
        // match exactly.
        if (index->Primary && primary.isEmpty()) primary = KeyNames(index->Key);
        if (!IndexName().isEmpty() && index->Name == IndexName()) order = KeyNames(index->Key);
    }
    // Without a current index, or with one the description does not list, rows are ordered by the
    // primary key.
    if (order.isEmpty()) order = primary;
    if (primary.isEmpty()) {
        WarningBox(Txt(SearchText::Caption), Txt(SearchText::NoPrimaryKey));
        return TSearchOutcome::Failed;
    }
    try {
        TDatabase& db = Database();
        const int kind = db.ServerKind();
        auto name = [kind](const QString& field) { return SqlIdentifier(field, kind); };
        TQuery q;
        q.DatabaseName = db.DatabaseName;
        QStringList columns;
        // Key columns come first and in key order, because the loop over the result reads them by
        // position.
        for (const QString& f : primary) columns << name(f);
        // Order fields already in the key are not selected twice: key ID with order NAME;id gives
        // ID, NAME.
        for (const QString& f : order)
            if (!primary.contains(f, Qt::CaseInsensitive)) columns << name(f);
        // A text filter the server would judge otherwise than the table stays out of the
        // statement: each row found is tested here against it, on all its columns.
        bool exact = true;
        // Called here only to set exact, which decides the column list; the text and its
        // parameters are taken by the second call below.
        GetFilterSQLBound(2, exact);
        const QString table = SqlIdentifier(info.PhysicalName.trimmed(), kind, true);
        // With all columns selected, positions no longer follow the key, so the key values are
        // then read by name.
        if (!exact) columns = QStringList{table + QStringLiteral(".*")};
        QStringList conditions;
        std::vector<std::pair<QString, QVariant>> binds;
        if (Conds.Filter.CanBuildSQL()) {
            const QString filter = Conds.Filter.BuildWhere(info.ServerKind).trimmed();
            if (!filter.isEmpty()) conditions << u'(' + filter + u')';
        }
        if (RestrictInfo.NumKeyVals > 0) {
            const TBoundSQL restriction = RestrictInfo.BuildSQLBound(QString(), &info);
            if (!restriction.Text.isEmpty()) {
                conditions << u'(' + restriction.Text + u')';
                binds.insert(binds.end(), restriction.Params.begin(), restriction.Params.end());
            }
        }
        TBoundSQL filter = GetFilterSQLBound(2, exact);
        if (!filter.Text.trimmed().isEmpty()) conditions << filter.Text;
        for (auto& param : filter.Params) binds.push_back(std::move(param));
        if (!first) {
            // After the current record in the order: (k0 > :K0) OR (k0 = :K0 AND k1 > :K1) ...
            QStringList terms;
            for (int i = 0; i < order.size(); ++i) {
                QStringList parts;
                // For order A;B the terms are (A > :K0) and (A = :K0 AND B > :K1). K0 stands in
                // both but is bound once, since each pass binds only its own field.
                for (int j = 0; j < i; ++j) parts << name(order[j]) + QStringLiteral(" = :K%1").arg(j);
                parts << name(order[i]) + QStringLiteral(" > :K%1").arg(i);
                terms << u'(' + parts.join(QLatin1String(" AND ")) + u')';
                binds.emplace_back(QStringLiteral("K%1").arg(i), FieldByName(order[i]).Value());
            }
            conditions << u'(' + terms.join(QLatin1String(" OR ")) + u')';
        }
        // The brackets keep an OR inside the search conditions from escaping the AND that joins
        // them to the filter and the restriction. This entry is always added, so WHERE is never
        // left empty.
        conditions << u'(' + Conds.Search.BuildWhere(info.ServerKind) + u')';
        QStringList orderBy;
        for (const QString& f : order) orderBy << name(f);
        q.SQL << QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") +
                     SqlIdentifier(info.PhysicalName.trimmed(), kind, true) + QStringLiteral(" WHERE ");
        for (int i = 0; i < conditions.size(); ++i) q.SQL << (i ? QStringLiteral(" AND ") : QString()) + conditions[i];
        q.SQL << QStringLiteral(" ORDER BY ") + orderBy.join(u',');
        for (const auto& [param, value] : binds) q.ParamByName(param).SetValue(value);
        q.Open();
        const QString keyFields = primary.join(u';');
        // The table locates each row by its key on the server; the first one it shows ends
        // the walk, however far down it lies.
        const QString textFilter = Filter().trimmed();
        for (q.First(); !q.Eof(); q.Next()) {
            if (!exact && !RecordMatchesFilter(q, textFilter, FilterOptions)) continue;
            std::vector<Variant> key;
            for (int i = 0; i < primary.size(); ++i)
                key.push_back((exact ? q.Fields()[i] : q.FieldByName(primary[i])).AsVariant());
            // A row the server returns but the table does not find by key is passed over, and the
            // next one is tried.
            if (Locate(keyFields, key)) return TSearchOutcome::Found;
        }
        return TSearchOutcome::NotFound;
    } catch (const EAbort&) {
        // An abort goes on to the caller; caught ahead of the general handler, it never turns into
        // a query warning.
        throw;
    } catch (const std::exception& e) {
        WarningBox(Txt(SearchText::Caption), Txt(SearchText::QueryFailed) + QString::fromUtf8(e.what()));
        return TSearchOutcome::Failed;
    }
}

// Key searches.

bool SeekByIndexKey(TTable& table, const std::vector<Variant>& values)
{
    // A named index of an extended table must be in its description before the server is asked.
    // Other tables, and those with no index name, go straight to FindKey.
    if (auto* xtable = dynamic_cast<TXTable*>(&table); xtable && !table.IndexName().isEmpty()) {
        const TTblInfo& info = xtable->TblInfo();
        const QString head = QStringLiteral("Для поиска в таблице \"") + info.PhysicalName.trimmed() + u'"';
        if (info.Indexes.Count() == 0) throw ESeekError(head + QStringLiteral(" отсутствует описание индексов"));
        bool described = false;
        for (const auto& index : info.Indexes) described = described || index->Name == table.IndexName();
        if (!described)
            throw ESeekError(head + QStringLiteral(" отсутствует описание индекса \"") + table.IndexName() + u'"');
    }
    const bool found = table.FindKey(values);
    // A miss still moves the table, so callers must go by the result and not by the position.
    if (!found) table.Last();
    return found;
}

bool LocateByValues(TDataSet& dataSet, const std::vector<Variant>& values, const QString& fields)
{
    QString names = fields.trimmed();
    // The names are sought in turn: the argument, the table's own index field names, then the
    // fields of its named index. An index name with no definition leaves them empty and raises the
    // error below.
    if (names.isEmpty()) {
        if (auto* table = dynamic_cast<TTable*>(&dataSet)) names = table->IndexFieldNames();
        if (names.isEmpty())
            if (auto* table = dynamic_cast<TTable*>(&dataSet); table && !table->IndexName().isEmpty())
                names = table->IndexDefs().Find(table->IndexName()) ? table->IndexDefs().Find(table->IndexName())->Fields
                                                                    : QString();
    }
    if (names.isEmpty()) {
        const auto* xtable = dynamic_cast<const TXTable*>(&dataSet);
        throw EXTableError(xtable ? xtable->TblAlias() : QString(), Txt(SearchText::NoCondition));
    }
    auto logical = [](const Variant& v) { return v.VType() == varBoolean ? Variant(QString(v.AsBool() ? "T" : "F")) : v; };
    std::vector<Variant> key;
    // A single value keeps its type, several become texts, and a null stays null rather than
    // turning into an empty text. So {5} searches for the number 5, while {5, true, null} searches
    // for "5", "T" and null.
    if (values.size() == 1) {
        key.push_back(logical(values[0]));
    } else {
        for (const Variant& v : values) {
            const Variant l = logical(v);
            key.push_back(l.IsNull() ? l : Variant(l.AsString()));
        }
    }
    return dataSet.Locate(names, key);
}
