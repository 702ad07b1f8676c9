// A document that leaves the settlements journal: the decision by the caller's mode, the edit
// mode of its kind, its posted lines and kfg_del_fromopl, with every question and refusal the
// operator sees; and the removal of its postings one by one, which stops at a refusal and
// clears the marks of those already removed.

#include "settlements_fixture.h"

#include "accounting/gx_entry_services.h"
#include "configdb/config_dialog_params.h"
#include "formula/descript.h"

using namespace settlements_test;

namespace {

// The beginning shared by the messages shown when a document found in the journal is about to be
// deleted. The messages about exclusion do not carry it.
const char* const kOwn = "Этот документ-требование включен в журнал взаиморасчетов";

}  // namespace

// Adds the two settings that the decision depends on to the journal of the base fixture. The
// prompts, cfg and user used below come from that base.
class OplExclusion : public SettlementsTest {
protected:
    void SetUp() override
    {
        SettlementsTest::SetUp();
        // A fatal failure inside the base SetUp leaves only that function, so it has to be asked
        // about here before going on with a database that may not be ready.
        if (HasFatalFailure()) return;
        RegisterConfigParams();
    }
    // cfg_OplatEdit and kfg_del_fromopl as stored.
    void Settings(int editMode, int deleteFromJournal)
    {
        // Every stored value goes first, so exactly the two rows below are in force for a case and
        // nothing stays over from the one before.
        Exec(QStringLiteral("DELETE FROM X_VALUE"));
        // The edit mode is the operator's own setting, kfg_del_fromopl everyone's.
        AddRow(QStringLiteral("cfg_OplatEdit"), user.code, QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"),
               QString::number(editMode));
        // The owner is a single space here, where the row above has the operator's code.
        AddRow(QStringLiteral("kfg_del_fromopl"), QStringLiteral(" "), QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"),
               QString::number(deleteFromJournal));
        // Tells the configuration that its values changed; the rows were written by plain SQL
        // behind its back, and the next case must not work with values read for the previous one.
        cfg->IncConfigChangeCount();
    }

    // A member, so it is constructed before SetUp registers the parameters and destroyed after the
    // test is over.
    FreshConfigParams fresh;
};

// The decision as a table: the mode, the edit mode, the postings listed, kfg_del_fromopl and
// a mass run, against the answer, what the operator was shown and whether the postings stay.
TEST_P(OplExclusion, TheDecisionByModeEditModeAndPostings)
{
    // Yes, No and Ok answer a message with buttons, First to Third pick an item of a choice by its
    // position, and None says that nothing may be asked at all.
    enum Reply { None, Yes, No, Ok, Cancel, First, Second, Third };
    struct Case {
        const char* what;
        bool found;
        // What brings the document here: -1 its deletion, -2 its exclusion from the journal, -3
        // the cancelling of its posting.
        int mode;
        // Seen in the cases: 0 lets the document go with its postings, 1 also offers to keep the
        // postings, 2 refuses once a line is posted, 5 gives no right to exclude, and 8 forbids
        // the deletion.
        int editMode;
        int postings;
        int deleteFromJournal;
        int mass;  // -1 single, 0 mass without exclusion, 1 mass with
        Reply reply;
        // 0 stops everything, 1 excludes the document from the journal, 2 lets the deletion go on
        // without touching the journal, and 3 excludes the document and lets the deletion go on.
        int answer;
        QString shown;  // empty: nothing shown
        // Speaks of the list handed to AskExclusion, not of the ledger. False means the list comes
        // back empty: the operator chose to keep the postings, so the caller has none left to
        // delete.
        bool postingsStay;
        int alreadyDone = 0, skippedPosted = 0, skippedByOperator = 0;
    };
    const QString q = QStringLiteral("Удалить документ-требование из журнала взаиморасчетов?");
    const QString own = QString::fromUtf8(kOwn);
    // A mass run shows nothing: where a single run would refuse or inform, it answers 0 and raises
    // one of the three counters. With a cancelled posting nothing is shown either, and the
    // document goes when one posting is listed but stays when there are two.
    const std::vector<Case> cases = {
        {"exclusion of a document not in the journal", false, -2, 0, 0, 0, -1, Ok, 0,
         QStringLiteral("Документ-требование не найден в журнале взаиморасчетов"), true},
        {"mass exclusion of a document not in the journal", false, -2, 0, 0, 0, 1, None, 0, {}, true, 1},
        {"deletion of a document not in the journal goes on", false, -1, 0, 0, 0, -1, None, 2, {}, true},
        {"cancelled posting, one posting", true, -3, 0, 1, 0, -1, None, 1, {}, true},
        {"cancelled posting, two postings", true, -3, 0, 2, 0, -1, None, 0, {}, true},
        {"cancelled posting without the right", true, -3, 5, 0, 0, -1, None, 0, {}, true},
        {"mass exclusion of a posted document that may not go", true, -2, 2, 1, 0, 1, None, 0, {}, true, 0, 1},
        {"mass exclusion without the right", true, -2, 5, 0, 0, 1, None, 0, {}, true, 0, 0, 1},
        {"mass exclusion", true, -2, 0, 1, 0, 1, None, 1, {}, true},
        {"mass run that does not exclude", true, -2, 0, 0, 0, 0, None, 0, {}, true},
        {"exclusion asked: yes", true, -2, 0, 0, 0, -1, Yes, 1, q, true},
        {"exclusion of a posted document asked: no", true, -2, 0, 1, 0, -1, No, 0,
         QStringLiteral("В журнале взаиморасчетов указан номер проводки.\nПри исключении документа проводка будет удалена.\n") + q,
         true},
        {"exclusion of two postings asked", true, -2, 0, 2, 0, -1, Yes, 1,
         QStringLiteral("В журнале взаиморасчетов указаны номера проводок.\nПри исключении документа проводки будут удалены.\n") + q,
         true},
        {"exclusion refused for posted lines", true, -2, 2, 2, 0, -1, Ok, 0,
         QStringLiteral("В журнале взаиморасчетов указаны номера проводок.\nТакой документ из журнала исключать запрещено"), true},
        {"exclusion refused without the right", true, -2, 5, 0, 0, -1, Ok, 0,
         QStringLiteral("В конфигурации Вам не дано право на исключение\nдокумента-требование из журнала взаиморасчетов"), true},
        {"exclusion keeping the posting", true, -2, 1, 1, 0, -1, Second, 1,
         QStringLiteral("В журнале взаиморасчетов указан номер проводки\nУдалить проводку и исключить документ\n"
                        "Только исключить, проводку не удалять"),
         false},
        {"exclusion deleting the posting", true, -2, 1, 1, 0, -1, First, 1, {}, true},
        {"deletion refused for posted lines", true, -1, 2, 1, 0, -1, Ok, 0,
         own + QStringLiteral(",\nпричем в журнале указан номер проводки.\nТакой документ удалять запрещено конфигурацией"), true},
        {"deletion forbidden by the configuration", true, -1, 8, 1, 0, -1, Ok, 0,
         own + QStringLiteral(".\nТакой документ удалять запрещено конфигурацией"), true},
        {"deletion confirmed", true, -1, 0, 0, 0, -1, Ok, 3, own + QStringLiteral(".\nПри удалении он будет исключен из журнала"), true},
        {"deletion with two postings cancelled", true, -1, 0, 2, 0, -1, Cancel, 0,
         own + QStringLiteral(",\nпричем в журнале указаны номера проводок.\nПри удалении он будет исключен из журнала, а проводки удалены"),
         true},
        {"deletion keeping the posting", true, -1, 1, 1, 0, -1, Second, 3,
         own + QStringLiteral(",\nпричем в журнале указан номер проводки.\nПри удалении он будет исключен из журнала\n"
                              "Удалить проводку вместе с документом\n"
                              "Удалить документ, проводку не удалять"),
         false},
        {"deletion with kfg_del_fromopl: the document stays in the journal", true, -1, 0, 1, 1, -1, Second, 2,
         own + QStringLiteral(",\nпричем в журнале указан номер проводки\nИсключить из журнала и удалить проводку\n"
                              "Удалить из реестра, но в журнале оставить"),
         false},
        {"deletion with kfg_del_fromopl: excluded and deleted", true, -1, 1, 1, 1, -1, First, 3,
         own + QStringLiteral(",\nпричем в журнале указан номер проводки\nИсключить из журнала и удалить проводку\n"
                              "Исключить, но проводку не удалять\nУдалить из реестра, но в журнале оставить"),
         true},
        {"deletion with kfg_del_fromopl cancelled", true, -1, 0, 0, 1, -1, Cancel, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings(c.editMode, c.deleteFromJournal);
        // Stops the test if the setting did not take effect, as the remaining checks would then
        // judge the wrong mode.
        ASSERT_EQ(GetOplatEditMode(1), c.editMode);
        switch (c.reply) {
        case Yes: prompts.Answer(mrYes); break;
        case No: prompts.Answer(mrNo); break;
        case Ok: prompts.Answer(mrOk); break;
        // With kfg_del_fromopl the question is a choice, which is cancelled by the index -1;
        // otherwise it is a message cancelled by its button. The casts to void give both branches
        // of the conditional one type.
        case Cancel: c.deleteFromJournal ? (void)prompts.AnswerChoice(-1) : (void)prompts.Answer(mrCancel); break;
        case First: prompts.AnswerChoice(0); break;
        case Second: prompts.AnswerChoice(1); break;
        case Third: prompts.AnswerChoice(2); break;
        case None: break;
        }
        // The prompts belong to the fixture and pile up over the cases, so each case counts from
        // what was shown before it.
        const size_t before = prompts.shown().size();
        TOplDoks set(1, 1, 105);
        // Gives the set its kind text, "-требование" for kind 1, which the expected messages
        // carry.
        set.SetSlots();
        QStringList postings;
        // Numbers the postings from 11, so two postings are "11" and "12". The messages depend on
        // how many there are: one uses the singular, two the plural.
        for (int i = 0; i < c.postings; ++i) postings << QString::number(11 + i);
        TMasOplatOpts opts;
        opts.Exclusion = c.mass == 1;
        // The options are passed in a mass run alone; a null pointer is what makes the call a
        // single one, and its counters below then stay 0.
        EXPECT_EQ(set.AskExclusion(c.found, c.mode, postings, nullptr, QStringLiteral("Счет с номером 1"), c.mass >= 0 ? &opts : nullptr),
                  c.answer);
        // The list must be empty in two situations: it was cleared, or there was nothing in it
        // from the start. A case with no postings therefore passes whatever postingsStay says.
        EXPECT_EQ(postings.isEmpty(), !c.postingsStay || c.postings == 0);
        if (c.reply == None) {
            EXPECT_EQ(prompts.shown().size(), before);
        } else {
            ASSERT_EQ(prompts.shown().size(), before + 1);
            EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Счет с номером 1"));
            // Where the case gives a reply but no text, the prompt must still have come, as
            // checked above; just its wording is not compared.
            if (!c.shown.isEmpty()) EXPECT_EQ(prompts.shown().back().text.toStdString(), c.shown.toStdString());
        }
        EXPECT_EQ(opts.AlreadyDone, c.alreadyDone);
        EXPECT_EQ(opts.SkippedPosted, c.skippedPosted);
        EXPECT_EQ(opts.SkippedByOperator, c.skippedByOperator);
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

// Two postings of which the second is refused: the first is removed, its marks are cleared in
// the document's own slot (and the third where asked) of the document's lines only, the
// operator is told which went, and the result is false; with none refused nothing is cleared.
TEST_P(OplExclusion, ThePostingsGoOneByOneAndARefusalStopsThem)
{
    // Three lines: document 17 with posting 11 in both the osD and osOT columns, document 17 with
    // posting 12, and document 18 which also bears number 11. The last one shows whether the
    // clearing looks at the document and not at the number alone.
    const char* insert = "INSERT INTO OPLATA (COD1, CONTROL, TIP_D, ID_D, NOM_D, NOMP_D, TIP_OT, ID_OT, NOMP_OT) VALUES (%1)";
    for (const char* values : {"105, '+', 5, 17, 'A', 11, 5, 17, 11", "105, '+', 5, 17, 'A', 12, NULL, NULL, NULL",
                               "105, '+', 5, 18, 'B', 11, NULL, NULL, NULL"})
        Exec(QString::fromLatin1(insert).arg(QLatin1String(values)));
    const QString marks = QStringLiteral("SELECT ID_D, NOMP_D, NOMP_OT FROM OPLATA ORDER BY ID");
    // The run without a refusal goes first: it leaves the three lines as they were, so the second
    // run starts from the same journal without inserting them again.
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        TOplDoks set(4, 1, 105);
        // Needed before the postings go, since the clearing of marks uses the column names that
        // this call fills.
        ASSERT_TRUE(set.CheckStructure(nullptr));
        set.MainDok = std::make_unique<TOplDok>(false);
        set.MainDok->Tip = 5;
        set.MainDok->Id = 17;
        set.MainDok->Nom = 11;
        QStringList removed;
        // Takes the place of the real removal: 0 says the posting is gone, 2 that it was refused.
        // It notes the number before deciding, so a refused posting is in the list too.
        const auto remover = [&](TDelProv& prov, TWaitBox*) {
            EXPECT_EQ(prov.DocType, 5);
            EXPECT_EQ(prov.DocId, 17);
            removed << QString::number(prov.Nom);
            return refuse && prov.Nom == 12 ? 2 : 0;
        };
        if (refuse) prompts.Answer(mrOk, QStringLiteral("Удалены проводки: 11"));
        // The second argument asks for the third slot to be cleared as well. With 12 refused, 13
        // is never tried and the notes end at 11 and 12.
        EXPECT_EQ(set.DeletePostings({QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}, true, nullptr, remover), !refuse);
        EXPECT_EQ(removed, refuse ? QStringList({"11", "12"}) : QStringList({"11", "12", "13"}));
        // The main document held number 11, which is removed in both runs, so its own number drops
        // to 0 in both.
        EXPECT_EQ(set.MainDok->Nom, 0);
        // Changed tells whether the journal was written to. Marks are cleared only after a
        // refusal, so without one it stays false even though three postings went.
        EXPECT_EQ(set.Changed, refuse);
        EXPECT_EQ(Rows(marks), refuse ? QStringList({"17|NULL|NULL", "17|12|NULL", "18|11|NULL"})
                                      : QStringList({"17|11|11", "17|12|NULL", "18|11|NULL"}));
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

// Repeats the whole decision table and the removal on both servers, since the settings and the
// marks are read and written by SQL.
INSTANTIATE_TEST_SUITE_P(Drivers, OplExclusion, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);
