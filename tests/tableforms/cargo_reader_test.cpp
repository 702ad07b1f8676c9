// The background load of a local copy: the rows around the current record at once, the rest
// by the loader on its own connections, stopped at any point without a half-written batch or
// a connection left behind; and every post and delete of the copy written to the server first.

#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/cargo_reader.h"
#include "tableforms/temp_cargo.h"
#include "tables/local_temp_copy.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

constexpr int kRows = 1300;

// A status line with a simple text, as the window's.
class TestStatusBar : public TCargoStatusBar {
public:
    bool SimplePanel() const override { return panels < 0; }
    QString SimpleText() const override { return text; }
    void SetSimpleText(const QString& t) override
    {
        text = t;
        seen << t;
    }
    int PanelCount() const override { return panels; }
    class Panel : public TPanel {
    public:
        Panel(TestStatusBar& bar, const QString& t) : bar_(bar) { SetText(t); }
        ~Panel() override { bar_.panelText.clear(); }
        void SetText(const QString& t) override { bar_.panelText = t; }

    private:
        TestStatusBar& bar_;
    };
    std::unique_ptr<TPanel> AddPanel(int position, int width, const QString& t) override
    {
        panelPosition = position;
        panelWidth = width;
        return std::make_unique<Panel>(*this, t);
    }
    QString text;
    QStringList seen;
    int panels = -1;
    int panelPosition = -1;
    int panelWidth = 0;
    QString panelText;
};

// The moment of ITEMS row `id`: 37 minutes a row from the start of 2024, midnight for every
// fiftieth row, a quarter second past the minute for every third, none for every 97th.
QDateTime ItemMoment(int id)
{
    if (id % 97 == 0) return {};
    QDateTime m = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(qint64(id) * 37 * 60);
    if (id % 50 == 0) m.setTime(QTime(0, 0));
    else if (id % 3 == 1) m = m.addMSecs(250);
    return m;
}

// ITEMS: ID, GRP, NAIM, KOL (a number in the description, text on the server), MOM (a
// timestamp, stored as the program stores it), rows 1..1300.
class CargoLoadTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        TTblInfo info;
        Describe(info, QStringLiteral("ITEMS"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "GRP", 1, 5);
        AddField(info, "NAIM", 1, 20);
        AddField(info, "KOL", 0, 10);
        AddField(info, "MOM", TblKind::Special, 0, 0, {}, TblSubtype::TimeStamp);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "ITEMS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        GetTblMan()->SaveTblInfo(info, false);
        db->Execute("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, GRP VARCHAR(5), NAIM VARCHAR(20), KOL VARCHAR(10), "
                    "MOM TIMESTAMP)");
        db->StartTransaction();
        QSqlQuery q(db->Handle());
        q.prepare("INSERT INTO ITEMS (ID, GRP, NAIM, KOL, MOM) VALUES (?, ?, ?, ?, ?)");
        for (int i = 1; i <= kRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, i % 2 ? "A" : "B");
            q.bindValue(2, QString("n%1").arg(i));
            q.bindValue(3, QString::number(i % 7));
            const QDateTime moment = ItemMoment(i);
            q.bindValue(4, moment.isValid() ? ToStoredValue(moment, ftDateTime, db->ServerKind()) : QVariant());
            EXPECT_TRUE(q.exec());
        }
        db->Commit();
        table.SetTblAlias("ITEMS");
        copy.Background = true;
        copy.SortMode = "1";
        copy.StatusBar = bar;
        copy.AttachTable(table);
        table.Open();
    }
    void TearDown() override
    {
        copy.StopReader(true);
        table.Close();
        XTableTest::TearDown();
    }
    // Holds the next load at `batch` (`reached` released there) until it is told to stop.
    void HoldAtBatch(QSemaphore& reached, int batch)
    {
        copy.BeforeBatch = [this, &reached, batch](int at) {
            if (at != batch) return;
            reached.release();
            while (!copy.Reader->Stopping()) QThread::msleep(1);
        };
    }
    // Waits for the loader to end and its end to reach this thread.
    bool WaitLoaded()
    {
        QDeadlineTimer deadline(60000);
        while (copy.Reader && !copy.Reader->Finished() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return copy.Reader && copy.Reader->Finished();
    }
    // The rows of the copy's file as the copy's own connection reads them.
    std::vector<int> CopyIds()
    {
        std::vector<int> ids;
        QSqlQuery q(table.FCursor->Database().Handle());
        q.exec("SELECT ID FROM " + table.FCursor->TableName() + " ORDER BY ID");
        while (q.next()) ids.push_back(q.value(0).toInt());
        return ids;
    }
    int ServerCount()
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT COUNT(*) FROM ITEMS";
        q.Open();
        return q.Fields()[0].AsInteger();
    }

    ScriptedPrompts prompts;
    std::shared_ptr<TestStatusBar> bar = std::make_shared<TestStatusBar>();
    TXTable table;
    TTempCargo copy;
};
INSTANTIATE_TEST_SUITE_P(Drivers, CargoLoadTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// The rows before and after the current record at once, ordered outward from it; the rest by
// the loader, after which the table shows every row on the same record and the text goes.
TEST_P(CargoLoadTest, TheRowsAroundTheRecordComeAtOnceAndTheRestInTheBackground)
{
    bar->text = "По номеру";
    ASSERT_TRUE(copy.TempReload(nullptr));  // an empty copy: one query in key order
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(table.RecordCount(), kRows);
    EXPECT_EQ(bar->text, QStringLiteral("По номеру"));
    EXPECT_TRUE(bar->seen.contains(QStringLiteral("По номеру. Загрузка данных...")));

    ASSERT_TRUE(table.Locate("ID", 700));
    ASSERT_TRUE(copy.TempReload(nullptr));
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 700);
    std::vector<int> first = CopyIds();
    ASSERT_LE(first.size(), size_t(kRows));
    EXPECT_GE(first.size(), size_t(2 * TTempCargo::kFirstRows));
    // The 50 before 700 and 700 with the 49 after it came before the window went on.
    std::set<int> firstSet(first.begin(), first.end());
    for (int id = 650; id < 750; ++id) EXPECT_TRUE(firstSet.count(id)) << id;
    ASSERT_TRUE(WaitLoaded());
    const std::vector<int> all = CopyIds();
    ASSERT_EQ(all.size(), size_t(kRows));
    for (int i = 0; i < kRows; ++i) ASSERT_EQ(all[size_t(i)], i + 1);
    EXPECT_EQ(table.RecordCount(), kRows);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 700);
    EXPECT_EQ(table.FieldByName("KOL").AsInteger(), 0);
    EXPECT_EQ(KCargoReader::OpenConnections(), 0);
    EXPECT_EQ(bar->text, QStringLiteral("По номеру"));
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(ServerCount(), kRows);
}

// A copy loaded through the form's filter takes from the server the rows the filter passes, as
// the filter reads its text (a "*" ends a prefix), around the record and then in the background.
TEST_P(CargoLoadTest, TheFormFilterSelectsTheServerRowsAsTheFilterReadsIt)
{
    ASSERT_TRUE(copy.TempReload(nullptr));
    ASSERT_TRUE(WaitLoaded());
    struct Case {
        const char* filter;
        const char* group;  // the group the filter keeps, or none
    };
    const Case cases[] = {{"NAIM = 'n1*'", nullptr}, {"NAIM = 'n1*' and GRP = 'B'", "B"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        table.SetFilter(QString::fromUtf8(c.filter));
        table.SetFiltered(true);
        ASSERT_TRUE(table.Locate("ID", 150));
        copy.UseFormFilter = true;
        ASSERT_TRUE(copy.TempReload(nullptr));
        EXPECT_EQ(table.FieldByName("ID").AsInteger(), 150);
        ASSERT_TRUE(WaitLoaded());
        std::vector<int> expected;
        for (int i = 1; i <= kRows; ++i)
            if (QString("n%1").arg(i).startsWith("n1") && (!c.group || (i % 2 ? "A" : "B") == QString(c.group)))
                expected.push_back(i);
        ASSERT_GT(expected.size(), size_t(2 * TTempCargo::kFirstRows));
        EXPECT_EQ(CopyIds(), expected);
        EXPECT_EQ(table.FieldByName("ID").AsInteger(), 150);
        EXPECT_EQ(table.Filter(), QString::fromUtf8(c.filter));
        table.SetFiltered(false);
        table.SetFilter(QString());
        copy.UseFormFilter = false;
        ASSERT_TRUE(copy.TempReload(nullptr));
        ASSERT_TRUE(WaitLoaded());
    }
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(KCargoReader::OpenConnections(), 0);
}

// A moment of the filter or of the split around the record is compared on the server as the
// column holds it, by the query of the first rows and by the loader alike: the copy holds the
// rows the table shows, each once, on the same record.
TEST_P(CargoLoadTest, MomentsOfTheFilterAndTheSplitLoadTheRowsTheTableShows)
{
    ASSERT_TRUE(copy.TempReload(nullptr));
    ASSERT_TRUE(WaitLoaded());
    ASSERT_EQ(table.RecordCount(), kRows);
    struct Case {
        const char* filter;
        const char* order;  // the copy's order, its first fields the split
        int at;             // the record the reload starts on
    };
    const Case cases[] = {
        // The later rows of 05.01 (ids 173..194) are read by the loader.
        {"MOM > '05.01.2024 10:30'", nullptr, 1200},
        {"MOM >= '02.01.2024' AND MOM <= '20.01.2024 10:30:00'", nullptr, 650},
        {"MOM <> '26.01.2024 16:03'", nullptr, 300},
        {"MOM < '15.01.2024 08:00' OR MOM = Null", nullptr, 20},
        {"", "MOM;ID", 700},
        {"MOM > '05.01.2024 10:30'", "MOM;ID", 401},
        {"MOM <= '20.01.2024 10:30'", "MOM;ID", 502},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + (c.order ? c.order : "ID"));
        table.SetIndexFieldNames(c.order ? QString::fromUtf8(c.order) : QString());
        table.SetFilter(QString::fromUtf8(c.filter));
        table.SetFiltered(true);
        std::vector<int> shown;
        for (table.First(); !table.Eof(); table.Next()) shown.push_back(table.FieldByName("ID").AsInteger());
        std::sort(shown.begin(), shown.end());
        ASSERT_GT(shown.size(), size_t(2 * TTempCargo::kFirstRows));
        ASSERT_TRUE(table.Locate("ID", c.at));
        copy.UseFormFilter = true;
        ASSERT_TRUE(copy.TempReload(nullptr));
        EXPECT_EQ(table.FieldByName("ID").AsInteger(), c.at);
        ASSERT_TRUE(WaitLoaded());
        EXPECT_EQ(CopyIds(), shown);
        EXPECT_EQ(table.FieldByName("ID").AsInteger(), c.at);
        table.SetFiltered(false);
        table.SetFilter(QString());
        copy.UseFormFilter = false;
        ASSERT_TRUE(copy.TempReload(nullptr));
        ASSERT_TRUE(WaitLoaded());
        ASSERT_EQ(CopyIds().size(), size_t(kRows));
    }
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(KCargoReader::OpenConnections(), 0);
}

// Stopped before its first batch, after two, or by closing the table: the committed batches
// stay, the open one is gone, no connection is left, nothing reached the server, and the
// table's own BeforeClose still runs.
TEST_P(CargoLoadTest, AStopAtAnyPointLeavesWholeBatchesAndNoConnection)
{
    struct Case {
        int batch;
        bool byClose;
    };
    int closeHandlerRuns = 0;
    table.BeforeClose = [&](TDataSet&) { ++closeHandlerRuns; };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.batch);
        if (!table.Active()) table.Open();
        ASSERT_TRUE(copy.TempReload(nullptr));
        ASSERT_TRUE(WaitLoaded());
        ASSERT_TRUE(table.Locate("ID", 300));
        // The next load is held at the batch, as if the server were slow there.
        QSemaphore reached;
        HoldAtBatch(reached, c.batch);
        ASSERT_TRUE(copy.TempReload(nullptr));
        ASSERT_TRUE(reached.tryAcquire(1, 60000));
        if (c.byClose) {
            table.Close();
            EXPECT_EQ(closeHandlerRuns, 1);
            EXPECT_FALSE(copy.HookedClose);
        } else {
            copy.StopReader(false);
            const std::vector<int> ids = CopyIds();
            ASSERT_EQ(ids.size(), size_t(2 * TTempCargo::kFirstRows + c.batch * KCargoReader::kBatchRows));
            EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
            EXPECT_EQ(table.FieldByName("ID").AsInteger(), 300);
        }
        copy.BeforeBatch = nullptr;
        EXPECT_FALSE(copy.Reader);
        EXPECT_EQ(KCargoReader::OpenConnections(), 0);
        EXPECT_EQ(bar->text, QString());
        // Nothing of a stopped load is handed over later.
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompts.shown().empty());
        EXPECT_EQ(ServerCount(), kRows);
    }
}

// The window closed in the middle of a load and opened again: the loader is stopped before
// the copy is kept, and the kept file then holds the server's rows of the new load alone,
// each once (a row deleted meanwhile by another user is gone).
TEST_P(CargoLoadTest, ACopyClosedMidLoadServesTheNextOpeningWithTheNewLoadAlone)
{
    TLocalTempCopy::DropKept();
    QSemaphore reached;
    HoldAtBatch(reached, 1);
    ASSERT_TRUE(copy.TempReload(nullptr));
    ASSERT_TRUE(reached.tryAcquire(1, 60000));
    const QString file = table.FCursor->Location();
    table.Close();
    copy.BeforeBatch = nullptr;
    EXPECT_FALSE(copy.Reader);
    EXPECT_EQ(TLocalTempCopy::KeptCount(), 1);
    db->Execute("DELETE FROM ITEMS WHERE ID = 5");
    table.Open();
    EXPECT_EQ(table.FCursor->Location(), file);
    EXPECT_EQ(table.RecordCount(), 0);
    ASSERT_TRUE(copy.TempReload(nullptr));
    ASSERT_TRUE(WaitLoaded());
    std::vector<int> expected;
    for (int i = 1; i <= kRows; ++i)
        if (i != 5) expected.push_back(i);
    EXPECT_EQ(CopyIds(), expected);
    EXPECT_EQ(KCargoReader::OpenConnections(), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

// Records posted while the copy is still loading reach the server and the copy once each: a
// new record the loader's own query might still meet is not copied a second time, an edited
// one keeps the user's values.
TEST_P(CargoLoadTest, PostsDuringTheLoadReachTheServerAndTheCopyOnce)
{
    QSemaphore reached;
    std::atomic<bool> hold{true};
    copy.BeforeBatch = [&](int batch) {
        if (batch != 1) return;
        reached.release();
        while (hold && !copy.Reader->Stopping()) QThread::msleep(1);
    };
    ASSERT_TRUE(copy.TempReload(nullptr));
    ASSERT_TRUE(reached.tryAcquire(1, 60000));
    table.Append();
    table.FieldByName("ID").SetAsInteger(kRows + 1);
    table.FieldByName("GRP").SetAsString("C");
    table.FieldByName("NAIM").SetAsString("new");
    table.Post();
    ASSERT_TRUE(table.Locate("ID", 20));
    table.Edit();
    table.FieldByName("NAIM").SetAsString("edited");
    table.Post();
    hold = false;
    ASSERT_TRUE(WaitLoaded());
    copy.BeforeBatch = nullptr;
    std::vector<int> expected;
    for (int i = 1; i <= kRows + 1; ++i) expected.push_back(i);
    EXPECT_EQ(CopyIds(), expected);
    EXPECT_EQ(ServerCount(), kRows + 1);
    ASSERT_TRUE(table.Locate("ID", 20));
    EXPECT_EQ(table.FieldByName("NAIM").AsString(), QStringLiteral("edited"));
    EXPECT_TRUE(table.Locate("ID", kRows + 1));
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(KCargoReader::OpenConnections(), 0);
}

// A reload while the copy is still loading (Ctrl+R) stops the running loader first and loads
// the copy once, whole.
TEST_P(CargoLoadTest, AReloadDuringTheLoadStopsItAndLoadsTheCopyOnce)
{
    QSemaphore reached;
    HoldAtBatch(reached, 1);
    ASSERT_TRUE(copy.TempReload(nullptr));
    ASSERT_TRUE(reached.tryAcquire(1, 60000));
    copy.BeforeBatch = nullptr;
    ASSERT_TRUE(copy.TempReload(nullptr));
    ASSERT_TRUE(WaitLoaded());
    const std::vector<int> ids = CopyIds();
    ASSERT_EQ(ids.size(), size_t(kRows));
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(table.RecordCount(), kRows);
    EXPECT_EQ(KCargoReader::OpenConnections(), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

// A server value the copy's field cannot hold ends the load: the open batch is rolled back,
// the rows before stay, the error is shown with the table's alias and the status line says so.
TEST_P(CargoLoadTest, AnErrorMidLoadKeepsTheRowsBeforeAndIsShown)
{
    db->Execute("UPDATE ITEMS SET KOL = 'много' WHERE ID = 1200");
    prompts.Answer(mrOk, "Ошибка загрузки данных");
    ASSERT_TRUE(copy.TempReload(nullptr));
    ASSERT_TRUE(WaitLoaded());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().text,
              QStringLiteral("Ошибка загрузки данных во временную таблицу 'ITEMS'\nОшибка записи данных в поле KOL"));
    EXPECT_EQ(bar->text, QStringLiteral("При загрузке данных возникли ошибки."));
    // 50 at once, two whole batches; the third held row 1200.
    EXPECT_EQ(CopyIds().size(), size_t(TTempCargo::kFirstRows + 2 * KCargoReader::kBatchRows));
    EXPECT_EQ(KCargoReader::OpenConnections(), 0);
    copy.StopReader(false);
    EXPECT_EQ(bar->text, QString());
}

// A bar of panels gets the loader's own panel of width 110 before the last one, for the load.
TEST_P(CargoLoadTest, ABarOfPanelsShowsTheLoadInAPanelOfItsOwn)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "the bar alone, once";
    bar->panels = 3;
    std::vector<TCargoSource> sources(1);
    sources[0].Sql = "SELECT * FROM ITEMS";
    KCargoReader reader(std::move(sources), 0, table);
    reader.SetStatusBar(bar);
    reader.SetStatusText("Загрузка данных...");
    EXPECT_EQ(bar->panelPosition, 2);
    EXPECT_EQ(bar->panelWidth, 110);
    EXPECT_EQ(bar->panelText, QStringLiteral("Загрузка данных..."));
    reader.SetStatusText(QString());
    EXPECT_EQ(bar->panelText, QString());
}

// ---------------------------------------------------------------------------------------------

// DICT: NAIM and KOD, keyed by KOD through its primary index, which SQLite keeps as a unique
// index whose column takes NULL (the description does not mark KOD NOT NULL); rows K001..K120,
// on SQLite also one without a code. Firebird's primary key admits no NULL. The key is not the
// first field, so the copy keys its rows by a number of its own and takes the NULL too.
class CargoNullKeyTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        Describe(info, QStringLiteral("DICT"));
        AddField(info, "NAIM", 1, 20);
        AddField(info, "KOD", 1, 10);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "DICT_PK";
        pk->Key = "KOD";
        pk->Primary = pk->Unique = true;
        GetTblMan()->SaveTblInfo(info, false);
        if (IsFirebird(GetParam())) {
            db->Execute("CREATE TABLE DICT (NAIM VARCHAR(20), KOD VARCHAR(10) NOT NULL)");
            db->Execute("ALTER TABLE DICT ADD CONSTRAINT DICT_PK PRIMARY KEY (KOD)");
        } else {
            db->Execute("CREATE TABLE DICT (NAIM VARCHAR(20), KOD VARCHAR(10))");
            db->Execute("CREATE UNIQUE INDEX DICT_PK ON DICT (KOD)");
            db->Execute("INSERT INTO DICT (KOD, NAIM) VALUES (NULL, 'без кода')");
        }
        db->StartTransaction();
        QSqlQuery q(db->Handle());
        q.prepare("INSERT INTO DICT (KOD, NAIM) VALUES (?, ?)");
        for (int i = 1; i <= 120; ++i) {
            q.bindValue(0, QString("K%1").arg(i, 3, 10, QChar('0')));
            q.bindValue(1, QString("n%1").arg(i));
            EXPECT_TRUE(q.exec());
        }
        db->Commit();
        table.SetTblAlias("DICT");
        copy.Background = true;
        copy.SortMode = "1";
        copy.AttachTable(table);
        table.Open();
        table.SetIndexName("DICT_PK");
    }
    void TearDown() override
    {
        copy.StopReader(true);
        table.Close();
        XTableTest::TearDown();
    }
    bool WaitLoaded()
    {
        QDeadlineTimer deadline(60000);
        while (copy.Reader && !copy.Reader->Finished() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return !copy.Reader || copy.Reader->Finished();
    }
    std::vector<bool> KeyNotNull() { return TTempCargo::NotNullFields(info, {"KOD"}, TTempCargo::DeclaredNotNull(info)); }

    ScriptedPrompts prompts;
    TTblInfo info;
    TXTable table;
    TTempCargo copy;
};
INSTANTIATE_TEST_SUITE_P(Drivers, CargoNullKeyTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// A reload around a record in the middle brings every row of the server, the one without a
// code too; the key counts as never NULL only where the server says so.
TEST_P(CargoNullKeyTest, ARowWithoutAKeyIsLoadedAroundAnyRecord)
{
    const bool sqlite = !IsFirebird(GetParam());
    const int rows = sqlite ? 121 : 120;
    EXPECT_EQ(KeyNotNull(), std::vector<bool>{!sqlite});
    ASSERT_TRUE(copy.TempReload(nullptr));
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(table.RecordCount(), rows);
    for (const char* kod : {"K090", "K001", "K120"}) {
        SCOPED_TRACE(kod);
        ASSERT_TRUE(table.Locate("KOD", QString::fromLatin1(kod)));
        ASSERT_TRUE(copy.TempReload(nullptr));
        EXPECT_EQ(table.FieldByName("KOD").AsString(), QString::fromLatin1(kod));
        ASSERT_TRUE(WaitLoaded());
        EXPECT_EQ(table.FieldByName("KOD").AsString(), QString::fromLatin1(kod));
        EXPECT_EQ(table.RecordCount(), rows);
        EXPECT_EQ(table.Locate("NAIM", QStringLiteral("без кода")), sqlite);
    }
    EXPECT_TRUE(prompts.shown().empty());
    if (!sqlite) return;
    // Declared NOT NULL, the key keeps its seek; the table made again without it, it does not.
    db->Execute("CREATE TABLE DICT2 (NAIM VARCHAR(20), KOD VARCHAR(10) NOT NULL)");
    info.PhysicalName = "DICT2";
    EXPECT_EQ(KeyNotNull(), std::vector<bool>{true});
    QSqlDatabase other = QSqlDatabase::cloneDatabase(db->Handle(), "DICT2_OTHER");
    ASSERT_TRUE(other.open());
    QSqlQuery(other).exec("DROP TABLE DICT2");
    QSqlQuery(other).exec("CREATE TABLE DICT2 (NAIM VARCHAR(20), KOD VARCHAR(10))");
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("DICT2_OTHER");
    EXPECT_EQ(KeyNotNull(), std::vector<bool>{false});
}

// PARTS: ID numbered by the server, NAIM unique with its own message, GRP; rows 1..3.
class CargoWriteTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        TTblInfo info;
        Describe(info, QStringLiteral("PARTS"));
        AddField(info, "ID", 0, 0, 0, {}, 15);
        AddField(info, "NAIM", 1, 20);
        AddField(info, "GRP", 1, 5);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "PARTS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        TTblIndex* byName = info.Indexes.Add();
        byName->Name = "PARTS_NAIM";
        byName->Key = "NAIM";
        byName->Unique = true;
        byName->Caption = "По наименованию";
        byName->UniqueMessage = "Такое наименование уже есть";
        MakeTable(info, {{1, "Станок", "A"}, {2, "Здание", "A"}, {3, "Авто", "B"}}, true);
        if (GetParam() == TestDriver::Firebird) db->Execute("ALTER TABLE PARTS ALTER ID RESTART WITH 100");
        table.SetTblAlias("PARTS");
        copy.AttachTable(table);
        table.Open();
        EXPECT_TRUE(copy.TempReload(nullptr));
    }
    QString Server(int id)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT NAIM FROM PARTS WHERE ID = :ID";
        q.ParamByName("ID").SetAsInteger(id);
        q.Open();
        return q.IsEmpty() ? QStringLiteral("<нет>") : q.Fields()[0].AsString();
    }
    QString PostError()
    {
        try {
            table.Post();
        } catch (const std::exception& e) {
            return ExceptionText(e);
        }
        return {};
    }

    ScriptedPrompts prompts;
    TXTable table;
    TTempCargo copy;
};
INSTANTIATE_TEST_SUITE_P(Drivers, CargoWriteTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// Posts reach the server first: an update by the key, an insert that takes the server's own
// new key although another user's row with a higher key came in before, and a delete.
TEST_P(CargoWriteTest, PostsAndDeletesReachTheServerFirst)
{
    ASSERT_TRUE(table.Locate("ID", 2));
    table.Edit();
    table.FieldByName("NAIM").SetAsString("Склад");
    EXPECT_EQ(PostError(), QString());
    EXPECT_EQ(Server(2), QStringLiteral("Склад"));

    db->Execute("INSERT INTO PARTS (ID, NAIM, GRP) VALUES (1000, 'Чужой', 'A')");
    table.Append();
    table.FieldByName("NAIM").SetAsString("Новый");
    table.FieldByName("GRP").SetAsString("B");
    EXPECT_EQ(PostError(), QString());
    const int key = table.FieldByName("ID").AsInteger();
    EXPECT_NE(key, 1000);
    EXPECT_GT(key, 0);
    EXPECT_EQ(Server(key), QStringLiteral("Новый"));
    EXPECT_EQ(Server(1000), QStringLiteral("Чужой"));

    ASSERT_TRUE(table.Locate("ID", 3));
    table.Delete();
    EXPECT_EQ(Server(3), QStringLiteral("<нет>"));
    EXPECT_FALSE(table.Locate("ID", 3));
    EXPECT_EQ(Server(1), QStringLiteral("Станок"));
    EXPECT_TRUE(prompts.shown().empty());
}

// A refused write aborts the local post: the record stays in edit and, once cancelled, the
// copy holds what it held; the server keeps the other user's change.
TEST_P(CargoWriteTest, ARefusedWriteLeavesTheCopyAsItWas)
{
    struct Case {
        const char* other;  // another user's statement before the post
        const char* naim;
        const char* message;
    };
    const Case cases[] = {
        {"UPDATE PARTS SET NAIM = 'Гараж' WHERE ID = 2", "Склад",
         "Ошибка записи в таблицу с псведонимом PARTS\nЗапись изменена другим пользователем"},
        {"DELETE FROM PARTS WHERE ID = 2", "Склад",
         "Ошибка записи в таблицу с псведонимом PARTS\nЗапись удалена другим оператором"},
        {"", "Станок", "Такое наименование уже есть"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        db->Execute("DELETE FROM PARTS");
        db->Execute("INSERT INTO PARTS (ID, NAIM, GRP) VALUES (1, 'Станок', 'A')");
        db->Execute("INSERT INTO PARTS (ID, NAIM, GRP) VALUES (2, 'Здание', 'A')");
        ASSERT_TRUE(copy.TempReload(nullptr));
        ASSERT_TRUE(table.Locate("ID", 2));
        if (*c.other) db->Execute(c.other);
        const QString before = Server(2);
        table.Edit();
        table.FieldByName("NAIM").SetAsString(c.naim);
        EXPECT_EQ(PostError(), QString::fromUtf8(c.message));
        EXPECT_EQ(table.State(), dsEdit);
        table.Cancel();
        EXPECT_EQ(table.FieldByName("NAIM").AsString(), QStringLiteral("Здание"));
        EXPECT_EQ(Server(2), before);
    }
}

// A delete the server refuses (a trigger here) is passed on and deletes nothing in the copy.
TEST_P(CargoWriteTest, ADeleteTheServerRefusesKeepsTheRecordInTheCopy)
{
    if (GetParam() == TestDriver::Firebird) {
        db->Execute("CREATE EXCEPTION E_KEEP 'Запись нельзя удалить'");
        db->Execute("CREATE TRIGGER PARTS_KEEP FOR PARTS BEFORE DELETE AS BEGIN IF (OLD.ID = 1) THEN EXCEPTION E_KEEP; END");
    } else {
        db->Execute("CREATE TRIGGER PARTS_KEEP BEFORE DELETE ON PARTS WHEN OLD.ID = 1 "
                    "BEGIN SELECT RAISE(ABORT, 'Запись нельзя удалить'); END");
    }
    ASSERT_TRUE(table.Locate("ID", 1));
    // The table shows the server's refusal in its own box and aborts the delete.
    prompts.Answer(mrOk, "Запись нельзя удалить");
    EXPECT_THROW(table.Delete(), EAbort);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown().back().text.startsWith(QStringLiteral("Таблица PARTS\n")));
    EXPECT_TRUE(table.Locate("ID", 1));
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(Server(1), QStringLiteral("Станок"));
}

}  // namespace
