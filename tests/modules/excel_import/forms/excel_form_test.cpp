// The workbook window over books made in the test: the scheme's book opened silently with its
// stored sheet, another sheet chosen and stored on OK; a book chosen in the file dialog (an .xls
// too), the dialog cancelled, a file that is no workbook; the filter kept per book and sheet and
// applied on reopening; the search.

#include "modules/excel_import/forms/excel_form.h"

#include "config/config_base.h"
#include "config/dat_path.h"
#include "modules/excel_import/scheme_store.h"
#include "platform/db/dataset.h"
#include "platform/sheet/forms/sheet_view.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/workbook_io.h"
#include "support/office_program.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/test_databases.h"
#include "tableforms/forms/tf_grid.h"
#include "tables/cond_editors.h"
#include "tables/cond_group.h"
#include "tables/cond_item.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The scheme's node that the window reads and writes: number 10 under it is the workbook's path,
// number 20 the sheet's name.
const QString kProps = QStringLiteral("EXCEL\\PROPERTY\\");

// Every test gets its own installation folder with a new SCHEME.DAT and a book of three sheets.
// The window is driven through its buttons; messages and file dialogs are answered by `prompts`,
// and the condition editor is replaced through SetEditCondGroup.
class ExcelFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CONFIG.DAT of the test's installation.
        start = StartDirectory();
        // A relative path in the scheme, such as excel/Книга.xlsx, is resolved against this folder
        // as well. The setting outlives the test, so TearDown puts the earlier one back.
        SetStartDirectory(inst.Path());
        schemeFile = inst.File(QStringLiteral("SCHEME.DAT"));
        TConfigBase store;
        ASSERT_TRUE(store.Create(schemeFile));
        store.Close();
        scheme = std::make_unique<TCBExt>(schemeFile, QLatin1String(kSystemSchemes), QLatin1String(kWorkScheme));
        ASSERT_TRUE(QDir(inst.Path()).mkpath(QStringLiteral("excel")));
        book = inst.File(QStringLiteral("excel/Книга.xlsx"));
        WriteBook(book);
    }
    void TearDown() override
    {
        // The editor set by EditorSets holds a pointer to this fixture; left in place it would be
        // called in a later test after the fixture is gone.
        SetEditCondGroup({});
        SetStartDirectory(start);
    }

    // "Счета": a header in row 2 and four rows; "Прочее": two names.
    static void WriteBook(const QString& file)
    {
        TWorkbook b;
        TWorksheet& s = b.AddSheet(QStringLiteral("Счета"));
        // The values serve the later checks: code 2 stands twice, so a search has a second hit,
        // and 47.25 is the one amount not above 900, so that filter drops exactly one row.
        const QStringList rows[] = {{"Код", "Сумма", "Дата"},
                                    {"1", "12500", "15.01.2024"},
                                    {"2", "8300.5", "16.01.2024"},
                                    {"3", "47.25", "17.01.2024"},
                                    {"2", "990", "18.01.2024"}};
        // Cells are numbered from 1, and r + 2 leaves the first row empty: r = 0 puts the header
        // in row 2, r = 4 the last record in row 6. The reader has to find the header below the
        // empty row.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c) s.SetEntry(r + 2, c + 1, rows[r][c]);
        s.SetText(3, 1, QStringLiteral("1"));  // the codes are texts
        s.SetText(4, 1, QStringLiteral("2"));
        s.SetText(5, 1, QStringLiteral("3"));
        s.SetText(6, 1, QStringLiteral("2"));
        TWorksheet& o = b.AddSheet(QStringLiteral("Прочее"));
        o.SetEntry(1, 1, QStringLiteral("Имя"));
        o.SetEntry(2, 1, QStringLiteral("Анна"));
        o.SetEntry(3, 1, QStringLiteral("Борис"));
        // A sheet without a single cell, for the case of no columns and no rows.
        b.AddSheet(QStringLiteral("Пусто"));
        WriteXlsx(b, file);
    }
    void Store(const QString& path, const QString& sheet)
    {
        scheme->SetString(kProps, 10, path);
        scheme->SetString(kProps, 20, sheet);
    }
    QString Stored(int number)
    {
        QString v;
        scheme->GetString(kProps, number, v);
        return v;
    }
    // The data set's rows as texts, column by column.
    static QStringList Rows(TDataSet& ds)
    {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList cells;
            for (int i = 0; i < ds.Fields().Count(); ++i) cells << ds.Fields()[i].AsString();
            out << cells.join(u'|');
        }
        // The walk moves the data set's current row, so it is put back on the first one. A test
        // that checks where a search stopped reads Fields() directly and does not call this in
        // between.
        ds.First();
        return out;
    }
    static QStringList Names(TDataSet& ds)
    {
        QStringList out;
        for (int i = 0; i < ds.Fields().Count(); ++i) out << ds.Fields()[i].FieldName();
        return out;
    }
    // The editor as the user leaves it: `field` set to `op value`, the rest off.
    void EditorSets(const QString& field, quint8 op, const QString& value)
    {
        // The editor runs later, at the click on a filter or search button, so the arguments are
        // captured by copy; references would be dangling by then.
        SetEditCondGroup([=, this](TCondGroup& g, int mode, const QString& store, const QString& path, TXTable&) {
            // Kept as "mode|store|path", which lets a test see which conditions were asked for:
            // the filter button gives mode 1, the search button mode 0.
            edits << QString::number(mode) + u'|' + store + u'|' + path;
            for (int i = 0; i < g.Count(); ++i) {
                // The other conditions are switched off explicitly, so one loaded from the store
                // or left from an earlier edit does not narrow the result.
                g[i].Op = g[i].FieldNames == field ? op : quint8(coNone);
                if (g[i].Op != coNone) SetCondValueText(g[i].Value1, value);
            }
            return true;
        });
    }
    // The picture is for looking at: it is saved beside the test program, and a failed save does
    // not fail the test.
    void Picture(QWidget& w, const char* name)
    {
        w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)));
    }

    // Members are destroyed in reverse order, so the scheme goes before the installation that its
    // file lies in.
    TestInstallation inst;
    QString start;
    ScriptedPrompts prompts;
    QString schemeFile;
    QString book;
    std::unique_ptr<TCBExt> scheme;
    // One entry for each time the replaced editor was opened, in order.
    QStringList edits;
};

}  // namespace

TEST_F(ExcelFormTest, TheSchemesBookOpensOnItsStoredSheetAnotherSheetIsChosenAndOkStoresIt)
{
    Store(QStringLiteral("excel/Книга.xlsx"), QStringLiteral("Прочее"));
    TExcelForm form(*scheme);
    // True opens the book the scheme names without the file dialog; no answer is prepared for one
    // here.
    form.OpenWorkbook(true);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Импорт из таблицы Excel [") + book + u']');
    EXPECT_EQ(form.SheetNames(), (QStringList{"Счета", "Прочее", "Пусто"}));
    EXPECT_EQ(form.CurrentSheet(), QStringLiteral("Прочее"));
    // The header's cell becomes the field's name and is not counted among the rows.
    EXPECT_EQ(Names(form.SheetData()), QStringList{"Имя"});
    EXPECT_EQ(Rows(form.SheetData()), (QStringList{"Анна", "Борис"}));
    EXPECT_EQ(form.Tag, 0);

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Worksheets->setFocus();
    // The stored sheet is the second in the list, so one step up reaches the first.
    QTest::keyClick(form.Worksheets, Qt::Key_Up);
    EXPECT_EQ(form.CurrentSheet(), QStringLiteral("Счета"));
    EXPECT_EQ(Names(form.SheetData()), (QStringList{"Код", "Сумма", "Дата"}));
    EXPECT_EQ(Rows(form.SheetData()),
              (QStringList{"1|12500|15.01.2024", "2|8300.5|16.01.2024", "3|47.25|17.01.2024", "2|990|18.01.2024"}));
    // The types come from the column's cells, though Rows shows every value as text: amounts make
    // a float field, dates a date field.
    EXPECT_EQ(form.SheetData().Fields()[1].DataType(), ftFloat);
    EXPECT_EQ(form.SheetData().Fields()[2].DataType(), ftDate);
    // What the grid shows of the first row.
    form.XDBGrid1->update();
    // The grid takes up the new sheet while events are processed, so its rows are read only after
    // that. RowText counts rows and columns from 0: (0, 2) is the date of the first record.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.XDBGrid1->DataLink().RowText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(form.XDBGrid1->DataLink().RowText(0, 2), QStringLiteral("15.01.2024"));
    EXPECT_EQ(form.SpeedButton1->toolTip(), QStringLiteral("Фильтр"));
    EXPECT_EQ(form.btNextSearch->toolTip(), QStringLiteral("Поиск следующего"));
    // There is nothing to continue until a first search has found a row.
    EXPECT_FALSE(form.btNextSearch->isEnabled());
    Picture(form, "excel_form_sheet.png");

    // A sheet with no rows: no columns, no rows.
    form.SelectSheet(QStringLiteral("Пусто"));
    EXPECT_EQ(form.SheetData().Fields().Count(), 0);
    EXPECT_TRUE(form.SheetData().IsEmpty());
    // Back to a sheet other than the stored one, so that the check after OK shows the choice was
    // written and not merely left as it was.
    form.SelectSheet(QStringLiteral("Счета"));

    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The path stays as the scheme names it, relative to the installation.
    EXPECT_EQ(Stored(10), QStringLiteral("excel/Книга.xlsx"));
    EXPECT_EQ(Stored(20), QStringLiteral("Счета"));
}

TEST_F(ExcelFormTest, ABookChosenInTheDialogAnXlsTooACancelAndAFileThatIsNoWorkbook)
{
    Store(QStringLiteral("excel/Книга.xlsx"), QStringLiteral("Нет такого"));
    TExcelForm form(*scheme);
    // The stored sheet is not in the book: the window says so and falls back to the first sheet.
    prompts.Answer(mrOk, QStringLiteral("Лист не найден в книге: Нет такого"));
    form.OpenWorkbook(true);
    EXPECT_EQ(form.CurrentSheet(), QStringLiteral("Счета"));
    EXPECT_EQ(Rows(form.SheetData()).size(), 4);

    // Cancelled: the book shown stays, the caption names the stored path. (While the window is
    // hidden the scheme's open book is taken without asking.)
    form.show();
    // An empty file name stands for the dialog cancelled.
    prompts.AnswerFile(QString());
    form.OpenWorkbook(false);
    // Tag tells how the last opening ended: 1 after the cancelled dialog, 0 after a book was
    // opened and also after the refused file below.
    EXPECT_EQ(form.Tag, 1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Импорт из таблицы Excel [excel/Книга.xlsx]"));
    EXPECT_EQ(form.WorkbookPath(), book);
    ASSERT_FALSE(prompts.openFiles.empty());
    EXPECT_EQ(prompts.openFiles.back().Filter, QStringLiteral("Файлы Excel|*.xls;*.xlsx|Все файлы|*.*"));

    // No workbook: its message, the window as before.
    const QString bad = inst.File(QStringLiteral("Отчет.xlsx"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name has a workbook's extension but the contents are plain text, so the refusal has
        // to come from reading the file.
        f.write("Код;Сумма\n1;2\n");
    }
    prompts.AnswerFile(bad).Answer(mrOk, QStringLiteral("Произошла ошибка при открытии файла Отчет.xlsx"));
    QTest::mouseClick(form.OpenBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(form.WorkbookPath(), book);
    EXPECT_EQ(form.SheetNames(), (QStringList{"Счета", "Прочее", "Пусто"}));
    EXPECT_EQ(form.Tag, 0);

    // The skip ends the test here, after the checks that need no .xls, so those still run on a
    // machine without LibreOffice.
    if (LibreOffice().isEmpty()) GTEST_SKIP() << "LibreOffice is not installed: no .xls to open";
    TempFolder out;
    const QString xls = Convert(book, QStringLiteral("xls:MS Excel 97"), out);
    ASSERT_TRUE(QFile::exists(xls));
    // Taken while the .xlsx is still shown; the converted book must give the same texts, dates and
    // fractions included.
    const QStringList xlsxRows = Rows(form.SheetData());
    // The scheme still names the missing sheet, since OK has not been pressed, so the same message
    // comes for the new book.
    prompts.AnswerFile(xls).Answer(mrOk, QStringLiteral("Лист не найден в книге: Нет такого"));
    QTest::mouseClick(form.OpenBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(form.WorkbookPath(), xls);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Импорт из таблицы Excel [") + xls + u']');
    EXPECT_EQ(form.SheetNames(), (QStringList{"Счета", "Прочее", "Пусто"}));
    EXPECT_EQ(Rows(form.SheetData()), xlsxRows);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    // A book picked in the dialog is stored with its full path, unlike the relative one that the
    // scheme named before.
    EXPECT_EQ(Stored(10), xls);
    EXPECT_EQ(Stored(20), QStringLiteral("Счета"));
}

TEST_F(ExcelFormTest, TheFilterIsKeptForTheBooksSheetAndAppliedOnReopeningTheSearchFindsRows)
{
    // A book whose name holds a backslash: its conditions stay under one node.
    const QString odd = inst.File(QStringLiteral("excel/Отчет\\2024.xlsx"));
    ASSERT_TRUE(QFile::copy(book, odd));
    Store(odd, QStringLiteral("Счета"));
    {
        TExcelForm form(*scheme);
        form.OpenWorkbook(true);
        form.show();
        // The condition group names its fields in capitals, so the column Сумма is addressed as
        // СУММА; the comparison in EditorSets is exact.
        EditorSets(QStringLiteral("СУММА"), coGreater, QStringLiteral("900"));
        QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
        // A backslash parts the nodes of a store path, so the one in the book's name is written as
        // %5C, its character code in hex. The extension is left out: Отчет\2024.xlsx gives the
        // node Отчет%5C2024.
        EXPECT_EQ(edits.value(0), QStringLiteral("1|CONFIG.DAT|EXCEL\\Отчет%5C2024\\Счета\\EXCEL_FILTER_CONDITION"));
        EXPECT_TRUE(form.SheetData().Filtered());
        EXPECT_EQ(Rows(form.SheetData()), (QStringList{"1|12500|15.01.2024", "2|8300.5|16.01.2024", "2|990|18.01.2024"}));
        QCoreApplication::processEvents();
        // The grid has to follow the filter too: three records, the third of them (row 2) with the
        // amount 990.
        EXPECT_EQ(form.XDBGrid1->DataLink().RecordCount(), 3);
        EXPECT_EQ(form.XDBGrid1->DataLink().RowText(2, 1), QStringLiteral("990"));

        // The search runs over the filtered rows. Code 2 is met first at 8300.5, then at 990; the
        // third attempt finds nothing, keeps the current row and disables the button.
        EditorSets(QStringLiteral("КОД"), coEqual, QStringLiteral("2"));
        QTest::mouseClick(form.btFirstSearch, Qt::LeftButton);
        EXPECT_EQ(edits.value(1), QStringLiteral("0|CONFIG.DAT|EXCEL\\Отчет%5C2024\\Счета\\FIND_COND"));
        EXPECT_EQ(form.SheetData().Fields()[1].AsString(), QStringLiteral("8300.5"));
        EXPECT_TRUE(form.btNextSearch->isEnabled());
        QTest::mouseClick(form.btNextSearch, Qt::LeftButton);
        EXPECT_EQ(form.SheetData().Fields()[1].AsString(), QStringLiteral("990"));
        prompts.Answer(mrOk, QStringLiteral("Нет больше записей,\nсоответствующих условиям поиска!"));
        QTest::mouseClick(form.btNextSearch, Qt::LeftButton);
        EXPECT_EQ(form.SheetData().Fields()[1].AsString(), QStringLiteral("990"));
        EXPECT_FALSE(form.btNextSearch->isEnabled());
        EXPECT_TRUE(prompts.AllAnswered());
        Picture(form, "excel_form_filtered.png");
    }
    QStringList books;
    ASSERT_TRUE(ListStoreNodes(QStringLiteral("CONFIG.DAT"), QStringLiteral("EXCEL\\"), books));
    // Unescaped, the name would have made a node Отчет with 2024 inside it, and Отчет would be
    // listed here.
    EXPECT_EQ(books, QStringList{"Отчет%5C2024"});

    // With the editor taken away, the filter of the second window can only come from what the
    // first one stored.
    SetEditCondGroup({});
    TExcelForm again(*scheme);
    again.OpenWorkbook(true);
    EXPECT_TRUE(again.SheetData().Filtered());
    EXPECT_EQ(Rows(again.SheetData()).size(), 3);
    // The other sheet has no filter of its own.
    again.SelectSheet(QStringLiteral("Прочее"));
    EXPECT_FALSE(again.SheetData().Filtered());
    EXPECT_EQ(Rows(again.SheetData()).size(), 2);
    // Search next with no conditions says so.
    prompts.Answer(mrOk, QStringLiteral("Сначала установите условия поиска!"));
    EXPECT_FALSE(again.SearchNext());
    EXPECT_TRUE(prompts.AllAnswered());
}

// The sample workbook a new installation ships shows every value whole in its own column, as
// the sheet view draws it: no text running under its neighbour, no number turned into "###".
TEST(SampleWorkbook, EveryValueFitsItsColumn)
{
    std::unique_ptr<TWorkbook> book = ReadXlsx(SourceDataFile(QStringLiteral("default/excel/OC_XLS.xlsx")));
    ASSERT_TRUE(book);
    TSheetModel model(*book);
    const TWorksheet& sheet = model.Sheet();
    int values = 0;
    for (int r = 1; r <= sheet.LastRow(); ++r) {
        for (int c = 1; c <= sheet.LastColumn(); ++c) {
            const TSheetCell* cell = sheet.Cell(r, c);
            if (!cell || cell->IsEmpty()) continue;
            // Counted so that the test cannot pass on a sheet that was read as empty.
            ++values;
            // The model counts from 0 and the sheet from 1: cell (1, 1) is index (0, 0).
            const QString shown = model.data(model.index(r - 1, c - 1)).toString();
            const QFontMetrics metrics(SheetCellFont(*book, book->Style(cell->Style())));
            // Six pixels of the column must stay free: in a column of 64 pixels a text may take up
            // to 58. The width is measured in the font of the cell's own style.
            EXPECT_LE(metrics.horizontalAdvance(shown), SheetColumnPixels(sheet.ColumnWidth(c)) - 6)
                << r << "," << c << " " << shown.toStdString();
        }
    }
    EXPECT_EQ(values, 12);
}
