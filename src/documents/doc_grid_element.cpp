/*
 * Checks new sub-table rows against their parent, sums contract stages into the contract, and
 * works out posting periods and menu commands for document grids. The new-row entry points share
 * one rule table and one check, which refuses a row by raising an exception. For payments,
 * KeepContractPayments prepares a stage table once, RecalcContractPayments follows a post, and
 * both lead to RecalcContractTotals, which reads the sums in one statement and writes them in a
 * second. Fields are addressed by the aliases of the table descriptions and turned into physical
 * names just before use.
 */
#include "documents/doc_grid_element.h"

#include "accounting/doc_types.h"
#include "commondb/commondb_seams.h"
#include "commondb/lookup_tables.h"
#include "common/field_access.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

namespace {

bool Same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The field of the alias in a table's row: by its description, else by that name.
TField* FieldOfAlias(TDataSet& table, const QString& alias)
{
    // The description may give the field another physical name than its alias. If there is no
    // description, or the dataset lacks the described field, the alias itself is tried as the
    // name.
    if (auto* x = dynamic_cast<TXTable*>(&table))
        if (const TTblField* d = x->TblInfo().FindField(alias))
            if (TField* f = table.FindField(d->FieldName)) return f;
    return table.FindField(alias);
}

// One rule of a new row: the parent's number (or code) in the row, and the parent's table.
struct TNewRowRule {
    // Alias is the sub-table and Field its column holding the parent's key; Integer picks a code
    // instead of text. Parent and LocatedBy say where that key must exist. Blank and Missing are
    // the messages for an empty key and for an unknown one.
    const char* Alias;
    const char* Field;
    bool Integer;
    const char16_t* Blank;
    const char* Parent;
    const char* LocatedBy;
    const char16_t* Missing;
};

// The order is fixed: the three NewRecord functions below pick their rule by index, so a new rule
// belongs at the end.
const TNewRowRule kNewRowRules[] = {
    {"ET", "N_DOG_M", false, DocGridText::StageNoNumber, "G_DOG", "N_DOG_M", DocGridText::StageNotSaved},
    {"AVOT_M", "NAME_D", false, DocGridText::AdvanceNoNumber, "AVOT", "N_DOK", DocGridText::AdvanceNotSaved},
    {"DOP_ACC", "COD1", true, DocGridText::AccountNoCode, "PL_TR", "COD1", DocGridText::AccountNotSaved},
};

// Works in two steps, the key being given and the parent being stored. For AVOT_M with NAME_D " 15
// " the key becomes "15" and AVOT is searched for N_DOK equal to "15".
void CheckNewRow(const TNewRowRule& rule, TDataSet& table)
{
    TField* field = FieldOfAlias(table, QLatin1String(rule.Field));
    Variant value;
    if (rule.Integer) {
        // A missing field and a code of 0 are treated alike, as a key not given.
        const int code = field ? FieldIntValue(*field) : 0;
        if (code == 0) throw Exception(T(rule.Blank));
        value = Variant(code);
    } else {
        const QString number = field ? field->AsString().trimmed() : QString();
        if (number.isEmpty()) throw Exception(T(rule.Blank));
        value = Variant(number);
    }
    TLookupTable parent(QLatin1String(rule.Parent));
    const TTblField* by = parent.Table->TblInfo().FindField(QLatin1String(rule.LocatedBy));
    const QString name = by ? by->FieldName : QLatin1String(rule.LocatedBy);
    if (!parent.Table->Locate(name, value)) throw Exception(T(rule.Missing));
}

// The stage table's contract register, empty for other tables.
QString ContractsOf(const QString& stagesAlias)
{
    if (Same(stagesAlias, "ET")) return QStringLiteral("G_DOG");
    if (Same(stagesAlias, "ETV")) return QStringLiteral("G_DOGV");
    return {};
}

// The physical names of the aliases, quoted for the server; false when one is missing.
bool Names(const TTblInfo& info, std::initializer_list<const char*> aliases, int kind, QStringList& names)
{
    // Names are appended in the order of the aliases, and callers index the list by that order. A
    // column with a nonzero ColumnKind counts as missing. On false the list may be partly filled
    // and must not be used.
    for (const char* a : aliases) {
        const TTblField* f = info.FindField(QLatin1String(a));
        if (!f || f->ColumnKind != 0) return false;
        names << SqlIdentifier(f->FieldName.trimmed(), kind);
    }
    return true;
}

int KindOf(const TTblInfo& info)
{
    // The database's own kind wins; the description's kind serves when the database is not known.
    TDatabase* db = GetTblMan()->GetDatabase(info.Database);
    return db ? db->ServerKind() : info.EffectiveServerKind();
}

// The contract of the stage row, 0 without one.
qint32 ContractOfRow(TDataSet& stages)
{
    // A null contract id becomes 0, which RecalcContractTotals refuses, so a stage without a
    // contract updates nothing.
    TField* id = FieldOfAlias(stages, QStringLiteral("ID_D"));
    return id && !id->IsNull() ? FieldIntValue(*id) : 0;
}

}  // namespace

void StageNewRecord(TDataSet& table) { CheckNewRow(kNewRowRules[0], table); }
void AdvanceLineNewRecord(TDataSet& table) { CheckNewRow(kNewRowRules[1], table); }
void ExtraAccountNewRecord(TDataSet& table) { CheckNewRow(kNewRowRules[2], table); }

std::function<void(TDataSet&)> NewRowRuleOf(const QString& tableAlias)
{
    for (const TNewRowRule& rule : kNewRowRules)
        if (tableAlias.compare(QLatin1String(rule.Alias), Qt::CaseInsensitive) == 0)
            return [&rule](TDataSet& table) { CheckNewRow(rule, table); };
    return {};
}

bool RecalcContractTotals(TXTable& stages, qint32 contractId)
{
    const QString contracts = ContractsOf(stages.TblAlias());
    if (contracts.isEmpty() || contractId == 0) return false;
    const TTblInfo& stageInfo = stages.TblInfo();
    const int stageKind = KindOf(stageInfo);
    QStringList s;
    // A table without these columns is a normal case and gives false, whereas a missing
    // description of the contract table raises below. Afterwards s[0] is ID_D, s[1] and s[2] the
    // two sums, s[3] the date.
    if (!Names(stageInfo, {"ID_D", "OPLATA_ET", "OPLATA_EV", "NA_DATU"}, stageKind, s)) return false;
    TTblInfo contractInfo;
    if (!GetTblMan()->GetTblInfo(contracts, contractInfo))
        throw Exception(FormatTblString(TblMsg::NoTableInfo, {contracts}));
    // Taken separately from the stages, since the two tables may lie in different databases with
    // different quoting.
    const int contractKind = KindOf(contractInfo);
    QStringList c;
    if (!Names(contractInfo, {"ID", "OPLATA", "OPLATA_V", "NA_DATU"}, contractKind, c)) return false;

    TQuery sums;
    sums.DatabaseName = stageInfo.Database;
    // Everything is summed anew rather than adjusted by a difference, so repeating the call does
    // no harm. Stages of 100 and 250 give 350 whatever OPLATA held before.
    sums.SQL = QStringList{QStringLiteral("SELECT SUM(%1) AS S_ET, SUM(%2) AS S_EV, MAX(%3) AS NA_DATU FROM %4 WHERE %5 = :ID")
                               .arg(s[1], s[2], s[3], SqlIdentifier(stageInfo.PhysicalName.trimmed(), stageKind, true), s[0])};
    sums.ParamByName(QStringLiteral("ID")).SetAsInteger(contractId);
    sums.Open();
    const double paid = sums.Eof() ? 0.0 : sums.FieldByName(QStringLiteral("S_ET")).AsFloat();
    const double paidCurrency = sums.Eof() ? 0.0 : sums.FieldByName(QStringLiteral("S_EV")).AsFloat();
    TField& last = sums.FieldByName(QStringLiteral("NA_DATU"));
    // Copied out before the query closes. When no stage is left the aggregates are NULL, and the
    // empty date makes the contract's NA_DATU NULL too.
    const QVariant date = sums.Eof() || last.IsNull() ? QVariant() : last.Value();
    sums.Close();

    TQuery update;
    update.DatabaseName = contractInfo.Database;
    update.SQL = QStringList{QStringLiteral("UPDATE %1 SET %2 = :OPLATA, %3 = :OPLATA_V, %4 = :NA_DATU WHERE %5 = :ID")
                                 .arg(SqlIdentifier(contractInfo.PhysicalName.trimmed(), contractKind, true), c[1], c[2], c[3], c[0])};
    update.ParamByName(QStringLiteral("OPLATA")).SetAsFloat(paid);
    update.ParamByName(QStringLiteral("OPLATA_V")).SetAsFloat(paidCurrency);
    TParam& day = update.ParamByName(QStringLiteral("NA_DATU"));
    // The type is set before clearing so that the NULL still goes to the server as a date.
    if (date.isNull()) {
        day.DataType = ftDate;
        day.Clear();
    } else {
        // The field may deliver a date with time or a plain date; either way the time is dropped.
        day.SetAsDate(date.toDateTime().isValid() ? date.toDateTime().date() : date.toDate());
    }
    update.ParamByName(QStringLiteral("ID")).SetAsInteger(contractId);
    update.ExecSQL();
    // True says that the update ran, not that a contract row with this id was there.
    return true;
}

void RecalcContractPayments(TDataSet& table)
{
    auto* stages = dynamic_cast<TXTable*>(&table);
    if (!stages) return;
    const QString contracts = ContractsOf(stages->TblAlias());
    // The contract forms are refreshed only after their totals were written, while the stage
    // table's own forms are refreshed in either case.
    if (!contracts.isEmpty() && RecalcContractTotals(*stages, ContractOfRow(table))) RefreshTableForms(contracts);
    RefreshTableForms(stages->TblAlias());
}

// Call it once per table: each further call wraps the delete handler again and would repeat the
// recount. For posts it sets just the transaction flag; the recount itself comes from the
// after-post handler.
void KeepContractPayments(TXTable& stages)
{
    if (ContractsOf(stages.TblAlias()).isEmpty()) return;
    stages.FPostInTransaction = true;
    // Inside the delete's transaction the deleted stage is still the current row: its own
    // contract is recomputed, whatever row comes next.
    TDataSetNotify before = stages.FOnRecordDeleted;
    // The handler found here is kept and runs first, so the recount adds to it instead of
    // replacing it.
    stages.FOnRecordDeleted = [before](TDataSet& table) {
        if (before) before(table);
        if (auto* x = dynamic_cast<TXTable*>(&table)) RecalcContractTotals(*x, ContractOfRow(table));
    };
}

void BalancePeriodDates(const QString& beg, const QString& end, bool quarterly, QDate& from, QDate& to)
{
    // Gives the first day of the month, so "202403" becomes 1 March 2024. Wrong length, a
    // non-digit or a month such as 13 raises with the trimmed text in the message.
    const auto month = [](const QString& text) {
        const QString t = text.trimmed();
        bool ok = t.size() == 6;
        for (QChar ch : t) ok = ok && ch.isDigit();
        const int m = ok ? t.mid(4, 2).toInt() : 0;
        if (!ok || m < 1 || m > 12) throw Exception(T(DocGridText::BadPeriod) + t);
        return QDate(t.left(4).toInt(), m, 1);
    };
    from = month(beg);
    QDate last;
    if (end.trimmed().isEmpty()) {
        // Two months in a row have 59 to 62 days, so 62 days from a first day land in the third
        // month: 1 July gives 1 September, 1 January 2023 gives 4 March. The next line goes back
        // to the first of that month.
        last = quarterly ? from.addDays(62) : from;
        last = QDate(last.year(), last.month(), 1);
    } else {
        last = month(end);
    }
    // Stepping to the next month and back one day finds the month's length by itself: February
    // 2024 ends on the 29th.
    to = last.addMonths(1).addDays(-1);
}

TGridDocCommands GridDocCommands(const TTblInfo& gridTable, const TRestrictInfo& restriction)
{
    TGridDocCommands commands;
    // Stays false unless the restriction names a usable type that GetReeInfo accepts; the commands
    // are then judged by the grid and the forms alone.
    bool typed = false;
    TReeInfo type;
    if (const TTblField* typeField = gridTable.FindFieldByArrayElement(QStringLiteral("DOC@TYP_D"))) {
        for (int k = 0; k < restriction.NumKeyFields && k < TRestrictInfo::kMaxKeys; ++k) {
            if (restriction.KeyField[k].trimmed().compare(typeField->FieldName.trimmed(), Qt::CaseInsensitive) != 0) continue;
            const QString value = restriction.KeyVal[k].trimmed();
            bool digits = !value.isEmpty();
            for (QChar ch : value) digits = digits && ch.isDigit();
            // Text that is blank, not all digits or too large for an int ends as 0 and leaves the
            // grid untyped. The first key on the type field decides, and later keys are not looked
            // at.
            qint32 code = digits ? value.toInt() : 0;
            if (code != 0) typed = GetReeInfo(code, riQuiet, type);
            break;
        }
    }
    TTfMan* forms = GetTfMan();
    const auto exists = [forms](const char* alias) { return forms && forms->FindItem(QLatin1String(alias)); };
    // An untyped grid gets the benefit of the doubt on the type's flag, but the form must exist in
    // both cases.
    commands.Settlements = (!typed || type.WHERE_OPL != 0) && exists("OPLATA");
    // A typed grid needs a nonblank AUTO_G_X; an untyped one needs a field bound to DOC@NOM.
    commands.Posting = typed ? !type.AUTO_G_X.trimmed().isEmpty()
                             : gridTable.FindFieldByArrayElement(QStringLiteral("DOC@NOM")) != nullptr;
    // The hook is tested at each call, so a module that sets it later is noticed the next time the
    // commands are worked out.
    commands.Books = (!typed || type.WHERE_BOOK != 0) && bool(SalesBooksHook()) && exists("KUPL") && exists("PROD");
    return commands;
}

// Returns a reference to one shared function object, so assigning to the result installs the hook.
// Test it before calling, because invoking an empty std::function throws.
std::function<void(TXTable& table, bool ask)>& SalesBooksHook()
{
    static std::function<void(TXTable&, bool)> hook;
    return hook;
}
