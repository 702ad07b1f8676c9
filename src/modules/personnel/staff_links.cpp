/*
 * Fills a linked staff field's group from a row of its reference book. StaffLinkLookup gets the
 * row, by locating the present value or letting the user choose, and hands it to FillGroup, which
 * asks CategoryWageCodes which wage parameters the row's category uses. TNaznoValidaction calls it
 * and copies the results into a form's array; the two work order functions, hooked in by
 * InstallWorkOrderStaffColumn, call it for a table's own field. While a group is being filled the
 * table's FChecksOff is set, and WorkOrderStaffCheck does nothing as long as it is.
 */
#include "modules/personnel/staff_links.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/valid_info.h"
#include "common/wait_window.h"
#include "documents/ree_guards.h"
#include "documents/ree_lookups.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/os/export_table.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <memory>

using namespace StaffLinkText;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }
bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

// The description's field of the alias, letter case ignored.
TTblField* ByAlias(const TTblInfo& info, const QString& alias)
{
    for (const auto& f : info.Fields)
        if (f->Alias.compare(alias, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

// The physical names of the aliases, or the table's refusal.
QStringList FieldNames(const TTblInfo& info, std::initializer_list<const char*> aliases, const char16_t* refusal)
{
    // Names come back in the order of the aliases, and callers index the list by that order, so
    // adding an alias anywhere but at the end shifts their SQL.
    QStringList names;
    for (const char* alias : aliases) {
        const TTblField* f = ByAlias(info, QLatin1String(alias));
        if (!f) throw Exception(T(refusal));
        names << f->FieldName;
    }
    return names;
}

// The query is returned already open and on its first row; it lives as long as the caller keeps
// the pointer.
std::unique_ptr<TQuery> RunQuery(const TTblInfo& info, const QStringList& lines)
{
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = info.Database;
    for (const QString& line : lines) q->SQL << line;
    q->Open();
    return q;
}

// A field of the form table that the group fill writes: stored, open, linked to the same
// reference form in the same group, with a link field.
bool InLinkGroup(TXTable& table, const TTblField& field, const TTblField& f)
{
    // The FindField test also serves FillGroup, which uses its own pointer to the same field
    // without a null check once this has returned true.
    return f.ColumnKind == 0 && table.FindField(f.FieldName) && field.GroupNumber > 0 &&
           f.GroupNumber == field.GroupNumber && f.LookupType != 0 && f.LookupForm == field.LookupForm &&
           !Blank(f.LinkField);
}

// The group of the linked field filled from the reference row.
void FillGroup(TXTable& table, TTblField& field, TXTable& ref, std::vector<TField*>* changed)
{
    // Slot 0 answers PARAM11 and slot 1 answers PARAM12. A row without PR_SHT, or with NULL there,
    // counts as category 0, for which the codes come from KODTAB alone.
    QString codes[2];
    int category = 0;
    if (TTblField* sht = ByAlias(ref.TblInfo(), QStringLiteral("PR_SHT")))
        if (TField* f = ref.FindField(sht->FieldName)) category = f->IsNull() ? 0 : f->AsInteger();
    CategoryWageCodes(codes, category);
    for (const auto& item : table.TblInfo().Fields) {
        TTblField& f = *item;
        if (&f == &field) continue;
        TField* data = table.FindField(f.FieldName);
        // Columns that are not stored are reported as changed but not written, because their
        // values follow from other fields. Without a list to report to, they fall through and
        // InLinkGroup drops them.
        if (changed && f.ColumnKind != 0 && data) {
            changed->push_back(data);
            continue;
        }
        if (!InLinkGroup(table, field, f)) continue;
        const bool readOnly = data->ReadOnly;
        try {
            TTblField* source = ref.TblInfo().FindFieldByName(f.LinkField);
            bool placeholder = false;
            for (int n = 0; n < 2 && source; ++n) {
                if (source->Alias.compare(n == 0 ? u"PARAM11" : u"PARAM12", Qt::CaseInsensitive) != 0) continue;
                placeholder = true;
                // The placeholder is swapped for a real parameter: if codes[0] is "5", a link to
                // PARAM11 reads the row's PARAM5. With no code, or no such alias in the book,
                // source is null and the field is cleared below.
                source = codes[n].isEmpty() ? nullptr : ByAlias(ref.TblInfo(), QStringLiteral("PARAM") + codes[n].trimmed());
                break;
            }
            // The fill has to write into fields the user may not edit, so the flag is lifted for
            // the write and put back on each way out, both handlers included.
            data->ReadOnly = false;
            TField* value = source ? ref.FindField(source->FieldName) : nullptr;
            if (value)
                SetFieldValue(*data, TMValue(value), true);
            else if (!placeholder)
                throw EXTableError(ref.TblAlias(), f.LinkField, TblMsg::NoDescribedField);
            else
                data->Clear();
            if (changed) changed->push_back(data);
            data->ReadOnly = readOnly;
        } catch (const EAbort&) {
            data->ReadOnly = readOnly;
        } catch (const std::exception& e) {
            // A failure is shown for this field and the loop goes on, so one bad link does not
            // stop the rest of the group.
            data->ReadOnly = readOnly;
            const auto* own = dynamic_cast<const Exception*>(&e);
            QString message = TblString(10027);
            message.replace(QLatin1String("%s"), own ? own->Message() : QString::fromUtf8(e.what()));
            table.ShowError(message);
        }
    }
}

const TExportRegistration kNazno("TNaznoValidaction", &TNaznoValidaction);

// The field's description when it is the staffing column of a work order's table.
TTblField* WorkOrderStaffColumn(TField& field, TXTable*& table)
{
    table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return nullptr;
    const QString alias = table->TblAlias().trimmed();
    if (alias.compare(u"NARAD", Qt::CaseInsensitive) != 0 && alias.compare(u"NARAD_M", Qt::CaseInsensitive) != 0)
        return nullptr;
    TTblField* desc = table->TblInfo().FindFieldByName(field.FieldName());
    if (!desc || desc->ColumnKind != 0 || desc->Alias.compare(u"SHT_KOD", Qt::CaseInsensitive) != 0 || Blank(desc->LookupForm))
        return nullptr;
    const TTfItem* form = GetTfMan()->FindItem(desc->LookupForm);
    return form && form->TblAlias.trimmed().compare(u"SHTRAS", Qt::CaseInsensitive) == 0 ? desc : nullptr;
}

}  // namespace

int CategoryWageCodes(QString codes[2], int category)
{
    codes[0].clear();
    codes[1].clear();
    int count = 0;
    if (category != 0) {
        TTblInfo shtat;
        GetTblMan()->ReadTblInfo(QStringLiteral("SHTAT"), shtat);
        const QStringList n = FieldNames(shtat, {"PR_SHT", "KOD_OKLAD", "KOD_TARIF"}, BadShtat);
        // KOD_TARIF is selected before KOD_OKLAD, so column i fits slot i: the tariff code goes to
        // slot 0 and the other to slot 1, the same split that "РЧ" and "РД" make below.
        auto q = RunQuery(shtat, {QStringLiteral("SELECT ") + n[2] + u',' + n[1], QStringLiteral("FROM ") + shtat.PhysicalName,
                                  QStringLiteral("WHERE ") + n[0] + u'=' + QString::number(category)});
        if (!q->Eof())
            for (int i = 0; i < 2; ++i) {
                const TField& f = q->Fields()[i];
                codes[i] = f.IsNull() ? QString() : f.AsString().trimmed();
                if (!codes[i].isEmpty()) ++count;
            }
    }
    // KODTAB only fills the slots SHTAT left empty. If SHTAT gave "5" and NULL, a "РД" row with
    // NOM_PRM "7" completes them to "5" and "7", and the result is 2.
    if (count < 2) {
        TTblInfo kodtab;
        GetTblMan()->ReadTblInfo(QStringLiteral("KODTAB"), kodtab);
        const QStringList n = FieldNames(kodtab, {"KOD_ZPL", "NOM_PRM", "TARGUM", "IN_SHTRAST"}, BadKodtab);
        auto q = RunQuery(kodtab, {QStringLiteral("SELECT ") + n.join(u','), QStringLiteral("FROM ") + kodtab.PhysicalName,
                                   QStringLiteral("WHERE ") + n[2] + QStringLiteral("='РД' OR ") + n[2] + QStringLiteral("='РЧ'")});
        for (; !q->Eof() && count < 2; q->Next()) {
            const QString kind = q->Fields()[2].AsString().trimmed();
            const int slot = kind == u"РЧ" ? 0 : kind == u"РД" ? 1 : -1;
            // The first row with a usable code wins its slot; the query sets no order, so several
            // rows of one kind are not ranked.
            if (slot < 0 || !codes[slot].isEmpty()) continue;
            const QString param = q->Fields()[1].IsNull() ? QString() : q->Fields()[1].AsString().trimmed();
            // The parameter number is preferred, and the pay code stands in when it is blank.
            codes[slot] = param.isEmpty() ? q->Fields()[0].AsString().trimmed() : param;
            if (!codes[slot].isEmpty()) ++count;
        }
    }
    return count;
}

bool StaffLinkLookup(TXTable& table, TTblField& field, std::vector<TField*>* changed, const QString& restriction,
                     bool choose)
{
    TTfItem* item = GetTfMan()->FindItem(field.LookupForm);
    if (!item) throw EXTableError(10028, field.FieldName);
    TField* linked = table.FindField(field.FieldName);
    if (!linked) throw EXTableError(table.TblAlias(), field.FieldName, TblMsg::NoDescribedField);
    const bool wasChecksOff = table.FChecksOff;
    TXTable* shared = nullptr;
    std::unique_ptr<TXTable> own;
    // Holds a reference to the pointer, not a copy, so the table assigned later is still released,
    // also when the value is not found and the exception leaves the function.
    struct TRelease {
        TXTable*& shared;
        ~TRelease()
        {
            if (shared) GetTblMan()->ReleaseLookupTable(shared);
        }
    } release{shared};
    TXTable* ref = nullptr;
    bool found = false;
    {
        // The cursor's scope ends before the choice below, so the user does not pick a row under a
        // wait cursor.
        TWaitCursor cursor;
        if (!choose) {
            shared = GetTblMan()->GetLookupTable(item->TblAlias);
            if (!shared) return false;
            ref = shared;
            found = ref->Active() && ref->Locate(field.LinkField, linked->AsVariant());
            // The exception is the refusal of a typed value; a lookup table that cannot be had at
            // all gives a plain false instead.
            if (!found)
                throw Exception(field.Caption + u' ' + FieldValueText(*linked).trimmed() + T(NotFound));
        }
    }
    if (choose) {
        TRestrictParam params;
        if (!Blank(restriction)) {
            params.Values[0] = restriction;
            params.Count = 1;
        }
        own = std::make_unique<TXTable>();
        found = GetTfMan()->Lookup(nullptr, *own, nullptr, Blank(restriction) ? nullptr : &params, field.LookupForm);
        if (!found) return false;
        ref = own.get();
        // Editing starts only after a row has been chosen, so a cancelled choice leaves the record
        // as it was.
        if (table.State() != dsInsert && table.State() != dsEdit) table.Edit();
        SetFieldValue(*linked, TMValue(&ref->FieldByName(field.LinkField)));
    }
    if (field.GroupNumber > 0) {
        TWaitCursor cursor;
        table.FChecksOff = true;
        // Puts back the earlier value rather than false, so a caller that had already switched the
        // checks off keeps them off, even if FillGroup throws.
        struct TPutBack {
            TXTable& table;
            bool was;
            ~TPutBack() { table.FChecksOff = was; }
        } putBack{table, wasChecksOff};
        FillGroup(table, field, *ref, changed);
    }
    return found;
}

void TNaznoValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info) return;
    // Cleared ahead of the other exits, so Apply is false however the action ends.
    info->Apply = false;
    if (!place || !array) return;
    const QString fieldName = place->FieldName;
    const QString tabN = array->FindMesto(QStringLiteral("POL@TAB_N")) ? array->GetValue(QStringLiteral("POL@TAB_N")).AsString()
                                                                         : QString();
    if (Blank(tabN)) {
        WarningBox(T(AssignmentCaption), T(NoTabN));
        return;
    }
    auto* table = dynamic_cast<TXTable*>(array->GetDataSet());
    TTblField* desc = table ? table->TblInfo().FindFieldByName(fieldName) : nullptr;
    // A null table gives a null desc, so the first test also guards the second. This throw stands
    // outside the try block and reaches the caller, unlike errors of the lookup itself.
    if (!desc || !table->FindField(desc->FieldName))
        throw EXTableError(table ? table->TblAlias() : QString(), fieldName, TblMsg::NoDescribedField);
    if (desc->LookupType == 0) {
        InfoBox(T(AssignmentCaption), T(NoLinkHead) + fieldName + T(NoLinkTail));
        return;
    }
    try {
        const QString placeName = Blank(desc->ElementName) ? QStringLiteral("_FIELDS@") + fieldName : desc->ElementName;
        std::vector<TField*> changed;
        if (!StaffLinkLookup(*table, *desc, &changed, tabN.trimmed(), true)) return;
        // FillGroup skips the linked field, so it is not in the changed list and its place has to
        // be set separately.
        TField* own = table->FindField(desc->FieldName);
        // A place the array lacks is left out.
        if (TMesto* target = array->FindMesto(placeName)) target->SetValue(TMValue(own));
        if (!changed.empty()) {
            // The walk over the places moves the array's own position, which is saved here and put
            // back afterwards for whoever is iterating it.
            const int saved = array->GetPos();
            array->First(QString());
            while (TMesto* m = array->Next(QString()))
                for (TField* f : changed)
                    if (f && m->FieldName.compare(f->FieldName(), Qt::CaseInsensitive) == 0) m->SetValue(TMValue(f));
            array->SetPos(saved);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

bool WorkOrderStaffLookup(TField& field)
{
    TXTable* table = nullptr;
    TTblField* desc = WorkOrderStaffColumn(field, table);
    if (!desc) return false;
    try {
        StaffLinkLookup(*table, *desc, table->FChangedFields, QString(), true);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // True means that the field was recognised, not that a row was chosen: a cancelled choice or a
    // shown error also ends here.
    return true;
}

void WorkOrderStaffCheck(TField& field)
{
    TXTable* table = nullptr;
    TTblField* desc = WorkOrderStaffColumn(field, table);
    // The blank test lets the user empty the column, since a blank code would not be found in the
    // book and would be refused.
    if (!desc || table->FChecksOff || Blank(FieldValueText(field))) return;
    StaffLinkLookup(*table, *desc, table->FChangedFields, QString(), false);
}

void InstallWorkOrderStaffColumn()
{
    ReeLookupSteps().StaffCallLookup = [](TField& field) { return WorkOrderStaffLookup(field); };
    // The look-up is a single slot and may be assigned again, but the checks are a list; the
    // static initialiser runs once, so repeated calls do not add the check twice.
    static const bool checked = (ReeFieldChecks().push_back([](TField& field) { WorkOrderStaffCheck(field); }), true);
    Q_UNUSED(checked);
}
