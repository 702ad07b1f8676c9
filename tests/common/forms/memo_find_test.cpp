// The find of the memo windows: where the next match starts from a selection, downward and
// upward, with and without case, and the memo's selection after a search.

#include "common/forms/memo_find.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Equal selStart and selEnd mean a caret without a selection. Positions count UTF-16 units from 0,
// and expected is -1 when there is no match.
struct FindCase {
    const char* what;
    const char16_t* text;
    qsizetype selStart, selEnd;
    const char16_t* sample;
    bool down, matchCase;
    qsizetype expected;
};

//                                 0         1         2
//                                 0123456789012345678901234
const char16_t kText[] = u"прим ПРИМ Прим\nпримечание";

}  // namespace

// A downward search starts at the end of the selection and an upward one must end by its start.
// With 5 to 9 selected, going down gives 10 and going up gives 0, so the selected match is never
// found again. There is no wrap: a sample lying only on the other side of the caret gives -1.
TEST(MemoFind, TheNextMatchFromTheSelection)
{
    const FindCase cases[] = {
        {"down from the start", kText, 0, 0, u"ПРИМ", true, true, 5},
        {"down, no case: прим finds ПРИМ after the caret", kText, 1, 1, u"прим", true, false, 5},
        {"down from a selected match goes past it", kText, 5, 9, u"прим", true, false, 10},
        {"down finds nothing that lies only before the caret", kText, 20, 20, u"ПРИМ", true, true, -1},
        {"down with case skips other letter cases", kText, 0, 0, u"Прим", true, true, 10},
        {"up from the end gives the last match", kText, 25, 25, u"прим", false, false, 15},
        {"up finds a match ending at the caret", kText, 9, 9, u"ПРИМ", false, true, 5},
        {"up from a selected match gives the one before it", kText, 5, 9, u"прим", false, false, 0},
        {"up from the start finds nothing", kText, 0, 0, u"прим", false, false, -1},
        {"up with case", kText, 25, 25, u"ПРИМ", false, true, 5},
        {"an empty sample finds nothing", kText, 0, 0, u"", true, false, -1},
        {"a sample longer than the text", u"ab", 0, 0, u"abc", true, false, -1},
    };
    for (const FindCase& c : cases) {
        const TFindOptions options{QString::fromUtf16(c.sample), c.down, c.matchCase};
        EXPECT_EQ(FindTextPosition(QString::fromUtf16(c.text), c.selStart, c.selEnd, options), c.expected) << c.what;
    }
}

TEST(MemoFind, TheMatchIsSelectedAndARepeatedSearchMovesOn)
{
    QPlainTextEdit memo;
    memo.setPlainText(QString::fromUtf16(kText));
    // The search goes upward, so the caret has to start at the end of the text or the matches
    // below it would be missed.
    memo.moveCursor(QTextCursor::End);
    const TFindOptions up{QStringLiteral("прим"), false, false};
    QList<int> starts;
    // Each match becomes the selection from which the next search starts, so the loop moves up
    // through 15, 10, 5 and 0 and ends when nothing lies above. If a match were not selected, the
    // loop would find the same one forever.
    while (FindTextInMemo(up, &memo)) {
        EXPECT_EQ(memo.textCursor().selectedText().toLower(), QStringLiteral("прим"));
        starts << memo.textCursor().selectionStart();
    }
    EXPECT_EQ(starts, (QList<int>{15, 10, 5, 0}));
    // Nothing found: the selection stays.
    EXPECT_EQ(memo.textCursor().selectionStart(), 0);
    // The last match, from 0 to 4, is still selected after the failed search.
    EXPECT_EQ(memo.textCursor().selectionEnd(), 4);
}
