/*
 * Guards the rows of reference books while they are created, edited, posted and deleted.
 * DoNewRecord proposes a code, DoBeforePost settles it, and SprPostError picks another and retries
 * when the post still hits a key violation. Deletion has two phases: DoBeforeDelete counts
 * references and leaves statements pending on the table, then the table's FOnRecordDeleted hook
 * repeats the counts and removes child rows in one transaction. Department, position and document
 * type rules are optional steps in SprSteps, tested before each call. MakeSprDeleteRules must run
 * first, or no book has deletion rules.
 */
#include "refbooks/spr_row_rules.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/field_ids.h"
#include "commondb/id_service.h"
#include "commondb/lookup_tables.h"
#include "commondb/next_keys.h"
#include "configdb/config_db.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "refbooks/spr_handlers.h"
#include "refbooks/spr_messages.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"
#include "tableforms/tf_buttons.h"

#include <QHash>
#include <QRandomGenerator>
#include <QThread>

#include <memory>
#include <optional>

namespace {

bool SameAlias(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A switch of the parameter database; off when it cannot answer.
bool ParamOn(const char* name)
{
    TConfigDB* db = GetConfigDB();
    if (!db) return false;
    int value = 0;
    try {
        if (!db->GetInt(QLatin1String(name), value, 2)) return false;
    } catch (const std::exception&) {
        // A switch that cannot be read counts as off, so codes are then searched for in the table
        // and the KOD_DOLG rule is skipped.
        return false;
    }
    return value != 0;
}

// Gives null for a data set of another class; the handlers below then leave without doing
// anything.
TXTable* AsXTable(TDataSet& data) { return dynamic_cast<TXTable*>(&data); }
TTfCom* ComOf(TDataSet* data) { return dynamic_cast<TTfCom*>(TableOwner(data)); }

TField* FieldOfName(TXTable& table, const QString& name)
{
    TTblField* desc = table.TblInfo().FindFieldByName(name);
    // Null can mean two things: the table has no such field, or its description has no field
    // object attached.
    return desc ? desc->Field : nullptr;
}

// The rules of the three books, in the package's order: the checks come before the removals.
struct TRuleRow {
    const char* child;
    // A plain alias is compared with the row's code, and aliases split by "/" match if one of them
    // equals it. "COD1=PFOTO" compares the child's COD1 with the row's own PFOTO field instead.
    const char* spec;
    const char16_t* text;
    // False means that a child row found refuses the deletion and text ends the refusal; true
    // means that the child rows are deleted and text is shown while waiting.
    bool remove;
};
struct TBookRow {
    const char* table;
    const char* codeField;
    const char16_t* head;
    const char16_t* verb;
    std::vector<TRuleRow> rules;
};
const std::vector<TBookRow>& BookRows()
{
    static const std::vector<TBookRow> rows = {
        {"PL_TR",
         "COD1",
         u"Партнер с кодом ",
         u" упомянут ",
         {{"MOVIES", "COD_P", u"в документах движения", false},
          {"SUBCARDS", "POST_COD", u"в складских карточках", false},
          {"DOP_ACC", "COD1", u"Удаление расчетных счетов", true},
          {"PL_TR_G", "COD1=PFOTO", u"Удаление логотипа", true}}},
        {"SPR_GROUPS",
         "COD",
         u"Группа с кодом ",
         u" упомянута ",
         {{"SPR_NOM", "SUBCOD", u"в номенклатурном справочнике", false},
          {"GR_CUST", "GROUP_COD", u"Распределение пошлин по группам", true}}},
        {"SPR_NOM",
         "COD",
         u"Номер ",
         u"  используется ",
         {{"MOVIES", "NOM_NO", u"в документах движения", false},
          {"SUBCARDS", "NOM_NO", u"в складских карточках", false},
          {"SPR_ED", "NOM_NO", u"Удаление единиц измерения", true}}},
    };
    return rows;
}

// Owns the rule sets. SprDeleteRules hands out bare pointers into them, so a pointer must not be
// kept across MakeSprDeleteRules or FreeSprDeleteRules.
std::vector<std::unique_ptr<TSprDeleteRules>>& RuleSets()
{
    static std::vector<std::unique_ptr<TSprDeleteRules>> sets;
    return sets;
}

// One removal of child rows, prepared before the row goes and run in its transaction; or a
// check made again there, its refusal in Refusal.
struct TChildDelete {
    QString Database;
    QString ChildAlias;
    QString Sql;
    std::vector<std::pair<QString, QVariant>> Values;
    QString WaitText;
    QString Refusal;
};

// Adds the statement to the query's text, so callers give it a new TQuery each time. Values travel
// as parameters, never as part of the SQL, and the query is returned so that Open or ExecSQL can
// follow at once.
TQuery& Bind(TQuery& q, const TChildDelete& d)
{
    q.DatabaseName = d.Database;
    q.SQL << d.Sql;
    for (const auto& [name, value] : d.Values) q.ParamByName(name).SetValue(value);
    return q;
}

// The table's hook after its record is deleted: the removals prepared for that record, in the
// same transaction as the record.
struct TSprDeletedHook {
    struct TPending {
        QVariant Key;
        QString Database;
        std::vector<TChildDelete> Checks;
        std::vector<TChildDelete> Deletes;
    };
    TDataSetNotify Previous;
    // Shared because the table's function object stores a copy of the hook: what PendingOf's
    // caller fills in must be the same object that the stored copy reads when the record goes.
    std::shared_ptr<TPending> Pending = std::make_shared<TPending>();

    void operator()(TDataSet& data) const
    {
        std::vector<TChildDelete> checks, deletes;
        // The lists are emptied before anything can throw, so a failed deletion cannot leave its
        // statements behind for the next record.
        checks.swap(Pending->Checks);
        deletes.swap(Pending->Deletes);
        // Joins the record's own transaction; opens one where the record went elsewhere (a
        // local copy), so the server row and its children go together.
        TXTransaction transaction(Pending->Database);
        transaction.Start();
        try {
            // The earlier hook runs inside the transaction as well, so an exception from it also
            // undoes the deletion.
            if (Previous) Previous(data);
            // A row another user stored since the checks still refuses, with the row back.
            for (const TChildDelete& c : checks) {
                TQuery q;
                Bind(q, c).Open();
                const qint64 count = q.Eof() ? 0 : q.Fields()[0].AsLargeInt();
                q.Close();
                if (count > 0) throw Exception(c.Refusal);
            }
            for (const TChildDelete& d : deletes) {
                SetWaitMessage(d.WaitText, false, false);
                TQuery q;
                Bind(q, d).ExecSQL();
            }
            transaction.Commit();
        } catch (...) {
            transaction.Rollback();
            throw;
        }
        // Reached after the commit alone, so the child forms reload rows that are really gone; a
        // rollback leaves them as they are.
        for (const TChildDelete& d : deletes) RefreshTableForms(d.ChildAlias);
    }
};

TSprDeletedHook::TPending& PendingOf(TXTable& table)
{
    // The hook is installed once per table and reused. Wrapping it again would make the old hook
    // its own Previous and nest deeper with every deletion.
    if (auto* hook = table.FOnRecordDeleted.target<TSprDeletedHook>()) return *hook->Pending;
    TSprDeletedHook hook;
    hook.Previous = table.FOnRecordDeleted;
    auto pending = hook.Pending;
    table.FOnRecordDeleted = hook;
    // The local pointer ends here, but the copy kept by the table holds the same object, so the
    // reference stays valid while the hook is installed.
    return *pending;
}

// A rule's failure: shown, and the deletion refused.
struct ERuleRefused {};

// The child description's field of the alias; a missing one is told with the child's table
// line and refuses.
const TTblField& ChildField(const TTblInfo& child, const QString& alias)
{
    if (const TTblField* f = child.FindField(alias)) return *f;
    ErrorBox(ApplicationTitle(),
             FormatTblString(TblMsg::TableLine, {child.Alias}) + FormatTblString(TblMsg::NoFieldAlias, {alias}));
    // The user has already seen the message, so ApplyDeleteRules catches this type without showing
    // anything more.
    throw ERuleRefused{};
}

// Applies the rules of the book to the current row: false when the deletion is refused (the
// user has been told), the removals left pending on the table.
bool ApplyDeleteRules(TXTable& table, const TSprDeleteRules& rules, qint64 code)
{
    const QString head = rules.RefusalHead + QString::number(code) + rules.RefusalVerb;
    // The wait window is closed at the end only if it was opened here; one that the caller had up
    // stays up.
    const bool pushed = !IsWaitWindowVisible();
    if (pushed) SetWaitMessage(T(SprMsg::PrepareDelete), true, true);
    std::vector<TChildDelete> checks, deletes;
    bool refused = false;
    for (const TfChilds& rule : rules.Rules) {
        try {
            // A table the installation does not describe holds no row that names this one.
            if (!GetTblMan()->FindItem(rule.ChildTable)) continue;
            std::shared_ptr<const TTblInfo> child = GetTblMan()->SharedTblInfo(rule.ChildTable);
            const int kind = child->ServerKind;
            TChildDelete d;
            d.Database = child->Database;
            d.ChildAlias = rule.ChildTable;
            d.WaitText = rule.Delete ? rule.Text : child->Caption;
            QString condition;
            QString countField;
            const qsizetype eq = rule.FieldSpec.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                // The child field holds a field of the row: a row without it has no child.
                const TTblField* own = table.TblInfo().FindField(rule.FieldSpec.mid(eq + 1));
                // Besides saving a query, this keeps an empty value from matching child rows whose
                // own key is blank.
                if (!own || !own->Field || own->Field->IsNull() || own->Field->AsString().trimmed().isEmpty()) continue;
                const TTblField& f = ChildField(*child, rule.FieldSpec.left(eq));
                condition = QStringLiteral(" WHERE ") + SqlIdentifier(f.FieldName, kind) + QStringLiteral("=:V0");
                // Character keys are bound without their padding, other kinds with the field's own
                // value. For "COD1=PFOTO" the condition compares the child's COD1 with V0, and V0
                // carries the row's PFOTO.
                d.Values.emplace_back(QStringLiteral("V0"), own->Kind == TblKind::Character
                                                                ? QVariant(own->Field->AsString().trimmed())
                                                                : own->Field->Value());
                countField = f.FieldName;
            } else {
                const QStringList names = rule.FieldSpec.split(QLatin1Char('/'));
                QStringList parts;
                for (const QString& alias : names) {
                    const TTblField& f = ChildField(*child, alias);
                    if (countField.isEmpty()) countField = f.FieldName;
                    // Each alias refers to the same parameter, so "A/B" yields a condition of the
                    // form A=:V0 OR B=:V0 with a single value to bind. The first alias also
                    // supplies the field that is counted.
                    parts << SqlIdentifier(f.FieldName, kind) + QStringLiteral("=:V0");
                }
                condition = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" OR "));
                d.Values.emplace_back(QStringLiteral("V0"), QVariant(code));
            }
            const QString name = SqlIdentifier(child->PhysicalName, kind, true);
            if (rule.Delete) {
                d.Sql = QStringLiteral("DELETE FROM ") + name + condition;
                // Nothing is deleted yet: the statement waits until the hook reports that the
                // book's own row has gone.
                deletes.push_back(std::move(d));
                continue;
            }
            SetWaitMessage(d.WaitText, false, false);
            d.Sql = QStringLiteral("SELECT COUNT(") + SqlIdentifier(countField, kind) + QStringLiteral(") FROM ") + name +
                    condition;
            // For partner 17 found in stock cards this reads "Партнер с кодом 17 упомянут в
            // складских карточках.", then "Удаление запрещено" on the next line.
            d.Refusal = head + rule.Text + T(SprMsg::DeleteForbidden);
            TQuery q;
            Bind(q, d).Open();
            const qint64 count = q.Eof() ? 0 : q.Fields()[0].AsLargeInt();
            q.Close();
            if (count > 0) {
                WarningBox(ApplicationTitle(), d.Refusal);
                refused = true;
            } else {
                // A check that passed is kept with its refusal text, because the same query runs
                // again inside the transaction, where a child row may have appeared.
                checks.push_back(std::move(d));
            }
        } catch (const ERuleRefused&) {
            refused = true;
        } catch (const EAbort&) {
            refused = true;
        } catch (const std::exception& e) {
            // A rule that cannot be evaluated refuses the deletion; an unreachable child table is
            // not taken for an empty one.
            ShowAppException(e);
            refused = true;
        }
        // Stops at the first refusal, so the user gets one message, not one for each rule.
        if (refused) break;
    }
    if (pushed) SetWaitMessage(QString(), true, false);
    if (refused) return false;
    // Written only after every rule has passed, and by assignment, so the pending lists belong to
    // this record alone.
    TSprDeletedHook::TPending& pending = PendingOf(table);
    pending.Database = table.TblInfo().Database;
    pending.Checks = std::move(checks);
    pending.Deletes = std::move(deletes);
    return true;
}

// A position or an active personnel rule: nothing more to do for the field.
bool PositionTakes(TField& field)
{
    auto& step = SprSteps().PositionValidate;
    // Without an installed step the answer is false and validation goes on to the next rule.
    return step && step(field);
}

// The department check's message refusing with its head; nothing without the check.
void RefuseByDepartmentCheck(TDataSet& table, TField* field, bool dNum, const QString& head)
{
    auto& step = SprSteps().DepartmentRowCheck;
    if (!step) return;
    const QString message = step(table, field, dNum);
    if (!message.isEmpty()) throw Exception(head + message);
}

// The retries of a new row's post whose code another user took meanwhile, per table.
QHash<const TDataSet*, int>& PostAttempts()
{
    // The key is the data set's address, so an entry must not outlive its data set: a later one at
    // the same address would inherit the count. ForgetSprPostRetries drops it.
    static QHash<const TDataSet*, int> attempts;
    return attempts;
}
constexpr int kPostAttempts = 50;

bool IsKeyViolation(const EDatabaseError& error)
{
    const auto* engine = dynamic_cast<const EDBEngineError*>(&error);
    if (!engine) return false;
    // One error may carry several engine entries, and a key violation in any of them is enough.
    for (int i = 0; i < engine->ErrorCount(); ++i)
        if (engine->Errors(i).ErrorCode == DbiErr::KeyViol) return true;
    return false;
}

qint64 LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit()) ++n;
    // "0042" gives 42, "12A" gives 12, and text that does not start with a digit gives 0.
    return n ? t.left(n).toLongLong() : 0;
}

// The table's post-error handler while a book serves it: a code taken meanwhile is retried,
// anything else goes to the handler the table had.
struct TSprPostRetry {
    TDataSetErrorEvent Saved;
    void operator()(TDataSet& data, EDatabaseError& error, TDataAction& action) const
    {
        SprPostError(data, error, action);
        if (action != daRetry && Saved) Saved(data, error, action);
    }
};

void InstallPostRetry(TXTable& table)
{
    // Without this test each inserted row would wrap the handler once more. If the table has since
    // set a handler of its own, the test fails and that handler becomes Saved.
    if (table.OnPostError.target<TSprPostRetry>()) return;
    table.OnPostError = TSprPostRetry{table.OnPostError};
}

}  // namespace

void SprPostError(TDataSet& data, EDatabaseError& error, TDataAction& action)
{
    TXTable* table = AsXTable(data);
    const QString alias = table ? table->TblAlias() : QString();
    TTblField* key = table ? SprKeyField(*table) : nullptr;
    // Codes issued by the id service are not replaced here; their key violations go on to the
    // table's own handler.
    const bool byService = (SameAlias(alias, "SPR_NOM") && ParamOn("cid_SPRNOM")) ||
                           (SameAlias(alias, "PL_TR") && ParamOn("cid_PLTR"));
    int& attempts = PostAttempts()[&data];
    // A retry needs a row being inserted, a code that the program numbers itself, a genuine key
    // violation and attempts left. In all other cases action stays as it came in, and
    // TSprPostRetry passes the error on.
    if (!table || data.State() != dsInsert || !key || !key->Field || !IsSprCodeField(*table, *key) || byService ||
        !IsKeyViolation(error) || attempts >= kPostAttempts) {
        // Removing the entry leaves the attempts reference dangling, so it must not be used past
        // this point.
        PostAttempts().remove(&data);
        return;
    }
    ++attempts;
    // A code another user holds but has not committed is not seen by the search: the numbering
    // goes on from the code tried last. Users colliding in step wait a moment of their own.
    TField& field = *key->Field;
    const QString tried = field.AsString().trimmed();
    if (key->Kind == TblKind::Character) {
        QString next = SelectMaxValue(*table, field, SprPadChar(alias), false);
        // The search may return the very code that just failed. With "0099" tried and nothing
        // higher found, the next is "0100"; "99" grows to "100", since the width is a minimum. The
        // fill follows the tried code when that begins with a zero.
        if (LeadingNumber(next) <= LeadingNumber(tried)) {
            const QString digits = QString::number(LeadingNumber(tried) + 1);
            const QChar pad = tried.startsWith(QLatin1Char('0')) ? QLatin1Char('0') : SprPadChar(alias);
            next = digits.rightJustified(qMax<qsizetype>(tried.size(), digits.size()), pad);
        }
        field.SetValue(next);
    } else {
        // Takes the larger of the table's next number and the tried one plus one, so each retry
        // moves forward.
        field.SetValue(std::max<qint64>(NextKeyValue(*table, field, false), tried.toLongLong() + 1));
    }
    // The upper bound is exclusive: the first retry waits 1 to 4 ms, the tenth 1 to 40 ms.
    QThread::msleep(QRandomGenerator::global()->bounded(1u, 4u * unsigned(attempts) + 1u));
    action = daRetry;
}

void ForgetSprPostRetries(const TDataSet& table) { PostAttempts().remove(&table); }

// ---- rules

void MakeSprDeleteRules()
{
    auto& sets = RuleSets();
    // Clearing first lets the rules be made again without doubling them.
    sets.clear();
    for (const TBookRow& row : BookRows()) {
        auto set = std::make_unique<TSprDeleteRules>();
        set->TblAlias = QLatin1String(row.table);
        set->CodeField = QLatin1String(row.codeField);
        set->RefusalHead = T(row.head);
        set->RefusalVerb = T(row.verb);
        for (const TRuleRow& r : row.rules)
            set->Rules.push_back({QLatin1String(r.child), QLatin1String(r.spec), T(r.text), r.remove});
        sets.push_back(std::move(set));
    }
}

void FreeSprDeleteRules()
{
    // Nomenclature, groups, partners: the reverse of their making.
    auto& sets = RuleSets();
    while (!sets.empty()) sets.pop_back();
}

const TSprDeleteRules* SprDeleteRules(const QString& tblAlias)
{
    for (const auto& set : RuleSets())
        if (set->TblAlias.compare(tblAlias, Qt::CaseInsensitive) == 0) return set.get();
    return nullptr;
}

// ---- keys

TTblField* SprKeyField(const TXTable& table) { return table.TblInfo().Fields.GetItem(0); }

bool IsSprCodeField(const TXTable& table, const TTblField& field)
{
    // Tells whether the program itself assigns this field's value. Fields that the server numbers
    // are ruled out twice, by the description's subtype and by the type of the opened field.
    if (field.Kind != TblKind::Number && field.Kind != TblKind::Character) return false;
    if (field.SubType == TblSubtype::AutoInc) return false;
    if (field.Field && field.Field->DataType() == ftAutoInc) return false;
    // A local copy takes a server-numbered key as a plain number.
    if (auto* com = ComOf(const_cast<TXTable*>(&table)); com && com->TempCargo && com->TempCargo->AutoIncKey)
        return false;
    return true;
}

QChar SprPadChar(const QString& tblAlias)
{
    // With a width of four, code 7 becomes "0007" in these two books and "   7" in the others.
    return SameAlias(tblAlias, "SPR_COD") || SameAlias(tblAlias, "KADRY") ? QLatin1Char('0') : QLatin1Char(' ');
}

TTblField* CheckKeyFieldEdit(TTfSPR&, TXTable& table, TTblField* field, void* grid)
{
    // When a grid is given, its selected column replaces the field passed in, and may turn out to
    // be none.
    if (grid)
        if (auto& selected = SprWindowSteps().GridSelectedField) field = table.TblInfo().FindFieldByName(selected(grid));
    if (!field) return field;
    // Refuses a key edit in a row that already exists while the table works through its cache. New
    // rows and an empty table pass.
    if (table.State() != dsInsert && !table.IsEmpty() && table.FUseTempCargo && field == SprKeyField(table)) {
        const QString what = SameAlias(table.TblAlias(), "KADRY") ? T(SprMsg::CachedKeyTabN) : T(SprMsg::CachedKeyCode);
        // The editor has to be hidden before the throw, since nothing after it runs.
        if (grid)
            if (auto& hide = SprWindowSteps().HideGridEditor) hide(grid);
        throw Exception(T(SprMsg::CachedKeyHead) + what + T(SprMsg::CachedKeyTail));
    }
    return field;
}

// ---- formulas

bool EditNomFormula(QString& formula, bool check)
{
    // A formula may name fields of these three tables. If one of them cannot be had, the formula
    // is accepted unchecked and the builder is not opened.
    TLookupTable nom(QStringLiteral("SPR_NOM"), true, true);
    TLookupTable naklad(QStringLiteral("NAKLAD2"), true, true);
    TLookupTable movies(QStringLiteral("MOVIES"), true, true);
    if (!nom.Table || !naklad.Table || !movies.Table) return true;
    TWaitCursor cursor;
    try {
        TEvaluate ev;
        for (TXTable* t : {nom.Table, naklad.Table, movies.Table})
            if (auto ids = MakeXTableFieldIds(*t, false, 0)) ev.AddIds(ids.release(), true, true);
        // In check mode formula is also the way out for the error text, so a caller that still
        // needs the formula must pass a copy.
        if (check) {
            ev.CalcText(formula);
            if (ev.Result.Type != evtNumber) {
                formula = T(SprMsg::NotNumeric);
                return false;
            }
            return true;
        }
        ev.SetText(formula);
        const bool ok = ShowExprBuilder(ev, 0, QString());
        // Cancelling the builder leaves the caller's formula untouched.
        if (ok) formula = ev.GetText();
        return ok;
    } catch (const EEvExcept& e) {
        formula = T(SprMsg::FormulaHead) + formula + QLatin1Char('\n') + e.Message() + QLatin1Char('\n') +
                  T(SprMsg::ErrorPosition) + QString::number(e.Position);
        return false;
    } catch (const std::exception& e) {
        if (check) formula = QString::fromUtf8(e.what());
        else ShowAppException(e);
        return false;
    }
}

// ---- records of the personnel work

TDolgnInfo::TDolgnInfo() : TRecData(QStringLiteral("SPRDOLGN")) {}
TDolgnInfo::~TDolgnInfo() = default;
TKategInfo::TKategInfo(const QString& tableAlias) : TRecData(tableAlias) {}
TKategInfo::~TKategInfo() = default;

// ---- the handlers

void TTfSPR::DoNewRecord(TDataSet& data)
{
    TXTable* table = AsXTable(data);
    if (!table) return;
    const QString alias = table->TblAlias();
    // The position code has its own field and switch, apart from the general numbering of the
    // first field below.
    if (SameAlias(alias, "SPRDOLGN") && ParamOn("kfg_Dolgn"))
        if (TField* kod = FieldOfName(*table, QStringLiteral("KOD_DOLG")))
            kod->SetValue(SelectMaxValue(*table, *kod, QLatin1Char('0'), false));
    TTblField* key = SprKeyField(*table);
    if (key && key->Field && IsSprCodeField(*table, *key)) {
        const TTblInfo& info = table->TblInfo();
        const bool byService = key->Kind == TblKind::Number &&
                               ((SameAlias(alias, "SPR_NOM") && ParamOn("cid_SPRNOM")) ||
                                (SameAlias(alias, "PL_TR") && ParamOn("cid_PLTR")));
        // The id service is used for a numeric key that belongs to the primary index; otherwise
        // the code comes from a search of the table, even with the switch on.
        bool inPrimary = false;
        if (byService)
            for (const auto& index : info.Indexes)
                if (index->Primary && index->Key.split(QLatin1Char(';')).contains(key->FieldName, Qt::CaseInsensitive))
                    inPrimary = true;
        if (byService && inPrimary)
            key->Field->SetValue(GetNewId(info.PhysicalName, info.Database, key->FieldName, 1));
        else if (key->Kind == TblKind::Character)
            key->Field->SetValue(SelectMaxValue(*table, *key->Field, SprPadChar(alias), false));
        else
            key->Field->SetValue(NextKeyValue(*table, *key->Field, false));
    }
    // Runs last, so the button actions see a row that already has its proposed code.
    if (TTfCom* com = ComOf(table)) buttons_->Execute(*com, QStringLiteral("OnNewRecord"));
}

void TTfSPR::DoBeforePost(TDataSet& data)
{
    TXTable* table = AsXTable(data);
    if (!table) return;
    const QString alias = table->TblAlias();
    const bool inserting = table->State() == dsInsert;
    // Every post starts with a full allowance of retries, whatever the previous one used up.
    PostAttempts().remove(table);
    // The table's opening installs its own error handlers: the retry goes over them now.
    if (inserting) InstallPostRetry(*table);
    if (SameAlias(alias, "SPR_DOK"))
        if (auto& step = SprSteps().CheckDocTypeChange) step(*this, *table);
    if (SameAlias(alias, "OTDEL")) {
        // A refusal is thrown, so the row is not posted and the user can correct it.
        RefuseByDepartmentCheck(*table, nullptr, false,
                                inserting ? T(SprMsg::NewRowRefused) : T(SprMsg::ChangedRowRefused));
        if (!inserting)
            if (auto& step = SprSteps().DepartmentReferences)
                if (!step(*table, false)) Abort();
    }
    if (SameAlias(alias, "SPRDOLGN") && ParamOn("kfg_Dolgn"))
        if (TField* kod = FieldOfName(*table, QStringLiteral("KOD_DOLG"))) {
            // Applies to changed rows as well as new ones, while the code is settled anew just for
            // new ones.
            if (kod->IsNull() || kod->AsString().trimmed().isEmpty()) throw Exception(T(SprMsg::DolgnCodeRequired));
            if (inserting) kod->SetValue(SelectMaxValue(*table, *kod, QLatin1Char('0'), true));
        }
    if (!inserting) return;
    // The number given when the row was created stands; a search here would replace it.
    if ((SameAlias(alias, "SPR_NOM") && ParamOn("cid_SPRNOM")) || (SameAlias(alias, "PL_TR") && ParamOn("cid_PLTR")))
        return;
    // The code proposed with the new row may have been taken meanwhile: it is fixed now.
    TTblField* key = SprKeyField(*table);
    if (!key || !key->Field || !IsSprCodeField(*table, *key)) return;
    if (key->Kind == TblKind::Character)
        key->Field->SetValue(SelectMaxValue(*table, *key->Field, SprPadChar(alias), true));
    else
        key->Field->SetValue(NextKeyValue(*table, *key->Field, true));
}

// Tries the rules in a fixed order, and the first that fits the field ends the work. The order
// matters: the cached key rule at the end is reached only by fields that no earlier rule has
// claimed.
void TTfSPR::DoFieldValidate(TField& field)
{
    TXTable* table = field.DataSet() ? AsXTable(*field.DataSet()) : nullptr;
    if (!table) return;
    TTfCom* com = ComOf(table);
    // Values set while the form is in a lookup are not validated.
    if (com && com->InLookup) return;
    const QString alias = table->TblAlias();
    TTblField* desc = table->TblInfo().FindFieldByName(field.FieldName());
    const QString fieldAlias = desc ? desc->Alias : field.FieldName();
    const bool filling = table->FFillingFromRefBook;
    // 1. The register form of a document type.
    if (SameAlias(alias, "SPR_DOK") && SameAlias(fieldAlias, "NAME_R") && !filling) {
        if (auto& step = SprSteps().DocTypeRegisterField) step(*this, field);
        return;
    }
    // 2. Nomenclature formulas.
    if (fieldAlias.startsWith(QLatin1String("FORMULA"), Qt::CaseInsensitive) &&
        (SameAlias(alias, "SPR_NOM") || SameAlias(alias, "SPR_GROUPS"))) {
        // Works on a copy, because a failed check overwrites it with the message that is then
        // thrown.
        QString text = field.AsString();
        if (text.trimmed().isEmpty()) return;
        if (!EditNomFormula(text, true)) throw Exception(text);
        return;
    }
    // 3. The short and the full name of a partner fill each other.
    if (SameAlias(alias, "PL_TR") && (SameAlias(fieldAlias, "PYR3") || SameAlias(fieldAlias, "FULLNAME")) &&
        !field.AsString().trimmed().isEmpty()) {
        const QString other = SameAlias(fieldAlias, "PYR3") ? QStringLiteral("FULLNAME") : QStringLiteral("PYR3");
        // Fills the other name only while it is blank, so a name already entered is never
        // overwritten.
        if (TTblField* o = table->TblInfo().FindField(other); o && o->Field && o->Field->AsString().trimmed().isEmpty())
            o->Field->SetValue(field.AsString());
        return;
    }
    // 4. Positions of the personnel work.
    if (PositionTakes(field)) return;
    // 5, 6. Departments.
    if (SameAlias(alias, "OTDEL")) {
        const bool start = SameAlias(fieldAlias, "DATE_START");
        if (desc && desc->HasDefault &&
            ((SameAlias(fieldAlias, "TYP_OTD") && field.AsString().trimmed().isEmpty()) || (start && field.IsNull()))) {
            // An empty type, or an empty start date under kfg_OtdelDate, is refused outright. With
            // that switch off the empty start date is left to the department check.
            if (!start || ParamOn("kfg_OtdelDate")) throw EXTableError(table->TblAlias(), 11014);
            RefuseByDepartmentCheck(*table, &field, false, T(SprMsg::EmptyStartDate));
            return;
        }
        const bool end = SameAlias(fieldAlias, "DATE_END");
        if (start || end) {
            // Clearing DATE_END, for example, gives the head "Пустая дата упразднения не может
            // быть принята:", followed by the reason from the check.
            RefuseByDepartmentCheck(*table, &field, false,
                                    (field.IsNull() ? T(SprMsg::DateEmpty) : T(SprMsg::DateEntered)) + T(SprMsg::DateWord) +
                                        (start ? T(SprMsg::DateStart) : T(SprMsg::DateEnd)) + T(SprMsg::DateRefused));
            return;
        }
        if (SameAlias(fieldAlias, "SUBCOD")) {
            RefuseByDepartmentCheck(*table, &field, false, T(SprMsg::SubcodRefused));
            return;
        }
        if (SameAlias(fieldAlias, "D_NUM")) {
            RefuseByDepartmentCheck(*table, &field, true, T(SprMsg::DNumRefused));
            return;
        }
    }
    // 7. Any other field: the row's open screen form compares it, else the key rule.
    if (filling) return;
    TSprCargo* cargo = com ? Cargo(*com) : nullptr;
    // The key of a cached table is kept out of the comparison so that it still reaches
    // CheckKeyFieldEdit, even with a screen form open.
    if (cargo && cargo->ScrFormArray && (!cargo->CacheAttached() || desc != SprKeyField(*table))) {
        if (auto& step = SprSteps().ScrFormFieldCompare) step(*this, *cargo, field);
        return;
    }
    CheckKeyFieldEdit(*this, *table, desc, nullptr);
}

void TTfSPR::DoFieldChange(TField& field)
{
    if (auto& step = SprSteps().PositionChange)
        if (step(field)) return;
    TXTable* table = field.DataSet() ? AsXTable(*field.DataSet()) : nullptr;
    if (!table) return;
    TTblField* desc = table->TblInfo().FindFieldByName(field.FieldName());
    // Only fields whose account group begins with "ADR_" go on to the address check, and that also
    // needs a Kladr object in the form's cargo.
    if (!desc || !desc->AccountGroup.startsWith(QLatin1String("ADR_"))) return;
    TTfCom* com = ComOf(table);
    TSprCargo* cargo = com ? Cargo(*com) : nullptr;
    if (cargo && cargo->Kladr)
        if (auto& step = SprSteps().CheckAddressField) step(*cargo->Kladr, field);
}

void TTfSPR::DoBeforeDelete(TDataSet& data)
{
    TXTable* table = AsXTable(data);
    // A row still being inserted has not been stored, so there are no references to look for.
    if (!table || table->State() == dsInsert) return;
    const QString alias = table->TblAlias();
    if (const TSprDeleteRules* rules = SprDeleteRules(alias)) {
        // Nothing is left pending from a deletion that did not happen.
        if (auto* hook = table->FOnRecordDeleted.target<TSprDeletedHook>()) {
            hook->Pending->Checks.clear();
            hook->Pending->Deletes.clear();
        }
        TTblField* codeDesc = table->TblInfo().FindField(rules->CodeField);
        // Padded text such as "  17" gives 17. A null code gives 0, and the handler then ends
        // without applying any rule.
        const qint64 code = codeDesc && codeDesc->Field && !codeDesc->Field->IsNull()
                                ? qint64(codeDesc->Field->AsString().trimmed().toLongLong())
                                : 0;
        if (code == 0) return;
        // Abort cancels the deletion silently, as the reason has already been shown.
        if (!ApplyDeleteRules(*table, *rules, code)) Abort();
        return;
    }
    if (SameAlias(alias, "OTDEL")) {
        // The flag true marks a deletion; DoBeforePost calls the same step with false for a
        // changed row.
        if (auto& step = SprSteps().DepartmentReferences)
            if (!step(*table, true)) Abort();
        return;
    }
    if (SameAlias(alias, "KADRY"))
        if (auto& step = SprSteps().DeleteKadryCard) step(*table);
}
