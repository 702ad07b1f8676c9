// The edit guards of a register (the number, type and date only in the screen form, posted
// documents, executed orders, the closing date, new identifiers), new rows in a register and a
// single document's screen form bound to the register handlers, on each server.

#include "documents/ree_guards_fixture.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "documents/screen_form_ree.h"
#include "refbooks/otdel_rules.h"
#include "platform/db/session.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "tableforms/temp_cargo.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
using namespace ree_guards_fixture;

// The whole question, line break included. Tests compare it with the full list of prompts shown,
// so a change of wording or an extra question fails them.
QString Ask() { return QStringLiteral("Документ проведен в журнале хозяйственных операций.\nВы уверены, что можно вносить корректировки?"); }

// Calls the validation handler directly on a row in editing and compares the refusal text. The
// rows used are new or not posted, so a refusal here comes from the rules on number, type and date
// and not from the posting mark.
TEST_P(ReeGuardsTest, AFieldChangeInTheGridIsRefusedWhereOnlyTheScreenFormMayChangeIt)
{
    // The expected field holds a short key that is turned into the full message in the loop. An
    // empty key means that the change is accepted.
    struct Case {
        const char* trace;
        int id;          // 0: a new row
        const char* field;
        QVariant value;  // written into the field before its validation
        int rowType;     // the row's type (-1 leaves it)
        const char* expected;
    };
    const QString number = QStringLiteral("Номер документа можно менять только в экранной форме");
    const QString numbered = QStringLiteral("Тип существующего документа менять нельзя");
    const QString zero = QStringLiteral("Тип документа не должен быть нулевым");
    const QString unknown = QStringLiteral("Неизвестный тип документа");
    const QString dateInForm =
        QStringLiteral("Дату документов этого вида можно менять\nтолько в полноэкранной форме документа");
    // The number is refused on new rows too, while the type is refused only once the row has a
    // number: document 1 has number "1", a fresh row has none. The date depends on the type of the
    // row. Types 2 to 5 and 10 all have N_TIME "1" and differ in D_LEVEL, which is read as a
    // number: " 1" in type 5 gives 1 and is refused, "abc" in type 10 is accepted.
    const std::vector<Case> cases = {
        {"the number of a document that is not posted", 1, "NOM_D", QStringLiteral("77"), -1, "number"},
        {"the number of a new row", 0, "NOM_D", QStringLiteral("77"), 1, "number"},
        {"the type of a numbered document", 1, "TYP_D", 2, -1, "numbered"},
        {"the type of a new row without a number", 0, "TYP_D", 2, -1, ""},
        {"type 0 for a new row", 0, "TYP_D", 0, -1, "zero"},
        {"the date of a row without a type", 0, "DATA_D", QDate(2024, 2, 1), 0, "zero"},
        {"the date of a type SPR_DOK does not know", 1, "DATA_D", QDate(2024, 2, 1), 99, "unknown"},
        {"N_TIME blank: the date may change", 1, "DATA_D", QDate(2024, 2, 1), 1, ""},
        {"N_TIME with level \"0\"", 1, "DATA_D", QDate(2024, 2, 1), 2, ""},
        {"N_TIME with a blank level", 1, "DATA_D", QDate(2024, 2, 1), 3, ""},
        {"N_TIME with level \"1\"", 1, "DATA_D", QDate(2024, 2, 1), 4, "date"},
        {"level \" 1\" is the number 1", 1, "DATA_D", QDate(2024, 2, 1), 5, "date"},
        {"level \"abc\" reads as no level", 1, "DATA_D", QDate(2024, 2, 1), 10, ""},
        {"any other field of a document not posted", 1, "NOTE", QStringLiteral("иначе"), -1, ""},
    };
    ScriptedPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        Open("DOCS", c.id);
        if (c.id) table.Edit();
        else table.Append();
        // The type goes in first because the date rule looks it up from the row. Type 0 then gives
        // the zero type message, and 99, which SPR_DOK lacks, the unknown type message.
        if (c.rowType >= 0) SetFieldValue(table.FieldByName(QStringLiteral("TYP_D")), TMValue(c.rowType), true);
        TField& field = table.FieldByName(QLatin1String(c.field));
        // The handler judges the value already in the field, so it has to be written before the
        // call. In the case of type 0 this value itself is what gets refused.
        field.SetValue(c.value);
        const QString expected = QLatin1String(c.expected) == u"number"     ? number
                                 : QLatin1String(c.expected) == u"numbered" ? numbered
                                 : QLatin1String(c.expected) == u"zero"     ? zero
                                 : QLatin1String(c.expected) == u"unknown"  ? unknown
                                 : QLatin1String(c.expected) == u"date"     ? dateInForm
                                                                             : QString();
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoFieldValidate(field); }).toStdString(), expected.toStdString());
        // Dropping the change keeps DOCS as MakeDocs left it, so the cases do not affect one
        // another.
        table.Cancel();
    }
    // No answer was scripted, and no case may have put a question to the user.
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
}

// The setting cfg_edit_prov decides what happens to a posted document: "1" asks, "2" refuses, and
// the other values tried here let the change through. The last two loop cases show that the FILLED
// field passes under both strict values.
TEST_P(ReeGuardsTest, APostedDocumentIsEditedFreelyAskedOrRefusedByTheSettingAndAFillOnAnyChangeFieldIsNotAsked)
{
    struct Case {
        // Written as text, as the setting is stored, which makes it possible to try a value that
        // is not a number.
        const char* prov;
        const char* field;
        int answer;  // 0: no question expected
        const char* expected;
    };
    // With "1" the answer decides. Yes lets the change pass with an empty outcome, and No ends in
    // the silent abort, which Outcome reports as "abort". With "2" the refusal arrives as an
    // exception with its own text and no question is shown.
    const std::vector<Case> cases = {
        {"0", "NOTE", 0, ""},
        {"5", "NOTE", 0, ""},
        {"abc", "NOTE", 0, ""},
        {"1", "NOTE", mrYes, ""},
        {"1", "NOTE", mrNo, "abort"},
        {"2", "NOTE", 0, "Документ проведен в журнале хозяйственных операций.\nКорректировка запрещена в конфигурации задачи"},
        {"1", "FILLED", 0, ""},
        {"2", "FILLED", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("cfg_edit_prov ") + c.prov + ", " + c.field);
        WriteParam(QStringLiteral("cfg_edit_prov"), QLatin1String(c.prov));
        // A new object for each case, so that the list of prompts compared below belongs to that
        // case alone.
        ScriptedPrompts prompts;
        if (c.answer) prompts.Answer(c.answer, QStringLiteral("Вы уверены"));
        // Document 2 is the one row of DOCS with a posting mark other than 0.
        Open("DOCS", 2);
        table.Edit();
        TField& field = table.FieldByName(QLatin1String(c.field));
        field.SetValue(QStringLiteral("новое"));
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoFieldValidate(field); }).toStdString(), std::string(c.expected));
        table.Cancel();
        EXPECT_EQ(prompts.Texts(), c.answer ? QStringList{Ask()} : QStringList());
        if (c.answer) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            // The question has to be a warning with Yes and No, because mrNo is the answer that
            // the guard turns into an abort.
            EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
            EXPECT_EQ(prompts.shown()[0].buttons, mbYes | mbNo);
        }
    }
    {
        SCOPED_TRACE("the same row not posted: nothing asked");
        // The strictest value is set on purpose: under "2" a posted row would be refused, so
        // acceptance here shows that the posting mark is looked at first.
        WriteParam(QStringLiteral("cfg_edit_prov"), QStringLiteral("2"));
        ScriptedPrompts prompts;
        Open("DOCS", 1);
        table.Edit();
        TField& field = table.FieldByName(QStringLiteral("NOTE"));
        field.SetValue(QStringLiteral("новое"));
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoFieldValidate(field); }), QString());
        table.Cancel();
    }
    {
        SCOPED_TRACE("the field checks of other units refuse the value");
        // The added check runs inside DoFieldValidate, and its exception reaches the caller
        // unchanged. Document 1 is not posted, so the posting guard has no part in the refusal.
        // TearDown clears the list.
        ReeFieldChecks().push_back([](TField& f) {
            if (f.FieldName() == u"NOTE") throw Exception(QStringLiteral("Должность не найдена"));
        });
        Open("DOCS", 1);
        table.Edit();
        TField& field = table.FieldByName(QStringLiteral("NOTE"));
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoFieldValidate(field); }), QStringLiteral("Должность не найдена"));
        table.Cancel();
    }
}

// An order of the register names a department: its dates typed in the grid stay inside that
// department's period, one beyond it refused with the period's own words.
TEST_P(ReeGuardsTest, AnOrdersDatesStayInsideThePeriodOfItsDepartment)
{
    // The fixture has no departments table, so the test makes its own with a single department.
    TTblInfo otdel;
    otdel.Alias = otdel.PhysicalName = QStringLiteral("OTDEL");
    otdel.Database = QStringLiteral("TRAMIN");
    otdel.ServerKind = static_cast<quint8>(ServerKind());
    AddField(otdel, "COD", 1, 10);
    AddField(otdel, "DATE_START", 2);
    AddField(otdel, "DATE_END", 2);
    // Both ends of the period belong to it. For 01.01.2020 to 31.12.2024 the dates 01.01.2020 and
    // 31.12.2024 are accepted, while 31.12.2019 and 01.01.2025, one day outside, are refused.
    MakeTable(otdel, {{QStringLiteral("6"), QDate(2020, 1, 1), QDate(2024, 12, 31)}});
    // The department rules are switched on for this test alone, and the matching DoneOtdelUnit
    // stands after the loop. Code added between the two should not leave the test early.
    InitOtdelUnit();
    const struct {
        const char* field;
        QDate value;
        const char* refusal;
    } cases[] = {
        {"D_OK", QDate(2024, 12, 31), ""},
        {"D_OK", QDate(2025, 1, 1), "Cрок действия приказа выходит за пределы\nсрока действия подразделения с кодом 6"},
        {"D_NACH", QDate(2019, 12, 31), "Cрок действия приказа выходит за пределы\nсрока действия подразделения с кодом 6"},
        {"D_NACH", QDate(2020, 1, 1), ""},
    };
    ScriptedPrompts prompts;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + ' ' + c.value.toString(Qt::ISODate).toStdString());
        // Order 3 is not executed, so the guard on fully executed orders does not stop Edit before
        // the date can be tried.
        Open("PRIKAZ", 3);
        table.Edit();
        // The department has to be in the row before the date is checked, because its period sets
        // the limits. Its code also appears in the refusal text.
        table.FieldByName(QStringLiteral("OTDEL")).SetValue(QStringLiteral("6"));
        TField& field = table.FieldByName(QLatin1String(c.field));
        field.SetValue(c.value);
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoFieldValidate(field); }), QString::fromUtf8(c.refusal));
        table.Cancel();
    }
    DoneOtdelUnit();
}

// Covers the two entry points that other code calls. ConfirmPostedEdit throws when the edit may
// not go on, while CanEditPostedDoc reports the same decision as a bool.
TEST_P(ReeGuardsTest, TheGuardAsksNothingWhileTheScreenFormIsOpenOrForATableOfAnotherKindAndCanEditTellsTheRefusal)
{
    // Under "1" the guard would ask about a posted document, so silence in the blocks below means
    // that the guard stepped aside.
    WriteParam(QStringLiteral("cfg_edit_prov"), QStringLiteral("1"));
    Open("DOCS", 2);
    {
        ScriptedPrompts prompts;
        TReeCargo& cargo = GiveCargo(1);
        // The open screen form is known from the cargo of the component. The same call on the same
        // row is silent with the flag at 1 and asks with the flag at 0, so the flag alone makes
        // the difference.
        cargo.ScrFormOpen = 1;
        EXPECT_EQ(Outcome([&] { ConfirmPostedEdit(table); }), QString());
        EXPECT_TRUE(prompts.Texts().isEmpty());
        cargo.ScrFormOpen = 0;
        prompts.Answer(mrNo);
        EXPECT_EQ(Outcome([&] { ConfirmPostedEdit(table); }), QStringLiteral("abort"));
        EXPECT_EQ(prompts.Texts(), QStringList{Ask()});
    }
    {
        SCOPED_TRACE("a screen form's own table: asked only when its number has a validation handler");
        // This table is not hooked to the component, so it has no cargo to tell whether a screen
        // form is open.
        TXTable own;
        own.LoadTblAlias(QStringLiteral("DOCS"));
        own.Open();
        ScriptedPrompts prompts;
        EXPECT_EQ(Outcome([&] { ConfirmPostedEdit(own); }), QString());
        EXPECT_TRUE(prompts.Texts().isEmpty());
        // The handler does nothing when called. Its mere presence on the number field turns the
        // silent call above into one that asks.
        own.FieldByName(QStringLiteral("NOM_D")).OnValidate = [](TField&) {};
        prompts.Answer(mrYes);
        EXPECT_EQ(Outcome([&] { ConfirmPostedEdit(own); }), QString());
        EXPECT_EQ(prompts.Texts(), QStringList{Ask()});
        own.Close();
    }
    {
        SCOPED_TRACE("a table of another table type is not guarded");
        TXTable plain;
        // MakeTypes gives SPR_DOK no table type, so the guard leaves it alone although the setting
        // is still "1".
        plain.LoadTblAlias(QStringLiteral("SPR_DOK"));
        plain.Open();
        ScriptedPrompts prompts;
        EXPECT_EQ(Outcome([&] { ConfirmPostedEdit(plain); }), QString());
        EXPECT_TRUE(prompts.Texts().isEmpty());
        plain.Close();
    }
    {
        SCOPED_TRACE("CanEditPostedDoc");
        // Takes away the cargo from the first block, so the decision rests on the row and the
        // setting. The shared table still stands on document 2.
        TTfREE::FreeCargo(com);
        ScriptedPrompts prompts;
        prompts.Answer(mrNo);
        EXPECT_FALSE(CanEditPostedDoc(table));
        EXPECT_EQ(prompts.Texts(), QStringList{Ask()});
        WriteParam(QStringLiteral("cfg_edit_prov"), QStringLiteral("2"));
        // Here the refusal under "2" is shown as a message that the user closes, where the field
        // handler throws it. That is why it counts as the second prompt.
        prompts.Answer(mrOk, QStringLiteral("Корректировка запрещена"));
        EXPECT_FALSE(CanEditPostedDoc(table));
        EXPECT_EQ(prompts.Texts().size(), 2);
        EXPECT_TRUE(prompts.Texts().back().endsWith(QStringLiteral("Корректировка запрещена в конфигурации задачи")));
        // Document 1 is not posted, so it may be edited even under "2", and the number of prompts
        // stays at 2.
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(1)));
        EXPECT_TRUE(CanEditPostedDoc(table));
        EXPECT_EQ(prompts.Texts().size(), 2);
    }
}

// The guard sits in the event before editing, so a refusal comes out of Edit itself and the row
// never leaves the browse state.
TEST_P(ReeGuardsTest, AFullyExecutedOrderIsRefusedBeforeItsRowEntersEditingUnlessTheSettingAllowsIt)
{
    struct Case {
        int id;
        const char* editExecut;
        bool refused;
    };
    // EXECUTED is 1, 2 and 0 for orders 1, 2 and 3. Of these only the value 1 is refused, and only
    // while cfg_EditExecut is "0", so a partly executed order stays open to changes.
    for (const Case& c : {Case{1, "0", true}, Case{2, "0", false}, Case{3, "0", false}, Case{1, "1", false}}) {
        SCOPED_TRACE(testing::Message() << "order " << c.id << ", cfg_EditExecut " << c.editExecut);
        WriteParam(QStringLiteral("cfg_EditExecut"), QLatin1String(c.editExecut));
        Open("PRIKAZ", c.id);
        const QString outcome = Outcome([&] { table.Edit(); });
        EXPECT_EQ(outcome, c.refused ? QStringLiteral("Приказ полностью исполнен.\nКорректировка запрещена конфигурацией")
                                     : QString());
        EXPECT_EQ(table.State(), c.refused ? dsBrowse : dsEdit);
        // A refused row is not in editing, so there is nothing to cancel.
        if (table.State() != dsBrowse) table.Cancel();
    }
}

// The start of a cell edit first compares the row in memory with the stored one and only then asks
// about posting. The blocks share one table and build on each other, since the row is changed and
// later deleted, so their order must be kept.
TEST_P(ReeGuardsTest, ACellEditStartsOnTheRowAsTheDatabaseHoldsItAndAsksForAPostedOne)
{
    WriteParam(QStringLiteral("cfg_edit_prov"), QStringLiteral("1"));
    // The component needs no more than a pointer that is not null here, so the address of any
    // local variable can stand in for a grid.
    int dummyGrid = 0;
    Open("DOCS", 2);
    {
        // The row is posted and the setting is "1", so a check would have asked. The missing grid
        // alone keeps it silent.
        SCOPED_TRACE("no grid: nothing checked");
        ScriptedPrompts prompts;
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QString());
        EXPECT_TRUE(prompts.Texts().isEmpty());
    }
    com.Grid = &dummyGrid;
    {
        SCOPED_TRACE("a posted row as it stands: asked");
        ScriptedPrompts prompts;
        // The two starts on the same row each bring their own question, so an earlier Yes is not
        // remembered.
        prompts.Answer(mrYes);
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QString());
        prompts.Answer(mrNo);
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QStringLiteral("abort"));
        EXPECT_EQ(prompts.Texts(), (QStringList{Ask(), Ask()}));
    }
    {
        SCOPED_TRACE("a row already being edited: nothing checked");
        ScriptedPrompts prompts;
        // Edit itself does not ask about posting: the list of prompts is still empty at the end of
        // the block. The cell start then finds the row in editing and leaves it alone.
        table.Edit();
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QString());
        table.Cancel();
        EXPECT_TRUE(prompts.Texts().isEmpty());
    }
    {
        SCOPED_TRACE("another user changed the row meanwhile: refused silently");
        ScriptedPrompts prompts;
        // The change goes straight to the database, and the table still holds the old NOTE. That
        // difference is what the next two calls must notice.
        Exec(QStringLiteral("UPDATE DOCS SET NOTE = 'чужое' WHERE ID = 2"));
        // The result is 1 when the stored row differs from the one in memory and 0 when they
        // agree.
        EXPECT_EQ(ReReadRowById(table), 1);
        // The abort comes from the comparison and not from an answer: the document is posted, yet
        // no question was shown.
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QStringLiteral("abort"));
        EXPECT_TRUE(prompts.Texts().isEmpty());
        // Read again, the row is edited as it now stands.
        table.Refresh();
        // The test looks the row up again after Refresh and does not count on the table still
        // standing on it.
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(2)));
        EXPECT_EQ(ReReadRowById(table), 0);
        prompts.Answer(mrYes);
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QString());
    }
    {
        SCOPED_TRACE("the row is gone: refused silently");
        ScriptedPrompts prompts;
        // The table was not refreshed, so the deleted row is still the current one in memory. A
        // row that cannot be found must stop the edit just as a changed one does.
        Exec(QStringLiteral("DELETE FROM DOCS WHERE ID = 2"));
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QStringLiteral("abort"));
        EXPECT_TRUE(prompts.Texts().isEmpty());
    }
    {
        SCOPED_TRACE("a row not posted, with its dates and empty texts: not changed, nothing asked");
        ScriptedPrompts prompts;
        // Document 3 has a null NOTE and filled dates. If an empty value or a date were read back
        // as different from itself, this untouched row would be refused.
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(3)));
        EXPECT_EQ(ReReadRowById(table), 0);
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QString());
        EXPECT_TRUE(prompts.Texts().isEmpty());
    }
    {
        SCOPED_TRACE("a unit's re-read takes the place of the default");
        int calls = 0;
        // The hook takes over the comparison, and its 0 means not changed, so the edit goes on. It
        // counts in a local variable of this block and must not be called after it. TearDown puts
        // the saved hooks back.
        ReeGuardSteps().ReReadDocument = [&](TXTable&) { return ++calls, 0; };
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QString());
        EXPECT_EQ(calls, 1);
    }
}

// These checks run in the event before posting, so the test goes through Post itself. A refusal
// there leaves the row in editing with nothing saved.
TEST_P(ReeGuardsTest, APostChecksTypeNumberDateAndTheClosingDateAndGivesANewDocumentItsIdentifier)
{
    struct Case {
        const char* trace;
        const char* alias;
        int id;  // 0: a new row
        int type;
        const char* number;
        QVariant date;
        const char* expected;
    };
    // An empty date falls under two rules. A new row of type 1 needs a date, while the stored
    // document 1 of the same type may be saved without one. For type 6 the closing date 31.12.2023
    // adds its own refusal of an empty date. That day itself is still closed and 01.01.2024 is the
    // first one accepted.
    const std::vector<Case> cases = {
        {"type 0", "DOCS", 1, 0, "1", QDate(2024, 1, 10), "Тип документа не должен быть нулевым"},
        {"a new row without a number", "DOCS", 0, 1, "", QDate(2024, 1, 10), "Не задан номер документа"},
        {"a new row without a date", "DOCS", 0, 1, "9", QVariant(), "Не задана дата документа"},
        {"no identifier place", "NOIDS", 0, 1, "9", QDate(2024, 1, 10), "Для таблицы не определено уникальное поле!"},
        {"a type SPR_DOK does not know", "DOCS", 1, 99, "1", QDate(2024, 1, 10), "Неизвестный тип документа"},
        {"dated on the closing date", "DOCS", 3, 6, "3", QDate(2023, 12, 31),
         "Сохранять документ этого типа с датой 31.12.2023 не допускается"},
        {"without a date where a closing date is set", "DOCS", 3, 6, "3", QVariant(),
         "Сохранять документ этого типа с пустой датой не допускается"},
        {"the day after the closing date", "DOCS", 3, 6, "3", QDate(2024, 1, 1), ""},
        {"without a date and no closing date", "DOCS", 1, 1, "1", QVariant(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        Open(c.alias, c.id);
        if (c.id) table.Edit();
        else table.Append();
        // The type and the number are written by SetFieldValue and not typed in as a user would.
        // The grid rules tested above refuse a change to the number, and here it is the checks on
        // posting that matter.
        SetFieldValue(table.FieldByName(QStringLiteral("TYP_D")), TMValue(c.type), true);
        SetFieldValue(table.FieldByName(QStringLiteral("NOM_D")), TMValue(QLatin1String(c.number)), true);
        table.FieldByName(QStringLiteral("DATA_D")).SetValue(c.date);
        EXPECT_EQ(Outcome([&] { table.Post(); }).toStdString(), std::string(c.expected));
        // Browse after Post means that the row was saved. Any other state means that it was held
        // back and has to be cancelled before the next case.
        const bool posted = table.State() == dsBrowse;
        EXPECT_EQ(posted, QLatin1String(c.expected).isEmpty());
        if (!posted) table.Cancel();
    }
    {
        SCOPED_TRACE("a new document gets a new identifier");
        Open("DOCS");
        table.Append();
        // The component has neither a cargo nor a window here, so nothing supplies a type and the
        // field reads as 0. The test has to fill it before posting.
        EXPECT_EQ(table.FieldByName(QStringLiteral("TYP_D")).AsInteger(), 0);
        SetFieldValue(table.FieldByName(QStringLiteral("TYP_D")), TMValue(1), true);
        SetFieldValue(table.FieldByName(QStringLiteral("NOM_D")), TMValue(QStringLiteral("10")), true);
        table.FieldByName(QStringLiteral("DATA_D")).SetValue(QDate(2024, 3, 1));
        EXPECT_EQ(Outcome([&] { table.Post(); }), QString());
        const int id = table.FieldByName(QStringLiteral("ID")).AsInteger();
        // The test never writes ID, so a value above 3 can only have been given while the row was
        // being added and saved. It also cannot collide with the three stored documents.
        EXPECT_GT(id, 3);
        TQuery q;
        // A separate query reads the row back by the new identifier, which shows that it reached
        // the database and not just the table in memory.
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT NOM_D FROM DOCS WHERE ID = :ID")};
        q.ParamByName(QStringLiteral("ID")).SetValue(id);
        q.Open();
        EXPECT_EQ(q.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed(), QStringLiteral("10"));
        q.Close();
    }
}

// A new row passes through the event for new records, which fills the fields or refuses by an
// exception. Each block sets up a different source for the type: a cargo, a window's form alias or
// a key restriction.
TEST_P(ReeGuardsTest, ANewRowGetsItsMonthTypeAndRelationsOrIsRefusedForKindsMadeElsewhere)
{
    {
        SCOPED_TRACE("the settlement month within the period");
        struct Month {
            const char *current, *beg, *end, *expected;
        };
        // The current month is moved to the nearest end of the period when it lies outside. For
        // the period 202401 to 202412 the month 202503 becomes 202412, 202303 becomes 202401, and
        // 202406 stays. Empty bounds set no limit, so 202503 is kept.
        for (const Month& m : {Month{"202503", "202401", "202412", "202412"}, Month{"202303", "202401", "202412", "202401"},
                               Month{"202406", "202401", "202412", "202406"}, Month{"202503", "202405", "202405", "202405"},
                               Month{"202503", "", "", "202503"}})
            EXPECT_EQ(NewRowSettlementMonth(QLatin1String(m.current), QLatin1String(m.beg), QLatin1String(m.end)),
                      QLatin1String(m.expected))
                << m.current << " " << m.beg << "-" << m.end;
    }
    // The setup given as before runs between Open and Append, when the table already has its
    // fields but the new row does not yet exist. After a success the row is left in inserting for
    // the caller to look at and cancel.
    const auto newRow = [this](const char* tfAlias, const std::function<void()>& before) {
        Open("DOCS", 0, tfAlias);
        if (before) before();
        return Outcome([&] { table.Append(); });
    };
    const auto value = [this](const char* name) { return table.FieldByName(QLatin1String(name)).AsVariant(); };
    {
        SCOPED_TRACE("a register of a year, the current month later");
        const QString outcome = newRow("DOCS_TF", [&] {
            // The form alias leads to type 1 but the cargo says 11, and the row gets 11, so the
            // cargo takes precedence. The current month 202403 lies after the period and is cut to
            // its last month, 202312.
            TReeCargo& cargo = GiveCargo(11);
            cargo.PeriodBeg = QStringLiteral("202301");
            cargo.PeriodEnd = QStringLiteral("202312");
        });
        EXPECT_EQ(outcome, QString());
        EXPECT_EQ(table.FieldByName(QStringLiteral("GM_RAS")).AsString(), QStringLiteral("202312"));
        EXPECT_EQ(table.FieldByName(QStringLiteral("TYP_D")).AsInteger(), 11);
        EXPECT_EQ(table.FieldByName(QStringLiteral("SKL_OTN")).AsInteger(), 0);
        // AsInteger gives 0 for a null field as well, so this line is needed to show that the 0
        // was really written.
        EXPECT_FALSE(table.FieldByName(QStringLiteral("SKL_OTN")).IsNull());
        EXPECT_EQ(table.FieldByName(QStringLiteral("USA_OTN")).AsInteger(), 4);
        table.Cancel();
    }
    {
        SCOPED_TRACE("a bare table: the current month and nothing more");
        TTfREE::FreeCargo(com);
        EXPECT_EQ(newRow("DOCS_TF", {}), QString());
        EXPECT_EQ(table.FieldByName(QStringLiteral("GM_RAS")).AsString(), QStringLiteral("202403"));
        EXPECT_TRUE(table.FieldByName(QStringLiteral("TYP_D")).IsNull());
        table.Cancel();
    }
    FakeWindow window;
    {
        SCOPED_TRACE("a window without a cargo: the type of the form's alias, the grid at its first column");
        TTfREE::FreeCargo(com);
        // With a window but no cargo, the type is found through the alias: "DOCS_TF" is the NAME_R
        // of type 1. The pointer to the window stays set for the blocks that follow.
        EXPECT_EQ(newRow("DOCS_TF", [&] { com.Form = &window; }), QString());
        EXPECT_EQ(table.FieldByName(QStringLiteral("TYP_D")).AsInteger(), 1);
        EXPECT_EQ(window.firstColumn, 1);
        table.Cancel();
        // An alias that no type uses does not refuse the row. The type is then written as 0, not
        // left null, unlike with the bare table above.
        EXPECT_EQ(newRow("NO_SUCH_TF", {}), QString());
        EXPECT_EQ(table.FieldByName(QStringLiteral("TYP_D")).AsInteger(), 0);
        EXPECT_FALSE(table.FieldByName(QStringLiteral("TYP_D")).IsNull());
        EXPECT_EQ(table.FieldByName(QStringLiteral("SKL_OTN")).AsInteger(), 0);
        table.Cancel();
    }
    {
        SCOPED_TRACE("the key restriction gives the type: TYP_D is left to it");
        TTfREE::FreeCargo(com);
        // The restriction is kept in three places, the info, the component and the table, and the
        // test has to fill each of them.
        info.Restrict.KeyField[0] = QStringLiteral("TYP_D");
        info.Restrict.KeyVal[0] = QStringLiteral("11");
        info.Restrict.NumKeyFields = info.Restrict.NumKeyVals = 1;
        com.RestrictInfo() = info.Restrict;
        // The table fills the key field of a new row as the restriction's range gives it.
        EXPECT_EQ(newRow("REL_TF",
                         [&] {
                             table.RestrictInfo = info.Restrict;
                             // The pointer to the field is taken inside the setup step, because it
                             // must belong to the table as Open has just loaded it.
                             table.RestrictInfo.KeyFieldObj[0] = &table.FieldByName(QStringLiteral("TYP_D"));
                         }),
                  QString());
        EXPECT_EQ(table.FieldByName(QStringLiteral("TYP_D")).AsInteger(), 11);
        EXPECT_EQ(table.FieldByName(QStringLiteral("USA_OTN")).AsInteger(), 4);
        // Type 11 has 4 for USA_OTN and 0 for SKL_OTN. The 4 is copied, but here the 0 is not
        // written, whereas the cargo block above got a real 0.
        EXPECT_TRUE(table.FieldByName(QStringLiteral("SKL_OTN")).IsNull());
        table.Cancel();
        // Each of the three copies is cleared, or later blocks would still have their type forced
        // to 11.
        info.Restrict = TRestrictInfo();
        com.RestrictInfo() = TRestrictInfo();
        table.RestrictInfo = TRestrictInfo();
    }
    const QString warehouse =
        QStringLiteral("Документы этого типа можно создавать\nтолько в задаче \"Склад\" пакета \"Трамин+SQL\"");
    {
        SCOPED_TRACE("a warehouse type is refused where the table has SKL_OTN");
        // Type 7 has SKL_OTN set to 1 in the catalogue. The refusal comes out of Append, so the
        // table is back in browse with its three rows and needs no Cancel.
        EXPECT_EQ(newRow("WAREHOUSE_TF", [&] { GiveCargo(7); }), warehouse);
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(table.RecordCount(), 3);
    }
    const QString notHere = QStringLiteral("Документы этого типа не допускается\nсоздавать в задаче ") + ApplicationTitle();
    {
        SCOPED_TRACE("an act of mutual offset without its save event, then with it");
        // An empty function means that no save event can be found, and the row is refused. The
        // second stub answers for "AKT_VZM", the FORMAT of type 8, and the same row is then
        // accepted.
        ConfigLookups().HasSaveEvent = {};
        EXPECT_EQ(newRow("AKT_TF", [&] { GiveCargo(8); }), notHere);
        ConfigLookups().HasSaveEvent = [](const QString& alias) { return alias == u"AKT_VZM"; };
        EXPECT_EQ(newRow("AKT_TF", [&] { GiveCargo(8); }), QString());
        table.Cancel();
    }
    {
        SCOPED_TRACE("a personnel order");
        // The stub says yes only when it is called without a component, so the refusal also shows
        // that the handler passes none. It is cleared after the check, or the rows of the next
        // blocks would be refused too.
        DocEditPermissionSteps().IsNaradRegister = [](const QString&, const QString&, TTfCom* c) { return c == nullptr; };
        EXPECT_EQ(newRow("DOCS_TF", [&] { GiveCargo(1); }), notHere);
        DocEditPermissionSteps().IsNaradRegister = {};
    }
    {
        SCOPED_TRACE("a type of the purchase book takes its payment mark");
        // The mark comes from NO_OPLATA of type 9, whose WHERE_BOOK is 4. Type 1 has WHERE_BOOK 0,
        // and its row keeps the field null.
        EXPECT_EQ(newRow("BOOK_TF", [&] { GiveCargo(9); }), QString());
        EXPECT_EQ(table.FieldByName(QStringLiteral("NO_OPLATA")).AsString().trimmed(), QStringLiteral("НЕ ОПЛАЧ"));
        table.Cancel();
        EXPECT_EQ(newRow("DOCS_TF", [&] { GiveCargo(1); }), QString());
        EXPECT_TRUE(table.FieldByName(QStringLiteral("NO_OPLATA")).IsNull());
        table.Cancel();
    }
    {
        SCOPED_TRACE("the units' OnNewRecord runs first; its error cancels the row");
        int runs = 0;
        // The button is found by the form alias followed by the event name. Its handler passes on
        // the first run and throws on the second, so the same setup is seen both to succeed and to
        // fail. The exception leaves Append and the row is gone.
        GetTfREE()->Buttons().Add(QStringLiteral("DOCS_TF.OnNewRecord")).OnComClick = [&](TTfCom&, TCustButItem&,
                                                                                          const QString&) {
            if (++runs == 2) throw Exception(QStringLiteral("Нельзя"));
        };
        EXPECT_EQ(newRow("DOCS_TF", [&] { GiveCargo(1); }), QString());
        table.Cancel();
        EXPECT_EQ(newRow("DOCS_TF", [&] { GiveCargo(1); }), QStringLiteral("Нельзя"));
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(runs, 2);
    }
    (void)value;
    // The window is a local of this test, while the component lives on into TearDown and must not
    // keep a pointer to it.
    com.Form = nullptr;
}

// A screen form that stands alone has its own table and component but must follow the same
// handlers as the register. SetTfInfo builds the cargo, runs OnInit and opens the table, in that
// the blocks find all three done after the call.
TEST_P(ReeGuardsTest, ASingleDocumentsScreenFormWorksOnItsOwnCopyWithTheRegisterRules)
{
    TReeInfo type1;
    qint32 code = 1;
    ASSERT_TRUE(GetReeInfo(code, riQuiet, type1));
    TTfInfo form;
    form.TfAlias = QStringLiteral("DOCS_TF");
    form.TblAlias = QStringLiteral("DOCS");
    int inits = 0;
    // Counts the runs of OnInit, so that a second SetTfInfo can be seen to run it again and not
    // reuse the first result.
    GetTfREE()->Buttons().Add(QStringLiteral("DOCS_TF.OnInit")).OnComClick = [&](TTfCom&, TCustButItem&,
                                                                                 const QString&) { ++inits; };
    {
        SCOPED_TRACE("a stored document: a local copy of its own, replaced state freed once");
        auto own = std::make_unique<TXTable>();
        own->LoadTblAlias(QStringLiteral("DOCS"));
        // The form takes over the table, and this pointer is kept to look at it afterwards. It is
        // good for as long as the form lives, which is to the end of the block.
        TXTable* raw = own.get();
        TScreenFormREE sf(std::move(own), nullptr);
        // Set before SetTfInfo, which carries it into the cargo and turns on FUseTempCargo. The
        // next block leaves it out and finds that flag off.
        sf.SingleDoc = 1;
        sf.SetTfInfo(form, type1);
        TReeCargo* first = TTfREE::Cargo(sf.Component());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Table, raw);
        EXPECT_TRUE(raw->FUseTempCargo);
        EXPECT_EQ(first->SingleDoc, 1);
        EXPECT_EQ(first->PeriodKind, QStringLiteral("*"));
        EXPECT_EQ(inits, 1);
        // The table is closed and its flag cleared before the form is set up a second time. That
        // call replaces the cargo, so the earlier pointer must not be used any more and the test
        // asks for the cargo again. The table has to be open once more afterwards.
        raw->Close();
        raw->FUseTempCargo = false;
        sf.SetTfInfo(form, type1);
        EXPECT_EQ(inits, 2);
        ASSERT_TRUE(TTfREE::Cargo(sf.Component()));
        EXPECT_EQ(TTfREE::Cargo(sf.Component())->DocType, 1);
        ASSERT_TRUE(raw->Active());
    }
    {
        SCOPED_TRACE("a new document: the register's new-row and save rules");
        auto own = std::make_unique<TXTable>();
        own->LoadTblAlias(QStringLiteral("DOCS"));
        TScreenFormREE sf(std::move(own), nullptr);
        sf.SetTfInfo(form, type1);
        TXTable& t = sf.Table();
        EXPECT_FALSE(t.FUseTempCargo);
        // The type 1 comes from the info given to SetTfInfo, and the month 202403 is the current
        // one, as no period limits it.
        t.Append();
        EXPECT_EQ(t.FieldByName(QStringLiteral("TYP_D")).AsInteger(), 1);
        EXPECT_EQ(t.FieldByName(QStringLiteral("GM_RAS")).AsString(), QStringLiteral("202403"));
        // The refused Post leaves the new row in place, so the number and the date can be filled
        // in and the same row posted again.
        EXPECT_EQ(Outcome([&] { t.Post(); }), QStringLiteral("Не задан номер документа"));
        SetFieldValue(t.FieldByName(QStringLiteral("NOM_D")), TMValue(QStringLiteral("21")), true);
        t.FieldByName(QStringLiteral("DATA_D")).SetValue(QDate(2024, 3, 2));
        EXPECT_EQ(Outcome([&] { t.Post(); }), QString());
        EXPECT_GT(t.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    }
    {
        SCOPED_TRACE("an OnInit that cancels gives the silent abort");
        auto own = std::make_unique<TXTable>();
        own->LoadTblAlias(QStringLiteral("DOCS"));
        TScreenFormREE sf(std::move(own), nullptr);
        // Removes the counting OnInit registered at the top, so that the cancelling one below is
        // the only handler for the event.
        GetTfREE()->Buttons().Clear();
        GetTfREE()->Buttons().Add(QStringLiteral("DOCS_TF.OnInit")).OnComClick = [](TTfCom& c, TCustButItem&,
                                                                                    const QString&) {
            // The handler cancels by leaving this flag set and throws nothing itself. SetTfInfo
            // then raises the silent abort and the table stays closed.
            c.InitPending = true;
        };
        EXPECT_EQ(Outcome([&] { sf.SetTfInfo(form, type1); }), QStringLiteral("abort"));
        EXPECT_FALSE(sf.Table().Active());
    }
}

// ---- another program changes the row

const char* const kChildVar = "TRAMIN_REE_GUARDS_CHILD";

// The other program: connects to the parent's database and runs one statement.
TEST(ReeGuardsChild, RunStatement)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // In an ordinary run the variable is not set and there is no statement to execute, so the test
    // skips itself.
    if (!env.contains(QLatin1String(kChildVar))) GTEST_SKIP() << "run by ReeGuardsServer only";
    // Control characters separate the parts, because parameters and SQL may contain commas, spaces
    // and quotes. The character 1F splits the four arguments and 1E the entries inside a parameter
    // list.
    const QStringList args = env.value(QLatin1String(kChildVar)).split(u'\x1f');
    // driver, alias params, database params, statement
    ASSERT_EQ(args.size(), 4);
    // This process has a session of its own and knows nothing of the parent's aliases, so it gets
    // a fresh folder and registers the alias again under the same name.
    TempFolder folder;
    Session().SetInstallationDir(folder.Path());
    // SkipEmptyParts turns an empty text into an empty list. Without it the alias would get one
    // blank parameter.
    Session().AddAlias(QStringLiteral("TRAMIN"), args[0], args[1].split(u'\x1e', Qt::SkipEmptyParts));
    TDatabase other;
    other.DatabaseName = QStringLiteral("TRAMIN");
    other.AliasName = QStringLiteral("TRAMIN");
    other.Params = args[2].split(u'\x1e', Qt::SkipEmptyParts);
    // Nobody is there to answer a login window in the child process, which would then wait while
    // the parent waits for it.
    other.LoginPrompt = false;
    other.Open();
    other.Execute(args[3]);
    other.Close();
}

// Repeats the check for changed rows with a real second process. The Exec of the fixture runs
// inside this process, while here the change arrives through a separate session and connection.
class ReeGuardsServer : public ServerSkipping<ReeGuardsTest> {
protected:
    // Runs the statement in another program on this test's database; true when it ended well.
    bool RunElsewhere(const QString& sql)
    {
        QStringList params;
        Session().GetAliasParams(QStringLiteral("TRAMIN"), params);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The order of the four parts has to match the way RunStatement reads them: driver, alias
        // parameters, database parameters, statement.
        env.insert(QLatin1String(kChildVar), QStringList{Session().GetAliasDriverName(QStringLiteral("TRAMIN")),
                                                          params.join(u'\x1e'), db->Params.join(u'\x1e'), sql}
                                                 .join(u'\x1f'));
        p.setProcessEnvironment(env);
        // Starts this same test program again and limits it to the one child test. The filter
        // names that test in full, so renaming it means changing this text as well.
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ReeGuardsChild.RunStatement")});
        const ::testing::AssertionResult passed = ChildPassed(p, FinishChild(p, 120000));
        // The expectation records why the child failed, and the returned bool lets the caller stop
        // at once with ASSERT_TRUE.
        EXPECT_TRUE(passed);
        return bool(passed);
    }
};

// Follows one posted document through three starts of an edit after the first: changed elsewhere,
// read again, and deleted elsewhere. The running count of prompts tells an abort caused by the
// comparison from one caused by an answer.
TEST_P(ReeGuardsServer, APostedRowAnotherProgramChangedIsNotEditedAndOneItLeftAloneAsksAsUsual)
{
    WriteParam(QStringLiteral("cfg_edit_prov"), QStringLiteral("1"));
    int dummyGrid = 0;
    Open("DOCS", 2);
    com.Grid = &dummyGrid;
    ScriptedPrompts prompts;
    // A first start, so that the re-read's statement is kept from before the change.
    prompts.Answer(mrYes);
    EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QString());
    ASSERT_TRUE(RunElsewhere(QStringLiteral("UPDATE DOCS SET NOTE = 'чужое' WHERE ID = 2")));
    EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QStringLiteral("abort"));
    // Still the single question from the first start, so the second start was stopped before it
    // came to asking.
    EXPECT_EQ(prompts.Texts(), QStringList{Ask()});
    // The row read again as it now stands is edited after the question.
    table.Refresh();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(2)));
    // Confirms that the other program's value has arrived in this table, so the edit that follows
    // starts from the stored row.
    EXPECT_EQ(table.FieldByName(QStringLiteral("NOTE")).AsString().trimmed(), QStringLiteral("чужое"));
    prompts.Answer(mrYes);
    EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QString());
    ASSERT_TRUE(RunElsewhere(QStringLiteral("DELETE FROM DOCS WHERE ID = 2")));
    EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QStringLiteral("abort"));
    // The first start and the one after the refresh asked one question each. The deleted row added
    // none.
    EXPECT_EQ(prompts.Texts().size(), 2);
}

// Uses the Firebird server driver where the suite below uses plain Firebird, because the database
// has to be reached from two processes at once.
INSTANTIATE_TEST_SUITE_P(Servers, ReeGuardsServer, ::testing::Values(TestDriver::Sqlite, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// Each test of the fixture runs once for each driver listed here, with the driver's name as the
// suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Drivers, ReeGuardsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
