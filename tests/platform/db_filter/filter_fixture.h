/*
 * Holds one small set of records and tries filters on it in two ways: in memory through
 * TFilterExpr::Matches, and on a server through the condition and parameters from ToSql.
 * ExpectSameRows drives both: it creates and fills table T, runs each filter as a SELECT and
 * compares the IDs with Fixture::Matching. The hand-written cases also state the IDs they expect,
 * so an error shared by both ways still shows. The generated filters have no stated answer and
 * rest on the two ways agreeing. A caller supplies an open connection, its server kind, the CREATE
 * TABLE text and a function that turns a Variant into what its driver binds.
 */
#pragma once
// Records with every kind of value and nulls, the filters tried on them with the rows each
// must pass, and the check that a database selects the same rows by the SQL form.

#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/filter_expr.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace filter_test {

using Ids = std::set<int>;

inline TDateTime Day(int y, int m, int d) { return EncodeDate(y, m, d); }

// A few records with every kind of value and nulls in each column.
struct Fixture {
    QList<QHash<QString, Variant>> rows;
    QHash<QString, TVarType> types{{QStringLiteral("ID"), varInteger},
                                   {QStringLiteral("NAME"), varString},
                                   {QStringLiteral("SUMMA"), varDouble},
                                   {QStringLiteral("CNT"), varInteger},
                                   {QStringLiteral("D"), varDate},
                                   {QStringLiteral("FLAG"), varBoolean},
                                   {QStringLiteral("GRP"), varString}};

    Fixture()
    {
        const Variant null = Variant::Null();
        Add(1, "Alpha", 10.5, 1, Day(2020, 1, 10), true, "A1");
        Add(2, "alpine", 20.0, 2, Day(2020, 1, 31), false, null);
        Add(3, "Beta", null, 3, Day(2020, 2, 1), true, "B%");
        // The values of GRP in rows 3 and 4 hold % and _, which are wildcards in SQL's LIKE. A
        // filter that names them must match them as plain characters.
        Add(4, u"Основные средства", 0.0, 4, null, null, "A_2");
        Add(5, null, -5.0, 5, Day(2019, 12, 31), false, "a1");
        // GRP is an empty text here and null in row 2. The two stay apart: GRP = Null passes row 2
        // alone, while GRP = '*' passes row 6 and not row 2.
        Add(6, "O'Brien", 100.0, null, Day(2020, 1, 31), true, "");
    }

    void Add(int id, Variant name, Variant sum, Variant cnt, Variant d, Variant flag, Variant grp)
    {
        rows.append({{QStringLiteral("ID"), Variant(id)},
                     {QStringLiteral("NAME"), std::move(name)},
                     {QStringLiteral("SUMMA"), std::move(sum)},
                     {QStringLiteral("CNT"), std::move(cnt)},
                     {QStringLiteral("D"), std::move(d)},
                     {QStringLiteral("FLAG"), std::move(flag)},
                     {QStringLiteral("GRP"), std::move(grp)}});
    }

    // Evaluates the filter on each row in memory. The callback looks a field up by its upper-case
    // name, so a filter may write name for NAME, and returns false for a field the row does not
    // have.
    Ids Matching(const TFilterExpr& e) const
    {
        Ids ids;
        for (const auto& row : rows) {
            const TFilterFieldValue value = [&row](const QString& name, Variant& v) {
                const auto it = row.find(name.toUpper());
                if (it == row.end()) return false;
                v = *it;
                return true;
            };
            if (e.Matches(value)) ids.insert(row.value(QStringLiteral("ID")).AsInteger());
        }
        return ids;
    }

    // The returned function keeps a pointer to this fixture, so the fixture must outlive each use
    // of it.
    TFilterFieldType TypeOf() const
    {
        return [this](const QString& name, TVarType& type) {
            const auto it = types.find(name.toUpper());
            if (it == types.end()) return false;
            type = *it;
            return true;
        };
    }
};

struct MatchCase {
    const char16_t* text;
    // 0 means case matters and a trailing * compares the beginning of the text.
    TFilterOptions options;
    Ids ids;
    bool onSqlite;  // SQLite's own UPPER knows only Latin letters
};

// A comparison with a null value is false, and NOT turns it true: NAME <> 'Al*' leaves out row 5,
// whose name is null, but NOT NAME <> 'Al*' passes it with row 1. Plain SQL would leave it out of
// both. foCaseInsensitive affects equality and not order: GRP = 'a1' passes rows 1 and 5, yet GRP
// > 'A1' still passes row 5, as 'a1' sorts after 'A1'. AND binds tighter than OR: CNT = 1 OR CNT =
// 2 AND SUMMA > 15 passes rows 1 and 2, with brackets round the OR just row 2.
inline const MatchCase kMatchCases[] = {
    {u"NAME = 'Alpha'", 0, {1}, true},
    {u"NAME = 'alpha'", 0, {}, true},
    {u"NAME = 'alpha'", foCaseInsensitive, {1}, true},
    {u"NAME <> 'alpha'", foCaseInsensitive, {2, 3, 4, 6}, true},
    {u"NAME = 'Al*'", 0, {1}, true},
    {u"NAME = 'al*'", 0, {2}, true},
    {u"NAME = 'AL*'", foCaseInsensitive, {1, 2}, true},
    {u"NAME <> 'Al*'", 0, {2, 3, 4, 6}, true},
    {u"NAME = 'Al*'", foNoPartialCompare, {}, true},
    {u"NAME = 'основные*'", foCaseInsensitive, {4}, false},
    {u"NAME = 'основные*'", 0, {}, true},
    {u"NAME = 'O''Brien'", 0, {6}, true},
    {u"[NAME] > 'B' AND name < 'C'", 0, {3}, true},
    {u"NAME = ''", 0, {}, true},
    {u"SUMMA > 10", 0, {1, 2, 6}, true},
    {u"SUMMA >= '20'", 0, {2, 6}, true},
    {u"SUMMA = 0", 0, {4}, true},
    {u"SUMMA < 0", 0, {5}, true},
    {u"SUMMA = Null", 0, {3}, true},
    {u"CNT = 2", 0, {2}, true},
    {u"CNT < 2.5", 0, {1, 2}, true},
    {u"CNT > 4.5", 0, {5}, true},
    {u"CNT <> 3", 0, {1, 2, 4, 5}, true},
    {u"D >= '01.01.2020' AND D <= '31.01.2020'", 0, {1, 2, 6}, true},
    {u"D < '01.01.2020' OR D = Null", 0, {4, 5}, true},
    {u"D = '31.01.2020'", 0, {2, 6}, true},
    {u"FLAG", 0, {1, 3, 6}, true},
    {u"NOT FLAG", 0, {2, 4, 5}, true},
    {u"FLAG = 'False'", 0, {2, 5}, true},
    {u"FLAG = 1", 0, {1, 3, 6}, true},
    {u"GRP = Null", 0, {2}, true},
    {u"GRP IS NOT NULL", 0, {1, 3, 4, 5, 6}, true},
    {u"GRP = 'B%'", 0, {3}, true},
    {u"GRP = 'B%*'", 0, {3}, true},
    {u"GRP = 'A_*'", 0, {4}, true},
    {u"GRP = '*'", 0, {1, 3, 4, 5, 6}, true},
    {u"GRP = 'a1'", 0, {5}, true},
    {u"GRP = 'a1'", foCaseInsensitive, {1, 5}, true},
    {u"GRP > 'A1'", foCaseInsensitive, {3, 4, 5}, true},
    {u"NOT (NAME = 'Beta')", 0, {1, 2, 4, 5, 6}, true},
    {u"NOT GRP = 'A1'", 0, {2, 3, 4, 5, 6}, true},
    {u"NOT NAME = 'Al*'", 0, {2, 3, 4, 5, 6}, true},
    {u"NOT NAME <> 'Al*'", 0, {1, 5}, true},
    {u"NOT (SUMMA > 10 OR CNT = 3)", 0, {4, 5}, true},
    {u"NOT (NOT (SUMMA > 10))", 0, {1, 2, 6}, true},
    {u"(CNT = 1 OR CNT = 2) AND SUMMA > 15", 0, {2}, true},
    {u"CNT = 1 OR CNT = 2 AND SUMMA > 15", 0, {1, 2}, true},
    {u"", 0, {1, 2, 3, 4, 5, 6}, true},
};

// Filters made at random (the same ones on every run) from comparisons of every field with
// the values the rows hold, empty texts and numbers beyond an integer's range among them,
// joined by AND, OR and NOT.
inline QStringList FuzzFilters(int count)
{
    const QStringList texts{u"NAME"_qs, u"GRP"_qs};
    const QStringList numbers{u"SUMMA"_qs, u"CNT"_qs};
    const QStringList ops{u"="_qs, u"<>"_qs, u"<"_qs, u">"_qs, u"<="_qs, u">="_qs};
    const QStringList textValues{u"''"_qs, u"'A1'"_qs, u"'a1'"_qs, u"'Al*'"_qs, u"'B%'"_qs, u"'Beta'"_qs,
                                 u"'*'"_qs, u"'O''Brien'"_qs};
    // 2147483648 is one more than a 32-bit integer holds, and CNT is an INTEGER column, so such a
    // value must still compare properly and not overflow or fail.
    const QStringList numberValues{u"0"_qs,          u"2"_qs,           u"2.5"_qs,        u"-5"_qs,
                                   u"3000000000"_qs, u"-3000000000"_qs, u"2147483648"_qs, u"1e10"_qs,
                                   u"'3'"_qs,        u"100"_qs};
    // Unsigned arithmetic wraps modulo 2^32, and the seed is fixed, so no random device or clock
    // is involved.
    quint32 state = 20240101u;
    const auto pick = [&state](const QStringList& list) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short period, so the choice is made from
        // the bits above the lowest eight. The list must not be empty, since its size is the
        // divisor.
        return list[qsizetype((state >> 8) % quint32(list.size()))];
    };
    const auto atom = [&]() -> QString {
        // The letters weight the kinds: text and number comparisons have two chances in seven
        // each, dates, flags and null checks one each. z falls to the default branch.
        switch (pick({u"t"_qs, u"t"_qs, u"n"_qs, u"n"_qs, u"d"_qs, u"f"_qs, u"z"_qs}).at(0).unicode()) {
        case u't': return pick(texts) + u' ' + pick(ops) + u' ' + pick(textValues);
        case u'n': return pick(numbers) + u' ' + pick(ops) + u' ' + pick(numberValues);
        case u'd': return u"D "_qs + pick(ops) + pick({u" '31.01.2020'"_qs, u" '01.01.2020'"_qs});
        case u'f': return pick({u"FLAG"_qs, u"NOT FLAG"_qs, u"FLAG = 'False'"_qs});
        default: return pick(texts + numbers) + pick({u" = Null"_qs, u" IS NOT NULL"_qs});
        }
    };
    QStringList out;
    for (int i = 0; i < count; ++i) {
        QString text = atom();
        // Gives 0, 1 or 2 joins from the current state without advancing it.
        const int joins = int(state % 3u);
        for (int j = 0; j < joins; ++j) {
            const QString op = pick({u" AND "_qs, u" OR "_qs, u" AND NOT "_qs});
            const QString next = op.endsWith(u"NOT "_qs) ? u'(' + atom() + u')' : atom();
            // About half the time what has been built so far is put in brackets. Without them a
            // following AND takes just the last term of an OR, so both groupings get tried.
            text = pick({u"x"_qs, u"y"_qs}) == u"x"_qs ? u'(' + text + u')' + op + next : text + op + next;
        }
        out.append(text);
    }
    return out;
}

// Fills table T on `db` with the fixture's rows and checks every case's SQL form against it,
// then the random filters against what the records pass.
inline void ExpectSameRows(QSqlDatabase db, TServerKind kind, const QString& createTable,
                           const std::function<QVariant(const Variant&)>& bind, bool sqlite)
{
    const Fixture f;
    // One query object serves the inserts and then each SELECT; preparing it again drops the
    // previous statement and its bindings.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(createTable)) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.prepare(QStringLiteral(
        "INSERT INTO T (ID, NAME, SUMMA, CNT, D, FLAG, GRP) "
        "VALUES (:ID, :NAME, :SUMMA, :CNT, :D, :FLAG, :GRP)")));
    for (const auto& row : f.rows) {
        for (auto it = row.begin(); it != row.end(); ++it) q.bindValue(u':' + it.key(), bind(it.value()));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // The rows the server selects by the SQL form; they must be the rows the records pass.
    const auto selected = [&](const TFilterExpr& e, const QString& text) {
        const TFilterSql sql = e.ToSql(kind, f.TypeOf());
        QString select = QStringLiteral("SELECT ID FROM T");
        // An empty filter gives an empty condition, and WHERE with nothing after it would be a
        // syntax error. With no WHERE all six rows come back, as the last case expects.
        if (!sql.condition.isEmpty()) select += QStringLiteral(" WHERE ") + sql.condition;
        Ids ids;
        if (!q.prepare(select)) {
            ADD_FAILURE() << select.toStdString() << q.lastError().text().toStdString();
            return ids;
        }
        // Parameters go through the same bind function as the stored values, so both reach the
        // driver in the same form.
        for (const auto& [name, value] : sql.params) q.bindValue(u':' + name, bind(value));
        if (!q.exec()) ADD_FAILURE() << select.toStdString() << q.lastError().text().toStdString();
        while (q.next()) ids.insert(q.value(0).toInt());
        EXPECT_EQ(ids, f.Matching(e)) << text.toStdString() << " -> " << select.toStdString();
        return ids;
    };
    for (const MatchCase& c : kMatchCases) {
        if (sqlite && !c.onSqlite) continue;
        const QString text = QString::fromUtf16(c.text);
        // Two checks in one: selected compares the server's rows with the in-memory result, and
        // this line compares them with the IDs written in the case.
        EXPECT_EQ(selected(TFilterExpr(text, c.options), text), c.ids) << text.toStdString();
    }
    for (const QString& text : FuzzFilters(400)) selected(TFilterExpr(text, 0), text);
}

}  // namespace filter_test
