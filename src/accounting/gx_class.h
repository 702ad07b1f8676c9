#pragma once
// TGX_Class: one business operation while it is entered, edited or written. Its lines and
// analytics live in temporary local copies of the journal table and of G_X_ANCD; for an
// operation of the journal two queries read its journal lines and their analytics.
// ValidateAndWrite checks the operation and writes it into the journal in one transaction:
// the number, the old lines' removal, every line, the analytics, the operation's G_X_NOMS row,
// the parameters and the caller's marks are written together or not at all.

#include "accounting/currency_details.h"
#include "accounting/anal_kind_info.h"
#include "accounting/doc_types.h"
#include "common/mdate.h"
#include "platform/db/param.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TDataSet;
class TField;
class TMasOb;
class TMesto;
class TAnalBases;
class TQuery;
class TTblField;
class TTblInfo;
class TWaitBox;
class TXTable;


// The holder of one row of the chart of accounts PLAN_CH: one parameter per field of its
// description, filled by GetAccountInfo.
class TPlanInfo {
public:
    // Reads the account's row; false (the parameters emptied) when the chart has no such
    // account or the account is blank.
    bool Load(const QString& account);
    // The field's value as text; empty when the chart has no such field.
    QString Text(const QString& alias) const;
    TParams Params;

private:
    bool built_ = false;
};

class TGxWriteStatements;
struct TGxPendingLines;

class TGX_Class {
public:
    TGX_Class(const TTblInfo& journal, TDataSet* docTable);
    ~TGX_Class();
    TGX_Class(const TGX_Class&) = delete;
    TGX_Class& operator=(const TGX_Class&) = delete;

    // 0 ready, 3 cancelled by the user or failed (the error has been shown).
    int Start(bool newOperation);
    // The analytics table (true) or the lines table (false), made on first request, not opened.
    TXTable& GetTable(bool analytics);
    // Appends a line in insert state; with true the object is first reset for the next
    // operation.
    void AddLine(bool newOperation);
    // Resets the object for the next operation in the same open temporary tables: their rows
    // are deleted one by one (each with its table's events), a table's deletions in one
    // transaction of its local copy.
    void NextInSameTables();
    // The next operation's number and state: no lines, nothing changed or written yet.
    void ResetForNextOperation();
    // A currency operation's own currency (kfg_val_gx) with its rate on the posting date goes
    // into the current line of LinesTable; nothing for a local-currency operation.
    void SetDefaultCurrency();
    // 1 written, 2 a line left unwritten, 3 not written (see gx_write.cpp). A silent call asks
    // and shows nothing: a write the database refuses is tried a few times and then given up,
    // its error in LastError.
    int ValidateAndWrite(TWaitBox* wait, bool silent);
    void BuildQueries();
    // LinesFrom and AnalitFrom as the last write left the operation, made when first asked
    // after it (its next write or view).
    void EnsureQueries();
    TDataSet* GetDataSet(bool analytics);
    void OpenQuery(bool analytics);
    void ResetQuery(bool analytics);
    // The before-post handler of the lines table: keeps LastNomStr.
    void NoteLineNo(TDataSet& lines);

    // The rules of a line's fields (gx_lines.cpp, gx_sums.cpp). FieldChanged is the change
    // handler of the lines and analytics fields; SetLineField writes a field that one rule sets
    // on another and runs its change handler.
    void FieldChanged(TField& field);
    void SetLineField(TField& field, const TMValue& value);
    void MirrorToPlace(TXTable& table, TField& field);
    void DeferCorrection(TField& field, const QString& text);
    // The currency's sum format of the screen form; returns the format applied.
    QString SetValFormat(TXTable* table, const TValKodInfo& details);
    // Binds FieldChanged to every described field of the lines table and keeps its KOD field.
    void AttachToTable(TXTable& table, TMasOb* places);
    // The same for an analytics table shown in its grid: its code columns also offer the
    // reference book of their kind by F7.
    void AttachToAnalit(TXTable& table);
    // "<ДОКУМЕНТ>" in NAME becomes the comment of the line's document.
    void FillNameFromDocument(TXTable& table);
    // The largest NOM_STR of the table; an empty table keeps the one known.
    void FindLastLineNo(TXTable& table);
    // The before-delete handler of the lines grid: the line's analytics rows go first.
    void DeleteLineAnalytics();
    // The validation handler of KOD: a code of SPR_COD, whose decimals set the sum format and
    // whose designation goes into VALUTA.
    void KodValidate(TField& field);
    // The validation handler of the lines' and analytics' fields (gx_field_checks.cpp): a value
    // refused raises the silent abort after its check has told why; a normalised code is left
    // as the pending correction.
    void FieldValidate(TField& field);
    // The F7 handler of the lines' and analytics' columns: the column's reference book, the
    // chosen value and what belongs with it written into the line.
    void FieldLookup(TField& field);
    void LineFieldChanged(TField& field);
    void RateFieldChanged(TField& field);
    void SpreadSumsToAnalit(double currencySum, double localSum);
    // The row-change handler of the lines grid: a line other than the one whose analytics are
    // shown gets its analytics shown and, when its currency differs, the currency's format.
    void LinesRowChanged(TXTable& lines);

    // The analytics of a line (gx_analit.cpp). Sides are bits: 1 debit, 2 credit. SetupAnalit's
    // mode: 0 refresh, 1 the account changed in the line, 2 forced rebuild.
    void ClearAnalit(int sides);
    void RefreshAnalit(int sides, bool regenerate);
    void SetupAnalit(const QString& account, bool debit, int mode);
    bool RebuildAnalit(bool debit);
    void SetupAnalitFromLine(TDataSet& lines);
    // A row of the side for the current line, its codes from the preset's code formulas or
    // from the line; false when the side has no kinds.
    bool AddAnalitRow(TXTable& lines, TXTable& analytics, const TAnalBases* preset, bool debit);
    QString AnalitCodeFromLine(TXTable& lines, TAncdInfos& kinds, int component);
    void SetAnalitCodeByKind(const QString& kind, const QString& code);
    void ShowAnalitColumns(bool debit, bool changed);
    // The name of the analytic code of the field (a code column of a side's analytics), as
    // the analytics grid's status line shows it; the last one decoded is kept.
    QString AnalitName(TXTable& analytics, TField& field);
    // What a changed line field means for the analytics of both sides.
    void AnalitFieldChanged(TXTable& lines, TField& field);

    TPlanInfo PlanInfo;
    TAncdInfos DbtKinds;
    TAncdInfos KrtKinds;
    QString DbtAccount;
    QString KrtAccount;
    QString ShownKind;
    QString ShownCode;
    QString ShownName;
    std::unique_ptr<TXTable> LinesTable;
    std::unique_ptr<TXTable> AnalitTable;
    std::unique_ptr<TTblInfo> AncdTblInfo;
    const TTblInfo& GxTblInfo;
    TXTable* Lines = nullptr;
    TXTable* DbtAnalit = nullptr;
    TXTable* KrtAnalit = nullptr;
    TDataSet* DocTable = nullptr;
    std::unique_ptr<TQuery> LinesQuery;
    std::unique_ptr<TQuery> AnalitQuery;
    const TTblField* NomFld = nullptr;
    const TTblField* DateFld = nullptr;
    const TTblField* NomProvFld = nullptr;
    bool AnalitPending = false;
    bool Written = false;
    bool LinesChanged = false;
    bool AnalitChanged = false;
    bool IsCurrency = false;
    int Mode = 0;
    qint32 Nom = 0;
    qint32 NomProv = 0;
    qint32 ProvPrefix = -1;
    qint32 TempNomProv = 0;
    TMDate Date;
    TMDate PeriodBeg;
    TMDate PeriodEnd;
    QString DatesWarn;
    QString DatabaseName;
    QString LinesFrom;
    QString AnalitFrom;
    QString AncdIdName;
    QString AncdSideName;
    QString DefCurrency;
    TReeInfo ReeInfo;
    int AnalitLevels = 5;
    TField* KodField = nullptr;
    QString ValFormatCode;
    int CurrencyDigits = 2;
    qint32 ShownLineId = 0;
    int LastNomStr = 0;
    QString PendingText;
    TField* PendingField = nullptr;

    // Run inside the write's transaction once every line and analytics row is written, with
    // the final number and reference line: the caller's marks (a document's DOC@NOM and
    // NOM_PROV) are written with the operation or not at all. A failure rolls everything back.
    std::function<void(qint32 nom, qint32 nomProv)> OnWritten;
    // The caller goes on to the next operation in the same temporary tables after each write
    // (NextInSameTables) and asks nothing of the written one before: the write leaves the
    // tables' rows as they were formed instead of giving them the journal's number and
    // identifiers, reads back no lines for a next write of the operation to compare, and makes
    // none of the statements that select the operation in the journal.
    bool LinesDroppedAfterWrite = false;
    // OnWritten leaves the chart of accounts and the parameters alone (a run's marks of its
    // own rows): on SQLite a next write of the object that finds the journal's file as this
    // one's commit left it takes the accounts this one found in the chart as still there, and
    // the journal's parameters as this one wrote them. Without OnWritten that holds anyway.
    bool StepLeavesChartAndParams = false;
    // The statements of the writes, kept from one write to the next.
    std::shared_ptr<TGxWriteStatements> WriteStatements;
    // The array of common places the posting form is shown over (null: the form builds one for
    // the lines table), and the caption of its "cannot open" message (blank: the application's).
    TMasOb* FormPlaces = nullptr;
    QString FormErrorCaption;
    // Why the last ValidateAndWrite wrote nothing (empty after a write).
    QString LastError;
    // The journal's lines of the operation as this object last read or wrote them (by
    // NOM_PROV, each column by its upper-case field name): a write changes or removes such a
    // line only while the journal still holds it so, else another user's change is refused.
    // Lines a write made from the values it wrote are made when first asked.
    const std::map<qint32, QVariantMap>& ReadLines() const;
    void ClearReadLines();

private:
    mutable std::map<qint32, QVariantMap> readLines_;
    // The lines the last write left to be made (see ReadLines).
    mutable std::shared_ptr<TGxPendingLines> pendingLines_;
    void BuildQueriesFor(qint32 nom, qint32 nomProv, const TMDate& date);
    // The operation a write left LinesFrom and AnalitFrom to be made for (EnsureQueries).
    bool queriesPending_ = false;
    qint32 queriesNom_ = 0, queriesNomProv_ = 0;
    TMDate queriesDate_;
};

// The analytic code of the kind that the current line's own fields carry: the built-in kinds
// by their fields, a document type by the number of the reference of that type, another kind by
// the line field whose reference book is the kind's table form (the kind's details are filled
// into info when they are not those of the kind). Empty when no field carries it.
QString LineAnalCodeOfKind(TXTable& lines, const QString& kind, TAncdInfo& info);

// OPER of a line made read-only once the operation holds more than one line (none: the
// table's OPER field).
void DisableOperField(TXTable& table, TField* field);

// The current row's columns by their upper-case field names, nulls as null values.
QVariantMap GxRowValues(TDataSet& row);

// What the line rules ask of the rules built beside them: the analytics of a line, the
// typical operation and the document's requisites. The units that build them install their
// implementation; until then each does nothing and a typical operation is not applied.
class TGxLineServices {
public:
    virtual ~TGxLineServices() = default;
    // The analytic kinds of a side after its account changed.
    virtual void SetupAnalit(TGX_Class& op, TXTable& lines, bool debit);
    // The analytics grids for the current line, regenerated when asked.
    virtual void RefreshAnalit(TGX_Class& op, bool regenerate);
    // The analytic code a field of the line names (a partner, a person, a contract, a
    // document, a reference book's code), set on the sides whose kinds take it.
    virtual void SetLineAnalCode(TGX_Class& op, TXTable& lines, TField& field);
    // 1 when the typical operation of the code was applied to the lines.
    virtual int CalcTypicalOper(TGX_Class& op, TXTable& lines, const QString& code);
    // Offers to take the requisites of the document a new NOM_D names.
    virtual void AskFillFromDoc(TGX_Class& op, TXTable& lines);
    // Finds the document of the type and number in its register, its places filled; the
    // flags of the documents' search (4 no messages, 32 a type without register accepted).
    virtual bool FindDocInRee(qint32 type, const QString& number, TMasOb& places, int flags);
    // The document a posting line names: 16 lets the user choose one (an empty number), 32
    // lets the user accept a number not found; the number is returned as found. Until the
    // registers answer, a number the user may accept is accepted.
    virtual bool FindLineDocument(qint32 type, QString& number, int flags, TMasOb& places);
    // A contract of the contract journal: checked (choose false) or chosen (in the rouble or,
    // in currency mode, the currency journal), its places (DOC@ID) filled; `lines`, the lines
    // table the choice is made for (none for a check). Until the contracts answer, a number
    // is accepted unchecked and the choice is not available.
    virtual bool LookupContract(QString& number, bool choose, bool currency, TMasOb& places, TDataSet* lines);
    // A stage of the contract `contract` whose document is `contractId`: checked (choose false)
    // or chosen; the stage's contract number and identifier into `contract` and `contractId`. Until the contracts answer, a stage is
    // accepted unchecked and the choice is not available.
    virtual bool ChooseContractStage(QString& contract, qint32& contractId, qint32& stage, bool choose, bool currency);
    // The partner code of the partner reference book, checked with its message (choose false) or
    // chosen. The documents install the check at start-up; until then a code is accepted and
    // nothing is chosen.
    virtual bool CheckCod1(qint32& code, bool choose);
};
TGxLineServices& GxLineServices();
TGxLineServices* SetGxLineServices(TGxLineServices* services);

// The screen form that shows the lines in a place-bound grid, as the line rules reach it. The
// forms library installs the implementation; until then no table is shown in such a grid.
class TGxFormLink {
public:
    virtual ~TGxFormLink() = default;
    // The array of common places of the place-bound grid that shows the table, or null.
    virtual TMasOb* GridPlaces(TXTable& table);
    // The table is shown in a place-bound grid of an interpreted form opened for viewing.
    virtual bool ViewOnly(TXTable& table);
    // Runs the row-change handler of the grid that shows the table; false when there is none.
    virtual bool RunRowChanged(TXTable& table);
    // The field actions of a place shown in a place-bound edit: its validation (unless view
    // only), the document look-ups of a document number and F7. False when the place's control
    // is no such edit.
    virtual bool BindEdit(TMesto& place, const QString& logicalName, bool hasReference, bool viewOnly);
    // The edit of the place takes the mask when it shows another.
    virtual void SetEditMask(TMesto& place, const QString& mask);
    // One code column of a side's analytics grid.
    struct TAnalitColumn {
        QString Title;  // ";" between its lines
        int Alignment = 0;
        bool Visible = false;
    };
    // Shows the columns in the grid that shows the side's analytics, the grid and its fill
    // button as any is visible; false when no such grid shows them.
    virtual bool ShowAnalitColumns(TGX_Class& op, TXTable& analytics, bool debit, bool changed,
                                   const std::vector<TAnalitColumn>& columns);
};
TGxFormLink& GxFormLink();
TGxFormLink* SetGxFormLink(TGxFormLink* link);

// Binds the array of common places to the dataset and writes every place into its current
// record.
void BindMasOb(TMasOb& places, TDataSet& dataSet);

// The open journal windows G_X and G_X_V drop the rows of the old operation and take those of
// the new one. The journal windows install the implementation; until then the table forms of
// both journals are refreshed.
using TGxJournalsRefresher = std::function<void(qint32 oldNom, const TMDate& oldDate, TDataSet* excluded,
                                                const TMDate& newDate, qint32 newNom)>;
void RefreshOpenGxJournals(qint32 oldNom, const TMDate& oldDate, TDataSet* excluded, const TMDate& newDate,
                           qint32 newNom);
TGxJournalsRefresher SetGxJournalsRefresher(TGxJournalsRefresher refresher);

// The dialog "Не заполнена аналитика" over the missing codes: mrOk when the user goes back to
// fill them ("Заполнить"), anything else to write without them. Without a window installed the
// write goes on.
using TMissingAnalitRunner = std::function<int(const QStringList& missing)>;
TMissingAnalitRunner SetMissingAnalitRunner(TMissingAnalitRunner runner);
int AskMissingAnalit(const QStringList& missing);
