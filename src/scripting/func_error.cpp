/*
 * Throws the parameter error and the stop signal for built-ins, and joins a failed run's report
 * from message pieces, line, name and text.
 */
#include "scripting/func_error.h"

void RaiseParamError() { throw FuncParamError(-1); }

void RaiseStop() { throw EStop(); }

QString ScriptErrorReport(int line, const QString& procName, const QString& message)
{
    QString text = ScriptMessage(ScriptMsg::ReportHead) + QString::number(line);
    if (!procName.isEmpty())
        text += ScriptMessage(ScriptMsg::ReportName) + procName +
                ScriptMessage(ScriptMsg::ReportNameTail);
    return text + ScriptMessage(ScriptMsg::ReportColon) + message;
}
