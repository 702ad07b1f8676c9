#pragma once
// The class "Reestr" of procedures: r = Reestr(type[, filter]) is a data-set object over the
// register of a document type, restricted to the documents of that type. The type's common
// places are its names; its methods move by date and number, find, append and save documents,
// create, duplicate, post and unpost them, put them under settlements control and show the
// register. What the document registers do for it they give at start-up (ReestrSteps).

#include "scripting/bp_dataset.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class BPPrg;
class TMasOb;
class TQuery;
class TTfCom;
class TXTable;

// The settings of a document type the class uses (one SPR_DOK row).
struct TReestrType {
    qint32 Tip = 0;
    QString NameD;
    QString NameR;
    QString NameF;
    QString Control;
    QString Format;
    qint32 SklOtn = 0;
};

// What the document registers give the class.
struct TReestrSteps {
    // The settings of a type kept in a register; a type 0 lets the user choose one (the chosen
    // number replaces it). False, the reason shown, when they cannot be read.
    std::function<bool(qint32& type, TReestrType& info)> ReadType;
    // The register's "new document" command: a row appended and its screen form opened.
    std::function<void(TTfCom& com)> NewDoc;
    // "Новый документ по текущему".
    std::function<void(TTfCom& com)> DubleDoc;
    // The register's posting of the current (or the marked or filtered) documents.
    std::function<void(TTfCom& com)> PostDocs;
    // The posting of the current document deleted.
    std::function<void(TTfCom& com)> DelProv;
    // The current row read again from the database: non-zero when it could not be refreshed.
    std::function<int(TXTable& table)> ReReadDocument;
    // The settlements control of the register in a mode (3 control, -2 release, 8 journal).
    std::function<void(TTfCom& com, int mode)> Oplata;
    // A freshly appended document made ready: type, own enterprise, fields of the places,
    // number and date; raises on failure.
    std::function<void(TMasOb& array, TXTable& table)> InitNewDoc;
};
TReestrSteps& ReestrSteps();

class BP_Reestr : public BP_DataSet {
public:
    BP_Reestr();
    // Writes nothing: a pending document is written by "SaveDoc" or at the end of the run.
    ~BP_Reestr() override;

    TXTable& Table() const;
    // The pending new document written into its row (not posted); the flag cleared.
    void SaveDoc();
    // SaveDoc, then every place that is not hidden loaded from the current row.
    void ReloadPlaces();
    // The register onto the next (or previous) document by (date, number, ID) or by (number,
    // date, ID) over every row of the table; a row outside the register leaves it in place.
    void StepByDateOrNumber(bool byDate, bool forward);
    // The register's look-up window over a table of its own: true when a row was chosen, the
    // register then on it.
    bool LookupDocument();
    // The end of a run: the pending document written and its row stored.
    void Flush();

    TReestrType ReeInfo;
    T_HRef<TClsObject> FormObject;
    TTfCom* FormCom = nullptr;
    std::unique_ptr<TMasOb> MasOb;
    bool StorePending = false;

private:
    // The step statements prepared once, by their text, while their connection, schema and
    // (on a server) transaction stay the same.
    struct TKeptStep;
    std::map<QString, std::unique_ptr<TKeptStep>> stepQueries_;
    struct TStepShape;
    std::unique_ptr<TStepShape> shape_;
};

// At the end of a run: every live register object the run made writes and stores its pending
// document; the first failure is raised.
void FlushRegisterObjects(BPPrg& program);

// The class "Reestr" into the manager's class table; the document registers call it when they
// register their table-form component.
void RegisterBPReestr();
