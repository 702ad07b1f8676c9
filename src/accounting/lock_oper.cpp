#include "accounting/lock_oper.h"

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

}  // namespace

QStringList& StandInLockLog()
{
    static QStringList log;
    return log;
}

TLockService& GetLockService() { return Installed() ? *Installed() : StandIn(); }

TLockService* SetLockService(TLockService* service) { return std::exchange(Installed(), service); }

TLockOper::TLockOper(QString code, QString name, int kind) : Code(std::move(code)), Name(std::move(name)), Kind(kind) {}

TLockOper::~TLockOper()
{
    if (held_) Unlock(0, QString());
}

bool TLockOper::Lock(TMasOb*)
{
    if (held_) return true;
    held_ = GetLockService().Lock(*this);
    return held_;
}

void TLockOper::Unlock(int state, const QString& text)
{
    if (!held_) return;
    held_ = false;
    GetLockService().Unlock(*this, state, text);
}
