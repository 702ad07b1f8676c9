// Records written by generated statements on each server, and the statements of the kinds
// not run here as text: PostBySQL, SQLSave by a statement and through a second table.

#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tables/xtable.h"
#include "tables/ib_objects.h"
#include "tables/xtable_sql_save.h"
#include "xtable_fixture.h"

#include <QDate>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class XTableSqlSave : public XTableTest {
protected:
    // DOCS: NUM, REG, DT, SUMMA, NOTE (memo text).
    void MakeDocs()
    {
        TTblInfo info;
        Describe(info, QStringLiteral("DOCS"));
        AddField(info, "NUM", 0, 0, 0, {}, 11);
        AddField(info, "REG", 1, 5);
        AddField(info, "DT", 2);
        AddField(info, "SUMMA", 0, 12, 2);
        AddField(info, "NOTE", 4, 0, 0, {}, 133);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "DOCS_PK";
        pk->Key = "NUM";
        pk->Primary = pk->Unique = true;
        MakeTable(info, {{1, "A", QDate(2024, 1, 5), 1.5, "первая"}, {2, "O'N", QVariant(), 2.25, QVariant()}});
        t.SetTblAlias("DOCS");
        t.Open();
    }
    QVariant Scalar(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.Open();
        const QVariant v = q.IsEmpty() ? QVariant() : q.Fields()[0].Value();
        q.Close();
        return v;
    }
    void GoTo(int num) { ASSERT_TRUE(t.Locate("NUM", Variant(num))); }

    TXTable t;
};

INSTANTIATE_TEST_SUITE_P(Drivers, XTableSqlSave, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(XTableSqlSave, StatementsOfEveryKindBindValuesAndKey)
{
    MakeDocs();
    GoTo(2);
    t.Edit();
    t.FieldByName("REG").SetAsString("B");
    struct Case {
        int kind;
        bool update, identity;
        QStringList lines;
    } const cases[] = {
        {3, true, false, {"UPDATE [DOCS]", "SET [NUM]=:prm0,[REG]=:prm1,[DT]=Null,[NOTE]=Null WHERE [SUMMA]=:keyval"}},
        {3, false, true, {"INSERT INTO [DOCS]", "([NUM],[REG],[SUMMA]) VALUES (:prm0,:prm1,:prm2)", " SELECT SCOPE_IDENTITY(),@@ROWCOUNT"}},
        {7, true, false, {"UPDATE \"DOCS\"", "SET \"NUM\"=:prm0,\"REG\"=:prm1,\"DT\"=Null,\"NOTE\"=Null WHERE \"SUMMA\"=:keyval"}},
        {7, false, true, {"INSERT INTO \"DOCS\"", "(\"NUM\",\"REG\",\"SUMMA\") VALUES (:prm0,:prm1,:prm2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(u';').toStdString());
        const TSqlWrite w = BuildSqlWrite(t, c.update ? "SUMMA" : "", false, c.identity, {}, c.kind);
        EXPECT_EQ(w.Lines, c.lines);
        // The number key goes as its value, never as a display text with a decimal comma.
        if (c.update) {
            const auto key = std::find_if(w.Params.begin(), w.Params.end(), [](const auto& p) { return p.first == "keyval"; });
            ASSERT_NE(key, w.Params.end());
            EXPECT_EQ(key->second.typeId(), QMetaType::Double);
            EXPECT_DOUBLE_EQ(key->second.toDouble(), 2.25);
        }
    }
    // The null fields of an insert are replaced only by what the program makes: a typed
    // value, bound, or a server function from the fixed list.
    const TSqlWrite w = BuildSqlWrite(
        t, "", false, false,
        [](const QString& alias, TNullValue& v) {
            if (alias == "DT") v.Function = TSqlServerFunction::CurrentDate;
            if (alias == "NOTE") v.Value = QStringLiteral("'); DROP TABLE DOCS; --");
        },
        7);
    EXPECT_EQ(w.Lines.value(1), "(\"NUM\",\"REG\",\"DT\",\"SUMMA\",\"NOTE\") VALUES (:prm0,:prm1,TRUNC(SYSDATE),:prm3,:prm4)");
    t.Cancel();
}

TEST_P(XTableSqlSave, SqlSaveWritesByStatementWithItsResults)
{
    MakeDocs();
    QString error;
    // An update by a character key holding a quote, and by a number key with a fraction.
    GoTo(2);
    t.Edit();
    t.FieldByName("SUMMA").SetAsFloat(7.5);
    EXPECT_EQ(SQLSave(t, error, nullptr, "REG", false), 1) << error.toStdString();
    t.FieldByName("NOTE").SetAsString("по сумме");
    EXPECT_EQ(SQLSave(t, error, nullptr, "SUMMA", false), 1) << error.toStdString();
    EXPECT_EQ(Scalar("SELECT NOTE FROM DOCS WHERE NUM=2").toString(), "по сумме");
    EXPECT_EQ(SQLSave(t, error, nullptr, "NOPE", false), -1);
    EXPECT_EQ(error, "Поле c псевдонимом NOPE не найдено");
    t.Cancel();

    // An insert; its identity where the server can give it.
    t.Append();
    EXPECT_EQ(SQLSave(t, error, nullptr, "", false), 0);  // every field null: nothing written
    t.FieldByName("NUM").SetAsInteger(10);
    t.FieldByName("REG").SetAsString("N");
    error.clear();
    const int identity = SQLSave(t, error, nullptr, " ", true,
                                 [](const QString& alias, TNullValue& v) {
                                     if (alias == "DT") v.Function = TSqlServerFunction::CurrentDate;
                                 });
    if (GetParam() == TestDriver::Sqlite) {
        EXPECT_EQ(identity, Scalar("SELECT MAX(rowid) FROM DOCS").toInt()) << error.toStdString();
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM DOCS WHERE NUM=10 AND DT IS NOT NULL").toInt(), 1);
    } else {
        // Without an autoincrement field the server has no identity to give.
        EXPECT_EQ(identity, -1);
        EXPECT_EQ(error, "Некорректное использование SQLSave");
        t.FieldByName("NUM").SetAsInteger(11);
        EXPECT_EQ(SQLSave(t, error, nullptr, "", false), 1);
    }
    // A refusal of the server is a result, not an exception.
    EXPECT_EQ(SQLSave(t, error, nullptr, "", false), -1);
    EXPECT_FALSE(error.isEmpty());
    t.Cancel();
}

// Written back by the row as it was read (a local copy's record): a changed key goes to the
// server with the rest, and a row another user changed meanwhile is left alone.
TEST_P(XTableSqlSave, AWriteByTheRowAsReadTakesAChangedKey)
{
    MakeDocs();
    QString error;
    GoTo(2);
    t.Edit();
    t.FieldByName("NUM").SetAsInteger(20);
    t.FieldByName("REG").SetAsString("K");
    EXPECT_EQ(SQLSave(t, error, nullptr, "NUM", false, {}, true), 1) << error.toStdString();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM DOCS WHERE NUM=2").toInt(), 0);
    EXPECT_EQ(Scalar("SELECT REG FROM DOCS WHERE NUM=20").toString().trimmed(), "K");
    t.Cancel();
    GoTo(1);
    t.Edit();
    {
        TQuery other;
        other.DatabaseName = QStringLiteral("XTEST");
        other.SQL << QStringLiteral("UPDATE DOCS SET REG='Z' WHERE NUM=1");
        other.ExecSQL();
    }
    t.FieldByName("NUM").SetAsInteger(30);
    t.FieldByName("REG").SetAsString("M");
    EXPECT_EQ(SQLSave(t, error, nullptr, "NUM", false, {}, true), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM DOCS WHERE NUM=30").toInt(), 0);
    EXPECT_EQ(Scalar("SELECT REG FROM DOCS WHERE NUM=1").toString().trimmed(), "Z");
    t.Cancel();
}

TEST_P(XTableSqlSave, SqlSaveThroughATargetTable)
{
    MakeDocs();
    TXTable target;
    QString error;
    GoTo(1);
    t.Edit();
    t.FieldByName("REG").SetAsString("T");
    EXPECT_EQ(SQLSave(t, error, &target, "NUM", false), 1) << error.toStdString();
    EXPECT_EQ(target.State(), dsBrowse);
    t.FieldByName("NUM").SetAsInteger(99);
    EXPECT_EQ(SQLSave(t, error, &target, "NUM", false), -1);
    EXPECT_EQ(target.State(), dsBrowse);
    t.FieldByName("NUM").SetAsInteger(5);
    EXPECT_EQ(SQLSave(t, error, &target, "", false), 1) << error.toStdString();
    t.Cancel();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM DOCS WHERE REG='T'").toInt(), 2);
}

TEST_P(XTableSqlSave, PostBySqlWritesChangedRecordsOnly)
{
    MakeDocs();
    GoTo(1);
    t.Edit();
    EXPECT_FALSE(TXTable::PostBySQL(t, "NUM"));  // unchanged: cancelled
    EXPECT_EQ(t.State(), dsBrowse);

    t.Edit();
    t.FieldByName("REG").SetAsString("E");
    EXPECT_FALSE(TXTable::PostBySQL(t, ""));  // no key, no autoincrement field: nothing written
    EXPECT_EQ(t.State(), dsEdit);
    EXPECT_TRUE(TXTable::PostBySQL(t, "NUM"));
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(Scalar("SELECT REG FROM DOCS WHERE NUM=1").toString().trimmed(), "E");
    EXPECT_EQ(t.FieldByName("REG").AsString().trimmed(), "E");

    // A key changed in the record: the update by the new key finds nothing, and the table
    // posts the record itself by the row it read.
    GoTo(2);
    t.Edit();
    t.FieldByName("NUM").SetAsInteger(20);
    EXPECT_FALSE(TXTable::PostBySQL(t, "NUM"));
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM DOCS WHERE NUM=20").toInt(), 1);

    t.Append();
    t.FieldByName("NUM").SetAsInteger(3);
    t.FieldByName("REG").SetAsString("I");
    // The key field of an insert is the server's to fill; without one every field is written.
    EXPECT_TRUE(TXTable::PostBySQL(t, ""));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM DOCS").toInt(), 3);
}

}  // namespace

namespace {

class XTableSqlIdentity : public XTableTest {};

INSTANTIATE_TEST_SUITE_P(Drivers, XTableSqlIdentity, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// The server numbers the row; SQLSave gives that number back.
TEST_P(XTableSqlIdentity, InsertReturnsTheServersIdentity)
{
    TTblInfo info;
    Describe(info, QStringLiteral("AUTOS"));
    AddField(info, "ID", 0, 0, 0, {}, 15);
    AddField(info, "NAIM", 1, 20);
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = "AUTOS_PK";
    pk->Key = "ID";
    pk->Primary = pk->Unique = true;
    MakeTable(info, {});
    if (GetParam() == TestDriver::Firebird) CreateIBTrigger(info);
    TXTable t;
    t.SetTblAlias("AUTOS");
    t.Open();
    QString error;
    std::vector<int> ids;
    for (const char* naim : {"первый", "второй"}) {
        t.Append();
        t.FieldByName("NAIM").SetAsString(QString::fromUtf8(naim));
        ids.push_back(SQLSave(t, error, nullptr, "", true));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        t.Cancel();
    }
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_GT(ids[0], 0);
    EXPECT_EQ(ids[1], ids[0] + 1);
}

}  // namespace
