/*
 * The tests here check the six arrays of settings records: their layout, their defaults and the
 * ways a stored value reaches a record. Values are written with WriteStr, brought into the records
 * by ReadDescripts or ReadCfgDescripts, and then looked at through Value, ValueText or CfgOCValue.
 * The records outlive a single read, so a test has to write first, read next and only then
 * compare. The parameterised tests run on each database driver, while the one on date formats
 * builds its own settings and needs no database.
 */
#include "oc_fixture.h"

#include "platform/base/format_settings.h"

namespace {

TEST_P(OCTest, SixArraysOfGroupsClosedByEmptyRecords)
{
    // The counts include the empty closing record: array 1 has 29, so its last record is at index
    // 28. Arrays are numbered from 1, hence the n - 1 here.
    const int counts[] = {29, 15, 8, 11, 15, 3};
    for (int n = 1; n <= TOCSettings::kArrays; ++n) {
        // A wrong count has to end the test at once, since the counts are used below as indexes
        // into the array.
        ASSERT_EQ(settings->Count(n), counts[n - 1]) << n;
        const TDescript& last = settings->Array(n)[counts[n - 1] - 1];
        EXPECT_TRUE(last.Name.isEmpty() && last.Caption.isEmpty() && last.DefaultText.isEmpty()) << n;
        EXPECT_EQ(last.Type, ckString);
        for (int i = 0; i < counts[n - 1]; ++i) {
            EXPECT_FALSE(settings->Array(n)[i].Private);
            EXPECT_FALSE(settings->Array(n)[i].NoCache);
        }
    }
    // Array 1 holds more than one group: record 15 closes one, the next starts at 16, and record
    // 27 is the last with a key before the closing record 28.
    EXPECT_TRUE(settings->Array(1)[15].Name.isEmpty());
    EXPECT_EQ(settings->Array(1)[16].Name, "cfg_OCCdMv1F11");
    EXPECT_EQ(settings->Array(1)[27].Name, "cfg_OC_NOM");
    // Latin letters in two captions are the system's own.
    EXPECT_EQ(settings->Array(1)[16].Caption, QString::fromUtf8("Коды оп/дв для выбытия от ст/бед") + u'c' +
                                                  QString::fromUtf8("т, катастроф и т.д"));
    EXPECT_EQ(settings->Array(1)[21].Caption,
              QString::fromUtf8("О") + u'C' + QString::fromUtf8(", взятые в аренду, уч. на балансе арендатора"));
}

TEST_P(OCTest, EveryKeyIsRegisteredAndTheFirstRecordOfATwiceDeclaredKeyIsFound)
{
    for (int n = 1; n <= TOCSettings::kArrays; ++n)
        for (int i = 0; i < settings->Count(n); ++i) {
            TDescript& d = settings->Array(n)[i];
            // Empty records only close groups and have no key to look up.
            if (d.Name.isEmpty()) continue;
            TDescript* found = cfg->FindDescript(d.Name, 0);
            ASSERT_NE(found, nullptr) << d.Name.toStdString();
            // Names are compared, not addresses: for a key declared in two arrays the lookup gives
            // the first record, which is not the one the loop stands on.
            EXPECT_EQ(found->Name, d.Name);
        }
    // Here the addresses are compared, so the lookup must give this very record and not another
    // with the same key.
    EXPECT_EQ(cfg->FindDescript(QStringLiteral("cfg_OCNPervMin"), 0), &Setting(2, u"cfg_OCNPervMin"));
    EXPECT_EQ(cfg->FindDescript(QStringLiteral("cfg_OCNalRound"), 0), &Setting(4, u"cfg_OCNalRound"));
    // Written through either record, a twice-declared key is one parameter.
    ASSERT_TRUE(cfg->WriteStr(Setting(4, u"cfg_OCSrocPIMin"), QStringLiteral("24")));
    // The write went through the record of array 4, so array 2 is read again before its own record
    // is checked; 24 replaces the default 12.
    cfg->ReadDescripts(settings->Array(2), settings->Count(2));
    EXPECT_EQ(Setting(2, u"cfg_OCSrocPIMin").Value.AsInteger(), 24);
}

TEST_P(OCTest, DefaultsOfAllSixArraysWithNothingStored)
{
    struct Case {
        int array;
        const char16_t* key;
        const char* text;  // the value text the read leaves
    };
    // The text after a read can differ from the declared default: the date declared as
    // "01.01.2002" is left as "20020101". Colours are numbers padded with spaces on the left to
    // ten characters, so 255 has seven spaces before it.
    const Case cases[] = {
        {1, u"cfg_OCinherit", ""},
        {1, u"cfg_OCusd", "USD"},
        {1, u"cfg_OCInwAdd", "True"},
        {1, u"cfg_OCFillChar", "0"},
        {1, u"cfg_OCaddtable", "OC_ZDAN;OC_PS;OC_OTHER;OC_NAKT"},
        {1, u"cfg_OCperd", "200001"},
        {1, u"cfg_OCperClose", ""},
        {1, u"cfg_OCsubtable", "OC_COMP;OC_DRAG"},
        {1, u"cfg_OCFCColor", "   8388608"},
        {1, u"cfg_OCUsOut", "False"},
        {1, u"cfg_OCFSColor", "   8421376"},
        {1, u"cfg_OCFPColor", "       255"},
        {1, u"cfg_OCASvod", "+---"},
        {1, u"cfg_OCCh6F11", ""},
        {1, u"cfg_OC_NOM", "0"},
        {2, u"cfg_OCTPred", "True"},
        {2, u"cfg_OCTAmByCh", "True"},
        {2, u"cfg_OCTMesStart", "False"},
        {2, u"cfg_OCNPervMin", "10000.00"},
        {2, u"cfg_OCSrocPIMin", "12"},
        {2, u"cfg_OCNPSS", "20"},
        {3, u"cfg_OCIMove", "1"},
        {3, u"cfg_OCIMove1", "2"},
        {3, u"cfg_OCIClosed", "0"},
        {4, u"cfg_OC_I_N", "20020101"},
        {4, u"cfg_OC_I_K", "20020630"},
        {4, u"cfg_OCNPrRash", "10"},
        {4, u"cfg_OCSprFP", ""},
        {4, u"cfg_OCNalRound", "2"},
        {5, u"cfg_OCAMORT", "1"},
        {5, u"cfg_OCBsps", "2"},
        {5, u"cfg_OCNConst", "10000.00"},
        {5, u"cfg_OCVyes", "2"},
        {6, u"cfg_OC_BEGF11", "20050101"},
        {6, u"cfg_OC_ENDF11", "20051231"},
    };
    // ValueText is filled by the read, so all the arrays are read before the table is checked.
    // With the count given, the read goes past the empty record inside array 1 and reaches
    // cfg_OC_NOM at index 27.
    for (int n = 1; n <= TOCSettings::kArrays; ++n) cfg->ReadDescripts(settings->Array(n), settings->Count(n));
    for (const Case& c : cases)
        EXPECT_EQ(Setting(c.array, c.key).ValueText, QString::fromUtf8(c.text)) << QString::fromUtf16(c.key).toStdString();
    EXPECT_EQ(TMDate(Setting(4, u"cfg_OC_I_N").Value), TMDate(EncodeDate(2002, 1, 1), false));
    EXPECT_EQ(TMDate(Setting(6, u"cfg_OC_ENDF11").Value), TMDate(EncodeDate(2005, 12, 31), false));
    EXPECT_DOUBLE_EQ(Setting(2, u"cfg_OCNPervMin").Value.AsDouble(), 10000.0);
    EXPECT_TRUE(Setting(1, u"cfg_OCInwAdd").Value.AsBool());
    // An empty default text still reads as the number 0.
    EXPECT_EQ(Setting(4, u"cfg_OCSprFP").Value.AsInteger(), 0);
    // Finding nothing stored is an ordinary case and must not bring up a message.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(OCTest, ABatchReadOfAGroupStopsAfterItsEmptyRecord)
{
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCusd"), QStringLiteral("EUR")));
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCCdMv1F11"), QStringLiteral("01,02")));
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OC_NOM"), QStringLiteral("2")));
    ASSERT_TRUE(cfg->WriteStr(Setting(3, u"cfg_OCAmFirst"), QStringLiteral("1")));
    // The marker is set after the writes, so a record that still holds it afterwards was not
    // touched by the batch read.
    for (TDescript* d : {&Setting(1, u"cfg_OCusd"), &Setting(1, u"cfg_OCCdMv1F11"), &Setting(1, u"cfg_OC_NOM"),
                         &Setting(3, u"cfg_OCAmFirst")})
        d->Value = QStringLiteral("as before");

    // Reading starts at record 0 and ends at the empty record 15, so cfg_OCCdMv1F11 at 16 and
    // cfg_OC_NOM at 27 keep the marker.
    ReadCfgDescripts(settings->Array(1));
    EXPECT_EQ(Setting(1, u"cfg_OCusd").Value.AsString(), "EUR");
    EXPECT_EQ(Setting(1, u"cfg_OCCdMv1F11").Value.AsString(), "as before");
    EXPECT_EQ(Setting(1, u"cfg_OC_NOM").Value.AsString(), "as before");

    // A later group is read by passing the address of its first record.
    ReadCfgDescripts(&settings->Array(1)[16]);
    EXPECT_EQ(Setting(1, u"cfg_OCCdMv1F11").Value.AsString(), "01,02");
    EXPECT_EQ(Setting(1, u"cfg_OC_NOM").Value.AsInteger(), 2);

    // Arrays of one group are read whole, their last record included.
    ReadCfgDescripts(settings->Array(3));
    EXPECT_EQ(Setting(3, u"cfg_OCAmFirst").Value.AsInteger(), 1);
}

TEST_P(OCTest, FirstArrayValuesByExactKeyReadOnce)
{
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCusd"), QStringLiteral("EUR")));
    // Spoiling the record shows that the first CfgOCValue call reads the database: it must give
    // EUR, not this text.
    Setting(1, u"cfg_OCusd").Value = QStringLiteral("not read");
    struct Case {
        const char* key;
        const char* expected;
    };
    // The key must match in case and belong to array 1. cfg_OCNPervMin has a default of 10000.00,
    // but in array 2, so it gives an empty string just as an unknown key does.
    const Case cases[] = {{"cfg_OCusd", "EUR"},  {"cfg_OC_NOM", "0"},    {"cfg_OCperd", "200001"},
                          {"CFG_OCUSD", ""},     {"cfg_OCNPervMin", ""}, {"cfg_unknown", ""},
                          {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(CfgOCValue(c.key), c.expected) << c.key;
    // Later calls take the records as they stand: another program's write is not seen...
    AddRow(QStringLiteral("cfg_OCusd"), QStringLiteral(" "), QStringLiteral("2001-06-01"), QStringLiteral("2001-12-31"),
           QStringLiteral("GBP"));
    EXPECT_EQ(CfgOCValue(QStringLiteral("cfg_OCusd")), "EUR");
    // ...while a write through the record is.
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCusd"), QStringLiteral("CHF")));
    EXPECT_EQ(CfgOCValue(QStringLiteral("cfg_OCusd")), "CHF");
}

TEST_P(OCTest, NothingStoredGivesTheDefaultCurrency)
{
    // No read is made beforehand: the first call does it, and the default text comes back.
    EXPECT_EQ(CfgOCValue(QStringLiteral("cfg_OCusd")), "USD");
    EXPECT_EQ(CfgOCValue(QStringLiteral("cfg_OCaddtable")), "OC_ZDAN;OC_PS;OC_OTHER;OC_NAKT");
}

TEST(OCSettingsDefaults, DatesAndColoursAreWrittenTheSameWhateverTheDateFormat)
{
    // Both format settings are global, so they are put back straight after the construction,
    // before any check can fail.
    const QString format = ShortDateFormat;
    const QChar separator = DateSeparator;
    ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    DateSeparator = u'-';
    // The default texts are made in the constructor, which is why only this line runs under the
    // foreign format.
    TOCSettings built;
    ShortDateFormat = format;
    DateSeparator = separator;
    EXPECT_EQ(built.Find(4, QStringLiteral("cfg_OC_I_N"))->DefaultText, "01.01.2002");
    EXPECT_EQ(built.Find(4, QStringLiteral("cfg_OC_I_K"))->DefaultText, "30.06.2002");
    EXPECT_EQ(built.Find(6, QStringLiteral("cfg_OC_BEGF11"))->DefaultText, "01.01.2005");
    EXPECT_EQ(built.Find(6, QStringLiteral("cfg_OC_ENDF11"))->DefaultText, "31.12.2005");
    EXPECT_EQ(built.Find(1, QStringLiteral("cfg_OCFCColor"))->DefaultText, "   8388608");
    EXPECT_EQ(built.Find(1, QStringLiteral("cfg_OCFSColor"))->DefaultText, "   8421376");
    EXPECT_EQ(built.Find(1, QStringLiteral("cfg_OCFPColor"))->DefaultText, "       255");
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
