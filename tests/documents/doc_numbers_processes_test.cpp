// Two programs generating numbers of one type at once never get one number, and a program
// killed while it holds a reservation leaves its number to the next user. The programs are
// this test executable started again in its child mode on the parent's database.

#include "doc_numbering_fixture.h"

#include "platform/db/session.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

const char* const kChildVar = "TRAMIN_DOCNUM_CHILD";

// The places of a new document of type 5 in REE_T.
std::unique_ptr<TMasOb> NewPlaces(TXTable& reg, int id)
{
    auto places = std::make_unique<TMasOb>();
    for (const auto& [name, field] : {std::pair{"TYP_D", "TIP_D"}, {"NOM_D", "NOM_D"}, {"DATA_D", "DATA_D"}, {"ID", "ID"}})
        places->AddMesto(new TMesto(TMName(QString(), QLatin1String(name), QLatin1String(field), QString(), QStringLiteral("DOC"),
                                           QString(), QString()),
                                    0, 0));
    places->DataSet = &reg;
    places->GetMesto(QStringLiteral("DOC@TYP_D")).SetValue(TMValue(5));
    places->GetMesto(QStringLiteral("DOC@DATA_D")).SetValue(TMValue(TMDate(QStringLiteral("10.01.1999"))));
    places->GetMesto(QStringLiteral("DOC@ID")).SetValue(TMValue(id));
    places->GetMesto(QStringLiteral("DOC@NOM_D")).SetValue(TMValue(QString()));
    return places;
}

void Exec(const QString& sql, const QVariantList& values)
{
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL = QStringList{sql};
    for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
    q.ExecSQL();
}

// The child: numbers generated and saved one after another, each printed; with "hold" one
// number is reserved and the child waits to be killed.
TEST(DocNumbersChild, Generate)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QLatin1String(kChildVar))) GTEST_SKIP() << "run by DocNumbersProcesses only";
    const QStringList args = env.value(QLatin1String(kChildVar)).split(u'\x1f');
    // driver, alias params, database params, TBLMAN store, alias ini, count, first id, hold
    ASSERT_EQ(args.size(), 8);
    TempFolder folder;
    Session().SetInstallationDir(folder.Path());
    Session().AddAlias(QStringLiteral("TRAMIN"), args[0], args[1].split(u'\x1e', Qt::SkipEmptyParts));
    TDatabase db;
    db.DatabaseName = QStringLiteral("TRAMIN");
    db.AliasName = QStringLiteral("TRAMIN");
    db.Params = args[2].split(u'\x1e', Qt::SkipEmptyParts);
    db.LoginPrompt = false;
    db.Open();
    GetTblMan()->SetStoreName(args[3]);
    GetTblMan()->LoadList();
    AliasMan().LoadFromIni(args[4]);
    LockAdminHooks().UserLogin = [] { return QStringLiteral("CHILD"); };
    const int count = args[5].toInt();
    const int firstId = args[6].toInt();
    const bool hold = args[7] == u"hold";
    TXTable reg;
    reg.SetTblAlias(QStringLiteral("REE_T"));
    reg.Open();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TMasOb> places = NewPlaces(reg, firstId + i);
        // Nothing is to be asked or told: a message box fails the child.
        ScriptedPrompts told;
        const QString number = GenDocNumber(*places, 0);
        if (number.isEmpty()) std::fprintf(stderr, "EMPTY: %s\n", qUtf8Printable(told.Texts().join(u'|')));
        std::printf("NUMBER[%s]\n", qUtf8Printable(number));
        std::fflush(stdout);
        if (hold) {
            QThread::sleep(60);
            return;
        }
        if (number.isEmpty()) continue;
        // The save: the row and the form's last number (which the other program may be
        // writing at the same moment).
        for (int attempt = 0;; ++attempt) {
            try {
                Exec(QStringLiteral("INSERT INTO REE_T (ID, TIP_D, NOM_D, DATA_D) VALUES (:p0, 5, :p1, :p2)"),
                     {firstId + i, number, QDate(1999, 1, 10)});
                break;
            } catch (const std::exception& e) {
                if (attempt > 50) throw;
                QThread::msleep(10);
            }
        }
        for (int attempt = 0; attempt < 50; ++attempt) {
            try {
                Exec(QStringLiteral("UPDATE SPR_DOK SET N_START = :p0 WHERE TIP = 5 AND N_START < :p0"), {number});
                break;
            } catch (const std::exception&) {
                QThread::msleep(10);
            }
        }
        NumberSaved(5, number, TMDate());
    }
    CloseLockConnection();
}

class DocNumbersProcesses : public ServerSkipping<DocNumberingTest> {
protected:
    QString ChildArgs(int count, int firstId, bool hold)
    {
        QStringList params;
        Session().GetAliasParams(QStringLiteral("TRAMIN"), params);
        return QStringList{Session().GetAliasDriverName(QStringLiteral("TRAMIN")), params.join(u'\x1e'), db->Params.join(u'\x1e'),
                           GetTblMan()->StoreName(), inst.File(QLatin1String(kAliasIniFileName)), QString::number(count),
                           QString::number(firstId), hold ? QStringLiteral("hold") : QStringLiteral("go")}
            .join(u'\x1f');
    }
    std::unique_ptr<QProcess> Start(int count, int firstId, bool hold)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildVar), ChildArgs(count, firstId, hold));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DocNumbersChild.Generate")});
        return p;
    }
    static QStringList Numbers(const QByteArray& out)
    {
        QStringList numbers;
        for (const QString& line : QString::fromUtf8(out).split(u'\n'))
            if (line.startsWith(QStringLiteral("NUMBER[")) && line.endsWith(u']')) numbers << line.mid(7, line.size() - 8);
        return numbers;
    }
};

TEST_P(DocNumbersProcesses, TwoProgramsAtOnceNeverGetOneNumber)
{
    AddType(5, QStringLiteral("0000"));
    // The lock tables and the reservation table are made first, as by the first program that
    // ever ran on the database.
    ReleaseDocNumber(5, GenDocNumber(NewDoc(5, QDate(1999, 1, 10), 999999), riQuiet), TMDate());
    const int each = 200;
    std::unique_ptr<QProcess> a = Start(each, 1, false);
    std::unique_ptr<QProcess> b = Start(each, 100001, false);
    const QByteArray outA = FinishChild(*a, 240000), outB = FinishChild(*b, 240000);
    EXPECT_TRUE(ChildPassed(*a, outA));
    EXPECT_TRUE(ChildPassed(*b, outB));
    const QStringList first = Numbers(outA);
    const QStringList second = Numbers(outB);
    ASSERT_EQ(first.size(), each) << outA.right(3000).toStdString();
    ASSERT_EQ(second.size(), each) << outB.right(3000).toStdString();
    EXPECT_FALSE(outA.contains("EMPTY")) << outA.right(3000).toStdString();
    EXPECT_FALSE(outB.contains("EMPTY")) << outB.right(3000).toStdString();
    QSet<QString> all;
    for (const QString& n : first + second) {
        EXPECT_FALSE(n.isEmpty());
        all.insert(n);
    }
    EXPECT_EQ(all.size(), 2 * each);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM REE_T")), QStringList{QString::number(2 * each)});
}

TEST_P(DocNumbersProcesses, AKilledProgramsReservationGoesToTheNextUser)
{
    AddType(5, QStringLiteral("0015"));
    ReleaseDocNumber(5, GenDocNumber(NewDoc(5, QDate(1999, 1, 10), 999999), riQuiet), TMDate());
    std::unique_ptr<QProcess> child = Start(1, 1, true);
    QByteArray out;
    for (int i = 0; i < 600 && Numbers(out).isEmpty(); ++i) {
        child->waitForReadyRead(100);
        out += child->readAllStandardOutput();
    }
    ASSERT_EQ(Numbers(out), QStringList{QStringLiteral("0016")}) << child->readAllStandardError().toStdString();
    // While it runs, its number is not given.
    EXPECT_EQ(GenDocNumber(NewDoc(5, QDate(1999, 1, 10), 50), riQuiet), QStringLiteral("0017"));
    ReleaseDocNumber(5, QStringLiteral("0017"), TMDate());
    // It holds its number to the end: a child that failed and ended would have let it go.
    ASSERT_NE(child->state(), QProcess::NotRunning) << (out + FinishChild(*child, 0)).toStdString();
    child->kill();
    ASSERT_TRUE(child->waitForFinished(10000));
    // Its program gone, the number goes to the next user.
    QString number;
    for (int i = 0; i < 50; ++i) {
        number = GenDocNumber(NewDoc(5, QDate(1999, 1, 10), 51 + i), riQuiet);
        if (number == u"0016") break;
        ReleaseDocNumber(5, number, TMDate());
        QThread::msleep(100);
    }
    EXPECT_EQ(number, QStringLiteral("0016"));
}

INSTANTIATE_TEST_SUITE_P(Servers, DocNumbersProcesses, ::testing::Values(TestDriver::Sqlite, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
