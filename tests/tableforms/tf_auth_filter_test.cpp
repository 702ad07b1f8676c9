// The authorization filter: which fields hold the user's name, the warning for several, its
// SQL text, and the rows a table shows with it on each server, the same by the table's own
// query, by the record test and by the SQL text alone.

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_auth_filter.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// What makes a field a user field here is its default: HasDefault set and DefaultValue equal to
// the DefaultUser text. The onChange argument goes to DefaultOnChange, which separates a name
// filled in on every change from one filled in on insertion.
TTblField* UserField(TTblInfo& info, const QString& name, bool onChange)
{
    TTblField* f = AddField(info, name, 1, 20);
    f->HasDefault = true;
    f->DefaultValue = TblString(TblMsg::DefaultUser);
    f->DefaultOnChange = onChange;
    return f;
}

}  // namespace

// The choice is checked twice for each case: directly through AuthorizationUserFields, then
// through the manager, which must leave a filter with the same field list in the table's
// CodeFilters.
TEST(AuthorizationFilter, TheUserFieldsAreChosenAndSeveralAreWarnedOf)
{
    struct Field {
        const char* name;
        bool user, onChange;
    };
    struct Case {
        const char* name;
        std::vector<Field> fields;
        QStringList expected;
    };
    // Fields filled on insertion take precedence: with A and C on change and B on insertion the
    // answer is B alone. When there is none of that sort, all the on-change fields serve, as in
    // "only on change" with A and B.
    const Case cases[] = {
        {"one", {{"NAIM", false, false}, {"AUTHOR", true, false}}, {"AUTHOR"}},
        {"on insertion wins", {{"A", true, true}, {"B", true, false}, {"C", true, true}}, {"B"}},
        {"two on insertion", {{"A", true, false}, {"B", true, false}}, {"A", "B"}},
        {"only on change", {{"A", true, true}, {"B", true, true}}, {"A", "B"}},
        {"none", {{"NAIM", false, false}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTblInfo info;
        info.Alias = "DOCS";
        info.Caption = "Документы";
        for (const Field& f : c.fields) {
            if (f.user) UserField(info, f.name, f.onChange);
            else AddField(info, f.name, 1, 20);
        }
        EXPECT_EQ(AuthorizationUserFields(info), c.expected);

        FakeTblServices services;
        services.user = "Иванов";
        ScriptedPrompts prompts;
        // The answer has to be scripted before SetAuthorizationFilter runs, because the question
        // comes up inside that call. AllAnswered then proves that it was really asked.
        if (c.expected.size() > 1) prompts.Answer(mrOk, "равнозначных");
        TXTable table;
        table.SetTblInfo(info);
        GetTfMan()->SetAuthorizationFilter(table);
        EXPECT_TRUE(prompts.AllAnswered());
        if (c.expected.size() > 1) {
            EXPECT_EQ(prompts.shown()[0].caption, "Документы");
            EXPECT_EQ(prompts.shown()[0].text,
                      "В описании таблицы DOCS имеется несколько\nравнозначных полей, содержащих имя пользователя");
        } else {
            EXPECT_TRUE(prompts.shown().empty());
        }
        // Find is reached only when the key is present, and the cast gives null for a filter of
        // another class, so the ASSERT_NE below stops the test before the pointer is used.
        const auto* filter = table.CodeFilters.Contains("AutorizationFilter")
                                 ? dynamic_cast<TAutorizationFilter*>(table.CodeFilters.Find("AutorizationFilter"))
                                 : nullptr;
        // Without a user field no filter may be added at all; an empty one left behind would still
        // count in CodeFilters.
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(table.CodeFilters.Empty());
            continue;
        }
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->UserFields, c.expected);
        EXPECT_EQ(filter->UserName, "Иванов");
        EXPECT_EQ(filter->Name, "Отчет по данному шаблону не может быть посторен\nпри работе с табличной формой в режиме авторизации");
    }
}

TEST(AuthorizationFilter, TheSqlTextComparesWithTheWholeName)
{
    struct Case {
        QString user, alias;
        QStringList fields;
        QString sql;
    };
    // The name becomes one quoted literal with its apostrophes doubled, so O'Brien turns into
    // 'O''Brien' and a name containing OR stays plain text. Several fields are joined by AND. An
    // empty name asks instead for null or a single space in each field, and a given alias goes
    // before every field name, T.A and T.B.
    const Case cases[] = {
        {"Иванов", "", {"AUTHOR"}, "AUTHOR = 'Иванов'"},
        {"Иванов", "T", {"AUTHOR"}, "T.AUTHOR = 'Иванов'"},
        {"O'Brien", "", {"AUTHOR"}, "AUTHOR = 'O''Brien'"},
        {"x' OR '1'='1", "", {"A"}, "A = 'x'' OR ''1''=''1'"},
        {"", "T", {"A", "B"}, "(T.A IS NULL OR T.A = ' ') AND (T.B IS NULL OR T.B = ' ')"},
        {"Пётр", "", {"A", "B"}, "A = 'Пётр' AND B = 'Пётр'"},
    };
    for (const Case& c : cases) {
        TAutorizationFilter filter(c.user, c.fields);
        QString sql;
        filter.GetSQL(c.alias, sql);
        EXPECT_EQ(sql, c.sql);
        // A clone must carry both the user and the fields, so its text is written to a string of
        // its own and compared with the same expectation.
        const std::unique_ptr<TCodeFilter> copy = filter.Clone();
        QString copied;
        copy->GetSQL(c.alias, copied);
        EXPECT_EQ(copied, c.sql);
    }
    EXPECT_EQ(TAutorizationFilter().Name, "Фильтр авторизации");
}

class AuthFilterRows : public XTableTest {
protected:
    // The authors are picked around the comparison: 1 matches exactly, 2 and 7 differ from it in
    // letter case alone, 3 has an apostrophe, 4 is null, 5 is one space and 6 is another user.
    void MakeDocs()
    {
        TTblInfo info;
        Describe(info, QStringLiteral("ADOCS"));
        info.Caption = "Документы";
        AddField(info, "ID", 0, 0, 0, {}, 11);
        UserField(info, "AUTHOR", false);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "ADOCS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(info, {{1, QStringLiteral("Иванов")},
                         {2, QStringLiteral("иванов")},
                         {3, QStringLiteral("O'Brien")},
                         {4, QVariant()},
                         {5, QStringLiteral(" ")},
                         {6, QStringLiteral("Петров")},
                         {7, QStringLiteral("ИВАНОВ")}});
    }
    std::vector<int> Ids(TDataSet& t)
    {
        std::vector<int> ids;
        for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.FieldByName("ID").AsInteger());
        return ids;
    }
    // Runs the condition on the server through a plain query, with no TXTable or filter object
    // involved. ORDER BY makes the result comparable with an ordered list of numbers.
    std::vector<int> IdsWhere(const QString& where)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL.append("SELECT ID FROM ADOCS WHERE " + where + " ORDER BY ID");
        q.Open();
        return Ids(q);
    }
};

INSTANTIATE_TEST_SUITE_P(Drivers, AuthFilterRows, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(AuthFilterRows, OnlyTheUsersRowsReachTheTableOnEveryPath)
{
    MakeDocs();
    struct Case {
        QString user;
        std::vector<int> ids;
        bool openFirst;
    };
    // The filter is set both before and after opening, since a table already open has to drop the
    // other rows as well. The empty user gets rows 4 and 5, and a user without rows gets an empty
    // table.
    const Case cases[] = {
        {"Иванов", {1}, false}, {"Иванов", {1}, true}, {"O'Brien", {3}, false},
        {"", {4, 5}, false},    {"Сидоров", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        // The user has to be in place before SetAuthorizationFilter, which takes the name from the
        // services.
        services.user = c.user;
        TXTable t;
        t.SetTblAlias("ADOCS");
        if (c.openFirst) t.Open();
        GetTfMan()->SetAuthorizationFilter(t);
        if (!c.openFirst) t.Open();
        EXPECT_EQ(Ids(t), c.ids);
        EXPECT_EQ(t.RecordCount(), int(c.ids.size()));
        // The condition is part of the table's own query, not only of the client's test.
        std::vector<QVariant> binds;
        const QString select = t.SelectSql(binds);
        const QString sql = t.CodeFiltersSQL(QString());
        EXPECT_TRUE(select.contains(sql)) << select.toStdString();
        EXPECT_EQ(IdsWhere(sql), c.ids);
        t.Close();
    }
}

TEST_P(AuthFilterRows, TheRecordTestAloneSelectsTheSameRows)
{
    MakeDocs();
    services.user = "Иванов";
    TXTable t;
    t.SetTblAlias("ADOCS");
    t.Open();
    // This filter is never added to the table, so the loop walks all seven rows and Accept alone
    // decides.
    TAutorizationFilter filter("Иванов", {"AUTHOR"});
    std::vector<int> passing;
    for (t.First(); !t.Eof(); t.Next()) {
        filter.SetDataSet(&t);
        // Starting from false means that a row passes only if Accept itself sets the flag.
        bool pass = false;
        filter.Accept(pass);
        if (pass) passing.push_back(t.FieldByName("ID").AsInteger());
    }
    QString sql;
    filter.GetSQL({}, sql);
    EXPECT_EQ(passing, IdsWhere(sql));
    EXPECT_EQ(passing, std::vector<int>{1});
}
