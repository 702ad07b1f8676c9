// "Структура таблиц БД 'Трамин'" on each server, driven by the mouse: the table chosen in the
// table chooser fills both pages with this run's rows only, the buttons follow the pages, the
// field list is saved through the save dialog in both modes, an unwritable file and a vanished
// description are told and the window stays.

#include "platform/base/cp1251.h"
#include "screenforms/forms/tbl_struct_form.h"
#include "common/forms/get_controls.h"
#include "support/month_verbs.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/forms/index_name_check.h"
#include "tableforms/tbl_struct.h"
#include "tableforms/tbl_struct_fixture.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class StructWindow : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        TTblInfo fields, indexes;
        Describe(fields, "TBLINFO");
        Describe(indexes, "TBLINDEX");
        DescribeStructWorkTables(fields, indexes);
        MakeTable(fields, {});
        MakeTable(indexes, {});
        for (const char* alias : {"TBLINFO", "TBLINDEX"})
            Save(alias, alias, [&](TTfInfo& i) {
                i.TblAlias = QLatin1String(alias);
                i.Columns.Clear();
                for (const char* f : {"NOM", "FNAME", "FTYPE", "FLEN", "DESCRIPTION", "INDEXNAME"}) {
                    if (!GetTblMan()->SharedTblInfo(QLatin1String(alias))->FindField(QLatin1String(f))) continue;
                    TTfColumn& c = *i.Columns.Add();
                    c.FieldAlias = QLatin1String(f);
                    c.ColTitle = QLatin1String(f);
                }
            });
        previous_ = SetTblChooser([](QObject* owner, const QString& caption, const std::vector<TTblItem*>& entries, int current) {
            return ChooseTblEntry(qobject_cast<QWidget*>(owner), caption, entries, current);
        });
        // Another run's row, which the window never shows nor deletes.
        TQuery ins;
        ins.DatabaseName = "XTEST";
        ins.SQL = QStringList{"INSERT INTO TBLINFO (OWNER_KEY, NOM, FNAME) VALUES ('OTHER', 1, 'X')"};
        ins.ExecSQL();
    }
    void TearDown() override
    {
        SetTblChooser(previous_);
        TfWindow::TearDown();
    }
    // The chooser answered by clicking the row of `alias` and OK.
    static void ChooseInChooser(const QString& alias)
    {
        WhenModal<TSelTableForm>([alias](TSelTableForm* f) {
            for (int i = 0; i < f->ListBox->count(); ++i)
                if (f->RowTexts(i).value(0) == alias) {
                    f->ListBox->setCurrentRow(i);
                    f->ListBox->item(i)->setSelected(true);
                }
            QTest::mouseClick(f->OkBtn, Qt::LeftButton);
        });
    }
    static void SaveAs(const QString& path)
    {
        WhenModal<QFileDialog>([path](QFileDialog* d) {
            EXPECT_EQ(d->defaultSuffix(), "txt");
            EXPECT_EQ(d->nameFilters(), QStringList({"Текстовые файлы (*.txt)", "Все файлы (*.*)"}));
            EXPECT_EQ(d->findChild<QLineEdit*>("fileNameEdit")->text(), "CARDS") << "the table's alias is proposed";
            // The path goes into the dialog's own name box whole, as typed.
            d->findChild<QLineEdit*>("fileNameEdit")->setText(path);
            auto* box = d->findChild<QDialogButtonBox*>();
            QPushButton* save = box ? box->button(QDialogButtonBox::Save) : nullptr;
            if (!save) {
                ADD_FAILURE() << "no save button";
                d->reject();
                return;
            }
            QTest::mouseClick(save, Qt::LeftButton);
            if (d->isVisible()) {
                ADD_FAILURE() << "the dialog stays open";
                d->reject();
            }
        });
    }
    static int Rows(TTfCtl& control)
    {
        int n = 0;
        TXTable& t = control.Table();
        for (t.First(); !t.Eof(); t.Next()) ++n;
        t.First();
        return n;
    }
    static void ShowPage(TfrmStruct& w, int page)
    {
        QTabBar* bar = w.Pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        QApplication::processEvents();
    }
    void Picture(QWidget& w, const QString& name)
    {
        const QByteArray folder = qgetenv("TRAMIN_FORM_PICTURES");
        if (!folder.isEmpty()) w.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
    }

private:
    TTblChooser previous_;
};

INSTANTIATE_TEST_SUITE_P(Drivers, StructWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

TEST_P(StructWindow, AChosenTableFillsBothPagesAndTheButtonsFollowThePages)
{
    // Rows an earlier window of this run left go when the window is made.
    TTblInfo cards;
    ASSERT_TRUE(GetTblMan()->GetTblInfo("CARDS", cards));
    FillStructRows(cards, StructOwnerKey());
    TfrmStruct w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Структура таблиц БД 'Трамин'");
    EXPECT_EQ(w.Pages->tabText(0), "Структура");
    EXPECT_EQ(w.Pages->tabText(1), "Индексы");
    EXPECT_EQ(w.Pages->tabText(2), "Настройка");
    EXPECT_EQ(Rows(*w.TF), 0);
    EXPECT_EQ(Rows(*w.TFI), 0);
    EXPECT_FALSE(w.btSave->isEnabled());
    EXPECT_FALSE(w.btPrint->isEnabled());

    ChooseInChooser("CARDS");
    QTest::mouseClick(w.TblAliasBtn, Qt::LeftButton);
    EXPECT_EQ(w.TblAliasEdit->text(), "CARDS - [" + cards.Caption + "]");
    EXPECT_EQ(w.windowTitle(), w.TblAliasEdit->text());
    // As many rows as the description has fields and indexes, the first field first.
    EXPECT_EQ(Rows(*w.TF), cards.Fields.Count());
    EXPECT_EQ(w.TF->Table().FieldByName("FNAME").AsString(), "ID");
    EXPECT_EQ(Rows(*w.TFI), cards.Indexes.Count());
    EXPECT_EQ(w.TFI->Table().FieldByName("INDEXNAME").AsString(), "CARDS_PK");
    EXPECT_EQ(StructRows("XTEST", "TBLINFO", "OTHER", "FNAME"), QStringList({"X"}));
    EXPECT_TRUE(w.btSave->isEnabled());
    EXPECT_TRUE(w.btPrint->isEnabled());
    Picture(w, "structure_fields.png");

    // Each page prints its own table form through the table form's standard print, with the
    // rows of this run only.
    QStringList printed;
    TfWndServices().ShowTfReportForm = [&](const QString& title, TXDBGrid& grid, const QString& alias) {
        printed << title + u'|' + alias + u'|' + QString::number(grid.DataSource()->DataSet()->RecordCount());
    };
    QTest::mouseClick(w.btPrint, Qt::LeftButton);
    ShowPage(w, 1);
    EXPECT_FALSE(w.btSave->isEnabled());
    EXPECT_TRUE(w.btPrint->isEnabled());
    QTest::mouseClick(w.btPrint, Qt::LeftButton);
    // The report is titled with the window's caption, the chosen table.
    EXPECT_EQ(printed, QStringList({w.windowTitle() + "|TBLINFO|" + QString::number(cards.Fields.Count()),
                                    w.windowTitle() + "|TBLINDEX|" + QString::number(cards.Indexes.Count())}))
        << prompts.Texts().join(u'\n').toStdString();
    Picture(w, "structure_indexes.png");
    ShowPage(w, 2);
    EXPECT_FALSE(w.btSave->isEnabled());
    EXPECT_FALSE(w.btPrint->isEnabled());
    Picture(w, "structure_settings.png");

    // The chooser cancelled keeps the choice.
    WhenModal<TSelTableForm>([](TSelTableForm* f) { QTest::mouseClick(f->CancelBtn, Qt::LeftButton); });
    QTest::mouseClick(w.TblAliasBtn, Qt::LeftButton);
    EXPECT_EQ(w.TblAliasEdit->text(), "CARDS - [" + cards.Caption + "]");
    ShowPage(w, 0);
    EXPECT_EQ(Rows(*w.TF), cards.Fields.Count());

    // A table without fields or indexes: empty pages, nothing to save or print.
    TTblInfo bare;
    Describe(bare, "BARE");
    bare.Caption = "Пустая";
    GetTblMan()->SaveTblInfo(bare, false);
    ChooseInChooser("BARE");
    QTest::mouseClick(w.TblAliasBtn, Qt::LeftButton);
    EXPECT_EQ(Rows(*w.TF), 0);
    EXPECT_EQ(Rows(*w.TFI), 0);
    EXPECT_FALSE(w.btSave->isEnabled());
    EXPECT_FALSE(w.btPrint->isEnabled());
}

TEST_P(StructWindow, TheFieldListIsSavedInBothModesAndAFailureKeepsTheWindow)
{
    TfrmStruct w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ChooseInChooser("CARDS");
    QTest::mouseClick(w.TblAliasBtn, Qt::LeftButton);
    ASSERT_TRUE(w.btSave->isEnabled());

    const QString padded = dir.File("padded.txt");
    SaveAs(padded);
    QTest::mouseClick(w.btSave, Qt::LeftButton);
    QFile file(padded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_EQ(bytes, ToCp1251(StructTextLines(w.windowTitle(), false, StructOwnerKey()).join("\r\n") + "\r\n"));
    EXPECT_TRUE(bytes.startsWith(ToCp1251("Структура таблицы CARDS - [") ));
    EXPECT_TRUE(bytes.contains(ToCp1251("\r\n  1 ID          Числовой    Длинный целый   0    ")));

    // Tabs, chosen on the settings page by the mouse.
    ShowPage(w, 2);
    QTest::mouseClick(w.grgSep->Button(1), Qt::LeftButton, {}, QPoint(8, w.grgSep->Button(1)->height() / 2));
    ASSERT_EQ(w.grgSep->GetItemIndex(), 1);
    ShowPage(w, 0);
    const QString tabbed = dir.File("tabbed");
    SaveAs(tabbed);
    QTest::mouseClick(w.btSave, Qt::LeftButton);
    QFile tabs(tabbed + ".txt");
    ASSERT_TRUE(tabs.open(QIODevice::ReadOnly)) << "the default extension is added";
    EXPECT_EQ(tabs.readAll(), ToCp1251(StructTextLines(w.windowTitle(), true, StructOwnerKey()).join("\r\n") + "\r\n"));

    // A folder nothing can be written to: the error is told, the window stays.
    prompts.Answer(mrOk, "Не удалось записать файл '/proc/structure.txt'");
    SaveAs("/proc/structure.txt");
    QTest::mouseClick(w.btSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(w.isVisible());
}

TEST_P(StructWindow, ADescriptionGoneSinceTheChoiceIsToldAndBothPagesAreCleared)
{
    TfrmStruct w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ChooseInChooser("CARDS");
    QTest::mouseClick(w.TblAliasBtn, Qt::LeftButton);
    ASSERT_GT(Rows(*w.TF), 0);
    // The chooser hands the entry of a description the store no longer has.
    TTblInfo gone;
    Describe(gone, "GONE");
    GetTblMan()->SaveTblInfo(gone, false);
    TTblItem* item = GetTblMan()->FindItem("GONE");
    ASSERT_NE(item, nullptr);
    TTblChooser chooser = SetTblChooser([&](QObject*, const QString&, const std::vector<TTblItem*>& entries, int) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == item) return int(i);
        return -1;
    });
    {
        OpenStore store;
        store->DeletePart(-1, "GONE");
    }
    prompts.Answer(mrOk, " Не найдено описание таблицы GONE");
    QTest::mouseClick(w.TblAliasBtn, Qt::LeftButton);
    SetTblChooser(chooser);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Rows(*w.TF), 0);
    EXPECT_EQ(Rows(*w.TFI), 0);
    EXPECT_FALSE(w.btSave->isEnabled());
    EXPECT_TRUE(StructRows("XTEST", "TBLINFO", StructOwnerKey(), "FNAME").isEmpty());
}

}  // namespace

namespace {

// "Проверка индексов" under the wait window with Stop: the repeated names in the table form
// titled with the alias, or the message that there are none.
TEST_P(StructWindow, TheIndexCheckShowsTheRepeatedNamesOrSaysThereAreNone)
{
    prompts.Answer(mrOk, "Замечаний по индексам нет");
    ShowIndexNameCheck(nullptr, "XTEST");
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.wait.captions.contains("Проверка индексов XTEST")) << prompts.wait.captions.join(u'\n').toStdString();
    EXPECT_FALSE(prompts.wait.visible);

    TTblInfo copy;
    Describe(copy, "CARDS_COPY");
    AddField(copy, "ID", 0, 0, 0, {}, 11);
    TTblIndex* x = copy.Indexes.Add();
    x->Name = "cards_pk";
    x->Key = "ID";
    GetTblMan()->SaveTblInfo(copy, false);
    QString title;
    int rows = -1;
    // The table form opens modally, in a dialog of its own.
    auto shown = WhenModalWindow([](QWidget* w) { return w->findChild<TTfWndForm*>() != nullptr; },
                                 [&](QWidget* w) {
                                     auto* form = w->findChild<TTfWndForm*>();
                                     title = w->windowTitle();
                                     rows = 0;
                                     for (form->Table()->First(); !form->Table()->Eof(); form->Table()->Next()) ++rows;
                                     w->close();
                                 });
    ShowIndexNameCheck(nullptr, "XTEST");
    EXPECT_TRUE(*shown);
    EXPECT_EQ(title, "Замечания по индексам XTEST");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(StructRows("XTEST", "TBLINDEX", StructOwnerKey(), "DESCRIPTION,INDEXNAME").size(), 2);
}

}  // namespace
