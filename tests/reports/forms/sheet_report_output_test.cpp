// A report formed into a sheet on the offscreen platform: the dialog "Отчет в формате MS
// Excel" driven by clicks, a template with two header levels, a group and its totals written,
// the workbook saved, opened and read back (cells, typed values, styles, borders, the page
// header and margins); and the rules of the page-number part, the header font codes, the
// margins, the borders by row flags and the number formats as tables.

#include "common/mvalue.h"
#include "platform/os/locations.h"
#include "platform/sheet/forms/sheet_view.h"
#include "platform/sheet/workbook_io.h"
#include "reports/forms/sheet_form.h"
#include "reports/forms/sheet_report_output.h"
#include "reports/forms/xl_pro_form.h"
#include "reports/prt_info.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Pending layout and paint events are processed before the grab, so the picture shows the widget
// in its current state. The result of the save is dropped: a picture that cannot be written does
// not fail the test.
void Shoot(QWidget& w, const char* name)
{
    const QString dir = QDir::temp().filePath("tramin-shots");
    QDir().mkpath(dir);
    QApplication::processEvents();
    w.grab().save(dir + '/' + name + ".png");
}

// A modal dialog blocks its caller, so the driver has to be armed beforehand: the timer keeps
// ticking inside the dialog's own event loop and finds the dialog there by its type. The returned
// flag becomes true once a dialog of type D was met, which lets the caller tell a driven dialog
// from one that did not open.
template <class D>
std::shared_ptr<bool> WhenModal(std::function<void(D&)> drive)
{
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ran, drive] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        // Stopped before anything else, because the wait for activation and the driver process
        // events themselves, and another tick would start a second run on the same dialog. The
        // deletion is deferred since this lambda belongs to the timer's connection and is still
        // running.
        timer->stop();
        timer->deleteLater();
        *ran = true;
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        QApplication::processEvents();
        drive(*d);
        // A driver that leaves the dialog open would keep the caller blocked in the modal loop, so
        // it is closed here as a cancel.
        if (d->isVisible()) d->reject();
    });
    timer->start();
    return ran;
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// QTest::keyClicks maps characters to key codes for Latin text only. Cyrillic letters are
// therefore sent one by one as an unknown key that carries the character as its text.
void TypeKeys(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128) QTest::keyClicks(w, QString(ch));
        else QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QApplication::processEvents();
}

// The old text is removed by key presses rather than setText, so the edit reports the change as a
// user's edit. With an empty text the box is just cleared.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeKeys(edit, text);
}

class SheetReport : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        previousDir_ = QDir::currentPath();
        // A file name typed without a folder resolves against the current directory, so the
        // workbooks of these tests land in the fixture's own directory. The previous directory is
        // kept for TearDown.
        QDir::setCurrent(dir.Path());
        QFile script(dir.File(QStringLiteral("opener.sh")));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" > '%1.tmp'\nmv '%1.tmp' '%1'\n").arg(Record()).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetShellOpenProgram(script.fileName());
        InstallSheetExport();

        TTblInfo info;
        Describe(info, "MOVES");
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "GR", 1, 5);
        AddField(info, "NAIM", 1, 20);
        AddField(info, "SUMMA", 0, 15, 2);
        MakeTable(info, {{1, "A", "Станок", 10.0},
                         {2, "A", "Станок", 20.5},
                         {3, "A", "Пресс", 4.0},
                         {4, "B", "Пресс", 100.0},
                         {5, "B", "Пресс", -1.25},
                         {6, "C", "Кран", 7.0}});
        TXRInfo& t = *report.Info;
        t.Alias = "MOVES_REP";
        t.SourceKind = 0;
        t.TableAlias = "MOVES";
        // The rows are ordered by ID, not by the group expression GR. The groups come out whole
        // because the IDs 1-3, 4-5 and 6 already follow A, B and C; a row of A with ID 7 would not
        // join the first group.
        t.SortFields = "ID";
        t.HasTitle = 1;
        t.TitleText = {"Ведомость движения"};
        t.HasPageHeader = 1;
        // The three spaces matter: they separate the text that goes into the sheet from the part
        // around the page number, which goes into the printed page header.
        t.PageHeaderText = {"«НАЗВАНИЕ_ОТЧЕТА»,   страница «НОМЕР_СТР»/«НОМЕР_ФРАГМ»"};
        t.HasPageFooter = 1;
        t.PageFooterText = {"Лист «НОМЕР_СТР» & подписи"};
        t.HasFooter = 1;
        t.FooterText = {"Конец"};
        // Two header levels: the code over both rows, "Движение" over the name and the sum.
        Leaf(*t.Header, "CID", "Код", "ID", 0, {});
        TXRHeaderItem* move = t.Header->AddChild();
        move->Id = "MOVE";
        move->CaptionText = "Движение";
        Leaf(*move, "CNAIM", "Наименование", "NAIM", 1, {});
        // The semicolon in the caption becomes a line break in the sheet. The column is kept
        // because the group's total line below must refer to this very object.
        summa = Leaf(*move, "CSUM", "Сумма;руб.", "SUMMA", 0, "0.00");
        TXRGroup* g = t.Groups->Add();
        g->Id = "G";
        g->Name = "По группе";
        g->Expression = "GR";
        TXRTotalLine* l = g->AddLine();
        l->Id = "F";
        l->Name = "F";
        l->LineKind = 1;
        l->AddItem(summa)->Name = "F";
        t.Caption = "Движение ОС";
    }
    // The factory, the grid export and the opener are set outside the fixture object, so they are
    // cleared here or the next test in the process would start with them. The current directory is
    // restored before the base fixture finishes.
    void TearDown() override
    {
        SetReportSheetFactory({});
        TfWndServices().ExportGridToSheet = {};
        SetShellOpenProgram(QString());
        QDir::setCurrent(previousDir_);
        XTableTest::TearDown();
    }
    // Builds one bottom-level header item with its column. The column is returned so that a total
    // can be tied to it; an empty format leaves the number format to the output's default.
    TXRColumn* Leaf(TXRHeaderItem& parent, const QString& id, const QString& caption, const QString& field, quint8 type,
                    const QString& format)
    {
        TXRHeaderItem* item = parent.AddChild();
        item->Id = id;
        item->CaptionText = caption;
        TXRColumn* c = item->Column();
        c->ValueSource = 0;
        c->FieldName = field;
        c->ValueType = type;
        c->Format = format;
        return c;
    }
    QString Record() const { return dir.File(QStringLiteral("opened.txt")); }
    // The opener runs as a separate process, so its record may appear late: it is polled for up to
    // 5 seconds, and a timeout gives an empty string. The record is removed after reading, so a
    // later call cannot take an old path for a new one.
    QString Opened()
    {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(Record()) && timer.elapsed() < 5000) QThread::msleep(10);
        QFile f(Record());
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QString line = QString::fromUtf8(f.readAll()).trimmed();
        f.close();
        f.remove();
        return line;
    }
    // The driver is armed before Build, which does not return until the dialog is closed. The
    // result is Build's own: true when the report was formed, false after a cancel. The check of
    // the flag catches a Build that returned without showing the dialog.
    bool Form(const std::function<void(TfrmXLPro&)>& drive)
    {
        report.SetInfo(*report.Info);
        report.OutputKind = 1;
        auto ran = WhenModal<TfrmXLPro>(drive);
        const bool built = report.Build();
        EXPECT_TRUE(*ran);
        return built;
    }

    ScriptedPrompts prompts;
    TXReport report;
    // Borrowed from the header item created in SetUp; the fixture does not delete it.
    TXRColumn* summa = nullptr;
    QString previousDir_;
};

INSTANTIATE_TEST_SUITE_P(Drivers, SheetReport, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

}  // namespace

// The expected layout by sheet rows: 1 title, 2 rest of the page header, 3 empty, 4-5 header
// levels, 6 column numbers, 7-9 group A, 10 its total, 11-12 group B, 13 its total, 14 group C, 15
// its total, 16-17 empty, 18 footer. An extra row anywhere shifts all the checks below it.
TEST_P(SheetReport, ATemplateWithTwoHeaderLevelsAGroupAndTotalsIsWrittenSavedAndOpened)
{
    ASSERT_TRUE(Form([&](TfrmXLPro& d) {
        EXPECT_EQ(d.windowTitle(), "Отчет в формате MS Excel");
        EXPECT_EQ(d.Label1->text(), "Вставить отчет");
        EXPECT_EQ(d.chbShowCaption->text(), "заголовок отчета");
        for (QCheckBox* b : {d.chbShowCaption, d.chbShowPgHead, d.chbShowPgFooter, d.chbShowFooter}) {
            EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
            EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
        }
        EXPECT_EQ(d.edFile->text(), "MOVES_REP.xlsx");
        // The name is typed without an extension and the box is left with Tab; the workbook is
        // expected below as "отчет.xlsx", so the suffix has to be added on the way.
        Retype(d.edFile, "отчет");
        QTest::keyClick(d.edFile, Qt::Key_Tab);
        Retype(d.cbSheets->lineEdit(), "Движение");
        Shoot(d, "xlpro_report");
        Click(d.BitBtn1);
    }));
    // The cast serves the picture alone: if the output is of another type, the checks of the file
    // still run.
    if (auto* out = dynamic_cast<TSheetReportOutput*>(report.Sheet.get())) {
        out->Form().resize(900, 520);
        Shoot(out->Form(), "sheet_report");
    }
    EXPECT_EQ(report.Show(), 0);
    const QString file = QDir(dir.Path()).absoluteFilePath("отчет.xlsx");
    // The opener must get an absolute path although a bare name was typed.
    EXPECT_EQ(Opened(), file);
    std::unique_ptr<TWorkbook> book = ReadXlsx(file);
    ASSERT_EQ(book->SheetCount(), 1);
    const TWorksheet& s = book->Sheet(0);
    EXPECT_EQ(s.Name(), "Движение");
    auto text = [&](int r, int c) { return s.Cell(r, c) ? s.Cell(r, c)->Text() : QStringLiteral("<none>"); };
    // A style is looked up by position through the workbook's style table and needs no cell
    // object, so the formatting of blank positions, such as the first column of the totals, can be
    // checked too.
    auto style = [&](int r, int c) -> const TCellStyle& { return book->Style(s.StyleAt(r, c)); };

    // The title, with the page header's rest after it, and an empty row.
    EXPECT_EQ(text(1, 1), "Ведомость движения");
    // The report name in the page header gives "Движение ОС", and the comma after it stays. The
    // page number part is cut out of the line, and trimming takes off the spaces left before it.
    EXPECT_EQ(text(2, 1).trimmed(), "Движение ОС,");
    EXPECT_EQ(s.Cell(3, 1), nullptr);
    // The title font (the workbook's default face and size are read back as no face).
    EXPECT_TRUE(style(1, 1).Font.Name.isEmpty() || style(1, 1).Font.Name == "Arial");
    EXPECT_FALSE(style(1, 1).Font.Bold);
    // The header: "Код" down both rows, "Движение" centred across its two columns, the
    // two-line caption wrapped in its cell, then the column numbers.
    EXPECT_EQ(text(4, 1), "Код");
    EXPECT_EQ(style(5, 1).Bottom.Style, 2);
    EXPECT_EQ(text(4, 2), "Движение");
    EXPECT_EQ(style(4, 2).HorzAlign, HAlignCenterAcross);
    EXPECT_EQ(style(4, 3).HorzAlign, HAlignCenterAcross);
    EXPECT_EQ(text(5, 2), "Наименование");
    EXPECT_EQ(text(5, 3), "Сумма\nруб.");
    EXPECT_TRUE(style(5, 3).WordWrap);
    EXPECT_FALSE(style(4, 2).WordWrap);
    EXPECT_EQ(style(5, 3).Pattern, 1);
    EXPECT_EQ(style(5, 3).PatternColor, 0xFFFFC8u);
    EXPECT_TRUE(style(5, 3).Font.Bold);
    EXPECT_GT(s.RowHeight(5), 20);  // two lines
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(s.Cell(6, n), nullptr);
        EXPECT_DOUBLE_EQ(s.Cell(6, n)->Number(), n);
        EXPECT_EQ(style(6, n).HorzAlign, HAlignCenter);
    }
    // The outer edge of the whole header, the row of column numbers included, has style 5. Each
    // side is read at a cell on that side: top in row 4, bottom in row 6, left in column 1, right
    // in column 3.
    EXPECT_EQ(style(4, 1).Top.Style, 5);
    EXPECT_EQ(style(6, 1).Bottom.Style, 5);
    EXPECT_EQ(style(6, 1).Left.Style, 5);
    EXPECT_EQ(style(6, 3).Right.Style, 5);
    EXPECT_EQ(style(5, 2).Top.Style, 2);  // the medium outline of an item inside

    // The rows: typed values with their formats, the group's totals under them.
    struct Row {
        int row;
        const char* code;
        const char* name;
        double sum;
    } rows[] = {{7, "1", "Станок", 10}, {8, "2", "Станок", 20.5}, {9, "3", "Пресс", 4},
                {11, "4", "Пресс", 100}, {12, "5", "Пресс", -1.25}, {14, "6", "Кран", 7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        ASSERT_NE(s.Cell(r.row, 1), nullptr);
        EXPECT_EQ(s.Cell(r.row, 1)->Kind(), TCellKind::Number);
        EXPECT_EQ(QString::number(s.Cell(r.row, 1)->Number()), QString::fromUtf8(r.code));
        // A code without a format shows as the printed report shows it ("1"), not as an amount.
        EXPECT_EQ(style(r.row, 1).NumberFormat, QString());
        EXPECT_EQ(text(r.row, 2), QString::fromUtf8(r.name));
        EXPECT_EQ(style(r.row, 2).HorzAlign, HAlignLeft);
        EXPECT_TRUE(style(r.row, 2).WordWrap);
        EXPECT_DOUBLE_EQ(s.Cell(r.row, 3)->Number(), r.sum);
        // The column's format "0.00" is written out as three sections, for positive, negative and
        // zero values, by the rule tabled in the test of number formats below.
        EXPECT_EQ(style(r.row, 3).NumberFormat, "0.00;-0.00;0.00");
        EXPECT_EQ(style(r.row, 3).HorzAlign, HAlignRight);
        EXPECT_EQ(style(r.row, 1).Left.Style, 1);
        EXPECT_EQ(style(r.row, 3).Right.Style, 1);
    }
    // Sums by group: 10 + 20.5 + 4 = 34.5 for A, 100 - 1.25 = 98.75 for B and 7 for C. Each stands
    // in the row right after the last row of its group.
    struct Total {
        int row;
        double sum;
    } totals[] = {{10, 34.5}, {13, 98.75}, {15, 7}};
    for (const Total& t : totals) {
        SCOPED_TRACE(t.row);
        ASSERT_NE(s.Cell(t.row, 3), nullptr);
        EXPECT_DOUBLE_EQ(s.Cell(t.row, 3)->Number(), t.sum);
        EXPECT_TRUE(style(t.row, 3).Font.Bold);
        EXPECT_FALSE(style(t.row, 3).WordWrap);
        EXPECT_TRUE(!s.Cell(t.row, 1) || s.Cell(t.row, 1)->IsEmpty());  // the empty range before the item
        EXPECT_TRUE(style(t.row, 1).Font.Bold);
    }
    // Two empty rows, then the report footer.
    EXPECT_EQ(s.Cell(16, 1), nullptr);
    EXPECT_EQ(s.Cell(17, 1), nullptr);
    EXPECT_EQ(text(18, 1), "Конец");

    // The page: margins of 5 mm, the top one for the header line; the page number in the
    // header, the footer's "&" kept as a character.
    const TPageSetup& page = s.PageSetup();
    // Margins are inches rounded to two decimals: 5 / 25.4 = 0.197 gives 0.2, and the top one,
    // 0.79, is what 20 mm gives (20 / 25.4 = 0.787).
    EXPECT_DOUBLE_EQ(page.LeftMargin, 0.2);
    EXPECT_DOUBLE_EQ(page.RightMargin, 0.2);
    EXPECT_DOUBLE_EQ(page.BottomMargin, 0.2);
    EXPECT_DOUBLE_EQ(page.TopMargin, 0.79);
    EXPECT_FALSE(page.GridLines);
    // From "страница «НОМЕР_СТР»/«НОМЕР_ФРАГМ»" the page number becomes the code &P, and the
    // fragment number goes away together with its slash.
    EXPECT_EQ(page.Header, "&L&\"Arial,Regular\"&10страница &P");
    EXPECT_EQ(page.Footer, "&L&\"Arial,Regular\"&10Лист &P && подписи");
    EXPECT_GT(s.ColumnWidth(2), 12 * 1.25 - 0.01);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join('\n').toStdString();
}

// One report goes through three formations: a cancel, a refused sheet name and a formation without
// a file. Answers are queued before the click that raises the prompt, because the prompt is
// answered while that click is still being handled.
TEST_P(SheetReport, CancelAndAnUnusableNameStopTheFormation)
{
    EXPECT_FALSE(Form([&](TfrmXLPro& d) { Click(d.BitBtn2); }));
    EXPECT_EQ(report.State, 6);
    EXPECT_EQ(report.Show(), 0);
    EXPECT_TRUE(QDir(dir.Path()).entryList({"*.xlsx"}).isEmpty());
    // A sheet name the workbook cannot take keeps the dialog; the cancel then stops.
    prompts.Answer(mrOk, "Недопустимое имя страницы: итог?");
    bool stayed = false;
    EXPECT_FALSE(Form([&](TfrmXLPro& d) {
        Retype(d.cbSheets->lineEdit(), "итог?");
        Click(d.BitBtn1);
        // Visibility has to be read inside the driver: by the time Form returns, the dialog is
        // closed whichever button did it. The second click ends the run, with Build returning
        // false.
        stayed = d.isVisible();
        Click(d.BitBtn2);
    }));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(prompts.AllAnswered());
    // Without a file the preview question; "Нет" leaves nothing behind.
    prompts.Answer(mrNo, "предпросмотра");
    // Asserted rather than expected, because the Show below is meant to act on a report that was
    // really formed.
    ASSERT_TRUE(Form([&](TfrmXLPro& d) {
        Retype(d.edFile, "");
        QTest::keyClick(d.edFile, Qt::Key_Tab);
        Click(d.BitBtn1);
    }));
    EXPECT_EQ(report.Show(), 0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(QDir(dir.Path()).entryList({"*.xlsx"}).isEmpty());
}

TEST(SheetReportRules, ThePageNumberPartAndItsTextInTheSheetHeader)
{
    // The part spreads from the page number to both sides until two or more spaces or the end of
    // the line; single spaces stay inside. In the first line «НАЗВАНИЕ_ОТЧЕТА», the comma and
    // three spaces take positions 0-20, so it starts at 21, and its length is 9 + 11 + 1 + 13 =
    // 34. Line and start count from zero, and the name is also found in English and lower case.
    const struct {
        QStringList lines;
        int line, start, length;
    } parts[] = {
        {{"«НАЗВАНИЕ_ОТЧЕТА»,   страница «НОМЕР_СТР»/«НОМЕР_ФРАГМ»"}, 0, 21, 34},
        {{"Шапка", "Стр. «page_num»  справа"}, 1, 0, 15},
        {{"без номера"}, -1, 0, 0},
        {{"a  b «НОМЕР_СТР» c   d"}, 0, 3, 15},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.lines.join('|').toStdString());
        const TPageNumberPart part = FindPageNumberPart(p.lines);
        EXPECT_EQ(part.Line, p.line);
        if (part.Line < 0) continue;
        EXPECT_EQ(part.Start, p.start);
        EXPECT_EQ(part.Length, p.length);
    }
    // Answers "4" to one formula, quotes included, and "?" to anything else. A page or fragment
    // name handed to the evaluator would therefore leave a "?" in the result.
    auto evaluate = [](const QString& f) { return f == "«2*2»" ? QStringLiteral("4") : QStringLiteral("?"); };
    // A fragment number is dropped with the separator before it, a plain "&" is doubled so that it
    // does not start a code, and an opening quote without its pair stays as text.
    const struct {
        const char* text;
        const char* sheet;
    } texts[] = {
        {"страница «НОМЕР_СТР»/«НОМЕР_ФРАГМ»", "страница &P"},
        {"стр. «PAGE_NUM» - «FRAGM_NUM» из «2*2»", "стр. &P из 4"},
        {"A & B «НОМЕР_СТР»", "A && B &P"},
        {"без формулы «", "без формулы «"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(SheetPageText(QString::fromUtf8(t.text), u'«', u'»', evaluate), QString::fromUtf8(t.sheet)) << t.text;
}

TEST(SheetReportRules, FontCodesMarginsAndNumberFormats)
{
    // Bold and italic move from separate codes into the style after the font name, with "Regular"
    // when neither is set. Underline and strikeout stay codes but follow the font, and the ending
    // "Cyr", in either case, is dropped from the name.
    const struct {
        const char* code;
        const char* sheet;
    } codes[] = {
        {"&L&\"Arial Cyr\"&10", "&L&\"Arial,Regular\"&10"},
        {"&L&B&I&U&\"Arial Cyr\"&10", "&L&\"Arial,Bold Italic\"&U&10"},
        {"&L&S&\"Times New Roman CYR\"&8", "&L&\"Times New Roman,Regular\"&S&8"},
        {"&L&B&\"Courier\"&12", "&L&\"Courier,Bold\"&12"},
    };
    for (const auto& c : codes) EXPECT_EQ(SheetHeaderFontCode(QString::fromUtf8(c.code)), QString::fromUtf8(c.sheet));
    // With no print margins: 0.75 at the left, 1.0 at the top and bottom, 0 at the right.
    EXPECT_DOUBLE_EQ(SheetMarginInches(0, 0.75), 0.75);
    EXPECT_DOUBLE_EQ(SheetMarginInches(0, 0), 0);
    // A margin that is set wins over the default in the second argument: 20 / 25.4 = 0.787 gives
    // 0.79, and 25 / 25.4 = 0.984 gives 0.98.
    EXPECT_DOUBLE_EQ(SheetMarginInches(20, 1.0), 0.79);
    EXPECT_DOUBLE_EQ(SheetMarginInches(25, 1.0), 0.98);
    // With a main format, an empty negative one becomes the main with a minus and an empty zero
    // one repeats the main. Without a main format, the zero format is kept only beside a negative
    // one.
    const struct {
        const char *main, *negative, *zero, *format;
    } formats[] = {
        {"", "", "", ";;"},
        {"", "", "-", ";;"},  // a zero format alone is dropped
        {"", "(0)", "-", ";(0);-"},
        {"0.00", "", "", "0.00;-0.00;0.00"},
        {"#,##0", "[Red]-#,##0", "", "#,##0;[Red]-#,##0;#,##0"},
    };
    for (const auto& f : formats)
        EXPECT_EQ(ReportNumberFormat(f.main, f.negative, f.zero), QString::fromUtf8(f.format)) << f.main << f.zero;
}

TEST(SheetReportRules, TheBordersOfACellFollowTheRowFlags)
{
    ScriptedPrompts prompts;
    TXReport report;
    for (const char* c : {"A", "B", "C"}) {
        TXRHeaderItem* item = report.Header->Root->AddChild();
        item->Id = c;
        item->CaptionText = c;
        item->Column();
    }
    // No report is built here, so the number of visible columns is set by hand. It makes column 3
    // the right edge of the report, which the cases about edges depend on.
    report.Columns->VisibleCount = 3;
    TSheetReportOutput out;
    const TPrnFont& font = report.GetPrtInfo()->Fonts[pfData];
    // The rf values are bit numbers, so each is shifted into a mask. A thick line wins over a thin
    // one on the same side. No frame takes away the lines at columns 1 and 3 and keeps inner ones;
    // no separators does the opposite; switching the vertical lines off removes both.
    struct Case {
        const char* what;
        quint16 flags;
        bool vertLines;
        int first, last;
        int top, bottom, left, right;
    } cases[] = {
        {"plain", 0, true, 1, 1, 0, 0, 1, 1},
        {"thin above and below", (1 << rfThinAbove) | (1 << rfThinBelow), true, 2, 2, 2, 2, 1, 1},
        {"thin and thick above: thick", (1 << rfThinAbove) | (1 << rfBoldAbove), true, 2, 2, 5, 0, 1, 1},
        {"thick below", 1 << rfBoldBelow, true, 3, 3, 0, 5, 1, 1},
        {"no frame at the report's edges", 1 << rfNoFrame, true, 1, 3, 0, 0, 0, 0},
        {"no frame, an inner cell", 1 << rfNoFrame, true, 2, 2, 0, 0, 1, 1},
        {"no separators, an inner cell", 1 << rfNoSeparators, true, 2, 2, 0, 0, 0, 0},
        {"no separators, at the edges", 1 << rfNoSeparators, true, 1, 3, 0, 0, 1, 1},
        {"no vertical lines", 0, false, 1, 3, 0, 0, 0, 0},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.RowFlags = c.flags;
        report.GetPrtInfo()->VertLines = c.vertLines;
        // Each case writes to a row of its own, so borders left by an earlier case cannot satisfy
        // a later one.
        out.PutSheetCell(report, row, c.first, c.last, TMValue(12.5), 1, font, true, QString());
        const TWorksheet& s = out.Form().Model().Sheet();
        const TWorkbook& b = out.Form().Workbook();
        // For a range of several cells the left border belongs to the first cell and the right one
        // to the last, so each side is read from its own end.
        EXPECT_EQ(b.Style(s.StyleAt(row, c.first)).Top.Style, c.top);
        EXPECT_EQ(b.Style(s.StyleAt(row, c.last)).Bottom.Style, c.bottom);
        EXPECT_EQ(b.Style(s.StyleAt(row, c.first)).Left.Style, c.left);
        EXPECT_EQ(b.Style(s.StyleAt(row, c.last)).Right.Style, c.right);
        // Right alignment: the value in the last cell, in the standard format (no format given).
        ASSERT_NE(s.Cell(row, c.last), nullptr);
        EXPECT_DOUBLE_EQ(s.Cell(row, c.last)->Number(), 12.5);
        EXPECT_EQ(b.Style(s.StyleAt(row, c.last)).NumberFormat, QString());
        ++row;
    }
    // An integer gets the "Целый" format, a blank text writes nothing but the frame.
    report.RowFlags = 0;
    // Centred over columns 1-3, the value goes into the middle one, column 2. The format ";;",
    // three empty sections, counts as no format, so the integer falls back to "0".
    out.PutSheetCell(report, row, 1, 3, TMValue(7), 2, font, false, ";;");
    const TWorksheet& s = out.Form().Model().Sheet();
    EXPECT_EQ(s.Cell(row, 2)->Kind(), TCellKind::Number);
    EXPECT_EQ(out.Form().Workbook().Style(s.StyleAt(row, 2)).NumberFormat, "0");
    EXPECT_EQ(out.Form().Workbook().Style(s.StyleAt(row, 2)).HorzAlign, HAlignCenter);
    out.PutSheetCell(report, row + 1, 1, 1, TMValue(QStringLiteral("  ")), 0, font, true, QString());
    // The cell object exists but holds no value: two spaces count as blank text.
    EXPECT_EQ(s.Cell(row + 1, 1)->Kind(), TCellKind::Empty);
}
