#pragma once
// TLiveMark: the sign that a running program is still there, which other programs can test
// by the mark's identity: rows a program left behind when it ended abnormally (its locks, its
// reservations) are known by a mark that is gone. On a SQLite installation the mark is a lock
// file in a folder beside the database; on a server it is a row of LOCKLIVE that a connection
// of the program's own keeps locked inside a transaction that never ends, so the server lets
// go of it when the program's connections go.

#include <QString>

#include <memory>

class QLockFile;
class TDatabase;

class TLiveMark {
public:
    // SQLite: the mark file in `folder`. Server: the row written through `shared` (which
    // commits on its own) and held by `holder` (taken over; null on SQLite). Raises when the
    // mark cannot be made.
    TLiveMark(TDatabase* shared, std::unique_ptr<TDatabase> holder, const QString& folder);
    ~TLiveMark();
    TLiveMark(const TLiveMark&) = delete;
    TLiveMark& operator=(const TLiveMark&) = delete;

    const QString& Id() const { return id_; }
    // Whether the program of the mark `id` still runs: this program's own mark is; a mark
    // that is not an identity this class makes, or that cannot be told, counts as running.
    // The leftovers of a mark found gone (its file, its row) are removed.
    bool IsAlive(const QString& id);

private:
    QString FilePath(const QString& id) const;

    QString id_;
    QString folder_;
    TDatabase* shared_ = nullptr;
    std::unique_ptr<TDatabase> holder_;
    std::unique_ptr<QLockFile> file_;
};
