/*
 * Groups a period's amortisation rows by accounts and the chosen splits, writes the sums to
 * OC_ASVOD, and gives the summary's window its columns and posting command. The conditions shared
 * through OCSvodCond steer both halves: they supply the period and the splits for the build, and
 * decide which columns the window hides. A build reads the table descriptions, composes the
 * grouped query, then deletes, reads and inserts under the period's lock in one transaction.
 * Posting first checks the right to write to the journal, then hands the work to the entry code.
 * The window steps take effect once InstallAmortSummarySteps has put them into OCRegisterSteps.
 */
#include "fixedassets/oc_amort_summary.h"

#include "common/command_services.h"
#include "common/app_exception.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/next_keys.h"
#include "commondb/period_build_lock.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_prov_ree.h"
#include "fixedassets/oc_summary_texts.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/utf16_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/oc_register_buttons.h"
#include "fixedassets/oc_register_steps.h"
#include "platform/base/exception.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"

namespace {

// Only `a` is trimmed, so `b` has to be given without blanks at its ends.
bool Same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString L(const char* text) { return QString::fromLatin1(text); }

// A field the summary needs: a description of an older database without it is refused by name.
QString Col(const TTblInfo& info, const char* alias)
{
    if (!info.FindField(L(alias))) throw Exception(T(OCSummaryText::NoField) + info.Alias + u'.' + L(alias));
    return SqlIdentifier(info.FieldNameByAlias(L(alias)), info.EffectiveServerKind());
}

QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }

// The split columns of the conditions, in the order of the grouping.
struct TSplitColumn {
    TSvodCond::TSplit split;
    const char* field;
};

// The source's grouped query and the rows it gives, written into OC_ASVOD.
struct TSummarySource {
    const char* alias;
    const char* sum;     // SAMO or SAM
    // Also decides two things in BuildFrom: with it, a period without source rows is accepted and
    // the sums are written unrounded.
    bool withDepartment;  // OTDEL always taken
};

// Returns the query up to FROM; the caller adds WHERE and GROUP BY from `groupBy`. The first three
// columns are fixed, and `columns` names those after them in select order, so columns[i] is result
// field 3 + i. For OC_AMORT split by person the fields are CHT_AMO, CH_ZT, SAMO, OTDEL, MOL, and
// `columns` holds OTDEL (field 3) and MOL (field 4).
QString SelectText(const TTblInfo& src, const TSummarySource& source, const TSvodCond& cond, QStringList& groupBy,
                   QList<const char*>& columns)
{
    QStringList select{Col(src, "CHT_AMO"), Col(src, "CH_ZT"),
                       QStringLiteral("SUM(%1) %2").arg(Col(src, source.sum), L(source.sum))};
    groupBy = QStringList{Col(src, "CHT_AMO") + u',' + Col(src, "CH_ZT")};
    columns.clear();
    if (source.withDepartment) {
        select << Col(src, "OTDEL");
        groupBy << Col(src, "OTDEL");
        columns << "OTDEL";
    }
    // The select list's order: group, cost code, person; the grouping's: group, cost code, person.
    static const TSplitColumn splits[] = {
        {TSvodCond::AssetGroup, "SUBCOD"}, {TSvodCond::CostCode, "SHPZ"}, {TSvodCond::Person, "MOL"}};
    // The department is not among these splits: OTDEL comes from withDepartment alone, and listing
    // it here too could select it twice.
    for (const TSplitColumn& s : splits) {
        if (!cond.Splits(s.split)) continue;
        select << Col(src, s.field);
        groupBy << Col(src, s.field);
        columns << s.field;
    }
    return QStringLiteral("SELECT ") + select.join(u',') + QStringLiteral(" FROM ") + Table(src);
}

// The period alone chooses the rows, so those built under other conditions go as well. It opens no
// transaction of its own and relies on the caller's to make the deletion reversible.
void DeleteOldRows(const TTblInfo& svod, const QString& period)
{
    TQuery q;
    q.DatabaseName = svod.Database;
    q.SQL << QStringLiteral("DELETE FROM ") + Table(svod)
          << QStringLiteral("WHERE ") + Col(svod, "PERIOD") + QStringLiteral("=:PERIOD");
    q.ParamByName(L("PERIOD")).SetAsString(period);
    q.ExecSQL();
}

// NULL, an empty text and blanks alone count as the same absence of a value.
bool Blank(const Variant& v) { return v.IsNull() || v.AsString().trimmed().isEmpty(); }

// Returns true once the rows are committed and the conditions stored. EAbort ends it quietly with
// false; another standard exception is shown as a warning and also gives false, so callers need no
// handler for these.
bool BuildFrom(const TSummarySource& source, bool deleteOld)
{
    TSvodCond& cond = OCSvodCond();
    const QString period = cond.Period;
    TWaitBox wait(T(OCSummaryText::Building) + GetOCPeriod().PeriodText(1, period) + T(OCSummaryText::BuildingSuffix));
    try {
        TTblInfo svod, src;
        GetTblMan()->ReadTblInfo(L("OC_ASVOD"), svod);
        GetTblMan()->ReadTblInfo(L(source.alias), src);
        // This check runs before the transaction, so a refusal leaves the old summary untouched.
        // An empty OC_AMORT period is not refused: with `deleteOld` its old rows go and none
        // replace them.
        if (!source.withDepartment) {
            TQuery any;
            any.DatabaseName = src.Database;
            any.SQL << QStringLiteral("SELECT * FROM ") + Table(src)
                    << QStringLiteral("WHERE ") + Col(src, "PERIOD") + QStringLiteral("=:PERIOD");
            any.ParamByName(L("PERIOD")).SetAsString(period);
            any.Open();
            const bool none = any.Eof();
            any.Close();
            if (none) throw Exception(T(OCSummaryText::NoAccountRows));
        }
        QStringList groupBy;
        QList<const char*> columns;
        TQuery rows;
        rows.DatabaseName = src.Database;
        rows.SQL << SelectText(src, source, cond, groupBy, columns)
                 << QStringLiteral("WHERE ") + Col(src, "PERIOD") + QStringLiteral("=:PERIOD")
                 << QStringLiteral("GROUP BY ") + groupBy.join(QStringLiteral(", "));
        rows.ParamByName(L("PERIOD")).SetAsString(period);

        const QString idName = svod.FindField(L("ID")) ? Col(svod, "ID") : QString();
        // The two lists grow in step, since the INSERT pairs them by position. Names are the
        // physical columns, while parameters carry the aliases, which is what the ParamByName
        // calls below look for.
        QStringList names, params;
        if (!idName.isEmpty()) names << idName, params << L(":ID");
        for (const char* f : {"PERIOD", "SVODUS", "CREDIT", "DEBT", "SUMMA"}) names << Col(svod, f), params << u':' + L(f);
        for (const char* f : columns) names << Col(svod, f), params << u':' + L(f);
        const int digits = GetOCPeriod().RoundAm;

        // The period's old rows go only with the new ones: an error leaves the summary as it was.
        PreparePeriodLock(svod);
        TXTransaction tx(svod.Database);
        // Started outside the inner try, so a failed start is reported without a rollback of a
        // transaction that never began.
        tx.Start();
        try {
            // Two users building one period take turns: the second is refused.
            LockPeriodBuild(svod, period, T(OCSummaryText::PeriodBusy));
            // Deletion comes after the lock, so a refused second user removes nothing. Without
            // `deleteOld` the new rows are added beside the period's existing ones.
            if (deleteOld) {
                wait.Push(T(OCSummaryText::DeletingOld));
                DeleteOldRows(svod, period);
            }
            PausePeriodBuild(svod.Alias);
            wait.Push(T(OCSummaryText::Writing));
            rows.Open();
            qint64 nextId = 0;
            int written = 0;
            while (!rows.Eof()) {
                wait.SetText(T(OCSummaryText::WritingCount) + QString::number(written));
                TQuery ins;
                ins.DatabaseName = svod.Database;
                ins.SQL << QStringLiteral("INSERT INTO ") + Table(svod) + QStringLiteral(" (") + names.join(u',') +
                               QStringLiteral(") VALUES (") + params.join(u',') + u')';
                if (!idName.isEmpty()) {
                    // The key is asked for once, at the first row, and counted on locally: if it
                    // is 501, three rows get 501, 502 and 503. A source without rows takes no key.
                    if (nextId <= 0) nextId = NextKeyByAlias(L("OC_ASVOD"), L("ID"), &svod);
                    ins.ParamByName(L("ID")).SetValue(QVariant(nextId++));
                }
                ins.ParamByName(L("PERIOD")).SetAsString(period);
                ins.ParamByName(L("SVODUS")).SetAsString(cond.Conditions);
                // Read by position, in the order SelectText fixes: the amortisation account
                // CHT_AMO becomes the credit and the cost account CH_ZT the debit.
                const Variant credit = rows.Fields()[0].AsVariant(), debt = rows.Fields()[1].AsVariant();
                if (Blank(credit)) ins.ParamByName(L("CREDIT")).Clear();
                else ins.ParamByName(L("CREDIT")).SetAsString(credit.AsString().trimmed());
                if (Blank(debt)) ins.ParamByName(L("DEBT")).Clear();
                else ins.ParamByName(L("DEBT")).SetAsString(debt.AsString().trimmed());
                const double sum = rows.Fields()[2].AsFloat();
                // The group's total is rounded, not its parts: with two digits, three rows of
                // 0.004 add up to 0.012 and are written as 0.01, where rounding each row first
                // would give 0.
                ins.ParamByName(L("SUMMA")).SetAsFloat(source.withDepartment ? sum : RoundTo(sum, digits));
                for (int i = 0; i < columns.size(); ++i) {
                    // The offset skips the two accounts and the sum; it must change together with
                    // the fixed columns of SelectText.
                    const Variant v = rows.Fields()[3 + i].AsVariant();
                    TParam& p = ins.ParamByName(L(columns[i]));
                    // A missing split value is stored as NULL, not as 0 or an empty text. SUBCOD
                    // is the one split written as a number.
                    if (Blank(v)) p.Clear();
                    else if (Same(L(columns[i]), "SUBCOD")) p.SetAsInteger(v.AsInteger());
                    else p.SetAsString(v.AsString().trimmed());
                }
                ins.ExecSQL();
                ++written;
                rows.Next();
            }
            rows.Close();
            tx.Commit();
        } catch (...) {
            // Undoes the deletion together with the rows inserted so far, then passes the error to
            // the outer handlers, which choose between silence and a message.
            tx.Rollback();
            throw;
        }
        // Kept for the next summary only once the rows it describes are there.
        WriteOCSetting(T(OCSummaryText::ConditionsKey), cond.Conditions);
        wait.PopAll();
        return true;
    } catch (const EAbort&) {
        wait.PopAll();
        return false;
    } catch (const std::exception& e) {
        wait.PopAll();
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(),
                             T(OCSummaryText::BuildFailed) + QString::fromUtf8(e.what()), mbOK, mrOk);
        return false;
    }
}

}  // namespace

bool BuildAmortSummaryFromAmort(bool deleteOld) { return BuildFrom({"OC_AMORT", "SAMO", true}, deleteOld); }
bool BuildAmortSummaryFromAccounts(bool deleteOld) { return BuildFrom({"OC_AMORT_CH", "SAM", false}, deleteOld); }

// A split by departments needs OTDEL, which only the OC_AMORT source selects; other summaries are
// built from the cost account rows.
bool BuildAmortSummary(bool deleteOld)
{
    return OCSvodCond().ByDepartments() ? BuildAmortSummaryFromAmort(deleteOld) : BuildAmortSummaryFromAccounts(deleteOld);
}

// Access values grow with the restriction, so those below kTfReadOnly allow writing. On refusal
// the user is told here, and the caller just returns.
bool MayPostToJournal()
{
    const QString journal = L("G_X");
    const int access = TfMenuAccess(journal);
    // Read-only or no access at all: the journal takes no operation from this user.
    if (access < kTfReadOnly) return true;
    QString title = journal;
    // The title serves the refusal message only, so a failure to load it is swallowed and the
    // journal's alias is shown instead.
    try {
        TTfInfo info;
        GetTfMan()->LoadInfo(journal, info, false);
        if (!info.Title.trimmed().isEmpty()) title = info.Title.trimmed();
    } catch (const std::exception&) {
    }
    // Read-only access is raised to kTfDenied, because for posting it amounts to a refusal; a
    // stricter value is passed on as it is.
    TfAccessDenied(access >= kTfDenied ? access : kTfDenied, title);
    return false;
}

void PostAmortSummary(TTfCom& com)
{
    try {
        // The summary's window is view-only by its set-up: what the posting needs is the right
        // to write to the journal.
        if (!MayPostToJournal()) return;
        GetOCEntries().PostAssetOperation(com);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void PostSummaryWindowRows(TTfCom& com)
{
    try {
        if (!MayPostToJournal()) return;
        // A trimmed local copy, so nothing done to it on the way changes the shared conditions.
        QString period = OCSvodCond().Period.trimmed();
        const QList<qint32> ids = WindowRowKeys(com, "ID", period);
        PostAmortSummaryRows(period, ids);
        // Reached only when the posting returns normally; an exception skips the refresh.
        for (const char* alias : {"OC_ASVOD", "OC_AMORT", "OC_AMORT_CH"}) RefreshTableForms(L(alias));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Only sets Hidden and never clears it, so a split chosen later does not bring back a column
// already hidden in this description.
void HideSummaryColumns(TTfCom& com)
{
    if (!com.Info) return;
    const TSvodCond& cond = OCSvodCond();
    struct TSplit {
        TSvodCond::TSplit split;
        const char* field;
        const char* name;
    };
    static const TSplit splits[] = {{TSvodCond::Department, "OTDEL", "OTDEL_NAME"},
                                    {TSvodCond::AssetGroup, "SUBCOD", "GROUP_NAME"},
                                    {TSvodCond::CostCode, "SHPZ", nullptr},
                                    {TSvodCond::Person, "MOL", "MOL_NAME"}};
    for (int i = 0; i < com.Info->Columns.Count(); ++i) {
        TTfColumn* c = com.Info->Columns.GetItem(i);
        if (!c || c->Hidden) continue;
        for (const TSplit& s : splits) {
            if (cond.Splits(s.split)) continue;
            // SHPZ has no computed name column. Without the test of s.name, its null would compare
            // equal to an empty CalcFieldName and hide unrelated columns whenever the cost code is
            // not split.
            if (Same(c->FieldAlias, s.field) || (s.name && Same(c->CalcFieldName, s.name))) {
                c->Hidden = true;
                break;
            }
        }
    }
}

void AddSummaryPostingMenu(TTfCom& com)
{
    if (!com.Info || !Same(com.Info->TblAlias, "OC_ASVOD")) return;
    TTfWindowLink* w = com.Form;
    if (!w) return;
    // The menu command keeps this pointer and uses it when chosen, so `com` must live as long as
    // the command can be called.
    TTfCom* c = &com;
    // Rows marked by Ins are what "Провести в главную книгу" posts.
    w->SetupRowMarks(L("ID"));
    w->AddPopupSeparator();
    w->AddPopupCommand(MoveText(MoveMsg::PostEntry), QStringLiteral("CTRL+F2"), [c] { PostAmortSummary(*c); });
}

// Has to run before the steps are called for a summary window. The step placed in FillSummaryNames
// hides columns and fills in no names.
void InstallAmortSummarySteps()
{
    OCRegisterSteps().FillSummaryNames = HideSummaryColumns;
    OCRegisterSteps().PostAmortSummary = AddSummaryPostingMenu;
    OCRegisterSteps().PostSummaryRow = PostSummaryWindowRows;
}
