/*
 * Checks the filter expression by itself, without a dataset: parsing, matching of records and
 * conversion to SQL. A text becomes a TFilterExpr whose nodes lie in one array and point to each
 * other by index. Matches() then asks a callback for field values, while Check() and ToSql() ask
 * one for field types. Errors arrive as EFilterError with a reason and a position counted from 1.
 * The last test joins the parts by running the written SQL in SQLite against the same records.
 */
#include "filter_fixture.h"

#include <QDate>

namespace {

using namespace filter_test;

// ---- parsing ----

TEST(FilterParse, BuildsTheTreeOfTheText)
{
    // Dump() writes the tree in one form whatever the spelling of the text. AND binds tighter than
    // OR, and equal operators group from the left. A constant written first is moved to the right
    // and the comparison turned round, so 10 < SUM becomes SUM > 10. Comparing with Null becomes
    // IS NULL or IS NOT NULL, and needless brackets vanish.
    const struct {
        const char16_t* text;
        const char16_t* tree;
    } cases[] = {
        {u"", u""},
        {u"   ", u""},
        {u"NAME = 'A' AND SUM > 10", u"(NAME = 'A' AND SUM > 10)"},
        {u"a=1 or b=2 and c=3", u"(a = 1 OR (b = 2 AND c = 3))"},
        {u"a=1 AND b=2 AND c=3", u"((a = 1 AND b = 2) AND c = 3)"},
        {u"(a=1 Or b=2) And c=3", u"((a = 1 OR b = 2) AND c = 3)"},
        {u"NOT A = 1", u"NOT A = 1"},
        {u"not (A=1 OR B<>2)", u"NOT (A = 1 OR B <> 2)"},
        {u"((X >= -1.5E+3))", u"X >= -1.5E+3"},
        {u"10 < SUM", u"SUM > 10"},
        {u"'B' <= NAME", u"NAME >= 'B'"},
        {u"[Имя поля] <> 'O''Brien'", u"Имя поля <> 'O''Brien'"},
        {u"КОД_ГР='1'", u"КОД_ГР = '1'"},
        {u"(GRP=0 Or GRP=Null)", u"(GRP = 0 OR GRP IS NULL)"},
        {u"GRP <> null", u"GRP IS NOT NULL"},
        {u"GRP is null or GRP IS NOT NULL", u"(GRP IS NULL OR GRP IS NOT NULL)"},
        {u"PRIZNAK", u"PRIZNAK"},
        {u"D>='01.01.2020' AND D<='31.01.2020'", u"(D >= '01.01.2020' AND D <= '31.01.2020')"},
        {u"NAME='Ab*'", u"NAME = 'Ab*'"},
        {u"\tA\r\n=\n1", u"A = 1"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(TFilterExpr(text).Dump(), QString::fromUtf16(c.tree)) << text.toStdString();
    }
}

TEST(FilterParse, NodesKeepTheRangesOfTheirTokens)
{
    const TFilterExpr e(QStringLiteral("NAME = 'A' AND SUM > 10"));
    // Root() is an index into Nodes(), as left and right are. The root here is the AND, since it
    // joins the two comparisons.
    const TFilterNode& andNode = e.Nodes()[static_cast<size_t>(e.Root())];
    EXPECT_EQ(andNode.kind, TFilterNodeKind::And);
    // Ranges count characters from 1 and include both ends. For AND and for a comparison, first
    // and last span the operator itself: the word AND takes 12 to 14.
    EXPECT_EQ(std::pair(andNode.first, andNode.last), std::pair(12, 14));
    const TFilterNode& name = e.Nodes()[static_cast<size_t>(andNode.left)];
    EXPECT_EQ(std::pair(name.fieldFirst, name.fieldLast), std::pair(1, 4));
    // The range of a text constant takes in its quotes: 'A' covers 8 to 10.
    EXPECT_EQ(std::pair(name.constFirst, name.constLast), std::pair(8, 10));
    const TFilterNode& sum = e.Nodes()[static_cast<size_t>(andNode.right)];
    EXPECT_EQ(std::pair(sum.fieldFirst, sum.fieldLast), std::pair(16, 18));
    EXPECT_EQ(std::pair(sum.first, sum.last), std::pair(20, 20));
    EXPECT_EQ(std::pair(sum.constFirst, sum.constLast), std::pair(22, 23));
    EXPECT_TRUE(sum.numberLiteral);

    const TFilterExpr bracketed(QStringLiteral("[A B]=1"));
    const TFilterNode& n = bracketed.Nodes()[static_cast<size_t>(bracketed.Root())];
    EXPECT_EQ(n.field, QStringLiteral("A B"));
    // Unlike quotes, square brackets stay out of the range: the name covers 2 to 4, between the
    // brackets at 1 and 5.
    EXPECT_EQ(std::pair(n.fieldFirst, n.fieldLast), std::pair(2, 4));
}

// A filter set again with other numbers (the next document's) is made from the one before
// without parsing: the same tree, texts, places and errors as its own parse gives; any other
// difference from the text before is parsed.
TEST(FilterParse, AFilterDifferingInItsNumbersOnlyIsTheTreeItsTextParsesInto)
{
    const struct {
        const char16_t* before;
        const char16_t* after;
        bool taken;  // made from the one before
    } cases[] = {
        {u"DOK_ID=10 AND TYP_D=5", u"DOK_ID=12345 AND TYP_D=5", true},
        {u"DOK_ID=12345 AND TYP_D=5", u"DOK_ID=7 AND TYP_D=15", true},
        {u"DOK_ID=10 AND TYP_D=5", u"DOK_ID=10 AND TYP_D=5", true},
        {u"(TIP_D=5 AND ID_D=10 OR TIP_D=NULL AND ID_D=NULL) AND N='x'",
         u"(TIP_D=51 AND ID_D=100000 OR TIP_D=NULL AND ID_D=NULL) AND N='x'", true},
        {u"10 < SUM AND NOT (A <> 2)", u"9 < SUM AND NOT (A <> 200)", true},
        {u"A=1 AND B=2", u"A=1 AND C=2", false},          // another field
        {u"A=1 AND N='1'", u"A=1 AND N='2'", false},      // a text constant
        {u"A=1", u"A=1.5", false},                        // not digits alone
        {u"A=1", u"A=1E3", false},
        {u"A=1", u"A=-1", false},
        {u"A=1", u"A=10-1", false},                       // read as one number
        {u"A=1", u"A=1 OR B=2", false},
        {u"A=1.5", u"A=2.5", false},                      // only digits alone are taken
        {u"A1=1", u"A2=1", false},                        // digits of a name
        {u"A=1", u"A=", false},
        {u"A=1 AND B=2", u"A=12AND B=2", false},
    };
    for (const auto& c : cases) {
        const QString before = QString::fromUtf16(c.before);
        const QString after = QString::fromUtf16(c.after);
        SCOPED_TRACE(after.toStdString());
        TFilterExpr e(before);
        // Taken before the call, to show that a refusal changes nothing in the expression.
        const std::string dumped = e.Dump().toStdString();
        // An ASSERT, because the two branches below check opposite things: a refused text must
        // leave the old tree, a taken one must give the new.
        ASSERT_EQ(e.TakeNumbersOf(after), c.taken);
        if (!c.taken) {
            // Left as it was.
            EXPECT_EQ(e.Text(), before);
            EXPECT_EQ(e.Dump().toStdString(), dumped);
            continue;
        }
        // A fresh parse of the new text serves as the expected result, so no positions need to be
        // written into the table.
        const TFilterExpr parsed(after);
        EXPECT_EQ(e.Text(), after);
        EXPECT_EQ(e.Root(), parsed.Root());
        EXPECT_EQ(e.Dump(), parsed.Dump());
        ASSERT_EQ(e.Nodes().size(), parsed.Nodes().size());
        // Places must move along with the numbers. When DOK_ID=10 becomes DOK_ID=12345, the text
        // grows by three characters, so AND goes from 11 to 14 and TYP_D from 15 to 18. Stale
        // ranges would make later errors point to the wrong spot.
        for (size_t i = 0; i < parsed.Nodes().size(); ++i) {
            const TFilterNode& a = e.Nodes()[i];
            const TFilterNode& b = parsed.Nodes()[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(a.kind, b.kind);
            EXPECT_EQ(a.op, b.op);
            EXPECT_EQ(a.numberLiteral, b.numberLiteral);
            EXPECT_EQ(a.partial, b.partial);
            EXPECT_EQ(std::pair(a.left, a.right), std::pair(b.left, b.right));
            EXPECT_EQ(std::pair(a.first, a.last), std::pair(b.first, b.last));
            EXPECT_EQ(std::pair(a.fieldFirst, a.fieldLast), std::pair(b.fieldFirst, b.fieldLast));
            EXPECT_EQ(std::pair(a.constFirst, a.constLast), std::pair(b.constFirst, b.constLast));
            EXPECT_EQ(a.field, b.field);
            EXPECT_EQ(a.constant, b.constant);
        }
    }
    // The numbers converted for the text before are not kept: the new ones compare.
    TFilterExpr e(QStringLiteral("N=10"));
    // Makes a field reader that gives v for whatever name is asked and reports the field as found.
    auto value = [](double v) {
        return [v](const QString&, Variant& out) {
            out = Variant(v);
            return true;
        };
    };
    // This first match makes the expression convert its 10; without it there would be no earlier
    // conversion for the next lines to catch.
    EXPECT_TRUE(e.Matches(value(10)));
    ASSERT_TRUE(e.TakeNumbersOf(QStringLiteral("N=11")));
    EXPECT_FALSE(e.Matches(value(10)));
    EXPECT_TRUE(e.Matches(value(11)));
}

TEST(FilterParse, PrefixOnlyForTextEqualityWhenPartialCompareIsAllowed)
{
    // Looks at the root alone, so it suits texts that are a single comparison.
    auto partial = [](const char* text, TFilterOptions options) {
        const TFilterExpr e(QString::fromUtf8(text), options);
        return e.Nodes()[static_cast<size_t>(e.Root())].partial;
    };
    EXPECT_TRUE(partial("N = 'a*'", 0));
    // Inequality counts as well, and ignoring case does not matter. What rules a prefix out is the
    // option against it, an ordering operator or the lack of a star, as the next three lines show.
    EXPECT_TRUE(partial("N <> 'a*'", foCaseInsensitive));
    EXPECT_FALSE(partial("N = 'a*'", foNoPartialCompare));
    EXPECT_FALSE(partial("N > 'a*'", 0));
    EXPECT_FALSE(partial("N = 'a'", 0));
}

TEST(FilterParse, BadTextsNameWhatAndWhere)
{
    // The position tells what is blamed. An unclosed constant or bracket is named by its opening
    // character, and a comparison of the wrong things by its operator. A text that ends too soon
    // is named by the place just after it: NAME = has 6 characters, so the error is at 7. NOT NOT
    // A = 1 fails at its A, since the expression has ended before it.
    const struct {
        const char16_t* text;
        int position;
        const char16_t* message;
    } cases[] = {
        {u"NAME = 'abc", 8, u"Ошибка в выражении фильтра: не закрыта строковая константа (позиция 8)"},
        {u"[NAME = 1", 1, u"не закрыта квадратная скобка"},
        {u"NAME # 1", 6, u"Ошибка в выражении фильтра: недопустимый символ '#' (позиция 6)"},
        {u"NAME = \"x\"", 8, u"недопустимый символ '\"'"},
        {u"NAME =", 7,
         u"Ошибка в выражении фильтра: ожидается выражение, а найдено конец текста (позиция 7)"},
        {u"A = 1 AND", 10, u"ожидается выражение, а найдено конец текста"},
        {u"A = )", 5, u"ожидается выражение, а найдено ')'"},
        {u"(A = 1", 7, u"ожидается ')', а найдено конец текста"},
        {u"(A = 1 B", 8, u"ожидается ')', а найдено 'B'"},
        {u"A = 1 B = 2", 7,
         u"Ошибка в выражении фильтра: лишний текст 'B' после конца выражения (позиция 7)"},
        {u"A = 1)", 6, u"лишний текст ')'"},
        {u"A = B", 3, u"сравнивать можно только поле с константой"},
        {u"1 = 2", 3, u"сравнивать можно только поле с константой"},
        {u"A = (B = 1)", 3, u"сравнивать можно только поле с константой"},
        {u"A > Null", 3, u"NULL допустим только с '=' и '<>'"},
        {u"Null = Null", 6, u"сравнивать можно только поле с константой"},
        {u"'x' AND A = 1", 1, u"константа 'x' не является условием"},
        {u"A IS 1", 6, u"после IS ожидается NULL, а найдено '1'"},
        {u"NOT NOT A = 1", 9, u"лишний текст"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        try {
            TFilterExpr e(text);
            // Reached when the constructor threw nothing, which is a failure for these texts.
            ADD_FAILURE() << "parsed: " << text.toStdString();
        } catch (const EFilterError& e) {
            EXPECT_EQ(e.Reason(), EFilterError::frSyntax) << text.toStdString();
            EXPECT_EQ(e.Position(), c.position) << text.toStdString();
            // Some cases hold the whole message and others a part of it, so the check is for
            // containment.
            EXPECT_TRUE(e.Message().contains(QString::fromUtf16(c.message)))
                << text.toStdString() << " -> " << e.Message().toStdString();
        }
    }
    // Brackets nest as deep as the stack allows every walk of the tree, and no deeper.
    const auto nested = [](int depth) { return QString(depth, u'(') + QStringLiteral("A = 1") + QString(depth, u')'); };
    // The deepest nesting allowed must not only parse but also match, since matching walks the
    // tree too.
    const TFilterExpr deep(nested(200));
    EXPECT_TRUE(deep.Matches([](const QString&, Variant& v) {
        v = Variant(1);
        return true;
    }));
    try {
        TFilterExpr e(nested(201));
        ADD_FAILURE() << "201 levels parsed";
    } catch (const EFilterError& e) {
        // The position is that of the first bracket too many, the 201st character.
        EXPECT_EQ(e.Position(), 201);
        EXPECT_EQ(e.Message(), QStringLiteral("Ошибка в выражении фильтра: скобки вложены глубже 200 уровней (позиция 201)"));
    }
}


TEST(FilterMatch, RecordsPassByTheClassLibraryRules)
{
    const Fixture f;
    for (const MatchCase& c : kMatchCases) {
        const QString text = QString::fromUtf16(c.text);
        // The same cases and expected IDs are used by the dataset tests, so a change of a rule has
        // to hold for records in memory and for both drivers.
        EXPECT_EQ(f.Matching(TFilterExpr(text, c.options)), c.ids)
            << text.toStdString() << " options " << c.options;
    }
}

// These texts parse, and the errors come from meeting the fields. An unknown or wrongly typed
// field is named by its own place, a constant that does not fit by the constant's: in SUMMA >
// 'много' that is 9. The number 1-2 is read as one constant and refused when it is compared with
// CNT.
TEST(FilterMatch, FieldsThatDoNotFitAreErrors)
{
    const Fixture f;
    const struct {
        const char16_t* text;
        EFilterError::TReason reason;
        int position;
        const char16_t* field;
        const char16_t* message;
    } cases[] = {
        {u"CNT = 1 AND KOD = 5", EFilterError::frFieldNotFound, 13, u"KOD",
         u"Ошибка в выражении фильтра: поле 'KOD' не найдено (позиция 13)"},
        {u"NAME", EFilterError::frFieldType, 1, u"NAME", u"поле 'NAME' не логического типа"},
        {u"SUMMA > 'много'", EFilterError::frConstant, 9, u"SUMMA",
         u"значение 'много' нельзя сравнить с полем 'SUMMA'"},
        {u"SUMMA <> '%3%2'", EFilterError::frConstant, 10, u"SUMMA",
         u"Ошибка в выражении фильтра: значение '%3%2' нельзя сравнить с полем 'SUMMA' (позиция 10)"},
        {u"D = '32.01.2020'", EFilterError::frConstant, 5, u"D", u"значение '32.01.2020'"},
        {u"CNT = 1-2", EFilterError::frConstant, 7, u"CNT", u"значение 1-2"},
        {u"FLAG = 'может быть'", EFilterError::frConstant, 8, u"FLAG", u"с полем 'FLAG'"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        try {
            // Errors appear when records are read. In the first case a record with CNT = 1 does
            // not settle the AND, so KOD has to be looked up.
            f.Matching(TFilterExpr(text));
            ADD_FAILURE() << "matched: " << text.toStdString();
        } catch (const EFilterError& e) {
            EXPECT_EQ(e.Reason(), c.reason) << text.toStdString();
            EXPECT_EQ(e.Position(), c.position) << text.toStdString();
            EXPECT_EQ(e.FieldName(), QString::fromUtf16(c.field)) << text.toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf16(c.message)))
                << e.Message().toStdString();
        }
    }
}

TEST(FilterMatch, CheckFindsWhatSomeRecordWouldMeet)
{
    // A record with CNT = 1 passes without KOD being read; the check still names it.
    Fixture f;
    const TFilterExpr missing(QStringLiteral("CNT = 1 OR KOD = 5"));
    // Reads from the first record; returning false is how a reader says that there is no such
    // field.
    const TFilterFieldValue first = [&f](const QString& name, Variant& v) {
        if (!f.rows[0].contains(name)) return false;
        v = f.rows[0].value(name);
        return true;
    };
    // CNT = 1 holds for this record and decides the OR, so the missing KOD goes unnoticed.
    EXPECT_TRUE(missing.Matches(first));
    try {
        // Check() is given types and no record, so it goes through both sides of the OR.
        missing.Check(f.TypeOf());
        ADD_FAILURE();
    } catch (const EFilterError& e) {
        EXPECT_EQ(e.Reason(), EFilterError::frFieldNotFound);
        EXPECT_EQ(e.FieldName(), QStringLiteral("KOD"));
    }
    EXPECT_THROW(TFilterExpr(QStringLiteral("NOT NAME")).Check(f.TypeOf()), EFilterError);
    EXPECT_THROW(TFilterExpr(QStringLiteral("D < 'вчера'")).Check(f.TypeOf()), EFilterError);
    // Names that SQL could not take are fine on fetched records.
    f.types.insert(QStringLiteral("ИМЯ ПОЛЯ"), varString);
    // The type was added under a name in capitals and is found although the filter writes it in
    // mixed case. FLAG may stand alone as a condition because it is logical.
    EXPECT_NO_THROW(TFilterExpr(QStringLiteral("[Имя поля] = 'x' AND FLAG")).Check(f.TypeOf()));
}

TEST(FilterMatch, NumberWrittenConstantComparesAsTextWithATextField)
{
    // The constant takes the field's type: as text "10.50" is not "10.5".
    const TFilterExpr e(QStringLiteral("KOD = 10.50"));
    // Captured by reference below, so one reader returns whatever was assigned last and the same
    // expression meets different values.
    Variant kod;
    const TFilterFieldValue value = [&kod](const QString&, Variant& v) {
        v = kod;
        return true;
    };
    kod = Variant(QStringLiteral("10.50"));
    EXPECT_TRUE(e.Matches(value));
    kod = Variant(QStringLiteral("10.5"));
    EXPECT_FALSE(e.Matches(value));
    // The same expression then meets a number: the constant is converted anew.
    kod = Variant(10.5);
    // As numbers 10.50 and 10.5 are equal, though the same constant has just failed against the
    // text 10.5.
    EXPECT_TRUE(e.Matches(value));
}

// ---- SQL ----

TEST(FilterSql, WritesConditionsWithEveryValueBound)
{
    const Fixture f;
    const struct {
        const char16_t* text;
        // With foCaseInsensitive an equality compares UPPER(NAME) with a constant in capitals,
        // while an ordering such as NAME > 'alpha' keeps both as they are.
        TFilterOptions options;
        // The kind decides how a name is quoted: Date becomes "Date" for skLocal, "DATE" for
        // skInterBase and skOracle, [Date] for skMSSQL.
        TServerKind kind;
        // Below a NOT a comparison carries its own IS NOT NULL test. For a null NAME, NAME =
        // 'Beta' is unknown in SQL and its negation too, so the row would be lost. With the test
        // the inside is false, NOT makes it true, and the row passes as it does in the filter.
        const char16_t* sql;
        // The constant takes the type of the field where it can: '3' against CNT is bound as an
        // integer, while 2.5 stays a double.
        QList<Variant> params;
    } cases[] = {
        {u"NAME = 'Alpha'", 0, skLocal, u"NAME = :FLT1", {Variant("Alpha")}},
        {u"NAME = 'x'' OR 1=1 --'", 0, skInterBase, u"NAME = :FLT1", {Variant("x' OR 1=1 --")}},
        {u"NAME = 'alpha'", foCaseInsensitive, skInterBase, u"UPPER(NAME) = :FLT1",
         {Variant("ALPHA")}},
        {u"NAME > 'alpha'", foCaseInsensitive, skInterBase, u"NAME > :FLT1", {Variant("alpha")}},
        {u"NAME = 'Al*'", 0, skInterBase, u"NAME LIKE :FLT1 ESCAPE '\\'", {Variant("Al%")}},
        {u"NAME = 'Al*'", 0, skLocal,
         u"NAME LIKE :FLT1 ESCAPE '\\' AND SUBSTR(NAME, 1, 2) = :FLT2",
         {Variant("Al%"), Variant("Al")}},
        {u"NAME = 'Al*'", foNoPartialCompare, skLocal, u"NAME = :FLT1", {Variant("Al*")}},
        {u"NAME <> 'al*'", foCaseInsensitive, skInterBase,
         u"(NAME IS NOT NULL AND NOT (UPPER(NAME) LIKE :FLT1 ESCAPE '\\'))", {Variant("AL%")}},
        {u"GRP = '5%_\\[*'", 0, skInterBase, u"GRP LIKE :FLT1 ESCAPE '\\'",
         {Variant("5\\%\\_\\\\[%")}},
        {u"GRP = '5%_\\[*'", 0, skMSSQL, u"GRP LIKE :FLT1 ESCAPE '\\'",
         {Variant("5\\%\\_\\\\\\[%")}},
        {u"CNT < 2.5", 0, skLocal, u"CNT < :FLT1", {Variant(2.5)}},
        {u"CNT < 2.5", 0, skInterBase, u"CNT < CAST(:FLT1 AS DOUBLE PRECISION)", {Variant(2.5)}},
        {u"CNT >= '3'", 0, skInterBase, u"CNT >= :FLT1", {Variant(3)}},
        {u"SUMMA <> 10", 0, skInterBase, u"SUMMA <> CAST(:FLT1 AS DOUBLE PRECISION)",
         {Variant(10.0)}},
        {u"D >= '01.01.2020'", 0, skInterBase, u"D >= :FLT1", {Variant(Day(2020, 1, 1))}},
        {u"FLAG", 0, skLocal, u"FLAG = :FLT1", {Variant(true)}},
        {u"FLAG = 'False'", 0, skLocal, u"FLAG = :FLT1", {Variant(false)}},
        {u"GRP = Null OR GRP IS NOT NULL", 0, skLocal, u"GRP IS NULL OR GRP IS NOT NULL", {}},
        {u"NOT (NAME = 'Beta')", 0, skLocal, u"NOT ((NAME IS NOT NULL AND NAME = :FLT1))",
         {Variant("Beta")}},
        {u"NOT FLAG", 0, skLocal, u"NOT ((FLAG IS NOT NULL AND FLAG = :FLT1))", {Variant(true)}},
        {u"(CNT = 1 OR CNT = 2) AND SUMMA > 15", 0, skLocal,
         u"(CNT = :FLT1 OR CNT = :FLT2) AND SUMMA > :FLT3",
         {Variant(1), Variant(2), Variant(15.0)}},
        {u"CNT = 1 OR CNT = 2 AND SUMMA > 15", 0, skLocal,
         u"CNT = :FLT1 OR CNT = :FLT2 AND SUMMA > :FLT3", {Variant(1), Variant(2), Variant(15.0)}},
        {u"Date = '01.01.2020'", 0, skLocal, u"\"Date\" = :FLT1", {Variant(Day(2020, 1, 1))}},
        {u"Date = '01.01.2020'", 0, skInterBase, u"\"DATE\" = :FLT1", {Variant(Day(2020, 1, 1))}},
        {u"Date = '01.01.2020'", 0, skOracle, u"\"DATE\" = :FLT1", {Variant(Day(2020, 1, 1))}},
        {u"Date = '01.01.2020'", 0, skMSSQL, u"[Date] = :FLT1", {Variant(Day(2020, 1, 1))}},
        {u"Имя = 'x'", 0, skInterBase, u"\"ИМЯ\" = :FLT1", {Variant("x")}},
        {u"Имя = 'x'", 0, skLocal, u"\"Имя\" = :FLT1", {Variant("x")}},
        {u"GRP = ''", 0, skLocal, u"GRP = :FLT1", {Variant("")}},
        {u"", 0, skLocal, u"", {}},
    };
    // A copy, because f is const and two more field types are needed: a name that has to be quoted
    // and one that is not Latin.
    Fixture typed = f;
    typed.types.insert(QStringLiteral("DATE"), varDate);
    typed.types.insert(QStringLiteral("ИМЯ"), varString);
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const TFilterSql sql = TFilterExpr(text, c.options).ToSql(c.kind, typed.TypeOf());
        EXPECT_EQ(sql.condition, QString::fromUtf16(c.sql)) << text.toStdString();
        // The loop indexes both lists, so unequal sizes must end the test here.
        ASSERT_EQ(sql.params.size(), c.params.size()) << text.toStdString();
        for (qsizetype i = 0; i < sql.params.size(); ++i) {
            EXPECT_EQ(sql.params[i].first, QStringLiteral("FLT%1").arg(i + 1));
            // The type is checked apart from the value: SUMMA > 15 has to bind the double 15.0,
            // and an integer 15 would not do.
            EXPECT_EQ(sql.params[i].second.VType(), c.params[i].VType()) << text.toStdString();
            EXPECT_TRUE(sql.params[i].second == c.params[i])
                << text.toStdString() << ": " << sql.params[i].second.AsString().toStdString();
        }
    }
}

TEST(FilterSql, ParameterNamesTakeTheCallersPrefix)
{
    const Fixture f;
    // The prefix replaces FLT and the numbering stays, so a caller can keep these names clear of
    // parameters its own SQL already has.
    const TFilterSql sql =
        TFilterExpr(QStringLiteral("CNT = 1 OR CNT = 2")).ToSql(skLocal, f.TypeOf(), "F_");
    EXPECT_EQ(sql.condition, QStringLiteral("CNT = :F_1 OR CNT = :F_2"));
}

TEST(FilterSql, NamesThatCannotGoIntoSqlAreRefused)
{
    Fixture f;
    // Both odd names are given a type, so they are refused for their spelling and not as unknown
    // fields.
    f.types.insert(QStringLiteral("A B"), varString);
    f.types.insert(QStringLiteral("A\"--"), varString);
    // One bad name refuses the whole text, even where the part before it is fine. The position is
    // inside the bracket: in the second case [ is at 12 and the name starts at 13.
    const struct {
        const char16_t* text;
        EFilterError::TReason reason;
        int position;
    } cases[] = {
        {u"[A B] = 'x'", EFilterError::frSqlName, 2},
        {u"CNT = 1 OR [A\"--] = 'x'", EFilterError::frSqlName, 13},
        {u"KOD = 1", EFilterError::frFieldNotFound, 1},
        {u"NAME", EFilterError::frFieldType, 1},
        {u"CNT = 'x'", EFilterError::frConstant, 7},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        try {
            TFilterExpr(text).ToSql(skInterBase, f.TypeOf());
            ADD_FAILURE() << "converted: " << text.toStdString();
        } catch (const EFilterError& e) {
            EXPECT_EQ(e.Reason(), c.reason) << text.toStdString();
            EXPECT_EQ(e.Position(), c.position) << text.toStdString();
        }
    }
}

// SQLite keeps dates as 'yyyy-mm-dd' texts and logical values as 0 and 1.
QVariant ForSqlite(const Variant& v)
{
    // The stored form must agree with the columns of the table created below and with the way
    // values are bound there; otherwise rows would differ for reasons that have nothing to do with
    // filters.
    switch (v.VType()) {
    case varNull: return QVariant();
    // Year first with padded parts makes the order of the texts the order of the days:
    // '2019-12-31' is below '2020-01-10'. The time of day is dropped.
    case varDate: return ToQDate(v.AsDateTime()).toString(QStringLiteral("yyyy-MM-dd"));
    case varBoolean: return v.AsBool() ? 1 : 0;
    case varInteger: return v.AsInteger();
    case varDouble: return v.AsDouble();
    default: return v.AsString();
    }
}

TEST(FilterSql, SqliteSelectsTheRowsTheRecordsPass)
{
    const QString connection = QStringLiteral("filter_expr_test");
    {
        // The handle lives in a block of its own, because Qt wants no QSqlDatabase object of a
        // connection left when the connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        // D is a TEXT column and FLAG an INTEGER one to match what ForSqlite returns for dates and
        // logical values.
        ExpectSameRows(db, skLocal,
                       QStringLiteral("CREATE TABLE T (ID INTEGER, NAME TEXT, SUMMA REAL, "
                                      "CNT INTEGER, D TEXT, FLAG INTEGER, GRP TEXT)"),
                       ForSqlite, true);
    }
    // The connection is registered under its name for the whole process, so it is taken out once
    // the block above has let go of it.
    QSqlDatabase::removeDatabase(connection);
}

}  // namespace
