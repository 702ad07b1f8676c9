// View-only table forms: which flags refuse what, the read-only title and columns, the
// hidden buttons and the caption of the refusal.

#include "fixedassets/tf_view_only.h"
#include "common/tf_view_only_seam.h"
#include "platform/base/exception.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"

#include <gtest/gtest.h>

namespace {

// Nine of these ids are hidden by one flag or another in the table below. OWN is hidden by none,
// so it shows that a flag leaves a form's other buttons alone.
const char* const kButtons[] = {"TO_GX", "DEL_GX", "ID_BOOK", "SETOPL", "VIEW_TEXTDOC", "EDIT_TEXTDOC",
                                "EMAIL", "TO_GX_B", "DEL_GX_B", "OWN"};

// A small table form, built anew for each case. com.Info points into the same object, so a Form
// must not be copied or moved: the copy's com would still point at the first one's info.
struct Form {
    Form()
    {
        info.TfAlias = QStringLiteral("OC_VIEW");
        info.Title = QStringLiteral("Карточки");
        for (const char* id : kButtons) info.ToolBar.Add()->ButtonID = QString::fromLatin1(id);
        // The tests reach columns by position: GetItem(1) is the one with LinkType 2, so a column
        // added ahead of it would shift the checks.
        TTfColumn* c = info.Columns.Add();
        c->LinkType = 4;
        c = info.Columns.Add();
        c->LinkType = 2;
        com.Info = &info;
    }
    // Gives the hidden ids in toolbar order, not in the order they were asked for, so a caller
    // compares sorted lists or writes the expected ones in kButtons order.
    QStringList Hidden() const
    {
        QStringList out;
        for (int i = 0; i < info.ToolBar.Count(); ++i)
            if (info.ToolBar.GetItem(i)->NoShow) out << info.ToolBar.GetItem(i)->ButtonID;
        return out;
    }
    TTfInfo info;
    TTfCom com;
};

TEST(TfViewOnly, EachFlagDoesItsOwnPart)
{
    struct Case {
        quint16 flags;
        bool refusesDelete, refusesInsert, readOnly;
        QStringList hidden;
    };
    // Flags 0 stands for the full refusal: it acts as 0x1, 0x2 and 0x4 together and hides no
    // button. The last row joins bits, 0x38 = 0x8 + 0x10 + 0x20, and hides the buttons of all
    // three.
    const Case cases[] = {
        {0, true, true, true, {}},
        {0x1, true, false, false, {}},
        {0x2, false, true, false, {}},
        {0x4, false, false, true, {}},
        {0x8, false, false, false, {"TO_GX", "DEL_GX"}},
        {0x10, false, false, false, {"ID_BOOK"}},
        {0x20, false, false, false, {"SETOPL"}},
        {0x40, false, false, false, {"VIEW_TEXTDOC", "EDIT_TEXTDOC"}},
        {0x80, false, false, false, {"EMAIL"}},
        {0x100, false, false, false, {"TO_GX_B", "DEL_GX_B"}},
        {0x38, false, false, false, {"TO_GX", "DEL_GX", "ID_BOOK", "SETOPL"}},
    };
    for (const Case& c : cases) {
        Form f;
        SetViewOnlyTf(f.com, c.flags);
        EXPECT_EQ(bool(f.com.OnMinusRecord), c.refusesDelete) << c.flags;
        // The insert flag has to set all four hooks, as each is a separate way to a new record.
        EXPECT_EQ(bool(f.com.OnInsRecord), c.refusesInsert) << c.flags;
        EXPECT_EQ(bool(f.com.OnPlusRecord), c.refusesInsert) << c.flags;
        EXPECT_EQ(bool(f.com.OnNewRecord), c.refusesInsert) << c.flags;
        EXPECT_EQ(bool(f.com.NewRecordRefusal), c.refusesInsert) << c.flags;
        EXPECT_EQ(f.info.Title.endsWith(QStringLiteral(" (просмотр)")), c.readOnly) << c.flags;
        EXPECT_EQ(f.info.Columns.GetItem(1)->ReadOnly, c.readOnly) << c.flags;
        // A read-only column also loses its link: LinkType goes from 2 to 0, and stays 2 under the
        // other flags.
        EXPECT_EQ(f.info.Columns.GetItem(1)->LinkType, c.readOnly ? 0 : 2) << c.flags;
        QStringList expected = c.hidden;
        QStringList got = f.Hidden();
        expected.sort();
        got.sort();
        EXPECT_EQ(got, expected) << c.flags;
    }
}

TEST(TfViewOnly, RefusalsTellWhyAndKeepTheRows)
{
    ScriptedPrompts prompts;
    Form f;
    CallSetViewOnlyTf(f.com, 0);  // the module registered itself for the table-form windows
    SetViewOnlyTf(f.com, 0x4);    // a second time adds no second mark
    EXPECT_EQ(f.info.Title, QStringLiteral("Карточки (просмотр)"));
    // Starts at mrmAsk so that mrmKeep afterwards can only come from the handler.
    TMRMode mode = mrmAsk;
    prompts.Answer(mrOk, QStringLiteral("Удаление записей запрещено"));
    f.com.OnMinusRecord(f.com, mode);
    EXPECT_EQ(mode, mrmKeep);
    prompts.Answer(mrOk, QStringLiteral("Добавление записей запрещено"));
    f.com.OnInsRecord(f.com);
    EXPECT_THROW(RefuseTfNewRecord(), EAbort);
    // The look-up's screen form for a new record asks the component's refusal.
    prompts.Answer(mrOk, QStringLiteral("Добавление записей запрещено"));
    f.com.NewRecordRefusal(f.com);
    // Three prompts for three handler calls: RefuseTfNewRecord in between aborts without a message
    // of its own.
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.shown()[2].text, QStringLiteral("Добавление записей запрещено"));
    // The title is shorter than the message: it is the caption.
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Карточки (просмотр)"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
}

TEST(TfViewOnly, MarkTfButtonsHiddenSkipsUnknownNames)
{
    Form f;
    // One id a line, ended by CRLF or LF, and matched without regard to case: "email" hides EMAIL.
    MarkTfButtonsHidden(f.info, QStringLiteral("OWN\r\nNOPE\nemail\n"));
    EXPECT_EQ(f.Hidden(), (QStringList{"EMAIL", "OWN"}));
}

TEST(TfViewOnly, WithoutADescriptionOnlyTheRefusalsAreSet)
{
    TTfCom com;
    // All bits are set, yet com has no Info whose title, columns or buttons could be changed.
    SetViewOnlyTf(com, 0xFFFF);
    EXPECT_TRUE(bool(com.OnMinusRecord));
    EXPECT_TRUE(bool(com.OnInsRecord));
}

}  // namespace
