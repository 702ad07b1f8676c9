#include "scripting/bp_services.h"

#include "scripting/bp_field_actions.h"

#include "common/command_services.h"
#include "platform/base/exception.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "tableforms/tf_event_procs.h"

#include <QRegularExpression>

namespace {

class TBPTfProcedures : public TTfProcedures {
public:
    QString RunBP(const QString& alias, TDataSet* dataSet, QObject* control, TMasOb* places) override
    {
        return BPMan().RunBP(alias, dataSet, nullptr, control, places);
    }
    QString RunBPText(const QString& text, const QString& name, TDataSet* dataSet, QObject* control,
                      TMasOb* places) override
    {
        return BPMan().RunBPText(text, dataSet, name, nullptr, control, places);
    }
    QString RunBPRaising(const QString& alias, TDataSet* dataSet, TMasOb* places) override
    {
        return BPMan().RunBPRaising(alias, dataSet, places);
    }
    bool FindBP(const QString& name, QString& text) override
    {
        const TBPInfo* info = BPMan().FindBP(name);
        if (!info) return false;
        text = info->Text;
        return true;
    }
    QString RunBPAction(const QString& text, TDataSet* dataSet, TMasOb* places, TValidInfo* valid,
                        TF7Info* f7) override
    {
        return RunActionText(text, dataSet, places, valid, f7);
    }
};

class TBPProcedureService : public TProcedureService {
public:
    void Reload() override { BPMan().Reload(); }
    bool Find(const QString& alias, QString& text) override
    {
        const TBPInfo* info = BPMan().FindBP(alias);
        if (!info) return false;
        text = info->Text;
        return true;
    }
    void RunText(const QString& text, const QString& name) override { BPMan().RunText(text, name); }
    QString RunTextWithResult(const QString& text, const QString& name) override
    {
        return BPMan().RunBPText(text, nullptr, name, nullptr, nullptr, nullptr);
    }
};

// The alias a one-line text calls ("Call \"alias\", ..."), empty when it calls none.
QString CalledAlias(const QString& text)
{
    static const QRegularExpression call(QStringLiteral("\\bCall\\s*\\(?\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = call.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

// A stored calculation of the fixed-asset engine: its error goes to the caller, whose
// transaction of the card it undoes. A store without the procedure leaves the card to the
// engine alone; the miss is not looked up in the store again for every card.
void RunStoredCalculation(const QString& text)
{
    const QString alias = CalledAlias(text);
    if (!alias.isEmpty() && !BPMan().FindBP(alias)) return;
    BPMan().RunTextRaising(text, QString(), nullptr, nullptr);
}

TTfProcedures& BPManTfProcedures()
{
    static TBPTfProcedures procedures;
    return procedures;
}

TProcedureService& BPManProcedureService()
{
    static TBPProcedureService service;
    return service;
}

void InstallBPManServices()
{
    SetTfProcedures(&BPManTfProcedures());
    SetProcedureService(&BPManProcedureService());
    InstallTfEventProcRunner();
}
