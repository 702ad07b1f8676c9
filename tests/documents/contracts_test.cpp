// Contracts and stages on each server: the journal chosen by the forms there are and
// cfg_ValRubDog, the partner of the row, stage checks with one, two or no matching rows and
// unbound stages, the stage journal that follows its contract; the register columns filled by
// typing and by F7, the basis comment, the settlement month and the busy table.

#include "contracts_fixture.h"

#include "accounting/gx_class.h"
#include "common/mvalue.h"
#include "tableforms/mas_ob.h"
#include "platform/db/field.h"

#include <gtest/gtest.h>

namespace {

using contracts_fixture::ContractsTest;

TEST_P(ContractsTest, TheContractJournalFollowsTheFormsThereAreAndTheSetting)
{
    // Each case asks for number 12, which both journals hold, so the id tells the journal used: 4
    // for roubles, 8 for currency.
    struct Case {
        const char* name;
        const char* dropped;  // a journal form left out
        const char* setting;  // cfg_ValRubDog
        int answer;           // the journal question's answer (-2: not asked)
        bool found;
        int id;
    };
    // With both forms there the setting decides: 1 takes currency, 2 roubles, 0 asks, and 3 gives
    // no contract without a word. With one form left that journal is used, even under the setting
    // that names the other.
    const Case cases[] = {
        {"only roubles, whatever the setting", "G_DOGV", "3", -2, true, 4},
        {"only the currency journal", "G_DOG", "2", -2, true, 8},
        {"both, currency by the setting", nullptr, "1", -2, true, 8},
        {"both, roubles by the setting", nullptr, "2", -2, true, 4},
        {"both, setting 3 fails silently", nullptr, "3", -2, false, 0},
        {"both, asked: the currency journal first", nullptr, "0", 0, true, 8},
        {"both, asked: roubles", nullptr, "0", 1, true, 4},
        {"both, asked and cancelled", nullptr, "0", -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back the form that the case before dropped.
        SaveForms({"G_DOG", "G_DOGV", "ET", "ETV", "DOCS"});
        if (c.dropped) DropForm(c.dropped);
        WriteParam(QStringLiteral("cfg_ValRubDog"), QLatin1String(c.setting));
        ScriptedPrompts prompts;
        // The answer is an index into the items offered, so 0 is the currency journal, 1 the
        // rouble one and -1 a cancel.
        if (c.answer != -2) prompts.AnswerChoice(c.answer);
        TMasOb array;
        qint32 type = 0;
        QString number = QStringLiteral("12");
        // The number is already given, so this is a check and no window is needed. No row is
        // passed either, which is why the items below name no partner.
        EXPECT_EQ(ChooseContract(type, number, 16, &array, nullptr, nullptr, 0), c.found);
        if (c.found) EXPECT_EQ(array.GetValue(QStringLiteral("DOC@ID")).AsInteger(), c.id);
        // Nothing but the question.
        EXPECT_EQ(prompts.Texts().size(), c.answer != -2 ? 1 : 0) << prompts.Texts().join(u'|').toStdString();
        // Fatal, since choices[0] is read next; it ends the whole test and not just this case.
        ASSERT_EQ(prompts.choices.size(), c.answer != -2 ? 1u : 0u);
        if (c.answer != -2) {
            const TAskChoiceArgs& asked = prompts.choices[0];
            EXPECT_EQ(asked.caption, QStringLiteral("Хозяйственные договора"));
            EXPECT_EQ(asked.items, (QStringList{QStringLiteral("Договоры в валюте"), QStringLiteral("Договоры в рублях")}));
            EXPECT_EQ(asked.groupCaption, QStringLiteral("Какой журнал использовать?"));
            EXPECT_EQ(asked.okCaption, QStringLiteral("Выбор"));
        }
    }
}

// cfg_Cod1Dog on: the payer is the enterprise itself, so the receiver 17 is the partner; only
// its contracts are listed, in the journal the user picks.
TEST_P(ContractsTest, AContractIsChosenAmongThePartnersContracts)
{
    WriteParam(QStringLiteral("cfg_Cod1Dog"), QStringLiteral("1"));
    WriteParam(QStringLiteral("cfg_ValRubDog"), QStringLiteral("0"));
    OpenDocs(1);
    qint32 partner = 0;
    // Row 1 has PLAT 1 and POL 17. As kfg_self is 1, the payer is left out and 17 remains.
    EXPECT_TRUE(ContractPartnerOfRow(&docs, partner));
    EXPECT_EQ(partner, 17);

    ScriptedPrompts prompts;
    // Index 1 is the rouble journal; its contracts of partner 17 are the ids 4 and 9.
    prompts.AnswerChoice(1);
    Choose("NOM_D", QStringLiteral("20"));
    TMasOb array;
    qint32 type = 0;
    // Empty, so the contract comes from the window, and the number is filled from the chosen row.
    QString number;
    ASSERT_TRUE(ChooseContract(type, number, 16, &array, &docs, nullptr, 0));
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].items, (QStringList{QStringLiteral("Договоры в валюте с партнером 17"),
                                                     QStringLiteral("Договоры в рублях с партнером 17")}));
    // This list is what proves the filter: unfiltered it would also hold 15 and a second 20. The
    // id 9 below would not show it, being the first row numbered 20 in either case.
    EXPECT_EQ(choice.rows, (QStringList{QStringLiteral("12"), QStringLiteral("20")}));
    EXPECT_EQ(array.GetValue(QStringLiteral("DOC@ID")).AsInteger(), 9);
    EXPECT_EQ(number.trimmed(), QStringLiteral("20"));

    // Off, no partner is taken and the row is not passed on.
    WriteParam(QStringLiteral("cfg_Cod1Dog"), QStringLiteral("0"));
    // Set back because it still holds 17. The call returns true with partner 0 as well, so its
    // result alone does not tell that a partner was found.
    partner = 0;
    EXPECT_TRUE(ContractPartnerOfRow(&docs, partner));
    EXPECT_EQ(partner, 0);
}

TEST_P(ContractsTest, AStageCheckFindsOneRowOffersSeveralAndTellsOfNone)
{
    WriteParam(QStringLiteral("cfg_ValRubDog"), QStringLiteral("2"));
    struct Case {
        const char* name;
        const char* contract;
        int id;     // ID_D given; 0 none
        int stage;
        // Picks by ID_D, as the rows offered share their contract number and stage and differ in
        // the contract they belong to.
        const char* chosenId;  // the list's choice of ID_D; nullptr: cancel
        bool result;
        int shown;  // stage lists shown
        const char* contractOut;
        int idOut;
        const char* message;
    };
    // The outcome depends on how many rows of ET or ETV fit. Stage 1 of contract 20 fits ids 9 and
    // 10, so the list is shown. Stage 5 has no ID_D, so it suits either contract and hands back id
    // 0. Stage 6 belongs to id 9, so id 10 is refused. Without a contract, stage 3 is found once,
    // in contract 12, and the row supplies both number and id.
    const Case cases[] = {
        {"stage 0 passes", "12", 4, 0, nullptr, true, 0, "", 4, nullptr},
        // Both stage journals there: the rouble contract's stage is in ET, not in ETV.
        {"a rouble contract's stage, by its id", "12", 4, 3, nullptr, true, 0, "12", 4, nullptr},
        {"a rouble contract's stage, by its number", "12", 0, 3, nullptr, true, 0, "12", 4, nullptr},
        {"a currency contract's stage", "V-1", 7, 1, nullptr, true, 0, "V-1", 7, nullptr},
        {"two rows: the list, cancelled", "20", 0, 1, nullptr, false, 1, "", 0, nullptr},
        {"two rows: the list, one chosen", "20", 0, 1, "10", true, 1, "20", 10, nullptr},
        {"an unbound stage for the one contract", "20", 9, 5, nullptr, true, 0, "20", 0, nullptr},
        {"an unbound stage for the other", "20", 10, 5, nullptr, true, 0, "20", 0, nullptr},
        {"a stage of the other contract", "20", 10, 6, nullptr, false, 0, "", 10,
         "В договоре 20 нет этапа с номером 6"},
        {"without a contract, in every contract", "", 0, 3, nullptr, true, 0, "12", 4, nullptr},
        {"without a contract, none", "", 0, 9, nullptr, false, 0, "", 0, "В договорах нет этапа с номером 9"},
        {"a contract no journal has", "99", 0, 1, nullptr, false, 0, "", 0, "В договоре 99 нет этапа с номером 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        // Queued beforehand, because the message is answered inside the call.
        if (c.message) prompts.Answer(mrOk);
        Choose("ID_D", c.chosenId ? QVariant(QString::fromLatin1(c.chosenId).toInt()) : QVariant());
        TEtapInfo params;
        // In and out: the id given here narrows the search, and a stage that is found overwrites
        // it with the id of its own row, 0 for an unbound one.
        params.ParamByName(QStringLiteral("ID_D")).SetAsInteger(c.id);
        qint32 stage = c.stage;
        // With 1 as third argument the given stage is checked; the next test passes 0 to have one
        // chosen.
        EXPECT_EQ(ChooseContractStage(QLatin1String(c.contract), stage, 1, &params, false), c.result);
        // Zero for a single match proves that the list opens just when there is something to
        // decide.
        EXPECT_EQ(choice.shown, c.shown);
        if (c.shown) {
            EXPECT_EQ(choice.caption, QStringLiteral("Перечень этапов договора ") + QLatin1String(c.contract) +
                                          QStringLiteral(" с номером ") + QString::number(c.stage));
            EXPECT_TRUE(choice.shortForm);
        }
        // After a refusal or for stage 0 the parameters are not compared, so contractOut and idOut
        // of those cases have no effect.
        if (c.result && c.stage != 0) {
            EXPECT_EQ(params.ParamByName(QStringLiteral("N_DOG_M")).AsString().trimmed(), QLatin1String(c.contractOut));
            EXPECT_EQ(params.ParamByName(QStringLiteral("ID_D")).AsInteger(), c.idOut);
            EXPECT_EQ(stage, c.stage);
        }
        // Compares the complete list of texts, so an extra message fails the case as much as a
        // missing one.
        EXPECT_EQ(prompts.Texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

TEST_P(ContractsTest, StagesAreChosenFromTheListOrTheStageJournalItself)
{
    // A contract given: its stages in the list, in the journal of the contract.
    WriteParam(QStringLiteral("cfg_ValRubDog"), QStringLiteral("0"));
    {
        ScriptedPrompts prompts;
        // Stage 3 is given as an int, because the window searches N_ET by number.
        Choose("N_ET", 3);
        TEtapInfo params;
        qint32 stage = 0;
        ASSERT_TRUE(ChooseContractStage(QStringLiteral("12"), stage, 0, &params, false));
        EXPECT_EQ(stage, 3);
        // The rows show the journal too: contract 12 also exists in ETV, but with stage 1 alone.
        EXPECT_EQ(choice.rows, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
        EXPECT_EQ(choice.caption, QStringLiteral("Перечень этапов договора 12"));
        // Setting 0 would ask for the journal, but a given contract already settles it.
        EXPECT_TRUE(prompts.choices.empty());
    }
    // No contract: the question, then the stage journal's own look-up (no list of stages).
    {
        ScriptedPrompts prompts;
        // Index 0 is the currency journal. Both of its rows are stage 1, and the first belongs to
        // V-1, hence the number expected below.
        prompts.AnswerChoice(0);
        Choose("N_ET", 1);
        TEtapInfo params;
        qint32 stage = 0;
        ASSERT_TRUE(ChooseContractStage(QString(), stage, 0, &params, false));
        ASSERT_EQ(prompts.choices.size(), 1u);
        EXPECT_EQ(prompts.choices[0].caption, QStringLiteral("Выбор этапа хозяйственного договора"));
        EXPECT_EQ(prompts.choices[0].items,
                  (QStringList{QStringLiteral("Этапы валютных договоров"), QStringLiteral("Этапы рублевых договоров")}));
        EXPECT_EQ(stage, 1);
        EXPECT_EQ(params.ParamByName(QStringLiteral("N_DOG_M")).AsString().trimmed(), QStringLiteral("V-1"));
        EXPECT_NE(choice.caption, QStringLiteral("Перечень этапов"));
    }
    // Setting 3: no contract choice at all, stages in ET.
    WriteParam(QStringLiteral("cfg_ValRubDog"), QStringLiteral("3"));
    {
        ScriptedPrompts prompts;
        // Just ET has a stage 2, in contract 15, so finding it shows that the rouble journal was
        // opened.
        Choose("N_ET", 2);
        qint32 stage = 0;
        // The parameters may be left out when the caller wants the stage number and nothing of its
        // contract.
        ASSERT_TRUE(ChooseContractStage(QString(), stage, 0, nullptr, false));
        EXPECT_EQ(stage, 2);
        EXPECT_TRUE(prompts.choices.empty());
    }
}

TEST_P(ContractsTest, AStageTableOrJournalMissingIsTold)
{
    // A stage table without N_ET.
    TTblInfo info;
    Described(info, "ETX", "");
    AddField(info, "ID_D", 0, 0, 0, {}, 11);
    AddField(info, "TIP_D", 0, 0, 0, {}, 11);
    AddField(info, "N_DOG_M", 1, 20);
    MakeTable(info, {});
    // Built by hand and not entered in the form list, so the journal function is called with it
    // directly instead of being reached through a contract.
    TTfItem entry;
    entry.TfAlias = entry.TblAlias = QStringLiteral("ETX");
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        qint32 stage = 1;
        // The missing column is noticed before any search, and the stage is refused with a message
        // that names the table.
        EXPECT_FALSE(ChooseStageInJournal(entry, QStringLiteral("12"), stage, 1, nullptr, false));
        EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Структура таблицы ETX устарела.\nПроведите обновление структур")});
    }
    // Neither stage journal described.
    DropForm("ET");
    DropForm("ETV");
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        qint32 stage = 1;
        // With both forms gone the message names ETV, the currency journal, and comes once.
        EXPECT_FALSE(ChooseContractStage(QStringLiteral("12"), stage, 1, nullptr, false));
        EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Нет описания табличной формы\nс псевдонимом 'ETV'")});
    }
}

// Typing into the register's columns: found numbers fill their columns, others are cleared.
TEST_P(ContractsTest, TypedNumbersFillOrClearTheirColumns)
{
    // Setting 2 leads to the rouble journal without a question, so the prompts counted below come
    // from the typed values.
    WriteParam(QStringLiteral("cfg_ValRubDog"), QStringLiteral("2"));
    // The steps run in order on one unsaved record, and each starts from what the one before left.
    // Inserting or moving a step changes the expectations after it.
    struct Step {
        const char* field;
        QVariant value;
        int answer;  // the not-found question's answer; 0 none
        std::vector<std::pair<const char*, const char*>> expected;
        const char* message;
    };
    const QVariant noDate(QMetaType(QMetaType::QDate));
    // A new contract zeroes the stage, and a refused number blanks itself and zeroes its
    // identifier. T_OSN writes "Накладная №" into COMM3 and N_OSN adds its number. Once the user
    // has typed "по накладной № 7", a new basis replaces just the part after the sign, giving "по
    // накладной № 0001", while a new type rewrites the whole text.
    const std::vector<Step> steps = {
        {"N_DOG_M", QStringLiteral("15"), 0, {{"N_DOG_M", "15"}, {"ID_DOG", "5"}, {"N_ET", "0"}}, nullptr},
        {"N_ET", 2, 0, {{"N_DOG_M", "15"}, {"ID_DOG", "5"}, {"N_ET", "2"}}, nullptr},
        // A stage of every contract of the number keeps the row's contract identifier.
        {"N_ET", 1, 0, {{"N_DOG_M", "15"}, {"ID_DOG", "5"}, {"N_ET", "1"}}, nullptr},
        {"N_ET", 7, 0, {{"N_DOG_M", "15"}, {"N_ET", "-"}}, "В договоре 15 нет этапа с номером 7"},
        {"N_DOG_M", QStringLiteral("77"), mrNo, {{"N_DOG_M", "-"}, {"ID_DOG", "0"}, {"N_ET", "0"}}, "\nПринять ввод?"},
        {"T_OSN", 5, 0, {{"N_OSN", "-"}, {"COMM3", "Накладная №"}}, nullptr},
        {"N_OSN", QStringLiteral("0002"), 0,
         {{"N_OSN", "0002"}, {"ID_OSN", "2"}, {"D_OSN", "03.02.2024"}, {"COMM3", "Накладная № 0002"}}, nullptr},
        {"N_OSN", QStringLiteral("0099"), mrNo, {{"N_OSN", "-"}, {"ID_OSN", "0"}, {"D_OSN", "-"}, {"COMM3", "Накладная №"}},
         "\nПринять ввод?"},
        {"COMM3", QStringLiteral("по накладной № 7"), 0, {{"COMM3", "по накладной № 7"}}, nullptr},
        {"N_OSN", QStringLiteral("0001"), 0, {{"ID_OSN", "1"}, {"COMM3", "по накладной № 0001"}}, nullptr},
        {"T_OSN", 3, 0, {{"N_OSN", "-"}, {"ID_OSN", "0"}, {"D_OSN", "-"}, {"COMM3", "Договор №"}}, nullptr},
        {"DK_TYPE", 5, 0, {{"DK_NOM", "-"}}, nullptr},
        {"DK_NOM", QStringLiteral("0002"), 0, {{"DK_NOM", "0002"}, {"DK_ID", "2"}, {"DK_DATE", "03.02.2024"}}, nullptr},
        {"DK_TYPE", 3, 0, {{"DK_NOM", "-"}, {"DK_ID", "0"}, {"DK_DATE", "-"}}, nullptr},
        {"DK_NOM", QStringLiteral("Д-0999"), mrNo, {{"DK_NOM", "-"}, {"DK_ID", "0"}}, "\nПринять ввод?"},
        // The refused month gives the column back the month it had; a blank one is taken.
        {"GM_RAS", QStringLiteral("202413"), 0, {{"GM_RAS", "202402"}}, "Здесь формат \"ггггмм\"!"},
        {"GM_RAS", QString(), 0, {{"GM_RAS", "-"}}, nullptr},
        {"GM_RAS", QStringLiteral("202405"), 0, {{"GM_RAS", "202405"}}, nullptr},
    };
    // Row 1, because its month 202402 is needed by the step with the refused 202413.
    OpenDocs(1);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.field) + " " + s.value.toString().toStdString());
        ScriptedPrompts prompts;
        // A question gets the answer stated in the step, a plain message gets OK, and a step
        // without either queues nothing.
        if (s.answer) prompts.Answer(s.answer);
        else if (s.message) prompts.Answer(mrOk);
        Type(s.field, s.value);
        // Columns that a step does not list are not checked: the refused stage 7, for one, says
        // nothing of ID_DOG.
        for (const auto& [name, text] : s.expected) {
            QString shown = Text(name);
            // Dates are written out in one fixed format, the one the expectations use.
            if (F(name).DataType() == ftDate && !F(name).IsNull()) shown = ToQDate(F(name).AsDateTime()).toString(QStringLiteral("dd.MM.yyyy"));
            EXPECT_EQ(shown, QString::fromUtf8(text)) << name;
        }
        if (s.message) {
            ASSERT_EQ(prompts.Texts().size(), 1);
            // Looks for a part of the text, as the question on unknown numbers is given in the
            // steps by its last line alone.
            EXPECT_TRUE(prompts.Texts()[0].contains(QString::fromUtf8(s.message))) << prompts.Texts()[0].toStdString();
        } else {
            EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
        }
    }
    // The table busy with its own record: nothing happens.
    docs.FChecksOff = true;
    Type("N_DOG_M", QStringLiteral("12"));
    docs.FChecksOff = false;
    EXPECT_EQ(Text("ID_DOG"), QStringLiteral("0"));
    // None of the steps is posted, so the row in the database keeps its first values.
    docs.Cancel();
}

TEST_P(ContractsTest, F7ChoosesTheContractStageBasisAndMonth)
{
    WriteParam(QStringLiteral("cfg_ValRubDog"), QStringLiteral("2"));
    // Row 2 starts with no contract, basis or month, so what is found there later was put in by
    // the look-ups.
    OpenDocs(2);
    {
        ScriptedPrompts prompts;
        Choose("NOM_D", QStringLiteral("15"));
        Lookup("N_DOG_M");
        EXPECT_EQ(Text("N_DOG_M"), QStringLiteral("15"));
        EXPECT_EQ(Text("ID_DOG"), QStringLiteral("5"));
        EXPECT_EQ(Text("N_ET"), QStringLiteral("0"));
        // Lookup does not call Edit, so this shows that the handler itself opened the record for
        // editing.
        EXPECT_EQ(docs.State(), dsEdit);
    }
    {
        ScriptedPrompts prompts;
        Choose("N_ET", 2);
        // Relies on contract 15 chosen in the block before: the blocks share one record and cannot
        // be reordered.
        Lookup("N_ET");
        EXPECT_EQ(Text("N_ET"), QStringLiteral("2"));
        EXPECT_EQ(choice.caption, QStringLiteral("Перечень этапов договора 15"));
        // The unbound stage 1 of contract 15 and its own stage 2.
        EXPECT_EQ(choice.rows, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }
    {
        // No type of the basis or of the embedded document: told, nothing chosen.
        ScriptedPrompts prompts;
        // One answer for each of the two look-ups, since both refuse with the same message.
        prompts.Answer(mrOk).Answer(mrOk);
        Choose("NOM_D", QStringLiteral("0001"));
        Lookup("N_OSN");
        Lookup("DK_NOM");
        EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("Не задан тип документа"), QStringLiteral("Не задан тип документа")}));
        // A choice was ready, so zero windows means that the missing type stopped the look-up
        // before any list was opened.
        EXPECT_EQ(choice.shown, 0);
    }
    {
        ScriptedPrompts prompts;
        // Set past Type, so the change handler is not called from here and does not write its own
        // COMM3 over the text prepared next.
        SetFieldValue(F("T_OSN"), TMValue(5), true);
        SetFieldValue(F("COMM3"), TMValue(QStringLiteral("см. накладную № 12")), true);
        Choose("NOM_D", QStringLiteral("0001"));
        Lookup("N_OSN");
        EXPECT_EQ(Text("N_OSN"), QStringLiteral("0001"));
        EXPECT_EQ(Text("ID_OSN"), QStringLiteral("1"));
        // The number after the sign goes from 12 to 0001 and the user's wording before it stays.
        EXPECT_EQ(Text("COMM3"), QStringLiteral("см. накладную № 0001"));
        // With the comment blank there is no wording to keep, so the next choice builds it from
        // the name of the type.
        SetFieldValue(F("COMM3"), TMValue(QString()), true);
        Lookup("N_OSN");
        EXPECT_EQ(Text("COMM3"), QStringLiteral("Накладная № 0001"));
    }
    {
        ScriptedPrompts prompts;
        QString from;
        // Takes the place of the period window. It holds from by reference, so no month look-up
        // may follow this block; TearDown puts the saved question back.
        ReeWindowSteps().AskPeriod = [&](const QString& kind, QString& beg, QString& end) {
            EXPECT_EQ(kind, QStringLiteral("1"));
            // Keeps the month offered before it is overwritten. Row 2 has none of its own, and
            // what arrives is the 202406 of kfg_perm.
            from = beg;
            beg = end = QStringLiteral("202407");
            return true;
        };
        WriteParam(QStringLiteral("kfg_perm"), QStringLiteral("202406"));
        Lookup("GM_RAS");
        EXPECT_EQ(from, QStringLiteral("202406"));
        EXPECT_EQ(Text("GM_RAS"), QStringLiteral("202407"));
    }
    docs.Post();
    // Reads the stored row back, so the results of all the blocks above have to survive the
    // posting together.
    EXPECT_EQ(Rows(QStringLiteral("SELECT N_DOG_M, ID_DOG, N_ET, T_OSN, N_OSN, ID_OSN, GM_RAS FROM DOCS WHERE ID = 2")),
              QStringList{QStringLiteral("15|5|2|5|0001|1|202407")});
}

// The stage journal's own stage column is no reference to a stage: typing there checks
// nothing.
TEST_P(ContractsTest, TheStageJournalsOwnStageColumnIsNotLookedUp)
{
    // A table of its own, because the fixture's Type and F work on the register.
    TXTable stages;
    stages.LoadTblAlias(QStringLiteral("ET"));
    stages.Open();
    // The first stage row: stage 1 of contract 12.
    ASSERT_TRUE(stages.Locate(QStringLiteral("ROW_ID"), Variant(1)));
    stages.Edit();
    ScriptedPrompts prompts;
    // No contract has a stage 9, so in the register this value would bring the message that the
    // stage is missing; silence here means that no check was made.
    stages.FieldByName(QStringLiteral("N_ET")).SetValue(9);
    ReeFieldChange(*GetTfREE(), stages.FieldByName(QStringLiteral("N_ET")));
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(stages.FieldByName(QStringLiteral("N_ET")).AsInteger(), 9);
    stages.Cancel();
}

TEST_P(ContractsTest, TheHelpersOfTheColumns)
{
    QString prefix;
    // The last argument selects which prefixes count: DOKA@ is matched under 2 but not under 1,
    // SNAR@ under 1. The prefix comes back with its @, and the case of the letters matters.
    EXPECT_TRUE(MatchRefPlacePrefix(QStringLiteral("DOKA@DOC_NOM"), prefix, 2));
    EXPECT_EQ(prefix, QStringLiteral("DOKA@"));
    EXPECT_FALSE(MatchRefPlacePrefix(QStringLiteral("DOKA@DOC_NOM"), prefix, 1));
    EXPECT_TRUE(MatchRefPlacePrefix(QStringLiteral("SNAR@DOC_TYPE"), prefix, 1));
    EXPECT_EQ(prefix, QStringLiteral("SNAR@"));
    EXPECT_FALSE(MatchRefPlacePrefix(QStringLiteral("doka@DOC_NOM"), prefix, 3));
    EXPECT_FALSE(MatchRefPlacePrefix(QStringLiteral("XYZ@DOC_NOM"), prefix, 3));

    // The sum at a rate in money: never the truncated double product.
    EXPECT_DOUBLE_EQ(CurrencySumAtRate(100, 30.1234), 3012.34);
    // Half a kopeck goes up to a whole one.
    EXPECT_DOUBLE_EQ(CurrencySumAtRate(1, 0.005), 0.01);
    // A negative sum mirrors the positive one, so a reversal cancels its original exactly.
    EXPECT_DOUBLE_EQ(CurrencySumAtRate(-100, 30.1234), -3012.34);
    // As doubles, 0.1 times 0.7 is slightly below 0.07, and cutting it off after two digits would
    // give 0.06.
    EXPECT_DOUBLE_EQ(CurrencySumAtRate(0.1, 0.7), 0.07);

    // The found document into the row: its places but the key ones and DOCUM@.
    OpenDocs(1);
    // Needed here because the places are copied straight into the row, without Type to start the
    // edit.
    docs.Edit();
    TMasOb array;
    for (const auto& [group, name, field] : {std::tuple{"DOC", "NOM_D", "NOM_D"}, {"DOC", "ID", "ID"}, {"PLAT", "COD1", "PLAT"},
                                             {"POL", "COD1", "POL"}}) {
        // Group and name form the address, so the pair DOC and NOM_D is reached below as
        // DOC@NOM_D.
        auto* m = new TMesto(TMName(QString(), QLatin1String(name), QLatin1String(field), QString(), QLatin1String(group),
                                    QString(), QString()),
                             0, 0);
        array.AddMesto(m);
    }
    // XXX and 77 differ from what row 1 holds, so a copied key place would show up in NOM_D or ID.
    // POL@COD1 is given no value on purpose.
    array.GetMesto(QStringLiteral("DOC@NOM_D")).SetValue(TMValue(QStringLiteral("XXX")));
    array.GetMesto(QStringLiteral("DOC@ID")).SetValue(TMValue(77));
    array.GetMesto(QStringLiteral("PLAT@COD1")).SetValue(TMValue(42));
    CopyPlacesToRow(docs, array);
    EXPECT_EQ(Text("PLAT"), QStringLiteral("42"));
    EXPECT_EQ(Text("POL"), QStringLiteral("17"));  // a blank value leaves the column
    EXPECT_EQ(Text("NOM_D"), QStringLiteral("0001"));
    EXPECT_EQ(Text("ID"), QStringLiteral("1"));
    docs.Cancel();
}

// The posting lines' contracts and stages: typed ones checked in the journals, F7 choosing
// from the rouble journals, or from either in currency mode.
TEST_P(ContractsTest, PostingLinesCheckAndChooseTheirContractsAndStages)
{
    // Inside this test the name ChooseContract means this enumerator and hides the function that
    // the other tests call.
    enum Kind { CheckContract, ChooseContract, CheckStage, ChooseStage };
    struct Case {
        const char* name;
        Kind kind;
        bool currency;
        const char* setting;  // cfg_ValRubDog
        const char* contract;
        int id;       // the line's ID_DOG
        int stage;
        int journal;  // the journal question's answer (-2: not asked)
        const char* field;    // the look-up's choice: the row whose field holds the value
        // Used for the numeric fields; for NOM_D the row is chosen by contractOut instead, and 0
        // merely fills the place.
        int value;
        bool result;
        const char* contractOut;
        int idOut;  // DOC@ID of a contract, the stage's contract identifier
        int stageOut;
        int shown;  // look-up windows shown
        const char* message;
    };
    // A rouble line keeps to the rouble contracts: V-1 is unknown to it even under setting 1, and
    // F7 asks nothing under setting 0. Its stage check still finds the stage of the currency
    // contract 7. Stage 6 without a contract exists once, so the line receives number 20 and id 9.
    // The unbound stage 5 leaves the line's id 9 in place, where the TEtapInfo of the earlier test
    // came back with 0.
    const Case cases[] = {
        {"a known contract", CheckContract, false, "0", "12", 0, 0, -2, nullptr, 0, true, "12", 4, 0, 0, nullptr},
        {"an unknown contract, refused", CheckContract, false, "0", "99", 0, 0, -2, nullptr, 0, false, "99", 0, 0, 0,
         "Договор с номером 99\nотсутствует в реестре!\nПринять ввод?"},
        {"a currency journal's number is not a rouble contract", CheckContract, false, "1", "V-1", 0, 0, -2, nullptr, 0,
         false, "V-1", 0, 0, 0, "Документ с номером V-1\nотсутствует в реестре!\nПринять ввод?"},
        {"two contracts of the number: the list", CheckContract, false, "0", "20", 0, 0, -2, "ID", 10, true, "20", 10, 0, 1,
         nullptr},
        {"F7: a rouble contract, no question", ChooseContract, false, "0", "", 0, 0, -2, "NOM_D", 0, true, "15", 5, 0, 1,
         nullptr},
        {"F7 cancelled", ChooseContract, false, "0", "", 0, 0, -2, nullptr, 0, false, "", 0, 0, 1, nullptr},
        {"F7 on a currency line: the journal asked", ChooseContract, true, "0", "", 0, 0, 0, "NOM_D", 0, true, "V-1", 7, 0,
         1, nullptr},
        {"F7 on a currency line: the setting's journal", ChooseContract, true, "2", "", 0, 0, -2, "NOM_D", 0, true, "15", 5,
         0, 1, nullptr},
        {"a stage the contract has", CheckStage, false, "2", "12", 4, 3, -2, nullptr, 0, true, "12", 4, 3, 0, nullptr},
        {"a stage the contract lacks", CheckStage, false, "2", "12", 4, 5, -2, nullptr, 0, false, "12", 4, 5, 0,
         "В договоре 12 нет этапа с номером 5"},
        {"a currency contract's stage", CheckStage, false, "0", "V-1", 7, 1, -2, nullptr, 0, true, "V-1", 7, 1, 0, nullptr},
        {"a stage without a contract names its contract", CheckStage, false, "2", "", 0, 6, -2, nullptr, 0, true, "20", 9,
         6, 0, nullptr},
        {"an unbound stage keeps the line's contract", CheckStage, false, "2", "20", 9, 5, -2, nullptr, 0, true, "20", 9, 5,
         0, nullptr},
        {"F7: the contract's stages", ChooseStage, false, "0", "12", 4, 0, -2, "N_ET", 3, true, "12", 4, 3, 1, nullptr},
        {"F7 without a contract: the stage journal", ChooseStage, false, "0", "", 0, 0, -2, "N_ET", 2, true, "15", 5, 2, 1,
         nullptr},
        {"F7 on a currency line: the contract's journal", ChooseStage, true, "0", "V-1", 7, 0, -2, "N_ET", 1, true, "V-1",
         7, 1, 1, nullptr},
        {"F7 on a currency line without a contract: asked", ChooseStage, true, "0", "", 0, 0, 0, "N_ET", 1, true, "V-1", 7,
         1, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteParam(QStringLiteral("cfg_ValRubDog"), QLatin1String(c.setting));
        ScriptedPrompts prompts;
        if (c.journal != -2) prompts.AnswerChoice(c.journal);
        // An unknown number is put as a question, and No refuses it; a missing stage is a plain
        // message to be confirmed.
        if (c.message) prompts.Answer(c.kind == CheckContract ? mrNo : mrOk);
        // Stays invalid when the case names no field, which makes the window cancel.
        QVariant value;
        if (c.field && QLatin1String(c.field) == u"NOM_D") value = QString::fromUtf8(c.contractOut);
        else if (c.field) value = c.value;
        Choose(c.field ? c.field : "N_ET", value);
        QString contract = QString::fromUtf8(c.contract);
        // Copies, because the service changes its arguments and the case table is const.
        qint32 id = c.id, stage = c.stage;
        bool result = false;
        if (c.kind == CheckContract || c.kind == ChooseContract) {
            TMasOb places;
            result = GxLineServices().LookupContract(contract, c.kind == ChooseContract, c.currency, places, nullptr);
            // The contract service reports the id through the places and not through the line, so
            // it is read from there, with 0 when nothing was found.
            id = places.GetValue(QStringLiteral("DOC@ID"), TMValue(0)).AsInteger();
        } else {
            result = GxLineServices().ChooseContractStage(contract, id, stage, c.kind == ChooseStage, c.currency);
        }
        EXPECT_EQ(result, c.result);
        // A refused contract is not compared any further. A refused stage is: number, id and stage
        // must come back as they went in, such as 12, 4 and 5.
        if (c.result || c.kind == CheckStage) {
            EXPECT_EQ(contract.trimmed(), QString::fromUtf8(c.contractOut));
            EXPECT_EQ(id, c.idOut);
            EXPECT_EQ(stage, c.stageOut);
        }
        EXPECT_EQ(choice.shown, c.shown);
        EXPECT_EQ(prompts.choices.size(), c.journal != -2 ? 1u : 0u);
        // Beside the journal's question, only the message.
        EXPECT_EQ(prompts.Texts().mid(c.journal != -2 ? 1 : 0), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

// Runs each test once per driver and names the run after it. SetUp of the fixture ends early for a
// server whose tests are skipped.
INSTANTIATE_TEST_SUITE_P(Servers, ContractsTest,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
