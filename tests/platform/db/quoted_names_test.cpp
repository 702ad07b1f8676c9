// Names written into generated statements: reserved words and Cyrillic names work on every
// driver; a name outside the identifier grammar is refused before anything reaches the server.

#include "driver_fixture.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// Takes one table with awkward names through its whole life in TTable, from CreateTable to
// DeleteTable, then hands TTable names that must raise EDatabaseError. Both tests work on the
// connection from Db() and run once for each driver in kBothDrivers. The second test keeps a
// one-row table as a witness and counts its rows last, after the refused calls have had their
// chance to touch it.
class QuotedNamesTest : public DriverTest {};

TEST_P(QuotedNamesTest, ReservedAndCyrillicNamesRoundTrip)
{
    const QString name = UniqueTestName(QStringLiteral("Карта"));
    const QString date = QStringLiteral("DATE"), order = QStringLiteral("ORDER"),
                  sum = QStringLiteral("Сумма");
    {
        // This object ends with the block, so the one opened below starts without these field and
        // index definitions and knows the table by name alone.
        TTable t;
        t.DatabaseName = Db().DatabaseName;
        t.TableName = name;
        t.FieldDefs().Add(order, ftInteger, 0, true);
        t.FieldDefs().Add(date, ftDate);
        t.FieldDefs().Add(sum, ftFloat);
        // The index names carry the Cyrillic table name, and their columns are the two reserved
        // words, so index statements are covered as well.
        t.IndexDefs().Add(QStringLiteral("PK_") + name, order, ixPrimary | ixUnique);
        t.IndexDefs().Add(QStringLiteral("IX_") + name, date, 0);
        t.CreateTable();
        EXPECT_TRUE(t.Exists());
    }
    TTable t;
    t.DatabaseName = Db().DatabaseName;
    t.TableName = name;
    t.Open();
    for (int i = 1; i <= 3; ++i) {
        t.Append();
        t.FieldByName(order).SetAsInteger(i);
        t.FieldByName(date).SetAsDateTime(EncodeDate(2024, 1, i));
        t.FieldByName(sum).SetAsFloat(i * 1.5);
        t.Post();
    }
    // Row 2 was stored with 2 * 1.5 = 3.0; the edit makes it 10, which is checked after reopening.
    ASSERT_TRUE(t.FindKey({Variant(2)}));
    t.Edit();
    t.FieldByName(sum).SetAsFloat(10);
    t.Post();
    // Both ends belong to the range: keys 2 and 3 of 1, 2, 3 give two records.
    t.SetRange({Variant(2)}, {Variant(3)});
    EXPECT_EQ(t.RecordCount(), 2);
    t.CancelRange();
    t.SetIndexName(QStringLiteral("IX_") + name);
    t.FindNearest({Variant(EncodeDate(2024, 1, 3))});
    EXPECT_EQ(t.FieldByName(order).AsInteger(), 3);
    // FindKey matches the fields of the current order, so the date order must be left before
    // searching for 1.
    t.SetIndexFieldNames(order);
    ASSERT_TRUE(t.FindKey({Variant(1)}));
    t.Delete();
    t.Close();
    t.Open();
    EXPECT_EQ(t.RecordCount(), 2);
    ASSERT_TRUE(t.FindKey({Variant(2)}));
    EXPECT_DOUBLE_EQ(t.FieldByName(sum).AsFloat(), 10.0);
    t.Close();
    t.EmptyTable();
    t.Open();
    EXPECT_TRUE(t.IsEmpty());
    t.Close();
    t.DeleteTable();
    EXPECT_FALSE(t.Exists());
}

TEST_P(QuotedNamesTest, ANameOutsideTheGrammarIsRefusedAndNeverSent)
{
    const QString kept = UniqueTestName(QStringLiteral("KEPT"));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY)").arg(kept));
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(kept));
    const QString bad[] = {kept + QStringLiteral("; DELETE FROM ") + kept, kept + QStringLiteral(" X"),
                           QStringLiteral("\"") + kept + QStringLiteral("\""), QStringLiteral("1") + kept};
    for (const QString& name : bad) {
        TTable t;
        t.DatabaseName = Db().DatabaseName;
        t.TableName = name;
        // EDatabaseError of the layer's own check, not the server's EDBEngineError.
        const auto refused = [&](const std::function<void()>& action) {
            // EDBEngineError is caught first so that a server's error is not counted as a refusal
            // by the broader handler after it.
            try {
                action();
                ADD_FAILURE() << "accepted: " << name.toStdString();
            } catch (const EDBEngineError& e) {
                ADD_FAILURE() << "sent to the server: " << e.Message().toStdString();
            } catch (const EDatabaseError& e) {
                // Requiring the name in the message keeps an unrelated EDatabaseError from
                // passing.
                EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
            }
        };
        refused([&] { t.Open(); });
        refused([&] { t.EmptyTable(); });
        refused([&] { t.DeleteTable(); });
    }
    // A field name is checked before the table is made.
    TTable t;
    t.DatabaseName = Db().DatabaseName;
    t.TableName = UniqueTestName(QStringLiteral("NEVER"));
    t.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    // Pasted in unchecked, this would close the column list, drop the kept table and comment out
    // the rest.
    t.FieldDefs().Add(QStringLiteral("A) ; DROP TABLE ") + kept + QStringLiteral(" --"), ftInteger);
    EXPECT_THROW(t.CreateTable(), EDatabaseError);
    EXPECT_FALSE(t.Exists());
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    // Still one row: neither the DELETE, the DROP nor EmptyTable reached it.
    q.SQL = {QStringLiteral("SELECT COUNT(*) FROM ") + kept};
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, QuotedNamesTest, kBothDrivers, DriverTestName);
