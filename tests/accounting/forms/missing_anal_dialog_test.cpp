// The dialog "Не заполнена аналитика" of a journal write, driven through the event loop on
// each server: "Продолжить" and Enter write the operation, "Заполнить", Escape and the close
// button go back with nothing written.

#include "accounting/forms/missing_anal_dialog.h"
#include "common/forms/title_text_width.h"

#include "../gx_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

class MissingAnalitDialogTest : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        previous_ = SetMissingAnalitRunner({});
        InstallMissingAnalitDialog();
    }
    void TearDown() override
    {
        SetMissingAnalitRunner(std::move(previous_));
        GxTest::TearDown();
    }
    // Runs `act` on the dialog once it is shown; a dialog left open is closed and fails.
    void WhenShown(std::function<void(TMissingAnalitDialog&)> act)
    {
        auto attempt = std::make_shared<std::function<void(int)>>();
        *attempt = [act, attempt](int left) {
            auto* dialog = qobject_cast<TMissingAnalitDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
                else ADD_FAILURE() << "no dialog";
                return;
            }
            act(*dialog);
            QTimer::singleShot(200, [] {
                if (auto* open = qobject_cast<TMissingAnalitDialog*>(QApplication::activeModalWidget())) {
                    ADD_FAILURE() << "the dialog stayed open";
                    open->done(mrOk);
                }
            });
        };
        QTimer::singleShot(0, [attempt] { (*attempt)(100); });
    }
    // An operation on 60 (partner analytics) whose analytics row has no partner code.
    int WriteWith(std::function<void(TMissingAnalitDialog&)> act)
    {
        db->Execute(QStringLiteral("DELETE FROM T_GX"));
        auto op = NewOperation(Day(2024, 3, 10));
        const qint32 id = AddLine(*op, QStringLiteral("60"), QStringLiteral("51"), 10);
        AddAnalit(*op, id, QStringLiteral("D"), 10, QString());
        WhenShown(std::move(act));
        ScriptedPrompts prompts;
        return op->ValidateAndWrite(nullptr, false);
    }
    qint64 Lines() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")); }

private:
    TMissingAnalitRunner previous_;
};

TEST_P(MissingAnalitDialogTest, TheButtonsAndKeysDecide)
{
    QString listed;
    EXPECT_EQ(WriteWith([&](TMissingAnalitDialog& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Не заполнена аналитика"));
                  // The caption is shown whole.
                  EXPECT_GE(d.width(), WindowTitleWidth(d.windowTitle()));
                  // The designed size, widened only as far as the caption needs.
                  EXPECT_EQ(d.width(), std::max(209, WindowTitleWidth(d.windowTitle())));
                  EXPECT_EQ(d.height(), 235);
                  auto* list = d.findChild<QListWidget*>(QStringLiteral("MissingList"));
                  ASSERT_NE(list, nullptr);
                  listed = list->item(0)->text();
                  auto* fill = d.findChild<QPushButton*>(QStringLiteral("FillButton"));
                  EXPECT_EQ(fill->text(), QStringLiteral("Заполнить"));
                  auto* goOn = d.findChild<QPushButton*>(QStringLiteral("GoOnButton"));
                  EXPECT_EQ(goOn->text(), QStringLiteral("Продолжить"));
                  // Placed as designed; a wider font widens a button, never cuts its text.
                  for (QPushButton* b : {fill, goOn}) {
                      EXPECT_EQ(b->geometry().top(), 180);
                      EXPECT_EQ(b->height(), 25);
                      EXPECT_GE(b->width(), 75);
                      EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8);
                      EXPECT_LE(b->geometry().right(), d.width());
                  }
                  // The two buttons stay centred as designed.
                  const int shift = (d.width() - 209) / 2;
                  EXPECT_EQ(fill->x(), 18 + shift);
                  EXPECT_EQ(goOn->x(), 111 + shift);
                  EXPECT_TRUE(goOn->isDefault());
                  if (const QString shot = qEnvironmentVariable("TRAMIN_SHOTS"); !shot.isEmpty())
                      d.grab().save(shot + QStringLiteral("/missing_anal_dialog.png"));
                  QTest::mouseClick(goOn, Qt::LeftButton);
              }),
              1);
    EXPECT_EQ(listed, QStringLiteral("Счета 60 - 51  -  код партнера"));
    EXPECT_EQ(Lines(), 1);

    EXPECT_EQ(WriteWith([](TMissingAnalitDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }), 1);
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(WriteWith([](TMissingAnalitDialog& d) {
                  QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("FillButton")), Qt::LeftButton);
              }),
              3);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(WriteWith([](TMissingAnalitDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }), 3);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(WriteWith([](TMissingAnalitDialog& d) { d.close(); }), 3);  // the close button
    EXPECT_EQ(Lines(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, MissingAnalitDialogTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
