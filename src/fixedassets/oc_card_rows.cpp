/*
 * Builds and runs the SQL that keeps a card's rows in other tables in step with the card: updates
 * of a changed field, deletions for a changed group or a removed card, and a count that protects
 * reference codes. Each path reads the target's description, turns aliases into column names and
 * binds the codes as parameters. Work over several tables gathers the aliases that failed and
 * raises one error at the end. No transaction is started here, so undoing the tables already
 * changed is left to the caller's.
 */
#include "fixedassets/oc_card_rows.h"

#include "fixedassets/oc_card_form.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_register_texts.h"
#include "fixedassets/oc_settings.h"

#include "commondb/commondb_seams.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool Known(const QString& alias) { return !alias.trimmed().isEmpty() && GetTblMan()->FindItem(alias.trimmed()); }

// The physical name of a field alias in the description, empty when it has none.
QString ColumnOf(const TTblInfo& info, const QString& alias)
{
    const TTblField* f = info.FindField(alias);
    return f ? f->FieldName : QString();
}

// Table and column names cannot be bound as parameters, so they go into the SQL text through
// SqlIdentifier, in the form for the server kind of the table's own description.
QString TableName(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName.trimmed(), info.EffectiveServerKind(), true); }
QString ColumnName(const TTblInfo& info, const QString& column) { return SqlIdentifier(column, info.EffectiveServerKind()); }

// The card's code as its COD holds it.
QString CardCodeText(TXTable& card)
{
    // COD is sought by alias first and by its plain name when the description lacks it. With
    // neither the text is empty, and OCCodeOf then refuses it.
    const TTblField* f = card.TblInfo().FindField(QStringLiteral("COD"));
    TField* field = f ? card.FindField(f->FieldName) : card.FindField(QStringLiteral("COD"));
    return field ? field->AsString().trimmed() : QString();
}

// The column of the target table that the card's changed field goes into: the one of the same
// alias, else of the same physical name.
QString TargetColumn(const TTblInfo& target, TXTable& card, const TField& changed)
{
    // The alias wins over the physical name: a card column F1 described as SUBCOD goes into the
    // target's SUBCOD column, whatever that is called. A target column named F1 is tried only when
    // the target has no such alias.
    for (const auto& d : card.TblInfo().Fields)
        if (d->Field == &changed || SameName(d->FieldName, changed.FieldName())) {
            const QString column = ColumnOf(target, d->Alias);
            if (!column.isEmpty()) return column;
            break;
        }
    const TTblField* byName = target.FindFieldByName(changed.FieldName());
    return byName ? byName->FieldName : QString();
}

// The card's field alias, "INW" for its inventory number.
QString AliasOf(TXTable& card, const TField& changed)
{
    for (const auto& d : card.TblInfo().Fields)
        if (d->Field == &changed || SameName(d->FieldName, changed.FieldName())) return d->Alias;
    return changed.FieldName();
}

// Changes one table for one card: deletes the rows with the card's code, or writes the changed
// field's value into them.
void ChangeTable(const QString& alias, int code, TXTable& card, TField* changed, bool deleteRows)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(alias, info);
    const QString cod = ColumnOf(info, QStringLiteral("COD"));
    if (cod.isEmpty()) (void)info.FieldNameByAlias(QStringLiteral("COD"));
    TQuery q;
    q.DatabaseName = info.Database;
    // This branch does not touch `changed`, which may be null when rows are deleted.
    if (deleteRows) {
        q.SQL << QStringLiteral("DELETE FROM ") + TableName(info) << QStringLiteral("WHERE ") + ColumnName(info, cod) + QStringLiteral(" = :COD");
    } else {
        const QString column = TargetColumn(info, card, *changed);
        if (column.isEmpty()) (void)info.FieldNameByAlias(AliasOf(card, *changed));
        q.SQL << QStringLiteral("UPDATE ") + TableName(info) << QStringLiteral("SET ") + ColumnName(info, column) + QStringLiteral(" = :VAL")
              << QStringLiteral("WHERE ") + ColumnName(info, cod) + QStringLiteral(" = :COD");
        TParam& value = q.ParamByName(QStringLiteral("VAL"));
        if (changed->IsNull()) value.Clear();
        else value.SetValue(changed->Value());
        // The type is set last and for a cleared parameter too, so an empty value is bound as a
        // NULL of the card field's type.
        value.DataType = changed->DataType();
    }
    q.ParamByName(QStringLiteral("COD")).SetAsInteger(code);
    q.ExecSQL();
}

// The text and temporary table of the group rows read for `codes`.
struct TGroupTexts {
    bool Found = false;
    QString SubTables;
    QString TempTable;
};

}  // namespace

const QStringList& OCCardShortTables()
{
    static const QStringList tables{QStringLiteral("OC_MOVE"), QStringLiteral("OC_AMORT"), QStringLiteral("OC_PROB"), QStringLiteral("OC_POCR")};
    return tables;
}

const QStringList& OCCardFullTables()
{
    // The last four are the short list in the same order. A table added there belongs here too, or
    // a changed inventory number and a deletion would pass it by.
    static const QStringList tables{QStringLiteral("OC_AKT"),   QStringLiteral("OC_AMORT_CH"), QStringLiteral("OC_DOP_CH"),
                                    QStringLiteral("OC_INW"),   QStringLiteral("OC_NAKT"),     QStringLiteral("OC_OBOR"),
                                    QStringLiteral("OC_OTHER"), QStringLiteral("OC_PS"),       QStringLiteral("OC_ZDAN"),
                                    QStringLiteral("OC_MOVE"),  QStringLiteral("OC_AMORT"),    QStringLiteral("OC_PROB"),
                                    QStringLiteral("OC_POCR")};
    return tables;
}

// Outer spaces are allowed: " 42 " gives 42. Empty text, "4a" and a number beyond the range of int
// raise, with the text as it was given.
int OCCodeOf(const QString& text)
{
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!ok) throw Exception(T(OCRegisterText::BadCode) + text);
    return code;
}

// The first spelling and the order are kept: "OC_PS; oc_move;;OC_PS" with the card table "OC_MOVE"
// gives OC_PS, oc_move.
QStringList OCGroupTables(const QString& subTables, const QString& tempTable)
{
    QStringList pieces;
    SplitText(subTables, pieces, QStringLiteral(";"));
    QStringList out;
    auto add = [&out](const QString& name) {
        const QString alias = name.trimmed();
        if (alias.isEmpty()) return;
        for (const QString& have : out)
            if (SameName(have, alias)) return;
        out << alias;
    };
    for (const QString& p : pieces) add(p);
    add(tempTable);
    return out;
}

void ApplyCardToOCTables(TXTable& cardTable, TField* changedField, bool deleteRows)
{
    // An update without a field has nothing to write. This test also makes sure that the field is
    // there when the next line reads it, since `deleteRows` is tested first.
    if (!deleteRows && !changedField) return;
    // A changed inventory number goes to the full list, and any other field to the short one.
    const bool full = deleteRows || SameName(AliasOf(cardTable, *changedField), QStringLiteral("INW"));
    const QStringList& tables = full ? OCCardFullTables() : OCCardShortTables();
    TWaitBox wait(T(OCRegisterText::ChangingData));
    // The code is converted before the loop, so a bad one raises before any table is changed.
    const int code = OCCodeOf(CardCodeText(cardTable));
    QStringList failed;
    for (const QString& alias : tables) {
        wait.SetText(T(OCRegisterText::ChangingTable) + alias);
        // A table this installation does not describe holds no rows of the card.
        if (!Known(alias)) continue;
        try {
            ChangeTable(alias, code, cardTable, changedField, deleteRows);
        } catch (const EAbort&) {
            // An abort ends the pass at once. Other errors only mark the table, and the remaining
            // ones are still tried, so the final message names all that failed.
            throw;
        } catch (const std::exception&) {
            failed << alias;
        }
    }
    // Tables that went through are already changed at this point; the error is what tells the
    // caller to roll them back.
    if (!failed.isEmpty()) throw Exception(T(OCRegisterText::TablesFailed) + failed.join(QStringLiteral(", ")));
}

// The code is converted first, so text that is no number never gets as far as a statement. A table
// without rows of the card is simply left as it is.
void DeleteRowsByCod(const QString& cardCode, const QString& tableAlias)
{
    const int code = OCCodeOf(cardCode);
    TTblInfo info;
    GetTblMan()->ReadTblInfo(tableAlias, info);
    const QString cod = info.FieldNameByAlias(QStringLiteral("COD"));
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("DELETE FROM ") + TableName(info) << QStringLiteral("WHERE ") + ColumnName(info, cod) + QStringLiteral(" = :COD");
    q.ParamByName(QStringLiteral("COD")).SetAsInteger(code);
    q.ExecSQL();
}

// Deletes the card's rows from each table and refreshes its open forms; the tables that could
// not be changed are named together in one error, after the others were done.
static void DeleteCardRowsIn(const QString& cardCode, const QStringList& aliases)
{
    QStringList failed;
    for (const QString& alias : aliases) {
        try {
            DeleteRowsByCod(cardCode, alias);
            RefreshTableForms(alias);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            failed << alias;
        }
    }
    if (!failed.isEmpty()) throw Exception(T(OCRegisterText::TablesFailed) + failed.join(QStringLiteral(", ")));
}

void DropOldGroupTableRows(int oldGroup, int newGroup, const QString& cardCode)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_GROUP"), info);
    const QString sub = ColumnOf(info, QStringLiteral("SUB_TABLES"));
    const QString temp = ColumnOf(info, QStringLiteral("TEMPTABLE_FORM"));
    const QString cod = ColumnOf(info, QStringLiteral("COD"));
    // These names go into the SQL text below, so a missing one is reported with its own message
    // before a statement is built.
    if (sub.isEmpty()) throw Exception(T(OCRegisterText::NoSubTablesField));
    if (temp.isEmpty()) throw Exception(T(OCRegisterText::NoTempTableField));
    if (cod.isEmpty()) throw Exception(T(OCRegisterText::NoGroupCodField));

    TGroupTexts oldTexts, newTexts;
    {
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT %1, %2, %3 FROM %4")
                     .arg(ColumnName(info, cod), ColumnName(info, sub), ColumnName(info, temp), TableName(info))
              << QStringLiteral("WHERE %1 = :OLDGRP OR %1 = :NEWGRP").arg(ColumnName(info, cod));
        q.ParamByName(QStringLiteral("OLDGRP")).SetAsInteger(oldGroup);
        q.ParamByName(QStringLiteral("NEWGRP")).SetAsInteger(newGroup);
        q.Open();
        bool any = false;
        for (; !q.Eof(); q.Next()) {
            any = true;
            const int code = q.Fields()[0].AsInteger();
            // The query asks for two codes only, so a row that is not the old group's belongs to
            // the new one.
            TGroupTexts& texts = code == oldGroup ? oldTexts : newTexts;
            texts.Found = true;
            texts.SubTables = q.Fields()[1].AsString();
            texts.TempTable = q.Fields()[2].AsString();
        }
        q.Close();
        // An error only when neither group exists. If just one is found, the texts of the other
        // stay empty: a missing old group ends at the next check with nothing deleted, and a
        // missing new group keeps no tables.
        if (!any) throw Exception(T(OCRegisterText::GroupNotFound));
    }
    if (oldTexts.SubTables.trimmed().isEmpty() && oldTexts.TempTable.trimmed().isEmpty()) return;

    // Example: old "OC_PS;OC_DRAG" with card table "OC_INW" against new "oc_inw;OC_MOVE" drops
    // OC_PS and OC_DRAG, while OC_INW stays because letter case does not count.
    const QStringList kept = OCGroupTables(newTexts.SubTables, newTexts.TempTable);
    QStringList dropped;
    for (const QString& alias : OCGroupTables(oldTexts.SubTables, oldTexts.TempTable)) {
        bool inNew = false;
        for (const QString& k : kept) inNew = inNew || SameName(k, alias);
        if (!inNew) dropped << alias;
    }
    // When the new group uses all the old tables, the user is not asked.
    if (dropped.isEmpty()) return;

    const QString question = T(OCRegisterText::DropHead) + dropped.join(QStringLiteral(", ")) + T(OCRegisterText::DropTail);
    // A No raises instead of returning: a plain return would let the caller go on with the group
    // change while the old rows stay behind.
    if (GetPrompts().Message(TMsgKind::Confirmation, T(OCRegisterText::DropCaption), question, mbYes | mbNo, mrYes) != mrYes)
        throw Exception(T(OCRegisterText::DropRefused));

    DeleteCardRowsIn(cardCode, dropped);
}

namespace {

// Each entry says that codes of `reference` are stored in the table `user` under the alias
// `field`.
struct TRefUse {
    const char* reference;
    const char* user;
    const char* field;
};

constexpr TRefUse kRefUses[] = {
    {"OC_KODM", "OC_PS", "MARKA"},     {"OC_KODPS", "OC_PS", "KUZOV"},    {"OC_GSM", "OC_PS", "BID_TOPL"},
    {"OC_COMPS", "OC_COMP", "LOC_COD"}, {"OC_DRAGS", "OC_DRAG", "LOC_COD"},
};

}  // namespace

void CheckOCRefCodeInUse(const QString& referenceAlias, int code)
{
    // Code 7 of OC_GSM is refused when a row of OC_PS has BID_TOPL = 7. A reference book that is
    // not listed passes without a query.
    for (const TRefUse& use : kRefUses) {
        if (!SameName(referenceAlias.trimmed(), QLatin1String(use.reference))) continue;
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QLatin1String(use.user), info);
        const QString field = info.FieldNameByAlias(QLatin1String(use.field));
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + TableName(info)
              << QStringLiteral("WHERE ") + ColumnName(info, field) + QStringLiteral(" = :CODE");
        q.ParamByName(QStringLiteral("CODE")).SetAsInteger(code);
        q.Open();
        const bool used = !q.Eof() && q.Fields()[0].AsInteger() > 0;
        q.Close();
        if (used) throw Exception(T(OCRegisterText::RefInUse));
        // The first match ends the search, so a second entry for the same reference book would not
        // be reached.
        return;
    }
}

namespace {

// cfg_OCsubtable as the parameter database holds it now.
QString SubTableSetting()
{
    TDescript* d = GetOCSettings().Find(1, QStringLiteral("cfg_OCsubtable"));
    if (!d) return {};
    // The value is read again when a parameter database is available; otherwise the one in memory
    // is used. A setting that does not exist gives empty text.
    if (TConfigDB* db = GetConfigDB()) db->ReadDescripts(d, 1);
    return d->Value.AsString();
}

}  // namespace

// Collects the tables from the setting, the card's group and OC_MOVE, and only then deletes, so a
// refusal or a missing description field leaves the rows untouched.
void DeleteCardSubRows(TXTable& cardTable)
{
    const QString cardCode = CardCodeText(cardTable);
    QString groupText;
    {
        const TTblField* f = cardTable.TblInfo().FindField(QStringLiteral("SUBCOD"));
        TField* field = f ? cardTable.FindField(f->FieldName) : nullptr;
        groupText = field ? field->AsString().trimmed() : QString();
    }
    // A card without a group is looked up as group 0; text that is not a number raises.
    const int group = groupText.isEmpty() ? 0 : OCCodeOf(groupText);

    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_GROUP"), info);
    const QString sub = ColumnOf(info, QStringLiteral("SUB_TABLES"));
    const QString temp = ColumnOf(info, QStringLiteral("TEMPTABLE_FORM"));
    if (sub.isEmpty()) throw Exception(T(OCRegisterText::NoSubTablesField));
    if (temp.isEmpty()) throw Exception(T(OCRegisterText::NoTempTableField));

    QString tempTable;
    {
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT %1, %2 FROM %3").arg(ColumnName(info, sub), ColumnName(info, temp), TableName(info))
              << QStringLiteral("WHERE %1 = :GRP").arg(ColumnName(info, info.FieldNameByAlias(QStringLiteral("COD"))));
        q.ParamByName(QStringLiteral("GRP")).SetAsInteger(group);
        q.Open();
        const bool found = !q.Eof();
        // Only the card table is taken from the group's row here; the subordinate tables come from
        // cfg_OCsubtable.
        if (found) tempTable = q.Fields()[1].AsString().trimmed();
        q.Close();
        // The query is closed before the question, so it does not stay open while the user
        // decides. Yes goes on with an empty card table, and any other answer raises.
        if (!found &&
            GetPrompts().Message(TMsgKind::Confirmation, T(OCRegisterText::GroupNotFoundCaption), T(OCRegisterText::GroupNotFoundQuestion),
                                 mbYes | mbNo, mrYes) != mrYes)
            throw Exception(T(OCRegisterText::GroupNotFound));
    }

    const QString setting = SubTableSetting();
    // With neither a setting nor a card table nothing is deleted, OC_MOVE included, since it is
    // added only after this return.
    if (setting.trimmed().isEmpty() && tempTable.isEmpty()) return;
    QStringList tables = OCGroupTables(setting, tempTable);
    bool hasMove = false;
    for (const QString& t : tables) hasMove = hasMove || SameName(t, QStringLiteral("OC_MOVE"));
    // A setting "OC_PS;oc_move" with the card table "OC_INW" gives OC_PS, oc_move, OC_INW and no
    // second OC_MOVE.
    if (!hasMove) tables << QStringLiteral("OC_MOVE");

    // The filter has to be here because DeleteCardRowsIn makes no such test itself.
    QStringList known;
    // An alias the dictionary does not know names no table that could hold the card's rows.
    for (const QString& alias : tables)
        if (Known(alias)) known << alias;
    DeleteCardRowsIn(cardCode, known);
}

// Must run before a group change is carried: CarryPendingGroupChange takes DropOldGroupTableRows
// from the register's steps and ApplyCardToOCTables from the card's seams, and passes over an
// empty slot without an error.
void InstallOCCardRowSteps()
{
    OCRegisterSteps().ApplyCardToOCTables = ApplyCardToOCTables;
    OCRegisterSteps().DropOldGroupTableRows = DropOldGroupTableRows;
    OCCardSeams().ApplyCardToOCTables = ApplyCardToOCTables;
}
