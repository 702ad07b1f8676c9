#pragma once
// The records of field actions as script objects: "F7Info" over a look-up record and
// "ValidInfo" over a validation record, and the runs of field actions whose module is
// "<BP.DAT>": the procedure gets the record as "@Arg" and answers through it or its result.

#include "common/mvalue.h"
#include "common/valid_info.h"
#include "scripting/cls_object.h"

#include <QString>

class TDataSet;
class TMasOb;

// A place's value as a script value and back; other types than number, integer, string, date
// and logical raise "Неверный тип данных элемента МОМ". The target keeps its type.
xVar MValueToVar(const TMValue& value);
void VarToMValue(const xVar& value, TMValue& target);

class BP_F7Info : public TClsObject {
public:
    // Without a record the object makes and owns a fresh one.
    explicit BP_F7Info(TF7Info* record = nullptr);
    ~BP_F7Info() override;
    TF7Info* Record;

private:
    bool owns_;
};

class BP_ValidInfo : public TClsObject {
public:
    explicit BP_ValidInfo(TValidInfo* record = nullptr);
    ~BP_ValidInfo() override;
    TValidInfo* Record;

private:
    bool owns_;
};

// True when the field action's module names the procedure store.
bool IsBPModule(const QString& module);

// Runs the validation procedure over the record: a text naming "@Arg" answers through it,
// any other sets Apply from its result (an integer >= 0 accepts). Errors are raised as
// "Ошибка в процедуре <name>:\n..." and a missing procedure as "Не найдена необходимая
// бизнес-процедура <name>".
void RunValidProcedure(const QString& name, TValidInfo& record, TMasOb* places);
// A field action's procedure text of the places' side, run with "@Arg" the object of the
// validation's or the look-up's record (the other is null); errors are raised as they are.
QString RunActionText(const QString& text, TDataSet* dataSet, TMasOb* places, TValidInfo* valid, TF7Info* f7);
// Runs the look-up procedure over the record: a text without "@Arg" applies its returned text
// unless it is "CANCEL"; ending without Return is a cancel too.
void RunLookupProcedure(const QString& name, TF7Info& record, TMasOb* places);
// Runs the initialisation procedure; false when it answered "CANCEL".
bool RunInitProcedure(const QString& name, TMasOb* places);
