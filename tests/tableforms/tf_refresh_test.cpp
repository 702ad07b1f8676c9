// The refresh of open table forms on each server: requests for a table or for all, deferral
// while a window's database has a transaction open, its completion by "commit tran" and its
// drop by "rollback tran", windows passed over, the shared look-up tables; and the
// auto-refresh timer's settings and ticks.

#include "common/main_window.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "platform/base/prompts.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

class DataWindow final : public TTfWindowLink {
public:
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
    TDataSet* FormDataSet() const override { return dataSet; }
    TDataSet* dataSet = nullptr;
};

// A window of a form over a table; what reached its data set: "O" reopened, "R" refreshed.
struct OpenForm {
    OpenForm(const QString& tblAlias)
    {
        table.SetTblAlias(tblAlias);
        table.Open();
        table.AfterOpen = [this](TDataSet&) { events += u'O'; };
        table.AfterRefresh = [this](TDataSet&) { events += u'R'; };
        window.dataSet = &table;
    }
    TXTable table;
    DataWindow window;
    QString events;
};

class TfRefresh : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        MakeCards();
        TTblInfo look;
        Describe(look, "LOOK");
        AddField(look, "LKOD", 1, 10);
        MakeTable(look, {{"A"}});
        InstallTableFormsRefresh();
        ClearPendingTfRefreshes();
        GetTfMan()->ListLoaded = true;
        GetTfMan()->GetList().Clear();
        cards1 = Window("CARDS");
        cards2 = Window("CARDS");
        looks = Window("LOOK");
    }
    void TearDown() override
    {
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        ClearPendingTfRefreshes();
        TableFormsNoticeSeam().Set(nullptr);
        forms.clear();
        XTableTest::TearDown();
    }
    OpenForm* Window(const QString& alias)
    {
        forms.push_back(std::make_unique<OpenForm>(alias));
        TTfItem* item = GetTfMan()->GetList().Add();
        item->TfAlias = item->TblAlias = alias;
        item->Window = &forms.back()->window;
        return forms.back().get();
    }
    QString Events()
    {
        QString all;
        for (const auto& f : forms) all += (f->events.isEmpty() ? QString("-") : f->events) + u' ';
        for (const auto& f : forms) f->events.clear();
        return all.trimmed();
    }

    ScriptedPrompts prompts;
    std::vector<std::unique_ptr<OpenForm>> forms;
    OpenForm* cards1 = nullptr;
    OpenForm* cards2 = nullptr;
    OpenForm* looks = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfRefresh, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TfRefresh, RequestsOutsideATransactionRefreshAtOnce)
{
    RefreshTableForms("CARDS");
    EXPECT_EQ(Events(), "O O -");
    RefreshTableForms("cards");  // aliases of windows compare exactly
    EXPECT_EQ(Events(), "- - -");
    RefreshTableForms("");
    EXPECT_EQ(Events(), "R R R");
    RefreshTableForms("commit tran");  // nothing pending
    RefreshTableForms("rollback tran");
    EXPECT_EQ(Events(), "- - -");
    EXPECT_TRUE(PendingTfRefreshes().isEmpty());

    // The left-out data set and a window being edited are passed over.
    cards2->table.Edit();
    RefreshTableForms("CARDS", &cards1->table);
    EXPECT_EQ(Events(), "- - -");
    cards2->table.Cancel();
}

TEST_P(TfRefresh, RequestsInsideATransactionWaitForItsEnd)
{
    struct Case {
        const char* name;
        QStringList requests;
        QStringList pending;
        const char* end;
        QString afterEnd;
    } const cases[] = {
        {"table, commit", {"CARDS"}, {"CARDS=2"}, "commit tran", "O O -"},
        {"table, rollback", {"CARDS"}, {"CARDS=2"}, "rollback tran", "- - -"},
        {"all", {""}, {"CARDS=1", "LOOK=1"}, "commit tran", "R R R"},
        {"all does not lower a table", {"CARDS", ""}, {"CARDS=2", "LOOK=1"}, "commit tran", "O O R"},
        {"table after all", {"", "LOOK"}, {"CARDS=1", "LOOK=2"}, "commit tran", "R R O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->StartTransaction();
        for (const QString& r : c.requests) RefreshTableForms(r);
        EXPECT_EQ(Events(), "- - -");
        EXPECT_EQ(PendingTfRefreshes(), c.pending);
        db->Commit();
        RefreshTableForms(c.end);
        EXPECT_EQ(Events(), c.afterEnd);
        EXPECT_TRUE(PendingTfRefreshes().isEmpty());
    }

    // A window left out or being edited gets no mark.
    db->StartTransaction();
    cards2->table.Edit();
    RefreshTableForms("CARDS", &cards1->table);
    EXPECT_TRUE(PendingTfRefreshes().isEmpty());
    cards2->table.Cancel();
    db->Rollback();

    // A later request outside the transaction completes what was pending.
    db->StartTransaction();
    RefreshTableForms("LOOK");
    db->Rollback();
    RefreshTableForms("");
    EXPECT_EQ(Events(), "R R O");
    EXPECT_TRUE(PendingTfRefreshes().isEmpty());
}

TEST_P(TfRefresh, ATemporaryCopyWaitsForItsServersTransaction)
{
    // The copy lives in a local database of its own; its rows belong to the server's table.
    std::unique_ptr<TDatabase> local = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), "XLOCAL");
    local->Open();
    TTblInfo copy;
    Describe(copy, "COPY");
    copy.Database = "XLOCAL";
    copy.ServerKind = 0;
    AddField(copy, "ID", 0, 0, 0, {}, 11);
    MakeTable(copy, {{1}});
    OpenForm* temp = Window("COPY");
    // Opened again as a local copy of the server's table; a copy without a reload of its
    // own reads its rows again.
    temp->table.Close();
    temp->table.TblInfo().Database = "XTEST";
    temp->table.SetUseTempCargo(true);
    temp->table.Open();
    Events();

    local->StartTransaction();
    RefreshTableForms("COPY");
    EXPECT_EQ(Events(), "- - - R");  // the local transaction is not the server's
    local->Rollback();
    db->StartTransaction();
    RefreshTableForms("COPY");
    EXPECT_EQ(Events(), "- - - -");
    EXPECT_EQ(PendingTfRefreshes(), QStringList{"COPY=2"});
    db->Commit();
    RefreshTableForms("commit tran");
    EXPECT_EQ(Events(), "- - - R");
    temp->table.SetUseTempCargo(false);
}

TEST_P(TfRefresh, SharedLookupTablesFollowTheirTable)
{
    TXTable* shared = GetTblMan()->GetLookupTable("LOOK");
    ASSERT_NE(shared, nullptr);
    int refreshed = 0;
    shared->AfterRefresh = [&](TDataSet&) { ++refreshed; };
    RefreshTableForms("LOOK");
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(shared->Active());
    // Released, the table is closed and freed by the next refresh: nothing of it is read again.
    GetTblMan()->ReleaseLookupTable(shared);
    shared = nullptr;
    RefreshTableForms("LOOK");
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(GetTblMan()->OpenLookupCount(), 0);
}

class ScriptedSettings final : public TTfRefreshSettings {
public:
    ScriptedSettings() { previous_ = SetTfRefreshSettings(this); }
    ~ScriptedSettings() override { SetTfRefreshSettings(previous_); }
    bool DatabaseOpen() override { return open; }
    bool Read(QString& text) override
    {
        ++reads;
        if (raise) throw Exception("нет связи");
        text = value;
        return readable;
    }
    bool open = true, readable = true, raise = false;
    QString value;
    int reads = 0;

private:
    TTfRefreshSettings* previous_ = nullptr;
};

class StatusWindow final : public TMainWindowIface {
public:
    StatusWindow() { previous_ = SetMainWindow(this); }
    ~StatusWindow() override { SetMainWindow(previous_); }
    bool HasSimpleStatus() override { return true; }
    QString StatusText() override { return text; }
    void SetStatusText(const QString& t) override
    {
        text = t;
        shown << t;
    }
    QString text = "Готово";
    QStringList shown;

private:
    TMainWindowIface* previous_ = nullptr;
};

TEST_P(TfRefresh, RefreshTimeSettings)
{
    TTfAutoRefresh timer;
    struct Case {
        const char* text;
        bool active;
        int interval;
    } const cases[] = {{"0120", false, 120000}, {"130", true, 30000}, {"1", false, 0},
                       {"1x5", false, 0},       {"", false, 0},        {"105s", true, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        timer.SetTfRefreshTime(c.text);
        EXPECT_EQ(timer.Timer().isActive(), c.active);
        EXPECT_EQ(timer.Timer().interval(), c.interval);
    }
    // Without the program's timer (a library) the setting is refused.
    ASSERT_EQ(TfAutoRefresh(), nullptr);
    prompts.Answer(0, "Нельзя устанавливать время обновления табличных форм!");
    SetTfRefreshTime("130");
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TfRefresh, ALeftWaitCursorGoesBackToTheDefault)
{
    const int cursors[][2] = {{-17, 0}, {-11, -11}, {0, 0}};
    for (const auto& c : cursors) {
        GetPrompts().SetScreenCursor(c[0]);
        ResetSqlWaitCursorTick();
        EXPECT_EQ(GetPrompts().ScreenCursor(), c[1]);
    }
}

TEST_P(TfRefresh, TheFirstTickReadsTheSettingAndLaterTicksRefresh)
{
    StatusWindow status;
    ScriptedSettings settings;
    TTfAutoRefresh timer;
    timer.SetTfRefreshTime("110");

    settings.open = false;  // tried again at the next tick
    timer.AutoRefreshTimerTick();
    EXPECT_FALSE(timer.IntervalRead);
    EXPECT_TRUE(timer.Timer().isActive());
    EXPECT_EQ(settings.reads, 0);

    struct Case {
        const char* name;
        bool readable, raise;
        QString value;
        QString message;
        bool active;
        int interval;
    } const cases[] = {
        {"on", true, false, "045", "", false, 45000},
        {"unreadable", false, false, "", "Не удалось прочитать значение конфигурационной переменной", true, 60000},
        {"raises", true, true, "", "нет связи", true, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timer.IntervalRead = false;
        timer.SetTfRefreshTime("110");
        settings.open = true;
        settings.readable = c.readable;
        settings.raise = c.raise;
        settings.value = c.value;
        if (!c.message.isEmpty()) prompts.Answer(0, c.message);
        status.shown.clear();
        timer.AutoRefreshTimerTick();
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_TRUE(timer.IntervalRead);
        EXPECT_EQ(timer.Timer().isActive(), c.active);
        EXPECT_EQ(timer.Timer().interval(), c.interval);
        EXPECT_EQ(status.shown, (QStringList{"Чтение времени обновления табличных форм...", "Готово"}));
    }

    // Once read, a tick refreshes the windows outside a transaction, in place.
    status.shown.clear();
    timer.AutoRefreshTimerTick();
    EXPECT_EQ(Events(), "R R R");
    EXPECT_EQ(status.shown, (QStringList{"Обновление табличных форм...", "Готово"}));
    EXPECT_TRUE(timer.Timer().isActive());
    db->StartTransaction();
    cards1->table.Edit();
    timer.AutoRefreshTimerTick();
    EXPECT_EQ(Events(), "- - -");
    cards1->table.Cancel();
    db->Rollback();
    // Inside a long operation a tick waits for the next one.
    {
        TOperationScope running;
        timer.AutoRefreshTimerTick();
    }
    EXPECT_EQ(Events(), "- - -");
    EXPECT_TRUE(timer.Timer().isActive());
}

}  // namespace
