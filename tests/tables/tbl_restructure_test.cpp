// The rebuilding of a table from its changed description on SQLite, embedded Firebird and the
// Firebird server: the rows, their auto-increment numbers and the counter kept on the same
// table and under a new name, the indexes made again, the temporary table of a failed move
// taken by the next run, refused rows kept in a table of their own, the rows of a run without
// the move kept unless the user agrees, and every prepared failure raised with its code. The
// statements of the servers that are not here to run them are checked as text.

#include "platform/db/database.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_restruct.h"
#include "tables/tbl_restructure.h"
#include "platform/base/string_list.h"
#include "tables/xtable.h"
#include "xtable_fixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class Restructure : public ServerSkipping<XTableTest> {
protected:
    // The old CARDS: ID (auto-increment), NAIM, SUMMA, OLDCOL, keyed on ID with an index on
    // NAIM. Nine cards were numbered and 2, 7, 8 and 9 deleted: 1, 3, 4, 5, 6 are left and the
    // counter stands at 9. The stored description has lost OLDCOL and gained PRIM.
    void SetUp() override
    {
        ServerSkipping<XTableTest>::SetUp();
        if (::testing::Test::IsSkipped()) return;
        MakeOld();
    }
    void TearDown() override
    {
        CallRestrCond() = TCallRestrCond();
        ServerSkipping<XTableTest>::TearDown();
    }
    // Every table of an earlier case gone, then the old CARDS and the stored description.
    void MakeOld()
    {
        TStringList tables;
        GetTblMan()->GetTableNames("XTEST", tables, false);
        for (int i = 0; i < tables.Count(); ++i) {
            const QString t = tables[i].toUpper();
            if (t == "CARDS" || t == "CARDS2" || t == "TAKEN" || t == Temp() || t.contains("_KEYVIOL_"))
                GetTblMan()->DropTable(tables[i], ServerKind(), true, "XTEST");
        }
        TTblInfo old;
        Describe(old, "CARDS", false);
        AddField(old, "OLDCOL", 1, 5);
        TXTable t;
        t.SetTblInfo(old);
        t.CreateTable(false, true);
        for (int i = 1; i <= 9; ++i)
            db->Execute(QStringLiteral("INSERT INTO CARDS (NAIM, SUMMA, OLDCOL) VALUES ('Карта %1', %2, 'o%1')")
                            .arg(i)
                            .arg(i * 10.5));
        db->Execute("DELETE FROM CARDS WHERE ID IN (2, 7, 8, 9)");
        if (TTblItem* item = GetTblMan()->FindItem("CARDS")) GetTblMan()->DeleteTblInfo(item);
        TTblInfo described;
        Describe(described, "CARDS", true);
        GetTblMan()->SaveTblInfo(described, false);
    }
    void Describe(TTblInfo& d, const QString& physical, bool withPrim)
    {
        XTableTest::Describe(d, QStringLiteral("CARDS"));
        d.PhysicalName = physical;
        AddField(d, "ID", 0, 0, 0, {}, 15);
        AddField(d, "NAIM", 1, 20);
        AddField(d, "SUMMA", 0, 12, 2);
        if (withPrim) AddField(d, "PRIM", 1, 40);
        TTblIndex* pk = d.Indexes.Add();
        pk->Name = "CARDS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        TTblIndex* byName = d.Indexes.Add();
        byName->Name = "CARDS_NAIM";
        byName->Key = "NAIM";
    }
    // A run as the dialog prepares it over CARDS with ID, NAIM and SUMMA matched.
    void Prepare(TTblRestructure& run, const QString& newName = QStringLiteral("CARDS"))
    {
        run.OldName = QStringLiteral("CARDS");
        run.NewName = newName;
        run.Mappings = QStringList{"ID=ID", "NAIM=NAIM", "SUMMA=SUMMA"};
        run.SourceCount = 4;
        run.UsedSources = 3;
    }
    QVariant Scalar(const QString& sql)
    {
        QSqlQuery q(db->Handle());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // The cards as "ID NAIM SUMMA" lines in number order.
    QStringList Rows(const QString& table)
    {
        QStringList rows;
        QSqlQuery q(db->Handle());
        EXPECT_TRUE(q.exec("SELECT ID, NAIM, SUMMA FROM " + table + " ORDER BY ID"));
        while (q.next())
            rows << q.value(0).toString() + u' ' + q.value(1).toString().trimmed() + u' ' +
                        QString::number(q.value(2).toDouble());
        return rows;
    }
    bool Exists(const QString& table)
    {
        TTblInfo probe;
        Describe(probe, "CARDS", true);
        return GetTblMan()->TableExists(probe, table);
    }
    int CodeOf(TTblRestructure& run, bool interactive)
    {
        try {
            run.Run(interactive);
        } catch (const ERestructError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
            return e.Code();
        }
        return 0;
    }
    bool IndexExists(const QString& name)
    {
        return Scalar(ServerKind() == 4 ? "SELECT count(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '" + name + "'"
                                        : "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = '" + name +
                                              "'")
                   .toInt() == 1;
    }
    // The number the next card takes.
    int NextId(const QString& table)
    {
        db->Execute("INSERT INTO " + table + " (NAIM) VALUES ('Новая')");
        return Scalar("SELECT MAX(ID) FROM " + table).toInt();
    }
    QString Temp() const { return ServerKind() == 4 ? "CARDS__" : "__CARDS"; }

    const QStringList kept{"1 Карта 1 10.5", "3 Карта 3 31.5", "4 Карта 4 42", "5 Карта 5 52.5", "6 Карта 6 63"};
};

}  // namespace

TEST_P(Restructure, SameTableAndNewNameKeepRowsNumbersCounterAndIndexes)
{
    for (const char* newName : {"CARDS", "CARDS2"}) {
        SCOPED_TRACE(newName);
        MakeOld();
        TTblInfo described;
        GetTblMan()->ReadTblInfo("CARDS", described);
        ScriptedPrompts prompts;
        // OLDCOL is left behind: the run asks first.
        prompts.Answer(mrYes, "Не все поля в исходной таблице отмечены").Answer(mrOk, "успешно изменена");
        TTblRestructure run(described, *GetTblMan());
        Prepare(run, newName);
        run.Run(false);
        EXPECT_TRUE(prompts.AllAnswered());
        ASSERT_EQ(prompts.shown().size(), 2u);
        EXPECT_EQ(prompts.shown()[0].text, "Не все поля в исходной таблице отмечены.\nИзменение структуры может "
                                           "привести\nк потере данных.\nНачать реструктуризацию?");
        EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
        EXPECT_EQ(prompts.shown()[1].caption, "Сообщение");
        EXPECT_EQ(prompts.shown()[1].text, "Структура таблицы успешно изменена.\n\nСкопировано записей:  5\nНарушений "
                                           "уникальности первичного ключа:  0");
        EXPECT_EQ(run.MovedCount, 5);
        EXPECT_EQ(Rows(newName), kept);
        EXPECT_TRUE(Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE PRIM IS NULL").arg(newName)).toInt() == 5);
        EXPECT_FALSE(Exists(Temp()));
        EXPECT_EQ(Exists("CARDS"), QString(newName) == "CARDS");
        EXPECT_TRUE(IndexExists("CARDS_NAIM"));
        // The counter goes on from 9, not from the largest number left.
        EXPECT_EQ(NextId(newName), 10);
        // The description names the new table.
        TTblInfo stored;
        GetTblMan()->ReadTblInfo("CARDS", stored);
        EXPECT_EQ(stored.PhysicalName.trimmed(), QString(newName));
    }
}

TEST_P(Restructure, EachPreparedFailureNamesItsCodeAndLosesNoRow)
{
    enum Prep { Nothing, BlankName, NoMoveNoWord, NoMoveSilent, NotAllMarkedOff, Declined, NewNameTaken, NotNullField,
                TempLeftStrict, DuplicateUnique };
    const struct {
        const char* name;
        Prep prep;
        bool interactive;
        int code;
    } cases[] = {
        {"a blank new name", BlankName, true, 1},
        {"the temporary table of an earlier run, counted an error", TempLeftStrict, false, 3},
        {"the new name taken by another table", NewNameTaken, false, 7},
        {"a new required field no column fills", NotNullField, false, 8},
        {"a unique index the old values break", DuplicateUnique, false, 11},
        {"without the move, the user declines", NoMoveNoWord, true, 13},
        {"without the move and without the dialog", NoMoveSilent, false, 13},
        {"unmarked columns, the user declines", Declined, true, 13},
        {"unmarked columns without the question", NotAllMarkedOff, false, 14},
    };
    CallRestrCond().Result = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeOld();
        TTblInfo described;
        GetTblMan()->ReadTblInfo("CARDS", described);
        TTblRestructure run(described, *GetTblMan());
        Prepare(run);
        CallRestrCond().DataLost = c.prep != NotAllMarkedOff;
        CallRestrCond().TmpTblExist = 1;
        ScriptedPrompts prompts;
        const bool noMove = c.prep == NoMoveNoWord || c.prep == NoMoveSilent;
        if (noMove) {
            run.MoveData = false;
            run.Mappings.clear();
            run.SourceCount = run.UsedSources = 0;
        } else if (c.prep != NotAllMarkedOff) {
            prompts.Answer(c.prep == Declined ? mrNo : mrYes, "Не все поля");
        }
        switch (c.prep) {
        case BlankName: run.NewName = "  "; break;
        case NoMoveNoWord: prompts.Answer(mrNo, "В таблице CARDS 5 записей. Данные не будут перенесены и пропадут."); break;
        case NewNameTaken:
            run.NewName = "TAKEN";
            db->Execute("CREATE TABLE TAKEN (X INTEGER)");
            break;
        case NotNullField: described.FindFieldByName("PRIM")->NotNull = true; break;
        case TempLeftStrict:
            db->Execute("CREATE TABLE " + Temp() + " (X INTEGER)");
            run.OldNameChosen = true;
            CallRestrCond().TmpTblExist = 0;
            break;
        case DuplicateUnique:
            db->Execute("UPDATE CARDS SET NAIM = 'Двойник' WHERE ID IN (3, 4)");
            described.Indexes.GetItem(1)->Unique = true;
            break;
        default: break;
        }
        EXPECT_EQ(CodeOf(run, c.interactive), c.code);
        EXPECT_TRUE(prompts.AllAnswered());
        // No row is lost: it is in the old table, the temporary one or the new one.
        int rows = 0;
        for (const QString& t : {QStringLiteral("CARDS"), Temp()})
            if (Exists(t)) rows = std::max(rows, Scalar("SELECT count(*) FROM " + t).toInt());
        EXPECT_EQ(rows, 5);
        if (c.code == 13 || c.code == 14 || c.code == 1) {
            EXPECT_EQ(Rows("CARDS"), kept);
        }
    }
}

TEST_P(Restructure, AFailedMoveLeavesTheRowsInTheTemporaryTableForTheNextRun)
{
    TTblInfo described;
    GetTblMan()->ReadTblInfo("CARDS", described);
    described.FindFieldByName("PRIM")->NotNull = true;
    {
        TTblRestructure run(described, *GetTblMan());
        Prepare(run);
        ScriptedPrompts prompts;
        prompts.Answer(mrYes, "Не все поля");
        EXPECT_EQ(CodeOf(run, false), 8);
    }
    EXPECT_EQ(Rows(Temp()), kept);
    // The next run, with the field optional again: the question of the two tables takes the
    // temporary one, and the run brings its rows back under the table's name.
    described.FindFieldByName("PRIM")->NotNull = false;
    ScriptedPrompts prompts;
    prompts.Answer(mrYes, "Использовать временную таблицу");
    const int mode = CheckRestructTempTable(described, true);
    EXPECT_EQ(mode, 6);
    TTblRestructure run(described, *GetTblMan());
    Prepare(run);
    run.OldName = Temp();
    run.TempMode = mode;
    run.SourceCount = 4;
    prompts.Answer(mrYes, "Не все поля").Answer(mrOk, "успешно изменена");
    run.Run(false);
    EXPECT_EQ(Rows("CARDS"), kept);
    EXPECT_FALSE(Exists(Temp()));
    EXPECT_EQ(NextId("CARDS"), 10);
}

TEST_P(Restructure, RowsWithADoubledKeyGoToATableOfTheirOwn)
{
    // The old table without its key holds card 3 twice.
    GetTblMan()->DropTable("CARDS", ServerKind(), true, "XTEST");
    TTblInfo old;
    Describe(old, "CARDS", false);
    old.Indexes.Clear();
    old.FindFieldByName("ID")->SubType = 0;
    TXTable t;
    t.SetTblInfo(old);
    t.CreateTable(false, true);
    for (int id : {1, 3, 3, 4})
        db->Execute(QStringLiteral("INSERT INTO CARDS (ID, NAIM, SUMMA) VALUES (%1, 'Карта %2', %1)").arg(id).arg(id));
    TTblInfo described;
    GetTblMan()->ReadTblInfo("CARDS", described);
    TTblRestructure run(described, *GetTblMan());
    Prepare(run);
    run.SourceCount = 3;
    ScriptedPrompts prompts;
    if (ServerKind() != 4) prompts.Answer(mrOk, "успешно изменена");
    if (ServerKind() == 4) {
        // Firebird makes the key after the move: the doubled key stops the run there, with
        // every row in the new table.
        EXPECT_EQ(CodeOf(run, false), 11);
        EXPECT_EQ(Scalar("SELECT count(*) FROM CARDS").toInt(), 4);
        return;
    }
    run.Run(false);
    EXPECT_EQ(run.MovedCount, 3);
    EXPECT_EQ(run.KeyViolCount, 1);
    ASSERT_TRUE(run.KeyViolTableName.startsWith("CARDS_KEYVIOL_"));
    EXPECT_EQ(Scalar("SELECT count(*) FROM " + run.KeyViolTableName + " WHERE ID = 3").toInt(), 1);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown().back().text.endsWith(
        "Нарушений уникальности первичного ключа:  1\n\nЗаписи, нарушившие уникальность ключа, сохранены в таблице " +
        run.KeyViolTableName));
    EXPECT_EQ(Scalar("SELECT count(*) FROM CARDS").toInt(), 3);
}

TEST(RestructSql, TheServersWithoutATestDatabaseGetTheseStatements)
{
    EXPECT_EQ(RestructSql::MSConstraintQuery(), "SELECT name FROM sysobjects WHERE name = :NAME");
    EXPECT_EQ(RestructSql::MSDropConstraint("dbo.KARTA", "KARTA_PK_1"), "ALTER TABLE [KARTA] DROP CONSTRAINT [KARTA_PK_1]");
    EXPECT_EQ(RestructSql::MSIdentityInsert("dbo.KARTA", true), "SET IDENTITY_INSERT [dbo].[KARTA] ON");
    EXPECT_EQ(RestructSql::MSIdentityInsert("KARTA", false), "SET IDENTITY_INSERT [KARTA] OFF");
    EXPECT_EQ(RestructSql::OracleNextValue("KARTA"), "SELECT \"KARTA_SEQ\".NEXTVAL FROM SYS.DUAL");
    EXPECT_EQ(RestructSql::OracleDropAutoInc("KARTA"),
              (QStringList{"DROP SEQUENCE \"KARTA_SEQ\"", "DROP TRIGGER \"KARTA_ATRG\""}));
    EXPECT_EQ(RestructSql::OracleTriggerSwitch("KARTA", false), "ALTER TRIGGER \"KARTA_ATRG\" DISABLE");
    EXPECT_EQ(RestructSql::OracleFieldMax("KARTA", "ID"), "SELECT MAX(\"ID\") FROM \"KARTA\"");
    EXPECT_EQ(RestructSql::OracleRecreateAutoInc("KARTA", "ID", 42),
              (QStringList{"DROP SEQUENCE \"KARTA_SEQ\"",
                           "CREATE SEQUENCE \"KARTA_SEQ\" INCREMENT BY 1 START WITH 42 MINVALUE 1",
                           "CREATE OR REPLACE TRIGGER \"KARTA_ATRG\" BEFORE INSERT ON \"KARTA\" REFERENCING OLD AS OLD "
                           "NEW AS NEW FOR EACH ROW BEGIN SELECT \"KARTA_SEQ\".NEXTVAL INTO :NEW.\"ID\" FROM SYS.DUAL; "
                           "END;"}));
    // A name that is no identifier never reaches a statement.
    EXPECT_FALSE(ErrorOf([] { RestructSql::MSDropConstraint("KARTA; DROP TABLE X", "K_1"); }).isEmpty());
    // The table of refused rows stays within Firebird's 31 characters.
    const QString kv = KeyViolTableNameFor("A_VERY_LONG_TABLE_NAME_OF_CARDS", 4);
    EXPECT_LE(kv.size(), 30);
    EXPECT_TRUE(kv.contains("_KEYVIOL_"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, Restructure,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         XTableDriverName);
