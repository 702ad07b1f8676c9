/*
 * Serves the document-type book: it shapes the look-up tree by the calling table, keeps NAME_R,
 * NAME_T and NAME_F in step, and refuses to save a type whose relation to the warehouse
 * contradicts its register. InstallSprDokSteps puts the entry points into SprSteps(), through
 * which the handlers of the reference books reach them. Fields are found by alias in the table's
 * description, and a missing or closed field is mostly passed over in silence. A refusal is an
 * exception with a text; a cancelled choice ends in Abort().
 */
#include "refbooks/spr_dok.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/month_texts.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "refbooks/spr_form_messages.h"
#include "refbooks/spr_handlers.h"
#include "refbooks/spr_scrform.h"
#include "tableforms/tf_auth_fields.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"

#include <algorithm>
#include <memory>

namespace {

bool SameAlias(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

constexpr auto kRegisterType = "REE";

// Null when the description lacks the alias. A description that is found may still have a null
// Field, so callers test both before they touch a value.
TTblField* FieldOf(TXTable& table, const char* alias) { return table.TblInfo().FindField(QLatin1String(alias)); }

QString TextOf(TXTable& table, const char* alias)
{
    // A missing alias, a closed field and a null value all give the same empty string, so a caller
    // cannot tell them apart.
    TTblField* f = FieldOf(table, alias);
    return f && f->Field && !f->Field->IsNull() ? f->Field->AsString().trimmed() : QString();
}

qint64 IntOf(TXTable& table, const char* alias)
{
    const QString text = TextOf(table, alias);
    // The number goes through a double and loses its fraction: "12.7" gives 12. Empty or
    // non-numeric text gives 0.
    return text.isEmpty() ? 0 : qint64(text.toDouble());
}

// The field is set and recorded in the table's list of fields a look-up filled.
void SetListed(TXTable& table, TTblField& desc, const QVariant& value)
{
    if (!desc.Field) return;
    // A row that is only being browsed is put into edit first. Nothing is posted here, so the
    // change waits for the normal save.
    if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
    desc.Field->SetValue(value);
    // The list may be absent; when present it holds a field once, however often the field is set.
    if (std::vector<TField*>* list = table.FChangedFields)
        if (std::find(list->begin(), list->end(), desc.Field) == list->end()) list->push_back(desc.Field);
}

// The register's description of a table form: the form's table alias read from the store.
std::shared_ptr<const TTblInfo> RegisterTable(const QString& formAlias)
{
    TTfInfo info;
    // The form's description is loaded into a local object because only its TblAlias is needed.
    // What is returned is the shared table description, which is const and must not be altered.
    GetTfMan()->LoadInfo(formAlias, info, false, false);
    return GetTblMan()->SharedTblInfo(info.TblAlias);
}

// The physical name of a field of the register; 10022 for an alias it lacks.
QString RegisterField(const TTblInfo& info, const char* alias, bool* required = nullptr)
{
    const TTblField* f = info.FindField(QLatin1String(alias));
    if (!f) throw Exception(FormatTblString(TblMsg::TableLine, {info.Alias}) +
                            FormatTblString(TblMsg::NoFieldAlias, {QLatin1String(alias)}));
    // Written only after the field was found, so on an exception the caller's flag keeps its old
    // value.
    if (required) *required = f->NotNull;
    return SqlIdentifier(f->FieldName, info.ServerKind);
}

}  // namespace

TSprDokSteps& SprDokSteps()
{
    static TSprDokSteps steps;
    return steps;
}

// ---- opening

void SprDokLookupTree(TTfInfo& info, TXTable& table, const QString& callerAlias)
{
    // Stays empty for callers outside the two pairs below. Their tree settings are then left as
    // the form's description gives them.
    QString groupField;
    QString byGroups;
    if (SameAlias(callerAlias, "OPLATA") || SameAlias(callerAlias, "AKT_VZM")) {
        groupField = QStringLiteral("WHERE_OPL");
        byGroups = T(SprFormMsg::ByJournal);
    } else if (SameAlias(callerAlias, "KUPL") || SameAlias(callerAlias, "PROD")) {
        groupField = QStringLiteral("WHERE_BOOK");
        byGroups = T(SprFormMsg::ByBooks);
    }
    if (!groupField.isEmpty()) {
        info.TreeMode = 2;
        info.GroupFilterFlags = 1;  // "сквозной отбор", not set up by the user
        info.GroupTableCodeField = groupField;
        info.GroupByRestrict = false;
        info.ByGroupsTitle = byGroups;
    }
    // Not an else branch: a description that already had TreeMode 2 comes here too and keeps its
    // own GroupTableCodeField.
    if (info.TreeMode == 2) {
        info.GroupTable = QStringLiteral("KOD_SPR");
        info.CodeField = QStringLiteral("KOD");
        info.GroupField = QStringLiteral("KOD_TYP");
        info.GroupNameField = QStringLiteral("KOD_HELP");
        info.GroupsEditable = false;
        info.GroupsMovable = false;
        info.StartGroup = ~0;  // by code, from group 0
        info.AllGroupsTitle = T(SprFormMsg::AllDocTypes);
        info.TopGroupCode = info.GroupTableCodeField;
        // Limits the groups to one kind of code: a call from OPLATA gives KOD_TYP='WHERE_OPL', one
        // from KUPL gives KOD_TYP='WHERE_BOOK'.
        info.ExtCondition = QStringLiteral("KOD_TYP='") + info.GroupTableCodeField + QLatin1Char('\'');
        return;
    }
    if (SameAlias(callerAlias, "CH_70_S")) {
        if (TTblField* format = FieldOf(table, "FORMAT")) {
            // The filter needs the physical field name, which may differ from the alias FORMAT.
            table.SetFilter(format->FieldName + QStringLiteral("='PRIKAZ_M'"));
            table.SetFiltered(true);
        }
        info.Title = T(SprFormMsg::WithStaffTable);
    }
}

void SprDokSetUp(TTfSPR&, TTfCom& com)
{
    if (!com.Info || !com.Table) return;
    TTfInfo& info = *com.Info;
    TXTable& table = *com.Table;
    if (com.InLookup) {
        const TXTable* callerTable = LookupCaller(table);
        // Without a caller the alias is empty and matches no branch of SprDokLookupTree, so only a
        // tree already present in the description is completed.
        const QString caller = callerTable ? callerTable->TblAlias() : QString();
        SprDokLookupTree(info, table, caller);
        return;
    }
    // A look-up of personnel orders may have changed the description it shares.
    if (info.Title.contains(T(SprFormMsg::WithStaffTablePart))) GetTfMan()->LoadInfo(info.TfAlias, info);
    if (TTblField* nameR = FieldOf(table, "NAME_R")) {
        // Slot 0 marks the check of a value and slot 2 the look-up. The column carries the same
        // two marks as flags, so both places have to be set together.
        nameR->HandlerMarks[0] = nameR->HandlerMarks[2] = true;
        if (TTfColumn* column = info.FindColumn(nameR->FieldName)) column->CallLookupHandled = column->FieldValidateHandled = true;
    }
    // The register table's name is the register form's; no reference book checks it.
    if (TTblField* nameT = FieldOf(table, "NAME_T")) {
        TTfColumn* column = info.FindColumn(nameT->FieldName);
        // Only one of the two is changed: the column's link when it has one, otherwise the
        // field's. A zero stays zero, so no link appears where there was none.
        if (column && column->LinkType != 0) column->LinkType = 4;
        else if (nameT->LookupType != 0) nameT->LookupType = 4;
    }
}

// ---- the register form

QStringList RegisterFormAliases()
{
    // Two passes: first the aliases of the register tables, then the forms built over them. Both
    // sides are upper-cased because contains() here compares exactly; the form aliases are
    // returned in their stored spelling.
    QStringList tables;
    TTblCollect& items = GetTblMan()->GetItems();
    for (int i = 0; i < items.Count(); ++i)
        if (TTblItem* item = items.GetItem(i); item && SameAlias(item->Info.TableType, kRegisterType))
            tables << item->Alias().toUpper();
    QStringList forms;
    TTfCollect& list = GetTfMan()->GetList();
    for (int i = 0; i < list.Count(); ++i)
        if (TTfItem* item = list.GetItem(i); item && tables.contains(item->TblAlias.toUpper())) forms << item->TfAlias;
    return forms;
}

void SprDokChooseRegisterForm(TXTable& table)
{
    TTblField* nameR = FieldOf(table, "NAME_R");
    if (!nameR || !nameR->Field) Abort();
    QStringList forms;
    try {
        forms = RegisterFormAliases();
    } catch (const std::exception& e) {
        // The error is shown here, and Abort() then stops the command without a second message.
        ShowAppException(e);
        Abort();
    }
    auto& choose = SprDokSteps().ChooseForm;
    // With no chooser installed the command ends like a cancel.
    if (!choose) Abort();
    const QString current = nameR->Field->AsString().trimmed();
    // The chooser starts on the form already in NAME_R, or on the first line when that form is not
    // in the list.
    int at = 0;
    for (int i = 0; i < forms.size(); ++i)
        if (forms[i].compare(current, Qt::CaseInsensitive) == 0) at = i;
    const int chosen = choose(T(SprFormMsg::ChooseRegisterForm), forms, at);
    if (chosen < 0 || chosen >= forms.size()) Abort();
    // The register's table is read before any field is set, so a failure here leaves the row
    // unchanged.
    std::shared_ptr<const TTblInfo> reg;
    try {
        reg = RegisterTable(forms[chosen]);
    } catch (const std::exception& e) {
        ShowAppException(e);
        Abort();
    }
    // The chosen form is the book's value: its check would only read it again.
    const TFillingFromRefBook filling(table);
    // The filling object above lives to the end of the function and so covers both assignments.
    SetListed(table, *nameR, forms[chosen]);
    if (TTblField* nameT = FieldOf(table, "NAME_T")) SetListed(table, *nameT, reg->PhysicalName);
}

void SprDokValidateRegisterForm(TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return;
    TTblField* nameT = FieldOf(*table, "NAME_T");
    const QString alias = field.IsNull() ? QString() : field.AsString().trimmed();
    if (alias.isEmpty()) {
        // Clearing the form clears the table name too, while the title in NAME_F stays. An already
        // empty NAME_T is not touched, which avoids recording a change that is none.
        if (nameT && nameT->Field && !nameT->Field->AsString().isEmpty()) SetListed(*table, *nameT, QString());
        return;
    }
    // An alias the manager does not know raises its own error.
    std::shared_ptr<const TTblInfo> reg = RegisterTable(alias);
    if (!SameAlias(reg->TableType, kRegisterType))
        throw Exception(T(SprFormMsg::FormAliasHead) + alias + T(SprFormMsg::NotRegisterForm));
    if (nameT && nameT->Field && nameT->Field->AsString() != reg->PhysicalName) SetListed(*table, *nameT, reg->PhysicalName);
    // Only a blank title is filled from the register's caption; one typed by the user is kept.
    if (TTblField* nameF = FieldOf(*table, "NAME_F"); nameF && nameF->Field && TextOf(*table, "NAME_F").isEmpty())
        SetListed(*table, *nameF, reg->Caption);
}

// ---- saving a type

void CheckDocTypeChange(TDataSet& data)
{
    auto* table = dynamic_cast<TXTable*>(&data);
    if (!table) return;
    const QString nameR = TextOf(*table, "NAME_R");
    std::shared_ptr<const TTblInfo> reg;
    if (!nameR.isEmpty()) {
        // Asked before RegisterTable so that a form unknown to this task is refused with a text
        // that names the task.
        if (!GetTfMan()->FindItem(nameR))
            throw Exception(T(SprFormMsg::TaskHead) + ApplicationTitle() + T(SprFormMsg::TaskTail) + nameR);
        reg = RegisterTable(nameR);
    }
    const qint64 tip = IntOf(*table, "TIP");
    const qint64 sklOtn = IntOf(*table, "SKL_OTN");
    const QString regName = reg ? reg->PhysicalName.trimmed() : QString();
    // The physical name may be stored with or without its schema, so both spellings count as the
    // invoice register.
    if (SameAlias(regName, "NAKL") || SameAlias(regName, "dbo.NAKL")) {
        bool required = false;
        const QString id = RegisterField(*reg, "ID");
        const QString skl = RegisterField(*reg, "SKL_OTN", &required);
        const QString typ = RegisterField(*reg, "TYP_D");
        QString differs;
        // Builds the condition for a conflicting invoice. A required column needs a plain
        // comparison. In an optional one NULL stands for 0: with SKL_OTN of 1 a NULL row
        // conflicts, but NULL<>1 is not true in SQL, hence the added IS NULL; with 0 only filled,
        // non-zero rows conflict.
        if (required) differs = skl + QStringLiteral("<>:SKL");
        else if (sklOtn != 0) differs = QLatin1Char('(') + skl + QStringLiteral("<>:SKL OR ") + skl + QStringLiteral(" IS NULL)");
        else differs = skl + QStringLiteral("<>0 AND ") + skl + QStringLiteral(" IS NOT NULL");
        TQuery q;
        q.DatabaseName = reg->Database;
        q.SQL << QStringLiteral("SELECT COUNT(") + id + QStringLiteral(") FROM ") +
                     SqlIdentifier(reg->PhysicalName, reg->ServerKind, true) + QStringLiteral(" WHERE ") + typ +
                     QStringLiteral("=:TIP AND ") + differs;
        q.ParamByName(QStringLiteral("TIP")).SetValue(QVariant(tip));
        // The third form of the condition has no :SKL, so the parameter is set only when the text
        // contains it.
        if (differs.contains(QLatin1String(":SKL"))) q.ParamByName(QStringLiteral("SKL")).SetValue(QVariant(sklOtn));
        q.Open();
        const int count = q.Eof() || q.Fields()[0].IsNull() ? 0 : int(q.Fields()[0].AsLargeInt());
        q.Close();
        if (count >= 1)
            throw Exception(T(SprFormMsg::CannotSaveHead) + PluralFormText(T(SprFormMsg::DocumentForms), count) +
                            T(SprFormMsg::OfType) + QString::number(tip) + T(SprFormMsg::HavingHead) +
                            PluralFormText(T(SprFormMsg::HavingEndings), count) + T(SprFormMsg::OtherWarehouse));
        return;
    }
    // Reached by types whose register is not the invoice table, and by types without a register
    // form. Such a type may only have a zero relation to the warehouse.
    if (sklOtn == 0) return;
    const QString title = TextOf(*table, "NAME_F");
    throw Exception((title.isEmpty() ? T(SprFormMsg::TheseDocuments) : title) + T(SprFormMsg::NotInInvoices));
}

void SprDokAuthor(TTfCom& com)
{
    const QString nameR = com.Table ? TextOf(*com.Table, "NAME_R") : QString();
    if (nameR.isEmpty()) {
        InfoBox(T(SprFormMsg::AuthorCaption), T(SprFormMsg::NoRegisterForm));
        return;
    }
    AddAuthorizationFieldsByTf(nameR, 0);
}

void InstallSprDokSteps()
{
    // An empty step is skipped without a message, so this must run before a form of SPR_DOK is
    // initialised; otherwise the form opens without its set-up.
    TSprSteps& s = SprSteps();
    s.DocTypeSetUp = [](TTfSPR& spr, TTfCom& com) { SprDokSetUp(spr, com); };
    s.CheckDocTypeChange = [](TTfSPR&, TDataSet& table) { CheckDocTypeChange(table); };
    s.DocTypeRegisterField = [](TTfSPR&, TField& field) { SprDokValidateRegisterForm(field); };
    s.DocTypeAuthor = [](TTfSPR&, TTfCom& com) { SprDokAuthor(com); };
}
