/*
 * Holds the state of an open document form and takes it through locking, storing and closing.
 * Store checks a changed number, writes the row while the posting schemes are open, then runs the
 * lock, text, refresh and link steps, whose errors no longer undo it. The number, date and basis
 * remembered at opening are what later values are compared with, and a successful store moves them
 * forward. CheckOsnChange leaves its finding in OsnChanged during the store and FixOsnLinks
 * consumes it afterwards, so they must run in that order.
 */
#include "documents/doc_save_info.h"

#include "accounting/lock_oper.h"
#include "commondb/commondb_seams.h"
#include "common/app_exception.h"
#include "common/prompts.h"
#include "configdb/config_db.h"
#include "documents/doc_print.h"
#include "documents/doc_texts.h"
#include "documents/mirrors_lord.h"
#include "documents/osn_params.h"
#include "platform/base/exception.h"
#include "tableforms/doc_services.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

namespace {

const QString kLockedComment = QStringLiteral("Данные в документе могли измениться");
const QString kAskNew = QStringLiteral("Сохранить документ в реестре?");
const QString kAskChanged = QStringLiteral("Сохранить измененный документ?");
const QString kDeleteAttached = QStringLiteral("Удалить файлы, присоединенные к документу после открытия формы?");
const QString kViewOnly = QStringLiteral(
    "Документ сохранен, но его редактирует другой пользователь: форма открыта только для просмотра.");

TDocLinkServices& DefaultLinks()
{
    static TDocLinkServices links;
    return links;
}
// Null means the default services; the pointer is not owned, so the installer keeps its object
// alive while it is set.
TDocLinkServices* g_links = nullptr;

// Looks a place up and puts the array's position back, so a caller walking the array is not thrown
// off its place.
TMesto* Find(TMasOb& array, const QString& name)
{
    const int saved = array.GetPos();
    TMesto* place = array.FindMesto(name);
    array.SetPos(saved);
    return place;
}

// A missing place reads as 0, the same as a place that holds 0.
int IntOf(TMasOb& array, const QString& name)
{
    TMesto* place = Find(array, name);
    return place ? place->Value.AsInteger() : 0;
}

// Shows a failure that must not stop the caller; an EAbort stays silent.
void Warn(const std::exception& e)
{
    const auto* ex = dynamic_cast<const Exception*>(&e);
    if (dynamic_cast<const EAbort*>(&e)) return;
    GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), ex ? ex->Message() : QString::fromUtf8(e.what()), mbOK,
                         mrOk);
}

}  // namespace

void TDocLinkServices::UpdateSlaveDocLinks(int, int, int) {}
void TDocLinkServices::FixOsnLinks(TMasOb&, bool, bool) {}

TDocLinkServices& GetDocLinkServices() { return g_links ? *g_links : DefaultLinks(); }
TDocLinkServices* SetDocLinkServices(TDocLinkServices* services)
{
    // The previous pointer goes back to the caller, null if the default was in use, so it can be
    // restored later.
    TDocLinkServices* old = g_links;
    g_links = services;
    return old;
}

TDokSaveInfo::TDokSaveInfo(TTfInfo* description) : Description(description) {}

TDokSaveInfo::~TDokSaveInfo()
{
    // The Unlock error is shown here because an exception must not leave a destructor. The comment
    // about changed data is passed only when this form stored something.
    if (DocLock) {
        try {
            DocLock->Unlock(1, Saved ? kLockedComment : QString());
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
}

bool TDokSaveInfo::Lock(TMasOb& array, bool forViewing)
{
    // The lock object is made once; later calls return true without locking again, which lets
    // Store call this after each save.
    if (DocLock) return true;
    DocLock = forViewing ? std::make_unique<TLockOper>(QStringLiteral("VIEW_DOK"), QStringLiteral("Просмотр документа"))
                         : std::make_unique<TLockOper>(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
    return DocLock->Lock(&array);
}

bool TDokSaveInfo::Store(TDokStoreRequest& request)
{
    if (!request.Array) {
        request.Ok = false;
        return false;
    }
    TMasOb& form = *request.Array;
    TMirrorsLord* lord = nullptr;
    bool stored = false;
    try {
        // The number check works on a copy of the array, so a number it replaces has to be carried
        // into the form separately below.
        TMasOb copy(form);
        TMesto* nom = Find(copy, QStringLiteral("DOC@NOM_D"));
        TMesto* date = Find(copy, QStringLiteral("DOC@DATA_D"));
        if (nom && date) {
            QString number = nom->Value.AsText();
            // A document whose number and date are as remembered skips the check. Opened as "15"
            // and still "15" on the same date, it goes straight to the store; "16", or another
            // date, is checked against the remembered number.
            if (number != NomAtOpening || date->Value.AsText() != DateAtOpening) {
                request.Ok = GetDocServices().CheckDocNumber(copy, number, 1, NomAtOpening, 1);
                // A number the check replaced goes into the document and is shown.
                if (request.Ok && number != nom->Value.AsText()) {
                    nom->SetValue(TMValue(number));
                    if (TMesto* own = Find(form, QStringLiteral("DOC@NOM_D"))) own->SetValue(TMValue(number));
                }
            }
        }
        // Ok is input as well as output: a caller that passes false, or a refused number, gets
        // nothing written.
        if (request.Ok) {
            if (request.WithSchemes) {
                lord = new TMirrorsLord(&form, QStringLiteral("BE"), true, true);
                lord->Start();
            }
            form.StoreToTable();
            // Places still marked as changed after StoreToTable mean the row was not stored; the
            // schemes are then cancelled and false is returned without an exception.
            request.Ok = form.Changed == 0;
            if (request.Ok) {
                // This has to come before Finish, so that the links re-saved for a changed basis
                // belong to the same transaction as the row.
                CheckOsnChange(form);
                if (lord) {
                    // The pointer is cleared before the call, so if Finish throws, the handler
                    // below does not call Cancel on the same object.
                    TMirrorsLord* finishing = lord;
                    lord = nullptr;
                    finishing->Finish();
                }
                stored = true;
            } else if (lord) {
                TMirrorsLord* cancelling = lord;
                lord = nullptr;
                cancelling->Cancel();
            }
        }
    } catch (const std::exception& e) {
        if (lord) {
            TMirrorsLord* cancelling = lord;
            lord = nullptr;
            // An error from Cancel is swallowed so that the one shown is the error that made the
            // store fail.
            try {
                cancelling->Cancel();
            } catch (const std::exception&) {
            }
        }
        // The row stays in edit with what was typed; the form is open.
        ShowAppException(e);
        request.Ok = false;
        return false;
    }
    if (!stored) return request.Ok = false;

    // After the commit: the document is stored whatever happens below; each step is shown as a
    // warning and the store succeeds.
    Saved = true;
    // Remembered before NewDoc is cleared, because only a document that was new until now can turn
    // view-only when its lock is refused.
    const bool wasNew = NewDoc;
    NewDoc = false;
    try {
        const bool held = Lock(form, false);
        if (wasNew && !held) {
            ViewOnly = true;
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), kViewOnly, mbOK, mrOk);
            if (OnViewOnly) OnViewOnly();
        }
    } catch (const std::exception& e) {
        Warn(e);
    }
    // Needs no try of its own, since SyncTexts shows its errors itself.
    SyncTexts(true, form);
    TMesto* nom = Find(form, QStringLiteral("DOC@NOM_D"));
    TMesto* date = Find(form, QStringLiteral("DOC@DATA_D"));
    // The stored number and date become the new basis of comparison, so the next store does not
    // check them again unless they change.
    if (nom && date) {
        NomAtOpening = nom->Value.AsText();
        DateAtOpening = date->Value.AsText();
    }
    try {
        if (auto* table = dynamic_cast<TXTable*>(form.GetDataSet())) RefreshTableForms(table->TblAlias(), table);
    } catch (const std::exception& e) {
        Warn(e);
    }
    try {
        FixOsnLinks(form);
    } catch (const std::exception& e) {
        Warn(e);
    }
    return request.Ok = true;
}

// Returns whether the form may close. An unmodified form only runs its Valid actions; a modified
// one is stored, kept open or closed without storing.
bool TDokSaveInfo::CloseQuery(TDokCloseForm& form, TDokCloseRequest& request)
{
    if (!form.Modified()) {
        form.Apply(false);
        return request.MayClose;
    }
    // Success is judged by the form no longer being modified, so a store that failed keeps the
    // form open.
    auto store = [&] {
        form.Apply(true);
        request.MayClose = !form.Modified();
    };
    if (request.Store) {
        store();
        return request.MayClose;
    }
    bool ask = true;
    // Without a configuration, or when the setting cannot be read, the user is asked.
    if (TConfigDB* db = GetConfigDB()) {
        try {
            if (!db->GetBool(QStringLiteral("cfg_CloseSForm"), ask, 3)) ask = true;
        } catch (const std::exception&) {
            ask = true;
        }
    }
    if (ask) {
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, form.Caption, NewDoc ? kAskNew : kAskChanged,
                                                mbYes | mbNo | mbCancel, mrYes);
        if (answer == mrCancel) {
            request.MayClose = false;
            return false;
        }
        if (answer == mrYes) {
            store();
            return request.MayClose;
        }
    }
    // Reached by the answer No and also when the setting turns the question off: nothing is
    // stored, and the texts attached since the last store are withdrawn.
    form.Apply(false);
    if (form.Places) SyncTexts(false, *form.Places);
    return request.MayClose;
}

void TDokSaveInfo::Print(TMasOb& array)
{
    if (!Description) return;
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    if (!table) return;
    Printed = PrintDocument(*Description, *table, 1);
}

void TDokSaveInfo::SyncTexts(bool keep, TMasOb& array)
{
    // Registrations are keyed by type, number and identifier, so a document without a type, or
    // with a blank or "0" number, has nothing to bring in line. With keep set, the remembered
    // names follow the places; without it, names that appeared in the places are undone.
    try {
        TMesto* typ = Find(array, QStringLiteral("DOC@TYP_D"));
        TMesto* nom = Find(array, QStringLiteral("DOC@NOM_D"));
        if (!typ || !nom || typ->Value.AsInteger() == 0 || nom->Value.AsText().trimmed().isEmpty() ||
            nom->Value.AsText().trimmed() == QStringLiteral("0"))
            return;
        const int id = IntOf(array, QStringLiteral("DOC@ID"));
        const int type = typ->Value.AsInteger();
        const QString number = nom->Value.AsText();
        if (keep) {
            QStringList deleteFiles, deleteRows, registerTexts;
            for (auto& t : Texts) {
                // Names are compared without case. If "a.doc" became "b.doc", the file "a.doc" is
                // deleted. If the name stayed and the number went from 5 to 7, only its row under
                // 5 goes and it is registered again under 7.
                const QString current = t->Place->Value.AsText();
                if (current.compare(t->Text, Qt::CaseInsensitive) != 0) {
                    if (!t->Text.trimmed().isEmpty()) deleteFiles << t->Text;
                    t->Text = current;
                } else if (number != TextNumber && !t->Text.trimmed().isEmpty()) {
                    deleteRows << t->Text;
                }
                if (!t->Text.trimmed().isEmpty() && number != TextNumber) registerTexts << t->Text;
            }
            // Both deletions need the old TextNumber, so it may be replaced only after them and
            // before the new registration.
            if (!deleteFiles.isEmpty()) DeleteDocTexts(type, TextNumber, id, deleteFiles, false);
            if (!deleteRows.isEmpty()) DeleteDocTextRows(type, TextNumber, id, deleteRows);
            TextNumber = number;
            if (!registerTexts.isEmpty()) SaveDocText(type, TextNumber, id, registerTexts);
            return;
        }
        QStringList attached;
        for (auto& t : Texts) {
            const QString current = t->Place->Value.AsText();
            if (!current.trimmed().isEmpty() && current.compare(t->Text, Qt::CaseInsensitive) != 0) attached << current;
        }
        if (attached.isEmpty()) return;
        // The registrations go; the files themselves only when the user agrees.
        DeleteDocTextRows(type, TextNumber, id, attached);
        if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), kDeleteAttached, mbYes | mbNo, mrNo) == mrYes)
            DeleteDocTexts(type, TextNumber, id, attached, false);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TDokSaveInfo::CheckOsnChange(TMasOb& array)
{
    // Reset first, so an array without basis places counts as unchanged.
    OsnChanged = false;
    TMesto* osnId = Find(array, QStringLiteral("OSN@ID"));
    TMesto* osnType = Find(array, QStringLiteral("OSN@T_OSN"));
    if (!osnId || !osnType) return;
    const int docType = IntOf(array, QStringLiteral("DOC@TYP_D"));
    const int docId = IntOf(array, QStringLiteral("DOC@ID"));
    if (!NewOsn) {
        // For a document not made from bases, any difference counts: identifier 10 at opening and
        // 12 now, or the same identifier with another type.
        OsnChanged = osnId->Value.AsInteger() != OsnIdAtOpening || osnType->Value.AsInteger() != OsnTypeAtOpening;
        if (OsnChanged) GetDocLinkServices().UpdateSlaveDocLinks(1, docId, docType);
        return;
    }
    // A new document made from bases of link kind 1: changed when the basis place names no
    // basis of them; otherwise changed when a basis is named at all.
    const TOsnParams* params = TOsnParams::Of(array);
    if (params && params->LinkKind == olBasis && params->Ids.Count() > 0) {
        const int id = osnId->Value.AsInteger();
        // With one basis 7 of type 3, the place holding 7 and type 3 is unchanged, while 8, or
        // type 4, is a change. With bases 7 and 9, type 3 and identifier 0 is unchanged and any
        // other identifier is a change.
        if (osnType->Value.AsInteger() != params->BasisType) OsnChanged = true;
        else if (params->Ids.Count() >= 2) OsnChanged = id != 0;
        else OsnChanged = id != params->Ids.Text(0).toInt();
        return;
    }
    OsnChanged = osnId->Value.AsInteger() != 0 && osnType->Value.AsInteger() != 0;
}

void TDokSaveInfo::FixOsnLinks(TMasOb& array)
{
    // Taken as fixed before the links are fixed: a later store compares with what this one
    // left and never fixes the same links twice, even when fixing them failed and was told.
    const bool changed = OsnChanged, fromBases = NewOsn;
    OsnChanged = false;
    NewOsn = false;
    TMesto* osnId = Find(array, QStringLiteral("OSN@ID"));
    TMesto* osnType = Find(array, QStringLiteral("OSN@T_OSN"));
    if (osnId && osnType) {
        // The basis just stored is what the next CheckOsnChange compares with.
        OsnIdAtOpening = osnId->Value.AsInteger();
        OsnTypeAtOpening = osnType->Value.AsInteger();
    }
    // A document made from bases needs its links even when its basis was not changed, so either
    // flag is enough.
    if (changed || fromBases) GetDocLinkServices().FixOsnLinks(array, changed, fromBases);
}
