// Posting schemes writing into a table named by its alias, on SQLite, embedded Firebird and the
// tests' Firebird server: the shared query and its selection, the generated statements, the
// deletion pass, conflicts, new keys; the stand-alone runs, the buttons and the built-ins.

#include "mirrors_fixture.h"

#include "documents/mirrors_builtins.h"
#include "documents/mirrors_target.h"
#include "formula/evaluate.h"
#include "platform/db/session.h"
#include "support/error_text.h"

#include <limits>
#include <map>

namespace mirrors_test {
namespace {

// Id of the scheme that SetUp creates; the methods, fields, links and data sets of the tests below
// are attached to it.
const QString S = QStringLiteral("S");

// Fixture for schemes whose method writes a table instead of running a query. SetUp builds a keyed
// target TGT and three source lines; TableMethod then describes one method over them in the LST_
// tables, Run executes the moment, and Target reads back what the table holds. A case that runs
// twice has to refill TGT itself, because a run changes it.
class MirrorsTarget : public MirrorsTest {
protected:
    void SetUp() override
    {
        MirrorsTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the lines below would go on to use a server that is not there.
        if (IsSkipped()) return;
        // As the program's start-up does.
        InstallMirrorTableTargets();
        RegisterMirrorFunctions();
        // KOD is the primary key, which a target table must have: a table without one is refused
        // when the target opens. GRP serves the selections and QTY receives the computed value.
        TTblInfo tgt;
        Describe(tgt, "TGT");
        AddField(tgt, "KOD", 1, 10);
        AddField(tgt, "GRP", 0, 0, 0, {}, 11);
        AddField(tgt, "QTY", 0, 12, 2);
        TTblIndex* pk = tgt.Indexes.Add();
        pk->Name = QStringLiteral("TGT_PK");
        pk->Key = QStringLiteral("KOD");
        pk->Primary = pk->Unique = true;
        MakeTable(tgt);
        // The source quantities 1, 2 and 3 become 10, 20 and 30 through the expression SRC.QTY *
        // 10, so a written row is easy to tell from the untouched 100 of the target.
        for (const auto& [kod, qty] : std::vector<std::pair<const char*, int>>{{"A", 1}, {"B", 2}, {"C", 3}})
            Exec(QStringLiteral("INSERT INTO LINES (KOD, QTY) VALUES (:A, :B)"), {QLatin1String(kod), qty});
        // The target holds A (to match), X and Y of group 1 (unmatched) and Z of group 2.
        for (const auto& [kod, grp] : std::vector<std::pair<const char*, int>>{{"A", 1}, {"X", 1}, {"Y", 1}, {"Z", 2}})
            Exec(QStringLiteral("INSERT INTO TGT (KOD, GRP, QTY) VALUES (:A, :B, 100)"), {QLatin1String(kod), grp});
        // SRC is the name the field and link expressions use for the rows of this data set, as in
        // SRC.QTY.
        DataSet(QStringLiteral("D1"), S, QStringLiteral("SRC"), QStringLiteral("ALL_LINES"));
        Scheme(S, QStringLiteral("В таблицу"));
    }
    bool IsSkipped() const { return ::testing::Test::IsSkipped(); }

    // A table method of InTran1 writing TGT from SRC row by row (QTY = SRC.QTY * 10).
    void TableMethod(const QString& id, int npp, const QString& where, bool insert, bool remove, bool sum = false)
    {
        // The last argument is the table name that makes this a table method; the query methods in
        // other tests leave it out and pass a query name instead.
        Method(id, S, npp, QStringLiteral("InTran1"), 0, {}, false, QStringLiteral("TGT"));
        // A null condition leaves TABWHERE as Method wrote it, while an empty but non-null one is
        // stored. The text is an expression and not SQL: "GRP=1" is passed with its own quotes, so
        // that evaluating it yields the string GRP=1.
        if (!where.isNull())
            Exec(QStringLiteral("UPDATE LST_METHODS SET TABWHERE = :A WHERE ID = :B"), {where, id});
        // For source line B with quantity 2 these three rows give QTY 20, GRP 1 and KOD B. An
        // inserted row therefore falls inside the selection GRP=1 that most callers use.
        Field(S, id, 1, QStringLiteral("QTY"), QStringLiteral("SRC.QTY * 10"));
        Field(S, id, 2, QStringLiteral("GRP"), QStringLiteral("1"));
        Field(S, id, 3, QStringLiteral("KOD"), QStringLiteral("SRC.KOD"));
        if (sum) Exec(QStringLiteral("UPDATE LST_MFIELDS SET IS_SUM = 'T' WHERE ID_METHODS = :A AND FNAME = 'QTY'"), {id});
        // The link is what pairs a source row with a target row. The insert flag decides what
        // happens to a source row without a partner: a new row, or nothing.
        Link(S, id, QStringLiteral("D1"), QStringLiteral("TGT.KOD = SRC.KOD"), true, insert);
        // ADELETE turns on the pass that removes selected target rows which no source row matched.
        if (remove) Exec(QStringLiteral("UPDATE LST_MLINKS SET ADELETE = 'T' WHERE ID_METHODS = :A"), {id});
    }
    // The trim removes any padding of KOD and the cast drops the two decimals of QTY, so every
    // server gives the same text, such as A=10. The order by KOD makes the list comparable as a
    // whole.
    QStringList Target() { return Column(QStringLiteral("SELECT TRIM(KOD) || '=' || CAST(QTY AS INTEGER) FROM TGT ORDER BY KOD")); }
    // Runs the InTran1 moment on a fresh array and returns the error text, which is empty when the
    // run succeeds. Callers must compare the result, since a failure does not end the test by
    // itself.
    QString Run()
    {
        MakeArray(5);
        return ErrorOf([&] { RunMirrors(QStringLiteral("BE"), QStringLiteral("InTran1"), array.get()); });
    }
};

// Methods that name the same table get one target object, so its query must select the rows of all
// of them. Their conditions are joined by OR, equal ones are taken once, and a single method
// without a condition widens the query to the whole table.
TEST_P(MirrorsTarget, TwoMethodsOfOneTableShareOneQueryWithTheirConditionsEachOnce)
{
    struct Case {
        QStringList wheres;
        QString where;  // the WHERE line of the shared query; empty: the whole table
    };
    // In the first case GRP=10 matches no row and GRP=1 matches A, X and Y, which gives 3 records.
    // In the second the empty condition of one method removes the WHERE, and all 4 records are
    // read.
    const Case cases[] = {
        // "GRP=1" stands inside "(GRP=10)" and is still a condition of its own.
        {{"\"GRP=10\"", "\"GRP=1\"", "\"GRP=1\""}, "WHERE ((GRP=10) OR (GRP=1))"},
        {{"\"GRP=1\"", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where.toStdString());
        // The scheme and the data set D1 from SetUp stay; only the methods with their fields and
        // links are dropped, so that each case counts its own methods alone.
        Exec(QStringLiteral("DELETE FROM LST_METHODS"));
        Exec(QStringLiteral("DELETE FROM LST_MFIELDS"));
        Exec(QStringLiteral("DELETE FROM LST_MLINKS"));
        for (int i = 0; i < c.wheres.size(); ++i)
            TableMethod(QStringLiteral("M") + QString::number(i), i + 1, c.wheres[i], true, false);
        MakeArray(5);
        TCurvyMirrorsKingdom kingdom;
        kingdom.Load(array.get(), QStringLiteral("BE"), QStringLiteral("InTran1"));
        const auto& methods = kingdom.Schemes.at(0)->Methods;
        ASSERT_EQ(methods.size(), size_t(c.wheres.size()));
        // The cast checks that the methods write through a table target; a null here would make
        // the checks below meaningless, hence the ASSERT.
        auto* target = dynamic_cast<TMirrorTarget*>(methods[0]->Target);
        ASSERT_NE(target, nullptr);
        // Identity of the pointer matters and not equal content: two targets over one table would
        // each hold their own copy of its rows.
        for (const auto& m : methods) EXPECT_EQ(m->Target, target);
        EXPECT_EQ(kingdom.FindTarget(QStringLiteral("TGT")), target);
        // Index 1 is the second line of the query. QString's empty value is returned when the line
        // does not exist, so the case without a condition passes whether the line is blank or
        // absent.
        EXPECT_EQ(target->SQL.value(1).toStdString(), c.where.toStdString());
        EXPECT_EQ(target->RecordCount(), c.where.isEmpty() ? 4 : 3);
    }
}

// A field row accumulates only by a capital "T"; its SQL expressions are kept without the
// blanks around them, and the run uses them so.
TEST_P(MirrorsTarget, AFieldRowAccumulatesOnlyByCapitalTAndKeepsItsExpressionsTrimmed)
{
    // With "T" the row A ends at 100 + 1 * 10 = 110; with any other flag shown here it is
    // overwritten with 10. B and C are new rows, so the flag makes no difference to them.
    const struct {
        const char* flag;
        bool sum;
        const char* rows;
    } cases[] = {{"T", true, "A=110 B=20 C=30 X=100 Y=100 Z=100"},
                 {"t", false, "A=10 B=20 C=30 X=100 Y=100 Z=100"},
                 {"", false, "A=10 B=20 C=30 X=100 Y=100 Z=100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        Exec(QStringLiteral("DELETE FROM LST_METHODS"));
        Exec(QStringLiteral("DELETE FROM LST_MFIELDS"));
        Exec(QStringLiteral("DELETE FROM LST_MLINKS"));
        // The previous case has changed A and added B and C. Without refilling, the sum would
        // start from the wrong quantity and B and C would be updated instead of inserted.
        Exec(QStringLiteral("DELETE FROM TGT"));
        for (const auto& [kod, grp] : std::vector<std::pair<const char*, int>>{{"A", 1}, {"X", 1}, {"Y", 1}, {"Z", 2}})
            Exec(QStringLiteral("INSERT INTO TGT (KOD, GRP, QTY) VALUES (:A, :B, 100)"), {QLatin1String(kod), grp});
        TableMethod(QStringLiteral("M1"), 1, QStringLiteral("\"GRP=1\""), true, false);
        Exec(QStringLiteral("UPDATE LST_MFIELDS SET IS_SUM = :A WHERE FNAME = 'QTY'"), {QLatin1String(c.flag)});
        // GRP * 1 leaves the group of an updated row as it is and 1 is what an inserted row gets,
        // so these expressions exercise both statements without changing the rows expected above.
        Exec(QStringLiteral("UPDATE LST_MFIELDS SET UPDATESTR = '  GRP * 1  ', INSERTSTR = ' 1 ' WHERE FNAME = 'GRP'"));
        MakeArray(5);
        // This kingdom is loaded only to look at its field rows; it is not run. The run itself
        // follows through Run.
        TCurvyMirrorsKingdom kingdom;
        kingdom.Load(array.get(), QStringLiteral("BE"), QStringLiteral("InTran1"));
        // Guards the checks inside the loop: if no row for GRP were loaded, they would be passed
        // over silently.
        bool found = false;
        for (const TMirrorField& f : kingdom.FieldRows) {
            if (f.FNAME.trimmed() == u"QTY") EXPECT_EQ(f.IS_SUM, c.sum);
            if (f.FNAME.trimmed() != u"GRP") continue;
            found = true;
            EXPECT_EQ(f.UPDATESTR, QStringLiteral("GRP * 1"));
            EXPECT_EQ(f.INSERTSTR, QStringLiteral("1"));
        }
        EXPECT_TRUE(found);
        const QString error = Run();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(Target().join(u' ').toStdString(), std::string(c.rows));
    }
}

// Follows the three flags of a table method through a whole run. The selection GRP=1 covers A, X
// and Y, of which only A has a source line, so X and Y show what deletion does and Z shows that
// rows outside the selection are left alone.
TEST_P(MirrorsTarget, ATableMethodUpdatesInsertsAndDeletesOnlyTheUnmatchedSelectedRows)
{
    struct Case {
        const char* name;
        bool insert, remove, sum;
        QStringList rows;
    };
    const Case cases[] = {
        // Without AINSERT B and C have no row and are skipped.
        {"update only", false, false, false, {"A=10", "X=100", "Y=100", "Z=100"}},
        {"insert", true, false, false, {"A=10", "B=20", "C=30", "X=100", "Y=100", "Z=100"}},
        // IS_SUM adds on UPDATE and inserts the value itself.
        {"sum", true, false, true, {"A=110", "B=20", "C=30", "X=100", "Y=100", "Z=100"}},
        // X and Y go; Z is outside the selection; A, B and C were written by the run and stay.
        {"delete", true, true, false, {"A=10", "B=20", "C=30", "Z=100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("DELETE FROM LST_METHODS"));
        Exec(QStringLiteral("DELETE FROM LST_MFIELDS"));
        Exec(QStringLiteral("DELETE FROM LST_MLINKS"));
        Exec(QStringLiteral("DELETE FROM TGT"));
        for (const auto& [kod, grp] : std::vector<std::pair<const char*, int>>{{"A", 1}, {"X", 1}, {"Y", 1}, {"Z", 2}})
            Exec(QStringLiteral("INSERT INTO TGT (KOD, GRP, QTY) VALUES (:A, :B, 100)"), {QLatin1String(kod), grp});
        TableMethod(QStringLiteral("M1"), 1, QStringLiteral("\"GRP=1\""), c.insert, c.remove, c.sum);
        const QString error = Run();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(Target().join(u' ').toStdString(), c.rows.join(u' ').toStdString());
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

// A key field of dates finds its row: the source gives its date as a moment at midnight, the
// target's date field a date, and both are the same day.
TEST_P(MirrorsTarget, ARowIsFoundByATextAndADateOfItsKeyFields)
{
    // The primary key is ID, while the link searches by KOD and DT. The row is thus found by
    // fields that are not its key, and still has to be saved by its key.
    TTblInfo dated;
    Describe(dated, "TGTD");
    AddField(dated, "ID", 0, 0, 0, {}, 11);
    AddField(dated, "KOD", 1, 10);
    AddField(dated, "DT", 2);
    AddField(dated, "QTY", 0, 12, 2);
    TTblIndex* pk = dated.Indexes.Add();
    pk->Name = QStringLiteral("TGTD_PK");
    pk->Key = QStringLiteral("ID");
    pk->Primary = pk->Unique = true;
    MakeTable(dated);
    Exec(QStringLiteral("UPDATE LINES SET DT = :A"), {QDate(2026, 12, 3)});
    Exec(QStringLiteral("INSERT INTO TGTD (ID, KOD, DT, QTY) VALUES (1, 'A', :A, 100)"), {QDate(2026, 12, 3)});
    // Same code, a year later: only the date separates the two rows, so a search that ignored DT
    // could not tell them apart.
    Exec(QStringLiteral("INSERT INTO TGTD (ID, KOD, DT, QTY) VALUES (2, 'A', :A, 100)"), {QDate(2027, 12, 3)});
    DataSet(QStringLiteral("D2"), S, QStringLiteral("DL"), QStringLiteral("DATED_LINES"));
    Method(QStringLiteral("M1"), S, 1, QStringLiteral("InTran1"), 0, {}, false, QStringLiteral("TGTD"));
    Field(S, QStringLiteral("M1"), 1, QStringLiteral("QTY"), QStringLiteral("DL.QTY * 10"));
    // A semicolon separates the conditions of a link, and both must hold. Insertion is off, so
    // lines B and C, which have no row in TGTD, leave no trace.
    Link(S, QStringLiteral("M1"), QStringLiteral("D2"), QStringLiteral("TGTD.KOD = DL.KOD; TGTD.DT = DL.DT"), true, false);
    const QString error = Run();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Row 1 gets 1 * 10 = 10 and row 2 of the other year keeps its 100.
    EXPECT_EQ(Column(QStringLiteral("SELECT CAST(QTY AS INTEGER) FROM TGTD ORDER BY ID")), (QStringList{QStringLiteral("10"), QStringLiteral("100")}));
    EXPECT_TRUE(prompts.AllAnswered());
}

// Fifty inserts followed by the deletion pass: the pass must know the rows written by this same
// run, or it would take them for unmatched ones and delete them.
TEST_P(MirrorsTarget, ManyRowsAreWrittenInBatchesAndTheDeletionPassKeepsThemAll)
{
    Exec(QStringLiteral("DELETE FROM LINES"));
    // The number is padded to two digits, so the order by text is also the order by number and the
    // checks below can pick the first and the last row, N00 and N49.
    for (int i = 0; i < 50; ++i)
        Exec(QStringLiteral("INSERT INTO LINES (KOD, QTY) VALUES (:A, 1)"), {QStringLiteral("N%1").arg(i, 2, 10, QChar(u'0'))});
    // The null condition selects the whole table, so the old rows A, X, Y and Z, group 2 included,
    // are all unmatched and go. Exactly the 50 new rows remain.
    TableMethod(QStringLiteral("M1"), 1, QString(), true, true);
    EXPECT_EQ(Run(), QString());
    const QStringList rows = Target();
    EXPECT_EQ(rows.size(), 50);
    EXPECT_EQ(rows.value(0), QStringLiteral("N00=10"));
    EXPECT_EQ(rows.value(49), QStringLiteral("N49=10"));
}

TEST_P(MirrorsTarget, ARowGoneUnderTheTargetIsRefusedAndNothingIsCountedApplied)
{
    TableMethod(QStringLiteral("M1"), 1, QString(), false, false);
    MakeArray(5);
    // A second connection with the same driver, alias and parameters plays the other user. It
    // changes the table behind the rows that the target has already read.
    TDatabase other;
    other.DatabaseName = QStringLiteral("OTHER");
    other.DriverName = db->DriverName;
    other.AliasName = db->AliasName;
    other.Params = db->Params;
    other.Open();
    // Both changes leave the UPDATE of row A with no row to hit, since it searches by the key
    // value that was read. That must be an error and not a silent success.
    for (const char* change : {"UPDATE TGT SET KOD = 'A2' WHERE KOD = 'A'", "DELETE FROM TGT WHERE KOD = 'A'"}) {
        SCOPED_TRACE(change);
        TCurvyMirrorsKingdom kingdom;
        // Load opens the target and reads its rows, so it has to come before the other
        // connection's change; loaded afterwards, the target would simply not hold a row A.
        kingdom.Load(array.get(), QStringLiteral("BE"), QStringLiteral("InTran1"));
        // Another user changes the key of row A, or takes the row away, after the target read it.
        other.Execute(QLatin1String(change));
        const QString error = ErrorOf([&] { kingdom.RunMoment(QStringLiteral("InTran1")); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось выполнить 'В таблицу'.\nМетод 1: "
                                                    "Невозможно сохранить данные в таблице 'TGT'.\n")))
            << error.toStdString();
        // The message names the key of the row, so the user can tell which one was lost.
        EXPECT_TRUE(error.contains(QStringLiteral("(KOD = A)"))) << error.toStdString();
        // Gives the row its key back for the second change, which looks for A. After the deletion
        // this statement matches nothing and does no harm.
        other.Execute(QStringLiteral("UPDATE TGT SET KOD = 'A' WHERE KOD = 'A2'"));
    }
    other.Close();
    // A is gone through the other user's DELETE. B and C do not appear because the method does not
    // insert, and the other rows keep their 100.
    EXPECT_EQ(Target(), (QStringList{"X=100", "Y=100", "Z=100"}));
}

// A document's values in the condition's literals ("N;3", a dash pair, an apostrophe) are bound
// as parameters: the statement's text never holds them, and they select their rows.
TEST_P(MirrorsTarget, ValuesInTheConditionsLiteralsAreBoundAndSelectTheirRows)
{
    // Codes that would break a statement if pasted into its text: a separator, two comment openers
    // and a quote. Group 5 keeps them apart from the rows of SetUp.
    for (const char* kod : {"N;3", "a--b", "O'B", "/*"})
        Exec(QStringLiteral("INSERT INTO TGT (KOD, GRP, QTY) VALUES (:A, 5, 1)"), {QLatin1String(kod)});
    // The first condition is assembled by the expression, with strtran doubling apostrophes as a
    // document's value needs. The second names three of the four codes, with O''B standing for
    // O'B. The third takes the four rows of group 5 less the one with N;3, which leaves 3.
    const struct {
        const char* where;
        int rows;
    } cases[] = {
        {"\"KOD='\" + strtran(\"N;3\", \"'\", \"''\") + \"'\"", 1},
        {"\"KOD='a--b' OR KOD='O''B' OR KOD = '/*'\"", 3},
        {"\"GRP=5 AND KOD<>'N;3'\"", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Exec(QStringLiteral("DELETE FROM LST_METHODS"));
        Exec(QStringLiteral("DELETE FROM LST_MFIELDS"));
        Exec(QStringLiteral("DELETE FROM LST_MLINKS"));
        TableMethod(QStringLiteral("M1"), 1, QString::fromUtf8(c.where), true, false);
        MakeArray(5);
        TCurvyMirrorsKingdom kingdom;
        kingdom.Load(array.get(), QStringLiteral("BE"), QStringLiteral("InTran1"));
        auto* target = dynamic_cast<TMirrorTarget*>(kingdom.Schemes.at(0)->Methods.at(0)->Target);
        ASSERT_NE(target, nullptr);
        const QString where = target->SQL.value(1);
        // The apostrophe value is looked for in its doubled form, as it is spelled inside the
        // literal of the condition.
        for (const char* value : {"N;3", "a--b", "O''B", "/*"}) EXPECT_FALSE(where.contains(QLatin1String(value))) << where.toStdString();
        // The count proves that the parameters carry the right values: a wrongly unescaped O''B,
        // for example, would find one row fewer in the second case.
        EXPECT_EQ(target->RecordCount(), c.rows) << where.toStdString();
    }
}

// A selection may be only a condition. A result that is not a string, a semicolon or comment
// outside a literal, and a literal left open are refused before the query runs, and the user sees
// the cause under the heading of the scheme and the table.
TEST_P(MirrorsTarget, BadTargetsAndSelectionsAreReportedInsideTheOpeningError)
{
    struct Case {
        const char* tabName;
        QString where;
        QString text;
    };
    const QString open = QStringLiteral("Схема отражения 'В таблицу'.\nОшибка при открытии таблицы '");
    // In 'x;y' -- z the semicolon is legal because it stands inside a literal, so the refusal
    // comes from the dashes alone. For NO_SUCH only the heading is compared, as the rest of the
    // text depends on the server.
    const Case cases[] = {
        {"TGT", QStringLiteral("1"), open + "TGT'.\nРезультат вычисления не является строкой."},
        {"TGT", QStringLiteral("\"GRP=1; DELETE FROM TGT\""), open + "TGT'.\nНедопустимое условие отбора: GRP=1; DELETE FROM TGT"},
        {"TGT", QStringLiteral("\"GRP=1 -- x\""), open + "TGT'.\nНедопустимое условие отбора: GRP=1 -- x"},
        {"TGT", QStringLiteral("\"KOD='x;y' -- z\""), open + "TGT'.\nНедопустимое условие отбора: KOD='x;y' -- z"},
        {"TGT", QStringLiteral("\"KOD='x' OR KOD='y\""), open + "TGT'.\nНедопустимое условие отбора: KOD='x' OR KOD='y"},
        {"MLOG", QString(), open + "MLOG'.\nТаблица 'MLOG' не имеет первичного ключа."},
        {"NO_SUCH", QString(), open + "NO_SUCH'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Exec(QStringLiteral("DELETE FROM LST_METHODS"));
        // A method without fields or links is enough, because the error arises while the target is
        // opened.
        Method(QStringLiteral("M1"), S, 1, QStringLiteral("InTran1"), 0, {}, false, QLatin1String(c.tabName));
        if (!c.where.isNull()) Exec(QStringLiteral("UPDATE LST_METHODS SET TABWHERE = :A WHERE ID = 'M1'"), {c.where});
        const QString error = Run();
        EXPECT_TRUE(error.contains(c.text)) << error.toStdString();
    }
    // All four rows are still there, so the DELETE written into one of the conditions had no
    // effect.
    EXPECT_EQ(Target().size(), 4);
}

// Inside the document's transaction: what the method wrote goes back with the document when a
// later method fails.
TEST_P(MirrorsTarget, AFailureAfterTheTableMethodTakesItsRowsBackWithTheDocument)
{
    // With no condition and deletion on, the first save leaves exactly the source lines: X, Y and
    // Z are removed.
    TableMethod(QStringLiteral("M1"), 1, QString(), true, true);
    EXPECT_EQ(SaveDocument(1, 5), QString());
    EXPECT_EQ(Target(), (QStringList{"A=10", "B=20", "C=30"}));
    EXPECT_EQ(Docs(), QStringList{"1"});
    // With line C gone, the second run would delete C from the target. Its presence after the
    // failure is therefore the sign that the method's work was taken back.
    Exec(QStringLiteral("DELETE FROM LINES WHERE KOD = 'C'"));
    // This method belongs to InTran2, which comes after InTran1, so the table method has already
    // written its rows when the failure strikes.
    Method(QStringLiteral("M2"), S, 2, QStringLiteral("InTran2"), 3, QStringLiteral("LOG_BAD"));
    const QString error = SaveDocument(2, 5);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Отражение перед сохранением документа:\nНе удалось выполнить 'В таблицу'.\n")))
        << error.toStdString();
    EXPECT_EQ(Target(), (QStringList{"A=10", "B=20", "C=30"}));
    EXPECT_EQ(Docs(), QStringList{"1"});
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(MirrorsTarget, AnInsertedRowShowsTheKeyTheServerDrew)
{
    // ID is both the primary key and the auto-increment column. The value comes from the server,
    // and the target has to fetch it after each insert to be able to find the row again.
    TTblInfo auto_;
    Describe(auto_, "NUMS");
    AddField(auto_, "ID", 0, 0, 0, {}, 15);
    AddField(auto_, "KOD", 1, 10);
    AddField(auto_, "QTY", 0, 12, 2);
    TTblIndex* pk = auto_.Indexes.Add();
    pk->Name = QStringLiteral("NUMS_PK");
    pk->Key = QStringLiteral("ID");
    pk->Primary = pk->Unique = true;
    MakeTable(auto_);
    Method(QStringLiteral("M1"), S, 1, QStringLiteral("InTran1"), 0, {}, false, QStringLiteral("NUMS"));
    Field(S, QStringLiteral("M1"), 1, QStringLiteral("KOD"), QStringLiteral("SRC.KOD"));
    Field(S, QStringLiteral("M1"), 2, QStringLiteral("QTY"), QStringLiteral("SRC.QTY"));
    Field(S, QStringLiteral("M1"), 3, QStringLiteral("ID"), QStringLiteral("777"));  // never written
    Link(S, QStringLiteral("M1"), QStringLiteral("D1"), QStringLiteral("NUMS.KOD = SRC.KOD"), true, true);
    MakeArray(5);
    TCurvyMirrorsKingdom kingdom;
    kingdom.Load(array.get(), QStringLiteral("BE"), QStringLiteral("InTran1"));
    auto* target = dynamic_cast<TMirrorTarget*>(kingdom.Schemes.at(0)->Methods.at(0)->Target);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->Statements().Insert.contains(QStringLiteral("ID,")));
    kingdom.RunMoment(QStringLiteral("InTran1"));
    // Read from the target's own rows after the run, without reopening it, and compared with what
    // the database stores. The two lists agree only if each new key was put on its own row.
    QStringList shown;
    for (target->First(); !target->Eof(); target->Next())
        shown << target->FieldByName(QStringLiteral("KOD")).AsString().trimmed() + u'=' +
                     target->FieldByName(QStringLiteral("ID")).AsString();
    const QStringList stored = Column(QStringLiteral("SELECT TRIM(KOD) || '=' || CAST(ID AS VARCHAR(10)) FROM NUMS ORDER BY ID"));
    EXPECT_EQ(stored.size(), 3);
    EXPECT_EQ(shown, stored);
    EXPECT_FALSE(stored.join(u',').contains(QStringLiteral("777")));
}

// The buttons run the InTran1 moment alone. A form that has only an InTran2 method must therefore
// stay quiet: no log row, no message, and Apply left as it was.
TEST_P(MirrorsTarget, TheButtonsOverAFormWithoutAnInTran1MethodWriteNothing)
{
    Method(QStringLiteral("M1"), S, 1, QStringLiteral("InTran2"), 3, QStringLiteral("LOG_I2"));
    MakeArray(5);
    for (const char* name : {"TMirrorBEValidaction", "TMirrorBDValidaction"}) {
        SCOPED_TRACE(name);
        const auto action = FindExportAs<TValidActionProc>(QLatin1String(name));
        ASSERT_NE(action, nullptr);
        TValidInfo info;
        info.Apply = true;
        action(InitFieldActionEnv(), &info, nullptr, array.get());
        EXPECT_TRUE(info.Apply);
    }
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_TRUE(prompts.shown().empty());
    // The stand-alone run names its heading; an unknown action is refused.
    EXPECT_EQ(ErrorOf([&] { RunMirrors(QStringLiteral("BX"), QStringLiteral("InTran1"), array.get()); }),
              QStringLiteral("Неизвестный тип отражения."));
    // The same method does run when its moment is asked for by name, which shows that the empty
    // log above came from the choice of moment.
    RunMirrors(QStringLiteral("BE"), QStringLiteral("InTran2"), array.get());
    EXPECT_EQ(Log(), QStringList{"I2"});
    // A failing run of a button ends in its error box.
    Method(QStringLiteral("M2"), S, 2, QStringLiteral("InTran1"), 3, QStringLiteral("NO_QUERY"));
    // The answer is queued before the action is called, since the error box opens inside the call.
    prompts.Answer(mrOk, QStringLiteral("Ошибка при отражении документа:\nНе удалось выполнить 'В таблицу'."));
    TValidInfo info;
    FindExportAs<TValidActionProc>(QStringLiteral("TMirrorBEValidaction"))(InitFieldActionEnv(), &info, nullptr,
                                                                          array.get());
    // The error was shown in the expected box and did not leave the action as an exception.
    EXPECT_TRUE(prompts.AllAnswered());
}

// Names that become part of a statement cannot be bound as parameters, so each must be known
// beforehand. The first two cases are no identifiers at all; the others are well formed but not
// described. The message quotes the name that failed.
TEST_P(MirrorsTarget, IdService2RefusesNamesThatAreNoDescribedIdentifiers)
{
    struct Case {
        const char* table;
        const char* field;
        const char* database;
        const char* bad;
    };
    const Case cases[] = {
        {"TGT; DROP TABLE TGT", "KOD", "TRAMIN", "TGT; DROP TABLE TGT"},
        {"TGT", "KOD)--", "TRAMIN", "KOD)--"},
        {"NO_TABLE", "KOD", "TRAMIN", "NO_TABLE"},
        {"TGT", "NO_FIELD", "TRAMIN", "NO_FIELD"},
        {"TGT", "KOD", "NO_BASE", "NO_BASE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { CheckIdServiceNames(QLatin1String(c.table), QLatin1String(c.field), QLatin1String(c.database)); }),
                  QStringLiteral("Недопустимое имя: ") + QLatin1String(c.bad));
    // A described table, field and database pass without an error, and the field need not be the
    // key.
    EXPECT_EQ(ErrorOf([&] { CheckIdServiceNames(QStringLiteral("TGT"), QStringLiteral("GRP"), QStringLiteral("TRAMIN")); }),
              QString());
}

// Every test of the fixture runs once per server. The function supplies the suffix of the test
// name, which GoogleTest requires to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Servers, MirrorsTarget,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// The statements of a target on the ODBC kinds: a key of two fields, a summed, a literal and an
// auto-increment column.
TEST(MirrorTargetSql, TheStatementsAndTheKeyFetchOfEachServerKind)
{
    // The alias and the physical name differ on purpose: the statements must use OBOROT, while the
    // message for the user speaks of OBOR.
    TTblInfo info;
    info.Alias = QStringLiteral("OBOR");
    info.PhysicalName = QStringLiteral("OBOROT");
    AddField(info, "NUM", 0, 0, 0, {}, 15);
    AddField(info, "ID_D", 0, 0, 0, {}, 11);
    TTblField* line = AddField(info, "NLINE", 0, 0, 0, {}, 11);
    // Column and field name part ways here: the SQL addresses NLINE, while the result column and
    // the parameters are called LINE and OLD_LINE.
    line->Alias = QStringLiteral("LINE");
    AddField(info, "SUMMA", 0, 12, 2);
    AddField(info, "STAMP", 1, 20);
    AddField(info, "NOTE", 1, 20);
    TTblField* calc = AddField(info, "CALC", 1, 20);
    // With this kind the field is no column of the table, so CALC must be missing from the SELECT.
    // NOTE is a real column and is read, but no method field writes it.
    calc->ColumnKind = 1;
    TTblIndex* pk = info.Indexes.Add();
    pk->Key = QStringLiteral("ID_D;NLINE");
    pk->Primary = pk->Unique = true;
    TMirrorFields fields;
    auto add = [&](const char* name, bool sum, const char* update, const char* insert) {
        TMirrorField f;
        f.FNAME = QLatin1String(name);
        f.IS_SUM = sum;
        f.UPDATESTR = QLatin1String(update);
        f.INSERTSTR = QLatin1String(insert);
        fields.push_back(f);
    };
    add("NUM", false, "", "");
    add("ID_D", false, "", "");
    add("LINE", false, "", "");
    add("SUMMA", true, "", "");
    add("STAMP", false, "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP");
    const QString select = "SELECT (NUM) as NUM,(ID_D) as ID_D,(NLINE) as LINE,(SUMMA) as SUMMA,(STAMP) as STAMP,"
                           "(NOTE) as NOTE FROM OBOROT";
    // The WHERE uses the OLD_ parameters because the SET part may change the key itself; searching
    // by the new values would miss the row. SUMMA adds to the stored value, and STAMP takes its
    // expression in place of a parameter.
    const QString update = "UPDATE OBOROT SET ID_D= :ID_D,NLINE= :LINE,SUMMA= SUMMA+(:SUMMA),STAMP= CURRENT_TIMESTAMP "
                           "WHERE ID_D = :OLD_ID_D AND NLINE = :OLD_LINE";
    const QString remove = "DELETE FROM OBOROT WHERE ID_D = :OLD_ID_D AND NLINE = :OLD_LINE";
    // NUM is left out although the fields name it, because the server draws it. SUMMA is inserted
    // as the plain value, since a new row has nothing to add to.
    const QString insert = "INSERT INTO OBOROT (ID_D,NLINE,SUMMA,STAMP) VALUES (:ID_D,:LINE,:SUMMA,CURRENT_TIMESTAMP)";
    struct Case {
        int kind;
        QString insert, fetch;
    };
    // The kinds differ only in how the drawn number is learned: in the same batch as the insert
    // together with the row count, not at all, or by a separate query on the sequence named after
    // the physical table.
    const Case cases[] = {
        {3, insert + "\nSELECT SCOPE_IDENTITY(),@@ROWCOUNT", {}},
        {5, insert, {}},
        {7, insert, "SELECT OBOROT_SEQ.CURRVAL FROM SYS.DUAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const TMirrorTargetSql sql = BuildMirrorTargetSql(info, fields, c.kind);
        EXPECT_EQ(sql.Select, select);
        EXPECT_EQ(sql.Update, update);
        EXPECT_EQ(sql.Delete, remove);
        EXPECT_EQ(sql.Insert, c.insert);
        EXPECT_EQ(sql.KeyFetch, c.fetch);
        EXPECT_EQ(sql.AutoIncColumn, QStringLiteral("NUM"));
    }
    // An auto-increment key compares its new value in the UPDATE.
    pk->Key = QStringLiteral("NUM");
    // No OLD_ parameter is needed here, as the UPDATE never sets NUM and its value cannot differ
    // from the stored one.
    EXPECT_EQ(BuildMirrorTargetSql(info, fields, 3).Update.section(QStringLiteral(" WHERE "), 1), QStringLiteral("NUM = :NUM"));
    // The index is still unique, but uniqueness alone does not do: the key must be marked primary.
    pk->Primary = false;
    EXPECT_EQ(ErrorOf([&] { BuildMirrorTargetSql(info, fields, 3); }), QStringLiteral("Таблица 'OBOR' не имеет первичного ключа."));
}

// The index of a target by a key of one integer field, against a plain map of the last row
// given for each number: dense keys, gaps, keys far apart, repeats, new keys past the end and
// below the start, the ends of the number range.
TEST(RowsByNumber, EachNumberFindsTheRowGivenLastAndNoOtherNumberFindsOne)
{
    constexpr qint64 kMin = std::numeric_limits<qint64>::min(), kMax = std::numeric_limits<qint64>::max();
    struct Case {
        const char* name;
        std::vector<qint64> built, inserted, absent;
    };
    // In "repeats and gaps" 10 is given as rows 0 and 2 and must find 2; 12 moves from row 1 to
    // row 4 when inserted again. In "the range's ends" the distance from kMin to kMax does not fit
    // into a qint64, so plain subtraction of keys would overflow.
    const Case cases[] = {
        {"dense, counted up", {1, 2, 3, 4, 5}, {6, 8, 7}, {0, 9, -1}},
        {"repeats and gaps", {10, 12, 10, 14}, {12, 11}, {13, 15, 9}},
        {"read backwards", {5, 4, 3, 2, 1}, {0, -3}, {-1, -2, 6}},
        {"far apart", {1, 1000000, -1000000, 5}, {2, 999999, 6000}, {3, 0, 1000001}},
        {"the range's ends", {kMin, kMax, 0}, {kMin + 1, kMax - 1, 1}, {-1, 2, kMax - 2}},
        {"empty, then written", {}, {7, 8, 100000, 9, 6}, {5, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRowsByNumber index;
        std::map<qint64, qsizetype> model;
        std::vector<std::pair<qint64, qsizetype>> rows;
        // Row numbers run on from the built rows into the inserted ones, as rows appended to a
        // target would.
        qsizetype row = 0;
        for (qint64 n : c.built) {
            rows.emplace_back(n, row);
            model[n] = row++;
        }
        // Build is called even with no rows, so the last case checks an index that grows by Insert
        // alone.
        index.Build(rows);
        for (qint64 n : c.inserted) {
            index.Insert(n, row);
            model[n] = row++;
        }
        for (const auto& [n, r] : model) EXPECT_EQ(index.Find(n), r) << n;
        for (qint64 n : c.absent) EXPECT_EQ(index.Find(n), -1) << n;
        // After Clear every number known before must give -1, the same answer as for one never
        // given.
        index.Clear();
        for (const auto& [n, r] : model) EXPECT_EQ(index.Find(n), -1) << n;
    }
}

}  // namespace
}  // namespace mirrors_test
