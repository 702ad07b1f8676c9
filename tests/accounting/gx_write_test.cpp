// A business operation on both servers: its start against the working period, its checks
// and their report, the missing analytic codes, and its write into the journal in one
// transaction: numbers unique in the period, identifiers in the workstation's range, an
// edited operation rewritten, and a refused statement leaving the journal as it was.

#include "gx_fixture.h"

#include "accounting/gx_messages.h"
#include "platform/db/db_error.h"
#include "tables/local_temp_copy.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace {

const QString kCannot = QStringLiteral("Операция не может быть записана в журнал");

// Answers every message box with one result and keeps the texts.
class AnsweringPrompts final : public Prompts {
public:
    explicit AnsweringPrompts(int answer) : answer_(answer) { previous_ = SetPrompts(this); }
    ~AnsweringPrompts() override { SetPrompts(previous_); }
    int Message(TMsgKind, const QString&, const QString& text, int, int) override
    {
        texts << text;
        return answer_;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
    QStringList texts;

private:
    int answer_;
    Prompts* previous_ = nullptr;
};

class GxWrite : public GxTest {};

// Runs one statement on a connection of its own to the SQLite file at `location`, as another
// workstation would.
void ExecOnAnotherConnection(const QString& location, const QString& sql)
{
    const QString name = QStringLiteral("gx_write_other");
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(location);
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        q.finish();
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST_P(GxWrite, ANewOperationIsWrittenWholeWithItsAnalytics)
{
    SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("41"));
    auto op = NewOperation(Day(2024, 3, 10));
    EXPECT_EQ(op->Nom, 42);
    const qint32 a = AddLine(*op, QStringLiteral("60"), QStringLiteral("51"), 100.004);
    AddAnalit(*op, a, QStringLiteral("D"), 60);
    AddAnalit(*op, a, QStringLiteral("D"), 40);
    const qint32 b = AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 0.125);
    op->Lines->Locate(QStringLiteral("F_PROV"), Variant(int(b)));
    op->Lines->Edit();
    SetFieldValue((*op->Lines).FieldByAlias(QStringLiteral("DATA_D")), TMValue(Day(2024, 3, 5)), true);
    op->Lines->Post();
    AddLine(*op, QStringLiteral("001"), QString(), 7);  // off-balance: the credit may stay empty
    qint32 marks[2] = {0, 0};
    op->OnWritten = [&](qint32 nom, qint32 prov) {
        marks[0] = nom;
        marks[1] = prov;
    };
    ScriptedPrompts prompts;
    ASSERT_EQ(op->ValidateAndWrite(nullptr, false), 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=42")), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MIN(F_PROV) FROM T_GX")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MAX(F_PROV) FROM T_GX")), 3);
    // The operation's date is its last line's (the first added, -1): every line takes it.
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL = QStringList{QStringLiteral("SELECT DISTINCT DATA_D FROM T_GX")};
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields()[0].AsDateTime(), Day(2024, 3, 10).DateTime().Val);
    q.Close();
    // Sums are written rounded, the analytics under the lines' permanent identifiers.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE S_SUM=100")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD WHERE ID=3 AND SIDE='D'")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X_NOMS WHERE PERIOD='202403' AND NOM=42")), 1);
    EXPECT_EQ(marks[0], 42);
    EXPECT_EQ(marks[1], op->NomProv);
    EXPECT_EQ(op->Mode, 3);
    EXPECT_TRUE(op->Written);
    EXPECT_FALSE(op->LinesChanged);
    // Each temporary table stands where it stood, on the row now under its permanent
    // identifier: the last line added and the last analytics row.
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger(), 1);
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("V_DBT")).AsString(), QStringLiteral("001"));
    EXPECT_EQ(op->DbtAnalit->FieldByAlias(QStringLiteral("ID")).AsInteger(), 3);
    EXPECT_EQ(op->DbtAnalit->FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 40);
    // The temporary tables hold what the journal holds.
    EXPECT_FALSE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(-1)));
    EXPECT_TRUE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(3)));
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NOM")).AsInteger(), 42);
    EXPECT_TRUE(op->DbtAnalit->Locate(QStringLiteral("ID"), Variant(3)));
    int nxoz = 0;
    GetConfigDB()->ReadInt(JournalParam(TJournalParam::NXoz), nxoz);
    EXPECT_EQ(nxoz, 42);
    GetConfigDB()->ReadInt(JournalParam(TJournalParam::GkFlag), nxoz);
    EXPECT_EQ(nxoz, 0);
}

// Operations entered one after another share the temporary tables' file: each new one finds
// only its own lines and analytics there, and each goes into the journal alone.
TEST_P(GxWrite, OperationsOneAfterAnotherEachSeeOnlyTheirOwnLines)
{
    SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("0"));
    auto op = NewOperation(Day(2024, 3, 10));
    const qint32 a = AddLine(*op, QStringLiteral("60"), QStringLiteral("51"), 10);
    AddAnalit(*op, a, QStringLiteral("D"), 10);
    AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 5);
    ASSERT_EQ(op->ValidateAndWrite(nullptr, true), 1) << op->LastError.toStdString();
    ASSERT_TRUE(op->Lines->FCursor);
    const QString file = op->Lines->FCursor->Location();
    for (int next = 2; next <= 3; ++next) {
        SCOPED_TRACE(next);
        op->AddLine(true);
        Attach(*op);
        EXPECT_EQ(op->Lines->FCursor->Location(), file);
        EXPECT_EQ(op->DbtAnalit->RecordCount(), 0);
        TXTable& t = *op->Lines;
        SetFieldValue(t.FieldByAlias(QStringLiteral("V_DBT")), TMValue(QStringLiteral("60")), true);
        SetFieldValue(t.FieldByAlias(QStringLiteral("C_KRT")), TMValue(QStringLiteral("51")), true);
        SetFieldValue(t.FieldByAlias(QStringLiteral("S_SUM")), TMValue(double(next)), true);
        SetFieldValue(t.FieldByAlias(QStringLiteral("S_SUM_V")), TMValue(0.0), true);
        // A value in a column the earlier lines left empty goes in with its line.
        if (next == 2) SetFieldValue(t.FieldByAlias(QStringLiteral("NAME")), TMValue(QStringLiteral("Второй")), true);
        const qint32 id = op->TempNomProv;
        t.Post();
        EXPECT_EQ(t.RecordCount(), 1);
        op->LinesChanged = true;
        AddAnalit(*op, id, QStringLiteral("D"), next);
        ASSERT_EQ(op->ValidateAndWrite(nullptr, true), 1) << op->LastError.toStdString();
        EXPECT_EQ(op->Nom, next);
        EXPECT_EQ(op->Lines->RecordCount(), 1);
        // The one line and its one analytics row take the permanent identifier.
        EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger(), op->NomProv);
        EXPECT_EQ(op->DbtAnalit->FieldByAlias(QStringLiteral("ID")).AsInteger(), op->NomProv);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=%1").arg(next)), 1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD WHERE ID=%1 AND S_SUM=%2").arg(op->NomProv).arg(next)), 1);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD")), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=1")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=2 AND NAME='Второй'")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NAME IS NULL")), 3);
}

// A caller that drops each operation's lines once written (NextInSameTables) gets the same
// journal: the lines leave the temporary tables as they were formed, and nothing is read back
// for a next write of the operation.
TEST_P(GxWrite, LinesDroppedAfterTheWriteGoInAsOthersAndStayAsFormed)
{
    SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("0"));
    auto op = NewOperation(Day(2024, 3, 10));
    op->LinesDroppedAfterWrite = true;
    for (int next = 1; next <= 2; ++next) {
        SCOPED_TRACE(next);
        if (next > 1) {
            op->NextInSameTables();
            Attach(*op);
        }
        const qint32 a = AddLine(*op, QStringLiteral("60"), QStringLiteral("51"), 10 * next);
        AddAnalit(*op, a, QStringLiteral("D"), 10 * next);
        AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 5);
        ASSERT_EQ(op->ValidateAndWrite(nullptr, true), 1) << op->LastError.toStdString();
        EXPECT_EQ(op->Nom, next);
        EXPECT_TRUE(op->ReadLines().empty());
        // The journal holds the operation as any write leaves it.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=%1").arg(next)), 2);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD WHERE S_SUM=%1 AND ID IN (SELECT F_PROV FROM T_GX "
                                        "WHERE NOM=%2 AND S_SUM=%1)")
                             .arg(10 * next)
                             .arg(next)),
                  1);
        // The temporary rows keep their own identifiers.
        for (op->Lines->First(); !op->Lines->Eof(); op->Lines->Next())
            EXPECT_LE(op->Lines->FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger(), 0);
        EXPECT_EQ(op->DbtAnalit->FieldByAlias(QStringLiteral("ID")).AsInteger(), a);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD")), 2);
}

// How a run's writes come to the chart and the parameters: asked every time (a step of the
// caller's own goes into each write and may change them), or taken as the last write left them,
// because the caller says its step leaves them alone or has no step at all.
struct TChartRoad {
    const char* name;
    bool leaves, step;
    void Set(TGX_Class& op) const
    {
        op.StepLeavesChartAndParams = leaves;
        if (step) op.OnWritten = [](qint32, qint32) {};
    }
};
const TChartRoad kChartRoads[] = {
    {"asked every time: a step of the caller's own", false, true},
    {"taken as found: the step leaves them alone", true, true},
    {"taken as found: no step", false, false},
};

// A run whose step leaves the chart alone takes the accounts its last write found as still
// there only while nobody has changed the journal's file since that write's commit: an account
// taken out of the chart between two writes, by another connection or through the run's own,
// keeps the next operation out exactly as a write that asks the chart every time does.
TEST_P(GxWrite, ARunTakingTheChartAsFoundStillMeetsAnAccountTakenOutBetweenItsWrites)
{
    const bool sqlite = ServerKind() == skLocal;
    // Through another connection of the same file (SQLite), or through the run's own.
    const auto change = [&](bool other, const QString& sql) {
        if (other)
            ExecOnAnotherConnection(db->Location(), sql);
        else
            db->Execute(sql);
    };
    const QString out = QStringLiteral("UPDATE T_PLAN SET CH='6X' WHERE CH='60'");
    const QString back = QStringLiteral("UPDATE T_PLAN SET CH='60' WHERE CH='6X'");
    // Before each write: what changes the chart, and whether the write goes in.
    struct Step {
        const char* name;
        std::function<void()> before;
        bool written;
    };
    const std::vector<Step> steps = {
        {"first", [] {}, true},
        {"nothing changed", [] {}, true},
        {"taken out by another connection", [&] { change(sqlite, out); }, false},
        {"put back", [&] { change(sqlite, back); }, true},
        {"taken out through the run's own connection", [&] { change(false, out); }, false},
        {"put back again", [&] { change(false, back); }, true},
        {"nothing changed again", [] {}, true},
    };
    SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("0"));
    for (const TChartRoad& road : kChartRoads) {
        SCOPED_TRACE(road.name);
        auto op = NewOperation(Day(2024, 3, 10));
        op->LinesDroppedAfterWrite = true;
        road.Set(*op);
        bool first = true;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            if (!first) {
                op->NextInSameTables();
                Attach(*op);
            }
            first = false;
            step.before();
            const qint64 lines = Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX"));
            const qint32 a = AddLine(*op, QStringLiteral("60"), QStringLiteral("51"), 10);
            AddAnalit(*op, a, QStringLiteral("D"), 10);
            const int result = op->ValidateAndWrite(nullptr, true);
            EXPECT_EQ(result == 1, step.written) << op->LastError.toStdString();
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), lines + (step.written ? 1 : 0));
            if (!step.written)
                EXPECT_TRUE(op->LastError.contains(QStringLiteral("Счет '60' не найден в плане счетов!"))) << op->LastError.toStdString();
        }
    }
}

// The same run takes the journal's parameters as its last write left them only while nobody
// has changed the file since: a last number another workstation or the run's own connection
// stored between two writes is the one the next write goes on from, as for a write that reads
// them every time; the numbers and the parameter's rows come out the same either way.
TEST_P(GxWrite, ARunTakingItsParametersAsWrittenGoesOnFromANumberStoredBetweenItsWrites)
{
    const bool sqlite = ServerKind() == skLocal;
    const auto store = [&](bool other, int number) {
        const QString sql = QStringLiteral("UPDATE X_VALUE SET XVALUE='%1' WHERE XAR_OBOZ='cfg_nxoz'").arg(number);
        if (other)
            ExecOnAnotherConnection(db->Location(), sql);
        else
            db->Execute(sql);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> before = {
        {"first", [] {}},
        {"nothing changed", [] {}},
        {"another workstation's number", [&] { store(sqlite, 50); }},
        {"nothing changed after it", [] {}},
        {"a number stored through the run's own connection", [&] { store(false, 70); }},
        {"nothing changed again", [] {}},
    };
    std::vector<std::pair<QList<int>, QStringList>> outcomes;
    for (const TChartRoad& road : kChartRoads) {
        SCOPED_TRACE(road.name);
        EnsureGxNoms(gxInfo);
        for (const char* table : {"T_GX", "T_ANCD", "G_X_NOMS"}) db->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("0"));
        auto op = NewOperation(Day(2024, 3, 10));
        op->LinesDroppedAfterWrite = true;
        road.Set(*op);
        QList<int> numbers;
        bool first = true;
        for (const auto& [name, step] : before) {
            SCOPED_TRACE(name);
            if (!first) {
                op->NextInSameTables();
                Attach(*op);
            }
            first = false;
            step();
            const qint32 a = AddLine(*op, QStringLiteral("60"), QStringLiteral("51"), 10);
            AddAnalit(*op, a, QStringLiteral("D"), 10);
            ASSERT_EQ(op->ValidateAndWrite(nullptr, true), 1) << op->LastError.toStdString();
            numbers << op->Nom;
            EXPECT_EQ(StoredParam(QStringLiteral("cfg_nxoz")), op->Nom);
        }
        outcomes.emplace_back(numbers, Rows(QStringLiteral("X_VALUE"), QStringLiteral("XAR_OBOZ, DAT_BEG")));
    }
    EXPECT_EQ(outcomes[0].first, (QList<int>{1, 2, 51, 52, 71, 72}));
    for (size_t k = 1; k < outcomes.size(); ++k) {
        SCOPED_TRACE(kChartRoads[k].name);
        EXPECT_EQ(outcomes[k].first, outcomes[0].first);
        EXPECT_EQ(outcomes[k].second, outcomes[0].second);
    }
}

// The database refuses a parameter the write changes, or a step after the parameters were
// written: the whole operation goes back. The journal and both parameters stay as they were,
// in the database and in what the program reads of them next, the refusal is shown with the
// retry question, and the operation stays in the posting form for another try.
class GxParamWrite : public ServerSkipping<GxTest> {};

TEST_P(GxParamWrite, ARefusedParameterWriteTakesTheWholeOperationBack)
{
    const QString day = ServerKind() == 4 ? QStringLiteral("DATE '2024-03-01'") : QStringLiteral("'2024-03-01'");
    db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, S_SUM) VALUES (20000001, 7, %1, 1)").arg(day));
    EnsureGxNoms(gxInfo);
    auto read = [](TJournalParam which) {
        int value = -1;
        GetConfigDB()->ReadInt(JournalParam(which), value);
        return value;
    };
    struct Case {
        const char* name;
        const char* refused;  // the parameter whose change the database refuses
        bool marks;           // the caller's marks, written after the parameters, are refused
    };
    for (const Case& c : {Case{"the last number", "cfg_nxoz", false}, Case{"the totals' mark", "kfg_gkflag", false},
                          Case{"the marks after both", nullptr, true}}) {
        SCOPED_TRACE(c.name);
        SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("41"));
        SetCfg(QStringLiteral("kfg_gkflag"), QStringLiteral("3"));
        if (c.refused) RefuseParamChanges(QLatin1String(c.refused));
        auto op = NewOperation(Day(2024, 3, 10));
        ASSERT_EQ(op->Nom, 42);
        const qint32 line = AddLine(*op, QStringLiteral("60"), QStringLiteral("51"), 10);
        AddAnalit(*op, line, QStringLiteral("D"), 10);
        if (c.marks) op->OnWritten = [](qint32, qint32) { throw EDatabaseError(QStringLiteral("документ занят")); };
        const QStringList before = Journal();
        {
            AnsweringPrompts prompts(mrNo);
            EXPECT_EQ(op->ValidateAndWrite(nullptr, false), 2);
            ASSERT_EQ(prompts.texts.size(), 1);
            EXPECT_TRUE(prompts.texts[0].startsWith(QStringLiteral("Ошибка при записи в журнал операций:\n"))) << prompts.texts[0].toStdString();
            EXPECT_TRUE(prompts.texts[0].contains(QString::fromUtf8(c.marks ? "документ занят" : "refused"))) << prompts.texts[0].toStdString();
            EXPECT_TRUE(prompts.texts[0].endsWith(QStringLiteral("\nПовторить попытку записи проводки?")));
        }
        EXPECT_EQ(Journal(), before);
        EXPECT_EQ(StoredParam(QStringLiteral("cfg_nxoz")), 41);
        EXPECT_EQ(StoredParam(QStringLiteral("kfg_gkflag")), 3);
        EXPECT_EQ(read(TJournalParam::NXoz), 41);
        EXPECT_EQ(read(TJournalParam::GkFlag), 3);
        EXPECT_FALSE(op->Written);
        EXPECT_TRUE(op->LinesChanged);
        EXPECT_TRUE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(int(line))));

        // The database takes the writes again: the same operation goes in whole.
        if (c.refused) AllowParamChanges();
        op->OnWritten = {};
        ScriptedPrompts prompts;
        ASSERT_EQ(op->ValidateAndWrite(nullptr, false), 1) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(op->Nom, 42);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=42")), 1);
        EXPECT_EQ(StoredParam(QStringLiteral("cfg_nxoz")), 42);
        EXPECT_EQ(StoredParam(QStringLiteral("kfg_gkflag")), 0);
        EXPECT_EQ(read(TJournalParam::NXoz), 42);
        op.reset();
        db->Execute(QStringLiteral("DELETE FROM T_GX WHERE NOM=42"));
        db->Execute(QStringLiteral("DELETE FROM T_ANCD"));
        db->Execute(QStringLiteral("DELETE FROM G_X_NOMS"));
    }
}

// One operation object writes operation after operation through the statements it keeps:
// each write lands whole and in the right columns whatever changed in the journal's tables
// since the last one.
TEST_P(GxWrite, EachOperationIsWrittenWholeAfterTheJournalsTablesChangedSinceTheLastOne)
{
    if (ServerKind() != 0) GTEST_SKIP() << "a server changes no table kept in use";
    SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("0"));
    auto op = NewOperation(Day(2024, 3, 10));
    TDatabase other;
    other.DatabaseName = QStringLiteral("OTHER");
    other.AliasName = QStringLiteral("TRAMIN");
    other.Params = db->Params;
    other.Open();
    QString codeColumn = QStringLiteral("ANAL_CODE");
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"another workstation's line and its analytics in the range",
         [&] {
             const qint64 next = Scalar(QStringLiteral("SELECT MAX(F_PROV) FROM T_GX")) + 1;
             other.Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, V_DBT, C_KRT, S_SUM) VALUES (%1, 999, '20', '51', 1)").arg(next));
             other.Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, S_SUM) VALUES (%1, 'D', 'X', 1)").arg(next));
         }},
        {"another user's new columns",
         [&] {
             other.Execute(QStringLiteral("ALTER TABLE T_GX ADD COLUMN EXTRA1 INTEGER DEFAULT 7"));
             other.Execute(QStringLiteral("ALTER TABLE T_ANCD ADD COLUMN EXTRA2 INTEGER DEFAULT 8"));
         }},
        {"the analytics made again by another user, their columns in another order",
         [&] {
             other.Execute(QStringLiteral("CREATE TABLE T_ANCD_N (S_SUM_V NUMERIC(15,2), S_SUM NUMERIC(15,2), EXTRA2 INTEGER, "
                                          "ANAL_CODE5 VARCHAR(12), ANAL_CODE4 VARCHAR(12), ANAL_CODE3 VARCHAR(12), "
                                          "ANAL_CODE2 VARCHAR(12), ANAL_CODE VARCHAR(12), SIDE VARCHAR(1), ID INTEGER)"));
             other.Execute(QStringLiteral("INSERT INTO T_ANCD_N (S_SUM_V, S_SUM, EXTRA2, ANAL_CODE5, ANAL_CODE4, ANAL_CODE3, "
                                          "ANAL_CODE2, ANAL_CODE, SIDE, ID) SELECT S_SUM_V, S_SUM, EXTRA2, ANAL_CODE5, "
                                          "ANAL_CODE4, ANAL_CODE3, ANAL_CODE2, ANAL_CODE, SIDE, ID FROM T_ANCD"));
             other.Execute(QStringLiteral("DROP TABLE T_ANCD"));
             other.Execute(QStringLiteral("ALTER TABLE T_ANCD_N RENAME TO T_ANCD"));
         }},
        {"the program's own new column", [&] { db->Execute(QStringLiteral("ALTER TABLE T_GX ADD COLUMN EXTRA3 INTEGER")); }},
        {"a code field renamed in the table and in the description",
         [&] {
             db->Execute(QStringLiteral("ALTER TABLE T_ANCD RENAME COLUMN ANAL_CODE TO ANAL_CODE1"));
             codeColumn = QStringLiteral("ANAL_CODE1");
             op->DbtAnalit->TblInfo().FindField(QStringLiteral("ANAL_CODE"))->FieldName = codeColumn;
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        if (n > 1) {
            op->AddLine(true);
            Attach(*op);
        } else {
            op->AddLine(false);
        }
        TXTable& t = *op->Lines;
        SetFieldValue(t.FieldByAlias(QStringLiteral("V_DBT")), TMValue(QStringLiteral("60")), true);
        SetFieldValue(t.FieldByAlias(QStringLiteral("C_KRT")), TMValue(QStringLiteral("51")), true);
        SetFieldValue(t.FieldByAlias(QStringLiteral("S_SUM")), TMValue(double(n)), true);
        SetFieldValue(t.FieldByAlias(QStringLiteral("S_SUM_V")), TMValue(0.0), true);
        const qint32 id = op->TempNomProv;
        t.Post();
        op->LinesChanged = true;
        AddAnalit(*op, id, QStringLiteral("D"), n, QStringLiteral("K%1").arg(n));
        c.change();
        ASSERT_EQ(op->ValidateAndWrite(nullptr, true), 1) << op->LastError.toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=%1 AND F_PROV=%2 AND S_SUM=%3 AND V_DBT='60'")
                             .arg(op->Nom)
                             .arg(op->NomProv)
                             .arg(n)),
                  1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD WHERE ID=%1 AND SIDE='D' AND S_SUM=%2 AND %3='K%2'")
                             .arg(op->NomProv)
                             .arg(n)
                             .arg(codeColumn)),
                  1);
        EXPECT_EQ(op->DbtAnalit->FieldByAlias(QStringLiteral("ID")).AsInteger(), op->NomProv);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), std::size(cases) + 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT F_PROV) FROM T_GX")), std::size(cases) + 1);
    other.Close();
}

TEST_P(GxWrite, TheChecksReportWhatKeepsAnOperationOut)
{
    struct Case {
        const char* name;
        std::function<void(GxWrite&, TGX_Class&)> fill;
        QString report;  // empty: written
    };
    const std::vector<Case> cases = {
        {"empty", [](GxWrite& t, TGX_Class& op) { t.AddLine(op, "60", "51", 0); },
         QStringLiteral("Нет ни одной проводки с ненулевой суммой\n") + kCannot},
        {"no credit", [](GxWrite& t, TGX_Class& op) { t.AddLine(op, "60", QString(), 5); },
         QStringLiteral("В 1 новой проводке заполнены суммы, но не заполнены счета.\n") + kCannot},
        {"three without", [](GxWrite& t, TGX_Class& op) {
             for (int i = 0; i < 3; ++i) t.AddLine(op, QString(), "51", 5);
         },
         QStringLiteral("В 3 новых проводках заполнены суммы, но не заполнены счета.\n") + kCannot},
        {"off-balance debit", [](GxWrite& t, TGX_Class& op) { t.AddLine(op, "001", QString(), 5); }, QString()},
        {"analytics within a half-cent", [](GxWrite& t, TGX_Class& op) {
             const qint32 id = t.AddLine(op, "60", "51", 100.004);
             t.AddAnalit(op, id, "D", 70);
             t.AddAnalit(op, id, "D", 30);
         },
         QString()},
        {"analytics a cent apart", [](GxWrite& t, TGX_Class& op) {
             const qint32 id = t.AddLine(op, "60", "51", 100.01);
             t.AddAnalit(op, id, "D", 100);
         },
         QStringLiteral("В проводке 60 - 51 ошибка аналитики по дебету: сумма в рублях: аналитика 100, в проводке "
                        "100.01\n") + kCannot},
        {"sums on a plain account", [](GxWrite& t, TGX_Class& op) {
             const qint32 id = t.AddLine(op, "20", "51", 5);
             t.AddAnalit(op, id, "K", 5);
         },
         QStringLiteral("В проводке 20 - 51 ошибка аналитики по кредиту: счет не аналитический, а суммы по "
                        "аналитике имеются\n") + kCannot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM T_GX"));
        auto op = NewOperation(Day(2024, 3, 10));
        c.fill(*this, *op);
        ScriptedPrompts prompts;
        if (c.report.isEmpty()) {
            EXPECT_EQ(op->ValidateAndWrite(nullptr, false), 1);
            EXPECT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
            continue;
        }
        prompts.Answer(mrOk);
        EXPECT_EQ(op->ValidateAndWrite(nullptr, false), 3);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].text, c.report);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
        EXPECT_TRUE(op->LinesChanged);
        EXPECT_EQ(op->Mode, 1);
    }
}

TEST_P(GxWrite, ASilentWriteSaysWhatWasLeftOut)
{
    {
        auto op = NewOperation(Day(2024, 3, 10));
        AddLine(*op, "60", "51", 0);
        ScriptedPrompts prompts;
        EXPECT_EQ(op->ValidateAndWrite(nullptr, true), 3);  // nothing could be written
        EXPECT_TRUE(prompts.shown().empty());
        EXPECT_TRUE(op->LinesChanged);
    }
    {
        auto op = NewOperation(Day(2024, 3, 10));
        AddLine(*op, "60", "51", 10);
        AddLine(*op, "60", QString(), 5);
        AddLine(*op, "60", "51", 0);
        ScriptedPrompts prompts;
        EXPECT_EQ(op->ValidateAndWrite(nullptr, true), 2);  // the line with a sum was left out
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 1);
        EXPECT_TRUE(op->LinesChanged);
    }
}

TEST_P(GxWrite, MissingCodesAreListedAndFillGoesBack)
{
    for (const int answer : {int(mrOk), int(mrCancel)}) {
        db->Execute(QStringLiteral("DELETE FROM T_GX"));
        auto op = NewOperation(Day(2024, 3, 10));
        const qint32 id = AddLine(*op, "60", "51", 10);
        AddAnalit(*op, id, "D", 10, QString());
        QStringList listed;
        const TMissingAnalitRunner previous = SetMissingAnalitRunner([&](const QStringList& missing) {
            listed = missing;
            return answer;
        });
        ScriptedPrompts prompts;
        const int result = op->ValidateAndWrite(nullptr, false);
        SetMissingAnalitRunner(previous);
        EXPECT_EQ(listed, QStringList{QStringLiteral("Счета 60 - 51  -  код партнера")});
        EXPECT_TRUE(prompts.shown().empty());
        EXPECT_EQ(result, answer == mrOk ? 3 : 1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), answer == mrOk ? 0 : 1);
    }
}

TEST_P(GxWrite, TheNumberIsFreeInThePeriodOfTheDate)
{
    SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("5"));
    auto op = NewOperation(Day(2024, 3, 10));
    EXPECT_EQ(op->Nom, 6);
    AddLine(*op, "20", "51", 10);
    // Meanwhile another workstation raised cfg_nxoz and wrote 7; an unfinished one holds 8.
    SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("6"));
    db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, S_SUM) VALUES (20000001, 7, '2024-03-01', 1)")
                    .replace(QStringLiteral("'2024-03-01'"), ServerKind() == 4 ? QStringLiteral("DATE '2024-03-01'")
                                                                              : QStringLiteral("'2024-03-01'")));
    EnsureGxNoms(gxInfo);
    ASSERT_TRUE(InsertGxNoms(gxInfo, QStringLiteral("202403"), 8, 30000001));
    ScriptedPrompts prompts;
    ASSERT_EQ(op->ValidateAndWrite(nullptr, false), 1);
    EXPECT_EQ(op->Nom, 9);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM T_GX WHERE F_PROV=1")), 9);
    int nxoz = 0;
    GetConfigDB()->ReadInt(JournalParam(TJournalParam::NXoz), nxoz);
    EXPECT_EQ(nxoz, 9);
    // An operation dated in an earlier period takes the number there and leaves cfg_nxoz.
    ScriptedPrompts again;
    again.AnswerChoice(1, QStringLiteral("лежит в прошлом"));  // keep the date outside the period
    auto past = NewOperation(Day(2024, 2, 10));
    EXPECT_EQ(past->Nom, 10);
    AddLine(*past, "20", "51", 10);
    ASSERT_EQ(past->ValidateAndWrite(nullptr, false), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X_NOMS WHERE PERIOD='202402' AND NOM=10")), 1);
    GetConfigDB()->ReadInt(JournalParam(TJournalParam::NXoz), nxoz);
    EXPECT_EQ(nxoz, 9);
}

// The journal holds operation 15 of 12.03.2024 with lines 1000001 and 1000002 and their
// analytics; the edited operation keeps 1000002 with a new sum and gains a line.
class GxEdit : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        const QString day = ServerKind() == 4 ? QStringLiteral("DATE '2024-03-12'") : QStringLiteral("'2024-03-12'");
        db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, NOM_STR, V_DBT, C_KRT, S_SUM, S_SUM_V) VALUES "
                                   "(1000001, 15, %1, 1, '20', '51', 30, 0)").arg(day));
        db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, NOM_STR, V_DBT, C_KRT, S_SUM, S_SUM_V) VALUES "
                                   "(1000002, 15, %1, 2, '60', '51', 40, 0)").arg(day));
        db->Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES (1000002, 'D', 'A', 40, 0)"));
        db->Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES (1000001, 'K', 'B', 30, 0)"));
        EnsureGxNoms(gxInfo);
        op = std::make_unique<TGX_Class>(gxInfo, nullptr);
        op->Nom = 15;
        op->NomProv = 1000002;
        op->Date = Day(2024, 3, 12);
        ASSERT_EQ(op->Start(false), 0);
        EXPECT_EQ(op->Mode, 3);
        // The kept line and its analytics as the posting form holds them, changed.
        Attach(*op);
        TDataSet& journal = *op->GetDataSet(false);
        ASSERT_TRUE(journal.Locate(QStringLiteral("F_PROV"), Variant(1000002)));
        TXTable& lines = *op->Lines;
        lines.Append();
        for (int i = 0; i < journal.Fields().Count(); ++i)
            if (TField* f = lines.FindField(journal.Fields()[i].FieldName())) f->SetValue(journal.Fields()[i].Value());
        SetFieldValue(lines.FieldByAlias(QStringLiteral("S_SUM")), TMValue(50.0), true);
        lines.Post();
        op->LastNomStr = 2;
        AddAnalit(*op, 1000002, QStringLiteral("D"), 50, QStringLiteral("A"));
        newLine = AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 7);
        AddAnalit(*op, newLine, QStringLiteral("K"), 0, QStringLiteral("X"));
    }
    // The journal as the edit leaves it.
    void ExpectWritten()
    {
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE F_PROV=1000001")), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000002")), 50);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM T_GX WHERE F_PROV=1000003")), 15);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 2);
        EXPECT_EQ(Rows(QStringLiteral("T_ANCD"), QStringLiteral("ID")).size(), 2);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_ANCD WHERE ID=1000002")), 50);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD WHERE ID=1000003 AND SIDE='K'")), 1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM_PROV FROM G_X_NOMS WHERE PERIOD='202403' AND NOM=15")), 1000002);
        EXPECT_TRUE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(1000003)));
        EXPECT_TRUE(op->DbtAnalit->Locate(QStringLiteral("ID"), Variant(1000003)));
        EXPECT_FALSE(op->LinesChanged);
        EXPECT_FALSE(op->AnalitChanged);
    }

    std::unique_ptr<TGX_Class> op;
    qint32 newLine = 0;
};

TEST_P(GxEdit, TheOperationLosesAKeepsAndGainsLines)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(op->ValidateAndWrite(nullptr, false), 1) << prompts.Texts().join(u'\n').toStdString();
    ExpectWritten();
}

TEST_P(GxEdit, ARefusedStatementAnywhereLeavesTheJournalAsItWas)
{
    const QStringList before = Journal();
    int failAt = 1;
    int statements = 0;
    const TGxStatementHook previous = SetGxStatementHook([&](const QString&) {
        if (++statements == failAt) throw EDatabaseError(QStringLiteral("сбой записи"));
    });
    for (;; ++failAt) {
        SCOPED_TRACE(failAt);
        statements = 0;
        AnsweringPrompts prompts(mrNo);
        const int result = op->ValidateAndWrite(nullptr, false);
        if (statements < failAt) {
            // No statement was refused: the operation went in whole.
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(prompts.texts.isEmpty());
            break;
        }
        ASSERT_EQ(result, 2);
        ASSERT_EQ(prompts.texts.size(), 1);
        EXPECT_EQ(prompts.texts[0], QStringLiteral("Ошибка при записи в журнал операций:\nсбой записи\nПовторить "
                                                          "попытку записи проводки?"));
        EXPECT_EQ(Journal(), before);
        EXPECT_TRUE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(int(newLine))));
        EXPECT_TRUE(op->DbtAnalit->Locate(QStringLiteral("ID"), Variant(int(newLine))));
        EXPECT_TRUE(op->LinesChanged);
        EXPECT_TRUE(op->AnalitChanged);
        EXPECT_EQ(op->Mode, 3);
        ASSERT_LT(failAt, 40);
    }
    SetGxStatementHook(previous);
    EXPECT_GT(failAt, 5);
    ExpectWritten();
}

TEST_P(GxEdit, YesWritesTheWholeOperationAgain)
{
    int statements = 0;
    const TGxStatementHook previous = SetGxStatementHook([&](const QString& text) {
        if (++statements == 4) throw EDatabaseError(QStringLiteral("занято: ") + text.left(6));
    });
    ScriptedPrompts prompts;
    prompts.Answer(mrYes, QStringLiteral("Ошибка при записи в журнал операций:\nзанято"));
    EXPECT_EQ(op->ValidateAndWrite(nullptr, false), 1);
    SetGxStatementHook(previous);
    ExpectWritten();
}

// Nobody answers a silent write: a refusal that passes is written on a later attempt, one
// that stays gives up with its text for the caller, and nothing is asked either way.
TEST_P(GxEdit, ASilentWriteRetriesAFewTimesAndThenGivesUpWithoutAsking)
{
    const QStringList before = Journal();
    struct Case {
        const char* name;
        int refusals;  // attempts whose first removal of the old lines is refused
        int result;
    };
    for (const Case& c : {Case{"refused for ever", 1000, 3}, Case{"refused twice", 2, 1}}) {
        SCOPED_TRACE(c.name);
        int refused = 0;
        const TGxStatementHook previous = SetGxStatementHook([&](const QString& text) {
            if (text.startsWith(QStringLiteral("DELETE")) && refused < c.refusals) {
                ++refused;
                throw EDatabaseError(QStringLiteral("занято"));
            }
        });
        // Any question would be answered Yes, so a retry for ever would never end.
        AnsweringPrompts prompts(mrYes);
        const int result = op->ValidateAndWrite(nullptr, true);
        SetGxStatementHook(previous);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(u'|').toStdString();
        if (c.result == 3) {
            EXPECT_GT(refused, 1);
            EXPECT_LE(refused, 10);
            EXPECT_EQ(op->LastError, QStringLiteral("Ошибка при записи в журнал операций:\nзанято"));
            EXPECT_EQ(Journal(), before);
        } else {
            EXPECT_TRUE(op->LastError.isEmpty());
            ExpectWritten();
        }
    }
}

TEST_P(GxEdit, ALineGoneFromTheJournalIsNamedAndNothingIsWritten)
{
    db->Execute(QStringLiteral("DELETE FROM T_GX WHERE F_PROV=1000002"));
    const QStringList before = Journal();
    ScriptedPrompts prompts;
    prompts.Answer(mrNo, QStringLiteral("не найдена проводка с номером 1000002"));
    EXPECT_EQ(op->ValidateAndWrite(nullptr, false), 2);
    EXPECT_EQ(Journal(), before);
    EXPECT_TRUE(op->LinesChanged);
}

TEST_P(GxEdit, AnOperationMovedToAnotherPeriodTakesItsNumberThere)
{
    ASSERT_TRUE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(1000002)));
    op->Lines->Edit();
    SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("DATA_D")), TMValue(Day(2024, 4, 3)), true);
    op->Lines->Post();
    ScriptedPrompts prompts;
    ASSERT_EQ(op->ValidateAndWrite(nullptr, false), 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X_NOMS WHERE PERIOD='202403'")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM_PROV FROM G_X_NOMS WHERE PERIOD='202404' AND NOM=15")), 1000002);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=15")), 2);
    EXPECT_EQ(op->Date, Day(2024, 4, 3));
}

// Another user changes a line between this workstation's reading of the operation and its
// write: the write refuses rather than overwrite or remove his change unseen, and leaves the
// journal as he left it; a change elsewhere in the journal does not stop it.
TEST_P(GxEdit, ALineAnotherUserChangedMeanwhileIsNotOverwritten)
{
    struct Case {
        const char* name;
        const char* change;
        bool refused;
    };
    const Case cases[] = {
        {"the kept line's name", "UPDATE T_GX SET NAME='чужая правка' WHERE F_PROV=1000002", true},
        {"the kept line's sum", "UPDATE T_GX SET S_SUM=41 WHERE F_PROV=1000002", true},
        {"the kept line's empty column", "UPDATE T_GX SET OTD='O''1;--' WHERE F_PROV=1000002", true},
        {"the removed line", "UPDATE T_GX SET S_SUM=31 WHERE F_PROV=1000001", true},
        {"another operation's line", "INSERT INTO T_GX (F_PROV, NOM, S_SUM) VALUES (1000009, 16, 5)", false},
    };
    const QStringList untouched = Journal();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QString::fromUtf8(c.change));
        const QStringList before = Journal();
        AnsweringPrompts prompts(mrNo);
        const int result = op->ValidateAndWrite(nullptr, false);
        if (!c.refused) {
            EXPECT_EQ(result, 1) << prompts.texts.join(u'|').toStdString();
            EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000002")), 50);
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE F_PROV=1000001")), 0);
            EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000009")), 5);
            break;
        }
        EXPECT_EQ(result, 2);
        ASSERT_EQ(prompts.texts.size(), 1);
        EXPECT_EQ(prompts.texts[0], QStringLiteral("Ошибка при записи в журнал операций:\nЗапись изменена другим "
                                                   "пользователем\nПовторить попытку записи проводки?"));
        EXPECT_EQ(Journal(), before);
        EXPECT_TRUE(op->LinesChanged);
        // The other user's change undone by him: the journal stands as it was read.
        db->Execute(QStringLiteral("DELETE FROM T_GX"));
        for (const char* row : {"(1000001, 15, %1, 1, '20', '51', 30, 0)", "(1000002, 15, %1, 2, '60', '51', 40, 0)"})
            db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, NOM_STR, V_DBT, C_KRT, S_SUM, S_SUM_V) VALUES ") +
                        QString::fromLatin1(row).arg(ServerKind() == 4 ? QStringLiteral("DATE '2024-03-12'")
                                                                       : QStringLiteral("'2024-03-12'")));
        ASSERT_EQ(Journal(), untouched);
    }
}

// The operation's lines lie apart, another operation's line between them: a change of that line
// meanwhile does not stop the write, nor the next one, nor does either touch it; a change of
// one of its own does.
class GxEditApart : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        const QString day = ServerKind() == 4 ? QStringLiteral("DATE '2024-03-12'") : QStringLiteral("'2024-03-12'");
        for (const char* row : {"(1000001, 15, %1, 1, '20', '51', 30, 0)", "(1000002, 16, %1, 1, '20', '51', 25, 0)",
                                "(1000003, 15, %1, 2, '60', '51', 40, 0)"})
            db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, NOM_STR, V_DBT, C_KRT, S_SUM, S_SUM_V) VALUES ") +
                        QString::fromLatin1(row).arg(day));
        db->Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES (1000003, 'D', 'A', 40, 0)"));
        db->Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES (1000002, 'K', 'B', 25, 0)"));
        EnsureGxNoms(gxInfo);
        op = std::make_unique<TGX_Class>(gxInfo, nullptr);
        op->Nom = 15;
        op->NomProv = 1000003;
        op->Date = Day(2024, 3, 12);
        ASSERT_EQ(op->Start(false), 0);
        // Both lines kept with new sums.
        Attach(*op);
        TDataSet& journal = *op->GetDataSet(false);
        TXTable& lines = *op->Lines;
        struct Kept {
            int id;
            double sum;
            bool analytic;
        };
        for (const Kept& k : {Kept{1000001, 35, false}, Kept{1000003, 50, true}}) {
            ASSERT_TRUE(journal.Locate(QStringLiteral("F_PROV"), Variant(k.id)));
            lines.Append();
            for (int i = 0; i < journal.Fields().Count(); ++i)
                if (TField* f = lines.FindField(journal.Fields()[i].FieldName())) f->SetValue(journal.Fields()[i].Value());
            SetFieldValue(lines.FieldByAlias(QStringLiteral("S_SUM")), TMValue(k.sum), true);
            lines.Post();
            if (k.analytic) AddAnalit(*op, k.id, QStringLiteral("D"), k.sum, QStringLiteral("A"));
        }
        op->LastNomStr = 2;
        op->LinesChanged = op->AnalitChanged = true;
    }
    std::unique_ptr<TGX_Class> op;
};

TEST_P(GxEditApart, OnlyTheOperationsOwnLinesAreComparedWithWhatWasRead)
{
    struct Case {
        const char* name;
        const char* change;
        bool refused;
    };
    const Case cases[] = {
        {"its own kept line", "UPDATE T_GX SET S_SUM=41 WHERE F_PROV=1000003", true},
        {"its other line", "UPDATE T_GX SET NAME='чужая' WHERE F_PROV=1000001", true},
        {"the other operation's line between them", "UPDATE T_GX SET S_SUM=26, NAME='чужая' WHERE F_PROV=1000002", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList untouched = Journal();
        db->Execute(QString::fromUtf8(c.change));
        const QStringList before = Journal();
        AnsweringPrompts prompts(mrNo);
        const int result = op->ValidateAndWrite(nullptr, false);
        if (c.refused) {
            EXPECT_EQ(result, 2);
            ASSERT_EQ(prompts.texts.size(), 1);
            EXPECT_TRUE(prompts.texts[0].contains(QStringLiteral("Запись изменена другим пользователем")));
            EXPECT_EQ(Journal(), before);
            // Undone by him: the journal stands as it was read.
            db->Execute(QStringLiteral("UPDATE T_GX SET S_SUM=40 WHERE F_PROV=1000003"));
            db->Execute(QStringLiteral("UPDATE T_GX SET NAME=NULL WHERE F_PROV=1000001"));
            ASSERT_EQ(Journal(), untouched);
            continue;
        }
        EXPECT_EQ(result, 1) << prompts.texts.join(u'|').toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000003")), 50);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000001")), 35);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000002")), 26);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=16")), 1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD WHERE ID=1000002")), 1);
    }
    // The next write compares with what this one wrote, the other operation's line left out.
    db->Execute(QStringLiteral("UPDATE T_GX SET S_SUM=27 WHERE F_PROV=1000002"));
    ASSERT_TRUE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(1000003)));
    op->Lines->Edit();
    SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("S_SUM")), TMValue(60.0), true);
    op->Lines->Post();
    ASSERT_TRUE(op->DbtAnalit->Locate(QStringLiteral("ID"), Variant(1000003)));
    op->DbtAnalit->Edit();
    SetFieldValue(op->DbtAnalit->FieldByAlias(QStringLiteral("S_SUM")), TMValue(60.0), true);
    op->DbtAnalit->Post();
    op->LinesChanged = op->AnalitChanged = true;
    ScriptedPrompts prompts;
    ASSERT_EQ(op->ValidateAndWrite(nullptr, false), 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000003")), 60);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000002")), 27);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GxEditApart, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// After its own write the object compares with what it wrote: its next write goes through,
// and one after another user's change is refused.
TEST_P(GxEdit, TheNextWriteComparesWithWhatTheLastOneWrote)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(op->ValidateAndWrite(nullptr, false), 1) << prompts.Texts().join(u'\n').toStdString();
    auto setSum = [&](qint32 id, double sum) {
        ASSERT_TRUE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(int(id))));
        op->Lines->Edit();
        SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("S_SUM")), TMValue(sum), true);
        op->Lines->Post();
        op->LinesChanged = true;
    };
    setSum(1000003, 8);
    ASSERT_EQ(op->ValidateAndWrite(nullptr, false), 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000003")), 8);

    db->Execute(QStringLiteral("UPDATE T_GX SET NAME='чужая' WHERE F_PROV=1000003"));
    setSum(1000003, 9);
    AnsweringPrompts refused(mrNo);
    EXPECT_EQ(op->ValidateAndWrite(nullptr, false), 2);
    ASSERT_EQ(refused.texts.size(), 1);
    EXPECT_TRUE(refused.texts[0].contains(QStringLiteral("Запись изменена другим пользователем")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT S_SUM FROM T_GX WHERE F_PROV=1000003")), 8);
}

// The lines a write leaves, which the next write compares with, are what a read of them gives,
// value for value and type for type, whatever the values written: on SQLite, after the first
// write, they are made from the values written and the journal is not read back for them. A
// rewrite after such a write goes through; one after another user's change is refused.
TEST_P(GxEdit, TheLinesAWriteLeavesAreWhatAReadOfThemGives)
{
    int readBacks = 0;
    const TGxStatementHook previous = SetGxStatementHook([&](const QString& text) {
        if (text.startsWith(QStringLiteral("SELECT * FROM"))) ++readBacks;
    });
    // Silent writes: the sums leave the analytics behind, which is not what is shown here.
    const auto write = [&](int expectedReads) {
        readBacks = 0;
        ASSERT_EQ(op->ValidateAndWrite(nullptr, true), 1) << op->LastError.toStdString();
        EXPECT_EQ(readBacks, expectedReads);
        // What the next write compares with is what the journal gives now.
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT * FROM T_GX WHERE F_PROV IN (1000002, 1000003)")};
        q.Open();
        std::map<qint32, QVariantMap> read;
        for (; !q.Eof(); q.Next()) read[q.FieldByName(QStringLiteral("F_PROV")).AsInteger()] = GxRowValues(q);
        q.Close();
        ASSERT_EQ(read.size(), 2u);
        ASSERT_EQ(op->ReadLines().size(), read.size());
        for (const auto& [id, row] : read) {
            const QVariantMap& held = op->ReadLines().at(id);
            ASSERT_EQ(held.keys(), row.keys()) << id;
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                const QVariant& h = held.value(it.key());
                EXPECT_EQ(h.isNull(), it.value().isNull()) << id << " " << it.key().toStdString();
                if (h.isNull() || it.value().isNull()) continue;
                EXPECT_EQ(h.typeId(), it.value().typeId()) << id << " " << it.key().toStdString();
                EXPECT_EQ(h, it.value()) << id << " " << it.key().toStdString() << " " << h.toString().toStdString();
            }
        }
    };
    // The comparison reads the lines of the journal; the lines written are read back at the
    // first write, and at every write on Firebird.
    write(2);
    struct Case {
        const char* name;
        QVariant text, otd, sum, kod;
    };
    const Case cases[] = {
        {"blanks at the end and a fraction", QStringLiteral("с пробелами  "), QStringLiteral("O1"), 12.345, QVariant()},
        {"digits in a text and a whole sum", QStringLiteral("0012"), QStringLiteral("  "), 8.0, QStringLiteral("1.5")},
        {"an empty text and a negative sum", QStringLiteral(""), QStringLiteral("О2"), -0.004, QStringLiteral("USD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (qint32 id : {1000002, 1000003}) {
            ASSERT_TRUE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(int(id))));
            op->Lines->Edit();
            op->Lines->FieldByAlias(QStringLiteral("NAME")).SetValue(c.text);
            op->Lines->FieldByAlias(QStringLiteral("OTD")).SetValue(c.otd);
            op->Lines->FieldByAlias(QStringLiteral("KOD")).SetValue(c.kod);
            SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("S_SUM")), TMValue(c.sum.toDouble() + id % 2), true);
            op->Lines->Post();
        }
        op->LinesChanged = true;
        write(ServerKind() == 4 ? 2 : 1);
    }
    SetGxStatementHook(previous);
    // Another user's change after the last write is not overwritten.
    db->Execute(QStringLiteral("UPDATE T_GX SET OTD='чужой' WHERE F_PROV=1000003"));
    ASSERT_TRUE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(1000003)));
    op->Lines->Edit();
    SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("S_SUM")), TMValue(3.0), true);
    op->Lines->Post();
    op->LinesChanged = true;
    EXPECT_EQ(op->ValidateAndWrite(nullptr, true), 3);
    EXPECT_EQ(op->LastError, QStringLiteral("Ошибка при записи в журнал операций:\nЗапись изменена другим пользователем"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE F_PROV=1000003 AND OTD='чужой'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GxEdit, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

class GxStart : public GxTest {};

TEST_P(GxStart, ADateOutsideThePeriodIsAskedAboutByTheWarningLevels)
{
    struct Case {
        QString warn;
        TMDate date;
        int answer;       // choice index, or the message box's result
        bool choice;      // the choice dialog, else the message box; neither when answer is 0 and !choice
        int started;      // what Start returns
        TMDate expected;  // Date afterwards
    };
    const TMDate past = Day(2024, 2, 10), future = Day(2024, 4, 2);
    const std::vector<Case> cases = {
        {QStringLiteral("11"), past, 0, true, 0, Day(2024, 3, 1)},
        {QStringLiteral("11"), past, 1, true, 0, past},
        {QStringLiteral("11"), past, -1, true, 3, past},
        {QStringLiteral("21"), past, mrOk, false, 0, Day(2024, 3, 1)},
        {QStringLiteral("01"), past, mrCancel, false, 3, past},
        {QStringLiteral("12"), future, mrOk, false, 0, Day(2024, 3, 31)},
        {QStringLiteral("10"), future, 0, false, 0, future},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.warn + u' ' + c.date.AsText()).toStdString());
        SetCfg(QStringLiteral("cfg_dates_warn"), c.warn);
        ScriptedPrompts prompts;
        const bool asks = c.choice || c.answer != 0;
        if (c.choice) prompts.AnswerChoice(c.answer, QStringLiteral("Дата документа лежит в"));
        else if (asks) prompts.Answer(c.answer, QStringLiteral("Дата документа лежит в"));
        TGX_Class op(gxInfo, nullptr);
        op.Date = c.date;
        EXPECT_EQ(op.Start(true), c.started);
        EXPECT_EQ(op.Date, c.expected);
        EXPECT_EQ(prompts.shown().size(), asks ? 1u : 0u);
        if (c.choice && !prompts.choices.empty()) {
            EXPECT_EQ(prompts.choices[0].caption, QStringLiteral("Проводка документа"));
            EXPECT_EQ(prompts.choices[0].items,
                      (QStringList{QStringLiteral("Выбрать дату проводки в рамках отчетного периода"),
                                   QStringLiteral("В качестве даты проводки выбрать дату документа")}));
        }
        if (!c.choice && asks)
            EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Дата документа лежит в прошлом отчетном периоде.\nВыбрать "
                                                              "дату проводки в рамках отчетного периода?")
                                                   .replace(QStringLiteral("прошлом"), c.date > Day(2024, 3, 31)
                                                                                          ? QStringLiteral("будущем")
                                                                                          : QStringLiteral("прошлом")));
    }
}

TEST_P(GxStart, ANewOperationInAJournalWindowTakesItsRowsDate)
{
    const QString day = ServerKind() == 4 ? QStringLiteral("DATE '2024-02-20'") : QStringLiteral("'2024-02-20'");
    db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D) VALUES (5, 3, %1)").arg(day));
    SetCfg(QStringLiteral("cfg_dates_warn"), QStringLiteral("21"));
    TXTable window;
    window.SetTblAlias(QStringLiteral("G_X"));
    window.Open();
    ScriptedPrompts prompts;
    TGX_Class op(window.TblInfo(), nullptr);
    EXPECT_EQ(op.Start(true), 0);
    EXPECT_EQ(op.Date, Day(2024, 3, 1));  // moved silently into the period
    EXPECT_TRUE(prompts.shown().empty());
    // Viewing the window's operation reads it from the row it stands on.
    TGX_Class view(window.TblInfo(), nullptr);
    EXPECT_EQ(view.Start(false), 0);
    EXPECT_EQ(view.Nom, 3);
    EXPECT_EQ(view.NomProv, 5);
    EXPECT_EQ(view.GetDataSet(false)->RecordCount(), 1);
    EXPECT_EQ(view.GetDataSet(false), view.LinesQuery.get());
}

TEST_P(GxStart, TheTemporaryNumberAndTheLines)
{
    for (const auto& [stored, nom] : std::vector<std::pair<QString, int>>{{"0", 1}, {"-7", 1}, {"12", 13}}) {
        SetCfg(QStringLiteral("cfg_nxoz"), stored);
        auto op = NewOperation(Day(2024, 3, 5));
        EXPECT_EQ(op->Nom, nom);
    }
    auto op = NewOperation(Day(2024, 3, 5));
    EXPECT_EQ(AddLine(*op, "20", "51", 1), -1);
    EXPECT_EQ(AddLine(*op, "20", "51", 2), -2);
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NOM_STR")).AsInteger(), 2);
    EXPECT_EQ(op->LastNomStr, 2);
    // The next operation of a batch starts empty with the next number.
    ScriptedPrompts prompts;
    ASSERT_EQ(op->ValidateAndWrite(nullptr, false), 1);
    const qint32 written = op->Nom;
    op->AddLine(true);
    EXPECT_EQ(op->Nom, written + 1);
    EXPECT_EQ(op->Mode, 1);
    EXPECT_EQ(op->TempNomProv, -3);
    EXPECT_EQ(op->Lines, nullptr);
    op->GetTable(false).Post();
    EXPECT_EQ(op->GetTable(false).RecordCount(), 1);
}

TEST_P(GxStart, BadDescriptionsAreReportedAndNothingIsWritten)
{
    TTblInfo noNom;
    noNom.Alias = QStringLiteral("G_X");
    noNom.Database = QStringLiteral("TRAMIN");
    AddField(noNom, "NOM_PROV", 0, 0, 0, {}, 11);
    AddField(noNom, "DATA_D", 2);
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QStringLiteral("Нет поля с псевдонимом 'NOM'"));
        TGX_Class op(noNom, nullptr);
        EXPECT_EQ(op.Start(true), 3);
    }
    {
        TTblInfo other;
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X_ANCD"), other);
        other.Database = QStringLiteral("OTHER");
        GetTblMan()->SaveTblInfo(other, false);
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QStringLiteral("Таблицы с псевдонимами G_X и G_X_ANCD\nдолжны принадлежать одной базе данных"));
        TGX_Class op(gxInfo, nullptr);
        op.Date = Day(2024, 3, 5);
        EXPECT_EQ(op.Start(true), 3);
    }
    TGX_Class op(gxInfo, nullptr);
    EXPECT_EQ(op.ValidateAndWrite(nullptr, false), 3);  // no lines dataset
}

INSTANTIATE_TEST_SUITE_P(Drivers, GxStart, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

INSTANTIATE_TEST_SUITE_P(Drivers, GxWrite, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

INSTANTIATE_TEST_SUITE_P(Drivers, GxParamWrite,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
