// Filter conditions against record matching: a text condition from the input (the operator
// from the first line's first character, the values from the next two lines) over rows of
// the input (the lines after them; a lone tab is a null) selects on SQLite exactly the rows
// the record matcher accepts.

#include "fuzz_support.h"
#include "platform/db/field.h"
#include "platform/db/sqlite_setup.h"
#include "support/memory_data_set.h"
#include "tables/cond_group.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <iterator>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    static QSqlDatabase db = [] {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz"));
        d.setDatabaseName(QStringLiteral(":memory:"));
        if (!d.open()) FuzzFault(QStringLiteral("no SQLite"));
        SetUpSqliteConnection(d);
        QSqlQuery(d).exec(QStringLiteral("CREATE TABLE T (ID INTEGER, NAME VARCHAR(40))"));
        return d;
    }();
    const QStringList lines = FuzzLines(data, size);
    if (lines.size() < 3) return 0;
    for (const QString& line : lines)
        if (line.contains(QChar(0)) || line.size() > 40) return 0;
    const int ops[] = {coEqual,   coNotEqual, coGreater,    coLess,     coGreaterEq, coLessEq,
                       coContains, coStartsWith, coEndsWith, coRange,    coLiteral};
    const int op = ops[size_t(lines[0].isEmpty() ? 0 : lines[0][0].unicode()) % std::size(ops)];
    TCondGroup g;
    TCondItem& c = g.Add();
    c.ID = 1;
    c.FieldNames = QStringLiteral("NAME");
    c.Op = quint8(op);
    if (!lines[1].isEmpty()) c.Value1.SetAsString(lines[1]);
    if (!lines[2].isEmpty()) c.Value2.SetAsString(lines[2]);

    std::vector<std::vector<QVariant>> rows;
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM T"));
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (?, ?)"));
    for (qsizetype i = 3; i < lines.size() && i < 40; ++i) {
        const QVariant name = lines[i] == QStringLiteral("\t") ? QVariant() : QVariant(lines[i]);
        rows.push_back({QVariant(int(i)), name});
        // Bound as the program's data sets bind (Qt's own binding hands SQLite UTF-16, which
        // takes a leading U+FEFF or U+FFFE for a byte-order mark).
        int changed = 0;
        if (RunNoRows(insert, {QVariant(int(i)), name.isNull() ? QVariant(QMetaType(QMetaType::QString)) : name}, changed))
            FuzzFault(QStringLiteral("the row is not stored: ") + lines[i]);
    }
    MemoryDataSet ds(rows);
    ds.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    ds.FieldDefs().Add(QStringLiteral("NAME"), ftString, 40);
    ds.Open();
    g.BindFields(ds);
    std::set<int> matched;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (g.MatchRecord()) matched.insert(ds.FieldByName(QStringLiteral("ID")).AsInteger());
    if (!g.CanBuildSQL()) return 0;
    QString where;
    try {
        where = g.BuildWhere(0, QStringLiteral("T"));
    } catch (const std::exception&) {
        return 0;  // a value that is not of its condition's kind
    }
    QSqlQuery q(db);
    const QString sql = QStringLiteral("SELECT ID FROM T") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    if (!q.exec(sql)) FuzzFault(QStringLiteral("the condition's SQL does not run: ") + sql);
    std::set<int> selected;
    while (q.next()) selected.insert(q.value(0).toInt());
    if (selected != matched) FuzzFault(QStringLiteral("SQL and the record matcher differ: ") + sql);
    return 0;
}
