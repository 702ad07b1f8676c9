#include "documents/ree_posting.h"

#include "accounting/gx_entry_services.h"
#include "accounting/lock_oper.h"
#include "accounting/post_doc.h"
#include "accounting/prov_dok_action.h"
#include "common/choice.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/table_state.h"
#include "configdb/config_db.h"
#include "documents/doc_save_info.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "screenforms/doc_sums.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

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
                Edit(table);
                nomField->SetAsInteger(prov.Nom);
                if (nomProvField) nomProvField->SetAsInteger(prov.NomProv);
                table.Post();
                RefreshOtherReeForms(table);
            } catch (const std::exception& e) {
                wait.PopAll();
                WarningBox(caption, T(ReePostingText::MarkFailed) + ExceptionText(e));
                Unmark(table);
            }
        } else if (nomField->AsInteger() != prov.Nom) {
            Unmark(table);
        }
        prov.Locks.Unlock(1, QString());
        return;
    }

    TMasOb doc;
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
            Edit(table);
            nomField->SetAsInteger(nom);
            if (nomProvField) nomProvField->SetAsInteger(nomProv);
            for (const char* name : {"DOC@V_DBT", "DOC@C_KRT"})
                if (TMesto* place = Place(doc, QLatin1String(name)); place && !place->FieldName.trimmed().isEmpty())
                    doc.StoreToField(*place);
            table.Post();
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
