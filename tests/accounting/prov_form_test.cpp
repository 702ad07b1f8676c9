// Posting a multi-line advance report on each server: one qualifying line goes into the
// current line, lines grouped by account make one multi-line operation, the mode dialog shows
// and stores its setting, one operation per line is written directly with the report's type
// and number on every line, and a typical operation that fails writes nothing.

#include "prov_form_fixture.h"

#include "accounting/gx_journal.h"
#include "accounting/prov_form.h"
#include "support/quiet_prompts.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

// Runs FillProvFromDoc and OpenProvForm against a small table of report lines, AVOT_M, and
// compares what reaches the operation's lines and the journal T_GX. SetUp builds the table, ties
// journal fields to places and swaps the posting form and the mode dialog for test hooks, which
// TearDown puts back. A test that posts a document calls Report first: it makes the document array
// and a line array bound to the lines of op. Results are then read with Lines() for what is still
// in memory, or with Scalar for what was written.
class ProvForm : public ProvFormTest {
protected:
    void SetUp() override
    {
        ProvFormTest::SetUp();
        // Types 5 and 6 differ only in N_XOZ: 5 names the typical operation T1 and 6 names none,
        // which is what the mode dialog test needs.
        MakeTypes({{5, "AVANS_TF", "AVOT_M", {}, "T1", {}, {}, {}, {}}, {6, "AVANS_TF", "AVOT_M", {}, {}, {}, {}, {}, {}}});
        TTblInfo avot;
        avot.Alias = avot.PhysicalName = QStringLiteral("AVOT_M");
        avot.Database = QStringLiteral("TRAMIN");
        avot.ServerKind = static_cast<quint8>(ServerKind());
        AddField(avot, "NAME_D", 1, 10);
        AddField(avot, "V_DBT", 1, 8);
        AddField(avot, "SUM_D", 0, 15, 2);
        AddField(avot, "DATA_D", 2);
        AddField(avot, "TYP_D", 0, 0, 0, {}, 11);
        AddField(avot, "N_DOK", 1, 10);
        AddField(avot, "NAME", 1, 40);
        AddField(avot, "COD1", 0, 0, 0, {}, 11);
        AddField(avot, "N_DOG_M", 1, 10);
        AddField(avot, "ID_D", 0, 0, 0, {}, 11);
        AddField(avot, "TIP_D", 0, 0, 0, {}, 11);
        AddField(avot, "SHZ", 1, 8);
        AddField(avot, "S_S", 1, 8);
        AddField(avot, "N_PP", 0, 0, 0, {}, 11);
        // Report A1 with identifier 31 owns the sums 100, 50 and 30, together 180; the 50 counts
        // although its ID_D and TIP_D are null. The zero and null sums drop out, and 999 belongs
        // to identifier 32. Changing a row shifts the totals expected in several tests.
        const QVariant none;
        // NAME_D, V_DBT, SUM_D, DATA_D, TYP_D, N_DOK, NAME, COD1, N_DOG_M, ID_D, TIP_D, SHZ, S_S, N_PP
        MakeTable(avot, {
                            {"A1", "20", 100.0, none, none, none, "Бумага", 0, "D1", 31, 5, none, none, 1},
                            {"A1", "20", 50.0, none, none, none, "Бумага", 0, "D2", none, none, none, none, 2},
                            {"A1", "26", 30.0, none, none, none, "Такси", 0, "D1", 31, 5, none, none, 3},
                            {"A1", "26", 0.0, none, none, none, "Пусто", 0, none, 31, 5, none, none, 4},
                            {"A1", "26", none, none, none, none, "Пусто", 0, none, 31, 5, none, none, 5},
                            {"A1", "20", 999.0, none, none, none, "Чужой", 0, none, 32, 5, none, none, 6},
                            {"B2", "26", 70.0, none, none, none, "Один", 0, none, 40, 5, none, none, 1},
                            {"B2", "26", 0.0, none, none, none, "Ноль", 0, none, 40, 5, none, none, 2},
                        });
        db->Execute(QStringLiteral("INSERT INTO T_PLAN (CH) VALUES ('26')"));
        // The journal's fields name the places of a posting line.
        TTblInfo gx;
        // The places are saved into the stored description and read back into gxInfo, so both
        // agree before NewOperation makes op at the end.
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
        for (const auto& [alias, place] : std::vector<std::pair<const char*, const char*>>{
                 {"V_DBT", "DOC@V_DBT"}, {"C_KRT", "DOC@C_KRT"}, {"S_SUM", "SUM@SUM_DN"}, {"NAME", "COMM@COMM1"}, {"COD1", "G_X@COD1"}})
            gx.FindField(QLatin1String(alias))->ElementName = QLatin1String(place);
        GetTblMan()->SaveTblInfo(gx, false);
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gxInfo);
        // Both hooks outlive a test, so the former values are kept for TearDown. The replacement
        // captures this and would dangle if it stayed installed after the fixture is gone. It only
        // notes the form's name and writes nothing.
        previousShow = GxJournalServices().ShowPostingForm;
        GxJournalServices().ShowPostingForm = [this](TGX_Class&, const QString& form, bool, bool) {
            shownForms << form;
        };
        previousRunner = SetProvAvotRunner({});
        op = NewOperation(Day(2024, 3, 12));
    }
    void TearDown() override
    {
        // The hooks go back first, and op is released while the base fixture is still up.
        SetProvAvotRunner(std::move(previousRunner));
        GxJournalServices().ShowPostingForm = previousShow;
        op.reset();
        ProvFormTest::TearDown();
    }
    // The report of the number and identifier, with the credit account its lines all take.
    void Report(const char* number, int id, int type = 5)
    {
        // AVOT_M has no credit column, so 51 in DOC@C_KRT is the source of the credit account for
        // every line. DOC@ID is what the rows' ID_D is matched with.
        doc = std::make_unique<TMasOb>();
        Fill(*doc, {{"DOC@TYP_D", TMValue(type)}, {"DOC@NOM_D", TMValue(number)}, {"DOC@ID", TMValue(id)},
                    {"DOC@C_KRT", TMValue("51")}, {"DOC@DATA_D", TMValue(Day(2024, 3, 12))}});
        oper = std::make_unique<TMasOb>();
        // The second list ties each place to a journal field; DOC@TYP_D, for example, lands in
        // TIP_D.
        Fill(*oper,
             {{"DOC@V_DBT", TMValue(QString())}, {"DOC@C_KRT", TMValue(QString())}, {"SUM@SUM_DN", TMValue(0.0)},
              {"DOC@TYP_D", TMValue(0)}, {"DOC@NOM_D", TMValue(QString())}, {"COMM@COMM1", TMValue(QString())},
              {"G_X@COD1", TMValue(0)}, {"DOC@ID", TMValue(0)}},
             {{"DOC@V_DBT", "V_DBT"}, {"DOC@C_KRT", "C_KRT"}, {"SUM@SUM_DN", "S_SUM"}, {"DOC@TYP_D", "TIP_D"},
              {"DOC@NOM_D", "NOM_D"}, {"COMM@COMM1", "NAME"}, {"G_X@COD1", "COD1"}});
        // Needs a live op, and ties oper to that operation's lines; a test that replaced op would
        // have to call Report again.
        oper->SetDataSet(op->LinesTable.get());
    }
    // Gives each line as debit/credit/sum/text and moves the table's cursor to the end of the
    // walk. QString::number keeps six significant digits, so 150.0 reads "150" but 1234567 would
    // read "1.23457e+06"; keep test sums short.
    QStringList Lines()
    {
        QStringList rows;
        TXTable& t = *op->LinesTable;
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldByAlias(QStringLiteral("V_DBT")).AsString().trimmed() + u'/' + t.FieldByAlias(QStringLiteral("C_KRT")).AsString().trimmed() +
                        u'/' + QString::number(t.FieldByAlias(QStringLiteral("S_SUM")).AsFloat()) + u'/' +
                        t.FieldByName(QStringLiteral("NAME")).AsString().trimmed();
        return rows;
    }

    std::unique_ptr<TGX_Class> op;
    std::unique_ptr<TMasOb> doc, oper;
    QStringList shownForms;
    std::function<void(TGX_Class&, const QString&, bool, bool)> previousShow;
    TProvAvotRunner previousRunner;
};

TEST_P(ProvForm, OneQualifyingLineGoesIntoTheCurrentLine)
{
    ScriptedPrompts prompts;
    // Of the two B2 rows one has a zero sum, so a single line of 70 is left and the result is
    // avOneLine, although -1 names no mode.
    Report("B2", 40);
    QString code;
    bool direct = false;
    EXPECT_EQ(FillProvFromDoc(*doc, *op, QStringLiteral("F"), -1, code, direct, nullptr, *oper), avOneLine);
    EXPECT_EQ(code, QStringLiteral("T1"));  // the type's typical operation stays the caller's
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("26/51/70/Один")});
    // Type and number are not columns filled in AVOT_M; they come from the document's places
    // through oper.
    EXPECT_EQ(op->LinesTable->FieldByAlias(QStringLiteral("TIP_D")).AsInteger(), 5);
    EXPECT_EQ(op->LinesTable->FieldByAlias(QStringLiteral("NOM_D")).AsString().trimmed(), QStringLiteral("B2"));
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_TRUE(shownForms.isEmpty());
}

TEST_P(ProvForm, GroupingByAccountsMakesOneMultiLineOperation)
{
    ScriptedPrompts prompts;
    Report("A1", 31);
    // Starts filled so that the empty code expected below proves the call cleared it.
    QString code = QStringLiteral("T1");
    bool direct = false;
    EXPECT_EQ(FillProvFromDoc(*doc, *op, QStringLiteral("F"), amByAccounts | amMultiLine, code, direct, nullptr, *oper),
              avMultiLine);
    // The report's lines are the posting: no typical operation applies. A line of another
    // report and the lines without a sum stay out; one distinct text per group is kept.
    EXPECT_TRUE(code.isEmpty());
    // The rows 100 and 50 share debit 20 and credit 51 and merge into 150, even though their
    // N_DOG_M differs, because the mode asks for accounts alone.
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("20/51/150/Бумага"), QStringLiteral("26/51/30/Такси")}));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(ProvForm, TheModeDialogShowsTheSettingAndStoresTheChoice)
{
    ScriptedPrompts prompts;
    // A type without a typical operation of its own; its lines with TIP_D 5 are not its report.
    Report("A1", 31, 6);
    // Moves the report's rows to type 6, so identifier 31 still finds them under the new type.
    db->Execute(QStringLiteral("UPDATE AVOT_M SET TIP_D=6 WHERE TIP_D=5"));
    TProvAvotChoice shown;
    // Stands in for the dialog: it copies the incoming choice before changing it, and true means
    // the user accepted.
    SetProvAvotRunner([&](TProvAvotChoice& choice) {
        shown = choice;
        choice.Mode = amByAccounts;
        choice.ByCipher = true;
        choice.MultiLine = false;
        choice.ShowForm = true;
        return true;
    });
    // The first operation's form is closed without writing: asked before the second, No.
    prompts.Answer(mrNo, QStringLiteral("Будем продолжать формирование проводок?"));
    QString code;
    bool direct = false;
    EXPECT_EQ(FillProvFromDoc(*doc, *op, QStringLiteral("GX_FORM"), -1, code, direct, nullptr, *oper), avCancelled);
    // With nothing stored for type 6 the dialog opens on the defaults: by lines, multi-line, form
    // shown.
    EXPECT_EQ(shown.Mode, amByLines);
    EXPECT_TRUE(shown.MultiLine);
    EXPECT_FALSE(shown.ByCipher);
    EXPECT_TRUE(shown.ShowForm);
    // Exactly one form: the No came before the second operation could open its own.
    EXPECT_EQ(shownForms, QStringList{QStringLiteral("GX_FORM")});
    EXPECT_TRUE(prompts.AllAnswered());
    // The choice is stored under the type's number even though posting was cancelled. Accounts
    // with cipher and without multi-line make 5; ShowForm was true and adds nothing to it.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ='cfg_avot6'")), 5);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
}

TEST_P(ProvForm, OneOperationPerLineCarriesTheReportInEveryLine)
{
    ScriptedPrompts prompts;
    Report("A1", 31);
    QString code;
    bool direct = true;
    EXPECT_EQ(FillProvFromDoc(*doc, *op, QStringLiteral("F"), amByLines, code, direct, nullptr, *oper),
              avOneOperationWritten);
    EXPECT_TRUE(shownForms.isEmpty()) << prompts.Texts().join(u'|').toStdString();
    // Three operations, each with the report's type and number: unposting finds all of them.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT NOM) FROM T_GX WHERE TIP_D=5 AND NOM_D='A1'")), 3);
    // The same count without the type and number filter shows that no line was written lacking
    // them.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 3);
    // 100 + 50 + 30.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SUM(S_SUM) FROM T_GX")), 180);
}

TEST_P(ProvForm, AFailedTypicalOperationWritesNothingAndShowsNoForm)
{
    QuietPrompts quiet;
    Report("B2", 40);
    // OpenProvForm is called directly here, so the line is filled by hand; Post completes the edit
    // before the operation is handed over.
    op->AddLine(false);
    SetFieldValue(op->LinesTable->FieldByAlias(QStringLiteral("V_DBT")), TMValue(QStringLiteral("20")), true);
    SetFieldValue(op->LinesTable->FieldByAlias(QStringLiteral("C_KRT")), TMValue(QStringLiteral("51")), true);
    SetFieldValue(op->LinesTable->FieldByAlias(QStringLiteral("S_SUM")), TMValue(10.0), true);
    op->LinesTable->Post();
    EXPECT_EQ(OpenProvForm(*op, nullptr, QStringLiteral("NO_SUCH"), 0, true, true, QStringLiteral("F"), *oper,
                           QStringLiteral("Проводка документа")),
              0);
    EXPECT_TRUE(shownForms.isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
    // Without a typical operation the complete line is written silently.
    EXPECT_NE(OpenProvForm(*op, nullptr, QString(), 0, true, true, QStringLiteral("F"), *oper, QString()), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 1);
    EXPECT_TRUE(shownForms.isEmpty());
}

TEST(ProvAvotChoice, SettingsAndChoicesAgree)
{
    struct Case {
        int setting;
        int mode;
        bool cipher, costItem, multi;
    };
    // The last case adds up to 26: 2 and 8 give amOrdinary with the cost item, and 16 is the
    // multi-line mark.
    for (const Case& c : {Case{16, amByLines, false, false, true}, Case{5, amByAccounts, true, false, false},
                          Case{2 + 8 + 16, amOrdinary, false, true, true}}) {
        TProvAvotChoice choice;
        choice.SetSetting(c.setting);
        EXPECT_EQ(choice.Mode, c.mode);
        EXPECT_EQ(choice.ByCipher, c.cipher);
        EXPECT_EQ(choice.ByCostItem, c.costItem);
        EXPECT_EQ(choice.MultiLine, c.multi);
        // The round trip guards the pair: a flag added to SetSetting but not to Setting would lose
        // its value here.
        EXPECT_EQ(choice.Setting(), c.setting);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProvForm, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
