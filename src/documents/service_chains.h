/*
 * Two pass-through wrappers, one for the document services and one for the operation line
 * services, hand each call with its arguments and result unchanged to the object they wrap. A
 * derived class overrides just the calls it wants to change and reaches the earlier behaviour
 * through next_. Wrappers stack: if B wraps A and A wraps the base, a call that neither overrides
 * goes from B to A to the base.
 */
#pragma once
// Services that wrap the ones installed before them: every step passes on to the wrapped
// services unless a wrapper changes it. The documents' start-up installs its checks this way,
// so each keeps what the others installed.

#include "accounting/gx_class.h"
#include "tableforms/doc_services.h"

class TDocServicesChain : public TDocServices {
public:
    // The wrapped object is neither owned nor checked for null: it must be there before the
    // wrapper is made and must outlive the last call through it.
    explicit TDocServicesChain(TDocServices* next) : next_(next) {}
    bool MasEditValidImpl(TValidInfo& info, TMesto& place, TMasOb& array) override { return next_->MasEditValidImpl(info, place, array); }
    bool MasEditSprImpl(TF7Info& info, TMesto& place, TMasOb& array) override { return next_->MasEditSprImpl(info, place, array); }
    // The number travels by reference, so a change made further down the chain reaches the caller.
    // An override that passes on a copy has to write the result back.
    bool CheckDocNumber(TMasOb& array, QString& number, int mode, const QString& text, int flag) override
    {
        return next_->CheckDocNumber(array, number, mode, text, flag);
    }
    QString GenDocNumber(TMasOb& array) override { return next_->GenDocNumber(array); }
    int CheckCod1(int mode, int& code, TMasOb& array, const QString& group, int kind) override
    {
        return next_->CheckCod1(mode, code, array, group, kind);
    }
    bool FindDocInRee(int docType, int docId) override { return next_->FindDocInRee(docType, docId); }
    bool GetReeInfo(int docType) override { return next_->GetReeInfo(docType); }
    bool CheckDepartmentCode(const QString& code, int mode, int flags) override { return next_->CheckDepartmentCode(code, mode, flags); }
    int SelectKadryPerson(int mode, TMasOb& array, const QString& group, int kind) override
    {
        return next_->SelectKadryPerson(mode, array, group, kind);
    }

protected:
    TDocServices* next_;
};

// A call added to TGxLineServices needs its forwarding line here as well: with a default body in
// the base, the wrapper would run that body and skip the wrapped services.
class TGxLineServicesChain : public TGxLineServices {
public:
    explicit TGxLineServicesChain(TGxLineServices* next) : next_(next) {}
    void SetupAnalit(TGX_Class& op, TXTable& lines, bool debit) override { next_->SetupAnalit(op, lines, debit); }
    void RefreshAnalit(TGX_Class& op, bool regenerate) override { next_->RefreshAnalit(op, regenerate); }
    void SetLineAnalCode(TGX_Class& op, TXTable& lines, TField& field) override { next_->SetLineAnalCode(op, lines, field); }
    int CalcTypicalOper(TGX_Class& op, TXTable& lines, const QString& code) override { return next_->CalcTypicalOper(op, lines, code); }
    void AskFillFromDoc(TGX_Class& op, TXTable& lines) override { next_->AskFillFromDoc(op, lines); }
    bool FindDocInRee(qint32 type, const QString& number, TMasOb& places, int flags) override
    {
        return next_->FindDocInRee(type, number, places, flags);
    }
    bool FindLineDocument(qint32 type, QString& number, int flags, TMasOb& places) override
    {
        return next_->FindLineDocument(type, number, flags, places);
    }
    bool LookupContract(QString& number, bool choose, bool currency, TMasOb& places, TDataSet* lines) override
    {
        return next_->LookupContract(number, choose, currency, places, lines);
    }
    // Contract, identifier and stage all come back by reference, so an override that acts after
    // next_ finds the choice already in them.
    bool ChooseContractStage(QString& contract, qint32& contractId, qint32& stage, bool choose, bool currency) override
    {
        return next_->ChooseContractStage(contract, contractId, stage, choose, currency);
    }
    bool CheckCod1(qint32& code, bool choose) override { return next_->CheckCod1(code, choose); }

protected:
    TGxLineServices* next_;
};
