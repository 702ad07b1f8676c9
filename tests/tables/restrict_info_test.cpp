/*
 * Checks how a key restriction is filled, merged and turned into an SQL condition. Field names and
 * values sit in parallel slots with a count for each, and the counts, not the slots, decide what
 * takes part. The first tests work on the restriction alone; the later ones build conditions
 * against a small table description, whose field kinds and server kind choose how a value is
 * written. The literal and the bound form are compared, since both must accept, cut and refuse the
 * same values.
 */
#include "tables/restrict_info.h"

#include "platform/base/exception.h"
#include "platform/db/db_error.h"
#include "tables/tbl_info.h"
#include "tables_fixture.h"

#include <gtest/gtest.h>

namespace {

// Fills the slots from 0 upwards, so neither list may hold more than the four slots there are.
TRestrictInfo Keys(std::initializer_list<const char*> fields, std::initializer_list<const char*> vals)
{
    TRestrictInfo r;
    int i = 0;
    for (const char* f : fields) r.KeyField[i++] = QString::fromUtf8(f);
    i = 0;
    for (const char* v : vals) r.KeyVal[i++] = QString::fromUtf8(v);
    // Counts the filled slots up to the first empty one: "1", "2", "" gives 2, and "", "B" gives
    // 0.
    r.CountKeys();
    return r;
}

TEST(RestrictInfo, DefaultsAndPublishedOrder)
{
    const TRestrictInfo r;
    const QStringList expected = {"KeyField0", "KeyField1", "KeyField2", "KeyField3", "NumKeyFields", "HideKeyColumns",
                                  "KeyVal0",   "KeyVal1",   "KeyVal2",   "KeyVal3",   "NumKeyVals",   "CheckPrefix"};
    QStringList names;
    for (const auto& p : TRestrictInfo::PublishedProperties()) {
        names << QString::fromUtf16(p.Name);
        // A fresh restriction must agree with the published defaults, property by property.
        EXPECT_EQ(r.GetProperty(QString::fromUtf16(p.Name)), p.Default) << names.back().toStdString();
    }
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(r.HideKeyColumns);
    EXPECT_FALSE(r.CheckPrefix);
    EXPECT_FALSE(r.KeyDateText[3]);
    EXPECT_EQ(r.KeyFieldObj[0], nullptr);

    TRestrictInfo w;
    w.SetProperty("KeyVal2", "x");
    // The count is taken as given: it becomes 3 although only slot 2 has a value.
    w.SetProperty("NumKeyVals", 3);
    w.SetProperty("HideKeyColumns", false);
    // An unknown name is ignored when set and gives an invalid value when read.
    w.SetProperty("Nonsense", 1);
    EXPECT_EQ(w.KeyVal[2], "x");
    EXPECT_EQ(w.NumKeyVals, 3);
    EXPECT_FALSE(w.HideKeyColumns);
    EXPECT_FALSE(w.GetProperty("Nonsense").isValid());
}

TEST(RestrictInfo, CountKeysAndKeyFields)
{
    TRestrictInfo gap = Keys({"", "B"}, {"1"});
    EXPECT_EQ(gap.NumKeyFields, 0);
    EXPECT_FALSE(gap.HasKeys());

    TRestrictInfo r = Keys({"A", "B", "C"}, {"1", "2", ""});
    EXPECT_EQ(r.NumKeyFields, 3);
    EXPECT_EQ(r.NumKeyVals, 2);
    // Only fields whose slot lies below the value count are keys. B is in slot 1 with a count of
    // 2, C in slot 2, and the comparison minds case.
    EXPECT_TRUE(r.IsKeyField("B"));
    EXPECT_FALSE(r.IsKeyField("C"));  // its value is not in use
    EXPECT_FALSE(r.IsKeyField("b"));
    // Slot 1 still holds "2", so counting afresh would give 2; the 1 set by hand has to survive.
    r.NumKeyVals = 1;
    r.CountKeys();  // a count in use stays
    EXPECT_EQ(r.NumKeyVals, 1);
    r.ClearKeyValues();
    EXPECT_EQ(r.NumKeyVals, 0);
    EXPECT_TRUE(r.KeyVal[0].isEmpty());
}

TEST(RestrictInfo, AssignAndMerge)
{
    TRestrictInfo target = Keys({"A", "B", "C"}, {"1", "2", "3"});
    target.KeyExpr = "old";

    TRestrictInfo valuesOnly;
    valuesOnly.KeyVal[0] = "x";
    valuesOnly.KeyVal[1] = "y";
    valuesOnly.KeyDateText[1] = true;
    valuesOnly.NumKeyVals = 2;
    valuesOnly.CheckPrefix = true;
    // The source has no fields, so the target keeps its own fields and its expression. The values
    // are replaced as a whole: the old "3" in slot 2 is cleared although only two came in.
    target.Merge(&valuesOnly);
    EXPECT_EQ(target.KeyField[2], "C");  // fields kept
    EXPECT_EQ(target.NumKeyFields, 3);
    EXPECT_EQ(target.NumKeyVals, 2);
    EXPECT_EQ(target.KeyVal[1], "y");
    EXPECT_TRUE(target.KeyDateText[1]);
    EXPECT_TRUE(target.KeyVal[2].isEmpty());
    EXPECT_TRUE(target.CheckPrefix);
    EXPECT_EQ(target.KeyExpr, "old");

    TRestrictInfo fields = Keys({"P"}, {});
    fields.HideKeyColumns = false;
    fields.KeyExpr = "new";
    fields.NumKeyVals = -1;
    // The source has a field this time, so the field list is replaced as a whole and B and C
    // vanish. The value count of -1 arrives as 0.
    target.Merge(&fields);
    EXPECT_EQ(target.NumKeyFields, 1);
    EXPECT_EQ(target.KeyField[0], "P");
    EXPECT_TRUE(target.KeyField[1].isEmpty());
    EXPECT_EQ(target.NumKeyVals, 0);
    EXPECT_FALSE(target.HideKeyColumns);
    EXPECT_EQ(target.KeyExpr, "new");
    // A null source changes nothing; the copy below still finds P and "new".
    target.Merge(nullptr);

    TRestrictInfo copy;
    copy.Assign(target);
    EXPECT_EQ(copy.KeyField[0], "P");
    EXPECT_EQ(copy.KeyExpr, "new");
}

class RestrictSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        info.Alias = "CARDS";
        // The kinds decide how a value is written, as the expected texts show: 0 as a number, 1 as
        // quoted text, 2 as a date, 3 as a bare True.
        AddField(info, "ID", 0);
        AddField(info, "NAIM", 1, 20);
        AddField(info, "DATA", 2);
        AddField(info, "OK", 3);
    }
    QString Sql(std::initializer_list<const char*> fields, std::initializer_list<const char*> vals, bool prefix,
                int kind = 0, const QString& tablePrefix = {})
    {
        TRestrictInfo r = Keys(fields, vals);
        // Set by hand because counting stops at an empty value: {""} would count 0, and the IS
        // NULL condition for an empty date could not be asked for.
        r.NumKeyVals = static_cast<int>(vals.size());
        r.CheckPrefix = prefix;
        info.ServerKind = static_cast<quint8>(kind);
        return r.BuildSQL(tablePrefix, &info);
    }
    TTblInfo info;
};

TEST_F(RestrictSql, ConditionTexts)
{
    EXPECT_EQ(Sql({"NAIM"}, {"AB"}, true), "(\"NAIM\" LIKE 'AB%')");
    // Wildcards in the value are escaped so that they match themselves. The ESCAPE clause appears
    // only when there is something to escape, as the line above shows.
    EXPECT_EQ(Sql({"NAIM"}, {"5%_"}, true), "(\"NAIM\" LIKE '5\\%\\_%' ESCAPE '\\')");
    // A blank text key also matches NULL and a single blank; a longer one, as on the next line,
    // matches its own length as well.
    EXPECT_EQ(Sql({"NAIM"}, {" "}, false), "((\"NAIM\" IS NULL OR \"NAIM\"=' '))");
    EXPECT_EQ(Sql({"NAIM"}, {"   "}, false), "((\"NAIM\" IS NULL OR \"NAIM\"=' ' OR \"NAIM\"='   '))");
    EXPECT_EQ(Sql({"NAIM"}, {"O'Neil  "}, false), "(\"NAIM\"='O''Neil')");
    // The prefix search applies to the text key only, the number keeps its equals sign. The table
    // prefix gets its dot here, while "X." in the last test already has one and gets no second.
    EXPECT_EQ(Sql({"ID", "NAIM"}, {"12", "Ст"}, true, 0, "T"), "(T.\"ID\"=12 AND T.\"NAIM\" LIKE 'Ст%')");
    EXPECT_EQ(Sql({" ID "}, {"007"}, false), "(\"ID\"=7)");
    EXPECT_EQ(Sql({"OK"}, {"True"}, false), "(\"OK\"=True)");
    // The day comes first in the value, and the server kind picks the literal: 0, 4, 3 and 7 each
    // write the same date differently, and 3 also puts the name in square brackets.
    EXPECT_EQ(Sql({"DATA"}, {"05.03.2001"}, false, 0), "(\"DATA\"='2001-03-05')");
    EXPECT_EQ(Sql({"DATA"}, {"05.03.2001"}, false, 4), "(\"DATA\"=DATE '2001-03-05')");
    EXPECT_EQ(Sql({"DATA"}, {"05.03.2001"}, false, 3), "([DATA]='20010305')");
    EXPECT_EQ(Sql({"DATA"}, {"05.03.2001"}, false, 7), "(\"DATA\"=TO_DATE('2001-03-05','YYYY-MM-DD'))");
    EXPECT_EQ(Sql({"DATA"}, {""}, false), "(\"DATA\" IS NULL)");
    EXPECT_EQ(Sql({"ID"}, {}, false), "");
}

TEST_F(RestrictSql, BadKeysRaiseBeforeAnyStatement)
{
    EXPECT_THROW(Sql({"ID"}, {"1 OR 1=1"}, false), Exception);
    EXPECT_THROW(Sql({"DATA"}, {"31.02.2001x"}, false), Exception);
    // The field name goes into the statement as well, so it is checked just like the value.
    EXPECT_THROW(Sql({"ID=1 OR ID"}, {"1"}, false), EDatabaseError);
    try {
        Sql({"ID"}, {"12a"}, false);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Таблица:  CARDS\nОшибка ограничения по ключу.\nЗначение '12a' не является числом");
    }
    try {
        Sql({"NOPE"}, {"1"}, false);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Таблица:  CARDS\nВ описании таблицы нет поля 'NOPE'");
    }
}

// A prefix longer than its field (NAIM holds 20) is cut to the field's length in both forms,
// so that no pattern reaches the server's limit of a pattern's length.
TEST_F(RestrictSql, APrefixPastTheFieldsLengthIsCutToIt)
{
    const std::string longer(60000, 'A');
    TRestrictInfo r = Keys({"NAIM"}, {longer.c_str()});
    r.NumKeyVals = 1;
    r.CheckPrefix = true;
    // Of the 60000 characters 20 remain, and the percent sign is added after the cut, giving a
    // pattern of 21.
    EXPECT_EQ(r.BuildSQL(QString(), &info), "(\"NAIM\" LIKE '" + QString(20, u'A') + "%')");
    const TBoundSQL bound = r.BuildSQLBound(QString(), &info);
    ASSERT_EQ(bound.Params.size(), 1u);
    EXPECT_EQ(bound.Params[0].second.toString(), QString(20, u'A') + u'%');
}

// The bound form of a number key binds the number the literal form writes, trimmed at both
// ends, and refuses with the literal what does not parse.
TEST_F(RestrictSql, BoundNumberKeysAreTheLiteralsNumbers)
{
    struct TCase {
        const char* value;
        QVariant bound;  // invalid: refused
    };
    // Control characters are trimmed at the ends like blanks, but a blank inside, as in "1 2",
    // makes the value unreadable. The 17-digit number is bound as a floating value with 15 digits
    // kept: 88884444444444444 becomes 88884444444444400.
    for (const TCase& c : {TCase{"\x05-2", QVariant(qlonglong(-2))}, TCase{" 3.5\t", QVariant(3.5)},
                           TCase{"\t007 ", QVariant(qlonglong(7))}, TCase{"\x05x", QVariant()},
                           TCase{"88884444444444444\x02", QVariant(8.88844444444444e16)},
                           TCase{"1 2", QVariant()}}) {
        SCOPED_TRACE(c.value);
        TRestrictInfo r = Keys({"ID"}, {c.value});
        r.NumKeyVals = 1;
        if (!c.bound.isValid()) {
            EXPECT_THROW(r.BuildSQL(QString(), &info), Exception);
            EXPECT_THROW(r.BuildSQLBound(QString(), &info), Exception);
            continue;
        }
        const QString literal = r.BuildSQL(QString(), &info);
        const TBoundSQL bound = r.BuildSQLBound(QString(), &info);
        ASSERT_EQ(bound.Params.size(), 1u);
        EXPECT_EQ(bound.Params[0].second, c.bound);
        ASSERT_TRUE(literal.startsWith(QStringLiteral("(\"ID\"="))) << literal.toStdString();
        // Takes what follows the equals sign and drops the closing bracket: ("ID"=7) leaves 7.
        // Comparing as numbers lets the literal be spelled in any way.
        EXPECT_EQ(literal.section(u'=', 1).chopped(1).toDouble(), c.bound.toDouble()) << literal.toStdString();
    }
}

TEST(RestrictInfo, WithoutDescriptionTheStringRuleStands)
{
    // With no description the kind of the field is unknown, so the value is written as quoted text
    // with its quote doubled.
    TRestrictInfo r = Keys({"KOD"}, {"A'1"});
    EXPECT_EQ(r.BuildSQL("X.", nullptr), "(X.\"KOD\"='A''1')");
}

}  // namespace
