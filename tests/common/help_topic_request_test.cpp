// Help topics given as one text: the file and topic the help service is asked for.

#include "common/help_topic_request.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpTopicText, ResolvesFileAndTopic)
{
    const QString app = QStringLiteral("..\\HELP\\BRIXTAL.HLP");
    const struct {
        const char* text;
        bool withApp;
        bool open;
        const char* file;  // "@" stands for the application's file
        const char* topic;
    } cases[] = {
        {"", false, false, "", ""},
        {"Amort", false, false, "", ""},
        {"", true, true, "@", ""},
        {"0", true, true, "@", ""},
        {"@..\\HELP\\VEROVE.HLP", false, true, "..\\HELP\\VEROVE.HLP", ""},
        {" 0 @ ..\\help\\verove.hlp ", false, true, "..\\HELP\\VEROVE.HLP", ""},
        {"@..\\HELP\\VEROVE.HLP", true, true, "@", ""},
        {"120", true, true, "@", "120"},
        {"120@VEROVE.HLP", true, true, "@", "120"},
        {"120@VEROVE.HLP", false, true, "VEROVE.HLP", "120"},
        {"Amort", true, true, "@", "Amort"},
        {"Amort@brixtal.hlp", true, true, "@", "Amort"},
        {"Amort@VEROVE.HLP", true, true, "VEROVE.HLP", "Amort"},
        {"Amort@VEROVE.HLP", false, true, "VEROVE.HLP", "Amort"},
        // Only the first "@" splits; a path stays a file name that the help service refuses.
        {"A@B@C", false, true, "B@C", "A"},
        {"Amort@C:\\WINDOWS\\X.HLP", true, true, "C:\\WINDOWS\\X.HLP", "Amort"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const THelpTopicRequest r = ResolveHelpTopicText(QString::fromLatin1(c.text), c.withApp ? app : QString());
        EXPECT_EQ(r.open, c.open);
        if (!r.open) continue;
        const QString file = QString::fromLatin1(c.file);
        EXPECT_EQ(r.file, file == u"@" ? app : file);
        EXPECT_EQ(r.topic, QString::fromLatin1(c.topic));
    }
}

}  // namespace
