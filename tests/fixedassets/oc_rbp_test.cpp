// The deferred-operations certificate of OC_RBP on SQLite and embedded Firebird, over the
// shipped descriptions of the acts and of the register: the source question, the acts accepted
// and refused, the places filled from the act or their defaults, the form shown and the row
// stored or given up, the call of OC_RBP with the setting and its refusal, a missing form.

#include "fixedassets/default_content_fixture.h"

#include "fixedassets/default_forms.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"

#include "documents/doc_open.h"
#include "documents/ree_handlers.h"
#include "fixedassets/oc_rbp.h"
#include "fixedassets/oc_register.h"
#include "formula/descript.h"
#include "configdb/config_db.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"

#include <memory>

namespace {
using namespace defaultcontent;

// Test literals hold Cyrillic in UTF-8; decoded any other way, say as Latin-1, they would not
// equal the texts read from tables and message boxes.
QString S(const char* text) { return QString::fromUtf8(text); }

// The message boxes shown (the source question is a choice, not one of them).
QStringList Told(const ScriptedPrompts& prompts)
{
    QStringList texts;
    for (const auto& shown : prompts.shown())
        if (shown.call == ScriptedPrompts::Call::Message) texts << shown.text;
    return texts;
}

// The certificate's form: what its places held when it showed, and the answer.
class CertificateForm final : public TDocScreenForm {
public:
    // The fixture owns this record and the form writes into it by reference, because the form
    // object belongs to the code that opens the document. In answer 1 accepts the certificate and
    // 2 cancels it; loads = false makes LoadForm fail.
    struct Seen {
        int shown = 0;
        bool newDoc = false;
        std::map<QString, QString> places;
        int answer = 1;
        bool loads = true;
    };
    CertificateForm(TMasOb& array, Seen& seen) : array_(array), seen_(seen) {}
    void InstallPrint(TDokSaveInfo&) override {}
    // An alias other than FUT_RACH counts as a form that cannot be loaded, so the name asked for
    // is checked here too.
    bool LoadForm(const QString& alias) override { return seen_.loads && alias == u"FUT_RACH"; }
    bool GridOf(TMesto&, TDocGrid&) override { return false; }
    void InstallStoreAndClose(TDokSaveInfo&) override {}
    void SetViewMode(const QString&) override {}
    // Stands in for the user: nothing is drawn, the places are copied at the moment of showing,
    // and the prepared answer is returned at once.
    int Show(bool newDoc) override
    {
        ++seen_.shown;
        seen_.newDoc = newDoc;
        // A place the array lacks is skipped, so a test that reads it from the map gets an empty
        // string. Trimming drops any padding of the values.
        for (const char* p : {"DOC@TYP_D", "_FIELDS@SUM_D", "_FIELDS@SUM_SPIS_M", "_FIELDS@M_SPIS", "_FIELDS@KOD_OB", "_FIELDS@NAIM_OB",
                              "_FIELDS@M_SPIS_N", "_FIELDS@M_SPIS_K", "_FIELDS@POK_NB", "_FIELDS@NAIM_POK_NB"})
            if (TMesto* m = array_.FindMesto(QLatin1String(p))) seen_.places[QLatin1String(p)] = m->Value.AsString().trimmed();
        return seen_.answer;
    }

private:
    TMasOb& array_;
    Seen& seen_;
};

// Fixture that sends the act look-up, the procedure run, the form check and the form's creation to
// itself. Tests set actId, formExists and seen before Add(), then read seen, chosenIn, calls and
// Stored().
class OCRbp : public DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be checked before going on.
        if (HasFatalFailure()) return;
        // The description's server kind is changed to the driver under test and saved before
        // CreateTable, which works from the table's alias.
        for (const char* alias : {"SPR_DOK", "OC_RBP"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        // Type 4 is tied to OC_RBP here; the OnNewRecord handler below puts the same 4 into TYP_D,
        // and the tests expect it in DOC@TYP_D.
        Run(QStringLiteral("INSERT INTO SPR_DOK (TIP, NAME_D, NAME_R, N_GRUP) VALUES (4, 'Справка', 'OC_RBP', '*')"));
        // The acts: a basis, one without the deferred amount, one with a negative amount, one
        // without its end date; a repair act that is a basis.
        Run(QStringLiteral("INSERT INTO OC_AKT_PP (ID_AKT, NOMER, DATA, INW, SUMMA, NU_SUM, SUM_SPIS_MES, M_SPIS, M_SPIS_N, "
                           "M_SPIS_K, PROD_NAME, POK_NB, NAIM_POC_NB) VALUES (1, 'А-1', '2026-12-03', '01004', 850000, 36000, "
                           "3000, 12, '2027-01-01', '2027-12-31', 'Станок', 'РБП', 'Монтаж')"));
        // The deferred amount and both dates stay NULL, so this act serves twice: it is refused by
        // the add, and it is filled with defaults in ThePlacesFromTheAct.
        Run(QStringLiteral("INSERT INTO OC_AKT_PP (ID_AKT, NOMER, DATA, INW, SUMMA) VALUES (2, 'А-2', '2026-12-10', '01011', 1000)"));
        Run(QStringLiteral("INSERT INTO OC_AKT_PP (ID_AKT, NOMER, DATA, NU_SUM, M_SPIS_N, M_SPIS_K) VALUES "
                           "(3, 'А-3', '2026-12-11', -500, '2027-01-01', '2027-12-31')"));
        Run(QStringLiteral("INSERT INTO OC_AKT_PP (ID_AKT, NOMER, DATA, NU_SUM, M_SPIS_N) VALUES (4, 'А-4', '2026-12-12', 700, "
                           "'2027-01-01')"));
        // 24 times 10000 makes the 240000, and the three numbers differ, so swapped columns would
        // show in the stored row.
        Run(QStringLiteral("INSERT INTO OC_AKT_MOD (ID_AKT, NOMER, DATA, INW, NU_SUM, SUM_SPIS_MES, M_SPIS, M_SPIS_N, M_SPIS_K) "
                           "VALUES (7, 'Р-7', '2026-12-15', '01001', 240000, 10000, 24, '2027-01-01', '2028-12-31')"));
        // The places file must exist before TMBases opens it. SetMBases hands back the former
        // bases, which are kept for TearDown; DropStandardRegister follows the swap both here and
        // there.
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), {});
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
        // The steps and seams are shared state outside the fixture, so both are saved before their
        // first change.
        steps_ = OCRbpSteps();
        seams_ = DocOpenSeams();
        // The look-up opens the table asked for and moves to the act numbered actId. With 0 it
        // returns false after opening, like a user who leaves the window without choosing.
        OCRbpSteps().ChooseAct = [this](TXTable& act, const QString& alias) {
            chosenIn << alias;
            act.SetTblAlias(alias);
            act.Open();
            return actId != 0 && act.Locate(QStringLiteral("ID_AKT"), Variant(actId));
        };
        OCRbpSteps().RunText = [this](const QString& text) { calls << text; };
        OCRbpSteps().FormExists = [this](const QString&) { return formExists; };
        // The form gets seen itself, not a copy, so a test may reset it with seen = {} between
        // runs and the next form still writes to the same record.
        DocOpenSeams().MakeForm = [this](TMasOb& array) { return std::make_unique<CertificateForm>(array, seen); };
        table = std::make_unique<TXTable>();
        table->SetTblAlias(QStringLiteral("OC_RBP"));
        // The register's new row takes its type (the register's own handler gives it there).
        table->OnNewRecord = [](TDataSet& t) { t.FieldByName(QStringLiteral("TYP_D")).SetAsInteger(4); };
        table->Open();
        com.Table = table.get();
    }
    void TearDown() override
    {
        // The replacements capture this fixture, so they are taken out first. com.Table is cleared
        // before its table is destroyed, and the bases are put back only if SetUp got far enough
        // to change them.
        OCRbpSteps() = steps_;
        DocOpenSeams() = seams_;
        com.Table = nullptr;
        table.reset();
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        DefaultContentTest::TearDown();
    }
    void SetSetting(const QString& value)
    {
        // Written as a string whatever it looks like: both 4 and 4; x are stored here and judged
        // later by the add.
        TDescript d(QStringLiteral("cfg_OCSprFP"), S("Справка"), ckString, false, QString());
        ASSERT_TRUE(GetConfigDB()->WriteStr(d, value));
    }
    void Add() { OCRbpPlusRecord(oc, com); }
    // Each row becomes one text with its columns parted by spaces. COALESCE turns a NULL KOD_OB
    // into an empty text, so a row made by hand reads 4, two spaces, 0.00 0.00 0.
    QStringList Stored() { return Column(QStringLiteral("SELECT TYP_D, COALESCE(KOD_OB, ''), SUM_D, SUM_SPIS_M, M_SPIS FROM OC_RBP ORDER BY ID")); }

    std::unique_ptr<TXTable> table;
    TTfCom com;
    TTfOC oc;
    CertificateForm::Seen seen;
    QStringList chosenIn, calls;
    int actId = 1;
    bool formExists = true;

private:
    TOCRbpSteps steps_;
    TDocOpenSeams seams_;
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
};

TEST_P(OCRbp, TheSourceAndTheAct)
{
    const QString refused = S("Выбранный документ не может являться основанием для 'Справки операций будущих периодов'!");
    struct Case {
        const char* name;
        int source;  // -1 cancelled
        int act;     // 0: the look-up cancelled
        int answer;  // the form's
        bool shown;
        const char* told;
        QStringList stored;
    };
    // Sources 0 to 2 pick an act table from kOCRbpActForms and 3 means by hand. An act that lacks
    // its amount or end date, or has a negative amount, is stopped before the form shows.
    const Case cases[] = {
        {"the question cancelled", -1, 1, 1, false, "", {}},
        {"the look-up cancelled", 0, 0, 1, false, "", {}},
        {"an acceptance act, the certificate accepted", 0, 1, 1, true, "", {S("4 01004 36000.00 3000.00 12")}},
        {"an acceptance act, the certificate cancelled", 0, 1, 2, true, "", {}},
        {"an act without the deferred amount", 0, 2, 1, false, "Выбранный", {}},
        {"an act with a negative amount", 0, 3, 1, false, "Выбранный", {}},
        {"an act without its end date", 0, 4, 1, false, "Выбранный", {}},
        {"a repair act", 2, 7, 1, true, "", {S("4 01001 240000.00 10000.00 24")}},
        {"by hand", 3, 0, 1, true, "", {S("4  0.00 0.00 0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(QStringLiteral("DELETE FROM OC_RBP"));
        // The rows were deleted past the open table, so it is reopened to keep the previous case's
        // row out of this one.
        table->Close();
        table->Open();
        ScriptedPrompts prompts;
        prompts.AnswerChoice(c.source, S("Укажите источник реквизитов"));
        if (*c.told) prompts.Answer(mrOk, S(c.told));
        seen = {};
        seen.answer = c.answer;
        chosenIn.clear();
        calls.clear();
        actId = c.act;
        Add();
        EXPECT_EQ(seen.shown, c.shown ? 1 : 0);
        EXPECT_EQ(Told(prompts), *c.told ? QStringList{refused} : QStringList());
        // The call runs whenever the form shows, even if the form is then cancelled.
        EXPECT_EQ(calls, c.shown ? QStringList{QStringLiteral("Call \"OC_RBP\" ")} : QStringList());
        EXPECT_EQ(Stored(), c.stored);
        // A cancelled look-up must also have asked in the right table; for -1 and 3 there is no
        // act table to index.
        if (c.source >= 0 && c.source < 3) EXPECT_EQ(chosenIn, QStringList{QLatin1String(kOCRbpActForms[c.source])});
        // However the case ended, no unfinished new row may be left in the table.
        EXPECT_NE(table->State(), dsInsert);
        if (c.shown) {
            EXPECT_TRUE(seen.newDoc);
            EXPECT_EQ(seen.places["DOC@TYP_D"], QStringLiteral("4"));
        }
    }
    // The choices offered.
    ScriptedPrompts prompts;
    prompts.AnswerChoice(-1);
    Add();
    ASSERT_EQ(prompts.choices.size(), 1u);
}

TEST_P(OCRbp, ThePlacesFromTheAct)
{
    ScriptedPrompts prompts;
    prompts.AnswerChoice(0);
    Add();
    ASSERT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.places["_FIELDS@SUM_D"], QStringLiteral("36000"));
    EXPECT_EQ(seen.places["_FIELDS@SUM_SPIS_M"], QStringLiteral("3000"));
    EXPECT_EQ(seen.places["_FIELDS@M_SPIS"], QStringLiteral("12"));
    EXPECT_EQ(seen.places["_FIELDS@KOD_OB"], QStringLiteral("01004"));
    EXPECT_EQ(seen.places["_FIELDS@NAIM_OB"], S("Станок"));
    // The stored 2027-01-01 reaches the place as text, day first.
    EXPECT_EQ(seen.places["_FIELDS@M_SPIS_N"], QStringLiteral("01.01.2027"));
    EXPECT_EQ(seen.places["_FIELDS@M_SPIS_K"], QStringLiteral("31.12.2027"));
    EXPECT_EQ(seen.places["_FIELDS@POK_NB"], S("РБП"));
    EXPECT_EQ(seen.places["_FIELDS@NAIM_POK_NB"], S("Монтаж"));

    // The defaults of an act that lacks them: the inventory number an integer 0, the end
    // date today, the start date the empty date text.
    TXTable act;
    act.SetTblAlias(QStringLiteral("OC_AKT_PP"));
    act.Open();
    ASSERT_TRUE(act.Locate(QStringLiteral("ID_AKT"), Variant(3)));
    TMasOb array;
    array.LoadSmart(table.get(), 0);
    // Called directly, the filling takes the negative amount as it is: -500 is refused by the add,
    // not by this step.
    OCRbpFillFromAct(array, act);
    EXPECT_EQ(array.GetValue(QStringLiteral("_FIELDS@SUM_D")).AsDouble(), -500.0);
    ASSERT_TRUE(act.Locate(QStringLiteral("ID_AKT"), Variant(2)));
    // The same array is filled again. Act 3 left -500 and a start date in it, so 0 and the blank
    // date prove that a missing value overwrites the old one.
    OCRbpFillFromAct(array, act);
    EXPECT_EQ(array.GetValue(QStringLiteral("_FIELDS@SUM_D")).AsDouble(), 0.0);
    EXPECT_EQ(array.GetValue(QStringLiteral("_FIELDS@M_SPIS_N")).AsString(), QStringLiteral("  .  .    "));
    EXPECT_EQ(array.GetValue(QStringLiteral("_FIELDS@KOD_OB")).AsString().trimmed(), QStringLiteral("01011"));
    // The exact date changes with the day of the run, so the test checks just that one is there.
    EXPECT_FALSE(array.GetValue(QStringLiteral("_FIELDS@M_SPIS_K")).AsString().trimmed().isEmpty());
    Run(QStringLiteral("UPDATE OC_AKT_PP SET INW = NULL WHERE ID_AKT = 2"));
    act.Close();
    act.Open();
    ASSERT_TRUE(act.Locate(QStringLiteral("ID_AKT"), Variant(2)));
    OCRbpFillFromAct(array, act);
    EXPECT_EQ(array.GetValue(QStringLiteral("_FIELDS@KOD_OB")).AsString().trimmed(), QStringLiteral("0"));
}

TEST_P(OCRbp, TheCallTextAndTheSetting)
{
    struct Case {
        const char* setting;
        const char* call;  // empty: refused
    };
    // An accepted setting is one number or one whole quoted text, with outer spaces dropped and
    // doubled quotes kept. A second statement, an expression or an unclosed quote is refused,
    // since the setting becomes part of the call's text and would change what runs.
    const Case cases[] = {
        // An empty setting: no empty argument after a comma, which the procedure text refuses.
        {"", "Call \"OC_RBP\" "},
        {"4", "Call \"OC_RBP\" ,4 "},
        {" 12.5 ", "Call \"OC_RBP\" ,12.5 "},
        {"\"Справка \"\"А\"\"\"", "Call \"OC_RBP\" ,\"Справка \"\"А\"\"\" "},
        {"4 : Shell(\"rm\")", ""},
        {"\"a\" + \"b\"", ""},
        {"\"open", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        if (*c.call) {
            EXPECT_EQ(OCRbpCallText(S(c.setting)), S(c.call));
        } else {
            // Caught by hand so that the message can be compared; ADD_FAILURE is reached when
            // nothing is thrown.
            try {
                OCRbpCallText(S(c.setting));
                ADD_FAILURE() << "accepted";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), S("Настройка cfg_OCSprFP не может быть передана процедуре OC_RBP"));
            }
        }
    }
    // From the register: the setting stored is what the call passes; a refused one adds nothing.
    SetSetting(QStringLiteral("4"));
    {
        ScriptedPrompts prompts;
        prompts.AnswerChoice(3);
        Add();
        EXPECT_EQ(calls, QStringList{QStringLiteral("Call \"OC_RBP\" ,4 ")});
    }
    SetSetting(QStringLiteral("4; x"));
    {
        ScriptedPrompts prompts;
        prompts.AnswerChoice(3);
        prompts.Answer(mrOk, S("cfg_OCSprFP"));
        seen = {};
        Add();
        // A refused setting stops the add before the form shows, with one message and no row in
        // insert state.
        EXPECT_EQ(seen.shown, 0);
        EXPECT_EQ(Told(prompts), QStringList{S("Настройка cfg_OCSprFP не может быть передана процедуре OC_RBP")});
        EXPECT_NE(table->State(), dsInsert);
    }
    // The form missing: told, nothing added.
    SetSetting(QString());
    formExists = false;
    {
        ScriptedPrompts prompts;
        prompts.AnswerChoice(3);
        prompts.Answer(mrOk, S("FUT_RACH"));
        seen = {};
        Add();
        EXPECT_EQ(seen.shown, 0);
        EXPECT_EQ(Told(prompts), QStringList{S("Не могу открыть экранную форму FUT_RACH")});
        EXPECT_NE(table->State(), dsInsert);
    }
    // A row being edited is filled instead of a new one.
    formExists = true;
    Run(QStringLiteral("DELETE FROM OC_RBP"));
    table->Close();
    table->Open();
    // Append and Post store a row that holds type 4, and Edit then leaves the table in edit state
    // for the add.
    table->Append();
    table->Post();
    table->Edit();
    {
        ScriptedPrompts prompts;
        prompts.AnswerChoice(2);
        actId = 7;
        Add();
        // One stored row with the sums of act 7 shows that the edited row was filled and posted
        // and that no second row appeared.
        EXPECT_EQ(Stored(), QStringList{S("4 01001 240000.00 10000.00 24")});
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCRbp, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
