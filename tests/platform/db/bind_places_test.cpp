// A prepared statement run again with values bound by place takes the values of that run,
// whatever their kind and wherever one is NULL, on each driver and through the program's own
// Firebird statements inside a transaction.

#include "driver_fixture.h"
#include "platform/db/database.h"
#include "platform/db/statement_cache.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

class BindPlacesTest : public DriverTest {};

}  // namespace

TEST_P(BindPlacesTest, EachRunTakesTheValuesBoundForIt)
{
    const QString t = MakeNumberedTable(Db(), QStringLiteral("BPL"), 5);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ? OR V = ? OR ID > ?").arg(t);
    const std::vector<QVariant> cases[] = {
        {1, 2, 9},
        {QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<int>())},
        {QStringLiteral("3"), QVariant(QMetaType::fromType<int>()), 3},
        {5, 5, 5},
        {QVariant(), 4, 0},
    };
    for (const bool inTransaction : {false, true}) {
        if (inTransaction) Db().StartTransaction();
        auto query = [&] { return inTransaction ? Db().WriteQuery() : QSqlQuery(Db().Handle()); };
        auto count = [](QSqlQuery& q) {
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
            const int n = q.next() ? q.value(0).toInt() : -1;
            q.finish();
            return n;
        };
        QSqlQuery q = query();
        q.setForwardOnly(true);
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        int turn = 0;
        for (const std::vector<QVariant>& binds : cases) {
            SCOPED_TRACE(testing::Message() << (inTransaction ? "in a transaction, " : "") << "case " << turn++);
            // What a statement prepared for this run alone and bound value by value counts.
            QSqlQuery fresh = query();
            ASSERT_TRUE(fresh.prepare(sql));
            for (size_t i = 0; i < binds.size(); ++i) fresh.bindValue(int(i), binds[i]);
            const int expected = count(fresh);
            BindPlaces(q, binds);
            EXPECT_EQ(count(q), expected);
        }
        EXPECT_EQ(turn, 5);
        // The values of a statement prepared anew are set up again, as many as it has.
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID < ?").arg(t)));
        BindPlaces(q, {4});
        EXPECT_EQ(count(q), 3);
        q = QSqlQuery();
        if (inTransaction) Db().Rollback();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BindPlacesTest, kBothDrivers, DriverTestName);
