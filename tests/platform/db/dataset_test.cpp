// Data sets on every driver: writes, the "changed by another user" check, navigation,
// filters, searches, bookmarks, ranges, master and detail, calculated fields, queries.

#include "driver_fixture.h"
#include "platform/base/exception.h"
#include "platform/db/batch_move.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table.h"
#include "platform/db/update_sql.h"

// Runs table and query data sets through the connection the fixture supplies, under each driver
// the suites are instantiated with, and compares what a data set shows with what the database
// holds. A test typically makes its own table with MakeCards, opens a TTable or TQuery on it,
// edits or moves, and then reads the stored result back through ScalarText, whose separate query
// does not go through the buffer of the data set under test. Cases of concurrent change add a
// second connection from OtherUser, and there the order counts: the data set must have read a row
// before the other user changes it. Later steps of a test build on the rows and the cursor
// position left by earlier ones, so a step cannot be moved or dropped alone.
class DataSetTest : public DriverTest {
protected:
    // A table CARD-like: ID key, NAME, SUMMA money, D date, DT date-time, OK flag, NOTE memo,
    // with `rows` rows ID 1..rows named "Имя<ID>".
    QString MakeCards(int rows)
    {
        // The name is made anew on each call because some tests call this twice and need two
        // separate tables, such as the source and destination of a batch move. Only ID and NAME
        // are filled; the other columns stay NULL, which several tests rely on when they compare
        // old values or expect an empty text.
        const QString t = UniqueTestName(QStringLiteral("CARD"));
        TTable table;
        table.DatabaseName = Db().DatabaseName;
        table.TableName = t;
        // The last argument marks ID as required: a post without it is refused with a message
        // naming the field, before the row can reach the table.
        table.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
        table.FieldDefs().Add(QStringLiteral("NAME"), ftString, 40);
        auto& summa = table.FieldDefs().Add(QStringLiteral("SUMMA"), ftBCD, 15);
        summa.Precision = 2;
        table.FieldDefs().Add(QStringLiteral("D"), ftDate);
        table.FieldDefs().Add(QStringLiteral("DT"), ftDateTime);
        table.FieldDefs().Add(QStringLiteral("OK"), ftBoolean);
        table.FieldDefs().Add(QStringLiteral("NOTE"), ftMemo);
        // The primary key is what raises key violations in the post and batch move tests and what
        // a batch copy is expected to carry over. The second index is opened by its name in the
        // range test, so its IX_ prefix must stay in step with that test.
        table.IndexDefs().Add(QStringLiteral("PK_") + t, QStringLiteral("ID"), ixPrimary | ixUnique);
        table.IndexDefs().Add(QStringLiteral("IX_") + t, QStringLiteral("NAME"), 0);
        table.CreateTable();
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("ID"), ptInput);
        p.CreateParam(ftString, QStringLiteral("NAME"), ptInput);
        for (int i = 1; i <= rows; ++i) {
            // p[0] and p[1] follow the order in which the parameters were created above, so
            // swapping the two CreateParam calls would put the number into NAME.
            p[0].SetAsInteger(i);
            p[1].SetAsString(QStringLiteral("Имя%1").arg(i));
            Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (:ID, :NAME)").arg(t), &p);
        }
        return t;
    }
    void OpenTable(TTable& table, const QString& name)
    {
        // Opens at once, so whatever must be in force at opening (update mode, cached updates,
        // index fields, master link, event handlers) has to be set on the table by the caller
        // beforehand.
        table.DatabaseName = Db().DatabaseName;
        table.TableName = name;
        table.Open();
    }
    QString ScalarText(const QString& sql)
    {
        // Runs on the same connection as the tests' tables, so inside an open transaction it would
        // see that transaction's own writes. A result without rows gives a null string, which
        // differs from a count of "0".
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        q.SQL = {sql};
        q.Open();
        return q.IsEmpty() ? QString() : q.Fields()[0].AsString();
    }
};

TEST_P(DataSetTest, ValuesOfEveryKindRoundTrip)
{
    // Starts from an empty table, so the single row appended below is the one found after
    // reopening.
    const QString t = MakeCards(0);
    {
        // This table lives only in the inner block. The second one is opened after it is gone, so
        // its values must come from the database and not from the buffer that was posted.
        TTable table;
        OpenTable(table, t);
        EXPECT_EQ(table.FieldByName(QStringLiteral("D")).DataType(), ftDate);
        EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).DataType(), ftString);
        EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).Size(), 40);
        EXPECT_EQ(table.FieldByName(QStringLiteral("SUMMA")).DataType(), ftBCD);
        EXPECT_EQ(table.FieldByName(QStringLiteral("NOTE")).DataType(), ftMemo);
        EXPECT_EQ(table.FieldByName(QStringLiteral("OK")).DataType(), ftBoolean);
        EXPECT_EQ(table.FieldByName(QStringLiteral("DT")).DataType(), ftDateTime);
        table.Append();
        table.FieldByName(QStringLiteral("ID")).SetAsInteger(7);
        table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Основное средство «Ёлка»"));
        table.FieldByName(QStringLiteral("SUMMA")).SetAsString(QStringLiteral("1234.56"));
        table.FieldByName(QStringLiteral("D")).SetAsString(QStringLiteral("31.01.2024"));
        // The leap day with a non-zero time checks both halves of the value: losing the time or
        // shifting the day would show in the comparison after reopening.
        table.FieldByName(QStringLiteral("DT")).SetAsDateTime(ComposeDateTime(EncodeDate(2024, 2, 29), EncodeTime(13, 45, 10, 0)));
        table.FieldByName(QStringLiteral("OK")).SetAsBoolean(true);
        table.FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("строка 1\nстрока 2"));
        table.Post();
    }
    TTable table;
    OpenTable(table, t);
    ASSERT_FALSE(table.IsEmpty());
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 7);
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Основное средство «Ёлка»"));
    EXPECT_DOUBLE_EQ(table.FieldByName(QStringLiteral("SUMMA")).AsFloat(), 1234.56);
    EXPECT_EQ(table.FieldByName(QStringLiteral("D")).AsString(), QStringLiteral("31.01.2024"));
    EXPECT_DOUBLE_EQ(table.FieldByName(QStringLiteral("DT")).AsDateTime(),
                     ComposeDateTime(EncodeDate(2024, 2, 29), EncodeTime(13, 45, 10, 0)));
    // The variant must carry the column's own kind and not a text or a plain number: a date gives
    // varDate, and its number equals EncodeDate of the same day with no time part.
    const Variant d = table.FieldByName(QStringLiteral("D")).AsVariant();
    EXPECT_EQ(VarType(d), varDate);
    EXPECT_DOUBLE_EQ(d.AsDateTime(), EncodeDate(2024, 1, 31));
    EXPECT_EQ(VarType(table.FieldByName(QStringLiteral("ID")).AsVariant()), varInteger);
    EXPECT_EQ(VarType(table.FieldByName(QStringLiteral("OK")).AsVariant()), varBoolean);
    EXPECT_TRUE(table.FieldByName(QStringLiteral("OK")).AsBoolean());
    EXPECT_EQ(table.FieldByName(QStringLiteral("NOTE")).AsString(), QStringLiteral("строка 1\nстрока 2"));
    // A row read back with values of every kind is found again by its values.
    table.Edit();
    // Three posts in a row on one record: the second and third must find the row in the state the
    // post before them left it, so the data set has to take over its own written values as the new
    // old ones.
    table.FieldByName(QStringLiteral("OK")).SetAsBoolean(false);
    table.Post();
    table.Edit();
    // 0.1 has no exact binary form, so the next post must still recognise the row after this
    // write, and the SQL below must find it by the decimal literal 0.1.
    table.FieldByName(QStringLiteral("SUMMA")).SetAsFloat(0.1);
    table.Post();
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).Clear();
    table.Post();
    // Both conditions are asked of one row, so the count is 1 only if the NAME cleared last and
    // the SUMMA written before it were both kept.
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NAME IS NULL AND SUMMA = 0.1").arg(t)),
              QStringLiteral("1"));
    table.Delete();
    EXPECT_TRUE(table.IsEmpty());
    table.Append();
    // The key 7 can be used again because the delete above really removed the row; otherwise this
    // insert would be a key violation. The columns left out here are not asked about below.
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(7);
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Основное средство «Ёлка»"));
    table.FieldByName(QStringLiteral("D")).SetAsString(QStringLiteral("31.01.2024"));
    table.FieldByName(QStringLiteral("DT")).SetAsDateTime(ComposeDateTime(EncodeDate(2024, 2, 29), EncodeTime(13, 45, 10, 0)));
    table.Post();
    // Dates compare as dates in the server's SQL, and date literals of the server kind find them.
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE D > '2024-01-30' AND D < '2024-02-01'").arg(t)),
              QStringLiteral("1"));
    const int kind = Db().ServerKind();
    // The stored time is 13:45:10 and the literal 13:45:09, one second earlier, so the comparison
    // has to respect seconds without depending on exact equality of a date-time.
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE D = %2 AND DT > %3")
                             .arg(t, SqlDateLiteral(QDate(2024, 1, 31), kind),
                                  SqlDateTimeLiteral(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 9)), kind))),
              QStringLiteral("1"));
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NAME = %2")
                             .arg(t, SqlTextLiteral(QStringLiteral("Основное средство «Ёлка»")))),
              QStringLiteral("1"));
}

// Two users of one record, the case that matters between computers: it runs on the server too.
class DataSetTwoUsersTest : public DataSetTest {};

TEST_P(DataSetTwoUsersTest, RecordChangedByAnotherUserIsNotOverwritten)
{
    const QString t = MakeCards(2);
    TTable table;
    OpenTable(table, t);
    // The second connection writes only after the table has opened on row 1 and holds its old
    // NAME; a change made before the opening would simply be read, and there would be nothing to
    // refuse.
    auto other = OtherUser();
    other->Execute(QStringLiteral("UPDATE %1 SET NAME = 'чужое' WHERE ID = 1").arg(t));

    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("моё"));
    try {
        table.Post();
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Запись изменена другим пользователем"));
        EXPECT_EQ(e.ErrorCode(), DbiErr::RecChanged);
    }
    // A refused post leaves the record in edit mode with the typed text, so the user can still
    // copy or correct it. Cancel is what gives it up, and the stored row keeps the other user's
    // value.
    EXPECT_EQ(table.State(), dsEdit);
    table.Cancel();
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("чужое"));

    // A row the other user deleted cannot be deleted or written again either.
    table.Next();
    // The table already stands on row 2, read while it still existed, when the other user deletes
    // it. The delete below therefore aims at a row that is gone.
    other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 2").arg(t));
    EXPECT_THROW(table.Delete(), EDBEngineError);
    // After a refresh the data set shows what is stored and writes go through.
    table.Refresh();
    // Of the two rows only row 1 is left, and the refresh has also brought its new NAME into the
    // buffer, so the edit below compares with the current value and is accepted.
    EXPECT_EQ(table.RecordCount(), 1);
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("моё"));
    table.Post();
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("моё"));
}

// Inside a transaction the server gives the row back with the update itself: a row it did
// not find is still refused, changed or deleted, and a row it wrote is held as it stored it.
TEST_P(DataSetTwoUsersTest, InATransactionARowChangedOrDeletedMeanwhileIsRefused)
{
    const QString t = MakeCards(3);
    TTable table;
    // The update mode is set before opening. Under it the post compares the key and the edited
    // columns, so the other user's change of NAME is noticed because NAME is what gets edited
    // here.
    table.UpdateMode = upWhereChanged;
    OpenTable(table, t);
    // Going to the end and back makes the table read its three rows before the other user touches
    // them; rows fetched later would already carry the changes.
    table.Last();
    table.First();
    auto other = OtherUser();
    other->Execute(QStringLiteral("UPDATE %1 SET NAME = 'чужое' WHERE ID = 1").arg(t));
    other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 2").arg(t));

    // The transaction begins after the other user's writes are in place, so nothing has to wait
    // for a lock and the two refusals come from the rows' state alone.
    Db().StartTransaction();
    struct Case {
        int code;
        const char* message;
    };
    // The cases run in row order: the first pass meets row 1, whose NAME was changed, and the Next
    // at the end of the pass brings the second to row 2, which was deleted. The error code must
    // tell the two apart.
    for (const Case& c : {Case{DbiErr::RecChanged, "Запись изменена другим пользователем"},
                          Case{DbiErr::RecDeleted, "Запись удалена другим пользователем"}}) {
        table.Edit();
        table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("моё"));
        try {
            table.Post();
            // ADD_FAILURE records the failure and goes on, unlike FAIL, so the Cancel and Next
            // below still run and the second case starts on its proper row.
            ADD_FAILURE() << "row " << table.FieldByName(QStringLiteral("ID")).AsInteger() << " was written";
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
        // The refused record is still being edited, so its text is thrown away before the cursor
        // leaves it.
        table.Cancel();
        table.Next();
    }
    // Two passes moved the cursor two rows on from row 1, and the deleted row 2 still counts as a
    // step because the table has not been refreshed.
    ASSERT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("моё"));
    // 2.5 is exact in binary, so plain equality is enough for the value read back further down.
    table.FieldByName(QStringLiteral("SUMMA")).SetAsFloat(2.5);
    table.Post();
    // The two refusals must not have spoilt the transaction: row 3 is written after them and still
    // has to survive this commit.
    Db().Commit();
    EXPECT_EQ(table.FieldByName(QStringLiteral("SUMMA")).AsFloat(), 2.5);
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = 3 AND NAME = 'моё' AND SUMMA = 2.5").arg(t)),
              QStringLiteral("1"));
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("чужое"));
}

TEST_P(DataSetTest, BadValuesAndMissingRequiredFieldsChangeNothing)
{
    const QString t = MakeCards(1);
    TTable table;
    OpenTable(table, t);
    table.Edit();
    // The texts are close to valid ones: a comma is accepted as the decimal sign elsewhere, so
    // only the trailing x spoils "12,3x", and 32.01.2024 has the right form but no such day.
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"ID", "abc", "'abc' не является допустимым целым значением для поля 'ID'"},
        {"SUMMA", "12,3x", "'12,3x' не является допустимым значением с плавающей точкой для поля 'SUMMA'"},
        {"D", "32.01.2024", "'32.01.2024' не является допустимой датой и временем для поля 'D'"},
        {"OK", "может быть", "'может быть' не является допустимым логическим значением для поля 'OK'"},
    };
    for (const auto& c : cases) {
        TField& f = table.FieldByName(QString::fromUtf8(c.field));
        // MakeCards leaves SUMMA, D and OK NULL, so for them the value before is NULL and for ID
        // it is 1. A refused text must not turn NULL into zero, an empty date or False.
        const QVariant before = f.Value();
        try {
            f.SetAsString(QString::fromUtf8(c.text));
            ADD_FAILURE() << c.field;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(f.Value(), before) << c.field;
    }
    // Leaves edit mode before the second half, which checks a new record whose required ID was
    // left empty.
    table.Cancel();
    table.Append();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("без ключа"));
    try {
        table.Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Поле 'ID' должно иметь значение"));
    }
    table.Cancel();
    // The count is still the one row from MakeCards, so the refused insert left nothing behind.
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), QStringLiteral("1"));
    // Editing outside edit mode is refused.
    EXPECT_THROW(table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("x")), EDatabaseError);
}

// A value that the field's check or its change handler refuses, by a message or silently,
// leaves the field as it was and is not stored by the post; an accepted one is.
TEST_P(DataSetTest, AValueItsCheckOrChangeHandlerRefusesStaysUnwritten)
{
    const QString t = MakeCards(1);
    TTable table;
    OpenTable(table, t);
    // Four refusals cover both handlers with both ways of refusing, and the fifth case lets the
    // value through to prove that the same steps do write it.
    const struct {
        const char* name;
        bool validate;  // the check refuses, else the change handler does
        bool silently;
        bool refused;
    } cases[] = {
        {"the check's message", true, false, true},
        {"the check's silent abort", true, true, true},
        {"the change handler's message", false, false, true},
        {"the change handler's silent abort", false, true, true},
        {"a change let through", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TField& name = table.FieldByName(QStringLiteral("NAME"));
        // One handler serves the five cases. Abort raises EAbort, the exception meant to stop an
        // action without a message, while the other branch throws a message of its own.
        const auto refuse = [&c](TField&) {
            if (!c.refused) return;
            if (c.silently) Abort();
            throw Exception(QStringLiteral("Нельзя"));
        };
        // Both handlers are emptied first, then the one chosen by the case is set, so a handler
        // from the case before cannot decide this one.
        name.OnValidate = nullptr;
        name.OnChange = nullptr;
        (c.validate ? name.OnValidate : name.OnChange) = refuse;
        table.Edit();
        bool thrown = false;
        try {
            name.SetAsString(QStringLiteral("Набрано"));
        } catch (const EAbort&) {
            // The flag is raised only when the kind of exception fits the case: a message where
            // silence was expected, or the reverse, leaves it false and fails the check below.
            thrown = c.silently;
        } catch (const Exception& e) {
            thrown = !c.silently && e.Message() == QStringLiteral("Нельзя");
        }
        EXPECT_EQ(thrown, c.refused);
        EXPECT_EQ(name.AsString(), c.refused ? QStringLiteral("Имя1") : QStringLiteral("Набрано"));
        // Gives the post something to write even when NAME was refused. The post then goes
        // through, and the stored NAME shows whether the refused text was carried along with it.
        table.FieldByName(QStringLiteral("SUMMA")).SetAsFloat(5);
        table.Post();
        EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 1").arg(t)),
                  c.refused ? QStringLiteral("Имя1") : QStringLiteral("Набрано"));
        // The handlers go before the name is put back, since they would refuse that assignment
        // too. Restoring "Имя1" gives the next case the same starting row.
        name.OnValidate = nullptr;
        name.OnChange = nullptr;
        table.Edit();
        name.SetAsString(QStringLiteral("Имя1"));
        table.Post();
    }
}

TEST_P(DataSetTest, NavigationFilterAndCounts)
{
    const QString t = MakeCards(5);
    TTable table;
    OpenTable(table, t);
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.RecordCount(), 5);
    int seen = 0;
    // Eof becomes true only when Next fails to move past the last row, so the loop counts five
    // rows and ends with the cursor still on row 5.
    for (table.First(); !table.Eof(); table.Next()) ++seen;
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 5);
    table.Prior();
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    // From row 4 only three steps back are possible, so MoveBy returns -3, the distance really
    // moved, and not the -10 asked for.
    EXPECT_EQ(table.MoveBy(-10), -3);
    EXPECT_TRUE(table.Bof());
    table.Last();
    // Last sets Eof at once, with no further Next needed, although the cursor stands on a real
    // row.
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), 5);

    // Even IDs pass, so of the five rows 2 and 4 remain. The handler gets the data set positioned
    // on the candidate row and answers through the accept argument.
    table.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName(QStringLiteral("ID")).AsInteger() % 2 == 0; };
    table.SetFiltered(true);
    // Both the count and the position follow the filter: the cursor was on row 5, which no longer
    // passes, and is now expected on ID 2.
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    table.Next();
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    table.Next();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    // RecNo counts among the rows that pass the filter: ID 4 is the second of them, not the
    // fourth.
    EXPECT_EQ(table.RecNo(), 2);
    table.SetFiltered(false);
    EXPECT_EQ(table.RecordCount(), 5);

    // A filter object stands in for the filter text.
    struct OverThree : TRecordFilter {
        // The first ID above three is 4. The even-ID handler assigned earlier is still set, and 4
        // passes it as well.
        bool Matches(TDataSet& ds) const override { return ds.FieldByName(QStringLiteral("ID")).AsInteger() > 3; }
    };
    table.SetFilterObject(std::make_shared<OverThree>());
    table.SetFiltered(true);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
}

// The only row stepped past and back stands at the beginning, no longer also at the end, so
// the table does not look empty (a register's delete command beeped at it); stepped back and
// past it stands at the end alone.
TEST_P(DataSetTest, TheOnlyRowSteppedPastAndBackIsNotBothEnds)
{
    const QString t = MakeCards(1);
    TTable table;
    OpenTable(table, t);
    // With a single row the step forward cannot move, but it still has to change the flags: Eof
    // goes up and Bof, true since opening, goes down. Prior then does the reverse, and the record
    // itself stays current throughout.
    table.Next();
    EXPECT_TRUE(table.Eof());
    EXPECT_FALSE(table.Bof());
    table.Prior();
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());
    table.Next();
    EXPECT_TRUE(table.Eof());
    EXPECT_FALSE(table.Bof());
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
}

TEST_P(DataSetTest, LocateLookupAndBookmarks)
{
    const QString t = MakeCards(5);
    Db().Execute(QStringLiteral("UPDATE %1 SET NAME = 'Станок токарный' WHERE ID = 3").arg(t));
    TTable table;
    OpenTable(table, t);
    // Needs both options: the search text differs in letter case and is only the beginning of
    // "Станок токарный".
    EXPECT_TRUE(table.Locate(QStringLiteral("NAME"), QStringLiteral("станок"), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    // Without options the whole value must match exactly, so the search fails, and a failed search
    // leaves the cursor on row 3.
    EXPECT_FALSE(table.Locate(QStringLiteral("NAME"), QStringLiteral("станок")));
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    // Several fields are named with semicolons between them and their values listed in the same
    // order; a row must match them all.
    EXPECT_TRUE(table.Locate(QStringLiteral("ID;NAME"), {Variant(4), Variant(QStringLiteral("Имя4"))}));
    // Lookup reads from another row without moving the cursor: it returns the name of row 2 while
    // the current record stays ID 4. A key that is not there gives Null instead of an exception.
    EXPECT_EQ(table.Lookup(QStringLiteral("ID"), {2}, QStringLiteral("NAME")).AsString(), QStringLiteral("Имя2"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    EXPECT_TRUE(VarIsNull(table.Lookup(QStringLiteral("ID"), {99}, QStringLiteral("NAME"))));

    // The bookmark is taken on ID 4. Deleting row 1 makes that record the third instead of the
    // fourth, so the mark has to follow the row itself and not its number. The refresh must keep
    // the cursor on the same row too.
    const TBookmark mark = table.GetBookmark();
    Db().Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 1").arg(t));
    table.Refresh();
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    table.First();
    table.GotoBookmark(mark);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    Db().Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 4").arg(t));
    table.Refresh();
    // Once the marked row is gone, BookmarkValid says so quietly, whereas going to the mark
    // throws. Code that may meet deleted rows has to ask first.
    EXPECT_FALSE(table.BookmarkValid(mark));
    EXPECT_THROW(table.GotoBookmark(mark), EDatabaseError);
}

TEST_P(DataSetTest, KeysAndRanges)
{
    const QString t = MakeCards(9);
    TTable table;
    // Key searches and ranges take their values in the order of these index fields, so the index
    // is chosen before any of them is used.
    table.SetIndexFieldNames(QStringLiteral("ID"));
    OpenTable(table, t);
    EXPECT_TRUE(table.FindKey({6}));
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Имя6"));
    EXPECT_FALSE(table.FindKey({60}));
    Db().Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 4").arg(t));
    table.Refresh();
    // Key 4 has just been deleted, so the search stops at the next greater one, 5; FindKey would
    // have returned false.
    table.FindNearest({4});
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 5);
    // In this state assigning a field fills the search key and not the record: ID 7 is a value to
    // look for, and nothing is edited. GotoKey uses it and returns the table to browsing.
    table.SetKey();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(7);
    EXPECT_EQ(table.State(), dsSetKey);
    EXPECT_TRUE(table.GotoKey());
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 7);

    // The two calls open separate buffers for the lower and the upper bound, again filled through
    // the fields. The range takes effect at ApplyRange and includes both ends.
    table.SetRangeStart();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(3);
    table.SetRangeEnd();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(6);
    table.ApplyRange();
    EXPECT_EQ(table.RecordCount(), 3);  // 3, 5, 6
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    table.CancelRange();
    // Nine rows were made and row 4 deleted, so lifting the range brings back eight.
    EXPECT_EQ(table.RecordCount(), 8);
    // The upper bound need not exist as a key: between 8 and 100 there are rows 8 and 9.
    table.SetRange({8}, {100});
    EXPECT_EQ(table.RecordCount(), 2);

    // An index by its name orders the rows; an unknown name is a clear error.
    table.SetIndexName(QStringLiteral("IX_") + t);
    // The first row by name is "Имя1", whose ID lies outside the range 8 to 100 set above, so
    // changing the index is expected to lift that range.
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Имя1"));
    table.Close();
    // Setting the name on a closed table does not complain; the index is looked up when the table
    // opens, and the error names both the index and the table.
    table.SetIndexName(QStringLiteral("NO_SUCH"));
    try {
        table.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Индекс 'NO_SUCH' таблицы %1 не найден").arg(t));
    }
    // The unknown index is taken off first, or this Open would be refused like the one before.
    table.SetIndexName(QString());
    table.Open();

    // Ordered by a text index, descending names come last.
    table.CancelRange();
    // Names are compared as text, which agrees with the order of the numbers only while they have
    // one digit: with a tenth row "Имя10" would come right after "Имя1", though "Имя9" would still
    // be last.
    table.SetIndexFieldNames(QStringLiteral("NAME;ID"));
    table.Last();
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Имя9"));
}

TEST_P(DataSetTest, MasterAndDetail)
{
    const QString master = MakeCards(3);
    const QString detail = UniqueTestName(QStringLiteral("MOVE"));
    // The key is the pair of card and number, so N may repeat from card to card but not within
    // one. The duplicate insert at the end depends on this.
    Db().Execute(QStringLiteral("CREATE TABLE %1 (CARD_ID INTEGER NOT NULL, N INTEGER NOT NULL, TEXT1 VARCHAR(20), "
                                "PRIMARY KEY (CARD_ID, N))").arg(detail));
    // Card 1 gets one row, card 2 two and card 3 three, so the number of detail rows alone tells
    // which master record the detail follows.
    for (int card = 1; card <= 3; ++card)
        for (int n = 1; n <= card; ++n)
            Db().Execute(QStringLiteral("INSERT INTO %1 VALUES (%2, %3, 'x')").arg(detail).arg(card).arg(n));
    TTable cards;
    OpenTable(cards, master);
    TDataSource source;
    source.SetDataSet(&cards);
    TTable moves;
    // The master's ID is paired with the first field of this index, CARD_ID, by position, as their
    // names differ. The linked column therefore has to lead the index.
    moves.SetIndexFieldNames(QStringLiteral("CARD_ID;N"));
    moves.SetMasterSource(&source);
    moves.MasterFields = QStringLiteral("ID");
    OpenTable(moves, detail);
    EXPECT_EQ(moves.RecordCount(), 1);
    // Nothing is called on the detail table: the move of the master reaches it through the data
    // source, and its rows are chosen anew, two for card 2.
    cards.Next();
    EXPECT_EQ(moves.RecordCount(), 2);
    cards.Last();
    EXPECT_EQ(moves.RecordCount(), 3);
    moves.Append();
    // A new detail row takes the linked column from the current master record, so the program
    // fills in only N.
    EXPECT_EQ(moves.FieldByName(QStringLiteral("CARD_ID")).AsInteger(), 3);
    moves.FieldByName(QStringLiteral("N")).SetAsInteger(4);
    moves.Post();
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CARD_ID = 3").arg(detail)), QStringLiteral("4"));
    // A duplicate key is the engine's key violation, and nothing is written.
    moves.Append();
    // Card 3 already has N = 4 from the post above, and CARD_ID is filled in as 3 again, so the
    // pair (3, 4) occurs twice.
    moves.FieldByName(QStringLiteral("N")).SetAsInteger(4);
    try {
        moves.Post();
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), DbiErr::KeyViol);
    }
    moves.Cancel();
    EXPECT_EQ(moves.RecordCount(), 4);
}

TEST_P(DataSetTest, CalculatedAndLookupFields)
{
    const QString t = MakeCards(3);
    TTable names;
    OpenTable(names, t);
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    // The query and its look-up table read the same database table through separate data sets, so
    // changing the table later leaves both as they are until refreshed.
    q.SQL = {QStringLiteral("SELECT ID, ID * 10 AS AMOUNT FROM %1 ORDER BY ID").arg(t)};
    // Only a calculated and a look-up field are added by hand, so the columns of the query still
    // get their default fields; the handler below finds AMOUNT by name for that reason.
    TField& twice = q.AddField(QStringLiteral("TWICE"), ftInteger, 0, fkCalculated);
    TField& name = q.AddField(QStringLiteral("CARD_NAME"), ftString, 40, fkLookup);
    // For each row of the query the value of its ID is searched in the ID of this data set, and
    // the NAME found there becomes the field's value. The look-up set must be open for that.
    name.LookupDataSet = &names;
    name.KeyFields = QStringLiteral("ID");
    name.LookupKeyFields = QStringLiteral("ID");
    name.LookupResultField = QStringLiteral("NAME");
    q.OnCalcFields = [](TDataSet& ds) {
        // The special state is what permits assigning a calculated field while the query itself is
        // not being edited.
        EXPECT_EQ(ds.State(), dsCalcFields);
        ds.FieldByName(QStringLiteral("TWICE")).SetAsInteger(ds.FieldByName(QStringLiteral("AMOUNT")).AsInteger() * 2);
    };
    q.Open();
    // Row 1 has AMOUNT 10, which the handler doubles to 20; row 2 gives 20 and then 40.
    EXPECT_EQ(twice.AsInteger(), 20);
    EXPECT_EQ(name.AsString(), QStringLiteral("Имя1"));
    q.Next();
    EXPECT_EQ(twice.AsInteger(), 40);
    EXPECT_EQ(name.AsString(), QStringLiteral("Имя2"));
    EXPECT_EQ(twice.FieldKind(), fkCalculated);

    // A cached look-up keeps what it found until its list is refreshed.
    name.LookupCache = true;
    q.First();
    Db().Execute(QStringLiteral("UPDATE %1 SET NAME = 'другое' WHERE ID = 1").arg(t));
    // The look-up table now holds the new name, so the old one seen after Next and Prior can come
    // only from the field's cache. The two moves make the row's fields be worked out again.
    names.Refresh();
    q.Next();
    q.Prior();
    EXPECT_EQ(name.AsString(), QStringLiteral("Имя1"));
    name.RefreshLookupList();
    q.Next();
    q.Prior();
    EXPECT_EQ(name.AsString(), QStringLiteral("другое"));
}

TEST_P(DataSetTest, FieldsFindTheirColumnsByNameWhateverTheirOrderAndCase)
{
    const QString t = MakeCards(2);
    // Default fields: each reads its own column, a later column under an earlier column's
    // name too; the name, in any letter case, finds the first.
    {
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        q.SQL = {QStringLiteral("SELECT ID, NAME, NAME AS id FROM %1 WHERE ID = 1").arg(t)};
        q.Open();
        // The third column has the name of the first in other letters, and still each column must
        // get a field of its own, or NAME would be read twice and the count would be off.
        ASSERT_EQ(q.Fields().Count(), 3);
        EXPECT_EQ(q.Fields()[1].AsString(), QStringLiteral("Имя1"));
        EXPECT_EQ(q.Fields()[2].AsString(), QStringLiteral("Имя1"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsString(), QStringLiteral("1"));
    }
    // Fields made by the program, out of the columns' order and case, with a calculated
    // field among them; a name with no column refuses the opening.
    struct Case {
        QStringList data;
        QStringList expected;  // the fields' texts on the first row; empty when refused
    };
    // NOTE was left NULL and reads as an empty text. The last item of an accepted case is the
    // calculated field, added after the data fields; "NAMES" is no column of the table, so that
    // case expects a refusal.
    const Case cases[] = {
        {{QStringLiteral("note"), QStringLiteral("Name"), QStringLiteral("id")}, {QString(), QStringLiteral("Имя1"), QStringLiteral("1"), QStringLiteral("calc")}},
        {{QStringLiteral("ID"), QStringLiteral("NAME")}, {QStringLiteral("1"), QStringLiteral("Имя1"), QStringLiteral("calc")}},
        {{QStringLiteral("ID"), QStringLiteral("NAMES")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.join(QLatin1Char(',')).toStdString());
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        q.SQL = {QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(t)};
        // The unknown type leaves it to the opening to take the real one from the column found by
        // name.
        for (const QString& n : c.data) q.AddField(n, ftUnknown, 0, fkData);
        q.AddField(QStringLiteral("CALC"), ftString, 10, fkCalculated);
        q.OnCalcFields = [](TDataSet& ds) { ds.FieldByName(QStringLiteral("CALC")).SetAsString(QStringLiteral("calc")); };
        if (c.expected.isEmpty()) {
            EXPECT_THROW(q.Open(), EDatabaseError);
            // A refused opening must leave the query closed, not half open with some of its fields
            // bound.
            EXPECT_FALSE(q.Active());
            continue;
        }
        q.Open();
        // Adding data fields by hand replaces the default ones: SELECT * brings seven columns, yet
        // the first case has just its three fields and the calculated one.
        ASSERT_EQ(q.Fields().Count(), int(c.expected.size()));
        for (int i = 0; i < q.Fields().Count(); ++i) EXPECT_EQ(q.Fields()[i].AsString(), c.expected[i]) << i;
    }
}

TEST_P(DataSetTest, QueriesBindParametersAndWriteOnlyWhenLive)
{
    const QString t = MakeCards(4);
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID, NAME FROM %1 WHERE ID >= :LOW AND NAME <> :NAME ORDER BY ID").arg(t)};
    // Assigning the SQL is enough to create the parameters from the names after the colons; they
    // can be filled before the query is opened, in any letter case.
    ASSERT_EQ(q.Params().Count(), 2);
    q.ParamByName(QStringLiteral("low")).SetAsInteger(2);
    // The quotes must travel as part of the value. Bound so, the text equals no name, and rows 2,
    // 3 and 4 remain, which makes three. Pasted into the statement it would end the literal and
    // make the condition true for all four rows.
    q.ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Имя3' OR '1'='1"));
    q.Open();
    // The count has to be right while fewer than three rows have been fetched, so counting must
    // not pull in the whole result.
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_LT(q.RecordsFetched(), 3);
    EXPECT_FALSE(q.CanModify());
    EXPECT_THROW(q.Edit(), EDatabaseError);
    // The handler changes the outcome through its last argument: with daAbort the same refusal
    // reaches the caller as a silent EAbort instead of the database error seen above.
    q.OnEditError = [](TDataSet&, EDatabaseError& e, TDataAction& action) {
        EXPECT_EQ(e.Message(), QStringLiteral("Невозможно изменить набор данных, открытый только для чтения"));
        action = daAbort;
    };
    EXPECT_THROW(q.Edit(), EAbort);
    EXPECT_EQ(q.FieldValues(QStringLiteral("NAME")).AsString(), QStringLiteral("Имя2"));
    q.Close();

    // New SQL brings its own parameters, so ID is set after the assignment. RequestLive has to be
    // on before the opening, since CanModify is decided for the opened query.
    q.SQL = {QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(t)};
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(2);
    q.RequestLive = true;
    q.Open();
    ASSERT_TRUE(q.CanModify());
    q.Edit();
    q.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("живой"));
    q.Post();
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 2").arg(t)), QStringLiteral("живой"));

    TQuery del;
    del.DatabaseName = Db().DatabaseName;
    del.SQL = {QStringLiteral("DELETE FROM %1 WHERE ID > :ID").arg(t)};
    del.ParamByName(QStringLiteral("ID")).SetAsInteger(2);
    // Opening a statement without rows is refused before it runs.
    EXPECT_THROW(del.Open(), EDatabaseError);
    // All four rows are still there, which proves that the refused Open did not run the DELETE
    // first and complain afterwards.
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), QStringLiteral("4"));
    del.ExecSQL();
    // Rows 3 and 4 have an ID above 2.
    EXPECT_EQ(del.RowsAffected(), 2);

    // Statements built in code begin with a comment naming them.
    del.SQL = {QStringLiteral("/*** UpdateQuery ***/ DELETE FROM %1 WHERE ID = :ID").arg(t)};
    del.ParamByName(QStringLiteral("ID")).SetAsInteger(1);
    EXPECT_THROW(del.Open(), EDatabaseError);
    del.ExecSQL();
    EXPECT_EQ(del.RowsAffected(), 1);
    // Both forms of comment stand before the SELECT, the first ended by the line break. Skipping
    // only one of them would make this look like a statement without rows.
    del.SQL = {QStringLiteral("-- count\n/* of rows */ SELECT COUNT(*) AS N FROM %1").arg(t)};
    del.Open();
    // Rows 3 and 4 went with the first DELETE and row 1 with the second, so row 2 is the one left.
    EXPECT_EQ(del.FieldByName(QStringLiteral("N")).AsInteger(), 1);
}

TEST_P(DataSetTest, UpdateObjectWritesWithOldValues)
{
    const QString t = MakeCards(2);
    TUpdateSQL update;
    // A parameter with the OLD_ prefix takes the field's value from before the edit and a plain
    // one the new value, so the row is still found when its key is among the edited fields.
    update.ModifySQL = {QStringLiteral("UPDATE %1 SET NAME = :NAME WHERE ID = :OLD_ID").arg(t)};
    update.DeleteSQL = {QStringLiteral("DELETE FROM %1 WHERE ID = :OLD_ID").arg(t)};
    update.InsertSQL = {QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (:ID, :NAME)").arg(t)};
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID, NAME FROM %1 ORDER BY ID").arg(t)};
    // The update object alone makes this query writable: RequestLive is not set, and the three
    // statements above do the writing.
    q.UpdateObject = &update;
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("через UpdateSQL"));
    q.Post();
    q.Append();
    q.FieldByName(QStringLiteral("ID")).SetAsInteger(10);
    q.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("новая"));
    q.Post();
    // After the append the cursor is on the new row, so First and Next are needed to reach ID 2,
    // the one to delete. Rows 1 and 10 remain.
    q.First();
    q.Next();
    q.Delete();
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("через UpdateSQL"));
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), QStringLiteral("2"));
}

TEST_P(DataSetTest, DataSourceTellsLinksAndEventsRunInOrder)
{
    const QString t = MakeCards(3);
    // Counts the notifications a visual control would receive, apart from the data set's own
    // events gathered below, because the two are expected to differ while controls are disabled.
    struct Link : TDataLink {
        int active = 0, changed = 0, scrolled = 0, editing = 0, record = 0;
        void ActiveChanged() override { ++active; }
        void DataSetChanged() override { ++changed; }
        void DataSetScrolled(int) override { ++scrolled; }
        void EditingChanged() override { ++editing; }
        void RecordChanged(TField*) override { ++record; }
    };
    TTable table;
    QStringList events;
    table.BeforeOpen = [&](TDataSet&) { events << "BeforeOpen"; };
    table.AfterOpen = [&](TDataSet&) { events << "AfterOpen"; };
    table.BeforeEdit = [&](TDataSet&) { events << "BeforeEdit"; };
    table.BeforePost = [&](TDataSet&) { events << "BeforePost"; };
    table.AfterPost = [&](TDataSet&) { events << "AfterPost"; };
    table.BeforeScroll = [&](TDataSet&) { events << "BeforeScroll"; };
    table.AfterScroll = [&](TDataSet&) { events << "AfterScroll"; };
    TDataSource source;
    source.SetDataSet(&table);
    Link link;
    // The link is attached before the table opens, so the opening itself is the first change of
    // activity it hears of.
    link.SetDataSource(&source);
    OpenTable(table, t);
    EXPECT_EQ(link.active, 1);
    table.Next();
    EXPECT_EQ(link.scrolled, 1);
    // While controls are disabled the link hears nothing of the move, yet the table's own scroll
    // events still run. EnableControls then reports the whole as one kind of change,
    // DataSetChanged, instead of the missed scroll.
    table.DisableControls();
    table.Next();
    EXPECT_EQ(link.scrolled, 1);
    table.EnableControls();
    EXPECT_GE(link.changed, 1);
    // Asking through the link starts the edit as a control would when the user begins typing, and
    // it returns whether the table can now be edited.
    ASSERT_TRUE(link.Edit());
    EXPECT_EQ(link.editing, 1);
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("y"));
    EXPECT_EQ(link.record, 2);  // entering edit, then the field
    table.Post();
    // The second call tells of leaving edit mode after the post; the first was for entering it.
    EXPECT_EQ(link.editing, 2);
    // Opening gives an AfterScroll with no BeforeScroll, as there is no row to leave. The two
    // pairs after it are the two Next calls, including the one made with controls disabled.
    EXPECT_EQ(events, (QStringList{"BeforeOpen", "AfterOpen", "AfterScroll", "BeforeScroll", "AfterScroll",
                                   "BeforeScroll", "AfterScroll", "BeforeEdit", "BeforePost", "AfterPost"}));
    table.Close();
    EXPECT_EQ(link.active, 2);
}

TEST_P(DataSetTest, ClonedCursorMovesOnItsOwnOverTheSameRows)
{
    const QString t = MakeCards(5);
    Db().Execute(QStringLiteral("UPDATE %1 SET D = '2024-03-01' WHERE ID = 4").arg(t));
    TTable table;
    OpenTable(table, t);
    // The source is moved to row 2 first, so that the clone starting on row 1 shows that it has a
    // cursor of its own and does not take over the position.
    table.Next();
    TTable clone;
    clone.CloneCursor(table);
    EXPECT_EQ(clone.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    // The date is set in row 4 alone and stays NULL in the others, which the search has to pass
    // over without matching them.
    ASSERT_TRUE(clone.Locate(QStringLiteral("D"), Variant(EncodeDate(2024, 3, 1))));
    EXPECT_EQ(clone.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    clone.Edit();
    clone.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("через клон"));
    clone.Post();
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 4").arg(t)), QStringLiteral("через клон"));
    // The source sees the row as the clone posted it, and the clone is closed on its own.
    EXPECT_EQ(table.Lookup(QStringLiteral("ID"), {4}, QStringLiteral("NAME")).AsString(), QStringLiteral("через клон"));
    clone.Close();
    // Neither the clone's search and post nor its closing may move the source, which still stands
    // where Next left it.
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
}

// A run of edits reuses the prepared UPDATE of each shape: the same columns set, but a
// compared column NULL in one row and not in the next, must each find their row; what the
// WHERE compares follows the update mode.
TEST_P(DataSetTest, EditsOfOneShapeFindTheirRowsAndTheUpdateModeDecidesWhatIsCompared)
{
    struct Case {
        TUpdateMode mode;
        bool otherColumnGuarded;  // another user's change of a column not edited is noticed
        bool sameColumnGuarded;   // ... of the column edited
    };
    // With all columns compared both kinds of foreign change are noticed, with the changed ones
    // only that of the edited column, and with the key alone neither.
    const Case cases[] = {{upWhereAll, true, true}, {upWhereChanged, false, true}, {upWhereKeyOnly, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const QString t = MakeCards(4);
        // SUMMA is NULL in row 1 and 5 in row 2. When all columns are compared, the first edit has
        // to ask for NULL and the second for a value, since an equality with NULL is true for no
        // row; one statement kept for both must allow for this.
        Db().Execute(QStringLiteral("UPDATE %1 SET SUMMA = 5 WHERE ID = 2").arg(t));
        TTable table;
        table.UpdateMode = c.mode;
        OpenTable(table, t);
        TField& name = table.FieldByName(QStringLiteral("NAME"));
        for (int i = 0; i < 2; ++i, table.Next()) {
            table.Edit();
            name.SetAsString(QStringLiteral("новое%1").arg(i));
            table.Post();
        }
        EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("новое0"));
        EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 2").arg(t)), QStringLiteral("новое1"));
        // Every row is read before the other user changes some (a cursor outside a transaction
        // gives each row as it was committed when it reaches it).
        table.Last();

        // Row 3 gets a foreign change in SUMMA, which is not edited here, and row 4 one in NAME,
        // which is. Take upWhereChanged: the old "Имя3" still matches, so row 3 is written, while
        // row 4 no longer holds "Имя4" and is refused.
        auto other = OtherUser();
        other->Execute(QStringLiteral("UPDATE %1 SET SUMMA = 7 WHERE ID = 3").arg(t));
        other->Execute(QStringLiteral("UPDATE %1 SET NAME = 'чужое' WHERE ID = 4").arg(t));
        for (int id : {3, 4}) {
            const bool guarded = id == 3 ? c.otherColumnGuarded : c.sameColumnGuarded;
            ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(id)));
            table.Edit();
            name.SetAsString(QStringLiteral("моё"));
            if (guarded) {
                EXPECT_THROW(table.Post(), EDBEngineError) << id;
                table.Cancel();
            } else {
                table.Post();
            }
            // A guarded row keeps what was stored: row 3 still has its first name, as only its
            // SUMMA was changed, and row 4 the other user's. An unguarded row ends up with the
            // text typed here, even over the other user's name in row 4.
            EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = %2").arg(t).arg(id)),
                      guarded ? (id == 3 ? QStringLiteral("Имя3") : QStringLiteral("чужое")) : QStringLiteral("моё"));
        }
    }
}

// A run of edits of one shape writes on through its UPDATE whatever the connection runs and
// lets go of meanwhile (more statements than it keeps, a change of structure), and after the
// engine refused one of its rows.
TEST_P(DataSetTest, EditsOfOneShapeWriteOnWhateverTheConnectionRunsMeanwhileAndAfterARefusal)
{
    const QString t = MakeCards(4);
    // Makes the engine itself refuse a repeated name, a different failure from a row that is not
    // found.
    Db().Execute(QStringLiteral("CREATE UNIQUE INDEX UX_%1 ON %1 (NAME)").arg(t));
    TTable table;
    table.UpdateMode = upWhereChanged;
    OpenTable(table, t);
    TField& name = table.FieldByName(QStringLiteral("NAME"));
    // The same single column is set every time, so these posts share one shape of UPDATE.
    auto edit = [&](const QString& text) {
        table.Edit();
        name.SetAsString(text);
        table.Post();
    };
    edit(QStringLiteral("первое"));
    // The numbers are written into the text, which gives 80 different statements to push the kept
    // UPDATE out. IDs from 1000 to 1079 match no row, so the table's contents stay as they are.
    for (int i = 0; i < 80; ++i)
        Db().Execute(QStringLiteral("UPDATE %1 SET SUMMA = %2 WHERE ID = %3").arg(t).arg(i).arg(1000 + i));
    table.Next();
    edit(QStringLiteral("второе"));
    // Creating another table is the change of structure; its name is not needed, so the result is
    // dropped.
    MakeCards(1);
    table.Next();
    table.Edit();
    // Row 1 already has this name, so the unique index refuses it for row 3. The next edit repeats
    // the same shape on the same row and must succeed, which means that the failed statement was
    // left fit for use.
    name.SetAsString(QStringLiteral("первое"));
    EXPECT_THROW(table.Post(), EDBEngineError);
    table.Cancel();
    edit(QStringLiteral("третье"));
    table.Next();
    edit(QStringLiteral("четвёртое"));
    const QStringList expected{QStringLiteral("первое"), QStringLiteral("второе"), QStringLiteral("третье"),
                               QStringLiteral("четвёртое")};
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = %2").arg(t).arg(id)), expected[id - 1]);
}

// The UPDATE a run of edits keeps is made anew by SQLite for a table another connection
// changed meanwhile: it writes the row still, and still refuses a row changed meanwhile.
TEST_P(DataSetTest, AKeptUpdateSeesAnotherConnectionsStructureAndRowChanges)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "a server changes no table kept in use";
    const QString t = MakeCards(4);
    TTable table;
    table.UpdateMode = upWhereChanged;
    OpenTable(table, t);
    TField& name = table.FieldByName(QStringLiteral("NAME"));
    // The four rows are read before the other connection changes anything, so the table holds the
    // old names of rows 2 and 3 when it comes to them.
    table.Last();
    table.First();
    // This first post prepares the UPDATE that the later ones reuse; without it there would be
    // nothing kept for the change of structure to outdate.
    table.Edit();
    name.SetAsString(QStringLiteral("первое"));
    table.Post();

    auto other = OtherUser();
    other->Execute(QStringLiteral("ALTER TABLE %1 ADD W INTEGER").arg(t));
    // Row 3 gets a new NAME and must be refused. Row 2 gets only a value in W, a column added
    // after the table was opened and not among those compared, so its edit must go through.
    other->Execute(QStringLiteral("UPDATE %1 SET NAME = 'чужое', W = 1 WHERE ID = 3").arg(t));
    other->Execute(QStringLiteral("UPDATE %1 SET W = 2 WHERE ID = 2").arg(t));
    table.Next();
    table.Edit();
    name.SetAsString(QStringLiteral("второе"));
    table.Post();
    table.Next();
    table.Edit();
    name.SetAsString(QStringLiteral("третье"));
    try {
        table.Post();
        FAIL() << "a row changed meanwhile was overwritten";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), DbiErr::RecChanged);
    }
    table.Cancel();
    // One text shows the four rows at once, with 0 in place of a NULL W. "второе:2" proves that
    // the post of row 2 left the foreign W alone, and "чужое:1" that row 3 was not overwritten.
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT group_concat(NAME || ':' || coalesce(W, 0), ',') FROM %1").arg(t)),
              QStringLiteral("первое:0,второе:2,чужое:1,Имя4:0"));
}

// GoogleTest joins suites and parameters when the tests are registered at start-up, so the
// DataSetTest cases further down are run with these drivers as well.
INSTANTIATE_TEST_SUITE_P(Drivers, DataSetTest, kBothDrivers, DriverTestName);
// The two-user cases are a suite of their own because the driver list is given per suite.
// GoogleTest does not hand the base suite's tests down, so they are not run a second time here.
INSTANTIATE_TEST_SUITE_P(Drivers, DataSetTwoUsersTest, kServerDrivers, DriverTestName);

TEST_P(DataSetTest, BatchMoveCountsKeyViolationsAndUpdates)
{
    const QString from = MakeCards(4);
    const QString to = MakeCards(2);
    Db().Execute(QStringLiteral("UPDATE %1 SET NAME = 'новое' WHERE ID = 2").arg(from));
    TTable source, dest;
    OpenTable(source, from);
    OpenTable(dest, to);
    TBatchMove move;
    move.Source = &source;
    move.Destination = &dest;
    // A bare name maps a column to its namesake, and "NAME=NAME" spells out both sides. Columns
    // not listed are not moved.
    move.Mappings = {QStringLiteral("ID"), QStringLiteral("NAME=NAME")};
    move.AbortOnKeyViol = false;
    move.KeyViolTableName = UniqueTestName(QStringLiteral("KEYVIOL"));
    move.Execute();
    // The destination already has IDs 1 and 2, so rows 3 and 4 are moved while the first two are
    // counted as violations and put into the table named above.
    EXPECT_EQ(move.MovedCount, 2);
    EXPECT_EQ(move.KeyViolCount, 2);
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID IN (1, 2)").arg(move.KeyViolTableName)),
              QStringLiteral("2"));
    move.KeyViolTableName.clear();
    move.Mode = batAppendUpdate;
    move.Execute();
    // The destination now holds IDs 1 to 4, so all four source rows are found and updated, and the
    // changed name of row 2 comes across this time.
    EXPECT_EQ(move.ChangedCount, 4);
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 2").arg(to)), QStringLiteral("новое"));
    move.Mode = batAppend;
    move.AbortOnKeyViol = true;
    // All keys are taken by now, so appending meets a duplicate, and with the abort flag on it
    // throws instead of counting.
    EXPECT_THROW(move.Execute(), EDBEngineError);

    // A copy makes the destination anew from the source.
    TTable copy;
    copy.DatabaseName = Db().DatabaseName;
    copy.TableName = UniqueTestName(QStringLiteral("COPY"));
    move.Destination = &copy;
    move.Mode = batCopy;
    // Without mappings the whole row is copied, and the new table must have the source's column
    // types and primary key, as the next checks ask.
    move.Mappings.clear();
    move.Execute();
    EXPECT_EQ(move.MovedCount, 4);
    EXPECT_EQ(copy.FieldByName(QStringLiteral("D")).DataType(), ftDate);
    EXPECT_EQ(copy.KeyFields(), QStringList{QStringLiteral("ID")});
    move.Mode = batDelete;
    // In this mode the destination loses the rows whose keys are found in the source; the copy has
    // the same four keys and ends up empty.
    move.Execute();
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1").arg(copy.TableName)), QStringLiteral("0"));
}

// Inside a transaction a keyed move tells the rows it found from the ones it did not, as
// outside one: those found are updated, the others appended or left out as the mode says.
TEST_P(DataSetTest, BatchMoveInATransactionUpdatesTheRowsItFindsOnly)
{
    const QString from = MakeCards(4);
    const QString to = MakeCards(2);
    // The prefix marks a name that came from the source, so an updated row can be told from one
    // left alone.
    Db().Execute(QStringLiteral("UPDATE %1 SET NAME = 'из ' || NAME").arg(from));
    Db().Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 1").arg(to));
    // The destination now has IDs 2 and 7 and the source 1 to 4. They share only ID 2, and row 7
    // must come through both moves untouched.
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (7, 'своё')").arg(to));
    TTable source, dest;
    OpenTable(source, from);
    OpenTable(dest, to);
    TBatchMove move;
    move.Source = &source;
    move.Destination = &dest;
    move.Mappings = {QStringLiteral("ID"), QStringLiteral("NAME=NAME")};
    const QString names = QStringLiteral("SELECT ID || ':' || NAME FROM %1 ORDER BY ID").arg(to);
    auto stored = [&] {
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        q.SQL = {names};
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) rows << q.Fields()[0].AsString();
        return rows.join(u',');
    };
    Db().StartTransaction();
    move.Mode = batUpdate;
    move.Execute();
    Db().Commit();
    // Updating finds ID 2 alone; rows 1, 3 and 4 are left out and not counted.
    EXPECT_EQ(move.MovedCount, 1);
    EXPECT_EQ(stored(), QStringLiteral("2:из Имя2,7:своё"));
    Db().StartTransaction();
    move.Mode = batAppendUpdate;
    move.Execute();
    Db().Commit();
    // One row updated and three appended: here the moved count covers both.
    EXPECT_EQ(move.MovedCount, 4);
    EXPECT_EQ(stored(), QStringLiteral("1:из Имя1,2:из Имя2,3:из Имя3,4:из Имя4,7:своё"));
}

TEST_P(DataSetTest, CachedUpdatesReachTheDatabaseOnlyWhenApplied)
{
    const QString t = MakeCards(3);
    TTable table;
    // Set before opening, so that the posts and the delete below go into the cache instead of the
    // database.
    table.SetCachedUpdates(true);
    OpenTable(table, t);
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("в кэше"));
    table.Post();
    table.Append();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(10);
    table.Post();
    table.Locate(QStringLiteral("ID"), 3);
    table.Delete();
    EXPECT_TRUE(table.UpdatesPending());
    // The stored table is still as made: the old name and three rows, although the data set
    // already shows one edit, one insert and one delete.
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("Имя1"));
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), QStringLiteral("3"));
    // Two steps: the first writes the cached changes, the second forgets them, after which nothing
    // is pending.
    table.ApplyUpdates();
    table.CommitUpdates();
    EXPECT_FALSE(table.UpdatesPending());
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("в кэше"));
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID IN (2, 10)").arg(t)), QStringLiteral("2"));

    // A refused update undoes the whole batch: nothing of it stays written, all stays pending.
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("первое"));
    table.Post();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), 2));
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("второе"));
    table.Post();
    auto other = OtherUser();
    EXPECT_EQ(table.UpdateStatus(), usModified);
    // The returned 1 confirms that the other user's write took hold; without it there would be
    // nothing for the apply below to refuse.
    EXPECT_EQ(other->Execute(QStringLiteral("UPDATE %1 SET NAME = 'чужое' WHERE ID = 2").arg(t)), 1);
    EXPECT_THROW(table.ApplyUpdates(), EDBEngineError);
    EXPECT_TRUE(table.UpdatesPending());
    // The change of row 1 was cached first and is fine in itself, but it has to be undone together
    // with the refused one, so the value from the earlier batch is back.
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("в кэше"));
    // The error handler may skip the refused one; the rest is written.
    int errors = 0;
    table.OnUpdateError = [&](TDataSet&, EDatabaseError&, TUpdateKind, TUpdateAction& action) {
        ++errors;
        action = uaSkip;
    };
    // The same two changes are still cached. The handler is called once, for row 2; skipping it
    // lets row 1 be written and leaves the other user's name in place.
    table.ApplyUpdates();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("первое"));
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 2").arg(t)), QStringLiteral("чужое"));
    // Drops what is left in the cache, the skipped change included.
    table.CancelUpdates();
    EXPECT_FALSE(table.UpdatesPending());
}

TEST_P(DataSetTest, UpdateRecordHandlerAppliesItsOwnStatements)
{
    const QString t = MakeCards(1);
    TUpdateSQL update;
    update.ModifySQL = {QStringLiteral("UPDATE %1 SET NAME = :NAME WHERE ID = :OLD_ID").arg(t)};
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT * FROM %1").arg(t)};
    q.SetCachedUpdates(true);
    QStringList seen;
    // Called while the updates are applied, with the data set giving both the new value and the
    // one from before the edit. One changed record must give exactly one pair in the list.
    q.OnUpdateRecord = [&](TDataSet& ds, TUpdateKind kind, TUpdateAction& action) {
        seen << ds.FieldByName(QStringLiteral("NAME")).AsString() << ds.FieldByName(QStringLiteral("NAME")).OldValue().toString();
        // The handler writes the row itself through the update object, which is not attached to
        // the query. Answering uaApplied tells the data set that the row is done and needs no
        // statement of its own.
        update.Apply(q, kind);
        action = uaApplied;
    };
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("новое"));
    q.Post();
    q.ApplyUpdates();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("новое"), QStringLiteral("Имя1")}));
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT NAME FROM %1").arg(t)), QStringLiteral("новое"));
}

TEST_P(DataSetTest, TextsOfFieldsFollowTheClassLibrary)
{
    const QString t = MakeCards(1);
    TTable table;
    OpenTable(table, t);
    table.Edit();
    TField& summa = table.FieldByName(QStringLiteral("SUMMA"));
    TField& d = table.FieldByName(QStringLiteral("D"));
    TField& dt = table.FieldByName(QStringLiteral("DT"));
    // A comma is taken as the decimal sign on input, but the text read back has a point and no
    // trailing zero. The display format then adds grouping and fills up to two decimals.
    summa.SetAsString(QStringLiteral("1234,5"));
    d.SetAsString(QStringLiteral("05.03.2024"));
    dt.SetAsString(QStringLiteral("05.03.2024 08:30:00"));
    table.Post();
    EXPECT_EQ(summa.AsString(), QStringLiteral("1234.5"));
    summa.DisplayFormat = QStringLiteral("#,##0.00");
    EXPECT_EQ(summa.DisplayText(), QStringLiteral("1 234.50"));
    EXPECT_EQ(d.AsString(), QStringLiteral("05.03.2024"));
    d.DisplayFormat = QStringLiteral("yyyy");
    EXPECT_EQ(d.DisplayText(), QStringLiteral("2024"));
    // The hour was typed as 08 and comes back as 8: the text is made from the stored value and not
    // kept as it was entered.
    EXPECT_EQ(dt.AsString(), QStringLiteral("05.03.2024 8:30:00"));
    // OK was not set in this row, and a NULL is shown as an empty text, not as False.
    EXPECT_EQ(table.FieldByName(QStringLiteral("OK")).DisplayText(), QString());
}

TEST_P(DataSetTest, PostErrorHandlerMayRetryOrAbort)
{
    const QString t = MakeCards(2);
    TTable table;
    OpenTable(table, t);
    int calls = 0;
    // The handler answers differently by call: the first time it moves the new row to the free key
    // 3 and asks for another try, the second time it gives up.
    table.OnPostError = [&](TDataSet& ds, EDatabaseError& e, TDataAction& action) {
        ++calls;
        ASSERT_EQ(dynamic_cast<EDBEngineError&>(e).ErrorCode(), DbiErr::KeyViol);
        if (calls == 1) {
            ds.FieldByName(QStringLiteral("ID")).SetAsInteger(3);
            action = daRetry;
        } else {
            action = daAbort;
        }
    };
    table.Append();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(1);
    // Key 1 is taken, so the first try fails, the handler changes ID to 3, and the retry succeeds
    // inside this same call without the caller seeing an exception.
    table.Post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    table.Append();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(2);
    // Key 2 is taken too. As this is the second call, the handler aborts, and the caller gets a
    // silent EAbort with the record still being inserted, so it has to be cancelled.
    EXPECT_THROW(table.Post(), EAbort);
    EXPECT_EQ(table.State(), dsInsert);
    table.Cancel();
    // Two rows from MakeCards and the retried one; the aborted insert added nothing.
    EXPECT_EQ(ScalarText(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), QStringLiteral("3"));
}
