#include "query_store_fixture.h"

#include "commondb/commondb_seams.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "queries/query_man.h"
#include "queries/query_param_values.h"
#include "queries/query_runners.h"
#include "queries/sql_script.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "support/user_kind_scope.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

const QString kAlias = QStringLiteral("QTEST");

// Counts the refreshes of the open table forms.
class CountingNotice final : public TTableFormsNotice {
public:
    CountingNotice() { previous_ = TableFormsNoticeSeam().Set(this); }
    ~CountingNotice() override { TableFormsNoticeSeam().Set(previous_); }
    void RefreshTableForms(const QString&, TDataSet*) override { ++refreshes; }
    int refreshes = 0;

private:
    TTableFormsNotice* previous_ = nullptr;
};

}  // namespace

class QueryManTest : public QueryStoreTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    void SetUp() override
    {
        QueryStoreTest::SetUp();
        db = MakeTestDatabase(GetParam(), inst.Path(), kAlias);
        db->Open();
        db->Execute(QStringLiteral("CREATE TABLE QT (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
        db->Execute(QStringLiteral("INSERT INTO QT VALUES (1, 'a')"));
        db->Execute(QStringLiteral("INSERT INTO QT VALUES (2, 'b')"));

        select = Describe(QStringLiteral("SEL"), QStringLiteral("SELECT NAME FROM QT WHERE ID = :ID"));
        AddParam(*select, QStringLiteral("ID"), qvtInteger, QStringLiteral("1"));
        select->Fields.Add()->Name = QStringLiteral("NAME");
        select->Description = QStringLiteral("Выборка");
        update = Describe(QStringLiteral("UPD"), QStringLiteral("UPDATE QT SET NAME = :N WHERE ID = 1; "
                                                                 "UPDATE QT SET NAME = 'x;y' WHERE ID = 2"));
        update->ReturnsRows = false;
        update->Group = QStringLiteral("Правка");
        update->Description = QStringLiteral("Переименование");
        AddParam(*update, QStringLiteral("N"), qvtString, QStringLiteral("new"));
        broken = Describe(QStringLiteral("BROKEN"), QStringLiteral("UPDATE QT SET NAME = 'z' WHERE ID = 1;\n"
                                                                    "UPDATE NO_SUCH_TABLE SET A = 1"));
        broken->ReturnsRows = false;
        macro = Describe(QStringLiteral("MAC"), QStringLiteral("SELECT NAME FROM QT WHERE %s = :V"));
        macro->MacroParams.Add()->Value = QStringLiteral("ID");
        AddParam(*macro, QStringLiteral("V"), qvtString, QString());
        MakeStore(QStringLiteral("queries.dat"), {select.get(), update.get(), broken.get(), macro.get()});
        // The runners by alias work on the program's manager.
        man.Path = QStringLiteral("queries.dat");
        man.Load();
    }
    void TearDown() override
    {
        db.reset();
        QueryStoreTest::TearDown();
    }
    std::unique_ptr<TQueryInfo> Describe(const QString& name, const QString& sql)
    {
        auto info = SimpleQuery(name, sql);
        info->DatabaseName = kAlias;
        return info;
    }
    QString NameOf(int id)
    {
        TQuery q;
        q.DatabaseName = kAlias;
        q.SQL = QStringList{QStringLiteral("SELECT NAME FROM QT WHERE ID = %1").arg(id)};
        q.Open();
        return q.Fields()[0].AsString();
    }

    TestInstallation inst;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TQueryInfo> select, update, broken, macro;
    TQueryMan& man = QueryMan();
};

TEST_P(QueryManTest, FindingFollowsTheFlagsAndTellsWhy)
{
    EXPECT_EQ(man.Count(), 4);
    EXPECT_EQ(man.Key(1), QStringLiteral("Правка.UPD"));
    EXPECT_NE(man.FindQuery(QStringLiteral("sel")), nullptr);
    EXPECT_NE(man.FindQuery(QStringLiteral("правка.upd")), nullptr);
    EXPECT_EQ(man.FindQuery(QStringLiteral("Основная.SEL")), nullptr);
    {
        ScriptedPrompts quiet;  // flag 0 and flag 2 alone show nothing
        EXPECT_EQ(man.FindQuery(QStringLiteral("NONE")), nullptr);
        EXPECT_EQ(man.FindQuery(QStringLiteral("Правка.UPD"), fqReturnsRows), nullptr);
        EXPECT_TRUE(quiet.shown().empty());
    }
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("В файле queries.dat отсутствует описание запроса NONE"));
    prompts.Answer(mrOk, QStringLiteral("Ошибка в описании запроса Правка.UPD, файл queries.dat"));
    EXPECT_EQ(man.FindQuery(QStringLiteral("NONE"), fqReport), nullptr);
    EXPECT_EQ(man.FindQuery(QStringLiteral("Правка.UPD"), fqReport | fqReturnsRows), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
    bool rows = false;
    EXPECT_TRUE(man.Find(QStringLiteral("SEL"), rows));
    EXPECT_TRUE(rows);
    QStringList list;
    man.ListFields(QStringLiteral("SEL"), list, true);
    EXPECT_EQ(list, QStringList{QStringLiteral("NAME []")});
    man.ListAliases(list, true, false);
    EXPECT_EQ(list.first(), QStringLiteral("SEL [Выборка]"));
    EXPECT_EQ(TQueryMan::RefAlias(list[1]), QStringLiteral("Правка.UPD"));
    EXPECT_EQ(TQueryMan::RefDescription(list[1]), QStringLiteral("Переименование"));
    EXPECT_EQ(TQueryMan::RefAlias(QStringLiteral(" BARE ")), QStringLiteral("BARE"));
}

// A procedure asks for the same names once per card, each as the same text: the description
// found is the list's own until the store is read again, then the new list's.
TEST_P(QueryManTest, ANameAskedAgainFindsTheDescriptionOfTheListAsItStandsNow)
{
    const QString sel = QString::fromUtf8("sel"), upd = QString::fromUtf8("Правка.UPD");
    const QString none = QString::fromUtf8("NONE");
    const auto at = [&](const QString& key) -> const TQueryInfo* {
        for (int i = 0; i < man.Count(); ++i)
            if (man.Key(i).compare(key, Qt::CaseInsensitive) == 0) return man.Item(i);
        return nullptr;
    };
    ASSERT_NE(at(sel), nullptr);
    ASSERT_NE(at(upd), nullptr);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(man.FindQuery(sel), at(sel));
        EXPECT_EQ(man.FindQuery(upd), at(upd));
        EXPECT_EQ(man.FindQuery(none), nullptr);
        EXPECT_EQ(man.FindQuery(upd, fqReturnsRows), nullptr);  // the flags still judge it
    }
    // The store written again in another order, and without the select: the same texts find
    // the new places, and the gone description is not found.
    update->SQL = QStringLiteral("UPDATE QT SET NAME = :N WHERE ID = 2");
    MakeStore(QStringLiteral("queries.dat"), {macro.get(), update.get()});
    man.Load();
    ASSERT_EQ(man.Count(), 2);
    EXPECT_EQ(man.FindQuery(sel), nullptr);
    const TQueryInfo* found = man.FindQuery(upd);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, at(upd));
    EXPECT_EQ(found->SQL, QStringLiteral("UPDATE QT SET NAME = :N WHERE ID = 2"));
    // A text changed in place after it was asked is asked anew.
    QString name = QString::fromUtf8("MAC");
    EXPECT_EQ(man.FindQuery(name), at(name));
    name[0] = u'X';
    EXPECT_EQ(man.FindQuery(name), nullptr);
}

TEST_P(QueryManTest, PreparedQueriesTakeMacroValuesAndParameterTypes)
{
    TQuery q;
    TQueryInfo copy(*man.FindQuery(QStringLiteral("MAC")));
    TQueryMan::PrepareQuery(&q, copy);
    EXPECT_EQ(q.SQL.join(u'\n'), QStringLiteral("SELECT NAME FROM QT WHERE ID = :V"));
    copy.MacroParams.GetItem(0)->Value.clear();
    TQueryMan::PrepareQuery(&q, copy);
    EXPECT_EQ(q.SQL.join(u'\n'), QStringLiteral("SELECT NAME FROM QT WHERE   = :V"));  // a single blank
    TQueryMan::PrepareQuery(&q, *man.FindQuery(QStringLiteral("SEL")));
    EXPECT_EQ(q.ParamByName(QStringLiteral("ID")).DataType, ftInteger);
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsString(), QStringLiteral("a"));

    TQueryInfo proc;
    proc.QueryType = 1;
    proc.DatabaseName = kAlias;
    proc.StoredProcName = QStringLiteral("P_X");
    AddParam(proc, QStringLiteral("A"), qvtInteger, QStringLiteral("1"));
    AddParam(proc, QStringLiteral("B"), qvtString, QStringLiteral("abc"));
    TQuery p;
    p.DatabaseName = kAlias;
    TQueryMan::PrepareQuery(&p, proc);
    // The inputs are bound, never written into the text.
    EXPECT_TRUE(p.SQL.join(u'\n').endsWith(QStringLiteral("P_X(:A,:B)\n")));
    EXPECT_EQ(p.ParamByName(QStringLiteral("B")).AsString(), QStringLiteral("abc"));

    TQueryInfo target;
    EXPECT_TRUE(man.GetQuery(QStringLiteral("SEL"), target));
    TQueryMan::SetParamValues(&target, {QStringLiteral("2"), QStringLiteral("extra")});
    EXPECT_EQ(target.Params.GetItem(0)->Value, QStringLiteral("2"));
    EXPECT_EQ(man.FindQuery(QStringLiteral("SEL"))->Params.GetItem(0)->Value, QStringLiteral("1"));
}

// One query prepared again and again takes, for each of its parameters, the value the
// description gives it as the description stands at that preparation: its parameters in
// another order, renamed, taken away, deleted, or another description of the same text.
TEST(QueryManArgs, APreparedAgainQueryTakesItsValuesFromTheDescriptionAsItStands)
{
    using TArg = TQueryMan::TArg;
    // Names of their own store, as a description read from its file has them.
    const auto text = [](const char* name) { return QString::fromUtf8(name); };
    TQueryInfo info;
    info.SQL = QStringLiteral("SELECT :A, :B, :C");
    AddParam(info, text("A"), qvtString, QStringLiteral("a0"));
    AddParam(info, text("B"), qvtString, QStringLiteral("b0"));
    AddParam(info, text("C"), qvtString, QStringLiteral("c0"));
    const auto arg = [](const char* text) {
        TArg a;
        a.Text = QString::fromUtf8(text);
        return a;
    };
    TQuery q;
    const auto values = [&] {
        QStringList out;
        for (const char* name : {"A", "B", "C"}) {
            const TParam& p = q.ParamByName(QString::fromLatin1(name));
            out << (p.IsNull() ? QStringLiteral("-") : p.AsString());
        }
        return out.join(u' ');
    };
    const auto prepare = [&](const TQueryInfo& from, std::vector<TArg> args) {
        // As a procedure prepares its kept query: the values start as a new query's would.
        for (int i = 0; i < q.Params().Count(); ++i) q.Params()[i] = TParam(q.Params()[i].Name);
        TQueryMan::PrepareQuery(&q, from, args);
        return values();
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(prepare(info, {arg("1"), arg("2")}), QStringLiteral("1 2 c0"));
        EXPECT_EQ(prepare(info, {}), QStringLiteral("a0 b0 c0"));
    }
    // C first: the first argument is C's.
    info.Params.Move(2, 0);
    EXPECT_EQ(prepare(info, {arg("1"), arg("2")}), QStringLiteral("2 b0 1"));
    // A renamed C: the first of that name has the value; A has none.
    info.Params.GetItem(1)->Name = text("c");
    EXPECT_EQ(prepare(info, {arg("1"), arg("2"), arg("3")}), QStringLiteral("- 3 1"));
    // The first of its name deleted: C is left without a value, though a later one has its name.
    info.Params.GetItem(0)->Deleted = true;
    EXPECT_EQ(prepare(info, {arg("1"), arg("2"), arg("3")}), QStringLiteral("- 3 -"));
    // Another description of the same text.
    TQueryInfo other;
    other.SQL = info.SQL;
    AddParam(other, text("B"), qvtString, QStringLiteral("ob"));
    EXPECT_EQ(prepare(other, {arg("x")}), QStringLiteral("- x -"));
    EXPECT_EQ(prepare(info, {}), QStringLiteral("- b0 -"));
}

// Numbers a procedure passes as they stand give a parameter of every type code what their
// texts give it: the same type, the same value to the bit, the same refusal.
TEST(QueryManArgs, NumbersGiveTheirParametersWhatTheirTextsWould)
{
    using TArg = TQueryMan::TArg;
    std::vector<TArg> values;
    auto number = [&](double x) {
        TArg a;
        a.Kind = TArg::kNumber;
        a.Number = x;
        values.push_back(a);
    };
    for (double x : {0.1 + 0.2, 1.0 / 3, -0.0, 0.0, 5.0, -12.0, 2.0000000000000004, 1e15 - 1, 1e15, 1e20,
                     123456789012345.6, 0.000123456789012345678, 1.5e-7, 3e9, -2147483648.0, 2147483647.0,
                     2147483648.0, -2147483649.0, 12.5, -0.5, std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                     std::numeric_limits<double>::infinity(), std::nan("")})
        number(x);
    // Amounts in kopecks, as they stand and as sums and quotients leave them, up to and past
    // the largest ones read without their text.
    for (double x : {1234.56, -0.01, 0.07, 0.1 + 0.7, 2.675, 123.45 * 3, 99999999999.99, 1e11 - 0.01, 1e11 + 0.01,
                     -99999999999.99, 1e11, 12345678901.23})
        number(x);
    // Amounts rounded to three to six places, as sums and quotients leave them, up to and past
    // the largest of each read without their text.
    for (double x : {833.333, 1833.333, 48166.667, -0.001, 0.1 + 0.002, 9999999999.999, 1e10 - 0.001, 1e10 + 0.001,
                     123.4567, 99999.99999, 9999999.999999, 1e7 + 0.000001, 1e7 - 0.000001, 0.000001, 2.0005, 1.0 / 3 * 3})
        number(x);
    for (int i = 1; i < 400; ++i) {
        for (double scale : {1e3, 1e4, 1e5, 1e6}) {
            number(std::nearbyint(i * 7919.0 * scale / 7) / scale);
            number(-std::nearbyint(i * 104729.0 * scale / 13) / scale);
            number(i * 1000.01 / 7 + 1 / scale);
        }
    }
    for (int i = 1; i < 400; ++i) {
        number(i * 7919 % 100003 / 100.0);
        number(-(i * 104729 % 1000000007) / 100.0);
        number(i * 1000.01 / 7);
        number(i * 0.01 * 3);
    }
    for (qint32 w : {0, -1, 42, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()}) {
        TArg a;
        a.Kind = TArg::kWhole;
        a.Whole = w;
        values.push_back(a);
    }
    auto textOf = [](const TArg& a) { return a.Kind == TArg::kWhole ? QString::number(a.Whole) : FloatToStr(a.Number); };
    for (const int code : {int(qvtNumber), int(qvtString), int(qvtDate), int(qvtBoolean), int(qvtInteger), int(qvtCurrency), 9}) {
        TQueryInfo info;
        info.SQL = QStringLiteral("SELECT :P");
        AddParam(info, QStringLiteral("P"), qint8(code), QStringLiteral("1"));
        for (const TArg& value : values) {
            const QString text = textOf(value);
            const std::string name = "code " + std::to_string(code) + ", " + text.toStdString();
            TQuery byText, byValue;
            QString refusal[2];
            try {
                TQueryMan::PrepareQuery(&byText, info, QStringList{text});
            } catch (const Exception& e) {
                refusal[0] = e.Message();
            }
            try {
                TQueryMan::PrepareQuery(&byValue, info, std::vector<TArg>{value});
            } catch (const Exception& e) {
                refusal[1] = e.Message();
            }
            EXPECT_EQ(refusal[0], refusal[1]) << name;
            const TParam& a = byText.ParamByName(QStringLiteral("P"));
            const TParam& b = byValue.ParamByName(QStringLiteral("P"));
            EXPECT_EQ(a.DataType, b.DataType) << name;
            EXPECT_EQ(a.IsNull(), b.IsNull()) << name;
            EXPECT_EQ(a.Value().typeId(), b.Value().typeId()) << name;
            if (a.Value().typeId() == QMetaType::Double) {
                const double x = a.Value().toDouble(), y = b.Value().toDouble();
                EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << name << ": " << x << " and " << y;
            } else {
                EXPECT_EQ(a.Value(), b.Value()) << name;
            }
        }
    }
}

TEST_P(QueryManTest, RunningAskesTheQuestionAndRunsEveryStatementInOneTransaction)
{
    CountingNotice notice;
    int asked = 0;
    TAskQueryParams old = SetAskQueryParams([&](TQueryCom&, TDBDataSet& ds) {
        ++asked;
        static_cast<TQuery&>(ds).ParamByName(QStringLiteral("N")).SetAsString(QStringLiteral("asked"));
        return true;
    });
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrNo, QStringLiteral("Запрос на модификацию данных. Выполнить запрос?"));
        man.RunQuery(QStringLiteral("Правка.UPD"), false, false);
        EXPECT_EQ(prompts.shown().at(0).caption, QStringLiteral("Переименование"));
        EXPECT_EQ(NameOf(1), QStringLiteral("a"));
        EXPECT_EQ(notice.refreshes, 0);
    }
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrYes, QStringLiteral("Выполнить запрос?"));
        man.RunQuery(QStringLiteral("Правка.UPD"), false, false);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_TRUE(prompts.wait.captions.contains(QStringLiteral("Выполняется запрос...")));
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(NameOf(1), QStringLiteral("asked"));
    EXPECT_EQ(NameOf(2), QStringLiteral("x;y"));  // the semicolon in the literal does not split
    EXPECT_EQ(notice.refreshes, 1);
    // The description keeps its value: the run worked on its own data set.
    EXPECT_EQ(man.FindQuery(QStringLiteral("Правка.UPD"))->Params.GetItem(0)->Value, QStringLiteral("new"));

    // A failing second statement rolls back the first, is reported, and refreshes nothing.
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QStringLiteral("Оператор 2 запроса не выполнен, изменения отменены: "));
        man.RunQuery(QStringLiteral("BROKEN"), true, true);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    EXPECT_EQ(NameOf(1), QStringLiteral("asked"));
    EXPECT_EQ(notice.refreshes, 1);

    // Parameters cancelled: nothing runs.
    SetAskQueryParams([](TQueryCom&, TDBDataSet&) { return false; });
    {
        ScriptedPrompts prompts;
        man.RunQuery(QStringLiteral("Правка.UPD"), false, false);
        EXPECT_TRUE(prompts.shown().empty());
    }
    SetAskQueryParams(old);
}

// A query's own text run as a script: one statement as it stands runs through the query with
// its values as they are, anything else statement by statement; either way in one transaction,
// a failure numbered by its statement and the script rolled back.
TEST_P(QueryManTest, AQueryRunAsAScriptRunsItsTextWithItsOwnValues)
{
    struct Case {
        const char* sql;
        const char* first;   // NAME of row 1 afterwards
        const char* second;  // NAME of row 2 afterwards
        const char* error;   // the start of the error, when the run fails
    };
    const Case cases[] = {
        {"UPDATE QT SET NAME = :N WHERE ID = :ID", "v1", "b", nullptr},
        {"UPDATE QT SET NAME = :N WHERE ID = :ID;", "v1", "b", nullptr},
        {"  UPDATE QT SET NAME = :N WHERE ID = :ID  ", "v1", "b", nullptr},
        {"UPDATE QT SET NAME = :N WHERE ID = :ID; UPDATE QT SET NAME = :N || '2' WHERE ID = 2", "v1", "v12", nullptr},
        {"UPDATE NO_SUCH_TABLE SET A = :N WHERE ID = :ID", "a", "b", "Оператор 1 запроса не выполнен"},
        {"UPDATE QT SET NAME = :N WHERE ID = :ID; UPDATE NO_SUCH_TABLE SET A = 1", "a", "b",
         "Оператор 2 запроса не выполнен"},
    };
    for (const bool cached : {false, true}) {
        TSqlScriptCache cache;
        for (const Case& c : cases) {
            const QString sql = QString::fromUtf8(c.sql);
            db->Execute(QStringLiteral("UPDATE QT SET NAME = CASE ID WHEN 1 THEN 'a' ELSE 'b' END"));
            for (int run = 0; run < 2; ++run) {  // the second run takes the kept statements
                TQuery q;
                q.DatabaseName = kAlias;
                q.SQL = QStringList{sql};
                q.ParamByName(QStringLiteral("N")).SetAsString(QStringLiteral("v1"));
                q.ParamByName(QStringLiteral("ID")).SetAsInteger(1);
                const QString error = ErrorOf([&] { RunSqlScript(q, cached ? &cache : nullptr); });
                if (c.error)
                    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << c.sql << ": " << error.toStdString();
                else
                    EXPECT_TRUE(error.isEmpty()) << c.sql << ": " << error.toStdString();
                EXPECT_FALSE(db->InTransaction()) << c.sql;
                EXPECT_EQ(NameOf(1), QString::fromUtf8(c.first)) << c.sql;
                EXPECT_EQ(NameOf(2), QString::fromUtf8(c.second)) << c.sql;
            }
        }
    }
    // Within the caller's transaction the script's statements are the caller's to commit.
    db->StartTransaction();
    TQuery q;
    q.DatabaseName = kAlias;
    q.SQL = QStringList{QStringLiteral("UPDATE QT SET NAME = :N WHERE ID = 1")};
    q.ParamByName(QStringLiteral("N")).SetAsString(QStringLiteral("kept"));
    RunSqlScript(q);
    EXPECT_TRUE(db->InTransaction());
    db->Rollback();
    EXPECT_EQ(NameOf(1), QStringLiteral("a"));
}

TEST_P(QueryManTest, RunnersByAliasTakeTextsAndFieldsAndPrefixTheirErrors)
{
    ProfileOn() = true;
    Profile().Lines.clear();
    TQuery source;
    source.DatabaseName = kAlias;
    source.SQL = QStringList{QStringLiteral("SELECT CAST('from field' AS VARCHAR(20)) AS NEWNAME FROM QT WHERE ID = 2")};
    source.Open();
    ExecScriptByAlias(QStringLiteral("Правка.UPD"), {}, &source, {QStringLiteral("NEWNAME")});
    EXPECT_EQ(NameOf(1), QStringLiteral("from field")) << NameOf(1).toStdString();
    ExecScriptByAlias(QStringLiteral("Правка.UPD"), {}, nullptr, {QStringLiteral("plain text")});
    EXPECT_EQ(NameOf(1), QStringLiteral("plain text"));
    // The scripts run by alias are kept split and prepared: a description changed meanwhile
    // runs its new text, with its new parameter.
    update->SQL = QStringLiteral("UPDATE QT SET NAME = :M WHERE ID = 2");
    update->Params.Clear();
    AddParam(*update, QStringLiteral("M"), qvtString, QString());
    MakeStore(QStringLiteral("queries.dat"), {select.get(), update.get(), broken.get(), macro.get()});
    man.Load();
    ExecScriptByAlias(QStringLiteral("Правка.UPD"), {}, nullptr, {QStringLiteral("second")});
    EXPECT_EQ(NameOf(1), QStringLiteral("plain text"));
    EXPECT_EQ(NameOf(2), QStringLiteral("second"));
    ProfileOn() = false;
    ASSERT_FALSE(Profile().Lines.isEmpty());
    EXPECT_TRUE(Profile().Lines.first().startsWith(QStringLiteral("Правка.UPD : ")));
    EXPECT_FALSE(Profile().Lines.join(u' ').contains(QStringLiteral("plain text")));  // no values logged

    // Macro values go to a copy; the manager's description keeps its own.
    TMacroValues name{QStringLiteral("NAME")};
    std::unique_ptr<TQuery> q = OpenQueryByAlias(QStringLiteral("MAC"), &name, false);
    EXPECT_EQ(q->SQL.join(u'\n'), QStringLiteral("SELECT NAME FROM QT WHERE NAME = :V"));
    EXPECT_EQ(man.FindQuery(QStringLiteral("MAC"))->MacroParams.GetItem(0)->Value, QStringLiteral("ID"));
    try {
        OpenQueryByAlias(QStringLiteral("NOBODY"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Нет запроса с псевдонимом NOBODY"));
    }
    try {
        ExecQueryByAlias(QStringLiteral("BROKEN"), {}, nullptr, {});
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Запрос : 'BROKEN'\n"))) << e.Message().toStdString();
    }
    EXPECT_THROW(ExecSQLText(kAlias, QStringLiteral("UPDATE NO_SUCH_TABLE SET A = 1")), Exception);
    EXPECT_EQ(OpenSQL(kAlias, QStringLiteral("SELECT COUNT(*) FROM QT"))->Fields()[0].AsInteger(), 2);

    try {
        ExecQueryCom(QStringLiteral("queries.dat"), QStringLiteral("BROKEN"), {}, QString(), QStringLiteral("QT"));
        FAIL();
    } catch (const EQueryFailed& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Ошибка при попытке сделать SQL-запрос по таблице QT. \nДиагностика: ")));
    }
    auto opened = OpenQueryCom(QStringLiteral("queries.dat"), QStringLiteral("SEL"), {}, QString(), QStringLiteral("QT"));
    EXPECT_EQ(opened->Fields()[0].AsString(), QStringLiteral("plain text"));
}

TEST_P(QueryManTest, GetAndIncIsTheDescribedQuery)
{
    auto inc = Describe(QStringLiteral("GET_AND_INC"), QStringLiteral("SELECT :DELTA + 1 AS NEW_ID FROM QT WHERE ID = 1"));
    AddParam(*inc, QStringLiteral("DELTA"), qvtInteger, QString());
    TConfigBase store;
    ASSERT_TRUE(store.Open(QStringLiteral("queries.dat"), false, QString()));
    inc->Save(store);
    store.Close();
    man.Load();
    TQueryService* previous = SetQueryService(nullptr);
    InstallQueryLibrary();
    bool rows = false;
    EXPECT_TRUE(QueryService().Find(QStringLiteral("GET_AND_INC"), rows));
    SetQueryService(previous);

    // A field whose reference is a described query reads the query's rows.
    TXTable table;
    TTblField field;
    field.LookupForm = QStringLiteral("SEL");
    std::unique_ptr<TDataSet> refRows = RefBookServices().OpenQuery(table, field);
    ASSERT_NE(refRows, nullptr);
    EXPECT_EQ(refRows->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("a"));
    field.LookupForm = QStringLiteral("NOBODY");
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("отсутствует описание запроса NOBODY"));
    EXPECT_EQ(RefBookServices().OpenQuery(table, field), nullptr);
}

// A field whose reference is a described query keeps the values of its parameters (its
// restriction) and of its macro parameters (its filter) as formulas: the rows it reads are
// the query's with those values.
TEST_P(QueryManTest, AFieldsQueryReadsItsRowsWithTheKeptValuesResolved)
{
    InstallQueryLibrary();
    TXTable table;
    TTblField field;
    field.LookupForm = QStringLiteral("SEL");
    field.RestrictExpr = QStringLiteral("ID\n4 - 2\n");
    std::unique_ptr<TDataSet> rows = RefBookServices().OpenQuery(table, field);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("b"));

    field.LookupForm = QStringLiteral("MAC");
    field.RestrictExpr = QStringLiteral("V\n\"a\"\n");
    field.FilterExpr = QStringLiteral("Параметр 1\n\"NAME\"\n");
    rows = RefBookServices().OpenQuery(table, field);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("a"));

    // A value that does not compute is shown and no rows are read.
    field.RestrictExpr = QStringLiteral("V\n1 +\n");
    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    EXPECT_EQ(RefBookServices().OpenQuery(table, field), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
}

// A macro value is SQL text: one made of a record's values is taken only as an identifier or
// a number; the description's own text goes in whatever it holds.
TEST_P(QueryManTest, AMacroValueMadeOfARecordIsRefusedUnlessAnIdentifierOrANumber)
{
    TQuery record;
    record.DatabaseName = kAlias;
    record.SQL = QStringList{QStringLiteral("SELECT ID, NAME FROM QT WHERE ID = 1")};
    record.Open();
    struct Case {
        const char* formula;
        const char* value;  // null: refused
    };
    const Case cases[] = {
        {"NAME", "a"},
        {"\"ID = \" + str(ID, 1)", nullptr},
        {"NAME + \" = NAME OR 1 = 1\"", nullptr},
        {"\"ID > 0 OR NAME = 'z'\"", "ID > 0 OR NAME = 'z'"},
        {"str(ID * 2, 1)", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        TQueryInfo info;
        info.Name = QStringLiteral("MAC");
        info.MacroParams.Add()->Value = QString::fromUtf8(c.formula);
        if (c.value) {
            ResolveQueryParamValues(info, &record, nullptr);
            EXPECT_EQ(info.MacroParams.GetItem(0)->Value, QString::fromUtf8(c.value));
        } else {
            try {
                ResolveQueryParamValues(info, &record, nullptr);
                ADD_FAILURE() << "taken: " << info.MacroParams.GetItem(0)->Value.toStdString();
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Недопустимое значение макропараметра 1 запроса MAC"));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, QueryManTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

TEST_F(QueryStoreTest, AStoreThatCannotBeOpenedMakesTheManagerInvalid)
{
    QFile bad(File(QStringLiteral("queries.dat")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(600, 'z'));
    bad.close();
    TQueryMan man;
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("queries.dat"));
    EXPECT_THROW(man.Load(), EAbort);
    EXPECT_FALSE(man.Valid());
    prompts.Answer(mrOk, QStringLiteral("Ошибка в dat-файле мастера запросов.\nМастер запросов отключен."));
    man.ShowQueryList(QStringLiteral("queries.dat"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(QueryStoreTest, OnlyAnAdministratorOrTheProgramsSetUpStoresANamedQuery)
{
    MakeStore(QStringLiteral("queries.dat"), {});
    TQueryMan man;
    man.Path = QStringLiteral("queries.dat");
    man.Load();
    UserKindScope user(ukOrdinary);
    // Its SQL runs with the login of whoever opens it.
    const auto query = SimpleQuery(QStringLiteral("DROPALL"), QStringLiteral("DELETE FROM ADMIN_USERS"));
    EXPECT_EQ(ErrorOf([&] { man.SaveQuery(*query); }), QStringLiteral("Команда доступна только администратору"));
    QStringList aliases;
    man.ListAliases(aliases, false, false);
    EXPECT_TRUE(aliases.isEmpty());
    {
        const TProgramSetUp own;
        man.SaveQuery(*query);
    }
    user.kind = ukAdministrator;
    const auto other = SimpleQuery(QStringLiteral("SEL"), QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    man.SaveQuery(*other);
    man.ListAliases(aliases, false, false);
    EXPECT_EQ(aliases, (QStringList{QStringLiteral("DROPALL"), QStringLiteral("SEL")}));
}

TEST(SqlScript, SemicolonsSplitOnlyOutsideQuotesCommentsAndBodies)
{
    struct Case {
        const char* text;
        QStringList statements;
    } cases[] = {
        {"A; B ;C;", {"A", "B", "C"}},
        {"INSERT INTO T VALUES ('a;b'); X", {"INSERT INTO T VALUES ('a;b')", "X"}},
        {"SELECT \"x;y\" FROM T", {"SELECT \"x;y\" FROM T"}},
        {"A -- c;d\n; B", {"A -- c;d", "B"}},
        {"A /* ; */; B", {"A /* ; */", "B"}},
        {"'it''s;' ; B", {"'it''s;'", "B"}},
        {"CREATE PROCEDURE P AS BEGIN X = 1; IF (1=1) THEN BEGIN Y = CASE WHEN 1=1 THEN 1 END; END END; SELECT 1",
         {"CREATE PROCEDURE P AS BEGIN X = 1; IF (1=1) THEN BEGIN Y = CASE WHEN 1=1 THEN 1 END; END END", "SELECT 1"}},
        {" ; ;", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitSqlScript(QString::fromUtf8(c.text)), c.statements) << c.text;
}

TEST(QueryTexts, OrderByIsReplacedOutsideLiteralsAndTheRestKept)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"select a from t where b = 'Order By x' order by a", "select a from t where b = 'Order By x' ORDER BY c"},
        {"select a from t", "select a from t\n ORDER BY c"},
        {"select a from t /* order by z */", "select a from t /* order by z */\n ORDER BY c"},
        {"select a from (select b from u order by b) order\n  by a desc", "select a from (select b from u order by b) ORDER BY c"},
    };
    for (const Case& c : cases) {
        QStringList sql{QString::fromUtf8(c.text)};
        SetOrderBy(sql, QStringLiteral("c"));
        EXPECT_EQ(sql.join(u'\n'), QString::fromUtf8(c.expected)) << c.text;
    }
    QStringList tables;
    TQueryMan::FromTables(QStringLiteral("SELECT a.X FROM OC_NOM a, \"OC_MOVE\" b WHERE a.ID = b.ID"), tables);
    EXPECT_EQ(tables, (QStringList{QStringLiteral("OC_NOM"), QStringLiteral("OC_MOVE")}));
    TQueryMan::FromTables(QStringLiteral("SELECT 1"), tables);
    EXPECT_TRUE(tables.isEmpty());
    EXPECT_EQ(TProfile::Elapsed((62.5) / 86400.0), 62500);
    EXPECT_EQ(TProfile::Elapsed((3600 + 62.5) / 86400.0), 62500);
}

TEST(StripSqlComments, CommentsGoOutsideQuotesOnly)
{
    struct Case {
        const char* sql;
        const char* stripped;
    } cases[] = {
        {"SELECT /* all */ * FROM T", "SELECT  * FROM T"},
        {"SELECT '/* kept */' FROM T", "SELECT '/* kept */' FROM T"},
        {"SELECT \"a/*b*/\" FROM T /*x*/", "SELECT \"a/*b*/\" FROM T "},
        {"SELECT 1 /* open", "SELECT 1 /* open"},
        {"/**/SELECT/* a */ /* b */1", "SELECT 1"},
        // A quote inside a comment goes with the comment and changes no quoting after it.
        {"SELECT 1 /* it's */ FROM T WHERE A = '/*x*/'", "SELECT 1  FROM T WHERE A = '/*x*/'"},
        {"SELECT 'it''s /* kept */' /* gone */", "SELECT 'it''s /* kept */' "},
        {"SELECT \"a'b\" /* c */ FROM T", "SELECT \"a'b\"  FROM T"},
        // "/*/" opens a comment without closing it; comments do not nest; a lone "*/" stays.
        {"SELECT /*/ 1 */ 2", "SELECT  2"},
        {"SELECT /* a /* b */ c */ 1", "SELECT  c */ 1"},
        {"SELECT 2 */ 3", "SELECT 2 */ 3"},
        {"SELECT 1 /* line\n  line */\nFROM T", "SELECT 1 \nFROM T"},
        {"SELECT 'open /* x */", "SELECT 'open /* x */"},
    };
    for (const Case& c : cases) EXPECT_EQ(StripSqlComments(QString::fromUtf8(c.sql)), QString::fromUtf8(c.stripped)) << c.sql;
}

TEST(UniqueTickName, TwoCallsNeverGiveTheSameName)
{
    QString last = UniqueTickName();
    for (int i = 0; i < 5; ++i) {
        const QString next = UniqueTickName();
        EXPECT_NE(next, last);
        bool ok = false;
        EXPECT_GT(next.toLongLong(&ok), last.toLongLong());
        EXPECT_TRUE(ok);
        last = next;
    }
}
