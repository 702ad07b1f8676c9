// A new document before its screen form opens: what its basis gives (link, type, number, id,
// goods-section names, settlement kinds with kind 4 counted as 1, the settlements check and the
// remaining share), the places filled from the basis and the number, date and posting number
// cleared, the requisites copy and the compulsory source choice, the places written into the
// new row (a computed column read back, an incompatible field reported), and the number and
// date given, kept or generated, a generated number released when the opening ends unstored.

#include "doc_view_fixture.h"

#include "common/field_access.h"
#include "common/wait_window.h"
#include "documents/doc_new.h"
#include "documents/doc_save_info.h"
#include "documents/osn_params.h"
#include "platform/base/exception.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Joins the texts of the Message prompts with "|" and leaves out prompts of other kinds. A test
// that answers the settlements choice can therefore still expect an empty string here and count
// its choices separately.
std::string Told(const ScriptedPrompts& prompts)
{
    QStringList texts;
    for (const auto& shown : prompts.shown())
        if (shown.call == ScriptedPrompts::Call::Message) texts << shown.text;
    return texts.join(u'|').toStdString();
}

// Runs PrepareNewDoc and InitNewDocNumberAndDate against real tables of the driver under test. The
// steps that would open dialogs or copy requisites sit behind seams reached through NewDocSeams()
// and OsnParamsSteps(). SetUp saves both sets, tests replace single steps, and TearDown puts the
// saved sets back so that no replacement reaches the next test.
class DocNew : public DocViewTest {
protected:
    void SetUp() override
    {
        DocViewTest::SetUp();
        // A fatal failure or a skip in the base only returns from the base's SetUp, so it has to
        // be asked for here. Otherwise the rows below would be added to a database that is not
        // ready.
        if (HasFatalFailure() || IsSkipped()) return;
        // The fifth value is the settlement kind: 21 has kind 4, 22 kind 1 and 20 kind 2. Type 23
        // also names a goods-section table, and the "+" of type 24 makes the choice of a
        // requisites source compulsory. The basis cases depend on these combinations.
        const TypeRow types[] = {
            {20, "Платежное поручение", "REE_V", "0001", 2},
            {21, "Счет-фактура", "REE_V", "0001", 4},
            {22, "Требование", "REE_V", "0001", 1},
            {23, "Накладная упрощенная", "REE_V", "0001", 0, "TEMP_M"},
            {24, "Заявление", "REE_V", "0001", 0, "", "+"},
        };
        for (const TypeRow& t : types) AddTypeRow(t);
        // The first argument is the document id that Basis() looks up, the second its type.
        // Documents 3, 4 and 5 are the only bases of the types 21, 22 and 23, so changing an id
        // here means changing the case table too.
        AddViewDoc(2, 5, QStringLiteral("12"));
        AddViewDoc(3, 21, QStringLiteral("С-1"));
        AddViewDoc(4, 22, QStringLiteral("Т-1"));
        AddViewDoc(5, 23, QStringLiteral("Н-1"));
        MakeOplata();
        steps_ = NewDocSeams();
        osnSteps_ = OsnParamsSteps();
        // Stands in for the requisites copy: it copies nothing, records the mode it was called
        // with and returns copyAnswer. It captures the fixture and must not outlive it, which the
        // restore in TearDown ensures.
        NewDocSeams().CopyDocRequisites = [this](TReeInfo&, TMasOb&, int mode) {
            copies.push_back(mode);
            return copyAnswer;
        };
    }
    void TearDown() override
    {
        NewDocSeams() = steps_;
        OsnParamsSteps() = osnSteps_;
        // The document and the basis hold open tables, so they go before the base takes its part
        // down. The basis array is dropped before the table it was loaded from.
        doc.reset();
        basisArray.reset();
        basisTable.reset();
        DocViewTest::TearDown();
    }

    // The settlements journal of the kinds 1 and 2; the demand 4 is paid 40 of its 100.
    void MakeOplata()
    {
        // A description left under this alias is removed first, so that the one built below is the
        // one found for OPLATA.
        if (TTblItem* old = GetTblMan()->FindItem(QStringLiteral("OPLATA"))) GetTblMan()->DeleteTblInfo(old);
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("OPLATA");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "ID", 0, 0, 0, {}, 11);
        for (const char* f : {"ID_D", "TIP_D", "ID_F", "TIP_F"}) AddField(info, f, 0, 0, 0, {}, 11);
        for (const char* f : {"SUM_D", "SUM_D_V", "SUM_F", "SUM_F_V"}) AddField(info, f, 0, 0, 0, {}, 11);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = QStringLiteral("OPLATA_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        // In the order of the fields added above: settlement 1 links document 4 of type 22 with
        // document 9 of type 20, SUM_D is 100 and SUM_F is 40. The unpaid share of document 4 is
        // (100 - 40) / 100 = 0.6, the coefficient expected in the basis cases.
        MakeTable(info, {{1, 4, 22, 9, 20, 100, 0, 40, 0}});
    }

    // The new document of the type in insert state, its places loaded from the new row.
    struct NewDoc {
        // The order of the members matters. They are destroyed from the last to the first, so the
        // array goes before the params its Basis points to and before the table it was loaded
        // from.
        TXTable table;
        TOsnParams params;
        TMasOb array;
        TReeInfo type;
    };
    // Replaces the document opened before, so a reference from an earlier call dangles after the
    // next one. Nothing is posted: the row stays in insert state, which several tests check after
    // the opening.
    NewDoc& Open(int tip)
    {
        doc.reset();
        doc = std::make_unique<NewDoc>();
        qint32 code = tip;
        EXPECT_TRUE(GetReeInfo(code, riQuiet, doc->type));
        doc->table.SetTblAlias(QStringLiteral("REE_V"));
        doc->table.Open();
        doc->table.Append();
        // The type is written into the row before the places are loaded, so that the array is
        // loaded from a row that already has it. The basis cases later check that DOC@TYP_D still
        // holds this type and not the basis's.
        doc->table.FieldByName(QStringLiteral("TIP_D")).SetValue(tip);
        doc->array.LoadSmart(&doc->table, 0);
        doc->array.Basis = &doc->params;
        return *doc;
    }
    // The places of a stored document as its basis.
    TMasOb& Basis(int id)
    {
        // The old array is dropped before the assignment on the next line destroys the table it
        // was loaded from.
        basisArray.reset();
        basisTable = std::make_unique<TXTable>();
        basisTable->SetTblAlias(QStringLiteral("REE_V"));
        basisTable->Open();
        EXPECT_TRUE(basisTable->Locate(QStringLiteral("ID"), Variant(id)));
        basisArray = std::make_unique<TMasOb>();
        basisArray->LoadSmart(basisTable.get(), 0);
        return *basisArray;
    }
    // Opens without a wait window. The extra value and the lines are locals, so whatever the call
    // writes into them is lost; a test that looks at them calls PrepareNewDoc itself.
    int Prepare(NewDoc& d, TMasOb* basis, quint8 link = 1, TTriDok* triple = nullptr)
    {
        qint32 extra = 0;
        TDataSet* lines = nullptr;
        return PrepareNewDoc(d.array, d.table, d.type, d.params, nullptr, basis, link, extra, triple, lines);
    }
    QString Text(NewDoc& d, const char* place) { return d.array.GetValue(QLatin1String(place)).AsString().trimmed(); }

    std::unique_ptr<NewDoc> doc;
    std::unique_ptr<TXTable> basisTable;
    std::unique_ptr<TMasOb> basisArray;
    // The modes passed to the copy step, in call order: 3 is expected with a basis and 2 without
    // one. Tests that loop over cases clear it before each case.
    std::vector<int> copies;
    bool copyAnswer = true;

private:
    TNewDocSeams steps_;
    TOsnParamsSteps osnSteps_;
};

// One opening from a basis. A result of 0 means the opening goes on, 2 that the user cancelled it.
// The choice answers the settlements question: 0 takes the remaining sum, 1 the whole sum and -1
// cancels.
struct BasisCase {
    const char* name;
    int newType;
    int basisId;
    bool unsaved;       // the basis array's id cleared
    int choice;         // the answer to the settlements question; -2: none asked
    int result;
    const char* ids;    // the ids listed, "," between them
    const char* goods;  // the goods-section names listed
    // The share of the basis sum that the new document takes, 1.0 when nothing reduces it.
    double sumCoeff;
};

TEST_P(DocNew, ABasisGivesItsValuesAndItsSettlementDetails)
{
    const BasisCase cases[] = {
        {"a basis of the same type", 5, 2, false, -2, 0, "2", "", 1.0},
        {"a kind 4 basis for a kind 1 document: no settlements check", 22, 3, false, -2, 0, "3", "", 1.0},
        {"a partly paid demand for a payment: the remaining sum", 20, 4, false, 0, 0, "4", "", 0.6},
        {"a partly paid demand for a payment: the whole sum", 20, 4, false, 1, 0, "4", "", 1.0},
        {"a partly paid demand for a payment: cancelled", 20, 4, false, -1, 2, "4", "", 1.0},
        {"a basis not stored yet: nothing listed, nothing checked", 20, 4, true, -2, 0, "", "", 1.0},
        {"a simplified goods section from a simplified one", 23, 5, false, -2, 0, "5", "T-5", 1.0},
    };
    for (const BasisCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh prompts for each case, so that the count of choices below belongs to this case
        // alone.
        ScriptedPrompts local;
        if (c.choice != -2) local.AnswerChoice(c.choice);
        copies.clear();
        NewDoc& d = Open(c.newType);
        TMasOb& basis = Basis(c.basisId);
        // With the id cleared the basis counts as not stored. It is the same demand and payment as
        // in the rows above, yet no id is listed and no settlements question may appear.
        if (c.unsaved) basis.SetValue(QStringLiteral("DOC@ID"), TMValue(0));
        // The basis sum is shared out by the remaining share.
        basis.GetMesto(QStringLiteral("SUM@SUM_DN")).Flags |= mfSummed;
        // Link 2 differs from the default of Prepare, so the LinkKind check below shows that the
        // argument is carried through.
        EXPECT_EQ(Prepare(d, &basis, 2), c.result);
        EXPECT_EQ(local.choices.size(), c.choice == -2 ? 0u : 1u);
        EXPECT_EQ(Told(local), "");
        EXPECT_EQ(d.params.LinkKind, 2);
        EXPECT_EQ(d.params.BasisType, basis.GetValue(QStringLiteral("DOC@TYP_D")).AsInteger());
        EXPECT_EQ(d.params.BasisNumber.trimmed(), basis.GetValue(QStringLiteral("DOC@NOM_D")).AsString().trimmed());
        EXPECT_EQ(d.params.Ids.Texts().join(u',').toStdString(), c.ids);
        EXPECT_EQ(d.params.Numbers.Count(), d.params.Ids.Count());
        EXPECT_EQ(d.params.GoodsNames.join(u',').toStdString(), c.goods);
        // The coefficient hangs on the listed id as its object. With no id listed, or no object on
        // it, the whole sum is meant, so 1.0 stands in for it.
        const TOsnCoeff* coeff = d.params.Ids.Count() > 0 ? d.params.Ids.Object(0) : nullptr;
        EXPECT_DOUBLE_EQ(coeff ? coeff->SumCoeff : 1.0, c.sumCoeff);
        EXPECT_EQ(d.table.State(), dsInsert);
        // A cancelled opening still lists its basis and leaves the row in insert state, as checked
        // above; the filled places are looked at only when the opening went on.
        if (c.result == 2) continue;
        // Empty places are filled from the basis, but for its id and its type; the number,
        // the posting number and the date are the new document's own.
        EXPECT_EQ(copies, std::vector<int>{3});
        // The expected values are built from the basis id: document 4 gives 104 here and "note 4"
        // on the next line, so a value taken from another row would show.
        EXPECT_EQ(d.array.GetValue(QStringLiteral("PLAT@COD1")).AsInteger(), 100 + c.basisId);
        EXPECT_EQ(Text(d, "_FIELDS@NOTE"), QStringLiteral("note %1").arg(c.basisId));
        EXPECT_EQ(d.array.GetValue(QStringLiteral("DOC@TYP_D")).AsInteger(), c.newType);
        EXPECT_EQ(d.array.GetValue(QStringLiteral("DOC@ID")).AsInteger(), 0);
        EXPECT_EQ(Text(d, "DOC@NOM_D"), QString());
        EXPECT_EQ(d.array.GetValue(QStringLiteral("DOC@NOM")).AsInteger(), 0);
        EXPECT_EQ(TMDate(d.array.GetValue(QStringLiteral("DOC@DATA_D"))), TodayDateValue());
        // The places went into the new row; the number stays for its own step.
        EXPECT_EQ(d.table.FieldByName(QStringLiteral("PLAT")).AsInteger(), 100 + c.basisId);
        EXPECT_EQ(d.table.FieldByName(QStringLiteral("NOTE")).AsString().trimmed(), QStringLiteral("note %1").arg(c.basisId));
        EXPECT_EQ(d.table.FieldByName(QStringLiteral("NOM")).AsInteger(), 0);
        EXPECT_TRUE(d.table.FieldByName(QStringLiteral("NOM_D")).IsNull());
        // The stored sum of a basis is 100, so the remaining share of 0.6 must put 60 into the new
        // row, and a coefficient of 1.0 the full 100.
        EXPECT_DOUBLE_EQ(d.table.FieldByName(QStringLiteral("SUM_DN")).AsFloat(), 100.0 * c.sumCoeff);
    }
}

// Both blocks stop the opening by an exception instead of a result code: a basis lacking a needed
// place reports that place, a refused copy ends in EAbort.
TEST_P(DocNew, ABasisWithoutItsPlacesOrARefusedCopyStopsTheOpening)
{
    {
        SCOPED_TRACE("a basis without the type place");
        NewDoc& d = Open(5);
        TXTable other;
        // The places loaded from REE_X do not include DOC@TYP_D, which PrepareNewDoc reads from a
        // basis. The error must name that place, and it must come before the requisites copy, as
        // the empty list of modes shows.
        other.SetTblAlias(QStringLiteral("REE_X"));
        other.Open();
        TMasOb basis;
        basis.LoadSmart(&other, 0);
        try {
            Prepare(d, &basis);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("DOC@TYP_D"))) << e.Message().toStdString();
        }
        EXPECT_TRUE(copies.empty());
    }
    {
        SCOPED_TRACE("the requisites copy refused: the silent abort");
        NewDoc& d = Open(5);
        copyAnswer = false;
        // With a basis the answer of the copy step counts: false aborts. The recorded mode 3 shows
        // that the step was reached, and the insert state that the row is left to the caller.
        EXPECT_THROW(Prepare(d, &Basis(2)), EAbort);
        EXPECT_EQ(copies, std::vector<int>{3});
        EXPECT_EQ(d.table.State(), dsInsert);
    }
}

TEST_P(DocNew, WithoutABasisTheRequisitesAreCopiedOrTheirSourceChosen)
{
    {
        SCOPED_TRACE("the type's default source; a refusal does not matter");
        // The same refusal that aborts an opening with a basis is ignored here: the result is 0
        // and the copy was still tried, in mode 2.
        copyAnswer = false;
        NewDoc& d = Open(5);
        EXPECT_EQ(Prepare(d, nullptr), 0);
        EXPECT_EQ(copies, std::vector<int>{2});
    }
    for (const quint8 answer : {quint8(2), quint8(1)}) {
        SCOPED_TRACE(answer == 2 ? "the compulsory source cancelled" : "the compulsory source chosen");
        copies.clear();
        int dialogs = 0;
        bool waitHidden = false;
        // Replaced on each pass, because the lambda refers to the locals of that pass. It notes
        // whether the wait window was hidden at the moment the dialog opened, since the state
        // after the call would not show it.
        OsnParamsSteps().RequisitesDialog = [&](const TReeInfo&, TMasOb&, TOsnParams*) {
            ++dialogs;
            waitHidden = !IsWaitWindowVisible();
            return answer;
        };
        NewDoc& d = Open(24);
        // Puts the wait window up, so that hiding it around the dialog can be observed. It comes
        // back after a choice and stays hidden after a cancel, which the last check of the loop
        // compares.
        TWaitBox wait(QStringLiteral("Открытие экранной формы..."));
        qint32 extra = 0;
        TDataSet* lines = nullptr;
        EXPECT_EQ(PrepareNewDoc(d.array, d.table, d.type, d.params, &wait, nullptr, 1, extra, nullptr, lines), answer == 2 ? 2 : 0);
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(waitHidden);
        // Type 24 has its source chosen in the dialog, so the default copy must not run as well,
        // whether the dialog was confirmed or cancelled.
        EXPECT_TRUE(copies.empty());
        EXPECT_EQ(d.table.State(), dsInsert);
        EXPECT_EQ(IsWaitWindowVisible(), answer != 2);
    }
}

TEST_P(DocNew, TheTriplesLinesAndExtraAreTakenWhenNoneIsGiven)
{
    NewDoc& d = Open(5);
    TXTable lines;
    TTriDok triple;
    triple.Lines = &lines;
    // The lines table lives on the stack, so the triple must not take ownership of it.
    triple.OwnsLines = false;
    triple.Extra = 17;
    qint32 extra = 0;
    // A null pointer and a zero extra mean that the caller gave none. Both are passed by reference
    // and must come back filled from the triple, and the params must point at the same lines.
    TDataSet* given = nullptr;
    EXPECT_EQ(PrepareNewDoc(d.array, d.table, d.type, d.params, nullptr, &Basis(2), 1, extra, &triple, given), 0);
    EXPECT_EQ(extra, 17);
    EXPECT_EQ(given, &lines);
    EXPECT_EQ(d.params.Lines, &lines);
    // What the caller gives wins.
    NewDoc& e = Open(5);
    extra = 3;
    TXTable own;
    given = &own;
    EXPECT_EQ(PrepareNewDoc(e.array, e.table, e.type, e.params, nullptr, &Basis(2), 1, extra, &triple, given), 0);
    EXPECT_EQ(extra, 3);
    EXPECT_EQ(e.params.Lines, &own);
}

TEST_P(DocNew, PlacesAreWrittenIntoTheRowAComputedColumnReadBackAWrongFieldReported)
{
    NewDoc& d = Open(5);
    // Marks CALC as a computed column. The row and the place then get different texts, so the
    // checks below show which way the value went: from the row into the place.
    d.table.TblInfo().Fields.FindByName(QStringLiteral("CALC"))->ColumnKind = 1;
    d.table.FieldByName(QStringLiteral("CALC")).SetValue(QStringLiteral("по формуле"));
    d.array.SetValue(QStringLiteral("_FIELDS@CALC"), TMValue(QStringLiteral("из места")));
    // A word for the field KOL, which cannot take it. The error must be reported in a message and
    // must not stop the opening: the result is 0 and NOTE is still written.
    d.array.SetValue(QStringLiteral("_FIELDS@KOL"), TMValue(QStringLiteral("много")));
    d.array.SetValue(QStringLiteral("_FIELDS@NOTE"), TMValue(QStringLiteral("пишется")));
    // A number set in the place must not reach the row during this step; NOM_D stays null for the
    // numbering step.
    d.array.SetValue(QStringLiteral("DOC@NOM_D"), TMValue(QStringLiteral("N-1")));
    ScriptedPrompts local;
    local.Answer(mrOk);
    EXPECT_EQ(Prepare(d, nullptr), 0);
    const std::string told = Told(local);
    // Only the fixed part of the message is searched for; the diagnostic text that follows it is
    // left open.
    EXPECT_NE(told.find("\nС элементом массива общих мест _FIELDS@KOL\nсвязано поле недопустимого типа: KOL.\nДиагностика: "),
              std::string::npos)
        << told;
    EXPECT_EQ(d.table.FieldByName(QStringLiteral("NOTE")).AsString().trimmed(), QStringLiteral("пишется"));
    EXPECT_EQ(d.table.FieldByName(QStringLiteral("CALC")).AsString().trimmed(), QStringLiteral("по формуле"));
    EXPECT_EQ(Text(d, "_FIELDS@CALC"), QStringLiteral("по формуле"));
    EXPECT_TRUE(d.table.FieldByName(QStringLiteral("NOM_D")).IsNull());
}

// A null tripleNumber means no triple at all, while a blank one means a triple that brings no
// number. The two lead to different sources of the number.
struct NumberCase {
    const char* name;
    const char* tripleNumber;  // null: no triple
    QDate tripleDate;
    const char* rowNumber;
    const char* number;  // the number given
    bool generated;
    QDate date;  // null: today
};

TEST_P(DocNew, TheNumberAndDateOfANewDocument)
{
    // Gives type 6 its own default date. The cases of the loop use type 5 and are untouched by it;
    // the last block opens type 6.
    Sql(QStringLiteral("UPDATE SPR_DOK SET NEWDATE = '1', N_DATE = :p0 WHERE TIP = 6"), {QDate(1999, 2, 1)});
    const NumberCase cases[] = {
        {"a triple with a date and a number", "Т-9", QDate(1999, 3, 4), nullptr, "Т-9", false, QDate(1999, 3, 4)},
        {"a triple with a blank number: the row's number stays", "  ", QDate(), "R-5", "R-5", false, QDate()},
        {"no triple, a blank row: the numbering form", nullptr, QDate(), nullptr, "АБ-0016/99", true, QDate()},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewDoc& d = Open(5);
        // Written into the row after Open has loaded the places, so the expected R-5 in DOC@NOM_D
        // has to be taken over from the row.
        if (c.rowNumber) d.table.FieldByName(QStringLiteral("NOM_D")).SetValue(QString::fromUtf8(c.rowNumber));
        std::optional<TTriDok> triple;
        if (c.tripleNumber) {
            triple.emplace();
            triple->Number = QString::fromUtf8(c.tripleNumber);
            if (c.tripleDate.isValid()) triple->Date = Day(c.tripleDate.year(), c.tripleDate.month(), c.tripleDate.day());
        }
        TDokSaveInfo save(nullptr);
        // Set to values other than zero, so that the checks after the block can see them being
        // reset.
        save.OsnIdAtOpening = 5;
        save.OsnTypeAtOpening = 6;
        {
            // The inner scope is part of the test: leaving it destroys the holder, which gives a
            // generated number back unless Keep was called. A number from the triple or the row is
            // not held and makes no reservation.
            TNewDocNumber reserved;
            InitNewDocNumberAndDate(d.array, d.type, d.array.GetMesto(QStringLiteral("DOC@NOM_D")),
                                    d.array.GetMesto(QStringLiteral("DOC@DATA_D")), save, triple ? &*triple : nullptr, reserved);
            EXPECT_EQ(Text(d, "DOC@NOM_D").toStdString(), c.number);
            const TMDate date(d.array.GetValue(QStringLiteral("DOC@DATA_D")));
            EXPECT_EQ(date, c.date.isValid() ? Day(c.date.year(), c.date.month(), c.date.day()) : TodayDateValue());
            EXPECT_EQ(reserved.Held(), c.generated);
            EXPECT_EQ(Reservations().size(), c.generated ? 1 : 0);
        }
        // The opening ended without storing the document: its number is free again.
        EXPECT_TRUE(Reservations().isEmpty()) << Reservations().join(u'\n').toStdString();
        EXPECT_TRUE(save.NewOsn);
        EXPECT_EQ(save.OsnIdAtOpening, 0);
        EXPECT_EQ(save.OsnTypeAtOpening, 0);
    }
    {
        SCOPED_TRACE("the type's own default date; a stored document keeps its number");
        NewDoc& d = Open(6);
        TDokSaveInfo save(nullptr);
        QString number;
        {
            TNewDocNumber reserved;
            InitNewDocNumberAndDate(d.array, d.type, d.array.GetMesto(QStringLiteral("DOC@NOM_D")),
                                    d.array.GetMesto(QStringLiteral("DOC@DATA_D")), save, nullptr, reserved);
            EXPECT_EQ(TMDate(d.array.GetValue(QStringLiteral("DOC@DATA_D"))), Day(1999, 2, 1));
            number = Text(d, "DOC@NOM_D");
            EXPECT_EQ(number, QStringLiteral("0002"));
            // After Keep the holder no longer frees the number when the block ends, so one
            // reservation remains. It is then released by hand with the same type, number and
            // date.
            reserved.Keep();
        }
        EXPECT_EQ(Reservations().size(), 1);
        ReleaseDocNumber(6, number, Day(1999, 2, 1));
        EXPECT_TRUE(Reservations().isEmpty());
    }
}

// A new document of a register that shows another period than today's is dated on the
// period's nearest day, and numbered in that date's numbering; one of a register showing
// today's month, or of a type with its own default date, keeps that date.
TEST_P(DocNew, ANewDocumentIsDatedInThePeriodItsRegisterShows)
{
    const QDate today = QDate::currentDate();
    const auto month = [](const QDate& d) { return d.toString(QStringLiteral("yyyyMM")); };
    // Offsets of more than a year put both months outside the current year, whatever day the test
    // runs on.
    const QDate past = today.addMonths(-13), future = today.addMonths(14);
    const struct {
        const char* name;
        QString beg, end;
        int type;
        QDate date;
    } cases[] = {
        {"a register of an earlier month: its last day", month(past), month(past), 5,
         QDate(past.year(), past.month(), 1).addMonths(1).addDays(-1)},
        {"a register of a later quarter: its first day", month(future), month(future.addMonths(2)), 5,
         QDate(future.year(), future.month(), 1)},
        {"a register showing today's month", month(today), month(today), 5, today},
        {"a register without a period", QString(), QString(), 5, today},
        {"the type's own default date", month(past), month(past), 6, QDate(1999, 2, 1)},
    };
    Sql(QStringLiteral("UPDATE SPR_DOK SET NEWDATE = '1', N_DATE = :p0 WHERE TIP = 6"), {QDate(1999, 2, 1)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewDoc& d = Open(c.type);
        TTfCom com;
        TReeCargo cargo(c.type, 0, 0, QString(), QString(), QString(), QString(), QStringLiteral("1"));
        cargo.PeriodBeg = c.beg;
        cargo.PeriodEnd = c.end;
        // The period reaches the numbering step through the owner of the table: the form carries
        // the cargo, and the cargo the two months.
        com.TempCargo = &cargo;
        SetTableOwner(d.table, &com);
        TDokSaveInfo save(nullptr);
        {
            TNewDocNumber reserved;
            InitNewDocNumberAndDate(d.array, d.type, d.array.GetMesto(QStringLiteral("DOC@NOM_D")),
                                    d.array.GetMesto(QStringLiteral("DOC@DATA_D")), save, nullptr, reserved);
            EXPECT_EQ(TMDate(d.array.GetValue(QStringLiteral("DOC@DATA_D"))), Day(c.date.year(), c.date.month(), c.date.day()));
            // The number was reserved in the numbering of the date given.
            EXPECT_EQ(reserved.Held(), !Text(d, "DOC@NOM_D").isEmpty());
        }
        // The document outlives this pass while the form and the cargo are its locals, so the
        // table is detached before they are destroyed.
        SetTableOwner(d.table, nullptr);
        com.TempCargo = nullptr;
    }
}

TEST_P(DocNew, TheRequisitesCopyWithoutItsStepAccepts)
{
    // With the step empty, the call has to accept in both modes instead of invoking an empty
    // function, so an opening without this step can go on.
    NewDocSeams().CopyDocRequisites = {};
    TReeInfo type;
    TMasOb array;
    EXPECT_TRUE(CopyDocRequisites(type, array, 2));
    EXPECT_TRUE(CopyDocRequisites(type, array, 3));
}

// Each test runs once per driver, and the driver's name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(Drivers, DocNew, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
