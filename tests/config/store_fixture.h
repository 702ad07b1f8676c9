#pragma once
// What the store tests share: a fresh installation folder as the start directory, the
// bytes of files, and DAT images built by hand byte by byte.

#include "common/prompts.h"
#include "config/dat_path.h"
#include "support/quiet_prompts.h"
#include "support/temp_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <sys/mount.h>
#include <unistd.h>
#include <initializer_list>
#include <vector>

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
    }
    void TearDown() override { ClearDatPathList(); }
    QString File(const QString& name) const { return dir.File(name); }

    TempFolder dir;
};

// A DAT file laid out by hand: little-endian fields at given offsets of given blocks.
class DatImage {
public:
    explicit DatImage(int blockSize, int blocks) : bs_(blockSize), bytes_(blockSize * blocks, '\0')
    {
        U16(0, 0, 0x4243);
        U16(0, 2, 2);
        U16(0, 4, static_cast<uint16_t>(blockSize));
    }
    DatImage& Header(uint16_t highest, uint16_t freeHead, uint8_t version = 0,
                     const char* kind = "")
    {
        U16(0, 6, highest);
        U16(0, 8, freeHead);
        bytes_[10] = static_cast<char>(version);
        for (int i = 0; i < 2 && kind[i]; ++i) bytes_[11 + i] = kind[i];
        return *this;
    }
    DatImage& U16(int block, int at, uint16_t v)
    {
        Put(block, at, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
        return *this;
    }
    DatImage& I32(int block, int at, int32_t v)
    {
        const auto u = static_cast<uint32_t>(v);
        Put(block, at, {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                        static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)});
        return *this;
    }
    DatImage& Put(int block, int at, std::initializer_list<uint8_t> b)
    {
        int i = block * bs_ + at;
        for (uint8_t x : b) bytes_[i++] = static_cast<char>(x);
        return *this;
    }
    DatImage& Text(int block, int at, const QByteArray& text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) bytes_[block * bs_ + at + i] = text[i];
        return *this;
    }
    // The first block of a one-block chain: next link and length.
    DatImage& Node(int block, int32_t length, uint16_t next = 0)
    {
        U16(block, 0, next);
        return I32(block, 4, length);
    }
    // A part entry at `at` of a node's data (the data starts at byte 8 of its first block).
    DatImage& Entry(int block, int at, uint16_t part, uint16_t coll, const QByteArray& name)
    {
        U16(block, 8 + at, part);
        U16(block, 8 + at + 2, coll);
        U16(block, 8 + at + 4, static_cast<uint16_t>(name.size()));
        return Text(block, 8 + at + 6, name);
    }
    const QByteArray& Bytes() const { return bytes_; }
    QByteArray Block(int n) const { return bytes_.mid(n * bs_, bs_); }

private:
    int bs_;
    QByteArray bytes_;
};

inline QByteArray BlockOf(const QByteArray& file, int blockSize, int n)
{
    return file.mid(n * blockSize, blockSize);
}

// A small file system of its own at `path` (a folder made here), where the tests may mount
// one (they run as root); gone again with the object.
class TinyFileSystem {
public:
    TinyFileSystem(const QString& path, const char* size) : path_(QFile::encodeName(path))
    {
        QDir().mkpath(path);
        const QByteArray options = QByteArray("size=") + size;
        mounted_ = ::geteuid() == 0 && ::mount("tramin-test", path_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TinyFileSystem()
    {
        if (mounted_) ::umount2(path_.constData(), MNT_DETACH);
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;
    bool Mounted() const { return mounted_; }
    bool MakeReadOnly()
    {
        return ::mount(nullptr, path_.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray path_;
    bool mounted_ = false;
};
