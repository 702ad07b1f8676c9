/*
 * Drives two personnel settings dialogs on Sqlite and on Firebird: TgeFChange, which edits one
 * table's conditions, messages and number fields, and TfrmPerKadrTab, which lists the tables
 * themselves. The tests call the dialogs' handlers directly and then compare both the controls and
 * the rows left in X_VALUE. A prompt's answer has to be queued in prompts before the call that
 * raises it, and AllAnswered then shows that the expected messages did come up. What may be stored
 * depends on the current user's kind, which UserKindScope sets for the length of a block.
 */
#include "modules/personnel/personnel_fixture.h"

#include "admin/desc_user.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/mvalue.h"
#include "common/valid_info.h"
#include "modules/personnel/forms/kadr_settings_dialogs.h"
#include "support/modal_window.h"
#include "support/user_kind_scope.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_codes.h"

#include <QDir>
#include <QLabel>
#include <QTreeWidget>

#include <array>

namespace {

class KadrSettingsDialogs : public PersonnelTest {
public:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        // Storing a setting also leaves a record in this log table; the first test looks for the
        // stored code in its MESSAGE column.
        TTblInfo info;
        Describe(info, QStringLiteral("CFG_SYSLOG"));
        AddField(info, "CAPTION", TblKind::Character, 40);
        AddField(info, "USER_NAME", TblKind::Character, 20);
        AddField(info, "TIME_EVENT", TblKind::Special, 0, 0, {}, TblSubtype::TimeStamp);
        AddField(info, "MODUL", TblKind::Character, 60);
        AddField(info, "USER_ROLE", TblKind::Character, 60);
        AddField(info, "WORKSTATION", TblKind::Character, 100);
        AddField(info, "EXE_FILE", TblKind::Character, 250);
        AddField(info, "MESSAGE", TblKind::Character, 250);
        MakeTable(info, {});
    }
    // The edit's validation as its form runs it when the user leaves it.
    static TValidInfo Validate(TGetEdit* edit, const QString& value)
    {
        // The info is built on the edit's present value and then given the candidate, so the
        // handler can tell old from new. The edit itself keeps its value: a test that wants the
        // text stored must still call SetValue.
        TValidInfo info(edit->Value());
        info.Value = TMValue(value);
        // For an edit without a handler the info comes back as built, with whatever Apply its
        // constructor set.
        if (edit->OnValid) edit->OnValid(edit, info);
        return info;
    }
    // Neither the operator nor the period is filtered, so this fits codes that have a single row.
    // The code is pasted into the SQL text as it is and must hold no quote.
    QString Stored(const QString& code)
    {
        return Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = '%1'").arg(code));
    }
};

}  // namespace

TEST_P(KadrSettingsDialogs, ADefaultTableKeepsItsConditionsAndClearFlagWhileItsMessagesChange)
{
    // OK stores nothing for an ordinary user, so the administrator's kind has to last until the
    // end of the test.
    UserKindScope admin(kUserAdministrator);
    TgeFChange dialog;
    dialog.Setup(QStringLiteral("Настройки для таблицы NAZN: Таблица NAZN"), QStringLiteral("NAZN"));
    dialog.show();
    // Level 3 locks all three conditions, which is why the loops below expect refusals from each
    // of them.
    EXPECT_EQ(dialog.Level, 3);
    EXPECT_FALSE(dialog.lbNoChange->isHidden());
    // X_VALUE holds no setting at this point, as the count of one after OK confirms, so the
    // condition shown is the table's built-in default.
    EXPECT_EQ(dialog.ge_edNoDelete->Value().AsString(), QStringLiteral("EMPTY(NAZN.VYBT_D)|NAZN.VYBT_D>=ДАТА"));
    EXPECT_EQ(dialog.rgrClear->GetItemIndex(), 1);
    dialog.grab().save(QDir::temp().filePath(QStringLiteral("kadr_settings_nazn.png")));
    // The look-up is off for the number fields' edit too, though the refusal loop below covers
    // just the three conditions.
    for (TGetEdit* edit : {dialog.ge_edNoDelete, dialog.ge_edNoChange, dialog.ge_edChangeTabn, dialog.ge_edTab_Nom})
        EXPECT_FALSE(edit->F7Keys.Only.Enabled()) << edit->objectName().toStdString();
    // Each locked condition and the clear option refuse with the dialog's message.
    for (TGetEdit* edit : {dialog.ge_edNoDelete, dialog.ge_edNoChange, dialog.ge_edChangeTabn}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // Queued ahead of Validate because the message is raised inside the handler.
        prompts.Answer(1, QStringLiteral("Эту настройку изменять нельзя"));
        // The handler is called even though the look-up is disabled: text typed by hand must be
        // refused as well, and the message shows that the lock refuses it, not the check of the
        // expression's type.
        const TValidInfo info = Validate(edit, QStringLiteral("ЛОЖЬ"));
        EXPECT_FALSE(info.Apply);
        EXPECT_EQ(info.RefuseAction, 2);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().caption, dialog.windowTitle());
    }
    prompts.Answer(1, QStringLiteral("Эту настройку изменять нельзя"));
    // Old value 1 matches the item index the group shows above, and 0 is a real change, so the
    // refusal is not that of an unchanged value.
    TValidInfo clear(TMValue(1));
    clear.Value = TMValue(0);
    dialog.rgrClearValid(clear);
    EXPECT_FALSE(clear.Apply);
    // A message is the table's own to change; OK writes it alone.
    dialog.ge_edMesNoDel->SetValue(TMValue(QStringLiteral("Назначение <ТабN> действует")));
    dialog.ge_btOkClick();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(Stored(QStringLiteral("MsD_NAZN")), QStringLiteral("Назначение <ТабN> действует"));
    // One row in all: the default conditions on show and the clear flag are not copied into
    // X_VALUE along with the message.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM X_VALUE")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_SYSLOG WHERE MESSAGE LIKE '%MsD_NAZN%'")), 1);
}

// Whatever periods the code had before, saving must leave one row that spans the whole range
// 1900-01-01..2095-12-07. A leftover period would bring its old text back on some days.
TEST_P(KadrSettingsDialogs, ASavedSettingHoldsOnEveryDayInPlaceOfThePeriodsItHadBefore)
{
    UserKindScope admin(kUserAdministrator);
    struct TPeriodCase {
        const char* name;
        std::vector<std::array<const char*, 4>> rows;  // operator, begin, end, value
    };
    // The case names hold for a working date within 2001: periods ending 2000-12-31 and starting
    // 2002-01-01 leave exactly that year uncovered, and the next case covers just that year. The
    // last two try rows with blank dates and a row under another operator.
    const TPeriodCase cases[] = {
        {"none", {}},
        {"past and future, nothing today",
         {{{"1", "1900-01-01", "2000-12-31", "Старое"}}, {{"1", "2002-01-01", "2095-12-07", "Будущее"}}}},
        {"a year around today", {{{"1", "2001-01-01", "2001-12-31", "Текущее"}}}},
        {"open ends", {{{"1", "", "", "Без дат"}}}},
        {"the whole range by another user", {{{"7", "1900-01-01", "2095-12-07", "Чужое"}}}},
    };
    for (const TPeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the whole-range row saved by the previous case would be an earlier period
        // of the next one.
        Exec(QStringLiteral("DELETE FROM X_VALUE"));
        for (const auto& r : c.rows)
            AddRow(QStringLiteral("MsD_NAZN"), QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                   QString::fromUtf8(r[3]));
        // The rows were changed in the table, not through cfg, so its change count is raised by
        // hand before the dialog reads the settings.
        cfg->IncConfigChangeCount();
        TgeFChange dialog;
        dialog.Setup(QStringLiteral("NAZN"), QStringLiteral("NAZN"));
        dialog.show();
        // The new text differs from the old value in each case, so a surviving row would be seen
        // in the comparison below.
        dialog.ge_edMesNoDel->SetValue(TMValue(QStringLiteral("Назначение <ТабN> действует")));
        dialog.ge_btOkClick();
        EXPECT_EQ(dialog.result(), 1);
        // The whole list is compared, so a second row fails the test even when the right one is
        // present. In the past-and-future case both old rows have to go.
        EXPECT_EQ(Rows(QStringLiteral("MsD_NAZN")),
                  QStringList(QStringLiteral("1900-01-01..2095-12-07=Назначение <ТабN> действует")));
        // Reads the value back the way the program does, to show that the setting is in force and
        // not merely present in the table.
        EXPECT_EQ(GetKadrRelSetting(QStringLiteral("NAZN"), KadrRel::MsgNoDelete), QStringLiteral("Назначение <ТабN> действует"));
    }
}

// The level counts the locked conditions from the last one up: 1 locks ge_edChangeTabn, 2 adds
// ge_edNoChange, 3 adds ge_edNoDelete. LIC_CH at level 2 therefore keeps the look-up for deletion
// alone, and SMENY at 0 keeps all three.
TEST_P(KadrSettingsDialogs, TheLevelOfADefaultTableLocksItsConditionsFromTheChangeOneUp)
{
    const struct {
        const char* alias;
        int level;
        bool noDelete, noChange, change;  // whether the condition keeps its look-up
    } cases[] = {
        {"CH_70_S", 3, false, false, false},
        {"LIC_CH", 2, true, false, false},
        {"TABRAB", 1, true, true, false},
        {"SMENY", 0, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        TgeFChange dialog;
        dialog.Setup(QString::fromLatin1(c.alias), QString::fromLatin1(c.alias));
        EXPECT_EQ(dialog.Level, c.level);
        EXPECT_EQ(dialog.ge_edNoDelete->F7Keys.Only.Enabled(), c.noDelete);
        EXPECT_EQ(dialog.ge_edNoChange->F7Keys.Only.Enabled(), c.noChange);
        EXPECT_EQ(dialog.ge_edChangeTabn->F7Keys.Only.Enabled(), c.change);
        // The dialog is never shown here, so isVisible would be false for any label; isHidden
        // tells whether the label itself was hidden.
        EXPECT_EQ(dialog.lbNoChange->isHidden(), c.level == 0);
    }
}

TEST_P(KadrSettingsDialogs, AnAddedTablesConditionsAndFieldsAreCheckedAndOnlyAnAdministratorStoresThem)
{
    TgeFChange dialog;
    dialog.Setup(QStringLiteral("Настройки для таблицы SMENY"), QStringLiteral("SMENY"));
    dialog.show();
    EXPECT_EQ(dialog.Level, 0);
    EXPECT_TRUE(dialog.lbNoChange->isHidden());
    for (TGetEdit* edit : {dialog.ge_edNoDelete, dialog.ge_edNoChange, dialog.ge_edChangeTabn})
        EXPECT_TRUE(edit->F7Keys.Only.Enabled()) << edit->objectName().toStdString();

    struct TConditionCase {
        const char* text;
        bool accepted;
        const char* message;
    };
    // The first two are logical, a constant and a comparison. The third is a bare character field,
    // which has a value but not a logical one.
    const TConditionCase cases[] = {
        {"ИСТИНА", true, nullptr},
        {"KADRY.TAB_N='00007'", true, nullptr},
        {"KADRY.TAB_N", false, "Тип выражения должен быть логический!"},
    };
    for (const TConditionCase& c : cases) {
        SCOPED_TRACE(c.text);
        // An accepted text queues no answer, since no message is expected for it.
        if (c.message) prompts.Answer(1, QString::fromUtf8(c.message));
        EXPECT_EQ(Validate(dialog.ge_edNoChange, QString::fromUtf8(c.text)).Apply, c.accepted);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    // The field aliases: a blank one, one the table lacks.
    prompts.Answer(1, QStringLiteral("Какой-то псевдоним поля указать надо!"));
    // A lone space counts as blank and is refused.
    EXPECT_FALSE(Validate(dialog.ge_edTab_Nom, QStringLiteral(" ")).Apply);
    // This message only warns: SMENY has no description to look the field up in, and the alias is
    // accepted all the same.
    prompts.Answer(1, QStringLiteral("Не найдено описание таблицы с псевдонимом SMENY"));
    EXPECT_TRUE(Validate(dialog.ge_edTab_Nom, QStringLiteral("tab_n")).Apply);
    EXPECT_TRUE(prompts.AllAnswered());

    // A user who is no administrator stores nothing.
    UserKindScope ordinary(kUserOrdinary);
    // Validate has not changed the edits, so this is the value that OK tries to store.
    dialog.ge_edTab_Nom->SetValue(TMValue(QStringLiteral("TAB_N")));
    prompts.Answer(1, QStringLiteral("Команда доступна только администратору"));
    dialog.ge_btOkClick();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM X_VALUE")), 0);
    // The kind changes under the open dialog, with the entered alias still in place. The second OK
    // succeeds, so the right to store is checked at the click and not when the dialog opens.
    ordinary.kind = kUserAdministrator;
    dialog.ge_btOkClick();
    EXPECT_EQ(Stored(QStringLiteral("Als_SMENY")), QStringLiteral("TAB_N"));
}

// The handler is given the edit's current value and a field picked in the modal list. It weighs
// the field's type, length and description and, when another field is already named, asks whether
// to replace it or join the two with a semicolon.
TEST_P(KadrSettingsDialogs, F7PicksANumberFieldOfAnAddedTableThatReplacesTheOldOneOrJoinsIt)
{
    {
        TTblInfo info;
        Describe(info, QStringLiteral("OTCHET"));
        // The order sets the rows picked below: TAB_N 0, MOL 1, SHORT 2, WIDE 3, SUMMA 4. TAB_N
        // and MOL have the fitting length of 5; SHORT is below it, WIDE above it, and SUMMA is not
        // a character field.
        AddField(info, "TAB_N", TblKind::Character, 5, 0, QStringLiteral("Табельный номер"));
        AddField(info, "MOL", TblKind::Character, 5, 0, QStringLiteral("Код мол"));
        AddField(info, "SHORT", TblKind::Character, 4, 0, QStringLiteral("Табельный"));
        AddField(info, "WIDE", TblKind::Character, 10, 0, QStringLiteral("Номер работника"));
        AddField(info, "SUMMA", TblKind::Number, 12, 2, QStringLiteral("Сумма"));
        MakeTable(info, {});
    }
    TgeFChange dialog;
    dialog.Setup(QStringLiteral("Настройки для таблицы OTCHET"), QStringLiteral("OTCHET"));
    dialog.show();
    ASSERT_TRUE(dialog.ge_edTab_Nom->F7Keys.Only.Enabled());

    // Kept apart from -1, which stands for a choice that was asked and given up.
    enum { kKeep = -2 };  // no choice asked
    struct TPickCase {
        const char* current;
        int row;  // the field picked, in the description's order
        std::vector<std::pair<int, const char*>> questions;  // the answer and the question's start
        int choice;
        const char* result;  // null: the edit keeps its value
    };
    // With TAB_N present and MOL picked, choice 1 gives "TAB_N;MOL", 0 gives "MOL" and -1 changes
    // nothing. Picking the same field again asks nothing and takes the description's spelling, and
    // an empty edit has nothing to replace. SHORT and SUMMA are refused outright; WIDE needs a yes
    // to both questions, and a no to the first ends it.
    const TPickCase cases[] = {
        {"TAB_N", 1, {}, 1, "TAB_N;MOL"},
        {"TAB_N ", 1, {}, 0, "MOL"},
        {"TAB_N", 1, {}, -1, nullptr},
        {"tab_n", 0, {}, kKeep, "TAB_N"},
        {"TAB_N", 2, {{1, "Длина этого поля меньше необходимой!"}}, kKeep, nullptr},
        {"", 3, {{mrYes, "Длина этого поля больше необходимой!"}, {mrYes, "Судя по описанию поля"}}, kKeep, "WIDE"},
        {"", 3, {{mrNo, "Длина этого поля больше необходимой!"}}, kKeep, nullptr},
        {"TAB_N", 4, {{1, "Неверный тип поля"}}, kKeep, nullptr},
    };
    for (const TPickCase& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " / row " + std::to_string(c.row));
        dialog.ge_edTab_Nom->SetValue(TMValue(QString::fromUtf8(c.current)));
        // Armed before the handler is called, because the field list is modal and the call does
        // not return until it closes.
        auto picked = WhenModalWindow([](QWidget* w) { return qobject_cast<TSelFieldForm*>(w) != nullptr; },
                                      [&](QWidget* w) {
                                          auto* form = qobject_cast<TSelFieldForm*>(w);
                                          form->ListBox->setCurrentRow(c.row);
                                          form->OkBtnClick();
                                      });
        for (const auto& [answer, start] : c.questions) prompts.Answer(answer, QString::fromUtf8(start));
        if (c.choice != kKeep) prompts.AnswerChoice(c.choice);
        // The result lands in info and not in the edit, so the loop sets the edit afresh for each
        // case.
        TF7Info info;
        info.Value = dialog.ge_edTab_Nom->Value();
        dialog.ge_edTab_Nom->OnF7Keys()(dialog.ge_edTab_Nom, info);
        EXPECT_TRUE(*picked);
        EXPECT_TRUE(prompts.AllAnswered());
        if (c.choice != kKeep) {
            // Calling back() on an empty vector is undefined, so the test has to stop here if
            // nothing was asked.
            ASSERT_FALSE(prompts.choices.empty());
            const TAskChoiceArgs& asked = prompts.choices.back();
            EXPECT_EQ(asked.caption, QStringLiteral("Новое поле для табельного номера"));
            EXPECT_EQ(asked.items, QStringList({QStringLiteral("Заменить старое поле на новое"),
                                                QStringLiteral("Добавить новое поле к старому")}));
            EXPECT_EQ(asked.defaultIndex, 0);
            EXPECT_EQ(asked.helpContext, 72);
        }
        EXPECT_EQ(info.Apply, c.result != nullptr);
        if (c.result) {
            EXPECT_EQ(info.Value.AsString(), QString::fromUtf8(c.result));
            EXPECT_EQ(info.Action, f7aMarkModified);
        }
    }
}

TEST_P(KadrSettingsDialogs, TheListShowsTheDefaultTablesAndNeverRemovesOne)
{
    UserKindScope admin(kUserAdministrator);
    // An added table without a description, so the list has to show a message in place of its
    // title.
    AddRow(QStringLiteral("kfg_KadrPer"), QString(), QString(), QString(), QStringLiteral("NOSUCH"));
    cfg->IncConfigChangeCount();
    TfrmPerKadrTab list;
    list.show();
    // Thirteen default tables and the added one, which stands first; the defaults begin at row 1
    // with CH_70_S.
    ASSERT_EQ(list.KadrTabView->topLevelItemCount(), 14);
    EXPECT_EQ(list.KadrTabView->topLevelItem(0)->text(1), QStringLiteral("Не найдена таблица с псевдонимом NOSUCH"));
    EXPECT_EQ(list.KadrTabView->topLevelItem(1)->text(0), QStringLiteral("CH_70_S"));
    EXPECT_EQ(list.KadrTabView->topLevelItem(1)->text(1), QStringLiteral("Таблица CH_70_S"));
    list.grab().save(QDir::temp().filePath(QStringLiteral("kadr_settings_list.png")));
    // Deletion works on the current item, so the row is selected before the click.
    list.KadrTabView->setCurrentItem(list.KadrTabView->topLevelItem(1));
    prompts.Answer(1, QStringLiteral("Эту таблицу нельзя удалять из списка!"));
    list.ge_btDelClick();
    EXPECT_EQ(list.KadrTabView->topLevelItemCount(), 14);
    // An added table goes after the question, and the list is stored without it.
    list.KadrTabView->setCurrentItem(list.KadrTabView->topLevelItem(0));
    prompts.Answer(mrYes, QStringLiteral("Удалить таблицу NOSUCH из перечня?"));
    list.ge_btDelClick();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(list.KadrTabView->topLevelItemCount(), 13);
    // The row itself stays with an empty value. Both NULL and '' are accepted, since the two
    // servers need not keep an empty string alike.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM X_VALUE WHERE XAR_OBOZ = 'kfg_KadrPer' AND (XVALUE IS NULL OR XVALUE = '')")), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, KadrSettingsDialogs, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
