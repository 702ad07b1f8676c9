/*
 * Turns a reference, meaning a type, a number and perhaps an id, into an open document, and
 * carries the outcome back to where the reference came from. OpenDocByPlaces and
 * OpenLinkedDocFromRow build a temporary TScreenFormREE around a fresh register table, let
 * FindInRegister place that table on the document, and hand it to the screen form. GoToLinkedDoc
 * opens no table itself: it first gets the current document or card stored, then passes a TTriDok
 * to NewDocByCurrentTf or NewDocByCurrent and copies the result into the places. TTriDok carries
 * the reference both ways, so its fields must be filled before the call and read after it.
 */
#include "documents/doc_goto.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/valid_info.h"
#include "common/wait_window.h"
#include "documents/doc_find.h"
#include "documents/doc_new_current.h"
#include "documents/doc_open.h"
#include "documents/doc_print.h"
#include "documents/doc_view.h"
#include "documents/ree_form_names.h"
#include "documents/ree_handlers.h"
#include "documents/ree_places.h"
#include "documents/screen_form_ree.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <memory>

namespace {

bool IsBasisGroup(const QString& group) { return group.compare(QStringLiteral("OSN"), Qt::CaseInsensitive) == 0; }

// The place names of a reference by its group.
struct TRefNames {
    QString Caption, Type, Id, Number, Date;
};
// The caption and the place names for the group; a group other than OSN falls to the DOC_ set.
// Full puts the group in front, so the basis type is sought as OSN@T_OSN.
TRefNames RefNames(const QString& group)
{
    if (IsBasisGroup(group))
        return {T(DocGotoText::BasisCaption), QStringLiteral("T_OSN"), QStringLiteral("ID"), QStringLiteral("N_OSN"),
                QStringLiteral("D_OSN")};
    return {T(DocGotoText::LinkedCaption), QStringLiteral("DOC_TYPE"), QStringLiteral("DOC_ID"), QStringLiteral("DOC_NOM"),
            QStringLiteral("DOC_DATE")};
}
// Takes a bare name from RefNames; the group is added here, so the name must not already carry
// one.
QString Full(const QString& group, const QString& name) { return JoinPlaceName(group, name, QStringLiteral("@")); }

// The document of the type and number in the register table; `fdOptions` for the search by
// type and number when the register has an id field.
bool FindInRegister(TXTable& table, qint32 type, const QString& number, qint32 id, int fdOptions, bool& noStructure)
{
    // Tells the caller why false came back: true means that the table lacks a type or number
    // field, false that the document was not found.
    noStructure = false;
    TField* idField = FindFieldByPlace(table, QStringLiteral("DOC@ID"), 0);
    TField* typeField = FindFieldByPlace(table, QStringLiteral("DOC@TYP_D"), 0);
    TField* nomField = FindFieldByPlace(table, QStringLiteral("DOC@NOM_D"), 0);
    if (!typeField || !nomField) {
        noStructure = true;
        return false;
    }
    // The id is tried first but believed only when the row it leads to has the same type and
    // exactly the same number. A stale id, say 40 now belonging to another number, falls through
    // to the search by type and number.
    if (idField && id != 0 && LocateDocInRee(table, idField->FieldName(), id) && typeField->AsInteger() == type &&
        nomField->AsString() == number)
        return true;
    // Without an id field there is nothing to reposition by, so the table is searched directly on
    // the pair of fields and `fdOptions` plays no part.
    if (!idField) return table.Locate(typeField->FieldName() + u';' + nomField->FieldName(), {Variant(type), Variant(number)}, 0);
    // FindDocInRee takes the type and number by reference and may change them, so it gets copies.
    qint32 t = type;
    QString wanted = number;
    QString alias;
    TMasOb found;
    qint32 foundId = 0;
    // The search is given no dataset, so it does not move `table`. It yields an id, and the last
    // step uses that id to put the caller's table on the row.
    if (!FindDocInRee(t, wanted, fdOptions, &found, nullptr, alias, 0, &foundId)) return false;
    if (TMesto* p = found.FindMesto(QStringLiteral("DOC@ID")); p && foundId == 0) foundId = p->AsInteger();
    return LocateDocInRee(table, idField->FieldName(), foundId);
}

}  // namespace

int OpenDocByPlaces(qint32 type, const QString& number, qint32 id, bool printOnly, bool silent,
                    const QString& caption, const QString& noun)
{
    const QString title = caption.isEmpty() ? ApplicationTitle() : caption;
    // A number of spaces counts as missing. When both are missing the message names the type,
    // because the number word is chosen only for a nonzero type.
    if (type == 0 || number.trimmed().isEmpty()) {
        if (!silent)
            InfoBox(title, T(DocGotoText::NotGiven) + T(type != 0 ? DocGotoText::NumberWord : DocGotoText::TypeWord) + noun);
        return kGotoNothing;
    }
    int result = kGotoNothing;
    try {
        TWaitCursor hourglass;
        TReeInfo info;
        qint32 code = type;
        // The code goes in by reference, hence the copy of `type`. The quiet flag follows
        // `silent`.
        if (!GetReeInfo(code, riNeedRegister | (silent ? riQuiet : 0), info)) return kGotoNothing;
        TTfInfo description;
        GetTfMan()->LoadInfo(info.NAME_R.trimmed(), description);
        ResolveDocFormNames(description, info.NAME_SD, QString(), QString());
        // Printing does not need a screen form, so this refusal applies to opening alone.
        if (!printOnly && description.ScrForm.trimmed().isEmpty()) {
            if (!silent) InfoBox(title, info.NAME_D.trimmed() + T(DocGotoText::NoScreenForm));
            return kGotoNothing;
        }
        // The context owns the table from here on; the reference taken from it below is good only
        // as long as the context lives.
        TScreenFormREE context(std::make_unique<TXTable>(), nullptr);
        context.SingleDoc = 1;
        context.SetTfInfo(description, info);
        TXTable& table = context.Table();
        bool noStructure = false;
        // fdNoPlaces, because FindInRegister needs just the id from the search; fdWarnOnly is set
        // in both cases, and fdSilent is added for a silent call.
        const bool found = FindInRegister(table, type, number, id, silent ? fdNoPlaces | fdSilent | fdWarnOnly : fdNoPlaces | fdWarnOnly,
                                          noStructure);
        // Must be tested before `found`, which is false here too: a badly built register gives
        // kGotoNothing, while kGotoAbsent is kept for a document that really was looked for.
        if (noStructure) {
            table.Close();
            if (!silent) ErrorBox(title, info.NAME_D.trimmed() + T(DocGotoText::BadRegister));
            return kGotoNothing;
        }
        if (!found) {
            table.Close();
            if (!silent)
                InfoBox(title, info.NAME_D.trimmed() + T(DocGotoText::WithNumber) + number.trimmed() +
                                   T(DocGotoText::NotInRegister) + CheckSkladPeriod(info, TMDate()));
            return kGotoAbsent;
        }
        if (printOnly)
            // A print that succeeded says so; one that failed has shown why.
            result = PrintDocument(description, table, 1) ? kGotoPrinted : kGotoNothing;
        else
            result = OpenDocScreenForm(description, table, nullptr, 1, 0, nullptr, nullptr);
        table.Close();
    } catch (const EAbort&) {
        return kGotoNothing;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return kGotoNothing;
    }
    return result;
}

void GoToLinkedDoc(TF7Info& info, TMesto& place, TMasOb& array, TDataSet* lines, const QString& caption)
{
    // The places must stand on a TXTable, since its description decides below what has to be
    // stored first. Apply is set false on each way out of this method: the new values are put into
    // the places directly.
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    if (!table) {
        info.Apply = false;
        return;
    }
    // Declared outside the try so that the lines can be detached after it, also when an exception
    // ended the work.
    std::unique_ptr<TTriDok> doc;
    try {
        const QString tableType = table->TblInfo().TableType.trimmed();
        const bool isRee = tableType.compare(QLatin1String(kReeTableType), Qt::CaseInsensitive) == 0;
        const TRefNames names = RefNames(place.Group);
        const QString title = caption.isEmpty() ? names.Caption : caption;
        // A place without a control gives no form, and the steps that ask about or store form
        // changes are then skipped or guarded.
        TPlaceNoticeTarget* form = place.Control ? place.Control->OwnerForm() : nullptr;
        const auto askToStore = [&](const char16_t* question) {
            return GetPrompts().Message(TMsgKind::Confirmation, title, T(question), mbYes | mbNo, mrYes) == mrYes;
        };
        // An unsaved register document is stored before the jump. The modified flag is read again
        // afterwards, because a store that did not go through leaves it set, and the jump is then
        // given up.
        if (isRee && form && form->FormModified()) {
            if (!askToStore(DocGotoText::SaveDocument)) {
                info.Apply = false;
                return;
            }
            form->StoreFormChanges(true);
            if (form->FormModified()) {
                info.Apply = false;
                return;
            }
        }
        // A card still being inserted has no stored row yet. Here the table's state is the proof:
        // if it is still dsInsert after storing, the action stops.
        if (tableType.compare(QStringLiteral("SPR"), Qt::CaseInsensitive) == 0 && table->State() == dsInsert) {
            if (!askToStore(DocGotoText::SaveCard)) {
                info.Apply = false;
                return;
            }
            if (form) form->StoreFormChanges(true);
            if (table->State() == dsInsert) {
                info.Apply = false;
                return;
            }
        }
        // Each of these three places may be absent; its value then keeps the TTriDok default and
        // nothing is written back for it.
        TMesto* typePlace = array.FindMesto(Full(place.Group, names.Type));
        TMesto* idPlace = array.FindMesto(Full(place.Group, names.Id));
        TMesto* datePlace = array.FindMesto(Full(place.Group, names.Date));
        doc = std::make_unique<TTriDok>();
        doc->Place = &place;
        doc->Array = &array;
        doc->Lines = lines;
        // Records whether the caller passed lines; the step after the try reads it to decide
        // whether to detach them.
        doc->OwnsLines = lines == nullptr;
        // The number comes from the value handed in with the action, while type, id and date are
        // read from their places.
        doc->Number = info.Value.AsString();
        if (typePlace) doc->Type = typePlace->AsInteger();
        if (idPlace) doc->Id = idPlace->AsInteger();
        if (datePlace) doc->Date = TMDate(datePlace->Value);
        int done = 0;
        // A table owned by a table form goes through that form; any other goes through the table
        // alone.
        if (auto* com = dynamic_cast<TTfCom*>(TableOwner(table)))
            done = NewDocByCurrentTf(*com, true, doc.get(), QString(), nullptr, 0, title);
        else
            done = NewDocByCurrent(*table, nullptr, nullptr, QString(), title, doc.get(), true);
        // Zero leaves the places as they were. Otherwise the number goes into the place the action
        // was called on, and the rest into its neighbours.
        if (done) {
            array.SetValueShow(Full(place.Group, place.Name), TMValue(doc->Number));
            if (typePlace) array.SetValueShow(Full(place.Group, names.Type), TMValue(int(doc->Type)));
            if (idPlace) array.SetValueShow(Full(place.Group, names.Id), TMValue(int(doc->Id)));
            if (datePlace) array.SetValueShow(Full(place.Group, names.Date), TMValue(doc->Date));
            // Writing the places can mark the register document modified again, so it is stored
            // once more to keep the new reference.
            if (isRee && form && form->FormModified()) form->StoreFormChanges(true);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // The caller's lines stay the caller's.
    if (doc && !doc->OwnsLines) doc->Lines = nullptr;
    info.Apply = false;
}

void OpenLinkedDocFromRow(const QString& group, TXTable& row, qint32& type, const TLinkedDocCallback& callback,
                          void* userData, const QString& caption)
{
    const TRefNames names = RefNames(group);
    const QString title = caption.isEmpty() ? names.Caption : caption;
    try {
        // The basis id is OSN@ID here as in every other use of the basis places.
        TField* typeField = FindFieldByPlace(row, Full(group, names.Type), 2);
        TField* idField = FindFieldByPlace(row, Full(group, names.Id), 2);
        TField* nomField = FindFieldByPlace(row, Full(group, names.Number), 2);
        TField* dateField = FindFieldByPlace(row, Full(group, names.Date), 0);
        TTriDok doc;
        doc.Type = typeField->AsInteger();
        doc.Id = idField->AsInteger();
        doc.Number = nomField->AsString();
        if (dateField) doc.Date = TMDate(dateField->AsDateTime(), dateField->IsNull());
        // Decided before the caller's type is filled in. If the row has type 0 and the caller
        // passes 5, the question is still shown, with 5 proposed.
        bool askType = doc.Type == 0 || doc.Number.trimmed().isEmpty();
        // `type` takes the row's type at once, so the caller sees it even when the document is not
        // opened afterwards.
        if (doc.Type != 0)
            type = doc.Type;
        else
            doc.Type = type;
        TNewDocTypeQuestion question;
        question.Owner = TableOwner(&row) ? TableOwner(&row)->OwnerForm() : nullptr;
        question.Proposed = type;
        question.Show = askType;
        question.Caption = title;
        // Called also when nothing is to be shown, because NewInfo, the register description used
        // from here on, comes out of this call.
        AskNewDocType(question);
        if (askType) {
            type = question.NewType;
            doc.Type = type;
        }
        if (type == 0) return;
        const TReeInfo& info = question.NewInfo;
        TWaitCursor hourglass;
        TMasOb array;
        TTfInfo description;
        GetTfMan()->LoadInfo(info.NAME_R.trimmed(), description);
        TScreenFormREE context(std::make_unique<TXTable>(), nullptr);
        context.SingleDoc = 1;
        context.SetTfInfo(description, info);
        TXTable& table = context.Table();
        if (!askType) {
            bool noStructure = false;
            // Silent, so that the user sees one question, the offer to create the document.
            if (!FindInRegister(table, type, doc.Number, doc.Id, fdNoPlaces | fdSilent, noStructure)) {
                const QString text = info.NAME_D.trimmed() + T(DocGotoText::WithNumber) + doc.Number.trimmed() +
                                     T(DocGotoText::NotInRegister) + CheckSkladPeriod(info, doc.Date) +
                                     T(DocGotoText::CreateNew);
                if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text, mbYes | mbNo, mrYes) != mrYes)
                    return;
                // From here on askType means that a new row is to be made, whether the reference
                // was incomplete or its document was not found.
                askType = true;
            }
        }
        // The order matters: the row is appended, the places are loaded from it, and then the
        // callback at stage 0 can fill it before the form opens.
        if (askType) {
            table.Append();
            array.LoadSmart(&table, 0);
            if (callback) callback(userData, doc, table, 0, description);
        }
        // The places go along only for a new row; an existing document is opened from the table's
        // current row.
        const int result = OpenDocScreenForm(description, table, askType ? &array : nullptr, 1, 0, &doc, nullptr);
        // A form closed without saving can leave the appended row pending; it is dropped so that
        // no empty document remains.
        if (table.Active() && table.State() == dsInsert) table.Cancel();
        if (result == kDocOpenStored) {
            // The row is put into edit state if needed and is not posted here, so storing the
            // reference is left to the caller.
            if (row.State() != dsEdit && row.State() != dsInsert) row.Edit();
            SetFieldValue(*typeField, TMValue(int(doc.Type)), true);
            SetFieldValue(*idField, TMValue(int(doc.Id)), true);
            SetFieldValue(*nomField, TMValue(doc.Number), true);
            if (dateField) SetFieldValue(*dateField, TMValue(doc.Date), true);
            // Loaded again because the form may have changed the document since; stage 1 then
            // follows the stored row.
            array.LoadSmart(&table, 0);
            if (callback) callback(userData, doc, table, 1, description);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
