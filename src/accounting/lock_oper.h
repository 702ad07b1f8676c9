#pragma once
// TLockOper: a logical lock of a business operation on an object ("EDIT_GX", "VIEW_GX",
// "DEL_GX", "PROV_DOK") with its parameters (name=value texts). The locks go through the lock
// service the locks work installs; until then a stand-in grants every lock and records what
// was taken and released, so that callers and tests see the locks asked for.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TMasOb;

class TLockOper {
public:
    TLockOper(QString code, QString name, int kind = 0);
    ~TLockOper();
    TLockOper(const TLockOper&) = delete;
    TLockOper& operator=(const TLockOper&) = delete;

    // True when taken (false after a conflict the user did not break).
    bool Lock(TMasOb* places = nullptr);
    void Unlock(int state, const QString& text);
    bool Held() const { return held_; }

    QString Code;
    QString Name;
    int Kind = 0;
    QStringList Params;  // "name=value"

private:
    bool held_ = false;
};

// The service the locks work fills; the stand-in is installed while none is.
class TLockService {
public:
    virtual ~TLockService() = default;
    virtual bool Lock(TLockOper& oper) = 0;
    virtual void Unlock(TLockOper& oper, int state, const QString& text) = 0;
};
TLockService& GetLockService();
// Installs `service` (not owned); null puts the stand-in back. Returns the one replaced.
TLockService* SetLockService(TLockService* service);

// What the stand-in recorded: "+CODE DOC@NOM=..;DOC@DATA_D=.." for a lock taken, "-CODE ..."
// for one released.
QStringList& StandInLockLog();
