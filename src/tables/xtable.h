#pragma once
// TXTable: the table of every data window and of most code that reads or writes a described
// table. Its identity is a table alias: the description read through the table manager
// gives the database, the physical table, the table type and the sort orders, and every
// opening builds the data set's fields from the description.

#include "platform/base/string_list.h"
#include "platform/db/table.h"
#include "tables/code_filters.h"
#include "tables/table_conds.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/totals.h"
#include "tables/form_settings.h"
#include "tables/xfilters.h"
#include "tables/xorders.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TXTransaction;

class Exception;
class QWidget;
class TCalcSQL;
class TLocalTempCopy;
class TCondItem;
class TQuery;
class TEvaluate;
class EXTableInternal;
struct TSelVals;

// The engine's table types; the SQL kinds keep whatever was set.
enum TTableType { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };

// Whether a column that maps to `kind` and `subtype` (FieldTypeToKind) stores the described
// field on that server kind: the same kind, or the server's own storage of it (a boolean as a
// small number, a long or UNICODE text, a GUID as a text, a date as a timestamp).
bool StoredTypeMatches(const TTblField& desc, int kind, int subtype, int serverKind);

// A small base so that the alias is a property of its own, written through a virtual setter.
class TPreXTable : public TTable {
public:
    const QString& TblAlias() const { return FTblAlias; }
    virtual void SetTblAlias(const QString& alias) { FTblAlias = alias; }

protected:
    QString FTblAlias;
};

class TXTable : public TPreXTable {
public:
    TXTable();
    ~TXTable() override;

    // Loads the description of the alias (10010, 10011 from the table manager). An empty
    // alias only clears the table and database names.
    void LoadTblAlias(const QString& alias);
    // Takes a description prepared in memory (copied unless it is the table's own).
    void SetTblInfo(const TTblInfo& info);
    TTblInfo& TblInfo() const { return *FTblInfo; }
    TOrders& Orders() { return FOrders; }
    TRestrictInfo RestrictInfo;
    TTableType TableType = ttDefault;

    // The table line in front, in the error box of the table manager.
    void ShowError(const QString& message) const;

    // Builds the data set's fields from the description; differences with the physical table
    // are appended to the list as texts.
    void CreateFields(QStringList& differences);
    // The looked-up fields the table fills on every record, by field name with their
    // descriptions as objects, made at every opening. Given an empty list for a while
    // (TLookupFieldsRemover), the table leaves them empty; null gives it its own list back.
    TStringList* LookupFields() const { return FLookupFields; }
    void SetLookupFields(TStringList* list);
    // Frees all that CreateFields made.
    void FreeFields();

    // The physical table and its indexes made from the description (xtable_ddl.cpp). A table
    // with rows is never replaced; `overwrite` lets an empty one be made anew. Interactive
    // index creation is an administrator's and is recorded in the audit log; the table
    // manager and the installation call it before anyone logs on.
    void CreateTable(bool overwrite, bool withIndexes);
    void CreateIndex(TTblIndex& index, bool showProgress);
    void DropIndex(TTblIndex& index);
    void CreateAllIndexes(bool showProgress, bool interactive = false);
    void DropAllIndexes();

    // Field access by description.
    TTblField& GetTblField(const TField& field) const;
    TField& FieldByAlias(const QString& alias) const;
    enum TElementReaction { erSilent = 0, erWarning = 1, erRaise = 2 };
    TField* FieldByArrayElement(const QString& element, int reaction) const;
    // The value of the field in the previous record into the record being edited; refusals
    // only beep.
    static void CopyFieldFromPriorRecord(TDataSet& dataSet, TField& field);
    // Puts the table on its first primary index that the last opening found (oracle_objects.cpp).
    static void SetPrimaryIndex(TXTable& table);

    // The field value checks; installed on the fields whose description asks for one
    // (xtable_checks.cpp). A check that needs a dialog raises EXTableInternal.
    virtual void CheckFieldValue(TField& field);
    // Assigns the value and runs the dialog of a failed check; true when it was accepted.
    bool CallCheckingErrors(TField& field, const QVariant& value, std::vector<TField*>* changed);
    // The dialog of a failed check: the not-found question, the uniqueness boxes.
    void HandleCheckError(EXTableInternal& error);
    // Computes the evaluator's formula (with this table's fields first when asked); false
    // after the message 15032 when it fails.
    bool CalcFormula(TEvaluate& evaluator, bool withFields);
    // 0 for a blank formula, the integer of a numeric result, -1 after a failed computation.
    int EvalIntExpression(const QString& formula);
    // The value choice of a field: value list, calculator, calendar or reference book; true
    // when a value was chosen (and stored, without selection values).
    bool SelectFromRefBook(TField& field, bool apply, TCondItem* condition, TSelVals* values,
                           std::vector<TField*>* changed);
    // Fills the fields of the group linked to the reference alias from the source's row.
    void FillLinkedFields(TDataSet& source, bool apply, const QString& refAlias, int group,
                          std::vector<TField*>* list, TField* field, bool doNotList);
    std::vector<TField*>* FChangedFields = nullptr;
    // Raised by code that writes a field of the table itself (a look-up) just before the
    // write; the module's next field-change or field-validation handler on the table lowers it
    // and checks nothing. The table's own dictionary look-ups run with it lowered.
    quint8 SkipFieldEvent = 0;
    // What an exception of this table holds on to: empty once the table is gone.
    std::weak_ptr<TXTable*> Guard() const { return FGuard; }
    // The table form's handlers, hooked to the fields whose description asks for them.
    std::function<void(TField&)> FOnFieldValidate;
    std::function<void(TField&)> FOnFieldChange;

    // State the table's later steps work on: its table-form owner, the marks of the field
    // checks and reference-book fills, record events, the stored filter switches, the
    // temporary-copy marks and the seven event procedures (new record, before posting a
    // changed and a new record, after posting them, before and after deleting).
    void* FOwnerComponent = nullptr;
    bool FChecksOff = false;
    bool FFillingFromRefBook = false;
    TDataSetNotify FOnRecordChecked;
    TDataSetNotify FOnRecordChecked2;
    TDataSetNotify FOnRecordDeleted;
    // Runs in the deletion's transaction before the record goes; a step that takes a lock
    // there first may begin the transaction again (the guard is its own when it holds one).
    std::function<void(TDataSet&, TXTransaction&)> FBeforeRowDelete;
    bool FEmptyFieldValid = false;
    bool FTableFilterOn = false;
    bool FXFiltered = false;
    bool FApplyTableFilter = true;
    bool FUseTempCargo = false;
    bool FTempMode = false;
    QString FTempKeyField;

    // Server temporary mode (xtable_temp.cpp): the table opens on a copy "ZZX..." of its rows
    // in scope on the same server, written back in one transaction when it closes and
    // dropped then. Handlers of BeforeOpen are to be set before the mode is entered.
    void SetTempMode(bool on);
    void OpenTempTable();
    void PrepareTempTable(bool again);
    void FillTempTable();
    void WriteBackTempTable();
    void DropTempTable();
    // Set before opening in the mode: at closing the copy is emptied and kept for the next
    // table of the same description on the same connection, which empties and fills it as a
    // fresh one (no structure change, so other connections' prepared reads stay valid). A
    // copy in use is never handed to another table. A kept copy is dropped when a table of
    // the same server table opens with another description, when the server's catalogue no
    // longer shows it as it was kept, and when its connection closes.
    bool FKeepTempCopy = false;
    // Drops the copies kept on a connection, and those whose drop failed earlier.
    static void DropKeptTempCopies(TDatabase& db);
    // Appends the records of another data set by the fields of the same name; into an open
    // local copy straight into its file, in one transaction.
    int BatchMoveFrom(TDataSet& source, TBatchMode mode, int recordCount);

    // Local temporary copy (xtable_temp_local.cpp): while FUseTempCargo is set the table opens
    // on a table of its description in a local file of its own (FCursor), which goes when the
    // table closes. Switching off closes an open copy.
    void SetUseTempCargo(bool on);
    // With the copy kept, a close keeps its file (TLocalTempCopy::PutAside): the next opening
    // of the table, by this table object or another, empties it and takes it again while the
    // description still makes the same table (a changed one gets a new file), so a table or
    // window closed and opened again for each of many entries pays no new file each time.
    void SetKeepLocalCopy(bool on);
    void CreateLocalTempTable();
    // Writes the copy into the destination, or into the server table of the description
    // (10041 when the table is no local copy): there in one transaction, and only the rows
    // new or changed since LoadTempTable brought them.
    void SaveTempTable(TBatchMode mode, TTable* destination);
    // Fills the copy from the source, or from the server table of the description (10041
    // when the table is no local copy); the number of records moved.
    int LoadTempTable(TBatchMode mode, TDataSet* source);
    // Appends rows of values, each in the order of the copy's fields of those names and as
    // such a field holds it (TField::Value, null for none), straight into the open copy's
    // file in one transaction: rows made finished elsewhere are written once, without a
    // record edited and posted for each (no field checks or record steps run). 10041 when
    // the table is no local copy.
    int AppendRowsToLocalCopy(const QStringList& names, const std::vector<std::vector<QVariant>>& rows);
    bool FExternalCursor = false;
    std::shared_ptr<TLocalTempCopy> FCursor;
    bool FKeepLocalCopy = false;
    QString FEventProcs[7];
    quint8 FLastPostState = 0;
    // A changed row of a server copy of this table's own on SQLite stands in the database as
    // it was posted when nothing but the post wrote the copy since the row was last read or
    // posted (the connection counts the rows written to each table) and no before-save
    // procedure or handler ran; SQLite keeps every value as bound. The read after the post
    // then takes the row as it is (FRowAsPosted) instead of reading it again.
    struct TCopyWrites {
        bool known = false;
        quint64 seen = 0;     // the copy's writes when its row below was last read or posted
        QVariant key;         // that row's FTempKeyField
        quint64 atPost = 0;   // the writes when the post at hand began
    } FCopyWrites;
    bool FPostedAsIs = false;
    bool FRowAsPosted = false;
    // The copy's writes through the connection now; false where they are not counted.
    bool CopyWritesNow(quint64& writes);
    bool PostedRowStandsAsIs();
    // The row is read by its key alone: no condition of the reading (master, range, filter
    // sent to the server) could drop it, and no update is cached.
    bool RowStandsAsRead();
    // The transaction of the post under way, while its after-save procedure decides it.
    std::shared_ptr<TXTransaction> FPostTransaction;
    // Every post runs in a transaction of its own that its after-save handlers share: a
    // failure of theirs undoes the post and puts the record back in edit.
    bool FPostInTransaction = false;
    // With FPostInTransaction: a post inside a transaction begun by someone else is a part of
    // it of its own (a savepoint), undone alone when it fails. FBeforePostTransaction runs
    // before the post decides its transaction (its owner may open the one the post joins).
    bool FNestPostTransaction = false;
    std::function<void(TXTable&)> FBeforePostTransaction;
    bool FViewOnly = false;
    bool FRunEventProcs = true;
    bool CanModify() const override { return FUseTempCargo || TPreXTable::CanModify(); }

    // The field descriptions computed for every record.
    const std::vector<TTblField*>& CalcList() const { return FCalcList; }
    // The settings store of the table's user settings and the node of this table in it.
    QString FSettingsStore;
    QString FSettingsPath;
    TTableConds Conds;
    std::array<TTotals, 3> FTotals;  // without filter, with the current filter, with the alternative one
    quint8 FTotalsMode = 0;          // the copy the totals window shows

    void SetTblAlias(const QString& alias) override;

    // Record filters (xtable_filters.cpp). Every change of a filter's state goes through
    // UpdateFilterHandler, so the data set's record-filter handler and Filtered always agree
    // with it. Filters with an exact SQL form are also sent in the table's own query, so the
    // server selects the rows and the record test only confirms them.
    using TFilterHandler = std::function<void(TDataSet&, bool& accept)>;
    TCodeFilters CodeFilters;
    TServFilters ServFilters;
    TFilterHandler FOnFilterRecord;  // the application's
    TFilterHandler FOnLookupFilter;  // a look-up's on its reference table
    // Stores the application's handler and recomputes FXFiltered (UpdateFiltered).
    void SetOnFilterRecord(TFilterHandler handler);
    void SetXFiltered(bool value);
    // Filtered by the application's filters: a text filter, its handler or an enabled code filter.
    void UpdateFiltered();
    // Errors are shown, not raised.
    void SetLookupFilterHook(TFilterHandler handler);
    void UpdateFilterHandler(bool force);
    // The combined handler: the look-up hook, the stored filter, the application's handler
    // and the code filters, while the record still passes.
    void FilterRecord(TDataSet& dataSet, bool& accept);
    // With `edit` the condition editor first; then the stored filter on while its group
    // holds a set condition.
    void SetTableFilter(bool edit);
    // The text filter and the code filters of the mode as one SQL condition; empty for none.
    QString GetFilterSQL(int mode, const QString& prefix);
    // The same for a statement the program sends itself: the text filter, written in the
    // filter's own syntax (dates as day numbers, "*" for a prefix), becomes the condition it
    // means, its values bound; a text the filter cannot read goes as SQL, as GetFilterSQL
    // sends it. The code filters of the mode follow.
    TBoundSQL GetFilterSQLBound(int mode);
    // The same for a statement whose rows the caller tests against the text filter itself
    // where the server would judge them otherwise than the table (ExactFilterSql): then the
    // text is left out and `exact` is false, and only rows passing RecordMatchesFilter count.
    TBoundSQL GetFilterSQLBound(int mode, bool& exact);
    QString CodeFiltersSQL(const QString& tableAlias) const { return CodeFilters.GetSQL(2, tableAlias); }
    // The rows the table shows, for one statement that writes them all: the table's name
    // quoted and the condition its reading sends (master values, range, the filters' SQL)
    // with the filter text's exact SQL form (ExactFilterSql), its values in `binds` by place.
    // False where the record test decides more than that condition (a filter text or another
    // filter with no exact SQL form, a handler of the application, of the data set or of a
    // look-up), the table is closed or it reads a copy of its rows.
    bool RowsStatementParts(QString& table, QString& where, std::vector<QVariant>& binds);
    QString SelectSql(std::vector<QVariant>& binds) override;
    // A local copy's rows are read again all together.
    bool ReadRecordAgain(const QVariant* row, std::vector<QVariant>& values) override
    {
        if (FRowAsPosted && RowStandsAsRead()) {
            values.assign(row, row + values.size());
            return true;
        }
        return !FUseTempCargo && TPreXTable::ReadRecordAgain(row, values);
    }
    QString AddedReadCondition() const override { return FSentFilterSql; }
    std::function<void(TField&)> FOnCallLookup;
    std::function<void(TField&)> FOnCalcCallLookup;
    std::function<bool(QString& value, TCondItem* item)> FOnDopCallLookup;

    // Search by the search conditions (xtable_search.cpp): on the server when
    // CanSearchBySQL allows it, else record by record; the current record stays when
    // nothing is found. SearchBySQL reports its own failures: a caller shows nothing more.
    enum class TSearchOutcome { Found, NotFound, Failed };
    bool FindFirstByCondition();
    bool FindNextByCondition();
    TSearchOutcome SearchBySQL(bool first);

    // Stored form settings (xtable_settings.cpp): the layout values, the marked filter
    // scheme and the colour schemes from CONFIG.DAT; a store that cannot be opened aborts
    // silently after its own message.
    void LoadFormSettings(TFormLayout& layout);
    // Without edit the colour slots are bound to the fields; with edit the colour editor runs.
    void UpdateColorConds(bool edit);
    // The quick-totals window over the table, when one is registered.
    void QuickTotals();

    // Sort orders and the key restriction (xtable_restrict.cpp).
    // Switches the open table to the index of that name: qualified with the owner where the
    // server needs it, the primary index by the empty name; 10019 when the description lacks
    // it or the table refuses it.
    void SetIndexByName(const QString& name);
    // Merges `restriction` (may be null) into RestrictInfo, chooses the order, sets the range
    // of the key values on its index and the fields' states; 10032, 10033, 10034, 10021.
    void ApplyRestriction(const TRestrictInfo* restriction);
    // Removes the range and the key values; the key fields and the current index stay.
    void CancelRestriction();
    // The field description is fixed by the key restriction (read-only, perhaps hidden).
    bool IsFixedByRestriction(const TTblField& desc) const;
    // Raised when a restriction changed which fields it fixes (hidden or read-only): the
    // window that shows the table lays its columns out again. Its owner clears it.
    std::function<void()> OnFixedFieldsChanged;

    // New records, posting and the record-checked hooks (xtable_post.cpp). The table takes
    // the data set's OnNewRecord, BeforePost and AfterPost events for these steps; the
    // callers' handlers of those moments go into the three below, run where the steps say.
    void DoOnNewRecord();
    void DoBeforePost();
    void DoAfterPost();
    TDataSetNotify XOnNewRecord, XBeforePost, XAfterPost;
    // Whether the data set's BeforePost is still the table's own step (nobody put another in).
    bool OwnBeforePost() const;
    // Event procedure `index` of FEventProcs under its saver; true when the table goes on.
    bool RunEventProc(int index);
    // A procedure text already taken by its saver: true (nothing run) while FRunEventProcs
    // is off or the text is empty, else whether the procedure let the table go on.
    bool RunEventProc(const QString& procedure);

    // Deleting a record (xtable_delete.cpp). The table takes the data set's BeforeDelete and
    // AfterDelete events for these steps; the callers' handlers of those moments go into
    // XBeforeDelete and XAfterDelete. The record, the server row of a temporary copy
    // (FOnRecordDeleted) and the rows of its attached files are deleted in one transaction
    // of the table's database, the record first.
    void DoBeforeDelete();
    void DoAfterDelete();
    TDataSetNotify XBeforeDelete, XAfterDelete;
    // Decides what becomes of a failure of the before-delete steps: action 0 lets it pass on,
    // 1 aborts silently, any other drops it and deletes the record. A record that is no
    // longer there always stops the deletion.
    using TDeleteErrorHook = std::function<void(TXTable& table, Exception& error, quint8& action)>;
    TDeleteErrorHook FOnDeleteErrorHook;

    // The user chooses a sort order; true when it changed and the table follows it (the key
    // restriction applied again). Failures give false.
    bool SelectOrder(QWidget* parent);
    // Whether the field offers a value choice: a reference book, handlers of the form, a
    // list of allowed values, a calendar or a calculator.
    bool HasLookup(const TField& field) const;
    // Totals are computed record by record.
    bool FTotalsByRecords = false;
    // The description the table had before it became a temporary table with its own copy;
    // the temporary-table steps set it, the form set-up renames orders by it.
    const TTblInfo* FSavedTblInfo = nullptr;
    std::unique_ptr<TTblInfo> FSavedTblInfoOwned;
    // The server temporary copy: the copy's BeforeOpen step in place of the table's own,
    // the keys and values of the rows it was filled with (the write-back touches only
    // those), and the handlers the mode replaced.
    TDataSetNotify FBeforeOpenHook;
    TDataSetNotify FUserBeforeOpen, FUserBeforeClose, FUserAfterClose;
    std::map<qint64, QVariantList> FTempSnapshot;
    // What the copy was made from (server table, description and key; empty when it is not to
    // be kept) and the names it was given: the copy, its indexes, its own key field.
    QString FTempShape;
    QStringList FTempNames;
    void UseKeptTempNames(const QStringList& names);
    // Called at the end of CreateFields, when every field of the description stands.
    TDataSetNotify FOnFieldsCreated;
    // 10036 with the default value shown as "<пусто>" or "<пробел>" when it has no letters.
    static QString DefaultValueMessage(const TTblField& desc);
    // A new identifier for the first field of subtype 17, when it is still empty.
    void AssignNewIdField();
    // Whether the table writes through SQL (never on a local temporary copy), and whether it
    // keeps the local kinds' NOT NULL check (SQLite and the temporary copy do).
    bool OnSqlRoad() const;
    bool KeepsLocalRules() const;

    // The record being edited or inserted posted by one generated statement on the SQL road
    // (xtable_sql_save.cpp): true when the statement wrote it (the table's edit is then
    // cancelled and the row read again), false when the table posted or cancelled through
    // its cursor, or wrote nothing (an update without a key stays in edit state).
    static bool PostBySQL(TXTable& table, const QString& keyAlias);
    static std::unique_ptr<TQuery> BuildPostQuery(TXTable& table, const QString& keyAlias);
    // A looked-up field, asked of the server or read from a shared table, is worked out from
    // the other record's keys.
    bool CalculatedValueOn(const QString& fieldName, TDataSet& row, QVariant& value) override;

protected:
    std::shared_ptr<TRowStore> OpenCursor() override;
    // A post whose table has an after-save procedure for it writes in a transaction of the
    // table's database that the procedure's end decides (none inside another's transaction).
    bool BeginPostTransaction() override;
    void EndPostTransaction(bool commit) override;
    void ApplyDelete(const QVariant* old) override;
    void CloseCursor() override;
    void DoOnCalcFields() override;

private:
    // What each entry of FCalcList needs for every record, made once per opening.
    struct TCalcEntry {
        TTblField* Desc = nullptr;
        TEvaluate* Formula = nullptr;
        TTblField* DictBase = nullptr;
        std::vector<std::pair<QString, QString>> Dict;
        bool Skip = false;        // a result of the wrong kind: empty until reopened
        bool ErrorShown = false;  // a record's failure was shown once for this opening
        bool Compiled = false;    // the kept form stands
    };

    void ApplyTableType();
    std::shared_ptr<TRowStore> OpenByDescription();
    std::shared_ptr<TRowStore> ReadPhysicalTable();
    void CheckIndexes();
    void CreateStoredField(TTblField& desc, QStringList& differences);
    void CreateFormulaField(TTblField& desc);
    void CreateSqlLookupField(TTblField& desc);
    void CreateLocalLookupField(TTblField& desc);
    TField* AddCalcField(const TTblField& desc, int kind, int length);
    void PrepareCalcEntries();
    void CalcFormulaField(TCalcEntry& entry);
    void NewRecordSteps();
    // The colour rules the record matches, as the bits of "__CalcCondDraw".
    void StoreColorMask();
    // The fields of a new opening bound to the filters that read them.
    void BindFilters();
    // What SelectSql adds to the table's query for the filters in force.
    QString ServerFilterCondition();
    enum class TInstalledFilter { None, Application, Combined };
    TInstalledFilter FInstalledFilter = TInstalledFilter::None;
    QString FSentFilterSql;
    static void CalcDictionaryField(const TCalcEntry& entry);
    QString LookupCaption(const TTblField& desc) const;
    [[noreturn]] void OpenFailed(const QString& reason);
    std::shared_ptr<TRowStore> OpenLocalTempTable();
    // The last steps of an opening once the fields stand: the filters bound to them (the
    // rows read again by `read` when the stored filter now goes with the query) and the
    // error handlers.
    void FinishOpening(std::shared_ptr<TRowStore>& store, const std::function<std::shared_ptr<TRowStore>()>& read);
    // Forgets the local copy (its file goes with it) and points the table at its server table.
    void ReleaseLocalCopy();
    // Appends the source's fields of those names (none given: those named as a field of the
    // description) straight into the copy's file, in one transaction; rows from the server
    // table count as loaded (written back only when changed).
    int AppendToLocalCopy(TDataSet& source, const QStringList& names, int recordCount, bool fromServer);
    // The insert into the copy's file in one transaction, of the columns of those names, each
    // row's stored values put by nextRow until it answers false.
    void InsertIntoLocalCopy(const QStringList& names, bool fromServer,
                             const std::function<bool(std::vector<QVariant>&)>& nextRow);

    std::unique_ptr<TTblInfo> FTblInfo;
    std::shared_ptr<TXTable*> FGuard = std::make_shared<TXTable*>(this);
    bool CheckRefBook(TField& field, TTblField& desc);
    bool LookupTableForm(TField& field, TTblField& desc, bool apply, TSelVals* values, const TCondItem* condition);
    bool ChooseValue(TField& field, TTblField& desc, bool apply, TSelVals* values);
    void StoreChoice(TField& field, const QVariant& value);
    int StoreLookupKeys(TTblField& desc, TDataSet& ref);
    std::vector<TTblField*> FCalcList;
    TOrders FOrders;
    // SQL look-ups by reference table and key pair.
    std::map<QString, std::unique_ptr<TCalcSQL>> FSqlLookups;
    // Per field description, what CreateFields made for it: evaluators, and the table
    // manager's shared look-up table it took.
    struct TFieldExtras {
        std::unique_ptr<TEvaluate> Formula;
        std::unique_ptr<TEvaluate> Check;
        TXTable* SharedLookup = nullptr;
    };
    std::map<const TTblField*, TFieldExtras> FExtras;
    // Look-ups in the table manager's shared tables, with what each key gave this opening.
    struct TLocalLookup {
        TTblField* Desc = nullptr;
        TXTable* Table = nullptr;
        QStringList Keys;
        QHash<QString, QVariant> Cache;
    };
    std::vector<TLocalLookup> FLocalLookups;
    void CalcLookups();
    void CalcLocalLookups();
    bool InLookupList(const TTblField& desc) const;
    std::unique_ptr<TStringList> FOwnLookupFields = std::make_unique<TStringList>();
    TStringList* FLookupFields = FOwnLookupFields.get();
    std::vector<TCalcEntry> FCalcEntries;
    // The fields stand for this opening (a reopening for a new order keeps them).
    bool FFieldsBuilt = false;

    // Sort orders and the key restriction.
    bool IsPlainDbase() const { return TableType == ttDBase && !FUseTempCargo; }
    void MarkUsableOrders(bool withKeys);
    void RestrictionRange(std::vector<Variant>& start, std::vector<Variant>& end) const;
    void SetRestrictionRange(const std::vector<Variant>& start, const std::vector<Variant>& end);
    void SetRestrictedFieldStates(bool withKeys);
    std::vector<const TTblField*> FRestrictFixed;
    bool FRestrictHidden = true;  // whether the fixed fields were hidden or only read-only
    // Between the before-delete steps and the main delete: the dependants go with the record.
    bool FDeleteStepsDone = false;
};

// The alias of the description bound to a field of the table (10021 when none is).
QString XTableFieldAlias(const TXTable& table, const TField& field);
// The physical name of the field bound to a field alias (10022 when none is).
QString XTableFieldName(const TXTable& table, const QString& alias);

// Whether the database of the alias is written through SQL statements; raises 10014 when the
// alias cannot be opened.
bool IsSQLDatabase(const QString& databaseAlias);

// Where the table's user settings are stored.
QString GetConfigDatName();

// Lets the common services reach the fields of extended tables by alias; the program calls
// it at start-up.
void InstallExtendedTables();
