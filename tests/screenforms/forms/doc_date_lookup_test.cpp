// The calendar of a date place opens below its edit, or above it and to the left where the
// screen ends, and the chosen date becomes the look-up's value.

#include "common/detail_date.h"
#include "platform/base/date_time.h"
#include "screenforms/doc_field_actions.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/places_fixture.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"

#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Answers the dialogs the look-up may open. The calendar request is recorded and accepted with
// 30.06.2005; the other requests return their default or a refusal, so no real window blocks the
// test.
class CalendarPrompts final : public Prompts {
public:
    int Message(TMsgKind, const QString&, const QString&, int, int d) override { return d; }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
    // Returning 1 together with ResultDate counts as a chosen date, which the loop below sees as
    // info.Apply and info.Value. A later call overwrites the recorded position and start date.
    int SelectDate(TDetailDate* info) override
    {
        at = QPoint(info->Left, info->Top);
        start = info->StartDate;
        info->ResultDate = double(FromQDate(QDate(2005, 6, 30)));
        return 1;
    }
    QPoint at;
    double start = -1;
};

TEST(DocDateLookup, TheCalendarStaysOnTheScreenBesideItsEdit)
{
    CalendarPrompts prompts;
    // The previous handler is kept and put back at the end, because prompts is a local object.
    Prompts* old = SetPrompts(&prompts);
    TMasOb array;
    TMesto* place = MakePlace(QStringLiteral("DOC"), QStringLiteral("DATA_D"), TMValue(FromQDate(QDate(2005, 5, 31))),
                              QStringLiteral("DATA_D"));
    array.AddMesto(place);
    QWidget window;
    // Without a frame the client area starts at the window's position, so moving the window puts
    // the edit, at 0,0 inside it, on the chosen point.
    window.setWindowFlag(Qt::FramelessWindowHint);
    auto* edit = new TMasEdit(&window, place, &array);
    edit->setObjectName(QStringLiteral("edDate"));
    edit->setGeometry(0, 0, 100, 22);
    window.resize(100, 22);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->availableGeometry();
    auto lookup = FindExportAs<TF7ActionProc>(QStringLiteral("TDateSpraction"));
    ASSERT_NE(lookup, nullptr);

    struct TCase {
        const char* where;
        QPoint windowAt;
    };
    // The edit is 100 by 22. Starting 30 above the bottom leaves fewer than ten pixels under it,
    // and starting 60 before the right end makes the edit itself run off the screen.
    const TCase cases[] = {
        {"top left", screen.topLeft()},
        {"bottom", QPoint(screen.left() + 50, screen.bottom() - 30)},
        {"right", QPoint(screen.right() - 60, screen.top() + 40)},
        {"bottom right", QPoint(screen.right() - 60, screen.bottom() - 30)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.where);
        window.move(c.windowAt);
        QTest::qWait(10);
        // The edit's real position is read back after the move, so the expected placement holds
        // even if the window system put the window elsewhere.
        const QRect rect(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        TF7Info info;
        lookup(InitFieldActionEnv(), &info, place, &array);
        EXPECT_EQ(prompts.at, CalendarPlacement(rect, screen));
        EXPECT_GE(prompts.at.x(), screen.left());
        // QRect::right() is left + width - 1, so the added 1 lets a calendar end exactly at the
        // edge.
        EXPECT_LE(prompts.at.x() + kCalendarWidth, screen.right() + 1);
        EXPECT_GE(prompts.at.y(), screen.top());
        EXPECT_TRUE(info.Apply);
        EXPECT_EQ(ToQDate(TMDate(info.Value).DateTime()), QDate(2005, 6, 30));
    }
    EXPECT_EQ(prompts.start, double(FromQDate(QDate(2005, 5, 31))));
    // window is declared after array and so is destroyed first, taking the edit with it; the place
    // must not keep pointing at that edit.
    place->Control = nullptr;
    SetPrompts(old);
}

}  // namespace
