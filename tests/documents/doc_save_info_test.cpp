// Storing a document from its screen form's save state, on SQLite, embedded Firebird and the
// tests' Firebird server: one transaction with the posting schemes, what a failure inside it
// leaves, the steps after the commit as warnings, and the document lock.

#include "mirrors_fixture.h"

#include "accounting/lock_oper.h"
#include "documents/doc_save_info.h"
#include "documents/osn_params.h"
#include "tableforms/doc_services.h"
#include "platform/db/firebird_lock_wait.h"
#include "platform/db/session.h"
#include "support/child_process.h"
#include "support/sync_marks.h"
#include "support/test_firebird_server.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace mirrors_test {
namespace {

// Records the locks and refuses the codes it is told to, noting whether a transaction was open.
class RecordingLocks : public TLockService {
public:
    bool Lock(TLockOper& oper) override
    {
        log << QStringLiteral("+") + oper.Code + (InTransaction && InTransaction() ? QStringLiteral(" in tran") : QString());
        return !refuse.contains(oper.Code);
    }
    void Unlock(TLockOper& oper, int, const QString& text) override { log << QStringLiteral("-") + oper.Code + u' ' + text; }
    QStringList log;
    QStringList refuse;
    std::function<bool()> InTransaction;
};

class FailingLinks : public TDocLinkServices {
public:
    void FixOsnLinks(TMasOb&, bool changed, bool newOsn) override
    {
        ++fixes;
        calls << QStringLiteral("changed=%1 new=%2").arg(changed).arg(newOsn);
        if (fail) throw Exception(QStringLiteral("Связь не зафиксирована"));
    }
    int fixes = 0;
    bool fail = true;
    QStringList calls;
};

class DokSaveInfo : public MirrorsTest {
protected:
    void SetUp() override
    {
        MirrorsTest::SetUp();
        if (IsSkipped()) return;
        locks.InTransaction = [this] { return db->InTransaction(); };
        previous_ = SetLockService(&locks);
    }
    void TearDown() override
    {
        if (!IsSkipped()) SetLockService(previous_);
        MirrorsTest::TearDown();
    }
    bool IsSkipped() const { return ::testing::Test::IsSkipped(); }

    // A new document in the table's insert row, its id and type in the places.
    TDokStoreRequest NewDocument(int id, int type)
    {
        MakeArray(type);
        array->SetValue(QStringLiteral("DOC@ID"), TMValue(id));
        table->Append();
        // The key comes from the table, as the register's new row gives it.
        table->FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        return TDokStoreRequest{true, true, array.get()};
    }

    RecordingLocks locks;

private:
    TLockService* previous_ = nullptr;
};

TEST_P(DokSaveInfo, ANewDocumentIsStoredInOneTransactionWithItsSchemesAndTakesItsLockAfterTheCommit)
{
    LoggingScheme(QStringLiteral("S1"));
    {
        TDokSaveInfo info(nullptr);
        info.NewDoc = true;
        TDokStoreRequest request = NewDocument(1, 5);
        EXPECT_TRUE(info.Store(request));
        EXPECT_FALSE(db->InTransaction());
        EXPECT_EQ(Log(), (QStringList{"AT", "BT", "I1", "I2"}));
        EXPECT_EQ(Docs(), QStringList{"1"});
        EXPECT_FALSE(info.NewDoc);
        EXPECT_TRUE(info.Saved);
        // The lock is taken once, outside the transaction; a second store keeps it.
        EXPECT_EQ(locks.log, QStringList{"+EDIT_DOK"});
        table->Edit();
        request.Ok = true;
        EXPECT_TRUE(info.Store(request));
        EXPECT_EQ(locks.log, QStringList{"+EDIT_DOK"});
    }
    EXPECT_EQ(locks.log, (QStringList{"+EDIT_DOK", "-EDIT_DOK Данные в документе могли измениться"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(DokSaveInfo, AViewedFormEndsItsLockWithTheEmptyComment)
{
    MakeArray(5);
    {
        TDokSaveInfo info(nullptr);
        EXPECT_TRUE(info.Lock(*array, true));
        EXPECT_TRUE(info.Lock(*array, false));
    }
    EXPECT_EQ(locks.log, (QStringList{"+VIEW_DOK", "-VIEW_DOK "}));
}

// A failing moment inside the transaction leaves no row, reports failure and keeps the form's
// values; one before it stores nothing either.
TEST_P(DokSaveInfo, AFailingSchemeMomentLeavesNoRowAndTheFormAsTyped)
{
    for (const char* moment : {"BeforeTran", "InTran1", "InTran2"}) {
        SCOPED_TRACE(moment);
        Exec(QStringLiteral("DELETE FROM LST_MIRRORS"));
        Exec(QStringLiteral("DELETE FROM LST_METHODS"));
        Exec(QStringLiteral("DELETE FROM MLOG"));
        locks.log.clear();
        Scheme(QStringLiteral("S2"), QStringLiteral("Сбой"));
        Method(QStringLiteral("S2M"), QStringLiteral("S2"), 1, QLatin1String(moment), 3, QStringLiteral("NO_QUERY"));
        prompts.Answer(mrOk, QStringLiteral("Не найден запрос: 'NO_QUERY'"));
        TDokSaveInfo info(nullptr);
        info.NewDoc = true;
        TDokStoreRequest request = NewDocument(7, 5);
        EXPECT_FALSE(info.Store(request));
        EXPECT_FALSE(request.Ok);
        EXPECT_FALSE(db->InTransaction());
        EXPECT_EQ(Docs(), QStringList());
        EXPECT_TRUE(info.NewDoc);
        EXPECT_FALSE(info.Saved);
        EXPECT_EQ(array->GetValue(QStringLiteral("DOC@ID")).AsInteger(), 7);
        EXPECT_TRUE(locks.log.isEmpty());
        EXPECT_TRUE(prompts.AllAnswered());
        if (table->State() != dsBrowse) table->Cancel();
    }
}

// The links fixed after the commit fail: the document is stored, the store succeeds with a
// warning, and a later store does not fix the links again.
TEST_P(DokSaveInfo, AFailingStepAfterTheCommitIsAWarningAndIsNotRepeated)
{
    FailingLinks links;
    TDocLinkServices* previous = SetDocLinkServices(&links);
    extendArray = [&](TMasOb& a) {
        a.AddMesto(MakePlace(QStringLiteral("OSN"), QStringLiteral("ID"), TMValue(3)));
        a.AddMesto(MakePlace(QStringLiteral("OSN"), QStringLiteral("T_OSN"), TMValue(2)));
    };
    TDokSaveInfo info(nullptr);
    info.NewDoc = info.NewOsn = true;
    TDokStoreRequest request = NewDocument(1, 5);
    prompts.Answer(mrOk, QStringLiteral("Связь не зафиксирована"));
    EXPECT_TRUE(info.Store(request));
    ASSERT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(Docs(), QStringList{"1"});
    EXPECT_EQ(links.fixes, 1);
    table->Edit();
    request.Ok = true;
    EXPECT_TRUE(info.Store(request));
    EXPECT_EQ(links.fixes, 1);
    SetDocLinkServices(previous);
}

// A new document whose EDIT_DOK lock is refused after its first store: the store stands, the
// form turns view-only and says so.
TEST_P(DokSaveInfo, ARefusedLockOfANewlyStoredDocumentTurnsTheFormViewOnly)
{
    locks.refuse << QStringLiteral("EDIT_DOK");
    TDokSaveInfo info(nullptr);
    info.NewDoc = true;
    bool told = false;
    info.OnViewOnly = [&] { told = true; };
    TDokStoreRequest request = NewDocument(1, 5);
    prompts.Answer(mrOk, QStringLiteral("только для просмотра"));
    EXPECT_TRUE(info.Store(request));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(info.ViewOnly);
    EXPECT_TRUE(told);
    EXPECT_EQ(Docs(), QStringList{"1"});
}

// The number check runs only when the number or the date changed since the last store, with
// the number at opening as the old one; a refused number starts no transaction.
class RecordingNumbers : public TDocServices {
public:
    bool CheckDocNumber(TMasOb&, QString& number, int, const QString& text, int) override
    {
        calls << number + u'/' + text;
        return accept;
    }
    QStringList calls;
    bool accept = true;
};

TEST_P(DokSaveInfo, TheNumberIsCheckedOnlyWhenTheNumberOrTheDateChanged)
{
    LoggingScheme(QStringLiteral("S1"));
    RecordingNumbers numbers;
    TDocServices* previous = SetDocServices(&numbers);
    extendArray = [&](TMasOb& a) {
        a.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("NOM_D"), TMValue(QStringLiteral("7"))));
        a.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("DATA_D"), TMValue(QStringLiteral("01.03.2024"))));
    };
    TDokSaveInfo info(nullptr);
    info.NomAtOpening = QStringLiteral("7");
    info.DateAtOpening = QStringLiteral("01.03.2024");
    TDokStoreRequest request = NewDocument(1, 5);
    EXPECT_TRUE(info.Store(request));
    EXPECT_EQ(numbers.calls, QStringList());
    // Only the date changed: checked with the number at opening.
    array->SetValue(QStringLiteral("DOC@DATA_D"), TMValue(QStringLiteral("02.03.2024")));
    table->Edit();
    request.Ok = true;
    EXPECT_TRUE(info.Store(request));
    EXPECT_EQ(numbers.calls, QStringList{QStringLiteral("7/7")});
    EXPECT_EQ(info.DateAtOpening, QStringLiteral("02.03.2024"));
    // A refused number: no scheme moment, no transaction, the form keeps what was typed.
    numbers.accept = false;
    Exec(QStringLiteral("DELETE FROM MLOG"));
    array->SetValue(QStringLiteral("DOC@NOM_D"), TMValue(QStringLiteral("8")));
    request.Ok = true;
    EXPECT_FALSE(info.Store(request));
    EXPECT_EQ(numbers.calls.last(), QStringLiteral("8/7"));
    EXPECT_EQ(Log(), QStringList());
    EXPECT_EQ(info.NomAtOpening, QStringLiteral("7"));
    EXPECT_EQ(array->GetValue(QStringLiteral("DOC@NOM_D")).AsText(), QStringLiteral("8"));
    if (table->State() != dsBrowse) table->Cancel();
    SetDocServices(previous);
}

// A new document made from bases of link kind 1: the basis place left empty with two bases, or
// naming the only basis, is no change; naming one of two, or another type, is.
TEST_P(DokSaveInfo, TheBasisOfANewDocumentMadeFromBasesChangesOnlyWhenThePlaceNamesAnother)
{
    struct Case {
        const char* what;
        QStringList ids;
        int osnId, osnType;
        const char* call;
    };
    const Case cases[] = {
        {"two bases, place empty", {"3", "4"}, 0, 2, "changed=0 new=1"},
        {"two bases, place filled", {"3", "4"}, 3, 2, "changed=1 new=1"},
        {"the only basis named", {"3"}, 3, 2, "changed=0 new=1"},
        {"another basis named", {"3"}, 9, 2, "changed=1 new=1"},
        {"another type", {"3"}, 3, 7, "changed=1 new=1"},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingLinks links;
        links.fail = false;
        TDocLinkServices* previous = SetDocLinkServices(&links);
        TOsnParams params;
        params.BasisType = 2;
        for (const QString& basis : c.ids) params.Ids.Add(basis);
        extendArray = [&](TMasOb& a) {
            a.AddMesto(MakePlace(QStringLiteral("OSN"), QStringLiteral("ID"), TMValue(c.osnId)));
            a.AddMesto(MakePlace(QStringLiteral("OSN"), QStringLiteral("T_OSN"), TMValue(c.osnType)));
            a.Basis = &params;
        };
        TDokSaveInfo info(nullptr);
        info.NewDoc = info.NewOsn = true;
        TDokStoreRequest request = NewDocument(++id, 5);
        EXPECT_TRUE(info.Store(request));
        EXPECT_EQ(links.calls, QStringList{QString::fromLatin1(c.call)});
        array->Basis = nullptr;
        SetDocLinkServices(previous);
    }
}

// A stored document whose basis changed: the links pointing to it are re-saved inside the
// store's transaction and the basis link fixed after the commit; an unchanged basis touches none.
class SlaveLinks : public TDocLinkServices {
public:
    void UpdateSlaveDocLinks(int linkType, int docId, int docType) override
    {
        calls << QStringLiteral("update %1 %2 %3%4").arg(linkType).arg(docId).arg(docType).arg(inTransaction() ? " in tran" : "");
    }
    void FixOsnLinks(TMasOb&, bool changed, bool) override
    {
        calls << QStringLiteral("fix %1%2").arg(changed).arg(inTransaction() ? " in tran" : "");
    }
    std::function<bool()> inTransaction;
    QStringList calls;
};

TEST_P(DokSaveInfo, AChangedBasisOfAStoredDocumentReSavesItsLinksInTheTransactionAndFixesAfterIt)
{
    SlaveLinks links;
    links.inTransaction = [this] { return db->InTransaction(); };
    TDocLinkServices* previous = SetDocLinkServices(&links);
    int osnId = 3;
    extendArray = [&](TMasOb& a) {
        a.AddMesto(MakePlace(QStringLiteral("OSN"), QStringLiteral("ID"), TMValue(osnId)));
        a.AddMesto(MakePlace(QStringLiteral("OSN"), QStringLiteral("T_OSN"), TMValue(2)));
    };
    TDokSaveInfo info(nullptr);
    info.OsnIdAtOpening = 3;
    info.OsnTypeAtOpening = 2;
    TDokStoreRequest request = NewDocument(1, 5);
    EXPECT_TRUE(info.Store(request));
    EXPECT_EQ(links.calls, QStringList());
    osnId = 4;
    request = NewDocument(2, 5);
    EXPECT_TRUE(info.Store(request));
    EXPECT_EQ(links.calls, (QStringList{"update 1 2 5 in tran", "fix 1"}));
    EXPECT_EQ(info.OsnIdAtOpening, 4);
    SetDocLinkServices(previous);
}

INSTANTIATE_TEST_SUITE_P(Servers, DokSaveInfo,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// Two programs on the tests' Firebird server: while the other one holds the document's row in
// its open transaction (it is storing the document), storing it here meets the row's lock: the
// store fails with the server's word, nothing of it is written and the form keeps what was typed;
// once the other lets go, the same store goes through.
class DokSaveServer : public DokSaveInfo {
protected:
    std::unique_ptr<QProcess> StartHolder(const QString& sync)
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_DOKSAVE_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_DOKSAVE_SYNC"), sync);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=DokSaveHolder.DISABLED_HoldsTheDocumentsRowInItsTransaction"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        return child;
    }
};

TEST_P(DokSaveServer, AStoreMeetsTheRowAnotherProgramHoldsAndGoesThroughOnceItLetsGo)
{
    db->Execute(QStringLiteral("INSERT INTO DOCS (ID, TYP_D, SUMMA, NOTE) VALUES (1, 5, 10, '-')"));
    table->Close();
    table->Open();
    ASSERT_TRUE(table->Locate(QStringLiteral("ID"), Variant(1)));
    // The row waits briefly for the other's lock, as the installation's time-out lets it.
    SetFirebirdLockTimeout(db->Handle(), 1000);
    auto note = [&] { return Column(QStringLiteral("SELECT NOTE FROM DOCS WHERE ID = 1")).join(u'|'); };

    QTemporaryDir sync;
    const QDir marks(sync.path());
    auto holder = StartHolder(sync.path());
    ASSERT_TRUE(WaitForMark(marks, QStringLiteral("held"))) << QString::fromUtf8(holder->readAll()).toStdString();

    MakeArray(5);
    array->SetValue(QStringLiteral("DOC@ID"), TMValue(1));
    TDokSaveInfo info(nullptr);
    ASSERT_TRUE(info.Lock(*array, false));
    table->Edit();
    // What the user typed, in the place and in the row it edits.
    array->SetValue(QStringLiteral("DOC@NOTE"), TMValue(QStringLiteral("typed")));
    table->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("typed"));
    TDokStoreRequest request{true, true, array.get()};
    {
        SCOPED_TRACE("held there");
        prompts.Answer(mrOk, QString());
        EXPECT_FALSE(info.Store(request));
        EXPECT_FALSE(request.Ok);
        EXPECT_TRUE(prompts.AllAnswered());
        const QStringList said = prompts.Texts();
        ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
        // The table's word for a row another user holds, with the server's own.
        EXPECT_TRUE(said.front().startsWith(QStringLiteral("Таблица DOCS\nЗапись изменена другим пользователем")))
            << said.front().toStdString();
        EXPECT_FALSE(db->InTransaction());
        EXPECT_FALSE(info.Saved);
        EXPECT_EQ(note(), QStringLiteral("-"));
        // The form is open with what was typed.
        EXPECT_EQ(array->GetValue(QStringLiteral("DOC@NOTE")).AsText(), QStringLiteral("typed"));
        EXPECT_EQ(table->State(), dsEdit);
        EXPECT_EQ(table->FieldByName(QStringLiteral("NOTE")).AsString().trimmed(), QStringLiteral("typed"));
    }
    Mark(marks, QStringLiteral("release"));
    const QString out = QString::fromUtf8(FinishChild(*holder, 120000));
    EXPECT_TRUE(ChildPassed(*holder, out));
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    {
        SCOPED_TRACE("let go there");
        if (table->State() != dsEdit) table->Edit();
        request.Ok = true;
        EXPECT_TRUE(info.Store(request)) << prompts.Texts().join(u'|').toStdString();
        EXPECT_TRUE(info.Saved);
        EXPECT_EQ(note(), QStringLiteral("typed"));
        EXPECT_FALSE(db->InTransaction());
    }
    EXPECT_EQ(prompts.Texts().size(), 1) << prompts.Texts().join(u'|').toStdString();
    ForgetFirebirdLockTimeout(db->Handle());
}

INSTANTIATE_TEST_SUITE_P(Server, DokSaveServer, ::testing::Values(TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// The other program of the test above, in a process of its own on the parent's database: it
// holds document 1's row in an open transaction, as a store in progress holds it, until told to
// let go; it then rolls back.
TEST(DokSaveHolder, DISABLED_HoldsTheDocumentsRowInItsTransaction)
{
    const QString location = qEnvironmentVariable("TRAMIN_DOKSAVE_DB");
    if (location.isEmpty()) GTEST_SKIP() << "run by DokSaveServer";
    TestFirebirdServer* server = TestFirebirdServer::Get();
    ASSERT_NE(server, nullptr) << TestFirebirdServer::Reason().toStdString();
    TestInstallation inst;
    Session().AddAlias(QStringLiteral("TRAMIN"), QStringLiteral("INTRBASE"),
                       {QStringLiteral("SERVER NAME=") + location, QStringLiteral("USER NAME=SYSDBA")});
    TDatabase other;
    other.DatabaseName = QStringLiteral("TRAMIN");
    other.AliasName = QStringLiteral("TRAMIN");
    other.Params = {QStringLiteral("PASSWORD=") + server->Password()};
    other.Open();
    const QDir sync(qEnvironmentVariable("TRAMIN_DOKSAVE_SYNC"));
    other.StartTransaction();
    EXPECT_EQ(other.Execute(QStringLiteral("UPDATE DOCS SET NOTE = 'elsewhere' WHERE ID = 1")), 1);
    Mark(sync, QStringLiteral("held"));
    EXPECT_TRUE(WaitForMark(sync, QStringLiteral("release"), 120000));
    other.Rollback();
    other.Close();
}

}  // namespace
}  // namespace mirrors_test

namespace mirrors_test {
namespace {

// Closing: an unchanged form closes; a confirmed one stores; a changed one asks with the text of
// a new or a stored document, and Yes stores, No drops, Cancel keeps it open.
TEST(DokSaveInfoClose, TheQuestionAndItsAnswers)
{
    struct Case {
        const char* what;
        bool modified, store, isNew;
        int answer;  // 0: no question
        const char* question;
        bool mayClose;
        QStringList applied;
    };
    const Case cases[] = {
        {"unchanged", false, false, false, 0, "", true, {"valid"}},
        {"confirmed", true, true, false, 0, "", true, {"store"}},
        {"new, Yes", true, false, true, mrYes, "Сохранить документ в реестре?", true, {"store"}},
        {"changed, No", true, false, false, mrNo, "Сохранить измененный документ?", true, {"valid"}},
        {"changed, Cancel", true, false, false, mrCancel, "Сохранить измененный документ?", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        if (c.answer) prompts.Answer(c.answer, QString::fromUtf8(c.question));
        bool modified = c.modified;
        QStringList applied;
        TDokCloseForm form{[&] { return modified; },
                           [&](bool store) {
                               applied << (store ? QStringLiteral("store") : QStringLiteral("valid"));
                               if (store) modified = false;
                           },
                           QStringLiteral("Документ"), nullptr};
        TDokSaveInfo info(nullptr);
        info.NewDoc = c.isNew;
        TDokCloseRequest request{c.store, true};
        EXPECT_EQ(info.CloseQuery(form, request), c.mayClose);
        EXPECT_EQ(applied, c.applied);
        EXPECT_TRUE(prompts.AllAnswered());
        if (c.answer) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Документ"));
        }
    }
}

}  // namespace
}  // namespace mirrors_test
