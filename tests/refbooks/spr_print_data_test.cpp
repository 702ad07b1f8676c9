// The print data of reference books on each server: the arrays a partner's, an employee's and
// any other book's row offers, each opened on the row and walked as the printing side walks
// it, and the requests outside the protocol.

#include "accounting/doc_types_fixture.h"
#include "tableforms/places_fixture.h"
#include "support/scripted_prompts.h"

#include "refbooks/spr_print_data.h"
#include "screenforms/doc_data_function.h"
#include "tableforms/field_actions.h"
#include "tableforms/prt_masob.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

#include <memory>

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// Drives the print data through its single entry point, FPrtTmplSpr, with the requests the
// printing side sends. A case makes the printed row with MakeRow, fills list with Register, and
// reads arrays with Walk. Register and Release come in pairs on the same row, and MakeRow and
// TearDown release whatever is still registered. The tables and table forms made in SetUp decide
// which arrays are offered.
class SprPrintDataTest : public DocTypesTest {
public:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        params.params.Register(*cfg);
        TTblInfo acc;
        Info(acc, "DOP_ACC");
        AddField(acc, "COD1", 0, 0, 0, {}, 11);
        AddField(acc, "RS1", 1, 20);
        AddField(acc, "PR_VAL", 1, 1);
        // PR_VAL sorts the accounts: empty or blank puts one in the rouble list, "$" in the
        // currency list, and "E" in neither, so E-12-4 shows only in the full list. The account of
        // partner 13 must not appear for partner 12.
        MakeTable(acc, {{12, Q("R-12-1"), QVariant()},
                        {12, Q("R-12-2"), Q(" ")},
                        {12, Q("V-12-3"), Q("$")},
                        {12, Q("E-12-4"), Q("E")},
                        {13, Q("V-13-1"), Q("$")}});

        TTblInfo debts;
        Info(debts, "ZADOLZ_TMP");
        AddField(debts, "SIDE", 1, 1);
        AddField(debts, "TYPE_P", 0, 0, 0, {}, 11);
        AddField(debts, "NPP", 0, 0, 0, {}, 11);
        AddField(debts, "RS1", 1, 20);
        TTblIndex* byNpp = debts.Indexes.Add();
        byNpp->Name = QStringLiteral("ZADOLZ_NPP");
        byNpp->Key = QStringLiteral("NPP");
        // SIDE and TYPE_P together pick the array: D with 1 gives ZADOLZ_GP_D, K with 3 gives
        // ZADOLZ_EP_K. The row with NPP 2 is inserted before the one with NPP 1, so a walk in
        // insertion order would fail the case.
        MakeTable(debts, {{Q("D"), 1, 2, Q("gp-d-2")}, {Q("D"), 1, 1, Q("gp-d-1")}, {Q("D"), 2, 3, Q("ao-d")},
                          {Q("D"), 3, 4, Q("ep-d")}, {Q("K"), 1, 5, Q("gp-k")}, {Q("K"), 2, 6, Q("ao-k")},
                          {Q("K"), 3, 7, Q("ep-k")}});

        TTblInfo nazn;
        Info(nazn, "NAZN");
        AddField(nazn, "TAB_NZ", 1, 10);
        AddField(nazn, "RS1", 1, 20);
        TTblIndex* byTabNz = nazn.Indexes.Add();
        byTabNz->Name = QStringLiteral("NAZN_TAB");
        byTabNz->Key = QStringLiteral("TAB_NZ");
        // Employee 00007 has two rows with one of 00008 between them, so a missing filter shows up
        // as an extra row.
        MakeTable(nazn, {{Q("00007"), Q("назначение 7")}, {Q("00008"), Q("назначение 8")}, {Q("00007"), Q("перевод 7")}});

        TTblInfo pers;
        Info(pers, "PERS_ATT");
        AddField(pers, "TAB_NZ", 1, 10);
        AddField(pers, "RS1", 1, 20);
        TTblIndex* persTabNz = pers.Indexes.Add();
        persTabNz->Name = QStringLiteral("PERS_ATT_TAB");
        persTabNz->Key = QStringLiteral("TAB_NZ");
        MakeTable(pers, {{Q("00007"), Q("аттестация 7")}});

        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        // Saves one table form to the store. A keyed form is restricted by TAB_NZ, the field that
        // ties its rows to an employee.
        auto form = [&](const char* alias, const char* table, const char* title, bool keyed) {
            TTfInfo info;
            info.TfAlias = QLatin1String(alias);
            info.TblAlias = QLatin1String(table);
            info.Title = Q(title);
            if (keyed) {
                info.Restrict.KeyField[0] = QStringLiteral("TAB_NZ");
                info.Restrict.NumKeyFields = 1;
            }
            info.Save(store, -1, false);
        };
        // The form is called GRIDN but shows NAZN, so the form alias and table alias of the
        // offered array differ. NAZN_TOO is a second form over that same table.
        form("GRIDN", "NAZN", "Назначения", true);
        form("PERSONAL_ATT", "PERS_ATT", "Аттестации", true);
        form("NAZN_TOO", "NAZN", "Назначения еще раз", true);
        form("SPR_NOM", "DOP_ACC", "Номенклатура", false);
        form("DOP_ACC", "DOP_ACC", "Расчетные счета", false);
        form("ZADOLZ_TMP", "ZADOLZ_TMP", "Задолженность", false);
        // The store is closed before the manager is pointed at it, so the manager reads a finished
        // file.
        store.Close();
        GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        // Marks the list as not loaded, so that forms are read from the new file and not kept from
        // an earlier one.
        GetTfMan()->ListLoaded = false;
        ASSERT_TRUE(cfg->SetStr(QStringLiteral("cfg_grids"), QStringLiteral("PERSONAL_ATT;NAZN_TOO;MISSING")));
    }
    void TearDown() override
    {
        // Release comes before row.reset, because the release request still passes the row.
        Release();
        row.reset();
        // The form manager is reached through a global function and outlives the case, so its
        // list, file name and loaded flag are put back for the next one.
        GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        DocTypesTest::TearDown();
    }

    void Info(TTblInfo& info, const char* alias)
    {
        info.Alias = info.PhysicalName = QLatin1String(alias);
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
    }
    // The printed row's array: of the book's table form, with the places (name, value).
    void MakeRow(const char* book, const std::vector<std::pair<const char*, TMValue>>& places)
    {
        // Arrays registered for the previous row are released while that row still exists; the
        // assignment below destroys it.
        Release();
        row = std::make_unique<TMasOb>();
        row->FormAlias = QLatin1String(book);
        for (const auto& [name, value] : places) {
            const QString full = QString::fromUtf8(name);
            // "_FIELDS@COD1" becomes the parts "_FIELDS" and "COD1", and the second part is passed
            // twice. Without an @ the position is -1, and both parts are the whole name.
            const qsizetype at = full.indexOf(u'@');
            row->AddMesto(MakePlace(full.left(at), full.mid(at + 1), value, full.mid(at + 1)));
        }
    }
    // Every request gets a freshly made environment, so nothing is carried from one to the next
    // through it. The meaning of array and argument depends on the code: registering takes the row
    // and the list, opening the row and one array, and walking the array alone.
    qintptr Request(int code, TMasOb* array, void* argument)
    {
        const TFieldActionEnv env = InitFieldActionEnv();
        return FPrtTmplSpr(&env, code, array, argument);
    }
    // Asks first whether the row is served, then has the list filled. Each array comes back as
    // "name|caption|form alias|table alias", in the order offered, so a changed order fails the
    // comparison too.
    QStringList Register()
    {
        EXPECT_EQ(Request(ddrServes, row.get(), nullptr), 1);
        EXPECT_EQ(Request(ddrRegister, row.get(), &list), 1);
        registered = true;
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << QStringList{list[i]->PrtAlias, list[i]->Caption, list[i]->FormAlias, list[i]->TableAlias}.join(u'|');
        return out;
    }
    // Does nothing unless Register ran, so it can be called at any point and more than once. It
    // passes the current row, which must still be the one that was registered, and expects the
    // list to come back empty.
    void Release()
    {
        if (!registered) return;
        EXPECT_EQ(Request(ddrRelease, row.get(), &list), 1);
        EXPECT_EQ(list.Count(), 0);
        registered = false;
    }
    TPrtMasob& Array(const char* name)
    {
        TPrtMasob* found = FindPrtMasob(list, QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return *found;
    }
    // Opens the array on the row and walks it: the RS1 of each row.
    QStringList Walk(const char* name)
    {
        TPrtMasob& array = Array(name);
        // Building and opening take the printed row along with the array, because the row's places
        // supply the value that the array is filtered by.
        EXPECT_EQ(Request(ddrBuild, row.get(), &array), 1);
        EXPECT_EQ(Request(ddrOpen, row.get(), &array), 1);
        QStringList out;
        EXPECT_EQ(Request(ddrFirst, &array, nullptr), 1);
        // The guard ends the loop after 50 rows should the end never be reported; the longest
        // expected walk has four.
        for (int guard = 0; Request(ddrEof, &array, nullptr) == 0 && guard < 50; ++guard) {
            // Places are filled by the load request, so RS1 is read only after it, once for each
            // row.
            EXPECT_EQ(Request(ddrLoad, &array, nullptr), 1);
            TMesto* rs = array.FindByField(QStringLiteral("RS1"));
            // A question mark stands for a row whose array has no RS1 place, which keeps the
            // number of rows visible in a failed comparison.
            out << (rs ? rs->Value.AsText().trimmed() : QStringLiteral("?"));
            EXPECT_EQ(Request(ddrNext, &array, nullptr), 1);
        }
        return out;
    }

    // The package's settings with cfg_grids, read afresh before the parameter database loads.
    FreshConfigParams params;
    // Owned here, while requests receive only the raw pointer; it has to live until Release has
    // run.
    std::unique_ptr<TMasOb> row;
    TTovsList list;
    bool registered = false;
};

TEST_P(SprPrintDataTest, APartnerOffersItsAccountsAndDebtorsAndEachOpensOnThePartner)
{
    ASSERT_NO_FATAL_FAILURE(MakeRow("PL_TR", {{"_FIELDS@COD1", TMValue(12)}}));
    // The nomenclature leads, followed by three arrays over DOP_ACC and six over ZADOLZ_TMP.
    // Arrays over one table share its form and differ only in name, caption and the rows they let
    // through.
    EXPECT_EQ(Register(), (QStringList{Q("SPR_NOM|Номенклатурный справочник|SPR_NOM|SPR_NOM"),
                                       Q("DOP_ACC|Перечень расчетных счетов|DOP_ACC|DOP_ACC"),
                                       Q("DOP_ACC_R|Перечень рублевых счетов|DOP_ACC|DOP_ACC"),
                                       Q("DOP_ACC_V|Перечень валютных счетов|DOP_ACC|DOP_ACC"),
                                       Q("ZADOLZ_GP_D|Гос. предприятия-дебиторы|ZADOLZ_TMP|ZADOLZ_TMP"),
                                       Q("ZADOLZ_AO_D|Акционерные общ.-дебиторы|ZADOLZ_TMP|ZADOLZ_TMP"),
                                       Q("ZADOLZ_EP_D|Прочие дебиторы|ZADOLZ_TMP|ZADOLZ_TMP"),
                                       Q("ZADOLZ_GP_K|Гос. предприятия-кредиторы|ZADOLZ_TMP|ZADOLZ_TMP"),
                                       Q("ZADOLZ_AO_K|Акционерные общ.-кредиторы|ZADOLZ_TMP|ZADOLZ_TMP"),
                                       Q("ZADOLZ_EP_K|Прочие кредиторы|ZADOLZ_TMP|ZADOLZ_TMP")}));
    const struct {
        const char* name;
        QStringList rows;
    } cases[] = {
        {"DOP_ACC", {Q("R-12-1"), Q("R-12-2"), Q("V-12-3"), Q("E-12-4")}},
        {"DOP_ACC_R", {Q("R-12-1"), Q("R-12-2")}},
        {"DOP_ACC_V", {Q("V-12-3")}},
        // The debtors and creditors by side and kind, in the order of NPP.
        {"ZADOLZ_GP_D", {Q("gp-d-1"), Q("gp-d-2")}},
        {"ZADOLZ_AO_D", {Q("ao-d")}},
        {"ZADOLZ_EP_D", {Q("ep-d")}},
        {"ZADOLZ_GP_K", {Q("gp-k")}},
        {"ZADOLZ_AO_K", {Q("ao-k")}},
        {"ZADOLZ_EP_K", {Q("ep-k")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each array is walked to its end twice, so a position or filter left over from the first
        // walk would change the second result.
        EXPECT_EQ(Walk(c.name), c.rows);
        // Opening it again starts afresh.
        EXPECT_EQ(Walk(c.name), c.rows);
    }
    // Command 7 answers the end-of-data flag of the array's table.
    TPrtMasob& accounts = Array("DOP_ACC_V");
    // This array holds the single row V-12-3, so the end flag is 0 after the first request and 1
    // after one step.
    ASSERT_EQ(Request(ddrOpen, row.get(), &accounts), 1);
    EXPECT_EQ(Request(ddrFirst, &accounts, nullptr), 1);
    EXPECT_EQ(Request(ddrEof, &accounts, nullptr), 0);
    EXPECT_EQ(Request(ddrNext, &accounts, nullptr), 1);
    EXPECT_EQ(Request(ddrEof, &accounts, nullptr), 1);
}

TEST_P(SprPrintDataTest, AQuoteInThePartnersCodeStaysOneValueOfTheFilter)
{
    // A code place holding text with quotes is one constant of the filter: it is compared with
    // COD1 as a whole (and refused as no number), never read as more conditions.
    ASSERT_NO_FATAL_FAILURE(MakeRow("PL_TR", {{"_FIELDS@COD1", TMValue(Q("12' Or '1'='1"))}}));
    // Called only to fill the list; the offered arrays are checked in the case above.
    Register();
    TPrtMasob& accounts = Array("DOP_ACC");
    try {
        // Opening is where the place's value meets the filter, so the refusal is expected from
        // this request.
        Request(ddrOpen, row.get(), &accounts);
        ADD_FAILURE() << "the filter took the text";
    } catch (const std::exception& e) {
        // The message shows the value as a quoted constant with each inner quote doubled: 12' Or
        // '1'='1 appears as '12'' Or ''1''=''1'.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(Q("'12'' Or ''1''=''1' нельзя сравнить с полем 'COD1'")))
            << e.what();
    }
}

TEST_P(SprPrintDataTest, AnEmployeeOffersHisTablesAndTheStaffGridsOfTheSetting)
{
    // An employee is identified by the place TAB_NZ under KADRY, where a partner has COD1 under
    // _FIELDS. The number is text, zeros included.
    ASSERT_NO_FATAL_FAILURE(MakeRow("KADRY", {{"KADRY@TAB_NZ", TMValue(Q("00007"))}}));
    // GRIDOTP and DETY are not installed; NAZN_TOO shows NAZN and MISSING does not exist.
    EXPECT_EQ(Register(), (QStringList{Q("SPR_NOM|Номенклатурный справочник|SPR_NOM|SPR_NOM"),
                                       Q("NAZN|Перечень назначений|GRIDN|NAZN"),
                                       Q("PERSONAL_ATT|Аттестации|PERSONAL_ATT|PERS_ATT")}));
    // Of the three NAZN rows, the one of 00008 is left out.
    EXPECT_EQ(Walk("NAZN"), (QStringList{Q("назначение 7"), Q("перевод 7")}));
    EXPECT_EQ(Walk("PERSONAL_ATT"), QStringList{Q("аттестация 7")});

    // A setting whose first entry is blank offers no staff grids.
    ASSERT_TRUE(cfg->SetStr(QStringLiteral("cfg_grids"), QStringLiteral(" ;PERSONAL_ATT")));
    // Making the row again releases the arrays of the first registration, and the Register below
    // then works with the changed setting.
    ASSERT_NO_FATAL_FAILURE(MakeRow("KADRY", {{"KADRY@TAB_NZ", TMValue(Q("00007"))}}));
    // NAZN stays, since it does not come from the setting; only the grid named there is gone.
    EXPECT_EQ(Register(), (QStringList{Q("SPR_NOM|Номенклатурный справочник|SPR_NOM|SPR_NOM"),
                                       Q("NAZN|Перечень назначений|GRIDN|NAZN")}));
}

TEST_P(SprPrintDataTest, AnyOtherBookOffersTheNomenclatureAndUnknownRequestsAnswerNothing)
{
    ASSERT_NO_FATAL_FAILURE(MakeRow("OTDEL", {}));
    EXPECT_EQ(Register(), QStringList{Q("SPR_NOM|Номенклатурный справочник|SPR_NOM|SPR_NOM")});
    // Codes outside the protocol answer 0 and leave the registered list as it was, with its one
    // array.
    for (int code : {9, 42, -1}) EXPECT_EQ(Request(code, row.get(), &list), 0) << code;
    EXPECT_EQ(list.Count(), 1);
    // Without the nomenclature's table form nothing is offered.
    Release();
    // The forms already loaded are dropped and the manager is pointed at a store that has a sign
    // but no forms.
    GetTfMan()->GetList().Clear();
    TConfigBase store;
    ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN2.DAT"))));
    store.SetSign(2, QStringLiteral("TF"));
    store.Close();
    GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN2.DAT"));
    GetTfMan()->ListLoaded = false;
    ASSERT_NO_FATAL_FAILURE(MakeRow("OTDEL", {}));
    // Register still expects both requests to answer 1, so the book counts as served and only its
    // list is empty.
    EXPECT_EQ(Register(), QStringList());
}

TEST(SprPrintArrays, TheInstallationsTableParsesAndABadLineIsNamed)
{
    EXPECT_EQ(SprPrintArrays().size(), 13u);
    // The heading names two columns and the line below it has three, which the parser refuses with
    // an exception.
    EXPECT_THROW(ParseSprPrintArrays(QStringLiteral("OWNER\tNAME\nPL_TR\tDOP_ACC\tx\n")), Exception);
}

// Every case of the fixture runs once on SQLite and once on Firebird; the parsing test above needs
// no database and runs once.
INSTANTIATE_TEST_SUITE_P(Drivers, SprPrintDataTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
