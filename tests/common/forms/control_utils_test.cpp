/*
 * Checks the small helpers for controls: drawing text cut with dots, filling lists from code
 * tables, moving list entries, finding a control under a point, passing a message down a widget
 * tree and opening help. Drawing is checked without pixels, by a paint device whose engine records
 * each text and its position. The other cases use plain widgets that are not shown, and callbacks
 * that count or store what reaches them. Hooks that are global are reset at the end of the test
 * that sets them.
 */
#include "common/forms/control_utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPaintEngine>
#include <gtest/gtest.h>

namespace {

// Records the texts drawn and where.
class RecordingEngine final : public QPaintEngine {
public:
    struct Drawn {
        QPointF at;
        QString text;
    };
    std::vector<Drawn> drawn;
    // QPainter does not start on an engine whose begin() returns false, so success is reported
    // although nothing is prepared.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        drawn.push_back({p, item.text()});
    }
    Type type() const override { return User; }
};

// Pairs the recording engine with fixed metrics, so the painter accepts it as a 400 by 100 surface
// at 96 dpi, whatever screen the test runs on.
class RecordingDevice final : public QPaintDevice {
public:
    RecordingEngine engine;
    // The interface asks for a mutable engine from a const method, and the engine has to be
    // mutable to record.
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 400;
        case PdmHeight: return 100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // Qt expects this metric as the pixel ratio multiplied by its fixed scale, so a plain 1
        // would be read as a tiny ratio.
        case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
        default: return 0;
        }
    }
};

// Returns one entry per text drawn. The rectangle starts at x = 10, which is the value the checks
// use for the left edge.
std::vector<RecordingEngine::Drawn> Draw(const QString& text, int width, int alignment)
{
    RecordingDevice device;
    {
        // The inner block ends the painter before the records are copied and before the device is
        // destroyed; a painter must not outlive its device.
        QPainter p(&device);
        DrawTextEllipsis(p, QRect(10, 5, width, 20), text, alignment);
    }
    return device.engine.drawn;
}

}  // namespace

TEST(DrawTextEllipsis, FittingTextIsAlignedAndLongTextIsCutWithDots)
{
    const auto fits = Draw(QStringLiteral("Итого"), 300, 0);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].text, QStringLiteral("Итого"));
    EXPECT_EQ(fits[0].at.x(), 10);
    const auto right = Draw(QStringLiteral("Итого"), 300, 1);
    const auto centre = Draw(QStringLiteral("Итого"), 300, 2);
    // Alignment 0 is left, 1 right and 2 centred, so for the same text the x positions must rise
    // in the order 0, 2, 1.
    EXPECT_GT(right[0].at.x(), centre[0].at.x());
    EXPECT_GT(centre[0].at.x(), 10);

    const auto cut = Draw(QStringLiteral("Основные средства предприятия"), 80, 1);
    // A cut text reaches the engine as two pieces, the kept beginning and the dots. The full text
    // has 29 characters, so fewer than 29 means that at least one was dropped.
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_TRUE(QStringLiteral("Основные средства предприятия").startsWith(cut[0].text));
    EXPECT_LT(cut[0].text.size(), 29);
    EXPECT_EQ(cut[1].text, QStringLiteral("..."));
    EXPECT_EQ(cut[0].at.x(), 10);  // the alignment is not used once the text is cut

    // Even when the width of 2 pixels has no room for a letter, the first character is still
    // drawn, followed by the dots.
    const auto tiny = Draw(QStringLiteral("Основные"), 2, 0);
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_EQ(tiny[0].text, QStringLiteral("О"));
}

TEST(ControlUtils, CodeTablesFillAndSelectComboBoxes)
{
    // The entry with a null text ends the table and is not added, so two items remain. The old
    // item is gone as well, which shows that filling replaces the content.
    static const TCodeEntry table[] = {{10, u"Линейный"}, {20, u"Нелинейный"}, {0, nullptr}};
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    FillComboFromTable(table, &combo);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Нелинейный"));
    SelectComboByCode(table, &combo, 20);
    EXPECT_EQ(combo.currentIndex(), 1);
    SelectComboByCode(table, &combo, 99);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(ControlUtils, MovingListEntriesMovesTheirObjects)
{
    QListWidget list;
    int objects[3] = {0, 1, 2};
    QList<void*> owned{&objects[0], &objects[1], &objects[2]};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QListWidgetItem(QString::number(i), &list);
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&objects[i])));
    }
    // Moving 0 to 2 exchanges the two rows: 0, 1, 2 becomes 2, 1, 0. Shifting the rows would have
    // given 1, 2, 0.
    MoveListItemOf(&owned, &list, 0, 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("0"));
    EXPECT_EQ(owned[0], &objects[2]);
    EXPECT_EQ(list.currentRow(), 2);

    std::vector<int> collection{7, 8, 9};
    // The callback form lets any container follow the list. The rows 2, 1, 0 become 1, 2, 0, and
    // the numbers 7, 8, 9 become 8, 7, 9.
    MoveListItem([&](int a, int b) { std::swap(collection[a], collection[b]); }, &list, 1, 0);
    EXPECT_EQ(collection, (std::vector<int>{8, 7, 9}));
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(list.currentRow(), 0);
}

TEST(ControlUtils, QuietCheckTypedCharsAndControlUnderAPoint)
{
    QCheckBox box;
    int clicks = 0;
    QObject::connect(&box, &QCheckBox::toggled, [&] { ++clicks; });
    SetCheckedSilently(&box, true);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(clicks, 0);

    QLineEdit edit;
    SendTextAsChars(&edit, QStringLiteral("Ок1"));
    EXPECT_EQ(edit.text(), QStringLiteral("Ок1"));

    QWidget parent;
    parent.resize(200, 100);
    auto* under = new QWidget(&parent);
    // The two children overlap for x from 50 to 99, where the later one lies on top. Point 60
    // tests the overlap, 10 the lower child alone, and 190 neither of them.
    under->setGeometry(0, 0, 100, 100);
    auto* over = new QWidget(&parent);
    over->setGeometry(50, 0, 100, 100);
    EXPECT_EQ(ControlAtPoint(&parent, QPoint(60, 10), false), over);
    EXPECT_EQ(ControlAtPoint(&parent, QPoint(10, 10), false), under);
    over->setEnabled(false);
    EXPECT_EQ(ControlAtPoint(&parent, QPoint(60, 10), false), nullptr);  // the search stops
    EXPECT_EQ(ControlAtPoint(&parent, QPoint(60, 10), true), over);
    EXPECT_EQ(ControlAtPoint(&parent, QPoint(190, 90), false), nullptr);
}

namespace {

// Answers with a fixed value and counts the calls in a counter shared by its siblings.
class Answering final : public QWidget, public TGetFormClient {
public:
    Answering(QWidget* parent, intptr_t answer, int* asked) : QWidget(parent), answer_(answer), asked_(asked) {}
    intptr_t GetFormMessage(TGetFormMsg&) override
    {
        ++*asked_;
        return answer_;
    }

private:
    intptr_t answer_;
    int* asked_;
};

}  // namespace

TEST(ControlUtils, MessageDownTheTreeStopsAtTheFirstAnswer)
{
    QWidget form;
    int asked = 0;
    // The form owns the three widgets and they are asked in creation order. The answer 0 lets the
    // search go on and 5 ends it, so the third is not asked and the count stays at 2.
    new Answering(&form, 0, &asked);
    new Answering(&form, 5, &asked);
    new Answering(&form, 9, &asked);
    EXPECT_EQ(SendToControlTree(&form, gmNothing, 0, 0), 5);
    EXPECT_EQ(asked, 2);
}

TEST(ControlUtils, HelpGoesToTheViewerWithTheFileAndTopic)
{
    QString file;
    int topic = 0;
    SetApplicationHelpFile(QStringLiteral("..\\HELP\\BRIXTAL.HLP"));
    SetHelpViewer([&](const QString& f, int c) {
        file = f;
        topic = c;
    });
    ShowHelp(101);
    EXPECT_EQ(file, QStringLiteral("..\\HELP\\BRIXTAL.HLP"));
    EXPECT_EQ(topic, 101);
    // A file given with the call applies to that call alone; the next one without a file uses the
    // application's file again.
    ShowHelp(36, QStringLiteral("Tramin2.hlp"));
    EXPECT_EQ(file, QStringLiteral("Tramin2.hlp"));
    ShowHelp(1);
    EXPECT_EQ(file, QStringLiteral("..\\HELP\\BRIXTAL.HLP"));  // restored after the call
    // The viewer captures locals by reference, so it must be removed before they go out of scope.
    SetHelpViewer({});
    SetApplicationHelpFile({});
}
