// The Word-template interpreter's run on each server over templates built here: formula,
// picture and plain fields, document formulas, tables from every source whose detail row is
// last, in the middle or first, with row numbers, column sums, totals, table formulas after
// the table and a failing one; a series over marked rows with a deleted row and a failing
// document; a stopped print-at-once run; and templates only from the templates folder.

#include "../addins/print_data_function.h"
#include "../queries/query_store_fixture.h"
#include "commondb/xtable_restriction.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/office/docx_document.h"
#include "platform/office/docx_fixture.h"
#include "platform/db/query.h"
#include "platform/os/export_table.h"
#include "tableforms/places_fixture.h"
#include "screenforms/word_run.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tt_man.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace docx_fixture;

// Reads up to the terminating zero. Q gives the Qt strings that results are compared with; U gives
// the same text as UTF-8, which the template builders take.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }
std::string U(const char16_t* t) { return QString::fromUtf16(t).toStdString(); }

// Escapes item text for a double-quoted XML attribute in one pass, so the ampersand of an entity
// just written is not escaped again: a source with ">" goes in as "&gt;". Bytes of Cyrillic
// letters, » and ¦ are above the ASCII range and pass through untouched.
std::string Esc(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// The item markup is UTF-8, so both signs are spelled as bytes. This one parts the pieces of a
// field's item; kBar parts the pieces of a condition inside the source piece, so the two can nest.
const std::string kSep = "\xC2\xBB";   // »
const std::string kBar = "\xC2\xA6";   // ¦

// Shared by all the builders below, so that fields of one template get different names. The
// operands of a + may be evaluated in any order, so the numbers need not follow the order of the
// fields in the document; tests should find fields by position or text.
int fieldNo = 0;
// The item goes into the field's default text, and five blanks are what the field shows until it
// is filled. A field that is left unfilled can therefore be recognised in the results by those
// five blanks.
std::string F(const std::string& item) { return Field("F" + std::to_string(++fieldNo), Esc(item), "     "); }
// The piece between the two adjoining separators is the label, left empty here. Fml("GOODS.SUMMA",
// "2") makes zsql»Fml»»GOODS.SUMMA»2, and with option 2 the value 10.5 is shown as 10.50.
std::string Fml(const std::string& formula, const std::string& options = "")
{
    return F("zsql" + kSep + "Fml" + kSep + kSep + formula + kSep + options);
}
// The detail row is counted from 1, and the default 2 suits a table with one heading row. The
// source piece may carry its own condition: TableReg¦¦ID¦>¦0 selects the records with ID above 0.
std::string TableItem(const std::string& source, const std::string& array, const std::string& table,
                      const std::string& form = "", int detail = 2)
{
    return F("zsql" + kSep + source + kSep + array + kSep + table + kSep + form + kSep + std::to_string(detail));
}
// Stands between the table item and the table. The formula is added up over the records, and the
// sum is then read by this name in fields after the table.
std::string FmlTable(const std::string& name, const std::string& formula)
{
    return F("zsql" + kSep + "FmlTable" + kSep + name + kSep + formula);
}
// The flag tells where the place is looked up: 1 for the current row of the detail table, 0 for
// the document's own array.
std::string Image(const std::string& place, bool fromTable = false)
{
    return F("zsql" + kSep + "Image" + kSep + (fromTable ? "1" : "0") + kSep + place);
}

// The data function of the document type set up in the detail array test. It passes every request
// on to the shared print-data fixture.
qintptr WordRunPrintData(const TFieldActionEnv* env, int request, TMasOb* array, void* argument)
{
    return ServePrintData(env, request, array, argument);
}
// Registers the function under its name during static initialisation, before any test runs. The
// document type refers to it by this string alone, so the string must match Info.Function.
const TExportRegistration regWordRun("WordRunPrintData", &WordRunPrintData);

// The texts of a table's rows, cells joined by "|".
QStringList RowTexts(const TDocxTable& t, int columns)
{
    QStringList rows;
    // Rows and cells are numbered from 1. The caller gives the number of columns, so a wider table
    // would be compared by its first columns.
    for (int r = 1; r <= t.RowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= columns; ++c) cells << t.CellText(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// Takes the body's own paragraphs. Text in table cells is not among them, which lets the table
// tests compare the text around a table apart from its rows.
QStringList BodyTexts(TDocxDocument& d)
{
    QStringList out;
    for (const TDocxParagraph& p : d.Paragraphs()) out << p.Text();
    return out;
}

// Every test gets a fresh GOODS table, a named query over it, an array of places and an evaluator,
// all tied together through the run's inputs. A test writes a template, adjusts the inputs, calls
// Run and then reads the outcome, the opened document and the collected statuses.
class WordRun : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // tested here before the tables are built on it.
        if (HasFailure()) return;
        fieldNo = 0;
        TTblInfo goods;
        Describe(goods, QStringLiteral("GOODS"));
        AddField(goods, "ID", 0, 0, 0, {}, 11);
        AddField(goods, "NAIM", 1, 20);
        AddField(goods, "SUMMA", 0, 12, 2);
        TTblIndex* pk = goods.Indexes.Add();
        pk->Name = "GOODS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        // The amounts add up to 10.5 + 4.25 + 100 = 114.75, the total expected throughout. The
        // apostrophe in the second name checks that a quote in the data reaches the document
        // unchanged.
        MakeTable(goods, {{1, Q(u"Болт"), 10.5}, {2, QStringLiteral("O'Brien"), 4.25}, {3, Q(u"Гайка"), 100.0}});
        {
            // The condition drops the 4.25 record, so this query yields two rows and a total of
            // 110.50. That tells its results from those of the whole table.
            auto info = SimpleQuery(QStringLiteral("GOODS_Q"), QStringLiteral("SELECT NAIM, SUMMA FROM GOODS WHERE SUMMA > 5 ORDER BY ID"));
            info->DatabaseName = QStringLiteral("XTEST");
            TConfigBase store;
            ASSERT_TRUE(store.Create(QStringLiteral("QUERIES.DAT")));
            store.SetSign(2, QStringLiteral("QR"));
            info->Save(store);
            store.Close();
        }
        // DOC holds a plain value, an empty one and a picture. Formulas name a place as DOC.NOMER,
        // while picture items and SetValue use DOC@PIC.
        array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("NOMER"), TMValue(QStringLiteral("15")), {},
                                 QStringLiteral("NOMER")));
        array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("PUSTO"), TMValue(QString()), {}, QStringLiteral("PUSTO")));
        array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("PIC"), TMValue(Blob(Png(4, 2)))));
        in.TemplatesFolder = templates.Path();
        // The inputs keep pointers to members of the fixture, so changes a test makes to the array
        // later are seen by its next run.
        in.Array = &array;
        in.Evaluator = &ev;
        in.OwnIds = &own;
        ev.AddIds(&own, true, false);
        in.OnStatus = [this](const QString& s) { statuses << s; };
    }
    void TearDown() override
    {
        // The ids are declared after the evaluator and so destroyed before it. Taking them out
        // here keeps the evaluator from holding a pointer to a dead object.
        ev.RemoveIds(&own, false);
        XTableTest::TearDown();
    }
    // Writes a template of the body into the templates folder.
    void Template(const std::string& body, const QString& name = QStringLiteral("t.docx"),
                  const std::vector<std::pair<std::string, std::string>>& vars = {})
    {
        // Stays empty when there are no variables. Names go into the XML as given, so they must
        // need no escaping; values are escaped because formulas may contain quotes or signs such
        // as ">".
        std::string settings;
        if (!vars.empty()) {
            settings = "<w:docVars>";
            for (const auto& [n, v] : vars) settings += "<w:docVar w:name=\"" + n + "\" w:val=\"" + Esc(v) + "\"/>";
            settings += "</w:docVars>";
        }
        ASSERT_TRUE(WriteDocx(templates.File(name), body + A4Section(), settings));
        // Writing a template also selects it for the next run. A test that wants another file must
        // set TemplateFile after this call.
        in.TemplateFile = name;
    }
    // One run; the filled document opened when there is one.
    bool Run()
    {
        // A fresh outcome keeps error counts and lists of unprinted documents from carrying over
        // between runs. The statuses are not reset here: a test that runs more than once clears
        // them itself where it matters.
        out = TWordIntrpOutcome();
        TWIntrpThread run(in, out);
        // Lets the ProcessEvents hook reach the running interpreter to stop it. The object is
        // local to this function, so the pointer is cleared as soon as the run returns.
        thread = &run;
        RunWordInterpretation(run);
        thread = nullptr;
        // False does not always mean failure: a printed working copy is deleted, so a successful
        // print run also ends here. Such tests ignore the result and look at what was printed. In
        // this case doc still holds the document of the last run that returned true.
        if (out.Failed || out.WorkingCopy.isEmpty() || !QFile::exists(out.WorkingCopy)) return false;
        doc = std::make_unique<TDocxDocument>();
        doc->Open(out.WorkingCopy);
        return true;
    }

    TempFolder templates;
    TMasOb array;
    TEvaluate ev;
    TEvIdsBF own{QString(), QString()};
    TWordIntrpInputs in;
    TWordIntrpOutcome out;
    TWIntrpThread* thread = nullptr;
    std::unique_ptr<TDocxDocument> doc;
    QStringList statuses;
};

}  // namespace

// Formula fields are replaced by their text, an empty result leaves nothing, a faulty one
// shows the error and counts; document formulas are evaluated and emptied; a picture comes
// from its place; a plain field stays; the template itself is not changed.
TEST_P(WordRun, FieldsFormulasAndPictures)
{
    ScriptedPrompts prompts;
    // The document formula is worked out before the fields: K = 2*3 = 6, so K+1 gives 7. The count
    // "1x" is still taken as one formula. "1/" lacks its second operand and is the one faulty
    // field.
    Template(Para(Text(U(u"Номер ")) + Fml("DOC.NOMER") + Text(".")) + Para(Text("A") + Fml("DOC.PUSTO") + Text("B")) +
                 Para(Fml("K+1")) + Para(Fml("1/")) + Para(Image("DOC@PIC")) + Para(F(U(u"обычное поле"))),
             QStringLiteral("t.docx"),
             {{"zsqlFmlCount", "1x"}, {"zsqlFml1Name", "K"}, {"zsqlFml1Descr", U(u"Коэффициент")}, {"zsqlFml1Fml", "2*3"}});
    const QByteArray before = ReadEntry(templates.File(QStringLiteral("t.docx")), "word/document.xml");
    ASSERT_TRUE(Run());
    const QStringList body = BodyTexts(*doc);
    ASSERT_GE(body.size(), 6);
    EXPECT_EQ(body[0], Q(u"Номер 15."));
    EXPECT_EQ(body[1], QStringLiteral("AB"));
    EXPECT_EQ(body[2], QStringLiteral("7"));
    // Only the start is compared, because the position and the rest of the text depend on the
    // evaluator.
    EXPECT_TRUE(body[3].startsWith(Q(u"<<ОШИБКА В ФОРМУЛЕ: поз."))) << body[3].toStdString();
    EXPECT_EQ(out.Errors, 1);
    // The formula fields are gone; the plain one and nothing else stays.
    const std::vector<TDocxFormField> fields = doc->FormFields();
    // The template had six fields: four formulas, a picture and the plain one.
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].Default(), Q(u"обычное поле"));
    for (const char* v : {"zsqlFml1Name", "zsqlFml1Descr", "zsqlFml1Fml"}) EXPECT_EQ(doc->Variable(QString::fromLatin1(v)), QString());
    EXPECT_TRUE(ReadEntry(out.WorkingCopy, "word/document.xml").contains("<w:drawing"));
    EXPECT_EQ(ReadEntry(templates.File(QStringLiteral("t.docx")), "word/document.xml"), before);
    // The working copy lives in the run's private folder.
    ASSERT_TRUE(out.Folder);
    EXPECT_TRUE(out.WorkingCopy.startsWith(out.Folder->path() + u'/'));
    EXPECT_EQ(statuses, (QStringList{Q(u"Копирование шаблона..."), Q(u"Инициализация таблиц..."), Q(u"Подготовка документа..."),
                                     Q(u"Открытие шаблона..."), Q(u"Вычисление формул документа..."), Q(u"Формирование...")}));
    // A faulty formula in a field is written into the text and counted without a message, unlike
    // the faulty document formula below.
    EXPECT_TRUE(prompts.shown().empty());

    // A failing document formula is shown; Cancel stops the run and nothing is saved.
    Template(Para(Fml("DOC.NOMER")), QStringLiteral("t.docx"), {{"zsqlFmlCount", "1"}, {"zsqlFml1Name", "Z"}, {"zsqlFml1Fml", "1/"}});
    prompts.Answer(2, Q(u"<<ОШИБКА В ФОРМУЛЕ"));
    EXPECT_FALSE(Run());
    EXPECT_TRUE(out.Failed);
    // The same prompts object served the first run, which showed nothing, so this single message
    // belongs to the second run.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, Q(u"Ошибка в формуле документа Z"));
}

// What a table of each source becomes: one row per record in place of the detail row, the
// heading and total rows kept, "СТРОКА", "СУМ_КОЛОН", the totals by field name from zero,
// and the table formulas' sums after the table.
TEST_P(WordRun, TablesOfEverySource)
{
    const std::string reg = "TableReg";
    const std::string byId = reg + kBar + kBar + "ID" + kBar + ">" + kBar + "0" + kBar + "ORDER BY" + kBar + "ID";
    // No record has an ID above 99, so this source opens but is empty.
    const std::string none = reg + kBar + kBar + "ID" + kBar + ">" + kBar + "99";
    const std::string head = Row(Cell(Text(U(u"№"))) + Cell(Text(U(u"Товар"))) + Cell(Text(U(u"Сумма"))));
    const std::string detail = Row(Cell(Fml(U(u"СТРОКА"))) + Cell(Fml("GOODS.NAIM")) + Cell(Fml("GOODS.SUMMA", "2")));
    const std::string total = Row(Cell(Fml(U(u"СТРОКА"))) + Cell(Text(U(u"Итого"))) + Cell(Fml(U(u"СУМ_КОЛОН"), "2")));
    // The column sum stands in the name column, which has nothing numeric to add, and gives 0.00.
    // GOODS.SUMMA below the detail row means the column's total, 114.75, and not the last record's
    // value.
    const std::string totalByName = Row(Cell(Text("")) + Cell(Fml(U(u"СУМ_КОЛОН"), "2")) + Cell(Fml("GOODS.SUMMA", "2")));
    struct Case {
        const char* name;
        std::string body;
        QStringList rows;
        QStringList after;  // the body's paragraphs after the table
    };
    // Below the detail row СТРОКА gives the number of records: 3 for the full table and 0 for the
    // empty source, whose detail row disappears. In the table formula case S adds 10.5 + 4.25 +
    // 100 and N adds 1 for each record, hence "114.75 / 3". With no table after the item, a
    // paragraph with the five blanks of an unfilled field is left and 15 does not appear.
    const std::vector<Case> cases = {
        {"detail row last",
         Para(TableItem(byId, "", "GOODS")) + Table(head + detail),
         {Q(u"№|Товар|Сумма"), Q(u"1|Болт|10.50"), QStringLiteral("2|O'Brien|4.25"), Q(u"3|Гайка|100.00")},
         {}},
        {"detail row in the middle, totals below",
         Para(TableItem(byId, "", "GOODS")) + Table(head + detail + total) + Para(Fml(U(u"СТРОК"))),
         {Q(u"№|Товар|Сумма"), Q(u"1|Болт|10.50"), QStringLiteral("2|O'Brien|4.25"), Q(u"3|Гайка|100.00"), Q(u"3|Итого|114.75")},
         {QStringLiteral("3")}},
        {"detail row first",
         Para(TableItem(byId, "", "GOODS", "", 1)) + Table(detail + totalByName),
         {Q(u"1|Болт|10.50"), QStringLiteral("2|O'Brien|4.25"), Q(u"3|Гайка|100.00"), QStringLiteral("|0.00|114.75")},
         {}},
        {"no records",
         Para(TableItem(none, "", "GOODS")) + Table(head + detail + total),
         {Q(u"№|Товар|Сумма"), Q(u"0|Итого|0.00")},
         {}},
        {"a named query, its numeric field known by name below",
         Para(TableItem("TableSQL", "", "GOODS_Q")) +
             Table(head + Row(Cell(Fml(U(u"СТРОКА"))) + Cell(Fml("NAIM")) + Cell(Fml("SUMMA", "2"))) +
                   Row(Cell(Text("")) + Cell(Text("")) + Cell(Fml("SUMMA", "2")))),
         {Q(u"№|Товар|Сумма"), Q(u"1|Болт|10.50"), Q(u"2|Гайка|100.00"), QStringLiteral("||110.50")},
         {}},
        {"table formulas after the table",
         Para(TableItem(byId, "", "GOODS")) + Para(FmlTable("S", "GOODS.SUMMA")) + Para(FmlTable("N", "1")) +
             Table(head + detail) + Para(Fml("S", "2") + Text(" / ") + Fml("N")),
         {Q(u"№|Товар|Сумма"), Q(u"1|Болт|10.50"), QStringLiteral("2|O'Brien|4.25"), Q(u"3|Гайка|100.00")},
         {QStringLiteral("114.75 / 3")}},
        {"a totals table: the first field is not in the detail row",
         Para(TableItem(byId, "", "GOODS", "", 3)) + Table(Row(Cell(Text(U(u"Всего"))) + Cell(Fml(U(u"СТРОКА"))) + Cell(Fml("GOODS.SUMMA", "2")))),
         {Q(u"Всего|3|114.75")},
         {}},
        {"a table item without a table after it",
         Para(TableItem(byId, "", "GOODS")) + Para(Fml("DOC.NOMER")),
         {},
         {Q(u"     ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case and given no answers, since none of these runs may show a
        // message.
        ScriptedPrompts prompts;
        // The first and last paragraphs frame the case, so losing a neighbouring paragraph
        // together with the item's line would be noticed.
        Template(Para(Text(U(u"Накладная"))) + c.body + Para(Text(U(u"Конец"))));
        ASSERT_TRUE(Run());
        EXPECT_EQ(out.Errors, 0);
        const std::vector<TDocxTable> tables = doc->Tables();
        if (c.rows.isEmpty()) {
            EXPECT_TRUE(tables.empty());
        } else {
            ASSERT_EQ(tables.size(), 1u);
            EXPECT_EQ(RowTexts(tables[0], 3), c.rows);
        }
        QStringList body = BodyTexts(*doc);
        // The item's line and the table formulas' lines are gone.
        ASSERT_GE(body.size(), 2);
        EXPECT_EQ(body.front(), Q(u"Накладная"));
        EXPECT_EQ(body.back(), Q(u"Конец"));
        body.removeFirst();
        body.removeLast();
        // Empty paragraphs are ignored, so the comparison covers the text that remains and not the
        // number of blank lines.
        body.removeAll(QString());
        EXPECT_EQ(body, c.after);
        EXPECT_TRUE(prompts.shown().empty());
    }
}

// A table formula that fails is reported once and skipped for the later records; the
// table is filled all the same.
TEST_P(WordRun, AFailingTableFormula)
{
    ScriptedPrompts prompts;
    prompts.Answer(1, Q(u"Ошибка при вычислении функции таблицы:\n<<ОШИБКА В ФОРМУЛЕ: поз."));
    const std::string source = std::string("TableReg") + kBar + kBar + "ID" + kBar + ">" + kBar + "0";
    // The failing formula comes first, which shows that the one after it still adds up to 114.75.
    // The heading and three records make the four rows checked below, while three records give
    // just one error and one message.
    Template(Para(TableItem(source, "", "GOODS")) + Para(FmlTable("BAD", "1/")) + Para(FmlTable("GOOD", "GOODS.SUMMA")) +
             Table(Row(Cell(Text("N"))) + Row(Cell(Fml("GOODS.NAIM"))), 1) + Para(Fml("GOOD", "2")));
    ASSERT_TRUE(Run());
    EXPECT_EQ(out.Errors, 1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(doc->Tables().at(0).RowCount(), 4);
    EXPECT_TRUE(BodyTexts(*doc).contains(QStringLiteral("114.75")));
}

// The detail arrays of the document's data function ("Table"), a table form's source, a
// missing array and a failing query: the document fails with the message, nothing printed.
TEST_P(WordRun, DetailArraysTableFormsAndSourcesThatFail)
{
    // The type list is shared by the whole program. Marking it loaded makes the run use the entry
    // added here; the end of the test empties the list and clears the mark.
    GetTTypeMan()->Loaded = true;
    GetTTypeMan()->GetItems().Clear();
    TTTypeItem* type = GetTTypeMan()->GetItems().Add();
    type->Info.Name = QStringLiteral("WRD");
    type->Info.Function = QStringLiteral("WordRunPrintData");
    TTblInfo lines;
    Describe(lines, QStringLiteral("DDF_LINES"));
    AddField(lines, "ID", 0, 0, 0, {}, 11);
    AddField(lines, "NAIM", 1, 20);
    MakeTable(lines, {{1, Q(u"гвозди")}, {2, Q(u"шурупы")}});
    TTblInfo docs;
    Describe(docs, QStringLiteral("WRD_DOCS"));
    // This links the document to its data function: the array's table has type WRD, the type names
    // WordRunPrintData, and the registration above supplies the function.
    docs.TableType = QStringLiteral("WRD");
    AddField(docs, "ID", 0, 0, 0, {}, 11);
    MakeTable(docs, {{1}});
    TXTable table;
    table.SetTblAlias(QStringLiteral("WRD_DOCS"));
    table.Open();
    array.SetDataSet(&table);

    // The detail row is the first one here, so the items that use it pass 1. _FIELDS stands for
    // the current record of the detail array, and СТРОК in the row below gives the count, 2.
    const std::string rows = Row(Cell(Fml(U(u"СТРОКА")) + Text(" ") + Fml("_FIELDS.NAIM"))) + Row(Cell(Fml(U(u"СТРОК"))));
    {
        ScriptedPrompts prompts;
        Template(Para(TableItem("Table", "TOVS", "DDF_LINES", "", 1)) + Table(rows, 1));
        ASSERT_TRUE(Run());
        EXPECT_EQ(RowTexts(doc->Tables().at(0), 1), (QStringList{Q(u"1 гвозди"), Q(u"2 шурупы"), QStringLiteral("2")}));
    }
    // A table form's source: its table read through the form.
    InstallXTableRestriction();
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
    }
    // The form manager is shared as well. It is pointed at a store in the test's folder, and its
    // list is marked unread so that entries from elsewhere do not count.
    GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
    GetTfMan()->ListLoaded = false;
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    TTfInfo info;
    info.Item = GetTfMan()->GetList().Add();
    info.TfAlias = QStringLiteral("GOODS_TF");
    info.TblAlias = QStringLiteral("GOODS");
    info.Title = Q(u"Товары");
    GetTfMan()->SaveInfo(info, true);
    {
        ScriptedPrompts prompts;
        Template(Para(TableItem("TableReg", "", "GOODS", "GOODS_TF", 1)) +
                 Table(Row(Cell(Fml("GOODS.NAIM"))) + Row(Cell(Fml("GOODS.SUMMA", "2"))), 1));
        in.TemplateFile = QStringLiteral("t.docx");
        ASSERT_TRUE(Run());
        EXPECT_EQ(RowTexts(doc->Tables().at(0), 1), (QStringList{Q(u"Болт"), QStringLiteral("O'Brien"), Q(u"Гайка"), QStringLiteral("114.75")}));
    }
    // Puts the shared form manager and the user kind provider back, so that the cases below and
    // later tests do not see this form.
    GetTfMan()->GetList().Clear();
    GetTfMan()->ListLoaded = false;
    GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
    SetCurrentUserKindProvider({});

    struct Case {
        const char* name;
        std::string item;
        QString message;  // the start of the message shown
    };
    // Where the message is empty its wording is not pinned down; the test still demands that
    // exactly one message is shown.
    const std::vector<Case> cases = {
        {"no detail array of the name", TableItem("Table", U(u"ТОВАРЫ"), "DDF_LINES"), Q(u"Не обнаружена таблица типа ТОВАРЫ")},
        {"a named query that is missing", TableItem("TableSQL", "", "NETU_Q"), QString()},
        {"a query file that is no query store", TableItem("TableSQL(../x.dat)", "", "GOODS_Q"), Q(u"Недопустимый файл запросов в шаблоне: ../x.dat")},
        {"a table the dictionary lacks", TableItem("TableReg", "", "NETU"), QString()},
        {"a picture whose place is missing", Image("DOC@NETU"), QString()},
    };
    // The flag and the print mode stay in force for every block down to the end of the test, so
    // each of them also proves that nothing was printed.
    bool printed = false;
    in.PrintNow = true;
    in.PrintSink = [&](const QString&, int) { printed = true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        prompts.Answer(1, c.message);
        const bool picture = QByteArray(c.name).contains("picture");
        // A good table comes before the bad item, so the failure strikes a document that is
        // already partly filled, and the whole document must still be given up. The picture item
        // needs no table after it.
        Template(Para(TableItem("Table", "TOVS", "DDF_LINES", "", 1)) + Table(rows, 1) + Para(c.item) + (picture ? "" : Table(rows, 1)));
        EXPECT_FALSE(Run());
        EXPECT_TRUE(out.Failed);
        EXPECT_FALSE(printed);
        EXPECT_EQ(out.NotPrinted, QStringList{QStringLiteral("t.docx")});
        ASSERT_EQ(prompts.shown().size(), 1u);
    }
    // A picture of the row comes from the detail array's place: a name is no picture.
    {
        ScriptedPrompts prompts;
        prompts.Answer(1, Q(u"Неизвестный формат рисунка"));
        Template(Para(TableItem("Table", "TOVS", "DDF_LINES", "", 1)) + Table(Row(Cell(Image("_FIELDS@NAIM", true))), 1));
        EXPECT_FALSE(Run());
        EXPECT_FALSE(printed);
        ASSERT_EQ(prompts.shown().size(), 1u);
    }
    // A function the program lacks fails the document before it is opened.
    type->Info.Function = QStringLiteral("WordRunNetu");
    {
        ScriptedPrompts prompts;
        prompts.Answer(1, Q(u"Не найдена функция\nWordRunNetu"));
        Template(Para(Fml("DOC.NOMER")));
        // Earlier runs in this test opened their templates and left that status behind; without
        // clearing, the check below would find it.
        statuses.clear();
        EXPECT_FALSE(Run());
        EXPECT_FALSE(printed);
        EXPECT_EQ(statuses.filter(Q(u"Открытие")).size(), 0);
    }
    array.SetDataSet(nullptr);
    GetTTypeMan()->GetItems().Clear();
    GetTTypeMan()->Loaded = false;
}

// In document-file mode the document is only opened and printed: nothing of it is filled,
// and it stays where it was.
TEST_P(WordRun, ADocumentFileIsOnlyOpenedAndPrinted)
{
    ScriptedPrompts prompts;
    // The file lies outside the templates folder, which is allowed in this mode. Its formula field
    // would turn into 15 if the document were filled, so the unchanged XML shows that it was not.
    TempFolder texts;
    const QString file = texts.File(QStringLiteral("letter.docx"));
    ASSERT_TRUE(WriteDocx(file, Para(Fml("DOC.NOMER")) + A4Section()));
    const QByteArray before = ReadEntry(file, "word/document.xml");
    in.DocumentFile = true;
    in.TemplateFile = file;
    in.PrintNow = true;
    in.Copies = 3;
    QStringList printed;
    in.PrintSink = [&](const QString& f, int copies) { printed << f + u'/' + QString::number(copies); };
    // The result is ignored: the document is checked through what was printed and through the file
    // itself.
    Run();
    EXPECT_EQ(printed, QStringList{file + QStringLiteral("/3")});
    EXPECT_TRUE(statuses.contains(Q(u"Открытие документа")));
    EXPECT_FALSE(statuses.contains(Q(u"Копирование шаблона...")));
    EXPECT_EQ(ReadEntry(file, "word/document.xml"), before);
    EXPECT_TRUE(prompts.shown().empty());
}

// A series over marked rows: a row deleted from the table is skipped and stays marked, a
// document that fails is not printed and stays marked, the others are printed and unmarked;
// each document sees its own places.
TEST_P(WordRun, ASeriesOverMarkedRows)
{
    TXTable table;
    table.SetTblAlias(QStringLiteral("GOODS"));
    table.Open();
    array.SetDataSet(&table);
    {
        TQuery del;
        // The row is deleted by a separate query, behind the back of the open table. Closing and
        // opening the table afterwards makes it read the records again.
        del.DatabaseName = QStringLiteral("XTEST");
        del.SQL = QStringList{QStringLiteral("DELETE FROM GOODS WHERE ID = 2")};
        del.ExecSQL();
    }
    table.Close();
    table.Open();
    TXTable* data = &table;
    // Called for each document with the table standing on its record, so the places can be filled
    // from the current row.
    in.OnDocument = [&](TMasOb& a) {
        a.SetValue(QStringLiteral("DOC@NOMER"), TMValue(data->FieldByName(QStringLiteral("NAIM")).AsString()));
        // The third card's picture is damaged.
        const bool bad = data->FieldByName(QStringLiteral("ID")).AsInteger() == 3;
        a.SetValue(QStringLiteral("DOC@PIC"), TMValue(Blob(bad ? QByteArray("no picture") : Png(2, 2))));
    };
    // Row 1 is printed and its mark removed. Row 2 no longer exists, so it keeps its mark without
    // being reported. Row 3 fails on its picture, keeps its mark and is listed as not printed.
    // That leaves marks 2 and 3 but only 3 in NotPrinted.
    QStringList marks{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    in.PrintAll = true;
    // The run removes marks from this very list, so it must outlive the run and shows afterwards
    // what is left to print.
    in.MarkedRows = &marks;
    in.MarkedKeyField = QStringLiteral("ID");
    in.Copies = 2;
    QStringList printed;
    // The text is read inside the sink because the working copy is deleted after printing.
    in.PrintSink = [&](const QString& file, int copies) {
        TDocxDocument d;
        d.Open(file);
        printed << d.Paragraphs().at(0).Text() + u'/' + QString::number(copies);
    };
    ScriptedPrompts prompts;
    prompts.Answer(1, Q(u"Неизвестный формат рисунка"));
    Template(Para(Fml("DOC.NOMER")) + Para(Image("DOC@PIC")));
    EXPECT_FALSE(Run());
    EXPECT_EQ(printed, QStringList{Q(u"Болт/2")});
    EXPECT_EQ(marks, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(out.NotPrinted, QStringList{QStringLiteral("3")});
    EXPECT_EQ(out.NotPrintedText(), Q(u"Не напечатаны документы:\n3"));
    EXPECT_EQ(out.PrintedCount, 1);
    EXPECT_TRUE(out.Failed);  // a print mode: the window closes

    // Once every marked row is printed the series ends.
    printed.clear();
    marks = QStringList{QStringLiteral("1")};
    in.OnDocument = [&](TMasOb& a) {
        a.SetValue(QStringLiteral("DOC@NOMER"), TMValue(data->FieldByName(QStringLiteral("NAIM")).AsString()));
        a.SetValue(QStringLiteral("DOC@PIC"), TMValue(Blob(Png(2, 2))));
    };
    Run();
    EXPECT_EQ(printed, QStringList{Q(u"Болт/2")});
    EXPECT_TRUE(marks.isEmpty());

    // Without marks every record is a document.
    printed.clear();
    // The inputs still point to this list. Being empty it selects every record, which means 1 and
    // 3, as 2 was deleted above.
    marks.clear();
    in.OnDocument = [&](TMasOb& a) {
        a.SetValue(QStringLiteral("DOC@NOMER"), TMValue(data->FieldByName(QStringLiteral("NAIM")).AsString()));
        a.SetValue(QStringLiteral("DOC@PIC"), TMValue(Blob(Png(2, 2))));
    };
    Run();
    EXPECT_EQ(printed, (QStringList{Q(u"Болт/2"), Q(u"Гайка/2")}));
    EXPECT_TRUE(out.NotPrinted.isEmpty());
    // The printed working copies are gone.
    EXPECT_TRUE(QDir(out.Folder->path()).entryList(QDir::Files).isEmpty());
    // The table is local to the test while the array belongs to the fixture and lives longer, so
    // the link is cut here.
    array.SetDataSet(nullptr);
}

// A stop during a print-at-once run prints nothing; a print-at-once run that succeeds prints
// the saved document with its copies.
TEST_P(WordRun, AStoppedPrintAtOnceRunPrintsNothing)
{
    ScriptedPrompts prompts;
    const std::string source = std::string("TableReg") + kBar + kBar + "ID" + kBar + ">" + kBar + "0";
    Template(Para(Fml("DOC.NOMER")) + Para(TableItem(source, "", "GOODS")) +
             Table(Row(Cell(Text("N"))) + Row(Cell(Fml("GOODS.NAIM"))), 1));
    in.PrintNow = true;
    QStringList printed;
    in.PrintSink = [&](const QString& file, int copies) { printed << QFileInfo(file).fileName() + u'/' + QString::number(copies); };
    int events = 0;
    // The stop button is pressed while the table's rows are formed.
    in.ProcessEvents = [&] {
        // The order of the conditions matters: events are counted only once forming has begun, so
        // the stop falls inside that stage, and it is pressed once, at the second event.
        if (thread && statuses.contains(Q(u"Формирование...")) && ++events == 2) thread->Stop();
    };
    EXPECT_FALSE(Run());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(out.Failed);
    EXPECT_EQ(out.NotPrinted, QStringList{QStringLiteral("t.docx")});
    // A stop is silent: the run counts as failed and its template is listed as not printed, but no
    // message is shown.
    EXPECT_TRUE(prompts.shown().empty());

    in.ProcessEvents = {};
    statuses.clear();
    Run();
    // The sink receives the run's working copy under its own name, not the template's, and one
    // copy when the inputs set no number.
    EXPECT_EQ(printed, QStringList{QStringLiteral("ZSQL.docx/1")});
    EXPECT_TRUE(statuses.endsWith(Q(u"Документ напечатан")));
    EXPECT_TRUE(statuses.contains(Q(u"Печать...")));
    EXPECT_TRUE(out.NotPrinted.isEmpty());
}

// Templates come only from the templates folder; a missing file, a wrong folder and a
// damaged document fail with their messages and print nothing.
TEST_P(WordRun, TemplatesOnlyFromTheTemplatesFolder)
{
    Template(Para(Fml("DOC.NOMER")));
    TempFolder elsewhere;
    // The copy outside the folder is a sound document, so its refusal, directly or through the
    // link, comes from where it lies and not from its contents.
    ASSERT_TRUE(QFile::copy(templates.File(QStringLiteral("t.docx")), elsewhere.File(QStringLiteral("x.docx"))));
    ASSERT_TRUE(QFile::link(elsewhere.File(QStringLiteral("x.docx")), templates.File(QStringLiteral("link.docx"))));
    ASSERT_TRUE(QDir(templates.Path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::copy(templates.File(QStringLiteral("t.docx")), templates.File(QStringLiteral("sub/t.docx"))));
    {
        QFile damaged(templates.File(QStringLiteral("damaged.docx")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // The file begins like a zip archive but is none, so it is found and accepted by its place
        // and fails only when opened.
        damaged.write("PK not a zip");
    }
    const QString outside = Q(u"Шаблон должен находиться в папке шаблонов документов:\n");
    struct Case {
        QString name;
        QString folder;
        QString message;
    };
    // The first five names lead into a subfolder, out of the folder or to the folder's parent, and
    // share one message. The link has a bare name, so the name alone cannot decide: its target
    // lies elsewhere. The last three pass this check and fail on a missing file, a missing folder
    // and a damaged document.
    const std::vector<Case> cases = {
        {QStringLiteral("sub/t.docx"), templates.Path(), outside + QStringLiteral("sub/t.docx")},
        {QStringLiteral("../t.docx"), templates.Path(), outside + QStringLiteral("../t.docx")},
        {elsewhere.File(QStringLiteral("x.docx")), templates.Path(), outside + elsewhere.File(QStringLiteral("x.docx"))},
        {QStringLiteral(".."), templates.Path(), outside + QStringLiteral("..")},
        {QStringLiteral("link.docx"), templates.Path(), outside + QStringLiteral("link.docx")},
        {QStringLiteral("netu.docx"), templates.Path(), Q(u"Файл шаблона не найден:\n") + templates.File(QStringLiteral("netu.docx"))},
        {QStringLiteral("t.docx"), templates.File(QStringLiteral("netu")),
         Q(u"В конфигурации задан неверный путь к шаблонам документов:\n") + templates.File(QStringLiteral("netu"))},
        {QStringLiteral("damaged.docx"), templates.Path(), Q(u"Документ .docx поврежден: ")},
    };
    bool printed = false;
    in.PrintNow = true;
    in.PrintSink = [&](const QString&, int) { printed = true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ScriptedPrompts prompts;
        prompts.Answer(1, c.message);
        in.TemplateFile = c.name;
        in.TemplatesFolder = c.folder;
        EXPECT_FALSE(Run());
        EXPECT_FALSE(printed);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(prompts.shown()[0].text.startsWith(c.message)) << prompts.shown()[0].text.toStdString();
    }
    // The bare name of the folder's template runs.
    in.TemplateFile = QStringLiteral("t.docx");
    // The loop left the inputs as its last case set them. Printing is switched off too, so that
    // the working copy remains and Run can open it.
    in.TemplatesFolder = templates.Path();
    in.PrintNow = false;
    ASSERT_TRUE(Run());
    EXPECT_EQ(BodyTexts(*doc).value(0), QStringLiteral("15"));
}

// Runs every test above once on each server. The last argument names the server in the test's
// name, so a failure tells which one it came from.
INSTANTIATE_TEST_SUITE_P(Drivers, WordRun, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);
