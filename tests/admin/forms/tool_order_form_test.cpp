// "Панели инструментов" on the offscreen platform: the buttons of each panel listed in the
// order of their positions, submenus searched at any depth, moved within their panel, and
// numbered afresh only when confirmed.

#include "admin/forms/modal_steps.h"
#include "admin/forms/tool_order_form.h"
#include "admin/tool_buttons.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the dialog that reorders tool buttons over a small menu tree built in memory. SetUp
// plants leaves on two panels, one leaf without a button and one two submenus further down. A
// handler given to WhenModal clicks through the dialog while EditToolButtonOrder waits for it, so
// the handler has to be registered before that call. Positions then reads the tree itself, which
// checks the stored numbers and not only the list on the screen.
class ToolOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallToolOrderForm();
        TCustMenuItem* top = tree.Add();
        top->Code = QStringLiteral("TOP");
        top->Caption = QStringLiteral("&Реестры");
        top->SubItems = std::make_unique<TCustMenuItems>(top);
        // X here and Z below share position 1 on panel 0, which lets the test see how ties are
        // ordered. The ampersand of a caption must not reach the list: "&Движение" is shown as
        // "Движение".
        Leaf(*top->SubItems, "X", "Карточки", 0, 1, true);
        Leaf(*top->SubItems, "Y", "&Движение", 0, 0, false);
        TCustMenuItem* sub = top->SubItems->Add();
        sub->Code = QStringLiteral("SUB");
        sub->Caption = QStringLiteral("Отчеты");
        sub->ToolPanel = 0;  // a submenu is never listed
        sub->SubItems = std::make_unique<TCustMenuItems>(sub);
        TCustMenuItem* deeper = sub->SubItems->Add();
        deeper->Code = QStringLiteral("DEEP");
        deeper->Caption = QStringLiteral("Ещё");
        deeper->SubItems = std::make_unique<TCustMenuItems>(deeper);
        Leaf(*deeper->SubItems, "Z", "Оборотная ведомость", 0, 1, false);
        Leaf(*top->SubItems, "W", "Калькулятор", 1, 0, false);
        Leaf(*top->SubItems, "N", "Без кнопки", -1, 0, false);
    }
    // Clears the dialog hook so that nothing set for this test carries over to the next.
    void TearDown() override { SetToolOrderDialog(nullptr); }
    // Adds one command to `level` and remembers it in `items` under its code. Codes are read as
    // Latin-1 and captions as UTF-8, so only captions may hold Cyrillic.
    TCustMenuItem* Leaf(TCustMenuItems& level, const char* code, const char* caption, int panel, int pos, bool glyph)
    {
        TCustMenuItem* item = level.Add();
        item->Code = QLatin1String(code);
        item->Caption = QString::fromUtf8(caption);
        item->ToolPanel = panel;
        item->ToolPos = pos;
        if (glyph) {
            // Two glyphs of 16 pixels; the white of the corner is transparent.
            QImage picture(32, 16, QImage::Format_RGB32);
            picture.fill(Qt::white);
            // The red diagonal runs from 3 to 12, inside the left glyph, so pixel (0, 0) stays
            // white.
            for (int i = 3; i < 13; ++i) picture.setPixel(i, i, qRgb(200, 0, 0));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "BMP");
            item->Glyph = std::make_unique<QByteArray>(bytes);
            item->NumGlyphs = 2;
        }
        items[code] = item;
        return item;
    }
    static QStringList Lines(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // An item view takes its mouse events through the viewport, and visualItemRect answers in
    // viewport coordinates, so the click goes there and not to the list itself.
    static void Pick(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    QString Positions() const
    {
        QString out;
        // The fixed order of codes makes the text comparable as a whole; `at` throws for a code
        // that SetUp did not add.
        for (const char* code : {"X", "Y", "Z", "W", "N"}) out += QStringLiteral("%1=%2 ").arg(QLatin1String(code)).arg(items.at(code)->ToolPos);
        return out.trimmed();
    }

    TCustMenuItems tree;
    // Plain pointers to items of `tree`, valid only while it lives and later additions leave the
    // earlier items at their addresses.
    std::map<std::string, TCustMenuItem*> items;
};

TEST_F(ToolOrderTest, ButtonsMoveWithinTheirPanelAndAreNumberedWhenConfirmed)
{
    bool seen = false;
    WhenModal<TfrmItemSeq>([&](TfrmItemSeq* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Панели инструментов"));
        EXPECT_TRUE(d->rbUpper->isChecked());
        // Both panels sorted as one list: equal positions in the order the exchanges leave them
        // (the lower panel's button passes the nested one). Submenus are not listed.
        EXPECT_EQ(Lines(d->lbItems), (QStringList{"Движение", "Оборотная ведомость", "Карточки"}));
        EXPECT_EQ(d->lbItems->sizeHintForRow(0), TfrmItemSeq::kEntryHeight);
        EXPECT_FALSE(d->bbOK->isEnabled());
        EXPECT_FALSE(d->bbUp->isEnabled());
        EXPECT_TRUE(d->bbDown->isEnabled());
        Pick(d->lbItems, 2);
        EXPECT_TRUE(d->bbUp->isEnabled());
        EXPECT_FALSE(d->bbDown->isEnabled());
        QTest::mouseClick(d->bbUp, Qt::LeftButton);
        EXPECT_EQ(Lines(d->lbItems), (QStringList{"Движение", "Карточки", "Оборотная ведомость"}));
        // The selection follows the moved button from row 2 to row 1, so repeated clicks would go
        // on moving the same one.
        EXPECT_EQ(d->lbItems->currentRow(), 1);
        EXPECT_TRUE(d->bbOK->isEnabled());
        Pick(d->lbItems, 2);
        d->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tool_order.png")));
        // The lower panel's one button moves neither way.
        QTest::mouseClick(d->rbLower, Qt::LeftButton, {}, QPoint(8, d->rbLower->height() / 2));
        EXPECT_EQ(Lines(d->lbItems), QStringList{"Калькулятор"});
        EXPECT_FALSE(d->bbUp->isEnabled());
        EXPECT_FALSE(d->bbDown->isEnabled());
        QTest::mouseClick(d->bbOK, Qt::LeftButton);
    });
    EXPECT_TRUE(EditToolButtonOrder(tree));
    EXPECT_TRUE(seen);
    // The upper panel ended as Y, X, Z and is numbered 0, 1, 2. W, alone on its panel, has 0, and
    // N on panel -1 stays at 0.
    EXPECT_EQ(Positions(), QStringLiteral("X=1 Y=0 Z=2 W=0 N=0"));
}

TEST_F(ToolOrderTest, CancelLeavesEveryPositionAsItWas)
{
    WhenModal<TfrmItemSeq>([&](TfrmItemSeq* d) {
        Pick(d->lbItems, 0);
        QTest::mouseClick(d->bbDown, Qt::LeftButton);
        QTest::mouseClick(d->bbCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(EditToolButtonOrder(tree));
    // X and Z still share 1, so neither the move nor the sorting for display wrote anything to the
    // tree.
    EXPECT_EQ(Positions(), QStringLiteral("X=1 Y=0 Z=1 W=0 N=0"));
}

}  // namespace
