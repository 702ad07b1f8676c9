// A save killed at any step leaves the old content or the new one, never a damaged file.
// Each run forks a child that saves and is killed at one step of its save.

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/dat_block_file.h"
#include "store_fixture.h"
#include "support/scripted_prompts.h"

#include <QFile>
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

// The save step after which the journal is whole and the file not yet touched.
constexpr int kJournalWhole = 3;

QString FirstValue(const QString& store)
{
    QuietPrompts quiet;
    TConfigBase s;
    if (!s.Open(store, false, {})) return QStringLiteral("<cannot open>");
    const int c = s.OpenCollection(0, QStringLiteral("C"), false);
    QString v;
    if (c == -1 || !s.ReadString(c, 0, v)) return QStringLiteral("<none>");
    return v;
}

void WriteFirst(const QString& store, const QString& value)
{
    TConfigBase s;
    ASSERT_TRUE(s.Open(store, false, {}));
    const int c = s.OpenCollection(0, QStringLiteral("C"), false);
    s.WriteString(c, 0, value);
    s.CloseCollection(c);
    s.Close();
}

TEST_F(CrashSafetyTest, AnInterruptedSaveIsFinishedUnderEveryNameOfTheFile)
{
    Prepare();
    ASSERT_TRUE(QFile::link(File("K.DAT"), File("L.DAT")));
    // Killed through the link once its journal was whole.
    EXPECT_FALSE(RunKilledAt(kJournalWhole, [] {
        TConfigBase s;
        if (!s.Open(QStringLiteral("L.DAT"), false, {})) ::_exit(3);
        const int c = s.OpenCollection(0, QStringLiteral("C"), false);
        s.WriteString(c, 0, QStringLiteral("through the link"));
        s.CloseCollection(c);
        s.Close();
    }));
    EXPECT_EQ(FirstValue(QStringLiteral("K.DAT")), QStringLiteral("through the link"));
    WriteFirst(QStringLiteral("K.DAT"), QStringLiteral("second"));
    WriteFirst(QStringLiteral("K.DAT"), QStringLiteral("third"));
    EXPECT_EQ(FirstValue(QStringLiteral("L.DAT")), QStringLiteral("third"));
    EXPECT_FALSE(QFileInfo::exists(File("K.DAT-journal")));
    EXPECT_FALSE(QFileInfo::exists(File("L.DAT-journal")));
}

TEST_F(CrashSafetyTest, AJournalOfAnotherFileIsRefusedAndKept)
{
    Prepare();
    ASSERT_TRUE(QFile::copy(File("K.DAT"), File("O.DAT")));
    EXPECT_FALSE(RunKilledAt(kJournalWhole, [] {
        TConfigBase s;
        if (!s.Open(QStringLiteral("O.DAT"), false, {})) ::_exit(3);
        s.CloseCollection(s.OpenCollection(0, QStringLiteral("Other"), true));
        s.Close();
    }));
    ASSERT_TRUE(QFile::rename(File("O.DAT-journal"), File("K.DAT-journal")));
    const QByteArray before = FileBytes(File("K.DAT"));
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QStringLiteral("журнал незавершённого сохранения другого файла"));
        TConfigBase s;
        EXPECT_FALSE(s.Open(QStringLiteral("K.DAT"), false, {}));
    }
    EXPECT_EQ(FileBytes(File("K.DAT")), before);
    EXPECT_TRUE(QFileInfo::exists(File("K.DAT-journal")));
}

// The disk fills up during a save: before its journal is whole the save fails and leaves
// nothing to finish; after, it is done, read from the journal until the disk has room.
TEST_F(CrashSafetyTest, ASaveOnAFullDiskStaysWhatItWasReported)
{
    Prepare();
    struct Reset {
        ~Reset() { TDatBlockFile::SetFailWritesFrom(-1); }
    } reset;
    {
        ScriptedPrompts prompts;
        // The message names the file and the cause.
        prompts.Answer(mrOk, QStringLiteral("Изменение не сохранено в файл ") + File("K.DAT") +
                                 QStringLiteral(": нет места на диске."));
        TDatBlockFile::SetFailWritesFrom(1);
        EXPECT_THROW(WriteFirst(QStringLiteral("K.DAT"), QStringLiteral("lost")), EAbort);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    EXPECT_FALSE(QFileInfo::exists(File("K.DAT-journal")));
    TDatBlockFile::SetFailWritesFrom(-1);
    EXPECT_EQ(FirstValue(QStringLiteral("K.DAT")), QStringLiteral("old value 0"));

    {
        ScriptedPrompts prompts;  // no message: the save is done
        TDatBlockFile::SetFailWritesFrom(kJournalWhole + 1);
        WriteFirst(QStringLiteral("K.DAT"), QStringLiteral("kept"));
        EXPECT_TRUE(QFileInfo::exists(File("K.DAT-journal")));
        // Still full: the store opens, reads the save and refuses writing, saying why.
        EXPECT_EQ(FirstValue(QStringLiteral("K.DAT")), QStringLiteral("kept"));
        prompts.Answer(mrOk, QStringLiteral("Не удаётся завершить прошлое сохранение файла"));
        EXPECT_THROW(WriteFirst(QStringLiteral("K.DAT"), QStringLiteral("more")), EAbort);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    TDatBlockFile::SetFailWritesFrom(-1);
    EXPECT_EQ(FirstValue(QStringLiteral("K.DAT")), QStringLiteral("kept"));
    EXPECT_FALSE(QFileInfo::exists(File("K.DAT-journal")));
    WriteFirst(QStringLiteral("K.DAT"), QStringLiteral("more"));
    EXPECT_EQ(FirstValue(QStringLiteral("K.DAT")), QStringLiteral("more"));
}

// The same on a real full file system, where one can be mounted (the tests run as root).
TEST_F(CrashSafetyTest, ASaveThatFindsTheDiskFullFailsAndChangesNothing)
{
    const QString mnt = File("FULL");
    TinyFileSystem fs(mnt, "128k");
    if (!fs.Mounted()) GTEST_SKIP() << "no small file system can be mounted here";
    SetStartDirectory(mnt);
    {
        TConfigBase s;
        ASSERT_TRUE(s.Create(QStringLiteral("K.DAT")));
        const int c = s.OpenCollection(0, QStringLiteral("C"), true);
        s.WriteString(c, 0, QStringLiteral("old"));
        s.CloseCollection(c);
    }
    // The rest of the disk taken by another file.
    QFile filler(mnt + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray chunk(4096, 'f');
    while (filler.write(chunk) == chunk.size() && filler.flush()) {
    }
    filler.close();
    const QByteArray before = FileBytes(mnt + QStringLiteral("/K.DAT"));
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QStringLiteral("Изменение не сохранено в файл ") + mnt +
                                 QStringLiteral("/K.DAT: нет места на диске."));
        TConfigBase s;
        ASSERT_TRUE(s.Open(QStringLiteral("K.DAT"), false, {}));
        const int c = s.OpenCollection(0, QStringLiteral("C"), false);
        const QByteArray big(40000, 'n');
        s.WriteBinary(c, 1, static_cast<qint32>(big.size()), big.constData());
        s.CloseCollection(c);
        EXPECT_THROW(s.Close(), EAbort);
    }
    EXPECT_EQ(FileBytes(mnt + QStringLiteral("/K.DAT")), before);
    EXPECT_FALSE(QFileInfo::exists(mnt + QStringLiteral("/K.DAT-journal")));
    QFile::remove(mnt + QStringLiteral("/filler"));
    WriteFirst(QStringLiteral("K.DAT"), QStringLiteral("room again"));
    EXPECT_EQ(FirstValue(QStringLiteral("K.DAT")), QStringLiteral("room again"));
    SetStartDirectory(dir.Path());
}

}  // namespace
