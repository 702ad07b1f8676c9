// BLOB columns of a keyed table: the rows hold a mark of each value, the fields read the value
// by the row's key when asked for, and no write ever puts a mark in the database; a table
// without a key reads its BLOBs with the rows, as before.

#include "driver_fixture.h"
#include "platform/db/table.h"

#include <QSqlQuery>

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// A table that shows what its row store holds for the current record.
class TPeekTable : public TTable {
public:
    const QVariant& Held(const QString& field) { return Store()->At(CurrentRow(), ColumnOf(field)); }
};

// A cursor of the rows of another data set that is no table itself (a grid's reader).
class TPlainClone final : public TDataSet {
protected:
    std::shared_ptr<TRowStore> OpenCursor() override { throw EDatabaseError(QStringLiteral("not opened alone")); }
    void ApplyInsert(std::vector<QVariant>&) override {}
    void ApplyModify(std::vector<QVariant>&, const QVariant*) override {}
    void ApplyDelete(const QVariant*) override {}
};

class BlobMarksTest : public DriverTest {
protected:
    // DOCS: ID, NAME, DATA (bytes), NOTE (text); row 1 has both, row 2 neither, row 3 empty ones.
    QString MakeDocs(bool keyed = true)
    {
        const bool fb = GetParam() == TestDriver::Firebird;
        const QString t = UniqueTestName(QStringLiteral("BMK"));
        Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL%2, NAME VARCHAR(20), DATA BLOB, NOTE %3)")
                         .arg(t, keyed ? QStringLiteral(" PRIMARY KEY") : QString(),
                              fb ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("TEXT")));
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        q.SQL = {QStringLiteral("INSERT INTO %1 (ID, NAME, DATA, NOTE) VALUES (:ID, :NAME, :DATA, :NOTE)").arg(t)};
        auto add = [&](int id, const QString& name, const QVariant& data, const QVariant& note) {
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
            q.ParamByName(QStringLiteral("NAME")).SetAsString(name);
            q.ParamByName(QStringLiteral("DATA")).DataType = ftBlob;
            q.ParamByName(QStringLiteral("DATA")).SetValue(data);
            q.ParamByName(QStringLiteral("NOTE")).DataType = ftMemo;
            q.ParamByName(QStringLiteral("NOTE")).SetValue(note);
            q.ExecSQL();
        };
        add(1, QStringLiteral("один"), kBytes, Text(u"первая записка"));
        add(2, QStringLiteral("два"), QVariant(), QVariant());
        return t;
    }
    void Open(TTable& table, const QString& name)
    {
        table.DatabaseName = Db().DatabaseName;
        table.TableName = name;
        table.Open();
    }
    // What the database holds, read apart from the table.
    QVariant Stored(const QString& table, const QString& field, int id)
    {
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        q.SQL = {QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(field, table).arg(id)};
        q.Open();
        return q.IsEmpty() ? QVariant(QStringLiteral("<no row>")) : q.Fields()[0].Value();
    }
    const QByteArray kBytes = QByteArray("abc\0xyz\xff", 8);
};

}  // namespace

TEST_P(BlobMarksTest, TheRowsHoldMarksAndTheFieldsReadTheValuesByKey)
{
    const QString t = MakeDocs();
    TPeekTable table;
    Open(table, t);
    TField& data = table.FieldByName(QStringLiteral("DATA"));
    TField& note = table.FieldByName(QStringLiteral("NOTE"));
    // The field types are the catalogue's, not the marks'.
    EXPECT_EQ(data.DataType(), ftBlob);
    EXPECT_EQ(note.DataType(), ftMemo);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        table.First();
        EXPECT_NE(table.Held(QStringLiteral("DATA")).typeId(), QMetaType::QByteArray);
        EXPECT_NE(table.Held(QStringLiteral("NOTE")).typeId(), QMetaType::QString);
        EXPECT_FALSE(data.IsNull());
        EXPECT_EQ(data.Value().toByteArray(), kBytes);
        EXPECT_EQ(note.AsString(), Text(u"первая записка"));
        EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("один"));
        table.Next();
        EXPECT_TRUE(data.IsNull());
        EXPECT_TRUE(note.IsNull());
        EXPECT_EQ(note.AsString(), QString());
        table.Next();
        EXPECT_TRUE(table.Eof());
    }
    // Searches and look-ups compare and give the values, not the marks.
    EXPECT_TRUE(table.Locate(QStringLiteral("NOTE"), Variant(Text(u"первая записка"))));
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    EXPECT_EQ(table.Lookup(QStringLiteral("ID"), {Variant(1)}, QStringLiteral("NOTE")).AsString(),
              Text(u"первая записка"));
    // A clone reads them too, a table's or another cursor's (through the table, while it lives).
    TPeekTable clone;
    clone.CloneCursor(table);
    clone.First();
    EXPECT_EQ(clone.FieldByName(QStringLiteral("DATA")).Value().toByteArray(), kBytes);
    auto owner = std::make_unique<TTable>();
    Open(*owner, t);
    TPlainClone reader;
    reader.CloneCursor(*owner);
    reader.First();
    EXPECT_EQ(reader.FieldByName(QStringLiteral("NOTE")).AsString(), Text(u"первая записка"));
    owner->Refresh();
    EXPECT_EQ(reader.FieldByName(QStringLiteral("DATA")).Value().toByteArray(), kBytes);
    owner.reset();
    EXPECT_FALSE(reader.FieldByName(QStringLiteral("NOTE")).IsNull());
    EXPECT_TRUE(reader.FieldByName(QStringLiteral("NOTE")).AsString().isEmpty());
}

TEST_P(BlobMarksTest, WritesNeverStoreAMarkAndAWrittenValueIsReadAgain)
{
    const QString t = MakeDocs();
    // Inside a transaction Firebird gives the written row back with the update itself.
    QString current = Text(u"первая записка");
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        TPeekTable table;
        Open(table, t);
        if (inTransaction) Db().StartTransaction();
        table.First();
        // Another field changes: the BLOBs stay as they were.
        table.Edit();
        table.FieldByName(QStringLiteral("NAME")).SetAsString(inTransaction ? QStringLiteral("раз") : QStringLiteral("первый"));
        table.Post();
        EXPECT_EQ(Stored(t, QStringLiteral("DATA"), 1).toByteArray(), kBytes);
        EXPECT_EQ(Stored(t, QStringLiteral("NOTE"), 1).toString(), current);
        EXPECT_EQ(table.FieldByName(QStringLiteral("DATA")).Value().toByteArray(), kBytes);
        // The text changes and is read back as written, also after the record was read before.
        const QString text = inTransaction ? Text(u"третья") : Text(u"вторая");
        EXPECT_EQ(table.FieldByName(QStringLiteral("NOTE")).AsString(), current);
        table.Edit();
        table.FieldByName(QStringLiteral("NOTE")).SetAsString(text);
        table.Post();
        EXPECT_EQ(table.FieldByName(QStringLiteral("NOTE")).AsString(), text);
        table.Refresh();
        EXPECT_EQ(table.FieldByName(QStringLiteral("NOTE")).AsString(), text);
        // A new record with values, then one whose key changes.
        table.Append();
        table.FieldByName(QStringLiteral("ID")).SetAsInteger(inTransaction ? 30 : 3);
        table.FieldByName(QStringLiteral("DATA")).SetValue(QByteArray("new"));
        table.Post();
        EXPECT_EQ(table.FieldByName(QStringLiteral("DATA")).Value().toByteArray(), QByteArray("new"));
        EXPECT_TRUE(table.FieldByName(QStringLiteral("NOTE")).IsNull());
        if (inTransaction) Db().Commit();
        EXPECT_EQ(Stored(t, QStringLiteral("NOTE"), 1).toString(), text);
        EXPECT_EQ(Stored(t, QStringLiteral("DATA"), inTransaction ? 30 : 3).toByteArray(), QByteArray("new"));
        current = text;
        table.Close();
    }
    TPeekTable table;
    Open(table, t);
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(10);
    table.Post();
    EXPECT_EQ(Stored(t, QStringLiteral("DATA"), 10).toByteArray(), kBytes);
    EXPECT_EQ(table.FieldByName(QStringLiteral("DATA")).Value().toByteArray(), kBytes);
    // Another user's change is read once the rows are read again.
    Db().Execute(QStringLiteral("UPDATE %1 SET NOTE = NULL WHERE ID = 10").arg(t));
    table.Refresh();
    EXPECT_TRUE(table.FieldByName(QStringLiteral("NOTE")).IsNull());
}

TEST_P(BlobMarksTest, CachedUpdatesKeepTheValuesOfARecordWhoseKeyChanges)
{
    const QString t = MakeDocs();
    TPeekTable table;
    table.SetCachedUpdates(true);
    Open(table, t);
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(11);
    table.Post();
    EXPECT_EQ(table.FieldByName(QStringLiteral("DATA")).Value().toByteArray(), kBytes);
    table.Next();
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("второй"));
    table.Post();
    table.ApplyUpdates();
    table.CommitUpdates();
    EXPECT_EQ(Stored(t, QStringLiteral("DATA"), 11).toByteArray(), kBytes);
    EXPECT_EQ(Stored(t, QStringLiteral("NOTE"), 11).toString(), Text(u"первая записка"));
    EXPECT_TRUE(Stored(t, QStringLiteral("DATA"), 2).isNull());
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("NOTE")).AsString(), Text(u"первая записка"));
}

TEST_P(BlobMarksTest, ATableWithoutAKeyReadsItsValuesWithTheRows)
{
    const QString t = MakeDocs(false);
    TPeekTable table;
    Open(table, t);
    table.First();
    EXPECT_EQ(table.Held(QStringLiteral("DATA")).toByteArray(), kBytes);
    EXPECT_EQ(table.FieldByName(QStringLiteral("NOTE")).AsString(), Text(u"первая записка"));
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("первый"));
    table.Post();
    EXPECT_EQ(Stored(t, QStringLiteral("DATA"), 1).toByteArray(), kBytes);
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlobMarksTest, kBothDrivers, DriverTestName);
