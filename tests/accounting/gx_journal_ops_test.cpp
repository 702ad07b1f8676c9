// Operations opened, copied and deleted from the journal on each server: the date check with
// the operation's lock, each opening mode through a scripted posting form, the copy's
// numbering with its analytics, the deletion of all or one line with the marks of the
// documents they name (a document named twice unmarked once, a missing register form
// stopping everything), the deletion rolled back whole by a failing statement, and the local
// copy following a changed operation.

#include "gx_journal_fixture.h"

#include "accounting/gx_journal_ops.h"
#include "accounting/lock_oper.h"
#include "platform/db/query.h"
#include "tables/cond_editors.h"
#include "tables/cond_item.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

class GxJournalOps : public GxJournalTest {
protected:
    void SetUp() override
    {
        GxJournalTest::SetUp();
        if (HasFailure()) return;
        // Operation 10 of 07.03 with three lines, two of them naming the same invoice; operation
        // 10 of 08.03; operation 20 naming a type without its register form; one of April.
        Line(11, 10, QDate(2024, 3, 7), "60", "51", 100, 1, 5, "N1");
        Line(12, 10, QDate(2024, 3, 7), "20", "60", 50, 2, 5, "N1");
        Line(13, 10, QDate(2024, 3, 7), "51", "20", 25, 3, 0, nullptr);
        Line(14, 10, QDate(2024, 3, 8), "51", "20", 1, 1, 0, nullptr);
        Line(15, 20, QDate(2024, 3, 9), "51", "20", 2, 1, 6, "A1");
        Line(16, 30, QDate(2024, 4, 2), "51", "20", 3, 1, 0, nullptr);
        for (const char* row : {"(11, 'D', '77', 100, 0)", "(12, 'D', '78', 50, 0)", "(13, 'K', '79', 25, 0)"})
            db->Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES ") + QLatin1String(row));
        MakeSprDok({{5, QStringLiteral("Накладная"), QStringLiteral("NAKL_TF"), QVariant(), QVariant(), 0, QVariant(), QVariant(),
                     QVariant()},
                    {6, QStringLiteral("Акт"), QStringLiteral("NOFORM"), QVariant(), QVariant(), 0, QVariant(), QVariant(),
                     QVariant()}});
        TTblInfo nakl;
        nakl.Alias = nakl.PhysicalName = QStringLiteral("NAKL");
        nakl.Database = QStringLiteral("TRAMIN");
        nakl.ServerKind = static_cast<quint8>(ServerKind());
        AddField(nakl, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(nakl, "TIP", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(nakl, "NOMER", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(nakl, "NOMP", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@NOM");
        MakeTable(nakl, {{1, 5, QStringLiteral("N1"), 10}, {2, 5, QStringLiteral("N2"), 10}});
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        TTfInfo reg;
        reg.TfAlias = QStringLiteral("NAKL_TF");
        reg.Title = QStringLiteral("Накладные");
        reg.TblAlias = QStringLiteral("NAKL");
        reg.Save(store, -1, false);
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        StandInLockLog().clear();
    }
    void TearDown() override
    {
        SetLockService(nullptr);
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GxJournalTest::TearDown();
    }
    void Line(int prov, int nom, QDate date, const char* dbt, const char* krt, double sum, int str, int tip, const char* nomD)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, V_DBT, C_KRT, S_SUM, S_SUM_V, NOM_V, NOM_STR, "
                                           "TIP_D, NOM_D, ID_D, USR) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, 0, 0, :p6, :p7, :p8, 0, 'X')")};
        const QVariantList values = {prov, nom, date, QString::fromLatin1(dbt), QString::fromLatin1(krt), sum, str, tip,
                                     nomD ? QVariant(QString::fromLatin1(nomD)) : QVariant()};
        for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
        q.ExecSQL();
    }
    // The journal as a window's table over the server, on line `prov`.
    struct TJournal {
        TTfCom com;
        TTfInfo info;
        TXTable table;
    };
    std::unique_ptr<TJournal> Window(int prov, bool localCopy = false)
    {
        auto j = std::make_unique<TJournal>();
        j->info.TfAlias = QStringLiteral("G_X");
        j->info.TblAlias = QStringLiteral("G_X");
        j->info.ScrForm = QStringLiteral("PROV_FORM");
        j->table.LoadTblAlias(QStringLiteral("G_X"));
        if (localCopy) {
            j->table.SetUseTempCargo(true);
            j->table.Open();
            j->table.LoadTempTable(batAppend, nullptr);
        } else {
            j->table.Open();
        }
        j->com.Info = &j->info;
        j->com.Table = &j->table;
        EXPECT_TRUE(j->table.Locate(QStringLiteral("F_PROV"), Variant(prov)));
        return j;
    }
    QStringList Provs()
    {
        QStringList out;
        for (const QString& r : Rows(QStringLiteral("T_GX"), QStringLiteral("F_PROV"))) out << r.section(u'|', 0, 0);
        return out;
    }
    qint64 Marked(int id) { return Scalar(QStringLiteral("SELECT NOMP FROM NAKL WHERE ID=%1").arg(id)); }
};

TEST_P(GxJournalOps, TheDateCheckAsksByTheSettingAndTakesItsLock)
{
    struct Case {
        const char* name;
        const char* warn;
        int prov;
        bool whole;
        bool deletion;
        int answer;  // the box's answer, 0 when none is shown
        int result;
        QString text;
        QString lock;
    };
    const QString before = QStringLiteral("Дата операции меньше начала отчетного периода.\n\n");
    const Case cases[] = {
        {"inside the period", "00", 11, true, false, 0, 6, {}, QStringLiteral("+EDIT_GX DOC@NOM=10;DOC@DATA_D=07.03.2024")},
        {"before, edit, No views", "12", 1, true, false, mrNo, 7, before + QStringLiteral("Редактировать операцию с такой датой?"),
         QStringLiteral("+VIEW_GX DOC@NOM=1;DOC@DATA_D=20.02.2024")},
        {"before, edit, Cancel", "12", 1, true, false, mrCancel, 2, before + QStringLiteral("Редактировать операцию с такой датой?"), {}},
        {"before, zero asks nothing", "02", 1, true, false, 0, 6, {}, QStringLiteral("+EDIT_GX DOC@NOM=1;DOC@DATA_D=20.02.2024")},
        {"after, delete all refused", "22", 16, true, true, mrOk, 1,
         QStringLiteral("Дата операции больше конца отчетного периода.\n\nОперация не может быть удалена"), {}},
        {"after, delete one refused", "22", 16, false, true, mrOk, 1,
         QStringLiteral("Дата проводки больше конца отчетного периода.\n\nПроводка не может быть удалена"), {}},
        {"after, edit refused views", "22", 16, true, false, mrOk, 1,
         QStringLiteral("Дата операции больше конца отчетного периода.\n\nОперация не может быть отредактирована"),
         QStringLiteral("+VIEW_GX DOC@NOM=30;DOC@DATA_D=02.04.2024")},
        {"inside, delete", "11", 12, true, true, 0, 6, {}, QStringLiteral("+DEL_GX DOC@NOM=10;DOC@DATA_D=07.03.2024")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCfg(QStringLiteral("cfg_dates_warn"), QString::fromLatin1(c.warn));
        auto j = Window(c.prov);
        StandInLockLog().clear();
        const size_t shown = prompts.shown().size();
        if (c.answer) prompts.Answer(c.answer, QStringLiteral("отчетного периода"));
        {
            Corr_xoz::TXCheckDate check;
            EXPECT_EQ(check.Check(j->table, c.whole, nullptr, c.deletion), c.result);
            if (c.text.isEmpty()) EXPECT_EQ(prompts.shown().size(), shown);
            else EXPECT_EQ(prompts.Texts().back().toStdString(), c.text.toStdString());
            EXPECT_EQ(StandInLockLog().join(u','), c.lock);
        }
        // The lock goes with the check.
        if (!c.lock.isEmpty()) EXPECT_EQ(StandInLockLog().size(), 2);
    }
    // A lock someone else holds cancels.
    struct Refusing final : TLockService {
        bool Lock(TLockOper&) override { return false; }
        void Unlock(TLockOper&, int, const QString&) override {}
    } refusing;
    SetLockService(&refusing);
    SetCfg(QStringLiteral("cfg_dates_warn"), QStringLiteral("11"));
    auto j = Window(11);
    Corr_xoz::TXCheckDate check;
    EXPECT_EQ(check.Check(j->table, true, nullptr, false), 2);
}

TEST_P(GxJournalOps, DeletingAllLinesUnmarksTheDocumentOnceInOneGo)
{
    SetCfg(QStringLiteral("kfg_gkflag"), QStringLiteral("3"));
    auto j = Window(12);
    prompts.AnswerChoice(0, QStringLiteral("Операция содержит 3 строки"));
    Corr_xoz::DeleteOperation(GxJournalHandler(), j->com);
    EXPECT_EQ(prompts.choices.back().prompt, QStringLiteral("Операция содержит 3 строки"));
    EXPECT_EQ(Provs(), (QStringList{"1", "2", "3", "4", "14", "15", "16"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD")), 0);
    EXPECT_EQ(Marked(1), 0);
    EXPECT_EQ(Marked(2), 10);
    EXPECT_EQ(StandInLockLog().filter(QStringLiteral("+PROV_DOK")), QStringList{"+PROV_DOK DOC@TYP_D=5;DOC@NOM_D=N1"});
    EXPECT_EQ(StandInLockLog().filter(QStringLiteral("+DEL_GX")).size(), 1);
    int flag = -1;
    ASSERT_TRUE(cfg->GetInt(QStringLiteral("kfg_gkflag"), flag, 0));
    EXPECT_EQ(flag, 0);
}

TEST_P(GxJournalOps, DeletingOneLineKeepsTheMarkAnotherLineStillNeeds)
{
    auto j = Window(12);
    prompts.AnswerChoice(1);
    Corr_xoz::DeleteOperation(GxJournalHandler(), j->com);
    EXPECT_EQ(Provs(), (QStringList{"1", "2", "3", "4", "11", "13", "14", "15", "16"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD WHERE ID=12")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD")), 2);
    EXPECT_EQ(Marked(1), 10);
    EXPECT_TRUE(StandInLockLog().filter(QStringLiteral("PROV_DOK")).isEmpty());

    // A single line is asked about as one posting; No deletes nothing.
    auto k = Window(14);
    prompts.Answer(mrNo, QStringLiteral("Удалить проводку?"));
    Corr_xoz::DeleteOperation(GxJournalHandler(), k->com);
    EXPECT_TRUE(Provs().contains(QStringLiteral("14")));
}

TEST_P(GxJournalOps, AMissingRegisterFormOrAFailingStatementDeletesNothing)
{
    auto state = [this] {
        return Rows(QStringLiteral("T_GX"), QStringLiteral("F_PROV")) + Rows(QStringLiteral("T_ANCD"), QStringLiteral("ID")) +
               Rows(QStringLiteral("NAKL"), QStringLiteral("ID"));
    };
    const QStringList before = state();
    auto j = Window(15);
    prompts.Answer(mrYes, QStringLiteral("Удалить проводку?"))
        .Answer(mrOk, QStringLiteral("Нет описания табличной формы"));
    Corr_xoz::DeleteOperation(GxJournalHandler(), j->com);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Нет описания табличной формы\nс псевдонимом 'NOFORM'"));
    EXPECT_EQ(state(), before);

    // The lines' statement fails after the mark and the analytics went: all of it comes back.
    if (ServerKind() == 4) {
        db->Execute(QStringLiteral("CREATE EXCEPTION GX_REFUSED 'refused'"));
        db->Execute(QStringLiteral("CREATE TRIGGER GX_NODEL FOR T_GX BEFORE DELETE AS BEGIN EXCEPTION GX_REFUSED; END"));
    } else {
        db->Execute(QStringLiteral("CREATE TRIGGER GX_NODEL BEFORE DELETE ON T_GX BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    auto k = Window(11);
    prompts.AnswerChoice(0).Answer(mrOk, QStringLiteral("refused"));
    Corr_xoz::DeleteOperation(GxJournalHandler(), k->com);
    EXPECT_TRUE(prompts.Texts().back().contains(QStringLiteral("refused")));
    EXPECT_EQ(state(), before);
}

// The totals' mark goes to 0 with the lines deleted, or the deletion does not happen. Another
// workstation that holds a change of the mark when the deletion begins is waited for, and the
// mark it committed is reset after it; a mark the database refuses to change takes the whole
// deletion back with the refusal shown.
class GxJournalMark : public ServerSkipping<GxJournalOps> {};

TEST_P(GxJournalMark, TheTotalsMarkIsResetWithTheDeletionOrNothingIsDeleted)
{
    const QStringList all = Provs();
    struct Case {
        const char* name;
        bool held;     // another workstation holds the mark changed to 1 for a moment
        bool refused;  // the database refuses to change the mark
        int flag;      // the mark afterwards
    };
    for (const Case& c : {Case{"refused", false, true, 3}, Case{"held by another", true, false, 0}}) {
        SCOPED_TRACE(c.name);
        SetCfg(QStringLiteral("kfg_gkflag"), QStringLiteral("3"));
        if (c.refused) RefuseParamChanges(QStringLiteral("kfg_gkflag"));
        std::promise<void> holding;
        std::thread other;
        if (c.held) {
            other = std::thread([&holding, params = db->Params] {
                TDatabase conn;
                conn.DatabaseName = QStringLiteral("OTHER");
                conn.AliasName = QStringLiteral("TRAMIN");
                conn.Params = params;
                conn.Open();
                conn.StartTransaction();
                conn.Execute(QStringLiteral("UPDATE X_VALUE SET XVALUE = '1' WHERE XAR_OBOZ = 'kfg_gkflag'"));
                holding.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                conn.Commit();
                conn.Close();
            });
            holding.get_future().wait();
        }
        auto j = Window(12);
        prompts.AnswerChoice(0, QStringLiteral("Операция содержит 3 строки"));
        if (c.refused) prompts.Answer(mrOk, QStringLiteral("refused"));
        Corr_xoz::DeleteOperation(GxJournalHandler(), j->com);
        if (other.joinable()) other.join();
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Provs().size(), c.refused ? all.size() : all.size() - 3);
        EXPECT_EQ(StoredParam(QStringLiteral("kfg_gkflag")), c.flag);
        int flag = -1;
        ASSERT_TRUE(cfg->GetInt(QStringLiteral("kfg_gkflag"), flag, 0));
        EXPECT_EQ(flag, c.flag);
        if (c.refused) AllowParamChanges();
    }
}

TEST_P(GxJournalOps, TheModesOpenTheOperationThroughThePostingForm)
{
    struct TShown {
        int lines = -1;
        bool viewOnly = false;
        bool isNew = false;
        QStringList provs;
    } shown;
    bool write = false;
    GxJournalServices().ShowPostingForm = [&](TGX_Class& op, const QString& form, bool viewOnly, bool isNew) {
        EXPECT_EQ(form, QStringLiteral("PROV_FORM"));
        shown.lines = op.Lines->RecordCount();
        shown.viewOnly = viewOnly;
        shown.isNew = isNew;
        shown.provs.clear();
        for (op.Lines->First(); !op.Lines->Eof(); op.Lines->Next())
            shown.provs << op.Lines->FieldByAlias(QStringLiteral("NOM_PROV")).AsString() + u'/' +
                               op.Lines->FieldByAlias(QStringLiteral("NOM_STR")).AsString();
        if (write) EXPECT_EQ(op.ValidateAndWrite(nullptr, true), 1);
    };
    SetCfg(QStringLiteral("cfg_dates_warn"), QStringLiteral("00"));
    // Mode 0 copies exactly the current journal line and edits under EDIT_GX.
    auto j = Window(12);
    Corr_xoz::OpenOperation(GxJournalHandler(), j->table, j->info, &j->com, 0);
    EXPECT_EQ(shown.lines, 1);
    EXPECT_EQ(shown.provs, QStringList{"12/2"});
    EXPECT_FALSE(shown.viewOnly);
    EXPECT_EQ(StandInLockLog().filter(QStringLiteral("+EDIT_GX")).size(), 1);
    // Mode 3 views without the date check's question.
    Corr_xoz::OpenOperation(GxJournalHandler(), j->table, j->info, &j->com, 3);
    EXPECT_TRUE(shown.viewOnly);
    // A new operation in a journal shown for viewing only: nothing, silently.
    shown.lines = -1;
    j->table.ReadOnly = true;
    const size_t messages = prompts.shown().size();
    Corr_xoz::OpenOperation(GxJournalHandler(), j->table, j->info, &j->com, 1);
    EXPECT_EQ(shown.lines, -1);
    EXPECT_EQ(prompts.shown().size(), messages);
    j->table.ReadOnly = false;

    // Mode 2 copies the three lines with temporary numbers in line order; written, it is a new
    // operation with its analytics and the journal stands on its last line.
    write = true;
    const qint64 count = Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX"));
    Corr_xoz::OpenOperation(GxJournalHandler(), j->table, j->info, &j->com, 2);
    EXPECT_TRUE(shown.isNew);
    EXPECT_EQ(shown.provs, (QStringList{"-1/1", "-2/2", "-3/3"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), count + 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD")), 6);
    const qint32 newNom = qint32(Scalar(QStringLiteral("SELECT MAX(NOM) FROM T_GX WHERE F_PROV>16 OR F_PROV<0")));
    EXPECT_EQ(j->table.FieldByAlias(QStringLiteral("NOM")).AsInteger(), newNom);
    EXPECT_NE(newNom, 10);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=%1 AND DATA_D=").arg(newNom) +
                     (ServerKind() == 4 ? QStringLiteral("DATE '2024-03-07'") : QStringLiteral("'2024-03-07'"))),
              3);
    // The journal stands on the operation's last line in its order.
    EXPECT_EQ(j->table.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger(),
              Scalar(QStringLiteral("SELECT MAX(F_PROV) FROM T_GX WHERE NOM=%1").arg(newNom)));

    // A currency line in G_X: duplication refused, correction only for viewing.
    db->Execute(QStringLiteral("UPDATE T_GX SET NOM_V=1 WHERE F_PROV=13"));
    auto k = Window(11);
    shown.lines = -1;
    prompts.Answer(mrOk, QStringLiteral("валютная"));
    Corr_xoz::OpenOperation(GxJournalHandler(), k->table, k->info, &k->com, 2);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Это валютная проводка - дублировать можно\nтолько из валютного журнала операций"));
    EXPECT_EQ(shown.lines, -1);
    write = false;
    prompts.Answer(mrOk, QStringLiteral("валютная"));
    Corr_xoz::OpenOperation(GxJournalHandler(), k->table, k->info, &k->com, 0);
    EXPECT_TRUE(shown.viewOnly);
    // The same line in G_X_V is copied.
    k->info.TfAlias = QStringLiteral("G_X_V");
    shown.lines = -1;
    Corr_xoz::OpenOperation(GxJournalHandler(), k->table, k->info, &k->com, 2);
    EXPECT_EQ(shown.lines, 3);
}

TEST_P(GxJournalOps, ALocalCopyDropsTheOldOperationAndTakesTheNewOne)
{
    auto j = Window(12, true);
    ASSERT_TRUE(j->table.FUseTempCargo);
    const int all = j->table.RecordCount();
    // Same number, other date: only the rows of that date go; the cursor stands next to them.
    RefreshGxCachedRows(j->table, 10, 0, Day(2024, 3, 7));
    EXPECT_EQ(j->table.RecordCount(), all - 3);
    EXPECT_FALSE(j->table.Locate(QStringLiteral("F_PROV"), Variant(11)));
    EXPECT_TRUE(j->table.Locate(QStringLiteral("F_PROV"), Variant(14)));
    ReloadGxRows(j->table, 10, Day(2024, 3, 7));
    EXPECT_EQ(j->table.RecordCount(), all);
    EXPECT_EQ(j->table.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger(), 14);
    // A null date selects by IS NULL and a new operation without rows adds nothing.
    ReloadGxRows(j->table, 10, TMDate());
    ReloadGxRows(j->table, 999, Day(2024, 3, 7));
    EXPECT_EQ(j->table.RecordCount(), all);
}

TEST_P(GxJournalOps, ALocalCopyDropsEveryLineOfTheOperationWhereverTheyStand)
{
    // A fourth line of operation 10 of 07.03 far from the other three.
    Line(40, 10, QDate(2024, 3, 7), "20", "60", 5, 4, 0, nullptr);
    struct Case {
        const char* name;
        int from;
        int mode;
        int after;  // the line the cursor stands on afterwards; 0: the caller puts it back
    };
    const Case cases[] = {
        {"on the first line", 11, 0, 14},
        {"on a middle line", 12, 0, 14},
        {"on the far line at the end", 40, 0, 16},
        {"elsewhere, the caller puts it back", 15, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto j = Window(c.from, true);
        const int all = j->table.RecordCount();
        RefreshGxCachedRows(j->table, 10, c.mode, Day(2024, 3, 7));
        EXPECT_EQ(j->table.RecordCount(), all - 4);
        if (c.after) EXPECT_EQ(j->table.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger(), c.after);
        QStringList left;
        for (j->table.First(); !j->table.Eof(); j->table.Next()) left << j->table.FieldByAlias(QStringLiteral("NOM_PROV")).AsString();
        for (const char* gone : {"11", "12", "13", "40"}) EXPECT_FALSE(left.contains(QLatin1String(gone))) << gone;
        for (const char* kept : {"14", "15", "16"}) EXPECT_TRUE(left.contains(QLatin1String(kept))) << kept;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, GxJournalOps, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });
INSTANTIATE_TEST_SUITE_P(Drivers, GxJournalMark,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace

namespace {

// The window of a journal form as the manager and the routines reach it.
class FakeWindow final : public TTfWindowLink {
public:
    explicit FakeWindow(TXTable& table) : table_(table) {}
    QString Caption() const override { return caption; }
    void SetCaption(const QString& c) override { caption = c; }
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
    TDataSet* FormDataSet() const override { return &table_; }
    QString caption = QStringLiteral("Журнал");

private:
    TXTable& table_;
};

class GxJournalLoad : public GxJournalOps {};

TEST_P(GxJournalLoad, OpenWindowsFollowAChangedOperationAndTheFilterLoadsTheCopy)
{
    auto j = Window(12, true);
    FakeWindow window(j->table);
    j->com.Form = &window;
    GetTfMan()->FindItem(QStringLiteral("NAKL_TF"));
    TTfItem* item = GetTfMan()->GetList().Add();
    item->TfAlias = item->TblAlias = QStringLiteral("G_X");
    item->Window = &window;
    const int all = j->table.RecordCount();

    // Operation 10 of 07.03 rewritten as operation 10 of 07.03: the window drops and takes its
    // rows and comes back to the line it stood on.
    db->Execute(QStringLiteral("UPDATE T_GX SET S_SUM=77 WHERE F_PROV=12"));
    RefreshGxJournalWindows(10, Day(2024, 3, 7), nullptr, Day(2024, 3, 7), 10);
    EXPECT_EQ(j->table.RecordCount(), all);
    EXPECT_EQ(j->table.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger(), 12);
    EXPECT_DOUBLE_EQ(j->table.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 77.0);
    // Deleted under the cursor: the cursor goes to the rows that follow; the excluded table
    // is not touched.
    RefreshGxJournalWindows(10, Day(2024, 3, 7), &j->table, TMDate(), 0);
    EXPECT_EQ(j->table.RecordCount(), all);
    RefreshGxJournalWindows(10, Day(2024, 3, 7), nullptr, TMDate(), 0);
    EXPECT_EQ(j->table.RecordCount(), all - 3);
    EXPECT_EQ(j->table.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger(), 14);

    // The filtered load: without conditions it asks; cancelling gives up, "Загрузить данные
    // целиком" loads everything.
    SetEditCondGroup([](TCondGroup&, int, const QString&, const QString&, TXTable&) { return true; });
    prompts.AnswerChoice(-1, QStringLiteral("Без фильтра"));
    EXPECT_FALSE(LoadTableFormFiltered(j->com, 0));
    prompts.AnswerChoice(1, QStringLiteral("Без фильтра"));
    EXPECT_TRUE(LoadTableFormFiltered(j->com, 0));
    EXPECT_EQ(j->table.RecordCount(), all);
    // A filter by number: its rows only, its name in the caption; the refresh stands on the
    // same line again.
    TCondItem& cond = j->table.Conds.Filter.Add();
    cond.FieldNames = QStringLiteral("NOM");
    cond.Op = coEqual;
    cond.Kind = cvkNumber;
    cond.Value1.SetValue(10);
    cond.BindFields(j->table);
    j->table.Conds.Filter.Name = QStringLiteral("Десятая");
    EXPECT_TRUE(LoadTableFormFiltered(j->com, 1));
    EXPECT_EQ(j->table.RecordCount(), 4);
    EXPECT_EQ(window.caption, QStringLiteral("Журнал: Десятая"));
    ASSERT_TRUE(j->table.Locate(QStringLiteral("F_PROV"), Variant(12)));
    EXPECT_TRUE(LoadTableFormFiltered(j->com, 2));
    EXPECT_EQ(j->table.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger(), 12);
    EXPECT_EQ(window.caption, QStringLiteral("Журнал: Десятая"));
    // Nothing matches: the user may keep the empty table.
    cond.Value1.SetValue(999);
    prompts.AnswerChoice(1, QStringLiteral("ни одна запись"));
    EXPECT_TRUE(LoadTableFormFiltered(j->com, 1));
    EXPECT_EQ(j->table.RecordCount(), 0);
    // The filter dialog cancelled changes nothing.
    SetEditCondGroup([](TCondGroup&, int, const QString&, const QString&, TXTable&) { return false; });
    EXPECT_TRUE(LoadTableFormFiltered(j->com, 1));
    EXPECT_EQ(j->table.RecordCount(), 0);
    SetEditCondGroup({});
    item->Window = nullptr;
    j->com.Form = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Drivers, GxJournalLoad, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
