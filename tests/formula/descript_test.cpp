/*
 * Checks the records that describe a program setting: what a declaration keeps, how a stored text
 * becomes a value of the setting's kind, and which text stands in when there is none. The table
 * below is shared and must stay unread, since the first test expects every entry without a value;
 * tests that set values therefore build records of their own.
 */
#include "formula/descript.h"

#include "platform/base/date_time.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The way a unit declares its settings: a static table closed by an entry with an empty code.
TDescript gAmortisation[] = {
    TDescript(QStringLiteral("cfg_OCNPervMin"), QStringLiteral("Стоимость объекта для целей налогообложения"),
              ckReal, false, QStringLiteral("10000.00")),
    TDescript(QStringLiteral("cfg_StartDate"), QStringLiteral("Дата начала"), ckDate, true,
              QStringLiteral("01.01.2000"), true),
    TDescript(QString(), QString(), ckString, false, QString()),
};

}  // namespace

TEST(Descript, ConstructorKeepsTheDeclarationAndStartsUnread)
{
    const TDescript& money = gAmortisation[0];
    EXPECT_EQ(money.Name, u"cfg_OCNPervMin");
    EXPECT_EQ(money.Caption, u"Стоимость объекта для целей налогообложения");
    EXPECT_EQ(money.Type, ckReal);
    EXPECT_FALSE(money.Private);
    EXPECT_EQ(money.DefaultText, u"10000.00");
    EXPECT_FALSE(money.NoCache);

    // A date default stays as written; only the parameter database turns it into yyyymmdd.
    const TDescript& date = gAmortisation[1];
    EXPECT_EQ(date.Type, ckDate);
    EXPECT_TRUE(date.Private);
    EXPECT_TRUE(date.NoCache);
    EXPECT_EQ(date.DefaultText, u"01.01.2000");
    EXPECT_EQ(date.DefaultValueText(), u"20000101");

    // The closing entry is checked as well. Unread means no value, stamp 0 and no text, and Owned
    // stays false because these records were declared and not made by the database.
    for (const TDescript& d : gAmortisation) {
        EXPECT_FALSE(d.Value.Filled());
        EXPECT_EQ(d.Stamp, 0);
        EXPECT_TRUE(d.ValueText.isEmpty());
        EXPECT_FALSE(d.Owned);
    }
    EXPECT_TRUE(gAmortisation[2].Name.isEmpty());
    EXPECT_EQ(gAmortisation[2].Type, ckString);
}

TEST(Descript, RecordsOfTheDatabaseAndUnreadOnesAreReleasedWhole)
{
    // A record never read releases its empty value; one the database made is marked so.
    auto unread = std::make_unique<TDescript>(QStringLiteral("kfg_x"), QString(), ckInteger, false,
                                              QStringLiteral("0"));
    // Destroys the record here, while its value has still never been filled.
    unread.reset();
    const TDescObj made(QStringLiteral("kfg_y"), QStringLiteral("Y"), ckString, false, QString());
    EXPECT_TRUE(made.Descript.Owned);
    EXPECT_EQ(made.Descript.Name, u"kfg_y");
}

TEST(Descript, StoredTextsBecomeValuesByKind)
{
    struct Case {
        int kind;
        const char16_t* text;
        const char16_t* expected;  // the value as text
    };
    // A whole number must be the entire text apart from blanks around it: "12a" gives 0, not 12. A
    // real takes a comma or a point, and its value prints without idle zeros. For a boolean "True"
    // counts, and "yes" comes out as False.
    const Case cases[] = {
        {ckInteger, u"42", u"42"},
        {ckInteger, u" 7  ", u"7"},
        {ckInteger, u"-3", u"-3"},
        {ckInteger, u"12a", u"0"},
        {ckInteger, u"", u"0"},
        {ckReal, u"1,5", u"1.5"},
        {ckReal, u"10000.00", u"10000"},
        {ckString, u"текст", u"текст"},
        {ckBoolean, u"True", u"True"},
        {ckBoolean, u"False", u"False"},
        {ckBoolean, u"yes", u"False"},
    };
    for (const Case& c : cases) {
        TDescript d(QStringLiteral("p"), QString(), c.kind, false, QString());
        // The 5 is the stamp, kept beside the value as it was passed; an unread record has 0.
        d.SetFromText(QString::fromUtf16(c.text), 5);
        EXPECT_EQ(d.Value.AsString(), QString::fromUtf16(c.expected)) << c.kind << ' ' << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(d.Stamp, 5);
    }

    TDescript date(QStringLiteral("d"), QString(), ckDate, false, QString());
    date.SetFromText(QStringLiteral("20010615"), 1);
    EXPECT_EQ(date.Value.Type(), vtDate);
    EXPECT_EQ(TMDate(date.Value), TMDate(EncodeDate(2001, 6, 15), false));
    // Set on the record that already holds 15 June 2001: an unreadable text must clear that date,
    // not leave it standing.
    date.SetFromText(QStringLiteral("мусор"), 2);
    EXPECT_TRUE(TMDate(date.Value).IsNull());
}

TEST(Descript, KindDefaultsAndStoredDates)
{
    EXPECT_EQ(KindDefaultText(ckInteger), u"0");
    EXPECT_EQ(KindDefaultText(ckReal), u"0.0");
    EXPECT_EQ(KindDefaultText(ckString), u"");
    // The default date is written day first, as in a declaration. DayMonthYearToStored turns that
    // form into the year-first one that SetFromText reads.
    EXPECT_EQ(KindDefaultText(ckDate), u"01.01.2000");
    EXPECT_EQ(KindDefaultText(ckBoolean), u"False");
    EXPECT_EQ(DayMonthYearToStored(QStringLiteral("15.06.2001")), u"20010615");
}
