// Procedures that fill a report row by row (the class Report) and form one from its template
// (PrintReport) on both servers, through a recording output: the rows and their styles, the
// title and footer, the refusals, the parameter lines and their warnings, and the format
// codes.

#include "config/config_base.h"
#include "reports/bp_report.h"
#include "reports/report_man.h"
#include "reports/report_params.h"
#include "reports/xreport.h"
#include "report_dump.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/func_error.h"
#include "support/scripted_prompts.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// What the print dialog was given: the caption, the rows and the title of each report shown.
struct TShownReport {
    QString caption;
    // Dumped lines for the print dialog, but bare cell texts for the spreadsheet.
    std::vector<QString> rows;
    QString title;
    // True when the report went to the spreadsheet, false when it went to the print dialog.
    bool sheet = false;
    // Filled on the way to the print dialog only; the spreadsheet leaves it empty.
    std::vector<quint16> flags;  // the style of each row
};

class RecordingOutput : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        // Everything is copied out while the report is at hand, so the tests can compare it after
        // the procedure and its objects are gone.
        shown.push_back({report.Caption, DumpReportRows(report), report.TitleValue, false, {}});
        // The loop below loads a row before it tries to move on, so a report without rows must not
        // enter it.
        if (!report.HasNoRows()) {
            report.RewindRows();
            do {
                report.LoadRow();
                // RowFlags belongs to the row just loaded, so it is read after LoadRow and before
                // the move. The loop ends when MoveRows no longer reports a step of one row.
                shown.back().flags.push_back(report.RowFlags);
            } while (report.MoveRows(1) == 1);
        }
        return 1;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}
    std::vector<TShownReport> shown;
};

// A spreadsheet that only counts the rows written into it.
class RecordingSheet : public TReportSheet {
public:
    // The list is the one RecordingOutput fills, so a test sees both kinds of output in the order
    // they were formed. It is held by reference and must outlive the sheet.
    explicit RecordingSheet(std::vector<TShownReport>& shown) : shown_(shown) {}
    bool Start(TXReport& report) override
    {
        // Opens a new entry with no rows; the cells that follow go into this last entry, so Start
        // has to come before them.
        shown_.push_back({report.Caption, {}, {}, true, {}});
        return true;
    }
    void LayoutHeader(TXReport&) override {}
    bool WritesColumnHeads() const override { return false; }
    void PutColumnHeads(TXReport&) override {}
    // Each cell becomes an entry of its own. This equals one entry per row only for a template
    // with a single column, as LIST has.
    void PutColumnCell(TXReport&, TXRColumn& column, int) override { shown_.back().rows.push_back(column.Cell.Text); }
    void PutTotalCell(TXReport&, TXRTotalItem&, int, int) override {}
    void PutEmptyRange(TXReport&, int, int) override {}
    void SetColumnWidth(int, int) override {}
    void FinishTable(int, int, int, int) override {}
    QString ShowAndTakeWorkbook() override { return QStringLiteral("/nonexistent/bp_report.xlsx"); }
    bool WriteWorkbook(const QString&) override { return true; }
    bool ShowModal(int, int) override { return false; }

private:
    std::vector<TShownReport>& shown_;
};

// Source 0 takes what as a field name, any other source as an expression. The columns that a
// procedure fills pass source 1 with an empty expression.
void AddColumn(TXRInfo& info, const QString& id, quint8 source, const QString& what)
{
    TXRHeaderItem* item = info.Header->AddChild();
    item->Id = id;
    item->CaptionText = id;
    TXRColumn* c = item->Column();
    c->Alias = id;
    c->ValueSource = source;
    (source == 0 ? c->FieldName : c->Expression) = what;
    c->ValueType = 1;
}

// A parameter starts visible. ApplyReportParams hides those it is given a line for, which the
// tests read back through Visible.
void AddParam(TXRInfo& info, const QString& name, quint8 type, const QString& value = {})
{
    TXRParam* p = info.Params->Add();
    p->Name = name;
    p->Type = type;
    p->Value = value;
    p->Visible = 1;
}

// Gives each test a table of two rows and a template store in its own directory, and points the
// shared report manager and the report outputs at them until TearDown.
class BPReportTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        TTblInfo table;
        Describe(table, "MOVES");
        AddField(table, "ID", 0, 0, 0, {}, 11);
        AddField(table, "NAIM", 1, 20);
        MakeTable(table, {{1, "Станок"}, {2, "Пресс"}});

        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("REPMAN.DAT"))));
        store.SetSign(1, QStringLiteral("RE"));
        {
            TXRInfo rows;
            rows.Alias = QStringLiteral("ROWS");
            rows.Caption = QStringLiteral("Строки процедуры");
            // Kind 2 has no table behind it: the rows come from the procedure. MOVES below uses
            // kind 0 and reads a table.
            rows.SourceKind = 2;
            AddColumn(rows, QStringLiteral("NAIM"), 1, QString());
            AddColumn(rows, QStringLiteral("SUMMA"), 1, QString());
            rows.TitleText = QStringList{QStringLiteral("Заголовок шаблона")};
            rows.HasTitle = 1;
            rows.FooterText = QStringList{QStringLiteral("Подвал шаблона")};
            // The footer has a text but is switched off, so a procedure reads r.Footer as empty
            // until it assigns one.
            rows.HasFooter = 0;
            rows.Write(store, -1);
            // The same asking a parameter when it starts.
            rows.Alias = QStringLiteral("ASKING");
            // Added after ROWS has been written, so only ASKING carries the parameter and ROWS
            // starts without a question.
            AddParam(rows, QStringLiteral("P"), 1, QStringLiteral("x"));
            rows.Write(store, -1);
        }
        {
            TXRInfo moves;
            moves.Alias = QStringLiteral("MOVES");
            moves.Caption = QStringLiteral("Движение");
            moves.SourceKind = 0;
            moves.TableAlias = QStringLiteral("MOVES");
            // The order is fixed by ID, so the expected rows can be compared in sequence: Станок,
            // then Пресс.
            moves.SortFields = QStringLiteral("ID");
            AddColumn(moves, QStringLiteral("NAIM"), 0, QStringLiteral("NAIM"));
            // The stored values differ from those the tests pass in, for example 1 against 12.5
            // for SUM, so a line that was not applied shows up as the old value.
            AddParam(moves, QStringLiteral("SUM"), 0, QStringLiteral("1"));
            AddParam(moves, QStringLiteral("DAT"), 2, QStringLiteral("01.01.2024"));
            AddParam(moves, QStringLiteral("CNT"), 4, QStringLiteral("0"));
            AddParam(moves, QStringLiteral("TXT"), 1, QStringLiteral("x"));
            moves.Write(store, -1);
            // The same without parameters: the formation asks only the format.
            moves.Alias = QStringLiteral("LIST");
            moves.Params->Clear();
            moves.Write(store, -1);
        }
        {
            TXRInfo complex;
            complex.Alias = QStringLiteral("COMPLEX");
            // The kind that PrintReport refuses as a composite report.
            complex.Kind = 2;
            complex.SourceKind = 2;
            AddColumn(complex, QStringLiteral("A"), 1, QString());
            complex.Write(store, -1);
        }
        // The store is closed before the manager loads templates from the same file.
        store.Close();
        TReportMan* man = GetReportMan();
        // The manager is shared by the whole process, so its settings are kept here and put back
        // in TearDown.
        previousStore_ = man->StoreName;
        previousMulti_ = man->MultiStore;
        man->StoreName = dir.File(QStringLiteral("REPMAN.DAT"));
        man->MultiStore = false;
        man->Load();
        SetReportOutput(&output);
        // The factory captures the fixture and hands out its list, so it must be removed before
        // the fixture is destroyed.
        SetReportSheetFactory([this](TXReport&) { return std::make_unique<RecordingSheet>(output.shown); });
        BPMan();
        InstallBPReport();
    }
    void TearDown() override
    {
        // Both hooks lead to this fixture's output and would dangle after the test.
        SetReportSheetFactory(nullptr);
        SetReportOutput(nullptr);
        TReportMan* man = GetReportMan();
        man->StoreName = previousStore_;
        man->MultiStore = previousMulti_;
        // The templates in memory came from this test's store, so the manager is marked as not
        // loaded along with getting its old store name back.
        man->Loaded = false;
        XTableTest::TearDown();
    }

    // The procedure's error text, empty when it ran through.
    QString Run(const QString& text)
    {
        // EAbort is caught ahead of Exception and gets a mark of its own, so a silent abort can be
        // told both from success, which is empty, and from an error with a text.
        try {
            BPPrg program(text, nullptr, nullptr);
            program.RaiseErrors = true;
            program.Run();
            return QString();
        } catch (const EAbort&) {
            return QStringLiteral("<abort>");
        } catch (const Exception& e) {
            return e.Message();
        }
    }

    ScriptedPrompts prompts;
    RecordingOutput output;

private:
    QString previousStore_;
    bool previousMulti_ = true;
};

TEST_P(BPReportTest, AProcedureFillsTheRowsWithTheirStylesAndPrintsThem)
{
    EXPECT_EQ(Run(u"r = Report(\"ROWS\")\n"
                  "r.Start\n"
                  "r.NAIM = \"Станок\"\n"
                  "r.SUMMA = 12.5\n"
                  "r.Options \"Bold\", \"LineBottom\"\n"
                  "r.Next\n"
                  "r.NAIM = \"Пресс\"\n"
                  "r.Next\n"
                  "r.Options \"Bold\", \"Normal\", \"Italic\"\n"
                  "r.SUMMA = r.NAIM + \"-\"\n"
                  "r.Next\n"
                  "r.Stop\n"
                  "r.Print"_qs),
              QString());
    // The dialog is called once, by Print; Start, Next and Stop show nothing.
    ASSERT_EQ(output.shown.size(), 1u);
    const TShownReport& shown = output.shown[0];
    EXPECT_EQ(shown.caption, u"Строки процедуры");
    EXPECT_EQ(shown.title, u"Заголовок шаблона");
    // A column not set is empty in the next row; a style holds for one row.
    ASSERT_EQ(shown.rows.size(), 3u);
    EXPECT_EQ(shown.rows[0], u"D Станок|12.5 {1}");
    EXPECT_EQ(shown.rows[1], u"D Пресс|");
    // r.NAIM was not set for the third row and reads as empty, not as the Пресс of the row before,
    // so r.NAIM + "-" gives just "-".
    EXPECT_EQ(shown.rows[2], u"D |-");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(BPReportTest, TheStyleFlagsOfTheOptions)
{
    EXPECT_EQ(Run(u"r = Report(\"ROWS\")\nr.Start\nr.Options \"Bold\"\nr.Next\nr.Next\n"
                  "r.Options \"LineTop\", \"BoldLineTop\", \"BoldLineBottom\", \"Italic\"\nr.Next\nr.Stop\nr.Print"_qs),
              QString());
    ASSERT_EQ(output.shown.size(), 1u);
    // The second Next comes without options and stores 0. The names of one call add up: LineTop
    // and BoldLineTop set separate bits and neither replaces the other.
    EXPECT_EQ(output.shown[0].flags,
              (std::vector<quint16>{quint16(1u << rfBold), 0,
                                    quint16((1u << rfThinAbove) | (1u << rfBoldAbove) | (1u << rfBoldBelow) |
                                            (1u << rfItalic))}));
}

TEST_P(BPReportTest, TheRefusalsOfTheReportClass)
{
    // The number in each text is the line of the procedure that failed, so a refusal on the third
    // line reads "строке 3".
    const struct {
        const char16_t* text;
        const char16_t* error;
    } cases[] = {
        // Options are case-sensitive and an unknown one leaves the style as it was.
        {u"r = Report(\"ROWS\")\nr.Start\nr.Options \"bold\"", u"Ошибка в строке 3:\nОшибка в параметрах функции"},
        {u"r = Report()", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
        {u"r = Report(\"ROWS\", 1)", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
        {u"r = Report(\"НЕТ\")", u"Ошибка в строке 1:\nНет шаблона отчета\nс псевдонимом 'НЕТ'"},
        // A report never started is told so.
        {u"r = Report(\"ROWS\")\nr.Next", u"Ошибка в строке 2:\nОтчет не начат: сначала вызовите Start"},
        {u"r = Report(\"ROWS\")\nr.Stop", u"Ошибка в строке 2:\nОтчет не начат: сначала вызовите Start"},
        {u"r = Report(\"ROWS\")\nr.Print", u"Ошибка в строке 2:\nОтчет не начат: сначала вызовите Start"},
        {u"r = Report(\"ROWS\")\nx = r.Start", u"Ошибка в строке 2:\nФункция не возвращает значений"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(QString::fromUtf16(c.text)), QString::fromUtf16(c.error)) << QString::fromUtf16(c.text).toStdString();
    // None of the refused procedures got as far as the output.
    EXPECT_TRUE(output.shown.empty());

    // "bold" refused: the style set before stays for the row.
    BP_Report report(u"ROWS"_qs);
    // Calls the method on the object directly, without a procedure around it, so that the object
    // is still there to inspect after the exception.
    const auto options = [&](const QStringList& names) {
        TValueList args;
        for (const QString& n : names) args.AddConst(xVar(n));
        report.FindMethod(u"Options")->CallExecute(args, &report);
    };
    options({u"Italic"_qs});
    // The valid name comes first on purpose: Bold must not be kept when the name after it is
    // refused. The flags stay at Italic alone.
    EXPECT_THROW(options({u"Bold"_qs, u"bold"_qs}), FuncParamError);
    EXPECT_EQ(report.Report->RowFlags, quint16(1u << rfItalic));
}

TEST_P(BPReportTest, AStartTheUserCancelsEndsTheProcedureSilently)
{
    int asked = 0;
    // Stands for the parameter dialog; false is the user's cancel. It captures a local counter, so
    // it is removed again before the test ends.
    SetAskRepParamsDialog([&](TAskRepParams&) {
        ++asked;
        return false;
    });
    const QString error = Run(u"r = Report(\"ASKING\")\nr.Start\nr.NAIM = 1\nr.Next\nr.Stop\nr.Print"_qs);
    SetAskRepParamsDialog(nullptr);
    // Start asks once, because ASKING has a visible parameter.
    EXPECT_EQ(asked, 1);
    // The silent abort: no message, nothing after the start ran.
    EXPECT_EQ(error, u"<abort>");
    EXPECT_TRUE(output.shown.empty());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(BPReportTest, TitleAndFooterSwitchOnAndOffForTheObjectOnly)
{
    // The procedure makes the comparisons itself and stops with the name of the one that failed.
    // Reading a title or footer puts CR LF after each line, the last one included, and a bare LF
    // in an assigned text also separates lines: "Итог", LF, "Подпись" is read back as two lines,
    // each ended by CR LF.
    EXPECT_EQ(Run(u"r = Report(\"ROWS\")\n"
                  "If r.Title <> \"Заголовок шаблона\" + Char(13) + Char(10) Then Stop \"title \" + r.Title End\n"
                  "If r.Footer <> \"\" Then Stop \"footer\" End\n"
                  "r.Title = \"\"\n"
                  "r.Footer = \"Итог\" + Char(10) + \"Подпись\"\n"
                  "If r.Footer <> \"Итог\" + Char(13) + Char(10) + \"Подпись\" + Char(13) + Char(10) Then Stop \"footer2\" End\n"
                  "r.Start\nr.NAIM = 1\nr.Next\nr.Stop\nr.Print"_qs),
              QString());
    ASSERT_EQ(output.shown.size(), 1u);
    // Assigning an empty text switched the title off, although the template has one.
    EXPECT_TRUE(output.shown[0].title.isEmpty());
    // The stored template is unchanged.
    EXPECT_EQ(Run(u"r = Report(\"ROWS\")\nr.Start\nr.Next\nr.Stop\nr.Print"_qs), QString());
    ASSERT_EQ(output.shown.size(), 2u);
    EXPECT_EQ(output.shown[1].title, u"Заголовок шаблона");
}

TEST_P(BPReportTest, PrintReportInItsFormsWithTheParameterLines)
{
    // Applies the lines to a fresh report without forming it, and lists each parameter with its
    // value, marking the hidden ones, so one string shows which lines took effect.
    const auto paramsOf = [](const QString& alias, const QStringList& lines, QString& missing, QString& joining) {
        TXReport report;
        report.SetRepAlias(alias);
        const bool ok = ApplyReportParams(report, lines, missing, joining);
        QStringList values;
        for (int i = 0; i < report.Info->Params->Count(); ++i) {
            const TXRParam* p = report.Info->Params->Items(i);
            values << p->Name + u'=' + p->Value + (p->Visible ? QString() : u" скрыт"_qs);
        }
        return std::make_pair(ok, values.join(u", "));
    };
    QString missing, joining;
    // Names match regardless of case, as sum does here, and a line is split at its first "=", so
    // TXT receives "a=b".
    auto applied = paramsOf(u"MOVES"_qs, {u"sum=12.5"_qs, u"DAT=05.03.2024"_qs, u"CNT=42"_qs, u"TXT=a=b"_qs}, missing, joining);
    EXPECT_TRUE(applied.first);
    EXPECT_EQ(applied.second, u"SUM=12.5 скрыт, DAT=05.03.2024 скрыт, CNT=42 скрыт, TXT=a=b скрыт");
    EXPECT_TRUE(missing.isEmpty());
    missing.clear();
    // The bad number stands in the middle to show where the work stops.
    applied = paramsOf(u"MOVES"_qs, {u"CNT=7"_qs, u"SUM=12,5"_qs, u"TXT=не дойдет"_qs}, missing, joining);
    EXPECT_FALSE(applied.first);
    // CNT was applied before the failure. SUM keeps its stored 1 but is already hidden, and TXT,
    // whose line comes after the bad one, is untouched. DAT had no line and stays visible.
    EXPECT_EQ(applied.second, u"SUM=1 скрыт, DAT=01.01.2024, CNT=7 скрыт, TXT=x");

    // Unknown names: one, then several (a line without "=" has an empty name, collected).
    prompts.Answer(mrOk).Answer(mrOk);
    // An unknown name only warns: the report is still formed, so both calls return no error and
    // each uses up one of the two answers.
    EXPECT_EQ(Run(u"PrintReport \"MOVES\", \"Движение за март\", \"A=1\", \"SUM=3\""_qs), QString());
    EXPECT_EQ(Run(u"PrintReport \"MOVES\", \"\", \"A=1\", \"B=2\", \"без знака\""_qs), QString());
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(prompts.shown()[0].caption, u"Бизнес-процедура");
    EXPECT_EQ(prompts.shown()[0].text, u"В отчете с псевдонимом MOVES нет параметра A");
    // The names are joined with a comma and a space; the empty third one leaves the separator at
    // the end.
    EXPECT_EQ(prompts.shown()[1].text, u"В отчете с псевдонимом MOVES не найдены параметры: A, B, ");
    ASSERT_EQ(output.shown.size(), 2u);
    // The title replaces the report's name; the rows come from the template's table.
    EXPECT_EQ(output.shown[0].caption, u"Движение за март");
    EXPECT_EQ(output.shown[0].rows, (std::vector<QString>{u"D Станок"_qs, u"D Пресс"_qs}));
    // An empty title argument keeps the caption of the template.
    EXPECT_EQ(output.shown[1].caption, u"Движение");

    // "12,5" for a number is refused after the loop and nothing is output; "12.5" is taken.
    EXPECT_EQ(Run(u"PrintReport \"MOVES\", \"\", \"SUM=12,5\""_qs), u"Ошибка в строке 1:\nОшибка в параметрах функции");
    EXPECT_EQ(output.shown.size(), 2u);
    // With a list as the third argument the parameter lines come from it and the fourth argument
    // selects the format; 1 goes to the print dialog. The fifth argument is ignored.
    EXPECT_EQ(Run(u"l = ListBox()\nl.Add \"SUM=12.5\"\nPrintReport \"MOVES\", \"\", l, 1, \"лишний\""_qs), QString());
    ASSERT_EQ(output.shown.size(), 3u);
    EXPECT_FALSE(output.shown[2].sheet);

    // The fourth argument 2: the spreadsheet without a question; 7: the question.
    EXPECT_EQ(Run(u"l = ListBox()\nPrintReport \"LIST\", \"\", l, 2"_qs), QString());
    ASSERT_EQ(output.shown.size(), 4u);
    EXPECT_TRUE(output.shown[3].sheet);
    // The same rows as in the print dialog, without the "D " that the dump puts before a line.
    EXPECT_EQ(output.shown[3].rows, (std::vector<QString>{u"Станок"_qs, u"Пресс"_qs}));
    // Choice 0 of the question is the print dialog, so the entry below is not a sheet.
    prompts.AnswerChoice(0);
    EXPECT_EQ(Run(u"l = ListBox()\nPrintReport \"LIST\", \"\", l, 7"_qs), QString());
    ASSERT_EQ(output.shown.size(), 5u);
    EXPECT_FALSE(output.shown[4].sheet);
    // The one-argument form asks the format too; a cancel forms nothing and is not told.
    prompts.AnswerChoice(-1);
    EXPECT_EQ(Run(u"PrintReport \"LIST\""_qs), QString());
    EXPECT_EQ(output.shown.size(), 5u);
    // No prepared answer is left over, so each question the test expected was really asked.
    EXPECT_TRUE(prompts.AllAnswered());

    EXPECT_EQ(Run(u"PrintReport \"COMPLEX\""_qs), u"Ошибка в строке 1:\nСоставные отчеты пока не поддерживаются");
    EXPECT_EQ(Run(u"PrintReport \"НЕТ\""_qs), u"Ошибка в строке 1:\nНет шаблона отчета\nс псевдонимом 'НЕТ'");
    // Without arguments: the used object's Print, else refused.
    EXPECT_EQ(Run(u"PrintReport"_qs), u"Ошибка в строке 1:\nОшибка в параметрах функции");
    // Use makes r the object that a bare PrintReport prints. SUMMA was never set, so the row ends
    // with an empty cell after the bar.
    EXPECT_EQ(Run(u"r = Report(\"ROWS\")\nr.Start\nr.NAIM = \"через USE\"\nr.Next\nr.Stop\nUse r\nPrintReport"_qs), QString());
    ASSERT_EQ(output.shown.size(), 6u);
    EXPECT_EQ(output.shown[5].rows, (std::vector<QString>{u"D через USE|"_qs}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BPReportTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const ::testing::TestParamInfo<TestDriver>& info) {
                             // The driver's name becomes the suffix of each test's name, so a
                             // failure tells which database it happened on.
                             return TestDriverName(info.param).toStdString();
                         });

}  // namespace
