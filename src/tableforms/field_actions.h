#pragma once
// Field actions of common places, found by name when they run: validation of a new value,
// the F7 look-up, the alternative look-ups (Alt, Ctrl, Shift+F7) and initialisation. The
// module "<BP.DAT>" (any case) names a business procedure of the procedure store; any other
// module a compiled action: an export of the program under the procedure's name, or else a
// function that an add-in's manifest declares, the add-in named by a bare module name.

#include "common/valid_info.h"
#include "platform/os/export_table.h"

#include <QString>

#include <cstdint>

class TDataSet;
class TMasOb;
class TMesto;

// The record handed first to every compiled action.
struct TFieldActionEnv {
    void* Instance = nullptr;     // the program's own module
    void* AppWindow = nullptr;    // the main window, null without one
    uint8_t IsLibrary = 0;        // 0 in the program
    int16_t Version = 2;
    void* Application = nullptr;
    void* Screen = nullptr;
};
TFieldActionEnv InitFieldActionEnv();

// The one signature of each kind of compiled action. An action refuses or chooses through
// its record and reports a failure by raising.
using TValidActionProc = void (*)(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
using TF7ActionProc = void (*)(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
using TInitActionProc = void (*)(const TFieldActionEnv& env, void* scratch, TMesto* place, TMasOb* array);

// The module name of an action that is a business procedure.
const QString& BpModule();

class TMCall {
public:
    TMCall(QString proc, QString module) : Module(std::move(module)), Proc(std::move(proc)) {}
    virtual ~TMCall() = default;
    bool IsBusinessProc() const;
    QString Module;
    QString Proc;
};

class TMValid : public TMCall {
public:
    TMValid(QString proc, QString module, uint8_t after = 0) : TMCall(std::move(proc), std::move(module)), After(after) {}
    // Runs the action's procedure on the record.
    void Run(TValidInfo& info, TMesto& place, TMasOb& array);
    // The validation of a place's new value with everything that follows it.
    void Validate(TValidInfo& info, TMesto& place, TMasOb& array);
    uint8_t After = 0;  // 1: the value is stored before the procedure runs
};

class TMSpr : public TMCall {
public:
    TMSpr(QString proc, QString module, QString hint = {}) : TMCall(std::move(proc), std::move(module)), Hint(std::move(hint)) {}
    void Run(TF7Info& info, TMesto& place, TMasOb& array);
    QString Hint;
};

class TMShiftSpr : public TMSpr {
public:
    TMShiftSpr(QString proc, QString module, QString altHint, QString ctrlHint, QString shiftHint)
        : TMSpr(std::move(proc), std::move(module)), AltHint(std::move(altHint)), CtrlHint(std::move(ctrlHint)),
          ShiftHint(std::move(shiftHint)) {}
    QString AltHint, CtrlHint, ShiftHint;
};

class TMInit : public TMCall {
public:
    using TMCall::TMCall;
    // A procedure answering "CANCEL" (any case) aborts silently.
    void Run(void* scratch, TMesto& place, TMasOb& array);
};

// The entry of a compiled action; null for a blank procedure. Raises the two messages of a
// module that does not load and of a procedure it lacks.
TExportProc ResolveActionProc(const TMCall& call);

// Runs a procedure text with the data set and the array; its result text.
QString RunBPTextOnArray(const QString& text, TDataSet* dataSet, TMasOb* array);

// What a change of a register document's date asks of the documents and the rates.
class TDocDateServices {
public:
    virtual ~TDocDateServices() = default;
    // A number of the document for its new date (in the date place; the date before the
    // change in `oldDate`); empty when none is made.
    virtual QString GenDocNumber(TMasOb& array, TMesto& datePlace, TDataSet* record, const TMValue& oldDate);
    // The rate of the currency on the date; false when none is known.
    virtual bool GetCurrencyRate(const QString& currency, const TMDate& date, double& rate);
};
TDocDateServices& GetDocDateServices();
TDocDateServices* SetDocDateServices(TDocDateServices* services);
