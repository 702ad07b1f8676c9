// The inventory lists printed from the report window of the sample enterprise, opened from
// the menu: "Печатать" on the inventory page forms INV-1, INV-1a and INV-8 into PDF files
// whose text carries the cards of the selection, the title's boxes and values, the page
// totals and the counts in words; the inventory register of the asset register's kind
// restricts its rows by the selection.

#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/forms/menu_bar_view.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "admin/menu_admin.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "config/dat_path.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "fixedassets/default_content_fixture.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/default_sample_data.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/oc_rep_wnd.h"
#include "fixedassets/forms/program_services.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_inventory.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_info.h"
#include "on_modal.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/locations.h"
#include "platform/print/forms/qt_print.h"
#include "platform/print/print_messages.h"
#include "platform/print/printer_list.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/workbook_io.h"
#include "fixedassets/forms/workbook_export_answer.h"
#include "reports/xr_printout.h"
#include "support/office_program.h"
#include "support/pdf_tools.h"
#include "reports/report_dump.h"
#include "reports/report_man.h"
#include "reports/xreport.h"
#include "reports/xr_info.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/temp_folder.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "fixedassets/forms/oc_report_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>

namespace {

class OCInventoryForms : public OCReportWindowFixture {};


// The report output of a test: the rows of each report and its pages printed to a PDF file.
class PdfOutput final : public TReportOutput {
public:
    explicit PdfOutput(QString file) : file_(std::move(file)) {}
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        ++shown;
        rows = DumpReportRows(report);
        if (report.Info)
            for (int i = 0; i < report.Info->Params->Count(); ++i)
                params[report.Info->Params->Items(i)->Name.toUpper()] = report.Info->Params->Items(i)->Value;
        report.GetPrtInfo()->PrinterName = QString::fromUtf16(PrintText::PdfPrinter);
        TXRPrintout printout(report);
        int fragments = 0;
        printout.CountPages(pages, fragments);
        GetPrinter().OutputFileName = file_;
        if (pages > 0) printout.Print(nullptr, false, printout.SheetIndex(pages, fragments), 0);
        GetPrinter().OutputFileName.clear();
        return 0;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}
    int shown = 0;
    int pages = 0;
    std::vector<QString> rows;
    std::map<QString, QString> params;

private:
    QString file_;
};

// The cells of a data row; empty for a total row.
QStringList DataCells(const QString& row)
{
    if (!row.startsWith(QStringLiteral("D ")) || IsEndTotalsRow(row)) return {};
    QString text = row.mid(2);
    const int flags = text.indexOf(QStringLiteral(" {"));
    if (flags >= 0) text = text.left(flags);
    return text.split(u'|');
}

QString Flat(const QString& text) { return text.simplified(); }

// A copy of the PDF beside the test program, to look at.
void KeepPdf(const QString& file, const char* name)
{
    const QString copy = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name));
    QFile::remove(copy);
    QFile::copy(file, copy);
}

// "Печатать" on the inventory page with INV-1 over the sample enterprise in December: the
// form goes to a PDF whose rows are the cards on the books, numbered, under the title with
// the company's name, the code box's "по ОКПО", the page totals and the count in words.
TEST_F(OCInventoryForms, InvOnePrintsTheCardsOnTheBooksFromTheMenu)
{
    InstallQtPrint();
    const QString file = QDir(dir.Path()).filePath(QStringLiteral("inv1.pdf"));
    PdfOutput output(file);
    SetReportOutput(&output);
    EXPECT_TRUE(FromMenu("Инвентаризационная опись", [&](TOCRepWnd& w) {
        EXPECT_EQ(w.rgFilterGroupOC->GetItemIndex(), 0);
        prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
        QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        Save(&w, "oc_inventory_inv1.png");
    }));
    SetReportOutput(nullptr);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    ASSERT_EQ(output.shown, 1) << prompts.Texts().join(u'\n').toStdString();
    int rows = 0;
    QStringList inventory;
    for (const QString& r : output.rows) {
        const QStringList cells = DataCells(r);
        if (cells.size() < 8 || cells[1].isEmpty()) continue;
        ++rows;
        EXPECT_EQ(cells[0], QString::number(rows)) << r.toStdString();
        inventory << cells[3];
    }
    const QString cards = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE DSPIS IS NULL AND DPOST IS NOT NULL"));
    EXPECT_EQ(QString::number(rows), cards) << ShowReportRows(output.rows);
    ASSERT_GT(rows, 0);
    EXPECT_TRUE(output.params["OTDEL"].startsWith(S("по всему предприятию   на дату 31.12.2026"))) << output.params["OTDEL"].toStdString();
    ASSERT_GE(PdfPages(file), 1);
    KeepPdf(file, "oc_inventory_inv1.pdf");
    const QString text = PdfText(file);
    const QString company = Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'kfg_pred'"));
    EXPECT_TRUE(text.contains(S("Унифицированная форма № ИНВ-1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("по ОКПО"))) << text.toStdString();
    if (!company.isEmpty()) {
        EXPECT_TRUE(Flat(text).contains(Flat(company))) << company.toStdString();
    }
    for (const QString& inw : inventory) EXPECT_TRUE(text.contains(inw)) << inw.toStdString();
    EXPECT_TRUE(text.contains(S("Итого по странице"))) << text.toStdString();
    EXPECT_TRUE(Flat(text).contains(S("количество порядковых номеров ") + OCCountInWords(rows))) << text.toStdString();

    // The title block as the official form lays it out: no two of its words overlap, and the
    // code box with its heading "Код" stands at the right edge under the form's name, its row
    // captions just left of it.
    const std::vector<TPdfWord> words = PdfWords(file, 1);
    ASSERT_FALSE(words.empty());
    double right = 0;
    for (const TPdfWord& w : words) right = std::max(right, w.Box.right());
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t k = i + 1; k < words.size(); ++k) {
            const QRectF both = words[i].Box.intersected(words[k].Box);
            EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                << words[i].Text.toStdString() << " over " << words[k].Text.toStdString();
        }
    const auto find = [&](const QString& text) {
        for (const TPdfWord& w : words)
            if (w.Text == text) return w.Box;
        return QRectF();
    };
    const QRectF code = find(S("Код")), okud = find(S("ОКУД")), okpo = find(S("ОКПО")), form = find(S("Госкомстата"));
    ASSERT_FALSE(code.isNull());
    ASSERT_FALSE(okud.isNull());
    ASSERT_FALSE(okpo.isNull());
    EXPECT_GT(code.left(), okud.right());
    EXPECT_GT(code.left(), okpo.right());
    EXPECT_GT(code.top(), form.bottom());
    EXPECT_GT(okud.right(), right * 0.75);
    EXPECT_GT(okpo.right(), right * 0.75);
}


// Each form from one table of cases, pressed for with the selection typed into the page: its
// rows are the cards (or the metals) of the selection, its PDF names the form, carries the
// department's name drawn over its caption and the page total of the form.
TEST_F(OCInventoryForms, EachFormPrintsTheRowsOfItsSelection)
{
    InstallQtPrint();
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("INSERT INTO OC_DRAGS (COD, NAIM) VALUES (1, 'Серебро')");
        q.ExecSQL();
        q.SQL.clear();
        q.SQL << QStringLiteral("INSERT INTO OC_DRAG (COD, LOC_COD, KOLVO, UNICOD) SELECT MIN(COD), 1, 3, 1 FROM OC_NOM "
                                "WHERE DSPIS IS NULL AND OTDEL = '021'");
        q.ExecSQL();
        // The sample holds no intangible asset: the safe becomes one, amortised on account 05.
        q.SQL.clear();
        q.SQL << QStringLiteral("UPDATE OC_NOM SET CHT_AMO = '05' WHERE COD = 19");
        q.ExecSQL();
    }
    const QString department = Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '021'"));
    struct Case {
        const char* name;
        int form;
        bool department;
        bool inUse;
        const char* title;
        const char* rows;  // SQL: the count of rows
    } cases[] = {
        {"INV-1a", 1, false, false, "ИНВ-1а", "SELECT COUNT(*) FROM OC_NOM WHERE DSPIS IS NULL AND DPOST IS NOT NULL AND CHT_AMO = '05'"},
        {"INV-8", 2, false, false, "ИНВ-8", "SELECT COUNT(*) FROM OC_DRAG"},
        {"INV-1 of a department in use", 0, true, true, "ИНВ-1",
         "SELECT COUNT(*) FROM OC_NOM WHERE DSPIS IS NULL AND DPOST IS NOT NULL AND OTDEL = '021' AND DPRIH IS NOT NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QDir(dir.Path()).filePath(QStringLiteral("form%1.pdf").arg(c.form));
        PdfOutput output(file);
        SetReportOutput(&output);
        EXPECT_TRUE(FromMenu("Инвентаризационная опись", [&](TOCRepWnd& w) {
            ClickRadio(w.rgFilterGroupOC, c.form);
            if (c.department) {
                w.edOtInw->setFocus();
                QTest::keyClicks(w.edOtInw, QStringLiteral("021"));
                QTest::keyClick(w.edOtInw, Qt::Key_Tab);
                EXPECT_EQ(w.lbOtInw->text(), department);
            }
            if (c.inUse) QTest::mouseClick(w.ChkExpIn, Qt::LeftButton, {}, QPoint(8, w.ChkExpIn->height() / 2));
            prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
            QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
        }));
        SetReportOutput(nullptr);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        ASSERT_EQ(output.shown, 1);
        int rows = 0;
        for (const QString& r : output.rows) {
            const QStringList cells = DataCells(r);
            if (cells.size() >= 6 && !cells[0].isEmpty()) ++rows;
        }
        EXPECT_EQ(QString::number(rows), Scalar(QString::fromUtf8(c.rows))) << ShowReportRows(output.rows);
        EXPECT_GT(rows, 0);
        KeepPdf(file, QStringLiteral("oc_inventory_form%1.pdf").arg(c.form).toLatin1().constData());
        const QString text = PdfText(file);
        EXPECT_TRUE(text.contains(S("Унифицированная форма № ") + S(c.title))) << text.toStdString();
        EXPECT_TRUE(text.contains(S("Итого по странице"))) << text.toStdString();
        if (c.department) {
            EXPECT_TRUE(output.params["OTDEL"].startsWith(S("по отделу ") + department));
            EXPECT_TRUE(text.contains(department)) << text.toStdString();
        }
        EXPECT_TRUE(Flat(text).contains(S("количество порядковых номеров ") + OCCountInWords(rows))) << text.toStdString();
    }
}

// The cell of the sheet whose text is `text` (or, with `part`, holds it): its row and column,
// 0 when none.
struct TFound {
    int Row = 0;
    int Column = 0;
};
TFound FindCell(const TWorksheet& ws, const QString& text, bool part = false)
{
    TFound found;
    ws.ForEachCell([&](int r, int c, const TSheetCell& cell) {
        if (found.Row || cell.Kind() != TCellKind::Text) return;
        if (part ? cell.Text().contains(text) : cell.Text() == text) found = {r, c};
    });
    return found;
}

bool Framed(const TWorkbook& book, const TWorksheet& ws, int row, int column)
{
    const TSheetCell* cell = ws.Cell(row, column);
    if (!cell) return false;
    const TCellStyle& s = book.Style(cell->Style());
    return s.Top.Style && s.Bottom.Style && s.Left.Style && s.Right.Style;
}

// INV-1 written into a workbook from the inventory page, for the whole enterprise and for a
// department's cards of one group, and INV-8 of the precious metals: the workbook carries
// what the printed title shows (the
// company's name above its caption, the code box with its heading and captions at the right,
// the group's and the department's names) and the count in words after the list; the office
// program reads the file and shows the same.
TEST_F(OCInventoryForms, InventoryWorkbooksCarryTheTitlesValuesAndTheCountInWords)
{
    InstallSheetExport();
    SetShellOpenProgram(QStringLiteral("true"));
    const QString company = Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'kfg_pred'"));
    ASSERT_FALSE(company.trimmed().isEmpty());
    const QString onBooks = QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE DSPIS IS NULL AND DPOST IS NOT NULL");
    const QString group = Scalar(onBooks.section(u' ', 0, 0) + QStringLiteral(" MIN(SUBCOD)") +
                                 onBooks.mid(onBooks.indexOf(QStringLiteral(" FROM"))) + QStringLiteral(" AND OTDEL = '021'"));
    ASSERT_FALSE(group.isEmpty());
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("INSERT INTO OC_DRAGS (COD, NAIM) VALUES (1, 'Золото')");
        q.ExecSQL();
        q.SQL.clear();
        q.SQL << QStringLiteral("INSERT INTO OC_DRAG (COD, LOC_COD, KOLVO, UNICOD) SELECT MIN(COD), 1, 2, 1 FROM OC_NOM WHERE DSPIS IS NULL");
        q.ExecSQL();
    }
    const struct Case {
        const char* name;
        int form;
        bool selection;
        const char* footer;
        const char* count;  // SQL: the count of rows, the selection's condition added
    } cases[] = {
        {"INV-1 of the whole enterprise", 0, false, "Итого по описи", nullptr},
        {"INV-1 of a department's group", 0, true, "Итого по описи", nullptr},
        {"INV-8", 2, false, "Итого по акту", "SELECT COUNT(*) FROM OC_DRAG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString xlsx = QDir(dir.Path()).filePath(QStringLiteral("inv%1_%2.xlsx").arg(c.form).arg(int(c.selection)));
        int exported = 0;
        EXPECT_TRUE(FromMenu("Инвентаризационная опись", [&](TOCRepWnd& w) {
            ClickRadio(w.rgFilterGroupOC, c.form);
            if (c.selection) {
                w.edOtInw->setFocus();
                QTest::keyClicks(w.edOtInw, QStringLiteral("021"));
                QTest::keyClick(w.edOtInw, Qt::Key_Tab);
                if (w.chkOtInw->isChecked()) QTest::mouseClick(w.chkOtInw, Qt::LeftButton, {}, QPoint(8, w.chkOtInw->height() / 2));
                w.edGrInw->setFocus();
                QTest::keyClicks(w.edGrInw, group);
                QTest::keyClick(w.edGrInw, Qt::Key_Tab);
                if (w.chkGrInw->isChecked()) QTest::mouseClick(w.chkGrInw, Qt::LeftButton, {}, QPoint(8, w.chkGrInw->height() / 2));
            }
            prompts.AnswerChoice(1, QStringLiteral("В каком формате печатать отчет?"));  // the spreadsheet
            const WorkbookExportAnswer answer(xlsx);
            QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
            exported = answer.Answered();
        }));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        ASSERT_EQ(exported, 1);
        ASSERT_TRUE(QFileInfo::exists(xlsx)) << prompts.Texts().join(u'\n').toStdString();
        KeepPdf(xlsx, QFileInfo(xlsx).fileName().prepend(QStringLiteral("oc_inventory_")).toLatin1().constData());
        std::unique_ptr<TWorkbook> book;
        ASSERT_NO_THROW(book = ReadXlsx(xlsx));
        const TWorksheet& ws = book->Sheet(0);

        // The company's name stands in the row above its caption.
        const TFound name = FindCell(ws, company.trimmed());
        const TFound caption = FindCell(ws, S("(организация)"));
        ASSERT_TRUE(name.Row) << company.toStdString();
        EXPECT_EQ(name.Row + 1, caption.Row);
        // The code box: its heading over the row of "по ОКУД", the "по ОКПО" row two below, each
        // caption just left of its framed cell, all at the right of the title.
        const TFound code = FindCell(ws, S("Код")), okud = FindCell(ws, S("по ОКУД"), true), okpo = FindCell(ws, S("по ОКПО"));
        ASSERT_TRUE(code.Row && okud.Row && okpo.Row);
        EXPECT_EQ(code.Row + 1, okud.Row);
        EXPECT_EQ(okud.Row + 2, okpo.Row);
        EXPECT_EQ(okud.Column + 1, code.Column);
        EXPECT_EQ(okpo.Column + 1, code.Column);
        EXPECT_GT(code.Column, 3);
        for (int row : {code.Row, okud.Row, okpo.Row}) EXPECT_TRUE(Framed(*book, ws, row, code.Column)) << "row " << row;
        EXPECT_EQ(int(book->Style(ws.Cell(okud.Row, okud.Column)->Style()).HorzAlign), int(HAlignRight));

        // The list's count in words after it, counted by the rules.
        const QString count = c.count ? Scalar(QString::fromUtf8(c.count))
                                      : Scalar(onBooks + (c.selection ? QStringLiteral(" AND OTDEL = '021' AND SUBCOD = ") + group : QString()));
        ASSERT_GT(count.toInt(), 0);
        EXPECT_TRUE(FindCell(ws, S(c.footer) + S(": количество порядковых номеров ") + OCCountInWords(count.toInt())).Row)
            << count.toStdString();

        // The group's and the department's names, as chosen.
        const TFound assets = FindCell(ws, S("Основные средства"), true);
        EXPECT_EQ(assets.Row != 0, c.form == 0);
        const QString assetsLine = assets.Row ? ws.Cell(assets.Row, assets.Column)->Text() : QString();
        const TFound unit = FindCell(ws, S("структурное подразделение"));
        ASSERT_TRUE(unit.Row);
        const TSheetCell* above = ws.Cell(unit.Row - 1, unit.Column);
        if (c.selection) {
            const QString groupName = Scalar(QStringLiteral("SELECT GR_NAME FROM OC_GROUP WHERE COD = ") + group).trimmed();
            ASSERT_FALSE(groupName.isEmpty());
            EXPECT_TRUE(assetsLine.startsWith(S("Основные средства ") + groupName)) << assetsLine.toStdString();
            EXPECT_TRUE(assetsLine.endsWith(S("(группа)"))) << assetsLine.toStdString();
            ASSERT_TRUE(above);
            EXPECT_EQ(above->Text(), Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '021'")).trimmed());
        } else if (c.form == 0) {
            EXPECT_EQ(assetsLine.simplified(), S("Основные средства (группа)"));
            EXPECT_TRUE(!above || above->Text().trimmed().isEmpty());
        }

        // The office program opens the workbook and shows the same texts.
        if (LibreOffice().isEmpty()) continue;
        TempFolder office;
        const QString csv = Convert(xlsx, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), office);
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << csv.toStdString();
        const QString shown = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(shown.contains(company.trimmed())) << shown.toStdString();
        EXPECT_TRUE(shown.contains(S("по ОКПО"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(OCCountInWords(count.toInt()))) << shown.toStdString();
    }
    SetShellOpenProgram(QString());
    SetReportSheetFactory({});
}

// The inventory register (the asset register's kind): a department chosen restricts its rows
// to the department's cards, as its headings say; before, it reached the headings alone.
TEST_F(OCInventoryForms, TheInventoryRegisterHoldsTheChosenDepartmentsCards)
{
    PdfOutput output(QDir(dir.Path()).filePath(QStringLiteral("register.pdf")));
    SetReportOutput(&output);
    const QString department = Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '021'"));
    bool driven = false;
    const auto report = OnModalOver(form.get(), "TOCRepWnd", [&](QWidget* w) {
        auto* wnd = qobject_cast<TOCRepWnd*>(w);
        ASSERT_NE(wnd, nullptr);
        driven = true;
        EXPECT_EQ(wnd->windowTitle(), S("Печать инвентаризационный реестр"));
        wnd->edOtdel->setFocus();
        QTest::keyClicks(wnd->edOtdel, QStringLiteral("021"));
        QTest::keyClick(wnd->edOtdel, Qt::Key_Tab);
        if (wnd->chkOtdel->isChecked())
            QTest::mouseClick(wnd->chkOtdel, Qt::LeftButton, {}, QPoint(8, wnd->chkOtdel->height() / 2));
        prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
        QTest::mouseClick(wnd->PrintBtn, Qt::LeftButton);
        Save(wnd, "oc_inventory_register.png");
        QTest::mouseClick(wnd->CancelBtn, Qt::LeftButton);
    });
    TOCRepWnd::Execute(nullptr, 1);
    SetReportOutput(nullptr);
    ASSERT_TRUE(driven);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    ASSERT_EQ(output.shown, 1);
    EXPECT_EQ(output.params["OTDEL"], S("по отделу ") + department + S("   на дату 31.12.2026"));
    int rows = 0;
    for (const QString& r : output.rows) {
        const QStringList cells = DataCells(r);
        if (cells.size() >= 3 && !cells[1].isEmpty()) ++rows;
    }
    EXPECT_EQ(QString::number(rows), Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE DSPIS IS NULL AND OTDEL = '021'")))
        << ShowReportRows(output.rows);
}

}  // namespace
