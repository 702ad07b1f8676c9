// The .docx document on documents the tests build: form fields with their places, results
// replaced and removed, items rewritten, variables, bookmarks, table rows, pictures, page
// set-up, saving, and the damaged files it refuses.

#include "docx_fixture.h"
#include "platform/base/exception.h"
#include "platform/base/xml_text.h"
#include "platform/office/docx_document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <csignal>
#include <set>
#include <sys/resource.h>

using namespace docx_fixture;

namespace {

// googletest builds a new object of this class for each test, so each has a folder of its own and
// the same file names can be used again without clashes.
class DocxDocument : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value, so the path
    // comes back even when writing failed. A test that needs a second file has to name it, or it
    // overwrites doc.docx.
    QString Make(const std::string& body, const std::string& settings = std::string(), const char* name = "doc.docx")
    {
        const QString p = Path(name);
        EXPECT_TRUE(WriteDocx(p, body, settings));
        return p;
    }
    // Returns the message of the Exception that f throws, or an empty string when it throws none.
    // Comparing the result with a text therefore also proves that the call was refused. Exceptions
    // of other types pass through and fail the test.
    static QString Message(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
    // The document part of a saved file, parsed.
    static bool Parse(const QString& path, pugi::xml_document& doc)
    {
        // load_buffer copies the bytes, so b may go away on return. Loading also clears what doc
        // held, which lets a test use one document object for several files.
        const QByteArray b = ReadEntry(path, "word/document.xml");
        return bool(doc.load_buffer(b.constData(), size_t(b.size())));
    }
    // Removes the folder with the files in it when the test's object is destroyed.
    QTemporaryDir dir_;
};

// The names of the fields the document has now, in document order, as std::string so that
// googletest prints them readably on failure.
std::vector<std::string> Names(TDocxDocument& d)
{
    std::vector<std::string> out;
    for (const TDocxFormField& f : d.FormFields()) out.push_back(f.Name().toStdString());
    return out;
}

// A place is table, row and column, each counted from 1, and all zeros outside a table. C2 is in
// the second row of the first table, in its third cell, so {1, 2, 3}; T2 is in the second table,
// so its first number is 2. Between lies between the two tables and is back at zeros.
TEST_F(DocxDocument, FieldsComeInDocumentOrderWithTheirPlaces)
{
    const std::string body =
        Para(Text("Акт ") + Field("Head", "zsql»Fml»Дата»ДАТА()»", "дата")) +
        Table(Row(Cell(Text("Номер")) + Cell(Field("Wide", "w", "широкое"), 2)) +
              Row(Cell(Field("A1", "a", "")) + Cell(Text("x")) + Cell(Field("C2", "c", "")))) +
        Para(Field("Between", "b", "")) +
        Table(Row(Cell(Text("y")) + Cell(Field("T2", "t", "итог"))), 2) + A4Section();
    TDocxDocument d;
    d.Open(Make(body));
    const std::vector<TDocxFormField> fields = d.FormFields();
    // Must stop the test on a wrong count, because the loop below uses the index of a field to
    // read cases.
    ASSERT_EQ(fields.size(), 6u);
    struct Case {
        const char* name;
        const char* def;
        const char* result;
        TDocxPlace place;
    } cases[] = {
        {"Head", "zsql»Fml»Дата»ДАТА()»", "дата", {0, 0, 0}},
        {"Wide", "w", "широкое", {1, 1, 2}},
        {"A1", "a", "", {1, 2, 1}},
        {"C2", "c", "", {1, 2, 3}},
        {"Between", "b", "", {0, 0, 0}},
        {"T2", "t", "итог", {2, 1, 2}},
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(fields[i].Name(), QString::fromUtf8(cases[i].name));
        EXPECT_EQ(fields[i].Default(), QString::fromUtf8(cases[i].def));
        EXPECT_EQ(fields[i].Result(), QString::fromUtf8(cases[i].result));
        EXPECT_EQ(fields[i].Place(), cases[i].place);
    }
    // A cell after a merged cell counts the merged columns.
    const std::string merged = Table(Row(Cell(Text("a"), 2) + Cell(Field("After", "", ""))));
    TDocxDocument m;
    m.Open(Make(merged, {}, "merged.docx"));
    // After stands in the second cell of the row, but the first cell spans grid columns 1 and 2,
    // so its column is 3.
    EXPECT_EQ(m.FormFields().at(0).Place(), (TDocxPlace{1, 1, 3}));
}

// The new result must take over the run properties of the old one, and a line feed in it must
// become a w:br element, as a raw line feed inside w:t does not show as a line break.
TEST_F(DocxDocument, ResultIsReplacedInTheRunFormatWithBreaks)
{
    const std::string bold = "<w:rPr><w:b/><w:sz w:val=\"28\"/></w:rPr>";
    TDocxDocument d;
    const QString p = Make(Para(Text("Итого: ") + Field("Sum", "zsql»Fml»»СУММА»", "старое", bold) + Text(" руб.")) + A4Section());
    d.Open(p);
    d.FormFields().at(0).SetResult(QStringLiteral("первая\nвторая"));
    d.Save();

    // Opening the file in a second object checks what was written, not what the first one still
    // holds in memory.
    TDocxDocument back;
    back.Open(p);
    ASSERT_EQ(back.FormFields().size(), 1u);
    EXPECT_EQ(back.FormFields()[0].Result(), QStringLiteral("первая\nвторая"));
    // The text of a paragraph takes in a field's result but neither its instruction nor its
    // default.
    EXPECT_EQ(back.Paragraphs().at(0).Text(), QStringLiteral("Итого: первая\nвторая руб."));
    pugi::xml_document x;
    ASSERT_TRUE(Parse(p, x));
    // In XPath this comparison is true if one of the run's w:t children equals the text, so it
    // finds the run even though the second line has a w:t of its own there.
    const pugi::xpath_node run = x.select_node("//w:r[w:t='первая']");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run.node().select_node("w:rPr/w:b"));
    EXPECT_TRUE(run.node().select_node("w:br"));
    EXPECT_FALSE(x.select_node("//w:t[.='старое']"));

    // A result over two paragraphs is joined into the field's paragraph.
    const std::string spread = "<w:p>" + Text("до ") +
        "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"S\"/><w:textInput/></w:ffData></w:fldChar></w:r>"
        "<w:r><w:instrText> FORMTEXT </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
        "<w:r><w:t>раз</w:t></w:r></w:p><w:p><w:r><w:t>два</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" +
        Text(" после") + "</w:p>";
    TDocxDocument s;
    s.Open(Make(spread, {}, "spread.docx"));
    // The end of a paragraph inside the result reads as a line feed.
    EXPECT_EQ(s.FormFields().at(0).Result(), QStringLiteral("раз\nдва"));
    s.FormFields().at(0).SetResult(QStringLiteral("одно"));
    // The field began in one paragraph and ended in the next. Setting the result brings the end of
    // the field and the text after it into the first paragraph, so one paragraph stays.
    ASSERT_EQ(s.Paragraphs().size(), 1u);
    EXPECT_EQ(s.Paragraphs()[0].Text(), QStringLiteral("до одно после"));
}

// The bookmark has the same name as the field and encloses it. Removing the field must take the
// bookmark along, while the text on both sides and the field in the next paragraph stay.
TEST_F(DocxDocument, RemovedFieldLeavesNoRunAndNoBookmark)
{
    const std::string body = Para(Text("а") + "<w:bookmarkStart w:id=\"0\" w:name=\"Gone\"/>" + Field("Gone", "x", "y") +
                                  "<w:bookmarkEnd w:id=\"0\"/>" + Text("б")) +
                             Para(Field("Stays", "s", "z"));
    const QString p = Make(body);
    TDocxDocument d;
    d.Open(p);
    d.FormFields().at(0).Remove();
    EXPECT_EQ(Names(d), std::vector<std::string>{"Stays"});
    EXPECT_FALSE(d.HasBookmark(QStringLiteral("Gone")));
    EXPECT_EQ(d.Paragraphs().at(0).Text(), QStringLiteral("аб"));
    d.Save();
    pugi::xml_document x;
    ASSERT_TRUE(Parse(p, x));
    const pugi::xml_node first = x.select_node("//w:body/w:p").node();
    int runs = 0;
    // Goes over the runs directly in the paragraph. Two are expected, one for each letter; a run
    // emptied by the removal and left in place would raise the count and fail the w:t check.
    for (pugi::xml_node r = first.child("w:r"); r; r = r.next_sibling("w:r")) {
        ++runs;
        EXPECT_TRUE(r.child("w:t")) << "an empty run stays";
    }
    EXPECT_EQ(runs, 2);
    // A removed field's handle refuses further work with a message.
    TDocxFormField f = d.FormFields().at(0);
    // f is a handle and outlives the field it refers to. It must notice that the field is gone and
    // throw, not write into nodes that are no longer in the document.
    f.Remove();
    EXPECT_EQ(Message([&] { f.SetResult(QStringLiteral("x")); }), QStringLiteral("Поле формы уже удалено из документа"));
}

// A field replaced by its text leaves the text in the result's format and nothing of the
// field: no field characters, no field, no bookmark of its name; the column of a cell's field
// counts over the grid.
TEST_F(DocxDocument, FieldReplacedByItsTextLeavesOnlyTheText)
{
    const std::string bold = "<w:rPr><w:b/></w:rPr>";
    // The old result is five spaces in bold, so the bold found at the end must come from the run
    // being replaced and not from the text around it.
    const std::string body = Para(Text("Итого: ") + "<w:bookmarkStart w:id=\"0\" w:name=\"Sum\"/>" +
                                  Field("Sum", "zsql»Fml»»СУММА»", "     ", bold) + "<w:bookmarkEnd w:id=\"0\"/>" + Text(" руб.")) +
                             Table(Row(Cell(Text("a"), 2) + Cell(Field("C", "c", "z"))));
    const QString p = Make(body + A4Section());
    TDocxDocument d;
    d.Open(p);
    // Column is 0 outside a table. For the field in the cell it is 3, since the cell before it
    // spans two columns.
    EXPECT_EQ(d.FormFields().at(0).Column(), 0);
    EXPECT_EQ(d.FormFields().at(1).Column(), 3);
    TDocxFormField f = d.FormFields().at(0);
    f.ReplaceWithText(QStringLiteral("12.50"));
    EXPECT_EQ(Names(d), std::vector<std::string>{"C"});
    EXPECT_FALSE(d.HasBookmark(QStringLiteral("Sum")));
    EXPECT_EQ(d.Paragraphs().at(0).Text(), QStringLiteral("Итого: 12.50 руб."));
    EXPECT_EQ(Message([&] { f.SetResult(QStringLiteral("x")); }), QStringLiteral("Поле формы уже удалено из документа"));
    d.Save();
    pugi::xml_document x;
    ASSERT_TRUE(Parse(p, x));
    // The path is limited to the first paragraph of the body because field C in the table keeps
    // its field characters.
    EXPECT_FALSE(x.select_node("//w:body/w:p[1]//w:fldChar"));
    EXPECT_FALSE(x.select_node("//w:body/w:p[1]//w:instrText"));
    const pugi::xpath_node run = x.select_node("//w:r[w:t='12.50']");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run.node().select_node("w:rPr/w:b"));
}

TEST_F(DocxDocument, RewrittenItemIsNamedAndShown)
{
    const QString p = Make(Para(Field("Text1", "zsql»Fml»a»1»", "1")) + Para(Field("Text2", "zsql»Fml»b»2»", "2")));
    TDocxDocument d;
    d.Open(p);
    // SetDefault alone is called here, yet after the save the field also has the name
    // zsqlTextField and shows the new default as its result.
    d.FormFields().at(0).SetDefault(QStringLiteral("zsql»Fml»Итог»СУММА(1)»П"));
    d.FormFields().at(1).SetDefault(QStringLiteral("zsql»Image»0»Логотип"));
    d.Save();
    TDocxDocument back;
    back.Open(p);
    const std::vector<TDocxFormField> f = back.FormFields();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].Name(), QStringLiteral("zsqlTextField"));
    EXPECT_EQ(f[0].Default(), QStringLiteral("zsql»Fml»Итог»СУММА(1)»П"));
    EXPECT_EQ(f[0].Result(), QStringLiteral("zsql»Fml»Итог»СУММА(1)»П"));
    EXPECT_EQ(f[1].Default(), QStringLiteral("zsql»Image»0»Логотип"));
    // The bookmark of the name stays with the last field rewritten; the old names' go.
    const std::vector<TDocxBookmark> marks = back.Bookmarks();
    // Two fields were rewritten, but a bookmark name can stand just once in a document, so one
    // bookmark is left for both.
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Name, QStringLiteral("zsqlTextField"));
}

TEST_F(DocxDocument, VariablesAreReadSetRemovedAndListed)
{
    // A document without settings gets them, with their relationship and content type.
    const QString p = Make(Para(Text("x")));
    TDocxDocument d;
    d.Open(p);
    EXPECT_TRUE(d.VariableNames().isEmpty());
    d.SetVariable(QStringLiteral("zsqlFmlCount"), QStringLiteral("2"));
    // The angle brackets, ampersand and quotes have to be escaped in the file and must come back
    // unchanged.
    d.SetVariable(QStringLiteral("zsqlFml1Name"), QStringLiteral("Сумма <итого> & \"кавычки\""));
    d.SetVariable(QStringLiteral("zsqlFml2Name"), QStringLiteral("второй"));
    // Setting a name that exists replaces its value and keeps its position: zsqlFmlCount is still
    // listed first, now with the value 3.
    d.SetVariable(QStringLiteral("zsqlFmlCount"), QStringLiteral("3"));
    d.RemoveVariable(QStringLiteral("zsqlFml2Name"));
    // Removing a name that was never set does nothing and throws nothing.
    d.RemoveVariable(QStringLiteral("nothing"));
    d.Save();
    TDocxDocument back;
    back.Open(p);
    EXPECT_EQ(back.VariableNames(), (QStringList{QStringLiteral("zsqlFmlCount"), QStringLiteral("zsqlFml1Name")}));
    EXPECT_EQ(back.Variable(QStringLiteral("zsqlFmlCount")), QStringLiteral("3"));
    EXPECT_EQ(back.Variable(QStringLiteral("zsqlFml1Name")), QStringLiteral("Сумма <итого> & \"кавычки\""));
    EXPECT_FALSE(back.HasVariable(QStringLiteral("zsqlFml2Name")));
    EXPECT_TRUE(ReadEntry(p, "[Content_Types].xml").contains("/word/settings.xml"));
    EXPECT_TRUE(ReadEntry(p, "word/_rels/document.xml.rels").contains("settings.xml"));
    // They are kept as custom properties too; a document that lost its variables reads those.
    const QByteArray custom = ReadEntry(p, "docProps/custom.xml");
    EXPECT_TRUE(custom.contains("zsqlFml1Name"));
    EXPECT_FALSE(custom.contains("zsqlFml2Name"));
    EXPECT_TRUE(ReadEntry(p, "_rels/.rels").contains("docProps/custom.xml"));
    EXPECT_TRUE(ReadEntry(p, "[Content_Types].xml").contains("/docProps/custom.xml"));
    // Leaves kept as the sole variable in the saved custom properties, which the next block copies
    // into another package.
    back.RemoveVariable(QStringLiteral("zsqlFml1Name"));
    back.RemoveVariable(QStringLiteral("zsqlFmlCount"));
    back.SetVariable(QStringLiteral("kept"), QStringLiteral("только свойство"));
    back.Save();
    {
        // These settings hold no variables, so a value read from this document can come just from
        // the added docProps/custom.xml.
        Entries e = Package(Para(Text("x")), "<w:defaultTabStop w:val=\"708\"/>");
        e.push_back({"docProps/custom.xml", ReadEntry(p, "docProps/custom.xml").toStdString()});
        const QString lost = Path("lost.docx");
        ASSERT_TRUE(WriteZip(lost, e));
        TDocxDocument l;
        l.Open(lost);
        EXPECT_EQ(l.VariableNames(), QStringList{QStringLiteral("kept")});
        EXPECT_EQ(l.Variable(QStringLiteral("kept")), QStringLiteral("только свойство"));
    }

    // In existing settings the variables go before the elements that follow them.
    const QString q = Make(Para(Text("x")), "<w:defaultTabStop w:val=\"708\"/><w:rsids><w:rsidRoot w:val=\"00000001\"/></w:rsids>", "s.docx");
    TDocxDocument s;
    s.Open(q);
    s.SetVariable(QStringLiteral("v"), QStringLiteral("1"));
    s.Save();
    const QByteArray settings = ReadEntry(q, "word/settings.xml");
    EXPECT_LT(settings.indexOf("w:docVars"), settings.indexOf("w:rsids"));
    // indexOf returns -1 when docVars was not written. That would pass the check above but fails
    // this one, so the pair also proves that the element is there.
    EXPECT_GT(settings.indexOf("w:docVars"), settings.indexOf("w:defaultTabStop"));
}

TEST_F(DocxDocument, BookmarksAreAddedWithFreshIdsAndRemoved)
{
    const QString p = Make("<w:p><w:bookmarkStart w:id=\"7\" w:name=\"Old\"/>" + Text("a") + "<w:bookmarkEnd w:id=\"7\"/></w:p>" +
                           Para(Field("F", "", "")) + Para(Text("абзац")));
    TDocxDocument d;
    d.Open(p);
    // A bookmark can be put round a form field, as here, or round a paragraph's content, as in the
    // next call.
    d.AddBookmark(QStringLiteral("zsqlBMTableID"), d.FormFields().at(0));
    d.AddBookmark(QStringLiteral("zsqlBookmark"), d.Paragraphs().at(2));
    // An existing name moves.
    d.AddBookmark(QStringLiteral("Old"), d.Paragraphs().at(2));
    // A bookmark name with a space is refused, and the count of three below shows that nothing was
    // added for it.
    EXPECT_EQ(Message([&] { d.AddBookmark(QStringLiteral("с пробелом"), d.Paragraphs().at(0)); }),
              QStringLiteral("Недопустимое имя закладки: \"с пробелом\""));
    d.Save();
    TDocxDocument back;
    back.Open(p);
    const std::vector<TDocxBookmark> marks = back.Bookmarks();
    ASSERT_EQ(marks.size(), 3u);
    // Old stood in the first paragraph but has moved to the third, so the bookmark of the field in
    // the second paragraph now comes first.
    EXPECT_EQ(marks[0].Name, QStringLiteral("zsqlBMTableID"));
    std::set<int> ids;
    for (const TDocxBookmark& b : marks) ids.insert(b.Id);
    EXPECT_EQ(ids.size(), 3u);
    // Moving Old did not keep its id 7; it was given a new one like the bookmarks that were added.
    EXPECT_EQ(ids.count(7), 0u);
    pugi::xml_document x;
    ASSERT_TRUE(Parse(p, x));
    // The field's bookmark encloses the whole field, the paragraph's its content.
    const pugi::xml_node start = x.select_node("//w:bookmarkStart[@w:name='zsqlBMTableID']").node();
    // The run with the field's begin character follows the bookmark's start directly, so nothing
    // before the field falls inside the bookmark.
    EXPECT_TRUE(start.next_sibling().select_node("w:fldChar[@w:fldCharType='begin']"));
    back.RemoveBookmark(QStringLiteral("zsqlBookmark"));
    back.RemoveBookmark(QStringLiteral("Old"));
    back.Save();
    TDocxDocument again;
    again.Open(p);
    EXPECT_EQ(again.Bookmarks().size(), 1u);
    ASSERT_TRUE(Parse(p, x));
    // A bookmark is a pair of elements joined by an id. Counting the ends shows that the two
    // removals took the end elements too and left none without a start.
    EXPECT_EQ(x.select_nodes("//w:bookmarkEnd").size(), 1u);
}

// A copy of a row tells its form fields as it is made, as a look at the copied row finds
// them: in the order they begin (a field within another's result after it), without fields
// of other kinds, each under the copy's own name.
TEST_F(DocxDocument, ACopiedRowTellsItsFormFields)
{
    std::string outer = Field("Outer", "zsql»Fml»»ВНЕШ»", "R");
    const std::string result = "<w:r><w:t>R</w:t></w:r>";
    // Puts a whole field where the outer field's result run was, which nests Inner in the result
    // of Outer. It relies on Field writing that run exactly as in result; otherwise find returns
    // npos and replace throws.
    outer.replace(outer.find(result), result.size(), Field("Inner", "zsql»Fml»»ВНУТР»", "в"));
    // A page number field uses the same field characters but has no form data, so it must not
    // appear among the form fields.
    const std::string page = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>"
                             "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
                             "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    const std::string detail = Row(Cell("<w:bookmarkStart w:id=\"3\" w:name=\"N\"/>" + Field("N", "zsql»Fml»»НОМ»", "") +
                                        "<w:bookmarkEnd w:id=\"3\"/>") +
                                   Cell(outer + page) + Cell(Field("Sum", "zsql»Fml»»СУМ»", "")));
    TDocxDocument d;
    d.Open(Make(Table(Row(Cell(Text("№")) + Cell(Text("А")) + Cell(Text("Б"))) + detail) + A4Section()));
    const TDocxTable t = d.Tables().at(0);
    // fields belongs to the row being copied and filled, next to the copy made from it. Row 2 is
    // the first row under the heading.
    std::vector<TDocxFormField> fields = d.FormFields(t, 2), next;
    QStringList first;
    for (const TDocxFormField& f : fields) first << f.Name();
    ASSERT_EQ(first, (QStringList{QStringLiteral("N"), QStringLiteral("Outer"), QStringLiteral("Inner"), QStringLiteral("Sum")}));
    for (int row = 2; row < 5; ++row) {
        SCOPED_TRACE(row);
        // The copy goes directly under its source, and its row number is returned. The loop copies
        // row 2 to 3, then 3 to 4, then 4 to 5, each time before the source is filled.
        EXPECT_EQ(d.CloneRow(t, row, &next), row + 1);
        // The fields told by CloneRow must equal those found by searching the new row, in number,
        // order and identity, so a caller can use them without a search.
        EXPECT_EQ(next, d.FormFields(t, row + 1));
        QStringList names, before;
        for (const TDocxFormField& f : next) names << f.Name();
        for (const TDocxFormField& f : fields) before << f.Name();
        EXPECT_EQ(names.size(), 4);
        // Takes the name up to its first underscore and expects the copy's name to begin with that
        // and an underscore. N becomes a name beginning with N_, and a copy of that copy still
        // begins with N_.
        for (int i = 0; i < names.size(); ++i) EXPECT_TRUE(names[i].startsWith(before[i].section(u'_', 0, 0) + u'_')) << names[i].toStdString();
        // Filling a row leaves the copy's fields as they were found.
        for (TDocxFormField& f : fields) f.SetResult(QStringLiteral("%1:%2").arg(row).arg(f.Default()));
        EXPECT_EQ(next, d.FormFields(t, row + 1));
        // The copy becomes the source of the next round; the next CloneRow refills the other
        // vector.
        fields.swap(next);
    }
    // Row 2 was filled in the first round and row 4 in the last, so the numbers before the colon
    // show that each round wrote to its own row.
    EXPECT_EQ(t.CellText(2, 1), QStringLiteral("2:zsql»Fml»»НОМ»"));
    EXPECT_EQ(t.CellText(4, 3), QStringLiteral("4:zsql»Fml»»СУМ»"));
}

TEST_F(DocxDocument, RowsAreClonedDeletedAndSplit)
{
    const std::string detail = Row(Cell("<w:bookmarkStart w:id=\"3\" w:name=\"N\"/>" + Field("N", "zsql»Fml»»НОМ»", "") +
                                        "<w:bookmarkEnd w:id=\"3\"/>") +
                                   Cell(Field("Sum", "zsql»Fml»»СУМ»", "")) + Cell(Text("x")));
    const std::string body = Para(Field("Tab", "zsql»Table»Строки»OC»»2", "")) +
                             Table(Row(Cell(Text("№")) + Cell(Text("Сумма")) + Cell(Text(""))) + detail +
                                   Row(Cell(Text("Итого")) + Cell(Field("Total", "zsql»Fml»»СУМ_КОЛОН»", "")) + Cell(Text("")))) +
                             Para(Text("после")) + A4Section();
    const QString p = Make(body);
    TDocxDocument d;
    d.Open(p);
    const TDocxParagraph item = d.FormFields().at(0).Paragraph();
    // The paragraph with the Tab field marks the table that follows it. When no table follows a
    // paragraph, TableAfter gives a null table and does not throw.
    TDocxTable t = d.TableAfter(item);
    ASSERT_FALSE(t.IsNull());
    EXPECT_TRUE(d.TableAfter(d.Paragraphs().at(1)).IsNull());
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(d.CloneRow(t, 2), 3);
    // Both calls copy row 2 and put the copy directly under it, so both return 3; the first copy
    // has moved down to row 4.
    EXPECT_EQ(d.CloneRow(t, 2), 3);
    EXPECT_EQ(t.RowCount(), 5);
    const std::vector<std::string> names = Names(d);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    // One field above the table, N and Sum in the template row and in each of its two copies, and
    // the total: 1 + 3 * 2 + 1 = 8. The check above shows that no two share a name.
    EXPECT_EQ(names.size(), 8u);
    std::set<int> ids;
    std::set<QString> marks;
    for (const TDocxBookmark& b : d.Bookmarks()) {
        ids.insert(b.Id);
        marks.insert(b.Name);
    }
    // The template's bookmark and one in each copy. Ids and names must both differ, as an end is
    // matched to its start by id and a name stands for one place.
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(marks.size(), 3u);

    // Fill the copies, drop the template row, split off the totals.
    int n = 0;
    // Numbers the fields in document order: row 3 gets 1 and 2, row 4 gets 3 and 4. The template
    // in row 2 and the total are passed over.
    for (TDocxFormField& f : d.FormFields())
        if (f.Place().Row == 3 || f.Place().Row == 4) f.SetResult(QString::number(++n));
    // The template moves out and the rows below it move up by one, which makes the totals row 4,
    // where the table is split next.
    d.DeleteRow(t, 2);
    EXPECT_EQ(t.RowCount(), 4);
    // Row 4 becomes the first row of the new table. t goes on as the upper part with three rows,
    // which the message about row 9 below confirms.
    const TDocxTable lower = d.SplitTable(t, 4);
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(lower.RowCount(), 1);
    EXPECT_EQ(lower.CellText(1, 1), QStringLiteral("Итого"));
    d.RemoveParagraph(item);
    EXPECT_EQ(Message([&] { d.DeleteRow(t, 9); }), QStringLiteral("Нет строки 9 в таблице из 3 строк"));
    d.Save();

    TDocxDocument back;
    back.Open(p);
    const std::vector<TDocxTable> tables = back.Tables();
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].RowCount(), 3);
    EXPECT_EQ(tables[0].CellText(2, 1), QStringLiteral("1"));
    // The second copy was row 4 and is row 3 once the template is gone; its second field got the
    // number 4.
    EXPECT_EQ(tables[0].CellText(3, 2), QStringLiteral("4"));
    pugi::xml_document x;
    ASSERT_TRUE(Parse(p, x));
    // Between the two parts an empty paragraph; the item's paragraph is gone.
    const pugi::xml_node firstTable = x.select_node("//w:body/w:tbl").node();
    // pugixml returns a null node with an empty name when there is no sibling. The table is now
    // the first thing in the body, so the paragraph that marked it has really gone.
    EXPECT_EQ(std::string(firstTable.previous_sibling().name()), "");
    EXPECT_EQ(std::string(firstTable.next_sibling().name()), "w:p");
    // The empty paragraph is needed: Word shows two tables with nothing between them as one.
    EXPECT_FALSE(firstTable.next_sibling().first_child());
    EXPECT_EQ(std::string(firstTable.next_sibling().next_sibling().name()), "w:tbl");
    // The lower table needs a column grid of its own, as w:tblGrid is a required part of each
    // table.
    EXPECT_TRUE(firstTable.next_sibling().next_sibling().child("w:tblGrid"));
}

TEST_F(DocxDocument, PictureTakesTheFieldsPlace)
{
    const QString p = Make(Para(Text("Фото: ") + Field("Img", "zsql»Image»1»FOTO", "")) + Para(Field("Bad", "", "")) + A4Section());
    TDocxDocument d;
    d.Open(p);
    d.FormFields().at(0).InsertPicture(Png(200, 100));
    const QByteArray gif("GIF89a\x0a\x00\x05\x00", 10);
    // The bytes are refused before the document is touched: field Bad is still there afterwards,
    // and it is the one used for the second picture.
    EXPECT_EQ(Message([&] { d.FormFields().at(0).InsertPicture(QByteArray("not a picture at all")); }),
              QStringLiteral("Неизвестный формат рисунка"));
    EXPECT_EQ(Names(d), std::vector<std::string>{"Bad"});
    d.Save();

    EXPECT_EQ(ReadEntry(p, "word/media/image1.png"), Png(200, 100));
    EXPECT_TRUE(ReadEntry(p, "[Content_Types].xml").contains("Extension=\"png\" ContentType=\"image/png\""));
    pugi::xml_document rels;
    const QByteArray r = ReadEntry(p, "word/_rels/document.xml.rels");
    ASSERT_TRUE(rels.load_buffer(r.constData(), size_t(r.size())));
    const pugi::xml_node rel = rels.select_node("//Relationship[@Target='media/image1.png']").node();
    ASSERT_TRUE(rel);
    pugi::xml_document x;
    ASSERT_TRUE(Parse(p, x));
    const pugi::xml_node inl = x.select_node("//w:drawing/wp:inline").node();
    ASSERT_TRUE(inl);
    // Sizes in a drawing are in EMU, 914400 to the inch. At 96 pixels to the inch a pixel is 9525,
    // so 200 pixels give 1905000.
    EXPECT_EQ(inl.child("wp:extent").attribute("cx").as_llong(), 200LL * 9525);
    EXPECT_EQ(inl.child("wp:extent").attribute("cy").as_llong(), 100LL * 9525);
    // The drawing names its picture by relationship id, so the id in the blip must be the one that
    // points to the stored image part.
    EXPECT_STREQ(inl.select_node(".//a:blip").node().attribute("r:embed").value(), rel.attribute("Id").value());
    EXPECT_EQ(x.select_nodes("//w:fldChar").size(), 3u);  // only the other field's

    // A second picture gets a part of its own; a picture wider than the text is scaled down.
    TDocxDocument again;
    again.Open(p);
    again.FormFields().at(0).InsertPicture(Png(4000, 1000));
    again.Save();
    // The number has to go past the parts already in the package. image1.png came in with the
    // opened file and would be overwritten if the count began again at 1.
    EXPECT_EQ(ReadEntry(p, "word/media/image2.png"), Png(4000, 1000));
    ASSERT_TRUE(Parse(p, x));
    const pugi::xpath_node_set extents = x.select_nodes("//wp:extent");
    ASSERT_EQ(extents.size(), 2u);
    const long long width = extents[1].node().attribute("cx").as_llong();
    // The page is 2100 tenths of a millimetre wide with margins of 300 and 200, which leaves 1600.
    // At 36000 EMU to the millimetre that is 5760000, while 4000 pixels would take 38100000. The
    // height is scaled by the same factor, so it stays a quarter of the width.
    EXPECT_EQ(width, 36000LL * (2100 - 300 - 200) / 10);
    EXPECT_EQ(extents[1].node().attribute("cy").as_llong(), width / 4);
}

TEST(PictureInfo, FormatAndPixelSizeComeFromTheHeader)
{
    // The height is stored as a negative number, which in this format means that the rows run from
    // top to bottom. The expected height is its magnitude, 10.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40, bmp[18] = char(0x20), bmp[19] = 0x01, bmp[22] = char(0xF6), bmp[23] = char(0xFF),
    bmp[24] = char(0xFF), bmp[25] = char(0xFF);  // 288 wide, -10 high (top-down)
    // Another segment comes before the one with the size, so the reader has to step over segments
    // by their length and cannot look at a fixed offset.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x00\x30\x00\x40\x03", 18);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* ext;
        int w, h;
    } cases[] = {
        {"png", Png(640, 480), "png", 640, 480},
        {"gif", QByteArray("GIF87a\x0a\x01\x05\x00", 10), "gif", 266, 5},
        {"bmp", bmp, "bmp", 288, 10},
        {"jpeg", jpeg, "jpeg", 64, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TPictureInfo info = ReadPictureInfo(c.bytes);
        EXPECT_EQ(info.Extension, QString::fromLatin1(c.ext));
        EXPECT_EQ(info.Width, c.w);
        EXPECT_EQ(info.Height, c.h);
    }
    // No bytes at all, a signature cut short, a JPEG that ends before its size, a PNG of zero
    // width and a text format. Each gets the same message, so a caller has one case to handle.
    for (const QByteArray& bad : {QByteArray(), QByteArray("\x89PNG"), QByteArray("\xFF\xD8\xFF\xD9", 4), Png(0, 10),
                                  QByteArray("<svg/>")}) {
        try {
            ReadPictureInfo(bad);
            // Reached when the call returned without throwing; it prints the bytes so that the
            // failing input can be told from the others.
            ADD_FAILURE() << bad.toHex().constData();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Неизвестный формат рисунка"));
        }
    }
}

TEST_F(DocxDocument, PageSetupIsInTenthsOfAMillimetre)
{
    // A section that is not the last is described in the properties of its closing paragraph. The
    // description at the end of the body belongs to the last section, so this document has two.
    const std::string landscape = "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
                                  "<w:pgMar w:top=\"567\" w:right=\"567\" w:bottom=\"567\" w:left=\"567\" w:header=\"0\" "
                                  "w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:pPr></w:p>";
    const QString p = Make(Para(Text("1")) + landscape + Para(Text("2")) + A4Section());
    TDocxDocument d;
    d.Open(p);
    ASSERT_EQ(d.SectionCount(), 2);
    // The file holds twentieths of a point, 1440 to the inch, and an inch is 254 tenths of a
    // millimetre. 16838 * 254 / 1440 is 2970.04, read as 2970, and the margin of 567 gives 100.01,
    // read as 100.
    EXPECT_EQ(d.PageSetup(1), (TDocxPageSetup{2970, 2100, true, 100, 100, 100, 100, 0, 0, 0}));
    EXPECT_EQ(d.PageSetup(2), (TDocxPageSetup{2100, 2970, false, 200, 200, 300, 200, 125, 125, 0}));
    TDocxPageSetup s{2100, 1480, false, 150, 150, 250, 100, 80, 80, 0};
    d.SetPageSetup(1, s);
    EXPECT_EQ(Message([&] { d.PageSetup(3); }), QStringLiteral("Нет раздела 3 в документе из 2 разделов"));
    d.Save();
    TDocxDocument back;
    back.Open(p);
    // Each number is converted to the file's unit and back, so the conversion has to round. 1480
    // is 8390.55 in the file's unit; cut down to 8390 it would come back as 1479.9.
    EXPECT_EQ(back.PageSetup(1), s);
    EXPECT_EQ(back.PageSetup(2).Width, 2100);

    // A document without a section gets one on writing.
    TDocxDocument bare;
    bare.Open(Make(Para(Text("x")), {}, "bare.docx"));
    // A document that describes no section still counts as having one, so section 1 can be asked
    // for and set.
    EXPECT_EQ(bare.SectionCount(), 1);
    bare.SetPageSetup(1, s);
    EXPECT_EQ(bare.PageSetup(1), s);
}

TEST_F(DocxDocument, DamagedFilesAreRefusedWithTheReason)
{
    const std::string good = Para(Field("Keep", "k", ""));
    std::string deep;
    // 300 levels of nesting, over the limit of 256 that the reason in the table names.
    for (int i = 0; i < 300; ++i) deep += "<w:sdt>";
    for (int i = 0; i < 300; ++i) deep += "</w:sdt>";
    Entries many = Package(good);
    // 2000 further parts on top of those Package makes bring the archive over the limit of 2000.
    for (int i = 0; i < 2000; ++i) many.push_back({"customXml/item" + std::to_string(i) + ".xml", "<a/>"});
    Entries large = Package(good);
    // 65 parts of 1 MiB are 68157440 bytes, just over the limit of 67108864, which is 64 MiB.
    for (int i = 0; i < 65; ++i) large.push_back({"word/media/big" + std::to_string(i) + ".bin", std::string(1 << 20, char('a' + i % 26))});
    Entries bomb = Package(good);
    // 8 MiB of zeros is far below the limit on total size but compresses far more than a
    // hundredfold, so it is the ratio that gets it refused.
    bomb.push_back({"word/media/zeros.bin", std::string(8 << 20, '\0')});
    // A sound archive whose first part's data is spoilt.
    const QString sound = Make(good, {}, "sound.docx");
    QByteArray spoilt;
    {
        QFile f(sound);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        spoilt = f.readAll();
        // Exclusive or with a value other than zero always changes the byte, whatever it was, so
        // the damage does not depend on the data.
        spoilt[60] = char(spoilt[60] ^ 0x55);
        spoilt[61] = char(spoilt[61] ^ 0x55);
    }
    Entries noDocument = Package(good);
    // Relies on Package listing word/document.xml third, as does the replacement of its text in
    // badXml.
    noDocument.erase(noDocument.begin() + 2);
    Entries badXml = Package(good);
    badXml[2].second = DocumentXml("<w:p><w:r>");
    // A form field with a begin character and an instruction but no end. The XML itself is well
    // formed, so the refusal has to come from pairing the field characters.
    const std::string open = "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"X\"/></w:ffData></w:fldChar></w:r>"
                             "<w:r><w:instrText> FORMTEXT </w:instrText></w:r></w:p>";
    struct Case {
        const char* name;
        Entries entries;  // empty: the bytes below
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"text.docx", {}, "это не архив", "(файл не является архивом zip)"},
        {"cut.docx", {}, spoilt, "(архив не читается: "},
        {"nodoc.docx", noDocument, {}, "(нет части word/document.xml)"},
        {"many.docx", many, {}, "(в архиве более 2000 частей)"},
        {"large.docx", large, {}, "(распакованные части больше 67108864 байт)"},
        {"bomb.docx", bomb, {}, "(часть word/media/zeros.bin сжата более чем в 100 раз)"},
        {"deep.docx", Package(deep), {}, "(вложенность элементов части word/document.xml глубже 256)"},
        {"xml.docx", badXml, {}, "(часть word/document.xml не разбирается"},
        {"open.docx", Package(open), {}, "(у поля формы нет конца)"},
    };
    TDocxDocument d;
    const QString keep = Make(good, {}, "keep.docx");
    // One object is kept through all the cases. Each failed Open has to leave this document in it,
    // so Open may not drop the old content until the new file has passed its checks.
    d.Open(keep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = Path(c.name);
        if (c.entries.empty()) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        } else {
            // The comparison of sizes picks out the large case: it has 65 parts more than Package
            // makes, a number no other case shares.
            ASSERT_TRUE(WriteZip(p, c.entries, c.entries.size() == large.size()));
        }
        const QByteArray before = [&] {
            QFile f(p);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const QString m = Message([&] { d.Open(p); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("Документ .docx поврежден: ") + QDir::toNativeSeparators(p) + u' ')) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.reason))) << m.toStdString();
        // The document keeps what it had; the file is left as it was.
        EXPECT_EQ(d.FileName(), keep);
        EXPECT_EQ(Names(d), std::vector<std::string>{"Keep"});
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    // A file that is not there is reported with a message of its own, not as a damaged document.
    EXPECT_TRUE(Message([&] { d.Open(Path("none.docx")); }).startsWith(QStringLiteral("Не удалось открыть документ: ")));
}

TEST_F(DocxDocument, FailedSaveLeavesTheOldDocumentWhole)
{
    const QString p = Make(Para(Field("F", "", "старый")));
    QFile in(p);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();
    TDocxDocument d;
    d.Open(p);
    d.FormFields().at(0).SetResult(QStringLiteral("новый"));
    // A picture of random bytes that cannot be compressed makes the file larger than the
    // file size this process may write.
    QByteArray big = Png(10, 10);
    // A simple generator with a fixed seed, so the bytes are the same on each run. The top byte of
    // the state is taken because the low bits repeat after a short period. The bytes follow a real
    // PNG header, so the data still counts as a picture.
    quint32 x = 12345;
    while (big.size() < (1 << 20)) {
        x = x * 1103515245u + 12345u;
        big.append(char(x >> 24));
    }
    d.FormFields().at(0).InsertPicture(big);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, and Save can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The limit is 256 KiB and the picture about 1 MiB. Lowering just the soft limit lets the
    // process raise it again afterwards without special rights.
    small.rlim_cur = 256 << 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString m = Message([&] { d.Save(); });
    // The limit and the handler are put back before any check runs, since a failed ASSERT leaves
    // the function at once and later tests would inherit both.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(m.startsWith(QStringLiteral("Не удалось записать документ: "))) << m.toStdString();
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), before);
    in.close();
    // No temporary file stays beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.docx")});
    // Once it can be written it is.
    d.Save();
    TDocxDocument back;
    back.Open(p);
    // The picture took the place of the one field, so no form field is left.
    EXPECT_TRUE(back.FormFields().empty());
    EXPECT_EQ(ReadEntry(p, "word/media/image1.png").size(), big.size());
}

}  // namespace

namespace {

// Every change marks the document modified; reading never does; opening and saving clear it.
TEST_F(DocxDocument, EveryChangeMarksTheDocumentModified)
{
    const std::string row = Row(Cell(Text("a")) + Cell(Field("C", "c", "c")));
    const QString p = Make(Para(Field("A", "a", "1") + Field("B", "b", "2")) + Table(row + row, 2) + Para(Text("end")) +
                           A4Section());
    // Each entry makes one change to a freshly opened document. The handles come from temporary
    // vectors, which is enough because a handle works on the document and not on a copy of the
    // field.
    const std::pair<const char*, std::function<void(TDocxDocument&)>> changes[] = {
        {"result", [](TDocxDocument& d) { d.FormFields()[0].SetResult("x"); }},
        {"default", [](TDocxDocument& d) { d.FormFields()[0].SetDefault("x"); }},
        {"remove", [](TDocxDocument& d) { d.FormFields()[0].Remove(); }},
        {"picture", [](TDocxDocument& d) { d.FormFields()[0].InsertPicture(Png(10, 10)); }},
        {"variable", [](TDocxDocument& d) { d.SetVariable("V", "1"); }},
        {"bookmark", [](TDocxDocument& d) { d.AddBookmark("M", d.FormFields()[1]); }},
        {"row", [](TDocxDocument& d) { d.CloneRow(d.Tables()[0], 1); }},
        {"delete row", [](TDocxDocument& d) { d.DeleteRow(d.Tables()[0], 1); }},
        {"split", [](TDocxDocument& d) { d.SplitTable(d.Tables()[0], 2); }},
        {"paragraph", [](TDocxDocument& d) { d.RemoveParagraph(d.Paragraphs().back()); }},
        {"page", [](TDocxDocument& d) { d.SetPageSetup(1, TDocxPageSetup{2100, 2970, false, 200, 200, 200, 200, 100, 100, 0}); }},
        {"new field", [](TDocxDocument& d) { d.InsertFormField(d.Paragraphs().back(), nullptr, "n"); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        TDocxDocument d;
        d.Open(p);
        // Reading everything changes nothing.
        for (TDocxFormField& f : d.FormFields()) (void)(f.Default() + f.Result() + f.Name());
        (void)d.Variable("V");
        (void)d.FormFieldsAfter(d.Paragraphs().front());
        (void)d.PlaceOf(d.Tables()[0].CellParagraph(2, 2));
        // Checked after the reads and before the change, so a read that sets the mark cannot hide
        // behind the change.
        EXPECT_FALSE(d.Modified());
        change(d);
        EXPECT_TRUE(d.Modified());
        // Saving under another name clears the mark as well and leaves the source file as it was,
        // so each entry starts from the same document.
        d.SaveAs(Path("out.docx"));
        EXPECT_FALSE(d.Modified());
    }
}

// A field inserted by the program is a text form field like any other: after a save it is
// found again, in its place, with its default and its result.
TEST_F(DocxDocument, AnInsertedFieldIsFoundAgainInItsPlace)
{
    const std::string row = Row(Cell(Text("a")) + Cell(Text("b")));
    const QString p = Make(Para(Field("A", "a", "1") + Text(" tail")) + Table(row + row, 2) + A4Section());
    TDocxDocument d;
    d.Open(p);
    TDocxFormField first = d.FormFields()[0];
    // Passing a field puts the new one directly behind it, before the text that follows, as the
    // paragraph's text 1after A tail shows below. With nullptr just the paragraph is given.
    d.InsertFormField(first.Paragraph(), &first, "after A");
    d.InsertFormField(d.Tables()[0].CellParagraph(2, 2), nullptr, "in a cell");
    EXPECT_EQ(d.PlaceOf(d.Tables()[0].CellParagraph(2, 2)), (TDocxPlace{1, 2, 2}));
    EXPECT_EQ(d.PlaceOf(d.Paragraphs()[0]), TDocxPlace());
    // Compares the XML nodes, since the two paragraph handles are separate objects that refer to
    // the same element.
    EXPECT_EQ(d.ParagraphBefore(d.Tables()[0]).Node(), d.Paragraphs()[0].Node());
    d.Save();

    TDocxDocument again;
    again.Open(p);
    const std::vector<TDocxFormField> fields = again.FormFields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1].Default(), "after A");
    // Only a default was given when the field was inserted; it is shown as the result too.
    EXPECT_EQ(fields[1].Result(), "after A");
    EXPECT_EQ(fields[2].Default(), "in a cell");
    EXPECT_EQ(fields[2].Place(), (TDocxPlace{1, 2, 2}));
    EXPECT_EQ(again.Paragraphs()[0].Text(), "1after A tail");
    EXPECT_EQ(again.FormFields(again.Paragraphs()[0]).size(), 2u);
    const std::vector<TDocxFormField> after = again.FormFieldsAfter(again.Paragraphs()[0]);
    // The paragraph's own two fields are not counted; only the one in the table further down comes
    // after it.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Default(), "in a cell");
}

}  // namespace

// A value pasted into a database field brings control characters along; every way a text gets
// into the document leaves parts that XML reads, and the text less those characters.
TEST_F(DocxDocument, ControlCharactersNeverReachAPart)
{
    // The literal is split after \x0B because a hex escape takes in as many digits as follow and
    // would read the 5 as part of it. Besides control characters the text holds U+FFFE, U+FFFF and
    // half of a surrogate pair, none of which XML allows.
    const QString pasted = QStringLiteral("Акт\x01 №\x0B" "5\x0C от\x1F") + QChar(0xFFFE) + QStringLiteral("15.03") + QChar(0xFFFF) +
                           QChar(0xD800) + QStringLiteral(" г.\tитог");
    // The vertical tab turns into a line feed and the tab stays; the other characters listed above
    // are dropped with nothing put in their place.
    const QString kept = QStringLiteral("Акт №\n5 от15.03 г.\tитог");
    const QString p = Make(Para(Field("A", "a", "") + Field("B", "b", "") + Field("C", "c", "")) + Para(Text("x")));
    TDocxDocument d;
    d.Open(p);
    std::vector<TDocxFormField> fields = d.FormFields();
    fields.at(0).SetResult(pasted);
    fields.at(1).SetDefault(pasted);
    fields.at(2).ReplaceWithText(pasted);
    d.InsertFormField(d.Paragraphs().at(1), nullptr, pasted);
    d.SetVariable(QStringLiteral("zsqlFml1Name"), pasted);
    d.Save();

    // Field texts go to the document part, and a variable to both the settings and the custom
    // properties, so all three parts have to be looked at.
    for (const char* part : {"word/document.xml", "word/settings.xml", "docProps/custom.xml"}) {
        SCOPED_TRACE(part);
        const QByteArray bytes = ReadEntry(p, part);
        ASSERT_FALSE(bytes.isEmpty());
        qsizetype at = -1;
        EXPECT_TRUE(IsXmlText(bytes.constData(), bytes.size(), &at)) << "byte " << at;
    }
    TDocxDocument back;
    back.Open(p);
    const std::vector<TDocxFormField> f = back.FormFields();
    // A, B and the inserted field. C was replaced by its text and is a field no longer.
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].Result(), kept);
    EXPECT_EQ(f[1].Default(), QString(kept).replace(u'\n', QString()));  // an attribute keeps no line break
    EXPECT_EQ(back.Paragraphs().at(0).Text().mid(0, kept.size()).size(), kept.size());
    // The inserted field's result is ordinary text in the document and keeps the line feed, unlike
    // a default.
    EXPECT_EQ(f[2].Result(), kept);
    EXPECT_EQ(back.Variable(QStringLiteral("zsqlFml1Name")), QString(kept).replace(u'\n', QString()));

    // A name the format cannot carry is not written at all: the save fails and the old file stays.
    const QByteArray before = ReadEntry(p, "word/settings.xml");
    // SetVariable accepts the name, and the refusal comes from Save. Characters are dropped from a
    // value but not from a name, since a changed name would be a different variable.
    back.SetVariable(QStringLiteral("bad\x01name"), QStringLiteral("1"));
    EXPECT_TRUE(Message([&] { back.Save(); }).contains(QStringLiteral("недопустимый символ")));
    EXPECT_EQ(ReadEntry(p, "word/settings.xml"), before);
}
