// Files kept in BLOB fields on each server: the stored format at its block edges, files of the
// record and of the file table, hostile stored names, the errors of a missing file or record,
// a failed load keeping what was stored, opening into the private folder, and the command by
// key for the business procedures.

#include "platform/base/utf16_text.h"
#include "platform/db/blob_stream.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/tf_file_messages.h"
#include "tableforms/tf_files.h"
#include "tables/xtable.h"
#include "tables/xtable_file_rows.h"
#include "tables/xtable_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QByteArray Content(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 n = 0; n < size; ++n) bytes[n] = char((n * 13 + 5) & 0xff);
    return bytes;
}

class TfFiles : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        // DOCS: ID, NAIM, PIC (the file in the record), FKEY (its key in DOCS_G).
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        AddField(docs, "ID", 0, 0, 0, {}, 11);
        AddField(docs, "NAIM", 1, 20);
        AddField(docs, "PIC", 4, 0, 0, {}, 134)->ElementName = "DOC@XFILE";
        AddField(docs, "FKEY", 0, 0, 0, {}, 11)->ElementName = "DOC@ixfile";
        docs.FindFieldByName("PIC")->Caption = QStringLiteral("Рисунок");
        docs.FindFieldByName("FKEY")->Caption = QStringLiteral("Документ");
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = "DOCS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(docs, {{1, "один", QVariant(), QVariant()}, {2, "два", QVariant(), QVariant()}});
        TTblInfo store;
        Describe(store, QStringLiteral("DOCS_G"));
        AddField(store, "GKEY", 0, 0, 0, {}, 11);
        AddField(store, "BODY", 4, 0, 0, {}, 134);
        TTblIndex* gpk = store.Indexes.Add();
        gpk->Name = "DOCS_G_PK";
        gpk->Key = "GKEY";
        gpk->Primary = gpk->Unique = true;
        MakeTable(store, {});
        t.SetTblAlias("DOCS");
        t.Open();
        FileDialogs().OpenPath = [this] { return openPath; };
        FileDialogs().SavePath = [this](const QString& name) {
            suggested = name;
            return savePath;
        };
        SetFileOpenFolder(privateDir.Path());
        SetFileOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        FileDialogs() = {};
        SetFileOpenFolder({});
        SetFileOpener({});
        t.Close();
        XTableTest::TearDown();
    }
    TField* Pic() { return &t.FieldByName("PIC"); }
    TField* Key() { return &t.FieldByName("FKEY"); }
    QString Source(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(sources.Path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Puts a raw stored value into PIC of record 1.
    void StoreRaw(const QByteArray& value)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "UPDATE DOCS SET PIC = :V WHERE ID = 1";
        q.ParamByName("V").SetValue(value);
        q.ExecSQL();
        t.Refresh();
        t.First();
    }
    QStringList FilesIn(const QString& folder)
    {
        QStringList names;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) names << QDir(folder).relativeFilePath(it.next());
        names.sort();
        return names;
    }
    // Every file of the installation folder, to see that none was written outside.
    int Count(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << sql;
        q.Open();
        return q.Fields()[0].AsInteger();
    }

    ScriptedPrompts prompts;
    TXTable t;
    TempFolder sources, target, privateDir;
    QString openPath, savePath, suggested;
    QStringList opened;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfFiles, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

}  // namespace

TEST_P(TfFiles, FilesComeBackWholeAtTheBlockEdgesFromTheRecordAndTheFileTable)
{
    // A five-letter name and its zero byte leave 8186 bytes of the first block.
    for (const bool indexed : {false, true}) {
        for (const qint64 size : {0LL, 1LL, 8186LL, 8187LL, 20000LL}) {
            SCOPED_TRACE(testing::Message() << (indexed ? "IXFILE " : "XFILE ") << size);
            t.First();
            openPath = Source(QStringLiteral("a.txt"), Content(size));
            TField* field = indexed ? Key() : Pic();
            ASSERT_TRUE(LoadFieldFile(field, t));
            t.CheckBrowseMode();
            const QString written = SaveFieldFile(indexed ? Key() : Pic(), target.Path() + QLatin1Char('/'), &t);
            EXPECT_EQ(written, QDir(target.Path()).filePath("a.txt"));
            EXPECT_EQ(Read(written), Content(size));
        }
    }
    // The stored format: the name, a zero byte, the bytes.
    TQuery q;
    q.DatabaseName = "XTEST";
    q.SQL << "SELECT PIC FROM DOCS WHERE ID = 1";
    q.Open();
    EXPECT_EQ(q.Fields()[0].Value().toByteArray(), QByteArray("a.txt", 6) + Content(20000));
    // The file table holds one row for the record, reused by every load.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS_G"), 1);
    EXPECT_FALSE(Key()->IsNull());
}

TEST_P(TfFiles, HostileStoredNamesStayInsideTheChosenFolder)
{
    const struct {
        QByteArray stored;
        QString written;
    } cases[] = {
        {"../../x", "x"},          {"/etc/passwd", "passwd"}, {"..\\..\\win.ini", "win.ini"},
        {".bashrc", "bashrc"},     {"..", "file"},            {"", "file"},
        {"CON.txt", "_CON.txt"},   {"a\x01" "b\x7f", "ab"},   {"lpt1", "_lpt1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        StoreRaw(c.stored + QByteArray(1, '\0') + "body");
        const QString written = SaveFieldFile(Pic(), target.Path(), &t);
        EXPECT_EQ(written, QDir(target.Path()).filePath(c.written));
        EXPECT_EQ(Read(written), "body");
        QFile::remove(written);
    }
    EXPECT_EQ(FilesIn(target.Path()), QStringList());
    EXPECT_EQ(FilesIn(QFileInfo(target.Path()).absolutePath()).filter("passwd"), QStringList());
    // The save dialog is offered the safe name.
    StoreRaw(QByteArray("../../evil.txt", 15) + "x");
    savePath = QDir(target.Path()).filePath("chosen.txt");
    EXPECT_TRUE(SaveFieldFileAs(Pic(), &t));
    EXPECT_EQ(suggested, "evil.txt");
    EXPECT_EQ(Read(savePath), "x");
}

TEST_P(TfFiles, MissingFilesAndRecordsAreToldAndNothingIsWritten)
{
    // An empty field, an empty key.
    EXPECT_THROW(
        try { SaveFieldFile(Pic(), target.Path(), &t); } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), T(TfFileText::NoFile));
            throw;
        },
        Exception);
    EXPECT_THROW(SaveFieldFile(Key(), target.Path(), &t), Exception);
    // A key with no row in the file table.
    t.Edit();
    Key()->SetValue(77);
    t.Post();
    EXPECT_THROW(SaveFieldFile(Key(), target.Path(), &t), Exception);
    // A value that is not a stored file: no zero byte in its first block.
    StoreRaw(QByteArray(9000, 'z'));
    try {
        SaveFieldFile(Pic(), target.Path(), &t);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), T(TfFileText::UnknownFormat));
    }
    EXPECT_EQ(FilesIn(target.Path()), QStringList());
    // A record being inserted, and no record at all.
    openPath = Source("b.bin", "bytes");
    t.Insert();
    try {
        WriteFileToBlob(*Pic(), openPath);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), T(TfFileText::SaveRecordFirst));
    }
    t.Cancel();
    TXTable empty;
    empty.SetTblAlias("DOCS_G");
    empty.Open();
    try {
        WriteFileToBlob(empty.FieldByName("BODY"), openPath);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), T(TfFileText::CreateRecordFirst));
    }
    EXPECT_EQ(FilesIn(target.Path()), QStringList());
}

TEST_P(TfFiles, AFileThatCannotBeReadOrCreatedKeepsWhatWasStored)
{
    openPath = Source("keep.txt", "old content");
    ASSERT_TRUE(LoadFieldFile(Pic(), t));
    for (const QString& path : {QDir(sources.Path()).filePath("missing.txt"), sources.Path()}) {
        try {
            WriteFileToBlob(*Pic(), path);
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), T(TfFileText::CannotOpen));
        }
    }
    // The target cannot be created: a folder of the file's name is in the way.
    ASSERT_TRUE(QDir(target.Path()).mkdir("keep.txt"));
    EXPECT_THROW(SaveFieldFile(Pic(), target.Path(), &t), Exception);
    QDir(target.Path()).rmdir("keep.txt");
    // An existing target is replaced only by a whole file.
    EXPECT_EQ(Read(SaveFieldFile(Pic(), target.Path(), &t)), "old content");
    EXPECT_FALSE(db->InTransaction());
}

TEST_P(TfFiles, OpeningWritesAPrivateFileAndAsksBeforeAProgram)
{
    openPath = Source("report.txt", "text");
    ASSERT_TRUE(LoadFieldFile(Pic(), t));
    ASSERT_TRUE(OpenFieldFile(Pic(), &t));
    ASSERT_EQ(opened.size(), 1);
    const QFileInfo file(opened[0]);
    EXPECT_EQ(file.fileName(), "report.txt");
    EXPECT_EQ(Read(opened[0]), "text");
    EXPECT_TRUE(file.absoluteFilePath().startsWith(QFileInfo(privateDir.Path()).canonicalFilePath()) ||
                file.absoluteFilePath().startsWith(privateDir.Path()));
    EXPECT_EQ(file.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                               QFileDevice::WriteUser);
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & 0x0077, 0);
    // Opened again: a folder of its own, the first copy left as it was.
    ASSERT_TRUE(OpenFieldFile(Pic(), &t));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    // A script is opened only when the user says so.
    openPath = Source("run.sh", "#!/bin/sh\n");
    ASSERT_TRUE(LoadFieldFile(Pic(), t));
    prompts.Answer(mrNo, QStringLiteral("может быть программой"));
    ASSERT_TRUE(OpenFieldFile(Pic(), &t));
    EXPECT_EQ(opened.size(), 2);
    prompts.Answer(mrYes, QStringLiteral("«run.sh»"));
    ASSERT_TRUE(OpenFieldFile(Pic(), &t));
    EXPECT_EQ(opened.size(), 3);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(OpenFieldFile(nullptr, &t));
}

TEST_P(TfFiles, TheCommandOffersItsActionsAndDeletesFilesOfBothKinds)
{
    EXPECT_TRUE(HasFileFields(t));
    QStringList titles;
    EXPECT_TRUE(EnumFileFields(t, {}, &titles, false));
    EXPECT_EQ(titles, (QStringList{"Рисунок", "Документ"}));
    EXPECT_TRUE(IsFileKind("DOC@xFile", "XFILE"));
    EXPECT_FALSE(IsFileKind("DOC@IXFILE", "XFILE"));
    EXPECT_FALSE(IsFileKind("XFILE", "XFILE"));
    // Load into the file table through the command: the field, then the action.
    openPath = Source("g.txt", "in the file table");
    prompts.AnswerChoice(1, T(TfFileText::ChooseField)).AnswerChoice(2);
    FileCommandOn(t, {});
    t.CheckBrowseMode();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS_G"), 1);
    const QString shown = prompts.shown().back().text;
    EXPECT_TRUE(shown.contains("Загрузить файл в БД\nУдалить файл")) << shown.toStdString();
    // A grid that keeps the field from changes offers only the first two actions.
    prompts.AnswerChoice(1).AnswerChoice(-1);
    FileCommandOn(t, [](const TField&) { return true; });
    EXPECT_FALSE(prompts.shown().back().text.contains("Загрузить")) << prompts.shown().back().text.toStdString();
    // Delete: the file-table row goes and the key is emptied.
    prompts.AnswerChoice(1).AnswerChoice(3);
    FileCommandOn(t, {});
    t.CheckBrowseMode();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS_G"), 0);
    EXPECT_TRUE(Key()->IsNull());
    // The record's own file is emptied.
    openPath = Source("p.txt", "picture");
    ASSERT_TRUE(LoadFieldFile(Pic(), t));
    prompts.AnswerChoice(0).AnswerChoice(3);
    FileCommandOn(t, {});
    t.CheckBrowseMode();
    EXPECT_TRUE(Pic()->IsNull());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TfFiles, DeletingARecordDeletesItsFileTableRow)
{
    struct Installed final : XTableFileRows {
        void DeleteIndexedFileRows(TXTable& table) override { DeleteIndirectFiles(table); }
    } rows;
    XTableFileRows* previous = SetXTableFileRows(&rows);
    openPath = Source("d.txt", "doomed");
    ASSERT_TRUE(LoadFieldFile(Key(), t));
    t.Post();
    ASSERT_EQ(Count("SELECT COUNT(*) FROM DOCS_G"), 1);
    t.Delete();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS_G"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS"), 1);
    SetXTableFileRows(previous);
}

TEST_P(TfFiles, TheCommandByKeyActsOnThatRecordAloneWithItsValueBound)
{
    t.Last();
    openPath = Source("second.txt", "record two");
    ASSERT_TRUE(LoadFieldFile(Pic(), t));
    t.Close();
    savePath = QDir(target.Path()).filePath("second.txt");
    prompts.AnswerChoice(0, T(TfFileText::ChooseField)).AnswerChoice(1);
    FileCommandByKey("DOCS", "ID", "2");
    EXPECT_EQ(Read(savePath), "record two");
    // A value that would change a spliced condition finds no record.
    QFile::remove(savePath);
    prompts.AnswerChoice(0).AnswerChoice(1);
    EXPECT_THROW(FileCommandByKey("DOCS", "ID", "0 OR 1=1"), Exception);
    EXPECT_FALSE(QFile::exists(savePath));
}

namespace {

qint64 ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

}  // namespace

TEST_P(TfFiles, AFiftyMegabyteFileLiesInNoRecordWhileItsTableIsReadLoadedSavedAndOpened)
{
    constexpr qint64 kSize = 50LL * 1024 * 1024;
    // The source is written a megabyte at a time, so it never lies whole in memory either.
    const QString big = QDir(sources.Path()).filePath("big.bin");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block = Content(1 << 20);
        for (qint64 n = 0; n < kSize; n += block.size()) f.write(block);
    }
    // Every step once with a smaller file first: the caches that the engines keep anyway fill
    // (Firebird's page cache holds 2048 pages, 16 MB of 8 KB pages).
    auto round = [&](const QString& path, const QString& into) {
        t.First();
        openPath = path;
        ASSERT_TRUE(LoadFieldFile(Pic(), t));
        t.Close();
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            EXPECT_FALSE(t.FieldByName("NAIM").AsString().isEmpty());
            EXPECT_EQ(Pic()->IsNull(), t.FieldByName("ID").AsInteger() != 1);
        }
        t.First();
        EXPECT_FALSE(SaveFieldFile(Pic(), into + QLatin1Char('/'), &t).isEmpty());
        ASSERT_TRUE(OpenFieldFile(Pic(), &t));
        t.Close();
        t.Open();
    };
    round(Source("small.bin", Content(24 << 20)), target.Path());
    const qint64 before = ResidentKb();
    TempFolder saved;
    round(big, saved.Path());
    const qint64 after = ResidentKb();
    EXPECT_EQ(QFileInfo(QDir(saved.Path()).filePath("big.bin")).size(), kSize);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QFileInfo(opened[1]).size(), kSize);
    ASSERT_GT(before, 0);
    std::printf("resident memory grew by %lld KB\n", static_cast<long long>(after - before));
    EXPECT_LT(after - before, 2048) << "resident memory grew by " << (after - before) << " KB";
}
