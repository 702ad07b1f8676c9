/*
 * Lets the user view, edit or choose the stored text file of a document, from a form place or from
 * table buttons. Both ways describe the owning form, run the dialog installed in
 * DocTextDialogSeam, and pass its result through TakesName and CheckedDialogName before the name
 * is written. The place handler stores through the form, while DoDocumentText posts the table row
 * itself. RegisterDocumentButtons must run for the buttons to exist; the place actions register
 * themselves.
 */
#include "documents/doc_text_actions.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/list_choice.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "documents/doc_find.h"
#include "documents/doc_texts.h"
#include "documents/doc_view.h"
#include "documents/ree_form_names.h"
#include "documents/ree_places.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/field_actions.h"
#include "tableforms/mesto.h"
#include "tableforms/places_messages.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tableforms/tt_man.h"
#include "tables/xtable.h"

#include <memory>

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

// One stored-text place of the array: its field, its file name and the line it is offered under.
struct TTextEntry {
    QString Place;
    // May be empty: the place exists but no file is named yet.
    QString Name;
    QString Label;
};

// The places named NAME_D bound to a field of the table, in the array's order.
std::vector<TTextEntry> TextEntries(TMasOb& array, TXTable& table)
{
    std::vector<TTextEntry> entries;
    array.First(QString());
    while (TMesto* place = array.Next(QString())) {
        // A place without a field in the table is left out, since the chosen name is later written
        // to that field.
        if (place->Name != L("NAME_D") || !FindFieldByPlace(table, place->FullName(), 0)) continue;
        const QString name = place->Value.AsString().trimmed();
        entries.push_back({place->FullName(), name, name.isEmpty() ? u'<' + place->Caption + u'>' : name});
    }
    return entries;
}

// The description of the table-form component or control that owns the data set, else the one
// the array's table-form alias names, else an empty one.
// The printed forms of the document's type complete the description, so that the dialog can
// fill the text from one of them.
void OwnerDescription(TDataSet* dataSet, TMasOb& array, TTfInfo& info)
{
    // The component's description is copied, so completing it with the printed forms below leaves
    // the component's own untouched.
    if (auto* com = dynamic_cast<TTfCom*>(TableOwner(dataSet)); com && com->Info) {
        info.Assign(*com->Info);
    } else if (!array.FormAlias.trimmed().isEmpty()) {
        GetTfMan()->LoadInfo(array.FormAlias.trimmed(), info, false);
    }
    if (const TMesto* typePlace = array.FindMesto(L("DOC@TYP_D"))) {
        qint32 type = typePlace->Value.AsInteger();
        TReeInfo ree;
        if (type != 0 && GetReeInfo(type, riQuiet, ree)) ResolveDocFormNames(info, ree.NAME_SD, QString(), ree.NAME_R);
    }
}

// The name the dialog ended with, kept only when it lies right in the folder of document
// texts; the plain name then. Raises "Файл <name> лежит вне папки текстов документов".
QString CheckedDialogName(const QString& name)
{
    // A blank name passes unchecked, which is how the dialog can clear the text.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return trimmed;
    QString path, plain;
    // With a negative state there is no usable folder to check against, so the name is kept as
    // given.
    if (ResolveDocTextInside(trimmed, path, &plain) < 0) return trimmed;
    return plain.isEmpty() ? trimmed : plain;
}

TDocTextDialogResult RunDialog(TMasOb& array, const TTfInfo& description, const QString& name)
{
    const auto& run = DocTextDialogSeam().Run;
    // The dialog is installed from outside; until that is done, the operation ends with a message
    // instead of calling an empty function.
    if (!run) throw Exception(PlaceMessage(PlaceText::NoOperation));
    return run(array, description, name);
}

// Whether the dialog's name is to be taken: it was confirmed, or a file operation in it can
// no longer be cancelled and left another name.
bool TakesName(const TDocTextDialogResult& result, const QString& current)
{
    // If "a.doc" was renamed to "b.doc" and the dialog then cancelled, "b.doc" is still taken,
    // because the row would otherwise name a file that is gone. A cancel with nothing touched
    // leaves the name alone.
    return result.Result == mrOk || (result.Touched && result.FileName.trimmed() != current.trimmed());
}

// ---- the places

void TName_dValidaction(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb*)
{
    // Any typed value is refused; the name changes only through the dialog of TName_dSpraction.
    throw Exception(T(DocTextActionText::NoTyping));
}

void TName_dSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    // Stays false until a name is accepted, so each early return leaves the place as it was.
    info->Apply = false;
    try {
        // The form owning the place's control comes first, then the array's form. With neither,
        // the dialog still runs but nothing is stored around it.
        TPlaceNoticeTarget* form = place->Control ? place->Control->OwnerForm() : nullptr;
        if (!form) form = array->Form;
        if (form && form->FormModified()) {
            if (GetPrompts().Message(TMsgKind::Confirmation, T(DocTextActionText::SaveCaption),
                                     T(DocTextActionText::SaveFirst), mbYes | mbNo, mrYes) != mrYes)
                return;
            form->StoreFormChanges(true);
            // Still modified means the store did not succeed, and the dialog must not work on a
            // document that is not saved.
            if (form->FormModified()) return;
        }
        TTfInfo description;
        OwnerDescription(array->GetDataSet(), *array, description);
        const QString current = info->Value.AsString().trimmed();
        const TDocTextDialogResult result = RunDialog(*array, description, current);
        if (!TakesName(result, current)) return;
        const QString name = CheckedDialogName(result.FileName);
        info->Value = TMValue(name);
        info->Action = f7aLeaveEditing;
        info->Apply = true;
        // The place must hold the name before the form is stored; storing at once keeps the
        // document in step with what the dialog did to the files.
        place->SetValue(info->Value);
        if (form) form->StoreFormChanges(true);
    } catch (const EAbort&) {
        info->Apply = false;
    } catch (const std::exception& e) {
        // Apply may already be true when setting the place or storing the form fails, so it is
        // taken back.
        info->Apply = false;
        ShowAppException(e);
    }
}

// These objects register the actions by name while static objects are initialised, so no call has
// to install them.
const TExportRegistration regNameDValid("TName_dValidaction", &TName_dValidaction);
const TExportRegistration regNameDSpr("TName_dSpraction", &TName_dSpraction);

// ---- the buttons

bool Editing(const TDataSet& dataSet) { return dataSet.State() == dsEdit || dataSet.State() == dsInsert; }

// The register row of the document a DESCRIPT row names, loaded into the array; false (with
// the message) when there is none.
bool OpenDescribedDocument(TXTable& row, TMasOb& array, std::unique_ptr<TXTable>& register_, TTfInfo& description)
{
    // Pending input is posted first, so the type and number read below are those of the stored
    // row; a row that does not reach browse state ends the work.
    if (Editing(row)) row.Post();
    if (row.State() != dsBrowse) return false;
    qint32 type = row.FieldByAlias(L("TYP_D")).AsInteger();
    const QString number = row.FieldByAlias(L("N_DOK")).AsString();
    if (type == 0) {
        ShowWarning(T(DocTextActionText::NoType));
        return false;
    }
    if (number.trimmed().isEmpty()) {
        ShowWarning(T(DocTextActionText::NoNumber));
        return false;
    }
    TReeInfo ree;
    if (!GetReeInfo(type, 0, ree)) return false;
    TField& idField = row.FieldByAlias(L("ID_D"));
    qint32 id = idField.AsInteger();
    // A row without an identifier is searched by type and number, and the identifier found is
    // written back so that the next call needs no search. The search gets copies, so type and
    // number keep the row's values.
    if (id == 0) {
        TMasOb found;
        qint32 code = type;
        QString wanted = number;
        QString alias;
        if (FindDocInRee(code, wanted, fdNoSums, &found, nullptr, alias, 0, nullptr)) {
            id = found.GetValue(L("DOC@ID")).AsInteger();
            if (id != 0) {
                row.Edit();
                idField.SetAsInteger(id);
                row.Post();
            }
        }
    }
    if (id == 0) return false;
    GetTfMan()->LoadInfo(ree.NAME_R.trimmed(), description);
    ResolveDocFormNames(description, ree.NAME_SD, QString(), ree.NAME_R);
    register_ = std::make_unique<TXTable>();
    register_->LoadTblAlias(description.TblAlias);
    register_->Open();
    // The first field of the register's description serves as its key; the row is located by it,
    // and only then loaded into the array.
    const TTblField* first = register_->TblInfo().Fields.GetItem(0);
    const QString key = first ? first->FieldName : QString();
    if (key.isEmpty() || !LocateDocInRee(*register_, key, id)) {
        ShowWarning(ree.NAME_D.trimmed() + T(DocTextActionText::WithNumber) + number.trimmed() +
                    T(DocTextActionText::NotInRegister) + CheckSkladPeriod(ree, TMDate()));
        return false;
    }
    array.LoadSmart(register_.get(), 0);
    return true;
}

// Whether documents of the array's type keep stored texts; an array without a type does.
bool TypeKeepsTexts(TMasOb& array)
{
    const TMesto* typePlace = array.FindMesto(L("DOC@TYP_D"));
    if (!typePlace) return true;
    qint32 type = typePlace->Value.AsInteger();
    TReeInfo ree;
    // Type 0, an unknown type and any mark other than "+" all mean that no texts are kept.
    return type != 0 && GetReeInfo(type, riQuiet, ree) && ree.ISTEXT.trimmed() == L("+");
}

// EDIT_TEXTDOC on a named file: true when the work ends here.
bool EditNamedFile(const QString& name)
{
    const QString caption = T(DocTextActionText::EditCaption);
    // Without a name there is nothing to edit, so false sends the caller on to the dialog, where a
    // file can be chosen.
    if (name.isEmpty()) {
        InfoBox(caption, T(DocTextActionText::NoFileName));
        return false;
    }
    QString path, plain;
    // State 1 opens the file, 0 reports it as missing, and any other value reports the folder; all
    // three end the work.
    const int state = ResolveDocTextInside(name, path, &plain);
    if (state == 1) EditDocumentFile(plain.isEmpty() ? name : plain, false);
    else if (state == 0) WarningBox(caption, T(DocTextActionText::FileHead) + name + T(DocTextActionText::FileTail));
    else WarningBox(caption, T(DocTextActionText::NoFolder));
    return true;
}

}  // namespace

TDocTextDialogSeam& DocTextDialogSeam()
{
    static TDocTextDialogSeam seam;
    return seam;
}

void DoDocumentText(TXTable& table, bool edit)
{
    TWaitCursor hourglass;
    // Declared before the array loaded from it, so the register table is destroyed after that
    // array.
    std::unique_ptr<TXTable> register_;
    TTfInfo registerInfo;
    TXTable* work = &table;
    TMasOb array;
    // A row of the document texts table only names a document, so the work moves to that
    // document's register row; any other table is itself the register.
    if (table.TblAlias().trimmed().compare(T(kDocTextsAlias), Qt::CaseInsensitive) == 0) {
        if (!OpenDescribedDocument(table, array, register_, registerInfo)) return;
        work = register_.get();
    } else {
        array.LoadSmart(&table, 0);
        if (!TypeKeepsTexts(array)) {
            InfoBox(ApplicationTitle(), T(DocTextActionText::NoStoredText));
            return;
        }
    }
    const std::vector<TTextEntry> entries = TextEntries(array, *work);
    if (entries.empty()) {
        InfoBox(ApplicationTitle(), T(DocTextActionText::NoFieldHead) + work->TblAlias().trimmed() + T(DocTextActionText::NoFieldTail));
        return;
    }
    // A single place is taken without asking.
    size_t chosen = 0;
    if (entries.size() > 1) {
        QStringList labels;
        for (const TTextEntry& e : entries) labels << e.Label;
        const int index = SelectFromList(labels, T(DocTextActionText::Choose), 0);
        // An index outside the list means that nothing was chosen.
        if (index < 0 || index >= int(entries.size())) return;
        chosen = size_t(index);
    }
    const TTextEntry& entry = entries[chosen];
    if (edit && EditNamedFile(entry.Name)) return;

    TTfInfo ownerInfo;
    // For a register opened here the description was already completed by OpenDescribedDocument.
    if (!register_) OwnerDescription(work, array, ownerInfo);
    const TDocTextDialogResult result = RunDialog(array, register_ ? registerInfo : ownerInfo, entry.Name);
    if (!TakesName(result, entry.Name)) return;
    const QString name = CheckedDialogName(result.FileName);
    TField* field = FindFieldByPlace(*work, entry.Place, 2);
    // A row already being edited is not put into edit again; the Post below then also stores what
    // else was entered in it.
    if (!Editing(*work)) work->Edit();
    field->SetAsString(name);
    work->Post();
    // The register opened here is separate from the tables on screen, so forms showing the same
    // alias have to be refreshed to see the new name.
    if (register_) RefreshTableForms(register_->TblAlias());
}

void DocumentButtonClick(TCustButItem& item, const QString& buttonName)
{
    // Errors end here: an EAbort silently, others with a message. An unknown button name does
    // nothing.
    try {
        TTfCom* com = item.Com;
        if (!com || !com->Table) return;
        if (buttonName.compare(L("VIEW_TEXTDOC"), Qt::CaseInsensitive) == 0) {
            DoDocumentText(*com->Table, false);
        } else if (buttonName.compare(L("EDIT_TEXTDOC"), Qt::CaseInsensitive) == 0) {
            DoDocumentText(*com->Table, true);
        } else if (buttonName.compare(L("VIEW_DOKS"), Qt::CaseInsensitive) == 0) {
            ViewDocFromRow(*com->Table, {}, T(DocTextActionText::TableWord), com->Info ? com->Info->Title : QString());
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void RegisterDocumentButtons()
{
    TTfButList& list = GetTTypeMan()->StdButtons;
    for (const DocTextActionText::TButton& b : DocTextActionText::Buttons) {
        const QString name = T(b.Name);
        // A button already in the list is left as it is, so calling this again neither doubles nor
        // resets it.
        if (list.IndexOf(name) >= 0) continue;
        TCustButItem& item = list.Add(name);
        item.Caption = T(b.Caption);
        item.Hint = T(b.Caption);
        item.Bitmap = T(b.Bitmap);
        // One handler serves all these buttons and tells them apart by name.
        item.OnItemClick = &DocumentButtonClick;
    }
}
