// The field actions of the card, act and operation forms, called by their exported names over
// the sample enterprise: next and previous card in the same form, the card's operations and
// statements, the conservation box and the operation's lists, printing, the basis document
// and help, each with its refusals.

#include "common/app_exception.h"
#include "config/config_base.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/form_storage.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "fixedassets/default_content_fixture.h"
#include "fixedassets/default_forms.h"
#include "fixedassets/oc_card_form.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_field_actions.h"
#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/stand_in_card.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/print_interpr.h"
#include "tableforms/standard_register.h"
#include "support/scripted_prompts.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <optional>

namespace {

using namespace defaultcontent;

// For texts with Cyrillic letters written as u"" literals; L below reads its bytes as Latin-1, so
// it is right for aliases and place names in plain ASCII and would garble Russian text.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }
QString L(const char* t) { return QLatin1String(t); }

// The form that shows an array, as the actions see it: it records what it is told, and its
// store succeeds (through `store`) or leaves the changes in place.
class TRecordingForm final : public TPlaceNoticeTarget {
public:
    // Each notice is kept as "flag:name", with "-" for a null name. A nameless notice also sets or
    // clears the modified mark, so "0:-" in the list means the form was told it has no changes
    // left; a notice that names a place leaves the mark alone.
    intptr_t PlaceNotice(uint8_t flag, const QString* name) override
    {
        notices << QString::number(flag) + u':' + (name ? *name : QStringLiteral("-"));
        if (!name) modified = flag != 0;
        return 0;
    }
    bool FormViewOnly() const override { return viewOnly; }
    bool FormModified() const override { return modified; }
    // A call with doStore false is counted in commandRuns and touches nothing else. With true the
    // attempt is counted before its outcome is known, so a store that fails still raises stores by
    // one.
    void StoreFormChanges(bool doStore) override
    {
        if (!doStore) {
            ++commandRuns;
            return;
        }
        ++stores;
        // The mark goes down only when a store function is set and returns true. With none set, or
        // with false, the form stays modified, which is how a failed store looks to the action
        // that asked for it.
        if (store && store()) modified = false;
    }
    QStringList notices;
    bool viewOnly = false;
    bool modified = false;
    int stores = 0;
    int commandRuns = 0;
    std::function<bool()> store;
};

// A grid place's control: its activation can be refused.
class TRecordingGrid final : public TMestoControl {
public:
    intptr_t ShowPlaceValue() override { return 0; }
    bool IsPlaceGrid() const override { return true; }
    bool GridActive() const override { return active; }
    // With opens false the grid stays inactive whatever is asked, and no error is raised; the
    // caller learns of the refusal by reading GridActive afterwards.
    void SetGridActive(bool on) override { active = on && opens; }
    void ShowGridInner() override { innerShown = true; }
    QString GridTableAlias() const override { return table; }
    void HideGridStatusPanel() override { statusHidden = true; }
    QString table = QStringLiteral("OC_COMP");
    bool opens = true, active = false, innerShown = false, statusHidden = false;
};

// The common basis-document actions stand in here for the reference books' own.
std::function<void(TF7Info*)> g_commonLookup;
// The exported procedures are plain function pointers and cannot capture anything, so what a test
// wants them to do is passed through these two globals. The functions put here capture the test's
// locals by reference and have to be emptied before that test ends.
std::function<void(TValidInfo*)> g_commonValid;
void CommonLookup(const TFieldActionEnv&, TF7Info* info, TMesto*, TMasOb*)
{
    // An empty std::function throws when called, so without a function set the action does nothing
    // and leaves info as it came.
    if (g_commonLookup) g_commonLookup(info);
}
void CommonValid(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb*)
{
    if (g_commonValid) g_commonValid(info);
}

// Sets up one register table, one working card table and one recording form, and points the shared
// card form state at them. A test calls OpenCard to fill the card and its places, then runs
// actions by their exported names through Valid or Lookup and looks at the register, the places,
// the form's counters and the prompts.
class OCFieldActions : public DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        // The working tables for cards, the moves and the acts are made here in the database under
        // test. The description's ServerKind is set and saved before CreateTable, because the
        // table object is given no more than the alias and the suite runs on two drivers.
        for (const char* alias : {"OC_NOMTMP", "OC_ZDANTMP", "OC_MOVES", "OC_AKT"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), {});
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        // The previous bases are kept and put back in TearDown. The new ones belong to bases_ and
        // die with the fixture, so leaving them installed would give later tests a dangling
        // pointer.
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
        RegisterOCComponents();
        LoadOCGroupList();
        // A copy of all the seams as they were before the test. Tests put lambdas over their own
        // locals into them, and TearDown assigns this copy back so that none of those lambdas
        // outlives its test.
        savedSeams_ = OCCardSeams();
        state = OCCardFormState();
        reg.SetTblAlias(QStringLiteral("OC_NOM"));
        reg.Open();
        // The register and the calling table are the same object, so a move made by an action
        // through either pointer shows in RegCod().
        state->RegTable = &reg;
        state->CallerTable = &reg;
        state->RegAlias = QStringLiteral("OC_NOM");
        standIn.emplace(*state);
        // Takes the place of the card form's reload: it counts the call, reads from the register
        // whether the card is new and which code it has, and fills the working table again. On a
        // row being inserted the code is 0, since the row has no stored card yet.
        standIn->reload = [this] {
            TOCCardFormState& s = *state;
            ++reloads;
            s.NewCard = reg.State() == dsInsert;
            s.CardCod = s.NewCard ? 0 : reg.FieldByName(QStringLiteral("COD")).AsInteger();
            PrepareCardTable(s, card);
        };
        // The flag is shared by the whole process, so a test that ended with it set would
        // otherwise change the next one's start.
        SetOCBasisChosen(false);
    }
    void TearDown() override
    {
        standIn.reset();
        OCCardSeams() = savedSeams_;
        // The state is still null when SetUp stopped early on a failed assertion, and TearDown
        // runs even then. Otherwise the state outlives the fixture, so its pointers to the places,
        // the card table and the grid are cleared before those objects go.
        if (state) {
            state->Open = false;
            state->Places = nullptr;
            state->CardTable = nullptr;
            state->MoveGrid = nullptr;
        }
        // The array was loaded over the card table, so it is freed before that table is closed.
        places.reset();
        card.Close();
        reg.Close();
        FreeOCComponents();
        FreeOCGroupList(true);
        SetMBases(previousBases_);
        DropStandardRegister();
        DefaultContentTest::TearDown();
    }

    // The card of the register row in its working table and form, as the card form opens it.
    void OpenCard(int cod)
    {
        // A failed ASSERT here leaves this helper but not the test that called it, so the code in
        // the message is what tells which card was missing.
        ASSERT_TRUE(reg.Locate(QStringLiteral("COD"), Variant(cod))) << cod;
        // The card's group may name a table of its own; a blank name means the common one. Blank
        // gives OC_NOM and the working table OC_NOMTMP, while a group naming OC_ZDAN would give
        // OC_ZDANTMP.
        const QString own = GetOCGroupInfo(reg.FieldByName(QStringLiteral("SUBCOD")).AsInteger(), 0).trimmed();
        state->CardTableAlias = own.isEmpty() ? QStringLiteral("OC_NOM") : own;
        state->CardTfAlias = state->CardTableAlias + QStringLiteral("TMP");
        state->NewCard = false;
        state->CardCod = cod;
        // The same table object serves every card a test opens, and the next card may need another
        // working table, so it is closed before its alias changes.
        card.Close();
        card.SetTblAlias(state->CardTfAlias);
        PrepareCardTable(*state, card);
        // The assignment frees the array of the card opened before. Pointers to its places taken
        // by a test are dead from here on, and state->Places is set to the new array a few lines
        // below.
        places = std::make_unique<TMasOb>();
        places->LoadSmart(&card, 0);
        places->Form = &form;
        state->CardTable = &card;
        state->Places = places.get();
        state->Open = true;
    }
    // Runs a validation action as the forms do, found by its exported name. The info is taken by
    // value and handed back after the action has changed it, so callers read Apply from the
    // result. Exceptions of the action pass through to the test, which checks their text.
    TValidInfo Valid(const char* action, TMesto* place, TMasOb* array, TValidInfo info = TValidInfo())
    {
        // EXPECT does not stop the helper, so the pointer is tested again before the call; a name
        // that is not exported then fails the test instead of crashing it.
        const auto proc = FindExportAs<TValidActionProc>(L(action));
        EXPECT_NE(proc, nullptr) << action;
        if (proc) proc(InitFieldActionEnv(), &info, place, array);
        return info;
    }
    // The lookup counterpart of Valid. The key goes into KeyVariant, which lets a test run one
    // action as a plain F7 or with Shift, Alt or Ctrl and compare what each does.
    TF7Info Lookup(const char* action, TMasOb* array, uint8_t key, TMesto* place = nullptr)
    {
        TF7Info info;
        info.KeyVariant = key;
        const auto proc = FindExportAs<TF7ActionProc>(L(action));
        EXPECT_NE(proc, nullptr) << action;
        if (proc) proc(InitFieldActionEnv(), &info, place, array);
        return info;
    }
    QString Text(TMasOb& array, const char* place)
    {
        TMesto* m = array.FindMesto(L(place));
        return m ? m->ShownText().trimmed() : QStringLiteral("<none>");
    }
    int RegCod() { return reg.FieldByName(QStringLiteral("COD")).AsInteger(); }
    // An array over a table of its own, positioned on the row `where` finds.
    std::unique_ptr<TMasOb> ArrayOver(TXTable& table, const char* alias, const QString& keyField, const Variant& key)
    {
        // The array works over the caller's table, so the table has to live longer than the array.
        // The tests declare the table first, which makes it the later of the two to be destroyed.
        // A key that is not found is reported, and the array is then loaded from whatever row the
        // table is on.
        table.SetTblAlias(L(alias));
        table.Open();
        EXPECT_TRUE(table.Locate(keyField, key)) << alias;
        auto array = std::make_unique<TMasOb>();
        array->LoadSmart(&table, 0);
        return array;
    }

    ScriptedPrompts prompts;
    // Not owned: it points to the shared state that OCCardFormState returns, and stays null until
    // SetUp reaches that call.
    TOCCardFormState* state = nullptr;
    TXTable reg;
    TXTable card;
    TRecordingForm form;
    // Null until OpenCard is called, and replaced by every further call.
    std::unique_ptr<TMasOb> places;
    int reloads = 0;
    // Optional because it can be built only once the state is known, and because TearDown has to
    // end it at a chosen moment, before the saved seams are put back.
    std::optional<TStandInCard> standIn;

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
    TOCCardSeams savedSeams_;
};

// Next and previous go on to the register's next card shown in the same form; with none the
// register returns to the card it was on, and at either end the same card is shown again.
TEST_P(OCFieldActions, NextAndPreviousGoToTheNextCardOfTheSameForm)
{
    struct Case {
        const char* name;
        int from;
        const char* action;
        int to;
    };
    // From 10 the next card is 15, so a plain step to the following row would fail. From 3
    // backwards there are still rows, card 1 among them, and from 2 forwards there are rows up to
    // 21; the action searches through them, finds no card of the same form and has to come back to
    // where it began.
    const Case cases[] = {
        {"the next card", 4, "TOCNextAction", 5},
        {"cards of other forms are passed over", 10, "TOCNextAction", 15},
        {"the previous card", 15, "TOCPrevAction", 10},
        {"no earlier card of the form", 3, "TOCPrevAction", 3},
        {"no later card of the form", 2, "TOCNextAction", 2},
        {"the last row", 21, "TOCNextAction", 21},
        {"the first row", 1, "TOCPrevAction", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The card is opened afresh for every case. The notices and the counter are emptied after
        // that, so what is checked below comes from the action alone.
        OpenCard(c.from);
        form.notices.clear();
        reloads = 0;
        const TValidInfo info = Valid(c.action, places->FindMesto(QStringLiteral("CMD@OC_NEXT")), places.get());
        EXPECT_FALSE(info.Apply);
        EXPECT_EQ(RegCod(), c.to);
        // One reload is expected in every case, also where the register ends on the row it started
        // from: the card is shown again even when there is nowhere to go.
        EXPECT_EQ(reloads, 1);
        EXPECT_EQ(Text(*places, "_FIELDS@COD"), QString::number(c.to));
        // The inventory number is read straight from the database, which shows that the other
        // places were refreshed along with the code.
        EXPECT_EQ(Text(*places, "_FIELDS@INW"), One(QStringLiteral("SELECT INW FROM OC_NOM WHERE COD = %1").arg(c.to)));
        EXPECT_EQ(form.notices.last(), QStringLiteral("0:-"));
        // An action that switches the register's controls off while it searches has to switch them
        // on again, whether or not it found a card.
        EXPECT_FALSE(reg.ControlsDisabled());
        // The working table holds the shown card and nothing else. A reload that added the new
        // card without removing the former one would give 2 here.
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM ") + card.TblInfo().PhysicalName), QStringLiteral("1"));
    }
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
    // A button of a form that is not the card form does nothing.
    TMasOb other;
    // The register's code is remembered because the array below is not the one in the card form's
    // state, and the register must not move for it.
    const int before = RegCod();
    EXPECT_FALSE(Valid("TOCNextAction", nullptr, &other).Apply);
    EXPECT_EQ(RegCod(), before);
}

// A changed card is stored before the register moves; a store that fails or is refused leaves
// the register, the card and the places as they were; a view-only form refuses the store.
TEST_P(OCFieldActions, AChangedCardIsStoredFirstAndAFailedStoreStaysPut)
{
    OpenCard(4);
    ASSERT_TRUE(places->SetValue(QStringLiteral("_FIELDS@PROD_NAME"), TMValue(QStringLiteral("Станок 1К62"))));
    form.modified = true;
    // Writes the places through to the register as the real form would; returning true lets the
    // recording form drop its modified mark.
    form.store = [&] {
        StoreCard(*state, card, *places);
        return true;
    };
    Valid("TOCNextAction", nullptr, places.get());
    EXPECT_EQ(form.stores, 1);
    EXPECT_EQ(One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")), QStringLiteral("Станок 1К62"));
    EXPECT_EQ(RegCod(), 5);
    EXPECT_EQ(Text(*places, "_FIELDS@COD"), QStringLiteral("5"));
    EXPECT_FALSE(form.modified);

    // The store fails: nothing moves and nothing is reloaded.
    ASSERT_TRUE(places->SetValue(QStringLiteral("_FIELDS@PROD_NAME"), TMValue(QStringLiteral("Не сохранится"))));
    // The mark is set by hand, since the store before cleared it. The attempt that now fails still
    // counts, so stores becomes 2, and the text typed into the place must survive.
    form.modified = true;
    form.store = [] { return false; };
    reloads = 0;
    Valid("TOCNextAction", nullptr, places.get());
    EXPECT_EQ(form.stores, 2);
    EXPECT_EQ(RegCod(), 5);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(Text(*places, "_FIELDS@PROD_NAME"), QStringLiteral("Не сохранится"));
    EXPECT_FALSE(reg.ControlsDisabled());

    // A view-only card form stores nothing.
    form.viewOnly = true;
    try {
        Valid("TOCPrevAction", nullptr, places.get());
        ADD_FAILURE() << "a view-only form stored";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Q(u"У Вас доступ к этой команде только для чтения"));
    }
    // Still 2: the refusal came before the form was asked to store. The form was modified at that
    // point because the failed store had left its mark up.
    EXPECT_EQ(form.stores, 2);
    EXPECT_EQ(RegCod(), 5);
    // Without changes a view-only form moves on.
    form.modified = false;
    Valid("TOCPrevAction", nullptr, places.get());
    EXPECT_EQ(RegCod(), 4);
    // The typed name was dropped with the move and never reached card 5. The places now show card
    // 4 with the name stored in the first part of the test.
    EXPECT_NE(One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 5")), QStringLiteral("Не сохранится"));
    EXPECT_EQ(Text(*places, "_FIELDS@PROD_NAME"), One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")));
}

// A new card being inserted, with nothing entered, is cancelled and the register stays.
TEST_P(OCFieldActions, ANewCardWithoutChangesIsCancelledAndDoesNotMove)
{
    OpenCard(4);
    // The register is put into insert and the state marked as new by hand, while the form stays
    // unmodified. That is the state of a new card in which nothing has been typed.
    reg.Append();
    state->NewCard = true;
    Valid("TOCNextAction", nullptr, places.get());
    EXPECT_EQ(reg.State(), dsBrowse);
    EXPECT_EQ(RegCod(), 4);
    EXPECT_FALSE(state->NewCard);
    EXPECT_EQ(Text(*places, "_FIELDS@COD"), QStringLiteral("4"));
    // The form was told to run its command without storing: StoreFormChanges came once with false
    // and not at all with true. The count of 21 below shows that the cancelled row left nothing in
    // the register.
    EXPECT_EQ(form.stores, 0);
    EXPECT_EQ(form.commandRuns, 1);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_NOM")), QStringLiteral("21"));
}

// The card's operations: the button's place gives the type; a declined store of a new card
// starts nothing; a form that does not open says so.
TEST_P(OCFieldActions, TheOperationButtonsOpenTheirTypeFromTheCard)
{
    OpenCard(4);
    QStringList opened;
    // The seams capture these by reference, so each case only assigns new answers here and the
    // same three functions serve them all.
    bool opens = true, stored = false, saves = true;
    OCCardSeams().OpenCardMoveForm = [&](const QString& type, bool showAsNew) {
        // A request to show the operation as new adds "+new" to the type. No case expects it, so a
        // button that passed true would fail on the text.
        opened << type + (showAsNew ? QStringLiteral("+new") : QString());
        return opens;
    };
    OCCardSeams().MoveStoredFromCard = [&] { return stored; };
    standIn->askSave = [&] { return saves; };
    struct Case {
        const char* name;
        const char* place;
        bool opens, stored, saves;
        const char* opened;
        bool apply;
        QString message;
    };
    // Apply comes back true in two cases: when an operation was stored from the card, and when the
    // user did not let the new card be stored, in which case no form is opened either. An unknown
    // button and a form that fails to open give one message and false.
    const Case cases[] = {
        {"receipt", "OC_CART1", true, false, true, "ПОСТ", false, {}},
        {"commissioning, stored for a card change", "OC_CART2", true, true, true, "ВВОД", true, {}},
        {"disposal", "OC_CART3", true, false, true, "ВЫБ", false, {}},
        {"another button", "OC_CART4", true, false, true, "", false,
         Q(u"Для этой кнопки не предусмотрена обработка\nв задаче ") + ApplicationTitle()},
        {"the new card is not stored", "OC_CART1", true, false, false, "", true, {}},
        {"the form does not open", "OC_CART2", false, false, true, "ВВОД", false, Q(u"Не могу открыть экранную форму...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        // The prompts pile up over all the cases, so each case compares with the count taken
        // before it: the same count when no message is due, one more otherwise.
        const size_t shownBefore = prompts.shown().size();
        opens = c.opens;
        stored = c.stored;
        saves = c.saves;
        // The first name is OC_CART for every button, and the second, taken from the case, is what
        // differs. The type of the operation can therefore follow from the second name alone.
        TMesto button(TMName(QStringLiteral("OC_CART"), L(c.place), {}, {}, QStringLiteral("CMD"), {}, {}), 0, 0);
        if (!c.message.isEmpty()) prompts.Answer(mrOk, c.message);
        const TValidInfo info = Valid("TOC_Cart", &button, places.get());
        EXPECT_EQ(info.Apply, c.apply);
        EXPECT_EQ(opened.join(u','), QString::fromUtf8(c.opened));
        if (c.message.isEmpty()) {
            EXPECT_EQ(prompts.shown().size(), shownBefore);
        } else {
            ASSERT_EQ(prompts.shown().size(), shownBefore + 1);
            EXPECT_EQ(prompts.shown().back().text, c.message);
        }
    }
}

// The conservation box writes CONS; on the group form PRIZNAK and the group's own code. A box
// of a view-only form, or one whose table lacks the field, changes nothing.
TEST_P(OCFieldActions, TheCheckBoxWritesItsMarkOrRefusesAndKeepsTheRow)
{
    TXTable groups;
    std::unique_ptr<TMasOb> group = ArrayOver(groups, "OC_GROUP", QStringLiteral("COD"), Variant(31));
    TMesto* box = group->FindMesto(QStringLiteral("OC@OC_CHECK"));
    ASSERT_NE(box, nullptr);
    struct Case {
        const char* name;
        int before;
        int subcod;
        int priznak;
        const char* kod;
    };
    // Ticking takes 0 to 1 and the code becomes the group's own 31. Unticking with parent 3 gives
    // 3, and with parent 0 there is nothing to take, so the 77 written before the call has to
    // remain.
    const Case cases[] = {
        {"ticked: the group's own code", 0, 3, 1, "31"},
        {"unticked: the parent's code", 1, 3, 0, "3"},
        {"unticked without a parent: the code stays", 1, 0, 0, "77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->Value = TMValue(c.before);
        group->SetValue(QStringLiteral("_FIELDS@SUBCOD"), TMValue(c.subcod));
        group->SetValue(QStringLiteral("_FIELDS@KOD"), TMValue(77));
        // The info is built with the old value and then given the new one, as when a user has just
        // clicked the box.
        TValidInfo info(box->Value);
        info.Value = TMValue(1 - c.before);
        EXPECT_TRUE(Valid("TOC_CheckBox", box, group.get(), info).Apply);
        EXPECT_EQ(groups.FieldByName(QStringLiteral("PRIZNAK")).AsInteger(), c.priznak);
        EXPECT_EQ(Text(*group, "_FIELDS@KOD"), QLatin1String(c.kod));
        // Drops the edit the action began, so the next case starts from the stored row and nothing
        // of this one is written.
        groups.Cancel();
    }

    // A card's box: CONS.
    OpenCard(4);
    TMesto* cons = places->FindMesto(QStringLiteral("OC@OC_CHECK"));
    ASSERT_NE(cons, nullptr);
    // No new value is passed in the info this time. The mark of 1 expected in CONS is the opposite
    // of the place's own 0.
    cons->Value = TMValue(0);
    EXPECT_TRUE(Valid("TOC_CheckBox", cons, places.get()).Apply);
    EXPECT_EQ(card.FieldByName(QStringLiteral("CONS")).AsInteger(), 1);
    // The row has to be back in browse here, or the check that a refused action did not begin an
    // edit would prove nothing.
    card.Cancel();

    // Refused: the place and the row keep their values.
    form.viewOnly = true;
    EXPECT_THROW(Valid("TOC_CheckBox", cons, places.get()), Exception);
    EXPECT_EQ(card.State(), dsBrowse);
    EXPECT_EQ(cons->AsInteger(), 0);
    form.viewOnly = false;
    // This box names the field CONS but is used with an array over OC_AKT, which has no such
    // field. The message must name it, and the place must keep its 0.
    TMesto foreign(TMName(QStringLiteral("OC_CHECK"), QStringLiteral("OC_CHECK"), QStringLiteral("CONS"), {}, QStringLiteral("OC"), {}, {}),
                   0, 0);
    foreign.Value = TMValue(0);
    TXTable acts;
    acts.SetTblAlias(QStringLiteral("OC_AKT"));
    acts.Open();
    // Gives the empty table a row to write to, so the refusal comes from the missing field and not
    // from the lack of a row.
    acts.Append();
    TMasOb actArray;
    actArray.LoadSmart(&acts, 0);
    TValidInfo refused;
    try {
        Valid("TOC_CheckBox", &foreign, &actArray, refused);
        ADD_FAILURE() << "a table without CONS took the mark";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("CONS"))) << e.what();
    }
    EXPECT_EQ(foreign.AsInteger(), 0);
    acts.Cancel();
}

// The operation's lists write the choice the user made into LEADER and C_CHANGE.
TEST_P(OCFieldActions, TheComboBoxesWriteTheNewChoice)
{
    TXTable moves;
    std::unique_ptr<TMasOb> move = ArrayOver(moves, "OC_MOVE", QStringLiteral("COD"), Variant(4));
    move->Form = &form;
    // Each place goes with the field it must write. The place holds the old text and the info the
    // new one, so an action that wrote the place's present value would be caught.
    for (const auto& [place, field] : {std::pair{"OC@OC_COMBO", "LEADER"}, std::pair{"OC@OC_COMBO1", "C_CHANGE"}}) {
        SCOPED_TRACE(place);
        TMesto* combo = move->FindMesto(L(place));
        ASSERT_NE(combo, nullptr);
        combo->Value = TMValue(QStringLiteral("Старое"));
        TValidInfo info(combo->Value);
        info.Value = TMValue(QStringLiteral("Новое"));
        EXPECT_TRUE(Valid("TOC_ComboBox", combo, move.get(), info).Apply);
        // The action opens the row for editing and leaves posting to others, which is why the
        // Cancel below is enough to undo it.
        EXPECT_EQ(moves.State(), dsEdit);
        EXPECT_EQ(moves.FieldByName(L(field)).AsString().trimmed(), QStringLiteral("Новое"));
        moves.Cancel();
    }
    form.viewOnly = true;
    TValidInfo info;
    info.Value = TMValue(QStringLiteral("Новое"));
    EXPECT_THROW(Valid("TOC_ComboBox", move->FindMesto(QStringLiteral("OC@OC_COMBO")), move.get(), info), Exception);
    EXPECT_EQ(moves.State(), dsBrowse);
}

// The group code of an act gives the group's rate; the typed code is an integer or nothing.
TEST_P(OCFieldActions, TheActsGroupCodeIsBoundAsAnInteger)
{
    // The groups' description carries the rate.
    Run(QStringLiteral("UPDATE OC_GROUP SET VOCCT = 12.5 WHERE COD = 31"));
    Run(QStringLiteral("UPDATE OC_GROUP SET VOCCT = 20 WHERE COD = 5"));

    // This array has no table behind it. The action goes by the table alias in TableInfo, and the
    // one place added is where the rate is shown.
    TMasOb act;
    act.TableInfo.Alias = QStringLiteral("OC_AKT");
    act.AddMesto(new TMesto(TMName(QStringLiteral("PLTEXT"), QStringLiteral("OC_VOCCT"), QStringLiteral("VOCCT"), {}, QStringLiteral("OC_DOK"), {}, {}),
                            0, 0));
    struct Case {
        const char* name;
        TMValue typed;
        const char* rate;
    };
    // The text "31" and the number 5 both find their groups. "5 OR 1=1" pasted into a query would
    // match every group, and reading just its leading 5 would give 20; either would replace the
    // "keep" that has to stay.
    const Case cases[] = {
        {"a typed code", TMValue(QStringLiteral("31")), "12.5"},
        {"an integer", TMValue(5), "20"},
        {"SQL in the code", TMValue(QStringLiteral("5 OR 1=1")), "keep"},
        {"a text", TMValue(QStringLiteral("пять")), "keep"},
        {"a code without a group", TMValue(QStringLiteral("999")), "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        act.SetValue(QStringLiteral("OC_DOK@OC_VOCCT"), TMValue(QStringLiteral("keep")));
        TValidInfo info;
        info.Value = c.typed;
        // The typed code is accepted in all five cases; a code that finds no group leaves the rate
        // as it was and is not refused.
        EXPECT_TRUE(Valid("TOCSubcodValidaction", nullptr, &act, info).Apply);
        EXPECT_EQ(Text(act, "OC_DOK@OC_VOCCT"), QLatin1String(c.rate));
    }
    // Another table's array is left alone.
    act.TableInfo.Alias = QStringLiteral("OC_MOVE");
    TValidInfo info;
    info.Value = TMValue(31);
    Valid("TOCSubcodValidaction", nullptr, &act, info);
    EXPECT_EQ(Text(act, "OC_DOK@OC_VOCCT"), QStringLiteral("keep"));
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// An act's data reach the operation only when the act is free or the card's own; its
// identifier is bound.
TEST_P(OCFieldActions, AnActsDataAreTransferredOnlyFromAnActOfTheCard)
{
    // The acts differ in COD: 0 is a free act, 4 the card's own, 7 another card's, and the last
    // insert names no COD at all, so that a null has to be treated like a free act.
    Run(QStringLiteral("INSERT INTO OC_AKT (ID, COD, INW) VALUES (1, 0, '01004')"));
    Run(QStringLiteral("INSERT INTO OC_AKT (ID, COD, INW) VALUES (2, 4, '01004')"));
    Run(QStringLiteral("INSERT INTO OC_AKT (ID, COD, INW) VALUES (3, 7, '01007')"));
    Run(QStringLiteral("INSERT INTO OC_AKT (ID, INW) VALUES (4, '01009')"));
    // The first arg fills both places marked %1, the act's identifier and the last digit of the
    // date. Act 2 so gets number 18, the date 2027-01-12 and the sum 2000, and the sum shows later
    // whose data arrived.
    for (int id : {1, 2, 3, 4})
        Run(QStringLiteral("INSERT INTO OC_AKT_PP (ID_AKT, NOMER, DATA, INW, SUMMA) VALUES (%1, '%2', '2027-01-1%1', '01004', %3)")
                .arg(id)
                .arg(id + 16)
                .arg(id * 1000));
    int marks = 0;
    OCCardSeams().MarkActDataTransferred = [&] { ++marks; };
    TXTable moves;
    std::unique_ptr<TMasOb> move = ArrayOver(moves, "OC_MOVE", QStringLiteral("COD"), Variant(4));
    ASSERT_NE(move->FindMesto(QStringLiteral("OSN@ID")), nullptr);
    struct Case {
        const char* name;
        TMValue id;
        const char16_t* refusal;
        const char* cost;
    };
    // Act 3 exists but is refused for its COD of 7. The text with SQL is refused earlier and with
    // another message, since it is no identifier at all.
    const Case cases[] = {
        {"a free act", TMValue(1), nullptr, "1000"},
        {"the card's own act", TMValue(2), nullptr, "2000"},
        {"an act of no card", TMValue(4), nullptr, "4000"},
        {"an act of another card", TMValue(3), u"Указанный акт уже закреплен за другим основным средством!", "keep"},
        {"an identifier with SQL", TMValue(QStringLiteral("1 OR 1=1")), u"Не могу определить идентификатор данного документа!", "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marks = 0;
        move->SetValue(QStringLiteral("OSN@ID"), c.id);
        // The cost is preset in every case, so a refusal that came after some data had been
        // written would show as a lost "keep".
        move->SetValue(QStringLiteral("_FIELDS@E_CTOIM"), TMValue(QStringLiteral("keep")));
        try {
            TransferActData(QStringLiteral("ПОСТ"), *move, false);
            // Both ways out are checked against the case: getting here with a refusal expected is
            // a failure, and so is an exception where none was expected.
            EXPECT_EQ(c.refusal, nullptr) << "accepted";
        } catch (const Exception& e) {
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_EQ(e.Message(), Q(c.refusal));
        }
        // The amount is shown with decimals and perhaps with spaces between thousands; both are
        // removed to compare the digits. The text "keep" contains neither and passes through
        // unchanged.
        EXPECT_EQ(Text(*move, "_FIELDS@E_CTOIM").remove(QStringLiteral(".00")).remove(u' '), QLatin1String(c.cost));
        EXPECT_EQ(marks, c.refusal ? 0 : 1);
    }
    // An operation form without the basis identifier.
    TMasOb bare;
    bare.TableInfo.Alias = QStringLiteral("OC_MOVE");
    // The array has a place, but not OSN@ID. A missing identifier must give the same message as
    // one that cannot be read.
    bare.AddMesto(new TMesto(TMName(QStringLiteral("PLTEXT"), QStringLiteral("X"), {}, {}, QStringLiteral("_FIELDS"), {}, {}), 0, 0));
    try {
        TransferActData(QStringLiteral("ПОСТ"), bare, false);
        ADD_FAILURE() << "no identifier";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Q(u"Не могу определить идентификатор данного документа!"));
    }
}

// The basis-document actions check the operation first, then call the common actions by name;
// without them each says so. A plain F7 that chose a document sets the basis-chosen flag.
TEST_P(OCFieldActions, TheBasisActionsCheckTheOperationAndCallTheCommonOnes)
{
    TXTable moves;
    std::unique_ptr<TMasOb> move = ArrayOver(moves, "OC_MOVE", QStringLiteral("COD"), Variant(4));
    const QString fromCard = Q(u"Произошла ошибка при переносе данных из карточки.\n");
    QStringList expected;
    // Queues the answer to a message and notes its text in one step. The order of these calls is
    // therefore the order in which the messages must appear.
    const auto expect = [&](const QString& text) {
        prompts.Answer(mrOk, text);
        expected << text;
    };
    OpenCard(4);
    move->SetValue(QStringLiteral("_FIELDS@OPER_TYPE"), TMValue(QString()));
    expect(fromCard + Q(u"Укажите, пожалуйста, тип операции!"));
    // The same fault is told in two ways: the action used from the card puts the line about the
    // card before it, the lookup below gives the plain text.
    Lookup("TOCN_osnAltaction", move.get(), sfShiftF7);
    expect(Q(u"Укажите, пожалуйста, тип операции!"));
    Lookup("TOCOsnNumSpraction", move.get(), sfF7);
    move->SetValue(QStringLiteral("_FIELDS@OPER_TYPE"), TMValue(QStringLiteral("ПОСТ")));
    // A second table over the moves, left in insert, plays the card's grid with an operation not
    // yet stored. The state's pointer to it is cleared again below, because later steps need a
    // card without such an operation.
    TXTable inserting;
    inserting.SetTblAlias(QStringLiteral("OC_MOVE"));
    inserting.Open();
    inserting.Append();
    state->MoveGrid = &inserting;
    expect(fromCard + Q(u"Сначала сохраните операцию в карточке"));
    Lookup("TOCN_osnAltaction", move.get(), sfShiftF7);
    inserting.Cancel();
    state->MoveGrid = nullptr;
    // These messages can be seen only where the program has no common action registered under that
    // name; otherwise the block is passed over and expected stays shorter.
    if (!FindExport(QStringLiteral("TN_osnAltaction"))) {
        expect(fromCard + Q(u"Эта операция в данном модуле не предусмотрена!"));
        Lookup("TOCN_osnAltaction", move.get(), sfAltF7);
        expect(Q(u"Эта операция в данном модуле не предусмотрена!"));
        Lookup("TOCOsnNumSpraction", move.get(), sfF7);
        // Set first so that the clearing can be seen: the flag must be down afterwards even though
        // the common validation could not be run.
        SetOCBasisChosen(true);
        expect(Q(u"Произошла ошибка при переносе данных в карточку.\nЭта операция в данном модуле не предусмотрена!"));
        Valid("TOsnOCNumValidaction", nullptr, move.get());
        EXPECT_FALSE(OCBasisChosen());
    }
    // The common actions stand in for the documents' own ones, which come back afterwards.
    struct TStandIns {
        std::vector<std::pair<QString, TExportProc>> real;
        // The own action is unregistered before the replacement is registered under the same name,
        // and is remembered for the destructor. It is null when there was none, and then nothing
        // is registered again at the end.
        void Take(const char* name, TExportProc fake)
        {
            const QString n = QLatin1String(name);
            TExportProc own = FindExport(n);
            if (own) UnregisterExport(n, own);
            RegisterExport(n, fake);
            real.emplace_back(n, own);
        }
        ~TStandIns()
        {
            for (const auto& [name, own] : real) {
                UnregisterExport(name, FindExport(name));
                if (own) RegisterExport(name, own);
            }
        }
    } standIns;
    // The register keeps procedures under one general pointer type and the caller casts back to
    // the action's type. The replacements must therefore have exactly the signature of a lookup or
    // a validation.
    standIns.Take("TN_osnAltaction", reinterpret_cast<TExportProc>(&CommonLookup));
    standIns.Take("TOsnNumSpraction", reinterpret_cast<TExportProc>(&CommonLookup));
    standIns.Take("TOsnNumValidaction", reinterpret_cast<TExportProc>(&CommonValid));
    EXPECT_EQ(prompts.Texts(), expected);
    EXPECT_FALSE(OCBasisChosen());

    // With the common actions: Shift+F7 sets the card's grids up and marks the basis as taken
    // over from the card; a plain F7 that chose sets the flag, one that did not leaves it.
    int setups = 0, taken = 0;
    OCCardSeams().SetupCardMoveGrids = [&](TOCCardFormState&) { ++setups; };
    OCCardSeams().MarkBasisTakenFromCard = [&] { ++taken; };
    bool choose = false;
    g_commonLookup = [&](TF7Info* info) { info->Apply = choose; };
    Lookup("TOCN_osnAltaction", move.get(), sfShiftF7);
    // Choose is still false here, so the grids are set up and the mark made even though the common
    // action did not report a choice. Ctrl+F7 below leaves the count of marks at 1.
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(taken, 1);
    Lookup("TOCN_osnAltaction", move.get(), sfCtrlF7);
    EXPECT_EQ(taken, 1);
    Lookup("TOCOsnNumSpraction", move.get(), sfF7);
    EXPECT_FALSE(OCBasisChosen());
    choose = true;
    // Choosing is not enough: the key has to be the plain F7. With Alt the flag stays down, and
    // the next call, differing in the key alone, sets it.
    Lookup("TOCOsnNumSpraction", move.get(), sfAltF7);
    EXPECT_FALSE(OCBasisChosen());
    Lookup("TOCOsnNumSpraction", move.get(), sfF7);
    EXPECT_TRUE(OCBasisChosen());
    // The validation runs the common one and clears the flag; a basis that is not an act asks
    // nothing.
    int validations = 0;
    g_commonValid = [&](TValidInfo*) { ++validations; };
    Valid("TOsnOCNumValidaction", nullptr, move.get());
    EXPECT_EQ(validations, 1);
    EXPECT_FALSE(OCBasisChosen());
    EXPECT_EQ(prompts.Texts(), expected);

    // A basis from the receipt acts' register: after Yes the act's data reach the operation
    // and, for a receipt, the open card; a basis of another register asks nothing, and a
    // view-only form takes nothing.
    TTblInfo types;
    // The directory of document types is created here because the check of a basis goes from its
    // type to the register named in NAME_R: 55 leads to OC_AKT_PP, 56 to OC_MOVE.
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("SPR_DOK"), types));
    types.ServerKind = static_cast<quint8>(Kind());
    GetTblMan()->SaveTblInfo(types, false);
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("SPR_DOK"));
        t.CreateTable(false, true);
    }
    Run(QStringLiteral("INSERT INTO SPR_DOK (TIP, NAME_D, NAME_R) VALUES (55, 'Акт приемки', 'OC_AKT_PP')"));
    Run(QStringLiteral("INSERT INTO SPR_DOK (TIP, NAME_D, NAME_R) VALUES (56, 'Прочий документ', 'OC_MOVE')"));
    Run(QStringLiteral("INSERT INTO OC_AKT (ID, COD, INW) VALUES (9, 0, '01004')"));
    Run(QStringLiteral("INSERT INTO OC_AKT_PP (ID_AKT, NOMER, DATA, INW, SUMMA) VALUES (9, '25', '2027-01-19', '01004', 9000)"));
    int marks = 0;
    OCCardSeams().MarkActDataTransferred = [&] { ++marks; };
    ASSERT_NE(move->FindMesto(QStringLiteral("OSN@T_OSN")), nullptr);
    move->SetValue(QStringLiteral("OSN@ID"), TMValue(9));
    move->SetValue(QStringLiteral("OSN@T_OSN"), TMValue(56));
    // Every validation clears the flag, so it is raised before each of the three. Here the
    // identifier is already that of act 9, and it is the type 56 alone that keeps its data from
    // being taken.
    SetOCBasisChosen(true);
    Valid("TOsnOCNumValidaction", nullptr, move.get());
    EXPECT_EQ(marks, 0);
    move->SetValue(QStringLiteral("OSN@T_OSN"), TMValue(55));
    SetOCBasisChosen(true);
    prompts.Answer(mrYes, Q(u"Перенести данные из документа?"));
    expected << Q(u"Перенести данные из документа?");
    Valid("TOsnOCNumValidaction", nullptr, move.get());
    EXPECT_EQ(marks, 1);
    // The sum 9000 reaches both the operation and the open card, as the operation's type was set
    // to ПОСТ above.
    EXPECT_EQ(move->GetMesto(QStringLiteral("_FIELDS@E_CTOIM")).AsFloat(), 9000.0);
    EXPECT_EQ(places->GetMesto(QStringLiteral("_FIELDS@CTOIM")).AsFloat(), 9000.0);
    // The operation's array had no form until now. With a view-only one the refusal is the only
    // new message, so it comes before the question, and the marks stay at 1.
    move->Form = &form;
    form.viewOnly = true;
    SetOCBasisChosen(true);
    expect(Q(u"Произошла ошибка при переносе данных в карточку.\nУ Вас доступ к этой команде только для чтения"));
    Valid("TOsnOCNumValidaction", nullptr, move.get());
    EXPECT_EQ(marks, 1);
    EXPECT_FALSE(OCBasisChosen());
    EXPECT_EQ(prompts.Texts(), expected);
    // The functions refer to locals of this test and must not be left in the globals.
    g_commonLookup = nullptr;
    g_commonValid = nullptr;
}

// The card's statements show their query with the card's code and number in the title; the
// description keeps its own title after.
TEST_P(OCFieldActions, TheStatementsShowTheCardsRowsUnderItsNumber)
{
    OpenCard(4);
    QStringList shown;
    auto saved = QueryWindows().TestQuery;
    // Replaces the query window and notes what it would have been given: the alias, the title, the
    // first parameter, which is the card's code, and whether the question for parameters is
    // skipped.
    QueryWindows().TestQuery = [&](TQueryInfo& info, bool skipAsk) {
        shown << info.Name + u'|' + info.Caption + u'|' + info.Params.GetItem(0)->Value + (skipAsk ? QStringLiteral("|skip") : QString());
        return true;
    };
    const QString caption = QueryMan().FindQuery(QStringLiteral("OC_AMNOM"))->Caption;
    // All three buttons share the first name OC_AMVED, and the query follows from the second:
    // OC_AMVED leads to OC_AMNOM, OC_PEREOC to OC_PONOM and OC_NAL_V to OC_NAL_Q.
    for (const char* place : {"OC_AMVED", "OC_PEREOC", "OC_NAL_V"}) {
        TMesto button(TMName(QStringLiteral("OC_AMVED"), L(place), {}, {}, QStringLiteral("CMD"), {}, {}), 0, 0);
        Valid("TOC_AmortVed", &button, places.get());
    }
    EXPECT_EQ(shown, (QStringList{Q(u"OC_AMNOM|Амортизационная ведомость для карточки : 01004|4|skip"),
                                  Q(u"OC_PONOM|Ведомость переоценки для карточки : 01004|4|skip"),
                                  Q(u"OC_NAL_Q|Налоговая ведомость для карточки : 01004|4|skip")}));
    EXPECT_EQ(QueryMan().FindQuery(QStringLiteral("OC_AMNOM"))->Caption, caption);
    // The statement's rows are the card's amortisation months.
    std::unique_ptr<TQuery> rows = OpenQueryByAlias(QStringLiteral("OC_AMNOM"));
    SetParamValues(*rows, nullptr, {QStringLiteral("1")});
    rows->Open();
    EXPECT_FALSE(rows->Eof());

    TMasOb noCode;
    TMesto button(TMName(QStringLiteral("OC_AMVED"), QStringLiteral("OC_AMVED"), {}, {}, QStringLiteral("CMD"), {}, {}), 0, 0);
    prompts.Answer(mrOk, QStringLiteral("'COD'")).Answer(mrOk, QStringLiteral("OC_AMNOM"));
    Valid("TOC_AmortVed", &button, &noCode);
    // A store without the query.
    TempFolder empty;
    {
        TConfigBase store;
        // A store with the right sign and no queries in it. The inner block closes it before the
        // query manager loads the file, and the former path is loaded again afterwards for the
        // tests that follow.
        ASSERT_TRUE(store.Create(empty.File(QStringLiteral("queries.dat"))));
        store.SetSign(2, QStringLiteral("QR"));
    }
    const QString path = QueryMan().Path;
    QueryMan().Path = empty.File(QStringLiteral("queries.dat"));
    QueryMan().Load();
    Valid("TOC_AmortVed", &button, places.get());
    QueryMan().Path = path;
    QueryMan().Load();
    QueryWindows().TestQuery = saved;
    EXPECT_EQ(prompts.Texts(), (QStringList{Q(u"В таблице групп должно быть поле с псевдонимом 'COD'"), Q(u"Нет запроса с псевдонимом OC_AMNOM")}));
    // Neither refusal got as far as the query window.
    EXPECT_EQ(shown.size(), 3);
}

// Help opens the form's topic by its table; a form without one says so.
TEST_P(OCFieldActions, HelpOpensTheTopicOfTheFormsTable)
{
    QList<int> opened;
    TOCTargetRun saved = SetOCTarget(TOCTarget::Help, [&](const TOCTargetArgs& args) {
        opened << args.Number;
        return true;
    });
    // The alias of the form's table picks the topic; the card forms go by their working tables,
    // hence the TMP endings.
    const std::pair<const char*, int> cases[] = {{"OC_NOMTMP", 1981}, {"OC_ZDANTMP", 1982}, {"OC_PSTMP", 1983},
                                                 {"OC_OTHERTMP", 1984}, {"OC_NAKTTMP", 1985}, {"OC_MOVE", 1986}};
    TMasOb array;
    array.AddMesto(new TMesto(TMName(QStringLiteral("PLTEXT"), QStringLiteral("X"), {}, {}, QStringLiteral("_FIELDS"), {}, {}), 0, 0));
    for (const auto& [table, context] : cases) {
        array.TableInfo.Alias = L(table);
        EXPECT_FALSE(Valid("TOc_helpValidaction", nullptr, &array).Apply) << table;
        // Taking the number out leaves the list empty after each form. The check at the end thus
        // covers both a topic opened twice and one opened for the act form.
        EXPECT_EQ(opened.takeLast(), context) << table;
    }
    array.TableInfo.Alias = QStringLiteral("OC_AKT");
    try {
        Valid("TOc_helpValidaction", nullptr, &array);
        ADD_FAILURE() << "the act form has help";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Q(u"Для данной формы операция не предусмотрена!"));
    }
    EXPECT_TRUE(opened.isEmpty());
    SetOCTarget(TOCTarget::Help, saved);
}

// Printing: a form of the table form's list is chosen; a form that is not stored does not
// load, the interpreter says why and each button says so; with an installed engine the form
// goes to the preview.
TEST_P(OCFieldActions, ThePrintButtonsPrintAChosenFormOrSayWhyNot)
{
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    TempFolder folder;
    TConfigBase store;
    ASSERT_TRUE(store.Create(folder.File(QStringLiteral("TFMAN.DAT"))));
    store.SetSign(2, QStringLiteral("TF"));
    store.Close();
    GetTfMan()->StoreName = folder.File(QStringLiteral("TFMAN.DAT"));
    // Makes the manager read its list anew, from the store just created and not from what an
    // earlier test had loaded.
    GetTfMan()->ListLoaded = false;
    // The printed forms of both lists (but OC_CARD_NA, which the card names itself), with a
    // menu file that lists no further files of them.
    ASSERT_TRUE(store.Create(folder.File(QStringLiteral("ADMIN.DAT"))));
    store.SetSign(1, QStringLiteral("ME"));
    store.Close();
    SetMenuFileNameProvider([&] { return folder.File(QStringLiteral("ADMIN.DAT")); });
    // Puts the provider back also when an ASSERT leaves the test early. It is declared after the
    // folder and so runs before the folder goes, which the provider refers to.
    struct TMenuFileBack {
        ~TMenuFileBack() { SetMenuFileNameProvider({}); }
    } menuFileBack;
    ASSERT_TRUE(store.Create(MapDatFilePath(ResolveDatPath(QStringLiteral("TMPLS.DAT")))));
    store.SetSign(1, QStringLiteral("PR"));
    store.Close();
    ASSERT_TRUE(store.Create(MapDatFilePath(ResolveDatPath(QStringLiteral("TBLTYPES.DAT")))));
    store.SetSign(1, QStringLiteral("TT"));
    store.Close();
    for (const char* alias : {"OC_NOM_CARD", "OC_NOM_ACT", "OC_MOVE_CARD", "OC_MOVE_ACT"}) {
        TPWMan::TPWItem form;
        form.Alias = form.Caption = L(alias);
        GetPWMan().SaveItem(7, form, {});
    }
    for (const char* alias : {"OC_NOM", "OC_MOVE"}) {
        TTfInfo tf;
        tf.Item = GetTfMan()->GetList().Add();
        tf.TfAlias = tf.TblAlias = L(alias);
        tf.Title = L(alias);
        // The list is one text parted by semicolons, "OC_NOM_CARD;OC_NOM_ACT" for the first alias.
        // Choice 0 below therefore means the CARD form and choice 1 the ACT form.
        tf.PrtForms = L(alias) + QStringLiteral("_CARD;") + L(alias) + QStringLiteral("_ACT");
        GetTfMan()->SaveInfo(tf, true);
    }
    OpenCard(4);
    // A stored form without a page layout, and a form not stored: each says why, then that it
    // cannot be opened.
    prompts.AnswerChoice(-1).AnswerChoice(1).Answer(mrOk, QStringLiteral("Ошибка открытия шаблона!"));
    prompts.Answer(mrOk, QStringLiteral("OC_NOM_ACT"));
    prompts.Answer(mrOk, QStringLiteral("Ошибка загрузки формы OC_CARD_NA")).Answer(mrOk, QStringLiteral("OC_CARD_NA"));
    prompts.AnswerChoice(0).Answer(mrOk, QStringLiteral("Ошибка открытия шаблона!")).Answer(mrOk, QStringLiteral("OC_MOVE_CARD"));
    // The first call uses the answer -1, no form chosen, and counts as done. The second picks form
    // 1 and gets two messages, and the third names its form itself, so no list is shown. With the
    // choice and two messages of the operation's form below, that makes 1 + 3 + 2 + 3 = 9 prompts.
    EXPECT_TRUE(Valid("TOC_PrintCardOC", nullptr, places.get()).Apply);
    EXPECT_FALSE(Valid("TOC_PrintCardOC", nullptr, places.get()).Apply);
    EXPECT_FALSE(Valid("TOC_PrintCardNA", nullptr, places.get()).Apply);
    // The array's table form gives the list.
    TXTable moves;
    std::unique_ptr<TMasOb> move = ArrayOver(moves, "OC_MOVE", QStringLiteral("COD"), Variant(4));
    // The action finds the list of forms through the table's owner, so the array's table is given
    // one that holds the stored description of OC_MOVE.
    TTfCom com;
    TTfInfo moveForm;
    GetTfMan()->LoadInfo(QStringLiteral("OC_MOVE"), moveForm, false);
    com.Info = &moveForm;
    SetTableOwner(moves, &com);
    EXPECT_TRUE(Valid("TOC_PrintFormOC", nullptr, move.get()).Apply);
    ASSERT_EQ(prompts.shown().size(), 9u) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(prompts.shown()[0].caption, Q(u"Печать документа"));
    EXPECT_EQ(prompts.shown()[3].text, Q(u"Не могу открыть печатную форму OC_NOM_ACT"));
    EXPECT_EQ(prompts.shown()[3].kind, TMsgKind::Warning);
    EXPECT_EQ(prompts.shown()[4].text, Q(u"Ошибка загрузки формы OC_CARD_NA"));
    EXPECT_EQ(prompts.shown()[5].text, Q(u"Не могу открыть печатную форму OC_CARD_NA"));
    EXPECT_EQ(prompts.shown()[8].text, Q(u"Не могу открыть печатную форму OC_MOVE_CARD"));
    // The operation's button gives a plain message where the card's gives a warning, and it
    // returned Apply as true although nothing was printed.
    EXPECT_EQ(prompts.shown()[8].kind, TMsgKind::Plain);

    // An installed engine loads and previews.
    QStringList printed;
    struct TEngine final : TPrintInterprEngine {
        QStringList& out;
        QString alias;
        explicit TEngine(QStringList& o) : out(o) {}
        bool Load(const QString& a, const QString&) override
        {
            alias = a;
            return a != QStringLiteral("OC_CARD_NA");
        }
        int Print(int mode, bool, const QStringList&, bool) override
        {
            out << alias + u':' + QString::number(mode);
            return 1;
        }
    };
    // The engines write into the local list, so the former factory is put back as soon as the one
    // printing has been checked.
    TPrintInterprFactory previous = SetPrintInterprFactory([&](TMasOb*, bool, bool) { return std::make_unique<TEngine>(printed); });
    prompts.AnswerChoice(0);
    Valid("TOC_PrintCardOC", nullptr, places.get());
    EXPECT_EQ(printed, QStringList{QStringLiteral("OC_NOM_CARD:1")});
    SetPrintInterprFactory(previous);
    // The owner is a local declared after the table and is destroyed before it, so the table has
    // to let go of it.
    SetTableOwner(moves, nullptr);
    // A document's form without a type prints nothing.
    TMasOb noType;
    Valid("TOC_PrintFormOC", nullptr, &noType);
    // The nine prompts from before and the one choice made with the engine installed; the array
    // without a type asked nothing.
    EXPECT_EQ(prompts.shown().size(), 10u);
    // The list and the store name point to a folder that vanishes with this test, so the manager
    // is returned to its usual store and told to load again.
    GetTfMan()->GetList().Clear();
    GetTfMan()->ListLoaded = false;
    GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
    SetCurrentUserKindProvider({});
}

// The basis is cleared from the operation; the group's lists open over their place; the
// components grid opens, or says why not.
TEST_P(OCFieldActions, TheBasisIsClearedAndTheGroupsListsAndGridOpen)
{
    TXTable moves;
    std::unique_ptr<TMasOb> move = ArrayOver(moves, "OC_MOVE", QStringLiteral("COD"), Variant(4));
    move->Form = &form;
    move->SetValue(QStringLiteral("OSN@ID"), TMValue(7));
    move->SetValue(QStringLiteral("OSN@OC_N_OSN"), TMValue(QStringLiteral("17")));
    move->SetValue(QStringLiteral("_FIELDS@OPER_COD"), TMValue(3));
    // Setting the places may itself count as a change, so the counter is zeroed here and the 1
    // checked below belongs to the clearing.
    move->Changed = 0;
    Valid("TOC_Clear", nullptr, move.get());
    // The date place was not filled by the test and is still expected blank, as one of the places
    // that describe the basis.
    for (const char* p : {"OSN@ID", "OSN@OC_N_OSN", "_FIELDS@OPER_COD", "OSN@D_OSN"}) EXPECT_TRUE(move->GetMesto(L(p)).Value.IsBlank()) << p;
    EXPECT_EQ(move->Changed, 1);
    EXPECT_TRUE(form.notices.contains(QStringLiteral("1:OSN@ID")));

    // The group form's lists.
    for (const char* m : {"SUB_TABLES", "COMPLECT_GROUP", "OC_COMP", "таблицу!", "таблицу!"}) prompts.Answer(mrOk, QString::fromUtf8(m));
    QStringList lists;
    // Both actions share one window and differ in the tag, 0 for the group's tables and 1 for its
    // components. The operation's array has neither place, so its two calls end in messages and
    // add nothing to the list.
    OCFieldActionWindows().ShowSubTables = [&](TMesto& place, int tag) { lists << place.FullName() + u':' + QString::number(tag); };
    TXTable groups;
    std::unique_ptr<TMasOb> group = ArrayOver(groups, "OC_GROUP", QStringLiteral("COD"), Variant(31));
    Valid("TOCSubject", nullptr, group.get());
    Valid("TOCComplect", nullptr, group.get());
    Valid("TOCSubject", nullptr, move.get());
    Valid("TOCComplect", nullptr, move.get());
    OCFieldActionWindows().ShowSubTables = nullptr;
    EXPECT_EQ(lists, (QStringList{QStringLiteral("_FIELDS@SUB_TABLES:0"), QStringLiteral("_FIELDS@COMPLECT_GROUP:1")}));

    // The components grid.
    TMesto place(TMName(QStringLiteral("OC_CMPLGRID"), QStringLiteral("OC_COMP"), {}, {}, QStringLiteral("GRIDS"), {}, {}), 0, 0);
    TRecordingGrid grid;
    place.Control = &grid;
    // An Apply already false means the press was turned down earlier, and the action must then
    // leave the grid closed without a message.
    TValidInfo dropped;
    dropped.Apply = false;
    Valid("TOC_CmplGrid", &place, move.get(), dropped);
    EXPECT_FALSE(grid.active);
    Valid("TOC_CmplGrid", &place, move.get());
    EXPECT_TRUE(grid.active && grid.innerShown && grid.statusHidden);
    // Three ways of not opening follow: a grid that refuses and can name its table, one without a
    // table name, and a place with no control. The first message gives the alias, the other two
    // share a general text.
    TRecordingGrid closed;
    closed.opens = false;
    place.Control = &closed;
    Valid("TOC_CmplGrid", &place, move.get());
    closed.table.clear();
    Valid("TOC_CmplGrid", &place, move.get());
    place.Control = nullptr;
    Valid("TOC_CmplGrid", &place, move.get());
    EXPECT_EQ(prompts.Texts(),
              (QStringList{Q(u"В таблице групп должно быть поле с псевдонимом 'SUB_TABLES'"),
                           Q(u"В таблице групп должно быть поле с псевдонимом 'COMPLECT_GROUP'"), Q(u"Ошибка открытия таблицы 'OC_COMP'"),
                           Q(u"Не могу открыть таблицу!"), Q(u"Не могу открыть таблицу!")}));
}

// Every test above runs once for each driver, with the driver's name in the test's name. Queries
// and stored values therefore have to come out the same on SQLite and on Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, OCFieldActions, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace
