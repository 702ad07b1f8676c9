#include "accounting/lock_oper.h"

#include <algorithm>

namespace {

QString Entry(const TLockOper& oper) { return oper.Code + u' ' + oper.Params.join(u';'); }

class TStandInLocks final : public TLockService {
public:
    bool Lock(TLockOper& oper) override
    {
        StandInLockLog() << u'+' + Entry(oper);
        return true;
    }
    void Unlock(TLockOper& oper, int, const QString&) override { StandInLockLog() << u'-' + Entry(oper); }
};

TStandInLocks& StandIn()
{
    static TStandInLocks standIn;
    return standIn;
}

TLockService*& Installed()
{
    static TLockService* service = nullptr;
    return service;
}

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

QStringList& StandInLockLog()
{
    static QStringList log;
    return log;
}

TLockService& GetLockService() { return Installed() ? *Installed() : StandIn(); }

TLockService* SetLockService(TLockService* service) { return std::exchange(Installed(), service); }

TLockOpers& LiveLockOpers()
{
    // Created without ownership: operations belong to their creators, and this list must not
    // delete them.
    static TLockOpers live(false);
    return live;
}

TLockOper::TLockOper(QString code, QString name, TMasOb* places)
    : Code(std::move(code)), Name(std::move(name)), Places(places)
{
    LiveLockOpers().Add(this);
}

TLockOper::~TLockOper()
{
    if (Locked || !Guid.isEmpty()) Unlock(2, QString());
    LiveLockOpers().Remove(this);
}

bool TLockOper::Lock(TMasOb* places)
{
    // A holding already taken stays as it is: locking it again would write its rows twice.
    if (Locked) return true;
    // The service receives only the operation, so the places of this call reach it through
    // LockPlaces().
    lockPlaces_ = places ? places : Places;
    const bool locked = GetLockService().Lock(*this);
    lockPlaces_ = nullptr;
    Locked = locked;
    return locked;
}

void TLockOper::Unlock(int state, const QString& text)
{
    // A refused Lock may have written rows already (its Guid stays): they are closed too.
    if (!Locked && Guid.isEmpty()) return;
    GetLockService().Unlock(*this, state, text);
    Guid.clear();
    Locked = false;
}

TLockOpers::~TLockOpers()
{
    if (owns_)
        for (TLockOper* oper : items_) delete oper;
}

void TLockOpers::Remove(TLockOper* oper) { items_.erase(std::remove(items_.begin(), items_.end(), oper), items_.end()); }

bool TLockOpers::Lock(TMasOb* places)
{
    for (TLockOper* oper : items_) {
        // The Guid is set before Lock so that the service already sees it. With PassGuid on and
        // SharedGuid empty, a first operation that ends with G1 makes the second start with G1.
        if (!SharedGuid.isEmpty()) oper->Guid = SharedGuid;
        if (!oper->Lock(places)) return false;
        if (PassGuid) SharedGuid = oper->Guid;
    }
    return true;
}

void TLockOpers::Unlock(int state, const QString& text)
{
    for (TLockOper* oper : items_) oper->Unlock(state, text);
}

int TLockOpers::IndexOfTag(const QString& tag) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->Tag == tag) return int(i);
    return -1;
}

TLockOper* TLockOpers::Find(const QString& code, const QStringList* params) const
{
    for (TLockOper* oper : items_) {
        if (!SameText(oper->Code, code)) continue;
        bool all = true;
        // Null or empty `params` skip this loop, so the code alone decides the match.
        for (const QString& line : params ? *params : QStringList()) {
            // Only the first '=' splits: "A=B=C" gives name "A" and value "B=C", and a line
            // without '=' asks for an empty value.
            const qsizetype eq = line.indexOf(u'=');
            const QString name = eq < 0 ? line : line.left(eq);
            const QString value = eq < 0 ? QString() : line.mid(eq + 1);
            bool found = false;
            for (const QString& own : oper->Params) {
                const qsizetype e = own.indexOf(u'=');
                // Names are compared with case, values without; the first own parameter of that
                // name settles the line.
                if (e >= 0 && own.left(e) == name) {
                    found = SameText(own.mid(e + 1), value);
                    break;
                }
            }
            if (!found) {
                all = false;
                break;
            }
        }
        if (all) return oper;
    }
    return nullptr;
}

TLockObject* FindLockObject(const std::vector<std::unique_ptr<TLockObject>>& objects, const QString& code,
                            const QString& paramText)
{
    for (const auto& object : objects)
        if (SameText(object->Name, code) && (paramText.isEmpty() || object->ParamText == paramText)) return object.get();
    return nullptr;
}
