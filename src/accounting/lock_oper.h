#pragma once
// TLockOper: a logical lock of a business operation ("EDIT_GX", "VIEW_GX", "DEL_GX",
// "PROV_DOK", ...) on the objects its configuration names, with its parameters (name=value
// texts). A holding is a set of rows of the lock log, written by the lock service that the
// documents' lock engine installs at start-up; until then a stand-in grants every lock and
// records what was taken and released, so that callers and tests see the locks asked for.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TMasOb;
class TLockObject;

// One parameter of a lock object: a place name (GROUP@NAME) or any other name, how two values
// of it are compared, and this holding's value.
class TLockParam {
public:
    QString Name;
    QString CompareProc;    // empty: the two texts must be equal
    QString CompareModule;  // empty: the program itself
    bool Key = false;       // takes part in deciding whether two holdings conflict
    QString Value;          // without apostrophes
};

// One object an operation locks.
class TLockObject {
public:
    QString Name;            // the object's code (COBJ)
    QString Title;           // its name for people
    QString CaptionFormula;  // a formula giving its caption (see LockObjectCaption)
    qint32 Mode = 0;         // IREG: non-zero "модификация"; above 1 never breakable
    qint32 NoBreak = 0;      // IBRK
    QString ParamText;       // PARM: "name=value;..." of the parameters that have values
    std::vector<std::unique_ptr<TLockParam>> Params;
};

// A row of another holding that conflicts with this operation.
class TLockEvent {
public:
    QString ObjectName;
    qint32 RowId = 0;
    qint32 Mode = 0;
    qint32 NoBreak = 0;
    QString StartDate;  // as shown in the protocol
    QString User;
    QString StartTime;
    QString BrokenBy;   // empty while unbroken
    TLockObject* Object = nullptr;
};

class TLockOper {
public:
    TLockOper(QString code, QString name, TMasOb* places = nullptr);
    ~TLockOper();
    TLockOper(const TLockOper&) = delete;
    TLockOper& operator=(const TLockOper&) = delete;

    // True when the operation may proceed (false after a conflict the user did not break or
    // may not break, or a failure he was told of). `places` null: Places.
    bool Lock(TMasOb* places = nullptr);
    // Closes the holding with an end state (1 completed, 0 failed, 2 destroyed while held)
    // and the warning shown when others broke its locks meanwhile.
    void Unlock(int state, const QString& text);
    bool Held() const { return Locked; }
    // The places Lock was given (or Places), while it runs.
    TMasOb* LockPlaces() const { return lockPlaces_; }

    QString Code;
    QString Name;
    QString Guid;  // the holding's identity in the log; empty while nothing is held
    QString User;
    QString Tag;
    QStringList Params;  // "name=value"
    std::vector<std::unique_ptr<TLockObject>> Objects;
    bool Locked = false;
    TMasOb* Places = nullptr;

private:
    TMasOb* lockPlaces_ = nullptr;
};

// Operations locked and unlocked as one.
class TLockOpers {
public:
    explicit TLockOpers(bool owns = true) : owns_(owns) {}
    ~TLockOpers();
    TLockOpers(const TLockOpers&) = delete;
    TLockOpers& operator=(const TLockOpers&) = delete;

    void Add(TLockOper* oper) { items_.push_back(oper); }
    void Remove(TLockOper* oper);
    int Count() const { return int(items_.size()); }
    TLockOper* Item(int index) const { return items_.at(size_t(index)); }
    // True when every operation is locked; the first refusal ends it (those before stay
    // locked: the caller unlocks the list).
    bool Lock(TMasOb* places = nullptr);
    void Unlock(int state, const QString& text);
    int IndexOfTag(const QString& tag) const;
    // The first operation of the code (ignoring case) whose parameters hold every name=value
    // of `params` (values ignoring case); null when none.
    TLockOper* Find(const QString& code, const QStringList* params = nullptr) const;

    QString SharedGuid;
    bool PassGuid = false;

private:
    bool owns_;
    std::vector<TLockOper*> items_;
};

// Every TLockOper alive in the process.
TLockOpers& LiveLockOpers();

// The first object of the code (ignoring case) whose parameter text equals `paramText`
// exactly (an empty text matches any); null when none.
TLockObject* FindLockObject(const std::vector<std::unique_ptr<TLockObject>>& objects, const QString& code,
                            const QString& paramText);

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
