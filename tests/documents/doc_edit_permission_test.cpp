// The edit permission of a document being opened: the menu rights and the authorisation rule,
// the kinds that open read-only, the settlements control, the closing date, an executed order
// and a posted document, each question asked at most once and none after the form became
// read-only.

#include "osn_fixture.h"

#include "admin/adm_user.h"
#include "admin/tf_access.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/wait_window.h"
#include "configdb/config_dialog_params.h"
#include "documents/doc_edit_permission.h"
#include "platform/base/exception.h"
#include "screenforms/save_table.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"

#include <gtest/gtest.h>

namespace {
using namespace osn_test;

// A register window as far as the checks look at it: it is open.
class OpenWindow final : public TTfWindowLink {
public:
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
};

// Runs once per database driver. The steps, the access provider, the refusal notice and the
// AKT_VZM events are shared by the whole program, so tests may replace them, but TearDown has to
// put empty ones back before another test starts.
class DocEditPermission : public OsnTest {
protected:
    void SetUp() override
    {
        OsnTest::SetUp();
        RegisterConfigParams();
        // A row is the operator's own when USR, trimmed because a fixed-width column may come back
        // padded, reads IVANOV. PermissionCase has that name by default; PETROV makes the document
        // another operator's.
        DocEditPermissionSteps().IsOwnRecord = [](TXTable& t) {
            return t.FieldByName(QStringLiteral("USR")).AsString().trimmed() == QLatin1String("IVANOV");
        };
    }
    void TearDown() override
    {
        // The main test installs lambdas that capture its loop variables by reference; clearing
        // them here keeps a later test from calling into variables that no longer exist.
        DocEditPermissionSteps() = {};
        SetTfMenuAccessProvider({});
        SetTfAccessDeniedNotice({});
        GetSaveTable().SetAliasEvents(QStringLiteral("AKT_VZM"), {});
        OsnTest::TearDown();
    }
    // The settings are the operator's own.
    void Store(const char* code, const char* value)
    {
        // A null value writes no row, which leaves the setting at its default. "0" is a real
        // value, and "abc" a row whose text is no number.
        if (value) AddRow(QLatin1String(code), user.code, QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"),
                          QLatin1String(value));
    }

    FreshConfigParams fresh;
};

// One document to open and the result expected of it. The defaults describe an editable, unposted
// document of the operator's own, so a case states just what departs from that. Designated
// initialisers must follow the declaration order, which a new field has to respect.
struct PermissionCase {
    const char* name;
    // The right the menu provider answers with. In the cases 0 edits, 3 edits under authorisation,
    // 4 views, 5 joins authorisation with viewing and 6 refuses the form.
    int access = 0;
    bool fromWindow = false;
    bool isNew = false;
    bool order = false;  // a document of the orders' table PRIKAZ
    QVariant date = QDate(2024, 3, 1);
    int nom = 0;  // posted when not 0
    const char* user = "IVANOV";
    int executed = 0;
    int sklOtn = 0;
    const char* format = "";
    bool aktEvent = false;
    bool narad = false;
    int whereOpl = 0;
    bool held = false;
    // Whether it is null is what counts: the loop turns a set value into 1 March 2024, the date
    // the cases give.
    QVariant banDate = {};
    // "0" and "3" let a posted document through without a question, "2" forbids editing and offers
    // viewing, and the default, which "x" also falls back to, asks whether to edit.
    const char* editProv = nullptr;
    // "1" lets an executed order be edited, and the posting question still follows if NOM is set.
    // Without the setting, or with "abc", viewing is all that is offered.
    const char* editExecut = nullptr;
    std::vector<int> answers = {};
    // A digit is a returned number other than kDocEditGoOn, abort is EAbort and error is
    // Exception. Cancelling gives 2 at the closing date and the posting question, but 0 where the
    // configuration forbids the edit.
    const char* outcome = "go";  // "go", "2", "0", "abort" or "error"
    // Compared even when the call throws: with right 5 and PETROV's document it is true beside the
    // outcome error.
    bool readOnly = false;
    QStringList texts = {};  // the questions, in order
};

TEST_P(DocEditPermission, TheSixChecksDecideEditViewOrRefusalAskingEachQuestionAtMostOnce)
{
    const QDate day(2024, 3, 1);
    const QString closed = QStringLiteral("Изменять документ этого типа с датой 01.03.2024 не допускается.\n"
                                          "Открыть экранную форму документа на просмотр?");
    const QString executed = QStringLiteral("Приказ полностью исполнен.\nКорректировка запрещена в конфигурации задачи.\n"
                                            "Вызвать экранную форму документа на просмотр?");
    const QString posted = QStringLiteral("Документ проведен в журнале хозяйственных операций.\n"
                                          "Вы уверены, что можно вносить корректировки?");
    const QString postedRefused = QStringLiteral("Документ проведен в журнале хозяйственных операций.\n"
                                                 "Корректировка запрещена в конфигурации задачи.\n"
                                                 "Вызвать экранную форму документа на просмотр?");
    // Several cases give more than one reason at a time, which pins the order of the checks. With
    // NOM 5 and the closing date reached, mrOk yields the closing-date text alone; if the posting
    // check still ran, a second text would appear and the comparison would fail. An executed order
    // with NOM 5 works the same way.
    const PermissionCase cases[] = {
        {.name = "an editable document asks nothing"},
        {.name = "read-only rights: no question after", .access = 4, .nom = 5, .readOnly = true},
        {.name = "no rights: refused", .access = 6, .outcome = "abort"},
        {.name = "another operator's document under authorisation comes before read-only rights",
         .access = 5, .user = "PETROV", .outcome = "error", .readOnly = true},
        {.name = "an own document under authorisation", .access = 3},
        {.name = "a new document under authorisation", .access = 3, .isNew = true, .user = "PETROV"},
        {.name = "from a register window its refusal is not asked again", .access = 6, .fromWindow = true},
        {.name = "from a register window its read-only rights are the window's", .access = 4, .fromWindow = true},
        {.name = "from a register window another operator's document is still refused",
         .access = 3, .fromWindow = true, .user = "PETROV", .outcome = "error"},
        {.name = "a warehouse type opens new documents read-only", .isNew = true, .nom = 5, .sklOtn = 1,
         .banDate = day, .readOnly = true},
        {.name = "a warehouse type asks nothing", .nom = 5, .sklOtn = 1, .banDate = day, .readOnly = true},
        {.name = "offset acts without their save event", .nom = 5, .format = "AKT_VZM", .readOnly = true},
        {.name = "offset acts with their save event", .format = "AKT_VZM", .aktEvent = true},
        {.name = "work orders", .narad = true, .readOnly = true},
        {.name = "held by the settlements control", .nom = 5, .whereOpl = 1, .held = true, .banDate = day,
         .readOnly = true},
        {.name = "not held by the settlements control", .whereOpl = 1},
        {.name = "dated on the closing date, viewed", .nom = 5, .banDate = day, .answers = {mrOk}, .readOnly = true,
         .texts = {closed}},
        {.name = "dated on the closing date, cancelled", .banDate = day, .answers = {mrCancel}, .outcome = "2",
         .texts = {closed}},
        {.name = "dated after the closing date", .date = QDate(2024, 3, 2), .banDate = day},
        {.name = "no closing date closes no document without a date", .date = QVariant()},
        {.name = "a closing date closes a document without a date", .date = QVariant(), .banDate = day,
         .answers = {mrOk}, .readOnly = true,
         .texts = {QStringLiteral("Изменять документ этого типа с датой ") + TMDate().AsText() +
                   QStringLiteral(" не допускается.\nОткрыть экранную форму документа на просмотр?")}},
        {.name = "an executed order, viewed, is not asked about its posting", .order = true, .nom = 5, .executed = 1,
         .answers = {mrOk}, .readOnly = true, .texts = {executed}},
        {.name = "an executed order, cancelled", .order = true, .executed = 1, .answers = {mrCancel}, .outcome = "0",
         .texts = {executed}},
        {.name = "an executed order where they may be changed", .order = true, .nom = 5, .executed = 1,
         .editExecut = "1", .answers = {mrYes}, .texts = {posted}},
        {.name = "an order not fully executed", .order = true, .executed = 2},
        {.name = "a setting of executed orders that is no number counts as its default", .order = true, .executed = 1,
         .editExecut = "abc", .answers = {mrOk}, .readOnly = true, .texts = {executed}},
        {.name = "posted, edited", .nom = 5, .answers = {mrYes}, .texts = {posted}},
        {.name = "posted, viewed", .nom = 5, .answers = {mrNo}, .readOnly = true, .texts = {posted}},
        {.name = "posted, cancelled", .nom = 5, .answers = {mrCancel}, .outcome = "2", .texts = {posted}},
        {.name = "posted, refused by the setting, viewed", .nom = 5, .editProv = "2", .answers = {mrOk}, .readOnly = true,
         .texts = {postedRefused}},
        {.name = "posted, refused by the setting, cancelled", .nom = 5, .editProv = "2", .answers = {mrCancel},
         .outcome = "0", .texts = {postedRefused}},
        {.name = "posted, no check by the setting", .nom = 5, .editProv = "0"},
        {.name = "posted, another value of the setting", .nom = 5, .editProv = "3"},
        {.name = "a setting of posted documents that is no number counts as its default", .nom = 5, .editProv = "x",
         .answers = {mrNo}, .readOnly = true, .texts = {posted}},
        {.name = "a new posted document asks nothing", .isNew = true, .nom = 5, .banDate = day},
    };
    // One row per case in each table, its id the case's number.
    std::vector<DocRow> docs, orders;
    // Both tables share one numbering: index 0 gets id 1, and an order takes its number from the
    // same sequence, so PRIKAZ has gaps. The main loop counts id in the same way and must keep the
    // same order to find the right row.
    for (size_t i = 0; i < std::size(cases); ++i) {
        DocRow r;
        r.id = int(i) + 1;
        r.date = cases[i].date;
        r.nom = cases[i].nom;
        r.user = QLatin1String(cases[i].user);
        r.executed = cases[i].executed;
        (cases[i].order ? orders : docs).push_back(r);
    }
    MakeDocTable(QStringLiteral("DOKS"), docs);
    MakeDocTable(QStringLiteral("PRIKAZ"), orders);
    int id = 0;
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        // The old settings go first, since Store writes nothing for a null value and a row of the
        // preceding case would still count. The change count is raised after the new rows are in
        // place, so that values read earlier are not taken for this case.
        Exec(QStringLiteral("DELETE FROM X_VALUE"));
        Store("cfg_edit_prov", c.editProv);
        Store("cfg_EditExecut", c.editExecut);
        Store("cfg_OplatEdit", "12");
        Store("cfg_OplatDoks", "1");
        cfg->IncConfigChangeCount();
        SetTfMenuAccessProvider([&](const QString& alias) {
            // The right is looked up by the form's alias and not by the table's, so cases of
            // PRIKAZ ask for DOKS_TF as well.
            EXPECT_EQ(alias, QStringLiteral("DOKS_TF"));
            return c.access;
        });
        QStringList denied;
        SetTfAccessDeniedNotice([&](const QString& title) { denied << title; });
        DocEditPermissionSteps().HeldBySettlements = [&](TMasOb& array, TWaitBox* wait) {
            EXPECT_TRUE(wait);
            EXPECT_EQ(array.GetValue(QStringLiteral("DOC@NOM")).AsInteger(), c.nom);
            return c.held;
        };
        DocEditPermissionSteps().IsNaradRegister = [&](const QString&, const QString&, TTfCom*) { return c.narad; };
        TSaveTableEvent akt;
        // A handler that does nothing is enough, as what counts is that the event is there.
        // SetAliasEvents runs in each pass, with an empty event too, so one case's handler does
        // not last into the next.
        if (c.aktEvent) akt.OnGridSetup = [](QObject*) {};
        GetSaveTable().SetAliasEvents(QStringLiteral("AKT_VZM"), akt);

        TTfInfo info;
        info.TfAlias = QStringLiteral("DOKS_TF");
        info.Title = QStringLiteral("Документы");
        TXTable table;
        table.LoadTblAlias(c.order ? QStringLiteral("PRIKAZ") : QStringLiteral("DOKS"));
        table.Open();
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(id)));
        // An appended row starts blank, so the operator and NOM are copied ahead of LoadSmart,
        // which reads the row into the array. The date stays empty. A stored document without a
        // date falls under the closing date, so a new one passing unasked shows that being new
        // skips that question.
        if (c.isNew) {
            table.Append();
            table.FieldByName(QStringLiteral("USR")).SetAsString(QLatin1String(c.user));
            table.FieldByName(QStringLiteral("NOM")).SetAsInteger(c.nom);
        }
        TTfCom com;
        OpenWindow window;
        // An owner with an open Form is what makes the call count as coming from a register
        // window. com and window are destroyed before table, which is declared earlier, so the
        // owner is taken off again at the end of the pass.
        if (c.fromWindow) {
            com.Form = &window;
            SetTableOwner(table, &com);
        }
        TMasOb array;
        array.LoadSmart(&table, 0);
        TReeInfo type;
        type.SKL_OTN = c.sklOtn;
        type.FORMAT = QLatin1String(c.format);
        type.WHERE_OPL = c.whereOpl;
        type.BANEDITDATE = c.banDate.isNull() ? TMDate() : TMDate(TDateTime(EncodeDate(2024, 3, 1)), false);

        // Answers are given in the order the questions come. Texts and AllAnswered together rule
        // out a question too many and an answer never asked for.
        ScriptedPrompts prompts;
        for (int answer : c.answers) prompts.Answer(answer);
        TWaitBox wait(QStringLiteral("Открытие экранной формы..."));
        TDocEditPermission state;
        state.Info = &info;
        state.Table = &table;
        state.Array = &array;
        state.Type = &type;
        state.New = c.isNew;
        state.Wait = &wait;
        QString outcome;
        // EAbort has its own clause ahead of Exception, so a silent refusal is not mistaken for an
        // error with a message. The message is compared too, so no other exception passes for the
        // authorisation rule's.
        try {
            const int result = CheckDocEditPermission(state);
            outcome = result == kDocEditGoOn ? QStringLiteral("go") : QString::number(result);
        } catch (const EAbort&) {
            outcome = QStringLiteral("abort");
        } catch (const Exception& e) {
            outcome = QStringLiteral("error");
            EXPECT_EQ(e.Message(), QStringLiteral("Этот документ включен в реестр другим оператором.\n"
                                                  "В режиме авторизации доступ к документу закрыт"));
        }
        EXPECT_EQ(outcome, QLatin1String(c.outcome));
        EXPECT_EQ(state.ReadOnly, c.readOnly);
        EXPECT_EQ(state.CaptionSuffix, c.held && c.readOnly ? QStringLiteral(" (на контроле взаиморасчетов)") : QString());
        EXPECT_EQ(prompts.Texts(), c.texts);
        EXPECT_TRUE(prompts.AllAnswered());
        // The wait box has to be hidden while a question is on the screen and visible again once
        // the opening goes on.
        for (const auto& shown : prompts.shown()) {
            EXPECT_EQ(shown.kind, TMsgKind::Warning);
            EXPECT_FALSE(shown.waitVisible);
        }
        EXPECT_EQ(denied, QLatin1String(c.outcome) == QLatin1String("abort") ? QStringList{QStringLiteral("Документы")}
                                                                            : QStringList());
        if (outcome == QLatin1String("go")) {
            EXPECT_TRUE(prompts.wait.visible);
        }
        if (c.fromWindow) SetTableOwner(table, nullptr);
        if (c.isNew) table.Cancel();
        table.Close();
    }
}

TEST_P(DocEditPermission, WithoutTheLaterStepsNoDocumentIsHeldAndNoTypeIsOfWorkOrders)
{
    DocRow row;
    row.id = 1;
    row.date = QDate(2024, 3, 1);
    MakeDocTable(QStringLiteral("DOKS"), {row});
    Exec(QStringLiteral("DELETE FROM X_VALUE"));
    // These settings and WHERE_OPL 1 match the case held by the settlements control in the main
    // test, so it is the empty step that lets the document through here.
    Store("cfg_OplatEdit", "12");
    Store("cfg_OplatDoks", "1");
    cfg->IncConfigChangeCount();
    DocEditPermissionSteps().HeldBySettlements = {};
    DocEditPermissionSteps().IsNaradRegister = {};
    TTfInfo info;
    info.TfAlias = QStringLiteral("DOKS_TF");
    TXTable table;
    table.LoadTblAlias(QStringLiteral("DOKS"));
    table.Open();
    TMasOb array;
    array.LoadSmart(&table, 0);
    TReeInfo type;
    type.WHERE_OPL = 1;
    type.FORMAT = QStringLiteral("PRIKAZ_M");
    ScriptedPrompts prompts;
    // In order: Info, Table, Array, Type, New, Wait, ReadOnly, CaptionSuffix. Wait is null, so the
    // checks have to do without a wait box.
    TDocEditPermission state{&info, &table, &array, &type, false, nullptr, false, {}};
    EXPECT_EQ(CheckDocEditPermission(state), kDocEditGoOn);
    EXPECT_FALSE(state.ReadOnly);
    EXPECT_TRUE(state.CaptionSuffix.isEmpty());
}

// With the program's own rights: a form that no menu item opens is refused to a user who is no
// administrator unless the installation opens such forms.
TEST_P(DocEditPermission, AFormNoMenuItemOpensFollowsTheInstallationsSettingWhichRefusesByDefault)
{
    DocRow row;
    row.id = 1;
    row.date = QDate(2024, 3, 1);
    MakeDocTable(QStringLiteral("DOKS"), {row});
    InstallTfMenuAccess();
    TAdmUser& adm = GetAdmUser();
    // Kind and UnlistedItemsOpen belong to a shared object, so both are kept here and written back
    // after the loop. The checks between are EXPECT ones, which do not leave the function on
    // failure and so let the restoring lines run.
    const int kind = adm.CurrentUser.Kind;
    const bool open = adm.UnlistedItemsOpen;
    adm.CurrentUser.Kind = kUserOrdinary;
    TTfInfo info;
    info.TfAlias = QStringLiteral("NO_MENU_TF");
    info.Title = QStringLiteral("Документы");
    TXTable table;
    table.LoadTblAlias(QStringLiteral("DOKS"));
    table.Open();
    TMasOb array;
    array.LoadSmart(&table, 0);
    TReeInfo type;
    for (bool unlistedOpen : {false, true}) {
        SCOPED_TRACE(unlistedOpen ? "open by the setting" : "the default");
        adm.UnlistedItemsOpen = unlistedOpen;
        ScriptedPrompts prompts;
        // With the setting off, the refusal shows one message to confirm and ends in EAbort; with
        // it on, no message is expected and none is scripted.
        if (!unlistedOpen) prompts.Answer(mrOk);
        TDocEditPermission state{&info, &table, &array, &type, false, nullptr, false, {}};
        QString outcome;
        try {
            outcome = QString::number(CheckDocEditPermission(state));
        } catch (const EAbort&) {
            outcome = QStringLiteral("abort");
        }
        EXPECT_EQ(outcome, unlistedOpen ? QString::number(kDocEditGoOn) : QStringLiteral("abort"));
        EXPECT_EQ(prompts.Texts(), unlistedOpen ? QStringList()
                                                : QStringList{QStringLiteral("Вам не разрешено работать с табличной формой\n"
                                                                             "\"Документы\"")});
    }
    adm.CurrentUser.Kind = kind;
    adm.UnlistedItemsOpen = open;
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocEditPermission, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
