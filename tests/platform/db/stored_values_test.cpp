// Values come back as they were stored, with the same types on every server: fixed-width
// text without the server's padding, varying text with its own blanks, literals and computed
// numbers of a statement as the columns they stand for.

#include "driver_fixture.h"

#include "platform/db/field.h"

#include <QMetaType>

namespace {

// Writes one row to a fresh table and reads it back through TQuery, once per server driver. The
// cases hold a statement and the value expected from its first field; the type of that value
// decides whether text or a number is compared. All the cases run outside a transaction first,
// then again within a single one.
class StoredValues : public DriverTest {};

TEST_P(StoredValues, ComeBackAsStoredWithTheSameTypes)
{
    TDatabase& db = Db();
    const bool firebird = IsFirebird(GetParam());
    const QString t = UniqueTestName(QStringLiteral("SV"));
    db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, FIX CHAR(10), VAR VARCHAR(10), "
                              "N1 NUMERIC(15,2), N2 NUMERIC(15,2), D DOUBLE PRECISION)")
                   .arg(t));
    TParams p;
    // Eight characters in a CHAR(10) leave two for the server to pad, and those must not come
    // back; the two blanks ending VAR below are data and must.
    p.CreateParam(ftString, QStringLiteral("FIX"), ptInput).SetAsString(QStringLiteral("Рога и К"));
    p.CreateParam(ftString, QStringLiteral("VAR"), ptInput).SetAsString(QStringLiteral("ab  "));
    db.Execute(QStringLiteral("INSERT INTO %1 (ID, FIX, VAR, N1, N2, D) VALUES (1, :FIX, :VAR, NULL, 12.34, 0.5)").arg(t), &p);
    // Firebird has no SELECT without FROM, so a bare literal is read from its one-row system
    // table.
    const QString one = firebird ? QStringLiteral(" FROM RDB$DATABASE") : QString();
    struct Case {
        const char* name;
        QString sql;
        QVariant expected;
    };
    // In the CASE, the short answer may be padded to the ten characters of the longer one. N1 is
    // NULL, so the COALESCE cases fall through to 12.34 and to 0.
    const Case cases[] = {
        {"a fixed-width column", QStringLiteral("SELECT FIX FROM %1").arg(t), QStringLiteral("Рога и К")},
        {"a varying column keeps its blanks", QStringLiteral("SELECT VAR FROM %1").arg(t), QStringLiteral("ab  ")},
        {"a literal", QStringLiteral("SELECT 'Итого'") + one, QStringLiteral("Итого")},
        {"literals of two widths", QStringLiteral("SELECT CASE WHEN ID = 1 THEN 'да' ELSE 'нет ответа' END FROM %1").arg(t),
         QStringLiteral("да")},
        {"COALESCE of numerics", QStringLiteral("SELECT COALESCE(N1, N2) FROM %1").arg(t), 12.34},
        {"COALESCE of a numeric and zero", QStringLiteral("SELECT COALESCE(N1, 0) FROM %1").arg(t), 0.0},
        {"a sum of numerics", QStringLiteral("SELECT SUM(N2) + 1 FROM %1").arg(t), 13.34},
        {"a double", QStringLiteral("SELECT D FROM %1").arg(t), 0.5},
    };
    // Read outside a transaction and inside one, where a server reads on other roads.
    for (const bool inTransaction : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (inTransaction ? " in a transaction" : ""));
        // Starts once, at the first case of the second pass; the later cases join it until the
        // rollback.
        if (inTransaction && !db.InTransaction()) db.StartTransaction();
        TQuery q;
        q.DatabaseName = db.DatabaseName;
        q.SQL = {c.sql};
        ASSERT_NO_THROW(q.Open());
        ASSERT_FALSE(q.Eof());
        TField& f = q.Fields()[0];
        if (c.expected.typeId() == QMetaType::QString) {
            EXPECT_EQ(f.AsString(), c.expected.toString());
        } else {
            EXPECT_NEAR(f.AsFloat(), c.expected.toDouble(), 1e-9);
            // The text must be the shortest form too: a NUMERIC(15,2) zero reads as 0, not 0.00.
            EXPECT_EQ(f.AsString(), QString::number(c.expected.toDouble()));
        }
    }
    db.Rollback();
}

INSTANTIATE_TEST_SUITE_P(Drivers, StoredValues, kServerDrivers, DriverTestName);

}  // namespace
