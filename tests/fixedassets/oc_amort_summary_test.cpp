// The amortisation summary's window: the split columns its conditions leave off are hidden,
// and its pop-up menu gets the posting of the current row, through the register's steps as
// the program installs them.

#include "fixedassets/movements/move_save.h"
#include "fixedassets/oc_amort_summary.h"
#include "fixedassets/oc_register_steps.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Stands in for the form's window and records what the step adds to the pop-up menu. A separator
// goes into items but not into runs, so the two lists don't share indexes: after one separator and
// one command, the command is items[1] but runs[0].
class MenuWindow final : public TTfWindowLink {
public:
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
    void AddPopupSeparator() override { items << QStringLiteral("-"); }
    void AddPopupCommand(const QString& caption, const QString& key, std::function<void()> run, bool) override
    {
        items << caption + u'|' + key;
        runs.push_back(std::move(run));
    }
    QStringList items;
    std::vector<std::function<void()>> runs;
};

// Collects the table alias of each posting request, so a test can tell both how many postings were
// made and for which table.
class Entries final : public TOCEntries {
public:
    void PostAssetOperation(TTfCom& com) override { posted << com.Info->TblAlias; }
    QStringList posted;
};

// A summary form with the four split columns, the names of three of them and the sum.
void Describe(TTfInfo& info, const char* table)
{
    info.TblAlias = QLatin1String(table);
    const char* fields[] = {"OTDEL", "SUBCOD", "SHPZ", "MOL", "SUMMA"};
    for (const char* f : fields) info.Columns.Add()->FieldAlias = QLatin1String(f);
    for (const char* n : {"OTDEL_NAME", "GROUP_NAME", "MOL_NAME"}) {
        TTfColumn* c = info.Columns.Add();
        // These columns carry their name in CalcFieldName and leave FieldAlias empty, which is
        // what Shown tests to choose the name to print.
        c->Kind = 1;
        c->CalcFieldName = QLatin1String(n);
    }
}

// Lists the visible columns in column order, so a comparison checks their order as well as which
// ones are hidden.
QString Shown(const TTfInfo& info)
{
    QStringList out;
    for (int i = 0; i < info.Columns.Count(); ++i) {
        const TTfColumn& c = *info.Columns.GetItem(i);
        if (!c.Hidden) out << (c.FieldAlias.isEmpty() ? c.CalcFieldName : c.FieldAlias);
    }
    return out.join(u',');
}

// The steps and the split conditions are global, so each test saves them first and puts them back
// afterwards. The copy has to be taken before InstallAmortSummarySteps changes the table.
struct SummaryWindow : ::testing::Test {
    void SetUp() override
    {
        kept = OCRegisterSteps();
        keptFlags = OCSvodCond().Conditions;
        InstallAmortSummarySteps();
    }
    void TearDown() override
    {
        OCRegisterSteps() = kept;
        OCSvodCond().Conditions = keptFlags;
    }
    TOCRegisterSteps kept;
    QString keptFlags;
};

TEST_F(SummaryWindow, TheSplitsTheConditionsLeaveOffAreHidden)
{
    ASSERT_TRUE(OCRegisterSteps().FillSummaryNames);
    // The flags don't follow the column order: the second stands for SHPZ and the third for
    // SUBCOD, though SUBCOD comes first among the columns. So "-+--" leaves SHPZ, which has no
    // name column, and "--+-" leaves SUBCOD with GROUP_NAME. SUMMA stays visible in each case,
    // even with empty flags.
    const struct {
        const char* flags;
        const char* shown;
    } cases[] = {
        {"+---", "OTDEL,SUMMA,OTDEL_NAME"},
        {"-+--", "SHPZ,SUMMA"},
        {"--+-", "SUBCOD,SUMMA,GROUP_NAME"},
        {"---+", "MOL,SUMMA,MOL_NAME"},
        {"++++", "OTDEL,SUBCOD,SHPZ,MOL,SUMMA,OTDEL_NAME,GROUP_NAME,MOL_NAME"},
        {"", "SUMMA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        OCSvodCond().Conditions = QLatin1String(c.flags);
        // Built anew for each case, so columns hidden by the previous one don't carry over.
        TTfInfo info;
        Describe(info, "OC_ASVOD");
        TTfCom com;
        com.Info = &info;
        OCRegisterSteps().FillSummaryNames(com);
        EXPECT_EQ(Shown(info), QLatin1String(c.shown));
    }
    // No description, nothing to hide.
    TTfCom bare;
    EXPECT_NO_THROW(OCRegisterSteps().FillSummaryNames(bare));
}

TEST_F(SummaryWindow, OnlyTheSummarysWindowGetsThePostingOfItsRow)
{
    ASSERT_TRUE(OCRegisterSteps().PostAmortSummary);
    Entries entries;
    TOCEntries* previous = SetOCEntries(&entries);
    for (const char* table : {"OC_ASVOD", "OC_AMORT"}) {
        SCOPED_TRACE(table);
        TTfInfo info;
        Describe(info, table);
        MenuWindow window;
        TTfCom com;
        com.Info = &info;
        com.Form = &window;
        OCRegisterSteps().PostAmortSummary(com);
        // The step runs for OC_AMORT too, but must leave that window's menu untouched, without
        // even a separator.
        if (QLatin1String(table) != u"OC_ASVOD") {
            EXPECT_TRUE(window.items.isEmpty());
            continue;
        }
        EXPECT_EQ(window.items, (QStringList{QStringLiteral("-"), QStringLiteral("Проводка в ЖХО...|CTRL+F2")}));
        ASSERT_EQ(window.runs.size(), 1u);
        // Runs the command while com and info of this pass still exist.
        window.runs[0]();
    }
    SetOCEntries(previous);
    // Exactly one entry shows that the posting comes from running the command; a step that also
    // posted while filling the menu would leave two.
    EXPECT_EQ(entries.posted, QStringList{QStringLiteral("OC_ASVOD")});
}

}  // namespace
