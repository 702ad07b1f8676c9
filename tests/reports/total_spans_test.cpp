// The re-validation of a total line's column spans after the header changed: spans moved into
// column order, spans over headings or reversed emptied, and crossing spans emptied in a
// bounded run instead of changing places for ever.

#include "reports/xr_info.h"

#include <gtest/gtest.h>

namespace {

// Six columns C1..C6 under the root, and a heading H over two columns H1, H2 at the end.
struct SpanTemplate {
    TXRInfo info;
    TXRTotalLine* line = nullptr;
    SpanTemplate()
    {
        for (int i = 1; i <= 6; ++i) info.Header->AddChild()->Id = QStringLiteral("C%1").arg(i);
        TXRHeaderItem* heading = info.Header->AddChild();
        heading->Id = "H";
        heading->AddChild()->Id = "H1";
        heading->AddChild()->Id = "H2";
        info.NumberColumns();
        line = info.AddTotalLine();
        line->Id = "TLINE1";
    }
    // Items written "code:first-last".
    void Items(const QStringList& specs)
    {
        for (const QString& spec : specs) {
            TXRTotalItem* item = line->AddItem();
            item->Id = spec.section(u':', 0, 0);
            item->FirstColumnId = spec.section(u':', 1).section(u'-', 0, 0);
            item->LastColumnId = spec.section(u':', 1).section(u'-', 1, 1);
        }
    }
    QStringList Spans() const
    {
        QStringList out;
        for (const auto& item : line->Items) out << item->Id + u':' + item->FirstColumnId + u'-' + item->LastColumnId;
        return out;
    }
};

TEST(TotalSpans, SpansAreOrderedEmptiedOrKeptAndCrossingOnesEndInABoundedRun)
{
    struct Case {
        const char* name;
        QStringList items;
        QStringList after;
        bool crossing;
    };
    const Case cases[] = {
        {"in order", {"A:C1-C2", "B:C3-C3", "C:H1-H2"}, {"A:C1-C2", "B:C3-C3", "C:H1-H2"}, false},
        {"one moved", {"A:C4-C5", "B:C1-C2"}, {"B:C1-C2", "A:C4-C5"}, false},
        {"all reversed", {"A:C6-C6", "B:C5-C5", "C:C3-C4", "D:C1-C2"}, {"D:C1-C2", "C:C3-C4", "B:C5-C5", "A:C6-C6"},
         false},
        {"a reversed span", {"A:C3-C1", "B:C4-C4"}, {"A:-", "B:C4-C4"}, false},
        {"a span over a heading", {"A:C1-H", "B:H-H"}, {"A:-", "B:-"}, false},
        {"an unknown item is passed over", {"A:C9-C9", "B:C2-C2"}, {"A:C9-C9", "B:C2-C2"}, false},
        {"moved past an unknown item", {"A:C4-C4", "X:C9-C9", "B:C1-C1"}, {"B:C1-C1", "A:C4-C4", "X:C9-C9"}, false},
        {"crossing spans", {"A:C1-C3", "B:C2-C5"}, {"A:C1-C3", "B:-"}, true},
        {"crossing at one column", {"A:C4-C5", "B:C1-C4"}, {"A:C4-C5", "B:-"}, true},
        {"crossing after a move", {"A:C5-C6", "B:C1-C2", "C:C2-C3"}, {"B:C1-C2", "C:-", "A:C5-C6"}, true},
        {"the same column twice", {"A:C2-C2", "B:C2-C2", "C:C1-C1"}, {"C:C1-C1", "A:C2-C2", "B:-"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpanTemplate t;
        t.Items(c.items);
        bool crossing = false;
        EXPECT_EQ(t.info.CheckTotalSpans(*t.line, &crossing), c.items.size());
        EXPECT_EQ(t.Spans(), c.after);
        EXPECT_EQ(crossing, c.crossing);
        // A second run finds everything in order.
        crossing = false;
        t.info.CheckTotalSpans(*t.line, &crossing);
        EXPECT_EQ(t.Spans(), c.after);
        EXPECT_FALSE(crossing);
    }
}

TEST(TotalSpans, AnItemFollowsItsColumnsAfterTheHeaderIsReordered)
{
    SpanTemplate t;
    t.Items({"A:C1-C1", "B:C3-C4"});
    // C3 and C4 go to the front, C4 first.
    TXRHeaderLevel* level = t.info.Header->SubLevel.get();
    for (const char* id : {"C3", "C4"}) level->InsertOwned(0, level->Take(t.info.FindItem(id)));
    t.info.NumberColumns();
    t.info.CheckTotalSpans(*t.line);
    // C3..C4 reversed now: emptied; A kept.
    EXPECT_EQ(t.Spans(), (QStringList{"A:C1-C1", "B:-"}));
}

}  // namespace
