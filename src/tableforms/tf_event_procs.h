#pragma once
// The event procedures of table forms and tables, and the two opening routines every table
// form shares: a table form by its alias, and the screen form a description names.
// An event-procedure setting holds a procedure alias, or, when it has a line break, the
// procedure's own text; only the answer "0" lets the action go on.

#include <QString>

#include <functional>
#include <memory>

class QObject;
class TDataSet;
class TMasOb;
class TTfCom;
class TTfInfo;
struct TValidInfo;
struct TF7Info;

// The business-procedure manager as table forms reach it; the procedure language installs
// its own at start-up. Until then an alias is unknown and a text cannot run.
class TTfProcedures {
public:
    virtual ~TTfProcedures() = default;
    // The procedure stored under the alias; raises "Нет бизнес-процедуры с псевдонимом "
    // with the alias when there is none.
    virtual QString RunBP(const QString& alias, TDataSet* dataSet, QObject* control, TMasOb* places);
    // The answer of a procedure text: its Return value ("0" for a bare Return), empty
    // without Return, "ошибка" when the run failed (the failure is reported here).
    virtual QString RunBPText(const QString& text, const QString& name, TDataSet* dataSet,
                              QObject* control, TMasOb* places);
    // Field actions of common places. The text of the procedure stored under the name; false
    // when the store has none.
    virtual bool FindBP(const QString& name, QString& text);
    // The title of the procedure stored under the alias; false when the store has none.
    virtual bool FindBPTitle(const QString& alias, QString& title);
    // Runs an action's procedure text with "@Arg" the script object of its record (the
    // validation's or the look-up's; the other is null); the run's error is raised, the run's
    // result text returned.
    virtual QString RunBPAction(const QString& text, TDataSet* dataSet, TMasOb* places, TValidInfo* valid,
                                TF7Info* f7);
    // As RunBP, with the run's error raised to the caller instead of shown, so that the
    // caller's transaction is undone.
    virtual QString RunBPRaising(const QString& alias, TDataSet* dataSet, TMasOb* places)
    {
        return RunBP(alias, dataSet, nullptr, places);
    }
};
TTfProcedures& GetTfProcedures();

// Whether a look-up procedure's answer (one that does not name "@Arg") chooses a value: not
// when it is "CANCEL" in any case, nor when the procedure ended without Return (the null
// answer), which leaves the field as it was; an empty text of a Return chooses the empty value.
bool LookupAnswerChooses(const QString& answer);
TTfProcedures* SetTfProcedures(TTfProcedures* procedures);

// Common places and screen forms as table forms reach them; the screen-form layer installs
// its own. Until then there are no arrays and no screen form can be loaded.
class TTfScreenForms {
public:
    virtual ~TTfScreenForms() = default;
    // The common-places array built for the data set and loaded with its current record;
    // null when none can be built.
    virtual std::shared_ptr<TMasOb> LoadCommonPlaces(TDataSet& dataSet);
    // Loads the stored screen form of that name over the array and shows it, told whether
    // the data set is inserting; false when the form cannot be loaded.
    virtual bool ShowScreenForm(const QString& formName, TMasOb* places, bool inserting);
    // The array of a screen form shown now over the data set, so that the procedures of the
    // table work on what the form shows; null when no form is shown over it.
    virtual TMasOb* ShownFormPlaces(const TDataSet& dataSet);
};
TTfScreenForms& GetTfScreenForms();
TTfScreenForms* SetTfScreenForms(TTfScreenForms* screenForms);

// True means "go on". Runs under the lock of `control`, or else of the data set's form:
// exclusively with a control (a second run for it is refused with the message and false),
// counted without one. A failing run passes its error on after the lock is released.
bool RunTfEventProc(const QString& setting, TDataSet* dataSet, TMasOb* commonPlaces, QObject* control);
// Makes the tables run their event procedures through RunTfEventProc.
void InstallTfEventProcRunner();

// Opens the table form of the alias with the component (null: the manager finds one); an
// alias the manager's list lacks gives the warning 12011 with the application's title.
void ShowTfByAlias(QObject* owner, const QString& tfAlias, bool modal, TTfCom* com);
// How a listed table form is opened; the table-form window installs the manager's opening.
using TTfFormOpener = std::function<void(QObject* owner, const QString& tfAlias, bool modal, TTfCom* com)>;
TTfFormOpener SetTfFormOpener(TTfFormOpener opener);

// The description's screen form for the current record, or for a new one appended to an
// empty data set; errors are shown and give false.
bool ShowScreenFormOfTf(TDataSet& dataSet, const TTfInfo& info);
