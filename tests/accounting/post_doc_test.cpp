// Posting documents of a register on each server: one document by its typical operation into
// the plain or the currency journal with its marks written in the operation's transaction, and
// the batch over the filtered or the marked documents, each under its lock, each exactly once:
// the date rules, a document posted meanwhile, a refused lock, Stop, a mark the table refuses
// (neither operation nor mark stays), the remembered answers and their validity.

#include "support/child_database.h"
#include "post_doc_fixture.h"

#include "accounting/gx_journal.h"
#include "accounting/lock_oper.h"
#include "accounting/post_doc.h"
#include "accounting/prov_form.h"
#include "config/config_base.h"
#include "fixedassets/default_forms.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "support/child_process.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "platform/os/ini_file.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using namespace post_doc_fixture;

class PostDoc : public PostDocFixture {};

TEST_P(PostDoc, TheFilteredDocumentsArePostedOnceEachWithTheirMarks)
{
    ScriptedPrompts prompts;
    Quiet();
    TXTable& docs = Register();
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    EXPECT_TRUE(shownForms.isEmpty());
    // The one posted before keeps its number; each other has one operation and its line.
    const QStringList rows = Documents();
    ASSERT_EQ(rows.size(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(rows[i].endsWith(QStringLiteral("/lines=1"))) << rows[i].toStdString();
    EXPECT_EQ(rows[3], QStringLiteral("D4:5"));
    EXPECT_EQ(Operations(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE S_SUM=200 AND V_DBT='20' AND C_KRT='51'")), 1);
    // The register's records show the marks without being read again by the caller.
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(2)));
    EXPECT_NE(docs.FieldByName(QStringLiteral("NOM")).AsInteger(), 0);
    // The answers are remembered per type for all dates; the dialog was given the defaults.
    EXPECT_TRUE(given.Code.isEmpty());
    EXPECT_FALSE(given.AdvanceReport);
    EXPECT_EQ(Remembered(QStringLiteral("cfg_form9")), QStringLiteral("0|1900-01-01|2095-12-07"));
    EXPECT_EQ(Remembered(QStringLiteral("cfg_vals9")), QStringLiteral("0|1900-01-01|2095-12-07"));
    // A document that is no advance report never reaches the advance-report path.
    for (const QString& t : prompts.Texts()) EXPECT_FALSE(t.contains(QStringLiteral("авансовый"))) << t.toStdString();

    // A second batch finds nothing left to post.
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    EXPECT_EQ(Operations(), 3);
    EXPECT_EQ(Documents(), rows);
}

TEST_P(PostDoc, AnAdvanceReportPostedByLinesGoesThroughItsReportLines)
{
    MakeAdvanceReports();
    ScriptedPrompts prompts;
    answer = [](TProvDoksChoice& c) {
        c.ShowForm = false;
        EXPECT_TRUE(c.AdvanceReport);
        EXPECT_EQ(c.AvotMode, 16);  // by lines, one multi-line operation
    };
    TXTable& docs = Register();
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    // D1 by its report lines, the others (no report lines) the ordinary way.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=(SELECT NOM FROM T_DOC WHERE ID=1)")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE V_DBT='26' AND S_SUM=30")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE S_SUM=200")), 1);
    EXPECT_EQ(Operations(), 3);
    EXPECT_EQ(Remembered(QStringLiteral("cfg_avot11")), QStringLiteral("16|1900-01-01|2095-12-07"));
}

TEST_P(PostDoc, AnAdvanceReportPostedOneOperationPerAccountCarriesTheLastMark)
{
    MakeAdvanceReports();
    ScriptedPrompts prompts;
    answer = [](TProvDoksChoice& c) {
        c.ShowForm = false;
        c.AvotMode = amByAccounts;  // one operation per account
    };
    TXTable& docs = Register();
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    EXPECT_TRUE(prompts.AllAnswered());
    // D1: an operation for each account, the document marked with the last of them.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT NOM) FROM T_GX WHERE NOM_D='D1'")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MAX(NOM) FROM T_GX WHERE NOM_D='D1'")),
              Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=1")));
    EXPECT_EQ(Operations(), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_DOC WHERE NOM=0")), 0);
}

TEST_P(PostDoc, ChosenOperationFirstOrWrittenWithoutTheForm)
{
    ScriptedPrompts prompts;
    TXTable& docs = Register();
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(2)));
    TMasOb doc;
    doc.BuildAndLoad(docs.TblInfo(), &docs);
    QString code;
    // Flag 2: the typical operation is asked first; cancelled, nothing is formed.
    int asked = 0;
    TChooseOperRunner previous = SetChooseOperRunner([&asked](const QString&, const QString&, QString&) {
        ++asked;
        return false;
    });
    EXPECT_EQ(PostDocByOper(gxInfo, nullptr, &code, pdChooseOper, &doc, QStringLiteral("Проводка")), 0);
    SetChooseOperRunner(std::move(previous));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shownForms.isEmpty());
    // Flag 4: the complete line is written without the form, the mark in its transaction.
    qint32 marked = 0;
    const qint32 nom = PostDocByOper(gxInfo, nullptr, &code, pdWriteDirectly, &doc, QStringLiteral("Проводка"),
                                     [&marked](TGX_Class&, qint32 n, qint32) { marked = n; });
    EXPECT_NE(nom, 0);
    EXPECT_EQ(marked, nom);
    EXPECT_TRUE(shownForms.isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE S_SUM=200 AND NOM_D='D2'")), 1);
}

TEST_P(PostDoc, OnlyATypeThatAsksForItGoesToTheSettlementsJournal)
{
    ScriptedPrompts prompts;
    Quiet();
    int included = 0;
    auto previous = GxJournalServices().IncludeDocsInOplata;
    GxJournalServices().IncludeDocsInOplata = [&included](TDataSet&, bool, int code, TWaitBox*) {
        EXPECT_EQ(code, 1);
        ++included;
    };
    db->Execute(QStringLiteral("UPDATE SPR_DOK SET WHERE_OPL=1, AUTO_OPL='п' WHERE TIP=9"));
    db->Execute(QStringLiteral("UPDATE T_DOC SET TYP_D=10 WHERE ID=3"));
    TXTable& docs = Register();
    QStringList marks{QStringLiteral("1"), QStringLiteral("2")};
    PostDocsBatch(gxInfo, docs, &marks, QStringLiteral("ID"));
    EXPECT_EQ(included, 2);
    db->Execute(QStringLiteral("UPDATE SPR_DOK SET WHERE_OPL=0 WHERE TIP=9"));
    db->Execute(QStringLiteral("UPDATE T_DOC SET TYP_D=9 WHERE ID=3"));
    docs.Close();
    docs.Open();
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    EXPECT_EQ(included, 2);
    EXPECT_EQ(Operations(), 3);
    GxJournalServices().IncludeDocsInOplata = previous;
}

// The posting form writes the lines of its own grid, a copy of the operation's lines: the
// settlements journal is given the line as the journal now holds it, with the operation's number
// and the basis the user named in the form, by the posting of one document and by the batch.
TEST_P(PostDoc, TheSettlementsJournalGetsTheLineTheFormWrote)
{
    ScriptedPrompts prompts;
    db->Execute(QStringLiteral("UPDATE SPR_DOK SET WHERE_OPL=2, AUTO_OPL='п' WHERE TIP=9"));
    QStringList seen;
    auto previous = GxJournalServices().IncludeDocsInOplata;
    GxJournalServices().IncludeDocsInOplata = [&seen](TDataSet& line, bool fromPosting, int code, TWaitBox*) {
        EXPECT_TRUE(fromPosting);
        EXPECT_EQ(code, 1);
        auto& t = dynamic_cast<TXTable&>(line);
        QStringList values;
        for (const char* alias : {"NOM", "NOM_D", "TIP_O", "NOM_O"}) values << t.FieldByAlias(QLatin1String(alias)).AsString().trimmed();
        seen << values.join(u'|');
    };
    GxJournalServices().ShowPostingForm = [this](TGX_Class& op, const QString& form, bool, bool) {
        shownForms << form;
        TXTable grid;
        grid.SetTblAlias(op.GxTblInfo.Alias);
        grid.SetUseTempCargo(true);
        grid.Open();
        grid.BatchMoveFrom(*op.LinesTable, batAppend, 0);
        grid.First();
        grid.Edit();
        SetFieldValue(grid.FieldByAlias(QStringLiteral("TIP_O")), TMValue(10), true);
        SetFieldValue(grid.FieldByAlias(QStringLiteral("NOM_O")), TMValue(QStringLiteral("A-7")), true);
        grid.Post();
        TXTable& anal = op.GetTable(true);
        if (!anal.Active()) anal.Open();
        TXTable* kept = op.Lines;
        op.Lines = &grid;
        op.DbtAnalit = op.KrtAnalit = &anal;
        op.ValidateAndWrite(nullptr, true);
        op.Lines = kept;
    };
    TXTable& docs = Register();
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(2)));
    TMasOb doc;
    doc.BuildAndLoad(docs.TblInfo(), &docs);
    QString code;
    const qint32 one = PostDocByOper(gxInfo, nullptr, &code, 0, &doc, QStringLiteral("Проводка"));
    ASSERT_NE(one, 0) << prompts.Texts().join(u'\n').toStdString();
    QStringList marks{QStringLiteral("3")};
    PostDocsBatch(gxInfo, docs, &marks, QStringLiteral("ID"));
    const qint32 batch = Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=3"));
    ASSERT_NE(batch, 0) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(shownForms.size(), 2);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("%1|D2|10|A-7").arg(one), QStringLiteral("%1|D3|10|A-7").arg(batch)}))
        << seen.join(u' ').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE TIP_O=10 AND NOM_O='A-7'")), 2);
    GxJournalServices().IncludeDocsInOplata = previous;
}

TEST_P(PostDoc, MarkedModePostsTheMarksAndPassesOverKeysGone)
{
    ScriptedPrompts prompts;
    Quiet();
    TXTable& docs = Register();
    QStringList marks{QStringLiteral("99"), QStringLiteral("2"), QStringLiteral("4")};
    PostDocsBatch(gxInfo, docs, &marks, QStringLiteral("ID"));
    // The posted mark goes; the key that is gone and the one posted before stay.
    EXPECT_EQ(marks, (QStringList{QStringLiteral("99"), QStringLiteral("4")}));
    const QStringList rows = Documents();
    EXPECT_EQ(rows[0], QStringLiteral("D1:0"));
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral("/lines=1")));
    EXPECT_EQ(rows[2], QStringLiteral("D3:0"));
    EXPECT_EQ(Operations(), 1);
}

TEST_P(PostDoc, ADocumentPostedMeanwhileOrLockedElsewhereIsLeftAsItIs)
{
    ScriptedPrompts prompts;
    Quiet();
    TXTable& docs = Register();
    // Another operator posts D1 after the register was read; D3's lock is held elsewhere.
    db->Execute(QStringLiteral("UPDATE T_DOC SET NOM=77 WHERE ID=1"));
    RefusingLocks locks(3);
    TLockService* previous = SetLockService(&locks);
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    SetLockService(previous);
    const QStringList rows = Documents();
    EXPECT_EQ(rows[0], QStringLiteral("D1:77"));
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral("/lines=1")));
    EXPECT_EQ(rows[2], QStringLiteral("D3:0"));
    EXPECT_EQ(Operations(), 1);
    // A refused lock is no failure: nobody is asked whether to go on.
    for (const QString& t : prompts.Texts()) EXPECT_FALSE(t.contains(T(PostDocText::GoOn)));
    EXPECT_EQ(locks.taken, (QStringList{QStringLiteral("PROV_DOK"), QStringLiteral("PROV_DOK")}));
}

TEST_P(PostDoc, AMarkTheTableRefusesLeavesNeitherOperationNorMarkAndEndsTheBatch)
{
    // The table refuses any change of D2.
    if (IsFirebird(GetParam())) {
        db->Execute(QStringLiteral("CREATE EXCEPTION E_DOC_REFUSED 'D2 refused'"));
        db->Execute(QStringLiteral("CREATE TRIGGER T_DOC_BU FOR T_DOC BEFORE UPDATE AS BEGIN "
                                   "IF (NEW.NOM_D = 'D2') THEN EXCEPTION E_DOC_REFUSED; END"));
    } else {
        db->Execute(QStringLiteral("CREATE TRIGGER T_DOC_BU BEFORE UPDATE ON T_DOC WHEN NEW.NOM_D = 'D2' "
                                   "BEGIN SELECT RAISE(ABORT, 'D2 refused'); END"));
    }
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, T(PostDocText::MarkFailed));
    Quiet();
    TXTable& docs = Register();
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    const QStringList rows = Documents();
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("/lines=1")));
    // No posting form is offered after the quiet write the mark refused.
    EXPECT_TRUE(shownForms.isEmpty());
    // D2: no operation, no mark; the batch stopped before D3.
    EXPECT_EQ(rows[1], QStringLiteral("D2:0"));
    EXPECT_EQ(rows[2], QStringLiteral("D3:0"));
    EXPECT_EQ(Operations(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X_NOMS")), 1);
}

TEST_P(PostDoc, TheDateRulesAndStop)
{
    db->Execute(QStringLiteral("UPDATE T_DOC SET DATA_D='2024-02-20' WHERE ID=1"));
    db->Execute(QStringLiteral("UPDATE T_DOC SET DATA_D='2024-04-02' WHERE ID=2"));
    ScriptedPrompts prompts;
    answer = [](TProvDoksChoice& c) {
        c.ShowForm = false;
        c.BeforeRule = 0;  // skipped
        c.AfterRule = 1;   // the period's last day
    };
    TXTable& docs = Register();
    // Stop pressed while D3 is being posted and confirmed: nothing after it.
    prompts.Answer(mrYes, T(PostDocText::StopAsk));
    prompts.onProcessMessages = [&prompts] {
        if ((prompts.wait.caption + prompts.wait.detail).contains(QStringLiteral("D3")) && prompts.wait.stop) {
            auto stop = prompts.wait.stop;
            prompts.wait.stop = {};
            stop();
        }
    };
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    prompts.onProcessMessages = {};
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.wait.captions.join(u'|').toStdString();
    const QStringList rows = Documents();
    EXPECT_EQ(rows[0], QStringLiteral("D1:0"));
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral("/lines=1")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE S_SUM=200 AND DATA_D='2024-03-31'")), 1);
    // The document keeps its own date.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_DOC WHERE ID=2 AND DATA_D='2024-04-02'")), 1);
    // Stopped before D3's operation was written.
    EXPECT_EQ(rows[2], QStringLiteral("D3:0"));
    EXPECT_EQ(Operations(), 1);
}

TEST_P(PostDoc, ACancelledFormAsksWhetherToGoOn)
{
    ScriptedPrompts prompts;
    writeInForm = false;
    prompts.Answer(mrNo, T(PostDocText::GoOn));
    TXTable& docs = Register();
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(shownForms, QStringList{QStringLiteral("GX_FORM")});
    EXPECT_EQ(Operations(), 0);
    EXPECT_EQ(Remembered(QStringLiteral("cfg_form9")), QStringLiteral("1|1900-01-01|2095-12-07"));
}

TEST_P(PostDoc, NothingIsPostedForBadInput)
{
    ScriptedPrompts prompts;
    Quiet();
    TXTable& docs = Register();
    // Type 0.
    db->Execute(QStringLiteral("UPDATE T_DOC SET TYP_D=0"));
    docs.Close();
    docs.Open();
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    EXPECT_EQ(given.DocType, 0);
    db->Execute(QStringLiteral("UPDATE T_DOC SET TYP_D=9"));
    docs.Close();
    docs.Open();
    // The journal on another database than the register.
    TTblInfo elsewhere;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), elsewhere);
    elsewhere.Database = QStringLiteral("ELSEWHERE");
    prompts.Answer(mrOk, T(PostDocText::OtherDatabase));
    PostDocsBatch(elsewhere, docs, nullptr, QString());
    // The journal's table form without a screen form.
    SaveForm("G_X", "");
    prompts.Answer(mrOk, QStringLiteral("Не задана экранная форма в описании табличной формы G_X"));
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    // The dialog cancelled.
    SaveForm("G_X", "GX_FORM");
    cancelDialog = true;
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Operations(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_DOC WHERE NOM<>0")), 1);
}

TEST_P(PostDoc, ATypeWithItsOwnOperationShowsItAndKeepsTheSettingUnwritten)
{
    ScriptedPrompts prompts;
    db->Execute(QStringLiteral("UPDATE T_DOC SET TYP_D=10"));
    cancelDialog = true;
    TXTable& docs = Register();
    PostDocsBatch(gxInfo, docs, nullptr, QString());
    EXPECT_EQ(given.Code.trimmed(), QStringLiteral("12"));
    EXPECT_TRUE(given.CodeFixed);
    EXPECT_TRUE(Remembered(QStringLiteral("cfg_oper10")).isEmpty());
}

TEST_P(PostDoc, OneDocumentGoesToThePlainOrTheCurrencyJournalWithItsMarks)
{
    ScriptedPrompts prompts;
    struct Case {
        const char* currency;
        quint8 flags;
        const char* form;
    };
    for (const Case& c : {Case{"", 0, "GX_FORM"}, Case{"643", 0, "GX_FORM"}, Case{"", pdCurrency, "GXV_FORM"},
                          Case{"840", 0, "GXV_FORM"}}) {
        shownForms.clear();
        TXTable& docs = Register();
        ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(1)));
        TMasOb doc;
        doc.BuildAndLoad(docs.TblInfo(), &docs);
        doc.AddMesto(MakePlace(QStringLiteral("VAL"), QStringLiteral("VALCOD"), TMValue(QString::fromLatin1(c.currency))));
        // The debit blank: the posting's is taken.
        doc.SetValue(QStringLiteral("DOC@V_DBT"), TMValue(QString()));
        doc.SetValue(QStringLiteral("DOC@C_KRT"), TMValue(QStringLiteral("51")));
        qint32 marked = -1;
        QString code;
        writeInForm = false;
        const qint32 nom = PostDocByOper(gxInfo, nullptr, &code, c.flags, &doc, QStringLiteral("Проводка"),
                                         [&marked](TGX_Class&, qint32 n, qint32) { marked = n; });
        EXPECT_EQ(shownForms, QStringList{QString::fromLatin1(c.form)}) << c.currency;
        // Cancelled in the form: nothing written, nothing marked.
        EXPECT_EQ(nom, 0);
        EXPECT_EQ(marked, -1);
    }
    // Written in the form: the mark runs with the number written, the blank debit place takes
    // the posting's and the document's NOM_PROV place the posting's line.
    writeInForm = true;
    TXTable& docs = Register();
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(1)));
    TMasOb doc;
    doc.BuildAndLoad(docs.TblInfo(), &docs);
    doc.SetValue(QStringLiteral("DOC@V_DBT"), TMValue(QString()));
    qint32 marked = -1;
    QString code;
    const qint32 nom = PostDocByOper(gxInfo, nullptr, &code, 0, &doc, QStringLiteral("Проводка"),
                                     [&marked](TGX_Class&, qint32 n, qint32) { marked = n; });
    EXPECT_NE(nom, 0);
    EXPECT_EQ(marked, nom);
    bool lineTaken = false;
    doc.First(QString());
    while (TMesto* m = doc.Next(QString()))
        if (m->FieldName == u"NOM_PROV") lineTaken = m->Value.AsInteger() != 0;
    EXPECT_TRUE(lineTaken);
    EXPECT_EQ(doc.GetValue(QStringLiteral("DOC@V_DBT"), TMValue(QString())).AsString().trimmed(), QStringLiteral("26"));
    EXPECT_EQ(doc.GetValue(QStringLiteral("DOC@C_KRT"), TMValue(QString())).AsString().trimmed(), QStringLiteral("51"));
    // A journal on another database than the register takes no marks.
    {
        TTblInfo elsewhere;
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), elsewhere);
        elsewhere.Database = QStringLiteral("ELSEWHERE");
        prompts.Answer(mrOk, T(PostDocText::OtherDatabase));
        EXPECT_EQ(PostDocByOper(elsewhere, nullptr, &code, 0, &doc, QStringLiteral("Проводка"),
                                [](TGX_Class&, qint32, qint32) {}),
                  0);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    // A mark that raises rolls the operation back.
    const qint64 before = Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX"));
    EXPECT_EQ(PostDocByOper(gxInfo, nullptr, &code, 0, &doc, QStringLiteral("Проводка"),
                            [](TGX_Class&, qint32, qint32) { throw Exception(QStringLiteral("refused")); }),
              0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), before);
}

TEST_P(PostDoc, TheCurrencyJournalWithoutAScreenFormPostsNothing)
{
    ScriptedPrompts prompts;
    SaveForm("G_X_V", "");
    prompts.Answer(mrOk, QStringLiteral("Не задана экранная форма в описании табличной формы G_X_V"));
    QString code;
    EXPECT_EQ(PostDocByOper(gxInfo, nullptr, &code, pdCurrency, nullptr, QStringLiteral("Проводка")), 0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(shownForms.isEmpty());
}

TEST(ChooseOperForDoc, NothingToChooseCancelledOrChosen)
{
    EXPECT_EQ(ChooseOperForDoc(QStringLiteral("Проводка"), nullptr, nullptr), 7);
    QString code = QStringLiteral("1");
    TChooseOperRunner previous = SetChooseOperRunner([](const QString& caption, const QString& description, QString& c) {
        EXPECT_EQ(caption, QStringLiteral("Проводка"));
        EXPECT_TRUE(description.startsWith(QStringLiteral("Проводка может быть осуществлена\n")));
        EXPECT_TRUE(description.endsWith(QStringLiteral("справочнике \"Операции и проводки\"")));
        if (c == u"1") return false;
        c = QStringLiteral("  12");
        return true;
    });
    EXPECT_EQ(ChooseOperForDoc(QStringLiteral("Проводка"), &code, nullptr), 2);
    EXPECT_EQ(code, QStringLiteral("1"));
    code = QStringLiteral("2");
    EXPECT_EQ(ChooseOperForDoc(QStringLiteral("Проводка"), &code, nullptr), 1);
    EXPECT_EQ(code, QStringLiteral("  12"));
    SetChooseOperRunner(std::move(previous));
}

INSTANTIATE_TEST_SUITE_P(Drivers, PostDoc, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace

// Run only as a child of the test below: one operator's batch over every document.
TEST(PostDocChild, DISABLED_PostTheBatch)
{
    const QString file = qEnvironmentVariable("TRAMIN_PD_DB");
    const QString driver = qEnvironmentVariable("TRAMIN_PD_DRIVER");
    ASSERT_FALSE(file.isEmpty());
    TempFolder dir;
    StartChildWorkstation(dir, qEnvironmentVariable("TRAMIN_PD_WS"));
    TDatabase db;
    ASSERT_TRUE(OpenChildDatabase(db, file, driver));
    FakeTblServices services;
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_PD_TBLMAN"));
    TestUser user;
    ScriptedPrompts prompts;  // a message shown to either operator fails it
    TConfigDB cfg;
    TConfigDB* previous = SetConfigDB(&cfg);
    ASSERT_TRUE(cfg.Load(false)) << cfg.LoadErrorText().toStdString();
    GetTfMan()->StoreName = qEnvironmentVariable("TRAMIN_PD_TFMAN");
    GetTfMan()->ListLoaded = false;
    TMBases bases(qEnvironmentVariable("TRAMIN_PD_MASOB"));
    TMBases* previousBases = SetMBases(&bases);
    DropStandardRegister();
    TProvDoksRunner previousRunner = SetProvDoksRunner([](TProvDoksChoice& c) {
        c.ShowForm = false;
        return true;
    });
    {
        TFakedPeriod period(0, QStringLiteral("202403"));
        TTblInfo gx;
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
        TXTable docs;
        docs.LoadTblAlias(QStringLiteral("DOCS"));
        docs.Open();
        PostDocsBatch(gx, docs, nullptr, QString());
        docs.Close();
    }
    SetProvDoksRunner(std::move(previousRunner));
    SetMBases(previousBases);
    DropStandardRegister();
    GetTfMan()->GetList().Clear();
    GetTfMan()->ListLoaded = false;
    SetConfigDB(previous);
    GetTblMan()->CloseLookupTables(true);
}

namespace {

class PostDocTwoOperators : public ServerSkipping<PostDoc> {};

// Two operators post the same 50 documents at once: every document has exactly one operation
// and its mark, and neither operator is shown anything.
TEST_P(PostDocTwoOperators, EveryDocumentIsPostedExactlyOnce)
{
    constexpr int kDocuments = 50;
    db->Execute(QStringLiteral("DELETE FROM T_DOC"));
    const QString day = ServerKind() == 4 ? QStringLiteral("DATE '2024-03-12'") : QStringLiteral("'2024-03-12'");
    for (int i = 1; i <= kDocuments; ++i)
        db->Execute(QStringLiteral("INSERT INTO T_DOC (ID, TYP_D, NOM_D, DATA_D, NOM, NOM_PROV, V_DBT, C_KRT, SUM_DN) "
                                   "VALUES (%1, 9, 'N%1', %2, 0, 0, '20', '51', %3)")
                        .arg(i)
                        .arg(day)
                        .arg(10 * i));
    EnsureGxNoms(gxInfo);
    std::vector<std::unique_ptr<QProcess>> children;
    for (int ws = 1; ws <= 2; ++ws) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_PD_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_PD_DRIVER"), TestDriverName(GetParam()));
        env.insert(QStringLiteral("TRAMIN_PD_WS"), QString::number(ws));
        env.insert(QStringLiteral("TRAMIN_PD_TBLMAN"), dir.File(QStringLiteral("TBLMAN.DAT")));
        env.insert(QStringLiteral("TRAMIN_PD_TFMAN"), dir.File(QStringLiteral("TFMAN.DAT")));
        env.insert(QStringLiteral("TRAMIN_PD_MASOB"), dir.File(QStringLiteral("MASOB.DAT")));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=PostDocChild.DISABLED_PostTheBatch"), QStringLiteral("--gtest_also_run_disabled_tests")});
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        const QString out = QString::fromUtf8(FinishChild(*child, 500000));
        EXPECT_TRUE(ChildPassed(*child, out));
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_DOC WHERE NOM=0 OR NOM IS NULL")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), kDocuments);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT NOM) FROM T_GX")), kDocuments);
    printf("posted by the first operator %lld, by the second %lld\n",
           Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE F_PROV>10000000 AND F_PROV<20000000")),
           Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE F_PROV>20000000 AND F_PROV<30000000")));
    // Each document's mark names its own operation's line.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_DOC d WHERE NOT EXISTS (SELECT 1 FROM T_GX g WHERE "
                                    "g.F_PROV=d.NOM_PROV AND g.NOM=d.NOM AND g.NOM_D=d.NOM_D AND g.S_SUM=d.SUM_DN)")),
              0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PostDocTwoOperators, ::testing::Values(TestDriver::Sqlite, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
