// Opening a document by type and number and making a new document from the current one: every
// result of the opening (nothing, absent, the form's, printed) with its messages, an id naming
// another document not trusted; the new document from a register row proposed by TYP_OSN,
// tied to its basis, duplicated in the register's own table or a separate one by the cache
// rule, a named document opened without asking; the stage's values and comment.

#include "documents/doc_new_current_fixture.h"

#include "documents/contracts.h"
#include "documents/doc_goto.h"
#include "common/valid_info.h"
#include "tableforms/mesto.h"

#include <gtest/gtest.h>

namespace {

using namespace new_doc_fixture;

// One call of OpenDocByPlaces and what it must leave behind. In texts the messages are joined by
// '|', as Told joins them, and an empty string means that nothing may be shown.
struct PlacesCase {
    const char* name;
    int type;
    const char* number;
    int id;
    bool print;
    bool silent;
    int result;
    // With print set this number is looked for in the printed list and no form may open; otherwise
    // it is the number of the one opened form.
    const char* opened;  // the number the form or the print was given; null: none
    const char* texts;
};

TEST_P(NewDoc, ADocumentByTypeAndNumberOpensPrintsOrSaysWhyNot)
{
    // kGotoNothing covers requests that cannot be carried out, such as a missing number or an
    // unsuitable register; kGotoAbsent is kept for a register that was searched and has no such
    // row, as with number 13 of type 7. The silent rows return the same code as their spoken twins
    // and differ only in the empty text. The result 2 is what RecordingForm::Show returned.
    const PlacesCase cases[] = {
        {"no type", 0, "12", 0, false, false, kGotoNothing, nullptr, "Не указан тип договора"},
        {"no number", 5, "  ", 0, false, false, kGotoNothing, nullptr, "Не указан номер договора"},
        {"no number, silent", 5, "", 0, false, true, kGotoNothing, nullptr, ""},
        {"a type of no register", 9, "1", 0, false, false, kGotoNothing, nullptr, "Письмо в реестрах не хранится"},
        {"a register without a screen form", 10, "1", 0, false, false, kGotoNothing, nullptr,
         "Заявка не имеет экранной формы"},
        {"a register without the type field", 8, "1", 0, false, false, kGotoNothing, nullptr,
         "Справка - реестр имеет неверную структуру"},
        {"by the id", 5, "12", 1, false, false, 2, "12", ""},
        {"an id naming another document is not trusted", 6, "12", 1, false, false, 2, "12", ""},
        {"no register id: type and number together", 7, "12", 0, false, false, 2, "12", ""},
        {"absent", 7, "13", 0, false, false, kGotoAbsent, nullptr, "Акт с номером 13 отсутствует в реестре"},
        {"absent, silent", 7, "13", 0, false, true, kGotoAbsent, nullptr, ""},
        {"printed", 5, "12", 1, true, false, kGotoPrinted, "12", ""},
    };
    for (const PlacesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString texts = QString::fromUtf8(c.texts);
        ScriptedPrompts local;
        // Splitting an empty string gives a list with one empty item, which would script an answer
        // to a message that is not expected, so the empty case gets an empty list. Otherwise each
        // expected text gets one OK.
        for (const QString& t : texts.isEmpty() ? QStringList() : texts.split(u'|')) local.Answer(mrOk);
        opened.clear();
        printed.clear();
        // The last argument is the noun put into the messages, as in "Не указан тип договора".
        const int result = OpenDocByPlaces(c.type, QString::fromUtf8(c.number), c.id, c.print, c.silent, QString(),
                                           QStringLiteral("договора"));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Told(local), texts.toStdString());
        if (c.opened && !c.print) {
            // An assertion, not an expectation, because opened[0] is read next and must exist.
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].number, QString::fromUtf8(c.opened));
            // Types 5 and 6 both have a number 12 in REE_V, so the number alone would not show
            // that the wrong row was opened; the type does.
            EXPECT_EQ(opened[0].type, c.type);
        } else {
            EXPECT_TRUE(opened.empty());
        }
        // Comparing whole lists also catches a second print and a print in a case that should only
        // open the form.
        EXPECT_EQ(printed, c.print && c.opened ? QStringList{QString::fromUtf8(c.opened)} : QStringList());
    }
    // A print that failed has nothing to show for it.
    printOk = false;
    ScriptedPrompts local;
    // Same document as the "printed" case, so only the false returned by the print step turns
    // kGotoPrinted into kGotoNothing.
    EXPECT_EQ(OpenDocByPlaces(5, QStringLiteral("12"), 1, true, true, QString(), QString()), kGotoNothing);
}

// Drives ApplyStageParams on a bare stage and a bare array, without tables, forms or prompts.
TEST_P(NewDoc, ApplyStageParamsJoinsCommentsAndSettlesTheSums)
{
    // With one currency sum missing, the other fills both places and the tax is 0: 120 and 0 give
    // 120, 120, 0. With both given the tax is their difference: 100 and 120 give 120 - 100 = 20.
    // The row with -50 shows that a sum counts as given when it is not zero, not when it is above
    // zero.
    struct StageCase {
        const char* name;
        double sumV, sumVN;
        double wantV, wantVN, wantNds;
    } cases[] = {
        {"only the currency sum", 120, 0, 120, 120, 0},
        {"only the currency sum with tax", 0, 118, 118, 118, 0},
        {"a negative currency sum is kept", -50, 0, -50, -50, 0},
        {"both", 100, 120, 100, 120, 20},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TEtapInfo stage;
        // Looks for an existing parameter before creating one, so a name the stage already has is
        // not added a second time.
        const auto set = [&](const char* name, const QVariant& v) {
            if (TParam* p = stage.FindParam(QLatin1String(name))) p->SetValue(v);
            else {
                stage.CreateParam(ftUnknown, QLatin1String(name), ptInput).SetValue(v);
            }
        };
        set("COMM1", QStringLiteral("Первый"));
        set("COMM2", QStringLiteral("  "));
        set("COMM3", QStringLiteral("Третий"));
        set("SUM_ET", 0.0);
        set("SUM_ETN", 10.0);
        set("SUM_ETV", c.sumV);
        set("SUM_ETVN", c.sumVN);
        TMasOb array;
        for (const char* name : {"COMM@COMM1", "VAL@SUM_V", "VAL@SUM_DN_V", "VAL@SUM_NDS_V", "SUM@SUM_D"}) {
            // The name is cut at '@': COMM@COMM1 becomes place COMM1 in group COMM. Every place
            // here takes PLTEXT as its base, the sums included, and they are still read back as
            // doubles.
            auto* place = new TMesto(TMName(QStringLiteral("PLTEXT"), QString::fromLatin1(name).section(u'@', 1),
                                            QString(), QString(), QString::fromLatin1(name).section(u'@', 0, 0), QString(), QString()),
                                     0, 0);
            array.AddMesto(place);
        }
        ApplyStageParams(stage, array);
        // COMM2 holds only blanks and is dropped together with its line break, so the first and
        // third comments are joined by a single CR LF.
        EXPECT_EQ(array.GetValue(QStringLiteral("COMM@COMM1")).AsString(), QStringLiteral("Первый\r\nТретий"));
        EXPECT_DOUBLE_EQ(array.GetValue(QStringLiteral("VAL@SUM_V")).AsDouble(), c.wantV);
        EXPECT_DOUBLE_EQ(array.GetValue(QStringLiteral("VAL@SUM_DN_V")).AsDouble(), c.wantVN);
        EXPECT_DOUBLE_EQ(array.GetValue(QStringLiteral("VAL@SUM_NDS_V")).AsDouble(), c.wantNds);
        // One of the rouble sums zero: they stay as they were.
        EXPECT_TRUE(array.GetValue(QStringLiteral("SUM@SUM_D")).IsNullOrEmpty());
    }
}

// A case of making a document from a register row. The defaults describe a call without a request
// in which the dialog keeps the proposed type and nothing is opened, so short rows give only what
// differs.
struct NewCase {
    const char* name;
    const char* row;        // the number of the current row of REE_W
    int requestType = 0;    // a request: its type and number (none when both are empty)
    // The test builds a request when this is not null, whatever the type is.
    const char* requestNumber = nullptr;
    int answer = -1;        // the dialog's type; -1 the proposed one
    int yes = -1;           // the answer to "create it?" (mrYes / mrNo), -1 not asked
    int cacheDupe = 0;      // cfg_CacheDupe
    const char* period = "";  // the register's period kind
    const char* asked = "";   // basis>proposed, "?" when shown
    // An empty string has a meaning of its own: a form must open, but its number is not compared.
    // Any other text is compared with the number of the opened form.
    const char* openedNumber = nullptr;  // null: nothing opened
    bool inserting = false;
    int where = 0;            // 1 the register's own table, 2 another one
    const char* values = "";  // the places of the opened array, "|" between them
    const char* texts = "";
    bool copy = true;         // the register works on a local copy of its table
};

TEST_P(NewDoc, ANewDocumentFromTheCurrentRowOrTheNamedOne)
{
    if (!GetConfigDB()) GTEST_SKIP() << "no parameter database";
    // The duplicates of "АС-1" show where the new row is put. On a local copy, rule 0 uses another
    // table even with period "*"; rule 1 uses the register's own table for "*" but not for "1";
    // rule 2 accepts "1" as well; an empty period leads to another table even under rule 2.
    // Without a local copy the register's own table is used, although the rule is 0.
    const NewCase cases[] = {
        {"the type whose basis is the current one, tied to it", "СФ-1", 0, nullptr, -1, -1, 0, "", "21>22?", "", true, 2,
         "OSN@T_OSN=21|OSN@N_OSN=СФ-1|OSN@ID=31|COMM@COMM3=Счет-фактура № СФ-1.|PLAT@COD1=100"},
        {"the option not ticked: no basis remembered", "СФ-1", 0, nullptr, 22, -1, 0, "", "21>22?", "", true, 2,
         "OSN@T_OSN=0|OSN@N_OSN=|OSN@ID=0|COMM@COMM3=|PLAT@COD1=100"},
        {"a duplicate, the cache rule 0: another table", "АС-1", 0, nullptr, -1, -1, 0, "*", "23>23?", "", true, 2,
         "OSN@T_OSN=0|OSN@N_OSN=|OSN@ID=0|COMM@COMM3=|PLAT@COD1=100"},
        {"a duplicate, rule 1 with one record: the register's own", "АС-1", 0, nullptr, -1, -1, 1, "*", "23>23?", "", true, 1,
         "OSN@T_OSN=0|OSN@N_OSN=|OSN@ID=0|COMM@COMM3=|PLAT@COD1=100"},
        {"a duplicate, rule 1 with a month: another table", "АС-1", 0, nullptr, -1, -1, 1, "1", "23>23?", "", true, 2,
         "OSN@T_OSN=0|OSN@N_OSN=|OSN@ID=0|COMM@COMM3=|PLAT@COD1=100"},
        {"a duplicate, rule 2 with a month: the register's own", "АС-1", 0, nullptr, -1, -1, 2, "1", "23>23?", "", true, 1,
         "OSN@T_OSN=0|OSN@N_OSN=|OSN@ID=0|COMM@COMM3=|PLAT@COD1=100"},
        {"a duplicate, no period kind: another table", "АС-1", 0, nullptr, -1, -1, 2, "", "23>23?", "", true, 2,
         "OSN@T_OSN=0|OSN@N_OSN=|OSN@ID=0|COMM@COMM3=|PLAT@COD1=100"},
        {"a duplicate in a register without a copy: its own", "АС-1", 0, nullptr, -1, -1, 0, "", "23>23?", "", true, 1,
         "OSN@T_OSN=0|OSN@N_OSN=|OSN@ID=0|COMM@COMM3=|PLAT@COD1=100", "", false},
        {"the dialog cancelled", "СФ-1", 0, nullptr, 0, -1, 0, "", "21>22?", nullptr},
        {"a named document opened without asking", "СФ-1", 5, "12", -1, -1, 0, "", "21>5", "12", false, 2},
        {"a named document absent, not created", "СФ-1", 5, "99", -1, mrNo, 0, "", "21>5", nullptr, false, 0, "",
         "Счет с номером 99 отсутствует в реестре.\nБудем создавать новый документ?"},
        {"a named document absent, created", "СФ-1", 22, "Н-9", -1, mrYes, 0, "", "21>22", "", true, 2,
         "OSN@T_OSN=21|OSN@N_OSN=СФ-1|OSN@ID=31|COMM@COMM3=Счет-фактура № СФ-1.|PLAT@COD1=100",
         "Накладная на отпуск с номером Н-9 отсутствует в реестре.\nБудем создавать новый документ?"},
        {"a row without a type", "Б/Т", 0, nullptr, -1, -1, 0, "", "", nullptr, false, 0, "", "Не задан тип документа"},
    };
    // Type 0 makes the row unusable as a basis: the case on it ends with a message before the type
    // step is reached, so its asked list stays empty.
    Sql(QStringLiteral("INSERT INTO REE_W (ID, TYP_D, NOM_D, PLAT) VALUES (33, 0, 'Б/Т', 100)"));
    TDescript dupe(QStringLiteral("cfg_CacheDupe"), QStringLiteral("Переход"), ckInteger, true, QStringLiteral("0"));
    for (const NewCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for every case, because the value stays in the parameter database and would
        // otherwise carry over from the case before.
        ASSERT_TRUE(GetConfigDB()->WriteInt(dupe, c.cacheDupe));
        TTfInfo description;
        GetTfMan()->LoadInfo(QStringLiteral("REE_W"), description);
        TReeInfo type;
        // The context is set up with the info of type 21 for every case, also for the rows of type
        // 23 and 0; what type the current document has is taken from its row, as the asked strings
        // show.
        qint32 code = 21;
        ASSERT_TRUE(GetReeInfo(code, riQuiet, type));
        TScreenFormREE context(std::make_unique<TXTable>(), nullptr);
        // Goes in before SetTfInfo; the assertion on FUseTempCargo below confirms that 1 gave a
        // table on a local copy and 0 one without.
        context.SingleDoc = c.copy ? 1 : 0;
        context.SetTfInfo(description, type);
        TXTable& current = context.Table();
        ASSERT_EQ(current.FUseTempCargo, c.copy);
        TReeCargo* cargo = TTfREE::Cargo(context.Component());
        ASSERT_NE(cargo, nullptr);
        // The cargo comes from the context's component, so the period kind can be set only after
        // that component exists. The same cargo is then handed to NewDocByCurrent.
        cargo->PeriodKind = QString::fromUtf8(c.period);
        const QString row = QString::fromUtf8(c.row);
        // Ids as inserted: 31 and 32 in SetUp, 33 at the top of this test.
        const int rowId = row == u"СФ-1" ? 31 : row == u"АС-1" ? 32 : 33;
        ASSERT_TRUE(LocateDocInRee(current, QStringLiteral("ID"), rowId));
        const int rowsBefore = current.RecordCount();
        ScriptedPrompts local;
        if (c.yes >= 0) local.Answer(c.yes);
        // A case with yes set answers the "create it?" question and needs no OK; a case with a
        // text but no yes expects a plain message. The cases with neither run without any scripted
        // answer.
        if (*c.texts && c.yes < 0) local.Answer(mrOk);
        opened.clear();
        asked.clear();
        answer = c.answer;
        // The case with answer 22 is the one without the tick. The first case ends up with 22 too,
        // so the difference between their basis places comes from the tick alone.
        tick = c.answer != 22;
        std::unique_ptr<TTriDok> request;
        if (c.requestNumber) {
            request = std::make_unique<TTriDok>();
            request->Type = c.requestType;
            request->Number = QString::fromUtf8(c.requestNumber);
        }
        // The request is passed as a plain pointer, null when the case has none, and stays owned
        // here. The result is 0 because the recording form stores nothing.
        const int saved = NewDocByCurrent(current, &description, cargo, QString(), QString(), request.get(), false);
        EXPECT_EQ(saved, 0);
        // A request passes through the type step as well, but without Show: "21>5" has no question
        // mark, while "21>22?" was put to the user.
        EXPECT_EQ(asked.join(u','), QString::fromUtf8(c.asked));
        if (c.openedNumber) {
            ASSERT_EQ(opened.size(), 1u);
            // A new document's number is the numbering's.
            if (*c.openedNumber) EXPECT_EQ(opened[0].number, QString::fromUtf8(c.openedNumber));
            EXPECT_EQ(opened[0].inserting, c.inserting);
            // Told apart by address: the array either stands on this very table object or on
            // another one, even if both describe REE_W.
            EXPECT_EQ(opened[0].table == &current ? 1 : 2, c.where);
            // Left unchecked for an existing document, where the case gives no values.
            if (*c.values) EXPECT_EQ(opened[0].values.join(u'|').toStdString(), std::string(c.values));
        } else {
            EXPECT_TRUE(opened.empty());
        }
        EXPECT_EQ(Told(local), std::string(c.texts));
        // Nothing is left pending in the register.
        EXPECT_EQ(current.State(), dsBrowse);
        EXPECT_EQ(current.RecordCount(), rowsBefore);
        EXPECT_TRUE(DefaultDocTypeParam().Name.isEmpty());
    }
}

// The key is handed over through the global DefaultDocTypeParam, not as an argument, and it serves
// a single call.
TEST_P(NewDoc, TheChosenTypeIsRememberedUnderTheCasesKey)
{
    if (!GetConfigDB()) GTEST_SKIP() << "no parameter database";
    TTfInfo description;
    GetTfMan()->LoadInfo(QStringLiteral("REE_W"), description);
    TReeInfo type;
    qint32 code = 21;
    ASSERT_TRUE(GetReeInfo(code, riQuiet, type));
    TScreenFormREE context(std::make_unique<TXTable>(), nullptr);
    context.SetTfInfo(description, type);
    ASSERT_TRUE(context.Table().Locate(QStringLiteral("NOM_D"), Variant(QStringLiteral("СФ-1"))));
    DefaultDocTypeParam().Name = QStringLiteral("kfg_rastip");
    // Differs from the proposed 22, so the value read back at the end must be the type chosen, not
    // the one proposed.
    answer = 23;
    NewDocByCurrent(context.Table(), &description, TTfREE::Cargo(context.Component()), QString(), QString(), nullptr, false);
    // Emptied by the call; a name left here would make the next new document write its type under
    // this key too.
    EXPECT_TRUE(DefaultDocTypeParam().Name.isEmpty());
    TDescript key(QStringLiteral("kfg_rastip"), QStringLiteral("Тип"), ckInteger, false, QStringLiteral("0"));
    // Neither this start value nor the description's default "0" can be taken for 23, so a read
    // that finds nothing fails the check.
    int value = -1;
    GetConfigDB()->ReadInt(key, value);
    EXPECT_EQ(value, 23);
}

// Here the current row is a contract stage, not a document: the contract has to be found from the
// stage first and becomes the basis of the new document.
TEST_P(NewDoc, ANewDocumentFromAContractStageNamesTheStage)
{
    AddTypeRow({3, "Договор", "G_DOG"});
    MakeRegisterTable("G_DOG", {{"ID", 0, 0, "DOC@ID"}, {"TYP_D", 0, 0, "DOC@TYP_D"}, {"NOM_D", 1, 20, "DOC@NOM_D"},
                                {"DATA_D", 2, 0, "DOC@DATA_D"}, {"PLAT", 0, 0, "PLAT@COD1"}});
    TTfInfo journal;
    journal.Item = GetTfMan()->GetList().Add();
    journal.TfAlias = journal.TblAlias = QStringLiteral("G_DOG");
    journal.Title = QStringLiteral("Договоры в рублях");
    journal.ScrForm = QStringLiteral("DOG");
    GetTfMan()->SaveInfo(journal, true);
    // The two contracts differ in PLAT, 17 against 18, so PLAT@COD1 in the opened form tells which
    // of them was read.
    Sql(QStringLiteral("INSERT INTO G_DOG (ID, TYP_D, NOM_D, DATA_D, PLAT) VALUES (41, 3, 'Д-1', :p0, 17)"), {QDate(2024, 1, 9)});
    Sql(QStringLiteral("INSERT INTO G_DOG (ID, TYP_D, NOM_D, DATA_D, PLAT) VALUES (42, 3, 'Д-2', :p0, 18)"), {QDate(2024, 1, 10)});
    // An older description of ET is removed first, so that the table is made with exactly the
    // fields listed below.
    if (TTblItem* old = GetTblMan()->FindItem(QStringLiteral("ET"))) GetTblMan()->DeleteTblInfo(old);
    TTblInfo et;
    et.Alias = et.PhysicalName = QStringLiteral("ET");
    et.Database = QStringLiteral("TRAMIN");
    et.ServerKind = static_cast<quint8>(ServerKind());
    AddField(et, "ROW_ID", 0, 0, 0, {}, 11);
    AddField(et, "ID_D", 0, 0, 0, {}, 11);
    AddField(et, "TIP_D", 0, 0, 0, {}, 11);
    AddField(et, "N_DOG_M", 1, 20);
    AddField(et, "N_ET", 0, 0, 0, {}, 11);
    AddField(et, "COMM1", 1, 40);
    TTblIndex* pk = et.Indexes.Add();
    pk->Name = QStringLiteral("ET_PK");
    pk->Key = QStringLiteral("ROW_ID");
    pk->Primary = pk->Unique = true;
    // The first stage's contract id is right; the second's names another contract's id, so
    // the contract is found in its register by number.
    MakeTable(et, {{1, 41, 3, QStringLiteral("Д-1"), 2, QStringLiteral("Поставка")},
                   {2, 42, 3, QStringLiteral("Д-1"), 3, QStringLiteral("Монтаж")}});
    // Both stages belong to "Д-1" by number, though the second carries id 42, which is "Д-2". Both
    // must therefore give OSN@ID=41 and payer 17, and only the stage number in the comment
    // differs.
    struct {
        int row;
        const char* comment;
    } cases[] = {{1, "Договор № Д-1, этап 2"}, {2, "Договор № Д-1, этап 3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        TXTable stages;
        stages.LoadTblAlias(QStringLiteral("ET"));
        stages.Open();
        ASSERT_TRUE(stages.Locate(QStringLiteral("ROW_ID"), Variant(c.row)));
        opened.clear();
        asked.clear();
        // The contract's own type is proposed ("3>3?"), and keeping it would leave the tie
        // unticked. Type 22 differs from 3, so the basis places get filled.
        answer = 22;
        tick = true;
        ScriptedPrompts local;
        // A stage table comes without a form description and cargo, so both are null; the
        // contract's register has to be worked out from the row.
        EXPECT_EQ(NewDocByCurrent(stages, nullptr, nullptr, QString(), QString(), nullptr, false), 0);
        EXPECT_EQ(asked.join(u','), QStringLiteral("3>3?"));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened[0].inserting);
        EXPECT_EQ(opened[0].values.join(u'|').toStdString(),
                  (QStringLiteral("OSN@T_OSN=3|OSN@N_OSN=Д-1|OSN@ID=41|COMM@COMM3=") + QString::fromUtf8(c.comment) +
                   QStringLiteral("|PLAT@COD1=17"))
                      .toStdString());
        EXPECT_EQ(Told(local), "");
        stages.Close();
    }
}

// The form of the place: whether it holds changes, and storing them when asked.
class StubForm final : public TPlaceNoticeTarget {
public:
    intptr_t PlaceNotice(uint8_t, const QString*) override { return 0; }
    bool FormModified() const override { return modified; }
    // A refused store is played by storable = false: the call returns normally and the form simply
    // stays modified, so the caller has to ask FormModified again to learn the outcome.
    void StoreFormChanges(bool store) override
    {
        ++stores;
        if (store && storable) modified = false;
    }
    bool modified = false, storable = true;
    int stores = 0;
};
// Ties a place to its form. GoToLinkedDoc is given no form, so it can reach one only through the
// place's Control and OwnerForm.
class StubControl final : public TMestoControl {
public:
    explicit StubControl(StubForm& form) : form_(form) {}
    intptr_t ShowPlaceValue() override { return 0; }
    TPlaceNoticeTarget* OwnerForm() const override { return &form_; }

private:
    StubForm& form_;
};

TEST_P(NewDoc, TheBasisOfAFormsPlacesOpensAfterTheFormIsStored)
{
    TXTable table;
    table.LoadTblAlias(QStringLiteral("REE_W"));
    table.Open();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(32)));
    TMasOb array;
    array.LoadSmart(&table, 0);
    // Row 32 was inserted without a basis, so its type is set by hand; the number comes later
    // through info.Value.
    array.SetValue(QStringLiteral("OSN@T_OSN"), TMValue(21));
    StubForm form;
    StubControl control(form);
    TMesto& place = array.GetMesto(QStringLiteral("OSN@N_OSN"));
    place.Control = &control;
    // The last two cases get the same Yes and differ in storable alone: agreeing to store is not
    // enough, the form must really be unmodified before the basis opens.
    const struct {
        const char* name;
        bool modified, storable;
        int answer;  // -1 not asked
        bool opens;
    } cases[] = {
        {"unchanged: opened at once", false, true, -1, true},
        {"changed, not stored on No", true, true, mrNo, false},
        {"changed, stored on Yes", true, true, mrYes, true},
        {"changed, the store refused", true, false, mrYes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again on each pass, since a successful store has cleared the flag.
        form.modified = c.modified;
        form.storable = c.storable;
        ScriptedPrompts local;
        if (c.answer >= 0) local.Answer(c.answer);
        opened.clear();
        asked.clear();
        TF7Info info;
        info.Value = TMValue(QStringLiteral("СФ-1"));
        // Starts as true so that the check after the call proves it was turned off, whether the
        // basis was opened or not.
        info.Apply = true;
        GoToLinkedDoc(info, place, array, nullptr, QString());
        EXPECT_FALSE(info.Apply);
        EXPECT_EQ(Told(local), c.answer >= 0 ? "Перед выполнением этой операции\nнеобходимо сохранить документ.\nСохранить документ сейчас?" : "");
        // The caption is compared only where a question was due; in the unchanged case the empty
        // text above already shows that no message came up.
        if (c.answer >= 0) EXPECT_EQ(local.Captions(), QStringList{QStringLiteral("Документ-основание")});
        if (c.opens) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].number, QStringLiteral("СФ-1"));
            // The basis exists as row 31, so it is opened as it stands and no new row is begun.
            EXPECT_FALSE(opened[0].inserting);
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_P(NewDoc, ARowsBasisIsFoundByItsPlacesOrMadeAnew)
{
    // The row names its basis by OSN@ID as the forms do.
    Sql(QStringLiteral("UPDATE REE_W SET T_OSN = 21, N_OSN = 'СФ-1', ID_OSN = 31 WHERE ID = 32"));
    TXTable row;
    row.LoadTblAlias(QStringLiteral("REE_W"));
    row.Open();
    ASSERT_TRUE(row.Locate(QStringLiteral("ID"), Variant(32)));
    // Filled by the call: it starts at 0 and must come back as 21, the row's T_OSN.
    qint32 type = 0;
    QStringList stages;
    // Notes the stage, the document's type and the register's alias of each callback, so that
    // "0:21:REE_W" stands for stage 0, type 21 in REE_W.
    const TLinkedDocCallback callback = [&](void*, TTriDok& doc, TXTable&, int stage, TTfInfo& d) {
        stages << QStringLiteral("%1:%2:%3").arg(stage).arg(doc.Type).arg(d.TfAlias);
    };
    {
        ScriptedPrompts local;
        OpenLinkedDocFromRow(QStringLiteral("OSN"), row, type, callback, nullptr, QString());
        EXPECT_EQ(Told(local), "");
        EXPECT_EQ(type, 21);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].number, QStringLiteral("СФ-1"));
        // Opening a basis that exists does not reach the callback; below, creating one calls it
        // exactly once.
        EXPECT_TRUE(stages.isEmpty());
    }
    // A number the register lacks: created on Yes.
    Sql(QStringLiteral("UPDATE REE_W SET N_OSN = 'СФ-7', ID_OSN = 0 WHERE ID = 32"));
    // The table is reopened so that the row is read with the values just written by SQL. The id
    // was zeroed along with the new number, because 31 would still name "СФ-1".
    row.Close();
    row.Open();
    ASSERT_TRUE(row.Locate(QStringLiteral("ID"), Variant(32)));
    opened.clear();
    {
        ScriptedPrompts local;
        // The one answer goes to the "create it?" question; the type step is the fixture's hook
        // and uses no prompt.
        local.Answer(mrYes);
        OpenLinkedDocFromRow(QStringLiteral("OSN"), row, type, callback, nullptr, QString());
        EXPECT_EQ(Told(local), "Счет-фактура с номером СФ-7 отсутствует в реестре.\nБудем создавать новый документ?");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened[0].inserting);
        EXPECT_EQ(stages, QStringList{QStringLiteral("0:21:REE_W")});
    }
}

// Runs every test above once on SQLite and once on Firebird. The generator names the runs after
// the driver, and GoogleTest requires such names to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, NewDoc, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
