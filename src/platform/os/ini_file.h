#pragma once
// A Windows private-profile (ini) file in the Windows-1251 code page, read and written by
// section and key the way the class library's ini-file class does it.
//
// Section and key names compare ignoring letter case; comments, blank lines and damaged
// lines are kept as they stand when the file is rewritten; a damaged line is skipped when
// reading. Every change is written at once, to a temporary file renamed over the old one,
// so a crash never leaves half a file. Another object's (or program's) change to the file is
// seen by the next call.

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <vector>

class TIniFile {
public:
    // A name without a folder is taken from the installation folder (the current directory);
    // "\" separates folders as "/" does. The file need not exist until the first write.
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& ident, const QString& deflt);
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // Decimal, or hexadecimal after "0x", "0X" or "$"; a value that is no 32-bit integer
    // gives the default.
    int ReadInteger(const QString& section, const QString& ident, int deflt);
    void WriteInteger(const QString& section, const QString& ident, int value);
    // An integer not 0 is true; written as "1" or "0".
    bool ReadBool(const QString& section, const QString& ident, bool deflt);
    void WriteBool(const QString& section, const QString& ident, bool value);

    // The keys of a section, in file order.
    QStringList ReadSection(const QString& section);
    // Every section name, in file order.
    QStringList ReadSections();
    // "Name=Value" for every key of a section.
    QStringList ReadSectionValues(const QString& section);
    // A section exists when it holds at least one key.
    bool SectionExists(const QString& section);
    bool ValueExists(const QString& section, const QString& ident);

    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);
    // Changes are on disk already; kept for the callers that flush.
    void UpdateFile() {}

private:
    struct Line {
        QString raw;     // the line as read; empty for a line made here
        QString key;     // empty unless the line holds a key
        QString value;   // the value as read, quotes removed
    };
    struct Section {
        QString name;    // empty for the lines before the first section
        QString header;  // the header line as read; empty for a section made here
        std::vector<Line> lines;
    };
    struct Stamp {
        bool exists = false;
        ino_t inode = 0;
        off_t size = 0;
        qint64 mtimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    static Stamp StampOf(const QString& path);
    void Refresh();
    void Parse(const QByteArray& bytes);
    void Save();
    Line* FindKey(const QString& section, const QString& ident);
    static bool IsSection(const Section& s, const QString& name);
    static bool IsBlank(const Line& line);

    QString fileName_;
    std::vector<Section> sections_;
    Stamp stamp_;
    bool loaded_ = false;
    bool unreadable_ = false;
    bool crlf_ = true;
};
