// The posting schemes of saving and deleting a document, on SQLite, embedded Firebird and the
// tests' Firebird server: the four moments in one transaction, the choice of the schemes, and
// what a failure at each moment leaves.

#include "mirrors_fixture.h"

#include "documents/mirrors_texts.h"
#include "support/bp_store.h"
#include "support/error_text.h"
#include "platform/db/db_error.h"

namespace mirrors_test {
namespace {

// Both headings end with a line break, because the tests append the expected text directly.
const QString kSaveHeading = QStringLiteral("Отражение перед сохранением документа:\n");
const QString kDeleteHeading = QStringLiteral("Отражение перед удалением документа:\n");

// Adds nothing to the base fixture. Its own name gives these tests a suite of their own to
// instantiate.
class MirrorsLord : public MirrorsTest {};

// The two causes are tried apart, each with a counter on OnMoment. A count of 0 at the end proves
// that Start failed before it reached a moment.
TEST_P(MirrorsLord, ALordWithNothingOrAnUnknownActionRaisesBeforeAnyMomentAndAnyTransaction)
{
    LoggingScheme(QStringLiteral("S1"));
    int moments = 0;
    {
        // The cast picks the constructor that takes a table, since a bare nullptr would fit the
        // array constructor as well.
        TMirrorsLord lord(static_cast<TXTable*>(nullptr), QStringLiteral("BE"), false, false);
        lord.OnMoment = [&](TMirrorsLord&, QString&) { ++moments; };
        EXPECT_EQ(ErrorOf([&] { lord.Start(); }), QStringLiteral("Мало данных для выполнения отражения"));
    }
    // With an array present the lord has enough data, so the unknown action "BX" is what fails
    // this time.
    MakeArray(5);
    {
        TMirrorsLord lord(array.get(), QStringLiteral("BX"), false, false);
        lord.OnMoment = [&](TMirrorsLord&, QString&) { ++moments; };
        EXPECT_EQ(ErrorOf([&] { lord.Start(); }), QStringLiteral("Неизвестный тип отражения."));
        EXPECT_FALSE(db->InTransaction());
        // Cancel may be called after a Start that failed, even though no transaction was opened.
        lord.Cancel();
    }
    EXPECT_EQ(moments, 0);
    EXPECT_TRUE(Log().isEmpty());
}

TEST_P(MirrorsLord, SavingRunsTheFourMomentsAndCommitsTheDocumentWithWhatTheyWrote)
{
    LoggingScheme(QStringLiteral("S1"));
    // A moment spelt in another case is never loaded.
    Method(QStringLiteral("S1X"), QStringLiteral("S1"), 9, QStringLiteral("intran1"), 3, QStringLiteral("LOG_X1"));
    bool inTransactionAtI2 = false;
    // The callback samples the transaction between Post and Finish, so it shows that the lord
    // opened one and still holds it after the record is written.
    const QString error = SaveDocument(1, 5, [&] { inTransactionAtI2 = db->InTransaction(); });
    EXPECT_EQ(error, QString());
    EXPECT_TRUE(inTransactionAtI2);
    EXPECT_FALSE(db->InTransaction());
    // No X1 appears, so the method with the misspelt moment did not run. The other four words are
    // in sorted order.
    EXPECT_EQ(Log(), (QStringList{"AT", "BT", "I1", "I2"}));
    // The document is kept together with the log rows, and the check above shows that the
    // transaction is closed.
    EXPECT_EQ(Docs(), QStringList{"1"});
    EXPECT_TRUE(prompts.AllAnswered());
}

// A failure at each moment: the headed text, and what is left written.
TEST_P(MirrorsLord, AFailureAtEachMomentIsHeadedOnceAndLeavesNothingOfTheTransaction)
{
    // The fields log and docs hold what must remain after the failure, not what was written on the
    // way.
    struct Case {
        const char* moment;
        int kind;
        const char* proc;
        const char* text;
        QStringList log;
        QStringList docs;
    };
    const Case cases[] = {
        // Before the transaction: nothing of it has begun; what ran before it stays.
        {"BeforeTran", 3, "NO_QUERY", "Не удалось выполнить 'Сбой'.\nМетод 1: Не найден запрос: 'NO_QUERY'", {"BT"}, {}},
        // In it, before the record: what the other scheme wrote at that moment goes too.
        {"InTran1", 1, "NOPROC", "Не удалось выполнить 'Сбой'.\nМетод 1: Бизнес-процедура 'NOPROC' не найдена.", {"BT"}, {}},
        // After the record: the record and everything derived go back.
        {"InTran2", 3, "LOG_BAD", "Не удалось выполнить 'Сбой'.\nМетод 1: Ошибка выполнения запроса 'LOG_BAD'.\n", {"BT"}, {}},
        {"InTran2", 2, "TMirrorTestRefuse", "Не удалось выполнить 'Сбой'.\n(Метод 1)", {"BT"}, {}},
        // A silent abort there is no silent end: the record is gone back, and the user is told.
        {"InTran2", 2, "TMirrorTestAbort", "Операция прервана", {"BT"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moment) + " " + c.proc);
        // Every case starts from empty scheme tables and an empty log. DOCS needs no clearing,
        // because no case leaves its document behind, so ID 1 can be used again each time.
        Exec(QStringLiteral("DELETE FROM LST_MIRRORS"));
        Exec(QStringLiteral("DELETE FROM LST_METHODS"));
        Exec(QStringLiteral("DELETE FROM MLOG"));
        // S1 has priority 1 and the failing S2 priority 2, so at the failing moment S1 has already
        // written its row. With a failure at InTran1 the rows BT and I1 exist, and the rollback
        // takes I1 away.
        LoggingScheme(QStringLiteral("S1"));
        Scheme(QStringLiteral("S2"), QStringLiteral("Сбой"), QStringLiteral("BE"), 2);
        Method(QStringLiteral("S2M"), QStringLiteral("S2"), 1, QLatin1String(c.moment), c.kind, QLatin1String(c.proc));
        const QString error = SaveDocument(1, 5);
        // Only the start is compared, because a failed statement adds the server's own message,
        // which differs between the drivers.
        EXPECT_TRUE(error.startsWith(kSaveHeading + QString::fromUtf8(c.text))) << error.toStdString();
        // The error passes through several levels on its way out, and none of them may add the
        // heading a second time.
        EXPECT_EQ(error.count(kSaveHeading), 1);
        EXPECT_FALSE(db->InTransaction());
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(Docs(), c.docs);
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(MirrorsLord, AFailureAtAfterTranKeepsTheDataAndShowsOneWarning)
{
    LoggingScheme(QStringLiteral("S1"));
    Scheme(QStringLiteral("S2"), QStringLiteral("Сбой"), QStringLiteral("BE"), 2);
    Method(QStringLiteral("S2M"), QStringLiteral("S2"), 1, QStringLiteral("AfterTran"), 3, QStringLiteral("NO_QUERY"));
    // Prompts are matched by a part of their text. The full wording is compared below.
    prompts.Answer(mrOk, QStringLiteral("Не найден запрос: 'NO_QUERY'"));
    // An empty result means that the save counts as successful, although a scheme failed after the
    // commit.
    EXPECT_EQ(SaveDocument(1, 5), QString());
    ASSERT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(prompts.shown()[0].text,
              kSaveHeading + QStringLiteral("Не удалось выполнить 'Сбой'.\nМетод 1: Не найден запрос: 'NO_QUERY'"));
    // AT is present because S1 runs before the failing S2 at the same moment.
    EXPECT_EQ(Log(), (QStringList{"AT", "BT", "I1", "I2"}));
    EXPECT_EQ(Docs(), QStringList{"1"});
}

// Inside a transaction someone else opened, "InTran2" runs in it and "AfterTran" after its
// commit, never after its rollback; the lord neither commits nor rolls back.
TEST_P(MirrorsLord, InsideAnOuterTransactionAfterTranWaitsForItsCommit)
{
    LoggingScheme(QStringLiteral("S1"));
    // The committing round comes first, so its document 1 is still there when the second round
    // rolls back document 2.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        Exec(QStringLiteral("DELETE FROM MLOG"));
        db->StartTransaction();
        EXPECT_EQ(SaveDocument(commit ? 1 : 2, 5), QString());
        // The save is over, yet the outer transaction must still be open, because the lord did not
        // start it.
        ASSERT_TRUE(db->InTransaction());
        // The log is read inside the open transaction and therefore shows rows that are not
        // committed. AT is missing, since AfterTran is still waiting.
        EXPECT_EQ(Log(), (QStringList{"BT", "I1", "I2"}));
        // AfterTran is queued as one action on the database, to be run by its commit.
        EXPECT_EQ(db->PendingAfterCommit(), 1);
        if (commit) {
            db->Commit();
            EXPECT_EQ(Log(), (QStringList{"AT", "BT", "I1", "I2"}));
            EXPECT_EQ(Docs(), QStringList{"1"});
        } else {
            db->Rollback();
            // The rollback throws the waiting action away, which the empty commit below confirms.
            EXPECT_EQ(db->PendingAfterCommit(), 0);
            // "BeforeTran" ran inside the outer transaction too.
            EXPECT_EQ(Log(), QStringList());
            // This is the document of the first round. Document 2 went back with the outer
            // transaction.
            EXPECT_EQ(Docs(), QStringList{"1"});
        }
    }
    // A later transaction's commit runs nothing left over.
    db->StartTransaction();
    db->Commit();
    // If the dropped action were still queued, this commit would have written AT.
    EXPECT_EQ(Log(), QStringList());
}

// The choice of the schemes: place and value, priority then name, the start condition.
TEST_P(MirrorsLord, TheSchemesAreChosenByPlaceValueAndConditionAndRunByPriorityThenName)
{
    // Applies only while DOC@TYP_D holds 5. The second save below uses type 6 to switch it off.
    Scheme(QStringLiteral("A"), QStringLiteral("Тип 5"), QStringLiteral("BE"), 1, QStringLiteral("DOC@TYP_D"), QStringLiteral("5"));
    Scheme(QStringLiteral("B"), QStringLiteral("Любой"), QStringLiteral("BE"), 3);
    Scheme(QStringLiteral("C"), QStringLiteral("Бета"), QStringLiteral("BE"), 2);
    // Names a place without a value, so the place merely has to exist and any type will do.
    Scheme(QStringLiteral("D"), QStringLiteral("Альфа"), QStringLiteral("BE"), 2, QStringLiteral("DOC@TYP_D"));
    Scheme(QStringLiteral("E"), QStringLiteral("Ложь"), QStringLiteral("BE"), 1, {}, {}, QStringLiteral("1 = 2"));
    Scheme(QStringLiteral("F"), QStringLiteral("Неактивна"), QStringLiteral("BE"), 1, {}, {}, {}, QStringLiteral("F"));
    Scheme(QStringLiteral("G"), QStringLiteral("Удаление"), QStringLiteral("BD"), 1);
    // The array has no place DOC@NOMER, so this scheme must stay out.
    Scheme(QStringLiteral("H"), QStringLiteral("Нет места"), QStringLiteral("BE"), 1, QStringLiteral("DOC@NOMER"));
    // A formula writes the place with a dot. MakeArray sets the sum to 10 by default, so 10 > 5
    // holds.
    Scheme(QStringLiteral("I"), QStringLiteral("Сумма"), QStringLiteral("BE"), 1, {}, {}, QStringLiteral("DOC.SUMMA > 5"));
    for (const char* id : {"A", "B", "C", "D", "E", "F", "G", "H", "I"})
        Method(QLatin1String(id) + QStringLiteral("M"), QLatin1String(id), 1, QStringLiteral("InTran1"), 2,
               QStringLiteral("TMirrorTestRecord"));
    // A false start condition loads nothing of its scheme: a method that could not be
    // prepared would fail the loading.
    Method(QStringLiteral("EX"), QStringLiteral("E"), 2, QStringLiteral("InTran1"), 0, {}, false, QStringLiteral("DOC@NONE"));
    EXPECT_EQ(SaveDocument(1, 5), QString());
    // Priority 1 gives "Сумма" and "Тип 5", priority 2 "Альфа" and "Бета", priority 3 "Любой".
    // Their IDs run I, A, D, C, B, so it is the name and not the ID that decides within one
    // priority.
    EXPECT_EQ(Calls(), (QStringList{"Сумма:InTran1", "Тип 5:InTran1", "Альфа:InTran1", "Бета:InTran1", "Любой:InTran1"}));
    // The list grows with each run, so it is emptied before the second save.
    Calls().clear();
    EXPECT_EQ(SaveDocument(2, 6), QString());
    // With type 6 the scheme "Тип 5" drops out and the order of the others is unchanged.
    EXPECT_EQ(Calls(), (QStringList{"Сумма:InTran1", "Альфа:InTran1", "Бета:InTran1", "Любой:InTran1"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

// An array without any place of a simple type takes the schemes without a place only.
TEST_P(MirrorsLord, AnArrayWithoutPlacesTakesOnlyTheSchemesThatNameNone)
{
    Scheme(QStringLiteral("A"), QStringLiteral("Тип"), QStringLiteral("BE"), 1, QStringLiteral("DOC@TYP_D"));
    // The place is a single blank, which has to count as no place at all.
    Scheme(QStringLiteral("B"), QStringLiteral("Любой"), QStringLiteral("BE"), 2, QStringLiteral(" "));
    for (const char* id : {"A", "B"})
        Method(QLatin1String(id) + QStringLiteral("M"), QLatin1String(id), 1, QStringLiteral("BeforeTran"), 2,
               QStringLiteral("TMirrorTestRecord"));
    TMasOb empty;
    empty.SetDataSet(table.get());
    TMirrorsLord lord(&empty, QStringLiteral("BE"), false, false);
    // The array has a data set but no places, and that is enough for Start to go ahead.
    lord.Start();
    lord.Finish();
    EXPECT_EQ(Calls(), QStringList{"Любой:BeforeTran"});
}

TEST_P(MirrorsLord, BadSchemesAreReportedWithTheHeadingAndTheInitialisationError)
{
    // Each case builds its own faulty scheme through a function, because the cases need different
    // tables filled.
    struct Case {
        std::function<void()> make;
        const char* text;
    };
    // The faults are a formula that does not parse, an unknown query, and the places DOC@SUMMA and
    // DOC@NOTE. Those two places exist but hold a number and a text, so neither can serve as a
    // data set or a table.
    const Case cases[] = {
        {[&] { Scheme(QStringLiteral("A"), QStringLiteral("Кривая"), QStringLiteral("BE"), 1, {}, {}, QStringLiteral("1 +")); },
         "Ошибка инициализации.\nНевозможно вычислить условие запуска схемы отражения 'Кривая'\nпо формуле '1 +'\n\nПозиция ошибки:  "},
        {[&] {
             Scheme(QStringLiteral("A"), QStringLiteral("Набор"));
             DataSet(QStringLiteral("D1"), QStringLiteral("A"), QStringLiteral("SRC"), QStringLiteral("NO_SUCH_QUERY"));
         },
         "Ошибка инициализации.\nСхема отражения 'Набор'.\nДля набора данных 'SRC' неверно указан запрос: 'NO_SUCH_QUERY'"},
        {[&] {
             Scheme(QStringLiteral("A"), QStringLiteral("Сетка"));
             DataSet(QStringLiteral("D1"), QStringLiteral("A"), QStringLiteral("SRC"), QStringLiteral("DOC@SUMMA"));
         },
         "Ошибка инициализации.\nСхема отражения 'Сетка'.\nДля набора данных 'SRC' неверно\nуказан элемент массива общих мест: 'DOC@SUMMA'"},
        {[&] {
             Scheme(QStringLiteral("A"), QStringLiteral("Цель"));
             Method(QStringLiteral("M"), QStringLiteral("A"), 1, QStringLiteral("BeforeTran"), 0, {}, false,
                    QStringLiteral("DOC@NOTE"));
         },
         "Ошибка инициализации.\nСхема отражения 'Цель'.\nОшибка при открытии таблицы 'DOC@NOTE'.\nДля таблицы 'DOC@NOTE' неверно\nуказан элемент массива общих мест."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const char* t : {"LST_MIRRORS", "LST_METHODS", "LST_MDATASETS"}) Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // The tables are emptied just before this call, so each message comes from the one scheme
        // made here.
        c.make();
        const QString error = SaveDocument(1, 5);
        EXPECT_TRUE(error.startsWith(kSaveHeading + QString::fromUtf8(c.text))) << error.toStdString();
        EXPECT_FALSE(db->InTransaction());
        // Loading fails in Start, before the record is appended.
        EXPECT_EQ(Docs(), QStringList());
    }
    // A scheme table the dictionary lacks names itself at the end.
    Exec(QStringLiteral("DELETE FROM LST_MIRRORS"));
    // Removes the description alone. The table itself stays in the database, so the direct inserts
    // of LoggingScheme still work and the failure comes from the dictionary.
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("LST_METHODS")));
    LoggingScheme(QStringLiteral("S1"));
    const QString error = SaveDocument(1, 5);
    EXPECT_TRUE(error.startsWith(kSaveHeading + QStringLiteral("Ошибка инициализации.\n"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("\nТаблица LST_METHODS"))) << error.toStdString();
    // Even BeforeTran did not run, because loading comes before the first moment.
    EXPECT_EQ(Log(), QStringList());
    EXPECT_TRUE(prompts.AllAnswered());
}

// Data sets of one source are one data set, opened and freed once; a grid's filter state is
// given back after the action.
TEST_P(MirrorsLord, DataSetsOfOneSourceAreSharedAndAGridGetsItsFilterBack)
{
    TXTable lines;
    lines.SetTblAlias(QStringLiteral("LINES"));
    lines.Open();
    // This is the state the user's grid is in before the action. It must be lifted during the
    // action and come back unchanged.
    lines.SetFilter(QStringLiteral("KOD = 'A'"));
    lines.SetFiltered(true);
    RecordingControl grid;
    grid.grid = true;
    grid.gridDataSet = &lines;
    // Each scheme declares one query set and one grid set. In the order of loading that makes four
    // entries: QA, GA, QB and GB, at the indexes 0 to 3.
    for (const char* id : {"A", "B"}) {
        const QString s = QLatin1String(id);
        Scheme(s, QStringLiteral("Схема ") + s);
        DataSet(s + QStringLiteral("1"), s, QStringLiteral("Q") + s, QStringLiteral("ALL_LINES"));
        DataSet(s + QStringLiteral("2"), s, QStringLiteral("G") + s, QStringLiteral("GRIDS@LINES"));
        Method(s + QStringLiteral("M"), s, 1, QStringLiteral("InTran1"), 2, QStringLiteral("TMirrorTestInspect"));
    }
    int inspected = 0;
    Inspect() = [&](TMirrorMethod&, TCurvyMirrorsKingdom& kingdom) {
        ++inspected;
        // A failed ASSERT in here leaves only this lambda. It protects the indexing below from a
        // list that is too short.
        ASSERT_EQ(kingdom.DataSets.size(), 4u);
        const auto& ds = kingdom.DataSets;
        // The entries of both schemes stay separate but share one data set. The first owns it and
        // the second does not, so it is freed once.
        EXPECT_EQ(ds[0]->DataSet, ds[2]->DataSet);
        EXPECT_TRUE(ds[0]->Owned);
        EXPECT_FALSE(ds[2]->Owned);
        EXPECT_EQ(ds[1]->DataSet, &lines);
        EXPECT_EQ(ds[3]->DataSet, &lines);
        // Without its filter the set shows a scheme every row, not just those with KOD 'A'.
        EXPECT_FALSE(lines.Filtered());
        EXPECT_TRUE(lines.Filter().isEmpty());
    };
    MakeArray(5);
    // The place holds a special value type instead of data, and the grid's data set is reached
    // through its control.
    TMesto* place = MakePlace(QStringLiteral("GRIDS"), QStringLiteral("LINES"), TMValue().ChangeType(vtSpecial1));
    place->Control = &grid;
    array->AddMesto(place);
    {
        // The data sets stay the scheme set's until the lord goes.
        TMirrorsLord lord(array.get(), QStringLiteral("BE"), false, false);
        lord.Start();
        lord.Finish();
        // Finish alone does not restore the filter. That happens when the lord is destroyed at the
        // end of this block.
        EXPECT_FALSE(lines.Filtered());
    }
    // The array belongs to the fixture and outlives the local grid, so the pointer is cleared
    // first.
    place->Control = nullptr;
    // Once for each of the two schemes.
    EXPECT_EQ(inspected, 2);
    EXPECT_TRUE(lines.Filtered());
    EXPECT_EQ(lines.Filter(), QStringLiteral("KOD = 'A'"));
    // The lord may not leave a filter handler of its own on the user's data set.
    EXPECT_FALSE(static_cast<bool>(lines.OnFilterRecord));
}

// A table method writes the document's places and a grid's rows from a source data set,
// matched by their key; the second pass reads a secondary data set that stands on the match.
TEST_P(MirrorsLord, ATableMethodWritesTheDocumentAndAGridFromItsSource)
{
    Exec(QStringLiteral("INSERT INTO LINES (KOD, QTY) VALUES ('A', 1)"));
    Exec(QStringLiteral("INSERT INTO LINES (KOD, QTY) VALUES ('B', 2)"));
    TXTable lines;
    lines.SetTblAlias(QStringLiteral("LINES"));
    lines.Open();
    RecordingControl grid;
    grid.grid = true;
    grid.gridDataSet = &lines;

    Scheme(QStringLiteral("S"), QStringLiteral("Таблица"));
    // The document's own places: a formula over another place, a division by zero left alone.
    Method(QStringLiteral("M1"), QStringLiteral("S"), 1, QStringLiteral("InTran1"), 0, {}, false, QStringLiteral("@this"));
    // The note starts as "-", so it becomes "-!".
    Field(QStringLiteral("S"), QStringLiteral("M1"), 1, QStringLiteral("DOC@NOTE"), QStringLiteral("DOC.NOTE + \"!\""));
    // The array is made with the sum 7, so the place becomes 14.
    Field(QStringLiteral("S"), QStringLiteral("M1"), 2, QStringLiteral("DOC@SUMMA"), QStringLiteral("DOC.SUMMA * 2"));
    // The division by zero neither raises an error nor changes the place, which therefore keeps
    // 14.
    Field(QStringLiteral("S"), QStringLiteral("M1"), 3, QStringLiteral("DOC@SUMMA"), QStringLiteral("DOC.SUMMA / 0"));
    // The grid's rows doubled from the query over the same table, each row matched by KOD.
    DataSet(QStringLiteral("D1"), QStringLiteral("S"), QStringLiteral("SRC"), QStringLiteral("ALL_LINES"));
    Method(QStringLiteral("M2"), QStringLiteral("S"), 2, QStringLiteral("InTran1"), 0, {}, false, QStringLiteral("GRIDS@LINES"));
    // The quantity comes from the query's row, not from the grid's: 1 becomes 10 and 2 becomes 20.
    Field(QStringLiteral("S"), QStringLiteral("M2"), 1, QStringLiteral("QTY"), QStringLiteral("SRC.QTY * 10"));
    // The flags make this the primary link and forbid inserting. A grid row is therefore updated
    // from the source row with the same KOD, and no new rows appear.
    Link(QStringLiteral("S"), QStringLiteral("M2"), QStringLiteral("D1"), QStringLiteral("LINES.KOD = SRC.KOD"), true, false);

    MakeArray(5, 7);
    TMesto* place = MakePlace(QStringLiteral("GRIDS"), QStringLiteral("LINES"), TMValue().ChangeType(vtSpecial1));
    place->Control = &grid;
    array->AddMesto(place);
    TMirrorsLord lord(array.get(), QStringLiteral("BE"), false, false);
    lord.Start();
    // Checked before Finish, because InTran1 already runs within Start.
    EXPECT_EQ(array->GetValue(QStringLiteral("DOC@NOTE")).AsString(), QStringLiteral("-!"));
    EXPECT_EQ(array->GetValue(QStringLiteral("DOC@SUMMA")).AsDouble(), 14.0);
    lord.Finish();
    place->Control = nullptr;
    // Read back by a separate query, so the values have reached the table and not only the open
    // data set. Two rows also prove that nothing was inserted.
    EXPECT_EQ(Column(QStringLiteral("SELECT QTY FROM LINES ORDER BY KOD")), (QStringList{"10", "20"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

// A table method that cannot write: the text of its failure after the method's number, and
// nothing of the document left.
TEST_P(MirrorsLord, ATableMethodThatCannotWriteNamesWhatIsMissing)
{
    TXTable lines;
    lines.SetTblAlias(QStringLiteral("LINES"));
    lines.Open();
    RecordingControl grid;
    grid.grid = true;
    grid.gridDataSet = &lines;
    struct Case {
        const char* tabName;
        const char* fieldName;
        const char* formula;
        const char* keys;  // a primary link over ALL_LINES, when given
        const char* text;
    };
    // SaveDocument makes its own array, so the grid's place has to be added through this hook. The
    // lambda captures the local grid by reference.
    extendArray = [&](TMasOb& a) {
        TMesto* place = MakePlace(QStringLiteral("GRIDS"), QStringLiteral("LINES"), TMValue().ChangeType(vtSpecial1));
        place->Control = &grid;
        a.AddMesto(place);
    };
    // The first three cases fail on a field or its formula, the last two on the source data: no
    // primary link at all, then a link whose key names a field the source lacks.
    const Case cases[] = {
        {"@THIS", "DOC@NONE", "1", nullptr, "В массиве общих мест отсутствует элемент 'DOC@NONE'"},
        {"@THIS", "NOFIELD", "1", nullptr, "Отсутствует поле '@THIS.NOFIELD'"},
        {"@THIS", "DOC@NOTE", "1 +", nullptr, "Невозможно вычислить значение поля 'DOC@NOTE' таблицы '@THIS'.\n"},
        {"GRIDS@LINES", "QTY", "1", nullptr, "Для таблицы 'GRIDS@LINES' не указан первичный набор исходных данных."},
        {"GRIDS@LINES", "QTY", "1", "NOPE = KOD",
         "Не удалось установить связь между наборами данных:\nОтсутствует поле 'SRC.NOPE'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const char* t : {"LST_MIRRORS", "LST_METHODS", "LST_MDATASETS", "LST_MFIELDS", "LST_MLINKS", "MLOG"})
            Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        LoggingScheme(QStringLiteral("L"));
        Scheme(QStringLiteral("S"), QStringLiteral("Поля"), QStringLiteral("BE"), 2);
        // The method runs at InTran2, when the document has already been posted, so the check on
        // Docs below also tests that the record is taken back.
        Method(QStringLiteral("M"), QStringLiteral("S"), 1, QStringLiteral("InTran2"), 0, {}, false, QLatin1String(c.tabName));
        Field(QStringLiteral("S"), QStringLiteral("M"), 1, QLatin1String(c.fieldName), QLatin1String(c.formula));
        // Without keys no data set and no link are written, and that is what the fourth case
        // needs.
        if (c.keys) {
            DataSet(QStringLiteral("D"), QStringLiteral("S"), QStringLiteral("SRC"), QStringLiteral("ALL_LINES"));
            Link(QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("D"), QLatin1String(c.keys), true, true);
            // Gives the source a row, so the method has something to link.
            Exec(QStringLiteral("INSERT INTO LINES (KOD, QTY) VALUES ('A', 1)"));
        }
        const QString error = SaveDocument(1, 5);
        EXPECT_TRUE(error.startsWith(kSaveHeading + QStringLiteral("Не удалось выполнить 'Поля'.\nМетод 1: ") +
                                     QString::fromUtf8(c.text)))
            << error.toStdString();
        // The logging scheme wrote BT before the transaction. Its later rows went back together
        // with the document.
        EXPECT_EQ(Log(), QStringList{"BT"});
        EXPECT_EQ(Docs(), QStringList());
        Exec(QStringLiteral("DELETE FROM LINES"));
        // The rows were deleted by direct SQL behind the open table's back, so it is reopened
        // before the next case.
        lines.Close();
        lines.Open();
    }
    // The array holds a place that points to the local grid, and the hook captures the same grid.
    // Both go before the locals do.
    array.reset();
    extendArray = nullptr;
    EXPECT_TRUE(prompts.AllAnswered());
}

// After a method that asks for it, the data sets show what the method wrote.
TEST_P(MirrorsLord, AMethodWithRefreshLetsTheLaterMethodsSeeWhatItWrote)
{
    // The round without refresh serves as the control: it shows that the later method sees the new
    // row because of the flag and not by chance.
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh);
        for (const char* t : {"LST_MIRRORS", "LST_METHODS", "LST_MDATASETS", "LINES"}) Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        Scheme(QStringLiteral("R"), QStringLiteral("Обновление"));
        DataSet(QStringLiteral("D"), QStringLiteral("R"), QStringLiteral("SRC"), QStringLiteral("ALL_LINES"));
        Method(QStringLiteral("M1"), QStringLiteral("R"), 1, QStringLiteral("InTran1"), 3, QStringLiteral("ADD_LINE"), false, {}, refresh);
        Method(QStringLiteral("M2"), QStringLiteral("R"), 2, QStringLiteral("InTran1"), 2, QStringLiteral("TMirrorTestInspect"));
        // The value -1 would remain if the check never ran, which keeps that case apart from a
        // data set without rows.
        int rows = -1;
        Inspect() = [&](TMirrorMethod&, TCurvyMirrorsKingdom& kingdom) {
            TDataSet* ds = kingdom.DataSets.FindByID(QStringLiteral("D"))->DataSet;
            // A filter still active on the set could hide rows and spoil the count.
            ds->SetFiltered(false);
            rows = 0;
            for (ds->First(); !ds->Eof(); ds->Next()) ++rows;
        };
        // DOCS is not emptied between the rounds, so each round saves its own ID.
        EXPECT_EQ(SaveDocument(refresh ? 2 : 1, 5), QString());
        // LINES starts empty and ADD_LINE inserts one row. The set was opened before that, so it
        // still shows 0 rows unless it is refreshed.
        EXPECT_EQ(rows, refresh ? 1 : 0);
    }
}

// A method with ON_EXCEPT warns once and the scheme goes on.
TEST_P(MirrorsLord, AMethodThatMayFailWarnsAndTheSchemeGoesOn)
{
    Scheme(QStringLiteral("S"), QStringLiteral("Терпимая"));
    // The true at the end is ON_EXCEPT. Without it the same failure would stop the scheme and undo
    // the save.
    Method(QStringLiteral("M1"), QStringLiteral("S"), 1, QStringLiteral("InTran1"), 3, QStringLiteral("LOG_BAD"), true);
    Method(QStringLiteral("M2"), QStringLiteral("S"), 2, QStringLiteral("InTran1"), 3, QStringLiteral("LOG_I1"));
    prompts.Answer(mrOk, QStringLiteral("Ошибка при отражении документа:\nОшибка выполнения запроса 'LOG_BAD'"));
    EXPECT_EQ(SaveDocument(1, 5), QString());
    EXPECT_TRUE(prompts.AllAnswered());
    // The server's message in the middle differs between the drivers, so the start and the end of
    // the text are compared separately.
    EXPECT_TRUE(prompts.Texts().last().endsWith(QStringLiteral(".\nОтражение будет продолжено.")));
    // The second method wrote its row and the transaction was committed, in spite of the failed
    // statement before it.
    EXPECT_EQ(Log(), QStringList{"I1"});
}

// Deleting one document from a register: the lord started in the table's before-delete step
// takes over its deletion events; the table's own deletion finishes or rolls back.
TEST_P(MirrorsLord, ASingleDeletionThroughTheHookedEventsFinishesOrRollsBack)
{
    Exec(QStringLiteral("INSERT INTO DOCS (ID, TYP_D) VALUES (1, 5)"));
    Exec(QStringLiteral("INSERT INTO DOCS (ID, TYP_D) VALUES (2, 5)"));
    LoggingScheme(QStringLiteral("S1"), QStringLiteral("BD"));
    // The row 2 cannot be deleted: the server refuses.
    if (IsFirebird(GetParam())) {
        // Firebird needs a named exception before a trigger can raise it, while SQLite raises the
        // text directly. Both put the same message in front of the user.
        Exec(QStringLiteral("CREATE EXCEPTION E_NO_DELETE 'Документ удалять нельзя'"));
        Exec(QStringLiteral("CREATE TRIGGER T_NO_DELETE FOR DOCS BEFORE DELETE AS BEGIN IF (OLD.ID = 2) THEN EXCEPTION E_NO_DELETE; END"));
    } else {
        Exec(QStringLiteral("CREATE TRIGGER T_NO_DELETE BEFORE DELETE ON DOCS WHEN OLD.ID = 2 BEGIN "
                            "SELECT RAISE(ABORT, 'Документ удалять нельзя'); END"));
    }
    // The table was open before the rows were inserted by SQL, so it is reopened to show them.
    table->Close();
    table->Open();
    // Function objects cannot be compared with each other, so the test remembers only whether a
    // handler was set.
    const bool ownDeleteError = static_cast<bool>(table->OnDeleteError);
    const bool ownTableDeleteError = static_cast<bool>(table->FOnDeleteErrorHook);
    int ownAfterDelete = 0;
    // The table's own handler must still be called, although the lord takes over the deletion
    // events.
    table->XAfterDelete = [&](TDataSet&) { ++ownAfterDelete; };
    table->XBeforeDelete = [&](TDataSet&) {
        // No Finish is called in this test. The lord hooks the events of the table and is finished
        // or cancelled by the outcome of the deletion.
        auto* lord = new TMirrorsLord(table.get(), QStringLiteral("BD"), true, true);
        try {
            lord->Start();
        } catch (...) {
            lord->Cancel();
            // Throwing on stops the deletion, so no document goes without its schemes.
            throw;
        }
    };
    ASSERT_TRUE(table->Locate(QStringLiteral("ID"), Variant(1)));
    table->Delete();
    EXPECT_EQ(Docs(), QStringList{"2"});
    EXPECT_EQ(Log(), (QStringList{"AT", "BT", "I1", "I2"}));
    // The lord passed the event on exactly once.
    EXPECT_EQ(ownAfterDelete, 1);
    EXPECT_FALSE(db->InTransaction());

    Exec(QStringLiteral("DELETE FROM MLOG"));
    prompts.Answer(mrOk, QStringLiteral("Документ удалять нельзя"));
    ASSERT_TRUE(table->Locate(QStringLiteral("ID"), Variant(2)));
    // The user has already seen the message, so the error goes on as a silent EAbort.
    EXPECT_THROW(table->Delete(), EAbort);
    EXPECT_TRUE(prompts.AllAnswered());
    // The first deletion showed nothing, so this counts the one message of the second.
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Docs(), QStringList{"2"});
    // "BeforeTran" wrote before the transaction; "InTran1" went back with it.
    EXPECT_EQ(Log(), QStringList{"BT"});
    // The table's own handlers are back.
    EXPECT_EQ(static_cast<bool>(table->OnDeleteError), ownDeleteError);
    EXPECT_EQ(static_cast<bool>(table->FOnDeleteErrorHook), ownTableDeleteError);
    // From here on the table deletes without a lord, which shows whether any of the lord's hooks
    // are left behind.
    table->XBeforeDelete = nullptr;
    Exec(QStringLiteral("DELETE FROM MLOG"));
    ASSERT_TRUE(table->Locate(QStringLiteral("ID"), Variant(2)));
    // Whether a message appears now depends on the table's own handler, so an answer is queued
    // only when there is one.
    if (ownDeleteError) prompts.Answer(mrOk, QStringLiteral("Документ удалять нельзя"));
    EXPECT_ANY_THROW(table->Delete());
    EXPECT_TRUE(prompts.AllAnswered());
    // A refused deletion does not reach the after-delete handler, so the count stays at 1.
    EXPECT_EQ(ownAfterDelete, 1);
    // With no lord started, no scheme may run, not even BeforeTran.
    EXPECT_EQ(Log(), QStringList());
}

// Deleting marked documents one by one: each in its own transaction, a failure of one
// leaving the others deleted.
TEST_P(MirrorsLord, AMassDeletionKeepsOnlyTheDocumentThatFailed)
{
    for (int id : {1, 2, 3}) Exec(QStringLiteral("INSERT INTO DOCS (ID, TYP_D) VALUES (%1, 5)").arg(id));
    Scheme(QStringLiteral("S"), QStringLiteral("Удаление"), QStringLiteral("BD"));
    Method(QStringLiteral("M1"), QStringLiteral("S"), 1, QStringLiteral("InTran1"), 3, QStringLiteral("LOG_I1"));
    // The second document's places make its "InTran2" fail.
    Scheme(QStringLiteral("T"), QStringLiteral("Второй"), QStringLiteral("BD"), 2, {}, {}, QStringLiteral("_FIELDS.ID = 2"));
    // Scheme T applies to document 2 alone, and its procedure does not exist. It fails at InTran2,
    // after the record has been deleted within the transaction.
    Method(QStringLiteral("M2"), QStringLiteral("T"), 1, QStringLiteral("InTran2"), 1, QStringLiteral("NOPROC"));
    table->Close();
    table->Open();
    QStringList protocol;
    table->First();
    // Nothing moves the cursor after a successful deletion, because the next record takes the
    // place of the deleted one.
    while (!table->Eof()) {
        const int id = table->FieldByName(QStringLiteral("ID")).AsInteger();
        auto* lord = new TMirrorsLord(table.get(), QStringLiteral("BD"), false, true);
        try {
            // The inner block cancels the lord when Start or Delete fails. Finish stands outside
            // it, so a failed Finish is not followed by a Cancel.
            try {
                lord->Start();
                table->Delete();
            } catch (...) {
                lord->Cancel();
                throw;
            }
            lord->Finish();
            protocol << QString::number(id);
        } catch (const EAbort&) {
            protocol << QStringLiteral("удаление отменено");
        } catch (const Exception& e) {
            protocol << QString::number(id) + u' ' + e.Message();
            // The rollback brought the row back, but the open table does not know that yet. It is
            // refreshed, set on the failed document and moved past it. Otherwise the loop would
            // meet the same document again or miss one.
            table->Refresh();
            table->Locate(QStringLiteral("ID"), Variant(id));
            table->Next();
        }
    }
    ASSERT_EQ(protocol.size(), 3);
    EXPECT_EQ(protocol[0], QStringLiteral("1"));
    // The failed document is reported with its ID and the heading for deletions.
    EXPECT_EQ(protocol[1], QStringLiteral("2 ") + kDeleteHeading +
                               QStringLiteral("Не удалось выполнить 'Второй'.\nМетод 1: Бизнес-процедура 'NOPROC' не найдена."));
    EXPECT_EQ(protocol[2], QStringLiteral("3"));
    EXPECT_EQ(Docs(), QStringList{"2"});
    // These rows belong to the documents 1 and 3. The row written for document 2 was rolled back
    // with it.
    EXPECT_EQ(Log(), (QStringList{"I1", "I1"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

// A business procedure sees the document's table and the scheme's data sets by name; a result
// that is not a non-negative integer stops its scheme.
TEST_P(MirrorsLord, ABusinessProcedureSeesTheTableAndItsResultDecidesWhetherTheSchemeGoesOn)
{
    Exec(QStringLiteral("INSERT INTO LINES (KOD, QTY) VALUES ('A', 1)"));
    Exec(QStringLiteral("INSERT INTO LINES (KOD, QTY) VALUES ('B', 2)"));
    // MIR_TABLE returns 0 only if it sees both names and the first row of SRC, where KOD is 'A'
    // and QTY is 1. MIR_EMPTY ends without a Return, so it has no result at all.
    TestProcedureStore procedures(dir.File(QStringLiteral("bp.dat")),
                                  {{QString(), QStringLiteral("MIR_TABLE"),
                                    QStringLiteral("If TableAlias = \"DOCS\" And TableName = \"DOCS\" And SRC.QTY = 1 Then\n  Return 0\nEnd\nReturn -1")},
                                   {QString(), QStringLiteral("MIR_NEG"), QStringLiteral("Return -1")},
                                   {QString(), QStringLiteral("MIR_EMPTY"), QStringLiteral("x = 1")}});
    Scheme(QStringLiteral("A"), QStringLiteral("Таблица"), QStringLiteral("BE"), 1);
    DataSet(QStringLiteral("D1"), QStringLiteral("A"), QStringLiteral("SRC"), QStringLiteral("ALL_LINES"));
    Method(QStringLiteral("A1"), QStringLiteral("A"), 1, QStringLiteral("InTran1"), 1, QStringLiteral("MIR_TABLE"));
    // This later method shows whether the scheme went on after the procedure.
    Method(QStringLiteral("A2"), QStringLiteral("A"), 2, QStringLiteral("InTran1"), 3, QStringLiteral("LOG_I1"));
    EXPECT_EQ(SaveDocument(1, 5), QString());
    EXPECT_EQ(Log(), QStringList{"I1"});
    for (const char* proc : {"MIR_NEG", "MIR_EMPTY"}) {
        SCOPED_TRACE(proc);
        Exec(QStringLiteral("DELETE FROM MLOG"));
        // The same scheme is kept, and only the procedure of its first method is exchanged.
        Exec(QStringLiteral("UPDATE LST_METHODS SET PROC_NAME = :P WHERE ID = 'A1'"), {QString::fromLatin1(proc)});
        // The whole text is compared. The procedure raised no error, so there is no reason to
        // quote and the method's number stands in brackets.
        EXPECT_EQ(SaveDocument(2, 5), kSaveHeading + QStringLiteral("Не удалось выполнить 'Таблица'.\n(Метод 1)"));
        EXPECT_EQ(Log(), QStringList());
        // Document 2 is rolled back in both rounds, which is why its ID can be used twice.
        EXPECT_EQ(Docs(), QStringList{"1"});
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Servers, MirrorsLord,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
}  // namespace mirrors_test
