// Opening a document's screen form from its table on each server: the type and its form, the
// grids against the type's goods table, the lock, the modal form, the stored document's
// automatic posting and settlements control, and what every refusal leaves behind: its text,
// the insert cancelled, the number and date validations and the description's names back.

#include "accounting/post_doc_fixture.h"
#include "configdb/alias_man.h"

#include "documents/doc_open.h"
#include "documents/doc_save_info.h"
#include "documents/doc_view.h"
#include "documents/osn_params.h"
#include "documents/ree_guards.h"
#include "documents/ree_handlers.h"
#include "documents/ree_open.h"
#include "documents/ree_window.h"
#include "config/dat_path.h"
#include "documents/lock_connection.h"
#include "documents/lock_engine.h"
#include "platform/db/session.h"
#include "support/child_process.h"
#include "support/sync_marks.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "support/test_firebird_server.h"
#include "screenforms/save_table.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"

#include <gtest/gtest.h>

#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

using namespace post_doc_fixture;

// A control that only says it is there.
class StubControl final : public TMestoControl {
public:
    intptr_t ShowPlaceValue() override { return 0; }
};

// What the fake form is told and does.
struct FormScript {
    // LoadForm gives this as its answer. The call is logged first, so a form set not to load still
    // leaves its "load ..." entry in calls, but adds no places to the array.
    bool loads = true;
    // The form's grids: a place of group GRIDS with its base name, and the grid it shows.
    struct Grid {
        QString name, base;
        TDocGrid grid;
    };
    // The order matters to the grid check: its first refusal ends it, so with A1 (GRID) before A2
    // (DOC_CUST) on a type without goods only A1's message is expected.
    std::vector<Grid> grids;
    // Run while the form is shown; its answer is the modal result.
    std::function<int(TMasOb& array, TDokSaveInfo& save)> show;

    // The log of what the opener asked of the form, in call order. The open-command test reads
    // entry 1 as the load, so exactly one call has to come before it.
    QStringList calls;
    bool shown = false;
    // Owns the stubs that the places point to through Control. They live in the script rather than
    // in the form, so they outlast the form object and go away only when the script is replaced by
    // a new FormScript.
    std::vector<std::unique_ptr<StubControl>> controls;
};

// Stands in for the real screen form. The opener receives it through DocOpenSeams().MakeForm and
// owns it, while its log and flags go to the script it refers to, so the test can still read them
// after the form is destroyed.
class FakeForm final : public TDocScreenForm {
public:
    FakeForm(TMasOb& array, FormScript& script) : array_(array), s_(script) {}
    void InstallPrint(TDokSaveInfo&) override { s_.calls << QStringLiteral("print"); }
    // Adds one place per scripted grid, in group GRIDS, to the opener's array, which is where the
    // grid check finds them. Each place needs a control, and a stub that shows nothing is enough.
    bool LoadForm(const QString& alias) override
    {
        s_.calls << QStringLiteral("load ") + alias;
        if (!s_.loads) return false;
        for (const FormScript::Grid& g : s_.grids) {
            auto* place = new TMesto(TMName(g.base, g.name, QString(), g.name, QStringLiteral("GRIDS"), QString(), QString()), 0, 0);
            s_.controls.push_back(std::make_unique<StubControl>());
            place->Control = s_.controls.back().get();
            array_.AddMesto(place);
        }
        return true;
    }
    // Finds the scripted grid by the place's name, ignoring case. The grid's details are copied
    // out even when the answer is false, since the answer is the grid's own IsMasGrid and not
    // whether the name was found.
    bool GridOf(TMesto& place, TDocGrid& grid) override
    {
        s_.calls << QStringLiteral("grid ") + place.Name;
        for (const FormScript::Grid& g : s_.grids)
            if (g.name.compare(place.Name, Qt::CaseInsensitive) == 0) {
                grid = g.grid;
                return g.grid.IsMasGrid;
            }
        return false;
    }
    // Keeps the pointer to the opener's save info, which Show dereferences when the script has an
    // answer of its own. The opener therefore has to call this before Show, and the save info has
    // to live until Show returns.
    void InstallStoreAndClose(TDokSaveInfo& save) override
    {
        save_ = &save;
        s_.calls << QStringLiteral("store+close");
    }
    // The suffix is appended to the word, so an empty suffix logs exactly "view". The tests look
    // for that whole entry, and a call with another suffix would not match it.
    void SetViewMode(const QString& suffix) override { s_.calls << QStringLiteral("view") + suffix; }
    // Without a scripted answer the form counts as shown and closed by cancel, result 2. The
    // two-program test relies on this: it resets the script and sets no show function.
    int Show(bool newDoc) override
    {
        s_.calls << QStringLiteral("show new=%1").arg(newDoc);
        s_.shown = true;
        return s_.show ? s_.show(array_, *save_) : 2;
    }

private:
    TMasOb& array_;
    FormScript& s_;
    TDokSaveInfo* save_ = nullptr;
};

// Records the locks taken and refuses the codes it is told to.
class Locks final : public TLockService {
public:
    // The code is logged before the refusal is decided, so a refused lock appears in taken but
    // should not appear in ended. The refusal is silent here: no protocol is shown, unlike with
    // the real engine.
    bool Lock(TLockOper& oper) override
    {
        taken << oper.Code;
        return !refuse.contains(oper.Code);
    }
    void Unlock(TLockOper& oper, int, const QString&) override { ended << oper.Code; }
    QStringList taken, ended, refuse;
};

// One store from the form, as its OK command makes it.
bool Store(TMasOb& array, TDokSaveInfo& save)
{
    // The result tells whether the document was stored, which the scripted forms turn into their
    // modal result.
    TDokStoreRequest request{true, false, &array};
    return save.Store(request);
}

// A new document's key, number and date as the user gives them, then stored.
bool StoreNew(TMasOb& array, TDokSaveInfo& save, int id)
{
    // Plays the user filling in the form. The number is derived from the id, so id 21 is stored as
    // N21 dated 20.03.2024, the values the triple test expects to get back.
    array.GetMesto(QStringLiteral("DOC@ID")).SetValue(TMValue(id));
    array.GetMesto(QStringLiteral("DOC@NOM_D")).SetValue(TMValue(QStringLiteral("N%1").arg(id)));
    array.GetMesto(QStringLiteral("DOC@DATA_D")).SetValue(TMValue(TMDate(TDateTime(EncodeDate(2024, 3, 20)), false)));
    // What its posting reads.
    array.SetValue(QStringLiteral("DOC@V_DBT"), TMValue(QStringLiteral("20")));
    array.SetValue(QStringLiteral("DOC@C_KRT"), TMValue(QStringLiteral("51")));
    array.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(150.0));
    return Store(array, save);
}

class DocOpen : public PostDocFixture {
protected:
    DocOpen() : PostDocFixture(true) {}
    void SetUp() override
    {
        PostDocFixture::SetUp();
        // A number given to a new document is reserved through a second connection, which
        // looks up the logical alias of the main database.
        AliasMan().LoadFromIni(inst.File(QLatin1String(kAliasIniFileName)));
        // The installation's places know the operation number a register carries.
        auto* nom = new TMesto(TMName(QStringLiteral("TYP_D"), QStringLiteral("NOM"), QStringLiteral("NOM"),
                                      QStringLiteral("NOM"), QStringLiteral("DOC"), QString(), QString()),
                               0, 0);
        // The stored place is only a template for the installation, not a member of some array, so
        // the reference held here is given up with Release right after saving.
        GetMBases().SaveStoredMesto(*nom);
        nom->Release();
        DropStandardRegister();
        // The types with the settings the opener reads.
        db->Execute(QStringLiteral("DROP TABLE SPR_DOK"));
        // The old description has to go together with the dropped table, as the new SPR_DOK has
        // other fields under the same alias.
        if (TTblItem* old = GetTblMan()->FindItem(QStringLiteral("SPR_DOK"))) GetTblMan()->DeleteTblInfo(old);
        TTblInfo types;
        types.Alias = types.PhysicalName = QStringLiteral("SPR_DOK");
        types.Database = QStringLiteral("TRAMIN");
        types.ServerKind = static_cast<quint8>(ServerKind());
        // The order of the AddField calls is the order of the values in the row given to MakeTable
        // below: TIP 9, NAME_D "Счет", NAME_R "DOCS_TF", NAME_SD "DOC_FORM;", then five empty
        // texts from FORMAT to AUTO_OPL, and zeros for WHERE_OPL and SKL_OTN. A field added in the
        // middle needs its value at the same position.
        AddField(types, "TIP", 0, 0, 0, {}, 11);
        for (const char* name : {"NAME_D", "NAME_R", "NAME_SD", "FORMAT", "TFORMS", "AUTO_G_X", "N_XOZ", "AUTO_OPL"})
            AddField(types, name, 1, 20);
        AddField(types, "WHERE_OPL", 0, 0, 0, {}, 11);
        AddField(types, "SKL_OTN", 0, 0, 0, {}, 11);
        MakeTable(types, {{9, "Счет", "DOCS_TF", "DOC_FORM;", "", "", "", "", "", 0, 0}});
        // The register's description with no screen form of its own.
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QStringLiteral("DOCS_TF");
        info.TblAlias = QStringLiteral("DOCS");
        GetTfMan()->SaveInfo(info, true);
        // The service keeps pointing at the fixture's own member, so a test resets it by assigning
        // a new Locks() to it and need not install it again.
        previousLocks_ = SetLockService(&locks);
        // Makes a new form per opening, all of them on the fixture's one script. A test may
        // therefore replace the script between openings, but not while a form is open.
        DocOpenSeams().MakeForm = [this](TMasOb& array) { return std::make_unique<FakeForm>(array, form); };
        // Logs the control as "type:id", for example "9:2" for document 2, instead of running it.
        ReeWindowSteps().OplataControlDoc = [this](const TReeInfo& type, TMasOb& array, TOsnParams&) {
            controls << QStringLiteral("%1:%2").arg(type.TIP).arg(array.GetValue(QStringLiteral("DOC@ID")).AsInteger());
        };
    }
    // The seams are shared by the whole process and hold lambdas that capture this fixture or
    // locals of a test body. They are emptied before the fixture goes away, or a later test would
    // call into destroyed objects. The lock service is put back for the same reason.
    void TearDown() override
    {
        ReeGuardSteps() = {};
        DocViewSeams() = {};
        ReeWindowSteps().OplataControlDoc = {};
        DocOpenSeams() = {};
        AliasMan().Clear();
        SetLockService(previousLocks_);
        PostDocFixture::TearDown();
    }
    // Takes the text of an SQL SET list, so several settings are given separated by commas and
    // texts carry their own quotes, as in "WHERE_OPL=1, AUTO_OPL='а'".
    void SetType(const QString& assignments) { db->Execute(QStringLiteral("UPDATE SPR_DOK SET ") + assignments + QStringLiteral(" WHERE TIP=9")); }

    FormScript form;
    Locks locks;
    QStringList controls;

private:
    TLockService* previousLocks_ = nullptr;
};

// One opening and what it must leave behind. The defaults describe document 2 shown and cancelled,
// with no lock expected, so a case names only what differs. The cases use designated initializers,
// which must follow the order of declaration: a field moved here breaks the cases that name it out
// of order.
struct OpenCase {
    const char* name;
    const char* type = "";           // SPR_DOK assignments for the type 9
    const char* doc = "";            // T_DOC assignments for the document 2 (opened unless new)
    bool isNew = false;              // a row appended for a new document
    bool empty = false;              // the register holds no document
    const char* description = "DOCS_TF";
    bool loads = true;
    std::vector<FormScript::Grid> grids = {};
    const char* show = "cancel";     // "cancel", "ok", "store then cancel", "sum", "posted"
    double sum = 0;                  // the sum typed in the form ("sum")
    // Zero lets the opening go on. The cases use 2 for a row that has changed: an editable opening
    // then stops before taking any lock, while a read-only one goes to the document's view.
    int reread = 0;                  // what the re-read of the register's row answers
    bool viewOnly = false;           // the table itself is view-only
    const char* refuse = "";         // the lock refused
    int result = 2;
    QStringList texts = {};          // shown to the user
    bool shown = false;              // the form was shown
    const char* state = "browse";    // the table afterwards
    QStringList taken = {};          // the locks taken
    // Entries are "type:id". The word "new" stands for the id of the case's new document, which is
    // known only when the loop runs.
    QStringList controlled = {};     // the settlements controls run
    bool posted = false;             // the stored document has its operation
    bool viewMode = false;
    QStringList viewed = {};         // the documents shown through their view instead
};

// Runs the cases one after another on one database. Each pass puts document 2 and type 9 back to a
// known state, applies the case's changes, opens the form once, and checks the answer, the texts,
// the table's state, the locks, the controls and the stored rows. A new case must not count on
// anything an earlier one left.
TEST_P(DocOpen, TheOpenerChecksTypeFormGridsAndLockShowsTheFormAndFollowsUpAStoredDocument)
{
    // Ends just before the name of the table form. A case appends the description's alias, and a
    // further line with the register's form when NAME_R names another one.
    const QString noForm = QStringLiteral("Псевдоним экранной формы документа не указан\nни в описании типа документа 9,\n"
                                          "ни в описании табличной формы ");
    const QString gridHead = QStringLiteral("Экранная форма DOC_FORM имеет таблицу\nформата ");
    const QString gridTail = QStringLiteral(".\nЭто противоречит описанию типа документа");
    const TDocGrid other{true, QStringLiteral("OTHER_TF"), QStringLiteral("OTHER")};
    // The sums are measured from the 200 that each pass writes to document 2: 200.005 differs by
    // exactly 0.005 and is not controlled, 199.9949 differs by 0.0051 and is, so a fall counts
    // like a rise. The letters in AUTO_G_X and AUTO_OPL matter by alphabet: the Cyrillic "а"
    // switches the automatic step on, the Latin "a" does not. A new document takes EDIT_DOK only
    // when it gets stored, so the one closed unstored expects no lock.
    const OpenCase cases[] = {
        {.name = "an existing document shown and closed", .shown = true, .taken = {"EDIT_DOK"}},
        {.name = "an existing document stored with OK", .show = "ok", .result = 1, .shown = true, .taken = {"EDIT_DOK"}},
        {.name = "an empty register appends a row whose type is not set: refused, the insert cancelled",
         .empty = true, .texts = {"Не задан тип документа!"}},
        {.name = "type 0 in the row", .doc = "TYP_D=0", .texts = {"Не задан тип документа!"}},
        {.name = "a new row of type 0 is cancelled", .isNew = true, .texts = {"Не задан тип документа!"}},
        {.name = "an unknown type", .doc = "TYP_D=99", .texts = {"Неизвестный тип документа"}},
        {.name = "no screen form anywhere", .type = "NAME_SD=''", .texts = {noForm + "DOCS_TF"}},
        {.name = "no screen form in the type, the description nor the register named by NAME_R",
         .type = "NAME_SD=''", .description = "OTHER_TF", .texts = {noForm + "OTHER_TF,\nни в описании табличной формы DOCS_TF"}},
        {.name = "a simplified goods section without its place is refused before any question",
         .type = "FORMAT='TEMP_M'", .doc = "NOM=5",
         .texts = {"Документ имеет товарный раздел упрощенного формата,\nоднако в его массиве общих мест отсутствует элемент\n"
                   "\"Товарный раздел/Поле связи\""}},
        {.name = "a form that does not load", .loads = false, .texts = {"Не могу открыть экранную форму!"}},
        {.name = "a new document whose form does not load is cancelled", .isNew = true, .loads = false,
         .texts = {"Не могу открыть экранную форму!"}},
        {.name = "a full goods section on a type without one", .grids = {{"G1", "MOVIES", other}},
         .texts = {gridHead + "\"Товарный раздел полный\"" + gridTail}},
        {.name = "the first refusing grid ends the check",
         .grids = {{"A1", "GRID", {}}, {"A2", "DOC_CUST", {}}},
         .texts = {gridHead + "\"Товарный раздел упрощенный\"" + gridTail}},
        {.name = "a subordinate table of another form", .type = "FORMAT='T_RSP', TFORMS='RSP_TF'",
         .grids = {{"G1", "TEMPTABLE", {true, "OTHER_TF", "T_RSP"}}},
         .texts = {gridHead + "\"Подчиненная таблица\",\nиспользована табличная форма OTHER_TF" + gridTail}},
        {.name = "a subordinate table of the type's form", .type = "FORMAT='T_RSP', TFORMS='RSP_TF'",
         .grids = {{"G1", "TEMPTABLE", {true, "rsp_tf", "T_RSP"}}}, .shown = true, .taken = {"EDIT_DOK"}},
        {.name = "a refused lock stops silently", .refuse = "EDIT_DOK", .taken = {"EDIT_DOK"}},
        {.name = "a changed row stops an editable opening silently", .reread = 2},
        {.name = "a changed row of a read-only opening is shown anew", .reread = 2, .viewOnly = true, .viewed = {"2"}},
        {.name = "a view-only table takes the viewing lock", .viewOnly = true, .shown = true, .taken = {"VIEW_DOK"}},
        {.name = "a warehouse type opens read-only in view mode", .type = "SKL_OTN=1", .shown = true,
         .taken = {"VIEW_DOK"}, .viewMode = true},
        {.name = "a new document stored once and then cancelled", .isNew = true, .show = "store then cancel",
         .result = 1, .shown = true, .taken = {"EDIT_DOK"}},
        {.name = "a new document of a type posting automatically", .type = "AUTO_G_X='а'", .isNew = true, .show = "ok",
         .result = 1, .shown = true, .taken = {"EDIT_DOK", "PROV_DOK"}, .posted = true},
        {.name = "... also by \"ав\"", .type = "AUTO_G_X='ав'", .isNew = true, .show = "ok", .result = 1, .shown = true,
         .taken = {"EDIT_DOK", "PROV_DOK"}, .posted = true},
        {.name = "a Latin look-alike never posts", .type = "AUTO_G_X='a'", .isNew = true, .show = "ok", .result = 1,
         .shown = true, .taken = {"EDIT_DOK"}},
        {.name = "a new document that has its operation after its store is not posted again",
         .type = "AUTO_G_X='в'", .isNew = true, .show = "posted", .result = 1, .shown = true, .taken = {"EDIT_DOK"}},
        {.name = "a new document closed unstored is left inserting", .type = "AUTO_G_X='а'", .isNew = true,
         .shown = true, .state = "insert"},
        {.name = "a new document of automatic settlements is controlled", .type = "WHERE_OPL=1, AUTO_OPL='а'",
         .isNew = true, .show = "ok", .result = 1, .shown = true, .taken = {"EDIT_DOK"}, .controlled = {"9:new"}},
        {.name = "a Latin look-alike is never controlled", .type = "WHERE_OPL=1, AUTO_OPL='a'", .isNew = true,
         .show = "ok", .result = 1, .shown = true, .taken = {"EDIT_DOK"}},
        {.name = "a sum changed by exactly 0.005 is not controlled", .type = "WHERE_OPL=1, AUTO_OPL='а'",
         .show = "sum", .sum = 200.005, .result = 1, .shown = true, .taken = {"EDIT_DOK"}},
        {.name = "a sum changed by 0.0051 is", .type = "WHERE_OPL=1, AUTO_OPL='а'", .show = "sum", .sum = 199.9949,
         .result = 1, .shown = true, .taken = {"EDIT_DOK"}, .controlled = {"9:2"}},
        {.name = "a sum changed without automatic settlements", .type = "WHERE_OPL=1", .show = "sum", .sum = 250,
         .result = 1, .shown = true, .taken = {"EDIT_DOK"}},
    };
    // Incremented before use, so the first case works with id 11. Ids from 10 up belong to
    // documents the cases create, which lets one DELETE clear them without touching document 2.
    int newId = 10;
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM T_DOC WHERE ID >= 10"));
        // NOM=0 means the document has no operation yet, and 200 is the sum that the changed-sum
        // cases are compared with.
        db->Execute(QStringLiteral("UPDATE T_DOC SET TYP_D=9, NOM=0, NOM_PROV=0, SUM_DN=200 WHERE ID=2"));
        db->Execute(QStringLiteral("UPDATE SPR_DOK SET NAME_SD='DOC_FORM;', FORMAT='', TFORMS='', AUTO_G_X='', AUTO_OPL='', "
                                   "WHERE_OPL=0, SKL_OTN=0"));
        // The type's settings come as UTF-8 because some hold Cyrillic letters. The document's
        // assignments below are read as Latin-1, so they have to stay plain ASCII.
        if (*c.type) SetType(QString::fromUtf8(c.type));
        if (*c.doc) db->Execute(QStringLiteral("UPDATE T_DOC SET ") + QLatin1String(c.doc) + QStringLiteral(" WHERE ID=2"));
        if (c.empty) db->Execute(QStringLiteral("DELETE FROM T_DOC"));
        // Clears the log, the grids and the stubs of the previous case. The show function is
        // cleared too, so it is set again below, after this line.
        form = FormScript();
        form.loads = c.loads;
        form.grids = c.grids;
        const int id = ++newId;
        // Declared ahead of the show function, which captures them by reference. The two field
        // pointers are filled in once the register is open, and that has to happen before the
        // opener runs the form.
        bool validationsPaused = false;
        TField* numberField = nullptr;
        TField* dateField = nullptr;
        form.show = [&](TMasOb& array, TDokSaveInfo& save) {
            // Seen from inside the open form: both handlers must be off while the user edits.
            // After the opening they are checked to be back.
            validationsPaused = !numberField->OnValidate && !dateField->OnValidate;
            const QString show = QLatin1String(c.show);
            if (show == u"cancel") return 2;
            if (show == u"sum") {
                array.GetMesto(QStringLiteral("SUM@SUM_DN")).SetValue(TMValue(c.sum));
                return Store(array, save) ? 1 : 2;
            }
            // A new document needs its key, number and date before it can be stored; an existing
            // one is stored as it was read.
            const bool stored = c.isNew ? StoreNew(array, save, id) : Store(array, save);
            // Set after the store, so only the array knows operation 7 and the stored row keeps
            // none. The opener has to notice it in the array and leave out its automatic posting,
            // which is why PROV_DOK is not expected.
            if (show == u"posted") array.GetMesto(QStringLiteral("DOC@NOM")).SetValue(TMValue(7));
            // Only "ok" with a successful store closes the form with 1. "store then cancel" and
            // "posted" close it with 2 although the document is stored, and the opener must still
            // answer 1 for them.
            return show == u"ok" && stored ? 1 : 2;
        };
        locks = Locks();
        locks.refuse = QString::fromLatin1(c.refuse).split(u',', Qt::SkipEmptyParts);
        controls.clear();
        // The re-read is replaced by the case's fixed answer, so no second program has to change
        // the row.
        ReeGuardSteps().ReReadDocument = [&](TXTable&) { return c.reread; };
        QStringList viewed;
        DocViewSeams().ShowViewForm = [&](TMasOb& array, TTfInfo&, TWaitBox&) {
            viewed << array.GetValue(QStringLiteral("DOC@ID")).AsString();
        };

        TXTable& docs = Register();
        docs.FViewOnly = c.viewOnly;
        numberField = &docs.FieldByName(QStringLiteral("NOM_D"));
        dateField = &docs.FieldByName(QStringLiteral("DATA_D"));
        // Counts validations of the number and the date. It must stay 0, which shows that the
        // opener neither runs the handlers itself nor sets them off by writing the fields while
        // they are in place.
        int validated = 0;
        numberField->OnValidate = [&](TField&) { ++validated; };
        dateField->OnValidate = [&](TField&) { ++validated; };
        // The register's component owns the table, so the row is read again.
        TTfCom com;
        SetTableOwner(docs, &com);
        // With an empty register there is no row to stand on, and the opener is left to append one
        // itself.
        if (!c.empty) {
            ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(2)));
        }
        if (c.isNew) {
            docs.Append();
            // The case's name decides here: a name starting with "a new row of type 0" leaves the
            // type unset. Renaming that case would give its row type 9 and change what it tests.
            if (!QLatin1String(c.name).startsWith(QLatin1String("a new row of type 0")))
                docs.FieldByName(QStringLiteral("TYP_D")).SetAsInteger(9);
        }
        TTfInfo info;
        info.TfAlias = QLatin1String(c.description);
        info.ScrForm = QString();
        ScriptedPrompts prompts;
        // One OK is prepared per expected text, in order. The comparison of prompts.Texts() with
        // the whole list below then also catches a message too many or too few.
        for (const QString& text : c.texts) prompts.Answer(mrOk, text);
        const int result = OpenDocScreenForm(info, docs, nullptr, 1, 0, nullptr, nullptr);
        // The owner is a local of this pass, so the table lets go of it as soon as the opening is
        // over.
        SetTableOwner(docs, nullptr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(prompts.Texts(), c.texts);
        EXPECT_EQ(form.shown, c.shown);
        if (c.shown) {
            EXPECT_TRUE(validationsPaused);
        }
        EXPECT_TRUE(numberField->OnValidate && dateField->OnValidate);
        EXPECT_EQ(validated, 0);
        EXPECT_EQ(docs.State(), QLatin1String(c.state) == u"insert" ? dsInsert : dsBrowse);
        // Only the case of a new document closed unstored gets here still inserting. The pending
        // row is dropped so that the register can be closed and nothing is written.
        if (docs.State() == dsInsert) docs.Cancel();
        EXPECT_EQ(locks.taken, c.taken);
        // What was taken must have been released, except the refused lock, which was never held.
        // Both lists are sorted because the order of release is not part of the check. The refused
        // text is removed as one code, so a case can refuse a single lock here.
        QStringList ended = c.taken;
        ended.removeAll(QLatin1String(c.refuse));
        locks.ended.sort();
        ended.sort();
        EXPECT_EQ(locks.ended, ended);
        QStringList controlled = c.controlled;
        // Turns "9:new" into "9:" and the id of this pass, for example "9:31".
        controlled.replaceInStrings(QStringLiteral("new"), QString::number(id));
        EXPECT_EQ(controls, controlled);
        EXPECT_EQ(viewed, c.viewed);
        EXPECT_EQ(form.calls.contains(QStringLiteral("view")), c.viewMode) << form.calls.join(u'|').toStdString();
        // Result 1 means stored, whichever way the form was closed, so the row must exist. Its NOM
        // is above zero only when the automatic posting gave it an operation. In the other cases
        // of a new or missing document, no row with an id from 10 up may remain.
        if (c.isNew && c.result == 1) {
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_DOC WHERE ID=%1").arg(id)), 1);
            EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=%1").arg(id)) > 0, c.posted);
        } else if (c.isNew || c.empty) {
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_DOC WHERE ID>=10")), 0);
        }
        // The opener gives the description back only its resolved names; nothing more.
        EXPECT_EQ(info.TfAlias, QLatin1String(c.description));
        // The register is closed before the row is put back, and the next pass opens a fresh one.
        // Without document 2 the next UPDATE would change nothing and the Locate would fail.
        register_.reset();
        if (c.empty) {
            db->Execute(QStringLiteral("INSERT INTO T_DOC (ID, TYP_D, NOM_D, DATA_D, NOM, NOM_PROV, SUM_DN) VALUES "
                                       "(2, 9, 'D2', '2024-03-06', 0, 0, 200)"));
        }
    }
}

// The triple of a stored new document receives its id, type, number, date and printed flag.
TEST_P(DocOpen, TheTripleOfANewDocumentStoredOnceReceivesTheStoredValues)
{
    TXTable& docs = Register();
    docs.Append();
    docs.FieldByName(QStringLiteral("TYP_D")).SetAsInteger(9);
    form.show = [](TMasOb& array, TDokSaveInfo& save) {
        EXPECT_TRUE(StoreNew(array, save, 21));
        // Set after the store, so the triple can show it only if it is filled once the form has
        // closed.
        save.Printed = true;
        // The form is cancelled, yet the opening must answer 1 because the document was stored
        // while the form was open.
        return 2;
    };
    TTfInfo info;
    info.TfAlias = QStringLiteral("DOCS_TF");
    TTriDok triple;
    ScriptedPrompts prompts;
    EXPECT_EQ(OpenDocScreenForm(info, docs, nullptr, 1, 0, &triple, nullptr), 1);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(triple.Id, 21);
    EXPECT_EQ(triple.Type, 9);
    // Trimmed so that padding by the column does not matter.
    EXPECT_EQ(triple.Number.trimmed(), QStringLiteral("N21"));
    EXPECT_EQ(triple.Date.AsText(), QStringLiteral("20.03.2024"));
    EXPECT_TRUE(triple.Printed);
}

// The register's open command keeps the description's three names and the register's
// ScrFormOpen only while the form is open, also when the opening fails.
TEST_P(DocOpen, TheOpenCommandPutsTheDescriptionsNamesBackAndHoldsScrFormOpenWhileTheFormIsOpen)
{
    TReeCargo cargo(9, 0, 0, QString(), QString(), QString(), QString(), QString());
    for (const bool loads : {true, false}) {
        SCOPED_TRACE(loads ? "shown" : "not loaded");
        TXTable& docs = Register();
        ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(2)));
        TTfInfo info;
        info.TfAlias = QStringLiteral("DOCS_TF");
        // Names of its own, all different from the type's, so that a name not put back would show.
        // During the opening the type's NAME_SD wins: "DOC_FORM;PF" makes DOC_FORM load and not
        // OWN.
        info.ScrForm = QStringLiteral("OWN");
        info.PrtForms = QStringLiteral("P1");
        info.RepTemplates = QStringLiteral("R1");
        SetType(QStringLiteral("NAME_SD='DOC_FORM;PF'"));
        form = FormScript();
        form.loads = loads;
        // Stays -1 when the form is never shown, which tells "not opened" apart from a ScrFormOpen
        // of 0 seen during the opening.
        int openDuring = -1;
        form.show = [&](TMasOb&, TDokSaveInfo&) {
            openDuring = cargo.ScrFormOpen;
            return 2;
        };
        ScriptedPrompts prompts;
        if (!loads) prompts.Answer(mrOk, QStringLiteral("Не могу открыть экранную форму!"));
        ReeOpenDocument(info, docs, &cargo);
        EXPECT_EQ(form.calls.value(1), QStringLiteral("load DOC_FORM"));
        EXPECT_EQ(openDuring, loads ? 1 : -1);
        EXPECT_EQ(cargo.ScrFormOpen, 0);
        EXPECT_EQ(info.ScrForm, QStringLiteral("OWN"));
        EXPECT_EQ(info.PrtForms, QStringLiteral("P1"));
        EXPECT_EQ(info.RepTemplates, QStringLiteral("R1"));
        EXPECT_EQ(prompts.Texts(), loads ? QStringList() : QStringList{QStringLiteral("Не могу открыть экранную форму!")});
        EXPECT_TRUE(prompts.AllAnswered());
        register_.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, DocOpen, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// The grid kinds against the type's goods table and its table form.
TEST(DocGridKinds, EachGridIsAllowedOrNamedWithItsKindAndTheTableFormItShows)
{
    // An empty kind means the grid is allowed. A detail is expected only when the grid's table
    // fits the type but its table form does not: MOVIES shown by OTHER_TF on a type with MOV_TF is
    // refused with OTHER_TF, while on a TEMP_M type the same kind is refused with no detail.
    // Aliases compare without regard to case, an empty table form in the type accepts any form,
    // and a grid whose flag is false passes.
    const struct {
        const char* base;
        TDocGrid grid;
        const char* format;
        const char* tForms;
        const char* kind;
        const char* detail;
    } cases[] = {
        {"MOVIES", {true, "MOV_TF", "MOVIES"}, "MOVIES", "", "", ""},
        {"MOVIES", {true, "MOV_TF", "MOVIES"}, "movies", "mov_tf", "", ""},
        {"MOVIES", {true, "OTHER_TF", "MOVIES"}, "MOVIES", "MOV_TF", "Товарный раздел полный", "OTHER_TF"},
        {"MOVIES", {false, "OTHER_TF", "MOVIES"}, "MOVIES", "MOV_TF", "", ""},
        {"MOVIES", {true, "MOV_TF", "MOVIES"}, "TEMP_M", "", "Товарный раздел полный", ""},
        {"DOC_CUST", {}, "MOVIES", "", "", ""},
        {"DOC_CUST", {}, "", "", "Таблица пошлин", ""},
        {"DOC_UD", {}, "TEMP_M", "", "Таблица наценок/скидок", ""},
        {"GRID", {}, "TEMP_M", "", "", ""},
        {"GRID", {}, "MOVIES", "", "Товарный раздел упрощенный", ""},
        {"TEMPTABLE", {true, "RSP_TF", "T_RSP"}, "T_RSP", "RSP_TF", "", ""},
        {"TEMPTABLE", {true, "ANY_TF", "t_rsp"}, "T_RSP", "", "", ""},
        {"TEMPTABLE", {true, "OTHER_TF", "T_RSP"}, "T_RSP", "RSP_TF", "Подчиненная таблица", "OTHER_TF"},
        {"TEMPTABLE", {true, "OTHER_TF", "AVOT_M"}, "AVOT_M", "AV_TF", "Расшифровка к авансовому отчету", "OTHER_TF"},
        {"TEMPTABLE", {true, "AV_TF", "AVOT_M"}, "AVOT_M", "AV_TF", "", ""},
        {"TEMPTABLE", {true, "AV_TF", "AVOT_M"}, "", "", "Расшифровка к авансовому отчету", ""},
        {"TEMPTABLE", {true, "ET_TF", "ET"}, "MOVIES", "", "Этапы договора", ""},
        {"TEMPTABLE", {true, "PR_TF", "PRIKAZ_M"}, "", "", "Перечень работников", ""},
        {"TEMPTABLE", {true, "AKT_TF", "AKT_VZM"}, "", "", "Акт взаимозачета", ""},
        {"TEMPTABLE", {false, "AKT_TF", "AKT_VZM"}, "", "", "", ""},
        {"TEMPTABLE", {true, "LINES_TF", "DOC_OC_S"}, "", "", "", ""},
        {"OC_CMPLGRID", {true, "X_TF", "AKT_VZM"}, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + c.grid.TableAlias.toStdString() + " " + c.format + "/" + c.tForms);
        const TDocGridKind kind = DocGridKinds(QLatin1String(c.base), c.grid, QLatin1String(c.format), QLatin1String(c.tForms));
        EXPECT_EQ(kind.Name, QString::fromUtf8(c.kind));
        // The detail is a ready piece of the message, starting with a comma and a line break,
        // because it is placed between the quoted kind and the rest of the sentence.
        EXPECT_EQ(kind.Detail, *c.detail ? QStringLiteral(",\nиспользована табличная форма ") + QLatin1String(c.detail) : QString());
    }
}

}  // namespace

namespace {

// Two programs on the tests' Firebird server: while another program holds a document open for
// editing, this one's opening meets the lock, shows its protocol and opens nothing; once the
// other has closed it, the document opens for editing.
class DocOpenServer : public ServerSkipping<DocOpen> {
protected:
    void SetUp() override
    {
        ServerSkipping<DocOpen>::SetUp();
        // A failed assertion or a skip in the base's SetUp returns only from that function, so it
        // has to be asked about here before the database is used.
        if (HasFatalFailure() || IsSkipped()) return;
        // The lock tables as shipped, added to this installation's descriptions, and the lock
        // statements of the program's own content.
        const QString own = GetTblMan()->StoreName();
        // The shipped descriptions go into a store of their own. The table manager is pointed at
        // it, the lock tables are copied out into memory, and the manager is then turned back to
        // the installation's store to save them there. The parent's register descriptions stay as
        // the base made them.
        const QString shipped = dir.File(QStringLiteral("SHIPPED_TBLMAN.DAT"));
        Import(shipped, "TB", ":/default/TBLMAN.TXT");
        GetTblMan()->SetStoreName(shipped);
        GetTblMan()->LoadList();
        std::vector<std::unique_ptr<TTblInfo>> lockTables;
        for (const char* alias : kLockTables) {
            auto info = std::make_unique<TTblInfo>();
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), *info)) << alias;
            // The description is set to the kind of server under test before it is saved.
            info->ServerKind = static_cast<quint8>(ServerKind());
            lockTables.push_back(std::move(info));
        }
        GetTblMan()->SetStoreName(own);
        GetTblMan()->LoadList();
        for (auto& info : lockTables) GetTblMan()->SaveTblInfo(*info, false);
        queries_ = dir.File(QStringLiteral("QUEROPL.DAT"));
        Import(queries_, "QR", ":/default/QUEROPL.TXT");
        RegisterDatPath(QLatin1String(kLockQueryStore), queries_);
        // Replaces the recording Locks of the base with the real engine. The base's TearDown still
        // puts back the service that was there before both.
        SetLockService(&LockEngine());
        // A lock connection an earlier test left is of its database.
        CloseLockConnection();
        // Saved so that TearDown can put the hooks back. The name SECOND sets this program apart
        // from the holder, which signs in as FIRST, and with MayBreakLocks answering false a lock
        // held elsewhere stays in force.
        hooks_ = LockAdminHooks();
        LockAdminHooks().UserLogin = [] { return QStringLiteral("SECOND"); };
        LockAdminHooks().MayBreakLocks = [] { return false; };
    }
    void TearDown() override
    {
        // An empty path means SetUp stopped early. The hooks were not saved then, and putting back
        // the default ones would wipe out the real ones. The lock connection is closed before the
        // base takes its database away.
        if (!queries_.isEmpty()) {
            CloseLockConnection();
            LockAdminHooks() = hooks_;
        }
        ServerSkipping<DocOpen>::TearDown();
    }
    // Builds a configuration store from a text in the program's Qt resources. The text is copied
    // to disk for the import, and the old copy is removed first because QFile::copy does not
    // overwrite an existing file.
    static void Import(const QString& file, const char* kind, const char* text)
    {
        const QString copy = file + QStringLiteral(".TXT");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QLatin1String(text), copy));
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.SetSign(2, QLatin1String(kind));
        store.ImportText(copy);
        store.Close();
    }
    // Starts this same executable on the one holder test. The database, the table descriptions,
    // the lock queries and the folder for the marks go over in environment variables, so both
    // programs work with the same lock tables. The holder's name has the DISABLED_ prefix, so the
    // second argument is needed for it to run at all.
    std::unique_ptr<QProcess> StartHolder(const QString& sync)
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_DOCLOCK_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_DOCLOCK_TBLMAN"), GetTblMan()->StoreName());
        env.insert(QStringLiteral("TRAMIN_DOCLOCK_QUERIES"), queries_);
        env.insert(QStringLiteral("TRAMIN_DOCLOCK_SYNC"), sync);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=DocOpenHolder.DISABLED_HoldsADocumentOpenForEditing"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        return child;
    }

    QString queries_;
    TLockAdminHooks hooks_;
};

}  // namespace

// The two programs keep in step through mark files. The holder sets "locked" once it has its lock,
// this test then tries to open and is refused, sets "close", waits for the holder to end, and
// opens again. Opening before the first mark or before the holder's end would make the outcome a
// matter of timing.
TEST_P(DocOpenServer, AnotherProgramsOpenDocumentIsRefusedUntilItIsClosed)
{
    QTemporaryDir sync;
    const QDir marks(sync.path());
    auto holder = StartHolder(sync.path());
    ASSERT_TRUE(WaitForMark(marks, QStringLiteral("locked"))) << QString::fromUtf8(holder->readAll()).toStdString();
    // The prompts of the caller are the program's while it opens.
    const auto open = [&] {
        // A fresh register for each attempt, so the second one does not work from a row read while
        // the other program held the document.
        TXTable& docs = Register();
        EXPECT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(2)));
        TTfCom com;
        SetTableOwner(docs, &com);
        TTfInfo info;
        info.TfAlias = QStringLiteral("DOCS_TF");
        form = FormScript();
        const int result = OpenDocScreenForm(info, docs, nullptr, 1, 0, nullptr, nullptr);
        SetTableOwner(docs, nullptr);
        EXPECT_EQ(docs.State(), dsBrowse);
        register_.reset();
        return result;
    };
    {
        SCOPED_TRACE("held open elsewhere: the lock's protocol, and no form");
        ScriptedPrompts prompts;
        EXPECT_EQ(open(), 2);
        EXPECT_FALSE(form.shown);
        EXPECT_FALSE(form.calls.contains(QStringLiteral("view")));
        // Exactly one protocol. It must name FIRST, the other program's operator, and the editing
        // mode, which shows that the refusal comes from the holder's lock and not from some other
        // failure.
        ASSERT_EQ(prompts.protocols.size(), 1u) << JoinedProtocols(prompts).toStdString();
        const QString said = JoinedProtocols(prompts);
        EXPECT_TRUE(said.startsWith(QStringLiteral("Не удалось заблокировать следующие объекты:"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Оператор: FIRST"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("режим: модификация"))) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("Операция не может быть выполнена"))) << said.toStdString();
    }
    Mark(marks, QStringLiteral("close"));
    const QString out = QString::fromUtf8(FinishChild(*holder, 120000));
    EXPECT_TRUE(ChildPassed(*holder, out));
    // A skipped test, or a filter that matches nothing, also ends with exit code 0. The line with
    // one passed test proves that the holder really ran.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    {
        SCOPED_TRACE("closed there: opened here for editing");
        ScriptedPrompts prompts;
        // Both attempts answer 2, so the result alone does not tell them apart; form.shown and the
        // absence of a protocol do.
        EXPECT_EQ(open(), 2);  // shown and closed by its cancel
        EXPECT_TRUE(form.shown);
        EXPECT_FALSE(form.calls.contains(QStringLiteral("view"))) << form.calls.join(u'|').toStdString();
        EXPECT_TRUE(prompts.protocols.empty()) << JoinedProtocols(prompts).toStdString();
        EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Server, DocOpenServer, ::testing::Values(TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// The other program of the test above, in a process of its own on the parent's database: it
// holds document 2 open for editing, as its screen form holds it, until told to close it.
TEST(DocOpenHolder, DISABLED_HoldsADocumentOpenForEditing)
{
    // The variable is set only by StartHolder. Without it the test skips, even when disabled tests
    // are asked for.
    const QString location = qEnvironmentVariable("TRAMIN_DOCLOCK_DB");
    if (location.isEmpty()) GTEST_SKIP() << "run by DocOpenServer";
    TestFirebirdServer* server = TestFirebirdServer::Get();
    ASSERT_NE(server, nullptr) << TestFirebirdServer::Reason().toStdString();
    TestInstallation inst;
    Session().AddAlias(QStringLiteral("TRAMIN"), QStringLiteral("INTRBASE"),
                       {QStringLiteral("SERVER NAME=") + location, QStringLiteral("USER NAME=SYSDBA")});
    TDatabase db;
    db.DatabaseName = QStringLiteral("TRAMIN");
    db.AliasName = QStringLiteral("TRAMIN");
    db.Params = {QStringLiteral("PASSWORD=") + server->Password()};
    db.Open();
    // The parent's own store, where its SetUp has saved the lock tables.
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_DOCLOCK_TBLMAN"));
    GetTblMan()->LoadList();
    RegisterDatPath(QLatin1String(kLockQueryStore), qEnvironmentVariable("TRAMIN_DOCLOCK_QUERIES"));
    AliasMan().LoadFromIni(inst.File(QLatin1String(kAliasIniFileName)));
    TLockService* previous = SetLockService(&LockEngine());
    LockAdminHooks().UserLogin = [] { return QStringLiteral("FIRST"); };
    LockAdminHooks().MayBreakLocks = [] { return false; };
    // In place before the lock is tried, so a refusal ends up in the failure message below.
    ScriptedPrompts prompts;
    const QDir sync(qEnvironmentVariable("TRAMIN_DOCLOCK_SYNC"));
    {
        // The document's key places as its opened form gives them to the lock.
        TLockOper oper(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
        // These values have to name the same document as row 2 of the parent's register: type 9,
        // number D2, id 2. With other values the two programs would lock different things and
        // never meet.
        oper.Params = {QStringLiteral("DOC@TYP_D=9"), QStringLiteral("DOC@NOM_D=D2"), QStringLiteral("DOC@ID=2")};
        ASSERT_TRUE(oper.Lock()) << JoinedProtocols(prompts).toStdString();
        // Set only after the lock is held, as the parent takes this mark as leave to try its own
        // opening.
        Mark(sync, QStringLiteral("locked"));
        // An EXPECT and not an ASSERT, so that the lock is still released when the mark does not
        // come in time.
        EXPECT_TRUE(WaitForMark(sync, QStringLiteral("close"), 120000));
        oper.Unlock(0, QString());
    }
    // Closed after the lock operation has gone out of scope, and while the real engine is still
    // the installed service.
    CloseLockConnection();
    SetLockService(previous);
    LockAdminHooks() = {};
}
