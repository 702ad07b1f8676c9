// The partner of a document on each server: a code checked against PL_TR fills the group's
// places (and the consignee's under cfg_AutoGP_GO, with the shipping address), the modes that
// keep filled places, the places outside the group for an agent, percentages and a department,
// the clearing by code 0, the messages of a missing partner or bank account, and the holder of
// the partner's row.

#include "accounting/doc_types_fixture.h"
#include "documents/partner_check.h"
#include "formula/descript.h"
#include "tableforms/mas_ob.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Runs the partner checks against two small lookup tables that SetUp creates for the current
// driver. Tests build their places with Fill, read them back with Text, and count messages from a
// Mark taken before the call.
class Cod1Check : public DocTypesTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the tables below are made with its helpers.
        DocTypesTest::SetUp();
        TTblInfo partners;
        partners.Alias = QStringLiteral("PL_TR");
        partners.PhysicalName = QStringLiteral("T_PLTR");
        partners.Database = QStringLiteral("TRAMIN");
        partners.ServerKind = static_cast<quint8>(ServerKind());
        // The description calls the field COD1 while its FieldName is F_COD, so lookups by code
        // also exercise the mapping between the two names.
        AddField(partners, "COD1", 0, 0, 0, {}, 11)->FieldName = QStringLiteral("F_COD");
        AddField(partners, "PYR3", 1, 40);
        AddField(partners, "ADRES", 1, 60);
        AddField(partners, "ADR_GR", 1, 60);
        AddField(partners, "RS1", 1, 20);
        AddField(partners, "PRCSH", 0, 15, 4);
        AddField(partners, "RUBSH", 0, 15, 4);
        AddField(partners, "AGENT", 1, 10);
        AddField(partners, "OTDEL", 1, 10);
        const QVariant null;
        // Values follow the order of the AddField calls above. The two rows differ on purpose:
        // partner 5 has percentages on both sides of half a kopeck (0.004 and 0.005), while
        // partner 6 has no shipping address, agent or department. Changing a value here changes
        // what the cases below expect.
        MakeTable(partners, {{5, QStringLiteral("Ромашка"), QStringLiteral("Москва"), QStringLiteral("Склад в Химках"),
                              QStringLiteral("40702"), 0.004, 0.005, QStringLiteral("0007"), QStringLiteral("12")},
                             {6, QStringLiteral("Лютик"), QStringLiteral("Тверь"), null, QStringLiteral("40703"), 0.005,
                              0.0, null, null}});
        TTblInfo accounts;
        accounts.Alias = QStringLiteral("DOP_ACC");
        accounts.PhysicalName = QStringLiteral("T_DOPACC");
        accounts.Database = QStringLiteral("TRAMIN");
        accounts.ServerKind = static_cast<quint8>(ServerKind());
        AddField(accounts, "COD1", 0, 0, 0, {}, 11);
        AddField(accounts, "RS1", 1, 20);
        AddField(accounts, "BANK", 1, 40);
        // Both accounts belong to partner 5. The first repeats the RS1 of its PL_TR row; the
        // second exists in this table alone, so finding it proves that DOP_ACC was searched.
        MakeTable(accounts, {{5, QStringLiteral("40702"), QStringLiteral("Банк А")},
                             {5, QStringLiteral("40817"), QStringLiteral("Банк Б")}});
    }
    void TearDown() override
    {
        // Lookup tables opened by the checks are closed while the base fixture is still up; its
        // own TearDown has to come last.
        GetTblMan()->CloseLookupTables(true);
        DocTypesTest::TearDown();
    }

    // Writes the setting, first registering a description for it if the configuration knows none
    // by that name. The value stays until the next call, so a test that depends on it must set it,
    // 0 included.
    void SetAuto(int value)
    {
        // Static, so that the address given to RegisterDescripts stays valid after this function
        // returns.
        static TDescript own(QStringLiteral("cfg_AutoGP_GO"), QString(), ckInteger, true, QStringLiteral("0"));
        TDescript* d = cfg->FindDescript(own.Name, 1);
        if (!d) {
            cfg->RegisterDescripts(&own, 1);
            d = &own;
        }
        ASSERT_TRUE(cfg->WriteInt(*d, value));
    }

    // The places "GROUP@NAME" with their values; a name without a value is an unfilled place.
    static void Fill(TMasOb& places, const std::map<QString, TMValue>& values)
    {
        // Splits each key at the first @: "PLAT@COD1" gives group PLAT and name COD1. The map is
        // sorted, so places are added in key order and not as written in a case; OTHER@PRCSH goes
        // in before PLAT@PRCSH.
        for (const auto& [full, value] : values) {
            const QString group = full.section(u'@', 0, 0), name = full.section(u'@', 1);
            auto* m = new TMesto(TMName(QString(), name, QString(), name, group, QString(), QString()), 0, 0);
            m->Value = value;
            places.AddMesto(m);
        }
    }
    // Keeps three outcomes apart that an empty string would blur: no such place, a place without a
    // value, and a place filled with empty text. The last is what clearing by code 0 leaves
    // behind.
    static QString Text(TMasOb& places, const char* name)
    {
        TMesto* m = places.FindMesto(QLatin1String(name));
        if (!m) return QStringLiteral("<none>");
        return m->Value.Filled() ? m->Value.AsString() : QStringLiteral("<unfilled>");
    }
    // Messages pile up over the cases of a loop, so a test compares the count with this earlier
    // one instead of with zero.
    size_t Mark() const { return prompts.shown().size(); }
};

TEST_P(Cod1Check, ACheckedCodeFillsTheGroupAsItsModeAllows)
{
    const TMValue unfilled;
    // The places listed in "after" are the ones compared; a change to any other place goes
    // unnoticed unless it is added there.
    struct Case {
        const char* name;
        int autoSecond;
        qint32 code;
        qint16 mode;
        std::map<QString, TMValue> before;
        std::map<QString, QString> after;
    };
    // The group argument is empty in these calls, and the cases expect PLAT to be filled then. The
    // consignee takes part when its own code is unfilled or 0, but keeps its values when it holds
    // 9 and the code checked is 5. Its ADRES comes from ADR_GR, or from the partner's ADRES where
    // that is null, as for partner 6. For the percentages 0.004 leaves the place unfilled and
    // 0.005 is copied.
    const std::vector<Case> cases = {
        {"consignee filled with the shipping address", 1, 5, 1,
         {{"PLAT@COD1", TMValue(5)}, {"PLAT@PYR3", unfilled}, {"PLAT@ADRES", unfilled}, {"GRPOL@COD1", unfilled},
          {"GRPOL@PYR3", unfilled}, {"GRPOL@ADRES", unfilled}},
         {{"PLAT@ADRES", "Москва"}, {"GRPOL@PYR3", "Ромашка"}, {"GRPOL@ADRES", "Склад в Химках"}, {"GRPOL@COD1", "5"}}},
        {"consignee of a partner without a shipping address", 1, 6, 1,
         {{"PLAT@COD1", TMValue(6)}, {"GRPOL@COD1", TMValue(0)}, {"GRPOL@ADRES", unfilled}},
         {{"GRPOL@ADRES", "Тверь"}, {"GRPOL@COD1", "6"}}},
        {"consignee of another partner left alone", 1, 5, 1,
         {{"PLAT@COD1", TMValue(6)}, {"PLAT@PYR3", unfilled}, {"GRPOL@COD1", TMValue(9)}, {"GRPOL@PYR3", TMValue("Другой")}},
         {{"PLAT@PYR3", "Ромашка"}, {"GRPOL@PYR3", "Другой"}, {"GRPOL@COD1", "9"}}},
        {"no consignee without the setting", 0, 5, 1,
         {{"PLAT@COD1", TMValue(5)}, {"GRPOL@COD1", unfilled}, {"GRPOL@PYR3", unfilled}},
         {{"GRPOL@PYR3", "<unfilled>"}}},
        {"code 0 clears the group", 0, 0, -1,
         {{"PLAT@COD1", TMValue(5)}, {"PLAT@PYR3", TMValue("Ромашка")}, {"PLAT@RS1", TMValue("40702")}},
         {{"PLAT@COD1", "0"}, {"PLAT@PYR3", ""}, {"PLAT@RS1", ""}}},
        {"mode 3 keeps filled places", 0, 5, 3,
         {{"PLAT@PYR3", TMValue("Старое")}, {"PLAT@ADRES", unfilled}},
         {{"PLAT@PYR3", "Старое"}, {"PLAT@ADRES", "Москва"}}},
        {"mode 1 overwrites filled places", 0, 5, 1,
         {{"PLAT@PYR3", TMValue("Старое")}}, {{"PLAT@PYR3", "Ромашка"}}},
        {"a percentage below half a kopeck stays out", 0, 5, 1,
         {{"PLAT@PYR3", unfilled}, {"OTHER@PRCSH", unfilled}, {"OTHER@RUBSH", unfilled}, {"AGENT@TAB_N", unfilled},
          {"OTHER@OTD", unfilled}},
         {{"OTHER@PRCSH", "<unfilled>"}, {"OTHER@RUBSH", "0.005"}, {"AGENT@TAB_N", "0007"}, {"OTHER@OTD", "12"}}},
        {"half a kopeck counts", 0, 6, 1,
         {{"OTHER@PRCSH", unfilled}, {"OTHER@RUBSH", unfilled}, {"AGENT@TAB_N", unfilled}},
         {{"OTHER@PRCSH", "0.005"}, {"OTHER@RUBSH", "<unfilled>"}, {"AGENT@TAB_N", "<unfilled>"}}},
        {"a place of the group stops the copy outside it", 0, 6, 1,
         {{"PLAT@PRCSH", unfilled}, {"OTHER@PRCSH", unfilled}},
         {{"PLAT@PRCSH", "0.005"}, {"OTHER@PRCSH", "<unfilled>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetAuto(c.autoSecond);
        TMasOb places;
        Fill(places, c.before);
        qint32 code = c.code;
        const size_t mark = Mark();
        EXPECT_TRUE(CheckCod1(code, false, &places, QString(), c.mode, nullptr));
        // An existing partner and code 0 must both pass without a message, whatever the mode of
        // the case.
        EXPECT_EQ(prompts.shown().size(), mark);
        for (const auto& [place, text] : c.after) EXPECT_EQ(Text(places, place.toLatin1().constData()), text) << place.toStdString();
    }
}

TEST_P(Cod1Check, AMissingPartnerIsToldAsTheModeSays)
{
    const QString text = QStringLiteral("Партнера с кодом 7 нет в справочнике!");
    struct Case {
        qint16 mode;
        QString shown;  // empty: silent
    };
    // Code 7 is in neither row of PL_TR. The sign matters: -1 warns like 1, and -2 is silent like
    // 2. Mode 0 adds a question to the same text.
    const std::vector<Case> cases = {{1, text}, {-1, text}, {2, QString()}, {3, QString()}, {-2, QString()},
                                     {0, text + QStringLiteral("\nБудем корректирововать справочник партнеров?")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TMasOb places;
        Fill(places, {{"PLAT@PYR3", TMValue("Было")}});
        const size_t mark = Mark();
        // The answer is queued before the call because the message appears inside it. Mode 0 is
        // answered No, so the reference book is not opened for editing.
        if (!c.shown.isEmpty()) prompts.Answer(c.mode == 0 ? mrNo : mrOk);
        qint32 code = 7;
        EXPECT_FALSE(CheckCod1(code, false, &places, QStringLiteral("PLAT"), c.mode, nullptr));
        // Fatal on a mismatch, since back() below would otherwise read a message of an earlier
        // case or an empty list.
        ASSERT_EQ(prompts.shown().size(), mark + (c.shown.isEmpty() ? 0 : 1));
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(prompts.shown().back().text, c.shown);
            EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Проверка кода партнера"));
        }
        EXPECT_EQ(Text(places, "PLAT@PYR3"), QStringLiteral("Было"));
    }
    // Mode 4 and higher choose nothing and open no reference book.
    qint32 code = 0;
    EXPECT_FALSE(CheckCod1(code, true, nullptr, QString(), 4, nullptr));
    // The count is not taken relative to a mark, so it covers the loop above too: answering No in
    // mode 0 must not open a lookup either.
    EXPECT_EQ(lookupsShown, 0);
}

TEST_P(Cod1Check, TheBankAccountOfThePartner)
{
    struct Case {
        const char* name;
        QString account;
        qint16 mode;
        int answer;  // 0: nothing asked or shown
        bool result;
        QString bank;  // PLAT@BANK afterwards
        QString shown;
    };
    const QString missing = QStringLiteral("У партнера с кодом 5 нет расчетного счета 999");
    // BANK starts as "x", which no row contains, so an untouched place differs from a cleared or a
    // found one. A missing account passes only if the user confirms it in mode 0. For a blank
    // account both Yes and No pass, Yes also emptying BANK, while Cancel fails the check and keeps
    // it.
    const std::vector<Case> cases = {
        {"found", QStringLiteral("40817"), 1, 0, true, QStringLiteral("Банк Б"), QString()},
        {"missing, warned", QStringLiteral("999"), 1, mrOk, false, QStringLiteral("x"), missing},
        {"missing, silent", QStringLiteral("999"), 2, 0, false, QStringLiteral("x"), QString()},
        {"missing, accepted", QStringLiteral("999"), 0, mrYes, true, QStringLiteral("x"),
         missing + QStringLiteral("\nВы уверены, что расчетный счет указан верно?")},
        {"blank, not cleared", QString(), 0, mrNo, true, QStringLiteral("x"),
         QStringLiteral("Очистить остальные банковские реквизиты?")},
        {"blank, cleared", QString(), 0, mrYes, true, QString(), QStringLiteral("Очистить остальные банковские реквизиты?")},
        {"blank, cancelled", QString(), 0, mrCancel, false, QStringLiteral("x"),
         QStringLiteral("Очистить остальные банковские реквизиты?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMasOb places;
        Fill(places, {{"PLAT@COD1", TMValue(5)}, {"PLAT@RS1", TMValue(c.account)}, {"PLAT@BANK", TMValue("x")}});
        const size_t mark = Mark();
        // Zero doubles as "no message expected", so nothing is queued for those cases.
        if (c.answer) prompts.Answer(c.answer);
        QString account = c.account;
        EXPECT_EQ(CheckCod1Account(5, account, false, &places, QString(), c.mode), c.result);
        EXPECT_EQ(Text(places, "PLAT@BANK"), c.bank);
        ASSERT_EQ(prompts.shown().size(), mark + (c.shown.isEmpty() ? 0 : 1));
        if (!c.shown.isEmpty()) EXPECT_EQ(prompts.shown().back().text, c.shown);
    }
}

TEST_P(Cod1Check, ThePartnersRowForCallersWithoutPlaces)
{
    TCod1Info info;
    // The table made in SetUp also has nine fields. A holder name without a field fails the check,
    // so a name added to TCod1Info needs a field there as well.
    ASSERT_EQ(info.Count(), 9);
    qint32 code = 5;
    // With no places given, the row is delivered through the holder alone. The reads below depend
    // on success, hence the fatal assertion.
    ASSERT_TRUE(CheckCod1(code, false, nullptr, QString(), 2, &info));
    EXPECT_EQ(info.FieldValue(QStringLiteral("PYR3")).AsString(), QStringLiteral("Ромашка"));
    EXPECT_EQ(info.FieldValue(QStringLiteral("COD1")).AsInteger(), 5);
    // Asking for a name the holder lacks throws instead of giving an empty value; this must run
    // before INN is added.
    EXPECT_ANY_THROW(info.FieldValue(QStringLiteral("INN")));
    // A name of the holder that PL_TR lacks fails the check with the table's error.
    info.CreateParam(ftString, QStringLiteral("INN"), ptInput);
    const size_t mark = Mark();
    // Mode 2 is silent about a missing partner, yet an error of the table is still shown, so an
    // answer has to be waiting.
    prompts.Answer(mrOk);
    EXPECT_FALSE(CheckCod1(code, false, nullptr, QString(), 2, &info));
    ASSERT_EQ(prompts.shown().size(), mark + 1);
    // Looks for the field name alone, as the wording around it can differ between the servers.
    EXPECT_TRUE(prompts.shown().back().text.contains(QStringLiteral("INN"))) << prompts.shown().back().text.toStdString();
}

// Runs every test above once per driver. The generated suffixes must be unique and consist of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Drivers, Cod1Check, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
