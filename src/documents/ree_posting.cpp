#include "documents/ree_posting.h"

#include "accounting/gx_entry_services.h"
#include "accounting/lock_oper.h"
#include "accounting/post_doc.h"
#include "accounting/prov_dok_action.h"
#include "common/choice.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/table_state.h"
#include "configdb/config_db.h"
#include "documents/doc_reread.h"
#include "documents/doc_save_info.h"
#include "documents/ree_guards.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "screenforms/doc_sums.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <utility>
#include <vector>

namespace {

// The register's field of an alias, or null when its description has none: a register
// need not carry the operation's line number or a currency.
TField* FieldOfAlias(TXTable& table, const char* alias)
{
    const TTblField* f = table.TblInfo().FindField(QLatin1String(alias));
    return f ? table.FindField(f->FieldName) : nullptr;
}

TMesto* Place(TMasOb& array, const QString& name)
{
    const int saved = array.GetPos();
    TMesto* place = array.FindMesto(name);
    array.SetPos(saved);
    return place;
}

// The operation goes to the currency journal when the installation has one and asks for it.
bool CurrencyJournal()
{
    if (!GetTfMan()->FindItem(QStringLiteral("G_X_V"))) return false;
    int value = 0;
    if (TConfigDB* db = GetConfigDB()) {
        try {
            db->GetInt(QStringLiteral("kfg_val_gxdok"), value, 0);
        } catch (const std::exception&) {
            value = 0;
        }
    }
    return value != 0;
}

// The document's row as the database held it when the posting was decided: the copy the
// decision read by DOC@ID, when the register was browsing a row.
TDataSet* ReReadCopy(TDelProv& prov)
{
    TQuery* copy = prov.DocQuery.get();
    return copy && copy->Active() && !copy->IsEmpty() ? copy : nullptr;
}

// The common places of the table's fields, loaded from the re-read copy and bound to the
// table: storing them writes the row as the database holds it.
void LoadFromCopy(TMasOb& places, TXTable& table, TDataSet& copy)
{
    places.Build(table.TblInfo(), TMasOb::mbDataPlaces | TMasOb::mbNoRegister);
    places.ClearValues();
    places.LoadFromTable(&table.TblInfo(), &copy);
    places.SetDataSet(&table);
}

// Before the row takes the copy's values, it is read again as the database holds it, so that the
// table's check of a row changed by another user finds nothing stale; the row must still be the
// document's.
void BringRowUpToDate(TXTable& table, TDataSet& copy)
{
    TField* id = table.FieldByArrayElement(QStringLiteral("DOC@ID"), TXTable::erSilent);
    if (!id) return;
    const int wanted = FieldIntValue(copy.FieldByName(id->FieldName()));
    if (table.State() == dsEdit || table.State() == dsInsert) table.Cancel();
    ReReadDocument(table, nullptr, false);
    if (table.IsEmpty() || id->IsNull() || FieldIntValue(*id) != wanted) throw Exception(T(DocReReadText::NotFound));
    // A local copy still shows what it read: its row takes the database's values, in the copy
    // alone, so that its write-back finds the row as the server holds it.
    if (table.FUseTempCargo && ReReadRowById(table) != 0) {
        std::vector<std::pair<QString, TMValue>> stored;
        for (const auto& d : table.TblInfo().Fields) {
            if (!d->Field || d->Field->DataSet() != &table || d->ColumnKind != 0) continue;
            if (TField* f = copy.FindField(d->FieldName)) stored.emplace_back(d->FieldName, TMValue(f));
        }
        ShowWrittenRow(table, stored);
    }
}

// The place of the table's field, or null.
TMesto* PlaceOfField(TMasOb& places, const TField* field)
{
    return field ? places.FindByField(field->FieldName()) : nullptr;
}

// The mark through the places: the place of the field takes the value, else the field itself.
void SetMark(TMasOb& places, TField* field, qint32 value)
{
    if (!field) return;
    if (TMesto* place = PlaceOfField(places, field))
        place->SetValue(TMValue(int(value)));
    else
        field->SetAsInteger(value);
}

void Edit(TXTable& table)
{
    if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
}

void Unmark(TXTable& table)
{
    try {
        if (table.State() == dsEdit || table.State() == dsInsert) table.Cancel();
        if (table.State() == dsBrowse && !table.IsEmpty()) table.RefreshRecord();
    } catch (const std::exception&) {
    }
}

}  // namespace

void RefreshOtherReeForms(TXTable& table) { RefreshTableForms(table.TblAlias(), &table); }

void PostDocuments(TXTable& table, int kind, TDokSaveInfo* context, QStringList* marks, const QString& keyName)
{
    const QString caption = T(ReePostingText::Caption);
    TTblInfo gx;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    TField* nomField = FieldOfAlias(table, "NOM");
    if (!nomField) {
        WarningBox(caption, T(ReePostingText::NoNom));
        return;
    }
    TField* nomProvField = FieldOfAlias(table, "NOM_PROV");
    if (table.State() == dsEdit || table.State() == dsInsert) table.Post();
    if (table.State() != dsBrowse || table.IsEmpty()) return;
    TSaveArea area(table);  // the table's index, filter, range and row, put back at the end

    if (!context) {
        const bool marked = marks && !marks->isEmpty();
        if (marked || table.Conds.Filter.HasConditions()) {
            const QString items = T(ReePostingText::OneDoc) + u'\n' + T(ReePostingText::AllDocs) +
                                  T(marked ? ReePostingText::Marked : ReePostingText::Filtered);
            const int chosen = AskChoice(caption, QStringLiteral("Что будем делать?"), items, 1);
            if (chosen < 0) return;
            if (chosen == 1) {
                PostDocsBatch(gx, table, marked ? marks : nullptr, keyName);
                return;
            }
        }
    }

    TWaitBox wait(T(ReePostingText::Preparing));
    TDelProv prov(kind);
    if (context && context->DocLock && !context->DocLock->Guid.isEmpty()) {
        prov.Locks.SharedGuid = context->DocLock->Guid;
        prov.Locks.PassGuid = true;
    }
    // The decision is taken before anything is written; the old operation is removed only
    // inside the new one's write.
    const int decision = ProvDokAction(prov, pdPost, gx, &table, &wait, true);
    if (decision == 2) return;

    if (decision == 1) {
        bool currency = false;
        if (TField* val = FieldOfAlias(table, "VALCOD"))
            currency = !val->AsString().trimmed().isEmpty();
        if (ShowProvForm(prov, gx, &wait, &table, currency)) {
            wait.Push(T(ReePostingText::Marking));
            try {
                TDataSet* copy = ReReadCopy(prov);
                if (copy) BringRowUpToDate(table, *copy);
                Edit(table);
                if (copy) {
                    // The row is written as the database holds it, with the operation's mark.
                    TMasOb row;
                    LoadFromCopy(row, table, *copy);
                    SetMark(row, nomField, prov.Nom);
                    if (nomProvField) SetMark(row, nomProvField, prov.NomProv);
                    row.StoreToTable();
                } else {
                    nomField->SetAsInteger(prov.Nom);
                    if (nomProvField) nomProvField->SetAsInteger(prov.NomProv);
                    table.Post();
                }
                RefreshOtherReeForms(table);
            } catch (const std::exception& e) {
                wait.PopAll();
                WarningBox(caption, T(ReePostingText::MarkFailed) + ExceptionText(e));
                Unmark(table);
            }
        } else if (TField* docNom = table.FieldByArrayElement(QStringLiteral("DOC@NOM"), TXTable::erSilent);
                   docNom && docNom->AsInteger() != prov.Nom) {
            // Someone else posted or unposted it meanwhile: the row shows what the database holds.
            if (table.State() == dsEdit || table.State() == dsInsert) table.Cancel();
            ReReadDocument(table, nullptr, false);
        }
        prov.Locks.Unlock(1, QString());
        return;
    }

    // The document as the database holds it, when the decision read it again: a change another
    // user stored since the register read its row is posted, and kept by the mark.
    TDataSet* copy = ReReadCopy(prov);
    TMasOb doc;
    if (copy)
        LoadFromCopy(doc, table, *copy);
    else
        BuildDocPlaces(doc, table);
    CompleteDocSums(doc);
    prov.Locks.Add(new TLockOper(QStringLiteral("PROV_DOK"), caption, &doc));
    if (!prov.Locks.Lock(&doc)) {
        prov.Locks.Unlock(0, QString());
        return;
    }
    const bool repost = decision == 6;
    QString markError;
    // Inside the journal write's transaction: the old operation goes and the row takes the new
    // one's number, or nothing of the three stays.
    const TDocMarkStep mark = [&](TGX_Class&, qint32 nom, qint32 nomProv) {
        markError.clear();
        try {
            if (repost) {
                wait.SetText(T(ReePostingText::DeletingOld));
                DeleteProv(gx, prov);
            }
            wait.SetText(T(ReePostingText::Marking));
            if (copy) BringRowUpToDate(table, *copy);
            Edit(table);
            if (copy) {
                SetMark(doc, nomField, nom);
                if (nomProvField) SetMark(doc, nomProvField, nomProv);
                doc.StoreToTable();
            } else {
                nomField->SetAsInteger(nom);
                if (nomProvField) nomProvField->SetAsInteger(nomProv);
                for (const char* name : {"DOC@V_DBT", "DOC@C_KRT"})
                    if (TMesto* place = Place(doc, QLatin1String(name)); place && !place->FieldName.trimmed().isEmpty())
                        doc.StoreToField(*place);
                table.Post();
            }
        } catch (const std::exception& e) {
            markError = ExceptionText(e);
            throw Exception(markError);
        }
    };
    QString code;
    qint32 written = 0;
    try {
        written = PostDocByOper(gx, &wait, &code, CurrencyJournal() ? pdCurrency : 0, &doc, caption, mark);
    } catch (const std::exception& e) {
        if (markError.isEmpty()) {
            Unmark(table);
            prov.Locks.Unlock(0, QString());
            throw;
        }
    }
    if (!markError.isEmpty()) {
        wait.PopAll();
        WarningBox(caption, T(ReePostingText::MarkFailed) + markError);
        Unmark(table);
        prov.Locks.Unlock(0, QString());
        return;
    }
    if (written != 0) {
        RefreshOtherReeForms(table);
        prov.Locks.Unlock(1, T(ReePostingText::MarkMayBeLost));
        return;
    }
    Unmark(table);
    prov.Locks.Unlock(1, QString());
}

void DeleteDocPosting(TXTable& table, int kind)
{
    TWaitBox wait(T(ReePostingText::Deleting));
    TDelProv prov(kind);
    TTblInfo gx;
    ProvDokAction(prov, pdCancel, gx, &table, &wait);
}
