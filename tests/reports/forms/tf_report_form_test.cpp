// The list printing of a table form on each server: F8 in the window offers the list, the
// column choice by mouse and keys, the report's rows with row numbers and totals and its PDF
// text, the choice kept per form beside the print settings, and the edges of its store.

#include "config/config_base.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/print/forms/qt_print.h"
#include "platform/print/print_messages.h"
#include "platform/print/printer_list.h"
#include "reports/forms/tf_report_form.h"
#include "reports/prt_info.h"
#include "reports/report_dump.h"
#include "reports/xr_printout.h"
#include "screenforms/forms/tf_print_choice.h"
#include "support/pdf_tools.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/tf_columns.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// The report the list printing outputs: its rows, and its PDF when a file is named.
class CapturedOutput final : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        ++shows;
        rows = DumpReportRows(report);
        pageHeader = report.Caption;
        chart = report.ChartPermission;
        if (!pdf.isEmpty()) {
            report.GetPrtInfo()->PrinterName = QString::fromUtf16(PrintText::PdfPrinter);
            GetPrinter().OutputFileName = pdf;
            TXRPrintout printout(report);
            int pages = 0, fragments = 0;
            printout.CountPages(pages, fragments);
            printout.Print(nullptr, false, pages - 1, 0);
        }
        return 1;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}

    int shows = 0;
    std::vector<QString> rows;
    QString pageHeader;
    int chart = 0;
    QString pdf;
};

// Runs `act` once the list printing is the active modal window.
std::shared_ptr<bool> WhenListOpens(std::function<void(TTfReportForm&)> act)
{
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ran, act] {
        auto* f = qobject_cast<TTfReportForm*>(QApplication::activeModalWidget());
        if (!f || !f->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        *ran = true;
        QApplication::processEvents();
        act(*f);
        if (f->isVisible()) f->done(0);
    });
    timer->start();
    return ran;
}

class TfReport : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        previousCwd_ = QDir::currentPath();
        QDir::setCurrent(dir.Path());
        InstallQtPrint();
        InstallTfReportForm();
        InstallTfPrintChoice();
        previousOutput_ = ReportOutput();
        SetReportOutput(&output);
    }
    void TearDown() override
    {
        SetReportOutput(previousOutput_);
        GetPrinter().OutputFileName.clear();
        TfWndServices() = {};
        QDir::setCurrent(previousCwd_);
        TfWindow::TearDown();
    }
    // The rows of the list as the user sees them: "+" included, "$" with its total.
    static QStringList Rows(TTfReportForm& f)
    {
        QStringList out;
        for (int i = 0; i < f.ColumnList->count(); ++i) {
            const TTfColumn* c = f.ColumnOf(i);
            out << (c->PrintSelected ? "+" : "-") + f.RowCaption(i) + (c->PrintTotal ? "$" : "");
        }
        return out;
    }
    static void ClickTotal(TTfReportForm& f, int row)
    {
        QTest::mouseClick(f.ColumnList->viewport(), Qt::LeftButton, {}, f.CheckRect(row).center());
    }
    // As the user's: a press, then the second press that the platform turns into a double click.
    static void DoubleClick(QWidget* w, const QPoint& at)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    }
    // The columns the description names are titled as the fields, named by their titles.
    void SaveForm(const QString& alias)
    {
        Save(alias, "Карточки", [](TTfInfo& i) {
            for (int n = 0; n < i.Columns.Count(); ++n) i.Columns.GetItem(n)->ColName = i.Columns.GetItem(n)->ColTitle;
        });
    }
    // The collections of the form's PRINT_SETUP in stored order, "name=item 10".
    QStringList StoredSetup(const QString& alias)
    {
        QStringList out;
        TConfigBase store;
        if (!store.Open(QDir(dir.Path()).filePath("CONFIG.DAT"), false, QString())) return {"нет файла"};
        const int node = store.OpenPath(-1, "TFORMS\\" + alias + "\\PRINT_SETUP", false, false);
        if (node < 0) return {"нет раздела"};
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(node, name, rec); more; more = store.FindNext(node, name, rec)) {
            const int c = store.OpenCollection(node, name, false);
            bool flag = false;
            const bool has = store.ReadBool(c, 10, flag);
            store.CloseCollection(c);
            out << name + (has && name != "PRINTINFO" ? (flag ? "=1" : "=0") : QString());
        }
        store.ClosePart(node);
        store.Close();
        return out;
    }

    CapturedOutput output;

private:
    TReportOutput* previousOutput_ = nullptr;
    QString previousCwd_;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfReport, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// F8 offers only the list here and opens it at once: every column included, no totals; the
// total box, Insert, the row-number box and the print give the rows with their numbers and
// the totals row, whose other cells stay empty, and the PDF carries them.
TEST_P(TfReport, F8OpensTheListAndPrintsTheChosenColumnsWithNumbersAndTotals)
{
    SaveForm("OC_LIST");
    TTfWndForm* w = Open("OC_LIST");
    ASSERT_NE(w, nullptr);
    output.pdf = QDir(dir.Path()).filePath("list.pdf");
    QStringList afterOpen, afterChoice;
    QString caption, numbers, selected;
    bool saveBefore = true, saveAfter = false;
    auto ran = WhenListOpens([&](TTfReportForm& f) {
        caption = f.windowTitle();
        afterOpen = Rows(f);
        saveBefore = f.SaveBtn->isEnabled();
        EXPECT_EQ(f.ColCountLabel->text(), "3");
        EXPECT_EQ(f.SelCountLabel->text(), "3");
        EXPECT_EQ(f.ColumnList->currentRow(), 0);
        ClickTotal(f, 2);                                      // SUMMA's total
        QTest::keyClick(f.ColumnList, Qt::Key_Home);
        QTest::keyClick(f.ColumnList, Qt::Key_Insert);         // ID out, on to NAIM
        QTest::mouseClick(f.cbNumber, Qt::LeftButton, {}, QPoint(f.cbNumber->width() - 8, f.cbNumber->height() / 2));
        afterChoice = Rows(f);
        selected = f.SelCountLabel->text();
        saveAfter = f.SaveBtn->isEnabled();
        f.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("tf_report_form.png"));
        QTest::mouseClick(f.PrintBtn, Qt::LeftButton);
        // Leaving with the choice unsaved asks; No leaves nothing stored.
        prompts.Answer(mrNo, "Сохранить настройки?");
        QTest::mouseClick(f.ExitBtn, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(&w->Grid(), Qt::Key_F8);
    ASSERT_TRUE(*ran) << prompts.Texts().join('\n').toStdString();
    EXPECT_EQ(caption, "Распечатка формы:  " + w->Caption());
    EXPECT_EQ(afterOpen, QStringList({"+ID", "+NAIM", "+SUMMA"}));
    EXPECT_FALSE(saveBefore);
    EXPECT_EQ(afterChoice, QStringList({"-ID", "+NAIM", "+SUMMA$"}));
    EXPECT_EQ(selected, "2");
    EXPECT_TRUE(saveAfter);
    ASSERT_EQ(output.shows, 1);
    EXPECT_EQ(output.chart, 1);
    ASSERT_EQ(output.rows.size(), 4u) << ShowReportRows(output.rows);
    EXPECT_TRUE(output.rows[0].startsWith("D 1|Станок|")) << ShowReportRows(output.rows);
    EXPECT_TRUE(output.rows[2].startsWith("D 3|Авто|")) << ShowReportRows(output.rows);
    EXPECT_EQ(output.rows[3], "D ||87.5 {2}") << ShowReportRows(output.rows);
    const QString text = PdfText(output.pdf);
    for (const char* part : {"п/п", "NAIM", "SUMMA", "Станок", "Здание", "Авто", "87.5"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QRegularExpression::escape(w->Caption()) + ", +стр\\. 1 / 1")))
        << text.toStdString();
    EXPECT_TRUE(StoredSetup("OC_LIST").front().startsWith("нет")) << StoredSetup("OC_LIST").join(' ').toStdString();
    EXPECT_TRUE(prompts.AllAnswered());
    w->Close();
}

// The list names the columns as the form titles them, a title of two lines on one, not by
// their fields.
TEST_P(TfReport, TheListNamesTheColumnsByTheirTitles)
{
    Save("OC_TITLED", "Карточки", [](TTfInfo& i) {
        const char* titles[] = {"Код", "Наименование", "Сумма;в рублях"};
        for (int n = 0; n < i.Columns.Count(); ++n) i.Columns.GetItem(n)->ColTitle = QString::fromUtf8(titles[n]);
    });
    TTfWndForm* w = Open("OC_TITLED");
    ASSERT_NE(w, nullptr);
    QStringList rows;
    auto ran = WhenListOpens([&](TTfReportForm& f) {
        rows = Rows(f);
        f.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("tf_report_titles.png"));
        QTest::mouseClick(f.ExitBtn, Qt::LeftButton);
    });
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(&w->Grid(), Qt::Key_F8);
    ASSERT_TRUE(*ran) << prompts.Texts().join('\n').toStdString();
    EXPECT_EQ(rows, QStringList({"+Код", "+Наименование", "+Сумма в рублях"}));
    w->Close();
}

// The choice saved: the stored columns come first in stored order with their totals, the rest
// follow excluded; a save keeps the print settings written beside the choice; a stored field
// the grid lacks is passed over; no columns chosen says so and prints nothing.
TEST_P(TfReport, TheSavedChoiceComesBackFirstAndKeepsThePrintSettings)
{
    SaveForm("OC_LIST");
    TTfWndForm* w = Open("OC_LIST");
    ASSERT_NE(w, nullptr);
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(QDir(dir.Path()).filePath("CONFIG.DAT")));
        const int node = store.OpenPath(-1, "TFORMS\\OC_LIST\\PRINT_SETUP", true, false);
        ASSERT_GE(node, 0);
        TPrtInfo settings;
        settings.LeftMargin = 17;
        settings.Write(store, node);
        for (auto [name, total] : {std::pair{"SUMMA", true}, std::pair{"GONE", false}}) {
            const int c = store.OpenCollection(node, QString::fromLatin1(name), true);
            store.WriteBool(c, 10, total);
            store.CloseCollection(c);
        }
        store.ClosePart(node);
        store.Close();
    }
    QStringList rows, afterSwitch;
    int margin = 0;
    QStringList noColumns;
    auto ran = WhenListOpens([&](TTfReportForm& f) {
        rows = Rows(f);
        margin = f.Report.GetPrtInfo()->LeftMargin;
        // The total box of an excluded numeric column includes it; excluding it clears it.
        f.ColumnList->setCurrentRow(1);
        QTest::mouseClick(f.MovDownBtn, Qt::LeftButton);   // ID below NAIM
        ClickTotal(f, 2);                                  // the excluded ID's total includes it
        afterSwitch << Rows(f).join(' ');
        f.ColumnList->setCurrentRow(2);
        QTest::mouseClick(f.ExclBtn, Qt::LeftButton);
        afterSwitch << Rows(f).join(' ');
        // A double click on a total box changes only the total; elsewhere the inclusion.
        DoubleClick(f.ColumnList->viewport(), f.CheckRect(0).center());
        afterSwitch << Rows(f).join(' ');
        DoubleClick(f.ColumnList->viewport(), f.ColumnList->visualItemRect(f.ColumnList->item(1)).center() - QPoint(60, 0));
        afterSwitch << Rows(f).join(' ');
        // Insert on the last row switches it and stays there.
        f.ColumnList->setCurrentRow(2);
        QTest::keyClick(f.ColumnList, Qt::Key_Insert);
        afterSwitch << Rows(f).join(' ') + " @" + QString::number(f.ColumnList->currentRow());
        // The "Итоги" section totals every included numeric column; "Колонки" includes all.
        QTest::mouseClick(f.Header->viewport(), Qt::LeftButton, {},
                          QPoint(f.Header->sectionPosition(1) + 20, f.Header->height() / 2));
        afterSwitch << Rows(f).join(' ');
        QTest::mouseClick(f.ExclAllBtn, Qt::LeftButton);
        prompts.Answer(mrOk, "Не выбрано ни одной колонки для печати");
        const size_t before = prompts.shown().size();
        QTest::mouseClick(f.PrintBtn, Qt::LeftButton);
        for (size_t i = before; i < prompts.shown().size(); ++i) noColumns << prompts.shown()[i].text;
        QTest::mouseClick(f.Header->viewport(), Qt::LeftButton, {}, QPoint(20, f.Header->height() / 2));
        afterSwitch << Rows(f).join(' ');
        QTest::mouseClick(f.SaveBtn, Qt::LeftButton);
        EXPECT_FALSE(f.SaveBtn->isEnabled());
        QTest::mouseClick(f.ExitBtn, Qt::LeftButton);
    });
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(&w->Grid(), Qt::Key_F8);
    ASSERT_TRUE(*ran) << prompts.Texts().join('\n').toStdString();
    EXPECT_EQ(rows, QStringList({"+SUMMA$", "-ID", "-NAIM"}));
    EXPECT_EQ(margin, 17);
    EXPECT_EQ(afterSwitch, QStringList({"+SUMMA$ -NAIM +ID$", "+SUMMA$ -NAIM -ID", "+SUMMA -NAIM -ID",
                                        "+SUMMA +NAIM -ID", "+SUMMA +NAIM +ID @2", "+SUMMA$ +NAIM +ID$",
                                        "+SUMMA +NAIM +ID"}));
    EXPECT_EQ(noColumns, QStringList{"Не выбрано ни одной колонки для печати"});
    EXPECT_EQ(output.shows, 0);
    QStringList stored = StoredSetup("OC_LIST");
    EXPECT_EQ(stored, QStringList({"PRINTINFO", "<Number>=0", "SUMMA=0", "NAIM=0", "ID=0"}));
    // The print settings stayed where the save found them.
    TConfigBase store;
    ASSERT_TRUE(store.Open(QDir(dir.Path()).filePath("CONFIG.DAT"), false, QString()));
    TPrtInfo read;
    const int node = store.OpenPath(-1, "TFORMS\\OC_LIST\\PRINT_SETUP", false, false);
    ASSERT_TRUE(read.Read(store, node));
    EXPECT_EQ(read.LeftMargin, 17);
    store.ClosePart(node);
    store.Close();
    w->Close();
}

// An empty data set prints the header and a totals row of zeros.
TEST_P(TfReport, AnEmptyTableGivesAHeaderAndZeroTotals)
{
    SaveForm("OC_LIST");
    TTfWndForm* w = Open("OC_LIST");
    ASSERT_NE(w, nullptr);
    w->Table()->First();
    while (!w->Table()->Eof()) w->Table()->Delete();
    QStringList rows;
    auto ran = WhenListOpens([&](TTfReportForm& f) {
        rows = Rows(f);
        ClickTotal(f, 2);
        QTest::mouseClick(f.PrintBtn, Qt::LeftButton);
        f.done(0);
    });
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(&w->Grid(), Qt::Key_F8);
    ASSERT_TRUE(*ran) << prompts.Texts().join('\n').toStdString();
    EXPECT_EQ(rows, QStringList({"+ID", "+NAIM", "+SUMMA"}));
    ASSERT_EQ(output.rows.size(), 1u) << ShowReportRows(output.rows);
    EXPECT_EQ(output.rows[0], "D ||0 {2}");
    w->Close();
}

}  // namespace

namespace {

// A field that fails while the rows are pushed: the error is shown once, nothing is output,
// the table is back on the record it stood on, and the next print starts afresh.
TEST_P(TfReport, AFailingFieldIsShownOnceAndNothingIsOutput)
{
    SaveForm("OC_LIST");
    TTfWndForm* w = Open("OC_LIST");
    ASSERT_NE(w, nullptr);
    TXTable& table = *w->Table();
    table.First();
    table.Next();
    const int standing = table.FieldByName("ID").AsInteger();
    TField& naim = table.FieldByName("NAIM");
    // Once, while the report is being filled; the grid's own painting reads it as ever.
    TXReport* filling = nullptr;
    bool failed = false;
    naim.OnGetText = [&filling, &failed](TField& f, QString& text, bool) {
        if (filling && filling->State == 1 && !failed && f.AsString().trimmed() == "Авто") {
            failed = true;
            throw Exception("Поле не читается");
        }
        text = f.AsString();
    };
    int errors = 0;
    std::vector<QString> second;
    auto ran = WhenListOpens([&](TTfReportForm& f) {
        filling = &f.Report;
        prompts.Answer(mrOk, "Поле не читается");
        QTest::mouseClick(f.PrintBtn, Qt::LeftButton);
        for (const auto& shown : prompts.shown())
            if (shown.text.contains("Поле не читается")) ++errors;
        EXPECT_EQ(output.shows, 0);
        EXPECT_EQ(table.FieldByName("ID").AsInteger(), standing);
        naim.OnGetText = {};
        QTest::mouseClick(f.PrintBtn, Qt::LeftButton);
        second = output.rows;
        f.done(0);
    });
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(&w->Grid(), Qt::Key_F8);
    ASSERT_TRUE(*ran) << prompts.Texts().join('\n').toStdString();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(output.shows, 1);
    EXPECT_EQ(second.size(), 3u) << ShowReportRows(second);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), standing);
    EXPECT_TRUE(prompts.AllAnswered());
    w->Close();
}

}  // namespace

namespace {

// A query result has no table-form alias: its choice is kept directly under TFORMS, one for
// every query result.
TEST_P(TfReport, QueryResultsShareTheirChoiceUnderTforms)
{
    SaveForm("OC_LIST");
    TTfWndForm* w = Open("OC_LIST");
    ASSERT_NE(w, nullptr);
    QStringList second;
    for (int run = 0; run < 2; ++run) {
        auto ran = WhenListOpens([&](TTfReportForm& f) {
            if (run == 1) {
                second = Rows(f);
                f.done(0);
                return;
            }
            f.ColumnList->setCurrentRow(0);
            QTest::keyClick(f.ColumnList, Qt::Key_Space);
            QTest::mouseClick(f.SaveBtn, Qt::LeftButton);
            f.done(0);
        });
        ShowTfReportForm("Запрос", w->Grid(), QString());
        ASSERT_TRUE(*ran);
    }
    EXPECT_EQ(second, QStringList({"+NAIM", "+SUMMA", "-ID"}));
    TConfigBase store;
    ASSERT_TRUE(store.Open(QDir(dir.Path()).filePath("CONFIG.DAT"), false, QString()));
    const int node = store.OpenPath(-1, "TFORMS\\PRINT_SETUP", false, false);
    EXPECT_GE(node, 0);
    if (node >= 0) store.ClosePart(node);
    store.Close();
    w->Close();
}

}  // namespace
