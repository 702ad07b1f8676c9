// A document's settlement month changed in its screen form, on each server: the question
// whether its lines take the new month, the lines of the old month rewritten on Yes (and only
// they), nothing asked for an empty lines table, an empty old month or a month the grid takes
// as its key, Cancel keeping the old month, and a line that cannot be written leaving every
// line as it was and the month refused.

#include "accounting/settle_month.h"
#include "common/valid_info.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "tableforms/field_actions.h"
#include "screenforms/grid_keys.h"
#include "tableforms/mesto.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// The lines grid of the form as the field action sees it.
class TLinesGrid final : public TMestoControl {
public:
    intptr_t ShowPlaceValue() override { return 0; }
    bool IsPlaceGrid() const override { return true; }
    TDataSet* GridDataSet() const override { return rows; }
    bool GridActive() const override { return active; }
    TGridKeys* GridKeys() override { return &keys; }
    // A borrowed pointer: the test keeps the table as a local declared before the grid, so it
    // outlives the grid that hands it out.
    TXTable* rows = nullptr;
    bool active = true;
    // Empty unless a case adds GM_RAS, which marks the month as a value the grid takes from the
    // document.
    TGridKeys keys;
};

class SettleMonthLines : public XTableTest {
protected:
    // The base set-up runs first because describing and making the table rely on what it prepares.
    // The table starts without rows; each test puts in its own through Fill.
    void SetUp() override
    {
        XTableTest::SetUp();
        TTblInfo info;
        Describe(info, QStringLiteral("DOC_LINES"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "GM_RAS", 1, 6);
        AddField(info, "NAIM", 1, 20);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "DOC_LINES_PK";
        pk->Caption = "По номеру";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(info, {});
    }
    // Replaces the whole content of DOC_LINES, so one case never sees the lines of the case
    // before. The month goes into the statement text as it stands, which suits the plain digit
    // literals used here but not a value with a quote in it.
    void Fill(const std::vector<std::pair<int, const char*>>& lines)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("DELETE FROM DOC_LINES");
        q.ExecSQL();
        for (const auto& [id, month] : lines) {
            // Assigning a new list drops the previous statement; appending with << would leave the
            // DELETE in front of the INSERT.
            q.SQL = QStringList{QStringLiteral("INSERT INTO DOC_LINES (ID, GM_RAS, NAIM) VALUES (%1, '%2', 'x')")
                                    .arg(id)
                                    .arg(QLatin1String(month))};
            q.ExecSQL();
        }
    }
    QString Stored()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("SELECT ID, GM_RAS FROM DOC_LINES ORDER BY ID");
        q.Open();
        QStringList out;
        // Trimming drops any blanks around the month, so that one expected text serves both
        // servers.
        for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString() + u'=' + q.Fields()[1].AsString().trimmed();
        return out.join(u' ');
    }
};

TEST_P(SettleMonthLines, TheLinesTakeTheNewMonthTogetherOrNotAtAll)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> lines;
        const char* old;
        const char* typed;
        int answer;           // the answer to the question; 0: not asked
        bool keyOfTheGrid;    // the grid takes GM_RAS from the document
        int failingLine;      // the line whose post fails; 0: none
        bool apply;
        const char* value;    // the document's month afterwards
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"Yes: the old month's lines change", {{1, "199901"}, {2, "199812"}, {3, "199901"}}, "199901", "199902", mrYes, false, 0,
         true, "199902", "1=199902 2=199812 3=199902"},
        {"No: the lines keep theirs", {{1, "199901"}, {2, "199901"}}, "199901", "199902", mrNo, false, 0, true, "199902",
         "1=199901 2=199901"},
        {"Cancel: the old month back", {{1, "199901"}}, "199901", "199902", mrCancel, false, 0, true, "199901", "1=199901"},
        {"no lines: nothing asked", {}, "199901", "199902", 0, false, 0, true, "199902", ""},
        {"an empty old month: nothing asked", {{1, "199901"}}, "", "199902", 0, false, 0, true, "199902", "1=199901"},
        {"the grid's key: nothing asked", {{1, "199901"}}, "199901", "199902", 0, true, 0, true, "199902", "1=199901"},
        {"a line that cannot be written: none changes", {{1, "199901"}, {2, "199901"}, {3, "199901"}}, "199901", "199902", mrYes,
         false, 2, false, "199902", "1=199901 2=199901 3=199901"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lines are written before the table is opened, so that it opens on the rows of this
        // case.
        Fill(c.lines);
        TXTable rows;
        rows.SetTblAlias(QStringLiteral("DOC_LINES"));
        rows.Open();
        if (c.failingLine)
            rows.BeforePost = [&](TDataSet& d) {
                if (d.FieldByName(QStringLiteral("ID")).AsInteger() == c.failingLine)
                    throw Exception(QStringLiteral("Строка не записывается"));
            };
        TLinesGrid grid;
        grid.rows = &rows;
        // With GM_RAS among the keys the lines follow the document by their link, and the action
        // must neither ask nor rewrite them: the stored line stays 199901 while the document goes
        // to 199902.
        if (c.keyOfTheGrid) grid.keys.Add(QStringLiteral("GM_RAS"), QStringLiteral("DOC@GM_RAS"), TMValue(QLatin1String(c.old)));
        TMasOb array;
        auto* place = new TMesto(TMName(QString(), QStringLiteral("TEMPTABLE"), QString(), QString(), QStringLiteral("GRIDS"),
                                        QString(), QString()),
                                 0, 0);
        // The place is how the action gets from the form's array to the grid, and through the grid
        // to the table and its keys.
        place->Control = &grid;
        array.AddMesto(place);
        ScriptedPrompts prompts;
        // The question names both months, old first, so a swapped pair fails here even if the
        // rewriting were right.
        if (c.answer)
            prompts.Answer(c.answer, QStringLiteral("Заменить во всех строках документа месяц %1 на %2?")
                                         .arg(QLatin1String(c.old), QLatin1String(c.typed)));
        // Queued after the answer Yes: the failure is met only once the rewriting has begun, and
        // its message is then shown to the user.
        if (c.failingLine) prompts.Answer(mrOk, QStringLiteral("Строка не записывается"));
        // The constructor gets the month before the edit and Value is then set to the typed one,
        // so the action can compare the two and restore the old one on Cancel.
        TValidInfo info{TMValue(QLatin1String(c.old))};
        info.Value = TMValue(QLatin1String(c.typed));
        TGm_rasValidaction(InitFieldActionEnv(), &info, nullptr, &array);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        if (!c.answer && !c.failingLine) EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
        // Cancel and a failed line end differently. Cancel gives Apply true with Value put back to
        // 199901; the failed line gives Apply false and leaves the typed 199902 in Value.
        EXPECT_EQ(info.Apply, c.apply);
        EXPECT_EQ(info.Value.AsString(), QLatin1String(c.value));
        EXPECT_EQ(Stored(), QLatin1String(c.stored));
        // In each case, the failing one included, the table must not be left with a half-made edit
        // that a later post would write.
        EXPECT_EQ(rows.State(), dsBrowse);
        // The control is a local of this iteration, so the place lets go of it before the array
        // and the grid are destroyed.
        place->Control = nullptr;
    }
}

// A refused month asks nothing of the lines.
TEST_P(SettleMonthLines, AMalformedMonthIsRefusedWithItsMessage)
{
    Fill({{1, "199901"}});
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Здесь формат \"ггггмм\"!"));
    TValidInfo info{TMValue(QStringLiteral("199901"))};
    // Six digits, but month 13 is outside 01 to 12, so the format message is expected rather than
    // the question about the lines. The array holds no place here; the row in the database serves
    // to show that nothing was written.
    info.Value = TMValue(QStringLiteral("199913"));
    TMasOb array;
    TGm_rasValidaction(InitFieldActionEnv(), &info, nullptr, &array);
    EXPECT_FALSE(info.Apply);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Stored(), QStringLiteral("1=199901"));
}

// Runs both tests once on each of the two servers, with the driver's name in the test name.
INSTANTIATE_TEST_SUITE_P(Servers, SettleMonthLines, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

}  // namespace
