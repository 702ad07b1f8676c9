// Groups during formation on both servers: breaks, header and footer lines with their four
// switches and the zero rule, the ways total items count, the total-band condition, page
// breaks and the one-row font, over records read from a table and pushed the way formation
// pushes them.

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "reports/report_columns.h"
#include "reports/report_error.h"
#include "reports/report_groups.h"
#include "reports/xreport.h"
#include "report_dump.h"
#include "support/scripted_prompts.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One record of the source: ID, GR, SUMMA, OK.
struct Rec {
    int id;
    // UTF-8 bytes; MakeMoves converts them with fromUtf8 before they reach the table.
    const char* gr;
    double summa;
    // Goes to the OK field, which matters just to a test that passes a filter reading it; the
    // default lets other tests leave it out.
    bool ok = true;
};

// The template: columns ID ("0") and SUMMA ("0.00") over the table.
struct Template {
    // Holds the whole template. `id` and `summa` point to columns reached through `info.Header`,
    // so they must not be used after this struct is gone.
    TXRInfo info;
    TXRColumn* id = nullptr;
    TXRColumn* summa = nullptr;

    explicit Template(const QString& table)
    {
        info.SourceKind = 0;
        info.TableAlias = table;
        // Grouping and joining by ID both compare neighbouring records, so the expected rows
        // depend on this order being the same on both servers.
        info.SortFields = "ID";
        id = column("CID", "ID", "0");
        summa = column("CSUM", "SUMMA", "0.00");
    }
    // Adds a header item and sets up its column as a numeric one read from `field`. A caller that
    // needs a text column changes `ValueType` to 1 afterwards, as the bad-types test does.
    TXRColumn* column(const QString& itemId, const QString& field, const QString& format)
    {
        TXRHeaderItem* item = info.Header->AddChild();
        item->Id = itemId;
        item->CaptionText = itemId;
        TXRColumn* c = item->Column();
        c->ValueSource = 0;
        c->FieldName = field;
        c->ValueType = 0;
        c->Format = format;
        return c;
    }
    // The order of calls sets the nesting: the first group added is the outermost. Form closes
    // groups from the last to the first, so the lines of a later group come out before those of an
    // earlier one.
    TXRGroup* group(const QString& id, const QString& expression)
    {
        TXRGroup* g = info.Groups->Add();
        g->Id = id;
        g->Name = "Группа " + id;
        g->Expression = expression;
        return g;
    }
    // A line of one item over SUMMA (kind 0, the column's value) unless told otherwise.
    static TXRTotalLine* line(TXRGroup* g, const QString& id, int kind, TXRColumn* over)
    {
        TXRTotalLine* l = g->AddLine();
        l->Id = id;
        l->Name = "Полоса " + id;
        // Kind 0 is a header line, printed before the rows of its group, and kind 1 is a footer
        // line, printed after them.
        l->LineKind = quint8(kind);
        // The item takes its value and its format from the column `over`. A test that wants a
        // formula instead sets `DataSource` to 1 and fills `Expression`.
        TXRTotalItem* item = l->AddItem(over);
        // The fixed id lets another line refer to this item as "<line id>.S", as the formula "F.S
        // * 2" does in the test of item kinds.
        item->Id = "S";
        item->Name = "Сумма";
        return l;
    }
};

// Fixture that builds a small table, runs a hand-written formation loop over it and returns the
// report as texts, so that a test compares whole reports, with the order of lines and the row
// flags included.
class ReportGroups : public XTableTest {
protected:
    void SetUp() override { XTableTest::SetUp(); }

    void MakeMoves(const QString& table, const std::vector<Rec>& recs)
    {
        TTblInfo info;
        Describe(info, table);
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "GR", 1, 5);
        AddField(info, "SUMMA", 0, 15, 5);
        AddField(info, "OK", 3);
        std::vector<QVariantList> rows;
        for (const Rec& r : recs) rows.push_back({r.id, QString::fromUtf8(r.gr), r.summa, r.ok});
        MakeTable(info, rows);
    }

    // Forms the report the way formation does: group breaks, opening, the three phases of
    // accumulation, joined records of equal ID when `joinById`, the row flags, the final close.
    // Each pushed row reads back as "D cells" or "<line id> cells", then its row flags (beyond
    // the separators flag of total lines) and "*" for the totals font.
    std::vector<QString> Form(TXRInfo& info, const std::function<bool(TDataSet&)>& filter = {}, bool joinById = false)
    {
        // A new report on each call, so a test may change its template and form it again: the
        // changes take effect through SetInfo and no rows of the earlier run are mixed in.
        TXReport report;
        report.SetInfo(info);
        QString name;
        std::unique_ptr<TDataSet> ds = report.OpenSource(name, nullptr, nullptr);
        // Returns a row that no test expects, so a source that fails to open shows up as a failed
        // comparison and not as a null dereference below.
        if (!ds) return {"no source"};
        if (!ds->Active()) ds->Open();
        // Becomes the active formation for the rest of the method and carries the state shared by
        // the groups and this loop: `RowNumber`, `GroupEnd` and `SeparateTables`.
        TXRFormation f(report);
        std::vector<TXRColumn*> columns;
        for (int i = 0; i < report.Columns->Count(); ++i) columns.push_back(report.Columns->Items(i));
        for (TXRColumn* c : columns) c->Prepare(*report.Info, ds.get(), nullptr);
        std::vector<TXRGroup*> groups;
        for (int g = 0; g < report.Groups->Count(); ++g) groups.push_back(report.Groups->Items(g));
        for (TXRGroup* g : groups) g->Prepare(f, *report.Info, ds.get(), nullptr);
        EXPECT_TRUE(report.AddStart());
        // `pending` means that a row is built but not yet added to the report. `linesOutput` tells
        // whether total lines were printed since the last data row, and `headerStarted` whether a
        // group was opened since then; both are cleared once the next row is built.
        bool pending = false, linesOutput = false, headerStarted = false;
        auto accepted = [&] { return filter ? filter(*ds) : true; };
        TField* idField = ds->FindField("ID");
        // The loop header does not advance the data set. A rejected record moves on before its
        // `continue`, joined records are read ahead by the inner loop, and an ordinary record
        // moves on at the bottom.
        for (ds->First(); !ds->Eof();) {
            bool advance = true;
            const bool accept = accepted();
            for (size_t gi = 0; gi < groups.size(); ++gi) {
                // A rejected record may break a group only if that group counts all records; for
                // the others it must go unnoticed, or it would close them although it gives no
                // row.
                if (!accept && !groups[gi]->CountsAllRecords()) continue;
                if (!groups[gi]->ValueChanged()) continue;
                // The previous row was held back until now because only the next record shows
                // whether its group has ended. It must be marked before AddRow stores it, and
                // added before Close, or the footers would come out above the last row of their
                // group.
                if (pending) {
                    groups[gi]->MarkOneRowGroup(report);
                    report.AddRow();
                    pending = false;
                }
                // A break in one group also ends the groups inside it, innermost first. With two
                // groups and a break at `gi` 0, `j` takes 1 and then 0. The test `j-- > gi`
                // compares before it decrements, so the unsigned index is not used after wrapping
                // below zero.
                for (size_t j = groups.size(); j-- > gi;) groups[j]->Close(linesOutput, false);
                break;
            }
            // No group broke, so the held row is added here, before CalcValue and FormatValue
            // replace the column values with those of the current record.
            if (pending) {
                report.AddRow();
                pending = false;
            }
            // Runs for rejected records too, since a line with `AllRecords` sums them as well. It
            // has to come before Accumulate, which reads the column values for items taken over a
            // column.
            for (TXRColumn* c : columns) c->CalcValue();
            // Groups are opened from the outermost inwards, so outer headers stand above inner
            // ones. This covers the first record as well as groups just closed by a break.
            for (TXRGroup* g : groups)
                if (g->WaitingForStart()) {
                    g->Open(linesOutput);
                    headerStarted = true;
                }
            // Phase 0 is the first record of a row, phase 1 a further record joined to it, and
            // phase 2 the completed row. The first argument tells whether the record passed the
            // filter, so that each item can decide whether to count it.
            for (TXRGroup* g : groups) g->Accumulate(accept, 0);
            if (!accept) {
                ds->Next();
                continue;
            }
            for (TXRColumn* c : columns) c->FormatValue(false);
            if (joinById) {
                // The inner loop stops on the first record with another ID, which is already the
                // next one to handle. Advancing again at the bottom would skip it.
                advance = false;
                const int key = idField->AsInteger();
                for (ds->Next(); !ds->Eof() && idField->AsInteger() == key; ds->Next()) {
                    const bool joined = accepted();
                    for (TXRColumn* c : columns) c->CalcValue();
                    for (TXRGroup* g : groups) g->Accumulate(joined, 1);
                    // A joined record reaches the cells only if it passed the filter. With amounts
                    // 10 and 20 under ID 1 the row reads "D 1|20.00", while a sum over the records
                    // still gets 30.
                    if (joined)
                        for (TXRColumn* c : columns) c->FormatValue(true);
                }
            }
            for (TXRGroup* g : groups) g->Accumulate(true, 2);
            // The first data row of a group gets the rule only when no total line stands between
            // it and the row before. After a printed header or footer it is left out, as in "F
            // 15.00 {2}" followed by "D 3|7.00 {10}".
            if (!f.SeparateTables && !linesOutput && headerStarted) report.RowFlags |= 1u << rfBoldAbove;
            // `GroupEnd` is cleared after use so that one row alone carries the mark. When the new
            // group has a header line, that line shows flag 10 and the data row below it does not.
            if (f.GroupEnd) {
                report.RowFlags |= 1u << rfAfterGroupEnd;
                f.GroupEnd = false;
            }
            pending = true;
            headerStarted = linesOutput = false;
            ++f.RowNumber;
            if (advance) ds->Next();
        }
        // The last row has no following record to push it out, so it is marked and added here,
        // before the closing footers.
        if (pending) {
            if (!groups.empty()) groups.back()->MarkOneRowGroup(report);
            report.AddRow();
        }
        // The second argument marks the final close, at which a line with `EndTotals` switched off
        // is not printed.
        for (size_t j = groups.size(); j-- > 0;) groups[j]->Close(linesOutput, true);
        report.AddEnd();
        return Dump(report);
    }

    static std::vector<QString> Dump(TXReport& report) { return DumpReportRows(report); }
    static std::string Show(const std::vector<QString>& rows) { return ShowReportRows(rows); }

    // Records the prompts raised during a test; several tests end by checking that there were
    // none.
    ScriptedPrompts prompts;
};

INSTANTIATE_TEST_SUITE_P(Drivers, ReportGroups, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// Group A has two rows (10 + 5 = 15) and group B just one, which is also the last of the report.
// The same row thus shows the one-row switches and the final close. In the last case "F 15.00" is
// still printed, because A is closed by a break.
TEST_P(ReportGroups, FooterLinesFollowTheirSwitchesAndTheOneRowFont)
{
    MakeMoves("MOVES", {{1, "A", 10}, {2, "A", 5}, {3, "B", 7}});
    struct Case {
        const char* label;
        bool oneRowTotals;
        bool oneRowFont;
        bool endTotals;
        std::vector<QString> rows;
    } cases[] = {
        {"a one-row group without its line, in the totals font", false, true, true,
         {"D 1|10.00 {2}", "D 2|5.00", "F 15.00 {2}", "D 3|7.00 {10} *"}},
        {"the font needs the line switched off", true, true, true,
         {"D 1|10.00 {2}", "D 2|5.00", "F 15.00 {2}", "D 3|7.00 {10}", "F 7.00 {2}"}},
        {"without the font switch", false, false, true, {"D 1|10.00 {2}", "D 2|5.00", "F 15.00 {2}", "D 3|7.00 {10}"}},
        {"the final close only prints lines with EndTotals", true, false, false,
         {"D 1|10.00 {2}", "D 2|5.00", "F 15.00 {2}", "D 3|7.00 {10}"}},
    };
    for (const Case& c : cases) {
        Template t("MOVES");
        TXRGroup* g = t.group("G", "GR");
        g->OneRowTotalsFont = c.oneRowFont;
        TXRTotalLine* l = Template::line(g, "F", 1, t.summa);
        l->OneRowTotals = c.oneRowTotals;
        l->EndTotals = c.endTotals;
        const std::vector<QString> rows = Form(t.info);
        EXPECT_EQ(rows, c.rows) << c.label << "\n" << Show(rows);
    }
    EXPECT_TRUE(prompts.shown().empty());
}

// A group on a bare numeric field reads the field itself after its first record; it must break
// where the same value through a formula breaks (nulls read as 0), and a report formed again
// into the blocks a longer one gave back must read back the same.
TEST_P(ReportGroups, ABareNumericFieldGroupsAsItsFormulaAndAFormationAgainReadsTheSame)
{
    TTblInfo desc;
    Describe(desc, "RUNS");
    AddField(desc, "ID", 0, 0, 0, {}, 11);
    AddField(desc, "GR", 1, 5);
    AddField(desc, "SUMMA", 0, 15, 5);
    AddField(desc, "OK", 3);
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 600; ++i) {
        // Runs of equal amounts, a null between a 0 and a 0, negative and fractional codes.
        QVariant summa = double((i / 7) % 5) - 2.5 * ((i / 11) % 2);
        if (i % 50 == 0) summa = QVariant();
        // Around each multiple of 50 this gives 0, null, 0: for example records 49, 50 and 51.
        // Were a null taken for a value of its own, the group on the bare field would break there
        // and the one on the formula would not.
        if (i % 50 == 49 || i % 50 == 1) summa = 0.0;
        rows.push_back({i, QStringLiteral("Г%1").arg(i % 3), summa, true});
    }
    MakeTable(desc, rows);
    auto form = [&](const QString& expression) {
        Template t("RUNS");
        TXRGroup* g = t.group("G", expression);
        Template::line(g, "F", 1, t.summa);
        return Form(t.info);
    };
    const std::vector<QString> bare = form("SUMMA");
    const std::vector<QString> formula = form("SUMMA * 1");
    // Guards the comparison below: 600 data rows alone would make two equal reports even if
    // neither expression ever broke a group.
    ASSERT_GT(bare.size(), 600u + 100u) << "the amounts change often enough to give footers";
    EXPECT_EQ(bare, formula);
    EXPECT_EQ(form("SUMMA"), bare);
    // A short report after the long ones: its blocks come back from them.
    MakeMoves("SHORT", {{1, "A", 10}, {2, "A", 10}, {3, "B", 7}});
    Template t("SHORT");
    // Grouped on the amount and not on GR: records 1 and 2 share 10 and give one footer of 20.00.
    Template::line(t.group("G", "SUMMA"), "F", 1, t.summa);
    const std::vector<QString> shortRows = Form(t.info);
    EXPECT_EQ(shortRows, (std::vector<QString>{"D 1|10.00 {2}", "D 2|10.00", "F 20.00 {2}", "D 3|7.00 {10}",
                                               "F 7.00 {2}"}))
        << Show(shortRows);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(ReportGroups, ALineWithoutZeroTotalsNeedsASumOfAtLeastHalfTheFourthPlace)
{
    // The amounts lie on both sides of the limit 0.00005. The sum 0.00004 gives no line, 0.00005
    // does, -0.00005 does too because its size counts and not its sign, and 0 does not.
    MakeMoves("SMALL", {{1, "A", 0.00004}, {2, "B", 0.00005}, {3, "C", -0.00005}, {4, "D", 0}});
    Template t("SMALL");
    // Five decimals, or the small sums would all read as 0.00. The footer shows them in the same
    // format, as its item takes it from the column.
    t.summa->Format = "0.00000";
    TXRGroup* g = t.group("G", "GR");
    TXRTotalLine* l = Template::line(g, "F", 1, t.summa);
    l->ZeroTotals = 0;
    const std::vector<QString> rows = Form(t.info);
    EXPECT_EQ(rows, (std::vector<QString>{"D 1|0.00004 {2}", "D 2|0.00005 {2,10}", "F 0.00005 {2}",
                                          "D 3|-0.00005 {10}", "F -0.00005 {2}", "D 4|0.00000 {10}"}))
        << Show(rows);
    // With ZeroTotals every group gets its line.
    l->ZeroTotals = 1;
    // Four data rows and four footers.
    EXPECT_EQ(Form(t.info).size(), 8u);
}

TEST_P(ReportGroups, ItemsCountByTheirKind)
{
    // Two records of ID 1 join into one row; the record of ID 4 is filtered out.
    MakeMoves("KINDS", {{1, "A", 10}, {1, "A", 20}, {2, "A", 5}, {3, "B", 100}, {4, "B", 1, false}, {5, "B", 2}});
    Template t("KINDS");
    // A group without an expression counts every record, the filtered one too.
    TXRGroup* whole = t.group("W", "");
    // W is added first and so is the outermost group: its line closes the report with 10 + 20 + 5
    // + 100 + 1 + 2 = 138.
    Template::line(whole, "WF", 1, t.summa);
    TXRGroup* g = t.group("G", "GR");
    TXRTotalLine* header = Template::line(g, "H", 0, t.id);
    TXRTotalItem* first = header->Items[0].get();
    first->DataSource = 1;
    first->CalcKind = 1;  // the group's first record
    first->Expression = "GR";
    TXRTotalLine* footer = Template::line(g, "F", 1, t.id);
    TXRTotalItem* every = footer->Items[0].get();
    every->DataSource = 1;
    every->Expression = "SUMMA";  // kind 0: every accepted record
    every->Format = "0";
    TXRTotalItem* rows = footer->AddItem(t.summa);
    rows->Id = "R";
    rows->Name = "Строк";
    rows->DataSource = 1;
    rows->CalcKind = 2;  // the first record of each row
    rows->Expression = "1";
    rows->Format = "0";
    TXRTotalLine* all = Template::line(g, "ALL", 1, t.id);
    // Sums the column ID over rejected records too: group B gives 3 + 4 + 5 = 12, although record
    // 4 has no row of its own.
    all->AllRecords = 1;
    all->Items[0]->Format = "0";
    TXRTotalLine* twice = Template::line(g, "K4", 1, t.id);
    twice->Items[0]->DataSource = 1;
    // Kind 4 is worked out from totals already gathered and not summed record by record: F.S is 35
    // in group A, so the line shows 70, and 102 in group B gives 204.
    twice->Items[0]->CalcKind = 4;
    twice->Items[0]->Expression = "F.S * 2";
    twice->Items[0]->Format = "0";
    auto onlyOk = [](TDataSet& ds) { return ds.FieldByName("OK").AsBoolean(); };
    // With joining on, group A has three records but two rows, which is why "F 35|2" pairs a sum
    // over the records with a count of the rows.
    const std::vector<QString> got = Form(t.info, onlyOk, true);
    const std::vector<QString> expected = {
        "H A {2}",
        "D 1|20.00",
        "D 2|5.00",
        "F 35|2 {2}",
        "ALL 4 {2}",
        "K4 70 {2}",
        "H B {2,10}",
        "D 3|100.00",
        "D 5|2.00",
        "F 102|2 {2}",
        "ALL 12 {2}",
        "K4 204 {2}",
        "WF 138.00 {2}",
    };
    EXPECT_EQ(got, expected) << Show(got);
}

TEST_P(ReportGroups, PageBreaksGoBeforeTheHeaderOrTheFirstRow)
{
    MakeMoves("PAGES", {{1, "A", 1}, {2, "B", 2}});
    for (bool withHeader : {false, true}) {
        Template t("PAGES");
        TXRGroup* g = t.group("G", "GR");
        // Shows as flag 11. The first group of the report gets it too, and with a header line the
        // flag moves from the data row to the header.
        g->NewPage = 1;
        if (withHeader) {
            TXRTotalItem* item = Template::line(g, "H", 0, t.id)->Items[0].get();
            item->DataSource = 1;
            item->CalcKind = 1;
            item->Expression = "GR";
        }
        const std::vector<QString> got = Form(t.info);
        const std::vector<QString> expected =
            withHeader ? std::vector<QString>{"H A {2,11}", "D 1|1.00", "H B {2,10,11}", "D 2|2.00"}
                       : std::vector<QString>{"D 1|1.00 {2,11}", "D 2|2.00 {2,10,11}"};
        EXPECT_EQ(got, expected) << withHeader << "\n" << Show(got);
    }
}

TEST_P(ReportGroups, AConditionNeverMetSuppressesTheFootersAndRulesFollowThePrintSettings)
{
    MakeMoves("COND", {{1, "A", 10}, {2, "A", 500}, {3, "B", 20}, {4, "C", 300}});
    Template t("COND");
    TXRGroup* g = t.group("G", "GR");
    // One record above 100 is enough for the whole group: A prints its footers thanks to record 2
    // although record 1 has just 10, while B, with 20 alone, prints none.
    g->TotalsCondition = "SUMMA > 100";
    TXRTotalLine* l = Template::line(g, "F", 1, t.summa);
    // Footers in the other tests carry flag 2. Switching it off here leaves the flags set by
    // `HorzLines`, 0 above and 1 below, on their own in the second run.
    l->TopLine = 0;
    TXRTotalLine* second = Template::line(g, "F2", 1, t.summa);
    second->TopLine = 0;
    const std::vector<QString> plain = Form(t.info);
    EXPECT_EQ(plain, (std::vector<QString>{"D 1|10.00 {2}", "D 2|500.00", "F 510.00", "F2 510.00", "D 3|20.00 {10}",
                                           "D 4|300.00 {10}", "F 300.00", "F2 300.00"}))
        << Show(plain);
    // With horizontal rules the first line printed gets the rule above it and the last one,
    // except at the end of the report, the rule below.
    t.info.PrtInfo = std::make_unique<TPrtInfo>();
    t.info.PrtInfo->HorzLines = 1;
    const std::vector<QString> ruled = Form(t.info);
    EXPECT_EQ(ruled, (std::vector<QString>{"D 1|10.00 {2}", "D 2|500.00", "F 510.00 {0}", "F2 510.00 {1}",
                                           "D 3|20.00 {10}", "D 4|300.00 {10}", "F 300.00 {0}", "F2 300.00"}))
        << Show(ruled);
}

TEST_P(ReportGroups, BadFormulasAndTypesFailWithTheirMessages)
{
    MakeMoves("BAD", {{1, "A", 10}, {2, "A", 0}});
    struct Case {
        const char* label;
        // Spoils a good template in one place; the error is expected while the group is being
        // prepared, before any record is accumulated.
        std::function<void(Template&, TXRGroup*)> setUp;
        int number;
        QString text;
    } cases[] = {
        {"a sum over a text",
         [](Template& t, TXRGroup* g) {
             TXRTotalItem* item = Template::line(g, "F", 1, t.id)->Items[0].get();
             item->DataSource = 1;
             item->Expression = "GR";
         },
         13014, "Нечисловой тип итогового значения!\nЭлемент: 'Сумма'\nПолоса: 'Полоса F'\nГруппа: 'Группа G'"},
        {"a sum over a text column",
         [](Template& t, TXRGroup* g) {
             TXRColumn* text = t.column("CGR", "GR", "");
             text->ValueType = 1;
             Template::line(g, "F", 1, text);
         },
         13014, "Нечисловой тип итогового значения!\nЭлемент: 'Сумма'\nПолоса: 'Полоса F'\nГруппа: 'Группа G'"},
        {"a numeric condition", [](Template&, TXRGroup* g) { g->TotalsCondition = "SUMMA + 1"; }, 15034,
         "Формула:\n'SUMMA + 1'\nдолжна возвращать логический тип!"},
        {"a group expression that does not compile", [](Template&, TXRGroup* g) { g->Expression = "GR +"; }, 15032,
         "Ошибка вычисления формулы:\n'GR +'\n"},
    };
    for (const Case& c : cases) {
        Template t("BAD");
        TXRGroup* g = t.group("G", "GR");
        c.setUp(t, g);
        TXReport report;
        report.SetInfo(t.info);
        QString name;
        std::unique_ptr<TDataSet> ds = report.OpenSource(name, nullptr, nullptr);
        ASSERT_TRUE(ds);
        TXRFormation f(report);
        // Same order as in Form: the columns are prepared before the groups, whose total items may
        // be taken over them.
        for (int i = 0; i < report.Columns->Count(); ++i)
            report.Columns->Items(i)->Prepare(*report.Info, ds.get(), nullptr);
        try {
            report.Groups->Items(0)->Prepare(f, *report.Info, ds.get(), nullptr);
            ADD_FAILURE() << c.label;
        } catch (const EXReportError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.label;
            // Compares the beginning only, since the message of a formula that fails may go on
            // with the reason after the quoted text.
            EXPECT_TRUE(e.Message().startsWith(c.text)) << c.label << ": " << e.Message().toStdString();
        }
    }
    // A formula that fails on the second record stops there, naming itself.
    Template t("BAD");
    TXRTotalItem* item = Template::line(t.group("G", "GR"), "F", 1, t.summa)->Items[0].get();
    item->DataSource = 1;
    // The first record gives 100 / 10 = 10, so preparation and one accumulation succeed; the
    // second divides by 0 and the error leaves through Form.
    item->Expression = "100 / SUMMA";
    try {
        Form(t.info);
        ADD_FAILURE() << "no error";
    } catch (const EXReportError& e) {
        EXPECT_EQ(e.Number(), 15032);
        EXPECT_TRUE(e.Message().startsWith("Ошибка вычисления формулы:\n'100 / SUMMA'\n")) << e.Message().toStdString();
    }
}

TEST(ReportFormation, TheActiveFormationHoldsTheCountersAndNestsBackOut)
{
    TXReport outer, inner;
    // Set with no formation active, so the value is kept outside any formation and must still be
    // there after both have ended.
    FormationRowNumber() = 7;
    {
        TXRFormation a(outer);
        EXPECT_EQ(TXRFormation::Active(), &a);
        EXPECT_EQ(FormationRowNumber(), 0);
        a.RowNumber = 3;
        {
            TXRFormation b(inner);
            EXPECT_EQ(FormationRowNumber(), 0);
            // Assigning through the function changes the counter of the innermost formation, `b`;
            // the 3 stored in `a` is untouched and visible again when `b` ends.
            FormationRowNumber() = 9;
            EXPECT_EQ(b.RowNumber, 9);
        }
        EXPECT_EQ(FormationRowNumber(), 3);
    }
    EXPECT_EQ(TXRFormation::Active(), nullptr);
    EXPECT_EQ(FormationRowNumber(), 7);
    // This counter outlives the test, so it is put back to 0 for the tests that run later in the
    // same process.
    FormationRowNumber() = 0;
}

}  // namespace
