// SQL from procedures on each server: RunSQL's road of named queries and of SQL texts, the
// procedure's values bound for %name% (quotes and percent signs in values included), one
// transaction per text, the class SQL over queries and SELECT texts, and XFile.

#include "bp_run_fixture.h"

#include "commondb/main_database_scope.h"
#include "configdb/store_paths.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "config/cfg_base_open.h"
#include "scripting/bp_info.h"
#include "scripting/bp_man.h"
#include "scripting/bp_sql.h"
#include "tableforms/tf_files.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

class BPSqlTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        RegisterTestBuiltIns();
        StorePlaces().QueriesDatFolder.clear();
        TTblInfo cards;
        DescribeCards(cards);
        MakeTable(cards, {{1, QStringLiteral("Станок"), 100.5, QDate(2024, 1, 31), true, QStringLiteral("A")},
                          {2, QStringLiteral("Здание"), 2000.0, QDate(2023, 6, 1), false, QStringLiteral("B")},
                          {3, QStringLiteral("Авто"), 30.25, QVariant(), true, QStringLiteral("Z")}});
        main = std::make_unique<MainIs>(db.get());
        MakeQueries();
    }
    void TearDown() override
    {
        main.reset();
        QueryMan().Path = QStringLiteral("queries.dat");
        XTableTest::TearDown();
    }

    static std::unique_ptr<TQueryInfo> Query(const QString& group, const QString& name, const QString& sql, bool rows)
    {
        auto info = std::make_unique<TQueryInfo>();
        info->Group = group;
        info->Name = name;
        info->SQL = sql;
        info->ReturnsRows = rows;
        info->DatabaseName = QStringLiteral("XTEST");
        return info;
    }
    static void AddParam(TQueryInfo& info, const QString& name, qint8 type, const QString& value)
    {
        TQueryParam* p = info.Params.Add();
        p->Name = name;
        p->TypeCode = type;
        p->Value = value;
    }
    void MakeQueries()
    {
        auto upd = Query({}, QStringLiteral("UPD_NAIM"), QStringLiteral("UPDATE CARDS SET NAIM = :NAIM WHERE ID = :ID"), false);
        AddParam(*upd, QStringLiteral("NAIM"), qvtString, QStringLiteral("Хранимое"));
        AddParam(*upd, QStringLiteral("ID"), qvtInteger, QStringLiteral("3"));
        auto macro = Query(QStringLiteral("Сервис"), QStringLiteral("Обнулить"),
                           QStringLiteral("UPDATE %s SET %s = 0 WHERE ID = :ID"), false);
        for (int i = 0; i < 2; ++i) macro->MacroParams.Add()->Value = QStringLiteral("CARDS");
        AddParam(*macro, QStringLiteral("ID"), qvtInteger, QStringLiteral("1"));
        auto rows = Query({}, QStringLiteral("BY_ID"), QStringLiteral("SELECT NAIM FROM CARDS WHERE ID = :ID"), true);
        AddParam(*rows, QStringLiteral("ID"), qvtInteger, QStringLiteral("1"));
        // A name that also reads as SQL is a name.
        auto named = Query({}, QStringLiteral("UPDATE ВСЕ"), QStringLiteral("UPDATE CARDS SET KOD = 'N'"), false);
        auto bad = Query({}, QStringLiteral("BAD"), QStringLiteral("UPDATE NO_SUCH_TABLE SET A = 1"), false);
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("queries.dat"))));
        store.SetSign(2, QStringLiteral("QR"));
        for (const auto* info : {upd.get(), macro.get(), rows.get(), named.get(), bad.get()}) info->Save(store);
        store.Close();
        QueryMan().Path = QStringLiteral("queries.dat");
        QueryMan().Load();
    }

    BPOutcome Run(const QString& text)
    {
        BPOutcome out;
        try {
            BPPrg prg(text, nullptr, nullptr);
            prg.RaiseErrors = true;
            out.line = prg.Run();
            out.result = prg.Result;
        } catch (const Exception& e) {
            out.error = e.Message();
        }
        return out;
    }
    QVariant Stored(const QString& field, int id)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL = QStringList{QStringLiteral("SELECT ") + field + QStringLiteral(" FROM CARDS WHERE ID = :ID")};
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.Open();
        return q.Fields()[0].Value();
    }
    QVariant Stored2(const QString& field, int id)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL = QStringList{QStringLiteral("SELECT ") + field + QStringLiteral(" FROM DOCS WHERE ID = :ID")};
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.Open();
        return q.Fields()[0].Value();
    }
    QString Naim(int id) { return Stored(QStringLiteral("NAIM"), id).toString().trimmed(); }

    ScriptedPrompts prompts;
    std::unique_ptr<MainIs> main;
};

INSTANTIATE_TEST_SUITE_P(Drivers, BPSqlTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(BPSqlTest, ValuesOfTheProcedureAreBoundNeverPasted)
{
    const BPOutcome out = Run(
        u"n = \"O'Brien 100%\"\nid = 1\nRunSQL \"UPDATE CARDS SET NAIM = %n% WHERE ID = %id%\"\n"
        u"RunSQL \"UPDATE CARDS SET NAIM = '%n%' WHERE ID = 2\"\n"
        u"RunSQL \"UPDATE CARDS SET KOD = 'A%%' WHERE ID = %id%\"\n"
        u"d = DateSerial(1, 3, 2024)\ns = 12.5\nRunSQL \"UPDATE CARDS SET DATA = %d%, SUMMA = %s% WHERE ID = 3\"\n"
        u"w = \"1' OR '1'='1\"\nRunSQL \"UPDATE CARDS SET SUMMA = 0 WHERE NAIM = '%w%'\"\n"
        u"p = \"Bri\"\nRunSQL \"UPDATE CARDS SET KOD = 'L' WHERE NAIM LIKE '%%%p%%%'\""_qs);
    ASSERT_EQ(out.error.toStdString(), "");
    EXPECT_EQ(Naim(1), u"O'Brien 100%"_qs);
    EXPECT_EQ(Naim(2), u"O'Brien 100%"_qs);
    EXPECT_EQ(Stored(u"KOD"_qs, 3).toString().trimmed(), u"Z"_qs);
    EXPECT_EQ(Stored(u"KOD"_qs, 1).toString().trimmed(), u"L"_qs);
    EXPECT_EQ(Stored(u"KOD"_qs, 2).toString().trimmed(), u"L"_qs);
    EXPECT_EQ(Stored(u"DATA"_qs, 3).toDate(), QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(Stored(u"SUMMA"_qs, 3).toDouble(), 12.5);
    // The quote in the value did not widen the condition.
    EXPECT_DOUBLE_EQ(Stored(u"SUMMA"_qs, 2).toDouble(), 2000.0);

    // What SubstituteSqlVars makes of a text, without a database.
    BPPrg prg(u"x = 1"_qs, nullptr, nullptr);
    TClsObject::SetVar(&prg, u"v"_qs, xVar(7));
    TClsObject::SetVar(&prg, u"t"_qs, xVar(u"it's"_qs));
    const TBPSqlText sql = SubstituteSqlVars(u"A = %v%, B = 'x%t%%%', C = '100%%', D = %%%v%Z"_qs, &prg);
    EXPECT_EQ(sql.Sql.toStdString(), "A = :BP_SQL_V1, B = :BP_SQL_V2, C = '100%', D = %:BP_SQL_V3 Z");
    ASSERT_EQ(sql.Params.Count(), 3);
    EXPECT_EQ(sql.Params[0].Value().toInt(), 7);
    EXPECT_EQ(sql.Params[1].AsString(), u"xit's%"_qs);
}

TEST_P(BPSqlTest, SqlTextsAndNamesThatAreNeitherAreRefused)
{
    const struct {
        const char16_t* text;
        const char16_t* error;
    } cases[] = {
        {u"RunSQL \"UPDATE CARDS SET KOD = '%\"", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
        {u"RunSQL \"UPDATE CARDS SET KOD = %v%\"",
         u"Ошибка в строке 1:\nУказанная в SQL-запросе переменная v не существует!"},
        {u"RunSQL \"COMMIT\"", u"Ошибка в строке 1:\nНет запроса с псевдонимом COMMIT"},
        // A statement word that does not begin the text does not make it SQL.
        {u"RunSQL \"обновить: UPDATE CARDS SET KOD = 'Q'\"",
         u"Ошибка в строке 1:\nНет запроса с псевдонимом обновить: UPDATE CARDS SET KOD = 'Q'"},
        {u"RunSQL", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
        {u"x = RunSQL(\"UPDATE CARDS SET KOD = 'Q'\")", u"Ошибка в строке 1:\nФункция не возвращает значений"},
        {u"RunSQL \"BY_ID\"",
         u"Ошибка в строке 1:\nЗапрос возвращает множество значений и не может быть выполнен функцией RunSQL"},
        {u"o = T_Thing\nRunSQL \"UPD_NAIM\", o", u"Ошибка в строке 2:\nОшибка в параметрах функции"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(QString::fromUtf16(c.text)).error, QString::fromUtf16(c.error)) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(Stored(u"KOD"_qs, 1).toString().trimmed(), u"A"_qs);

    // Small letters, and a line break after the word, are SQL still.
    EXPECT_EQ(Run(u"RunSQL \"update CARDS set KOD = 'q' where ID = 1\"\nRunSQL \"UPDATE\" + Char(10) + \"CARDS SET KOD = 'r' WHERE ID = 2\""_qs).error,
              QString());
    EXPECT_EQ(Stored(u"KOD"_qs, 1).toString().trimmed(), u"q"_qs);
    EXPECT_EQ(Stored(u"KOD"_qs, 2).toString().trimmed(), u"r"_qs);

    // A database error names the failure.
    const QString failed = Run(u"RunSQL \"UPDATE NO_SUCH_TABLE SET A = 1\""_qs).error;
    EXPECT_TRUE(failed.startsWith(u"Ошибка в строке 1:\nЗапрос не выполнен вследствие ошибки\n"_qs)) << failed.toStdString();
}

TEST_P(BPSqlTest, ATextRunsAsOneTransactionOrJoinsTheCallers)
{
    // The second statement fails: the first is undone with it.
    const QString failed =
        Run(u"RunSQL \"UPDATE CARDS SET NAIM = 'первый' WHERE ID = 1; UPDATE NO_SUCH_TABLE SET A = 1\""_qs).error;
    EXPECT_TRUE(failed.contains(u"Запрос не выполнен вследствие ошибки"_qs)) << failed.toStdString();
    EXPECT_EQ(Naim(1), u"Станок"_qs);
    EXPECT_FALSE(db->InTransaction());

    EXPECT_EQ(Run(u"RunSQL \"UPDATE CARDS SET NAIM = 'а' WHERE ID = 1; UPDATE CARDS SET NAIM = 'б' WHERE ID = 2\""_qs).error,
              QString());
    EXPECT_EQ(Naim(1), u"а"_qs);
    EXPECT_EQ(Naim(2), u"б"_qs);

    // Inside the caller's transaction the statement is the caller's to keep or undo.
    db->StartTransaction();
    EXPECT_EQ(Run(u"RunSQL \"UPDATE CARDS SET NAIM = 'в' WHERE ID = 3\""_qs).error, QString());
    EXPECT_TRUE(db->InTransaction());
    db->Rollback();
    EXPECT_EQ(Naim(3), u"Авто"_qs);
}

TEST_P(BPSqlTest, NamedQueriesTakeTheirMacroListAndParameterValues)
{
    // Values by position; an extra one is ignored.
    EXPECT_EQ(Run(u"RunSQL \"UPD_NAIM\", \"Новое\", 2, \"лишнее\""_qs).error, QString());
    EXPECT_EQ(Naim(2), u"Новое"_qs);
    // Fewer values leave the stored ones.
    EXPECT_EQ(Run(u"RunSQL \"upd_naim\""_qs).error, QString());
    EXPECT_EQ(Naim(3), u"Хранимое"_qs);
    // A list of three lines for two macro parameters sets two.
    EXPECT_EQ(Run(u"l = ListBox\nl.Add \"CARDS\", \"SUMMA\", \"лишняя\"\nRunSQL \"Сервис.Обнулить\", l, 2"_qs).error, QString());
    EXPECT_DOUBLE_EQ(Stored(u"SUMMA"_qs, 2).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Stored(u"SUMMA"_qs, 1).toDouble(), 100.5);
    // A macro value that is no identifier is refused, nothing run.
    const QString refused = Run(u"l = ListBox\nl.Add \"CARDS\", \"SUMMA = 1 WHERE 1 = 1 --\"\nRunSQL \"Сервис.Обнулить\", l"_qs).error;
    EXPECT_TRUE(refused.startsWith(u"Ошибка в строке 3:\nОшибка выполнения запроса 'Сервис.Обнулить': "_qs)) << refused.toStdString();
    EXPECT_DOUBLE_EQ(Stored(u"SUMMA"_qs, 1).toDouble(), 100.5);
    // The stored name wins over the SQL it reads as.
    EXPECT_EQ(Run(u"RunSQL \"UPDATE ВСЕ\""_qs).error, QString());
    EXPECT_EQ(Stored(u"KOD"_qs, 3).toString().trimmed(), u"N"_qs);
    const QString bad = Run(u"RunSQL \"BAD\""_qs).error;
    EXPECT_TRUE(bad.startsWith(u"Ошибка в строке 1:\nОшибка выполнения запроса 'BAD': "_qs)) << bad.toStdString();
}

TEST_P(BPSqlTest, TheClassSqlOpensQueriesAndSelectTexts)
{
    BPOutcome out = Run(u"q = SQL(\"BY_ID\", 2)\nid = 3\nt = SQL(\"select NAIM from CARDS where ID = %id%\")\n"
                        u"Return q.NAIM + \"|\" + t.NAIM"_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"Здание|Авто"_qs);

    const struct {
        const char16_t* text;
        const char16_t* error;
    } cases[] = {
        {u"q = SQL(\"UPD_NAIM\")",
         u"Ошибка в строке 1:\nЗапрос не возвращает значений и не может быть использован в качестве набора данных"},
        {u"q = SQL(\"UPDATE CARDS SET NAIM = 'x'\")",
         u"Ошибка в строке 1:\nНет запроса с псевдонимом UPDATE CARDS SET NAIM = 'x'"},
        {u"q = SQL(\"call proc\")", u"Ошибка в строке 1:\nНет запроса с псевдонимом call proc"},
        {u"q = SQL()", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(QString::fromUtf16(c.text)).error, QString::fromUtf16(c.error)) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(Naim(1), u"Станок"_qs);
    const QString failed = Run(u"q = SQL(\"SELECT X FROM NO_SUCH_TABLE\")"_qs).error;
    EXPECT_TRUE(failed.startsWith(u"Ошибка в строке 1:\nЗапрос не выполнен вследствие ошибки\n"_qs)) << failed.toStdString();
}

// A named query edited after it ran (its description changed in the program, or the store
// written by another workstation and read again) runs with its new text and parameters at
// once, both as a data set and through RunSQL.
TEST_P(BPSqlTest, ANamedQueryEditedMeanwhileRunsAsItNowReads)
{
    const auto first = [&](const char16_t* text) {
        const BPOutcome out = Run(QString::fromUtf16(text));
        EXPECT_EQ(out.error, QString()) << QString::fromUtf16(text).toStdString();
        return out.result;
    };
    EXPECT_EQ(first(u"q = SQL(\"BY_ID\", 2)\nReturn q.NAIM"), u"Здание"_qs);
    TQueryInfo* listed = QueryMan().FindQuery(u"BY_ID"_qs);
    ASSERT_NE(listed, nullptr);
    listed->SQL = u"SELECT NAIM FROM CARDS WHERE ID = :ID + 1"_qs;
    EXPECT_EQ(first(u"q = SQL(\"BY_ID\", 2)\nReturn q.NAIM"), u"Авто"_qs);

    auto other = Query({}, u"BY_ID"_qs, u"SELECT NAIM FROM CARDS WHERE SUMMA > :LIM ORDER BY ID"_qs, true);
    AddParam(*other, u"LIM"_qs, qvtNumber, u"50"_qs);
    auto upd = Query({}, u"UPD_NAIM"_qs, u"UPDATE CARDS SET KOD = :KOD WHERE ID = :ID"_qs, false);
    AddParam(*upd, u"KOD"_qs, qvtString, u"S"_qs);
    AddParam(*upd, u"ID"_qs, qvtInteger, u"2"_qs);
    EXPECT_EQ(Run(u"RunSQL \"UPD_NAIM\", \"Прежнее\", 1"_qs).error, QString());
    EXPECT_EQ(Naim(1), u"Прежнее"_qs);
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(dir.File(u"queries.dat"_qs), true, QString()));
        other->Save(store);
        upd->Save(store);
        store.Close();
    }
    QueryMan().Load();
    EXPECT_EQ(first(u"q = SQL(\"BY_ID\", 1000)\nr = SQL(\"BY_ID\")\nReturn q.NAIM + \"|\" + r.NAIM"), u"Здание|Прежнее"_qs);
    EXPECT_EQ(Run(u"RunSQL \"UPD_NAIM\", \"Q\", 1\nRunSQL \"UPD_NAIM\""_qs).error, QString());
    EXPECT_EQ(Stored(u"KOD"_qs, 1).toString().trimmed(), u"Q"_qs);
    EXPECT_EQ(Stored(u"KOD"_qs, 2).toString().trimmed(), u"S"_qs);
    EXPECT_EQ(Naim(1), u"Прежнее"_qs) << "the old text is not run";
}

// RunSQL of one description again and again binds what its first run bound: each value, of
// every kind into parameters of every type, stores what the description's first run stores,
// fails with the same message, and a description changed in place (its text, a parameter's
// type, stored value or removal) runs as it now reads.
TEST_P(BPSqlTest, ANamedQueryRunAgainBindsAsItsFirstRun)
{
    auto set = Query({}, u"SET_ALL"_qs, u"UPDATE CARDS SET SUMMA = :S, NAIM = :N, KOD = :K WHERE ID = :ID AND ID = :ID"_qs, false);
    AddParam(*set, u"S"_qs, qvtNumber, u"1"_qs);
    AddParam(*set, u"N"_qs, qvtString, u"Имя"_qs);
    AddParam(*set, u"K"_qs, qvtInteger, u"7"_qs);
    AddParam(*set, u"ID"_qs, qvtInteger, u"2"_qs);
    auto move = Query({}, u"SET_ID"_qs, u"UPDATE CARDS SET ID = :NEW WHERE ID = :OLD"_qs, false);
    AddParam(*move, u"NEW"_qs, qvtInteger, u"2"_qs);
    AddParam(*move, u"OLD"_qs, qvtInteger, u"2"_qs);
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(dir.File(u"queries.dat"_qs), true, QString()));
        set->Save(store);
        move->Save(store);
        store.Close();
    }
    const auto row = [&] {
        QStringList cells;
        for (const char16_t* f : {u"SUMMA", u"NAIM", u"KOD"}) {
            const QVariant v = Stored(QString::fromUtf16(f), 2);
            cells << QString::fromLatin1(v.typeName() ? v.typeName() : "-") + u'=' + v.toString().trimmed();
        }
        return cells.join(u';');
    };
    const char16_t* calls[] = {
        u"2, \"Ф\", 3",
        u"2.5, 42, 3.0",
        u"0.1 + 0.2, 1.5, -4",
        u"1 / 3, \"\", 2147483647",
        u"\"7.25\", 0.1 + 0.2, \"12\"",
        u"100000000000000000000, \"Ф\" + 1, 5",
        u"-0.0, \"x\"",
        u"",
        u"2, \"Ф\", 3.5",
        u"\"много\", \"Ф\", 3",
        u"2, \"Ф\", \"три\"",
    };
    for (const char16_t* values : calls) {
        const QString text = u"RunSQL \"SET_ALL\""_qs + (*values ? u", "_qs + QString::fromUtf16(values) : QString());
        const auto clear = [&] { Run(u"RunSQL \"UPDATE CARDS SET SUMMA = 0, NAIM = '', KOD = '' WHERE ID = 2\""_qs); };
        // The description read anew: the first run goes the way of every first run.
        QueryMan().Load();
        clear();
        const BPOutcome first = Run(text);
        const QString firstRow = row();
        clear();
        // Runs after a good one.
        ASSERT_EQ(Run(u"RunSQL \"SET_ALL\", 9, \"Ж\", 9"_qs).error, QString());
        clear();
        const BPOutcome again = Run(text);
        EXPECT_EQ(again.error, first.error) << text.toStdString();
        EXPECT_EQ(row(), firstRow) << text.toStdString();
        clear();
        const BPOutcome third = Run(text);
        EXPECT_EQ(third.error, first.error) << text.toStdString();
        EXPECT_EQ(row(), firstRow) << text.toStdString();
    }
    // The statement refused by the database, on its first run and after a good one.
    QueryMan().Load();
    const QString refused = Run(u"RunSQL \"SET_ID\", 1, 2"_qs).error;
    EXPECT_TRUE(refused.startsWith(u"Ошибка в строке 1:\nОшибка выполнения запроса 'SET_ID': "_qs)) << refused.toStdString();
    ASSERT_EQ(Run(u"RunSQL \"SET_ID\", 2, 2"_qs).error, QString());
    EXPECT_EQ(Run(u"RunSQL \"SET_ID\", 1, 2"_qs).error, refused);
    EXPECT_EQ(Naim(1), u"Станок"_qs);
    // The description changed in place after runs of it.
    QueryMan().Load();
    TQueryInfo* listed = QueryMan().FindQuery(u"SET_ALL"_qs);
    ASSERT_NE(listed, nullptr);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(Run(u"RunSQL \"SET_ALL\", 3, \"Ф\", 4"_qs).error, QString());
    listed->Params.GetItem(1)->Value = u"Другое"_qs;
    EXPECT_EQ(Run(u"RunSQL \"SET_ALL\", 3"_qs).error, QString());
    EXPECT_EQ(Naim(2), u"Другое"_qs);
    listed->Params.GetItem(2)->TypeCode = qvtString;
    EXPECT_EQ(Run(u"RunSQL \"SET_ALL\", 3, \"Ф\", \"пять\""_qs).error, QString());
    EXPECT_EQ(Stored(u"KOD"_qs, 2).toString().trimmed(), u"пять"_qs);
    listed->SQL = u"UPDATE CARDS SET NAIM = :N WHERE ID = :ID"_qs;
    EXPECT_EQ(Run(u"RunSQL \"SET_ALL\", 3, \"Новый текст\", \"шесть\", 1"_qs).error, QString());
    EXPECT_EQ(Naim(1), u"Новый текст"_qs);
    EXPECT_EQ(Stored(u"KOD"_qs, 1).toString().trimmed(), u"A"_qs) << "the old text is not run";
    EXPECT_EQ(Stored(u"KOD"_qs, 2).toString().trimmed(), u"пять"_qs);
    listed->Params.GetItem(3)->Deleted = true;
    EXPECT_EQ(Run(u"RunSQL \"SET_ALL\", 3, \"Никому\", 0, 1"_qs).error, QString());
    EXPECT_EQ(Naim(1), u"Новый текст"_qs) << "the parameter removed binds no value";
    QueryMan().Load();
}

// A named query's object let go by one run and taken again by the next SQL() of the same
// description answers as a new one would: with the rows of its new arguments, no filter, no
// search answered, the fields of the description as it now reads, and the same error when it
// no longer opens; two objects of one description at once are two.
TEST_P(BPSqlTest, AQueryObjectTakenAgainAnswersAsANewOne)
{
    TQueryInfo* listed = QueryMan().FindQuery(u"BY_ID"_qs);
    ASSERT_NE(listed, nullptr);
    const struct {
        const char16_t* sql;  // the description's text from this run on, null: as it was
        const char16_t* text;
        const char16_t* result;
    } runs[] = {
        {nullptr, u"q = SQL(\"BY_ID\", 2)\nReturn q.NAIM", u"Здание"},
        {nullptr, u"q = SQL(\"BY_ID\", 3)\nReturn q.NAIM", u"Авто"},
        {nullptr, u"q = SQL(\"BY_ID\", 1)\nf = q.Find(\"NAIM\", \"Станок\")\nIf q.Found Then\n  Return 1\nEnd\nReturn 0", u"1"},
        {nullptr, u"q = SQL(\"BY_ID\", 1)\nIf q.Found Then\n  Return 1\nEnd\nReturn 0", u"0"},
        {nullptr, u"q = SQL(\"BY_ID\", 2)\nq.Filter = \"NAIM = 'Нет'\"\nReturn q.EOF", nullptr},
        {nullptr, u"q = SQL(\"BY_ID\", 2)\nReturn q.Filter + \"|\" + q.NAIM", u"|Здание"},
        {nullptr, u"q = SQL(\"BY_ID\", 1)\nr = SQL(\"BY_ID\", 2)\nReturn q.NAIM + \"|\" + r.NAIM", u"Станок|Здание"},
        {nullptr, u"s = \"\"\nFor i = 1 To 3\n  q = SQL(\"BY_ID\", i)\n  s = s + q.NAIM + \";\"\nNext\nReturn s",
         u"Станок;Здание;Авто;"},
        // Other fields, then one of the same name holding a number.
        {u"SELECT NAIM, SUMMA FROM CARDS WHERE ID = :ID", u"q = SQL(\"BY_ID\", 3)\nReturn q.NAIM + \"|\" + q.SUMMA",
         u"Авто|30.25"},
        {u"SELECT SUMMA AS NAIM FROM CARDS WHERE ID = :ID", u"q = SQL(\"BY_ID\", 2)\nReturn q.NAIM + 1", u"2001"},
        {u"SELECT SUMMA FROM CARDS WHERE ID = :ID", u"q = SQL(\"BY_ID\", 2)\nReturn \"\" + q.Fields.Count + \"|\" + q.SUMMA",
         u"1|2000"},
        {nullptr, u"q = SQL(\"BY_ID\", 1)\nReturn \"\" + q.Fields.Count + \"|\" + q.SUMMA", u"1|100.5"},
    };
    for (const auto& r : runs) {
        if (r.sql) listed->SQL = QString::fromUtf16(r.sql);
        const BPOutcome out = Run(QString::fromUtf16(r.text));
        EXPECT_EQ(out.error, QString()) << QString::fromUtf16(r.text).toStdString();
        if (r.result) EXPECT_EQ(out.result, QString::fromUtf16(r.result)) << QString::fromUtf16(r.text).toStdString();
    }
    // Each opening has a storage of its own with no value: the value the last one was given is
    // not there; one held elsewhere keeps what it holds.
    const BPOutcome fresh = Run(u"For i = 1 To 3\n  q = SQL(\"BY_ID\", i)\n  If i > 1 Then\n    x = \"\" + q.@Temp.Value\n"
                                u"  End\n  q.@Temp.Value = i\nNext"_qs);
    EXPECT_TRUE(fresh.error.startsWith(u"Ошибка в строке 4:\nЗначение не присвоено"_qs)) << fresh.error.toStdString();
    const QString held = u"q = SQL(\"BY_ID\", 1)\nt = q.@Temp\nt.Value = 5\nq = SQL(\"BY_ID\", 2)\n"_qs;
    EXPECT_EQ(Run(held + u"Return \"\" + t.Value"_qs).result, u"5"_qs);
    const BPOutcome heldFresh = Run(held + u"x = \"\" + q.@Temp.Value"_qs);
    EXPECT_TRUE(heldFresh.error.startsWith(u"Ошибка в строке 5:\nЗначение не присвоено"_qs)) << heldFresh.error.toStdString();
    // A field gone: the object of the new fields does not know the old one.
    listed->SQL = u"SELECT NAIM FROM CARDS WHERE ID = :ID"_qs;
    EXPECT_EQ(Run(u"q = SQL(\"BY_ID\", 2)\nReturn q.NAIM"_qs).result, u"Здание"_qs);
    listed->SQL = u"SELECT KOD FROM CARDS WHERE ID = :ID"_qs;
    const BPOutcome gone = Run(u"q = SQL(\"BY_ID\", 2)\nReturn q.NAIM"_qs);
    EXPECT_NE(gone.error, QString());
    EXPECT_EQ(Run(u"q = SQL(\"BY_ID\", 2)\nReturn q.KOD"_qs).result, u"B"_qs);
    // The error of an opening after a good run (the object taken again) and after a failed
    // one (none kept) is the same.
    listed->SQL = u"SELECT X FROM NO_SUCH_TABLE WHERE ID = :ID"_qs;
    const QString afterGood = Run(u"q = SQL(\"BY_ID\", 2)"_qs).error;
    const QString afterFailed = Run(u"q = SQL(\"BY_ID\", 2)"_qs).error;
    EXPECT_TRUE(afterGood.startsWith(u"Ошибка в строке 1:\n"_qs)) << afterGood.toStdString();
    EXPECT_EQ(afterGood, afterFailed);
    listed->SQL = u"SELECT NAIM FROM CARDS WHERE ID = :ID"_qs;
    EXPECT_EQ(Run(u"q = SQL(\"BY_ID\", 3)\nReturn q.NAIM"_qs).result, u"Авто"_qs);
}

// A called procedure kept from its last call finds the members of its query's object again
// only while they stand as they did: the description changed between the calls, each call
// answers as on a program of its own.
TEST_P(BPSqlTest, AKeptProcedureReadsItsQueryAsItNowReads)
{
    const QString oldName = BPMan().StoreName;
    BPMan().StoreName = dir.File(u"bp.dat"_qs);
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(BPMan().StoreName));
        store.SetSign(2, u"BP"_qs);
        store.Close();
        TCfgBaseOpen open(BPMan().Store(), BPMan().StoreName, true, u"BP"_qs);
        ASSERT_TRUE(open.Opened());
        TBPInfo info;
        info.Name = u"Поле"_qs;
        info.Text = u"id = @Arg[1]\nc = SQL(\"BY_ID\", id)\nn = c.NAIM\nReturn \"\" + n + \"|\" + c.EOF"_qs;
        info.Save(BPMan().Store());
    }
    BPMan().Reload();
    TQueryInfo* listed = QueryMan().FindQuery(u"BY_ID"_qs);
    ASSERT_NE(listed, nullptr);
    const auto call = [&](int id) {
        const BPOutcome out = Run(u"Return Call(\"Поле\", "_qs + QString::number(id) + u")"_qs);
        return out.error.isEmpty() ? out.result : out.error;
    };
    const struct {
        const char16_t* sql;
        int id;
        const char16_t* starts;  // how the answer starts
    } calls[] = {
        {nullptr, 1, u"Станок|"},
        {nullptr, 2, u"Здание|"},
        {u"SELECT SUMMA AS NAIM FROM CARDS WHERE ID = :ID", 2, u"2000|"},
        {u"SELECT KOD, NAIM FROM CARDS WHERE ID = :ID", 3, u"Авто|"},
        {u"SELECT KOD FROM CARDS WHERE ID = :ID", 3, u"Ошибка в строке 1:"},
        {u"SELECT NAIM FROM CARDS WHERE ID = :ID", 1, u"Станок|"},
        {nullptr, 3, u"Авто|"},
    };
    for (const auto& c : calls) {
        if (c.sql) listed->SQL = QString::fromUtf16(c.sql);
        const QString kept = call(c.id);
        BPMan().DropScanned();
        const QString fresh = call(c.id);
        EXPECT_EQ(kept, fresh) << c.id;
        EXPECT_TRUE(kept.startsWith(QString::fromUtf16(c.starts))) << kept.toStdString();
        // The next call runs kept again.
        EXPECT_EQ(call(c.id), kept);
    }
    BPMan().StoreName = oldName;
    BPMan().List.clear();
}

TEST_P(BPSqlTest, XFileActsOnTheRecordOfTheKeyWithTheValueBound)
{
    TTblInfo docs;
    Describe(docs, QStringLiteral("DOCS"));
    AddField(docs, "ID", 0, 0, 0, {}, 11);
    AddField(docs, "PIC", 4, 0, 0, {}, 134)->ElementName = "DOC@XFILE";
    TTblIndex* pk = docs.Indexes.Add();
    pk->Name = "DOCS_PK";
    pk->Key = "ID";
    pk->Primary = pk->Unique = true;
    MakeTable(docs, {{1, QVariant()}, {2, QVariant()}});
    TempFolder files;
    const QString source = files.File(u"in.txt"_qs);
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("второй");
    }
    QString savePath;
    FileDialogs().OpenPath = [&] { return source; };
    FileDialogs().SavePath = [&](const QString&) { return savePath; };
    // Load into record 2, then save it out again with the key written in its own quotes.
    prompts.AnswerChoice(2);
    EXPECT_EQ(Run(u"XFile \"DOCS\", \"ID\", \"2\""_qs).error, QString());
    savePath = files.File(u"out.txt"_qs);
    prompts.AnswerChoice(1);
    EXPECT_EQ(Run(u"XFile \"DOCS\", \"ID\", \"'2'\""_qs).error, QString());
    QFile out(savePath);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), u"второй"_qs);
    // A value that would widen a spliced condition finds no record: deleting deletes nothing.
    prompts.AnswerChoice(3);
    Run(u"XFile \"DOCS\", \"ID\", \"2 OR 1=1\""_qs);
    EXPECT_FALSE(Stored2(u"PIC"_qs, 2).isNull());
    // An unknown field is refused.
    EXPECT_FALSE(Run(u"XFile \"DOCS\", \"ID = 1 OR ID\", \"2\""_qs).error.isEmpty());
    FileDialogs() = {};
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace
