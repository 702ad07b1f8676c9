// The reference-book handler set without windows: the tree defaults of the installation's
// content, a description's own tree kept, the cache never attached to a tree of mode 1, the
// handler registry's entries run by name, and the components registered at start-up.

#include "spr_fixture.h"

#include "tableforms/tf_buttons.h"
#include "tableforms/tf_man.h"

using namespace spr_fixture;

namespace {

// Rows are checked by position, so their order in the content matters as well as their text.
TEST(SprTrees, TheDefaultsComeFromTheInstallationsContent)
{
    const std::vector<TSprTreeDefaults>& rows = SprTreeDefaults();
    // A fatal check, because the lines below index up to rows[3].
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].TblAlias, QStringLiteral("PL_TR"));
    EXPECT_EQ(rows[0].AllGroupsTitle, QStringLiteral("Все партнеры"));
    EXPECT_EQ(rows[1].MsgSecondPart, QStringLiteral("имеются подразделения"));
    EXPECT_EQ(rows[2].ByGroupsTitle, QStringLiteral("По разделам"));
    EXPECT_TRUE(rows[2].GroupFlagField.isEmpty());
    EXPECT_EQ(rows[3].GroupNameField, QStringLiteral("DESCR"));
    EXPECT_TRUE(rows[3].AllGroupsTitle.isEmpty());
    try {
        ParseSprTreeDefaults(QStringLiteral("head\nPL_TR\tCOD1\n"));
        ADD_FAILURE() << "a short line passes";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SPR_TREES.TSV, строка 2: ожидается 10 колонок"));
    }
}

// One case of the tree defaults: the first fields describe the book, and filled, allGroups and
// byRestrict are the expected results.
struct TTreeCase {
    const char* name;
    const char* alias;
    quint8 ownMode;  // the description's own tree mode
    bool tableHasGroups;
    const char* restrictField;
    bool filled;
    const char* allGroups;
    bool byRestrict;
};

TEST(SprTrees, ABookWithoutATreeGetsItsDefaultsAndOneWithATreeKeepsItsOwn)
{
    // In the departments case the restriction's key SUBCOD is also the group field, which is what
    // turns GroupByRestrict on; the other cases have no restriction. KOR_GRP is filled like the
    // rest, but its default title is empty, so the caption set beforehand stays.
    const std::vector<TTreeCase> cases = {
        {"partners", "PL_TR", 0, true, "", true, "Все партнеры", false},
        {"departments restricted by group", "OTDEL", 0, true, "SUBCOD", true, "Все подразделения", true},
        {"own tree of mode 1 kept", "OTDEL", 1, true, "", false, "Мои группы", false},
        {"own tree of mode 2 kept", "PL_TR", 2, true, "", false, "Мои группы", false},
        {"correspondence groups keep the caption", "KOR_GRP", 0, true, "", true, "Мои группы", false},
        {"a table without group fields stays a list", "PL_TR", 0, false, "", false, "Мои группы", false},
        {"another table", "KADRY", 0, true, "", false, "Мои группы", false},
    };
    for (const TTreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTblInfo table;
        table.Alias = QLatin1String(c.alias);
        // Every case gets the same columns, so the presence of SUBCOD alone separates the two
        // PL_TR cases of mode 0.
        for (const char* f : {"COD1", "COD", "KOD", "PYR3", "D_NAME", "DESCR", "PATH", "PARENT"}) AddField(table, f, 1, 10);
        if (c.tableHasGroups) AddField(table, "SUBCOD", 1, 10);
        TTfInfo info;
        info.TreeMode = c.ownMode;
        // Set before the call, so that a title that was kept differs from one that was filled in.
        info.AllGroupsTitle = QStringLiteral("Мои группы");
        if (*c.restrictField) {
            info.Restrict.NumKeyFields = 1;
            info.Restrict.KeyField[0] = QLatin1String(c.restrictField);
        }
        EXPECT_EQ(ApplySprTreeDefaults(info, &table, QLatin1String(c.alias)), c.filled);
        EXPECT_EQ(info.AllGroupsTitle, QString::fromUtf8(c.allGroups));
        EXPECT_EQ(info.GroupByRestrict, c.byRestrict);
        if (c.filled) {
            EXPECT_EQ(info.TreeMode, 1);
            EXPECT_EQ(info.GroupField, QStringLiteral("SUBCOD"));
            EXPECT_EQ(info.FullPathField, QStringLiteral("PATH"));
        } else {
            EXPECT_EQ(info.TreeMode, c.ownMode);
        }
    }
}

class SprHandlers : public SprTest {};

TEST_P(SprHandlers, ATreeOfModeOneIsNeverCachedAndTheRegistryRunsItsEntriesByName)
{
    Open("SPR_COD");
    // com points at this same info, so the mode changes for the component without opening the
    // table again.
    info.TreeMode = 1;
    EXPECT_EQ(AttachSprCargo(com, nullptr, QString()), 0);
    EXPECT_EQ(com.TempCargo, nullptr);
    EXPECT_FALSE(table.FUseTempCargo);
    // Back to a plain list for the registry part below.
    info.TreeMode = 0;

    // "OnNewRecord" of the form, of its table and of every form, tried in that order.
    QStringList ran;
    // The entry is registered with the alias as prefix but receives the bare name, "OnNewRecord".
    // The lambda holds ran by reference, so no record may be started once this body has ended.
    GetTfSPR()->Buttons().Add(QStringLiteral("SPR_COD:OnNewRecord")).OnComClick = [&](TTfCom&, TCustButItem&, const QString& id) {
        ran << QStringLiteral("table ") + id;
    };
    // Append raises the OnNewRecord event set by Open, which leads through DoNewRecord to the
    // entry above.
    table.Append();
    EXPECT_EQ(ran, QStringList{QStringLiteral("table OnNewRecord")});
    // Drops the unposted row, which lets the last check expect browse state.
    table.Cancel();
    // An unknown button is told that it has no handler; the row stays as it is.
    const size_t before = prompts.shown().size();
    // The answer is queued first because the prompt comes up inside the click call.
    prompts.Answer(mrOk, QStringLiteral("SPR_COD"));
    GetTfSPR()->DoCustButtonClick(com, QStringLiteral("NO_SUCH"));
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_TRUE(prompts.shown().back().text.contains(QStringLiteral("SPR_COD"))) << prompts.shown().back().text.toStdString();
    EXPECT_EQ(table.State(), dsBrowse);
}

INSTANTIATE_TEST_SUITE_P(Servers, SprHandlers, kBothServers, XTableDriverName);

}  // namespace
