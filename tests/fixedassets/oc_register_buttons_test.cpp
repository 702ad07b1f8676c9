// The register windows' buttons and pop-up items on each server: which code runs what on
// which table, the tax registers' call texts character by character, the card of a row,
// card duplication copy by copy, the pop-up items with their keys and states, the register
// groups' filter and the currency columns.

#include "config/config_base.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_fixture.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_buttons.h"
#include "fixedassets/oc_register_steps.h"
#include "commondb/commondb_seams.h"
#include "common/app_exception.h"
#include "platform/base/string_list.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Decodes UTF-8, since the captions, messages and stored texts compared here are Cyrillic.
QString S(const char* text) { return QString::fromUtf8(text); }
using Fields = std::vector<std::tuple<QString, int, int, int>>;

// Takes the place of the procedure runner: the call text is kept and nothing runs, so a test can
// compare the text itself.
class Procedures final : public TTfProcedures {
public:
    QString RunBPText(const QString& text, const QString&, TDataSet*, QObject*, TMasOb*) override
    {
        texts << text;
        return {};
    }
    QStringList texts;
};

// Keeps the alias of each refresh, repeats included, so a test can count how often a register was
// refreshed.
class Notices final : public TTableFormsNotice {
public:
    void RefreshTableForms(const QString& alias, TDataSet*) override { refreshed << alias; }
    QStringList refreshed;
};

// Records which operation was asked on which table, as in "post OC_MOVE"; no journal entry is
// made.
class Entries final : public TOCEntries {
public:
    void PostAssetOperation(TTfCom& com) override { calls << S("post ") + com.Table->TblAlias(); }
    void DeleteAssetEntry(TTfCom& com) override { calls << S("delete ") + com.Table->TblAlias(); }
    QStringList calls;
};

// Answers the question for the number of copies with count and tallies the questions in asked, so
// a test can prove that none was put.
class Dialogs final : public TOCDialogs {
public:
    int AskDuplicationCount() override
    {
        ++asked;
        return count;
    }
    int count = 1;
    int asked = 0;
};

// A window that keeps what the register adds to its menus.
class MenuWindow final : public TTfWindowLink {
public:
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
    bool IsTreeWindow() const override { return tree; }
    void AddPopupSeparator() override { items << S("-"); }
    // Writes an item as caption, key and state, for example Рассчитать амортизацию|CTRL+F2|off
    // when disabled. The action is kept for a disabled item too, so positions in runs follow the
    // order of adding, separators not counted.
    void AddPopupCommand(const QString& caption, const QString& key, std::function<void()> run, bool enabled) override
    {
        items << caption + u'|' + key + (enabled ? S("") : S("|off"));
        runs.push_back(std::move(run));
    }
    // A check item has its own slot and does not enter runs; a second one would replace the first.
    void AddPopupCheckCommand(const QString& caption, const QString& key, std::function<void(bool)> run) override
    {
        items << caption + u'|' + key + S("|check");
        check = std::move(run);
    }
    void AddTreePopupSeparator() override { treeItems << S("-"); }
    // The action is dropped: tree items are compared by their text alone.
    void AddTreePopupCommand(const QString& caption, const QString& key, std::function<void()>, bool enabled) override
    {
        treeItems << caption + u'|' + key + (enabled ? S("") : S("|off"));
    }
    bool tree = false;
    QStringList items, treeItems;
    std::vector<std::function<void()>> runs;
    std::function<void(bool)> check;
};

struct TStoredQuery {
    const char* name;
    const char* sql;
};
// The new card's code is the highest plus one, so copies of card 5 become 6, 7 and 8. In a select
// list a bare parameter would give Firebird no type, hence the casts. OC_DUB_MOVE copies the
// single row whose ID it gets, so it has to run once for each movement.
const TStoredQuery kDubQueries[] = {
    {"OC_DUB_NOM", "INSERT INTO OC_NOM (COD, INW, PROD_NAME) SELECT (SELECT COALESCE(MAX(c.COD), 0) + 1 FROM OC_NOM c), "
                   "CAST(:INW_NEW AS VARCHAR(10)), n.PROD_NAME FROM OC_NOM n WHERE n.COD = :COD"},
    {"OC_DUB_MOVE", "INSERT INTO OC_MOVE (ID, COD, INW, SUMMA) SELECT (SELECT COALESCE(MAX(c.ID), 0) + 1 FROM OC_MOVE c), "
                    "CAST(:COD_NEW AS INTEGER), CAST(:INW_NEW AS VARCHAR(10)), m.SUMMA FROM OC_MOVE m WHERE m.ID = :ID"},
    {"OC_DUB_ZDAN", "INSERT INTO OC_ZDAN (COD, PRIM) VALUES (CAST(:COD_NEW AS INTEGER), CAST(:PRIM AS VARCHAR(20)))"},
    {"OC_DUB_COMP", "INSERT INTO OC_COMP (COD, LOC_COD) VALUES (CAST(:COD_NEW AS INTEGER), CAST(:LOC_COD AS INTEGER))"},
};

// Fixture with one card, number 5, its dependent rows, and recording objects for procedures,
// notices, entries and dialogs. A test opens a table with Open, presses a code with Press or adds
// the menu items, then reads what was recorded.
class OCRegisterButtons : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        // The base SetUp may have stopped at a failed ASSERT, so nothing below may rely on db and
        // cfg until this is checked.
        if (HasFatalFailure()) return;
        RegisterOCComponents();
        const int N = TblKind::Number, C = TblKind::Character;
        // INW is six characters wide, and the copies' numbers are expected filled with zeros to
        // that width, as in 000006.
        DescribeTable(S("OC_NOM"), Fields{{S("COD"), N, 0, 0}, {S("INW"), C, 6, 0}, {S("PROD_NAME"), C, 40, 0}}, S("INW"));
        DescribeTable(S("OC_MOVE"), Fields{{S("ID"), N, 0, 0}, {S("COD"), N, 0, 0}, {S("INW"), C, 10, 0}, {S("SUMMA"), N, 15, 2}});
        DescribeTable(S("OC_AMORT"), Fields{{S("PERIOD"), C, 6, 0}, {S("COD"), N, 0, 0}, {S("INW"), C, 10, 0}});
        DescribeTable(S("OC_ZDAN"), Fields{{S("COD"), N, 0, 0}, {S("PRIM"), C, 20, 0}});
        DescribeTable(S("OC_COMP"), Fields{{S("COD"), N, 0, 0}, {S("LOC_COD"), N, 0, 0}});
        DescribeTable(S("OC_PS"), Fields{{S("COD"), N, 0, 0}});
        DescribeTable(S("OC_FRRI"), Fields{{S("ID_AKT"), N, 0, 0}});
        DescribeTable(S("OC_RRTBP"), Fields{{S("COD"), N, 0, 0}});
        DescribeTable(S("OC_GROUP"), Fields{{S("COD"), N, 0, 0}, {S("SUBCOD"), N, 0, 0}, {S("PRIZNAK"), N, 0, 0}});
        DescribeTable(S("OC_POCR"), Fields{{S("COD"), N, 0, 0}});
        DescribeTable(S("OC_PROB"), Fields{{S("COD"), N, 0, 0}});
        DescribeTable(S("OC_ASVOD"), Fields{{S("COD"), N, 0, 0}});
        // The values let sums reveal lost or doubled rows: the three movements of card 5 make 600
        // and its two OC_COMP codes make 3. OC_AMORT also has code 99, for which there is no card.
        for (const char* sql : {"INSERT INTO OC_NOM (COD, INW, PROD_NAME) VALUES (5, '000005', 'Станок')",
                                "INSERT INTO OC_MOVE (ID, COD, INW, SUMMA) VALUES (1, 5, '000005', 100)",
                                "INSERT INTO OC_MOVE (ID, COD, INW, SUMMA) VALUES (2, 5, '000005', 200)",
                                "INSERT INTO OC_MOVE (ID, COD, INW, SUMMA) VALUES (3, 5, '000005', 300)",
                                "INSERT INTO OC_ZDAN (COD, PRIM) VALUES (5, 'Кирпич')",
                                "INSERT INTO OC_COMP (COD, LOC_COD) VALUES (5, 1)", "INSERT INTO OC_COMP (COD, LOC_COD) VALUES (5, 2)",
                                "INSERT INTO OC_PS (COD) VALUES (5)",
                                "INSERT INTO OC_AMORT (PERIOD, COD, INW) VALUES ('200401', 5, '000005')",
                                "INSERT INTO OC_AMORT (PERIOD, COD, INW) VALUES ('200401', 99, '000099')",
                                "INSERT INTO OC_FRRI (ID_AKT) VALUES (77)"})
            db->Execute(S(sql));
        // The two settings name the card's dependent tables, parted by semicolons. OC_PS is listed
        // and has a row for card 5 but no duplication query, which is the source of the error
        // expected later.
        ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCaddtable"), S("OC_ZDAN;OC_PS")));
        ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCsubtable"), S("OC_COMP")));
        period.CurPeriod = S("200401");
        MakeStore({});
        // Each setter returns the object it replaces. These are kept for TearDown, because the
        // fixture's own objects die with it and must not stay installed.
        previousProcedures = SetTfProcedures(&procedures);
        previousNotices = TableFormsNoticeSeam().Set(&notices);
        previousEntries = SetOCEntries(&entries);
        previousDialogs = SetOCDialogs(&dialogs);
    }
    void TearDown() override
    {
        SetOCDialogs(previousDialogs);
        SetOCEntries(previousEntries);
        TableFormsNoticeSeam().Set(previousNotices);
        SetTfProcedures(previousProcedures);
        // The step may still hold a test's lambda with references to locals that no longer exist.
        OCRegisterSteps().OpenCardScreenForm = nullptr;
        FreeOCComponents();
        TConfigBase store;
        // The query manager is loaded from an empty store, so that the duplication queries do not
        // stay in it for later tests. This has to happen while storeDir still exists.
        const QString empty = storeDir.File(S("empty.dat"));
        if (store.Create(empty)) {
            store.SetSign(2, S("QR"));
            store.Close();
            QueryMan().Path = empty;
            QueryMan().Load();
        }
        OCTest::TearDown();
    }
    // The duplication queries, `replaced` by name (an empty text leaves the query out).
    void MakeStore(const std::vector<std::pair<QString, QString>>& replaced)
    {
        // A new file each time, q1.dat, q2.dat and so on, so a second call does not write into the
        // store loaded before.
        const QString path = storeDir.File(S("q%1.dat").arg(++stores));
        TConfigBase store;
        ASSERT_TRUE(store.Create(path));
        store.SetSign(2, S("QR"));
        for (const TStoredQuery& q : kDubQueries) {
            TQueryInfo info;
            info.Group = S("Дублирование карточки ОС");
            info.Name = S(q.name);
            info.DatabaseName = S("TRAMIN");
            // The duplication queries are inserts and give no result set.
            info.ReturnsRows = false;
            info.SQL = S(q.sql);
            // Replacement goes by query name; a name that matches none of the queries changes
            // nothing.
            for (const auto& [name, sql] : replaced)
                if (name == info.Name) info.SQL = sql;
            if (info.SQL.isEmpty()) continue;
            info.Save(store);
        }
        store.Close();
        // Path is set first because Load takes the store from it. The new queries also serve a
        // form opened earlier, which ACopyNotFoundStopsTheRunAndLeavesNothingOfIt relies on.
        QueryMan().Path = path;
        QueryMan().Load();
    }
    // Reads the first column of the first row, so it serves for SUM as well as COUNT. It runs a
    // query of its own and so sees what is in the database, not what an open form holds.
    int Count(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = S("TRAMIN");
        q.SQL << sql;
        q.Open();
        const int n = q.Fields()[0].AsInteger();
        q.Close();
        return n;
    }
    // A form of the table alias under the form alias, on its first row.
    struct Form {
        // com points at the other members, so the struct is built on the heap and must not be
        // copied or moved: the pointers would still lead to the old object.
        TXTable table;
        TTfInfo info;
        TTfCom com;
        MenuWindow window;
    };
    // Without tfAlias the form takes the table's alias. The two differ where a table is shown
    // under another form, such as OC_NOM as OC_NOM_X, whose named handlers go by the form alias.
    std::unique_ptr<Form> Open(const char* alias, const char* tfAlias = nullptr)
    {
        auto f = std::make_unique<Form>();
        f->table.LoadTblAlias(S(alias));
        f->table.Open();
        f->info.TfAlias = S(tfAlias ? tfAlias : alias);
        f->info.Title = S("Форма ") + S(alias);
        f->com.Table = &f->table;
        f->com.Info = &f->info;
        f->com.Form = &f->window;
        return f;
    }
    void Press(Form& f, const char* code) { OCRegisterButtonClick(*GetTfOC(), f.com, S(code)); }

    TempFolder storeDir;
    int stores = 0;
    Procedures procedures;
    Notices notices;
    Entries entries;
    Dialogs dialogs;
    TTfProcedures* previousProcedures = nullptr;
    TTableFormsNotice* previousNotices = nullptr;
    TOCEntries* previousEntries = nullptr;
    TOCDialogs* previousDialogs = nullptr;
};

TEST_P(OCRegisterButtons, TheTaxRegistersCallTheirProceduresWithTheExactTexts)
{
    // The server's number is part of the call text, so the expected texts differ between the two
    // drivers.
    const QString kind = QString::number(Kind());
    const QString args = S(" , \"01.01.2002\", \"30.06.2002\",  200401, \"\", \"\", 10,10000,12,20,") + kind;
    auto f = Open("OC_RRTBP");
    Press(*f, "RROC_CALC");
    // One press runs two procedures in this order, and the first alone gets the extra date
    // 01.07.2002. The register is refreshed once, not once for each procedure.
    ASSERT_EQ(procedures.texts.size(), 2);
    EXPECT_EQ(procedures.texts[0], S(" Call \"OC_RROC_CALC\"") + args + S(", \"01.07.2002\" "));
    EXPECT_EQ(procedures.texts[1], S(" Call \"OC_RRTBP\"") + args + u' ');
    EXPECT_EQ(notices.refreshed, QStringList{S("OC_RRTBP")});

    procedures.texts.clear();
    auto frri = Open("OC_FRRI");
    Press(*frri, "OC_FRRI_CALC");
    ASSERT_EQ(procedures.texts.size(), 1);
    // The last argument, 77, is the ID_AKT of the row the form stands on.
    EXPECT_EQ(procedures.texts[0], S(" Call \"OC_FRRI_CALC\"") + args + S(", \"01.07.2002\",77 "));

    // A setting that would change the text stops it before any procedure runs; so does a
    // view-only form.
    const struct {
        const char16_t* key;
        const char* value;
        const char* message;
    } refused[] = {
        {u"cfg_OCNMoveRm", "1\", \"x", "Недопустимое значение параметра"},
        {u"cfg_OC_I_K", "не дата", "Недопустимое значение параметра"},
    };
    // The first value would close the quoted argument and begin another; the second is not a date.
    // Each setting is put back after its check, so that the next case fails through its own value.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.value);
        procedures.texts.clear();
        const QString saved = Setting(4, r.key).ValueText;
        ASSERT_TRUE(cfg->WriteStr(Setting(4, r.key), S(r.value)));
        // This button runs two procedures, so an empty list afterwards proves that the settings
        // are checked before the first of them.
        EXPECT_THROW(Press(*f, "RROC_CALC"), Exception);
        EXPECT_TRUE(procedures.texts.isEmpty());
        ASSERT_TRUE(cfg->WriteStr(Setting(4, r.key), saved));
    }
    // View-only access ends in a message, not in an exception like the settings above.
    f->table.FViewOnly = true;
    prompts.Answer(mrOk, S("У Вас доступ к этой команде только для чтения"));
    Press(*f, "RROC_CALC");
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(procedures.texts.isEmpty());
}

TEST_P(OCRegisterButtons, EachTableRunsItsOwnCodesAndTheRestGoToTheNamedHandlers)
{
    // Notes the code it was run with and, if Com is set, the form alias. The expected "named
    // MY_CODE on OC_NOM_X" thus shows that the caller handed its form over.
    struct Named final : TOCButtonEntry {
        explicit Named(QStringList& seen) : seen(seen) {}
        void Run(const QString& id) override { seen << S("named ") + id + (Com ? S(" on ") + Com->Info->TfAlias : QString()); }
        QStringList& seen;
    };
    QStringList seen;
    // A named handler is keyed by form alias, a dot and the code. This one refers to the local
    // seen, so nothing may press its code once the test body has ended.
    GetTfOC()->ButtonHandlers().AddObject(S("OC_NOM_X.MY_CODE"), new Named(seen));
    // The whole text with the program's title; the scripted answers below give just a fragment of
    // it.
    const QString noHandler = S("Для этой кнопки не предусмотрена обработка\nв задаче ") + ApplicationTitle();
    // An unknown code ends in one of two ways. OC_AMORT stays silent, while OC_GROUP, OC_ASVOD and
    // OC_NOM pass it to the named handlers, and the message appears if there is none. The form
    // alias counts too: DUBBING_CARD finds no handler under OC_NOM_X, yet starts the duplication
    // under OC_NOM's own alias.
    const struct {
        const char* table;
        const char* form;
        const char* code;
        const char* posted;   // what reached the entries, null for nothing
        const char* message;  // the message shown, null for none
        const char* named;    // what a named handler saw
    } cases[] = {
        // The result's posting takes the period's rows together, not the current row's form.
        {"OC_AMORT", nullptr, "TO_GX", nullptr, nullptr, nullptr},
        {"OC_AMORT", nullptr, "DEL_GX", "delete OC_AMORT", nullptr, nullptr},
        {"OC_AMORT", nullptr, "to_gx", nullptr, nullptr, nullptr},    // codes compare exactly
        {"OC_AMORT", nullptr, "NO_SUCH", nullptr, nullptr, nullptr},  // OC_AMORT's own list
        {"OC_POCR", nullptr, "DEL_GX", nullptr, nullptr, nullptr},
        {"OC_POCR", nullptr, "TO_GX", "post OC_POCR", nullptr, nullptr},
        {"OC_MOVE", nullptr, "DEL_GX", "delete OC_MOVE", nullptr, nullptr},
        {"OC_ASVOD", nullptr, "TO_GX", "post OC_ASVOD", nullptr, nullptr},
        // Only the posting posts; the summary's other buttons are the named handlers'.
        {"OC_ASVOD", nullptr, "ANYTHING", nullptr, "Для этой кнопки не предусмотрена обработка", nullptr},
        {"OC_GROUP", nullptr, "NO_SUCH", nullptr, "Для этой кнопки не предусмотрена обработка", nullptr},
        {"OC_NOM", "OC_NOM_X", "DUBBING_CARD", nullptr, "Для этой кнопки не предусмотрена обработка", nullptr},
        {"OC_NOM", "OC_NOM_X", "MY_CODE", nullptr, nullptr, "named MY_CODE on OC_NOM_X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.code);
        entries.calls.clear();
        seen.clear();
        if (c.message) prompts.Answer(mrOk, S(c.message));
        auto f = Open(c.table, c.form);
        Press(*f, c.code);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(entries.calls, c.posted ? QStringList{S(c.posted)} : QStringList());
        EXPECT_EQ(seen, c.named ? QStringList{S(c.named)} : QStringList());
        if (c.message) {
            // The last box shown is compared in full, and its caption must be the form's title.
            EXPECT_EQ(prompts.shown().back().text, noHandler);
            EXPECT_EQ(prompts.shown().back().caption, S("Форма ") + S(c.table));
        }
    }
    // Posting writes the journal: a view-only form refuses it.
    auto f = Open("OC_MOVE");
    f->table.FViewOnly = true;
    entries.calls.clear();
    prompts.Answer(mrOk, S("У Вас доступ к этой команде только для чтения"));
    Press(*f, "TO_GX");
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(entries.calls.isEmpty());
    // Without the entries built, a table they do not post answers so.
    SetOCEntries(nullptr);
    prompts.Answer(mrOk, S("В данной версии программы эта операция не возможна"));
    // The form is a temporary that lives to the end of this statement, which is long enough for
    // the press.
    Press(*Open("OC_POCR"), "TO_GX");
    EXPECT_TRUE(prompts.AllAnswered());
    SetOCEntries(&entries);
}

TEST_P(OCRegisterButtons, TheCardOfARowOpensOrItsInventoryNumberIsReported)
{
    QStringList opened;
    // Takes the place of the card window. When it is called, cards must stand on the card found,
    // and caller is still the register's form, which gives "5 OC_AMORT". The lambda refers to the
    // local opened, so TearDown clears it.
    OCRegisterSteps().OpenCardScreenForm = [&](TOCCardFormState&, TXTable& cards, TTfCom& caller) {
        opened << cards.FieldByName(S("COD")).AsString() + u' ' + caller.Table->TblAlias();
    };
    auto f = Open("OC_AMORT");
    ASSERT_TRUE(f->table.Locate(S("COD"), Variant(5)));
    Press(*f, "DOC_CART");
    EXPECT_EQ(opened, QStringList{S("5 OC_AMORT")});
    // Code 99 has a row in OC_AMORT and no card, so the search fails and the row's inventory
    // number goes into the message.
    ASSERT_TRUE(f->table.Locate(S("COD"), Variant(99)));
    prompts.Answer(mrOk, S("Неудалось найти карточку основного средства\nс инвентарным номером 000099"));
    Press(*f, "DOC_CART");
    EXPECT_TRUE(prompts.AllAnswered());
    // The count is still the one from code 5: the failed search opened nothing.
    EXPECT_EQ(opened.size(), 1);
}

TEST_P(OCRegisterButtons, DuplicationMakesEachCopyWithItsRowsInItsOwnTransaction)
{
    auto f = Open("OC_NOM");
    dialogs.count = 3;
    // OC_PS has no query: it is named once, however many copies.
    prompts.Answer(mrOk, S("Нет запроса с псевдонимом Дублирование карточки ОС.OC_DUB_PS\n"));
    Press(*f, "DUBBING_CARD");
    EXPECT_TRUE(prompts.AllAnswered());
    // A table without a query does not stop a copy. The failure is listed under a fixed heading,
    // and the checks below find the rows of the other tables complete.
    EXPECT_EQ(prompts.shown().back().text,
              S("При дублировании произошли ошибки. Это означает, что\nдублирование данных из некоторых таблиц не было\n"
                "произведено. Список ошибок:\nНет запроса с псевдонимом Дублирование карточки ОС.OC_DUB_PS\n"));
    // The highest code was 5, so the copies are 6, 7 and 8. arg fills both %1 marks, which makes
    // the number 000006 for code 6; the five zeros fit one-digit codes.
    for (int cod = 6; cod <= 8; ++cod) {
        SCOPED_TRACE(cod);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE COD = %1 AND INW = '00000%1' AND PROD_NAME = 'Станок'").arg(cod)), 1);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE WHERE COD = %1 AND INW = '00000%1'").arg(cod)), 3);
        // 100 + 200 + 300: each movement was copied with its own amount, which the count of 3
        // alone would not show.
        EXPECT_EQ(Count(QStringLiteral("SELECT SUM(SUMMA) FROM OC_MOVE WHERE COD = %1").arg(cod)), 600);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM OC_ZDAN WHERE COD = %1 AND PRIM = 'Кирпич'").arg(cod)), 1);
        EXPECT_EQ(Count(QStringLiteral("SELECT SUM(LOC_COD) FROM OC_COMP WHERE COD = %1").arg(cod)), 3);
    }
    // Three copies, yet one refresh for the whole run.
    EXPECT_EQ(notices.refreshed.count(S("OC_NOM")), 1);

    // None asked: nothing is copied, the register is refreshed all the same.
    dialogs.count = 0;
    Press(*f, "DUBBING_CARD");
    // The original and the three copies of the first press.
    EXPECT_EQ(Count(S("SELECT COUNT(*) FROM OC_NOM")), 4);
    EXPECT_EQ(notices.refreshed.count(S("OC_NOM")), 2);
}

TEST_P(OCRegisterButtons, ACopyNotFoundStopsTheRunAndLeavesNothingOfIt)
{
    auto f = Open("OC_NOM");
    // A failing table query is left out of its copy; the copy keeps the others.
    MakeStore({{S("OC_DUB_COMP"), S("INSERT INTO NO_SUCH_TABLE (COD) VALUES (CAST(:COD_NEW AS INTEGER))")}});
    // This run makes card 6, which the counts further down rely on.
    dialogs.count = 1;
    prompts.Answer(mrOk, S("При дублировании произошли ошибки"));
    Press(*f, "DUBBING_CARD");
    EXPECT_TRUE(prompts.AllAnswered());
    // The failure in the OC_COMP query must not undo the rest: the OC_ZDAN row made in the same
    // copy stays.
    EXPECT_EQ(Count(S("SELECT COUNT(*) FROM OC_ZDAN WHERE COD = 6")), 1);
    EXPECT_EQ(Count(S("SELECT COUNT(*) FROM OC_COMP WHERE COD = 6")), 0);

    // The query itself succeeds, but it makes card 50 with the number XXXXXX, so the new copy is
    // not found under the number expected. Two copies are asked for, and the run ends at the
    // first.
    MakeStore({{S("OC_DUB_NOM"), S("INSERT INTO OC_NOM (COD, INW, PROD_NAME) VALUES (50, 'XXXXXX', 'Не та')")}});
    dialogs.count = 2;
    prompts.Answer(mrOk, S("Дублирование остановлено: копия 1 не найдена"));
    Press(*f, "DUBBING_CARD");
    EXPECT_TRUE(prompts.AllAnswered());
    // These are card 5 and copy 6; card 50 was rolled back. The six movements below are three of
    // the original and three of copy 6.
    EXPECT_EQ(Count(S("SELECT COUNT(*) FROM OC_NOM")), 2);
    EXPECT_EQ(Count(S("SELECT COUNT(*) FROM OC_MOVE")), 6);

    // An empty register and a view-only one ask nothing.
    dialogs.asked = 0;
    f->table.FViewOnly = true;
    prompts.Answer(mrOk, S("У Вас доступ к этой команде только для чтения"));
    Press(*f, "DUBBING_CARD");
    db->Execute(S("DELETE FROM OC_NOM"));
    // The cards were deleted past the form already open, so a new one is opened on the empty
    // register.
    auto empty = Open("OC_NOM");
    prompts.Answer(mrOk, S("Выберите запись, которую следует продублировать!"));
    Press(*empty, "DUBBING_CARD");
    EXPECT_TRUE(prompts.AllAnswered());
    // Both refusals come before the question for the number of copies.
    EXPECT_EQ(dialogs.asked, 0);
}

TEST_P(OCRegisterButtons, ThePopupItemsHaveTheirKeysAndAreGreyedOutsideTheOpenPeriod)
{
    // The open period is 200401. An empty viewed period leaves the items enabled, while 200312
    // greys the calculating and changing items; the posting items stay enabled. A window that is
    // not a tree gets no tree items, and OC_GROUP adds none even to a tree.
    const struct {
        const char* table;
        const char* viewed;  // the period the form shows
        bool tree;
        QStringList items, treeItems;
    } cases[] = {
        {"OC_AMORT", "", true,
         {S("-"), S("Рассчитать амортизацию|CTRL+F2"), S("Проводка в ЖХО...|CTRL+SHIFT+F2"), S("Удалить проводку...|Ctrl+Del")},
         {S("-"), S("Рассчитать амортизацию|CTRL+F3")}},
        {"OC_AMORT", "200312", true,
         {S("-"), S("Рассчитать амортизацию|CTRL+F2|off"), S("Проводка в ЖХО...|CTRL+SHIFT+F2"), S("Удалить проводку...|Ctrl+Del")},
         {S("-"), S("Рассчитать амортизацию|CTRL+F3|off")}},
        {"OC_AMORT", "", false,
         {S("-"), S("Рассчитать амортизацию|CTRL+F2"), S("Проводка в ЖХО...|CTRL+SHIFT+F2"), S("Удалить проводку...|Ctrl+Del")},
         {}},
        {"OC_PROB", "200312", true, {S("-"), S("Изменить запись|CTRL+F2|off")}, {S("-"), S("Изменить таблицу|CTRL+F3|off")}},
        {"OC_GROUP", "", true, {S("-"), S("Только группы из реестра|CTRL+F2|check")}, {}},
        {"OC_NOM", "", true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.viewed);
        // Both viewed periods get the same value, so a case need not say which of them its table
        // reads.
        period.AmortViewPeriod = period.ProbegViewPeriod = S(c.viewed);
        auto f = Open(c.table);
        // Set before the items are added, because that is when the kind of window matters.
        f->window.tree = c.tree;
        AddOCPopupItems(f->com);
        EXPECT_EQ(f->window.items, c.items);
        EXPECT_EQ(f->window.treeItems, c.treeItems);
    }
    period.AmortViewPeriod = period.ProbegViewPeriod = QString();
    // The posting items reach the entries.
    auto f = Open("OC_AMORT");
    AddOCPopupItems(f->com);
    // By order of adding, 0 calculates, 1 posts and 2 deletes; the separator has no action. Unlike
    // the TO_GX button of OC_AMORT, the menu's posting item does reach the entries.
    ASSERT_EQ(f->window.runs.size(), 3u);
    f->window.runs[1]();
    f->window.runs[2]();
    EXPECT_EQ(entries.calls, (QStringList{S("post OC_AMORT"), S("delete OC_AMORT")}));
}

TEST_P(OCRegisterButtons, TheRegisterGroupsFilterKeepsTheOtherFilters)
{
    for (const char* sql : {"INSERT INTO OC_GROUP (COD, SUBCOD, PRIZNAK) VALUES (1, 3, 1)",
                            "INSERT INTO OC_GROUP (COD, SUBCOD, PRIZNAK) VALUES (2, 3, 0)",
                            "INSERT INTO OC_GROUP (COD, SUBCOD, PRIZNAK) VALUES (4, 5, 1)"})
        db->Execute(S(sql));
    // Starts from the first row, so the result does not depend on where the filter left the
    // cursor. Afterwards the cursor stands past the last row.
    auto rows = [](TXTable& t) {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(S("COD")).AsString();
        return out;
    };
    // Codes 1 and 2 share SUBCOD 3; codes 1 and 4 have PRIZNAK 1. With SUBCOD=3 set beforehand,
    // switching on leaves just 1, and switching off must bring back 1 and 2 but not 4. The item
    // may therefore remove its own condition and nothing else.
    const struct {
        const char* before;  // another filter of the table, none when empty
        const char* on;
        QStringList shown;
        const char* off;
        QStringList after;
    } cases[] = {
        {"SUBCOD=3", "(SUBCOD=3) AND (PRIZNAK=1)", {S("1")}, "(SUBCOD=3)", {S("1"), S("2")}},
        {"", "(PRIZNAK=1)", {S("1"), S("4")}, "", {S("1"), S("2"), S("4")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        auto f = Open("OC_GROUP");
        if (*c.before) {
            // The earlier filter goes in through ServFilters, whose GetSQL puts it in brackets;
            // the item's condition is later joined to it with AND.
            f->table.ServFilters.Add(S(c.before));
            f->table.SetFilter(f->table.ServFilters.GetSQL());
            f->table.SetXFiltered(true);
        }
        AddOCPopupItems(f->com);
        // Calling an empty std::function throws, so the check item's presence is asserted first.
        ASSERT_TRUE(f->window.check);
        f->window.check(true);
        EXPECT_EQ(f->table.Filter(), S(c.on));
        EXPECT_EQ(rows(f->table), c.shown);
        f->window.check(false);
        EXPECT_EQ(f->table.Filter(), S(c.off));
        EXPECT_EQ(rows(f->table), c.after);
    }
}

TEST_P(OCRegisterButtons, CurrencyColumnsTakeTheCurrencyOrAreHidden)
{
    (void)CfgOCValue(S("cfg_OCusd"));
    // With currency on, EUR replaces ВАЛ at each place in a title, so "ВАЛ и ВАЛ" becomes "EUR и
    // EUR"; a column already hidden stays hidden and keeps its title. With currency off, the
    // columns with ВАЛ are hidden. A title without ВАЛ is left alone either way.
    const struct {
        bool on;
        QStringList titles;
    } cases[] = {
        {false, {S("Стоимость ВАЛ|hidden"), S("ВАЛ и ВАЛ|hidden"), S("Износ ВАЛ|hidden"), S("Наименование")}},
        {true, {S("Стоимость EUR"), S("EUR и EUR"), S("Износ ВАЛ|hidden"), S("Наименование")}},
    };
    for (const auto& c : cases) {
        // The values are changed in the loaded settings directly, without a WriteStr to the
        // configuration.
        Setting(1, u"cfg_OCUsOut").Value = TMValue(c.on);
        Setting(1, u"cfg_OCusd").Value = TMValue(S("EUR"));
        // Built anew for each case, because ApplyCurrencyColumns changes titles and flags in
        // place.
        TTfInfo info;
        for (const char* title : {"Стоимость ВАЛ", "ВАЛ и ВАЛ", "Износ ВАЛ", "Наименование"}) {
            TTfColumn* col = info.Columns.Add();
            col->ColTitle = S(title);
            col->Hidden = S(title) == S("Износ ВАЛ");
        }
        ApplyCurrencyColumns(info);
        QStringList titles;
        for (int i = 0; i < info.Columns.Count(); ++i)
            titles << info.Columns.GetItem(i)->ColTitle + (info.Columns.GetItem(i)->Hidden ? S("|hidden") : QString());
        EXPECT_EQ(titles, c.titles) << c.on;
    }
}

// Runs each test above on both servers, with the driver's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, OCRegisterButtons, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace
