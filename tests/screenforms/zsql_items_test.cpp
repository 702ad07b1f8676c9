/*
 * Checks the separator-delimited markup that describes document items, and what a table item does
 * with its source. The first tests read and write markup alone: ReadItem fills an item from text
 * and ItemText turns it back. The ZsqlSources tests go on to use a source as a Select text, a
 * range or query parameters, which needs table descriptions and an evaluator for the <{...}>
 * expressions. Refusals while writing or using an item are compared by message through MessageOf,
 * while ReadItem reports them by returning false.
 */
#include "screenforms/zsql_items.h"

#include "commondb/commondb_fixture.h"
#include "config/dat_path.h"
#include "formula/evaluate.h"
#include "platform/db/param.h"
#include "support/temp_folder.h"
#include "tables/xtable.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace WordCtl;

namespace {

// "»" and "¦" written as the tests' "^" and "|", so that the cases stay readable.
QString Z(const char* text)
{
    // Both marks are replaced throughout, so a case can't contain a literal "^" or "|". Expected
    // values that hold separators have to pass through here too.
    QString s = QString::fromUtf8(text);
    s.replace(u'^', QChar(ItemSeparator));
    s.replace(u'|', QChar(SourceSeparator));
    return s;
}

TEST(ZsqlItems, FormulaItemsAreReadByPrefixAndKindInAnyCase)
{
    struct Case {
        const char* text;
        bool read;
        const char* label;
        const char* formula;
        const char* options;
    };
    // Five fields are the minimum, and an empty one counts: "zsql^Fml^L^F^" splits into five and
    // is read with empty options, while "zsql^Fml^L^F" has four and is refused.
    const Case cases[] = {
        {"zsql^Fml^SUM^A+B^N2;", true, "SUM", "A+B", "N2;"},
        {"ZSQL^fml^L^F^", true, "L", "F", ""},           // capital prefix, small kind, no options
        {"zsql^Fml^L^F^O^extra^more", true, "L", "F", "O"},  // fields beyond are ignored
        {"zsql^Fml^L^A^B^O", true, "L", "A", "B"},      // "»" in a formula: the rest is lost
        {"zsql^Fml^L^F", false, "", "", ""},            // four fields
        {"zsq^Fml^L^F^O", false, "", "", ""},
        {"zsql^FmlTable^N^F^O", false, "", "", ""},
        {"plain text of a field", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The old values show two things: a refused text leaves the item as it was, and a
        // successful read replaces Label, Formula and Options but keeps Descr.
        TWordFmlItem item(QStringLiteral("old formula"), QStringLiteral("old"), QStringLiteral("o"), QStringLiteral("descr"));
        ASSERT_EQ(ReadItem(Z(c.text), item), c.read);
        if (!c.read) {
            EXPECT_EQ(item.Formula, "old formula");
            EXPECT_EQ(item.Label, "old");
            continue;
        }
        EXPECT_EQ(item.Label, c.label);
        EXPECT_EQ(item.Formula, c.formula);
        EXPECT_EQ(item.Options, c.options);
        EXPECT_EQ(item.Descr, "descr");  // not in the markup
    }
}

TEST(ZsqlItems, TableItemsTakeTheirDetailRowAndQueryFile)
{
    struct Case {
        const char* text;
        bool read;
        const char* source;
        const char* queryFile;
        int detail;
    };
    // A detail row that is absent, below 1 or not a number becomes 2. A query file is taken out
    // only when its parentheses close before the first "¦": "TableSQL(QUERIES.DAT)|P|5" gives the
    // source "TableSQL|P|5" and the file QUERIES.DAT, while the parentheses in "TableSQL|P|(5)"
    // stay part of the parameter. The kind is recognised in any case but kept as spelled.
    const Case cases[] = {
        {"zsql^Table^DOC^OC_NOM^OCT^3", true, "Table", "", 3},
        {"zsql^Table^DOC^OC_NOM^OCT", true, "Table", "", 2},    // absent
        {"zsql^Table^DOC^OC_NOM^OCT^0", true, "Table", "", 2},
        {"zsql^Table^DOC^OC_NOM^OCT^-1", true, "Table", "", 2},
        {"zsql^Table^DOC^OC_NOM^OCT^x", true, "Table", "", 2},
        {"zsql^TABLEREG|KOD|<{1}>^^OC_NOM^^4", true, "TABLEREG|KOD|<{1}>", "", 4},
        {"zsql^tablereg;COD=1^^OC_NOM^^", true, "tablereg;COD=1", "", 2},
        {"zsql^TableSQL(QUERIES.DAT)|P|5^^OC.Q1^^2", true, "TableSQL|P|5", "QUERIES.DAT", 2},
        {"zsql^TableSQL(my.dat)^^OC.Q1^^2", true, "TableSQL", "my.dat", 2},
        {"zsql^TableSQL|P|(5)^^OC.Q1^^2", true, "TableSQL|P|(5)", "", 2},  // ")" after the first "¦"
        {"zsql^TableSQL|P|5)^^OC.Q1^^2", true, "TableSQL|P|5)", "", 2},
        {"zsql^Table^DOC^ ^OCT^3", false, "", "", 0},     // blank table name
        {"zsql^Table^DOC^^OCT^3", false, "", "", 0},
        {"zsql^Tabl^DOC^OC_NOM^OCT^3", false, "", "", 0},
        {"zsql^Table^DOC^OC_NOM", false, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Row 7 differs from the default 2, so a successful read that left the old row in place
        // would fail the comparison.
        TWordTableItem item(QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("F"), 7, QStringLiteral("Old"));
        ASSERT_EQ(ReadItem(Z(c.text), item), c.read);
        if (!c.read) {
            EXPECT_EQ(item.Source, "Old");
            EXPECT_EQ(item.DetailRow, 7);
            continue;
        }
        EXPECT_EQ(item.Source, Z(c.source));
        EXPECT_EQ(item.QueryFile, c.queryFile);
        EXPECT_EQ(item.DetailRow, c.detail);
    }
    TWordTableItem item;
    ASSERT_TRUE(ReadItem(Z("zsql^Table^DOC^OC_NOM^OCT^3"), item));
    EXPECT_EQ(item.ArrayName, "DOC");
    EXPECT_EQ(item.TableName, "OC_NOM");
    EXPECT_EQ(item.FormAlias, "OCT");
}

TEST(ZsqlItems, AnImageFlagOtherThanExactlyZeroMeansFromTheTable)
{
    // The flag is compared as text, not as a number: "00" gives 1 although its numeric value is
    // zero, and so does an empty field.
    const std::pair<const char*, int> cases[] = {
        {"zsql^Image^0^PHOTO", 0}, {"zsql^Image^1^PHOTO", 1}, {"zsql^Image^00^PHOTO", 1},
        {"zsql^Image^ ^PHOTO", 1}, {"zsql^Image^a^PHOTO", 1}, {"ZSQL^image^^PHOTO", 1},
    };
    for (const auto& [text, fromTable] : cases) {
        TWordImageItem item;
        ASSERT_TRUE(ReadItem(Z(text), item)) << text;
        EXPECT_EQ(item.FromTable, fromTable) << text;
        EXPECT_EQ(item.SourceName, "PHOTO");
    }
    // Without the fourth field the text is refused, and both the name and the unusual flag 5 must
    // survive.
    TWordImageItem item(QStringLiteral("KEEP"), 5);
    EXPECT_FALSE(ReadItem(Z("zsql^Image^0"), item));
    EXPECT_EQ(item.SourceName, "KEEP");
    EXPECT_EQ(item.FromTable, 5);
}

TEST(ZsqlItems, EveryKindWrittenIsReadBack)
{
    // The ";" and "@" inside the formula and options are ordinary characters here; only "»"
    // divides fields.
    TWordFmlItem fml(QStringLiteral("ОКРУГЛ(SUM@SUM_D;2)"), QStringLiteral("Сумма"), QStringLiteral("N2;P"), QString());
    EXPECT_EQ(ItemText(fml), Z("zsql^Fml^Сумма^ОКРУГЛ(SUM@SUM_D;2)^N2;P"));
    TWordFmlItem fmlBack;
    ASSERT_TRUE(ReadItem(ItemText(fml), fmlBack));
    EXPECT_EQ(fmlBack.Label, fml.Label);
    EXPECT_EQ(fmlBack.Formula, fml.Formula);
    EXPECT_EQ(fmlBack.Options, fml.Options);

    // The detail rows are all positive, because a written 0 would be read back as 2 and break the
    // round trip.
    const TWordTableItem tables[] = {
        {QStringLiteral("TOVS"), QStringLiteral("NAKL_T"), QStringLiteral("NAKL"), 3, QStringLiteral("Table")},
        {QString(), QStringLiteral("OC_NOM"), QString(), 2, Z("TableReg|AND|KOD|=|<{1}>")},
        {QString(), QStringLiteral("OC.Q1"), QString(), 4, Z("TableSQL|P|<{A+1}>")},
    };
    for (const TWordTableItem& t : tables) {
        TWordTableItem back;
        ASSERT_TRUE(ReadItem(ItemText(t), back)) << ItemText(t).toStdString();
        EXPECT_EQ(back.ArrayName, t.ArrayName);
        EXPECT_EQ(back.TableName, t.TableName);
        EXPECT_EQ(back.FormAlias, t.FormAlias);
        EXPECT_EQ(back.Source, t.Source);
        EXPECT_EQ(back.DetailRow, t.DetailRow);
        EXPECT_EQ(back.QueryFile, "");
    }
    // The query file goes into parentheses after "TableSQL" and comes out again on reading.
    TWordTableItem query(QString(), QStringLiteral("OC.Q1"), QString(), 2, Z("TableSQL|P|5"));
    // The name is held apart from Source, which stays "TableSQL|P|5"; writing joins the two.
    query.QueryFile = QStringLiteral("QUERIES.DAT");
    EXPECT_EQ(ItemText(query), Z("zsql^TableSQL(QUERIES.DAT)|P|5^^OC.Q1^^2"));
    TWordTableItem queryBack;
    ASSERT_TRUE(ReadItem(ItemText(query), queryBack));
    EXPECT_EQ(queryBack.Source, query.Source);
    EXPECT_EQ(queryBack.QueryFile, "QUERIES.DAT");

    // Writing keeps the number as it is, but reading reduces it to zero or one: 3 is written as
    // "3" and comes back as 1.
    for (int flag : {0, 1, 3}) {
        const TWordImageItem image(QStringLiteral("PHOTO"), flag);
        EXPECT_EQ(ItemText(image), Z("zsql^Image^") + QString::number(flag) + QChar(ItemSeparator) + "PHOTO");
        TWordImageItem back;
        ASSERT_TRUE(ReadItem(ItemText(image), back));
        EXPECT_EQ(back.FromTable, flag ? 1 : 0);
        EXPECT_EQ(back.SourceName, "PHOTO");
    }

    const TWordFmlTableItem total(QStringLiteral("ИТОГО"), QStringLiteral("NAKL_T.SUM*2"));
    EXPECT_EQ(ItemText(total), Z("zsql^FmlTable^ИТОГО^NAKL_T.SUM*2"));
    TWordFmlTableItem totalBack;
    ASSERT_TRUE(ReadItem(ItemText(total), totalBack));
    EXPECT_EQ(totalBack.Name, total.Name);
    EXPECT_EQ(totalBack.Formula, total.Formula);
}

// A formula holding "»" would be cut at it and lose its end: it is refused, not stored.
TEST(ZsqlItems, AFormulaHoldingTheSeparatorIsRefused)
{
    // Quotes inside a formula don't protect the separator, since reading splits the text without
    // regard to them.
    const QString bad = Z("\"a^b\"");
    EXPECT_EQ(MessageOf([&] { ItemText(TWordFmlItem(bad, QStringLiteral("L"), QString(), QString())); }),
              "Формула не может содержать символ »");
    EXPECT_EQ(MessageOf([&] { ItemText(TWordFmlTableItem(QStringLiteral("N"), bad)); }),
              "Формула не может содержать символ »");
}

// Gives each test its own table descriptions and evaluator.
class ZsqlSources : public ::testing::Test {
protected:
    void SetUp() override { DescribeTextCards(info); }
    // The list of known data files is shared by the whole process, so a store registered by one
    // test would otherwise stay known to the next.
    void TearDown() override { ClearDatPathList(); }
    TTblInfo info;
    TEvaluate ev;
};

TEST_F(ZsqlSources, EachCheckNeedsItsKindOfSourceInExactCase)
{
    // The condition follows the ";", and its expression is computed before it enters the text:
    // <{2000+3}> becomes 2003. The table name CARDS comes out as "T_CARDS".
    TWordTableItem reg(QString(), QStringLiteral("CARDS"), QString(), 2, Z("TableReg;F_KOD=<{2000+3}>"));
    EXPECT_EQ(reg.SelectText(info, ev), "Select * From \"T_CARDS\" Where F_KOD=2003");

    const QString onlyReg = QStringLiteral("Условие отбора можно использовать только с обычной таблицей (TableReg)");
    const QString onlySql = QStringLiteral("Параметры можно использовать только с SQL запросом (TableSQL)");
    TWordTableItem lower;
    // Reading keeps the spelling "tablereg", and the later checks compare the kind in exact case.
    // An item can therefore be read successfully and still be refused when used.
    ASSERT_TRUE(ReadItem(Z("zsql^tablereg;F_KOD=1^^CARDS^^"), lower));  // reading accepts it
    EXPECT_EQ(MessageOf([&] { lower.SelectText(info, ev); }), onlyReg);
    // An unprepared table is enough, because the source kind is refused first.
    TXTable table;
    EXPECT_EQ(MessageOf([&] { lower.ApplyRange(table, ev); }), onlyReg);
    TParams params;
    EXPECT_EQ(MessageOf([&] { reg.ApplyParams(params, ev); }), onlySql);
    // A default item isn't a TableReg source either, so it gets the same refusal.
    TWordTableItem doc;
    EXPECT_EQ(MessageOf([&] { doc.SelectText(info, ev); }), onlyReg);
    TWordTableItem lowerSql(QString(), QStringLiteral("Q"), QString(), 2, Z("tablesql|KOD|1"));
    EXPECT_EQ(MessageOf([&] { lowerSql.ApplyParams(params, ev); }), onlySql);

    // The parameters after the query file taken out.
    params.CreateParam(ftInteger, "KOD", ptInput);
    TWordTableItem sql;
    ASSERT_TRUE(ReadItem(Z("zsql^TableSQL|KOD|<{2+3}>^^OC.Q1^^2"), sql));
    // After the kind, the source lists a parameter's name and then its value, so KOD receives
    // <{2+3}>, computed as 5.
    sql.ApplyParams(params, ev);
    EXPECT_EQ(params.ParamByName("KOD").AsInteger(), 5);
}

// "TableSQL(file)" reads a query store named by the template: only a bare name of a store
// that the installation knows, never a path.
TEST_F(ZsqlSources, TheQueryFileOfATemplateIsABareNameOfAKnownStore)
{
    TempFolder folder;
    const QString store = folder.Path() + QStringLiteral("/QuerComm.dat");
    {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CB");
    }
    // Ties the bare name to the full path; the accepted names below depend on this entry.
    RegisterDatPath(QStringLiteral("QuerComm.dat"), store);

    TWordTableItem item(QString(), QStringLiteral("OC.Q1"), QString(), 2, QStringLiteral("TableSQL"));
    // An empty QueryFile gives QUERIES.DAT, although this test registers only QuerComm.dat.
    EXPECT_EQ(item.QueryStore(), "QUERIES.DAT");  // the default
    item.QueryFile = QStringLiteral("QuerComm.dat");
    EXPECT_EQ(item.QueryStore(), "QuerComm.dat");
    // The lookup ignores case, but the result keeps the spelling given in the item.
    item.QueryFile = QStringLiteral("quercomm.DAT");
    EXPECT_EQ(item.QueryStore(), "quercomm.DAT");

    // Several of these end in the registered name and are still refused, so a path isn't cut down
    // to its last part. NOSUCH.DAT has no path at all and fails because it isn't registered.
    for (const char* bad : {"..\\QuerComm.dat", "../QuerComm.dat", "C:QuerComm.dat", "/etc/passwd", "sub\\QuerComm.dat",
                            "NOSUCH.DAT", ".."}) {
        item.QueryFile = QString::fromUtf8(bad);
        EXPECT_EQ(MessageOf([&] { item.QueryStore(); }), QStringLiteral("Недопустимый файл запросов в шаблоне: ") + bad);
        TParams params;
        // The source kind is right for parameters, so this refusal comes from the file name:
        // ApplyParams makes the same check as QueryStore.
        EXPECT_EQ(MessageOf([&] { item.ApplyParams(params, ev); }), QStringLiteral("Недопустимый файл запросов в шаблоне: ") + bad);
    }
}

}  // namespace
