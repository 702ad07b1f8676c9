// The check every written XML part passes: a character XML cannot carry, a broken UTF-8
// sequence or a reference to such a character is found wherever it stands, and its byte named.

#include "platform/base/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XmlText, AFaultIsFoundAtItsByteWhereverItStandsInALongText)
{
    struct Case {
        const char* name;
        std::string fault;  // empty: a whole text
        bool bad;
    };
    const Case cases[] = {
        {"plain", "", false},
        {"tab, line feed and return", "\t\n\r", false},
        {"Cyrillic", "\xD0\x9A\xD0\xBE\xD0\xBB", false},
        {"a four-byte character", "\xF0\x9F\x98\x80", false},
        {"an entity", "&amp;", false},
        {"a character reference", "&#x41;", false},
        {"DEL", "\x7F", false},
        {"a control character", std::string(1, '\x01'), true},
        {"NUL", std::string(1, '\0'), true},
        {"a reference to a control character", "&#1;", true},
        {"a reference to a surrogate half", "&#xD800;", true},
        {"a lone continuation byte", "\x80", true},
        {"a cut sequence", "\xD0" "A", true},
        {"an overlong form", "\xC0\xAF", true},
        {"U+FFFE", "\xEF\xBF\xBE", true},
    };
    for (const Case& c : cases) {
        // Every position against the eight-byte steps of the scan, and a long tail after it.
        for (size_t before = 0; before < 20; ++before) {
            SCOPED_TRACE(std::string(c.name) + ", after " + std::to_string(before) + " bytes");
            const std::string text = std::string(before, 'a') + c.fault + std::string(19, 'b');
            qsizetype at = -1;
            EXPECT_EQ(IsXmlText(text.data(), qsizetype(text.size()), &at), !c.bad);
            if (c.bad) EXPECT_EQ(at, qsizetype(before));
        }
    }
}

}  // namespace
