#pragma once
// The errors of the business-procedure language: each carries its message and the procedure
// line it arose on (-1 when the raiser does not know it; the run puts in the current one).
// EStop is no error: it is how Stop and Return end a run.

#include "platform/base/exception.h"
#include "scripting/script_messages.h"

class FuncError : public Exception {
public:
    FuncError(const QString& message, int line) : Exception(message), Line(line) {}
    int Line;
};

#define TRAMIN_FUNC_ERROR(Name, Text)                                                  \
    class Name : public FuncError {                                                    \
    public:                                                                            \
        explicit Name(int line = -1) : FuncError(ScriptMessage(ScriptMsg::Text), line) {} \
    };

TRAMIN_FUNC_ERROR(FuncSyntaxError, Syntax)
TRAMIN_FUNC_ERROR(FuncDigitConstError, DigitConst)
TRAMIN_FUNC_ERROR(FuncStrConstError, StrConst)
TRAMIN_FUNC_ERROR(FuncEndNotFoundError, EndNotFound)
TRAMIN_FUNC_ERROR(FuncUnknownObjError, UnknownObj)
TRAMIN_FUNC_ERROR(FuncParamError, Param)
TRAMIN_FUNC_ERROR(FuncCastError, Cast)
TRAMIN_FUNC_ERROR(FuncEmptyError, Empty)
TRAMIN_FUNC_ERROR(FuncDivByZeroError, DivByZero)
TRAMIN_FUNC_ERROR(FuncPowRangeError, PowRange)
TRAMIN_FUNC_ERROR(FuncPowDomainError, PowDomain)
TRAMIN_FUNC_ERROR(FuncPropReadError, PropRead)
TRAMIN_FUNC_ERROR(FuncPropWriteError, PropWrite)
TRAMIN_FUNC_ERROR(FuncGetValueError, GetValue)
TRAMIN_FUNC_ERROR(FuncExecuteError, Execute)
TRAMIN_FUNC_ERROR(FuncParamWriteError, ParamWrite)
TRAMIN_FUNC_ERROR(FuncVarNotAssigned, VarNotAssigned)

#undef TRAMIN_FUNC_ERROR

class EStop : public Exception {
public:
    EStop() : Exception(QString()) {}
};

// Built-ins taking any number of arguments call it when theirs do not fit.
[[noreturn]] void RaiseParamError();
[[noreturn]] void RaiseStop();

// The report of a failed run: "Ошибка в строке N бизнес-процедуры 'name':\n" and the message;
// the name part is left out when the program has none.
QString ScriptErrorReport(int line, const QString& procName, const QString& message);
