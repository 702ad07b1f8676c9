// Tables and paragraphs made by the .docx document: a table after a paragraph or at a field's
// place, cells filled with text and form fields, its look, the limits, and (labelled "office")
// the saved file read by the office program.

#include "docx_fixture.h"
#include "platform/base/exception.h"
#include "platform/office/docx_document.h"
#include "platform/office/office_convert.h"
#include "support/pdf_tools.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace docx_fixture;

namespace {

// The expected texts are Cyrillic literals, decoded explicitly as UTF-8.
QString S(const char* text) { return QString::fromUtf8(text); }

// Turns a refusal into a value that can be compared. An empty result means that nothing was
// thrown, so comparing with a non-empty text also proves the throw. An exception of another type
// passes through and fails the test.
QString Message(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// GoogleTest builds a new fixture object for each test, so each one has its own directory, removed
// with its files at the end.
class DocxTable : public ::testing::Test {
protected:
    QString Make(const std::string& body)
    {
        // The name is fixed, so a second call within one test would replace the first file.
        const QString p = dir_.filePath(QStringLiteral("doc.docx"));
        EXPECT_TRUE(WriteDocx(p, body));
        return p;
    }
    // Reads the part from disk, so it sees changes only after Save. The caller supplies the
    // document because the returned node merely points into it and is valid no longer than it
    // lives. pugixml does not resolve namespaces; names are matched with their prefix.
    pugi::xml_node Body(pugi::xml_document& xml, const QString& path)
    {
        const QByteArray b = ReadEntry(path, "word/document.xml");
        EXPECT_TRUE(xml.load_buffer(b.constData(), size_t(b.size())));
        return xml.child("w:document").child("w:body");
    }
    // Header, one detail row of fields and a totals row, as the Word designer builds them.
    void Fill(TDocxDocument& d, const TDocxTable& t)
    {
        // CellParagraph takes the row first and counts from 1, while this list counts from 0. The
        // table needs at least three rows and three columns. Four fields result: three in row 2
        // and one in row 3, column 3.
        const QStringList heads{S("№ строки"), S("Наименование"), S("Сумма")};
        for (int c = 1; c <= 3; ++c) d.AppendText(t.CellParagraph(1, c), heads[c - 1]);
        for (const auto& [c, text] : {std::pair{1, "zsql»Fml»»СТРОКА»"}, {2, "zsql»Fml»»OC.NAME»"}, {3, "zsql»Fml»»OC.SUM»"}})
            d.InsertFormField(t.CellParagraph(2, c), nullptr, S(text)).SetFormat({false, true, false});
        d.InsertFormField(t.CellParagraph(3, 3), nullptr, S("zsql»Fml»»СУМ_КОЛОН»")).SetFormat({true, false, true});
    }
    QTemporaryDir dir_;
};

TEST_F(DocxTable, TableAfterAParagraphIsReadBackWithItsFieldsInTheirCells)
{
    const QString p = Make(Para(Text("Акт")) + Para(Text("Подписи")) + A4Section());
    {
        // The block ends the life of the first document before the file is opened again, so the
        // checks below rest on what was saved.
        TDocxDocument d;
        d.Open(p);
        const TDocxParagraph above = d.InsertParagraph(d.Paragraphs()[0], S("zsql item here"));
        const TDocxTable t = d.InsertTable(above, 3, 3);
        EXPECT_TRUE(d.Modified());
        Fill(d, t);
        d.Save();
    }
    TDocxDocument back;
    back.Open(p);
    const std::vector<TDocxParagraph> paragraphs = back.Paragraphs();
    // The two original paragraphs and the inserted one. Those inside the nine cells are not
    // counted.
    ASSERT_EQ(paragraphs.size(), 3u);
    EXPECT_EQ(paragraphs[1].Text(), S("zsql item here"));
    const TDocxTable t = back.TableAfter(paragraphs[1]);
    ASSERT_FALSE(t.IsNull());
    EXPECT_EQ(back.ColumnCount(t), 3);
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.CellText(1, 1), S("№ строки"));
    EXPECT_EQ(t.CellText(1, 3), S("Сумма"));
    EXPECT_EQ(back.ParagraphBefore(t).Text(), S("zsql item here"));
    // The table stands between the item and the old second paragraph.
    EXPECT_EQ(paragraphs[2].Text(), S("Подписи"));
    const std::vector<TDocxFormField> fields = back.FormFields();
    // Fields come in document order: indexes 0 to 2 are the detail row and 3 is the total. A place
    // is table, row, column, so index 1 is found at {1, 2, 2}.
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[1].Default(), S("zsql»Fml»»OC.NAME»"));
    EXPECT_EQ(fields[1].Place(), (TDocxPlace{1, 2, 2}));
    EXPECT_EQ(fields[3].Place(), (TDocxPlace{1, 3, 3}));
    // The grid fills the text width of the page: 11906 - 1701 - 1134 twips over three columns.
    pugi::xml_document xml;
    const pugi::xml_node tbl = Body(xml, p).child("w:tbl");
    // 9071 / 3 is 3023 in whole twips; the remainder of 2 is not checked.
    EXPECT_EQ(tbl.child("w:tblGrid").first_child().attribute("w:w").as_int(), (11906 - 1701 - 1134) / 3);
    // SetTableLook has not been called here, so these borders come from InsertTable itself.
    EXPECT_STREQ(tbl.child("w:tblPr").child("w:tblBorders").child("w:insideV").attribute("w:val").value(), "single");
    // The formats of the fields' runs.
    const pugi::xml_node totalRun = tbl.find_node([](const pugi::xml_node& n) {
        return std::string(n.name()) == "w:instrText";
    });
    EXPECT_TRUE(totalRun.parent().child("w:rPr").child("w:i"));
}

TEST_F(DocxTable, TableAtTheEndOfTheBodyOrACellIsFollowedByAParagraph)
{
    const QString p = Make(Para(Text("Один")) + A4Section());
    TDocxDocument d;
    d.Open(p);
    // InsertTable takes columns before rows, the reverse of CellParagraph. This makes two columns
    // and one row, and the inner table goes into the last cell of that row.
    const TDocxTable outer = d.InsertTable(d.Paragraphs()[0], 2, 1);
    const TDocxTable inner = d.InsertTable(outer.CellParagraph(1, 2), 2, 2);
    d.Save();
    pugi::xml_document xml;
    const pugi::xml_node body = Body(xml, p);
    std::vector<std::string> order;
    for (pugi::xml_node n = body.first_child(); n; n = n.next_sibling()) order.push_back(n.name());
    // The second w:p was added by the insertion: the body had one paragraph, and the table would
    // otherwise stand directly before the section properties.
    EXPECT_EQ(order, (std::vector<std::string>{"w:p", "w:tbl", "w:p", "w:sectPr"}));
    const pugi::xml_node cell = body.child("w:tbl").child("w:tr").last_child();
    // WordprocessingML requires a cell to end with a paragraph, so a nested table may not be its
    // last element.
    EXPECT_STREQ(cell.last_child().name(), "w:p");
    EXPECT_TRUE(cell.child("w:tbl"));
    TDocxDocument back;
    back.Open(p);
    // Tables also counts the one nested in a cell.
    EXPECT_EQ(back.Tables().size(), 2u);
    (void)inner;
}

TEST_F(DocxTable, TableAtAFieldSplitsItsParagraph)
{
    const QString p = Make(Para(Text("До ") + Field("A", "zsql»Fml»»A»", "a") + Text(" после")) + A4Section());
    TDocxDocument d;
    d.Open(p);
    const TDocxTable t = d.InsertTable(d.FormFields()[0], 1, 1);
    d.Save();
    TDocxDocument back;
    back.Open(p);
    const std::vector<TDocxParagraph> paragraphs = back.Paragraphs();
    ASSERT_EQ(paragraphs.size(), 2u);
    // The field stays with the text before it, so its result "a" ends the first half. The second
    // half keeps its leading blank.
    EXPECT_EQ(paragraphs[0].Text(), S("До a"));
    EXPECT_EQ(paragraphs[1].Text(), S(" после"));
    EXPECT_FALSE(back.TableAfter(paragraphs[0]).IsNull());
    // Splitting the paragraph must not add a section.
    EXPECT_EQ(back.SectionCount(), 1);
    (void)t;
}

TEST_F(DocxTable, SizesOutsideTheLimitsAreRefusedAndNothingChanges)
{
    const QString p = Make(Para(Text("Один")) + A4Section());
    TDocxDocument d;
    d.Open(p);
    // One case below the column range, one just above it and one without rows. The message names
    // both sizes, so {64, 2} must report 64 columns and 2 rows.
    for (const auto& [columns, rows] : {std::pair{0, 2}, {64, 2}, {3, 0}})
        EXPECT_EQ(Message([&] { d.InsertTable(d.Paragraphs()[0], columns, rows); }),
                  S("Таблица не может иметь %1 колонок и %2 строк (колонок от 1 до 63)").arg(columns).arg(rows));
    // These two checks have to precede the next insertion, which succeeds and changes the
    // document.
    EXPECT_FALSE(d.Modified());
    EXPECT_TRUE(d.Tables().empty());
    // 63 is the largest count accepted, the other side of the refused 64.
    EXPECT_EQ(d.ColumnCount(d.InsertTable(d.Paragraphs()[0], 63, 1)), 63);
    // A default-constructed paragraph refers to nothing and is refused with a message of its own.
    EXPECT_EQ(Message([&] { d.InsertParagraph(TDocxParagraph()); }), S("Нет абзаца"));
}

TEST_F(DocxTable, TheLookSetsBordersShadingBoldAndTheRepeatedHeading)
{
    const QString p = Make(Para(Text("Один")) + A4Section());
    TDocxDocument d;
    d.Open(p);
    const TDocxTable t = d.InsertTable(d.Paragraphs()[0], 3, 3);
    // The cells are filled first, so the look has to reach runs that already exist.
    Fill(d, t);
    TDocxTableLook look;
    // Set on top of the defaults, for the check of the totals row's shading below.
    look.LastRow = 1;
    d.SetTableLook(t, look);
    d.Save();
    {
        pugi::xml_document xml;
        const pugi::xml_node tbl = Body(xml, p).child("w:tbl");
        EXPECT_STREQ(tbl.child("w:tblPr").child("w:tblLayout").attribute("w:type").value(), "autofit");
        const pugi::xml_node head = tbl.child("w:tr");
        EXPECT_TRUE(head.child("w:trPr").child("w:tblHeader"));
        EXPECT_STREQ(head.child("w:tc").child("w:tcPr").child("w:shd").attribute("w:fill").value(), "DBE5F1");
        // Fill added the heading as plain text, so the bold comes from the look.
        EXPECT_TRUE(head.child("w:tc").child("w:p").child("w:r").child("w:rPr").child("w:b"));
        // The detail row: bold only in the first column, no shading.
        const pugi::xml_node detail = head.next_sibling("w:tr");
        EXPECT_FALSE(detail.child("w:tc").child("w:tcPr").child("w:shd"));
        // The first run of this cell is the one that opens the form field; the look adds bold to
        // it as well.
        EXPECT_TRUE(detail.child("w:tc").child("w:p").child("w:r").child("w:rPr").child("w:b"));
        EXPECT_FALSE(detail.last_child().child("w:p").child("w:r").child("w:rPr").child("w:b"));
        // The totals row shaded as the last row.
        EXPECT_TRUE(detail.next_sibling("w:tr").last_child().child("w:tcPr").child("w:shd"));
    }
    // Everything off: no borders, no bold, no shading, no repeated heading, fixed layout.
    d.SetTableLook(t, TDocxTableLook{0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    d.Save();
    pugi::xml_document xml;
    const pugi::xml_node tbl = Body(xml, p).child("w:tbl");
    // Switched-off borders are written out as "nil" rather than omitted.
    EXPECT_STREQ(tbl.child("w:tblPr").child("w:tblBorders").child("w:top").attribute("w:val").value(), "nil");
    EXPECT_STREQ(tbl.child("w:tblPr").child("w:tblLayout").attribute("w:type").value(), "fixed");
    EXPECT_FALSE(tbl.child("w:tr").child("w:trPr").child("w:tblHeader"));
    EXPECT_FALSE(tbl.child("w:tr").child("w:tc").child("w:tcPr").child("w:shd"));
    EXPECT_FALSE(tbl.child("w:tr").child("w:tc").child("w:p").child("w:r").child("w:rPr").child("w:b"));
    // The fields are all still there and read as before.
    TDocxDocument back;
    back.Open(p);
    // Two changes of the look have rewritten run formats inside the fields, and all four must
    // still be recognised.
    EXPECT_EQ(back.FormFields().size(), 4u);
}

TEST(DocxTableOffice, TheOfficeProgramShowsTheHeaderRowsAndTotal)
{
    TOfficeConverter converter;
    // Without the program the test counts as skipped, not failed.
    if (!converter.Available()) GTEST_SKIP() << "the office program is not installed";
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("table.docx"));
    ASSERT_TRUE(WriteDocx(p, Para(Text("Ведомость")) + A4Section()));
    {
        // The document is saved and destroyed before the converter is given the file.
        TDocxDocument d;
        d.Open(p);
        // Three columns by four rows, matching the array below, which is indexed by row and then
        // column.
        const TDocxTable t = d.InsertTable(d.InsertParagraph(d.Paragraphs()[0], S("Строки акта")), 3, 4);
        const char* cells[4][3] = {{"№", "Наименование", "Сумма"}, {"1", "Станок", "100,00"}, {"2", "Пресс", "250,00"},
                                   {"", "Итого", "350,00"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                if (*cells[r][c]) d.AppendText(t.CellParagraph(r + 1, c + 1), S(cells[r][c]));
        d.SetTableLook(t, TDocxTableLook());
        d.Save();
    }
    const QString pdf = converter.ToPdf(p);
    // simplified() turns line breaks and repeated blanks into single spaces, so the paragraph and
    // the table compare as one line whatever the layout. The blank cell leaves no trace: "250,00"
    // is followed directly by "Итого".
    const QString text = PdfText(pdf).simplified();
    EXPECT_TRUE(text.contains(S("Строки акта № Наименование Сумма 1 Станок 100,00 2 Пресс 250,00 Итого 350,00")))
        << text.toStdString();
}

}  // namespace
