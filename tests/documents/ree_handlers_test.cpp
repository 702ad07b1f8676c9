// The register handler set and per-register state, the form names of a document type, the
// place and field look-ups and the key-field places of documents.

#include "accounting/doc_types_fixture.h"

#include "accounting/doc_types.h"
#include "documents/ree_form_names.h"
#include "documents/ree_handlers.h"
#include "documents/ree_key_places.h"
#include "documents/ree_places.h"

#include "common/app_exception.h"
#include "common/extended_tables.h"
#include "config/config_base.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "tableforms/doc_services.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// ---- the handler set (no database)

// The window of a table form as the component sees it: a look-up window or a register window.
class FakeWindow final : public TTfWindowLink {
public:
    explicit FakeWindow(bool lookup) : lookup_(lookup) {}
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    // Counts instead of printing, so a test can tell from `printed` whether the print button fell
    // back to the standard report or went to a step.
    void PrintStandard() override { ++printed; }
    void RefreshStatus() override {}
    bool IsLookup() const override { return lookup_; }

    int printed = 0;

private:
    // Answer given by IsLookup(). The closing handler reads it through the owner's Form to tell a
    // look-up window from a register window, so the period test varies it.
    bool lookup_;
};

// ReeHandlerSteps() returns a reference to steps that every test shares, so the fixture puts them
// back around each test. The lambdas installed by the tests capture test locals by reference. A
// step left set would let a later test call into variables that no longer exist.
class ReeHandlerSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied before InitReeHandlers(), so that anything the set-up or the test does to the
        // steps is undone by TearDown.
        saved_ = ReeHandlerSteps();
        InitReeHandlers();
    }
    void TearDown() override
    {
        // The first test has already called DoneReeHandlers() itself, so this call also relies on
        // a second tear-down in a row being harmless.
        DoneReeHandlers();
        ReeHandlerSteps() = saved_;
    }
    TReeHandlerSteps saved_;
};

// Registers the component twice with counting steps in place, then checks which events are
// assigned, how an event is routed to its step, and that tear-down removes the handler object, the
// component and the manager's entry.
TEST_F(ReeHandlerSet, StartUpRegistersOneMultiFormComponentOfTypeReeWithItsEighteenEventsAndExitTakesItBack)
{
    int menus = 0, scripts = 0;
    // The step is called while the component is being registered, and its type must already be set
    // by then, because the menu step is handed the component itself.
    ReeHandlerSteps().BuildSettlementMenu = [&](TTfCom& com) {
        ++menus;
        EXPECT_EQ(com.TblType, QStringLiteral("REE"));
    };
    ReeHandlerSteps().RegisterScriptClass = [&] { ++scripts; };
    RegisterReeTfCom();
    // The second call must be a no-op: both counters below stay at 1, and a repeated registration
    // neither rebuilds the menu nor registers the script class again.
    RegisterReeTfCom();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(scripts, 1);
    TTfCom* com = ReeTfCom();
    ASSERT_TRUE(com);
    EXPECT_EQ(GetTfMan()->FindTfCom(QStringLiteral("ANY_DOCS"), QStringLiteral("REE"), false), com);
    EXPECT_TRUE(com->MultiForm());
    EXPECT_TRUE(com->Registered);
    // Each handler is reduced to whether it is set, and paired with its name so that a failure
    // says which event is missing. OnCallScrForm is reached through a call, unlike the other
    // entries, which are plain members.
    const std::vector<std::pair<const char*, bool>> events = {
        {"OnInit", bool(com->OnInit)},
        {"OnFormCreate", bool(com->OnFormCreate)},
        {"OnFormCloseQuery", bool(com->OnFormCloseQuery)},
        {"OnFormClose", bool(com->OnFormClose)},
        {"OnDestroy", bool(com->OnDestroy)},
        {"BeforeEdit", bool(com->BeforeEdit)},
        {"BeforePost", bool(com->BeforePost)},
        {"BeforeDelete", bool(com->BeforeDelete)},
        {"OnNewRecord", bool(com->OnNewRecord)},
        {"OnFieldValidate", bool(com->OnFieldValidate)},
        {"OnFieldChange", bool(com->OnFieldChange)},
        {"OnCallLookup", bool(com->OnCallLookup)},
        {"OnCallScrForm", bool(com->OnCallScrForm())},
        {"BeforeEditCell", bool(com->BeforeEditCell)},
        {"OnPrintClick", bool(com->OnPrintClick)},
        {"OnCustButtonClick", bool(com->OnCustButtonClick)},
        {"OnPlusRecord", bool(com->OnPlusRecord)},
        {"OnMinusRecord", bool(com->OnMinusRecord)},
    };
    for (const auto& [name, set] : events) EXPECT_TRUE(set) << name;
    // These events have to stay empty. Assigning one of them in the component is a change of
    // behaviour and must be reflected here.
    const std::vector<std::pair<const char*, bool>> unassigned = {
        {"SlaveDestroy", bool(com->SlaveDestroy)},     {"AfterPost", bool(com->AfterPost)},
        {"AfterDelete", bool(com->AfterDelete)},       {"OnEditError", bool(com->OnEditError)},
        {"OnPostError", bool(com->OnPostError)},       {"OnDeleteError", bool(com->OnDeleteError)},
        {"OnCalcFields", bool(com->OnCalcFields)},     {"OnFilterRecord", bool(com->OnFilterRecord)},
        {"OnCalcCallLookup", bool(com->OnCalcCallLookup)}, {"OnColEnter", bool(com->OnColEnter)},
        {"AfterEditCell", bool(com->AfterEditCell)},   {"OnRowChanged", bool(com->OnRowChanged)},
        {"OnKeyDown", bool(com->OnKeyDown)},           {"OnInsRecord", bool(com->OnInsRecord)},
        {"OnDopCallLookup", bool(com->OnDopCallLookup)},
    };
    for (const auto& [name, set] : unassigned) EXPECT_FALSE(set) << name;
    EXPECT_FALSE(com->EmptyFieldValid);

    // An event reaches its step with the one handler object.
    TTfREE* seen = nullptr;
    // The step receives the handler object by reference. Comparing its address with GetTfREE()
    // proves that the event passes on the one shared object and not a copy.
    ReeHandlerSteps().PlusRecord = [&](TTfREE& ree, TTfCom&) { seen = &ree; };
    com->OnPlusRecord(*com);
    EXPECT_EQ(seen, GetTfREE());
    // Without a step an event does nothing, but the print button gives the standard report.
    TMRMode mode = mrmAsk;
    com->OnMinusRecord(*com, mode);
    EXPECT_EQ(mode, mrmAsk);
    FakeWindow window(false);
    // The print fallback goes through the component's Form. The window is a local of this test, so
    // the pointer is cleared again before the test ends.
    com->Form = &window;
    com->OnPrintClick(*com);
    EXPECT_EQ(window.printed, 1);
    int printSteps = 0;
    // Once a print step is set it replaces the standard report and does not run in addition to it:
    // `printed` stays at 1 from the earlier click while printSteps goes to 1.
    ReeHandlerSteps().PrintClick = [&](TTfREE&, TTfCom&) { ++printSteps; };
    com->OnPrintClick(*com);
    EXPECT_EQ(window.printed, 1);
    EXPECT_EQ(printSteps, 1);
    com->Form = nullptr;

    // Called here rather than left to TearDown, so that the state after exit can be looked at: no
    // handler object, no component, and nothing found by the manager under the same table alias
    // and type.
    DoneReeHandlers();
    EXPECT_FALSE(GetTfREE());
    EXPECT_FALSE(ReeTfCom());
    EXPECT_FALSE(GetTfMan()->FindTfCom(QStringLiteral("ANY_DOCS"), QStringLiteral("REE"), false));
}

// Pins the configuration keys, their captions, default texts and value types. The keys mix upper
// and lower case and are compared exactly, so changing the case of one fails here.
TEST_F(ReeHandlerSet, TheParametersAndThePlacePrefixesAreThoseOfTheRegisters)
{
    struct Param {
        TReeParam which;
        const char* key;
        const char16_t* caption;
        const char* defaultText;
        int type;
    };
    const Param params[] = {
        {TReeParam::NomColor, "cfg_nomcolor", u"Цвет для выделения непроведенных документов", "", ckString},
        {TReeParam::ProvColor, "cfg_ProvColor", u"Выделять цветом проведенные (0) или нет (1)", "1", ckInteger},
        {TReeParam::EditExecut, "cfg_EditExecut", u"Можно корректировать исполненные приказы", "0", ckInteger},
        {TReeParam::SubColor, "cfg_subcolor", u"Цвет для выделения частично исполненных", "", ckString},
    };
    // The trace names the key of the failing parameter, since the checks are the same for each
    // row.
    for (const Param& p : params) {
        SCOPED_TRACE(p.key);
        const TDescript& d = ReeParam(p.which);
        EXPECT_EQ(d.Name, QLatin1String(p.key));
        EXPECT_EQ(d.Caption, QString::fromUtf16(p.caption));
        EXPECT_EQ(d.DefaultText, QLatin1String(p.defaultText));
        EXPECT_EQ(d.Type, p.type);
    }
    // A list comparison also checks the order, so a prefix that is moved fails just like one that
    // is missing.
    EXPECT_EQ(ReePlacePrefixes(), (QStringList{QStringLiteral("DOCUM@"), QStringLiteral("DEP@"), QStringLiteral("DOKA@"),
                                               QStringLiteral("DOKB@"), QStringLiteral("PRIX@"), QStringLiteral("RASX@"),
                                               QStringLiteral("SNAR@")}));
}

TEST_F(ReeHandlerSet, APrintHookWithoutHandlerOrSwitchedOffIsPassedOver)
{
    TTfREE& ree = *GetTfREE();
    // Builds a hook that has or lacks a handler and is switched on or off. AddPrintHook takes over
    // the unique_ptr, so the handler object owns each hook from then on.
    auto hook = [](bool handler, quint8 enabled) {
        auto h = std::make_unique<TReePrintHook>();
        if (handler) h->Handler = [](TReePrintHook&) {};
        h->Enabled = enabled;
        return h;
    };
    ree.AddPrintHook(QStringLiteral("NO_HANDLER"), hook(false, 1));
    ree.AddPrintHook(QStringLiteral("OFF"), hook(true, 0));
    ree.AddPrintHook(QStringLiteral("ON"), hook(true, 1));
    // A hook is found only when it has a handler and Enabled is not 0. NO_HANDLER fails the first
    // condition and OFF the second, while ELSEWHERE was never added.
    EXPECT_FALSE(ree.FindPrintHook(QStringLiteral("NO_HANDLER")));
    EXPECT_FALSE(ree.FindPrintHook(QStringLiteral("OFF")));
    EXPECT_FALSE(ree.FindPrintHook(QStringLiteral("ELSEWHERE")));
    // Added as ON and looked up as "on": the look-up ignores letter case.
    ASSERT_TRUE(ree.FindPrintHook(QStringLiteral("on")));
    // The unusable hooks are passed over by the search but stay in the list, so the count is still
    // 3.
    EXPECT_EQ(ree.PrintHooks().Count(), 3);
}

// Builds a cargo from a filled type description and from loose values, and checks which members
// are taken over and which must start empty.
TEST_F(ReeHandlerSet, TheCargoTakesTheTypesSettingsAndStartsWithoutPeriod)
{
    TReeInfo info;
    info.TIP = 12;
    info.SKL_OTN = 1;
    info.USA_OTN = 3;
    info.FORMAT = QStringLiteral("MOVIES");
    info.TFPERIOD = QStringLiteral("2");
    info.TFORMS = QStringLiteral("TOV_TF");
    info.AUTO_G_X = QStringLiteral("+");
    info.EDITREG = QStringLiteral("1");
    info.WHERE_OPL = 2;
    // Only "+" switches Background on; an empty text and "-" both leave it off. The other members
    // must come out the same whichever of the three is given.
    for (const char* thread : {"+", "", "-"}) {
        SCOPED_TRACE(thread);
        info.CTHREAD = QLatin1String(thread);
        TReeCargo cargo(info);
        EXPECT_EQ(cargo.DocType, 12);
        EXPECT_EQ(cargo.SklOtn, 1);
        EXPECT_EQ(cargo.UsaOtn, 3);
        EXPECT_EQ(cargo.Format, QStringLiteral("MOVIES"));
        EXPECT_EQ(cargo.TfPeriod, QStringLiteral("2"));
        EXPECT_EQ(cargo.TForms, QStringLiteral("TOV_TF"));
        EXPECT_EQ(cargo.AutoGX, QStringLiteral("+"));
        EXPECT_EQ(cargo.PeriodKind, QStringLiteral("1"));
        EXPECT_EQ(cargo.SortMode, QStringLiteral("2"));
        EXPECT_EQ(cargo.Background, info.CTHREAD == u"+");
        // What the set-up fills later starts empty.
        EXPECT_EQ(cargo.OplataKind, 0);
        EXPECT_EQ(cargo.SingleDoc, 0);
        // A new cargo has no period even though it already has a PeriodKind. The kind and the
        // period itself are separate state, and the period texts and dates are filled in later.
        EXPECT_FALSE(cargo.HasPeriod());
        EXPECT_TRUE(cargo.DateBeg.IsNull());
        EXPECT_TRUE(cargo.DateEnd.IsNull());
        EXPECT_FALSE(cargo.OwnColors);
        EXPECT_FALSE(cargo.NomField);
        EXPECT_FALSE(cargo.ExecutedField);
        EXPECT_FALSE(cargo.WndForm);
        EXPECT_FALSE(cargo.CaptionForm);
        EXPECT_EQ(cargo.ScrFormOpen, 0);
    }
    // The constructor with loose values takes three numbers and then texts, the last of which
    // becomes PeriodKind. Here it is "*", and Background stays off because nothing asked for it.
    TReeCargo single(7, 0, 0, QStringLiteral("ET"), QString(), QString(), QString(), QStringLiteral("*"));
    EXPECT_EQ(single.DocType, 7);
    EXPECT_EQ(single.Format, QStringLiteral("ET"));
    EXPECT_EQ(single.PeriodKind, QStringLiteral("*"));
    EXPECT_FALSE(single.Background);
}

// Covers three states of TempCargo on a cloned register: none at all, a plain TTempCargo that the
// register did not make, and its own TReeCargo.
TEST_F(ReeHandlerSet, DestroyingARegisterWithoutCargoFreesNothingAndAPlainLocalCopyIsNotTheRegistersToFree)
{
    RegisterReeTfCom();
    std::unique_ptr<TTfCom> window = TTfCom::CreateClone(*ReeTfCom());
    // A set-up that was cancelled before it made a cargo.
    EXPECT_NO_THROW(window->OnDestroy(*window));
    EXPECT_NO_THROW(window->OnFormClose(*window));
    // Starts as false, so a true afterwards must have been written by the handler: a register
    // without cargo may be closed.
    bool canClose = false;
    window->OnFormCloseQuery(*window, canClose);
    EXPECT_TRUE(canClose);
    // A copy of another kind stays where it is.
    TTempCargo plain;
    // This cargo lives on the stack, so a handler that deleted whatever TempCargo points to would
    // break here. OnDestroy must recognise its own kind of cargo and leave the pointer of another
    // kind in place.
    window->TempCargo = &plain;
    window->OnDestroy(*window);
    EXPECT_EQ(window->TempCargo, &plain);
    // Detached by hand because the local object remains the test's to destroy. The clone must not
    // still point to it when it is given its own cargo and then destroyed.
    window->TempCargo = nullptr;
    // The register's own cargo goes with the window.
    window->TempCargo = new TReeCargo(1, 0, 0, {}, {}, {}, {}, {});
    window.reset();
}

// Closing a register opened over the table of a look-up window: the look-up window's register
// takes the period when both have a period and a local copy.
TEST_F(ReeHandlerSet, ClosingARegisterOverALookupWindowsTableCarriesItsPeriodThere)
{
    // The clones below are made from the registered component, so the registration has to come
    // first.
    RegisterReeTfCom();
    struct Case {
        // The five flags are the conditions under which the period is carried over, and `carried`
        // is the expected outcome. The first row has them all; each other row drops exactly one,
        // which shows that every condition is needed on its own.
        const char* name;
        bool closingPeriod, closingCopy, lookupPeriod, lookupCopy, lookupWindow;
        bool carried;
    };
    const Case cases[] = {
        {"both with period and copy", true, true, true, true, true, true},
        {"closing register without period", false, true, true, true, true, false},
        {"closing register without copy", true, false, true, true, true, false},
        {"look-up register without period", true, true, false, true, true, false},
        {"look-up register without copy", true, true, true, false, true, false},
        {"table of a register window, not a look-up", true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TXTable table;
        std::unique_ptr<TTfCom> lookup = TTfCom::CreateClone(*ReeTfCom());
        std::unique_ptr<TTfCom> closing = TTfCom::CreateClone(*ReeTfCom());
        // The closing register always sits in an ordinary window. Only the window that belongs to
        // the table's owner changes between look-up and register.
        FakeWindow lookupWindow(c.lookupWindow), registerWindow(false);
        lookup->Form = &lookupWindow;
        closing->Form = &registerWindow;
        closing->Table = &table;
        // This is the link between the two registers. The closing one knows only its Table, and
        // finds the look-up register as the owner of that table.
        SetTableOwner(table, lookup.get());
        // Allocated with new because each cargo is handed to a clone through TempCargo and goes
        // with it. The raw pointers stay usable until the clones are reset at the end of the
        // round.
        auto* own = new TReeCargo(1, 0, 0, {}, {}, {}, {}, QStringLiteral("1"));
        auto* other = new TReeCargo(1, 0, 0, {}, {}, {}, {}, QStringLiteral("1"));
        closing->TempCargo = own;
        lookup->TempCargo = other;
        // The closing register covers March to May 2024, as texts and as dates. The look-up
        // register starts at January 2024, texts only, so the two periods cannot be confused in
        // the checks below.
        if (c.closingPeriod) {
            own->PeriodBeg = QStringLiteral("202403");
            own->PeriodEnd = QStringLiteral("202405");
            own->DateBeg = TMDate(QStringLiteral("01.03.2024"));
            own->DateEnd = TMDate(QStringLiteral("31.05.2024"));
        }
        // The cargo's own Table pointer marks that the register has a local copy. It is separate
        // from the component's Table, which is set in every row.
        if (c.closingCopy) own->Table = &table;
        if (c.lookupPeriod) other->PeriodBeg = other->PeriodEnd = QStringLiteral("202401");
        if (c.lookupCopy) other->Table = &table;
        TTfCom* shifted = nullptr;
        // Set anew in each round because it captures locals of the round. It must be called with
        // the look-up register and its cargo, the receiving side, and not with the one being
        // closed.
        ReeHandlerSteps().ShiftPeriod = [&](TTfREE&, TTfCom& com, TReeCargo& cargo) {
            shifted = &com;
            EXPECT_EQ(&cargo, other);
        };
        // The query must allow closing in every row. Carrying the period over is a side effect and
        // never a reason to refuse.
        bool canClose = false;
        closing->OnFormCloseQuery(*closing, canClose);
        EXPECT_TRUE(canClose);
        // `shifted` stays null unless the step ran, so this one line checks both that it is called
        // when all conditions hold and that it is not called otherwise.
        EXPECT_EQ(shifted, c.carried ? lookup.get() : nullptr);
        if (c.carried) {
            // In the carried row the look-up cargo goes from 202401-202401 to 202403-202405, and
            // its dates, null until now, become 1 March and 31 May.
            EXPECT_EQ(other->PeriodBeg, QStringLiteral("202403"));
            EXPECT_EQ(other->PeriodEnd, QStringLiteral("202405"));
            EXPECT_EQ(other->DateBeg, own->DateBeg);
            EXPECT_EQ(other->DateEnd, own->DateEnd);
        } else if (c.lookupPeriod) {
            // When nothing is carried the old texts stay and the date is still null. A partial
            // copy, such as the dates without the texts, would show up here.
            EXPECT_EQ(other->PeriodBeg, QStringLiteral("202401"));
            EXPECT_TRUE(other->DateBeg.IsNull());
        }
        // Neither copy is attached to the table for real: they let go of it before they go.
        own->Table = nullptr;
        other->Table = nullptr;
        // The table outlives both clones in this round, so its owner is cleared before the look-up
        // register it names is destroyed.
        SetTableOwner(table, nullptr);
        closing.reset();
        lookup.reset();
    }
}

// A window that a button of the register opened refuses to close: the register stays, its
// cargo untouched.
TEST_F(ReeHandlerSet, AWindowOpenedByARegistersButtonMayKeepTheRegisterOpen)
{
    RegisterReeTfCom();
    std::unique_ptr<TTfCom> window = TTfCom::CreateClone(*ReeTfCom());
    FakeWindow registerWindow(false);
    window->Form = &registerWindow;
    QObject opened;
    // Buttons() belongs to the shared handler object, so an item must name the register it was
    // opened from. Com ties this one to the clone, and Window stands for the window that the
    // button opened.
    TCustButItem& item = GetTfREE()->Buttons().Add(QStringLiteral("ET"));
    item.Com = window.get();
    item.Window = &opened;
    bool refuse = true;
    // The opened window's own close query decides. `refuse` is captured by reference, so the same
    // item first blocks the closing and then allows it.
    item.WindowCloseQuery = [&](QObject*, bool& canClose) { canClose = !refuse; };
    // Starts as true, so the false that follows must come from the opened window's refusal passed
    // on through the register's handler.
    bool canClose = true;
    window->OnFormCloseQuery(*window, canClose);
    EXPECT_FALSE(canClose);
    refuse = false;
    window->OnFormCloseQuery(*window, canClose);
    EXPECT_TRUE(canClose);
    // registerWindow is declared after the clone and is therefore destroyed first. Without this
    // line the clone would be destroyed while still pointing to a dead window.
    window->Form = nullptr;
}

// ---- the look-ups and form names over the tables of each server

class FakeControl final : public TMestoControl {
public:
    // The value itself is of no interest here; the tests only use the enabled state of the
    // control.
    intptr_t ShowPlaceValue() override { return 1; }
    void SetControlEnabled(bool on) override { enabled = on; }
    bool ControlEnabled() const override { return enabled; }
    bool enabled = true;
};

// What the partner and personnel checks were asked.
class RecordingDocServices final : public TDocServices {
public:
    // Writes each call as one line of text: the name, then mode, code, group and kind. A check of
    // code 42 for group POL reads "COD1 0 42 POL 2", which is the form the expected lists use.
    int CheckCod1(int mode, int& code, TMasOb&, const QString& group, int kind) override
    {
        calls << QStringLiteral("COD1 %1 %2 %3 %4").arg(mode).arg(code).arg(group).arg(kind);
        return 1;
    }
    int SelectKadryPerson(int mode, TMasOb& array, const QString& group, int kind) override
    {
        // The personnel number is not an argument but is read from the array, so the record also
        // shows that the TAB_N place was filled before this call. The two texts go into one arg()
        // call, so a percent sign in the value would not be taken for a place marker.
        calls << QStringLiteral("TAB_N %1 %2 %3 %4").arg(mode).arg(array.GetValue(group + QStringLiteral("@TAB_N")).AsString(), group).arg(kind);
        return 1;
    }
    QStringList calls;
};

// Runs on a configuration database with two document types, a MOVIES table and a store of table
// forms. It replaces the document services and saves the key-place steps, both of which are shared
// by the whole program, and undoes this in TearDown.
class ReeDocTest : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        // Type 5 is a delivery note and type 9 a contract. The blanks around the contract's name
        // are deliberate: the key-place test expects them to be gone from the text it builds.
        MakeSprDok({{5, QStringLiteral("Накладная"), QStringLiteral("NAKL_TF"), QVariant(), QVariant(), 0, QVariant(),
                     QVariant(), QVariant()},
                    {9, QStringLiteral("  Договор поставки  "), QStringLiteral("DOG_TF"), QVariant(), QVariant(), 0,
                     QVariant(), QVariant(), QVariant()}});
        MakeMovies();
        MakeForms();
        // Saved for the same reason as the handler steps: the key-place test installs a lambda
        // that captures its own locals.
        savedSteps_ = ReeKeyPlaceSteps();
        previousServices_ = SetDocServices(&services);
    }
    void TearDown() override
    {
        // `services` is a member of the fixture, so the program must stop pointing to it before
        // the fixture is destroyed.
        SetDocServices(previousServices_);
        ReeKeyPlaceSteps() = savedSteps_;
        // The manager outlives the test. Emptying its list, restoring the store name and clearing
        // ListLoaded keep the forms of this test, including the entry GHOST, out of later ones.
        GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        DocTypesTest::TearDown();
    }

    // MOVIES: fields bound to places of the document, of its basis, of its partner and of
    // the person, and one bound to none.
    void MakeMovies()
    {
        TTblInfo info;
        info.Alias = QStringLiteral("MOVIES");
        info.PhysicalName = QStringLiteral("MOVIES");
        info.Database = QStringLiteral("TRAMIN");
        info.Caption = QStringLiteral("Накладные");
        info.TableType = QStringLiteral("REE");
        info.ServerKind = static_cast<quint8>(ServerKind());
        // Each row is the field name, its kind, its length and the place it is bound to. Name and
        // place may differ: ID_OSN is bound to OSN@ID and NOM_DOC to LNK@NOM_DOC.
        const std::vector<std::tuple<const char*, int, int, const char*>> fields = {
            {"ID", 0, 0, "DOC@ID"},         {"TYP_D", 0, 0, "DOC@TYP_D"},   {"NOM_D", 1, 20, "DOC@NOM_D"},
            {"DATA_D", 2, 0, "DOC@DATA_D"}, {"COD1", 0, 0, "POL@COD1"},     {"TAB_N", 1, 10, "KAD@TAB_N"},
            {"T_OSN", 0, 0, "OSN@T_OSN"},   {"N_OSN", 1, 20, "OSN@N_OSN"},   {"ID_OSN", 0, 0, "OSN@ID"},
            {"D_OSN", 2, 0, "OSN@D_OSN"},   {"NOM_DOC", 1, 20, "LNK@NOM_DOC"}, {"PLAIN", 1, 10, ""},
        };
        for (const auto& [name, kind, length, element] : fields) {
            TTblField* f = AddField(info, QLatin1String(name), kind, length, 0, {}, kind == 0 ? 11 : 0);
            // The binding between a table field and a place is held in ElementName. PLAIN gets an
            // empty one, which is how the tests obtain a field without a place.
            f->ElementName = QLatin1String(element);
        }
        MakeTable(info, {});
    }
    // The table forms: the document's own, two registers, the contract register over G_DOG.
    void MakeForms()
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        // The alias also serves as the title. The last three arguments are the names that a
        // register can lend to a document type, which is what the form-name test looks at.
        auto save = [&](const char* alias, const char* table, const char* scr, const char* prt, const char* rep) {
            TTfInfo info;
            info.TfAlias = QLatin1String(alias);
            info.Title = QLatin1String(alias);
            info.TblAlias = QLatin1String(table);
            info.ScrForm = QLatin1String(scr);
            info.PrtForms = QLatin1String(prt);
            info.RepTemplates = QLatin1String(rep);
            info.Save(store, -1, false);
        };
        save("REG_A", "MOVIES", "SF_REG", "PF_REG", "RT_REG");
        // A register that exists but has nothing to lend, as opposed to one that is not known at
        // all.
        save("REG_EMPTY", "MOVIES", "", "", "");
        save("DOG_TF", "G_DOG", "", "", "");
        save("NAKL_TF", "MOVIES", "", "", "");
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        // Cleared together with setting the store name, so the manager does not go on treating an
        // earlier list as loaded.
        GetTfMan()->ListLoaded = false;
    }
    // Adds a place to the array and returns it as the array finds it under GROUP@NAME. `base`
    // gives the place a different base name from its own, which the key-place test uses for
    // NOM_DOC built on DOC_NOM; when it is empty the two are the same.
    TMesto* AddPlace(TMasOb& array, const QString& group, const QString& name, const QString& base = {})
    {
        auto* place = new TMesto(TMName(base.isEmpty() ? name : base, name, name, name, group, QString(), QString()), 0, 0);
        array.AddMesto(place);
        return array.FindMesto(group + u'@' + name);
    }

    RecordingDocServices services;

private:
    TReeKeyPlaceSteps savedSteps_;
    TDocServices* previousServices_ = nullptr;
};

TEST_P(ReeDocTest, TheFormNamesOfADocumentTypeTakePrecedenceAndTheRegisterFillsWhatIsMissing)
{
    // A row gives the three names before the call, the three sources passed in, and the three
    // names and the result afterwards. The sources are a "screen;printed" pair, a report text and
    // the alias of a register.
    struct Case {
        const char* name;
        const char *scr, *prt, *rep;  // the description before
        const char *pair, *report, *registerAlias;
        const char *wantScr, *wantPrt, *wantRep;
        int result;
        bool noAlias = false;
    };
    // The result is 1 whenever the register was consulted, even if it had nothing to give, and 0
    // otherwise. The pair is split at its first semicolon: "SF2;PF2;PF3" gives SF2 and "PF2;PF3".
    // With ";" as report text the templates are emptied first, so RT becomes blank and REG_A then
    // supplies RT_REG.
    const Case cases[] = {
        {"both parts replace both names", "SF", "PF", "RT", "SF2;PF2", "", "", "SF2", "PF2", "RT", 0},
        {"leading semicolon: the printed forms only", "SF", "PF", "RT", ";PF2", "", "", "SF", "PF2", "RT", 0},
        {"trailing semicolon: the screen form only", "SF", "PF", "RT", "SF2;", "", "", "SF2", "PF", "RT", 0},
        {"one name without semicolon changes nothing", "SF", "", "RT", "SF2", "", "", "SF", "", "RT", 0},
        {"blank parts change nothing", "SF", "PF", "RT", "  ;  ", "", "", "SF", "PF", "RT", 0},
        {"later semicolons belong to the printed forms", "", "", "", "SF2;PF2;PF3", "", "", "SF2", "PF2;PF3", "", 0},
        {"report text replaces the templates", "SF", "PF", "RT", "", "RT2", "", "SF", "PF", "RT2", 0},
        {"report text of blanks changes nothing", "SF", "PF", "RT", "", "   ", "", "SF", "PF", "RT", 0},
        {"report text ; empties the templates", "SF", "PF", "RT", "", ";", "", "SF", "PF", "", 0},
        {"report text ; then the register fills them", "SF", "PF", "RT", "", ";", "REG_A", "SF", "PF", "RT_REG", 1},
        {"the register fills every blank name", "", "", "", "", "", "REG_A", "SF_REG", "PF_REG", "RT_REG", 1},
        {"the register fills what the type left", "", "", "", "SF2;", "", "reg_a", "SF2", "PF_REG", "RT_REG", 1},
        {"a blank register name is copied too", "SF", "", "", "", "", "REG_EMPTY", "SF", "", "", 1},
        {"the description's own alias in other case", "", "", "", "", "", "doc_tf", "", "", "", 0},
        {"an unknown register is no error", "", "", "", "", "", "NO_SUCH_TF", "", "", "", 0},
        {"a blank register alias", "", "", "", "", "", "   ", "", "", "", 0},
        {"a description without alias", "", "", "", "", "", "REG_A", "SF_REG", "PF_REG", "RT_REG", 1, true},
        {"every name set: the register is not loaded", "SF", "PF", "", "", "RT2", "REG_A", "SF", "PF", "RT2", 0},
        {"a register the store does not hold gives blanks", "SF", "", "", "", "", "GHOST", "SF", "", "", 1},
    };
    // An entry whose description the store does not hold: loading it fails.
    TTfItem* ghost = GetTfMan()->GetList().Add();
    // The entry is put into the manager's list by hand and marked as not new, so the alias is
    // known although no description was saved. This differs from NO_SUCH_TF, which is not in the
    // list: the first gives result 1, the second 0.
    ghost->TfAlias = QStringLiteral("GHOST");
    ghost->IsNew = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh description per row, because the call changes it in place.
        TTfInfo info;
        info.TfAlias = c.noAlias ? QString() : QStringLiteral("DOC_TF");
        info.ScrForm = QLatin1String(c.scr);
        info.PrtForms = QLatin1String(c.prt);
        info.RepTemplates = QLatin1String(c.rep);
        EXPECT_EQ(ResolveDocFormNames(info, QLatin1String(c.pair), QLatin1String(c.report),
                                      QLatin1String(c.registerAlias)),
                  c.result);
        EXPECT_EQ(info.ScrForm, QLatin1String(c.wantScr));
        EXPECT_EQ(info.PrtForms, QLatin1String(c.wantPrt));
        EXPECT_EQ(info.RepTemplates, QLatin1String(c.wantRep));
    }
    // A register whose description fails to load: the manager's error, the description as it was.
    GetTfMan()->StoreName = QStringLiteral("gone/TFMAN.DAT");
    prompts.Answer(mrNo, QStringLiteral("Не могу открыть файл с описаниями табличных форм"));
    TTfInfo info;
    info.TfAlias = QStringLiteral("DOC_TF");
    info.ScrForm = QStringLiteral("SF");
    EXPECT_THROW(ResolveDocFormNames(info, QStringLiteral("SF2;"), QString(), QStringLiteral("REG_A")),
                 std::exception);
    // The pair "SF2;" would have replaced the screen form, yet SF is still there. The new names
    // must not be written to the description before the register has been loaded, or a failure
    // would leave it half changed.
    EXPECT_EQ(info.ScrForm, QStringLiteral("SF"));
    EXPECT_TRUE(info.PrtForms.isEmpty());
    EXPECT_TRUE(info.RepTemplates.isEmpty());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(ReeDocTest, AMissingPlaceIsToldWithItsTitle)
{
    // Every message has this head, then the title, a colon and line break, and the place name
    // exactly as it was passed in.
    const QString head = QStringLiteral("В массиве общих мест документа\nотсутствует элемент ");
    struct Case {
        const char* place;
        const char* tableType;
        const char16_t* title;
    };
    // The title depends on the letter case and on the table type. DOC@ID has a title of its own
    // but doc@id has none, while doc@nom_d still finds the caption of the standard place.
    // GRIDS@TOV is known for the type REE and not for OCT.
    const Case cases[] = {
        {"DOC@NOM_D", "", u"Основные реквизиты/Номер документа"},
        {"DOC@TYP_D", "OCT", u"Основные реквизиты/Тип документа"},
        {"DOC@ID", "REE", u"Основные реквизиты/Код документа"},
        {"TOV@NAME_D", "", u"Товарный раздел/Поле связи"},
        // Not one of the four: the standard place's caption alone, then "Нет названия".
        {"doc@id", "REE", u"Нет названия"},
        {"doc@nom_d", "", u"Номер документа"},
        {"DOC@DATA_D", "REE", u"Дата документа"},
        {"GRIDS@TOV", "REE", u"Товарный раздел"},
        {"GRIDS@TOV", "OCT", u"Нет названия"},
        {"XYZ@NONE", "", u"Нет названия"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        EXPECT_EQ(NoPlaceMessage(QLatin1String(c.place), QLatin1String(c.tableType)),
                  head + QString::fromUtf16(c.title) + QStringLiteral(":\n") + QLatin1String(c.place));
    }
}

// The mode decides what a missing place leads to: 0 and below return null silently, 1 shows a
// warning and returns null, 2 and above throw. Both an array tied to a table and one without are
// tried, since the table's caption appears in the reaction.
TEST_P(ReeDocTest, APlaceIsFoundOrMissedByTheModeOfReaction)
{
    const QString missing =
        QStringLiteral("В массиве общих мест документа\nотсутствует элемент Основные реквизиты/Код документа:\nDOC@ID");
    TXTable table;
    table.LoadTblAlias(QStringLiteral("MOVIES"));
    TMasOb described;
    // Ties the array to the table, from whose description the caption is taken. The table is
    // loaded but not opened, so the description alone is enough.
    described.SetDataSet(&table);
    AddPlace(described, QStringLiteral("DOC"), QStringLiteral("NOM_D"));
    TMasOb bare;
    for (TMasOb* array : {&described, &bare}) {
        const bool withInfo = array == &described;
        SCOPED_TRACE(withInfo ? "with a description" : "without a description");
        // The prompts gathered so far are counted at the start of each round, because the second
        // array adds to the same list.
        const qsizetype before = prompts.Texts().size();
        if (withInfo) {
            // Mode 2 would throw on a miss, so a place that is there must be returned before the
            // mode matters.
            EXPECT_TRUE(FindMestoChecked(*array, QStringLiteral("DOC@NOM_D"), 2));
        }
        for (int mode : {0, -1, -7}) EXPECT_FALSE(FindMestoChecked(*array, QStringLiteral("DOC@ID"), mode));
        EXPECT_EQ(prompts.Texts().size(), before);
        prompts.Answer(mrOk, QStringLiteral("DOC@ID"));
        EXPECT_FALSE(FindMestoChecked(*array, QStringLiteral("DOC@ID"), 1));
        ASSERT_EQ(prompts.Texts().size(), before + 1);
        EXPECT_EQ(prompts.Texts().last(), missing);
        EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
        // The warning is headed with the table's caption when there is one, and with the
        // application's title for the bare array.
        EXPECT_EQ(prompts.Captions().last(), withInfo ? QStringLiteral("Накладные") : ApplicationTitle());
        for (int mode : {2, 3}) {
            try {
                FindMestoChecked(*array, QStringLiteral("DOC@ID"), mode);
                ADD_FAILURE() << "no exception in mode " << mode;
            } catch (const Exception& e) {
                // An exception has no window caption, so here the table's caption goes in front of
                // the text, followed by a full stop and a line break. The bare array gives the
                // message alone.
                EXPECT_EQ(e.Message(), withInfo ? QStringLiteral("Накладные.\n") + missing : missing);
            }
        }
    }
}

// Compares two look-ups over the same bindings: FindFieldByPlace works on the open dataset and is
// strict about letter case, PlaceFieldName works on the table description and is not.
TEST_P(ReeDocTest, TheFieldOfAPlaceIsMatchedExactlyAndTheTableFieldIgnoringCase)
{
    TXTable table;
    table.LoadTblAlias(QStringLiteral("MOVIES"));
    const QString missingType = QStringLiteral(
        "В массиве общих мест документа\nотсутствует элемент Основные реквизиты/Тип документа:\nDOC@TYP_D");
    // Closed: the description binds the element, the field is not open.
    EXPECT_FALSE(FindFieldByPlace(table, QStringLiteral("DOC@TYP_D"), 0));
    // A closed table counts as a missing place, so mode 2 throws here although the description
    // does bind DOC@TYP_D.
    EXPECT_THROW(FindFieldByPlace(table, QStringLiteral("DOC@TYP_D"), 2), Exception);
    table.Open();
    TField* type = FindFieldByPlace(table, QStringLiteral("DOC@TYP_D"), 2);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->FieldName().toUpper(), QStringLiteral("TYP_D"));
    // Lower case is another element to the dataset look-up.
    EXPECT_FALSE(FindFieldByPlace(table, QStringLiteral("doc@typ_d"), 0));
    EXPECT_FALSE(FindFieldByPlace(table, QStringLiteral("doc@typ_d"), -3));
    const qsizetype before = prompts.Texts().size();
    prompts.Answer(mrOk, QStringLiteral("doc@typ_d"));
    EXPECT_FALSE(FindFieldByPlace(table, QStringLiteral("doc@typ_d"), 1));
    ASSERT_EQ(prompts.Texts().size(), before + 1);
    // Unlike the search in an array tied to a table, this look-up heads its warning with the
    // application's title even though the table has a caption.
    EXPECT_EQ(prompts.Captions().last(), ApplicationTitle());
    try {
        // A place that is neither bound nor standard: the message falls back on the text for a
        // missing title.
        FindFieldByPlace(table, QStringLiteral("DOC@ID_X"), 2);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("В массиве общих мест документа\nотсутствует элемент Нет названия:\nDOC@ID_X"));
    }
    // Closed again to read the message for a known place whose field is not open. It is the same
    // text as for a place that does not exist.
    table.Close();
    try {
        FindFieldByPlace(table, QStringLiteral("DOC@TYP_D"), 2);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), missingType);
    }

    // The table field: letter case ignored.
    EXPECT_EQ(PlaceFieldName(table.TblInfo(), QStringLiteral("doc@typ_d")).toUpper(), QStringLiteral("TYP_D"));
    EXPECT_EQ(PlaceFieldName(table.TblInfo(), QStringLiteral("OSN@N_OSN")).toUpper(), QStringLiteral("N_OSN"));
    const QString noField = QStringLiteral("Нет поля таблицы, соответствующего\nэлементу массива с именем 'OSN@NONE'");
    try {
        PlaceFieldName(table.TblInfo(), QStringLiteral("OSN@NONE"));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Таблица:  MOVIES\n") + noField);
    }
    // A description without any name leaves out the line that names the table, so the message is
    // the bare text.
    TTblInfo anonymous;
    try {
        PlaceFieldName(anonymous, QStringLiteral("OSN@NONE"));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), noField);
    }
    try {
        RaiseNoFieldAlias(QStringLiteral("MOVIES"), QStringLiteral("DOK_ID"));
        ADD_FAILURE();
    } catch (const Exception& e) {
        // Two blanks after the colon, as the table layer has always written it.
        EXPECT_EQ(e.Message(), QStringLiteral("Таблица:  MOVIES\nНет поля с псевдонимом 'DOK_ID'"));
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

// Until documents are added through their screen forms, the new-record button of a register
// appends a row as in any table form.
TEST_P(ReeDocTest, TheNewRecordButtonOfARegisterAppendsARowUntilItsStepIsSet)
{
    // This test uses the database fixture, which does not look after the handler steps, so it
    // saves them, starts the handlers and puts everything back itself.
    const TReeHandlerSteps saved = ReeHandlerSteps();
    InitReeHandlers();
    RegisterReeTfCom();
    TXTable table;
    table.LoadTblAlias(QStringLiteral("MOVIES"));
    table.Open();
    std::unique_ptr<TTfCom> window = TTfCom::CreateClone(*ReeTfCom());
    window->Table = &table;
    // No step is set yet, so the event falls back on appending a row, seen as the change to the
    // insert state.
    window->OnPlusRecord(*window);
    EXPECT_EQ(table.State(), dsInsert);
    // Back to the browse state, so that the check after the next click can tell a call of the step
    // alone from one that also appended a row.
    table.Cancel();
    int steps = 0;
    ReeHandlerSteps().PlusRecord = [&](TTfREE&, TTfCom&) { ++steps; };
    window->OnPlusRecord(*window);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(table.State(), dsBrowse);
    // The table is a local of the test and is still in use, so the clone lets go of it before it
    // is destroyed.
    window->Table = nullptr;
    window.reset();
    DoneReeHandlers();
    ReeHandlerSteps() = saved;
}

TEST_P(ReeDocTest, TheLinkPlaceNamesAreThreeFamiliesOfFive)
{
    // The lists follow the order of TLinkRow, since a row number is turned straight into that
    // enumeration below: type, number, identifier, date after the group name. The identifier of
    // the basis is plain ID, not ID_OSN as the table field is called.
    const std::map<TLinkFamily, QStringList> names = {
        {TLinkFamily::Contract, {"DOG", "T_DOG", "N_DOG_M", "ID_DOG", "D_DOG"}},
        {TLinkFamily::Basis, {"OSN", "T_OSN", "N_OSN", "ID", "D_OSN"}},
        {TLinkFamily::Linked, {"DOCUM", "DOC_TYPE", "DOC_NOM", "DOC_ID", "DOC_DATE"}},
    };
    for (const auto& [family, rows] : names)
        for (int r = 0; r < kLinkRowCount; ++r) EXPECT_EQ(LinkPlaceNames(family, TLinkRow(r)), rows[r]);
}

// The key restriction of the document table and what opening a new document of it refreshes
// and locks.
TEST_P(ReeDocTest, TheKeyPlacesOfARestrictedTableAreRefreshedFromTheOwnerAndLocked)
{
    // A row sets the key fields of the restriction and the type of the owner's document, then
    // gives what RefreshKeyFieldPlaces writes and asks and what LockKeyFieldPlaces disables.
    struct Case {
        const char* name;
        QStringList keys;         // fields of the restriction
        int ownerType;            // 0: no owner grid
        QStringList refreshed;    // places written, as GROUP@NAME=value
        QStringList disabled;     // the controls disabled, in order of the array
        QStringList calls;        // the partner and personnel checks
        bool noValues = false;    // the key fields are named, no value is given
    };
    const QString date = QStringLiteral("15.04.2024");
    // A key on one basis field brings in the related ones: N_OSN also locks T_OSN, and D_OSN locks
    // both, whereas T_OSN locks only itself. With an owner grid, N_OSN copies the owner's type,
    // number, identifier and date; for the contract, type 9, the DOG places receive them too.
    // Without an owner nothing is copied, but the locks still apply.
    const Case cases[] = {
        {"no restriction", {}, 5, {}, {}, {}},
        {"key fields without values", {"COD1", "N_OSN"}, 9, {}, {}, {}, true},
        {"only the type", {"TYP_D"}, 5, {}, {"DOC@TYP_D"}, {}},
        {"a partner code", {"COD1"}, 0, {}, {"POL@COD1"}, {"COD1 0 42 POL 2"}},
        {"a personnel number", {"TAB_N"}, 0, {"KAD@TAB_N=T-7"}, {"KAD@TAB_N"}, {"TAB_N 0 T-7 KAD 2"}},
        {"the basis number in a contract's grid", {"N_OSN"}, 9,
         {"OSN@T_OSN=9", "OSN@N_OSN=Д-12 ", "OSN@ID=77", "OSN@D_OSN=" + date,
          "COMM@COMM3=Договор поставки № Д-12", "DOG@T_DOG=9", "DOG@N_DOG_M=Д-12 ", "DOG@ID_DOG=77",
          "DOG@D_DOG=" + date},
         {"OSN@N_OSN", "OSN@T_OSN"}, {}},
        {"the basis of an owner in an ordinary register", {"N_OSN"}, 5,
         {"OSN@T_OSN=5", "OSN@N_OSN=Д-12 ", "OSN@ID=77", "OSN@D_OSN=" + date, "COMM@COMM3=Накладная № Д-12"},
         {"OSN@N_OSN", "OSN@T_OSN"}, {}},
        {"the basis of an owner whose type cannot be read", {"N_OSN"}, 99,
         {"OSN@T_OSN=99", "OSN@N_OSN=Д-12 ", "OSN@ID=77", "OSN@D_OSN=" + date, "COMM@COMM3=Документ № Д-12"},
         {"OSN@N_OSN", "OSN@T_OSN"}, {}},
        {"the basis number without an owner grid", {"N_OSN"}, 0, {}, {"OSN@N_OSN", "OSN@T_OSN"}, {}},
        {"the basis type only", {"T_OSN"}, 0, {}, {"OSN@T_OSN"}, {}},
        {"the basis date", {"D_OSN"}, 0, {}, {"OSN@D_OSN", "OSN@N_OSN", "OSN@T_OSN"}, {}},
        {"a place built on DOC_NOM in a group of its own", {"NOM_DOC"}, 5,
         {"LNK@DOC_TYPE=5", "LNK@DOC_NOM=Д-12 ", "LNK@DOC_ID=77", "LNK@DOC_DATE=" + date},
         {"LNK@DOC_NOM", "LNK@DOC_TYPE", "LNK@NOM_DOC"}, {}},
        {"a field bound to no place", {"PLAIN"}, 5, {}, {"_FIELDS@PLAIN"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.calls.clear();
        TXTable table;
        table.LoadTblAlias(QStringLiteral("MOVIES"));
        table.Open();
        // The new row holds the values for the partner and personnel cases. They are expected in
        // the recorded calls as 42 and T-7, and not as the restriction's own value "1", so they
        // must be read from the row.
        table.Append();
        table.FieldByName(QStringLiteral("COD1")).SetAsInteger(42);
        table.FieldByName(QStringLiteral("TAB_N")).SetAsString(QStringLiteral("T-7"));
        for (int k = 0; k < int(c.keys.size()); ++k) {
            table.RestrictInfo.KeyField[k] = c.keys[k];
            table.RestrictInfo.KeyVal[k] = QStringLiteral("1");
        }
        table.RestrictInfo.NumKeyFields = qint32(c.keys.size());
        // With no values counted the restriction has no effect: the row with named fields but
        // without values expects nothing refreshed, checked or locked.
        table.RestrictInfo.NumKeyVals = c.noValues ? 0 : qint32(c.keys.size());

        TMasOb array;
        array.SetDataSet(&table);
        // The order matters, because the written places are collected by walking this list and
        // compared with the expected list as it stands.
        const QStringList names = {"DOC@TYP_D", "POL@COD1",  "KAD@TAB_N", "OSN@T_OSN",    "OSN@N_OSN",
                                   "OSN@ID",    "OSN@D_OSN", "COMM@COMM3", "DOG@T_DOG",   "DOG@N_DOG_M",
                                   "DOG@ID_DOG", "DOG@D_DOG", "LNK@DOC_TYPE", "LNK@DOC_NOM", "LNK@DOC_ID",
                                   "LNK@DOC_DATE", "_FIELDS@PLAIN"};
        // A map keeps its elements where they are while it grows, so the pointers handed to the
        // places stay valid as more controls are added.
        std::map<QString, FakeControl> controls;
        for (const QString& n : names) AddPlace(array, n.section(u'@', 0, 0), n.section(u'@', 1))->Control = &controls[n];
        // The place is called NOM_DOC but built on DOC_NOM. The key field NOM_DOC is bound to it,
        // and through the base name it must lead to the whole DOC_ family of the same group.
        AddPlace(array, QStringLiteral("LNK"), QStringLiteral("NOM_DOC"), QStringLiteral("DOC_NOM"))->Control =
            &controls[QStringLiteral("LNK@NOM_DOC")];
        TMasOb owner;
        AddPlace(owner, QStringLiteral("DOC"), QStringLiteral("TYP_D"))->Value = TMValue(c.ownerType);
        // The trailing blank is deliberate. The number is copied with it, as "Д-12 ", but the text
        // put together for COMM@COMM3 ends in "Д-12" without it.
        AddPlace(owner, QStringLiteral("DOC"), QStringLiteral("NOM_D"))->Value = TMValue(QStringLiteral("Д-12 "));
        AddPlace(owner, QStringLiteral("DOC"), QStringLiteral("ID"))->Value = TMValue(77);
        AddPlace(owner, QStringLiteral("DOC"), QStringLiteral("DATA_D"))->Value = TMValue(TMDate(date));
        // Stands for the look-up of the grid from which the table was opened. It must be asked
        // about this very table, and returns null for the rows whose owner type is 0.
        ReeKeyPlaceSteps().OwnerGridArray = [&](TXTable& t) -> TMasOb* {
            EXPECT_EQ(&t, &table);
            return c.ownerType ? &owner : nullptr;
        };

        RefreshKeyFieldPlaces(array);
        QStringList written;
        for (const QString& n : names + QStringList{QStringLiteral("LNK@NOM_DOC")}) {
            TMesto* place = array.FindMesto(n);
            // Places left blank are not listed, so any place written without being expected turns
            // up in the comparison.
            if (place->Value.IsBlank()) continue;
            // A date is turned into text through TMDate so that it matches the day.month.year form
            // of `date`; the other values give their own text.
            written << n + u'=' + (place->Value.Type() == vtDate ? TMDate(place->Value).AsText() : place->Value.AsString());
        }
        EXPECT_EQ(written, c.refreshed);
        EXPECT_EQ(services.calls, c.calls);

        // Called after the refresh, in the order used for a new document. The written places were
        // collected before it, so they show the work of the refresh alone.
        LockKeyFieldPlaces(array);
        QStringList disabled;
        for (const auto& [n, control] : controls)
            if (!control.enabled) disabled << n;
        // The controls are walked in the order of the map's keys, so the expected names are sorted
        // to match. The order given in the rows therefore does not count.
        QStringList want = c.disabled;
        want.sort();
        EXPECT_EQ(disabled, want);
        // The controls were declared after the array and are destroyed before it, so the places
        // must not keep pointers to them.
        for (auto& [n, control] : controls) array.FindMesto(n)->Control = nullptr;
        // Drops the appended row, which was never meant to be stored, before the table is
        // destroyed at the end of the round.
        table.Cancel();
    }
}

// Every TEST_P above runs once per database driver, with the driver's name in the test name. The
// ReeHandlerSet tests need no database and run once.
INSTANTIATE_TEST_SUITE_P(Drivers, ReeDocTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
