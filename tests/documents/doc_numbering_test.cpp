// Document numbers by the numbering form of their type: the form read and composed, the
// numbering periods, the generation of the next free number in the register with groups,
// restarts, date changes and the control level, the reservations that keep two programs
// from one number, and the completion of a typed number.

#include "doc_numbering_fixture.h"

#include "commondb/live_mark.h"
#include "common/valid_info.h"

#include <QLockFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// ---- the form, without a database ------------------------------------------------------

struct FormCase {
    const char* start;
    int pos;         // N_POS stored
    int next;        // 0: the next number of the form
    const char* expected;
    // N_POS after composing, counted from 1: in "АБ-0015/99" the digits begin at 4.
    int posAfter;
};

TEST(DocNumberForm, NumbersComposedFromTheForm)
{
    // The stored position decides how blanks are treated. "  15" with 0 makes all four characters
    // the number field, so the position is 1. "   5" with 4 has a field of one digit behind three
    // blanks: 10 takes one of them and moves the position to 3, while 123456 takes all three,
    // moves it to 1 and still runs past the width of the form.
    const FormCase cases[] = {
        {"0015", 0, 0, "0016", 1},
        {"АБ-0015/99", 0, 0, "АБ-0016/99", 4},
        {"  15", 0, 0, "  16", 1},
        {"  15", 0, 1000, "1000", 1},       // fills the width exactly
        {"  15", 0, 123456, "123456", 1},   // never cut
        {"", 0, 0, "       1", 1},
        {"", 0, 2, "       2", 1},
        {"15А", 0, 0, "16А", 1},
        {"   5", 4, 10, "  10", 3},         // a growing number takes over blanks of the prefix
        {"   5", 4, 123456, "123456", 1},
        {"АБ-", 0, 0, "1АБ-", 1},            // no digits: all suffix, the width the leading blanks
        {"N 0099", 0, 0, "N 0100", 3},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.start);
        TReeInfo info;
        info.N_START = QString::fromUtf8(c.start);
        info.N_POS = c.pos;
        qint32 next = 0;
        // Zero on entry asks for the number after the one in the form, so "0015" gives 16.
        TNumberForm form = ReadNumberForm(info, &next);
        // Replaces the number read from the form, to try widths that the form itself would not
        // reach.
        if (c.next) next = c.next;
        if (next == 0) next = 1;  // a blank form starts at 1
        EXPECT_EQ(ComposeDocNumber(info, form, NumberPadChar(form), QString::number(next)), QString::fromUtf8(c.expected));
        // Reading and composing both work on info, so the position is checked only after both.
        EXPECT_EQ(info.N_POS, c.posAfter);
    }
}

TEST(DocNumberForm, PartsPeriodsLevelsAndCompletion)
{
    TReeInfo info;
    info.N_START = QStringLiteral("АБ-0015/99");
    QString prefix, suffix, digits;
    qint32 n = 0;
    EXPECT_EQ(ParseNumberForm(info, prefix, suffix, digits, n), 4);
    EXPECT_EQ(prefix, QStringLiteral("АБ-"));
    EXPECT_EQ(digits, QStringLiteral("0015"));
    EXPECT_EQ(suffix, QStringLiteral("/99"));
    // The digits stay as written, 0015, while the number is already the following one.
    EXPECT_EQ(n, 16);
    n = 7;  // a number given on entry stays
    ParseNumberForm(info, prefix, suffix, digits, n);
    EXPECT_EQ(n, 7);
    // A typed number is not counted up. It is trimmed, padded to the four digits of the form and
    // put between its prefix and suffix, so " 12 " becomes "АБ-0012/99".
    EXPECT_EQ(CompleteDocNumber(info, QStringLiteral("7")), QStringLiteral("АБ-0007/99"));
    EXPECT_EQ(CompleteDocNumber(info, QStringLiteral(" 12 ")), QStringLiteral("АБ-0012/99"));

    // The period letter is accepted in Cyrillic and in Latin, and in either case, as the next
    // lines mix them.
    EXPECT_EQ(NumberingPeriod(u'М', Day(1999, 1, 20)).Text, QStringLiteral("январь 1999 года"));
    // End is the first day after the period: for 5 December 1999 it is 1 January 2000, already in
    // the next year.
    EXPECT_EQ(NumberingPeriod(u'M', Day(1999, 12, 5)).End, Day(2000, 1, 1));
    EXPECT_EQ(NumberingPeriod(u'К', Day(1999, 2, 1)).Text, QStringLiteral("1-й квартал 1999 года"));
    EXPECT_EQ(NumberingPeriod(u'q', Day(1999, 11, 1)).Start, Day(1999, 10, 1));
    EXPECT_EQ(NumberingPeriod(u'Q', Day(1999, 11, 1)).End, Day(2000, 1, 1));
    EXPECT_EQ(NumberingPeriod(u'Г', Day(1999, 6, 1)).Text, QStringLiteral("1999 год"));
    // A blank letter or one that names no period means that numbering runs on without a restart.
    EXPECT_FALSE(NumberingRestarts(QStringLiteral("  ")));
    EXPECT_FALSE(NumberingRestarts(QStringLiteral("в")));
    EXPECT_TRUE(NumberingRestarts(QStringLiteral("м")));

    // The level is a number: "10" is above "2", never below it as text.
    EXPECT_EQ(DocNumberLevel(QStringLiteral("10"), 1), 10);
    // The second argument is used only when the text holds no number. A zero with a blank before
    // it is a real level and must not turn into the default 1.
    EXPECT_EQ(DocNumberLevel(QStringLiteral(" 0"), 1), 0);
    EXPECT_EQ(DocNumberLevel(QStringLiteral(""), 1), 1);
    EXPECT_EQ(DocNumberLevel(QStringLiteral("x"), 2), 2);

    struct Split {
        const char* number;
        int pos;
        const char *prefix, *digits, *suffix;
    };
    // Position 0 lets the digits be searched for, and the first run is taken: 0016, not the 99
    // after the slash. Text without digits goes wholly into the suffix, as it does for a form.
    for (const Split& s : {Split{"АБ-0016/99", 4, "АБ-", "0016", "/99"}, Split{"АБ-0016/99", 0, "АБ-", "0016", "/99"},
                           Split{"0016", 0, "", "0016", ""}, Split{"без цифр", 0, "", "", "без цифр"}}) {
        SCOPED_TRACE(s.number);
        // The order here is prefix, suffix, digits, unlike the fields of Split. All three are
        // strings, so a swap would still compile.
        SplitDocNumber(QString::fromUtf8(s.number), s.pos, prefix, suffix, digits);
        EXPECT_EQ(prefix, QString::fromUtf8(s.prefix));
        EXPECT_EQ(digits, QString::fromUtf8(s.digits));
        EXPECT_EQ(suffix, QString::fromUtf8(s.suffix));
    }
}

// ---- generation in the register ----------------------------------------------------------

class DocNumbers : public ServerSkipping<DocNumberingTest> {};

// The form ends at 0015, so the search begins at 16. Document 1 holds that number in the register,
// which leaves 17 for the first document, and the reservation of 17 leaves 18 for the second.
TEST_P(DocNumbers, NextFreeNumberOfTheRegisterReservedForThisProgram)
{
    AddType(5, QStringLiteral("АБ-0015/99"));
    AddDoc(1, 5, QStringLiteral("АБ-0016/99"), QDate(1999, 1, 5));
    AddDoc(2, 6, QStringLiteral("АБ-0017/99"), QDate(1999, 1, 5));  // another type's number is no hindrance
    TMasOb& doc = NewDoc(5, QDate(1999, 1, 10));
    EXPECT_EQ(GenDocNumber(doc, 0), QStringLiteral("АБ-0017/99"));
    // Nothing saved yet: the next document gets the next number, never the same one.
    TMasOb& second = NewDoc(5, QDate(1999, 1, 10), 1000);
    EXPECT_EQ(GenDocNumber(second, 0), QStringLiteral("АБ-0018/99"));
    // A type without a group has a sequence named by its number, and a type without a restart has
    // "-" as its period.
    EXPECT_EQ(Reservations(), (QStringList{QStringLiteral("TIP:5|-|АБ-0017/99"), QStringLiteral("TIP:5|-|АБ-0018/99")}));
    // The document keeps its own reserved number when asked again.
    second.GetMesto(QStringLiteral("DOC@NOM_D")).SetValue(TMValue(QStringLiteral("АБ-0018/99")));
    // Without the number in its place the document would find both 17 and 18 reserved and move on
    // to 19.
    EXPECT_EQ(GenDocNumber(second, 0), QStringLiteral("АБ-0018/99"));
    // A released number is given again.
    ReleaseDocNumber(5, QStringLiteral("АБ-0017/99"), TMDate());
    TMasOb& third = NewDoc(5, QDate(1999, 1, 11), 1001);
    EXPECT_EQ(GenDocNumber(third, 0), QStringLiteral("АБ-0017/99"));
    // Finding a number taken is an ordinary step of the search and must not ask the user anything.
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
}

TEST_P(DocNumbers, ANumberHeldByTheDocumentItselfIsFreeForIt)
{
    AddType(5, QStringLiteral("0015"));
    AddDoc(7, 5, QStringLiteral("0016"), QDate(1999, 1, 5));
    // The id 7 is that of the row stored above, so the register finds the document itself and not
    // a rival.
    TMasOb& doc = NewDoc(5, QDate(1999, 1, 10), 7);
    QString period;
    TReeInfo info;
    qint32 type = 5;
    ASSERT_TRUE(GetReeInfo(type, 0, info));
    EXPECT_TRUE(IsDocNumberFree(info, &doc.GetMesto(QStringLiteral("DOC@NOM_D")), &doc.GetMesto(QStringLiteral("DOC@DATA_D")),
                                &doc.GetMesto(QStringLiteral("DOC@TYP_D")), doc, period, QStringLiteral("0016")));
    EXPECT_EQ(GenDocNumber(doc, 0), QStringLiteral("0016"));
    // Only the id changes. Row 7 now belongs to another document, and the same number is refused.
    doc.GetMesto(QStringLiteral("DOC@ID")).SetValue(TMValue(8));
    // The trailing blanks must not make "0016  " look like a different, free number.
    EXPECT_FALSE(IsDocNumberFree(info, &doc.GetMesto(QStringLiteral("DOC@NOM_D")), &doc.GetMesto(QStringLiteral("DOC@DATA_D")),
                                 &doc.GetMesto(QStringLiteral("DOC@TYP_D")), doc, period, QStringLiteral("0016  ")));
    EXPECT_TRUE(period.isEmpty());
}

// A null warning means that no message may appear; an empty expected number means that generation
// is refused.
struct MonthCase {
    QDate date;
    const char* expected;
    const char* warning;
};

TEST_P(DocNumbers, MonthlyNumberingRestartsAndRefusesADateBeforeItsPeriod)
{
    // The start number 0015 belongs to the month of 10 January 1999. January therefore goes on
    // with 0016, February begins again at 0001 in the same width, and a date in December 1998 lies
    // before the numbering and is refused.
    AddType(5, QStringLiteral("0015"), {}, QStringLiteral("М"), QDate(1999, 1, 10));
    AddDoc(1, 5, QStringLiteral("0016"), QDate(1998, 12, 30));  // another month: not counted
    const MonthCase cases[] = {
        {QDate(1999, 2, 3), "0001", nullptr},
        {QDate(1999, 1, 25), "0016", nullptr},
        {QDate(1998, 12, 20), "", "Дата документа за периодом нумерации!"},
        {QDate(), "", "Не задана дата документа!"},
    };
    int id = 100;
    for (const MonthCase& c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        ScriptedPrompts local;
        // An answer is prepared only where a message is due, and the texts compared below show
        // whether it came.
        if (c.warning) local.Answer(mrOk);
        TMasOb& doc = NewDoc(5, c.date, ++id);
        EXPECT_EQ(GenDocNumber(doc, 0), QString::fromUtf8(c.expected));
        EXPECT_EQ(local.Texts(), c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList{});
        if (c.warning) {
            // The silent bit says nothing.
            ScriptedPrompts quiet;
            EXPECT_EQ(GenDocNumber(doc, riQuiet), QString());
            EXPECT_TRUE(quiet.Texts().isEmpty());
        }
        // Frees the number just given. Otherwise February's 0001 would still be reserved when it
        // is asked for again after the loop, and January's 0016 would appear in the final list.
        ReleaseDocNumber(5, QString::fromUtf8(c.expected), TMDate(doc.GetMesto(QStringLiteral("DOC@DATA_D")).Value));
    }
    // The reservations of a restarting type count per period.
    TMasOb& feb = NewDoc(5, QDate(1999, 2, 3), 200);
    EXPECT_EQ(GenDocNumber(feb, 0), QStringLiteral("0001"));
    // The period is stored as its first day, 19990201, though the document is dated 3 February.
    // All dates of a month thus share one sequence.
    EXPECT_EQ(Reservations(), QStringList{QStringLiteral("TIP:5|19990201|0001")});
}

TEST_P(DocNumbers, ADateChangeGivesANumberOnlyWhenThePeriodChanges)
{
    AddType(5, QStringLiteral("0015"), {}, QStringLiteral("м"), QDate(1999, 1, 10));
    struct Change {
        QDate from, to;
        const char* expected;
    };
    int id = 0;
    // The first date is the value before the change, the second is already in the document.
    // January to January keeps the number, so nothing is returned; December to January enters the
    // month of the start number and gives 0016; January to March restarts at 0001; November 1998
    // lies before the numbering and gives nothing.
    for (const Change& c : {Change{QDate(1999, 1, 5), QDate(1999, 1, 20), ""}, Change{QDate(1998, 12, 5), QDate(1999, 1, 20), "0016"},
                            Change{QDate(1999, 1, 5), QDate(1999, 3, 1), "0001"}, Change{QDate(1999, 1, 5), QDate(1998, 11, 1), ""}}) {
        SCOPED_TRACE(c.to.toString().toStdString());
        TMasOb& doc = NewDoc(5, c.to, ++id);
        const TValidInfo valid{TMValue(TMDate(FromQDate(c.from), false))};
        // The old date travels in valid, and the place passed with it is the one that was changed.
        // The quiet flag keeps the refused November case from raising a message.
        EXPECT_EQ(GenDocNumber(doc, riQuiet, &doc.GetMesto(QStringLiteral("DOC@DATA_D")), &valid), QString::fromUtf8(c.expected));
    }
    // Without a restart a date change never gives a number.
    AddType(6, QStringLiteral("0015"));
    TMasOb& doc = NewDoc(6, QDate(1999, 1, 5), 50);
    const TValidInfo valid{TMValue(TMDate(FromQDate(QDate(1998, 1, 1)), false))};
    EXPECT_EQ(GenDocNumber(doc, riQuiet, nullptr, &valid), QString());
}

TEST_P(DocNumbers, TypesOfAGroupShareTheirSequence)
{
    // The sequence follows the highest start number in the group, not that of the document's own
    // type: for type 5 in March the candidates are 15 and 40, so 41 comes next. Type 8 has another
    // group, and its 500 must have no effect.
    AddType(5, QStringLiteral("0015"), QStringLiteral("СЧ"));
    AddType(6, QStringLiteral("0040"), QStringLiteral("СЧ"));
    AddType(7, QStringLiteral("0090"), QStringLiteral("СЧ"), QStringLiteral("М"), QDate(1999, 1, 10));  // its period is over
    AddType(8, QStringLiteral("0500"), QStringLiteral("ДР"));
    TMasOb& doc = NewDoc(5, QDate(1999, 3, 1));
    EXPECT_EQ(GenDocNumber(doc, 0), QStringLiteral("0041"));
    TMasOb& other = NewDoc(6, QDate(1999, 3, 1), 2);
    EXPECT_EQ(GenDocNumber(other, 0), QStringLiteral("0042"));  // the group's reservation counts
    // The key names the group instead of the type, which is why a reservation made for type 5
    // holds back type 6.
    EXPECT_EQ(Reservations(), (QStringList{QStringLiteral("GRP:СЧ|-|0041"), QStringLiteral("GRP:СЧ|-|0042")}));
    // Inside type 7's period its number counts too.
    TMasOb& jan = NewDoc(5, QDate(1999, 1, 20), 3);
    // The document is still of type 5, but its January date lets in the 90 of type 7, so the
    // result is 91.
    EXPECT_EQ(GenDocNumber(jan, 0), QStringLiteral("0091"));
}

TEST_P(DocNumbers, LevelZeroTakesTheFirstCandidateButNeverAReservedOne)
{
    AddType(5, QStringLiteral("0015"), {}, {}, {}, QStringLiteral("0"));
    AddDoc(1, 5, QStringLiteral("0016"), QDate(1999, 1, 5));
    TMasOb& doc = NewDoc(5, QDate(1999, 1, 10));
    // At level 0 the register is not consulted: 0016 is given although document 1 already has it.
    EXPECT_EQ(GenDocNumber(doc, 0), QStringLiteral("0016"));
    TMasOb& second = NewDoc(5, QDate(1999, 1, 10), 2);
    // The reservation just made is respected even at level 0, so 16 is passed over.
    EXPECT_EQ(GenDocNumber(second, 0), QStringLiteral("0017"));
    // "10" is a level above 1 (as text it would be below "2"): the register is tested.
    AddType(6, QStringLiteral("0015"), {}, {}, {}, QStringLiteral("10"));
    AddDoc(2, 6, QStringLiteral("0016"), QDate(1999, 1, 5));
    TMasOb& third = NewDoc(6, QDate(1999, 1, 10), 3);
    // Reservations belong to a sequence. The 0016 and 0017 held for type 5 do not hinder type 6,
    // whose 0016 is taken only in its own register rows.
    EXPECT_EQ(GenDocNumber(third, 0), QStringLiteral("0017"));
}

TEST_P(DocNumbers, BadTypesAndFormsAreRefusedWithTheirMessages)
{
    // The group "*" marks a type that has a form but no automatic numbering.
    AddType(5, QStringLiteral("0015"), QStringLiteral("*"));
    struct Bad {
        int type;
        const char* text;
    };
    for (const Bad& b : {Bad{0, "Не задан тип документа!"}, Bad{5, "Для этого вида документов автоматической нумерации нет!"}}) {
        ScriptedPrompts local;
        local.Answer(mrOk);
        TMasOb& doc = NewDoc(b.type, QDate(1999, 1, 10));
        EXPECT_EQ(GenDocNumber(doc, 0), QString());
        EXPECT_EQ(local.Texts(), QStringList{QString::fromUtf8(b.text)});
    }
    {
        ScriptedPrompts local;
        local.Answer(mrOk);
        TMasOb& doc = NewDoc(77, QDate(1999, 1, 10));  // unknown: the type's own message
        EXPECT_EQ(GenDocNumber(doc, 0), QString());
        // Just the count is checked here, as the wording comes from the look-up of the type and
        // not from the numbering.
        EXPECT_EQ(local.Texts().size(), 1);
    }
    EXPECT_EQ(CompleteDocNumberForType(77, QStringLiteral("7")), QString());
    // Nothing is reserved.
    EXPECT_TRUE(Reservations().isEmpty());
}

// A reservation of a program that has ended is taken over; one of a running program is not.
TEST_P(DocNumbers, ReservationsOfEndedProgramsAreFreedAndOfRunningOnesKept)
{
    AddType(5, QStringLiteral("0015"));
    // The connection is opened before its live mark is asked for; the mark's id is what a
    // reservation of this program carries.
    LockConnection();
    const QString own = LockLiveMark().Id();
    ASSERT_FALSE(own.isEmpty());
    // A mark of a program that is gone.
    const QString gone = QUuid::createUuid().toString().toUpper();
    QString running = own;
    // Declared outside the branch so that the lock stays held to the end of the test. Released
    // earlier, the other program would count as ended.
    std::unique_ptr<QLockFile> file;
    std::unique_ptr<TLiveMark> other;
    if (!IsFirebird(GetParam())) {
        // Another program's mark file, held.
        running = QUuid::createUuid().toString().toUpper();
        // On a file database the marks are lock files in a folder beside the database, named by
        // the id without its braces. Holding such a file is what makes the invented id count as
        // running.
        const QString folder = QFileInfo(FindLockConnection()->Location()).absolutePath() + QStringLiteral("/traminlocks.live");
        QString name = running;
        name.remove(u'{').remove(u'}');
        file = std::make_unique<QLockFile>(folder + u'/' + name + QStringLiteral(".live"));
        // A timeout of 0 makes the attempt return at once.
        ASSERT_TRUE(file->tryLock(0));
    } else {
        GTEST_SKIP() << "a second program's live mark on a server is tried by the two-process test";
    }
    // Writes a reservation directly, under another user's name and a chosen mark, without going
    // through the generator.
    const auto reserve = [&](const QString& number, const QString& mark) {
        Sql(QStringLiteral("INSERT INTO DOCNUM_RES (SEQ, PERIOD, NOM, USERNAME, LIVE) VALUES (:p0, :p1, :p2, :p3, :p4)"),
            {QStringLiteral("TIP:5"), QStringLiteral("-"), number, QStringLiteral("PETROV"), mark}, QLatin1String(kLockConnection));
    };
    GenDocNumber(NewDoc(5, QDate(1999, 1, 1), 1), riQuiet);  // makes the table
    // The call above reserved 0016 for this program; it is given back so that the row inserted
    // next does not meet it.
    ReleaseDocNumber(5, QStringLiteral("0016"), TMDate());
    reserve(QStringLiteral("0016"), running);
    reserve(QStringLiteral("0017"), gone);
    TMasOb& doc = NewDoc(5, QDate(1999, 1, 10), 2);
    // Number 16 belongs to the running program and is skipped; 17 belongs to the ended one and is
    // taken.
    EXPECT_EQ(GenDocNumber(doc, 0), QStringLiteral("0017"));
    // The taken-over number has one row, which now carries this program's mark, and the running
    // program's row is unchanged.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NOM, LIVE FROM DOCNUM_RES ORDER BY NOM"), QLatin1String(kLockConnection)),
              (QStringList{QStringLiteral("0016|") + running, QStringLiteral("0017|") + own}));
}

TEST_P(DocNumbers, AReservationThatCannotBeWrittenGivesNoNumber)
{
    AddType(5, QStringLiteral("0015"));
    TMasOb& doc = NewDoc(5, QDate(1999, 1, 10));
    // The reservation table's description points at a database that does not exist.
    TTblInfo info;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(kDocNumResTable), info));
    info.PhysicalName = QStringLiteral("NO_SUCH/TABLE");
    GetTblMan()->SaveTblInfo(info, false);
    prompts.Answer(mrOk);
    // 0016 is free in the register, yet a number that could not be reserved must not be given out,
    // since a second program might receive it too.
    EXPECT_EQ(GenDocNumber(doc, 0), QString());
    ASSERT_EQ(prompts.Texts().size(), 1);
    // Compares just the beginning; what follows the colon is left open, as the test runs on
    // different servers.
    EXPECT_TRUE(prompts.Texts()[0].startsWith(QStringLiteral("Не удалось зарезервировать номер документа: ")))
        << prompts.Texts()[0].toStdString();
}

// Each TEST_P above runs once per driver, while the form tests need no database and run once. The
// names returned here become part of the test names, so they must be distinct and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Servers, DocNumbers,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
