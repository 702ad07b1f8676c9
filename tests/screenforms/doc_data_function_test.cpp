// The document data function on each server: bound through the table type of the
// document's table, found among the program's exports or in an add-in, serving a two-row
// print data array through the stepping requests; declining, raising and refused requests.

#include "tableforms/places_fixture.h"
#include "../addins/print_data_function.h"
#include "platform/os/locations.h"
#include "screenforms/doc_data_function.h"
#include "platform/print/rtf_codec.h"
#include "platform/print/display_list.h"
#include "screenforms/fw_stream.h"
#include "screenforms/page_proc.h"
#include "screenforms/print_form_interpr.h"
#include "support/scripted_prompts.h"
#include "tableforms/prt_masob.h"
#include "support/error_text.h"
#include "support/temp_folder.h"
#include "config/config_base.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tt_man.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Log of the request codes in the order received. The data functions are plain functions with no
// object to write to, so the log is a static they share; SetUp empties it for each test.
QStringList& Calls()
{
    static QStringList calls;
    return calls;
}

// Logs the request and leaves the work to the shared implementation, so the tests can compare the
// exact protocol of a function that behaves well.
qintptr ProgramPrintData(const TFieldActionEnv* env, int request, TMasOb* array, void* argument)
{
    Calls() << QString::number(request);
    return ServePrintData(env, request, array, argument);
}

// Answers 0 to everything. At request 0 this means the function does not serve the document, and
// Bind then returns false.
qintptr DecliningPrintData(const TFieldActionEnv*, int request, TMasOb*, void*)
{
    Calls() << QString::number(request);
    return 0;
}

// Fails at request 5, when the array is opened but no row has been reached. The code is logged
// before the throw, so the failing request shows in the sequence.
qintptr RaisingPrintData(const TFieldActionEnv* env, int request, TMasOb* array, void* argument)
{
    Calls() << QString::number(request);
    if (request == ddrFirst) throw Exception(QStringLiteral("нет строк"));
    return ServePrintData(env, request, array, argument);
}

// Fails at request 8, later than the function above: the array is open and stands on its first
// row.
qintptr RowRaisingPrintData(const TFieldActionEnv* env, int request, TMasOb* array, void* argument)
{
    Calls() << QString::number(request);
    if (request == ddrLoad) throw Exception(QStringLiteral("строка не читается"));
    return ServePrintData(env, request, array, argument);
}

// These objects register the functions during static initialisation, so the names can be looked up
// by the time any test binds them.
const TExportRegistration regRowRaise("DdfRowRaisingPrintData", &RowRaisingPrintData);
const TExportRegistration regProgram("DdfProgramPrintData", &ProgramPrintData);
const TExportRegistration regDecline("DdfDecliningPrintData", &DecliningPrintData);
const TExportRegistration regRaise("DdfRaisingPrintData", &RaisingPrintData);

// Gives each test a two-row DDF_LINES table, an add-in folder holding the test library, and an
// empty list of table types that Document() fills.
class DocDataFunction : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A failed base set-up leaves no database to make the tables in, so nothing further is
        // tried.
        if (HasFailure()) return;
        Calls().clear();
        SetAddInFolder(addIns.Path());
        // The library is stored under its platform file name, while the table types below name it
        // "TestActions.dll"; binding has to get from one to the other.
        EXPECT_TRUE(QFile::copy(QStringLiteral(TRAMIN_TEST_ACTIONS), addIns.File(QStringLiteral("libTestActions.so"))));
        // Marked as loaded before the list is touched, so that the types in force are those the
        // test adds by hand. Starting empty also makes the first Document() type item 0, which
        // later steps change through GetItem(0).
        GetTTypeMan()->Loaded = true;
        GetTTypeMan()->GetItems().Clear();
        TTblInfo lines;
        Describe(lines, QStringLiteral("DDF_LINES"));
        AddField(lines, "ID", 0, 0, 0, {}, 11);
        AddField(lines, "NAIM", 1, 20);
        TTblIndex* pk = lines.Indexes.Add();
        pk->Name = "DDF_LINES_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(lines, {{1, "гвозди"}, {2, "шурупы"}});
    }
    void TearDown() override
    {
        // Empties the hand-made types and only then marks the list as not loaded, so that a later
        // user of the shared manager reads it afresh.
        GetTTypeMan()->Loaded = true;
        GetTTypeMan()->GetItems().Clear();
        GetTTypeMan()->Loaded = false;
        SetAddInFolder(QString());
        XTableTest::TearDown();
    }
    // A document table of a type naming the module and function.
    void Document(const QString& type, const QString& module, const QString& function,
                  const QString& alias = QStringLiteral("DDF_DOCS"))
    {
        TTTypeItem* item = GetTTypeMan()->GetItems().Add();
        item->Info.Name = type;
        item->Info.Module = module;
        item->Info.Function = function;
        TTblInfo docs;
        Describe(docs, alias);
        // This is the link under test: the document's table names its type, and the type names the
        // module and function.
        docs.TableType = type;
        AddField(docs, "ID", 0, 0, 0, {}, 11);
        MakeTable(docs, {{1}});
        // The table member serves every call in a test, so it is closed before it is given another
        // alias.
        table.Close();
        table.SetTblAlias(alias);
        table.Open();
        document.SetDataSet(&table);
    }
    // The names the array shows row by row through requests 4 to 8.
    QStringList Rows(TDocDataFunction& f, TPrtMasob& tovs)
    {
        QStringList rows;
        // The opening request takes the document first and the array as its argument; the
        // following requests take the array itself.
        f.Request(ddrOpen, &document, &tovs);
        // Request 7 answers 0 while there is a row. A row's fields are read after request 8 has
        // loaded it, so two rows give 4, 5, 7, 8, 6, 7, 8, 6, 7.
        for (f.Request(ddrFirst, &tovs, nullptr); f.Request(ddrEof, &tovs, nullptr) == 0; f.Request(ddrNext, &tovs, nullptr)) {
            f.Request(ddrLoad, &tovs, nullptr);
            rows << tovs.GetValue(QStringLiteral("_FIELDS@NAIM")).AsString();
        }
        return rows;
    }

    TempFolder addIns;
    // Declared before the document that points to it, so the document is destroyed first.
    TXTable table;
    TMasOb document;
};

TEST_P(DocDataFunction, ProgramAndAddInFunctionsServeTheArray)
{
    struct Case {
        const char* type;
        const char* module;
        const char* function;
    };
    // An empty module means the program's own exports; a module name sends the search to the
    // add-in folder. Both must serve the same rows.
    for (const Case& c : {Case{"DDF_P", "", "DdfProgramPrintData"}, Case{"DDF_A", "TestActions.dll", "AddInPrintData"}}) {
        SCOPED_TRACE(c.function);
        const QString type = QString::fromUtf8(c.type);
        Document(type, QString::fromUtf8(c.module), QString::fromUtf8(c.function), type + QStringLiteral("_DOCS"));
        // Lives outside the inner block so that it can be examined after the data function is
        // gone. The array pointer stays inside, as the array does not outlive the function.
        TTovsList list;
        {
            TDocDataFunction f;
            ASSERT_TRUE(f.Bind(document, list));
            ASSERT_EQ(list.Count(), 1);
            EXPECT_EQ(FindPrtMasob(list, QStringLiteral("ЧУЖОЙ")), nullptr);
            TPrtMasob* tovs = FindPrtMasob(list, QStringLiteral("TOVS"));
            ASSERT_NE(tovs, nullptr);
            EXPECT_EQ(tovs->Caption, QStringLiteral("Товары"));
            EXPECT_EQ(Rows(f, *tovs), QStringList({"гвозди", "шурупы"}));
            // Codes just past either end of the protocol raise an error that names the code.
            EXPECT_EQ(ErrorOf([&] { f.Request(9, tovs, nullptr); }),
                      QStringLiteral("Неверный код запроса к функции данных документа: 9"));
            EXPECT_EQ(ErrorOf([&] { f.Request(-1, tovs, nullptr); }),
                      QStringLiteral("Неверный код запроса к функции данных документа: -1"));
        }  // request 1 on destruction
        EXPECT_EQ(list.Count(), 0);
    }
    EXPECT_EQ(FindPrtMasob(TTovsList(), QStringLiteral("TOVS")), nullptr);
}

TEST_P(DocDataFunction, DecliningRaisingAndUnboundFunctions)
{
    Document(QStringLiteral("DDF"), QString(), QStringLiteral("DdfDecliningPrintData"));
    TTovsList list;
    {
        TDocDataFunction f;
        EXPECT_FALSE(f.Bind(document, list));
        // After a refusal requests answer 0 without reaching the function, and Finish sends
        // nothing either: the log below holds request 0 alone.
        EXPECT_EQ(f.Request(ddrFirst, &document, nullptr), 0);
        f.Finish();
    }
    EXPECT_EQ(Calls(), QStringList({"0"}));
    EXPECT_EQ(list.Count(), 0);

    // The function raises at request 5: the error passes on after request 1, sent once.
    Calls().clear();
    // Changing the type while the document's table stays open is enough, because the function is
    // looked up anew at each Bind.
    GetTTypeMan()->GetItems().GetItem(0)->Info.Function = QStringLiteral("DdfRaisingPrintData");
    {
        TDocDataFunction f;
        ASSERT_TRUE(f.Bind(document, list));
        TPrtMasob* tovs = FindPrtMasob(list, QStringLiteral("TOVS"));
        ASSERT_NE(tovs, nullptr);
        f.Request(ddrOpen, &document, tovs);
        // The error ends the session at once and empties the list, so the array pointer must not
        // be used after this line.
        EXPECT_EQ(ErrorOf([&] { f.Request(ddrFirst, tovs, nullptr); }), QStringLiteral("нет строк"));
        EXPECT_EQ(list.Count(), 0);
        // Neither this call nor the destructor may send request 1 again; the expected log ends
        // with a single one.
        f.Finish();
    }
    EXPECT_EQ(Calls(), QStringList({"0", "2", "4", "5", "1"}));

    // Nothing bound: no function name, no table, no type.
    struct Case {
        const char* module;
        const char* function;
        QString error;
    };
    // A blank function name is no error and simply binds nothing. A module that cannot be loaded
    // and a function that cannot be found give different messages, each with the name that failed.
    const Case cases[] = {
        {"", "  ", {}},
        {"NoSuchLib.dll", "NoSuchData", QStringLiteral("Не загрузить модуль, необходимый для выполнения операции:\nNoSuchLib.dll")},
        // Only a bare name in the add-in folder: a path elsewhere is never loaded.
        {"../TestActions.dll", "AddInPrintData", QStringLiteral("Не загрузить модуль, необходимый для выполнения операции:\n../TestActions.dll")},
        {"", "NoSuchData", QStringLiteral("Не найдена функция\nNoSuchData")},
        {"TestActions.dll", "NoSuchData", QStringLiteral("Не найдена функция\nNoSuchData")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        TTTypeInfo& info = GetTTypeMan()->GetItems().GetItem(0)->Info;
        info.Module = QString::fromUtf8(c.module);
        info.Function = QString::fromUtf8(c.function);
        TDocDataFunction f;
        bool bound = true;
        EXPECT_EQ(ErrorOf([&] { bound = f.Bind(document, list); }), c.error);
        // When Bind raises, bound keeps its initial true, so the value counts only for the case
        // that expects no error. That case must have returned false.
        EXPECT_FALSE(bound && c.error.isEmpty());
        EXPECT_FALSE(f.Bound());
    }
    // A document with no data set has no table type to follow: Bind returns false without raising.
    TMasOb loose;
    TDocDataFunction f;
    EXPECT_FALSE(f.Bind(loose, list));
    EXPECT_EQ(list.Count(), 0);
}

TEST_P(DocDataFunction, OpenTableThroughAliasAndTableForm)
{
    TPrtMasob array;
    // With an alias alone the array opens the table directly, and no form description is attached.
    array.TableAlias = QStringLiteral("DDF_LINES");
    array.OpenTable(true);
    ASSERT_NE(array.Table(), nullptr);
    EXPECT_EQ(array.GetDataSet(), array.Table());
    EXPECT_TRUE(array.Table()->Active());
    EXPECT_EQ(array.TfInfo, nullptr);

    // Through a stored table form: its description is kept and names the table.
    TempFolder forms;
    const QString store = forms.File("TFMAN.DAT");
    {
        // Writes a store with one table form whose own alias differs from the table's, so the
        // checks below can tell that the table name came from the description. It is closed before
        // the manager reads it.
        TConfigBase base;
        ASSERT_TRUE(base.Create(store));
        base.SetSign(2, "TF");
        TTfInfo info;
        info.TfAlias = "DDF_LINES_TF";
        info.TblAlias = "DDF_LINES";
        info.Title = QStringLiteral("Строки документа");
        info.Save(base, -1, false);
        base.Close();
    }
    TTfMan& man = *GetTfMan();
    const QString previousStore = man.StoreName;
    man.StoreName = store;
    // Forces the shared manager to read the list from the new store instead of keeping what it
    // has.
    man.ListLoaded = false;
    // Puts the manager back even when an ASSERT leaves the test early. It is declared after the
    // temporary folder and before viaForm, so it runs once viaForm is gone and while the folder
    // still exists.
    struct Restore {
        TTfMan& man;
        QString store;
        ~Restore()
        {
            man.StoreName = store;
            man.GetList().Clear();
            man.ListLoaded = false;
        }
    } restore{man, previousStore};
    TPrtMasob viaForm;
    viaForm.FormAlias = QStringLiteral("DDF_LINES_TF");
    viaForm.OpenTable(true);
    ASSERT_NE(viaForm.TfInfo, nullptr);
    EXPECT_EQ(viaForm.TfInfo->Title, QStringLiteral("Строки документа"));
    ASSERT_NE(viaForm.Table(), nullptr);
    EXPECT_EQ(viaForm.Table()->TblAlias(), QStringLiteral("DDF_LINES"));
    EXPECT_TRUE(viaForm.Table()->Active());
    // Both lines made in SetUp are visible through the form.
    EXPECT_EQ(viaForm.Table()->RecordCount(), 2);

    // A table form that does not exist: the error passes on, the array is left unbound.
    array.FormAlias = QStringLiteral("DDF_NO_FORM");
    // The array was open on DDF_LINES and still has that table alias, but the form alias takes
    // precedence. Its failure neither falls back to the table nor leaves the earlier one attached.
    EXPECT_FALSE(ErrorOf([&] { array.OpenTable(true); }).isEmpty());
    EXPECT_EQ(array.Table(), nullptr);
    EXPECT_EQ(array.GetDataSet(), nullptr);
    EXPECT_EQ(array.TfInfo, nullptr);
}

// The tests further down belong to this suite too: GoogleTest instantiates a suite's tests whether
// they are defined before or after this line.
INSTANTIATE_TEST_SUITE_P(Drivers, DocDataFunction, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace

namespace {

// A form with no elements, so that the requests seen while it is read and printed come from the
// interpreter itself and not from a grid.
QByteArray EmptyForm()
{
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("Form1"), 0, 0, 600, 800};
    return WriteFWForm(form);
}

// A text field of the rectangle (millimetres) with one item, in the section of the index.
TFWElement ItemField(const QString& name, const QString& item, double top, double bottom, int parent = -1)
{
    TFWElement e;
    e.Header = {QStringLiteral("TWizCtlEditPrt"), name, 0, 0, 0, 0};
    // The rectangle is kept in ten-thousandths of a millimetre: a top of 35 becomes 350000, and
    // the fixed sides are 10 mm and 100 mm.
    const TFWMmRect r{100000, qint64(top * 10000), 1000000, qint64(bottom * 10000)};
    e.Props.push_back(TPropValue(614, FWMmRectToBytes(r)));
    TRichText text;
    text.Paragraphs.emplace_back();
    TRichFormat guarded;
    guarded.Protected = true;
    text.Paragraphs.back().Runs.push_back({guarded, item});
    e.Props.push_back(TPropValue(566, WriteRtf(text)));
    // Position of the section in the parent's Parents list; -1 puts the field directly on the
    // form.
    e.ParentIndex = parent;
    return e;
}

// A grid over the print data array TOVS, and a field after it with the row count.
QByteArray TovsForm()
{
    TFWElement grid;
    grid.Header = {QStringLiteral("TWizCtlGridPrt"), QStringLiteral("G1"), 0, 0, 0, 0};
    grid.Props.push_back(TPropValue(614, FWMmRectToBytes(TFWMmRect{100000, 100000, 1900000, 300000})));
    // Ties the grid to the print data array by name, the same name FindPrtMasob looks for.
    grid.Props.push_back(TPropValue(419, QStringLiteral("TOVS")));
    // The order matters: Header is 0 and Details is 1, and the field D1 below is placed in section
    // 1 so that it is printed for each row.
    grid.Parents.Add({QStringLiteral("Header"), QString()});
    grid.Parents.Add({QStringLiteral("Details"), QString()});
    grid.Children.push_back(ItemField(QStringLiteral("D1"), QString::fromUtf16(u"«:_FIELDS.NAIM:»"), 0, 5, 1));
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("Form1"), 0, 0, 600, 800};
    form.Form.Children.push_back(std::move(grid));
    // Placed at 35 mm, under the grid that ends at 30 mm, so its count is printed after the rows
    // have been stepped through.
    form.Form.Children.push_back(ItemField(QStringLiteral("AFTER"), QString::fromUtf16(u"«:СТРОК:»"), 35, 40));
    return WriteFWForm(form);
}

// Gives the text of each rich text item on the page, in drawing order. An item shows the part of
// its text from From up to To, so 3 and 9 give six characters. A null page gives an empty list.
QStringList PageTexts(const TDisplayList* page)
{
    QStringList texts;
    if (page)
        for (const TDisplayItem& item : page->Items())
            if (item.Kind == TDisplayItemKind::RichText && item.Rich)
                texts << item.Rich->PlainText().mid(item.From, item.To - item.From).trimmed();
    return texts;
}

}  // namespace

// The print-form interpreter binds the function when it reads a designed form (requests 0 and
// 2) and tells it once that printing is over after the preview (request 1); a function the
// module lacks is shown and the form is not read.
TEST_P(DocDataFunction, TheInterpreterBindsAtReadingAndFinishesAfterThePreview)
{
    ScriptedPrompts prompts;
    Document(QStringLiteral("DDF"), QString(), QStringLiteral("DdfProgramPrintData"));
    // The preview hook is shared by the whole program and the replacement refers to locals of this
    // test, so the old one is kept and put back at the end.
    const auto previous = PageProcWindows().Preview;
    int previews = 0;
    PageProcWindows().Preview = [&](const TPageProc& source, void* owner, TWizPrinter& settings) {
        ++previews;
        // Checked while the preview is running: request 1 must not have been sent yet.
        EXPECT_EQ(Calls(), QStringList({"0", "2"}));
        int page = 0;
        source(owner, settings, page, nullptr);
    };
    {
        TPrintFormInterpr interpreter(&document, false, false);
        ASSERT_TRUE(interpreter.ReadForm(EmptyForm()));
        ASSERT_EQ(interpreter.PrintArrays().Count(), 1);
        EXPECT_EQ(interpreter.Print(1, false, {}, false), 1);
        // The arrays are released inside Print, not when the interpreter is destroyed. The log
        // after the block shows that destruction sends no second request 1.
        EXPECT_EQ(interpreter.PrintArrays().Count(), 0);
    }
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(Calls(), QStringList({"0", "2", "1"}));

    GetTTypeMan()->GetItems().GetItem(0)->Info.Function = QStringLiteral("NoSuchData");
    // Queued without a text; what the box said is compared after the interpreter is gone.
    prompts.Answer(1);
    {
        TPrintFormInterpr interpreter(&document, false, false);
        EXPECT_FALSE(interpreter.ReadForm(EmptyForm()));
    }
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Не найдена функция\nNoSuchData")});
    PageProcWindows().Preview = previous;
}

// A grid over a print data array: requests 4 and 5 open it, 7, 8 and 6 step it, each row's
// places are the row's identifiers; a function that raises while the grid opens the array
// ends the pass with its message once, and the print answers 2.
TEST_P(DocDataFunction, AGridPrintsTheRowsOfAPrintDataArray)
{
    ScriptedPrompts prompts;
    Document(QStringLiteral("DDF"), QString(), QStringLiteral("DdfProgramPrintData"));
    const auto previous = PageProcWindows().Preview;
    QStringList texts;
    PageProcWindows().Preview = [&](const TPageProc& source, void* owner, TWizPrinter& settings) {
        // Page 0 is requested without a drawing, then page 1 with one, which is what makes the
        // grid run. The texts are copied out before the preview returns.
        int page = 0;
        source(owner, settings, page, nullptr);
        page = 1;
        const TDisplayList* drawing = nullptr;
        source(owner, settings, page, &drawing);
        texts = PageTexts(drawing);
    };
    {
        TPrintFormInterpr interpreter(&document, false, false);
        ASSERT_TRUE(interpreter.ReadForm(TovsForm()));
        EXPECT_EQ(interpreter.Print(1, false, {}, false), 1);
    }
    EXPECT_EQ(texts, QStringList({"гвозди", "шурупы", "2"}));
    // 0 and 2 come at reading, 4 and 5 open the array, and each of the two rows takes 7, 8, 6. The
    // last 7 finds the end, and 1 follows the preview.
    EXPECT_EQ(Calls(), QStringList({"0", "2", "4", "5", "7", "8", "6", "7", "8", "6", "7", "1"}));

    Calls().clear();
    texts.clear();
    bool closed = false;
    PageProcWindows().Preview = [&](const TPageProc& source, void* owner, TWizPrinter& settings) {
        int page = 0;
        source(owner, settings, page, nullptr);
        page = 1;
        const TDisplayList* drawing = nullptr;
        // The failure reaches the preview as EAbort, not as the function's own exception. The flag
        // proves that it came this way and that the page was not simply left empty.
        try {
            source(owner, settings, page, &drawing);
        } catch (const EAbort&) {
            closed = true;  // the preview closes
        }
    };
    // At the opening of the array, and inside the first row.
    for (const char* function : {"DdfRaisingPrintData", "DdfRowRaisingPrintData"}) {
        SCOPED_TRACE(function);
        const QString message = QByteArray(function).contains("Row") ? QStringLiteral("строка не читается")
                                                                      : QStringLiteral("нет строк");
        GetTTypeMan()->GetItems().GetItem(0)->Info.Function = QString::fromLatin1(function);
        // A new set of prompts for each pass, so the texts checked at the end belong to this
        // function alone.
        ScriptedPrompts told;
        told.Answer(1, message);
        closed = false;
        {
            TPrintFormInterpr interpreter(&document, false, false);
            // Reading succeeds with both functions: they answer requests 0 and 2 normally and fail
            // once the grid is printed.
            ASSERT_TRUE(interpreter.ReadForm(TovsForm()));
            EXPECT_EQ(interpreter.Print(1, false, {}, false), 2);
        }
        EXPECT_TRUE(closed);
        // The message appears exactly once, although the error passes through both the page source
        // and Print.
        EXPECT_EQ(told.Texts(), QStringList{message});
    }
    PageProcWindows().Preview = previous;
}
