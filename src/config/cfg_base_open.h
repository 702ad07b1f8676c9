#pragma once
// TCfgBaseOpen: a configuration store opened for one operation and closed when the operation
// ends, however it ends.

#include <QString>

class TConfigBase;

class TCfgBaseOpen {
public:
    // An empty name is allowed: the store then decides (it usually refuses).
    TCfgBaseOpen(TConfigBase& store, const QString& name, bool askToCreate, const QString& kind);
    // Closing writes the changed nodes and may raise; while another error is on its way out
    // the closing error is dropped so the first one reaches the user.
    ~TCfgBaseOpen() noexcept(false);
    TCfgBaseOpen(const TCfgBaseOpen&) = delete;
    TCfgBaseOpen& operator=(const TCfgBaseOpen&) = delete;

    bool Opened() const { return opened_; }
    // Closes now, so that a closing error is raised here.
    void Close();

private:
    TConfigBase& store_;
    bool opened_ = false;
    int uncaught_ = 0;
};
