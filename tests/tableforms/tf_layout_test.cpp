// The stored window layout of a table form in CONFIG.DAT: which items each window kind
// writes, with their stored sizes, the read-back into a description, and bad stored values.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_layout.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Saves one filled description per window kind into CONFIG.DAT and checks the result in two ways:
// as raw property numbers and sizes listed by Items, and as values loaded into another
// description. The fixture gives the placement members distinct numbers, so a value that lands in
// the wrong member shows. The store name is bare, so each test makes its own temporary folder the
// start directory first.
class TfLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        info.TfAlias = "OC_CARDS";
        info.WindowState = 2;
        // 70000 does not fit in 16 bits, so a height cut short on its way to the store or back is
        // noticed.
        info.MdiLeft = 10, info.MdiTop = 20, info.MdiWidth = 300, info.MdiHeight = 70000;
        info.ModalLeft = 11, info.ModalTop = 21, info.ModalWidth = 301, info.ModalHeight = 201;
        info.LookupLeft = 12, info.LookupTop = 22, info.LookupWidth = 302, info.LookupHeight = 202;
        info.TreePanelWidth = -1;
        info.TreeNodeKey = "01.02";
        info.Calendar.CalendarMode = 3;
    }
    void TearDown() override { ClearDatPathList(); }

    // The items of LAYOUT as "number:size", in stored order.
    QStringList Items()
    {
        QStringList list;
        TConfigBase store;
        if (!store.Open("CONFIG.DAT", false, QString())) return list;
        const int part = store.OpenPath(-1, "TFORMS\\OC_CARDS", false, false);
        const int coll = part < 0 ? -1 : store.OpenCollection(part, "LAYOUT", false);
        TConfigBasePropRec rec;
        // A missing part or collection leaves coll negative; the loop body then does not run and
        // the list stays empty.
        for (bool more = coll >= 0 && store.FirstProperty(coll, rec); more; more = store.NextProperty(coll, rec))
            list << QStringLiteral("%1:%2").arg(rec.number).arg(rec.size);
        store.Close();
        // Sorting as text makes the comparison independent of the order in which the store hands
        // out its properties.
        std::sort(list.begin(), list.end());
        return list;
    }

    TempFolder dir;
    ScriptedPrompts prompts;
    TTfInfo info;
};

TEST_F(TfLayout, EachWindowKindWritesItsPlacementAndTheCommonItems)
{
    // The sizes follow the values: in the modal row 301 takes two bytes while 11, 21 and 201 take
    // one each, and in the MDI row 70000 takes four.
    struct Case {
        TTfWindowKind kind;
        QStringList items;
    } const cases[] = {
        {TTfWindowKind::Mdi, {"20:1", "30:1", "40:1", "50:2", "60:4", "70:4", "71:6", "72:1"}},
        {TTfWindowKind::Modal, {"35:1", "45:1", "55:2", "65:1", "70:4", "71:6", "72:1"}},
        {TTfWindowKind::Lookup, {"36:1", "46:1", "56:2", "66:1", "70:4", "71:6", "72:1"}},
    };
    for (const Case& c : cases) {
        // Saves of different kinds add up in one file, so without the removal the MDI items 20 to
        // 60 would still be listed for the modal window.
        QFile::remove(dir.File("CONFIG.DAT"));
        SaveTfLayout(info, c.kind, "CONFIG.DAT");
        EXPECT_EQ(Items(), c.items);
    }
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(TfLayout, TheLayoutIsReadBackAndMissingItemsKeepTheMembers)
{
    SaveTfLayout(info, TTfWindowKind::Mdi, "CONFIG.DAT");
    SaveTfLayout(info, TTfWindowKind::Lookup, "CONFIG.DAT");
    TTfInfo read;
    read.TfAlias = "OC_CARDS";
    read.ModalLeft = 99;
    LoadTfLayout(read, "CONFIG.DAT");
    EXPECT_EQ(read.WindowState, 2);
    EXPECT_EQ(QList<qint32>({read.MdiLeft, read.MdiTop, read.MdiWidth, read.MdiHeight}), QList<qint32>({10, 20, 300, 70000}));
    EXPECT_EQ(QList<qint32>({read.LookupLeft, read.LookupTop, read.LookupWidth, read.LookupHeight}),
              QList<qint32>({12, 22, 302, 202}));
    EXPECT_EQ(read.ModalLeft, 99);  // never written
    // No modal placement was saved, so this is the value a new description starts with.
    EXPECT_EQ(read.ModalTop, -1);
    EXPECT_EQ(read.TreePanelWidth, -1);
    EXPECT_EQ(read.TreeNodeKey, "01.02");
    EXPECT_EQ(read.Calendar.CalendarMode, 3);

    // A stored window state of 3 or more is ignored.
    info.WindowState = 3;
    SaveTfLayout(info, TTfWindowKind::Mdi, "CONFIG.DAT");
    // Preset to 1, which is neither the 2 stored before nor the 3 stored now, so a change made by
    // the load would show.
    read.WindowState = 1;
    LoadTfLayout(read, "CONFIG.DAT");
    EXPECT_EQ(read.WindowState, 1);

    // Another form's layout and a store that is not there read nothing.
    TTfInfo other;
    other.TfAlias = "OTHER";
    LoadTfLayout(other, "CONFIG.DAT");
    LoadTfLayout(other, "NOSUCH.DAT");
    EXPECT_EQ(other.MdiLeft, -1);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(TfLayout, AStoreThatCannotBeWrittenIsShownAndTheCallerGoesOn)
{
    // A folder under the store's name keeps a file of that name from being created.
    ASSERT_TRUE(QDir(dir.Path()).mkdir("CONFIG.DAT"));
    prompts.Answer(0, "Не удалось сохранить расположение окна табличной формы");
    SaveTfLayout(info, TTfWindowKind::Mdi, "CONFIG.DAT");
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace
