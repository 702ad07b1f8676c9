// A NULL column reads as NULL on every driver, whatever its type, next to
// columns that hold values, and whether it is a table's column or an
// expression; it never shows a neighbour's value. Read outside a transaction
// and inside one (the two take different roads on Firebird).

#include "driver_fixture.h"
#include "platform/db/query.h"

class NullColumnsTest : public DriverTest {};

namespace {

struct TypeCase {
  const char *type;
  const char *value; // a literal of the type
};

// The types side by side with the value each holds where it is not NULL.
const TypeCase kTypes[] = {
    {"INTEGER", "500000"},        {"BIGINT", "9000000000"},
    {"NUMERIC(15,2)", "1234.56"}, {"DOUBLE PRECISION", "2.5"},
    {"VARCHAR(20)", "'Текст'"},   {"DATE", "'2024-03-05'"},
};
constexpr int kTypeCount = int(std::size(kTypes));

// A row's fields as "value|value|..." with NULL for a NULL field, checking that
// a NULL field reads as an empty text.
QString RowText(TQuery &q) {
  QStringList cells;
  for (int i = 0; i < q.Fields().Count(); ++i) {
    TField &f = q.Fields()[i];
    if (f.IsNull()) {
      EXPECT_EQ(f.AsString().toStdString(), "") << "field " << i << " is NULL";
      cells << QStringLiteral("NULL");
    } else {
      cells << f.AsString();
    }
  }
  return cells.join(QLatin1Char('|'));
}

// The rows of `sql` as lines.
std::string Rows(TDatabase &db, const QString &sql) {
  TQuery q;
  q.DatabaseName = db.DatabaseName;
  q.SQL = {sql};
  q.Open();
  QStringList rows;
  for (; !q.Eof(); q.Next())
    rows << RowText(q);
  return rows.join(QLatin1Char('\n')).toStdString();
}

std::string Lines(const QStringList &rows) {
  return rows.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST_P(NullColumnsTest, NullColumnsAndExpressionsReadAsNullBesideValues) {
  // Each type in two columns, A filled in rows 1 and 3, B in rows 2 and 3: a
  // NULL stands after a value and before one, in a row of values and in a row
  // of NULLs.
  const QString t = UniqueTestName(QStringLiteral("NULLS"));
  QStringList columns{QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY")};
  for (int i = 0; i < kTypeCount; ++i) {
    columns << QStringLiteral("A%1 %2").arg(i).arg(
        QString::fromUtf8(kTypes[i].type));
    columns << QStringLiteral("B%1 %2").arg(i).arg(
        QString::fromUtf8(kTypes[i].type));
  }
  Db().Execute(QStringLiteral("CREATE TABLE %1 (%2)")
                   .arg(t, columns.join(QStringLiteral(", "))));
  for (int id = 1; id <= 4; ++id) {
    QStringList names{QStringLiteral("ID")}, values{QString::number(id)};
    for (int i = 0; i < kTypeCount; ++i) {
      if (id == 1 || id == 3)
        names << QStringLiteral("A%1").arg(i),
            values << QString::fromUtf8(kTypes[i].value);
      if (id == 2 || id == 3)
        names << QStringLiteral("B%1").arg(i),
            values << QString::fromUtf8(kTypes[i].value);
    }
    Db().Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(t, names.join(QLatin1Char(',')),
                          values.join(QLatin1Char(','))));
  }

  // How each type's value reads, as the driver gives it.
  QStringList shown;
  {
    QStringList cols;
    for (int i = 0; i < kTypeCount; ++i)
      cols << QStringLiteral("A%1").arg(i);
    shown = QString::fromStdString(
                Rows(Db(), QStringLiteral("SELECT %1 FROM %2 WHERE ID = 1")
                               .arg(cols.join(','), t)))
                .split(QLatin1Char('|'));
    ASSERT_EQ(shown.size(), kTypeCount);
    EXPECT_EQ(shown[0].toStdString(), "500000");
    EXPECT_EQ(shown[1].toStdString(), "9000000000");
    EXPECT_EQ(shown[4].toStdString(), "Текст");
    for (const QString &s : shown)
      EXPECT_NE(s.toStdString(), "NULL");
  }

  for (int inTransaction = 0; inTransaction < 2; ++inTransaction) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
    if (inTransaction)
      Db().StartTransaction();
    for (int i = 0; i < kTypeCount; ++i) {
      SCOPED_TRACE(kTypes[i].type);
      const QString type = QString::fromUtf8(kTypes[i].type);
      const QString v = shown[i];
      // The table's columns: A, B, and A again after B.
      EXPECT_EQ(
          Rows(Db(), QStringLiteral("SELECT A%1, B%1, A%1 FROM %2 ORDER BY ID")
                         .arg(i)
                         .arg(t)),
          Lines({v + "|NULL|" + v, "NULL|" + v + "|NULL", v + "|" + v + "|" + v,
                 "NULL|NULL|NULL"}));
      // Expressions: a value, then NULLs of its type, then a value again
      // (SQLite casts a text to a DATE as to a number: 2024).
      if (!(GetParam() == TestDriver::Sqlite && type == QLatin1String("DATE")))
        EXPECT_EQ(
            Rows(Db(),
                 QStringLiteral(
                     "SELECT CAST(%1 AS %2), CAST(NULL AS %2), CAST(NULL AS "
                     "%2), "
                     "CAST(%1 AS %2), CAST(NULL AS %2) FROM %3 WHERE ID = 1")
                     .arg(QString::fromUtf8(kTypes[i].value), type, t)),
            (v + "|NULL|NULL|" + v + "|NULL").toStdString());
      // An expression over a column beside a NULL one.
      EXPECT_EQ(
          Rows(Db(), QStringLiteral("SELECT A%1, CAST(NULL AS %2), B%1 FROM %3 "
                                    "WHERE ID IN (1, 2) ORDER BY ID")
                         .arg(i)
                         .arg(type, t)),
          Lines({v + "|NULL|NULL", "NULL|NULL|" + v}));
    }
    // The reviewer's statement: a computed integer, then NULL integers.
    EXPECT_EQ(
        Rows(Db(), QStringLiteral("SELECT CAST(A2*100 AS INTEGER), CAST(NULL "
                                  "AS INTEGER), CAST(NULL AS INTEGER) "
                                  "FROM %1 WHERE ID = 1")
                       .arg(t)),
        "123456|NULL|NULL");
    // Every type in one row, NULLs and values mixed.
    QStringList cols, expected;
    for (int i = 0; i < kTypeCount; ++i) {
      cols << QStringLiteral("A%1").arg(i)
           << QStringLiteral("CAST(NULL AS %1)")
                  .arg(QString::fromUtf8(kTypes[i].type))
           << QStringLiteral("B%1").arg(i);
      expected << shown[i] << QStringLiteral("NULL") << QStringLiteral("NULL");
    }
    EXPECT_EQ(Rows(Db(), QStringLiteral("SELECT %1 FROM %2 WHERE ID = 1")
                             .arg(cols.join(','), t)),
              expected.join('|').toStdString());
    if (inTransaction)
      Db().Rollback();
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, NullColumnsTest, kServerDrivers,
                         DriverTestName);
