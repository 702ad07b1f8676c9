#pragma once
// TTempCargo: a local temporary copy of a server table serving a table form's component. The
// copy switches the component's table to a local copy of its description, fills it from the
// server with one query and reloads it on the user's refresh, on a period or branch change
// and on request, returning to the record the user was on. Application units derive their
// per-form state from it.

#include "platform/db/dataset.h"
#include "tables/xtable_sql_save.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class KCargoReader;
class QObject;
class TCargoStatusBar;
class TRestrictInfo;
class TTblInfo;
class TTfCom;
class TXTable;

class TTempCargo {
public:
    // Reads "kfg_CachNoLock"; a failure to read it is shown and the copy still made.
    TTempCargo();
    TTempCargo(const TTempCargo&) = delete;
    TTempCargo& operator=(const TTempCargo&) = delete;
    // Stops a loader and gives the table its BeforeClose back.
    virtual ~TTempCargo();

    bool AutoIncKey = false;     // the first field numbers itself on the server
    bool UseFormFilter = false;  // the table's filter is part of the load condition
    bool LoadOnCreate = true;
    // The window reloads the copy as soon as it shows (a tree choosing its start branch): the
    // load at creation waits for the next turn of the event loop, and any reload before that
    // takes its place.
    bool DeferCreationLoad = false;
    bool CachesTree = false;
    QString ExtraWhere;          // the application's own condition, joined with " AND "
    // The values of ExtraWhere's parameters, bound by name into every reload.
    std::vector<std::pair<QString, QVariant>> ExtraValues;
    TXTable* Table = nullptr;    // not owned
    // A null value written to the server: the handler may give a value or one of the server's
    // functions in its place (never SQL text).
    TOnNullValue OnNullValue;
    std::function<void()> OnBeforeReload;
    bool Background = false;
    bool HookedClose = false;
    // Empty: one query without order; "1" ascending, "2" descending, "3" descending and the
    // last record current after the next reload (then "2"); anything else the bare fields.
    QString SortMode;
    // The split of a load around the current record, rebuilt by every reload; the values of
    // the index fields are bound as :S0, :S1, ... (SplitValues), never written into the text.
    // The rows before are split in two: those below the values, and those with a NULL where
    // a field may hold one (empty when none may).
    QString WhereBefore;
    QString WhereBeforeNulls;
    QString WhereAfter;
    QString WhereEqual;
    std::vector<QVariant> SplitValues;
    // The values of the form's filter in the load condition, bound by name (FLT1, FLT2, ...).
    std::vector<std::pair<QString, QVariant>> FilterValues;
    // The running or finished background loader.
    std::unique_ptr<KCargoReader> Reader;
    // A loader stopped before its end wrote rows the table's cursor has not read.
    bool CursorBehind = false;
    // Given to each loader: called on its thread before each of its batches (0 the first).
    std::function<void(int batch)> BeforeBatch;
    // The status line of the window; a window gone leaves a bar that shows nothing.
    std::shared_ptr<TCargoStatusBar> StatusBar;
    TDataSetNotify SavedBeforeClose;
    bool NoLock = true;
    TTfCom* Com = nullptr;  // the component attached to, not owned

    // Binds the copy to the component's table before it opens.
    virtual void Attach(TTfCom& com);
    // The component's OnFormCreate: the table now mirrors the server; with LoadOnCreate the
    // copy is loaded.
    virtual void FormCreated(TTfCom& com);
    // The table's part of Attach: the local copy switched on, the auto-increment key taken
    // as a plain number, string sizes as the server has them, the hooks.
    void AttachTable(TXTable& table);
    // Rebuilds the copy from the server; null takes the table's own restriction. False after
    // a shown failure, or with a warning when the table is no local copy.
    bool TempReload(const TRestrictInfo* restriction);
    void ReloadNow();
    // A deferred creation load not yet replaced by a reload.
    bool LoadPending() const { return loadPending_; }
    // Stops and deletes the loader, waiting for it; with clearStatus its status text stays.
    void StopReader(bool clearStatus);
    // Opens the load of `lines` (the load query; `where` when it holds a WHERE) on the
    // server, takes the first rows of each of its queries into the copy at once and leaves
    // the rest to a background loader; true when a query returned rows.
    bool StartReader(const QStringList& lines, bool where);
    // The table's hooks: a posted record written to the server before the copy keeps it, a
    // deleted one deleted there first; a refusal raises and the copy stays as it was.
    void WriteBack();
    void DeleteOnServer();
    // The refresh command; a locked form is not refreshed.
    void RefreshClick(QObject* sender);
    void TableBeforeClose(TDataSet& dataSet);

    // The table's current index fields: IndexFieldNames, else the description's index named
    // by IndexName, else its primary index; empty when none.
    static QString CurrentIndexFields(TXTable& table);
    // Which of `fields` hold no NULL: marked so in the description, among `declared` (what the
    // server declares NOT NULL), or of the primary index where the server's primary key is a
    // constraint that admits no NULL (not SQLite's unique index).
    static std::vector<bool> NotNullFields(const TTblInfo& info, const QStringList& fields,
                                           const QStringList& declared = {});
    // The columns of the table the server declares NOT NULL or numbers itself (its catalogue,
    // kept per connection while the schema stays the same).
    static QStringList DeclaredNotNull(const TTblInfo& info);
    // The split conditions of the index fields (at most 9) and their values. A field marked
    // in `notNull` holds no NULL, so its NULL rows need no condition (WhereBeforeNulls) of
    // their own; the rows before a value are read by the server's index from the value on.
    void BuildSplit(const QStringList& fields, const QVariantList& values, int serverKind,
                    const std::vector<bool>& notNull = {});
    // The form's filter as a condition of the server (FilterValues hold its values): the
    // table's filter text, read as the filter reads it, and its code filters.
    QString FormFilterSql();
    // The value of a parameter of a load query: a split value or one of the filter's.
    QVariant LoadParam(const QString& name) const;
    // The lines of the load query for the restriction in use and the filter condition.
    QStringList LoadQuery(const TRestrictInfo* restriction, const QString& filter, bool* where = nullptr) const;
    // Rows the background loader takes at once from each of its queries.
    static constexpr int kFirstRows = 50;

private:
    bool loadPending_ = false;
    // Carries the deferred load; goes with the copy, and the load with it.
    std::unique_ptr<QObject> deferral_;
};

// Deletes a copy; as the component's OnDestroy, the copy in its slot.
void FreeTempCargo(TTempCargo* copy);
void FreeTempCargo(TTfCom& sender);
// The name of a new temporary connection of a load: "TMP_CARGO_" and a number no other
// connection of the process has had.
QString TempCargoConnectionName();
