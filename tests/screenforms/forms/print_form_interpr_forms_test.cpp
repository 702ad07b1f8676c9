// The print-form interpreter on the real printing layer: a three-page form with a place item
// printed at once to PDF (read back with pdfinfo and pdftotext), and the same form opened in
// the preview "Просмотр" by Print with mode 1, shown and closed by a key.

#include "platform/print/display_list.h"
#include "platform/print/forms/qt_print.h"
#include "platform/print/printer_list.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/forms/mf_preview.h"
#include "screenforms/fw_stream.h"
#include "tableforms/mesto.h"
#include "screenforms/print_form_interpr.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/mas_ob.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// A text field at the rectangle (millimetres) of the runs: plain text, then an item.
TFWElement Field(const QString& name, double top, const QString& text, const QString& item = {}, bool border = false)
{
    // The field holds one paragraph of at most two runs: the plain text and, when an item is
    // given, the item after it. An empty item adds no second run, so the fields of the later pages
    // are plain text only.
    TRichText rich;
    rich.Paragraphs.emplace_back();
    TRichFormat plain;
    plain.HalfPoints = 24;
    rich.Paragraphs.back().Runs.push_back({plain, text});
    if (!item.isEmpty()) {
        // The item run copies the plain run's size and differs by its protected flag and
        // background, which set it apart from literal text.
        TRichFormat guarded = plain;
        guarded.Protected = true;
        guarded.Background = 12632256;
        rich.Paragraphs.back().Runs.push_back({guarded, item});
    }
    TFWElement e;
    e.Header = {QStringLiteral("TWizCtlEditPrt"), name, 0, 0, 0, 0};
    // Rectangle units are 10000 to the millimetre. A top of 5 gives 50000 and a bottom of (5 + 12)
    // * 10000 = 170000, so each field is 12 mm high and runs from 10 to 170 mm across.
    const TFWMmRect r{10 * 10000, qint64(top * 10000), 170 * 10000, qint64((top + 12) * 10000)};
    e.Props.push_back(TPropValue(614, FWMmRectToBytes(r)));
    e.Props.push_back(TPropValue(566, WriteRtf(rich)));
    e.Props.push_back(TPropValue(580, true));
    e.Props.push_back(TPropValue(628, border));
    return e;
}

// The frame reaches 5 mm further out than the fields on both sides. With top 2 and bottom 40 it
// encloses the heading, which lies between 5 and 17 mm.
TFWElement Frame(const QString& name, double top, double bottom)
{
    TFWElement e;
    e.Header = {QStringLiteral("TWizCtlShapePrt"), name, 0, 0, 0, 0};
    const TFWMmRect r{5 * 10000, qint64(top * 10000), 175 * 10000, qint64(bottom * 10000)};
    e.Props.push_back(TPropValue(614, FWMmRectToBytes(r)));
    return e;
}

class PrintFormInterprForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallQtPrint();
        InstallMFPreview();
        // The table DOC and the caption НАИМ given here are the two parts the heading's item
        // «:DOC.НАИМ:» refers to; changing either one breaks that link.
        auto* place = new TMesto(TMName(QString(), QStringLiteral("NAIM"), QString(), QStringLiteral("NAIM"),
                                        QStringLiteral("DOC"), QString(), Q(u"НАИМ")),
                                 0, 0);
        place->Value = TMValue(Q(u"Станок токарный ТВ-16"));
        array.AddMesto(place);
    }
    // Three pages: a heading with the place item on the first, a field on each later page.
    QByteArray ThreePages(double strip)
    {
        // The form is one continuous strip, so a field's page follows from its distance from the
        // top. With a strip of 280 mm the tops are 5, 285 and 565 mm, each 5 mm into its own page.
        TFWForm form;
        form.Form.Header = {QString(), QStringLiteral("Form1"), 0, 0, 600, 800};
        form.Form.Children = {Frame(QStringLiteral("Box"), 2, 40),
                              Field(QStringLiteral("Head"), 5, Q(u"Инвентарная карточка: "), Q(u"«:DOC.НАИМ:»"), true),
                              Field(QStringLiteral("P2"), strip + 5, Q(u"Вторая страница")),
                              Field(QStringLiteral("P3"), 2 * strip + 5, Q(u"Третья страница"))};
        return WriteFWForm(form);
    }
    double Strip()
    {
        // A throwaway interpreter without a place array serves only to measure the page. Papers
        // are refreshed before the height is read, and the height is converted from printer units
        // to millimetres, as the field tops need.
        TPrintFormInterpr probe(nullptr, false, false);
        probe.Printer().RefreshPapers();
        return probe.Printer().PrnToMmY(probe.Printer().PrinterPageHeight());
    }

    // A fixture member, so it outlives the interpreters in the test bodies that hold its address.
    TMasOb array;
    TempFolder dir;
};

}  // namespace

TEST_F(PrintFormInterprForms, AThreePageFormPrintsToPdfWithThePlaceValue)
{
    ScriptedPrompts prompts;
    TPrintFormInterpr interpreter(&array, false, false);
    ASSERT_TRUE(interpreter.ReadForm(ThreePages(Strip())));
    TPrinter& printer = interpreter.Printer().Printer();
    printer.SetPrinterIndex(int(printer.Printers().size()) - 1);  // the PDF entry
    ASSERT_TRUE(printer.IsPdf());
    const QString path = dir.File(QStringLiteral("form.pdf"));
    // Naming the file beforehand lets the printing run without a question, which the empty prompt
    // list at the end confirms.
    printer.OutputFileName = path;
    EXPECT_EQ(interpreter.Print(2, false, {}, false), 1);
    EXPECT_EQ(PdfPages(path), 3);
    const QString first = PdfText(path, 1);
    EXPECT_TRUE(first.contains(Q(u"Станок токарный ТВ-16"))) << first.toStdString();
    // The item's own name must be gone: finding the value alone would not show that the reference
    // was replaced.
    EXPECT_FALSE(first.contains(Q(u"НАИМ")));
    EXPECT_TRUE(PdfText(path, 2).contains(Q(u"Вторая страница")));
    EXPECT_TRUE(PdfText(path, 3).contains(Q(u"Третья страница")));
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
}

// The preview opens on page 1 and pages on; its print button prints the same three pages to
// PDF by a second pass over the laid-out controls.
TEST_F(PrintFormInterprForms, ModeOneOpensThePreviewOnTheFirstPage)
{
    ScriptedPrompts prompts;
    TPrintFormInterpr interpreter(&array, false, false);
    ASSERT_TRUE(interpreter.ReadForm(ThreePages(Strip())));
    TPrinter& printer = interpreter.Printer().Printer();
    printer.SetPrinterIndex(int(printer.Printers().size()) - 1);
    const QString path = dir.File(QStringLiteral("preview.pdf"));
    bool shown = false;
    // Queued before Print is called, because Print does not return while the modal preview is
    // open. The zero timer fires once the preview's event loop runs.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<TMFPreview*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        shown = true;
        preview->resize(900, 760);
        // Lets the resize and repaint take effect before the picture is taken.
        QApplication::processEvents();
        EXPECT_EQ(preview->CurrentPage(), 1);
        preview->grab().save(QStringLiteral("/tmp/w210/preview.png"));
        auto* next = preview->findChild<QToolButton*>(QStringLiteral("sbNext"));
        ASSERT_NE(next, nullptr);
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(preview->CurrentPage(), 2);
        preview->grab().save(QStringLiteral("/tmp/w210/preview2.png"));
        // The answer has to be ready before the click, since no output file name is set here and
        // the printing runs inside the click.
        prompts.AnswerFile(path);
        auto* print = preview->findChild<QToolButton*>(QStringLiteral("PrintButton"));
        ASSERT_NE(print, nullptr);
        QTest::mouseClick(print, Qt::LeftButton);
        // Printing from the preview leaves the viewed page where it was.
        EXPECT_EQ(preview->CurrentPage(), 2);
        // Closes the preview, which lets the waiting Print call return.
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    EXPECT_EQ(interpreter.Print(1, false, {}, false), 1);
    // Guards against a run in which the preview never opened and the checks inside the timer were
    // skipped.
    EXPECT_TRUE(shown);
    EXPECT_EQ(interpreter.PageCount(), 2);
    EXPECT_EQ(PdfPages(path), 3);
    EXPECT_TRUE(PdfText(path, 1).contains(Q(u"Станок токарный ТВ-16")));
    EXPECT_TRUE(PdfText(path, 3).contains(Q(u"Третья страница")));
    EXPECT_TRUE(prompts.AllAnswered());
}
