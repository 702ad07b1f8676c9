/*
 * Hands out the main window's text table: the installed one, or else one built from the MainText
 * constants on first use.
 */
#include "fixedassets/main_window_texts.h"

namespace {

const TMainWindowTexts& OwnTexts()
{
    // Filled by position, so the order must follow the members of TMainWindowTexts.
    static const TMainWindowTexts texts{
        MainMessage(MainText::Title),         MainMessage(MainText::Module),   MainMessage(MainText::VersionText),
        MainMessage(MainText::PartSeparator), MainMessage(MainText::HelpFile), MainMessage(MainText::HelpWindow),
    };
    return texts;
}

const TMainWindowTexts* g_texts = nullptr;

}  // namespace

const TMainWindowTexts& MainWindowTexts() { return g_texts ? *g_texts : OwnTexts(); }

const TMainWindowTexts* SetMainWindowTexts(const TMainWindowTexts* texts)
{
    const TMainWindowTexts* old = g_texts;
    g_texts = texts;
    return old;
}
