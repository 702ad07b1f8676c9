/*
 * Opens the real Qt message, text input and choice boxes and checks their buttons and what they
 * return. Each box blocks its caller, so a zero timer set beforehand finds the active modal
 * widget, inspects it and closes it. The first test repeats this under a proxy style that imitates
 * the button layout of several desktops, and the second follows the entered text or chosen index
 * back to the caller.
 */
#include "common/forms/qt_prompts.h"
#include "common/message_boxes.h"
#include "window_prompts_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using QtPrompts = WindowPromptsTest;

// The desktop's own button layout, as a platform theme gives it.
class DesktopLayout final : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the Fusion style created here, so it needs no cleanup of its
    // own.
    explicit DesktopLayout(int layout) : QProxyStyle(QStyleFactory::create("Fusion")), layout_(layout) {}
    // Only two hints are overridden. Icons are switched on deliberately: the test expects buttons
    // without them, which proves something only if the style asks for them.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_DialogButtonLayout) return layout_;
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

private:
    int layout_;
};

}  // namespace

TEST_F(QtPrompts, BoxesKeepTheUsualButtonOrderOnEveryDesktop)
{
    // The name is kept and not a pointer, because setStyle() deletes the application's previous
    // style. The name is enough to create it again at the end.
    const QString appStyle = QApplication::style()->name();
    const std::pair<int, const char*> desktops[] = {
        {QDialogButtonBox::WinLayout, "Windows"},
        {QDialogButtonBox::GnomeLayout, "GNOME"},
        {QDialogButtonBox::KdeLayout, "KDE"},
        {QDialogButtonBox::MacLayout, "macOS"},
    };
    for (const auto& [layout, desktop] : desktops) {
        SCOPED_TRACE(desktop);
        // The application takes ownership of the new style, so each pass of the loop replaces and
        // frees the one before.
        QApplication::setStyle(new DesktopLayout(layout));
        struct Case {
            const char* letters;
            QStringList order;
        };
        for (const Case& c : {Case{"YNC", {"Да", "Нет", "Отмена"}}, Case{"YN", {"Да", "Нет"}},
                              Case{"OC", {"OK", "Отмена"}}}) {
            QStringList seen;
            bool icons = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                auto buttons = box->buttons();
                // The list of buttons need not follow their places on screen, so they are sorted
                // by global x to read them from left to right as the user does.
                std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
                    return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
                });
                for (QAbstractButton* b : buttons) {
                    seen << b->text();
                    icons = icons || !b->icon().isNull();
                }
                // Closing the box lets ShowMsgBox return; the expectations after it rely on what
                // the callback has collected by then.
                box->reject();
            });
            ShowMsgBox(QStringLiteral("Удалить карточку?"), QStringLiteral("Удаление"),
                       QString::fromLatin1(c.letters), 1);
            EXPECT_EQ(seen, c.order) << c.letters;
            EXPECT_FALSE(icons);
        }
        // Input and choice boxes are built on QInputDialog, not QMessageBox, so they need their
        // own lookup of the button box.
        for (const char* dialog : {"InputText", "Choose"}) {
            QStringList seen;
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                auto* box = d->findChild<QDialogButtonBox*>();
                auto buttons = box->buttons();
                std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
                    return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
                });
                for (QAbstractButton* b : buttons) seen << b->text();
                d->reject();
            });
            QString value;
            if (QLatin1String(dialog) == QLatin1String("InputText"))
                prompts.InputText(QStringLiteral("Наименование"), QStringLiteral("Введите:"), value);
            else
                prompts.Choose(QStringLiteral("Отчет"), QStringLiteral("Выберите:"), {"А", "Б"}, 1);
            // The order is the same under all four layouts, including those that would place OK to
            // the right of Cancel.
            EXPECT_EQ(seen, (QStringList{"OK", "Отмена"})) << dialog;
        }
    }
    // The style is shared by the whole application and would otherwise stay in force for the tests
    // that follow.
    QApplication::setStyle(appStyle);
}

TEST_F(QtPrompts, InputAndChoiceReturnWhatTheUserConfirmed)
{
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Наименование"));
        // The old value is offered for editing, and on acceptance the same variable receives the
        // new text.
        EXPECT_EQ(d->findChild<QLineEdit*>()->text(), QStringLiteral("старое"));
        d->findChild<QLineEdit*>()->setText(QStringLiteral("новое"));
        d->accept();
    });
    QString value = QStringLiteral("старое");
    EXPECT_TRUE(prompts.InputText(QStringLiteral("Наименование"), QStringLiteral("Имя:"), value));
    EXPECT_EQ(value, QStringLiteral("новое"));

    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->findChild<QComboBox*>()->currentIndex(), 2);
        d->reject();
    });
    // The index is zero-based, so 2 preselects the third item. Rejecting gives -1 and not the
    // preselected index.
    EXPECT_EQ(prompts.Choose(QStringLiteral("Отчет"), QString(), {"А", "Б", "В"}, 2), -1);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->findChild<QComboBox*>()->setCurrentIndex(1);
        d->accept();
    });
    // The starting index 7 lies outside the three items, yet the box still opens, and the item
    // chosen in it, 1, is returned.
    EXPECT_EQ(prompts.Choose(QStringLiteral("Отчет"), QString(), {"А", "Б", "В"}, 7), 1);
}
