// The reference-book link's shared tables: the link-type lists and their captions read from
// the shipped captions file, the expression types by source, the text of a query link's
// parameter values and how such a text reads back.

#include "config/config_base.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_param_values.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/tf_link_tables.h"

#include <gtest/gtest.h>

namespace {

// Checks the link tables as plain text: Rows flattens a list into one "code=caption" string, so
// that content and order are compared in a single step. Query builds a sample query whose values
// hit the special cases of the parameter text. The read-back test saves that query to a store,
// loads it through a query manager and lays kept texts over its stored values, so a parameter the
// text does not set shows the value from Query.
QString Rows(TLinkTypeList list)
{
    QStringList out;
    for (const TLinkTypeRow& r : LinkTypeRows(list)) out << QString::number(r.Code) + u'=' + r.Caption;
    return out.join(u'|');
}

TEST(TfLinkTables, TheThreeListsInTheirOrder)
{
    EXPECT_EQ(Rows(TLinkTypeList::Full),
              QStringLiteral("0=связь отсутствует|1=допустим подбор по справочнику|2=контроль с возможностью "
                             "игнорировать|3=строгий контроль|4=забор значения из справочника"));
    // The codes keep their meaning when a list is shortened: the register list leaves out 2 and 3,
    // and its last row is still 4, not 2. Code that takes a row's position for its code would go
    // wrong here.
    EXPECT_EQ(Rows(TLinkTypeList::Register),
              QStringLiteral("0=связь отсутствует|1=допустим подбор по справочнику|4=забор значения из справочника"));
    EXPECT_EQ(Rows(TLinkTypeList::Lookup), QStringLiteral("0=связь отсутствует|1=допустим подбор по справочнику"));
    // Codes just outside 0 to 4 on either side give an empty caption.
    EXPECT_EQ(LinkTypeCaption(5), QString());
    EXPECT_EQ(LinkTypeCaption(-1), QString());
}

TEST(TfLinkTables, ExpressionTypesBySource)
{
    struct Case {
        int source;
        int restrictKind;
        const char* restrictWord;
        int filterKind;
        const char* filterWord;
    };
    // Only the table form source tells the two expressions apart, with kind 1 for the restriction
    // and 3 for the filter; the other two sources give kind 0 for both.
    const Case cases[] = {{lsTableForm, 1, "символьный", 3, "логический"},
                          {lsRegister, 0, "числовой", 0, "числовой"},
                          {lsQueryForm, 0, "числовой", 0, "числовой"}};
    for (const Case& c : cases) {
        EXPECT_EQ(RestrictExprType(c.source).Kind, c.restrictKind) << c.source;
        EXPECT_EQ(RestrictExprType(c.source).Word, QString::fromUtf8(c.restrictWord)) << c.source;
        EXPECT_EQ(FilterExprType(c.source).Kind, c.filterKind) << c.source;
        EXPECT_EQ(FilterExprType(c.source).Word, QString::fromUtf8(c.filterWord)) << c.source;
    }
    EXPECT_EQ(WrongExprTypeText(QStringLiteral("символьный")), QStringLiteral("Формула должна возвращать символьный тип!"));
}

// Each parameter stands for one case of the text: an empty number, a string holding "0", a filled
// date and a string with a line break. Of the two macro parameters the second has no description.
TQueryInfo Query()
{
    TQueryInfo q;
    q.Name = QStringLiteral("OSTATKI");
    q.SQL = QStringLiteral("select * from OC where KOD = :KOD and NAIM = :NAIM and D = :D %s");
    const struct {
        const char* name;
        qint8 type;
        const char* value;
    } params[] = {{"KOD", qvtNumber, ""}, {"NAIM", qvtString, "0"}, {"D", qvtDate, "01.01.2027"}, {"S", qvtString, "Жд\nвокзал"}};
    for (const auto& p : params) {
        TQueryParam* qp = q.Params.Add();
        qp->Name = QString::fromLatin1(p.name);
        qp->TypeCode = p.type;
        qp->Value = QString::fromUtf8(p.value);
    }
    TMacroParam* m = q.MacroParams.Add();
    m->Description = QStringLiteral("Условие");
    m->Value = QStringLiteral("0");
    m = q.MacroParams.Add();
    m->Value = QStringLiteral("and 1=1");
    return q;
}

TEST(TfLinkTables, ParamValuesTextGivesNameAndValueLines)
{
    const TQueryInfo q = Query();
    // An empty or "0" value: " " for a string, "0" otherwise; a line break in a value a blank.
    EXPECT_EQ(QueryParamValuesText(q, false),
              QStringLiteral("KOD\n0\nNAIM\n \nD\n01.01.2027\nS\nЖд вокзал\n"));
    // The macro without a description is labelled by its position counted from one, hence 2 for
    // the second. A macro value of "0" becomes a blank, as it does for a string parameter.
    EXPECT_EQ(QueryParamValuesText(q, true), QStringLiteral("Условие\n \nПараметр 2\nand 1=1\n"));
    EXPECT_EQ(QueryParamValuesText(TQueryInfo(), false), QString());
}

// Kept texts read back by name: a pair that does not fit is passed over, the others stay
// with their own names.
TEST(TfLinkTables, KeptValuesReadBackByName)
{
    TempFolder dir;
    TQueryMan man;
    man.Path = dir.File(QStringLiteral("queries.dat"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(man.Path));
        store.SetSign(2, QStringLiteral("QR"));
        Query().Save(store);
        // The store is closed before the manager loads the same file.
        store.Close();
    }
    man.Load();
    ScriptedPrompts prompts;
    struct Case {
        const char* what;
        const char* params;
        const char* kod;
        const char* naim;
        const char* d;
        bool told;  // the pairs passed over are told of
    };
    // A text is cut into pairs of lines, name first. In the last row the pairs are KOD with 1,
    // then "2" with NAIM, and a single line is left over; so KOD becomes 1 and NAIM keeps its
    // stored "0". The user is told in the two rows with an odd number of lines, while unknown
    // names in an even text are dropped silently.
    const Case cases[] = {
        {"a text written by the designer", "KOD\n5\nNAIM\nСтанок\nD\n02.02.2027\n", "5", "Станок", "02.02.2027", false},
        {"an odd last line", "KOD\n5\nNAIM\n", "5", "0", "01.01.2027", true},
        {"an unknown name", "ZZZ\n9\nNAIM\nЗдание\n", "", "Здание", "01.01.2027", false},
        {"pairs in another order and more than the query has", "D\n03.03.2027\nX1\n1\nX2\n2\nKOD\n7\n", "7", "0",
         "03.03.2027", false},
        {"a value broken over two lines", "KOD\n1\n2\nNAIM\nИмя\n", "1", "0", "01.01.2027", true},
    };
    for (const Case& c : cases) {
        if (c.told) prompts.Answer(mrOk, "прочитаны не полностью");
        // A new pointer for each row, so values set by one text cannot reach the next.
        std::unique_ptr<TQueryInfo> loaded;
        LoadQueryWithValues(loaded, QStringLiteral("OSTATKI"), QString::fromUtf8(c.params), man, QString());
        // Find returns a pointer that the checks below dereference, so a missing parameter has to
        // end the test here.
        ASSERT_TRUE(loaded && loaded->Params.Find(QStringLiteral("KOD")) && loaded->Params.Find(QStringLiteral("NAIM")) &&
                    loaded->Params.Find(QStringLiteral("D")))
            << c.what;
        EXPECT_EQ(loaded->Params.Find(QStringLiteral("KOD"))->Value, QString::fromUtf8(c.kod)) << c.what;
        EXPECT_EQ(loaded->Params.Find(QStringLiteral("NAIM"))->Value, QString::fromUtf8(c.naim)) << c.what;
        EXPECT_EQ(loaded->Params.Find(QStringLiteral("D"))->Value, QString::fromUtf8(c.d)) << c.what;
    }
    // What the designer writes reads back to the same text.
    TQueryInfo q = Query();
    std::unique_ptr<TQueryInfo> loaded;
    LoadQueryWithValues(loaded, QStringLiteral("OSTATKI"), QueryParamValuesText(q, false), man, QueryParamValuesText(q, true));
    // The texts are compared, not the values, because writing changes some values: the empty KOD
    // comes back as "0" and the line break in S as a blank. Written a second time, they must give
    // the same text.
    EXPECT_EQ(QueryParamValuesText(*loaded, false), QueryParamValuesText(q, false));
    EXPECT_EQ(QueryParamValuesText(*loaded, true), QueryParamValuesText(q, true));
}

}  // namespace
