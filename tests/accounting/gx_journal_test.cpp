// The journal forms G_X and G_X_V on each server, without windows: the view chosen at an
// opening (the whole journal, from the period's first day, day by day), the operator's own
// lines by his role, the day slot of the restriction and the MIN/MAX navigation, rounding in
// its transaction with the analytics, the row colours and the refusals of other forms over G_X.

#include "gx_journal_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class GxJournal : public GxJournalTest {};

TEST_P(GxJournal, TheViewChosenDecidesTheRowsAndTheTitle)
{
    struct Case {
        const char* name;
        int choice;
        const char* gxView;
        int access;
        QList<int> keys;
        QString title;
    };
    const QString period = QStringLiteral("Журнал за период c 01.03.2024 года");
    const Case cases[] = {
        {"whole journal", 0, "0", kTfFull, {1, 2, 3, 4}, QStringLiteral("Журнал")},
        {"from the period", 0, "1", kTfFull, {2, 3, 4}, period},
        {"from the period, value 2 alike", 0, "2", kTfFull, {2, 3, 4}, period},
        {"own lines by the role", 0, "0", kTfFull | kTfOwnRecordsBit, {1, 3}, QStringLiteral("Журнал")},
        {"own lines from the period", 0, "1", kTfFull | kTfOwnRecordsBit, {3}, period},
        {"the last day", 1, "0", kTfFull, {4}, QStringLiteral("Журнал")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCfg(QStringLiteral("cfg_gxview"), QString::fromLatin1(c.gxView));
        access = c.access;
        auto o = Open(QStringLiteral("G_X"), c.choice);
        ASSERT_FALSE(o->com->Cancel);
        EXPECT_EQ(Keys(o->table), c.keys);
        EXPECT_EQ(o->info.Title, c.title);
    }
    // cfg_autor set by the user himself grants nothing and restricts nothing.
    SetCfg(QStringLiteral("cfg_gxview"), QStringLiteral("0"));
    SetCfg(QStringLiteral("cfg_autor"), QStringLiteral("True"));
    access = kTfFull;
    EXPECT_EQ(Keys(Open(QStringLiteral("G_X"), 0)->table), (QList<int>{1, 2, 3, 4}));
    // The choice is remembered as the next default; cancelling opens nothing.
    Open(QStringLiteral("G_X"), 1);
    int reg = -1;
    ASSERT_TRUE(cfg->GetInt(QStringLiteral("cfg_gx_reg"), reg, 0));
    EXPECT_EQ(reg, 1);
    EXPECT_TRUE(Open(QStringLiteral("G_X"), -1)->com->Cancel);
    // The filter view is offered only with the description's conditions.
    EXPECT_EQ(prompts.choices.back().items.size(), 2);
}

TEST_P(GxJournal, TheDayViewTakesAFreeKeyOrRefuses)
{
    auto o = Open(QStringLiteral("G_X"), 1);
    Corr_xoz::TGXCargo* cargo = Corr_xoz::GxCargo(*o->com);
    ASSERT_NE(cargo, nullptr);
    EXPECT_TRUE(cargo->DayMode);
    EXPECT_EQ(cargo->DayKey, 0);
    EXPECT_EQ(cargo->Day, Day(2024, 3, 12));

    // Ctrl+PgUp goes to the previous day with postings, Ctrl+PgDn back; past the last day the
    // day stays and the user is told.
    EXPECT_TRUE(MoveGxDay(*cargo, 2));
    EXPECT_EQ(cargo->Day, Day(2024, 3, 5));
    EXPECT_EQ(Keys(o->table), (QList<int>{2, 3}));
    EXPECT_EQ(o->com->Caption(), QStringLiteral("Журнал за 05 марта 2024 года"));
    EXPECT_TRUE(MoveGxDay(*cargo, 1));
    EXPECT_EQ(cargo->Day, Day(2024, 3, 12));
    prompts.Answer(mrOk, QStringLiteral("нет проводок"));
    EXPECT_FALSE(MoveGxDay(*cargo, 1));
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("В журнале нет проводок после 12.03.2024 года.\nДля выбора даты "
                                                     "используйте пункт локального меню"));
    EXPECT_EQ(cargo->Day, Day(2024, 3, 12));
    EXPECT_EQ(Keys(o->table), (QList<int>{4}));
    // The component's going frees its cargo (its destructor runs the destroy handler).
    ASSERT_TRUE(o->com->OnDestroy);
    o->com->OnDestroy(*o->com);
    EXPECT_EQ(Corr_xoz::GxCargo(*o->com), nullptr);
    o->com.reset();

    // An empty journal shows the first day of the period (cfg_gxview 1).
    db->Execute(QStringLiteral("DELETE FROM T_GX"));
    SetCfg(QStringLiteral("cfg_gxview"), QStringLiteral("1"));
    auto empty = Open(QStringLiteral("G_X"), 1);
    EXPECT_EQ(Corr_xoz::GxCargo(*empty->com)->Day, Day(2024, 3, 1));

    // Four keys with values of their own leave no slot: the whole journal, and the user is told.
    auto full = std::make_unique<TOpened>();
    full->info.TfAlias = QStringLiteral("G_X");
    full->info.TblAlias = QStringLiteral("G_X");
    for (int i = 0; i < 4; ++i) {
        full->info.Restrict.KeyField[i] = QStringLiteral("K%1").arg(i);
        full->info.Restrict.KeyVal[i] = QStringLiteral("1");
    }
    full->info.Restrict.NumKeyFields = full->info.Restrict.NumKeyVals = 4;
    full->table.LoadTblAlias(QStringLiteral("G_X"));
    full->com->Info = &full->info;
    full->com->Table = &full->table;
    prompts.AnswerChoice(1).Answer(mrOk, QStringLiteral("ключа"));
    GxJournalHandler().DoInit(*full->com);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Нет свободного ключа ограничения для просмотра по дням"));
    EXPECT_EQ(Corr_xoz::GxCargo(*full->com), nullptr);
    EXPECT_EQ(full->info.Restrict.KeyField[3], QStringLiteral("K3"));
}

// Each day the view moves to is read as the journal stands then: lines another connection
// wrote, changed or removed while the window showed another day are there, changed or gone,
// and a day it added is a day to move to.
TEST_P(GxJournal, TheNextDaysRangeShowsWhatAnotherConnectionWroteMeanwhile)
{
    auto o = Open(QStringLiteral("G_X"), 1);
    Corr_xoz::TGXCargo* cargo = Corr_xoz::GxCargo(*o->com);
    ASSERT_NE(cargo, nullptr);
    ASSERT_TRUE(MoveGxDay(*cargo, 2));
    ASSERT_EQ(Keys(o->table), (QList<int>{2, 3}));
    TDatabase other;
    other.DatabaseName = QStringLiteral("OTHER");
    other.AliasName = QStringLiteral("TRAMIN");
    other.Params = db->Params;
    other.Open();
    auto line = [&](int key, const char* day, double sum) {
        other.Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, V_DBT, C_KRT, S_SUM, S_SUM_V, NOM_V, NOM_STR, "
                                     "TIP_D, ID_D, USR) VALUES (%1, %1, '%2', '20', '51', %3, 0, 0, 1, 0, 0, 'PETROV')")
                          .arg(key)
                          .arg(QLatin1String(day))
                          .arg(sum));
    };
    auto sumOf = [&](int key) {
        return o->table.Locate(QStringLiteral("F_PROV"), Variant(key)) ? o->table.FieldByAlias(QStringLiteral("S_SUM")).AsFloat()
                                                                       : -1.0;
    };
    struct Step {
        const char* name;
        std::function<void()> meanwhile;
        int tag;
        TMDate day;
        QList<int> keys;
        int key;
        double sum;
    } const steps[] = {
        {"a line of the next day", [&] { line(5, "2024-03-12", 4.5); }, 1, Day(2024, 3, 12), {4, 5}, 5, 4.5},
        {"a day of its own after it", [&] { line(6, "2024-03-20", 6.0); }, 1, Day(2024, 3, 20), {6}, 6, 6.0},
        {"a changed line and a removed one",
         [&] {
             other.Execute(QStringLiteral("UPDATE T_GX SET S_SUM = 9.25 WHERE F_PROV = 5"));
             other.Execute(QStringLiteral("DELETE FROM T_GX WHERE F_PROV = 4"));
         },
         2, Day(2024, 3, 12), {5}, 5, 9.25},
        {"a line of the day shown before", [&] { line(7, "2024-03-05", 1.0); }, 2, Day(2024, 3, 5), {2, 3, 7}, 7, 1.0},
        {"the day of the lines removed is passed over",
         [&] { other.Execute(QStringLiteral("DELETE FROM T_GX WHERE F_PROV = 5")); }, 1, Day(2024, 3, 20), {6}, 6, 6.0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.meanwhile();
        ASSERT_TRUE(MoveGxDay(*cargo, step.tag));
        EXPECT_EQ(cargo->Day, step.day);
        EXPECT_EQ(Keys(o->table), step.keys);
        EXPECT_DOUBLE_EQ(sumOf(step.key), step.sum);
    }
}

TEST_P(GxJournal, RoundingWritesTheChangedLinesAndTheirAnalyticsTogether)
{
    db->Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES (1, 'D', 'A', 10.004, 0)"));
    db->Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES (2, 'D', 'B', 10.00004, 0)"));
    SetCfg(QStringLiteral("kfg_gkflag"), QStringLiteral("3"));
    auto o = Open(QStringLiteral("G_X"), 0);
    prompts.Answer(mrNo, QStringLiteral("округлять"));
    EXPECT_EQ(RoundGxSums(o->table), 0);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Обработке подлежат ВСЕ строки.\nБудем округлять суммы до копеек?"));

    // The database refuses to reset the totals' mark: the batch's lines stay as they were.
    const QStringList before = Rows(QStringLiteral("T_GX"), QStringLiteral("F_PROV")) + Rows(QStringLiteral("T_ANCD"), QStringLiteral("ID"));
    RefuseParamChanges(QStringLiteral("kfg_gkflag"));
    prompts.Answer(mrYes, QStringLiteral("округлять")).Answer(mrOk, QStringLiteral("refused")).Answer(mrOk, QStringLiteral("Проверено"));
    RoundGxSums(o->table);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Проверено 4, изменено 0"));
    EXPECT_EQ(Rows(QStringLiteral("T_GX"), QStringLiteral("F_PROV")) + Rows(QStringLiteral("T_ANCD"), QStringLiteral("ID")), before);
    EXPECT_EQ(StoredParam(QStringLiteral("kfg_gkflag")), 3);
    AllowParamChanges();

    prompts.Answer(mrYes, QStringLiteral("округлять")).Answer(mrOk, QStringLiteral("Проверено"));
    EXPECT_EQ(RoundGxSums(o->table), 2);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Проверено 4, изменено 2"));
    const QStringList journal = Rows(QStringLiteral("T_GX"), QStringLiteral("F_PROV"));
    auto sums = [&](const QString& table, const QString& key) {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT S_SUM, S_SUM_V FROM ") + table + QStringLiteral(" WHERE ") + key};
        q.Open();
        const std::pair<double, double> s{q.Fields()[0].AsFloat(), q.Fields()[1].AsFloat()};
        q.Close();
        return s;
    };
    EXPECT_DOUBLE_EQ(sums(QStringLiteral("T_GX"), QStringLiteral("F_PROV=1")).first, 10.0);
    // 10.00004 is within the tolerance and stays; the line is changed for its other sum.
    EXPECT_DOUBLE_EQ(sums(QStringLiteral("T_GX"), QStringLiteral("F_PROV=2")).first, 10.00004);
    EXPECT_DOUBLE_EQ(sums(QStringLiteral("T_GX"), QStringLiteral("F_PROV=3")).second, 1.23);
    EXPECT_DOUBLE_EQ(sums(QStringLiteral("T_ANCD"), QStringLiteral("ID=1")).first, 10.0);
    EXPECT_DOUBLE_EQ(sums(QStringLiteral("T_ANCD"), QStringLiteral("ID=2")).first, 10.00004);
    int flag = -1;
    ASSERT_TRUE(cfg->GetInt(QStringLiteral("kfg_gkflag"), flag, 0));
    EXPECT_EQ(flag, 0);
    // The window shows what the server now holds.
    ASSERT_TRUE(o->table.Locate(QStringLiteral("F_PROV"), Variant(1)));
    EXPECT_DOUBLE_EQ(o->table.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 10.0);

    // A second run finds nothing to change.
    prompts.Answer(mrYes, QStringLiteral("округлять")).Answer(mrOk, QStringLiteral("Проверено"));
    EXPECT_EQ(RoundGxSums(o->table), 0);
    EXPECT_EQ(Rows(QStringLiteral("T_GX"), QStringLiteral("F_PROV")), journal);
}

TEST_P(GxJournal, CurrencyAndMarkedLinesTakeTheirColours)
{
    struct Marks final : Corr_xoz::TGxRowMarks {
        QList<int> marked;
        bool RowMarked(TDataSet& row) const override { return marked.contains(row.FieldByName(QStringLiteral("F_PROV")).AsInteger()); }
        quint32 Color() const override { return 255; }
        void ChooseColor() override { ++chosen; }
        void ToggleMark() override {}
        int chosen = 0;
    } marks;
    marks.marked = {2, 3};
    auto o = Open(QStringLiteral("G_X"), 0);
    Corr_xoz::TGXCargo cargo;
    cargo.NomVFld = gxInfo.FindField(QStringLiteral("NOM_V"));
    struct Case {
        int key;
        bool withMarks;
        bool coloured;
        quint32 color;
    };
    for (const Case& c : {Case{1, true, false, 0}, Case{2, false, true, 16711680}, Case{2, true, true, 255},
                          Case{3, true, true, 255}, Case{4, true, false, 0}}) {
        SCOPED_TRACE(c.key);
        cargo.Marks = c.withMarks ? &marks : nullptr;
        ASSERT_TRUE(o->table.Locate(QStringLiteral("F_PROV"), Variant(c.key)));
        quint32 color = 7;
        EXPECT_EQ(GxRowColor(cargo, o->table, color), c.coloured);
        EXPECT_EQ(color, c.coloured ? c.color : 7u);
    }
    // Ctrl+F9 with both kinds asks which; the currency colour is stored as a number of ten.
    cargo.Marks = &marks;
    GxJournalServices().PickColor = [](quint32& color) {
        color = 255;
        return true;
    };
    TTfCom com;
    prompts.AnswerChoice(1);
    ChooseGxColor(cargo, com);
    EXPECT_EQ(marks.chosen, 1);
    prompts.AnswerChoice(0);
    ChooseGxColor(cargo, com);
    EXPECT_EQ(CurrencyRowColor(), 255u);
    EXPECT_EQ(cfg->GetText(QStringLiteral("cfg_valcolor"), 0), QStringLiteral("       255"));
    prompts.AnswerChoice(-1);
    ChooseGxColor(cargo, com);
    EXPECT_EQ(marks.chosen, 1);
    // The stored value is what the next window takes; a non-digit one leaves the colour.
    CurrencyRowColor() = 16711680;
    SetCfg(QStringLiteral("cfg_valcolor"), QStringLiteral("12x"));
    auto o2 = Open(QStringLiteral("G_X"), 0);
    GxJournalHandler().DoFormCreate(*o2->com);
    EXPECT_EQ(CurrencyRowColor(), 16711680u);
    SetCfg(QStringLiteral("cfg_valcolor"), QStringLiteral("  65280"));
    o2 = Open(QStringLiteral("G_X"), 0);
    GxJournalHandler().DoFormCreate(*o2->com);
    EXPECT_EQ(CurrencyRowColor(), 65280u);
    CurrencyRowColor() = 16711680;
}

TEST_P(GxJournal, OtherFormsOverTheJournalAreRefusedAndAnalyticsNeedsAnAccountWithKinds)
{
    struct Case {
        QString alias;
        bool lookup;
        QString error;
    };
    const Case cases[] = {
        {QStringLiteral("G_X"), false, QStringLiteral("Работа с табличной формой G_X в данном модуле не предусмотрена")},
        {QStringLiteral("G_X_V"), false, QStringLiteral("Работа с табличной формой G_X_V в данном модуле не предусмотрена")},
        {QStringLiteral("GX_OTHER"), false, QStringLiteral("С таблицей G_X можно работать только через табличные формы G_X и G_X_V")},
        {QStringLiteral("GX_OTHER"), true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias.toStdString());
        TXTable table;
        table.LoadTblAlias(QStringLiteral("G_X"));
        TTfInfo info;
        info.TfAlias = c.alias;
        TTfCom com;
        com.Table = &table;
        com.Info = &info;
        com.InLookup = c.lookup;
        try {
            GxViewInit(com);
            EXPECT_TRUE(c.error.isEmpty());
        } catch (const Exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.error);
        }
    }
    // A grid over another table, an empty journal grid, a line without analytics.
    TXTable plan;
    plan.LoadTblAlias(QStringLiteral("PLAN_CH"));
    plan.Open();
    TTfInfo info;
    info.Title = QStringLiteral("Проводка");
    prompts.Answer(mrOk, QStringLiteral("показа аналитики"));
    ShowGxRowAnalit(info, plan);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Для этой таблицы показа аналитики нет"));

    bool shown = false;
    qint32 shownId = 0;
    QString debitKind, creditKind;
    GxJournalServices().ShowAnalitWindow = [&](qint32 id, TPlanInfo& d, TPlanInfo& k, TDataSet&, bool currency) {
        shown = true;
        shownId = id;
        debitKind = d.Text(QStringLiteral("ANAL_CODE"));
        creditKind = k.Text(QStringLiteral("ANAL_CODE"));
        EXPECT_TRUE(currency);
    };
    auto o = Open(QStringLiteral("G_X_V"), 0);
    // 51 -> 20: neither account has a kind.
    ASSERT_TRUE(o->table.Locate(QStringLiteral("F_PROV"), Variant(3)));
    prompts.Answer(mrOk, QStringLiteral("аналитики"));
    info.TfAlias = QStringLiteral("XG_X_V1");
    ShowGxRowAnalit(info, o->table);
    EXPECT_FALSE(shown);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Ни один из счетов проводки не имеет аналитики"));
    // 60 -> 51: the debit side has partners, the credit side none; "_V" anywhere in the alias
    // takes the currency window.
    ASSERT_TRUE(o->table.Locate(QStringLiteral("F_PROV"), Variant(1)));
    ShowGxRowAnalit(info, o->table);
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownId, 1);
    EXPECT_EQ(debitKind, QStringLiteral("пар"));
    EXPECT_TRUE(creditKind.isEmpty());

    // Under a role of own lines only, a line of another operator is refused.
    shown = false;
    access = kTfFull | kTfOwnRecordsBit;
    ASSERT_TRUE(o->table.Locate(QStringLiteral("F_PROV"), Variant(2)));
    prompts.Answer(mrOk, QStringLiteral("другим пользователем"));
    ShowGxRowAnalit(info, o->table);
    EXPECT_FALSE(shown);
}

TEST_P(GxJournal, CommandsWithoutTheirWorkSayAndHideWhatHasNoService)
{
    auto o = Open(QStringLiteral("G_X"), 0, true);
    (void)o;
    TTfInfo info;
    info.TfAlias = QStringLiteral("G_X");
    info.TblAlias = QStringLiteral("G_X");
    for (const char* id : {"ID_ARHIV", "DOUBLE", "SETOPL", "SAL_CNT", "VIEW_DOK", "ROUND"}) {
        TTfToolItem& item = *info.ToolBar.Add();
        item.ButtonID = QString::fromLatin1(id);
    }
    TXTable table;
    table.LoadTblAlias(QStringLiteral("G_X"));
    table.ReadOnly = true;
    TTfCom com;
    com.Info = &info;
    com.Table = &table;
    prompts.AnswerChoice(0);
    GxJournalHandler().DoInit(com);
    QStringList hidden;
    for (int i = 0; i < info.ToolBar.Count(); ++i)
        if (info.ToolBar.GetItem(i)->NoShow) hidden << info.ToolBar.GetItem(i)->ButtonID;
    EXPECT_EQ(hidden, (QStringList{"ID_ARHIV", "DOUBLE", "SETOPL", "SAL_CNT", "VIEW_DOK"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, GxJournal, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
