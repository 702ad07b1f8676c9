// The chart of accounts table form PLAN_CH: its sections, the analytic kinds of an account,
// the numbering of new sub-accounts and the guard of accounts in use.

#include "accounting/plan_ch.h"

#include "accounting/doc_types.h"
#include "accounting/journal_params.h"
#include "accounting/mnem_chet.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/lookup_tables.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/database.h"
#include "platform/db/db_types.h"
#include "platform/db/session.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QSet>

#include <iterator>
#include <memory>

namespace PlanChText {
inline constexpr char16_t Caption[] = u"План счетов";
inline constexpr char16_t AllSections[] = u"Все разделы";
inline constexpr char16_t BySections[] = u"По разделам";
inline constexpr char16_t KindFirst[] = u"Сначала надо задать аналитический код ";
inline constexpr char16_t Checking[] = u"Проверка счета...";
// The question of ConfirmAnalyticsChange is joined from pieces: this text, the account, AlreadyIn,
// for the archive also Archive, then JournalQuestion. The spaces at the ends of the pieces
// separate the words, so they must stay.
inline constexpr char16_t PostingsWith[] = u"Проводки со счетом ";
inline constexpr char16_t AlreadyIn[] = u" уже есть в ";
inline constexpr char16_t Archive[] = u"архивном ";
inline constexpr char16_t JournalQuestion[] =
    u"журнале операций.\nВ случае изменения характера аналитики для этого счета\n"
    u"результаты дальнейших расчетов могут оказаться неверными.\n\n"
    u"Вы все равно хотите изменить характер аналитики для счета?";
// The 0 is part of the text because CheckDocType throws it only when the code reads as 0.
inline constexpr char16_t BadDocType[] = u"Неверный тип документа: 0";
// The opening quote is closed by DoFieldValidate, which appends the rejected code and the second
// quote.
inline constexpr char16_t BadKind[] = u"Неверный аналитический код: '";
inline constexpr char16_t CannotChange[] = u"Нельзя менять счет: он используется в ";
inline constexpr char16_t CannotDelete[] = u"Нельзя удалять счет: он используется в ";
}  // namespace PlanChText

namespace {

// The stem of the analytic aliases: ANAL_CODE is the first code, and a digit after the stem gives
// the later ones (ANAL_CODE2 to ANAL_CODE9). Aliases are recognised by this beginning.
const QString kAnalCode = QStringLiteral("ANAL_CODE");

// The places an account can be used in, in the order they are examined.
struct TUsePlace {
    const char* Alias;
    // Completes the refusal texts CannotChange and CannotDelete, hence the grammatical case of the
    // names.
    const char16_t* Name;
    bool Balance;  // a balance table (else a journal)
};
// The order carries meaning: FindAccountUse reports the first place that matches, and
// JournalWithPostings numbers the journals by their position here, so G_X has to stay before
// ARX_G_X.
constexpr TUsePlace kUsePlaces[] = {
    {"SALDO", u"таблице сальдо", true},
    {"SALDO_V", u"таблице валютного сальдо", true},
    {"ANAL_SAL", u"аналитическом журнале", true},
    {"G_X", u"ЖХО", false},
    {"ARX_G_X", u"архивном ЖХО", false},
};
// A table need not have all of these columns: BalanceCondition leaves out those its description
// lacks.
constexpr const char* kBalanceColumns[] = {"SAL_N_D", "SAL_N_K", "SAL_K_D", "SAL_K_K",
                                           "S_N_D_V", "S_N_K_V", "S_K_D_V", "S_K_K_V"};

void EditorMode(TDataSet* table, bool on, TField* field)
{
    if (auto& step = PlanChSteps().EditorMode) step(table, on, field);
}

TXTable* TableOf(TField& field) { return dynamic_cast<TXTable*>(field.DataSet()); }

// Falls back to the field's own name when the dataset is not a TXTable or its description lacks
// the field, so the callers always have a name to compare.
QString AliasOf(TField& field)
{
    TXTable* table = TableOf(field);
    if (!table) return field.FieldName();
    const TTblField* f = table->TblInfo().FindFieldByName(field.FieldName());
    return f ? f->Alias : field.FieldName();
}

TField* FieldOfAlias(TXTable& table, const QString& alias)
{
    const TTblField* f = table.TblInfo().FindField(alias);
    return f ? table.FindField(f->FieldName) : nullptr;
}

// A missing field and an empty one both give an empty text. ConfirmAnalyticsChange therefore
// treats a preceding code the table does not have as not filled in.
QString TextOfAlias(TXTable& table, const QString& alias)
{
    TField* f = FieldOfAlias(table, alias);
    return f ? f->AsString() : QString();
}

// Accepts only the characters 0 to 9, without sign or spaces, and refuses an empty text. This is
// what separates a document type code from a kind of KOD_ANCD.
bool IsDigits(const QString& text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The number n of ANAL_CODEn (1 for ANAL_CODE itself).
int AnalNumber(const QString& alias)
{
    if (alias.size() <= kAnalCode.size()) return 1;
    // Reads one character after the nine of the stem: "ANAL_CODE3" gives 3. Numbers above 9 cannot
    // be told apart this way, which is why the loop in DoFieldChange ends at 9.
    return alias.mid(kAnalCode.size(), 1).toInt();
}

// The inverse of AnalNumber: 1 gives ANAL_CODE without a digit, 3 gives ANAL_CODE3.
QString AnalAlias(int n) { return n <= 1 ? kAnalCode : kAnalCode + QString::number(n); }

// The description of a table, or false when the dictionary does not know it.
bool Describe(const char* alias, TTblInfo& info)
{
    TTblMan* man = GetTblMan();
    const QString name = QLatin1String(alias);
    return man->FindItem(name) != nullptr && man->GetTblInfo(name, info);
}

QString Quoted(const TTblInfo& info, const QString& name)
{
    return SqlIdentifier(name, info.EffectiveServerKind());
}

QString TableName(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }

// The condition "one of the balance columns the table has carries a balance".
QString BalanceCondition(const TTblInfo& info)
{
    // And binds tighter than Or, so the terms need no brackets of their own, but a caller has to
    // bracket the whole. The Is Not Null part matters under Not: for a NULL balance "c<>0" is
    // unknown, and unknown And false is false, so Not turns it into true and
    // RemoveEmptyBalanceRows takes the row. Without it the condition would stay unknown and the
    // row would be kept.
    QStringList terms;
    for (const char* alias : kBalanceColumns) {
        const TTblField* f = info.FindField(QLatin1String(alias));
        if (!f) continue;
        const QString c = Quoted(info, f->FieldName);
        terms << c + QStringLiteral("<>0 And ") + c + QStringLiteral(" Is Not Null");
    }
    return terms.join(QStringLiteral(" Or "));
}

// The statement that tells whether the account is used in a place: one row whose first
// column is 1 for a use. A balance table: a row of the account with a balance; a journal: a
// row with the account on either side, each side one look-up of its indexed column. None
// when the place lacks the fields.
std::unique_ptr<TQuery> UseStatement(const TUsePlace& place, const TTblInfo& info)
{
    const QString table = TableName(info);
    QStringList exists;
    if (place.Balance) {
        const TTblField* ch = info.FindField(QStringLiteral("CH"));
        const QString condition = BalanceCondition(info);
        // Without the account column or any balance column there is nothing to ask; PlaceUses
        // takes the null statement as "not used here".
        if (!ch || condition.isEmpty()) return nullptr;
        exists << QStringLiteral("Exists(Select 1 From ") + table + QStringLiteral(" Where ") + Quoted(info, ch->FieldName) +
                      QStringLiteral("=:ch0 And (") + condition + QStringLiteral("))");
    } else {
        // Each side gets a parameter name of its own, :ch0 and :ch1. A journal with only one of
        // the two columns gets :ch0 alone, and PlaceUses fills however many there are.
        int n = 0;
        for (const char* side : {"V_DBT", "C_KRT"}) {
            const TTblField* f = info.FindField(QLatin1String(side));
            if (!f) continue;
            exists << QStringLiteral("Exists(Select 1 From ") + table + QStringLiteral(" Where ") +
                          Quoted(info, f->FieldName) + QStringLiteral("=:ch") + QString::number(n++) + QLatin1Char(')');
        }
        if (exists.isEmpty()) return nullptr;
    }
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = info.Database;
    // The server of the database decides, whatever kind the description names.
    const TDatabase* base = Session().FindDatabase(info.Database);
    const bool firebird = base ? base->ServerKind() == skInterBase : info.EffectiveServerKind() == skInterBase;
    // Firebird requires a From clause; RDB$DATABASE is its system table with exactly one row, so
    // the Case yields one row there too.
    q->SQL = QStringList{QStringLiteral("Select Case When ") + exists.join(QStringLiteral(" Or ")) +
                         QStringLiteral(" Then 1 Else 0 End") +
                         (firebird ? QStringLiteral(" From RDB$DATABASE") : QString())};
    return q;
}

// The statements of the places, made again when the dictionary changes.
struct TUseChecks {
    // The starting value differs from an ordinary serial, so the first call builds the statements.
    // PlaceUses sets it again to force a rebuild.
    quint64 Serial = ~quint64(0);
    std::unique_ptr<TQuery> Places[std::size(kUsePlaces)];
};

TUseChecks& UseChecks()
{
    // Never freed: the kept statements must not outlive the session at program exit.
    static TUseChecks* checks = new TUseChecks;
    TUseChecks& c = *checks;
    const quint64 serial = GetTblMan()->ChangeSerial();
    if (c.Serial != serial) {
        for (size_t i = 0; i < std::size(kUsePlaces); ++i) {
            TTblInfo info;
            // A table the dictionary does not know leaves a null statement, and the place is
            // passed over.
            c.Places[i] = Describe(kUsePlaces[i].Alias, info) ? UseStatement(kUsePlaces[i], info) : nullptr;
        }
        // Stored only after the whole loop: if building one statement throws, the serial stays old
        // and the next call starts over.
        c.Serial = serial;
    }
    return c;
}

// Runs the kept statement of one place for the account. An error is passed on rather than answered
// with false, since false would let an account in use be changed or deleted.
bool PlaceUses(size_t at, const QString& account)
{
    TUseChecks& c = UseChecks();
    TQuery* q = c.Places[at].get();
    if (!q) return false;
    try {
        // Every parameter stands for the same account, whether the statement has one side or two.
        for (int i = 0; i < q->Params().Count(); ++i) q->Params()[i].SetAsString(account);
        q->Open();
        const bool used = !q->Eof() && q->Fields()[0].Value().toInt() == 1;
        q->Close();
        return used;
    } catch (...) {
        // A statement that failed is made again on the next call.
        c.Serial = ~quint64(0);
        throw;
    }
}

// The first journal, G_X or its archive, with a posting of the account: 1 G_X, 2 the archive,
// 0 none.
int JournalWithPostings(const QString& account)
{
    int at = 0;
    for (size_t i = 0; i < std::size(kUsePlaces); ++i) {
        if (kUsePlaces[i].Balance) continue;
        // Counts journals only, so the result is 1 or 2 although the journals stand after the
        // balance tables in the list.
        ++at;
        if (PlaceUses(i, account)) return at;
    }
    return 0;
}

// Checks only that the form has its description, which DoInit dereferences right after.
bool IsPlanChForm(TTfCom& com) { return com.Info != nullptr; }

// Null when the form has no cargo or one of another class; the handlers then leave the event
// alone.
TPlan_CH_Cargo* CargoOf(TTfCom* com) { return com ? dynamic_cast<TPlan_CH_Cargo*>(com->TempCargo) : nullptr; }

TTfCom* ComOfTable(TDataSet* table)
{
    return dynamic_cast<TTfCom*>(TableOwner(table));
}

// Expects digits. A number too large for 32 bits also converts to 0 and is refused with the same
// text as "0"; a non-zero code must then be accepted by GetReeInfo.
void CheckDocType(const QString& text)
{
    qint32 code = text.toInt();
    if (code == 0) throw Exception(T(PlanChText::BadDocType));
    TReeInfo info;
    if (!GetReeInfo(code, 0, info)) Abort();
}

// Looks the code up in KOD_ANCD and, on success, puts its ANCDFORM into `form` when one is given.
// On false `form` is left as it was, so a caller should pass it in empty.
bool KindKnown(const QString& code, QString* form)
{
    TLookupTable kinds{QStringLiteral("KOD_ANCD"), true, true};
    if (!kinds.Table) return false;
    TXTable& t = *kinds.Table;
    const QString key = t.TblInfo().FieldNameByAlias(QStringLiteral("ANCD"));
    if (key.isEmpty() || !t.Locate(key, Variant(code))) return false;
    if (form) *form = TextOfAlias(t, QStringLiteral("ANCDFORM"));
    return true;
}

bool ChartHasAnalytics(TXTable& table) { return !TextOfAlias(table, kAnalCode).trimmed().isEmpty(); }
bool ChartIsCurrency(TXTable& table) { return TextOfAlias(table, QStringLiteral("VAL_OTM")).trimmed() == u"+"; }

}  // namespace

// ---- numbering

QString NextSubAccount(const QString& typed, const QStringList& existing)
{
    if (typed.trimmed().isEmpty()) return typed;
    const int slash = int(typed.indexOf(u'/'));
    // The prefix runs through the first slash but has at least three characters: "76.05/1" has its
    // slash at 5, so the length is 6 and the prefix "76.05/"; "100" has no slash, so -1 + 1 gives
    // 0 and the minimum of 3 applies.
    const int length = std::max(slash + 1, 3);
    const QString prefix = typed.left(length);
    // The numbers are read after the prefix itself: a prefix shorter than three characters
    // would otherwise skip a digit of the sub-accounts and repeat one of them.
    const int from = int(prefix.size());
    qint64 largest = 0;
    int width = 0;
    bool any = false;
    for (const QString& account : existing) {
        // An exact comparison, which also drops the extra accounts that the wildcard search of
        // DoNewRecord may bring.
        if (!account.startsWith(prefix)) continue;
        const QString rest = account.mid(from).trimmed();
        // The account that is the bare prefix leaves an empty rest and is skipped here, as are
        // sub-accounts with letters or further slashes.
        if (!IsDigits(rest)) continue;
        bool ok = false;
        const qint64 n = rest.toLongLong(&ok);
        if (!ok) continue;
        any = true;
        largest = std::max(largest, n);
        width = std::max(width, int(rest.size()));
    }
    qint64 next = any ? largest + 1 : 1;
    auto make = [&](qint64 n) {
        // Pads only when numbered sub-accounts exist: after "60/01" and "60/09" the width is 2 and
        // 10 gives "60/10"; after "60/001" comes "60/002"; after "60/99" the text simply grows to
        // "60/100", as the padding does not cut.
        return prefix + (any ? QString::number(n).rightJustified(width, u'0') : QString::number(n));
    };
    // A second guard against repeats, on trimmed accounts. An account stored as " 60/1" fails the
    // prefix test above, so the first proposal for "60/" would be "60/1"; it is found here and the
    // number moves on to 2.
    QSet<QString> taken;
    for (const QString& a : existing) taken.insert(a.trimmed());
    QString result = make(next);
    while (taken.contains(result)) result = make(++next);
    return result;
}

// ---- the use of an account

QString FindAccountUse(const QString& account, bool /*hasAnalytics*/, bool /*currency*/)
{
    TWaitCursor wait;
    // Stops at the first use, so later places are not queried. A failing query leaves by its
    // exception and never reads as a free account.
    for (size_t i = 0; i < std::size(kUsePlaces); ++i)
        if (PlaceUses(i, account)) return T(kUsePlaces[i].Name);
    return {};
}

void RemoveEmptyBalanceRows(const QString& account)
{
    // Visits the balance tables only; rows of the journals are never deleted here.
    for (const TUsePlace& place : kUsePlaces) {
        if (!place.Balance) continue;
        TTblInfo info;
        if (!Describe(place.Alias, info)) continue;
        const TTblField* ch = info.FindField(QStringLiteral("CH"));
        if (!ch) continue;
        QString sql = QStringLiteral("Delete From ") + TableName(info) + QStringLiteral(" Where ") +
                      Quoted(info, ch->FieldName) + QStringLiteral("=:ch");
        // Only rows without any balance: a row that carries one keeps the account in use.
        const QString condition = BalanceCondition(info);
        // The brackets make Not apply to the whole chain of Or terms. A table with none of the
        // balance columns gets no such condition, and all rows of the account go.
        if (!condition.isEmpty()) sql += QStringLiteral(" And Not (") + condition + QLatin1Char(')');
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL = QStringList{sql};
        q.ParamByName(QStringLiteral("ch")).SetAsString(account);
        q.ExecSQL();
        if (q.RowsAffected() > 0) RefreshTableForms(QLatin1String(place.Alias));
    }
}

// ---- the cargo

void TPlan_CH_Cargo::DoLookupFormCreate(TTfCom& com)
{
    if (Table) FormCreated(com);
}

// ---- the handlers

TPlanChSteps& PlanChSteps()
{
    // The steps start empty and are filled by the window layer, so each one is tested before it is
    // called.
    static TPlanChSteps steps;
    return steps;
}

TPlan_ch& PlanCh()
{
    // One object serves all chart windows, so ConfirmedAccount and freedAccount_ are shared
    // between them, while what belongs to a single window is kept in its cargo.
    static TPlan_ch handler;
    return handler;
}

void TPlan_ch::DoInit(TTfCom& com)
{
    if (!IsPlanChForm(com)) return;
    TTfInfo& info = *com.Info;
    TTblInfo sections;
    // A chart without the sections table, or without the field of its section, stays a list.
    if (info.TreeMode == 0 && com.Table && com.Table->TblInfo().FindField(QStringLiteral("RAZDEL")) &&
        Describe("PLAN_RAZ", sections)) {
        info.TreeMode = 2;
        info.GroupTable = QStringLiteral("PLAN_RAZ");
        info.GroupTableCodeField = QStringLiteral("RAZDEL");
        info.CodeField = QStringLiteral("RAZCOD");
        info.GroupField = QStringLiteral("SUBCOD");
        info.GroupNameField = QStringLiteral("RAZ_NAME");
        info.AllGroupsTitle = T(PlanChText::AllSections);
        info.ByGroupsTitle = T(PlanChText::BySections);
        info.GroupFilterFlags = 1 | 2;  // "сквозной отбор", set up by the user
        info.GroupsEditable = true;
    }
    // Owned by the form through TempCargo and deleted in DoDestroy. The OnFormCreate handler below
    // keeps the bare pointer, so it must not run after that.
    auto* cargo = new TPlan_CH_Cargo;
    com.TempCargo = cargo;
    if (PlanChSteps().AttachBookCargo) PlanChSteps().AttachBookCargo(com, cargo);
    // After the cargo: whether the table is a local copy decides where the deletion is written.
    if (com.Table) GuardDeletions(*com.Table);
    // A look-up window needs only its creation step; the column settings below serve editing in
    // the full form.
    if (com.InLookup) {
        com.OnFormCreate = [cargo](TTfCom& sender) { cargo->DoLookupFormCreate(sender); };
        return;
    }
    if (!com.Table) return;
    const TTblInfo& table = com.Table->TblInfo();
    for (int i = 0; i < info.Columns.Count(); ++i) {
        TTfColumn* column = info.Columns.GetItem(i);
        // The const is cast away because LookupType is changed in the description held by this
        // form's own table.
        TTblField* field = const_cast<TTblField*>(table.FindField(column->FieldAlias));
        if (!field) continue;
        const QString alias = field->Alias.toUpper();
        // Claims the look-up, change and validation of the analytic columns for the handlers of
        // this class.
        if (alias.startsWith(kAnalCode)) {
            column->CallLookupHandled = true;
            column->FieldChangeHandled = true;
            column->FieldValidateHandled = true;
            // The look-up kind 1 is set in the field when the column has no link type, otherwise
            // in the column itself; a 4 in either place is kept.
            if (column->LinkType == 0) {
                if (field->LookupType != 4) field->LookupType = 1;
            } else if (column->LinkType != 4) {
                column->LinkType = 1;
            }
        } else if (alias == u"CH") {
            column->FieldValidateHandled = true;
        }
    }
}

// Replaces the text typed in CH by the next free sub-account. It reads the accounts with the same
// prefix from the database, not from the window's rows, and leaves the choice of the number to
// NextSubAccount. An empty CH is left alone.
void TPlan_ch::DoNewRecord(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    TField* ch = FieldOfAlias(*table, QStringLiteral("CH"));
    if (!ch) return;
    const QString typed = ch->AsString();
    if (typed.trimmed().isEmpty()) return;
    // Must be the same rule as in NextSubAccount: a longer prefix here would hide accounts from
    // it, and it could propose a number already taken.
    const int length = std::max(int(typed.indexOf(u'/')) + 1, 3);
    const QString prefix = typed.left(length);
    QString account;
    try {
        TWaitCursor wait;
        const TTblInfo& info = table->TblInfo();
        TQuery q;
        q.DatabaseName = info.Database;
        const QString c = Quoted(info, ch->FieldName());
        q.SQL = QStringList{QStringLiteral("Select ") + c + QStringLiteral(" From ") + TableName(info) +
                            QStringLiteral(" Where ") + c + QStringLiteral(" Like :prefix")};
        QString pattern = prefix;
        // A wildcard in the typed text matches any character here; the exact prefix is
        // compared below.
        pattern.replace(u'%', u'_');
        q.ParamByName(QStringLiteral("prefix")).SetAsString(pattern + u'%');
        q.Open();
        QStringList existing;
        for (; !q.Eof(); q.Next()) existing << q.Fields()[0].AsString();
        q.Close();
        account = NextSubAccount(typed, existing);
    } catch (const std::exception& e) {
        // After a failed read the account is emptied instead of keeping the typed text, because
        // nothing then shows that the text is free.
        ShowAppException(e);
        account.clear();
    }
    SetFieldValue(*ch, TMValue(account), true);
}

// Guards two rules: analytic codes are filled without gaps, and the analytics of an account with
// postings change only after the user agrees. Both the look-up, before the kind is chosen, and the
// validation of the field call it.
bool TPlan_ch::ConfirmAnalyticsChange(TXTable& table, const QString& alias, TField* field)
{
    const QString upper = alias.toUpper();
    // Emptying a code needs no predecessor, so it passes. With no field the new value is not known
    // yet, and the predecessor is required in any case.
    if (upper != kAnalCode && (!field || !field->AsString().trimmed().isEmpty())) {
        const int n = AnalNumber(upper);
        // For ANAL_CODE3 n is 3, so ANAL_CODE2 must be filled, and the message names 2.
        if (TextOfAlias(table, AnalAlias(n - 1)).trimmed().isEmpty()) {
            ErrorBox(T(PlanChText::Caption), T(PlanChText::KindFirst) + QString::number(n - 1));
            return false;
        }
    }
    const QString account = TextOfAlias(table, QStringLiteral("CH"));
    // A row being inserted is not checked for postings. For an account already accepted the
    // journals are not searched again, so a look-up followed by the validation of its value asks
    // once.
    if (table.State() == dsInsert || account == ConfirmedAccount) return true;
    int journal = 0;
    {
        // The block ends the wait box before the question appears.
        TWaitBox wait(T(PlanChText::Checking));
        journal = JournalWithPostings(account);
    }
    bool accepted = true;
    if (journal != 0) {
        const QString text = T(PlanChText::PostingsWith) + account + T(PlanChText::AlreadyIn) +
                             (journal == 2 ? T(PlanChText::Archive) : QString()) + T(PlanChText::JournalQuestion);
        // A warning, No the default.
        accepted = GetPrompts().Message(TMsgKind::Warning, T(PlanChText::Caption), text, mbYes | mbNo, mrNo) == mrYes;
    }
    // Also remembers an account without postings, which spares the next search. A refusal is not
    // remembered, so the next attempt asks again.
    if (accepted) ConfirmedAccount = account;
    return accepted;
}

// For an analytic code, checks the right to change it and then the value: digits must be a
// document type, other text a kind of KOD_ANCD, and empty is allowed. For CH in an edited row,
// refuses to leave an account that is in use.
void TPlan_ch::DoFieldValidate(TField& field)
{
    TXTable* table = TableOf(field);
    if (!table || table->FChecksOff) return;
    const QString alias = AliasOf(field).toUpper();
    if (alias.startsWith(kAnalCode)) {
        if (!ConfirmAnalyticsChange(*table, alias, &field)) Abort();
        const QString text = field.AsString().trimmed();
        if (text.isEmpty()) return;
        if (IsDigits(text)) {
            CheckDocType(text);
            return;
        }
        if (!KindKnown(text, nullptr)) throw Exception(T(PlanChText::BadKind) + text + u'\'');
        return;
    }
    if (alias == u"CH" && table->State() == dsEdit) {
        TPlan_CH_Cargo* cargo = CargoOf(ComOfTable(table));
        if (!cargo) return;
        const QString old = cargo->OldAccount;
        // OldAccount is set by DoBeforeEditCell. When it is empty or equals the new text, there is
        // no renaming to check.
        if (old.isEmpty() || old == field.AsString()) return;
        const QString place = FindAccountUse(old, ChartHasAnalytics(*table), ChartIsCurrency(*table));
        if (!place.isEmpty()) throw Exception(T(PlanChText::CannotChange) + place);
        // Only noted here: the row may still be cancelled, so the removal waits for DoBeforePost
        // and the finished post.
        cargo->PendingRemoval = old;
    }
}

// Completes a changed analytic code: a kind whose form is SPR_DOK is replaced by the document type
// the user picks, and an emptied code empties the ones after it. Changes of other fields go to the
// RegisterFieldChange step.
void TPlan_ch::DoFieldChange(TField& field)
{
    TXTable* table = TableOf(field);
    if (!table || table->FChecksOff) return;
    const QString alias = AliasOf(field).toUpper();
    if (!alias.startsWith(kAnalCode)) {
        if (PlanChSteps().RegisterFieldChange) PlanChSteps().RegisterFieldChange(field);
        return;
    }
    auto onChange = field.OnChange;
    auto onValidate = field.OnValidate;
    // The handlers are taken off because the value written below would otherwise enter this method
    // and the validation again. TRestore puts them back on every way out, including an exception.
    field.OnChange = nullptr;
    field.OnValidate = nullptr;
    struct TRestore {
        TField& f;
        decltype(onChange)& c;
        decltype(onValidate)& v;
        ~TRestore()
        {
            f.OnChange = c;
            f.OnValidate = v;
        }
    } restore{field, onChange, onValidate};
    const QString text = field.AsString().trimmed();
    QString form;
    if (!text.isEmpty() && !IsDigits(text) && KindKnown(text, &form) && form.trimmed().toUpper() == u"SPR_DOK") {
        qint32 code = 0;
        TReeInfo info;
        const bool chosen = GetReeInfo(code, 0, info);
        // The number of the chosen document type takes the place of the kind; giving up the choice
        // empties the field, and the later codes are then cleared as well.
        SetFieldValue(field, TMValue(chosen ? QString::number(code) : QString()), true);
    }
    if (!field.AsString().trimmed().isEmpty()) return;
    // Keeps the codes without gaps, the counterpart of the check in ConfirmAnalyticsChange:
    // emptying ANAL_CODE3 clears 4 to 9, emptying ANAL_CODE clears 2 to 9. Numbers the table lacks
    // are skipped.
    for (int n = AnalNumber(alias) + 1; n <= 9; ++n)
        if (TField* later = FieldOfAlias(*table, AnalAlias(n))) SetFieldValue(*later, TMValue(QString()), true);
}

void TPlan_ch::DoCallLookup(TField& field)
{
    TXTable* table = TableOf(field);
    const QString alias = AliasOf(field);
    if (!table || !alias.startsWith(kAnalCode)) {
        if (PlanChSteps().RegisterCallLookup) PlanChSteps().RegisterCallLookup(field);
        return;
    }
    // Asked before the book of kinds opens, so a refused change does not make the user choose in
    // vain.
    if (!ConfirmAnalyticsChange(*table, alias, nullptr)) return;
    TXTable kinds;
    if (!GetTfMan()->Lookup(nullptr, kinds, nullptr, nullptr, QStringLiteral("KOD_ANCD"))) return;
    const QString code = kinds.FieldByAlias(QStringLiteral("ANCD")).AsString().trimmed();
    // Comes before Edit, so a code that is refused does not put the row into editing.
    if (IsDigits(code)) CheckDocType(code);
    if (table->State() != dsEdit && table->State() != dsInsert) table->Edit();
    EditorMode(table, true, &field);
    SetFieldValue(field, TMValue(code), true);
    // Called directly, so the SPR_DOK choice and the clearing of later codes do not depend on the
    // field's own event. A repeated pass is harmless: the field then holds digits or nothing, and
    // neither opens the choice again.
    DoFieldChange(field);
    EditorMode(table, false, &field);
}

// The consent given for analytics lasts only while the user stays on the row; coming back to it
// asks again.
void TPlan_ch::DoRowChanged(TTfCom&) { ConfirmedAccount.clear(); }

// An early refusal before anything is written. CheckDeletionInLock repeats the search under the
// lock, because a posting may arrive between the two.
void TPlan_ch::DoBeforeDelete(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    const QString account = TextOfAlias(*table, QStringLiteral("CH"));
    const QString place = FindAccountUse(account, ChartHasAnalytics(*table), ChartIsCurrency(*table));
    if (!place.isEmpty()) throw Exception(T(PlanChText::CannotDelete) + place);
    // Its empty balance rows go once the row itself is gone.
    freedAccount_ = account;
}

void TPlan_ch::CheckDeletionInLock(TXTable& table, TXTransaction& transaction)
{
    // Nothing is left for the after-delete step: the rows go in this write, or stay with it.
    freedAccount_.clear();
    // The journal writers' lock lives in the parameter database's own table.
    if (const TConfigDB* cfg = GetConfigDB(); cfg && !cfg->ValueDatabase.isEmpty()) {
        ReadJournalParams();
        // The lock has to come before the search below: a posting written after an unlocked search
        // would go unnoticed. Without a parameter database this step is skipped and only the
        // search remains.
        LockJournalParams(transaction, {&JournalParam(TJournalParam::GkFlag)});
    }
    const QString account = TextOfAlias(table, QStringLiteral("CH"));
    const QString place = FindAccountUse(account, ChartHasAnalytics(table), ChartIsCurrency(table));
    if (!place.isEmpty()) throw Exception(T(PlanChText::CannotDelete) + place);
}

// Each branch hangs the same three steps on the table: check under the lock, deletion of the row,
// removal of its empty balance rows. DoInit calls it after the book's cargo is attached, since
// that decides FUseTempCargo.
void TPlan_ch::GuardDeletions(TXTable& table)
{
    if (!table.FUseTempCargo) {
        // The table is the server's: its deletion transaction holds the lock, the check and
        // the removal of the balance rows.
        table.FBeforeRowDelete = [this](TDataSet& t, TXTransaction& transaction) {
            if (auto* chart = dynamic_cast<TXTable*>(&t)) CheckDeletionInLock(*chart, transaction);
        };
        table.FOnRecordDeleted = [](TDataSet& t) {
            if (auto* chart = dynamic_cast<TXTable*>(&t)) RemoveEmptyBalanceRows(TextOfAlias(*chart, QStringLiteral("CH")));
        };
        return;
    }
    // A local copy: its delete on the server goes in a transaction of the server's own.
    const TDataSetNotify onServer = table.FOnRecordDeleted;
    table.FOnRecordDeleted = [this, onServer](TDataSet& t) {
        auto* chart = dynamic_cast<TXTable*>(&t);
        if (!chart) {
            if (onServer) onServer(t);
            return;
        }
        TXTransaction transaction(chart->TblInfo().Database);
        transaction.Start();
        try {
            // The order matters: the check takes the lock first, then the row goes, then its
            // balance rows. An exception at any point rolls all of it back and is passed on, so
            // the caller learns that the deletion failed.
            CheckDeletionInLock(*chart, transaction);
            if (onServer) onServer(t);
            RemoveEmptyBalanceRows(TextOfAlias(*chart, QStringLiteral("CH")));
            transaction.Commit();
        } catch (...) {
            transaction.Rollback();
            throw;
        }
    };
}

// Serves both AfterPost and AfterDelete. The account is forgotten before the removal, so an error
// there cannot carry it over to a later write of another row.
void TPlan_ch::DoAfterWrite(TDataSet&)
{
    const QString account = freedAccount_;
    freedAccount_.clear();
    if (!account.isEmpty()) RemoveEmptyBalanceRows(account);
}

// Acts only when the validation of CH noted a renaming. The old account moves to freedAccount_ if
// it is still free, and DoAfterWrite cleans up once the post has succeeded.
void TPlan_ch::DoBeforePost(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    TPlan_CH_Cargo* cargo = table ? CargoOf(ComOfTable(table)) : nullptr;
    if (!cargo || cargo->PendingRemoval.isEmpty()) return;
    const QString old = cargo->PendingRemoval;
    cargo->PendingRemoval.clear();
    // Looked at again: a posting may have come meanwhile from another workstation.
    const QString place = FindAccountUse(old, ChartHasAnalytics(*table), ChartIsCurrency(*table));
    if (!place.isEmpty()) throw Exception(T(PlanChText::CannotChange) + place);
    freedAccount_ = old;
}

// Keeps the account as it stands before typing, for the comparison in DoFieldValidate. Other cells
// are ignored, so OldAccount does not change while they are edited.
void TPlan_ch::DoBeforeEditCell(TTfCom& com)
{
    TPlan_CH_Cargo* cargo = CargoOf(&com);
    if (!cargo || !com.Table || !com.Form) return;
    const QString ch = com.Table->TblInfo().FieldNameByAlias(QStringLiteral("CH"));
    if (ch.isEmpty() || com.Form->CurrentFieldName().compare(ch, Qt::CaseInsensitive) != 0) return;
    cargo->OldAccount = TextOfAlias(*com.Table, QStringLiteral("CH"));
}

void TPlan_ch::DoDestroy(TTfCom& com)
{
    TPlan_CH_Cargo* cargo = CargoOf(&com);
    if (!cargo) return;
    // Detached before the deletion, so the form never holds a pointer to a freed cargo.
    com.TempCargo = nullptr;
    delete cargo;
}

// ---- registration

void RegisterPlanChForms()
{
    static TTfCom* plan = nullptr;
    static TTfCom* mnem = nullptr;
    // The pointer doubles as the mark that the registration has been done.
    if (plan) return;
    TPlan_ch& h = PlanCh();
    plan = new TTfCom();
    plan->TfAlias = QStringLiteral("PLAN_CH");
    plan->SetMultiForm(true);
    plan->OnInit = [&h](TTfCom& c) { h.DoInit(c); };
    plan->OnNewRecord = [&h](TDataSet& t) { h.DoNewRecord(t); };
    plan->OnFieldValidate = [&h](TField& f) { h.DoFieldValidate(f); };
    plan->OnFieldChange = [&h](TField& f) { h.DoFieldChange(f); };
    plan->OnCallLookup = [&h](TField& f) { h.DoCallLookup(f); };
    plan->OnRowChanged = [&h](TTfCom& c) { h.DoRowChanged(c); };
    plan->BeforeDelete = [&h](TDataSet& t) { h.DoBeforeDelete(t); };
    plan->BeforePost = [&h](TDataSet& t) { h.DoBeforePost(t); };
    plan->AfterPost = [&h](TDataSet& t) { h.DoAfterWrite(t); };
    plan->AfterDelete = [&h](TDataSet& t) { h.DoAfterWrite(t); };
    // A failed deletion or post must drop the noted account; otherwise the next successful write
    // would remove balance rows of an account that is still in the chart.
    plan->OnDeleteError = [&h](TDataSet&, EDatabaseError&, TDataAction&) { h.ForgetFreedAccount(); };
    plan->OnPostError = [&h](TDataSet&, EDatabaseError&, TDataAction&) { h.ForgetFreedAccount(); };
    plan->BeforeEditCell = [&h](TTfCom& c) { h.DoBeforeEditCell(c); };
    plan->OnDestroy = [&h](TTfCom& c) { h.DoDestroy(c); };
    plan->OnCustButtonClick = [](TTfCom& c, const QString& id) {
        if (PlanChSteps().BookButtonClick) PlanChSteps().BookButtonClick(c, id);
    };
    mnem = new TTfCom();
    mnem->TfAlias = QStringLiteral("MNEMCHET");
    mnem->SetMultiForm(true);
    mnem->OnInit = [](TTfCom& c) { MnemFormInit(c); };
    mnem->OnNewRecord = [](TDataSet& t) { MnemoChet().DoNewRecord(t); };
    mnem->BeforePost = [](TDataSet& t) { MnemoChet().DoBeforePost(t); };
    mnem->OnPostError = [](TDataSet& t, EDatabaseError&, TDataAction& action) {
        // The action changes only when DoPostError asks for another attempt; otherwise it stays as
        // it was passed in.
        bool retry = false;
        MnemoChet().DoPostError(t, retry);
        if (retry) action = daRetry;
    };
    mnem->OnCustButtonClick = [](TTfCom& c, const QString& id) {
        if (PlanChSteps().BookButtonClick) PlanChSteps().BookButtonClick(c, id);
    };
}
