// The logical locks on each server: which holdings conflict, the protocol and its answers,
// breaking with and without the right, the report of broken locks, rows of programs that are
// gone, and the failures.

#include "commondb/live_mark.h"
#include "documents/lock_compare.h"
#include "documents/lock_fixture.h"
#include "platform/db/database.h"

#include <QUuid>

namespace {

// Drives pairs of lock operations against LOCKSLOG and checks both the rows they leave and the
// protocols they show. A test first configures which object an operation locks, then lets one
// holder lock it and a second try the same. An open holding has no STAT; Unlock writes the state
// it is given, the destructor writes 2 for one still held, and a row whose program is gone gets 3.
// A broken holding stays open with the breaker's name in BRKUSER, and its owner learns of it on
// Unlock. The last tests call the compare procedures and the parameter text functions directly,
// without a lock table.
QString ProtocolText(const ScriptedPrompts& p, size_t i) { return i < p.protocols.size() ? p.protocols[i].lines.join(u'\n') : QString(); }

}  // namespace

// A case: the object's parameters, the first holder's and the second's values, and whether
// the second meets the first.
struct ConflictCase {
    const char* name;
    // A plus after the name makes the parameter a key, and a name after the colon selects the
    // procedure that compares its values. Without the plus the parameter is not compared at all.
    QStringList params;
    QStringList first;
    QStringList second;
    bool conflict;
};

class LockConflicts : public LockTest {};

TEST_P(LockConflicts, TheSecondHolderMeetsTheFirstOnlyWhereTheirKeysOverlap)
{
    // A conflict needs every key to overlap, so one differing key is enough to let both in. A
    // value missing on either side overlaps with anything, and so does a key whose compare
    // procedure cannot be found: doubt counts as a conflict. With TRangeCompare "1 5" and "5 9"
    // share the 5 and conflict, while "1 4" and "5 9" do not.
    const ConflictCase cases[] = {
        {"object without parameters", {}, {}, {}, true},
        {"equal key values", {"DOC@NOM+"}, {"DOC@NOM=7"}, {"DOC@NOM=7"}, true},
        {"other key values", {"DOC@NOM+"}, {"DOC@NOM=7"}, {"DOC@NOM=8"}, false},
        {"values differ in case", {"DOC@NOM+"}, {"DOC@NOM=ab"}, {"DOC@NOM=AB"}, false},
        {"not a key", {"DOC@NOM"}, {"DOC@NOM=7"}, {"DOC@NOM=8"}, true},
        {"own key value empty", {"DOC@NOM+"}, {"DOC@NOM=7"}, {}, true},
        {"other's value missing", {"DOC@NOM+", "DOC@TYP+"}, {"DOC@TYP=1"}, {"DOC@NOM=7", "DOC@TYP=1"}, true},
        {"second key differs", {"DOC@NOM+", "DOC@TYP+"}, {"DOC@NOM=7", "DOC@TYP=1"}, {"DOC@NOM=7", "DOC@TYP=2"}, false},
        {"leading blank", {"DOC@NOM+"}, {"DOC@NOM= 7"}, {"DOC@NOM= 7"}, true},
        {"separators inside a value", {"DOC@NOM+", "DOC@TYP+"}, {"DOC@NOM=a;b=c", "DOC@TYP=1"}, {"DOC@NOM=a;b=c", "DOC@TYP=1"}, true},
        {"a value that looks like a pair", {"DOC@NOM+"}, {"DOC@NOM=x;DOC@NOM=y"}, {"DOC@NOM=x"}, false},
        {"ranges apart", {"RANGE+:TRangeCompare"}, {"RANGE=1 4"}, {"RANGE=5 9"}, false},
        {"ranges touching", {"RANGE+:TRangeCompare"}, {"RANGE=1 5"}, {"RANGE=5 9"}, true},
        {"a compare procedure that is missing", {"DOC@NOM+:NoSuchCompare"}, {"DOC@NOM=1"}, {"DOC@NOM=2"}, true},
    };
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of the previous case would otherwise remain in the log that the next first holder
        // is checked against.
        Exec(QStringLiteral("DELETE FROM LOCKSLOG"));
        Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), c.params);
        prompts.protocols.clear();
        TLockOper first(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
        first.Params = c.first;
        ASSERT_TRUE(first.Lock());
        // The first holder meets nobody, so a protocol here would mean the case started with
        // leftovers.
        EXPECT_TRUE(prompts.protocols.empty());
        TLockOper second(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
        second.Params = c.second;
        EXPECT_EQ(!second.Lock(), c.conflict);
        // A refused lock shows one protocol and a granted one shows none, so a conflict is never
        // silent.
        EXPECT_EQ(prompts.protocols.size(), c.conflict ? 1u : 0u);
        // Called whether or not the second got its lock; Unlock has to accept an operation that
        // holds nothing.
        second.Unlock(0, QString());
        first.Unlock(1, QString());
    }
}

TEST_P(LockConflicts, AnOperationWithoutObjectsLocksNothing)
{
    // No object is configured for this operation. Lock still succeeds and Held turns true, but the
    // Guid stays empty because no row is written.
    TLockOper oper(QStringLiteral("VIEW_GX"), QStringLiteral("Просмотр проводки"));
    EXPECT_TRUE(oper.Lock());
    EXPECT_TRUE(oper.Guid.isEmpty());
    EXPECT_TRUE(oper.Held());
    // The text given to Unlock is shown only when a lock was broken, so this one must not appear.
    oper.Unlock(1, QStringLiteral("x"));
    EXPECT_FALSE(oper.Held());
    EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM LOCKSLOG")).isEmpty());
    EXPECT_TRUE(prompts.protocols.empty());
}

TEST_P(LockConflicts, TheHoldingIsWrittenWithItsParametersAndClosedWithItsState)
{
    // The last two arguments are the mode and the ban on breaking; they are stored with the
    // holding as IREG and IBRK.
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {"DOC@NOM+", "DOC@TYP"}, 1, 0);
    {
        // The inner block ends the operation's life without an Unlock, which leaves the closing of
        // the row to the destructor.
        TLockOper oper(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
        oper.Params = {"DOC@NOM=12", "DOC@TYP=3"};
        ASSERT_TRUE(oper.Lock());
        EXPECT_FALSE(QUuid::fromString(oper.Guid).isNull()) << oper.Guid.toStdString();
        // Rows joins fields with a bar and shows null as a dash, so STAT is still null while the
        // lock is held. PARM keeps DOC@TYP too, although it is no key.
        EXPECT_EQ(Rows(QStringLiteral("SELECT OPER, USERNAME, COBJ, IREG, IBRK, PARM, STAT FROM LOCKSLOG")),
                  QStringList{"EDIT_DOK|IVANOV|DOC|1|0|DOC@NOM=12;DOC@TYP=3|-"});
        EXPECT_EQ(Rows(QStringLiteral("SELECT GUID FROM LOCKSLOG")), QStringList{oper.Guid});
    }
    // Destroyed while held: state 2.
    EXPECT_EQ(Rows(QStringLiteral("SELECT STAT FROM LOCKSLOG")), QStringList{"2"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM LOCKSLOG WHERE DEND IS NOT NULL AND TEND IS NOT NULL")), QStringList{"1"});
}

TEST_P(LockConflicts, TheProtocolNamesTheHolderAndWithoutTheRightRefuses)
{
    // The last argument is an expression over the parameters that names the object in the
    // protocol: DOC@NOM=12 turns it into "Документ № 12".
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {"DOC@NOM+"}, 1, 0,
              QStringLiteral("\"Документ № \" + DOC@NOM"));
    TLockOper first(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
    first.Params = {"DOC@NOM=12"};
    ASSERT_TRUE(first.Lock());
    // Changed only after the first lock, so the stored row keeps IVANOV and the second attempt
    // runs as PETROV.
    user = QStringLiteral("PETROV");
    mayBreak = false;
    // The viewer answers OK, yet the lock must still be refused: without the right, OK breaks
    // nothing.
    prompts.protocolViewOk = true;
    TLockOper second(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
    second.Params = {"DOC@NOM=12"};
    EXPECT_FALSE(second.Lock());
    ASSERT_EQ(prompts.protocolViews.size(), 1u);
    EXPECT_EQ(prompts.protocols[0].caption, QStringLiteral("Редактирование документа"));
    const QStringList lines = prompts.protocols[0].lines;
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Не удалось заблокировать следующие объекты:"));
    EXPECT_EQ(lines[2], QStringLiteral("Документ № 12"));
    // Only the start and the end of the line are compared, because the start time between them
    // differs with each run.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Оператор: IVANOV, старт: "))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(", режим: модификация"))) << lines[3].toStdString();
    EXPECT_EQ(lines[5], QStringLiteral("Операция не может быть выполнена"));
    // The refusal is shown with 0x100 and the offer to break further below with 0; these two
    // values keep the two kinds of view apart.
    EXPECT_EQ(prompts.protocolViews[0].Flags, 0x100);
    // Nothing of the second was written, nothing of the first broken.
    EXPECT_EQ(Rows(QStringLiteral("SELECT USERNAME, BRKUSER FROM LOCKSLOG")), QStringList{"IVANOV|-"});
    EXPECT_TRUE(audit.isEmpty());
}

TEST_P(LockConflicts, WithTheRightOkBreaksTheLockAndTheFirstIsToldWhoBrokeIt)
{
    // Mode 0 is reported as read only and mode 1 as modification. Both operations lock the same
    // object DOC, so they can meet although their codes differ.
    Configure(QStringLiteral("VIEW_DOK"), QStringLiteral("DOC"), {"DOC@NOM+"}, 0, 0);
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {"DOC@NOM+"}, 1, 0);
    TLockOper first(QStringLiteral("VIEW_DOK"), QStringLiteral("Просмотр документа"));
    first.Params = {"DOC@NOM=12"};
    ASSERT_TRUE(first.Lock());
    // Two readers go together.
    {
        // This reader is closed at the end of its block, so only the first holder's row is open
        // when the writer comes.
        TLockOper reader(QStringLiteral("VIEW_DOK"), QStringLiteral("Просмотр документа"));
        reader.Params = {"DOC@NOM=12"};
        EXPECT_TRUE(reader.Lock());
        EXPECT_TRUE(prompts.protocols.empty());
    }

    user = QStringLiteral("PETROV");
    mayBreak = true;
    // Cancel: nothing written, false.
    prompts.protocolViewOk = false;
    {
        TLockOper second(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
        second.Params = {"DOC@NOM=12"};
        EXPECT_FALSE(second.Lock());
        ASSERT_EQ(prompts.protocols.size(), 1u);
        EXPECT_TRUE(ProtocolText(prompts, 0).endsWith(QStringLiteral("\nПри нажатии на кнопку OK блокировка будет нарушена")));
        EXPECT_TRUE(ProtocolText(prompts, 0).contains(QStringLiteral("режим: только чтение")));
        EXPECT_EQ(prompts.protocolViews[0].Flags, 0);
        // The one open row is the first holder's; the cancelled attempt added none.
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM LOCKSLOG WHERE STAT IS NULL")), QStringList{"1"});
    }
    prompts.protocolViewOk = true;
    TLockOper second(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
    second.Params = {"DOC@NOM=12"};
    EXPECT_TRUE(second.Lock());
    // Breaking does not close the holding: IVANOV's row stays open and only gains the breaker's
    // name, while PETROV gets a row of his own.
    EXPECT_EQ(Rows(QStringLiteral("SELECT USERNAME, BRKUSER FROM LOCKSLOG WHERE STAT IS NULL ORDER BY ID")),
              (QStringList{"IVANOV|PETROV", "PETROV|-"}));
    // One entry after two attempts: the cancelled one left no trace in the audit.
    ASSERT_EQ(audit.size(), 1);
    EXPECT_TRUE(audit[0].startsWith(QStringLiteral("Нарушение блокировок|Нарушены блокировки операции EDIT_DOK"))) << audit[0].toStdString();

    // Both lists are emptied so that index 0 below is the report of the broken lock and not the
    // earlier question.
    prompts.protocols.clear();
    prompts.protocolViews.clear();
    first.Unlock(1, QStringLiteral("Данные в документе могли измениться"));
    EXPECT_EQ(prompts.protocols.size(), 1u) << ProtocolText(prompts, 1).toStdString();
    ASSERT_EQ(prompts.protocols.size(), 1u);
    // With no naming expression configured the object appears as "Объект DOC". The text passed to
    // Unlock closes the report, telling the user what the break may have meant.
    EXPECT_EQ(prompts.protocols[0].lines,
              (QStringList{"Были нарушены блокировки следующих объектов:", "", "Объект DOC", "Оператор, первым нарушивший блокировку: PETROV",
                           "", "Данные в документе могли измениться"}));
    EXPECT_EQ(prompts.protocolViews[0].Flags, 0x100);
    // A view that changed nothing says nothing.
    second.Unlock(1, QString());
    EXPECT_EQ(prompts.protocols.size(), 1u);
}

TEST_P(LockConflicts, AnUnbreakableObjectRefusesEvenWithTheRight)
{
    // Either condition is enough alone: mode 2 with breaking allowed, or mode 1 with breaking
    // banned.
    for (const auto& [mode, noBreak] : {std::pair{2, 0}, std::pair{1, 1}}) {
        Exec(QStringLiteral("DELETE FROM LOCKSLOG"));
        Configure(QStringLiteral("DEL_DOK"), QStringLiteral("DOC"), {}, mode, noBreak);
        TLockOper first(QStringLiteral("DEL_DOK"), QStringLiteral("Удаление документа"));
        ASSERT_TRUE(first.Lock());
        mayBreak = true;
        prompts.protocolViewOk = true;
        // Emptied on each pass, since ProtocolText below reads index 0 and would otherwise return
        // the protocol of the first pass.
        prompts.protocols.clear();
        TLockOper second(QStringLiteral("DEL_DOK"), QStringLiteral("Удаление документа"));
        EXPECT_FALSE(second.Lock());
        EXPECT_TRUE(ProtocolText(prompts, 0).endsWith(QStringLiteral("Операция не может быть выполнена")));
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM LOCKSLOG WHERE BRKUSER IS NOT NULL")), QStringList{"0"});
    }
}

TEST_P(LockConflicts, RowsOfAProgramThatIsGoneAreClosedAndNeverConflict)
{
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {});
    // A fresh identifier that no running program holds a mark for, so the row written with it
    // counts as abandoned.
    const QString gone = QUuid::createUuid().toString();
    // Written directly, because a TLockOper would store the mark of this running test and not a
    // foreign one.
    Exec(QStringLiteral("INSERT INTO LOCKSLOG (GUID, OPER, USERNAME, COBJ, IREG, IBRK, PARM, LIVE) VALUES (:p0, :p1, :p2, :p3, 1, 0, '', :p4)"),
         {QStringLiteral("g1"), QStringLiteral("EDIT_DOK"), QStringLiteral("SIDOROV"), QStringLiteral("DOC"), gone});
    // A program still running: its mark is held.
    std::unique_ptr<TDatabase> holder;
    // On Firebird the other program's mark gets a connection of its own, with the same parameters
    // as the test's. On SQLite the holder stays null and the mark has the file path below to work
    // with.
    if (IsFirebird(GetParam())) {
        holder = std::make_unique<TDatabase>();
        holder->DatabaseName = QStringLiteral("OTHER_LIVE");
        holder->AliasName = QStringLiteral("TRAMIN");
        holder->Params = db->Params;
        holder->Open();
    }
    // The mark takes over the connection and must outlive the Lock call below; if it ended sooner,
    // KUZNETSOV's row would count as abandoned as well.
    TLiveMark other(&LockConnection(), std::move(holder),
                    QFileInfo(LockConnection().Location()).absolutePath() + QStringLiteral("/traminlocks.live"));
    Exec(QStringLiteral("INSERT INTO LOCKSLOG (GUID, OPER, USERNAME, COBJ, IREG, IBRK, PARM, LIVE) VALUES (:p0, :p1, :p2, :p3, 1, 0, '', :p4)"),
         {QStringLiteral("g2"), QStringLiteral("EDIT_DOK"), QStringLiteral("KUZNETSOV"), QStringLiteral("DOC"), other.Id()});
    TLockOper oper(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
    EXPECT_FALSE(oper.Lock());
    ASSERT_EQ(prompts.protocols.size(), 1u);
    EXPECT_FALSE(ProtocolText(prompts, 0).contains(QStringLiteral("SIDOROV")));
    EXPECT_TRUE(ProtocolText(prompts, 0).contains(QStringLiteral("KUZNETSOV")));
    // The attempt to lock did the clearing: g1 was closed with state 3 though nobody unlocked it,
    // and g2 stayed open because its mark is held.
    EXPECT_EQ(Rows(QStringLiteral("SELECT GUID, STAT FROM LOCKSLOG WHERE GUID IN ('g1', 'g2') ORDER BY GUID")),
              (QStringList{"g1|3", "g2|-"}));
}

TEST_P(LockConflicts, AFailingStatementIsReportedAndLocksNothing)
{
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {});
    // Dropped after the configuring, so the operation still knows its object and fails only when
    // it reaches the log.
    Exec(QStringLiteral("DROP TABLE LOCKSLOG"));
    TLockOper oper(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
    // Queued before the call, since the error prompt opens inside Lock.
    prompts.Answer(mrOk, QStringLiteral("Ошибка при попытке"));
    EXPECT_FALSE(oper.Lock());
    EXPECT_FALSE(oper.Held());
    ASSERT_FALSE(prompts.shown().empty());
    // Only the beginning is compared; the diagnosis after it is the server's own text and differs
    // between drivers.
    EXPECT_TRUE(prompts.shown().back().text.startsWith(QStringLiteral("Ошибка при попытке сделать SQL-запрос по таблице LOCKSLOG. \nДиагностика: ")))
        << prompts.shown().back().text.toStdString();
}

TEST_P(LockConflicts, ListsLockTogetherAndFindTheirOperations)
{
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {"DOC@NOM+"});
    TLockOpers list(true);
    // Makes the operations of the list share one Guid, which is compared after the lock.
    list.PassGuid = true;
    auto* a = new TLockOper(QStringLiteral("EDIT_DOK"), QStringLiteral("a"));
    a->Params = {"DOC@NOM=1"};
    a->Tag = QStringLiteral("first");
    auto* b = new TLockOper(QStringLiteral("EDIT_DOK"), QStringLiteral("b"));
    // The key differs from the first operation's, so the two holdings do not overlap.
    b->Params = {"DOC@NOM=2"};
    list.Add(a);
    list.Add(b);
    ASSERT_TRUE(list.Lock());
    EXPECT_EQ(a->Guid, b->Guid);
    EXPECT_EQ(list.IndexOfTag(QStringLiteral("first")), 0);
    // Tags are matched with their case, unlike the operation codes below, which are found in lower
    // case.
    EXPECT_EQ(list.IndexOfTag(QStringLiteral("First")), -1);
    const QStringList want{"DOC@NOM=2"};
    // With parameters given, Find passes over the first operation of that code and returns the one
    // whose parameters match; without them the first one added wins.
    EXPECT_EQ(list.Find(QStringLiteral("edit_dok"), &want), b);
    EXPECT_EQ(list.Find(QStringLiteral("edit_dok")), a);
    list.Unlock(1, QString());
    // One Unlock on the list closes the rows of both operations with the same state.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM LOCKSLOG WHERE STAT = 1")), QStringList{"2"});
}

INSTANTIATE_TEST_SUITE_P(Servers, LockConflicts, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

TEST(LockCompare, RangesAndDepartmentsWithoutTheirTable)
{
    const struct {
        const char* a;
        const char* b;
        int want;
    } ranges[] = {{"1 5", "5 9", 1}, {"1 4", "5 9", 0}, {"10 20", "1 9", 0}, {"3", "1 5", 1}, {"1.5 2.5", "2.5 4", 1}, {"x", "1 5", 0}};
    // Bounds are compared as numbers: as text "10 20" and "1 9" would be ordered differently. A
    // single number is a range of one point, so "3" lies in "1 5", and text that is no number
    // overlaps with nothing.
    for (const auto& r : ranges) EXPECT_EQ(TRangeCompare(r.a, r.b), r.want) << r.a << " / " << r.b;
    EXPECT_EQ(TOtdelCompare("01", "01"), 1);
    // An empty department overlaps with any other, as an empty key value does.
    EXPECT_EQ(TOtdelCompare("", "02"), 1);
    EXPECT_EQ(CallLockCompare(QString(), QStringLiteral("TRangeCompare"), QStringLiteral("1 4"), QStringLiteral("5 9")), 0);
    // A procedure that cannot be found answers 1, so a wrong setting locks too much and never too
    // little.
    EXPECT_EQ(CallLockCompare(QStringLiteral("NoSuchLibrary"), QStringLiteral("Missing"), QStringLiteral("1"), QStringLiteral("2")), 1);
}

TEST(LockParamText, EscapesAndSplitsBack)
{
    // The semicolon separates pairs and the equals sign ends a name, so both are escaped inside a
    // value; otherwise "a;b=c" would read back as a second parameter b.
    EXPECT_EQ(LockParamText(QStringLiteral("a;b=c")), QStringLiteral("a\\;b\\=c"));
    // Quotes keep a leading blank visible in the stored text.
    EXPECT_EQ(LockParamText(QStringLiteral(" 7")), QStringLiteral("' 7'"));
    // Splitting happens only at the bare semicolon and removes the backslashes. The quotes around
    // " 7" stay, so a caller gets them as part of the value.
    EXPECT_EQ(SplitLockParamText(QStringLiteral("A=a\\;b\\=c;B=' 7'")), (QStringList{"A=a;b=c", "B=' 7'"}));
}
