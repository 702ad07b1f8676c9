/*
 * Prepares an operation for entry or viewing and hands out the datasets that hold its lines and
 * analytics. Start comes first: it settles the number, date and mode, then builds the SQL text
 * from them. In mode 1 the data lives in two temporary tables that AddLine fills, while in other
 * modes two queries are opened on demand and the lines read are kept for the later write to
 * compare. Chart rows are loaded through a reusable parameter list. The free functions at the end
 * route journal refreshing and the missing analytics question to installed handlers, with a
 * fallback for each.
 */
#include "accounting/gx_class.h"

#include "accounting/account_checks.h"
#include "accounting/buh_period.h"
#include "accounting/gx_messages.h"
#include "accounting/journal_params.h"
#include "accounting/prov_numbers.h"
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/extended_tables.h"
#include "common/field_access.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <algorithm>
#include <utility>

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

const QString kAncdAlias = QStringLiteral("G_X_ANCD");

TGxJournalsRefresher& JournalsRefresher()
{
    // A local static is made on first use, so a handler can be installed even during another
    // unit's static initialisation.
    static TGxJournalsRefresher refresher;
    return refresher;
}

TMissingAnalitRunner& MissingAnalitRunner()
{
    static TMissingAnalitRunner runner;
    return runner;
}

// The date the posting takes from the journal window the description belongs to; true when
// the description's DATA_D stands in an open dataset.
bool DateFromWindow(const TTblField& dateField, TMDate& date)
{
    TField* field = dateField.Field;
    // On this exit the date is left as the caller had it; on the later ones it is always assigned,
    // possibly with an empty date.
    if (!field || !field->DataSet() || !field->DataSet()->Active()) return false;
    TDataSet& set = *field->DataSet();
    auto* table = dynamic_cast<TXTable*>(&set);
    // A read-only table, or an empty one not in insert state, offers no row being entered to take
    // the date from. The date then comes from the restriction key on the same field, and stays
    // empty if there is no such key or its text does not parse.
    if (table && (table->ReadOnly || (table->IsEmpty() && table->State() != dsInsert))) {
        date = TMDate();
        const TRestrictInfo& r = table->RestrictInfo;
        for (int i = 0; i < TRestrictInfo::kMaxKeys && i < r.NumKeyVals; ++i)
            if (r.KeyField[i].compare(dateField.FieldName, Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const TMDate parsed = TMDate::Parse(r.KeyVal[i], ok);
                if (ok) date = parsed;
            }
        return true;
    }
    date = field->IsNull() ? TMDate() : TMDate(TMValue(field));
    return true;
}

}  // namespace

// ---- TPlanInfo ----------------------------------------------------------------------------

bool TPlanInfo::Load(const QString& account)
{
    // The parameter list is built from the chart's description on the first call and reused
    // afterwards, so a later change of that description is not noticed by this object.
    if (!built_) {
        TTblInfo chart;
        GetTblMan()->ReadTblInfo(QStringLiteral("PLAN_CH"), chart);
        // Only physical fields of column kind 0 become parameters, all typed as strings and named
        // by alias.
        for (const auto& f : chart.Fields)
            if (f->Physical && f->ColumnKind == 0) Params.CreateParam(ftString, f->Alias, ptInput);
        built_ = true;
    }
    // Values are cleared before any exit, so a blank account cannot leave the previous account's
    // data behind.
    for (int i = 0; i < Params.Count(); ++i) Params[i].SetValue(QVariant());
    if (account.trimmed().isEmpty()) return false;
    return GetAccountInfo(account, Params);
}

QString TPlanInfo::Text(const QString& alias) const
{
    // An unknown alias gives the same empty string as a blank value. Names are compared without
    // regard to case.
    for (int i = 0; i < Params.Count(); ++i)
        if (SameNameNoCase(Params[i].Name, alias)) return Params[i].AsString();
    return QString();
}

// ---- TGX_Class ----------------------------------------------------------------------------

TGX_Class::TGX_Class(const TTblInfo& journal, TDataSet* docTable) : GxTblInfo(journal), DocTable(docTable)
{
    // Each side starts with AnalitLevels empty kinds, so code that walks components 1 to
    // AnalitLevels finds a slot for each. The journal description is held by reference and must
    // outlive the object.
    for (int i = 0; i < AnalitLevels; ++i) {
        DbtKinds.AddEmpty();
        KrtKinds.AddEmpty();
    }
}

TGX_Class::~TGX_Class()
{
    // Explicit resets let the queries go first and then the tables, while every other member still
    // exists. Left to member destruction, AncdTblInfo and the strings declared after the tables
    // would go before them.
    LinesQuery.reset();
    AnalitQuery.reset();
    LinesTable.reset();
    AnalitTable.reset();
}

int TGX_Class::Start(bool newOperation)
{
    try {
        ReadJournalParams();
        DatesWarn = JournalText(TJournalParam::DatesWarn);
        DefCurrency = JournalText(TJournalParam::ValGx);
        PeriodBounds(PeriodBeg, PeriodEnd, TMDate());

        NomFld = GxTblInfo.FindField(QStringLiteral("NOM"));
        DateFld = GxTblInfo.FindField(QStringLiteral("DATA_D"));
        NomProvFld = GxTblInfo.FindField(QStringLiteral("NOM_PROV"));
        DatabaseName = GxTblInfo.Database;
        // The three fields are checked before anything is asked or built, because the code below
        // and BuildQueriesFor use the pointers without testing them.
        if (!NomFld) RaiseNoFieldAlias(GxTblInfo.Alias, QStringLiteral("NOM"));
        if (!DateFld) RaiseNoFieldAlias(GxTblInfo.Alias, QStringLiteral("DATA_D"));
        if (!NomProvFld) RaiseNoFieldAlias(GxTblInfo.Alias, QStringLiteral("NOM_PROV"));

        if (newOperation) {
            const bool waitVisible = IsWaitWindowVisible();
            // Takes the number after the stored one, but at least 1: a stored 41 gives 42, and a
            // negative value gives 1.
            Nom = std::max(JournalInt(TJournalParam::NXoz) + 1, 1);
            NomProv = 0;
            ProvPrefix = -1;
            QString caption, dateName, second;
            // An empty Date means the caller left the choice to this method, while a date set
            // beforehand is kept and only checked against the period. The two cases also word the
            // question differently.
            if (Date.IsEmpty()) {
                caption = Text(GxText::NewCaption);
                dateName = Text(GxText::NewDateName);
                second = Text(GxText::NewOtherChoice);
                DateFromWindow(*DateFld, Date);
                // The result of DateFromWindow is not needed, since an open window may still yield
                // an empty date; the date itself is tested.
                if (Date.IsEmpty()) {
                    Date = TMDate(::Date(), false);
                    // With DateFill at 0, today's date is moved silently to the nearer end of the
                    // period. Otherwise it stays as it is and the levels below decide.
                    if (JournalInt(TJournalParam::DateFill) == 0) {
                        if (Date < PeriodBeg) Date = PeriodBeg;
                        else if (Date > PeriodEnd) Date = PeriodEnd;
                    } else {
                        dateName = Text(GxText::TodayName);
                    }
                }
                // A date not given by the caller is corrected here without a question, except
                // where the user is to have a say. With a period of 1 to 31 March and both levels
                // at Confirm, 15 February becomes 1 March at once, but 5 April stays and is asked
                // about below.
                const TDatesWarnLevels given = DatesWarnLevels(DatesWarn);
                if (given.past != TDateWarn::Choice && Date < PeriodBeg)
                    Date = PeriodBeg;
                else if (given.future == TDateWarn::Forbid && Date > PeriodEnd)
                    Date = PeriodEnd;
            } else {
                caption = Text(GxText::DocCaption);
                dateName = Text(GxText::DocDateName);
                second = Text(GxText::DocOtherChoice);
            }
            const TDatesWarnLevels levels = DatesWarnLevels(DatesWarn);
            TDateWarn level = TDateWarn::None;
            QString prompt;
            TMDate inside;
            // A date inside the period leaves the level at None, so neither question is asked.
            if (Date < PeriodBeg) {
                level = levels.past;
                prompt = dateName + Text(GxText::InPast);
                inside = PeriodBeg;
            } else if (Date > PeriodEnd) {
                level = levels.future;
                prompt = dateName + Text(GxText::InFuture);
                inside = PeriodEnd;
            }
            const QString first = Text(GxText::InsideChoice);
            if (level == TDateWarn::Choice) {
                if (waitVisible) HideWaitWindow();
                const int chosen = AskChoice(caption, prompt, first + second, JournalInt(TJournalParam::DateFill));
                // The wait window comes back before the answer is examined, so a cancelled start
                // leaves it as it was.
                if (waitVisible) ShowWaitWindow(true);
                if (chosen < 0) return 3;
                // Choice 0 moves the date to the period's edge, a negative answer cancels, and any
                // other answer keeps the date outside the period.
                if (chosen == 0) Date = inside;
            } else if (level == TDateWarn::Confirm || level == TDateWarn::Forbid) {
                // Confirm and Forbid behave alike here: the user accepts the edge of the period or
                // cancels, and cannot keep the date.
                if (waitVisible) HideWaitWindow();
                const int answer = GetPrompts().Message(TMsgKind::Warning, caption, prompt + QStringLiteral(".\n") + first +
                                                                                        QStringLiteral("?"),
                                                        mbOK | mbCancel, mrOk);
                if (waitVisible) ShowWaitWindow(true);
                if (answer != mrOk) return 3;
                Date = inside;
            }
            Mode = 1;
            LinesChanged = true;
        } else {
            // A caller that already knows the operation sets Nom, NomProv and Date itself. Only
            // with Nom at 0 are they read from the journal's current row.
            if (Nom == 0) {
                if (NomFld->Field) Nom = NomFld->Field->AsInteger();
                if (NomProvFld->Field) NomProv = NomProvFld->Field->AsInteger();
                if (DateFld->Field)
                    Date = DateFld->Field->IsNull() ? TMDate() : TMDate(TMValue(DateFld->Field));
            }
            ProvPrefix = ProvNumPrefix(NomProv);
            Mode = 3;
        }
        // Must follow both branches, because the query text is made from the final number,
        // reference line and date.
        BuildQueries();
        return 0;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return 3;
    }
}

TXTable& TGX_Class::GetTable(bool analytics)
{
    std::unique_ptr<TXTable>& table = analytics ? AnalitTable : LinesTable;
    // Made once and kept, so settings and handlers put on the table persist through later
    // requests.
    if (!table) {
        table = std::make_unique<TXTable>();
        table->SetTblAlias(analytics ? kAncdAlias : GxTblInfo.Alias);
        table->SetUseTempCargo(true);
        // Each new operation closes and opens the tables again: one file serves them all.
        table->SetKeepLocalCopy(true);
    }
    return *table;
}

void TGX_Class::NoteLineNo(TDataSet& lines)
{
    auto* table = dynamic_cast<TXTable*>(&lines);
    if (!table) return;
    if (!table->TblInfo().FindField(QStringLiteral("NOM_STR"))) return;
    LastNomStr = std::max(LastNomStr, table->FieldByAlias(QStringLiteral("NOM_STR")).AsInteger());
}

QVariantMap GxRowValues(TDataSet& row)
{
    QVariantMap values;
    for (int i = 0; i < row.Fields().Count(); ++i) {
        TField& f = row.Fields()[i];
        values.insert(f.FieldName().toUpper(), f.IsNull() ? QVariant() : f.Value());
    }
    return values;
}

void TGX_Class::ResetForNextOperation()
{
    ClearReadLines();
    // The tables themselves survive. Only the pointers to the attached ones are dropped, and the
    // analytics rules that test them do nothing until they are set again.
    Lines = DbtAnalit = KrtAnalit = nullptr;
    LinesChanged = AnalitChanged = false;
    // The number simply moves on by one, without reading the parameters again. Date and
    // TempNomProv are kept, so temporary identifiers do not start over.
    ++Nom;
    NomProv = 0;
    Mode = 1;
    LastNomStr = 0;
    Written = false;
}

void TGX_Class::AddLine(bool newOperation)
{
    TXTable& lines = GetTable(false);
    // The handler must be in place before the line is posted, since that is when its number is
    // counted.
    lines.XBeforePost = [this](TDataSet& ds) { NoteLineNo(ds); };
    if (newOperation) {
        // Both tables are closed before the state is reset, and the analytics table only if it has
        // ever been made.
        lines.Close();
        if (AnalitTable) AnalitTable->Close();
        ResetForNextOperation();
    }
    if (!lines.Active()) lines.Open();
    lines.Append();
    // Temporary identifiers run downwards from zero: -1, -2 and so on. Each line thus has a
    // distinct NOM_PROV for its analytics rows to refer to before it has a number in the journal.
    --TempNomProv;
    SetFieldValue(lines.FieldByAlias(QStringLiteral("NOM")), TMValue(int(Nom)), true);
    SetFieldValue(lines.FieldByAlias(QStringLiteral("NOM_PROV")), TMValue(int(TempNomProv)), true);
    SetFieldValue(lines.FieldByAlias(QStringLiteral("DATA_D")), TMValue(Date), true);
    // The counter moves only when a line is posted, so the number of a cancelled line is offered
    // again.
    if (lines.TblInfo().FindField(QStringLiteral("NOM_STR")))
        SetFieldValue(lines.FieldByAlias(QStringLiteral("NOM_STR")), TMValue(LastNomStr + 1), true);
    // The operator's line, whoever forms it afterwards: the journal's views by operator find it.
    if (lines.TblInfo().FindField(QStringLiteral("USR")))
        SetFieldValue(lines.FieldByAlias(QStringLiteral("USR")), TMValue(GetTblServices().LogonUserName()), true);
    // Tells that the new line has no analytics yet; SetupAnalitFromLine clears it.
    AnalitPending = true;
}

void TGX_Class::BuildQueries()
{
    // Texts built now replace the deferred ones, so EnsureQueries must not overwrite them later.
    queriesPending_ = false;
    BuildQueriesFor(Nom, NomProv, Date);
}

void TGX_Class::EnsureQueries()
{
    if (!queriesPending_) return;
    queriesPending_ = false;
    // Uses the operation saved with the pending flag, not the current Nom, which may already have
    // moved on to the next operation.
    BuildQueriesFor(queriesNom_, queriesNomProv_, queriesDate_);
}

void TGX_Class::BuildQueriesFor(qint32 nom, qint32 nomProv, const TMDate& date)
{
    // The description of the analytics table is read once. It is stored only after all the checks
    // have passed, so a failed check is repeated on the next call.
    if (!AncdTblInfo) {
        auto info = std::make_unique<TTblInfo>();
        GetTblMan()->ReadTblInfo(kAncdAlias, *info);
        const TTblField* id = info->FindField(QStringLiteral("ID"));
        if (!id) RaiseNoFieldAlias(kAncdAlias, QStringLiteral("ID"));
        const TTblField* side = info->FindField(QStringLiteral("SIDE"));
        if (!side) RaiseNoFieldAlias(kAncdAlias, QStringLiteral("SIDE"));
        // The analytics are selected with a subquery on the journal, which puts both tables into
        // one statement; hence they must share a database.
        if (info->Database.compare(DatabaseName, Qt::CaseInsensitive) != 0) throw Exception(Text(GxText::OtherDatabase));
        AncdIdName = id->FieldName;
        AncdSideName = side->FieldName;
        AncdTblInfo = std::move(info);
    }
    const int kind = GxTblInfo.EffectiveServerKind();
    const int ancdKind = AncdTblInfo->EffectiveServerKind();
    // Starts with the table name and carries its own WHERE, so it fits both after SELECT * FROM
    // and inside the subquery below.
    LinesFrom = SqlIdentifier(GxTblInfo.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                GxProvWhere(GxTblInfo, nom, nomProv, date);
    // Analytics rows hold no operation number here; they are found by ID among the NOM_PROV values
    // of the operation's lines.
    AnalitFrom = SqlIdentifier(AncdTblInfo->PhysicalName, ancdKind, true) + QStringLiteral(" WHERE ") +
                 SqlIdentifier(AncdIdName, ancdKind) + QStringLiteral(" IN (SELECT ") +
                 SqlIdentifier(NomProvFld->FieldName, kind) + QStringLiteral(" FROM ") + LinesFrom + u')';
}

TDataSet* TGX_Class::GetDataSet(bool analytics)
{
    // In mode 1 the result is null until GetTable has made the table, and the table is handed over
    // as it is, open or not.
    if (Mode == 1) return analytics ? AnalitTable.get() : LinesTable.get();
    OpenQuery(analytics);
    return analytics ? AnalitQuery.get() : LinesQuery.get();
}

void TGX_Class::OpenQuery(bool analytics)
{
    std::unique_ptr<TQuery>& q = analytics ? AnalitQuery : LinesQuery;
    if (!q) {
        q = std::make_unique<TQuery>();
        q->DatabaseName = DatabaseName;
    }
    // An open query is left alone, together with the lines remembered from it. To read the journal
    // afresh, close or reset the query first.
    if (q->Active()) return;
    // Must come before the text is used, because a write may have left LinesFrom and AnalitFrom
    // still to be made.
    EnsureQueries();
    q->SQL = QStringList{QStringLiteral("SELECT * FROM ") + (analytics ? AnalitFrom : LinesFrom)};
    q->Open();
    if (analytics || !NomProvFld) return;
    // What the user starts from: the write compares the journal with it.
    ClearReadLines();
    TField* key = q->FindField(NomProvFld->FieldName);
    if (!key) return;
    // Walks the whole result and keys each row by NOM_PROV, the identifier under which a write
    // later looks up the line.
    for (; !q->Eof(); q->Next()) readLines_[key->AsInteger()] = GxRowValues(*q);
    // The walk ends past the last row, so the cursor is returned to where a freshly opened query
    // stands.
    q->First();
}

void TGX_Class::ResetQuery(bool analytics)
{
    std::unique_ptr<TQuery>& q = analytics ? AnalitQuery : LinesQuery;
    // The old query object is destroyed, so pointers obtained earlier from GetDataSet must not be
    // used after this call. The new one is closed and gets its text from OpenQuery.
    q = std::make_unique<TQuery>();
    q->DatabaseName = DatabaseName;
}

// ---- shared entries -----------------------------------------------------------------------

void BindMasOb(TMasOb& places, TDataSet& dataSet)
{
    // The dataset has to be bound first, as the places are then stored into its current record.
    places.SetDataSet(&dataSet);
    places.StoreToTable();
}

void RefreshOpenGxJournals(qint32 oldNom, const TMDate& oldDate, TDataSet* excluded, const TMDate& newDate,
                           qint32 newNom)
{
    // An installed handler replaces the fallback completely. The fallback refreshes both journals'
    // forms whole and ignores the numbers and dates.
    if (const TGxJournalsRefresher& refresher = JournalsRefresher()) {
        refresher(oldNom, oldDate, excluded, newDate, newNom);
        return;
    }
    RefreshTableForms(QStringLiteral("G_X"), excluded);
    RefreshTableForms(QStringLiteral("G_X_V"), excluded);
}

TGxJournalsRefresher SetGxJournalsRefresher(TGxJournalsRefresher refresher)
{
    // Returns the handler that was in force, so a caller can put it back later.
    return std::exchange(JournalsRefresher(), std::move(refresher));
}

TMissingAnalitRunner SetMissingAnalitRunner(TMissingAnalitRunner runner)
{
    return std::exchange(MissingAnalitRunner(), std::move(runner));
}

int AskMissingAnalit(const QStringList& missing)
{
    const TMissingAnalitRunner& runner = MissingAnalitRunner();
    // Without a handler the answer is mrCancel, which callers take as leave to write without the
    // codes, since only mrOk sends the user back.
    return runner ? runner(missing) : mrCancel;
}
