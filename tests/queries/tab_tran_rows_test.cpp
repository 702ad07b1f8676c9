// Rows of the translator table written by its form's commands: a function taken over from
// another row and a new row made from the current one, each seen by formulas at once and
// stored column for column as SQL reads it back.

#include "commondb/tab_tran_fixture.h"
#include "platform/db/query.h"
#include "common/compare_protocol.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "queries/tab_tran_rows.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"

#include <QDir>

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

// Another TABTRAN: a table file tabtran.db in a folder of its own, reached as a file through
// the temporary alias or under an alias of its own; the window of the comparison protocol
// is scripted.
class TabTranOther : public TabTranRows {
protected:
    void SetUp() override
    {
        TabTranRows::SetUp();
        if (HasFailure()) return;
        AddFunction(kSum);
        AddFunction({{"LATNAME", "same_f"}, {"LOCNAME", Q("то_же")}, {"FORMULA", "7"}, {"RETTYPE", "N"}});
        folder = dir.File(QStringLiteral("other"));
        QDir().mkpath(folder);
        otherDb = MakeTestDatabase(TestDriver::Sqlite, folder, QStringLiteral("tabtran"));
        otherDb->Open();
        TTblInfo info;
        DefaultTableInfo(QStringLiteral("TABTRAN"), dir.File(QStringLiteral("DEFAULT_TBLMAN.DAT")),
                         dir.File(QStringLiteral("TBLMAN.DAT")), info);
        info.Database = QStringLiteral("tabtran");
        info.ServerKind = 0;
        MakeTable(info, {}, false);
        AddOther(1, {{"LATNAME", "sum_f"}, {"LOCNAME", Q("сумма_ф")}, {"FORMULA", "@1 + @2"}, {"RETTYPE", "N"},
                     {"ARG1TYPE", "N"}, {"ARG2TYPE", "N"}, {"ARG1DEF", "40"}, {"ARG2DEF", "3"}});
        AddOther(2, {{"LATNAME", "same_f"}, {"LOCNAME", Q("то_же")}, {"FORMULA", "7"}, {"RETTYPE", "N"}});
        AddOther(3, {{"LATNAME", "new_a"}, {"LOCNAME", Q("нов_а")}, {"FORMULA", "100 + @1"}, {"RETTYPE", "N"},
                     {"ARG1TYPE", "N"}, {"ARG1DEF", "1"}, {"DESCR", Q("Первая новая")}});
        AddOther(4, {{"LATNAME", "new_b"}, {"FORMULA", "200"}, {"RETTYPE", "N"}, {"DESCR", Q("Вторая новая")}});
        AddOther(5, {{"LATNAME", "other_name"}, {"LOCNAME", Q("сумма_ф")}, {"FORMULA", "1"}, {"RETTYPE", "N"}});
        previousWindow = SetCompareProtocolWindow([this](const TCompareShowArgs& args) {
            windows.push_back(args);
            if (decisions.empty()) return CompareRunMode::WentOn;
            const int decision = decisions.front();
            decisions.erase(decisions.begin());
            return decision;
        });
    }
    void TearDown() override
    {
        SetCompareProtocolWindow(previousWindow);
        if (otherDb) otherDb->Close();
        otherDb.reset();
        TabTranRows::TearDown();
    }
    void AddOther(int id, const std::map<QString, QVariant>& values)
    {
        TTable t;
        t.DatabaseName = QStringLiteral("tabtran");
        t.TableName = QStringLiteral("TABTRAN");
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("ID")).SetValue(id);
        for (const auto& [name, value] : values) t.FieldByName(name).SetValue(value);
        t.Post();
        t.Close();
    }
    QString File() const { return folder + QStringLiteral("/tabtran.db"); }
    void OpenTable()
    {
        table.SetTblAlias(QStringLiteral("TABTRAN"));
        table.Open();
    }

    ScriptedPrompts prompts;
    QString folder;
    std::unique_ptr<TDatabase> otherDb;
    TCompareProtocolWindow previousWindow;
    std::vector<TCompareShowArgs> windows;
    std::vector<int> decisions;
    TXTable table;
};

TEST(TabTranNames, OnlyATranslatorTableIsImported)
{
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"/data/old/tabtran.db", true}, {"C:\\TRAMIN\\TABTRAN.DB", true}, {"TABTRAN", true},
        {"dbo.TABTRAN", true},          {"dbo.tabtran", false},             {"MYTABTRAN", false},
        {"/data/tabtran2.db", false},   {"dbo.TABTRAN2", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsTabTranTableName(Q(c.name)), c.accepted) << c.name;
}

// Marked rows of a table file come in through the temporary alias, numbered here, each usable
// at once; a name the table has is refused by name, and the alias is gone afterwards.
TEST_P(TabTranOther, ImportFromATableFileThroughATemporaryAlias)
{
    OpenTable();
    EXPECT_TRUE(Calc(Q("new_a(5)")).startsWith(Q("error")));
    QString firstAlias;
    {
        TOtherTabTran other(QString(), File());
        firstAlias = other.TempAlias;
        EXPECT_TRUE(firstAlias.startsWith(Q("TempAliasForFmlImport")));
        TQuery rows;
        rows.DatabaseName = other.Database;
        rows.SQL << QStringLiteral("SELECT * FROM TABTRAN ORDER BY LATNAME");
        rows.Open();
        prompts.Answer(mrOk, Q("Переменная с именем sum_f уже имеется"))
            .Answer(mrOk, Q("Переменная с именем сумма_ф уже имеется"));
        EXPECT_EQ(ImportTabTranRows(table, rows, {Q("3"), Q("1"), Q("4"), Q("5")}), 2);
        EXPECT_TRUE(prompts.AllAnswered());
        // Without marks the current row alone.
        ASSERT_TRUE(rows.Locate(QStringLiteral("ID"), Variant(2)));
        prompts.Answer(mrOk, Q("Переменная с именем same_f уже имеется"));
        EXPECT_EQ(ImportTabTranRows(table, rows, {}), 0);
    }
    EXPECT_FALSE(Session().IsAlias(firstAlias));
    EXPECT_EQ(Calc(Q("new_a(5)")).toStdString(), "105");
    EXPECT_EQ(Calc(Q("нов_а")).toStdString(), "101");
    EXPECT_EQ(Calc(Q("new_b")).toStdString(), "200");
    const std::vector<int> ids = IdsOf(Q("new_a"));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(StoredRow(3)["DESCR"].trimmed(), Q("Первая новая"));
    EXPECT_EQ(StoredRow(3)["ARG1DEF"].trimmed(), Q("1"));
    EXPECT_EQ(IdsOf(Q("new_b")), std::vector<int>{4});
    EXPECT_TRUE(IdsOf(Q("other_name")).empty());

    // The next import of the run takes the next number.
    TOtherTabTran again(QString(), File());
    EXPECT_EQ(again.TempAlias.mid(21).toInt(), firstAlias.mid(21).toInt() + 1);
}

// A row the server refuses in the middle of the marked ones: its error is shown and ends the import, the
// rows posted before it stay stored and usable, neither it nor the rows after it come in, and
// the table is back to browsing.
TEST_P(TabTranOther, RefusedRowEndsTheImportAndKeepsTheRowsBefore)
{
    AddOther(6, {{"LATNAME", "new_c"}, {"FORMULA", "300"}, {"RETTYPE", "N"}});
    if (IsFirebird(GetParam())) {
        db->Execute(QStringLiteral("CREATE EXCEPTION E_NO_NEW_B 'refused new_b'"));
        db->Execute(QStringLiteral("CREATE TRIGGER TABTRAN_NO_NEW_B FOR TABTRAN BEFORE INSERT AS BEGIN "
                                   "IF (NEW.LATNAME = 'new_b') THEN EXCEPTION E_NO_NEW_B; END"));
    } else {
        db->Execute(QStringLiteral("CREATE TRIGGER TABTRAN_NO_NEW_B BEFORE INSERT ON TABTRAN WHEN NEW.LATNAME = 'new_b' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused new_b'); END"));
    }
    OpenTable();
    TOtherTabTran other(QStringLiteral("tabtran"), QStringLiteral("TABTRAN"));
    TQuery rows;
    rows.DatabaseName = other.Database;
    rows.SQL << QStringLiteral("SELECT * FROM TABTRAN ORDER BY LATNAME");
    rows.Open();
    // The table shows the server's text and ends the run.
    prompts.Answer(mrOk, Q("refused new_b"));
    EXPECT_ANY_THROW(ImportTabTranRows(table, rows, {Q("3"), Q("4"), Q("6")}));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(IdsOf(Q("new_a")), std::vector<int>{3});
    EXPECT_EQ(StoredRow(3)["FORMULA"].trimmed(), Q("100 + @1"));
    EXPECT_TRUE(IdsOf(Q("new_b")).empty());
    EXPECT_TRUE(IdsOf(Q("new_c")).empty());
    EXPECT_EQ(Calc(Q("new_a(5)")).toStdString(), "105");
    // The table goes on taking rows: the next import brings the one after.
    ASSERT_TRUE(rows.Locate(QStringLiteral("ID"), Variant(6)));
    EXPECT_EQ(ImportTabTranRows(table, rows, {}), 1);
    EXPECT_EQ(IdsOf(Q("new_c")), std::vector<int>{4});
    EXPECT_EQ(Calc(Q("new_c")).toStdString(), "300");
}

// Under an alias of its own the other table is used as it stands, and no alias is made.
TEST_P(TabTranOther, ImportThroughAnAlias)
{
    OpenTable();
    TOtherTabTran other(QStringLiteral("tabtran"), QStringLiteral("TABTRAN"));
    EXPECT_TRUE(other.TempAlias.isEmpty());
    TQuery rows;
    rows.DatabaseName = other.Database;
    rows.SQL << QStringLiteral("SELECT * FROM TABTRAN WHERE ID = 4");
    rows.Open();
    EXPECT_EQ(ImportTabTranRows(table, rows, {}), 1);
    EXPECT_EQ(Calc(Q("new_b + 1")).toStdString(), "201");
    // An empty result imports nothing.
    TQuery none;
    none.DatabaseName = other.Database;
    none.SQL << QStringLiteral("SELECT * FROM TABTRAN WHERE ID = 99");
    none.Open();
    EXPECT_EQ(ImportTabTranRows(table, none, {Q("99")}), 0);
    EXPECT_EQ(IdsOf(Q("new_b")).size(), 1u);
}

// The list: a difference in ARG2DEF alone, the function the other lacks silent, the ones
// only the other has offered one by one; "Импорт" in the protocol takes the other's row.
TEST_P(TabTranOther, ListComparisonProtocolAndImports)
{
    AddFunction({{"LATNAME", "mine_only"}, {"FORMULA", "5"}, {"RETTYPE", "N"}});
    OpenTable();
    EXPECT_EQ(Calc(Q("sum_f")).toStdString(), "42");
    decisions = {CompareRunMode::Import};
    prompts.Answer(mrYes, Q("Новое описание: new_a\n'Первая новая'\nБудем импортировать?"))
        .Answer(mrNo, Q("Новое описание: new_b"))
        .Answer(mrNo, Q("Новое описание: other_name"));
    EXPECT_EQ(CompareTabTran(table, QString(), File(), true), 6);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(windows.size(), 1u);
    const TCompareShowArgs& w = windows[0];
    EXPECT_EQ(w.Caption, Q("Результат сравнения описаний"));
    EXPECT_EQ(w.FileName, Q("Сравнение таблиц транслятора.txt"));
    EXPECT_EQ(w.Flags, CompareWindowFlag::Series | CompareWindowFlag::Differences);
    const QStringList expected = {
        Q("Сравнение описаний таблицы TABTRAN и ") + File(),
        Q("Функция sum_f"),
        QString(),
        Q("1. Общие сведения"),
        Q("   Аргумент N2. Значение по умолчанию"),
        Q("   2 <-> 3"),
        QString(),
    };
    EXPECT_EQ(w.Lines, expected) << w.Lines.join(u'|').toStdString();
    // Taken over at once, and stored.
    EXPECT_EQ(Calc(Q("sum_f")).toStdString(), "43");
    EXPECT_EQ(StoredRow(1)["ARG2DEF"].trimmed(), Q("3"));
    EXPECT_EQ(Calc(Q("new_a(1)")).toStdString(), "101");
    EXPECT_EQ(IdsOf(Q("new_a")).size(), 1u);
    EXPECT_TRUE(IdsOf(Q("new_b")).empty());

    // Cancel in the protocol ends it all; Cancel at a missing function too.
    windows.clear();
    AddOther(6, {{"LATNAME", "mine_only"}, {"FORMULA", "6"}, {"RETTYPE", "N"}});
    decisions = {CompareRunMode::Stopped};
    EXPECT_EQ(CompareTabTran(table, QString(), File(), true), 2);
    EXPECT_EQ(windows.size(), 1u);
    prompts.Answer(mrCancel, Q("Новое описание: new_b"));
    decisions = {CompareRunMode::WentOn};
    EXPECT_EQ(CompareTabTran(table, QString(), File(), true), 2);
    EXPECT_TRUE(prompts.AllAnswered());
}

// One function: the protocol always, "Различий не выявлено" without a difference, and the
// missing function named.
TEST_P(TabTranOther, SingleComparison)
{
    OpenTable();
    Locate(table, Q("same_f"));
    EXPECT_EQ(CompareTabTran(table, QStringLiteral("tabtran"), QStringLiteral("TABTRAN"), false), 6);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].Flags, 0);
    EXPECT_EQ(windows[0].Lines, (QStringList{Q("Сравнение описаний таблицы TABTRAN и tabtran:TABTRAN"),
                                             Q("Функция same_f"), QString(), Q("Различий не выявлено"), QString()}));
    // The header of the query file's line is the program's own, as it has always read.
    {
        TQuery change;
        change.DatabaseName = QStringLiteral("tabtran");
        change.SQL << QStringLiteral("UPDATE TABTRAN SET SQL_DATFILE_NAME = 'B.DAT' WHERE ID = 2");
        change.ExecSQL();
    }
    windows.clear();
    EXPECT_EQ(CompareTabTran(table, QStringLiteral("tabtran"), QStringLiteral("TABTRAN"), false), 6);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].Flags, CompareWindowFlag::Differences);
    EXPECT_EQ(windows[0].Lines.mid(3, 3), (QStringList{Q("1. Общие сведения"), Q("Dat-файл с SQL-запосом"), Q(" <-> B.DAT")}));
    AddFunction({{"LOCNAME", Q("только_моя")}, {"FORMULA", "5"}, {"RETTYPE", "N"}});
    table.Refresh();
    ASSERT_TRUE(table.Locate(table.FieldByAlias("LOCNAME").FieldName(), Variant(Q("только_моя")), {}));
    windows.clear();
    EXPECT_EQ(CompareTabTran(table, QStringLiteral("tabtran"), QStringLiteral("TABTRAN"), false), 6);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].Lines.value(1), Q("Функция только_моя"));
    EXPECT_EQ(windows[0].Lines.value(3), Q("В базе данных tabtran функция не описана"));
}

INSTANTIATE_TEST_SUITE_P(Servers, TabTranOther, kBothServers, XTableDriverName);

