// A new document's requisites on each server: the own partner and the two accounts by the
// type's settings in the three modes, the references a copy keeps, the clash of the two
// accounts told once, the advance part of an advance report from one and from three sources,
// the settlements journal's query by role pair, the journal rows taken with act-mode merging,
// and the register restricted to a partner's documents by the server.

#include "requisites_fixture.h"

#include "documents/osn_params.h"
#include "platform/db/query.h"
#include "tableforms/tf_table_setup.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

#include <set>

namespace {
using namespace requisites_test;

using DocRequisites = RequisitesTest;

// One call of FillDocRequisites: the type's settings, the places before it and what is expected
// after it. A place missing from before does not exist in the document, which differs from one
// that is there but unfilled.
struct CopyCase {
    const char* name;
    int mode;
    // In the cases "+" makes the enterprise the recipient (POL) and an empty text makes it the
    // payer (PLAT).
    const char* control;
    // The side that takes the cash account 50: "+" is the debit DOC@V_DBT, "-" the credit
    // DOC@C_KRT, and an empty text sets neither.
    const char* kas;
    // With "р" the accountable persons' account 71 goes to the debit; an empty text leaves it out.
    const char* ch71;
    std::map<QString, TMValue> before;
    // One flag for each offered title, in the order offered. No value means the list was
    // cancelled, or that no list is expected when offered is empty.
    std::optional<std::vector<bool>> answer;
    bool result;
    QStringList offered;  // the titles of the check list; empty: not asked
    // Only the places named here are compared, by their text; "<unfilled>" and "<null date>" stand
    // for values that have no text of their own.
    std::map<QString, QString> after;
    QStringList messages;
};

TEST_P(DocRequisites, TheOwnRequisitesAndTheKeptReferencesFollowTheModeAndTheTypesSettings)
{
    // A place holding this value counts as blank. Mode 3 fills such an account but keeps one that
    // has a value, while mode 0 overwrites both kinds.
    const TMValue unfilled;
    // A type of its own per server: the clash is told once per type and run.
    const int clashType = 100 + ServerKind();
    const QString clash = QStringLiteral("Счет кассы и счет подотчетных лиц типа документа %1 попадают в одно поле").arg(clashType);
    const std::map<QString, TMValue> partners = {
        {"PLAT@COD1", unfilled}, {"PLAT@PYR3", unfilled}, {"POL@COD1", unfilled}, {"POL@PYR3", unfilled}};
    // insert leaves a key that is already present alone, so a partner place given by a case would
    // win over the blank one added here.
    const auto with = [&](std::map<QString, TMValue> more) {
        more.insert(partners.begin(), partners.end());
        return more;
    };
    const std::map<QString, TMValue> prix = {{"PRIX@DOC_TYPE", TMValue(3)},
                                             {"PRIX@DOC_NOM", TMValue("П-7")},
                                             {"PRIX@DOC_ID", TMValue(44)},
                                             {"PRIX@DOC_DATE", TMValue(Day(2024, 3, 5))},
                                             {"DOC@C_KRT", TMValue("60")}};
    // The order of the cases matters: the third causes the clash message and the fourth, with the
    // same settings, checks that it does not come again. In the two-reference case the map sorts
    // PRIX before RASX, yet the expense order is offered first, so the order does not come from
    // the places. SNAR there has a number of blanks only and is not offered. In the fifth case the
    // cash account would be the credit, but the copied 60 stays, and the blank debit becomes 71.
    const CopyCase cases[] = {
        {"mode 0, the enterprise the recipient: POL, the cash account overwrites the debit", 0, "+", "+", "",
         with({{"DOC@V_DBT", TMValue("99")}}), std::nullopt, true, {},
         {{"POL@COD1", "21"}, {"POL@PYR3", "Наше предприятие"}, {"PLAT@PYR3", "<unfilled>"}, {"DOC@V_DBT", "50"}}, {}},
        {"mode 2, the enterprise the payer: PLAT, the cash account credit, the accountable persons debit", 2, "", "-", "р",
         with({{"DOC@V_DBT", unfilled}, {"DOC@C_KRT", TMValue("99")}}), std::nullopt, true, {},
         {{"PLAT@COD1", "21"}, {"PLAT@PYR3", "Наше предприятие"}, {"DOC@C_KRT", "50"}, {"DOC@V_DBT", "71"}}, {}},
        {"mode 0, both accounts on the debit: the accountable persons' last, the clash told", 0, "", "+", "р",
         with({{"DOC@V_DBT", unfilled}}), std::nullopt, true, {}, {{"DOC@V_DBT", "71"}}, {clash}},
        {"the clash is told once per type", 0, "", "+", "р", with({{"DOC@V_DBT", unfilled}}), std::nullopt, true, {},
         {{"DOC@V_DBT", "71"}}, {}},
        {"mode 3 keeps a credit account copied from the source and fills a blank debit", 3, "+", "-", "р",
         with({{"DOC@C_KRT", TMValue("60")}, {"DOC@V_DBT", unfilled}}), std::nullopt, true, {},
         {{"DOC@C_KRT", "60"}, {"DOC@V_DBT", "71"}, {"POL@COD1", "<unfilled>"}}, {}},
        {"mode 3, a cash receipt order not checked: its four places emptied", 3, "", "-", "", prix,
         std::vector<bool>{false}, true, {"Приходный кассовый ордер"},
         {{"PRIX@DOC_TYPE", "0"}, {"PRIX@DOC_NOM", ""}, {"PRIX@DOC_ID", "0"}, {"PRIX@DOC_DATE", "<null date>"}, {"DOC@C_KRT", "60"}},
         {}},
        {"mode 3, two references in the table's order, the checked one kept", 3, "", "", "",
         {{"RASX@DOC_NOM", TMValue("Р-1")}, {"RASX@DOC_TYPE", TMValue(2)}, {"PRIX@DOC_NOM", TMValue("П-7")},
          {"SNAR@DOC_NOM", TMValue("  ")}},
         std::vector<bool>{true, false}, true, {"Расходный кассовый ордер", "Приходный кассовый ордер"},
         {{"RASX@DOC_NOM", "Р-1"}, {"RASX@DOC_TYPE", "2"}, {"PRIX@DOC_NOM", ""}}, {}},
        {"mode 3 cancelled: false, the blank credit account still filled", 3, "", "-", "",
         {{"PRIX@DOC_NOM", TMValue("П-7")}, {"DOC@C_KRT", unfilled}}, std::nullopt, false, {"Приходный кассовый ордер"},
         {{"PRIX@DOC_NOM", "П-7"}, {"DOC@C_KRT", "50"}}, {}},
        {"mode 3 without references: nothing asked", 3, "", "", "", {{"DOC@C_KRT", TMValue("60")}}, std::nullopt, true, {},
         {{"DOC@C_KRT", "60"}}, {}},
    };
    // One answer is scripted for the whole loop, tied to the wording of the clash, because the
    // message is expected once.
    prompts.Answer(mrOk, QStringLiteral("попадают в одно поле"));
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TReeInfo type;
        type.TIP = clashType;
        type.CONTROL = QString::fromUtf8(c.control);
        type.WHERE_KAS = QString::fromUtf8(c.kas);
        type.WHERE_CH71 = QString::fromUtf8(c.ch71);
        TMasOb places;
        Fill(places, c.before);
        // The recorded lists and the scripted answer belong to the fixture, so they are set anew
        // for each case.
        asked.clear();
        transferAnswer = c.answer;
        // The prompt texts pile up over the loop; the mark lets the check at the end see only
        // those of this case.
        const qsizetype mark = prompts.Texts().size();
        EXPECT_EQ(FillDocRequisites(type, places, c.mode), c.result);
        for (const auto& [name, text] : c.after) EXPECT_EQ(Text(places, name), text) << name.toStdString();
        if (c.offered.isEmpty()) {
            EXPECT_TRUE(asked.empty());
        } else {
            // An ASSERT, since the lines below read asked[0].
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].caption, "Перенос реквизитов");
            EXPECT_EQ(asked[0].prompt,
                      "В исходном документе есть ссылки на\nдокументы, обычно не заимствуемые.\nУкажите, какие следует перенести:");
            EXPECT_EQ(asked[0].titles, c.offered);
        }
        EXPECT_EQ(prompts.Texts().mid(mark), c.messages);
    }
}

// The enterprise's own partner missing from the book: the copy refuses, the accounts are set.
TEST_P(DocRequisites, AnOwnPartnerTheBookLacksRefusesTheCopy)
{
    SetOwnCode(77);
    TReeInfo type;
    type.WHERE_KAS = QStringLiteral("+");
    TMasOb places;
    Fill(places, {{"PLAT@COD1", TMValue()}, {"DOC@V_DBT", TMValue()}});
    EXPECT_FALSE(FillDocRequisites(type, places, 2));
    // A false result does not mean that nothing changed: the cash account was still written to the
    // debit.
    EXPECT_EQ(Text(places, "DOC@V_DBT"), "50");
}

TEST_P(DocRequisites, TheAdvancePartComesFromOneSourceOrFromEachOfSeveral)
{
    // The report's places before the copy. The first line already holds 50 and 5 in the two
    // currencies' sums, which count towards the totals; the 9s in the second pair are leftovers
    // that must not.
    const std::map<QString, TMValue> avot = {
        {"DOC@V_DBT", TMValue("50")},      {"DOC@C_KRT", TMValue("60")},      {"AVOT@DOPL_01", TMValue(50.0)},
        {"AVOT@DOPL_01V", TMValue(5.0)},   {"AVOT@DOPL_02", TMValue()},       {"AVOT@DOPL_03", TMValue()},
        {"AVOT@DOPL_03V", TMValue()},      {"AVOT@DOPL_04", TMValue("old")},  {"AVOT@DOPL_05", TMValue(9.0)},
        {"AVOT@DOPL_05V", TMValue(9.0)},   {"AVOT@DOPL_06", TMValue()},       {"AVOT@DOPL_07", TMValue()},
        {"AVOT@DOPL_07V", TMValue()},      {"AVOT@SUM_AV", TMValue()},        {"AVOT@SUM_AVAL", TMValue()}};
    {
        SCOPED_TRACE("one source: read from its places, the second pair emptied");
        TMasOb target, source;
        Fill(target, avot);
        Fill(source, {{"DOC@NOM_D", TMValue(" 17 ")}, {"SUM@SUM_DN", TMValue(100.25)}, {"VAL@SUM_DN_V", TMValue(10.5)}});
        // Without settlement records the number and the sums are read from the source's places.
        // Both the title and the number are trimmed, so " 17 " ends up as "№ 17". The totals are
        // 50 + 100.25 = 150.25 and 5 + 10.5 = 15.5; the old 9s are zeroed and not added in.
        CopyAvotRequisites(target, source, QStringLiteral(" Расходный ордер "), nullptr);
        const std::map<QString, QString> after = {
            {"DOC@V_DBT", ""},         {"DOC@C_KRT", "71"},   {"AVOT@DOPL_02", "Расходный ордер № 17"},
            {"AVOT@DOPL_03", "100.25"}, {"AVOT@DOPL_03V", "10.5"}, {"AVOT@DOPL_04", ""},
            {"AVOT@DOPL_05", "0"},      {"AVOT@DOPL_05V", "0"},    {"AVOT@SUM_AV", "150.25"},
            {"AVOT@SUM_AVAL", "15.5"}};
        for (const auto& [name, text] : after) EXPECT_EQ(Text(target, name), text) << name.toStdString();
    }
    {
        SCOPED_TRACE("three sources: a pair of lines each from their settlement records");
        // The source is left without places here, so whatever appears in the lines can only come
        // from the records in params.
        TMasOb target, source;
        Fill(target, avot);
        TOsnParams params;
        // Each row is the sum followed by the sum in currency.
        const double sums[][2] = {{10, 1}, {20.5, 2}, {30, 3}};
        for (int i = 0; i < 3; ++i) {
            auto info = std::make_unique<TOplInfo>();
            info->Sum = sums[i][0];
            info->CurSum = sums[i][1];
            // Ids and Numbers are filled side by side, one entry each per source, and the record
            // goes with the number, which takes ownership of it.
            params.Ids.Add(QString::number(i + 1));
            params.Numbers.Add(QStringLiteral(" Р-%1").arg(i + 1), std::move(info));
        }
        // The sources take the pairs 02/03, 04/05 and 06/07 in their order. The first line is
        // counted in again: 50 + 10 + 20.5 + 30 = 110.5 and 5 + 1 + 2 + 3 = 11.
        CopyAvotRequisites(target, source, QStringLiteral("Расходный ордер"), &params);
        const std::map<QString, QString> after = {
            {"AVOT@DOPL_02", "Расходный ордер № Р-1"}, {"AVOT@DOPL_03", "10"},   {"AVOT@DOPL_03V", "1"},
            {"AVOT@DOPL_04", "Расходный ордер № Р-2"}, {"AVOT@DOPL_05", "20.5"}, {"AVOT@DOPL_05V", "2"},
            {"AVOT@DOPL_06", "Расходный ордер № Р-3"}, {"AVOT@DOPL_07", "30"},   {"AVOT@DOPL_07V", "3"},
            {"AVOT@SUM_AV", "110.5"},                  {"AVOT@SUM_AVAL", "11"},  {"DOC@C_KRT", "71"}};
        for (const auto& [name, text] : after) EXPECT_EQ(Text(target, name), text) << name.toStdString();
    }
}

// Needs no database, so it is a plain TEST and runs once instead of once per server.
TEST(DocRequisitesTables, TheJournalQueryAndTheRoleTextsFollowTheRoles)
{
    struct Case {
        int current, source;
        const char* query;
    };
    // Role 4 behaves like role 1 on either side: 4 with 2 gives the same query as 1 with 2. Equal
    // roles, a 0 and a number outside the roles give an empty name, not an error.
    const Case cases[] = {{1, 2, "OPLAT_TO_CHET"}, {1, 3, "GRUZ_TO_CHET"},  {2, 1, "CHET_TO_OPLAT"}, {2, 3, "GRUZ_TO_OPLAT"},
                          {3, 1, "CHET_TO_GRUZ"},  {3, 2, "OPLAT_TO_GRUZ"}, {4, 2, "OPLAT_TO_CHET"}, {2, 4, "CHET_TO_OPLAT"},
                          {1, 1, ""},              {2, 0, ""},              {0, 1, ""},              {5, 1, ""}};
    for (const Case& c : cases) EXPECT_EQ(OplataQueryName(c.current, c.source), QLatin1String(c.query)) << c.current << c.source;
    EXPECT_EQ(OplRoleName(0), "");
    EXPECT_EQ(OplRoleName(1), "-требования");
    EXPECT_EQ(OplRoleName(2), " оплаты");
    EXPECT_EQ(OplRoleName(3), " отгрузки");
    EXPECT_EQ(OplRoleName(4), "-требования");
    // The size is asserted first because the entries after it are read by index.
    ASSERT_EQ(DokLists().size(), 4u);
    EXPECT_EQ(DokLists()[2].Title, "Документ депонирования");
    EXPECT_EQ(DokLists()[3].Date, "SNAR@DOC_DATE");
}

// One selection of journal rows and what becomes of it. When error is set, the fields after it are
// not compared.
struct JournalCase {
    const char* name;
    bool act;
    std::set<int> marked;  // row numbers
    QString error;
    int type;
    QStringList numbers;     // of the params in act mode, else of the choice
    std::vector<double> sums;  // act mode: the sums of the records
    // The numbers joined by a comma and trimmed, so "B2 " appears here as "B2" although the entry
    // itself keeps its blank.
    QString display;
};

TEST_P(DocRequisites, JournalRowsAreTakenAsOneDocumentTypeOrMergedForAnAct)
{
    TTblInfo info;
    info.Alias = QStringLiteral("OPL_ROWS");
    info.PhysicalName = QStringLiteral("OPL_ROWS");
    info.Database = QStringLiteral("TRAMIN");
    info.ServerKind = static_cast<quint8>(ServerKind());
    AddField(info, "TIP", 0, 0, 0, {}, 11);
    AddField(info, "ID", 0, 0, 0, {}, 11);
    AddField(info, "NOM", 1, 20);
    AddField(info, "DATA", 2);
    AddField(info, "SUMMA", 0, 15, 2);
    AddField(info, "SUMV", 0, 15, 2);
    AddField(info, "COD1", 0, 0, 0, {}, 11);
    AddField(info, "CONTROL", 1, 1);
    AddField(info, "KOD", 1, 3);
    AddField(info, "ROWNO", 0, 0, 0, {}, 11);
    const QDate d(2024, 3, 1);
    // Rows 1 and 2 are the same document, type 5 and ID 1, with different sums. Row 3 has another
    // type, row 4 has no document ID, row 5 has no type, and row 6 has the other direction. ROWNO
    // is only there for the cases to mark rows by.
    MakeTable(info, {{5, 1, QStringLiteral("A1"), d, 10.0, 1.0, 5, QStringLiteral("+"), QStringLiteral("RUR"), 1},
                     {5, 1, QStringLiteral("A1"), d, 15.5, 2.0, 5, QStringLiteral("+"), QStringLiteral("RUR"), 2},
                     {6, 2, QStringLiteral("B2 "), d, 7.0, 0.0, 5, QStringLiteral("+"), QStringLiteral("RUR"), 3},
                     {5, 0, QStringLiteral("C3"), d, 1.0, 0.0, 5, QStringLiteral("+"), QStringLiteral("RUR"), 4},
                     {0, 9, QStringLiteral("D4"), d, 1.0, 0.0, 5, QStringLiteral("+"), QStringLiteral("RUR"), 5},
                     {5, 3, QStringLiteral("E5"), d, 2.0, 0.0, 5, QStringLiteral("-"), QStringLiteral("RUR"), 6}});
    // In the first case rows 1 and 2 merge into A1 with 10 + 15.5 = 25.5, and row 3 becomes a
    // second entry; types 5 and 6 together give type 0. The same mix outside an act is an error,
    // and there a repeated document is dropped without adding anything up.
    const JournalCase cases[] = {
        {"an act: two rows of one document are one entry with both sums; another type makes the type 0", true,
         {1, 2, 3}, {}, 0, {"A1", "B2 "}, {25.5, 7.0}, "A1, B2"},
        {"an act: one document of another direction is an entry of its own", true, {1, 6}, {}, 5, {"A1", "E5"},
         {10.0, 2.0}, "A1, E5"},
        {"rows of different types refused", false, {1, 3}, "Не допускается выбирать несколько строк,\nв которых указаны разные типы докуменов",
         5, {}, {}, {}},
        {"a document met again is passed over", false, {1, 2, 6}, {}, 5, {"A1", "E5"}, {}, "A1, E5"},
        {"a later row not from a register", false, {1, 4}, "В одной из выбранных строк документ введен не из реестра", 5,
         {}, {}, {}},
        {"one row without a type", false, {5}, "В выбранной строке не указан тип документа-основания", 0, {}, {}, {}},
    };
    for (const JournalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new query for each case, so that collecting starts at the first row again. The
        // ordering by ROWNO keeps the order of the entries the same on both servers.
        TQuery rows;
        rows.DatabaseName = QStringLiteral("TRAMIN");
        rows.SQL << QStringLiteral("SELECT TIP, ID, NOM, DATA, SUMMA, SUMV, COD1, CONTROL, KOD, ROWNO FROM OPL_ROWS ORDER BY ROWNO");
        rows.Open();
        TOsnParams params;
        // The test for a marked row reads ROWNO from the row the query stands on, so it gives a
        // right answer only while CollectOplataRows itself moves through the rows. The number of
        // marked rows is passed separately.
        const TOplataChoice choice = CollectOplataRows(
            rows, [&] { return c.marked.count(rows.FieldByName(QStringLiteral("ROWNO")).AsInteger()) > 0; },
            int(c.marked.size()), c.act, params);
        EXPECT_EQ(choice.Error, c.error);
        // After a refusal only the message counts, so the remaining fields are left unchecked.
        if (!c.error.isEmpty()) continue;
        EXPECT_EQ(choice.Type, c.type);
        EXPECT_EQ(choice.Display, c.display);
        if (c.act) {
            EXPECT_EQ(params.Numbers.Texts(), c.numbers);
            // Stops here on a wrong count, as the loop below indexes sums by the entries found.
            ASSERT_EQ(params.Numbers.Count(), int(c.sums.size()));
            for (int i = 0; i < params.Numbers.Count(); ++i) EXPECT_DOUBLE_EQ(params.Numbers.Object(i)->Sum, c.sums[size_t(i)]);
        } else {
            EXPECT_EQ(choice.NumbersText.split(u'\n'), c.numbers);
            // Outside an act the result is in the choice alone, and params has to stay empty.
            EXPECT_TRUE(params.Ids.IsEmpty());
        }
    }
}

// A register with only the payer's and the recipient's partner places: the condition joins
// the two fields, and the table reads only the partner's documents of the type, chosen by the
// server.
TEST_P(DocRequisites, TheRegisterIsRestrictedToThePartnersDocumentsByTheServer)
{
    // Partner 7 is the payer in document 1 and the recipient in document 2, and has no part in
    // document 3. Document 4 names him on both sides but is of type 6, so only the type condition
    // can keep it out.
    AddDoc(1, 5, QStringLiteral("1"), QDate(2024, 3, 1), 7, 0);
    AddDoc(2, 5, QStringLiteral("2"), QDate(2024, 3, 1), 0, 7);
    AddDoc(3, 5, QStringLiteral("3"), QDate(2024, 3, 1), 8, 9);
    AddDoc(4, 6, QStringLiteral("4"), QDate(2024, 3, 1), 7, 7);
    TTfInfo form;
    GetTfMan()->LoadInfo(QStringLiteral("REE_T"), form);
    TXTable table;
    table.LoadTblAlias(form.TblAlias);
    const QStringList fields = PartnerConditionFields(table.TblInfo());
    EXPECT_EQ(fields, (QStringList{"PLAT", "POL"}));
    // The condition comes without brackets of its own. Joined by a bare AND to the type, the OR
    // would let document 4 through, since its POL is 7 whatever its type; the expected list of 1
    // and 2 guards against that.
    EXPECT_EQ(PartnerConditionSql(table.TblInfo(), fields, 7), "\"PLAT\" = 7 OR \"POL\" = 7");
    form.Restrict.KeyField[0] = QStringLiteral("TIP_D");
    form.Restrict.KeyVal[0] = QStringLiteral("5");
    // Both counts have to match the entries filled in above, one field and one value.
    form.Restrict.NumKeyFields = form.Restrict.NumKeyVals = 1;
    ApplyTfInfo(table, form);
    // Added after the form's own settings and before Open, so that the first read already carries
    // both conditions.
    RestrictToPartner(table, fields, 7);
    table.Open();
    table.ApplyRestriction(nullptr);
    QList<int> ids;
    for (table.First(); !table.Eof(); table.Next()) ids << table.FieldByName(QStringLiteral("ID")).AsInteger();
    EXPECT_EQ(ids, (QList<int>{1, 2}));
    std::vector<QVariant> binds;
    // The list of rows would look the same if they were filtered after reading. Finding the
    // condition in the SQL text, with no temporary copy in use, shows that the server does the
    // choosing.
    EXPECT_TRUE(table.SelectSql(binds).contains(QLatin1String("\"PLAT\" = 7 OR \"POL\" = 7")));
    EXPECT_FALSE(table.FUseTempCargo);
}

// Both servers run in one process, which is why the clash case builds its type number from
// ServerKind.
INSTANTIATE_TEST_SUITE_P(Servers, DocRequisites, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
