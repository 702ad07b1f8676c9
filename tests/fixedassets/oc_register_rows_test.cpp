// The register's set-up of its forms (trees, periods, captions, view-only windows, marked
// fields, the card register's local copy) and its new rows on each server: refusals, keys
// in the first field, a key another row has, and two users adding cards at once.

#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_keys.h"
#include "fixedassets/oc_register_steps.h"
#include "oc_fixture.h"
#include "common/mvalue.h"
#include "platform/base/exception.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }
constexpr int N = TblKind::Number, C = TblKind::Character;

class OCRegisterRows : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        if (HasFailure()) return;
        RegisterOCComponents();
        period.CurPeriod = S("202612");
        // The operations reference the card and movement windows share.
        DescribeTable(S("OC_MOVES"), {{S("COD"), N, 0, 0}, {S("OPER_TYPE"), C, 10, 0}});
        // The groups' tables of the trees.
        for (const char* groups : {"OC_GROUP", "OTDEL", "OC_GRPCOMPS"})
            DescribeTable(QLatin1String(groups), {{S("COD"), C, 10, 0}, {S("SUBCOD"), C, 10, 0}});
    }
    void TearDown() override
    {
        OCRegisterSteps() = TOCRegisterSteps{};
        FreeOCComponents();
        OCTest::TearDown();
    }
    static std::unique_ptr<TTfCom> Window(const char* form)
    {
        TTfCom* registered = GetTfMan()->FindTfCom(QLatin1String(form), QLatin1String(kOCTableType), false);
        EXPECT_NE(registered, nullptr);
        return TTfCom::CreateClone(*registered);
    }
    QStringList Keys(const char* table, const char* field)
    {
        TQuery q;
        q.DatabaseName = S("TRAMIN");
        q.SQL << QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QLatin1String(field), QLatin1String(table));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString().trimmed();
        return out;
    }
    // A table with a unique first field, opened with the register's row events.
    void MakeKeyed(const char* alias, int keyKind, int keyLength, int keySubtype = 0, bool uniqueName = false)
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = QLatin1String(alias);
        info.Database = S("TRAMIN");
        info.ServerKind = static_cast<quint8>(Kind());
        AddField(info, S("COD"), keyKind, keyLength, 0, {}, keySubtype);
        AddField(info, S("NAME"), C, 20);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = QLatin1String(alias) + S("_PK");
        pk->Key = S("COD");
        pk->Primary = pk->Unique = true;
        if (uniqueName) {
            TTblIndex* x = info.Indexes.Add();
            x->Name = QLatin1String(alias) + S("_NAME");
            x->Key = S("NAME");
            x->Unique = true;
        }
        SaveDescribed(info);
    }
    static void Hook(TXTable& t)
    {
        t.XOnNewRecord = [](TDataSet& d) { OCRegisterNewRecord(*GetTfOC(), d); };
        t.XBeforePost = [](TDataSet& d) { OCRegisterBeforePost(*GetTfOC(), d); };
    }
};

// What OnInit makes of a description without a tree of its own, row by row of its table.
TEST_P(OCRegisterRows, EachRegisterFormIsSetUpByItsTableAndFormAlias)
{
    period.AmortViewPeriod = S("202611");
    period.ProbegViewPeriod = S("202612");
    OCSvodCond().Conditions = S("+---");
    OCSvodCond().Period = S("202612");
    int enabled = 0, currency = 0;
    OCRegisterSteps().EnableCardFieldEvents = [&](TXTable&, bool on) { enabled += on ? 1 : 0; };
    OCRegisterSteps().ApplyCurrencyColumns = [&](TTfCom&) { ++currency; };
    ScriptedPrompts prompts;

    const struct {
        const char* table;
        const char* form;
        int storedTree;
        int tree;
        const char* groupTable;
        const char* groupField;  // the group's field of the form's table (mode 2) or of the groups (mode 1)
        const char* caption;     // the caption after the title "Т"
        bool viewOnly;
        const char* extra;       // the additional selection condition
        bool byRestrict;
    } cases[] = {
        {"OC_NOM", "OC_NOM", 0, 2, "OC_GROUP", "SUBCOD", "Т по группам", false, "", false},
        {"OC_NOM", "OC_NOMO", 0, 2, "OTDEL", "OTDEL", "Т по отделам", false, "", false},
        // A stored tree stays; the caption is still the register's.
        {"OC_NOM", "OC_NOM", 1, 1, "", "", "Т по группам", false, "", false},
        {"OC_NOM", "OC_FSOU", 0, 0, "", "", "Т (просмотр)", true, "", false},
        // The run's result by departments, and by amortisation accounts with the groups.
        {"OC_AMORT", "OC_AMORT", 0, 2, "OTDEL", "OTDEL", "Т  Ноябрь 2026 г.", true, "", true},
        {"OC_AMORT_CH", "OC_AMORT_CH", 0, 2, "OC_GROUP", "SUBCOD", "Т  Ноябрь 2026 г.", true, "", true},
        {"OC_PROB", "OC_PROB", 0, 2, "OTDEL", "OTDEL", "Т по отделам  Декабрь 2026 г.", false, "", false},
        {"OC_MOVE", "OC_MOVE", 0, 2, "OC_GROUP", "SUBCOD", "", false, "", false},
        {"OC_CHIFR", "OC_CHIFR", 0, 2, "OC_GROUP", "SUBCOD", "", false, "PRIZNAK = 1", false},
        {"OC_GROUP", "OC_GROUP", 0, 1, "", "SUBCOD", "", false, "", false},
        {"OC_ASVOD", "OC_ASVOD", 1, 2, "OTDEL", "OTDEL", "Т  Декабрь 2026 г.", true, "", false},
        {"OC_FORMULA", "OC_FORMULA", 0, 0, "", "", "", false, "", false},
        {"SPR_COD", "SPR_COD", 0, 0, "", "", "", false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "/" + c.form + "/" + std::to_string(c.storedTree));
        TTblInfo desc;
        desc.Alias = desc.PhysicalName = QLatin1String(c.table);
        desc.Database = S("TRAMIN");
        for (const char* f : {"COD", "SUBCOD", "OTDEL", "PERIOD", "FORMULA", "TEMPTABLE_FORM", "PRIZNAK", "GR_NAME"})
            AddField(desc, QLatin1String(f), C, 10);
        if (c.table == std::string("OC_PROB")) {
            // The period leads an index: the form is restricted to it by key.
            TTblIndex* x = desc.Indexes.Add();
            x->Name = S("OC_PROB_X");
            x->Key = S("PERIOD;OTDEL");
        }
        TXTable table;
        table.SetTblInfo(desc);
        TTfInfo info;
        info.TblAlias = QLatin1String(c.table);
        info.TfAlias = QLatin1String(c.form);
        info.Title = S("Т");
        info.TreeMode = quint8(c.storedTree);
        for (const char* f : {"FORMULA", "TEMPTABLE_FORM", "PRIZNAK"}) info.Columns.Add()->FieldAlias = QLatin1String(f);
        auto com = Window(c.form);
        com->Info = &info;
        com->Table = &table;
        com->OnInit(*com);
        EXPECT_EQ(info.TreeMode, c.tree);
        if (c.storedTree == 0 || c.table == std::string("OC_ASVOD")) {
            EXPECT_EQ(info.GroupTable, QLatin1String(c.groupTable));
            EXPECT_EQ(c.tree == 1 ? info.GroupField : info.GroupTableCodeField, QLatin1String(c.groupField));
        }
        // The window shows the component's caption, else the description's.
        const QString caption = QString::fromUtf8(c.caption);
        EXPECT_EQ(com->Caption().isEmpty() ? info.Title : com->Caption(), caption.isEmpty() ? S("Т") : caption);
        EXPECT_EQ(table.FViewOnly, c.viewOnly);
        EXPECT_EQ(info.ExtCondition, QLatin1String(c.extra));
        EXPECT_EQ(info.GroupByRestrict, c.byRestrict);
        if (c.table == std::string("OC_GROUP")) {
            EXPECT_EQ(info.MsgFirstPart, S("В справочнике групп основных средств"));
            EXPECT_EQ(info.MsgSecondPart, S("имеются подгруппы"));
            EXPECT_TRUE(table.TblInfo().FindField(S("TEMPTABLE_FORM"))->HandlerMarks[2]);
            EXPECT_TRUE(info.FindColumn(S("PRIZNAK"))->FieldValidateHandled);
            EXPECT_FALSE(info.FindColumn(S("PRIZNAK"))->CallLookupHandled);
        }
        if (c.table == std::string("OC_FORMULA")) {
            EXPECT_TRUE(info.FindColumn(S("FORMULA"))->CallLookupHandled);
            EXPECT_TRUE(table.TblInfo().FindField(S("FORMULA"))->HandlerMarks[0]);
        }
        if (c.table == std::string("OC_ASVOD")) {
            EXPECT_EQ(info.GroupFilterFlags, 1);
        } else if (c.tree == 2 && c.storedTree == 0) {
            EXPECT_EQ(info.GroupFilterFlags, 2);
        }
        com->Info = nullptr;
        com->Table = nullptr;
    }
    // The card fields' events of OC_NOM (twice and the stored tree), OC_NOMO, OC_AMORT,
    // OC_AMORT_CH, OC_PROB.
    EXPECT_EQ(enabled, 6);
    EXPECT_EQ(currency, 7);
    OCSvodCond() = TSvodCond{};
}

// A card register whose table lacks the group's field opens flat: the tree would find no
// cards in a group.
TEST_P(OCRegisterRows, WithoutTheGroupFieldTheFormStaysFlat)
{
    TTblInfo desc;
    desc.Alias = desc.PhysicalName = S("OC_NOM");
    AddField(desc, S("COD"), N);
    TXTable table;
    table.SetTblInfo(desc);
    TTfInfo info;
    info.TblAlias = info.TfAlias = S("OC_NOM");
    auto com = Window("OC_NOM");
    com->Info = &info;
    com->Table = &table;
    com->OnInit(*com);
    EXPECT_EQ(info.TreeMode, 0);
    EXPECT_FALSE(info.GroupByRestrict);
    com->Info = nullptr;
    com->Table = nullptr;
}

// The card register's local copy follows cfg_OC_NOM.
TEST_P(OCRegisterRows, TheCardCopyFollowsItsSetting)
{
    DescribeTable(S("OC_NOM"), {{S("COD"), N, 0, 0}, {S("SUBCOD"), N, 0, 0}});
    const struct {
        const char* value;
        bool copy;
        bool background;
    } cases[] = {{"0", false, false}, {"", false, false}, {"два", false, false}, {"1", true, false}, {"2", true, true}, {"5", true, true}};
    CfgOCValue(S("cfg_OC_NOM"));  // the settings are read once, before the values below
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Setting(1, u"cfg_OC_NOM").Value = TMValue(QString::fromUtf8(c.value));
        TXTable table;
        table.SetTblAlias(S("OC_NOM"));
        TTfInfo info;
        info.TblAlias = info.TfAlias = S("OC_NOM");
        auto com = Window("OC_NOM");
        com->Info = &info;
        com->Table = &table;
        com->OnInit(*com);
        auto* copy = dynamic_cast<TOCNCargo*>(com->TempCargo);
        EXPECT_EQ(copy != nullptr, c.copy);
        if (copy) {
            EXPECT_EQ(copy->Background, c.background);
            EXPECT_EQ(copy->SortMode, S("1"));
            EXPECT_TRUE(copy->UseFormFilter);
            EXPECT_TRUE(copy->NoLock);
            EXPECT_EQ(copy->Tag, 0);
            // The window hook stays the register's.
            ASSERT_TRUE(com->OnFormCreate);
            ASSERT_TRUE(com->OnDestroy);
            com->OnDestroy(*com);
            EXPECT_EQ(com->TempCargo, nullptr);
        }
        com->Info = nullptr;
        com->Table = nullptr;
    }
}

// New rows: the calculated tables refuse them, the others get the next key of their first
// field, formed with "0" in SPR_COD and a blank elsewhere; no key for a first field that
// numbers itself, or a date.
TEST_P(OCRegisterRows, NewRowsAreRefusedOrGetTheNextKey)
{
    MakeKeyed("SPR_COD", C, 4);
    MakeKeyed("OC_FORMULA", C, 4);
    MakeKeyed("OC_OTHER", N, 0);
    MakeKeyed("OC_AMORT", N, 0);
    MakeKeyed("OC_POCK", N, 0);
    DescribeTable(S("OC_DATED"), {{S("DAT"), TblKind::Date, 0, 0}, {S("NAME"), C, 20, 0}});
    for (const char* sql : {"INSERT INTO SPR_COD (COD) VALUES ('0007')", "INSERT INTO OC_FORMULA (COD) VALUES ('  12')",
                            "INSERT INTO OC_OTHER (COD) VALUES (41)"})
        db->Execute(S(sql));
    const struct {
        const char* table;
        bool refused;
        const char* key;  // the key the new row holds; empty for none
    } cases[] = {
        {"SPR_COD", false, "0008"}, {"OC_FORMULA", false, "  13"}, {"OC_OTHER", false, "42"},
        {"OC_AMORT", true, ""},     {"OC_POCK", false, ""},        {"OC_DATED", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        TXTable t;
        t.SetTblAlias(QLatin1String(c.table));
        Hook(t);
        t.Open();
        bool refused = false;
        try {
            t.Append();
        } catch (const EAbort&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused);
        if (refused) {
            EXPECT_EQ(t.State(), dsBrowse);
            continue;
        }
        EXPECT_EQ(t.Fields()[0].IsNull() ? QString() : t.Fields()[0].AsString(), QLatin1String(c.key));
        t.Cancel();
    }
}

// At the post a key the user typed stays when it is free and is renewed when another row has
// it; OC_POCK rows keep theirs.
TEST_P(OCRegisterRows, APostKeepsAFreeTypedKeyAndRenewsATakenOne)
{
    MakeKeyed("OC_NOM", N, 0);
    db->Execute(S("INSERT INTO OC_NOM (COD, NAME) VALUES (5, 'есть')"));
    TXTable t;
    t.SetTblAlias(S("OC_NOM"));
    t.XBeforePost = [](TDataSet& d) { OCRegisterBeforePost(*GetTfOC(), d); };
    t.Open();
    for (int typed : {3, 5}) {
        t.Append();
        t.FieldByName(S("COD")).SetAsInteger(typed);
        t.FieldByName(S("NAME")).SetAsString(QString::number(typed));
        t.Post();
    }
    EXPECT_EQ(Keys("OC_NOM", "COD"), (QStringList{S("3"), S("5"), S("6")}));
}

// Two users add cards at once: the other user stores a card under the same key after this
// one's key was chosen and before it is written; this card takes a fresh key and both are
// stored, under different keys.
TEST_P(OCRegisterRows, TwoUsersAddingCardsAtOnceGetDifferentKeys)
{
    MakeKeyed("OC_NOM", N, 0);
    db->Execute(S("INSERT INTO OC_NOM (COD, NAME) VALUES (1, 'старая')"));
    TXTable mine, other;
    for (TXTable* t : {&mine, &other}) {
        t->SetTblAlias(S("OC_NOM"));
        Hook(*t);
        t->Open();
    }
    mine.XBeforePost = [&](TDataSet& d) {
        OCRegisterBeforePost(*GetTfOC(), d);
        EXPECT_EQ(d.FieldByName(S("COD")).AsInteger(), 2);
        other.Append();
        other.FieldByName(S("NAME")).SetAsString(S("чужая"));
        other.Post();
    };
    mine.Append();
    mine.FieldByName(S("NAME")).SetAsString(S("моя"));
    mine.Post();
    EXPECT_EQ(Keys("OC_NOM", "COD"), (QStringList{S("1"), S("2"), S("3")}));
    TQuery q;
    q.DatabaseName = S("TRAMIN");
    q.SQL << S("SELECT NAME FROM OC_NOM WHERE COD = 3");
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsString().trimmed(), S("моя"));
}

// A row that no fresh key lets in (another unique value is taken) is tried three more times,
// then the database's error reaches the caller and nothing is stored.
TEST_P(OCRegisterRows, AfterThreeFreshKeysTheDatabaseErrorStands)
{
    MakeKeyed("OC_NOM", N, 0, 0, true);
    db->Execute(S("INSERT INTO OC_NOM (COD, NAME) VALUES (1, 'одна')"));
    TXTable t;
    t.SetTblAlias(S("OC_NOM"));
    Hook(t);
    t.Open();
    int errors = 0;
    t.OnPostError = [&](TDataSet&, EDatabaseError&, TDataAction& action) {
        ++errors;
        action = daFail;
    };
    t.Append();
    t.FieldByName(S("NAME")).SetAsString(S("одна"));
    EXPECT_THROW(t.Post(), EDBEngineError);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(t.FieldByName(S("COD")).AsInteger(), 2 + kOCKeyRetries);
    EXPECT_EQ(Keys("OC_NOM", "COD"), QStringList{S("1")});
    // The next post counts anew.
    t.FieldByName(S("NAME")).SetAsString(S("другая"));
    t.Post();
    EXPECT_EQ(Keys("OC_NOM", "COD").size(), 2);
}

// The add command: OC_NOMO refuses with the register's message, a read-only window with the
// rights' message; neither leaves a row.
TEST_P(OCRegisterRows, TheAddCommandRefusesByDepartmentsAndInReadOnlyWindows)
{
    MakeKeyed("OC_NOM", N, 0);
    const struct {
        const char* form;
        bool readOnly;
        const char* message;
    } cases[] = {
        {"OC_NOMO", false, "Добавления карточки основного средства осуществляется\nв режиме сортировки по группам."},
        {"OC_NOM", true, "У Вас доступ к этой команде только для чтения"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        TXTable t;
        t.SetTblAlias(S("OC_NOM"));
        t.Open();
        t.FViewOnly = c.readOnly;
        TTfInfo info;
        info.TblAlias = S("OC_NOM");
        info.TfAlias = QLatin1String(c.form);
        auto com = Window(c.form);
        com->Info = &info;
        com->Table = &t;
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QString::fromUtf8(c.message));
        EXPECT_THROW(com->OnPlusRecord(*com), EAbort);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown().back().text, QString::fromUtf8(c.message));
        EXPECT_EQ(t.State(), dsBrowse);
        com->Info = nullptr;
        com->Table = nullptr;
    }
}

// A new card's defaults that refuse it are shown once and drop the row.
TEST_P(OCRegisterRows, ARefusedDefaultIsShownAndDropsTheRow)
{
    MakeKeyed("OC_NOM", N, 0);
    OCRegisterSteps().OCNewRecordDefaults = [](TXTable&) { throw Exception(S("Не указаны группы.")); };
    TXTable t;
    t.SetTblAlias(S("OC_NOM"));
    Hook(t);
    t.Open();
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, S("Не указаны группы."));
    EXPECT_THROW(t.Append(), EAbort);
    EXPECT_EQ(prompts.Texts(), QStringList{S("Не указаны группы.")});
    EXPECT_EQ(t.State(), dsBrowse);
}

// The in-grid guard of the card register, and F7 where the register has no look-up.
TEST_P(OCRegisterRows, CardCellsAreEditedOnlyInTheScreenForm)
{
    auto com = Window("OC_NOM");
    for (const char* alias : {"OC_NOM", "OC_NOMO"}) {
        TTblInfo desc;
        desc.Alias = QLatin1String(alias);
        AddField(desc, S("COD"), N);
        TXTable t;
        t.SetTblInfo(desc);
        com->Table = &t;
        try {
            com->BeforeEditCell(*com);
            ADD_FAILURE() << alias;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), S("Изменять значения полей допускается только через экранную форму."));
        }
    }
    TTblInfo other;
    other.Alias = S("OC_GROUP");
    AddField(other, S("COD"), N);
    TXTable groups;
    groups.SetTblInfo(other);
    com->Table = &groups;
    EXPECT_NO_THROW(com->BeforeEditCell(*com));
    com->Table = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCRegisterRows, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
