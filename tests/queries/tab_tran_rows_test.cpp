// Rows of the translator table written by its form's commands: a function taken over from
// another row and a new row made from the current one, each seen by formulas at once and
// stored column for column as SQL reads it back.

#include "commondb/tab_tran_fixture.h"
#include "platform/db/query.h"
#include "queries/tab_tran_rows.h"

#include <gtest/gtest.h>

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// A function with every kind of column filled, so that a column left behind shows.
const std::map<QString, QVariant> kFull = {
    {"LATNAME", "src_f"},    {"LOCNAME", Q("исх_ф")},   {"DESCR", Q("Сумма двух")},  {"GRP", Q("Расчёт")},
    {"OPTIONS", " 1"},       {"FORMULA", "@1 + @2"},    {"ARG1TYPE", "N"},           {"ARG2TYPE", "N"},
    {"ARG1DEF", "40"},       {"ARG2DEF", "2"},          {"ARG1ALL", true},  {"ARG2ALL", false}, {"ARG3ALL", false}, {"ARG4ALL", false}, {"ARG5ALL", false},           {"RETTYPE", "N"},
    {"SBORTABLE", "CARDS"},  {"SBORFUNC", "SBOR_SPR"},  {"SBORSQL1", "KOD > 0"},     {"SBORJFPT6", "KOD > 1"},
    {"SBORINDEX", "CARDS_KOD"}, {"SBORIND1", "@1"},     {"SQL_NAME", "Q1"},          {"SQL_DATFILE_NAME", "X.DAT"},
    {"SQL_DOSUM", "1"},      {"SQL_PRM_ISVAL", "10"},   {"SQL_PRM_NAME1", "P1"},     {"SQL_PRM_VALUE1", "5"},
    {"SQL_PRM_NAME5", "P5"}, {"SQL_PRM_VALUE5", "@1"},
};

// A formula function with defaults, to calculate.
const std::map<QString, QVariant> kSum = {
    {"LATNAME", "sum_f"}, {"LOCNAME", Q("сумма_ф")}, {"FORMULA", "@1 + @2"}, {"RETTYPE", "N"},
    {"ARG1TYPE", "N"},    {"ARG2TYPE", "N"},         {"ARG1DEF", "40"},      {"ARG2DEF", "2"},
};

}  // namespace

class TabTranRows : public TabTranTest {
protected:
    // Every stored column of the row of the ID as SQL reads it, by column name.
    std::map<QString, QString> StoredRow(int id)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << QStringLiteral("SELECT * FROM TABTRAN WHERE ID = %1").arg(id);
        q.Open();
        std::map<QString, QString> row;
        if (q.Eof()) return row;
        for (int i = 0; i < q.Fields().Count(); ++i) row[q.Fields()[i].FieldName().toUpper()] = q.Fields()[i].AsString();
        return row;
    }
    // The IDs of the rows with the Latin name, in order.
    std::vector<int> IdsOf(const QString& latName)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT ID FROM TABTRAN WHERE LATNAME = '" + latName + "' ORDER BY ID";
        q.Open();
        std::vector<int> ids;
        for (; !q.Eof(); q.Next()) ids.push_back(q.Fields()[0].AsInteger());
        return ids;
    }
    static void Locate(TXTable& t, const QString& latName)
    {
        ASSERT_TRUE(t.Locate(t.FieldByAlias("LATNAME").FieldName(), Variant(latName), {})) << latName.toStdString();
    }
};

// Taking a function over into an edited row carries every column but ID, and the next
// formula already calculates the taken-over one.
TEST_P(TabTranRows, RowTakenOverCarriesEveryColumnButIdAndIsSeenAtOnce)
{
    AddFunction(kFull);
    AddFunction(kSum);
    AddFunction({{"LATNAME", "dst_f"}, {"RETTYPE", "N"}, {"FORMULA", "1"}});
    EXPECT_EQ(Calc(Q("dst_f")).toStdString(), "1");

    TXTable table, other;
    for (TXTable* t : {&table, &other}) {
        t->SetTblAlias(QStringLiteral("TABTRAN"));
        t->Open();
    }
    // Each copy keeps the edited row's own name, so that the rows stay apart for the check.
    const auto takeOver = [&](const char* from) {
        Locate(other, Q(from));
        Locate(table, "dst_f");
        table.Edit();
        CopyTabTranRow(table, other);
        table.FieldByAlias("LATNAME").SetValue("dst_f");
        table.FieldByAlias("LOCNAME").SetValue(QString());
        table.Post();
    };
    takeOver("sum_f");
    EXPECT_EQ(Calc(Q("dst_f")).toStdString(), "42");
    EXPECT_EQ(Calc(Q("dst_f(1)")).toStdString(), "3");

    takeOver("src_f");
    std::map<QString, QString> source = StoredRow(1), copy = StoredRow(3);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy["ID"], "3");
    for (const auto& [column, value] : source) {
        if (column == "ID" || column == "LATNAME" || column == "LOCNAME") continue;
        EXPECT_EQ(copy[column].trimmed().toStdString(), value.trimmed().toStdString()) << column.toStdString();
    }
}

// A new row from the current one stores every column again under the next number, and a
// formula using a function first seen there calculates at once.
TEST_P(TabTranRows, NewRowFromCurrentCopiesTheStoredColumnsUnderANewId)
{
    AddFunction(kFull);
    AddFunction(kSum);
    TXTable table;
    table.SetTblAlias(QStringLiteral("TABTRAN"));
    table.Open();
    Locate(table, "src_f");
    NewTabTranFromCurrent(table);

    const std::vector<int> ids = IdsOf("src_f");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 3);
    std::map<QString, QString> source = StoredRow(ids[0]), copy = StoredRow(ids[1]);
    for (const auto& [column, value] : source) {
        if (column == "ID") continue;
        EXPECT_EQ(copy[column].toStdString(), value.toStdString()) << column.toStdString();
    }

    // The copy of a formula renamed through the table is what the next formula finds.
    Locate(table, "sum_f");
    NewTabTranFromCurrent(table);
    EXPECT_EQ(IdsOf("sum_f"), (std::vector<int>{2, 4}));
    table.Edit();
    table.FieldByAlias("LATNAME").SetValue("copy_f");
    table.FieldByAlias("LOCNAME").SetValue(QString());
    table.FieldByAlias("FORMULA").SetValue("@1 * @2");
    table.Post();
    EXPECT_EQ(IdsOf("copy_f"), std::vector<int>{4});
    EXPECT_EQ(Calc(Q("copy_f")).toStdString(), "80");
    EXPECT_EQ(Calc(Q("sum_f")).toStdString(), "42");
}

INSTANTIATE_TEST_SUITE_P(Servers, TabTranRows, kBothServers, XTableDriverName);
