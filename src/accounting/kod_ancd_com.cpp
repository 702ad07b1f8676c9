// The KOD_ANCD table form (the reference book of analytic kinds): its reference-book calls
// and checks of the form, table and field names of a kind, and the cached kind forgotten
// after every save and delete.

#include "accounting/anal_info.h"
#include "accounting/analytics_messages.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/field_access.h"
#include "common/prompts.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

// The handlers below branch on aliases, while a field knows only its column name. A field outside
// a TXTable, or one the description lacks, answers with its column name.
QString AliasOfField(TField& field)
{
    TDataSet* ds = field.DataSet();
    auto* table = dynamic_cast<TXTable*>(ds);
    if (!table) return field.FieldName();
    const TTblField* f = table->TblInfo().FindFieldByName(field.FieldName());
    return f ? f->Alias : field.FieldName();
}

// Reads the form of the current row, the one being edited. Empty means either that no form is
// entered or that the table has no such field; the callers treat both as "form first".
QString FormAliasOf(TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return {};
    const TTblField* f = table->TblInfo().FindField(QStringLiteral("ANCDFORM"));
    TField* form = f ? table->FindField(f->FieldName) : nullptr;
    return form ? form->AsString().trimmed() : QString();
}

// Writes into another column of the row that holds `source`. A table without that alias is passed
// over silently, so the validation goes on.
void SetAlias(TField& source, const QString& alias, const QString& value)
{
    auto* table = dynamic_cast<TXTable*>(source.DataSet());
    if (!table) return;
    const TTblField* f = table->TblInfo().FindField(alias);
    TField* target = f ? table->FindField(f->FieldName) : nullptr;
    if (target) {
        const TMValue v{value};
        SetFieldValue(*target, v, true);
    }
}

// The form and its table: raises the form's own messages when there is none.
void LoadKindForm(const QString& formAlias, TTfInfo& form, TTblInfo& table, bool needTable)
{
    if (formAlias.isEmpty()) throw Exception(T(AnalText::FormFirst));
    TTfItem* item = GetTfMan()->FindItem(formAlias);
    if (!item) throw Exception(T(AnalText::NoFormInfo) + formAlias);
    GetTfMan()->LoadItemInfo(*item, form, false, false);
    // The form's own description may carry no table alias; the list item's alias then stands in,
    // before the table is read by it.
    if (form.TblAlias.isEmpty()) form.TblAlias = item->TblAlias;
    if (needTable) GetTblMan()->ReadTblInfo(form.TblAlias, table);
}

// Checks a field's new value and refuses it by raising. A blank value passes. An accepted form
// also fills in the table and key field of the kind, while a column name must exist in the table
// of the form already entered, so the form has to come first.
void ValidateField(TField& field)
{
    const QString value = field.AsString().trimmed();
    if (value.isEmpty()) return;
    const QString alias = AliasOfField(field);
    if (alias == u"ANCDFORM") {
        TTfItem* item = GetTfMan()->FindItem(value);
        if (!item) throw ETfError(12011, value);
        TTfInfo form;
        TTblInfo table;
        GetTfMan()->LoadItemInfo(*item, form, false, false);
        if (form.TblAlias.isEmpty()) form.TblAlias = item->TblAlias;
        // When the table's description cannot be read, the form is still accepted, and ANCDTABLE
        // and KEYFIELD keep what they held.
        if (!GetTblMan()->GetTblInfo(form.TblAlias, table)) return;
        SetAlias(field, QStringLiteral("ANCDTABLE"), table.PhysicalName);
        // The form's first column is taken as the key. It is known by alias, so it is translated
        // into the physical column name, which is what KEYFIELD holds.
        if (form.Columns.Count() > 0) {
            const TTblField* key = table.FindField(form.Columns.GetItem(0)->FieldAlias);
            if (key) SetAlias(field, QStringLiteral("KEYFIELD"), key->FieldName);
        }
        return;
    }
    if (alias == u"SHORTNAME" || alias == u"FULLNAME" || alias == u"KEYFIELD") {
        TTfInfo form;
        TTblInfo table;
        LoadKindForm(FormAliasOf(field), form, table, true);
        if (!table.FindFieldByName(value))
            throw Exception(T(AnalText::TableWithAlias) + form.TblAlias + T(AnalText::NoField) + value);
    }
}

// Offers the values that ValidateField would accept: forms for ANCDFORM, physical column names of
// the form's table for the other three. Other fields are ignored.
void CallLookup(TField& field)
{
    const QString alias = AliasOfField(field);
    QString chosen;
    if (alias == u"ANCDFORM") {
        const QString current = field.AsString().trimmed();
        QStringList aliases;
        TTfCollect& list = GetTfMan()->GetList();
        for (int i = 0; i < list.Count(); ++i) {
            TTfItem* item = list.GetItem(i);
            // The form already entered is listed even when it is not open to look-ups, so that the
            // dialog can start on it. With no match, indexOf gives -1 and the start falls to the
            // first entry.
            if (item->CanLookup || item->TfAlias == current) aliases << item->TfAlias;
        }
        const int at = GetTfManWindows().ChooseForm(nullptr, T(AnalText::FormsCaption), aliases,
                                                    std::max<int>(0, int(aliases.indexOf(current))));
        if (at < 0 || at >= aliases.size()) return;
        chosen = aliases[at];
    } else if (alias == u"SHORTNAME" || alias == u"FULLNAME" || alias == u"KEYFIELD") {
        const QString formAlias = FormAliasOf(field);
        // LoadKindForm would raise for an empty or unknown form; testing both here turns them into
        // a plain message box.
        if (formAlias.isEmpty()) {
            InfoBox(T(AnalText::FieldCaption), T(AnalText::FormFirst));
            return;
        }
        if (!GetTfMan()->FindItem(formAlias)) {
            InfoBox(T(AnalText::FieldCaption), T(AnalText::NoFormInfo) + formAlias);
            return;
        }
        TTfInfo form;
        TTblInfo table;
        LoadKindForm(formAlias, form, table, true);
        QStringList names;
        for (int i = 0; i < table.Fields.Count(); ++i) names << table.Fields.GetItem(i)->FieldName;
        const int at = GetPrompts().Choose(T(AnalText::FieldCaption), form.TblAlias, names,
                                           std::max<int>(0, int(names.indexOf(field.AsString().trimmed()))));
        if (at < 0 || at >= names.size()) return;
        chosen = names[at];
    } else {
        return;
    }
    TDataSet* ds = field.DataSet();
    // The row is opened for editing only once something has been chosen, so a cancelled dialog
    // leaves the dataset's state alone. An empty table has no row to edit and gets a new one.
    if (ds->State() != dsEdit && ds->State() != dsInsert) {
        if (ds->IsEmpty())
            ds->Insert();
        else
            ds->Edit();
    }
    SetFieldValue(field, TMValue(chosen), true);
}

}  // namespace

// The static pointer makes repeated calls harmless: the first one builds the handlers, later ones
// return at once. The object is not deleted here.
void RegisterKodAncdCom()
{
    static TTfCom* com = nullptr;
    if (com) return;
    com = new TTfCom();
    com->TfAlias = QStringLiteral("KOD_ANCD");
    com->SetMultiForm(true);
    com->OnFieldValidate = ValidateField;
    com->OnCallLookup = CallLookup;
    // A save may change a kind that is already cached, so the whole cache is dropped and not just
    // one entry.
    com->AfterPost = [](TDataSet&) { GetAnalInfo().Reset(); };
    com->AfterDelete = [](TDataSet&) { GetAnalInfo().Reset(); };
    com->OnInit = [](TTfCom& sender) {
        if (!sender.Info) return;
        // The same four aliases that ValidateField and CallLookup branch on. An alias added there
        // has to be added here too, or its column is not marked as handled.
        static const char* const names[] = {"ANCDFORM", "SHORTNAME", "FULLNAME", "KEYFIELD"};
        for (const char* n : names) {
            if (TTfColumn* c = sender.Info->FindColumn(QString::fromLatin1(n))) {
                c->CallLookupHandled = true;
                c->FieldValidateHandled = true;
            }
        }
    };
}
