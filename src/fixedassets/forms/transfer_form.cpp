/*
 * Builds a local OC_MOVE table filled with one card's rows, appends a new row for the operation
 * and opens the movement form on it, then writes later saves through to the server.
 * PrepareTransferForm fills the holder and attaches TransferFormAfterPost only once the copied
 * rows are in, so copying them back never starts a server write. From then on the holder's Written
 * and Id decide between INSERT and UPDATE. ReleaseTransferForm empties the holder and ends the use
 * of the moves table that the preparation began.
 */
#include "fixedassets/forms/transfer_form.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "commondb/id_service.h"
#include "fixedassets/forms/move_form_open.h"
#include "fixedassets/movements/move_fields.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

// For a TXTable the alias is first translated to the field's real name through the description; an
// alias the description lacks, or a plain data set, is looked up by the name as given. Null when
// neither finds it, so callers test the result.
TField* FieldByAlias(TDataSet& dataSet, const QString& alias)
{
    if (auto* x = dynamic_cast<TXTable*>(&dataSet))
        if (const TTblField* f = x->TblInfo().FindField(alias)) return dataSet.FindField(f->FieldName);
    return dataSet.FindField(alias);
}

// The stored fields of the description, in order, but the identifier.
std::vector<const TTblField*> StoredFields(const TTblInfo& info)
{
    // The pointers lead into info.Fields, so the description must outlive the returned list. ID is
    // left out because the INSERT binds it as NEW_ID and the UPDATE uses it only in its WHERE.
    std::vector<const TTblField*> out;
    for (const auto& f : info.Fields)
        if (f->Physical && f->ColumnKind == 0 && f->Alias.compare(L("ID"), Qt::CaseInsensitive) != 0) out.push_back(f.get());
    return out;
}

// The table goes before Com because ApplyTfInfo was handed a raw pointer to Com. Resetting Written
// and Id makes the first save of the next form an INSERT again.
void Clear(TTransferFormHolder& holder)
{
    holder.Table.reset();
    holder.Com.reset();
    holder.Written = false;
    holder.Id = 0;
}

}  // namespace

TTransferFormHolder& TransferFormHolder()
{
    static TTransferFormHolder holder;
    return holder;
}

// The steps build on each other: the empty local table is opened, the server's rows are copied in,
// the save hook is attached, and then the new row is filled from the card, the changed field and
// the operation's rules. EAbort ends it without a message, other standard exceptions are shown,
// and both clear the holder.
bool PrepareTransferForm(TTransferFormHolder& holder, TDataSet& card, TField& field)
{
    Clear(holder);
    UseOCMovesTable(L("OC_MOVE"), true);
    try {
        TWaitBox wait(QStringLiteral("Идет подготовка к открытию формы..."));
        holder.Com = std::make_unique<TTfCom>();
        holder.Table = std::make_unique<TXTable>();
        TXTable& table = *holder.Table;
        GetTfMan()->LoadInfo(L("OC_MOVE"), holder.Info);
        table.SetUseTempCargo(true);
        table.SetTblAlias(L("OC_MOVE"));
        TTfOC* oc = GetTfOC();
        if (oc) {
            // These lambdas keep the raw register pointer, so that object must outlive Com.
            holder.Com->OnCallLookup = [oc](TField& f) { OCRegisterLookup(*oc, f); };
            holder.Com->OnFieldValidate = [oc](TField& f) { OCRegisterFieldValidate(*oc, f); };
            holder.Com->OnFieldChange = [oc](TField& f) { OCRegisterFieldChange(*oc, f); };
            holder.Com->BeforeDelete = [oc](TDataSet& t) { OCRegisterBeforeDelete(*oc, t); };
            holder.Com->AfterDelete = [oc](TDataSet& t) { OCRegisterAfterDelete(*oc, t); };
        }
        ApplyTfInfo(table, holder.Info, holder.Com.get());
        MarkMoveFieldsTracked(nullptr, table);
        table.FPostInTransaction = false;
        table.Open();
        // The card's rows as the server holds them.
        const TTblInfo& info = table.TblInfo();
        // A second description, of the server's table: its database, physical name and server kind
        // build the query, while info describes the local copy.
        TTblInfo server;
        if (!GetTblMan()->GetTblInfo(L("OC_MOVE"), server)) throw Exception(QStringLiteral("Нет такой таблицы OC_MOVE"));
        const int kind = server.EffectiveServerKind();
        TField* codField = FieldByAlias(card, L("COD"));
        // A missing or null card code becomes 0, so the query then asks for the rows with COD 0.
        const int cod = codField && !codField->IsNull() ? int(codField->AsFloat()) : 0;
        TQuery q;
        q.DatabaseName = server.Database;
        q.SQL << L("SELECT * FROM ") + SqlIdentifier(server.PhysicalName, kind, true)
              << L("WHERE ") + SqlIdentifier(server.FieldNameByAlias(L("COD")), kind) + L(" = :COD");
        q.ParamByName(L("COD")).SetAsInteger(cod);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            table.Append();
            for (int i = 0; i < q.Fields().Count(); ++i) {
                TField& column = q.Fields()[i];
                // Columns are matched by name, so the result of SELECT * may hold columns the
                // local table lacks; those are skipped.
                if (TField* local = table.FindField(column.FieldName())) {
                    try {
                        SetFieldValue(*local, TMValue(&column), true);
                    } catch (const std::exception&) {
                        // A column the local copy cannot take is left out.
                    }
                }
            }
            PostWithoutEvents(table);
        }
        q.Close();
        // Saves of the new row reach the server from here on.
        TTransferFormHolder* h = &holder;
        // The lambda holds the holder's address, so the holder must stay in place as long as its
        // table does.
        table.XAfterPost = [h](TDataSet& rows) { TransferFormAfterPost(*h, rows); };
        table.Append();
        // The new row starts as the card's snapshot, so that it carries the card's code.
        if (auto* cardTable = dynamic_cast<TXTable*>(&card)) CardToMoveRow(cardTable->TblInfo(), card, info, table);
        // Copied on its own after the snapshot, so the card's INW wins over what CardToMoveRow put
        // there.
        TField* inw = FieldByAlias(card, L("INW"));
        if (TField* f = FieldByAlias(table, L("INW")); f && inw) SetFieldValue(*f, TMValue(inw), true);
        // The changed field counts as the department either by its own name or, in a TXTable, by
        // being the field behind the alias OTDEL. For another field the row keeps the snapshot
        // values.
        if (field.FieldName().compare(L("OTDEL"), Qt::CaseInsensitive) == 0 ||
            (dynamic_cast<TXTable*>(field.DataSet()) &&
             static_cast<TXTable*>(field.DataSet())->TblInfo().FieldNameByAlias(L("OTDEL")) == field.FieldName())) {
            if (TField* f = FieldByAlias(table, L("OPER_TYPE"))) SetFieldValue(*f, TMValue(QStringLiteral("ПЕРЕМ")), true);
            if (TField* f = FieldByAlias(table, L("OTDEL"))) SetFieldValue(*f, TMValue(field.AsString().trimmed()), true);
            // The department the asset leaves is the one the card had before the change.
            const QVariant before = field.OldValue();
            // A null old value leaves OTD_OLD as the snapshot set it.
            if (TField* f = FieldByAlias(table, L("OTD_OLD")); f && !before.isNull())
                SetFieldValue(*f, TMValue(before.toString().trimmed()), true);
        }
        // Runs after the fields above are set, so that it works on the row's final type and
        // departments; the operation code is applied last, on the normalised row.
        NormaliseMoveFields(table, info, true);
        if (TField* code = FieldByAlias(table, L("OPER_COD"))) {
            // A code the rules refuse leaves the row as normalised, without a message.
            QString message;
            try {
                ApplyMoveOperCode(code->IsNull() ? 0 : int(code->AsFloat()), table, info, message);
            } catch (const std::exception&) {
            }
        }
        wait.PopAll();
        OpenMoveScreenForm(table, true);
        return true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    Clear(holder);
    return false;
}

// Two try levels: the inner one rolls back whatever was thrown and passes it on, the outer one
// shows it, or stays silent for EAbort. Either way the function returns before the register's
// after-save work, which therefore runs only for a committed row.
void TransferFormAfterPost(TTransferFormHolder& holder, TDataSet& rows)
{
    auto* table = dynamic_cast<TXTable*>(&rows);
    if (!table) return;
    // The server's table, not the local copy's.
    TTblInfo info;
    if (!GetTblMan()->GetTblInfo(L("OC_MOVE"), info)) {
        ShowAppException(Exception(QStringLiteral("Нет такой таблицы OC_MOVE")));
        return;
    }
    const int kind = info.EffectiveServerKind();
    const QString idName = info.FieldNameByAlias(L("ID"));
    try {
        TXTransaction transaction(info.Database);
        transaction.Start();
        try {
            std::vector<TBoundValue> binds;
            QStringList columns, marks;
            QString set;
            // Each stored field present in the local row is written, changed or not. One without a
            // local field is skipped and keeps its server value on an UPDATE.
            for (const TTblField* f : StoredFields(info)) {
                TField* field = rows.FindField(f->FieldName);
                if (!field) continue;
                const QVariant value = field->IsNull() ? QVariant() : field->Value();
                if (holder.Written) {
                    AppendSetPair(*f, kind, value, set, binds);
                } else {
                    // The number is taken before the push, so names, columns and marks stay in
                    // step: three fields give :p0, :p1 and :p2, with no gap for a skipped field.
                    const QString name = L("p") + QString::number(binds.size());
                    columns << SqlIdentifier(f->FieldName, kind);
                    marks << L(":") + name;
                    binds.push_back({name, f->Kind, BlankForKind(f->Kind, value)});
                }
            }
            TQuery q;
            q.DatabaseName = info.Database;
            const QString physical = SqlIdentifier(info.PhysicalName, kind, true);
            if (!holder.Written) {
                // The identifier is fetched only for the first save; later saves reuse the one
                // kept in the holder.
                const int id = GetNewId(info.PhysicalName, info.Database, idName);
                q.SQL << L("INSERT INTO ") + physical << L("(") + SqlIdentifier(idName, kind) + L(", ") + columns.join(L(", ")) + L(")")
                      << L("VALUES (:NEW_ID, ") + marks.join(L(", ")) + L(")");
                BindValues(q, binds);
                q.ParamByName(L("NEW_ID")).SetAsInteger(id);
                q.ExecSQL();
                holder.Id = id;
            } else {
                q.SQL << L("UPDATE ") + physical << L(" SET ") + set << L("WHERE ") + SqlIdentifier(idName, kind) + L(" = :ROW_ID");
                BindValues(q, binds);
                q.ParamByName(L("ROW_ID")).SetAsInteger(holder.Id);
                q.ExecSQL();
            }
            transaction.Commit();
            // Set only after the commit: if the insert or the commit fails, Written stays false
            // and the next save inserts again under a fresh identifier.
            holder.Written = true;
        } catch (...) {
            transaction.Rollback();
            throw;
        }
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    // The transaction is already committed here, so an error in this step is shown but does not
    // take the row back.
    if (TTfOC* oc = GetTfOC()) {
        try {
            OCRegisterAfterPost(*oc, rows);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
}

// Destroys the table, so the form must be finished with it before this is called.
void ReleaseTransferForm(TTransferFormHolder& holder)
{
    Clear(holder);
    UseOCMovesTable(L("OC_MOVE"), false);
}

// The leading :: picks the free function, as the bare name would find this method. The result is
// dropped because a failure has already been reported there.
void TOCFormMoveOperations::PrepareTransferForm(TDataSet& table, TField& field)
{
    ::PrepareTransferForm(TransferFormHolder(), table, field);
}

void TOCFormMoveOperations::ReleaseTransferForm() { ::ReleaseTransferForm(TransferFormHolder()); }

