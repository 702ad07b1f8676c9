// The scheme editor, the worksheet area window and the table query dialog over a SCHEME.DAT
// and books made in the test: the editor's pages, the save of a renamed scheme and of one whose
// first five characters another scheme has, a change of table dropping the links; the area's
// heading clicks and painted selection; the query dialog's two messages.

#include "modules/excel_import/forms/excel_import_start_up.h"
#include "modules/excel_import/forms/excel_table.h"
#include "modules/excel_import/forms/excel_table_query.h"
#include "modules/excel_import/forms/list_scheme.h"
#include "modules/excel_import/forms/scheme_edit.h"

#include "config/dat_path.h"
#include "configdb/store_paths.h"
#include "platform/sheet/forms/sheet_view.h"
#include "platform/sheet/workbook_io.h"
#include "support/month_verbs.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/test_databases.h"
#include "tables/tbl_man.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Path prefix of the nodes that say where a table field gets its data. Each such field has a node
// of its own under it: value 1 is the workbook column it is linked to, value 2 a fixed fill text.
// The closing backslash lets a field name be joined straight on, as in kConv + "XLS_NAME\\".
const QString kConv = QStringLiteral("CONVERTATION\\");

// The store and the book are made anew for each test, the table dictionary once for the suite. A
// test writes its schemes into the file with Scheme(), opens a TListScheme on them, selects a row
// and works the window under test. Results are then looked up in two places: list.WorkScheme()
// holds the edits not yet saved, Stored() reads what has reached the file.
class SchemeEditor : public ::testing::Test {
protected:
    // Both process-wide settings are remembered before the first assertion. A fatal failure here
    // skips the test body, but gtest still calls TearDown, which then has the right values to put
    // back.
    void SetUp() override
    {
        // The sheet's filter lives in CONFIG.DAT of the start folder: the installation's, not
        // the folder every test process starts in.
        start = StartDirectory();
        SetStartDirectory(inst.Path());
        // Has to be read before the assignment two lines down, or TearDown would restore the
        // test's own path.
        saved = StorePlaces().SchemeDatPath;
        file = inst.File(QStringLiteral("SCHEME.DAT"));
        StorePlaces().SchemeDatPath = file;
        // The store starts empty and is closed at once; Scheme() and Stored() open the same path
        // through objects of their own.
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.Close();
        book = inst.File(QStringLiteral("Остатки.xlsx"));
        TWorkbook b;
        TWorksheet& s = b.AddSheet(QStringLiteral("Склад"));
        s.SetText(1, 1, QStringLiteral("Код"));
        s.SetText(1, 2, QStringLiteral("Наименование"));
        // Rows 2 to 6 get the codes 1 to 5: row 2 holds 1 and "Товар 1", row 6 holds 5 and "Товар
        // 5". With the headings in row 1 the used range is A1:B6.
        for (int r = 2; r <= 6; ++r) {
            s.SetNumber(r, 1, r - 1);
            s.SetText(r, 2, QStringLiteral("Товар %1").arg(r - 1));
        }
        // The hidden row lies inside the data on purpose of the selection tests: it splits A1:B6
        // into A1:B3 and A5:B6.
        s.SetRowHidden(4, true);
        // A second sheet, index 1, so that the query dialog has something to choose besides
        // "Склад" at index 0.
        b.AddSheet(QStringLiteral("Прочее")).SetText(1, 1, QStringLiteral("x"));
        WriteXlsx(b, book);
    }
    // Runs before the fixture's members are destroyed, so neither setting still points into inst
    // when that goes.
    void TearDown() override
    {
        StorePlaces().SchemeDatPath = saved;
        SetStartDirectory(start);
    }

    // The dictionary describes OC_XLS only; the manager keeps it for the rest of the run.
    static void SetUpTestSuite()
    {
        // Held by pointer because the folder has to outlast the single fixture objects: the
        // dictionary in it serves the whole suite and goes in TearDownTestSuite.
        tablesFolder = new TempFolder;
        const QString tables = tablesFolder->File(QStringLiteral("TBLMAN.DAT"));
        TConfigBase dictionary;
        ASSERT_TRUE(dictionary.Create(tables));
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("OC_XLS");
        info.Caption = QStringLiteral("Образец импорта из Excel");
        // Four fields in this order. The editor lists them without GM_TRAN, so the list rows are 0
        // XLS_KOD, 1 XLS_NAME and 2 XLS_SUM, which the tests select by number.
        for (const char* name : {"XLS_KOD", "XLS_NAME", "XLS_SUM", "GM_TRAN"}) {
            TTblField* f = info.Fields.Add();
            f->Alias = f->FieldName = QLatin1String(name);
            f->Caption = QLatin1String(name).toString().toLower();
        }
        info.SaveToConfig(dictionary, -1, false);
        dictionary.Close();
        // The manager is given the name only after the dictionary is written and closed.
        GetTblMan()->SetStoreName(tables);
    }
    static void TearDownTestSuite()
    {
        delete tablesFolder;
        tablesFolder = nullptr;
    }
    static inline TempFolder* tablesFolder = nullptr;

    // Writes one complete scheme as the part named alias. XLS_NAME is linked to a column, XLS_SUM
    // is filled with a fixed text and XLS_KOD has neither, so both kinds of field can be looked
    // at. The assertion leaves only this helper when it fails; the calling test goes on.
    void Scheme(const QString& alias, int mode = 1)
    {
        TCBExt s(file, QLatin1String(kAllSchemes), alias);
        ASSERT_GT(s.OpenStore(), 0);
        // The alias stands twice in the store: as the name of the part and as this value inside
        // it. The editor changes the value in the working scheme while the user types, but the
        // part moves only on saving.
        s.SetString(QStringLiteral("PROPERTY\\"), 50, alias);
        s.SetString(QStringLiteral("PROPERTY\\"), 10, QStringLiteral("Схема ") + alias);
        s.SetLong(QStringLiteral("IMTYPE\\"), 1, mode);
        s.SetString(QStringLiteral("TABLE\\"), 10, QStringLiteral("OC_XLS"));
        s.SetString(kConv + QStringLiteral("XLS_NAME\\"), 1, QStringLiteral("Наименование"));
        // A fill text, not a column. It reads the same as the sheet's name, but here it is just
        // the text that the links page must show.
        s.SetString(kConv + QStringLiteral("XLS_SUM\\"), 2, QStringLiteral("Склад"));
        // The book is stored with its full path and the sheet by its name; the editor and the
        // query dialog show these two as their starting values.
        s.SetString(QStringLiteral("EXCEL\\PROPERTY\\"), 10, book);
        s.SetString(QStringLiteral("EXCEL\\PROPERTY\\"), 20, QStringLiteral("Склад"));
        s.CloseStore();
    }
    // Lists the parts in the order the file gives them, so the tests can compare order as well as
    // names. EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns
    // a value.
    QStringList Stored() const
    {
        QStringList names;
        EXPECT_TRUE(ListStoreNodes(file, QLatin1String(kAllSchemes), names));
        return names;
    }
    // Puts a picture of the window beside the test program for looking at. The result of save() is
    // not checked, so a folder that cannot be written to does not fail a test.
    void Picture(QWidget& w, const char* name)
    {
        w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)));
    }
    // Reads from the file and not from the list's working scheme, so it shows what a save has
    // really written.
    QString Stored(const QString& alias, const QString& path, int number)
    {
        TCBExt s(file, QLatin1String(kAllSchemes), alias);
        QString text;
        s.GetString(path, number, text);
        return text;
    }

    TestInstallation inst;
    // file and book lie inside inst; saved and start are the settings TearDown puts back.
    QString file, saved, book, start;
    // A test queues the answer and the exact message text before the click that raises the
    // message, and afterwards checks shown() and AllAnswered().
    ScriptedPrompts prompts;
};

}  // namespace

// Walks one editor through its three pages, then through typing an alias and saving. The second
// scheme, ZZZ, is there to make order visible: after the rename the part stands behind it in the
// file while the row keeps its place in the list.
TEST_F(SchemeEditor, ThePagesShowTheSchemeAndARenameMovesItsPartAndItsRow)
{
    Scheme(QStringLiteral("ABCDE1"));
    Scheme(QStringLiteral("ZZZ"));
    TListScheme list;
    list.show();
    // The editor is handed the list, not an alias, so the selected row decides what it shows: row
    // 0 is ABCDE1.
    list.SelectRow(0);
    TSchemeEdit edit(list);
    ASSERT_TRUE(edit.Prepare());
    edit.show();
    EXPECT_EQ(edit.windowTitle(), QStringLiteral("Описание схемы: ABCDE1"));
    EXPECT_EQ(edit.TblAliasEdit->text(), QStringLiteral("OC_XLS"));
    EXPECT_EQ(edit.SchemeDescrEdit->text(), QStringLiteral("Схема ABCDE1"));
    EXPECT_EQ(edit.ExcelFileNameEdit->text(), book);
    EXPECT_EQ(edit.ExcelPageEdit->text(), QStringLiteral("Склад"));
    // Filling the edits from the scheme must not count as a change, so there is nothing to save
    // yet.
    EXPECT_FALSE(edit.SaveBtn->isEnabled());
    Picture(edit, "scheme_edit_general.png");
    // The page of links: the workbook's columns and the table's fields but GM_TRAN.
    edit.AutoFillTable->setChecked(false);
    edit.PageControl1->setCurrentIndex(1);
    // The two headings in row 1 of "Склад": "Код" and "Наименование".
    EXPECT_EQ(edit.GetComboBox1->count(), 2);
    ASSERT_EQ(edit.FieldList->count(), 3);
    edit.FieldList->setCurrentRow(1);
    EXPECT_EQ(edit.FieldNameEdit->text(), QStringLiteral("XLS_NAME"));
    // A linked field is described by a sentence naming its column, while a filled one, such as
    // XLS_SUM in the next row, shows the bare fill text.
    EXPECT_EQ(edit.ConnectEdit->text(), QStringLiteral("Установлена связь с колонкой Наименование"));
    edit.FieldList->setCurrentRow(2);
    EXPECT_EQ(edit.ConnectEdit->text(), QStringLiteral("Склад"));
    // A link over a fill keeps the fill; the field view shows the fill.
    edit.GetComboBox1->setCurrentIndex(0);
    // Acts on the field still selected, XLS_SUM, and on the column just chosen, "Код". Value 1 of
    // the field's node becomes "Код" and value 2 stays "Склад".
    QTest::mouseClick(edit.SetConnectBtn, Qt::LeftButton);
    QString link, fill;
    list.WorkScheme().GetStringIn(kConv, QStringLiteral("XLS_SUM"), link, 1);
    list.WorkScheme().GetStringIn(kConv, QStringLiteral("XLS_SUM"), fill, 2);
    EXPECT_EQ(link, QStringLiteral("Код"));
    EXPECT_EQ(fill, QStringLiteral("Склад"));
    EXPECT_EQ(edit.StringGrid1->item(1, 1)->text(), QStringLiteral("1"));
    Picture(edit, "scheme_edit_links.png");
    edit.PageControl1->setCurrentIndex(2);
    // Qt reports a widget as visible only when its parents are shown too, so this holds only with
    // the window open and the third page in front.
    EXPECT_TRUE(edit.VerExcel->isVisible());
    Picture(edit, "scheme_edit_special.png");

    // The last character deleted disables saving and leaves the alias stored.
    edit.SchemeAliasEdit->setText(QStringLiteral("ABCDE"));
    EXPECT_TRUE(edit.SaveBtn->isEnabled());
    edit.SchemeAliasEdit->clear();
    EXPECT_FALSE(edit.SaveBtn->isEnabled());
    EXPECT_EQ(edit.windowTitle(), QStringLiteral("Описание схемы: ???"));
    QString kept;
    // The working scheme follows the typed text without a save, but an empty text is not taken
    // over: it keeps "ABCDE", the last alias that was not empty.
    list.WorkScheme().GetString(QStringLiteral("PROPERTY\\"), 50, kept);
    EXPECT_EQ(kept, QStringLiteral("ABCDE"));

    // ABCDE1 renamed ABCDE2: no question, the part moves, the same row shows it.
    edit.SchemeAliasEdit->setText(QStringLiteral("ABCDE2"));
    QTest::mouseClick(edit.SaveBtn, Qt::LeftButton);
    // ABCDE2 begins with the same five characters as ABCDE1, but that is the scheme being renamed,
    // so it does not count as another one in the way.
    EXPECT_TRUE(prompts.shown().empty());
    // The renamed part is now last in the file, whereas the list still shows it in row 0. Row
    // numbers and file order need not agree after a rename.
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("ZZZ"), QStringLiteral("ABCDE2")}));
    EXPECT_EQ(list.Row(0).Name, QStringLiteral("ABCDE2"));
    // The contents came along under the new name, down to the fill text of a field.
    EXPECT_EQ(Stored(QStringLiteral("ABCDE2"), kConv + QStringLiteral("XLS_SUM\\"), 2), QStringLiteral("Склад"));
    EXPECT_EQ(edit.OpenedAlias(), QStringLiteral("ABCDE2"));
    EXPECT_FALSE(edit.SaveBtn->isEnabled());
}

// Schemes are told apart by the first five characters of the alias: ABCDEX clashes with ABCDEF
// because both begin with ABCDE. The same save is tried twice, first refused and then confirmed.
TEST_F(SchemeEditor, ANewAliasSharingFiveCharactersAsksAndReplacesTheOtherScheme)
{
    Scheme(QStringLiteral("ABCDEF"));
    Scheme(QStringLiteral("OTHER"));
    TListScheme list;
    list.show();
    // OTHER is the scheme being edited. It moves up from row 1 to row 0 once the row of ABCDEF
    // above it is removed, which the check of CurrentRow() relies on.
    list.SelectRow(1);
    TSchemeEdit edit(list);
    ASSERT_TRUE(edit.Prepare());
    // Names the scheme that would be lost, not the one being saved. The text has to match to the
    // letter, line break included.
    const QString question = QStringLiteral("Первые 5 знаков названия (псевдонима) схемы\nуже использованы для схемы 'ABCDEF'! Перезаписать эту схему?");
    // "Нет": nothing saved.
    edit.SchemeAliasEdit->setText(QStringLiteral("ABCDEX"));
    prompts.Answer(mrNo, question);
    QTest::mouseClick(edit.SaveBtn, Qt::LeftButton);
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("ABCDEF"), QStringLiteral("OTHER")}));
    // The refused save leaves the edit pending, so the second click can repeat it without typing
    // again.
    EXPECT_TRUE(edit.SaveBtn->isEnabled());
    // "Да": ABCDEF's part and row go, OTHER becomes ABCDEX.
    prompts.Answer(mrYes, question);
    QTest::mouseClick(edit.SaveBtn, Qt::LeftButton);
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("ABCDEX")});
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.Row(0).Name, QStringLiteral("ABCDEX"));
    EXPECT_EQ(list.CurrentRow(), 0);
    EXPECT_TRUE(prompts.AllAnswered());
}

// Links belong to the fields of one table, so choosing a different table has to clear them.
// Choosing the table already set must not.
TEST_F(SchemeEditor, AnotherTableDropsTheLinksAndTheSameTableKeepsThem)
{
    Scheme(QStringLiteral("SKLAD"));
    TListScheme list;
    list.show();
    list.SelectRow(0);
    TSchemeEdit edit(list);
    ASSERT_TRUE(edit.Prepare());
    edit.ChooseTable(QStringLiteral("OC_XLS"), QStringLiteral("Образец"), false);
    EXPECT_TRUE(list.WorkScheme().NodeExists(kConv, QStringLiteral("XLS_NAME")));
    // Choosing the same table again still counts as a change to be saved, although the links stay.
    EXPECT_TRUE(edit.SaveBtn->isEnabled());
    // The links page has no use for the old fields now: the node of the linked XLS_NAME and that
    // of the filled XLS_SUM both go.
    edit.ChooseTable(QStringLiteral("OC_NOM"), QStringLiteral("Карточки"), true);
    EXPECT_FALSE(list.WorkScheme().NodeExists(kConv, QStringLiteral("XLS_NAME")));
    EXPECT_FALSE(list.WorkScheme().NodeExists(kConv, QStringLiteral("XLS_SUM")));
    EXPECT_FALSE(edit.TempTableCheck->isEnabled());
    QString table;
    list.WorkScheme().GetString(QStringLiteral("TABLE\\"), 10, table);
    EXPECT_EQ(table, QStringLiteral("OC_NOM"));
    // Scheme() wrote just those two nodes, so no link is left.
    EXPECT_FALSE(edit.LinksEstablished());
    // OK without an alias stays open.
    edit.SchemeAliasEdit->clear();
    prompts.Answer(mrOk, QStringLiteral("Отсутствует псевдоним схемы!"));
    QTest::mouseClick(edit.OkBtn, Qt::LeftButton);
    // The result of a QDialog stays 0 until it is closed with another one; an accepted OK would
    // have made it 1.
    EXPECT_EQ(edit.result(), 0);
    EXPECT_TRUE(prompts.AllAnswered());
}

// Clicks on column headings define the columns of the area, and a cell's text defines where its
// rows begin. OK writes these definitions to the working scheme, from which a second window reads
// them back.
TEST_F(SchemeEditor, TheAreaWindowsHeadingClicksAndItsPaintedSelection)
{
    Scheme(QStringLiteral("AREA"), 0);
    TListScheme list;
    list.SelectRow(0);
    TExcelTable& area = list.ExcelTable();
    // The book is read first, since SelectRC() paints the selection over the rows and columns of
    // the sheet.
    area.ReadFile(book);
    area.SelectRC();
    area.show();
    // The clicks below aim at positions in the heading, which has to be laid out on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // No definitions: every visible row, split by the hidden row 4.
    EXPECT_EQ(area.VCFormulaOne1->SelectionText(), QStringLiteral("A1:B3;A5:B6"));
    TSheetView* view = area.VCFormulaOne1;
    // Sheet columns count from 1 and header sections from 0, so heading(2) clicks section 1,
    // column B. The 5 pixels put the click inside the section and off its edge. The viewport is
    // the target because it is what receives the mouse in Qt's scrolling views.
    const auto heading = [&](int column) {
        const int x = view->horizontalHeader()->sectionViewportPosition(column - 1) + 5;
        QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    };
    heading(2);
    ASSERT_EQ(area.Defs.Columns.size(), 1u);
    // The title comes from the column letter with a space before it, not from the heading text
    // "Наименование".
    EXPECT_EQ(area.Defs.Columns[0].Title, QStringLiteral(" B"));
    EXPECT_EQ(area.Defs.Columns[0].Criteria, 1);
    EXPECT_TRUE(area.Area().Column(2));
    // A second click on the same heading takes the definition away again.
    heading(2);
    EXPECT_TRUE(area.Defs.Columns.empty());
    // From here on both columns are defined, which the selection text and the reload below count
    // on.
    heading(1);
    heading(2);
    // The upper bound by the text of the heading cell.
    view->SetActiveCell(1, 1);
    // Works from the active cell, so the cell has to be set before the call. A1 holds "Код", the
    // text that comes back as BeginRow.Text after the reload.
    area.DefineBegin(16);
    // The two defined columns come first, A1:A6 and B1:B6. The rows follow: they start at 2, below
    // the heading row that sets the bound, and leave out hidden row 4, giving A2:B3 and A5:B6.
    EXPECT_EQ(area.VCFormulaOne1->SelectionText(), QStringLiteral("A1:A6;B1:B6;A2:B3;A5:B6"));
    Picture(area, "excel_table_area.png");
    area.OkBtnClick();
    // A fresh window over the same working scheme: what it knows of columns and bound can only
    // have come from what OK stored.
    TExcelTable again(list.WorkScheme());
    again.ReadFile(book);
    again.SelectRC();
    ASSERT_EQ(again.Defs.Columns.size(), 2u);
    EXPECT_EQ(again.Defs.BeginRow.Text, QStringLiteral("Код"));
    EXPECT_EQ(again.Area().ColumnOfTitle(QStringLiteral(" B")), 2);
    // The row that holds the bounding text is itself outside the area.
    EXPECT_FALSE(again.Area().Row(1));

    // The same book read again keeps the definitions; another book drops them.
    again.ReadFile(book);
    EXPECT_EQ(again.Defs.Columns.size(), 2u);
    const QString other = inst.File(QStringLiteral("Другая.xlsx"));
    // The copy has the same contents, so it is the file's name alone that makes it another book.
    QFile::copy(book, other);
    again.ReadFile(other);
    EXPECT_TRUE(again.Defs.Columns.empty());
    // Columns count from 1, so 0 means that no bound is set.
    EXPECT_EQ(again.Defs.BeginRow.Column, 0);

    // The run's layout keeps the column menu and the file out.
    area.SetRunMode(true);
    EXPECT_TRUE(area.OkBtn->isHidden());
    EXPECT_FALSE(area.OkBtnUser->isHidden());
    EXPECT_FALSE(area.pmDefColumns->menuAction()->isVisible());
    area.SetRunMode(false);
}

// The dialog checks the file and the sheet at two moments: when it opens and when OK is pressed. A
// message leaves it open for another try.
TEST_F(SchemeEditor, TheQueryDialogTellsAMissingFileAndAMissingSheetOnce)
{
    Scheme(QStringLiteral("AREA"), 0);
    TListScheme list;
    list.SelectRow(0);
    // The dialog reads the book into the list's own area window, which is why the chosen sheet is
    // checked there.
    TExcelTableQuery query(nullptr, &list.ExcelTable());
    query.edFile->setText(book);
    query.cbSheets->setCurrentText(QStringLiteral("Нет такого"));
    // Queued before show(), because the message already comes up while the dialog opens.
    prompts.Answer(mrOk, QStringLiteral("Лист 'Нет такого' отсутствует."));
    query.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&query));
    EXPECT_EQ(query.cbSheets->count(), 2);
    // The missing name is replaced by the first sheet of the book, index 0.
    EXPECT_EQ(query.cbSheets->currentText(), QStringLiteral("Склад"));
    EXPECT_EQ(list.ExcelTable().CurrentSheet(), 0);
    Picture(query, "excel_table_query.png");
    query.edFile->setText(QString());
    prompts.Answer(mrOk, QStringLiteral("Файл '' отсутствует."));
    QTest::mouseClick(query.BitBtn1, Qt::LeftButton);
    // OK with an empty file name did not close the dialog.
    EXPECT_EQ(query.result(), 0);
    query.edFile->setText(book);
    query.cbSheets->setCurrentText(QStringLiteral("Прочее"));
    QTest::mouseClick(query.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(query.result(), int(QDialog::Accepted));
    EXPECT_EQ(list.ExcelTable().CurrentSheet(), 1);
    // One message for the sheet and one for the file; the last, successful OK added none.
    EXPECT_EQ(prompts.shown().size(), 2u);
    EXPECT_TRUE(prompts.AllAnswered());
}

// The run of an Excel 4.0 scheme from the list: the query of its book and sheet, then the area
// window in the run's layout; OK there starts the conversion (which names the missing target
// table here), "Отмена" starts nothing.
TEST_F(SchemeEditor, AnExcel4SchemeRunFromTheListOpensTheAreaWindowThenConverts)
{
    Scheme(QStringLiteral("AREA"), 0);
    {
        TCBExt s(file, QLatin1String(kAllSchemes), QStringLiteral("AREA"));
        s.SetString(QStringLiteral("TABLE\\"), 10, QString());
    }
    // The steps are a process-wide set of hooks that InstallExcelImport() changes, so a copy is
    // taken first and put back at the end.
    const TSchemeEditorSteps before = SchemeEditorSteps();
    InstallExcelImport();
    TListScheme list;
    list.show();
    list.SelectRow(0);
    ASSERT_EQ(list.ImportMode(), 0);
    // The cancelled run comes first, so the second one also shows that cancelling leaves the list
    // ready for another run.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // Both handlers are set up before the click on GoSchemeBtn, because that click does not
        // return until the modal windows are closed. The flags checked after it tell that each
        // window did come up.
        auto asked = WhenModal<TExcelTableQuery>([&](TExcelTableQuery* q) {
            EXPECT_EQ(q->edFile->text(), book);
            EXPECT_EQ(q->cbSheets->currentText(), QStringLiteral("Склад"));
            QTest::mouseClick(q->BitBtn1, Qt::LeftButton);
        });
        auto area = WhenModal<TExcelTable>([&](TExcelTable* t) {
            EXPECT_FALSE(t->OkBtnUser->isHidden());
            EXPECT_TRUE(t->OkBtn->isHidden());
            EXPECT_EQ(t->VCFormulaOne1->SelectionText(), QStringLiteral("A1:B3;A5:B6"));
            QTest::mouseClick(ok ? t->OkBtnUser : t->CancelBtn, Qt::LeftButton);
        });
        // Only the confirmed run reaches the conversion. An answer queued for the cancelled run
        // would be left over and fail AllAnswered().
        if (ok) prompts.Answer(mrOk, QStringLiteral("Таблица-приемник не определена!"));
        QTest::mouseClick(list.GoSchemeBtn, Qt::LeftButton);
        EXPECT_TRUE(*asked);
        EXPECT_TRUE(*area);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    // Counted over both rounds: the single message belongs to the confirmed one.
    EXPECT_EQ(prompts.shown().size(), 1u);
    // The layout is put back after the run.
    EXPECT_TRUE(list.ExcelTable().OkBtnUser->isHidden());
    SchemeEditorSteps() = before;
}
