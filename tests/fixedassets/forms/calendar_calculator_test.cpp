// The calendar and the calculator the program offers from its menu and its main window's
// buttons: each opens its dialog, the menu's calendar on today's date for a choice, the
// button's only to look at.

#include "common/command_services.h"
#include "common/detail_date.h"
#include "common/prompts.h"
#include "fixedassets/forms/program_services.h"
#include "fixedassets/main_form_services.h"
#include "platform/base/sysutils.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Records the calendars and calculators the program asks for and closes them with Cancel.
class DialogRecorder final : public Prompts {
public:
    DialogRecorder() : previous_(SetPrompts(this)) {}
    ~DialogRecorder() override { SetPrompts(previous_); }

    // Nothing else may be asked.
    int Message(TMsgKind, const QString&, const QString& text, int, int defaultResult) override
    {
        ADD_FAILURE() << text.toStdString();
        return defaultResult;
    }
    bool InputText(const QString& caption, const QString&, QString&) override
    {
        ADD_FAILURE() << caption.toStdString();
        return false;
    }
    int Choose(const QString& caption, const QString&, const QStringList&, int) override
    {
        ADD_FAILURE() << caption.toStdString();
        return -1;
    }
    int SelectDate(TDetailDate* info) override
    {
        calendars.push_back(info ? std::optional<TDetailDate>(*info) : std::nullopt);
        return mrCancel;
    }
    int Calculator(double&) override
    {
        ++calculators;
        return mrCancel;
    }

    std::vector<std::optional<TDetailDate>> calendars;
    int calculators = 0;

private:
    Prompts* previous_;
};

}  // namespace

TEST(CalendarAndCalculator, TheMenuAndTheMainWindowButtonsOpenTheirDialogs)
{
    InstallProgramServices();
    DialogRecorder dialogs;

    EXPECT_TRUE(OpenCommandWindow(TCommandWindow::Calculator));
    MainFormServices().RunCalculator();
    EXPECT_EQ(dialogs.calculators, 2);

    EXPECT_TRUE(OpenCommandWindow(TCommandWindow::Calendar));
    MainFormServices().SelectDate();
    ASSERT_EQ(dialogs.calendars.size(), 2u);
    // The menu's: a choice on today's date.
    ASSERT_TRUE(dialogs.calendars[0].has_value());
    EXPECT_TRUE(dialogs.calendars[0]->ChoiceMode);
    EXPECT_EQ(dialogs.calendars[0]->StartDate, double(Date()));
    // The button's: without a record, the calendar only to look at.
    EXPECT_FALSE(dialogs.calendars[1].has_value());
}
