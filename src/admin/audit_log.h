#pragma once
// The audit log: events of the administration (logon, logoff, menu items, passwords, users
// and their rights, stored descriptions) written as rows of CFG_SYSLOG, which the program
// knows only through the table dictionary. AuditLog writes at once; a cached log keeps
// copies until its dialog applies its changes.

#include "platform/base/date_time.h"
#include "tables/tbl_services.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TQuery;
class TTblInfo;

inline constexpr auto kAuditLogAlias = "CFG_SYSLOG";

class TEvent {
public:
    // Who, where, with which program and which role: taken when the event is made.
    TEvent(const QString& caption, const QString& message);
    TEvent(const TEvent&) = default;
    virtual ~TEvent() = default;

    QString Caption;
    QString User;
    TDateTime Time;  // kept in memory only; the row gets the time of its writing
    QString Module;
    QString Role;
    QString Workstation;
    QString Executable;
    QString Message;
};

class TEnterEvent : public TEvent {
public:
    explicit TEnterEvent(const QString& message = {});
};
class TExitEvent : public TEvent {
public:
    explicit TExitEvent(const QString& message = {});
};
class TChangePassEvent : public TEvent {
public:
    explicit TChangePassEvent(const QString& login);
};
class TDelUserEvent : public TEvent {
public:
    explicit TDelUserEvent(const QString& login);
};
class TNewUserEvent : public TEvent {
public:
    explicit TNewUserEvent(const QString& login);
};
class TChangeUserEvent : public TEvent {
public:
    explicit TChangeUserEvent(const QString& message);
};
class TMenuClickEvent : public TEvent {
public:
    explicit TMenuClickEvent(const QString& itemCaption);
};
class TChangeMetaDataEvent : public TEvent {
public:
    explicit TChangeMetaDataEvent(const QString& message);
};

class TEventLog {
public:
    virtual ~TEventLog() = default;
    virtual void Write(const TEvent* event) = 0;
};

class TDBEventLog : public TEventLog {
public:
    TDBEventLog();
    ~TDBEventLog() override;
    // Writes one row. A CFG_SYSLOG that the dictionary does not describe, or that the
    // database does not have, raises: an event is never lost without a word.
    void Write(const TEvent* event) override;
    // Prepares the insert once; false when the described table is absent.
    bool Open();
    // Frees the statement (the end of the program, or a database that went away).
    void CloseStatement();

    bool On = true;

private:
    std::unique_ptr<TQuery> FQuery;
    bool FServerTime = false;
};

class TCacheEventLog : public TEventLog {
public:
    ~TCacheEventLog() override;
    void Write(const TEvent* event) override;
    virtual void Flush() = 0;
    void Clear();
    void Assign(const TCacheEventLog& other);
    int Count() const { return int(FEvents.size()); }
    const TEvent& Events(int index) const { return *FEvents.at(size_t(index)); }

protected:
    std::vector<std::unique_ptr<TEvent>> FEvents;
};

class TDBCacheEventLog : public TCacheEventLog {
public:
    // Writes the kept events in order; each one written leaves the list, so a failure keeps
    // exactly the events not yet written.
    void Flush() override;
};

// The program's one database log.
TDBEventLog& AuditLog();

// Whether the described table exists: a probe "where 1 = 0"; engine error 10024 answers
// false, any other error is raised.
bool TableHasStructure(const TTblInfo& info);
// The insert of one event row as the server kind writes its time.
QStringList AuditInsertSql(const TTblInfo& info, int serverKind);

// The administrator mode: the logged-on user's kind, never a value the user can write.
bool IsAdminMode();
// GetNetUserAndTime (the network logon name and now) is the table layer's (tbl_services.h).
