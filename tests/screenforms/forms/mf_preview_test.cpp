// The preview "Просмотр" of a printed form's pages, driven by keys and clicks: the zoom typed,
// chosen and clicked (held within 20 to 800 %), paging past the last page, Escape, printing
// three pages and one page to PDF (read back with pdfinfo and pdftotext), a page source that
// fails mid-print, and the caller's settings left as they were.

#include "platform/base/exception.h"
#include "platform/print/display_list.h"
#include "platform/print/forms/qt_print.h"
#include "platform/print/printer_list.h"
#include "screenforms/forms/mf_preview.h"
#include "screenforms/page_proc.h"
#include "screenforms/wiz_printer.h"
#include "support/modal_window.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// A page source of `count` pages, each with its number and a frame; it records what it is
// asked, and raises at page `failAt` while forming for the printer.
struct TestPages {
    explicit TestPages(int count) : count(count)
    {
        for (int i = 1; i <= count; ++i) {
            TDisplayList page;
            TDrawFont font;
            font.Face = QStringLiteral("DejaVu Sans");
            font.Size = 14;
            page.AddText(QPointF(0, 0), font, QStringLiteral("Страница %1 из %2").arg(i).arg(count));
            page.AddRule(QRectF(0, 24, 400, 1));
            page.AddText(QPointF(0, 30), font, QStringLiteral("Инвентарная карточка учета основных средств"));
            pages.push_back(page);
        }
    }
    static void Proc(void* owner, TWizPrinter&, int& page, const TDisplayList** place)
    {
        auto* self = static_cast<TestPages*>(owner);
        self->asked << page;
        if (page == -1) self->forPrinter = true;
        if (page == 0) self->forPrinter = false;
        if (page <= 0) return;
        if (self->forPrinter && page == self->failAt) throw Exception(QStringLiteral("Ошибка формирования страницы"));
        if (!self->forPrinter && page == self->failOnScreenAt) throw Exception(QStringLiteral("Страница не сформирована"));
        if (page == self->stopAt) throw EAbort();
        if (page > self->count) page = self->count;
        if (place) *place = &self->pages[size_t(page - 1)];
    }

    int count;
    int failAt = 0;
    int failOnScreenAt = 0;
    int stopAt = 0;  // the source ends its pass there (it has told the user itself)
    bool forPrinter = false;
    std::vector<TDisplayList> pages;
    QList<int> asked;
};

class MFPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallQtPrint();
        settings.RefreshPapers();
    }

    // The preview over `pages`, shown at a fixed size.
    std::unique_ptr<TMFPreview> Open(TestPages& pages)
    {
        auto form = std::make_unique<TMFPreview>(nullptr, &TestPages::Proc, &pages, settings);
        form->resize(900, 700);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    static QComboBox* Zoom(TMFPreview& f) { return f.findChild<QComboBox*>(QStringLiteral("cbScale")); }
    static void Type(TMFPreview& f, const QString& text)
    {
        QLineEdit* edit = Zoom(f)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static void Click(TMFPreview& f, const char* name)
    {
        auto* b = f.findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    TWizPrinter settings{QStringLiteral("Инвентарная карточка")};
    TempFolder dir;
};

}  // namespace

TEST_F(MFPreview, OpensOnTheFirstPageAtThreeQuartersWithItsToolBar)
{
    TestPages pages(3);
    auto f = Open(pages);
    EXPECT_EQ(f->windowTitle(), Q(u"Просмотр"));
    EXPECT_EQ(f->CurrentPage(), 1);
    EXPECT_EQ(f->Zoom(), 75);
    EXPECT_EQ(Zoom(*f)->currentText(), QStringLiteral("75%"));
    QStringList items;
    for (int i = 0; i < Zoom(*f)->count(); ++i) items << Zoom(*f)->itemText(i);
    EXPECT_EQ(items, (QStringList{"200%", "150%", "100%", "75%", "50%", "20%"}));
    const char* names[] = {"PrintButton", "sbNext", "sbPrev", "sbClose"};
    const QStringList texts{Q(u"Печать"), Q(u"Следующая"), Q(u"Предыдущая"), Q(u"Выход")};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f->findChild<QToolButton*>(QLatin1String(names[i]))->text(), texts[i]);
    EXPECT_EQ(f->findChild<QToolButton*>(QStringLiteral("PrintButton"))->palette().color(QPalette::ButtonText),
              QColor(Qt::red));
    // The sheet is the A4 page at 75 % of its screen size.
    QWidget* sheet = f->findChild<QWidget*>(QStringLiteral("PVPanel"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), QSize(settings.PageWidth(false) * 75 / 100, settings.PageHeight(false) * 75 / 100));
    EXPECT_EQ(sheet->y(), 16);
    auto* area = f->findChild<QScrollArea*>(QStringLiteral("sbPV"));
    // Wider than the sheet: it is centred.
    EXPECT_EQ(sheet->x(), (area->viewport()->width() - sheet->width()) / 2);
    f->grab().save(QStringLiteral("/tmp/w207/preview.png"));
}

TEST_F(MFPreview, AZoomTypedOrChosenIsHeldWithin20And800Percent)
{
    TestPages pages(1);
    auto f = Open(pages);
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {{"1000", "800%"}, {"5%", "20%"}, {"120%", "120%"}, {" 99.6 % ", "100%"}, {"250", "250%"}};
    for (const Case& c : cases) {
        Type(*f, QLatin1String(c.typed));
        EXPECT_EQ(Zoom(*f)->currentText(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(QString::number(f->Zoom()) + u'%', QLatin1String(c.shown)) << c.typed;
        // Enter leaves the box.
        EXPECT_FALSE(Zoom(*f)->lineEdit()->hasFocus()) << c.typed;
    }
    {
        ScriptedPrompts prompts;
        prompts.Answer(1);
        Type(*f, QStringLiteral("12x"));
        EXPECT_EQ(prompts.Texts(), QStringList{Q(u"Неверное значение масштаба: 12x")});
        EXPECT_EQ(f->Zoom(), 250);
        EXPECT_EQ(Zoom(*f)->currentText(), QStringLiteral("250%"));
    }
    // A choice from the list (the arrow keys confirm it) applies at once.
    Zoom(*f)->lineEdit()->setFocus();
    Zoom(*f)->setCurrentIndex(0);
    QTest::keyClick(Zoom(*f), Qt::Key_Down);
    EXPECT_EQ(f->Zoom(), 150);
    // Escape in the box only leaves it; the text shows the zoom again.
    QTest::keyClicks(Zoom(*f)->lineEdit(), QStringLiteral("7"));
    QTest::keyClick(Zoom(*f)->lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Zoom(), 150);
    EXPECT_EQ(Zoom(*f)->currentText(), QStringLiteral("150%"));
}

TEST_F(MFPreview, ALeftClickZoomsInAtThePointAndAnyOtherOut)
{
    TestPages pages(1);
    auto f = Open(pages);
    QWidget* box = f->findChild<QWidget*>(QStringLiteral("PaintBox"));
    auto* area = f->findChild<QScrollArea*>(QStringLiteral("sbPV"));
    ASSERT_NE(box, nullptr);
    Type(*f, QStringLiteral("750"));
    const QPoint at(1500, 2000);
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
    EXPECT_EQ(f->Zoom(), 800);
    EXPECT_EQ(box->width(), settings.PageWidth(false) * 8);
    const QSize client = area->viewport()->size();
    EXPECT_EQ(area->verticalScrollBar()->value(), std::min(at.y() - client.height() / 2, area->verticalScrollBar()->maximum()));
    EXPECT_EQ(area->horizontalScrollBar()->value(), at.x() - client.width() / 2);
    // Narrower than the sheet: it starts 16 pixels from the left of the scroll range.
    EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("PVPanel"))->x(), 16);

    Type(*f, QStringLiteral("50"));
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(f->Zoom(), 20);
    QTest::mouseClick(box, Qt::MiddleButton, {}, QPoint(10, 10));
    EXPECT_EQ(f->Zoom(), 20);
    // Wider than the sheet: it is centred.
    QWidget* sheet = f->findChild<QWidget*>(QStringLiteral("PVPanel"));
    EXPECT_EQ(sheet->x(), (area->viewport()->width() - sheet->width()) / 2);
}

TEST_F(MFPreview, NextOnTheLastPageKeepsThePageAndPreviousStopsAtTheFirst)
{
    TestPages pages(3);
    auto f = Open(pages);
    Click(*f, "sbNext");
    Click(*f, "sbNext");
    EXPECT_EQ(f->CurrentPage(), 3);
    pages.asked.clear();
    Click(*f, "sbNext");
    EXPECT_EQ(f->CurrentPage(), 3);
    // Page 4 was asked and moved back to the last one.
    EXPECT_TRUE(pages.asked.contains(4));
    Click(*f, "sbPrev");
    Click(*f, "sbPrev");
    Click(*f, "sbPrev");
    EXPECT_EQ(f->CurrentPage(), 1);
}

TEST_F(MFPreview, EscapeAndExitCloseTheWindow)
{
    TestPages pages(1);
    auto f = Open(pages);
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    auto g = Open(pages);
    Click(*g, "sbClose");
    EXPECT_FALSE(g->isVisible());
}

TEST_F(MFPreview, PrintsEveryPageToPdfAndFormsTheShownPagesAgainForTheScreen)
{
    settings.Printer().SetPrinterIndex(int(settings.Printer().Printers().size()) - 1);  // the PDF entry
    ASSERT_TRUE(settings.Printer().IsPdf());
    settings.RefreshPapers();
    for (int count : {3, 1}) {
        SCOPED_TRACE(count);
        TestPages pages(count);
        auto f = Open(pages);
        if (count == 3) Click(*f, "sbNext");
        const QString path = dir.Path() + QStringLiteral("/pages%1.pdf").arg(count);
        ScriptedPrompts prompts;
        prompts.AnswerFile(path);
        QApplication::processEvents();
        pages.asked.clear();
        Click(*f, "PrintButton");
        EXPECT_EQ(PdfPages(path), count);
        const QString text = PdfText(path);
        for (int i = 1; i <= count; ++i) EXPECT_TRUE(text.contains(QStringLiteral("Страница %1 из %2").arg(i).arg(count))) << i;
        // Printer pages from -1, one beyond the last; then the screen's up to the shown one.
        QList<int> expected{-1};
        for (int i = 1; i <= count + 1; ++i) expected << i;
        expected << 0 << 1;
        if (count == 3) expected << 2;
        EXPECT_EQ(pages.asked, expected);
        EXPECT_EQ(f->CurrentPage(), count == 3 ? 2 : 1);
    }
}

TEST_F(MFPreview, AFailingPageAbortsThePrintLeavesNoFileAndThePreviewUsable)
{
    settings.Printer().SetPrinterIndex(int(settings.Printer().Printers().size()) - 1);
    settings.RefreshPapers();
    TestPages pages(3);
    pages.failAt = 2;
    auto f = Open(pages);
    const QString path = dir.Path() + QStringLiteral("/failed.pdf");
    ScriptedPrompts prompts;
    prompts.AnswerFile(path).Answer(1, QStringLiteral("Ошибка формирования"));
    Click(*f, "PrintButton");
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("Ошибка формирования страницы"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(QFile::exists(path));
    Click(*f, "sbNext");
    EXPECT_EQ(f->CurrentPage(), 2);

    // A file that cannot be written: the error, no file, false.
    ScriptedPrompts again;
    again.Answer(1);
    settings.Printer().OutputFileName = dir.Path() + QStringLiteral("/no/such/folder/x.pdf");
    EXPECT_FALSE(PrintPages(&TestPages::Proc, &pages, settings));
    ASSERT_EQ(again.Texts().size(), 1);
    EXPECT_TRUE(again.Texts()[0].contains(QStringLiteral("x.pdf"))) << again.Texts()[0].toStdString();
}

TEST_F(MFPreview, ThePreviewWorksOnACopyAndLeavesTheCallersSettings)
{
    settings.Printer().SetPrinterIndex(int(settings.Printer().Printers().size()) - 1);
    settings.RefreshPapers();
    settings.SetLandscape(true);
    settings.SetMargin(2, 120);
    const TWizPrinter before(settings);
    TestPages pages(2);
    const QString path = dir.Path() + QStringLiteral("/copy.pdf");
    ScriptedPrompts prompts;
    prompts.AnswerFile(path);
    // The preview is driven once it is up, however long a loaded machine takes to show it.
    const auto seen = WhenModalWindow([](QWidget* w) { return qobject_cast<TMFPreview*>(w) != nullptr; },
                                      [&](QWidget* w) {
                                          auto* f = static_cast<TMFPreview*>(w);
                                          EXPECT_TRUE(f->isMaximized());
                                          f->Settings().SetMargin(0, 10);
                                          QTest::mouseClick(f->findChild<QToolButton*>(QStringLiteral("PrintButton")),
                                                            Qt::LeftButton);
                                          QTest::keyClick(f, Qt::Key_Escape);
                                      });
    PreviewForm(&TestPages::Proc, &pages, settings);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(PdfPages(path), 2);
    EXPECT_TRUE(settings.SameSettings(const_cast<TWizPrinter&>(before)));
    EXPECT_EQ(settings.Margin(0), 200);
    EXPECT_TRUE(settings.Printer().OutputFileName.isEmpty());
}

TEST_F(MFPreview, APageThatCannotBeFormedForTheScreenIsToldAndThePreviewStays)
{
    TestPages pages(3);
    pages.failOnScreenAt = 2;
    auto f = Open(pages);
    ScriptedPrompts prompts;
    prompts.Answer(1).Answer(1);
    Click(*f, "sbNext");
    QTest::qWait(50);
    EXPECT_TRUE(prompts.Texts().contains(QStringLiteral("Страница не сформирована")));
    EXPECT_TRUE(f->isVisible());
    pages.failOnScreenAt = 0;
    Click(*f, "sbNext");
    EXPECT_EQ(f->CurrentPage(), 3);
}

// A source that ends its pass (a printed form whose grid could not read its rows) closes the
// preview without a further message, whether on the page shown or on the next one.
TEST_F(MFPreview, ASourceThatEndsItsPassClosesThePreview)
{
    ScriptedPrompts prompts;
    for (int stopAt : {1, 2}) {
        SCOPED_TRACE(stopAt);
        TestPages pages(3);
        pages.stopAt = stopAt;
        auto f = std::make_unique<TMFPreview>(nullptr, &TestPages::Proc, &pages, settings);
        f->resize(900, 700);
        f->show();
        if (stopAt == 2) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
            Click(*f, "sbNext");
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f->isVisible(); }, 2000));
    }
    EXPECT_TRUE(prompts.shown().empty());
}
