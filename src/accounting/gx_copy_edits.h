#pragma once
// The edits of an operation's temporary table on a local copy, in one transaction of the
// copy's file: what was posted stays posted, also when a later edit fails (as each one's own
// write would). Inside a transaction of the copy begun by anyone else it does nothing.

class TDatabase;
class TXTable;

class TGxCopyEdits {
public:
    explicit TGxCopyEdits(TXTable& table);
    ~TGxCopyEdits();
    TGxCopyEdits(const TGxCopyEdits&) = delete;
    TGxCopyEdits& operator=(const TGxCopyEdits&) = delete;
    // Commits what was done; the destructor does as much.
    void Done();
    // A transaction of the copy's file was begun here and is still open.
    bool Holds() const;

private:
    TDatabase* db_ = nullptr;
};
