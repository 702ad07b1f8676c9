/*
 * Fills a row just being added to the register, and the cost account grid of a new card.
 * OCNewRecordDefaults finds the table form that owns the table and hands the row to NewCard or
 * NewGroup by the table's alias. Both take the group chosen in the tree, read its row with
 * RowByCode and copy it over with CopyFields, alias by alias. The row is only filled here, not
 * posted, and an exception refuses the addition. FillNewCardDopCh works separately, on the card
 * form's grid, and posts each row it appends.
 */
#include "fixedassets/oc_new_card.h"

#include "fixedassets/oc_card_form_texts.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_texts.h"
#include "fixedassets/oc_settings.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "commondb/next_keys.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <memory>

namespace {

bool Is(const QString& name, const char* text) { return name.trimmed().compare(QLatin1String(text), Qt::CaseInsensitive) == 0; }

// A missing or non-numeric setting gives 0.
int CfgInt(const char* key) { return OCSettingText(key).trimmed().toInt(); }
int CfgFlag(const char* key) { return TMValue(OCSettingText(key)).AsBool() ? 1 : 0; }

// The names a new row keeps to itself: cfg_OCinherit split at every ";", as written.
QStringList NotInherited() { return CfgOCValue(QStringLiteral("cfg_OCinherit")).split(u';'); }

// The group chosen in the window's tree; 0 at a root or outside a tree.
int ChosenGroup(const TTfCom& com)
{
    if (!com.Form || !com.Info || com.Info->TreeMode == 0) return 0;
    const TTfTreeNodeInfo node = com.Form->SelectedTreeNode();
    // A code that is not a number also gives 0, so callers treat it like the root.
    return node.Selected && node.IsGroup ? node.Code.trimmed().toInt() : 0;
}

// The row of `info` whose COD is `code`, read with the code bound; null when none.
std::unique_ptr<TQuery> RowByCode(const TTblInfo& info, int code)
{
    const TTblField* cod = info.FindField(QStringLiteral("COD"));
    if (!cod) return nullptr;
    const int kind = info.EffectiveServerKind();
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = info.Database;
    q->SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(info.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                  SqlIdentifier(cod->FieldName, kind) + QStringLiteral(" = :COD");
    q->ParamByName(QStringLiteral("COD")).SetAsInteger(code);
    q->Open();
    // Otherwise the query is handed over open on its first row, and the caller reads the fields
    // from it while it owns it.
    if (q->Eof()) return nullptr;
    return q;
}

void Put(TXTable& table, const QString& alias, const TMValue& value)
{
    const TTblField* d = table.TblInfo().FindField(alias);
    // An alias the table does not describe, or a column it lacks, is passed over silently, so the
    // lists of defaults may name fields that a given table does not have.
    if (TField* f = d ? table.FindField(d->FieldName) : nullptr) SetFieldValue(*f, value, true);
}

// Every field of `source`'s description that the new row's table has, but those skipped.
void CopyFields(TXTable& table, const TTblInfo& source, TQuery& row, const QStringList& skipped)
{
    // An empty setting splits into one empty entry; it excludes nothing, because fields with a
    // blank alias or column name are passed over before the comparison.
    const QStringList inherit = NotInherited();
    for (const auto& d : source.Fields) {
        const QString name = d->Alias.trimmed();
        if (name.isEmpty() || d->FieldName.trimmed().isEmpty()) continue;
        // The setting may name a field by alias or by column name; the caller's own list is
        // compared with aliases only.
        bool skip = inherit.contains(name, Qt::CaseInsensitive) || inherit.contains(d->FieldName, Qt::CaseInsensitive);
        for (const QString& s : skipped) skip = skip || Is(name, s.toLatin1().constData());
        if (skip) continue;
        // The alias links the two tables, since the same field may have different column names in
        // the group table and in the card table.
        const TTblField* own = table.TblInfo().FindField(name);
        TField* target = own ? table.FindField(own->FieldName) : nullptr;
        TField* value = row.FindField(d->FieldName);
        if (!target || !value) continue;
        SetFieldValue(*target, TMValue(value), true);
    }
}

void NewCard(TXTable& table, TTfCom& com)
{
    const QString form = com.Info ? com.Info->TfAlias : QString();
    // Refused before the tree is looked at, so a chosen group makes no difference in this form.
    if (Is(form, "OC_NOMO")) throw Exception(T(OCRegisterText::AddByGroups));
    const int group = ChosenGroup(com);
    // Only OC_NOM insists on a chosen group. Another form with a tree goes on with group 0, and if
    // no row has COD 0, nothing is copied from a group.
    if (!com.Form || !com.Info || com.Info->TreeMode == 0 || (Is(form, "OC_NOM") && group == 0))
        throw Exception(T(OCRegisterText::ChooseGroup));
    // In tree mode 2 the groups have a table of their own; in the other modes they are rows of
    // this same table.
    const QString groupTable = com.Info->TreeMode == 2 ? com.Info->GroupTable.trimmed() : table.TblAlias();
    if (groupTable.isEmpty()) throw Exception(T(OCRegisterText::NoGroups));
    // Written before the group's values, as are the number and the zero sums below: a group field
    // with the same alias replaces them unless cfg_OCinherit names it.
    Put(table, QStringLiteral("KOL"), TMValue(1));
    if (TMValue(CfgOCValue(QStringLiteral("cfg_OCInwAdd"))).AsBool()) {
        try {
            const TTblField* d = table.TblInfo().FindField(QStringLiteral("INW"));
            if (TField* inw = d ? table.FindField(d->FieldName) : nullptr) {
                const QString fill = CfgOCValue(QStringLiteral("cfg_OCFillChar"));
                // Without a fill character the number stands alone.
                const QChar pad = fill.isEmpty() ? QLatin1Char(' ') : fill[0];
                QString next = SelectMaxValue(table, *inw, pad, false);
                // Blanks served as padding only, so "   43" would become "43"; with a real fill
                // character the padded text is kept.
                if (fill.isEmpty()) next = next.trimmed();
                inw->SetAsString(next);
            }
            for (const char* sum : {"CTOIM", "CTOIV", "IZNOC", "IZNOV", "S_IZNOC", "S_IZNOV", "AMMEC", "AVMEC"})
                Put(table, QLatin1String(sum), TMValue(0));
        } catch (const EAbort&) {
            // An abort goes on to the caller and ends the addition. Any other error is shown, the
            // rest of this block is skipped, and the group's values are still copied.
            throw;
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    TTblInfo groups;
    if (!GetTblMan()->GetTblInfo(groupTable, groups)) return;
    // COD and SUBCOD belong to the group itself. For group 12 under group 5, copying them would
    // give the card the code 12 and place it in group 5 instead of 12.
    if (std::unique_ptr<TQuery> row = RowByCode(groups, group))
        CopyFields(table, groups, *row, {QStringLiteral("COD"), QStringLiteral("SUBCOD")});
}

// The amortisation defaults of a top group.
void WriteGroupDefaults(TXTable& table)
{
    Put(table, QStringLiteral("FAMSTART"), TMValue(CfgFlag("cfg_OCTMesStart")));
    Put(table, QStringLiteral("FAMEND"), TMValue(CfgFlag("cfg_OCTMesSpis")));
    Put(table, QStringLiteral("FAMKAP"), TMValue(CfgFlag("cfg_OCTKapRem")));
    Put(table, QStringLiteral("FNEWDIV"), TMValue(CfgInt("cfg_OCTNewOtdel")));
    Put(table, QStringLiteral("FAFTERC"), TMValue(CfgInt("cfg_OCTIznos")));
}

TField* FieldOf(TXTable& table, const char* alias)
{
    const TTblField* d = table.TblInfo().FindField(QLatin1String(alias));
    return d ? table.FindField(d->FieldName) : nullptr;
}

void NewGroup(TXTable& table, TTfCom& com)
{
    const int parent = ChosenGroup(com);
    // A top group has no parent to copy from, and KOD is not set for it here.
    if (parent == 0) {
        WriteGroupDefaults(table);
        return;
    }
    if (std::unique_ptr<TQuery> row = RowByCode(table.TblInfo(), parent))
        CopyFields(table, table.TblInfo(), *row,
                   {QStringLiteral("COD"), QStringLiteral("SUBCOD"), QStringLiteral("PATH"), QStringLiteral("GR_NAME")});
    else
        WriteGroupDefaults(table);
    // KOD: the group's own code for a group with PRIZNAK, else its parent's.
    TField* flag = FieldOf(table, "PRIZNAK");
    // Read after the copy, so a PRIZNAK taken over from the parent counts too. With COD 31 and
    // SUBCOD 12 already in the row, PRIZNAK 1 gives KOD 31, while 0 or null gives 12, replacing
    // the KOD copied from the parent.
    const bool own = flag && !flag->IsNull() && flag->AsFloat() != 0;
    if (TField* value = FieldOf(table, own ? "COD" : "SUBCOD")) Put(table, QStringLiteral("KOD"), TMValue(value));
}

}  // namespace

QString OCSettingText(const char* key)
{
    const QString name = QLatin1String(key);
    if (GetOCSettings().Find(1, name)) return CfgOCValue(name);
    // Arrays are searched in ascending order, so a key present in two of them takes its value from
    // the lower one.
    for (int n = 2; n <= TOCSettings::kArrays; ++n)
        if (const TDescript* d = GetOCSettings().Find(n, name)) return d->Value.AsString();
    return {};
}

void OCNewRecordDefaults(TXTable& table)
{
    auto* com = dynamic_cast<TTfCom*>(TableOwner(&table));
    // A table that no table form owns has no tree to take a group from, so its row stays as it is.
    if (!com) return;
    if (Is(table.TblAlias(), "OC_NOM")) NewCard(table, *com);
    else if (Is(table.TblAlias(), "OC_GROUP")) NewGroup(table, *com);
}

void FillNewCardDopCh(TOCCardFormState& state, TDataSet* grid)
{
    if (!state.NewCard || !grid) return;
    try {
        TTblInfo defaults, accounts;
        // Both descriptions are required before the grid is touched; the one of OC_DOP_CH is not
        // used further.
        for (auto [alias, info] : {std::pair{"OC_DOP_CH_GR", &defaults}, std::pair{"OC_DOP_CH", &accounts}})
            if (!GetTblMan()->GetTblInfo(QLatin1String(alias), *info))
                throw Exception(T(OCCardText::NoCardTable) + QLatin1String(alias));
        TField* subcod = state.RegTable ? state.RegTable->FindField(QStringLiteral("SUBCOD")) : nullptr;
        // The card's SUBCOD is its group's code; a missing or blank one becomes 0 in the query
        // below.
        const QString group = subcod ? subcod->AsString().trimmed() : QString();
        const TTblField* key = defaults.FindField(QStringLiteral("SUBCOD"));
        if (!key) return;
        const int kind = defaults.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = defaults.Database;
        q.SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(defaults.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                     SqlIdentifier(key->FieldName, kind) + QStringLiteral(" = :SUBCOD");
        q.ParamByName(QStringLiteral("SUBCOD")).SetAsInteger(group.toInt());
        q.Open();
        for (; !q.Eof(); q.Next()) {
            grid->Append();
            for (int i = 0; i < q.Fields().Count(); ++i) {
                TField& source = q.Fields()[i];
                TField* target = grid->FindField(source.FieldName());
                if (!target) continue;
                try {
                    SetFieldValue(*target, TMValue(&source), true);
                } catch (const EAbort&) {
                    // An abort must not be taken for a refused value: it leaves the loop, while a
                    // refused value costs only its own column.
                    throw;
                } catch (const std::exception&) {
                    // A value the grid refuses is left out.
                }
            }
            grid->Post();
        }
    } catch (const std::exception& e) {
        // Drops the half-filled row if the error came between Append and Post; rows posted earlier
        // stay in the grid.
        if (grid->State() == dsInsert) grid->Cancel();
        ShowAppException(e);
    }
}
