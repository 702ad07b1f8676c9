#pragma once
// The built-ins Stop and Return, which end a run; every procedure needs them.

#include "scripting/cls_object.h"

// Stop [text]: shows the text (or "Выполнение программы завершено") captioned "Stop", then
// ends the run; the result text is left as it was.
class Exec_Stop : public TFunction {
public:
    Exec_Stop() : TFunction(-1, QString()) {}
    void Execute(TValueList& args, TClsObject* object) override;
};

// Return [value]: the result text becomes "0" or the value's text, then the run ends.
class Exec_Return : public TFunction {
public:
    Exec_Return() : TFunction(-1, QString()) {}
    void Execute(TValueList& args, TClsObject* object) override;
};
