#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/forms/qt_translation.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/main_window_texts.h"
#include "platform/base/exception.h"
#include "platform/ui/application.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <stdexcept>

TEST(ApplicationErrors, EveryEscapedErrorIsShownInTheErrorBoxAndAbortStaysSilent)
{
    struct Case {
        std::function<bool()> deliver;
        QString shown;  // empty: nothing is shown
    };
    const Case cases[] = {
        {[]() -> bool { throw Exception(QStringLiteral("Нет описания таблицы")); },
         QStringLiteral("Нет описания таблицы")},
        {[]() -> bool { throw std::runtime_error("disk full"); }, QStringLiteral("disk full")},
        {[]() -> bool { throw 42; }, CommonMessage(CommonText::UnknownError)},
        {[]() -> bool { throw QStringLiteral("текст"); }, CommonMessage(CommonText::UnknownError)},
        {[]() -> bool { throw EAbort(); }, QString()},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        if (!c.shown.isEmpty()) prompts.Answer(mrOk, c.shown);
        EXPECT_FALSE(TApplication::Guarded(c.deliver));
        ASSERT_EQ(prompts.shown().size(), c.shown.isEmpty() ? 0u : 1u) << c.shown.toStdString();
        if (c.shown.isEmpty()) continue;
        EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error);
        EXPECT_EQ(prompts.shown()[0].text, c.shown);
    }
    ScriptedPrompts quiet;
    EXPECT_TRUE(TApplication::Guarded([] { return true; }));
    EXPECT_TRUE(quiet.shown().empty());
}

TEST(ApplicationTitle, MainWindowCaptionIsBuiltFromTheTitleAndQtAppendsNothing)
{
    const QString displayName = QGuiApplication::applicationDisplayName();
    TMainWindowTexts texts = MainWindowTexts();
    texts.Title = QStringLiteral("Основные средства");
    const TMainWindowTexts* previous = SetMainWindowTexts(&texts);
    {
        TMainForm form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("ТРАМИН - Основные средства. Версия 11.85-1 (31.01.2008)."));
        EXPECT_EQ(ApplicationTitle(), QStringLiteral("Основные средства"));
    }
    SetMainWindowTexts(previous);
    SetApplicationTitle(QString());
    // Qt appends " — " and the display name to every window title once one is set.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);
    EXPECT_EQ(displayName, QCoreApplication::applicationName());
}

TEST(QtTranslation, StandardButtonsSpeakRussian)
{
    ASSERT_TRUE(InstallQtRussianTranslation()) << "qt6-translations-l10n is not installed";
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    }
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}
