#pragma once
// The posting schemes of one document action ("BE" saving, "BD" deleting): the scheme set
// TCurvyMirrorsKingdom chosen for the document from LST_MIRRORS, the methods of the moment
// being run (LST_METHODS) with their field maps (LST_MFIELDS) and links (LST_MLINKS), the
// source data sets (LST_MDATASETS), and one evaluator in which the document's places and the
// data sets are identifiers. Loading and release here; running a moment in mirrors_run.cpp.

#include "formula/evaluate.h"
#include "platform/db/dataset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TCurvyMirror;
class TCurvyMirrorsKingdom;
class TEvIds;
class TMasOb;
class TMirrorMethod;

// One entry of a method's field map.
struct TMirrorField {
    QString ID_METHODS, ID_MIRRORS;
    int NPP = 0;
    QString FNAME, FFORMULA;
    bool IS_SUM = false;
    QString UPDATESTR, INSERTSTR;
};

class TMirrorFields : public std::vector<TMirrorField> {
public:
    // The entry of exactly that FNAME, or null.
    const TMirrorField* FindByName(const QString& name) const;
};

// How a method's target is matched with one of the scheme's data sets.
struct TMirrorLink {
    QString ID_MIRRORS, ID_METHODS, ID_MDATASETS, KEYFIELDS;
    bool IS_PRIMARY = false, AINSERT = false, ADELETE = false;
};
using TMirrorLinks = std::vector<TMirrorLink>;

// A source data set of a scheme: the document's own data set ("@THIS"), a grid place's, or a
// stored query opened by the set (and owned by it). The filter state of a data set the
// scheme did not open is kept to be given back at the release.
class TMirrorDataSet {
public:
    QString ID, ID_MIRRORS, DSNAME, GET_SOURCE;
    TDataSet* DataSet = nullptr;
    std::unique_ptr<TDataSet> Owned;
    bool SavedFiltered = false;
    QString SavedFilter;
    std::function<void(TDataSet&, bool&)> SavedOnFilterRecord;
    bool FilterSaved = false;
    // The identifier set that offers the data set under DSNAME (owned by the evaluator).
    TEvIds* Ids = nullptr;

    bool IsThis() const;
    void Refresh();
};

class TMirrorDataSets : public std::vector<std::unique_ptr<TMirrorDataSet>> {
public:
    TMirrorDataSet* FindByID(const QString& id) const;
    void RefreshAll();
};

// The least of a table method's target by table alias that this set needs of the work that
// builds that target (its query over the table and the statements that write it): without
// the step, a table alias as target is refused with a message.
struct TMirrorTableTargets {
    // The open target data set of the method whose TABNAME is a table alias; the step may
    // give the method the data set to own (TMirrorMethod::OwnTarget).
    std::function<TDataSet*(TMirrorMethod& method, TCurvyMirrorsKingdom& kingdom)> OpenAliasTarget;
};
TMirrorTableTargets& MirrorTableTargets();

// One method of a scheme, loaded for the moment being run.
class TMirrorMethod {
public:
    explicit TMirrorMethod(TCurvyMirror& scheme);
    ~TMirrorMethod();
    TMirrorMethod(const TMirrorMethod&) = delete;
    TMirrorMethod& operator=(const TMirrorMethod&) = delete;

    TCurvyMirror& Scheme() const { return scheme_; }
    TCurvyMirrorsKingdom& Kingdom() const;

    // Loads the field map and the links and opens the target of a table method.
    void Prepare();
    // Runs the method by its kind under the error policy; false stops the scheme.
    bool Execute(TMirrorDataSets& dataSets);
    bool RunTable(TMirrorDataSets& dataSets);
    bool RunProcedure(TMirrorDataSets& dataSets);
    bool CallProcedure();
    bool RunQuery();
    // The first primary link's data set, the link in `link`; null when none.
    TMirrorDataSet* FindPrimary(TMirrorDataSets& dataSets, const TMirrorLink*& link) const;
    void LinkSecondary(TMirrorDataSets& dataSets);
    // Writes the target's pending changes.
    void Flush();
    void RefreshTarget();
    bool TargetIsThis() const;

    QString LastUpdateError;
    QString ID, ID_MIRRORS;
    int NPP = 0;
    int TYP_M = 0;
    QString PROC_NAME;
    bool ON_EXCEPT = false;
    bool AREFRESH = false;
    QString TABNAME;
    TDataSet* Target = nullptr;
    std::unique_ptr<TDataSet> OwnTarget;
    QString TABWHERE;
    TMirrorFields Fields;
    TMirrorLinks Links;
    QString MOMENT;

private:
    void StoreEntry(size_t index);
    // The evaluator that keeps the compiled form of field entry `index` for the run of the
    // method, made over the identifier sets of the set's evaluator as they stand.
    TEvaluate& EntryEvaluator(size_t index);
    // The kept forms go while the identifier sets they hold still stand.
    void DropEntryEvaluators();

    TCurvyMirror& scheme_;
    std::vector<std::unique_ptr<TEvaluate>> entryEvaluators_;
    // Those made over sets that changed during the run, dropped with the others at its end.
    std::vector<std::unique_ptr<TEvaluate>> retiredEvaluators_;
    quint64 entryIdsStamp_ = 0;
    // For the run: the field of each entry in the method's own target by alias (whose fields
    // stand while it is open), found at the first row; whether the target is the document.
    std::vector<TField*> entryFields_;
    bool keepEntryFields_ = false;
    bool runTargetThis_ = false;
    // The identifier set that offers a grid target under its place's name (evaluator-owned).
    TEvIds* targetIds_ = nullptr;
};

// One loaded scheme.
class TCurvyMirror {
public:
    TCurvyMirror(TCurvyMirrorsKingdom& kingdom, QString id, int priority, QString name);
    ~TCurvyMirror();

    TCurvyMirrorsKingdom& Kingdom() const { return kingdom_; }
    void LoadMethods(const QString& moment);
    void LoadDataSets();
    void ReleaseMethods();
    void Run(const QString& moment);

    QString ID;
    int PRIORITY = 0;
    QString MNAME;
    std::vector<std::unique_ptr<TMirrorMethod>> Methods;

private:
    TCurvyMirrorsKingdom& kingdom_;
};

// The rows of LST_METHODS and LST_MDATASETS of the loaded schemes, read once per action.
struct TMirrorMethodRow {
    QString ID, ID_MIRRORS;
    int NPP = 0;
    QString MOMENT;
    int TYP_M = 0;
    QString PROC_NAME;
    bool ON_EXCEPT = false;
    QString TABNAME, TABWHERE;
    bool AREFRESH = false;
};
struct TMirrorDataSetRow {
    QString ID, ID_MIRRORS, DSNAME, GET_SOURCE;
};

class TCurvyMirrorsKingdom {
public:
    TCurvyMirrorsKingdom();
    ~TCurvyMirrorsKingdom();
    TCurvyMirrorsKingdom(const TCurvyMirrorsKingdom&) = delete;
    TCurvyMirrorsKingdom& operator=(const TCurvyMirrorsKingdom&) = delete;

    // The first call chooses the schemes and opens their data sets; every call loads the
    // methods of the moment.
    void Load(TMasOb* array, const QString& action, const QString& moment);
    void RunMoment(const QString& moment);
    void ReleaseDataSets();
    void RefreshTargets();
    // The places as identifiers again, so that formulas read what a method wrote into them.
    void RefreshPlaceIds();

    TMirrorDataSet* FindDataSetBySource(const QString& source) const;
    void ForgetDataSetSource(const QString& source);
    TDataSet* FindTarget(const QString& tabName) const;
    void ForgetTarget(const QString& tabName);

    TEvaluate& Evaluator() { return evaluator_; }
    TMasOb* Array() const { return array_; }
    const QString& Action() const { return action_; }
    bool Loaded() const { return loaded_; }

    std::vector<std::unique_ptr<TCurvyMirror>> Schemes;
    TMirrorDataSets DataSets;
    // The rows read for the loaded schemes, in NPP order where the table has it.
    std::vector<TMirrorMethodRow> MethodRows;
    std::vector<TMirrorDataSetRow> DataSetRows;
    std::vector<TMirrorLink> LinkRows;
    std::vector<TMirrorField> FieldRows;

private:
    void LoadFirst(TMasOb* array, const QString& action, const QString& moment);
    void SelectSchemes(QString& context);
    void ReadSchemeRows(QString& context);

    bool loaded_ = false;
    QString action_;
    TMasOb* array_ = nullptr;
    TEvaluate evaluator_;
    TEvIds* placeIds_ = nullptr;
};

// The signature of a program function a method of kind 2 names: the field-action convention
// with the method where the place goes and the scheme set where the array goes; the method
// refuses by clearing Apply.
struct TFieldActionEnv;
struct TValidInfo;
using TMirrorActionProc = void (*)(const TFieldActionEnv& env, TValidInfo* info, TMirrorMethod* method,
                                   TCurvyMirrorsKingdom* kingdom);
