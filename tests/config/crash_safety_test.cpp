// A save killed at any step leaves the old content or the new one, never a damaged file.
// Each run forks a child that saves and is killed at one step of its save.

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/dat_block_file.h"
#include "store_fixture.h"

#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `save` in a child killed at save step `step`; true when the child got through
// the whole save (no such step).
bool RunKilledAt(int step, const std::function<void()>& save)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        TDatBlockFile::SetSaveHook([step](int at) {
            if (at == step) ::raise(SIGKILL);
        });
        QuietPrompts quiet;
        try {
            save();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class CrashSafetyTest : public StoreTest {
protected:
    // Kills the save at every step in turn, each time on the old file, and hands each
    // outcome to `check`; stops after the first save that got through.
    void KillAtEveryStep(const QByteArray& oldBytes, const std::function<void()>& save,
                         const std::function<void(int, const QString&, bool)>& check)
    {
        for (int step = 0; step < 100; ++step) {
            WriteBytes(File("K.DAT"), oldBytes);
            const bool finished = RunKilledAt(step, save);
            check(step, Content(), finished);
            EXPECT_FALSE(QFileInfo::exists(File("K.DAT-journal"))) << step;
            if (finished) return;
        }
        ADD_FAILURE() << "the save never got through";
    }

    // The store's content as the reader sees it: every property of collection C.
    QString Content()
    {
        QuietPrompts quiet;
        TConfigBase s;
        if (!s.Open(QStringLiteral("K.DAT"), false, {})) return QStringLiteral("<cannot open>");
        QString out;
        try {
            const int c = s.OpenCollection(0, QStringLiteral("C"), false);
            if (c == -1) return QStringLiteral("<no C>");
            TConfigBasePropRec rec;
            for (bool more = s.FirstProperty(c, rec); more; more = s.NextProperty(c, rec)) {
                QString v;
                if (rec.type != cptBinary) s.ReadString(c, rec.number, v);
                else v = QString::number(s.GetPropertySize(c, rec.number));
                out += QStringLiteral("%1=%2;").arg(rec.number).arg(v);
            }
            QString name;
            TConfigBaseFindRec f;
            for (bool more = s.FindFirst(0, name, f); more; more = s.FindNext(0, name, f))
                out += name + u',';
        } catch (const EAbort&) {
            return QStringLiteral("<damaged>");
        }
        return out;
    }

    void Prepare()
    {
        TConfigBase s;
        ASSERT_TRUE(s.Create(QStringLiteral("K.DAT")));
        const int c = s.OpenCollection(0, QStringLiteral("C"), true);
        for (int i = 0; i < 20; ++i) s.WriteString(c, i, QStringLiteral("old value %1").arg(i));
        s.CloseCollection(c);
    }
};

TEST_F(CrashSafetyTest, KilledSaveLeavesOldOrNewContent)
{
    Prepare();
    const QByteArray oldBytes = FileBytes(File("K.DAT"));
    const QString oldContent = Content();
    auto save = [] {
        TConfigBase s;
        if (!s.Open(QStringLiteral("K.DAT"), false, {})) ::_exit(3);
        const int c = s.OpenCollection(0, QStringLiteral("C"), false);
        for (int i = 0; i < 20; ++i) s.WriteString(c, i, QStringLiteral("new, longer value %1").arg(i));
        s.DeleteCollection(0, QStringLiteral("Gone"));
        s.CloseCollection(c);
        s.CloseCollection(s.OpenCollection(0, QStringLiteral("Added"), true));
        s.Close();
    };
    ASSERT_TRUE(RunKilledAt(-1, save));
    const QString newContent = Content();
    ASSERT_NE(newContent, oldContent);

    bool sawOld = false;
    bool sawNew = false;
    KillAtEveryStep(oldBytes, save, [&](int step, const QString& content, bool) {
        EXPECT_TRUE(content == oldContent || content == newContent)
            << "step " << step << ": " << qPrintable(content);
        sawOld |= content == oldContent;
        sawNew |= content == newContent;
    });
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

TEST_F(CrashSafetyTest, KilledReplacementLeavesOldOrEmptyStore)
{
    Prepare();
    const QByteArray oldBytes = FileBytes(File("K.DAT"));
    const QString oldContent = Content();
    auto save = [] {
        TConfigBase s;
        s.Create(QStringLiteral("K.DAT"));
        s.Close();
    };
    KillAtEveryStep(oldBytes, save, [&](int step, const QString& content, bool finished) {
        EXPECT_TRUE(content == oldContent || content == QStringLiteral("<no C>")) << step;
        if (finished) {
            EXPECT_EQ(FileBytes(File("K.DAT")).size(), 2 * kDefaultDatBlockSize);
        }
    });
}

}  // namespace
