#include "fixedassets/forms/main_form.h"
#include "platform/base/exception.h"
#include "platform/ui/application.h"
#include "support/scripted_prompts.h"

#include <QMdiArea>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MainForm, OpensAsAnEmptyMdiWindowAndCloses)
{
    TMainForm form;
    form.show();
    ASSERT_NE(form.findChild<QMdiArea*>(QStringLiteral("MdiArea")), nullptr);
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("ТРАМИН - ")));
    EXPECT_TRUE(form.close());
}

TEST(ApplicationHandler, ShowsTheMessageCaptionedErrorAndStaysSilentOnAbort)
{
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Нет описания таблицы"));
    TApplication::HandleException(Exception(QStringLiteral("Нет описания таблицы")));
    TApplication::HandleException(EAbort());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error);
}
