#include "tables/xtable.h"

#include "common/extended_tables.h"
#include "common/message_boxes.h"
#include "platform/db/db_error.h"
#include "platform/db/sql_dialect.h"
#include "tables/local_temp_copy.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable_calc_sql.h"
#include "tables/xtable_hooks.h"

#include "formula/evaluate.h"

QString GetConfigDatName() { return QStringLiteral("CONFIG.DAT"); }

namespace {

class XExtendedTables final : public ExtendedTables {
public:
    TField& FieldByAlias(TDataSet& table, const QString& alias) override
    {
        if (const auto* x = dynamic_cast<const TXTable*>(&table)) return x->FieldByAlias(alias);
        RaiseNoFieldAlias(table.Name, alias);
    }
    // Table forms register their controls when they stand.
    TDataSource* OwnerControlSource(TDataSet&) override { return nullptr; }
};

}  // namespace

void InstallExtendedTables()
{
    static XExtendedTables tables;
    SetExtendedTables(&tables);
}

namespace {

// The table's own before-post step, of a type of its own so that a handler put in its place
// can be told from it.
struct TOwnBeforePost {
    TXTable* table;
    void operator()(TDataSet&) const { table->DoBeforePost(); }
};

}  // namespace

TXTable::TXTable() : FSettingsStore(GetConfigDatName()), FTblInfo(std::make_unique<TTblInfo>())
{
    FTblInfo->OwnerTable = this;
    OnNewRecord = [this](TDataSet&) { DoOnNewRecord(); };
    BeforePost = TOwnBeforePost{this};
    AfterPost = [this](TDataSet&) { DoAfterPost(); };
    BeforeDelete = [this](TDataSet&) { DoBeforeDelete(); };
    AfterDelete = [this](TDataSet&) { DoAfterDelete(); };
}

TXTable::~TXTable()
{
    try {
        Close();
    } catch (...) {
        // A table that cannot close cleanly is still freed; the connection reports it.
    }
    if (FTempMode) {
        // A temporary copy whose write-back failed is dropped with the table that owns it.
        BeforeClose = nullptr;
        try {
            Close();
        } catch (...) {
        }
        BeforeClose = AfterClose = nullptr;
    }
    FreeFields();
    FCursor.reset();
}

void TXTable::SetTblAlias(const QString& alias) { LoadTblAlias(alias); }

void TXTable::LoadTblAlias(const QString& alias)
{
    Close();
    if (alias.isEmpty()) {
        TableName.clear();
        DatabaseName.clear();
        return;
    }
    // Read aside first: a failed read leaves the description the table had.
    TTblInfo fresh;
    GetTblMan()->ReadTblInfo(alias, fresh);
    SetTblInfo(fresh);
    SetIndexName(QString());
}

void TXTable::SetTblInfo(const TTblInfo& info)
{
    Close();
    if (&info != FTblInfo.get()) FTblInfo->Assign(info);
    FTblInfo->OwnerTable = this;
    FTblAlias = FTblInfo->Alias;
    DatabaseName = FTblInfo->Database;
    TableName = FTblInfo->PhysicalName;
    ApplyTableType();
    FOrders.LoadFromIndexes(*FTblInfo);
}

// The SQL kinds keep the type that was set.
void TXTable::ApplyTableType()
{
    switch (FTblInfo->ServerKind) {
    case TblServer::Paradox: TableType = ttParadox; break;
    case TblServer::Dbase:
    case TblServer::FoxPro: TableType = ttDBase; break;
    default: break;
    }
}

void TXTable::ShowError(const QString& message) const
{
    ErrorBox(TblTextOf(TblText::ManagerCaption), AddTableToMessage(FTblAlias, message), true);
}

void TXTable::OpenFailed(const QString& reason)
{
    throw EXTableError(FTblAlias, QStringList{FTblAlias, reason}, TblMsg::CannotOpen);
}

std::shared_ptr<TRowStore> TXTable::OpenCursor()
{
    // A new order or range reads the rows again over the fields of this opening.
    if (FFieldsBuilt) {
        // The rows are read afresh, and so are the looked-up values they show.
        for (const auto& [key, calc] : FSqlLookups) calc->ForgetResults();
        return TTable::OpenCursor();
    }
    if (FUseTempCargo) return OpenLocalTempTable();
    return OpenByDescription();
}

void TXTable::CloseCursor()
{
    TTable::CloseCursor();
    if (State() != dsInactive) return;
    FreeFields();
    if (FUseTempCargo && !FExternalCursor) {
        // Cursors that share the rows (a grid's reader) read them from the copy's database:
        // they are told the table closed, and let the rows go, before the copy goes.
        DataEvent(deUpdateState);
        if (FKeepLocalCopy && FCursor) TLocalTempCopy::PutAside(std::move(FCursor));
        ReleaseLocalCopy();
    }
}

std::shared_ptr<TRowStore> TXTable::ReadPhysicalTable()
{
    try {
        return TTable::OpenCursor();
    } catch (const EDatabaseError& e) {
        TTable::CloseCursor();
        if (!GetXTableHooks().OfferCreate(*this, e)) OpenFailed(e.Message());
    }
    try {
        return TTable::OpenCursor();
    } catch (const EDatabaseError& e) {
        TTable::CloseCursor();
        OpenFailed(e.Message());
    }
}

std::shared_ptr<TRowStore> TXTable::OpenByDescription()
{
    if (FTblAlias.isEmpty()) throw EXTableError(QString(), TblMsg::NoTableAlias);
    // The physical name goes into the statements that read the table: one that is no
    // identifier is refused before anything reaches the server.
    try {
        CheckSqlIdentifier(TableName, true);
    } catch (const EDatabaseError& e) {
        OpenFailed(e.Message());
    }
    ApplyTableType();
    // A keyed row is written by its key and the old values of the fields the edit changed,
    // so that one user's post never overwrites what another changed meanwhile.
    if (TableType != ttDBase && UpdateMode == upWhereAll) {
        for (const auto& index : FTblInfo->Indexes) {
            if (index->Primary) {
                UpdateMode = upWhereChanged;
                break;
            }
        }
    }
    std::shared_ptr<TRowStore> store = ReadPhysicalTable();
    try {
        QStringList differences;
        CreateFields(differences);
        if (!differences.isEmpty()) {
            // The table is let go first, so that it can be changed.
            FreeFields();
            store.reset();
            TTable::CloseCursor();
            if (!GetXTableHooks().ResolveDifferences(*this, differences)) OpenFailed(TblString(TblMsg::BadStructure));
            // The table was changed to match: read it again and build the fields anew; what
            // still differs is not asked about twice.
            TableName = FTblInfo->PhysicalName;
            try {
                store = TTable::OpenCursor();
            } catch (const EDatabaseError& e) {
                OpenFailed(e.Message());
            }
            CreateFields(differences);
        }
        CheckIndexes();
        FinishOpening(store, [this] {
            try {
                return TTable::OpenCursor();
            } catch (const EDatabaseError& e) {
                OpenFailed(e.Message());
            }
        });
    } catch (...) {
        store.reset();
        FreeFields();
        TTable::CloseCursor();
        throw;
    }
    FFieldsBuilt = true;
    // An order is chosen again over the fields of this opening.
    FOrders.CurrentOrder = nullptr;
    return store;
}

void TXTable::FinishOpening(std::shared_ptr<TRowStore>& store, const std::function<std::shared_ptr<TRowStore>()>& read)
{
    BindFilters();
    // The stored filter's SQL needs its fields: once they stand, the rows are asked for
    // again with it.
    if (ServerFilterCondition() != FSentFilterSql) {
        store.reset();
        store = read();
    }
    GetXTableHooks().InstallErrorHandlers(*this);
}

void TXTable::CheckIndexes()
{
    auto match = [this] {
        int present = 0;
        for (int i = FTblInfo->Indexes.Count() - 1; i >= 0; --i) {
            TTblIndex& index = *FTblInfo->Indexes.GetItem(i);
            index.Present = false;
            for (int d = 0; d < IndexDefs().Count(); ++d) {
                if (FTblInfo->IndexMatchesDef(index, IndexDefs().Items(d))) {
                    index.Present = true;
                    index.BuildKeyFields(*FTblInfo);
                    ++present;
                    break;
                }
            }
        }
        return present;
    };
    // The opening has just read the indexes with the fields.
    const int present = match();
    if (present == FTblInfo->Indexes.Count()) return;
    const int mode = FTblInfo->IndexCreateMode;
    if (mode == 0 || mode == 2) {
        for (const auto& index : FTblInfo->Indexes) {
            if (!index->Present && index->NoOpenWithoutIndex)
                throw EXTableError(FTblAlias, TblTextOf(TblText::MissingIndex) + QLatin1Char('"') + index->Caption +
                                                  QStringLiteral("\"."));
        }
        return;
    }
    // Indexes still missing after the creation are accepted.
    if (GetXTableHooks().CreateMissingIndexes(*this)) {
        UpdateIndexDefs();
        match();
    }
}

bool TXTable::OwnBeforePost() const
{
    const TOwnBeforePost* own = BeforePost.target<TOwnBeforePost>();
    return own && own->table == this;
}
