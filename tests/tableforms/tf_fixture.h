#pragma once
// What the description tests share: a fresh installation folder with an empty TFMAN.DAT of
// its kind, the bytes of that file, and a store that fails at a chosen write step.

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/dat_path.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class TfStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        ASSERT_TRUE(Open());
    }
    void TearDown() override
    {
        store.Close();
        ClearDatPathList();
    }
    bool Open() { return store.Open(QStringLiteral("TFMAN.DAT"), false, QStringLiteral("TF")); }
    void Reopen()
    {
        store.Close();
        ASSERT_TRUE(Open());
    }
    QByteArray FileBytes()
    {
        QFile f(dir.File(QStringLiteral("TFMAN.DAT")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The whole store in its text form: every part, collection and item.
    QByteArray StoreText()
    {
        const QString name = dir.File(QStringLiteral("dump.txt"));
        store.ExportText(name);
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The names directly below a part, in stored order.
    QStringList Entries(int part)
    {
        QStringList names;
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec))
            names << name;
        return names;
    }
    // The handle of the collection at a backslash path below the root.
    int Collection(const QString& path) { return store.OpenPath(-1, path, false, true); }
    int Part(const QString& path) { return store.OpenPath(-1, path, false, false); }

    TempFolder dir;
    TConfigBase store;
};

// A DAT file store that raises the store's error at the n-th step that changes the store
// (a part or collection created, deleted or renamed, an item written). Opened through the
// database store's maker with "~" and the file name.
class FailingStore final : public TCustomConfigBase {
public:
    explicit FailingStore(int failAt) : failAt_(failAt) {}
    static inline int steps = 0;
    static inline bool renameFailed = false;

    void* GetNodeBuffer(int h) override { return file_.GetNodeBuffer(h); }
    bool Create(const QString& n) override { return file_.Create(n.mid(1)); }
    bool Open(const QString& n, bool ask, const QString& kind) override { return file_.Open(n.mid(1), ask, kind); }
    void Close() override { file_.Close(); }
    int OpenPart(int p, const QString& n, bool create) override
    {
        if (create && file_.OpenPart(p, n, false) < 0) Step();
        return file_.OpenPart(p, n, create);
    }
    bool DeletePart(int p, const QString& n) override { return Step(), file_.DeletePart(p, n); }
    bool RenamePart(int p, const QString& n, const QString& to) override
    {
        renameFailed = steps + 1 == failAt_;
        return Step(), file_.RenamePart(p, n, to);
    }
    void ClosePart(int h) override { file_.ClosePart(h); }
    int OpenCollection(int p, const QString& n, bool create) override
    {
        if (create) {
            const int existing = file_.OpenCollection(p, n, false);
            if (existing >= 0) return existing;
            Step();
        }
        return file_.OpenCollection(p, n, create);
    }
    bool DeleteCollection(int p, const QString& n) override { return Step(), file_.DeleteCollection(p, n); }
    void CloseCollection(int h) override { file_.CloseCollection(h); }
    bool FindFirst(int p, QString& n, TConfigBaseFindRec& r) override { return file_.FindFirst(p, n, r); }
    bool FindNext(int p, QString& n, TConfigBaseFindRec& r) override { return file_.FindNext(p, n, r); }
    bool ReadBool(int c, int n, bool& v) override { return file_.ReadBool(c, n, v); }
    bool ReadByte(int c, int n, quint8& v) override { return file_.ReadByte(c, n, v); }
    bool ReadWord(int c, int n, quint16& v) override { return file_.ReadWord(c, n, v); }
    bool ReadInteger(int c, int n, qint32& v) override { return file_.ReadInteger(c, n, v); }
    bool ReadLong(int c, int n, qint32& v) override { return file_.ReadLong(c, n, v); }
    bool ReadFloat(int c, int n, double& v) override { return file_.ReadFloat(c, n, v); }
    bool ReadStr(int c, int n, QByteArray& v) override { return file_.ReadStr(c, n, v); }
    bool ReadString(int c, int n, QString& v) override { return file_.ReadString(c, n, v); }
    bool ReadBinary(int c, int n, qint32 m, QByteArray& v) override { return file_.ReadBinary(c, n, m, v); }
    void WriteBool(int c, int n, bool v) override { Step(), file_.WriteBool(c, n, v); }
    void WriteByte(int c, int n, quint8 v) override { Step(), file_.WriteByte(c, n, v); }
    void WriteWord(int c, int n, quint16 v) override { Step(), file_.WriteWord(c, n, v); }
    void WriteInteger(int c, int n, qint32 v) override { Step(), file_.WriteInteger(c, n, v); }
    void WriteLong(int c, int n, quint32 v) override { Step(), file_.WriteLong(c, n, v); }
    void WriteFloat(int c, int n, double v) override { Step(), file_.WriteFloat(c, n, v); }
    void WriteStr(int c, int n, const char* v) override { Step(), file_.WriteStr(c, n, v); }
    void WriteString(int c, int n, const QString& v) override { Step(), file_.WriteString(c, n, v); }
    void WriteBinary(int c, int n, qint32 l, const void* d) override { Step(), file_.WriteBinary(c, n, l, d); }
    qint32 GetPropertySize(int c, int n) override { return file_.GetPropertySize(c, n); }
    bool FirstProperty(int c, TConfigBasePropRec& r) override { return file_.FirstProperty(c, r); }
    bool NextProperty(int c, TConfigBasePropRec& r) override { return file_.NextProperty(c, r); }
    QString GetNodeName(int h) override { return file_.GetNodeName(h); }
    void ExportText(const QString& f) override { file_.ExportText(f); }
    void ImportText(const QString& f) override { file_.ImportText(f); }
    void GetSign(quint8& v, QString& k) override { file_.GetSign(v, k); }
    void SetSign(quint8 v, const QString& k) override { file_.SetSign(v, k); }

private:
    void Step()
    {
        if (++steps == failAt_) throw EConfigBase(QStringLiteral("Отказ записи"));
    }
    int failAt_;
    TConfigBaseFile file_;
};

// While it lives, store names beginning with "~" open a FailingStore on the DAT file.
class FailingStoreMaker {
public:
    explicit FailingStoreMaker(int failAt)
    {
        FailingStore::steps = 0;
        FailingStore::renameFailed = false;
        RegisterConfigBaseDBFactory([failAt] { return std::make_unique<FailingStore>(failAt); });
    }
    ~FailingStoreMaker() { RegisterConfigBaseDBFactory({}); }
};
