// Address fields on both servers: the levels the map of ADR_FIELDS gives, the question that
// refuses a typed change, and the step-by-step choice writing a level and clearing the levels
// below it; the classifier's rows come from a small table through the seam of the queries.

#include "spr_fixture.h"

#include "platform/db/param.h"
#include "queries/query_info.h"
#include "refbooks/kladr_spr.h"
#include "refbooks/spr_lookups.h"
#include "tableforms/tf_columns.h"

using namespace spr_fixture;

namespace {

// Fixture for the address tests: a map table, a partner table and one flat table that stands for
// the whole classifier. The functions put into KladrSteps are state outside the fixture; a test
// steers them through pick and missingQuery and reads back caption and params.
class KladrSpr : public SprTest {
protected:
    void SetUp() override
    {
        SprTest::SetUp();
        InstallSprLookups();
        {
            TTblInfo info;
            Describe(info, QStringLiteral("ADR_FIELDS"));
            info.TableType = QStringLiteral("SPR");
            AddField(info, "TBL_NAME", 1, 40);
            AddField(info, "RELEVANT", 1, 2);
            // Each of these columns holds the name of a field of the table in TBL_NAME: the value
            // KREG under KOD_REG says that ORG keeps its region code in KREG.
            for (const char* f : {"KOD_REG", "NAME_REG", "POSTINDEX", "CODE_RAI", "NAME_RAI", "CODE_GOR", "NAME_GOR",
                                  "CODE_NSP", "NAME_NSP", "CODE_ULC", "NAME_ULC"})
                AddField(info, QLatin1String(f), 1, 30);
            // The values follow the order of the AddField calls above. The RELEVANT value 00 comes
            // back as the first query parameter, so the expected parameters begin with it.
            MakeTable(info, {{QStringLiteral("ORG"), QStringLiteral("00"), QStringLiteral("KREG"), QStringLiteral("NREG"),
                              QStringLiteral("PIND"), QStringLiteral("CRAI"), QStringLiteral("NRAI"), QStringLiteral("CGOR"),
                              QStringLiteral("NGOR"), QStringLiteral("CNSP"), QStringLiteral("NNSP"), QStringLiteral("CULC"),
                              QStringLiteral("NULC")}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("ORG"));
            info.TableType = QStringLiteral("SPR");
            AddField(info, "COD", 0, 0, 0, {}, 11);
            AddField(info, "NAME", 1, 40);
            const struct {
                const char* name;
                int length;
                const char* group;
            } fields[] = {{"KREG", 13, "ADR_REG"}, {"NREG", 40, "ADR_REG"}, {"PIND", 6, "ADR_IND"}, {"CRAI", 3, "ADR_RAI"},
                          {"NRAI", 40, "ADR_RAI"}, {"CGOR", 3, "ADR_GOR"},  {"NGOR", 40, "ADR_GOR"}, {"CNSP", 3, "ADR_NSP"},
                          {"NNSP", 40, "ADR_NSP"}, {"CULC", 4, "ADR_ULC"},  {"NULC", 40, "ADR_ULC"}};
            for (const auto& f : fields) {
                TTblField* d = AddField(info, QLatin1String(f.name), 1, f.length);
                d->AccountGroup = QLatin1String(f.group);
                d->LookupType = 1;
            }
            MakeTable(info, {});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("LEVELS"));
            AddField(info, "LVL", 0, 0, 0, {}, 11);
            for (const char* f : {"PICK", "CODE_REG", "NAME_REG", "POSTINDEX", "CODE_RAI", "NAME_RAI", "CODE_GOR",
                                  "NAME_GOR", "CODE_NSP", "NAME_NSP", "CODE_ULI", "NAME_ULI"})
                AddField(info, QLatin1String(f), 1, 30);
            const auto s = [](const char* t) { return QVariant(QString::fromUtf8(t)); };
            // Columns are LVL, PICK, then code and name pairs with the index after the region; a
            // row may stop before the last columns. The edge cases are region 50 and street 0000
            // without an index, and settlement 002 in a district 000 that has no name.
            MakeTable(info, {{1, s("77"), s("77"), s("Москва"), s("101000")},
                             {1, s("50"), s("50"), s("Московская"), QVariant()},
                             {2, s("020"), s("50"), s("Московская"), s("143100"), s("020"), s("Рузский")},
                             {3, s("001"), s("50"), s("Московская"), s("143500"), s("010"), s("Истринский"), s("001"), s("Истра")},
                             {4, s("002"), s("50"), s("Московская"), s("143581"), s("000"), QVariant(), s("001"), s("Истра"),
                              s("002"), s("Павловская Слобода")},
                             {5, s("0000"), {}, {}, QVariant(), {}, {}, {}, {}, {}, {}, s("0000"), s("Без улицы")},
                             {5, s("0002"), {}, {}, s("143502"), {}, {}, {}, {}, {}, {}, s("0002"), s("Ленина")}});
        }
        KladrSteps().FindQuery = [this](const QString& alias, TQueryInfo& q) {
            // An alias outside the list gives -1 and so level 0, which counts as not found; the
            // five known ones give 1 to 5, from the region down to the street.
            const int level = QStringList{QStringLiteral("Выбор_адреса.KLAD_SEL"), QStringLiteral("Выбор_адреса.KLAD_R_SEL"),
                                          QStringLiteral("Выбор_адреса.KLAD_G_SEL"), QStringLiteral("Выбор_адреса.KLAD_N_SEL"),
                                          QStringLiteral("Выбор_адреса.STREET_SEL")}
                                  .indexOf(alias) + 1;
            if (level == 0 || missingQuery) return false;
            q.DatabaseName = QStringLiteral("XTEST");
            // Each level's query takes the codes of the levels above it, as the shipped ones do.
            q.SQL = QStringLiteral("SELECT * FROM LEVELS WHERE LVL = %1").arg(level);
            const char* const names[] = {"relevant", "codereg", "coderai", "codegor", "codenas"};
            for (int i = 0; i < level; ++i) {
                const char* n = names[i];
                // The condition filters nothing while the parameter has a value; a parameter left
                // null empties the result, and the pick is then not found. The cast gives the bare
                // parameter a type.
                q.SQL += QStringLiteral(" AND CAST(:%1 AS VARCHAR(20)) IS NOT NULL").arg(QLatin1String(n));
                TQueryParam* p = q.Params.Add();
                p->Name = QLatin1String(n);
                p->TypeCode = 1;
            }
            return true;
        };
        // Takes the place of the choice window: true means that a row was chosen and the cursor
        // stands on it, false that the user cancelled. The heading is recorded whole, with the
        // suffix that names the levels already filled.
        KladrSteps().Lookup = [this](TQueryInfo& q, TDBDataSet& rows, const QString& suffix) {
            caption = q.Description + suffix;
            params.clear();
            // A parameter the query does not have adds an empty text, so the list has five places
            // at each level and a district's choice joins to 00|50|||.
            if (auto* query = dynamic_cast<TQuery*>(&rows))
                for (const char* n : {"relevant", "codereg", "coderai", "codegor", "codenas"})
                    if (TParam* p = query->Params().FindParam(QLatin1String(n))) params << p->AsString();
                    else params << QString();
            for (rows.First(); !rows.Eof(); rows.Next())
                if (rows.FieldByName(QStringLiteral("PICK")).AsString().trimmed() == pick) return true;
            return false;
        };
    }
    void TearDown() override
    {
        // The installed functions capture this fixture, so they must go before it does; a later
        // call would otherwise reach a destroyed object.
        KladrSteps() = {};
        SprTest::TearDown();
    }
    // A partner of the Istra district of the Moscow region, without settlement and street.
    void Start()
    {
        // The row is replaced by direct statements behind the dataset, so the table is closed
        // first and opened again to read it; a test may call Start repeatedly.
        if (table.Active()) table.Close();
        db->Execute(QStringLiteral("DELETE FROM ORG"));
        db->Execute(QStringLiteral("INSERT INTO ORG (COD, NAME, KREG, NREG, PIND, CRAI, NRAI, CGOR, NGOR) VALUES "
                                   "(1, 'Альфа', '5000000000000', 'Московская', '143500', '010', 'Истринский', '001', 'Истра')"));
        Open("ORG");
        table.First();
    }
    QString Row()
    {
        // A null field gives a dash while a blank text would leave nothing between the bars, so
        // the expected rows tell the two apart.
        QStringList out;
        for (const char* f : {"KREG", "NREG", "PIND", "CRAI", "NRAI", "CGOR", "NGOR", "CNSP", "NNSP", "CULC", "NULC"}) {
            TField& field = table.FieldByName(QLatin1String(f));
            out << (field.IsNull() ? QStringLiteral("-") : field.AsString().trimmed());
        }
        return out.join(u'|');
    }

    QString pick;
    QString caption;
    QStringList params;
    bool missingQuery = false;
};

TEST_P(KladrSpr, TheMapGivesEachFieldItsLevelNounAndWhetherItMayBeTyped)
{
    Start();
    TKladrSpr kladr;
    // PIND belongs to the region's level but may be typed, and its noun is not the region's. NAME
    // is in no level and gets 0, yet RefusesTyping is true for it, so a caller has to look at the
    // level before relying on that answer.
    const struct {
        const char* field;
        int level;
        const char* noun;
        bool refuses;
    } cases[] = {{"KREG", 1, "Регион", true}, {"NREG", 1, "Регион", true},           {"NRAI", 2, "Район", true},
                 {"CGOR", 3, "Город", true},  {"NNSP", 4, "Населенный пункт", true}, {"NULC", 5, "Улицу", true},
                 {"PIND", 1, "Улицу", false}, {"NAME", 0, "Улицу", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // LevelNoun and RefusesTyping take no argument and answer for the last FieldLevel call, so
        // this call must come first.
        EXPECT_EQ(kladr.FieldLevel(table, QLatin1String(c.field)), c.level);
        EXPECT_EQ(kladr.LevelNoun(), QString::fromUtf8(c.noun));
        EXPECT_EQ(kladr.RefusesTyping(), c.refuses);
    }
    // A table without a map row has no address fields; the map stays that table's.
    TKladrSpr other;
    Open("SPR_COD");
    // -1 says that the table has no map row at all, while 0 above says that it has one but the
    // field is not in it. The lack of a row is ordinary and shows no message.
    EXPECT_EQ(other.FieldLevel(table, QStringLiteral("NAIM")), -1);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(KladrSpr, ABookWithAddressFieldsGetsItsObjectAndItsColumnsAnswerF7AndChanges)
{
    Start();
    TTfColumn* column = info.Columns.Add();
    column->FieldAlias = QStringLiteral("NRAI");
    // Starts at a nonzero link type, as the ORG fields start at lookup type 1, so that both can be
    // seen to become 0 on attaching.
    column->LinkType = 3;
    std::shared_ptr<TKladrSpr> kladr = AttachAddressFields(table, &info);
    ASSERT_TRUE(kladr);
    EXPECT_EQ(column->LinkType, 0);
    EXPECT_TRUE(column->CallLookupHandled);
    EXPECT_TRUE(column->FieldChangeHandled);
    TTblField* nulc = table.TblInfo().FindFieldByName(QStringLiteral("NULC"));
    EXPECT_EQ(nulc->LookupType, 0);
    EXPECT_TRUE(nulc->HandlerMarks[1]);
    EXPECT_TRUE(nulc->HandlerMarks[2]);
    EXPECT_FALSE(table.TblInfo().FindFieldByName(QStringLiteral("NAME"))->HandlerMarks[2]);
    // The settings themselves and a book without a map row get none.
    Open("ADR_FIELDS");
    EXPECT_FALSE(AttachAddressFields(table, &info));
    Open("SPR_COD");
    EXPECT_FALSE(AttachAddressFields(table, &info));
}

TEST_P(KladrSpr, EachChoiceWritesItsLevelAndClearsTheLowerLevelsOnce)
{
    const char* const start = "5000000000000|Московская|143500|010|Истринский|001|Истра|-|-|-|-";
    // Region 77 is written as 7700000000000, filled with zeros to the 13 places of KREG, and the
    // eight lower fields become null. Region 50 equals the stored one, so the lower levels stay
    // although its blank index is written; at the street level a blank index leaves 143500 in
    // place. In the parameters the region is cut to two digits, and a street asked for without a
    // settlement gets 0 for it.
    const struct {
        const char* name;
        const char* field;  // F7 on it
        const char* pick;
        const char* caption;
        const char* params;
        const char* row;
    } cases[] = {
        {"another region clears every lower level", "NREG", "77", "Справочник рeгионов РФ", "00||||",
         "7700000000000|Москва|101000|-|-|-|-|-|-|-|-"},
        {"the postal index opens the regions; the same region keeps the rest", "PIND", "50", "Справочник рeгионов РФ",
         "00||||", "5000000000000|Московская|-|010|Истринский|001|Истра|-|-|-|-"},
        {"another district clears city, settlement and street", "CRAI", "020", "Справочник районов РФ (по региону 50)",
         "00|50|||", "5000000000000|Московская|143100|020|Рузский|-|-|-|-|-|-"},
        {"a settlement of district 000 keeps the district", "NNSP", "002",
         "Справочник населенных пунктов РФ (по региону 50, району 010, городу 001)", "00|50|010|001|",
         "5000000000000|Московская|143581|010|Истринский|001|Истра|002|Павловская Слобода|-|-"},
        {"a street 0000 has no code; a blank index keeps the record's", "NULC", "0000",
         "Справочник улиц (по региону 50, району 010, городу 001)", "00|50|010|001|0",
         "5000000000000|Московская|143500|010|Истринский|001|Истра|-|-|-|Без улицы"},
        {"a street with its index", "CULC", "0002", "Справочник улиц (по региону 50, району 010, городу 001)",
         "00|50|010|001|0", "5000000000000|Московская|143502|010|Истринский|001|Истра|-|-|0002|Ленина"},
        {"a cancelled window changes nothing", "NRAI", "none", "Справочник районов РФ (по региону 50)", "00|50|||",
         start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        ASSERT_EQ(Row(), QString::fromUtf8(start));
        TKladrSpr kladr;
        pick = QString::fromUtf8(c.pick);
        const QString outcome = Outcome([&] { kladr.CallLookup(table.FieldByName(QLatin1String(c.field))); });
        EXPECT_EQ(outcome, pick == u"none" ? QStringLiteral("abort") : QString());
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(params.join(u'|'), QString::fromUtf8(c.params));
        EXPECT_EQ(Row().toStdString(), std::string(c.row));
        // A choice leaves the row in edit state for the user to store; after the cancelled one
        // there is nothing to post.
        if (table.State() == dsEdit) table.Post();
    }
    // The choice is stored with the row.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NULC FROM ORG WHERE COD = 1")), QString());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(KladrSpr, ATypedAddressIsRefusedByTheQuestionAndTheIndexIsTakenAsTyped)
{
    Start();
    TKladrSpr kladr;
    table.Edit();
    prompts.Answer(mrNo);
    EXPECT_EQ(Outcome([&] { kladr.CheckEdit(table.FieldByName(QStringLiteral("NRAI"))); }), QStringLiteral("abort"));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("Район можно изменять только\nвыбором значения из справочника.\n\nВызвать справочник?"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Confirmation);
    // Yes opens the choice of the level.
    pick = QStringLiteral("020");
    prompts.Answer(mrYes, QStringLiteral("Улицу можно изменять"));
    pick = QStringLiteral("0002");
    // CheckEdit has three outcomes: false lets the user type, true says that the choice has
    // already written the field, and the abort says that the question was answered with no.
    EXPECT_TRUE(kladr.CheckEdit(table.FieldByName(QStringLiteral("NULC"))));
    EXPECT_EQ(table.FieldByName(QStringLiteral("NULC")).AsString().trimmed(), QStringLiteral("Ленина"));
    // The index is typed freely, and a field outside the map is no address field.
    EXPECT_FALSE(kladr.CheckEdit(table.FieldByName(QStringLiteral("PIND"))));
    EXPECT_FALSE(kladr.CheckEdit(table.FieldByName(QStringLiteral("NAME"))));
    EXPECT_EQ(prompts.shown().size(), 2u);
    table.Cancel();
}

TEST_P(KladrSpr, F7OnTheBookReachesTheChoiceAndAFailingQueryIsShownWithoutWriting)
{
    Start();
    // F7 finds the address object through the component's cargo, so the test puts one there before
    // calling the book's handler.
    TTfSPR::MakeCargo(com).Kladr = std::make_shared<TKladrSpr>();
    std::vector<TField*> filled;
    table.FChangedFields = &filled;
    pick = QStringLiteral("77");
    SprCallLookup(*GetTfSPR(), table.FieldByName(QStringLiteral("NREG")));
    EXPECT_EQ(table.FieldByName(QStringLiteral("KREG")).AsString(), QStringLiteral("7700000000000"));
    // The settlement and street fields were null before the choice and are counted all the same.
    EXPECT_EQ(filled.size(), 11u);  // eight cleared, three written
    // The list is a local of this test, so the table must let go of it before the test ends.
    table.FChangedFields = nullptr;
    table.Cancel();
    // A missing query: its error shown, the silent abort, nothing written.
    missingQuery = true;
    prompts.Answer(mrOk);
    EXPECT_EQ(Outcome([&] { TTfSPR::Cargo(com)->Kladr->CallLookup(table.FieldByName(QStringLiteral("NRAI"))); }),
              QStringLiteral("abort"));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral("Выбор_адреса.KLAD_R_SEL"))) << prompts.shown()[0].text.toStdString();
    // The query is looked up before the row is put into edit state, so a failure leaves the table
    // browsing.
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Row(), QStringLiteral("5000000000000|Московская|143500|010|Истринский|001|Истра|-|-|-|-"));
}

TEST_P(KladrSpr, AMisdescribedSettingsTableIsShownOnceAndLeavesNoAddressFields)
{
    Start();
    // The settings described without their RELEVANT field.
    TTblInfo settings;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("ADR_FIELDS"), settings));
    // Index 1 is RELEVANT, for TBL_NAME was added first. Only the description loses the field; the
    // database table keeps its column.
    settings.Fields.Delete(1);
    GetTblMan()->SaveTblInfo(settings, false);
    TKladrSpr kladr;
    prompts.Answer(mrOk);
    EXPECT_EQ(kladr.FieldLevel(table, QStringLiteral("NRAI")), -1);
    // The object remembers that the settings failed: the second field gets -1 without a second
    // message, and CheckEdit then lets the address be typed.
    EXPECT_EQ(kladr.FieldLevel(table, QStringLiteral("KREG")), -1);
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_FALSE(kladr.CheckEdit(table.FieldByName(QStringLiteral("NRAI"))));
}

INSTANTIATE_TEST_SUITE_P(Servers, KladrSpr, kBothServers, XTableDriverName);

}  // namespace
