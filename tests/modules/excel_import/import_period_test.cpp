// The period's markers and pattern letters, and the worksheet's column letters.

#include "modules/excel_import/import_period.h"

#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"

#include <gtest/gtest.h>

namespace {

// These tests check how import text becomes a value for a given period, and how column numbers and
// letters convert into each other. The period sits in shared state behind ImportPeriodState(), and
// SetImportPeriod changes it. A scope object therefore copies that state first, sets the period a
// case needs, and puts the copy back on leaving. No case then sees the period of the one before
// it.
struct PeriodScope {
    explicit PeriodScope(const QString& period, const QString& dataPer = QStringLiteral("200012"))
        : saved(ImportPeriodState())
    {
        SetImportPeriod(period);
        ImportPeriodState().DataPer = dataPer;
    }
    ~PeriodScope() { ImportPeriodState() = saved; }
    TImportPeriodState saved;
};

}  // namespace

TEST(ImportPeriod, PatternLettersOutsideQuotesBecomeThePeriod)
{
    struct Case {
        QString period;
        QString text;
        QString value;
    };
    // With 199801 the text ггггкмм gives 1998, nothing for the quarter letter, then 01. A longer
    // run starts over after four letters, so ггггг gives 1998 and then 8. A five-character period
    // reverses the last two parts: к gives 3 and мм gives nothing.
    const std::vector<Case> cases = {
        {"199801", "ггггкмм", "199801"},
        {"199801", "гг.мм", "98.01"},
        {"199801", "'ггггкмм'", "ггггкмм"},
        {"199801", "г", "8"},
        {"199801", "ггггг", "19988"},
        {"199801", "it''s", "it's"},
        {"199801", "'a''b'", "a'b"},
        {"199801", "Отчет<ПЕРИОД>.xls", "Отчет199801.xls"},
        {"199801", "мой файл", "01й файл"},
        {"199801", "'мой файл'", "мой файл"},
        {"199801", "ГОД", "ГОД"},
        {"199801", "report.xls", "report.xls"},
        {"19983", "ггггкмм", "19983"},
        {"19983", "к-й", "3-й"},
        {"199801", "к", ""},
        {"19983", "мм", ""},
        {"199801", "DATA_PER", "200012"},
        {"199801", "xDATA_PER", "xDATA_PER"},
        {"199801", "<ПЕРИОД>", "199801"},
        // No period configured: the letters give what the period holds, nothing more.
        {"", "ггггкмм", ""},
    };
    for (const Case& c : cases) {
        PeriodScope scope(c.period);
        EXPECT_EQ(SubstituteImportValue(c.text), c.value) << c.period.toStdString() << " " << c.text.toStdString();
    }
    PeriodScope scope(QStringLiteral("199801"));
    const QString today = DateToStr(Date());
    EXPECT_EQ(SubstituteImportValue(QStringLiteral("'на '<ДАТА>' г.'")), QStringLiteral("на ") + today + QStringLiteral(" г."));
}

TEST(ImportPeriod, APeriodOfOtherThanSixCharactersIsAQuarter)
{
    // The second argument is a value that SetImportPeriod must leave alone; the last check reads
    // it back after the period changes.
    PeriodScope scope(QStringLiteral("199801"), QStringLiteral("keep"));
    EXPECT_FALSE(ImportPeriodState().Quarterly);
    SetImportPeriod(QStringLiteral("20013"));
    EXPECT_TRUE(ImportPeriodState().Quarterly);
    EXPECT_EQ(ImportPeriodState().Period, QStringLiteral("20013"));
    EXPECT_EQ(ImportPeriodState().DataPer, QStringLiteral("keep"));
}

TEST(ImportPeriod, ColumnNumbersAndLettersAreInverses)
{
    using ExcelImport::ColumnLetters;
    using ExcelImport::ColumnNumber;
    // A single letter is padded with a leading space to two characters.
    const std::vector<std::pair<int, QString>> cases = {
        {1, " A"}, {26, " Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {256, "IV"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"},
    };
    for (const auto& [n, letters] : cases) {
        EXPECT_EQ(ColumnLetters(n), letters) << n;
        EXPECT_EQ(ColumnNumber(letters), n) << n;
    }
    EXPECT_EQ(ColumnNumber(QStringLiteral("A")), 1);
    for (int bad : {0, -1, 16385}) EXPECT_EQ(ColumnLetters(bad), QString()) << bad;
    // XFE would be column 16385, one past the last one accepted.
    for (const char* bad : {"", " ", "a1", "XFE", "ABCD", " AB", "1"}) EXPECT_EQ(ColumnNumber(QString::fromUtf8(bad)), 0) << bad;
}
