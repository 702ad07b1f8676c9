#include "scripting/bp_stop_return.h"

#include "common/prompts.h"
#include "scripting/bp_prg.h"
#include "scripting/func_error.h"

void Exec_Stop::Execute(TValueList& args, TClsObject*)
{
    QString text;
    if (args.Count() == 0)
        text = ScriptMessage(ScriptMsg::StopDone);
    else if (args.Count() == 1)
        text = args.Item(0).GetValue().AsString();
    GetPrompts().Message(TMsgKind::Plain, ScriptMessage(ScriptMsg::StopCaption), text, mbOK, mrOk);
    RaiseStop();
}

void Exec_Return::Execute(TValueList& args, TClsObject* object)
{
    BPPrg* program = object ? object->Owner : nullptr;
    if (program) {
        if (args.Count() == 0)
            program->Result = QStringLiteral("0");
        else if (args.Count() == 1) {
            const xVar value = args.Item(0).GetValue();
            const xVar::Kind kind = value.kind();
            if (program->ResultUnread && (kind == xVar::kInteger || kind == xVar::kDouble || kind == xVar::kString ||
                                          kind == xVar::kBool))
                program->Result.clear();
            else
                program->Result = value.AsString();
        }
        // A statement of the program: the run ends without a raised stop.
        if (program->StatementCall() == this) {
            program->EndRun();
            return;
        }
    }
    RaiseStop();
}
