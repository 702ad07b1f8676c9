// Posting the current document of a register on each server: posted anew under its lock with
// its mark in the operation's write, re-posted with the old operation removed in that same
// write, and a re-post whose mark the table refuses keeping the old operation and its mark.

#include "accounting/post_doc_fixture.h"

#include "documents/ree_posting.h"



#include "accounting/gx_journal.h"
#include "accounting/lock_oper.h"
#include "accounting/post_doc.h"
#include "accounting/prov_form.h"
#include "config/config_base.h"
#include "fixedassets/default_forms.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_info.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_man.h"

#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "platform/os/ini_file.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using namespace post_doc_fixture;

class ReePosting : public PostDocFixture {
protected:
    ReePosting() : PostDocFixture(true) {}
};

TEST_P(ReePosting, TheCurrentDocumentIsPostedUnderItsLockWithoutAQuestion)
{
    ScriptedPrompts prompts;
    RefusingLocks locks(0);
    TLockService* previous = SetLockService(&locks);
    TXTable& docs = Register();
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(2)));
    PostDocuments(docs, 0, nullptr);
    SetLockService(previous);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    const QStringList rows = Documents();
    EXPECT_EQ(rows[0], QStringLiteral("D1:0"));
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral("/lines=1"))) << rows[1].toStdString();
    EXPECT_EQ(Operations(), 1);
    EXPECT_EQ(locks.taken, QStringList{QStringLiteral("PROV_DOK")});
    EXPECT_EQ(locks.states, QList<int>{1});
    // The register's row shows its mark.
    EXPECT_NE(docs.FieldByName(QStringLiteral("NOM")).AsInteger(), 0);
}

// Re-posting: the new operation, the old one's removal and the mark are one write; when the
// mark is refused the old operation and its mark stay.
TEST_P(ReePosting, ARePostReplacesTheOldOperationOrKeepsItWhenTheMarkFails)
{
    ScriptedPrompts prompts;
    TXTable& docs = Register();
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(1)));
    PostDocuments(docs, 0, nullptr);
    const qint64 first = Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=1"));
    ASSERT_NE(first, 0);
    ASSERT_EQ(Operations(), 1);

    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(1)));
    prompts.Answer(mrYes, QStringLiteral("Документ уже был проведен в ЖХО."));
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(1)));
    PostDocuments(docs, 0, nullptr);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    const qint64 second = Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=1"));
    EXPECT_NE(second, first);
    EXPECT_EQ(Operations(), 1);
    EXPECT_TRUE(Documents()[0].endsWith(QStringLiteral("/lines=1"))) << Documents()[0].toStdString();

    if (IsFirebird(GetParam())) {
        db->Execute(QStringLiteral("CREATE EXCEPTION E_DOC_REFUSED 'D1 refused'"));
        db->Execute(QStringLiteral("CREATE TRIGGER T_DOC_BU FOR T_DOC BEFORE UPDATE AS BEGIN "
                                   "IF (NEW.NOM_D = 'D1') THEN EXCEPTION E_DOC_REFUSED; END"));
    } else {
        db->Execute(QStringLiteral("CREATE TRIGGER T_DOC_BU BEFORE UPDATE ON T_DOC WHEN NEW.NOM_D = 'D1' "
                                   "BEGIN SELECT RAISE(ABORT, 'D1 refused'); END"));
    }
    prompts.Answer(mrYes, QStringLiteral("Документ уже был проведен в ЖХО."));
    // The table says why it refused the row; then the posting says the mark failed.
    prompts.Answer(mrOk, QStringLiteral("D1 refused"));
    prompts.Answer(mrOk, T(ReePostingText::MarkFailed));
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(1)));
    PostDocuments(docs, 0, nullptr);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=1")), second);
    EXPECT_EQ(Operations(), 1);
    EXPECT_TRUE(Documents()[0].endsWith(QStringLiteral("/lines=1"))) << Documents()[0].toStdString();
    EXPECT_EQ(docs.State(), dsBrowse);
}

// Another user stored the document after the register read its row: the posting takes the
// document as the database holds it, and the mark keeps that change instead of writing the
// register's old values back over it, when the document is posted anew and when re-posted.
TEST_P(ReePosting, TheDocumentIsPostedAndMarkedAsTheDatabaseHoldsIt)
{
    struct Case {
        const char* name;
        int id;
        bool repost;
        const char* change;    // what the other user stored
        const char* stored;    // the row afterwards: SUM_DN|NOM_D
        const char* lineSum;   // the journal's sum of the new operation
        const char* lineDoc;   // the document number on its line
        bool localCopy = false;  // the register kept in a local copy, as its window keeps it
    };
    const Case cases[] = {
        {"the sum", 2, false, "UPDATE T_DOC SET SUM_DN=250 WHERE ID=2", "250.00|D2", "250.00", "D2"},
        {"the number", 3, false, "UPDATE T_DOC SET NOM_D='D3A' WHERE ID=3", "300.00|D3A", "300.00", "D3A"},
        {"the sum of a posted one", 1, true, "UPDATE T_DOC SET SUM_DN=150 WHERE ID=1", "150.00|D1", "150.00", "D1"},
        {"the sum of a posted one, in a local copy", 2, true, "UPDATE T_DOC SET SUM_DN=275 WHERE ID=2", "275.00|D2",
         "275.00", "D2", true},
    };
    ScriptedPrompts prompts;
    auto row = [&](int id) {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT SUM_DN, NOM_D FROM T_DOC WHERE ID=%1").arg(id)};
        q.Open();
        const QString text = QString::number(q.Fields()[0].AsFloat(), 'f', 2) + u'|' + q.Fields()[1].AsString().trimmed();
        q.Close();
        return text;
    };
    auto line = [&](int id) {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT G.NOM_D FROM T_GX G, T_DOC D WHERE D.ID=%1 AND G.NOM=D.NOM").arg(id)};
        q.Open();
        const QString text = q.IsEmpty() ? QString() : q.Fields()[0].AsString().trimmed();
        q.Close();
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempCargo cargo;
        TXTable local;
        if (c.localCopy) {
            local.LoadTblAlias(QStringLiteral("DOCS"));
            cargo.AttachTable(local);
            local.Open();
            ASSERT_TRUE(cargo.TempReload(nullptr));
            ASSERT_TRUE(local.FUseTempCargo);
        }
        TXTable& docs = c.localCopy ? local : Register();
        qint64 before = 0;
        if (c.repost) {
            ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(c.id)));
            before = Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=%1").arg(c.id));
            if (before == 0) {
                PostDocuments(docs, 0, nullptr);
                before = Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=%1").arg(c.id));
            }
            ASSERT_NE(before, 0);
            prompts.Answer(mrYes, QStringLiteral("Документ уже был проведен в ЖХО."));
        }
        ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(c.id)));
        const QString shown = docs.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
        db->Execute(QLatin1String(c.change));
        PostDocuments(docs, 0, nullptr);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
        const qint64 nom = Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=%1").arg(c.id));
        EXPECT_NE(nom, 0);
        EXPECT_NE(nom, before);
        EXPECT_EQ(row(c.id), QLatin1String(c.stored));
        EXPECT_EQ(OperationSums(c.id), QStringList{QLatin1String(c.lineSum)});
        EXPECT_EQ(line(c.id), QLatin1String(c.lineDoc));
        if (c.repost) EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=%1").arg(before)), 0);
        // The register's row shows the stored document with its mark.
        EXPECT_EQ(docs.State(), dsBrowse);
        EXPECT_EQ(docs.FieldByName(QStringLiteral("NOM")).AsInteger(), nom);
        EXPECT_EQ(QString::number(docs.FieldByName(QStringLiteral("SUM_DN")).AsFloat(), 'f', 2) + u'|' +
                      docs.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed(),
                  QLatin1String(c.stored))
            << "shown before: " << shown.toStdString();
        if (c.localCopy) local.Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, ReePosting,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// A register described as the shipped acts are: no NOM_PROV, and its sum kept as the sum without
// tax while the journal's sum takes the sum with tax.
class ReePostingActs : public PostDocFixture {
protected:
    ReePostingActs() : PostDocFixture(true, true) {}
};

// The act is posted and marked with the operation's number alone, and the journal's line carries
// the act's sum; the marked acts of a batch each carry their own.
TEST_P(ReePostingActs, AnActWithoutNomProvIsPostedWithItsSum)
{
    ScriptedPrompts prompts;
    RefusingLocks locks(0);
    TLockService* previous = SetLockService(&locks);
    TXTable& docs = Register();
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(2)));
    PostDocuments(docs, 0, nullptr);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_NE(Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=2")), 0) << Documents().join(u'|').toStdString();
    EXPECT_EQ(OperationSums(2), QStringList{QStringLiteral("200.00")});
    EXPECT_EQ(docs.State(), dsBrowse);

    // Two marked acts in one batch, written without their forms.
    Quiet();
    QStringList marks{QStringLiteral("1"), QStringLiteral("3")};
    prompts.AnswerChoice(1);
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(1)));
    PostDocuments(docs, 0, nullptr, &marks, QStringLiteral("ID"));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_TRUE(marks.isEmpty()) << marks.join(u',').toStdString();
    // The register's records show their marks.
    for (int id : {1, 3}) {
        ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(id)));
        EXPECT_NE(docs.FieldByName(QStringLiteral("NOM")).AsInteger(), 0) << id;
    }
    EXPECT_EQ(OperationSums(1), QStringList{QStringLiteral("100.00")});
    EXPECT_EQ(OperationSums(3), QStringList{QStringLiteral("300.00")});
    EXPECT_EQ(Operations(), 3) << Documents().join(u'|').toStdString() << prompts.Texts().join(u'|').toStdString();
    SetLockService(previous);
}

// A register kept in a local copy, as its window keeps it: the marks the batch wrote on the
// server and the one the unposting cleared are shown in the copy, and nothing is written back.
TEST_P(ReePostingActs, ARegisterInALocalCopyShowsTheMarksWrittenOnTheServer)
{
    ScriptedPrompts prompts;
    RefusingLocks locks(0);
    TLockService* previous = SetLockService(&locks);
    TTempCargo copy;
    TXTable docs;
    docs.LoadTblAlias(QStringLiteral("DOCS"));
    copy.AttachTable(docs);
    docs.Open();
    ASSERT_TRUE(copy.TempReload(nullptr));
    ASSERT_TRUE(docs.FUseTempCargo);
    Quiet();
    QStringList marks{QStringLiteral("1"), QStringLiteral("3")};
    prompts.AnswerChoice(1);
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(1)));
    PostDocuments(docs, 0, nullptr, &marks, QStringLiteral("ID"));
    EXPECT_TRUE(marks.isEmpty()) << marks.join(u',').toStdString();
    for (int id : {1, 3}) {
        const qint64 stored = Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=%1").arg(id));
        EXPECT_NE(stored, 0) << id;
        ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(id)));
        EXPECT_EQ(docs.FieldByName(QStringLiteral("NOM")).AsInteger(), stored) << id;
    }
    // Unposted: the copy shows the mark cleared.
    ASSERT_TRUE(docs.Locate(QStringLiteral("ID"), Variant(3)));
    // The fixture's operations lie after its reporting period: that is what is asked.
    prompts.Answer(mrYes, QStringLiteral("Удалить операцию с такой датой?"));
    DeleteDocPosting(docs, 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM T_DOC WHERE ID=3")), 0);
    EXPECT_EQ(docs.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    EXPECT_EQ(docs.FieldByName(QStringLiteral("NOM")).AsInteger(), 0);
    EXPECT_EQ(OperationSums(1), QStringList{QStringLiteral("100.00")});
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(docs.State(), dsBrowse);
    docs.Close();
    SetLockService(previous);
}

INSTANTIATE_TEST_SUITE_P(Servers, ReePostingActs,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
