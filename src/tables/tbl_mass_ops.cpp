/*
 * Runs batch work over the tables of one database alias: restructuring, creating missing tables,
 * reindexing and packing, in that order. Run resets the counters and the stop flag, then starts
 * the passes that the alias item asks for; each hands its own action to RunPass, which walks the
 * tables, writes failures to the shared protocol and goes on with the next table. The stop flag in
 * WaitClick() is looked at between tables and between passes, and an EAbort or an error outside a
 * table's own work ends the whole run. The free functions prepare the window's table and alias
 * lists, its option texts and the loader's rows.
 */
#include "tables/tbl_mass_ops.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/month_texts.h"
#include "common/wait_window.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "tables/tbl_man.h"
#include "tables/tbl_restruct.h"
#include "tables/tbl_services.h"
#include "tables/tbl_table_steps.h"

#include <algorithm>

namespace {

// The window's texts.
constexpr char16_t kManagerCaption[] = u"Менеджер таблиц";
constexpr char16_t kWizardCaption[] = u"Мастер таблиц";
constexpr char16_t kNoAlias[] = u"В настройках BDE отсутствует псевдоним %1,\nиспользующийся в описании таблицы %2";
constexpr char16_t kStopQuestion[] = u"Вы действительно хотите прервать обработку?";
// The forms carry their own leading space, because the summary puts them directly after the
// number.
constexpr char16_t kTablesForms[] = u" таблица; таблицы; таблиц";
constexpr char16_t kErrorsWord[] = u", ошибок ";
constexpr char16_t kDone[] = u"Обработка завершена.";
constexpr char16_t kStopped[] = u"Обработка прервана оператором.";
constexpr char16_t kFailed[] = u"Обработка прервана по ошибке.";
constexpr char16_t kShowErrors[] = u"\nВывести список ошибок?";
constexpr char16_t kProtocolCaption[] = u"Ошибки пакетной обработки таблиц. ";
constexpr char16_t kProtocolFile[] = u"pack_err.txt";
constexpr char16_t kNoErrors[] = u"ошибок нет";
constexpr char16_t kTablePrefix[] = u"Таблица ";
// RestructTables searches the error lines for this text, so its wording decides which errors hold
// the second version marker back.
constexpr char16_t kMissingReason[] = u"Таблица отсутствует";
constexpr char16_t kVersionQuestion[] =
    u"После реструктуризации таблиц работа с базой данных в полном объеме\nбудет возможна только с "
    u"помощью программы версии не ниже %1.\n\nПровести реструктуризацию таблиц?";
constexpr char16_t kReconnectNeeded[] =
    u"Для того, чтобы изменения структуры вступили в силу,\nнеобходимо заново соединиться с сервером баз данных";
constexpr char16_t kStandardAlias[] = u"TRAMIN";

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// Only the description's side is trimmed, so the caller must pass a name without outer blanks, as
// MassAliasEntries produces.
bool SameAlias(const TTblInfo& info, const QString& alias)
{
    return info.Database.trimmed().compare(alias, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Created on the first call and shared by the whole program from then on.
TScriptAgent& ScriptAgent()
{
    static TScriptAgent agent;
    return agent;
}

// Fills the list with the manager's entries, captions included, less two configuration tables. The
// objects in the list are the manager's own TTblItem pointers, so the list must not free them.
void FillMassTableList(TStringList& tables)
{
    tables.Clear();
    GetTblMan()->FillList(&tables, true);
    int removed = 0;
    // Walking from the end keeps the remaining indexes valid after a deletion; the loop ends early
    // once both tables are gone.
    for (int i = tables.Count() - 1; i >= 0 && removed < 2; --i) {
        const auto* item = static_cast<const TTblItem*>(tables.Objects(i));
        const QString alias = item ? item->Alias().toUpper() : QString();
        if (alias == QLatin1String("CFGDB_DSC") || alias == QLatin1String("CFGDB_VAL")) {
            tables.Delete(i);
            ++removed;
        }
    }
}

// Gives one entry for each database alias named in the descriptions, in the order of first
// appearance. Blank aliases are passed over, and names differing only in case share the entry of
// the first spelling. An alias whose driver lookup raises is left out after a warning that names
// the table using it.
std::vector<TMassAliasEntry> MassAliasEntries(const TStringList& tables,
                                              const std::function<QString(const QString& alias)>& driverOf)
{
    std::vector<TMassAliasEntry> entries;
    QStringList reported;
    for (int i = 0; i < tables.Count(); ++i) {
        const auto* item = static_cast<const TTblItem*>(tables.Objects(i));
        if (!item) continue;
        const QString alias = item->Info.Database.trimmed();
        if (alias.isEmpty() || reported.contains(alias)) continue;
        if (std::any_of(entries.begin(), entries.end(),
                        [&](const TMassAliasEntry& e) { return e.Item.Name.compare(alias, Qt::CaseInsensitive) == 0; }))
            continue;
        QString driver;
        try {
            driver = driverOf(alias);
        } catch (const Exception&) {
            GetPrompts().Message(TMsgKind::Warning, Text(kManagerCaption), Text(kNoAlias).arg(alias, item->Alias()), mbOK,
                                 mrOk);
            // Remembered so that further tables of the same alias do not bring the warning up
            // again.
            reported << alias;
            continue;
        }
        TMassAliasEntry entry;
        entry.Text = alias + QStringLiteral(" (") + driver + QLatin1Char(')');
        entry.Item.Name = alias;
        // Packing is offered, and preset, only for the STANDARD driver; Run tests both flags, so
        // setting Pack alone does not start the pass.
        entry.Item.PackEnabled = entry.Item.Pack = driver == QLatin1String("STANDARD");
        entries.push_back(entry);
    }
    return entries;
}

// Built from the shared call conditions at the moment of the call, so a caller showing it has to
// ask again after they change.
QString MassRegimeText()
{
    const TCallRestrCond& s = CallRestrCond();
    return TCallRestrCond::RegimeText(s.Regime()) + (s.Result ? QStringLiteral(" с итогами,") : QStringLiteral(" без итогов,"));
}

QString MassMessageText()
{
    const TCallRestrCond& s = CallRestrCond();
    return (s.Message ? QStringLiteral("с подтверждением") : QStringLiteral("без подтверждения")) +
           (s.All ? QStringLiteral(", все") : QString());
}

// Keeps the list's order and takes only tables of the alias whose description has the AutoCreate
// flag.
std::vector<TTblItem*> LoaderItems(const TStringList& tables, const QString& alias)
{
    std::vector<TTblItem*> items;
    for (int i = 0; i < tables.Count(); ++i) {
        auto* item = static_cast<TTblItem*>(tables.Objects(i));
        if (item && SameAlias(item->Info, alias) && item->Info.AutoCreate) items.push_back(item);
    }
    return items;
}

// Row at which loading continues after the last loaded table. With names A, B, C, "b" gives 2, the
// row of C; "C" gives -1, since nothing is left; an unknown or empty name among them gives 0, a
// start from the top. An empty list gives -1.
int LoaderStartRow(const QStringList& names, const QString& lastLoaded)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(lastLoaded, Qt::CaseInsensitive) == 0) return i + 1 < names.size() ? int(i) + 1 : -1;
    }
    return names.isEmpty() ? -1 : 0;
}

QString TablesWord(int count) { return PluralFormText(Text(kTablesForms), count); }

// One pass: its wait title, protocol header, whether descriptions are read afresh, its own
// filter and its action (true: the table counts as done).
struct TMassOperations::TPass {
    QString Title;
    QString Header;
    // True reads the full description from the store for each table; false copies the list's
    // entry, which after LoadList holds the header only.
    bool Refresh;
    // An empty filter lets every table of the alias through.
    std::function<bool(const TTblInfo&)> Filter;
    std::function<bool(TTblInfo&, QStringList&)> Action;
    // A reference to the operation's own counter, so that errors an action adds itself and those
    // RunPass adds come together.
    int& Errors;
    // Called with each protocol line of an error.
    std::function<void(const QString&)> OnError;
};

// Takes the user's selection when Select is set, otherwise the full list, skipping rows without an
// item. The pointers are copied before the pass starts, because RunPass processes window messages
// between tables and the source list could change meanwhile.
std::vector<TTblItem*> TMassOperations::TablesToVisit() const
{
    std::vector<TTblItem*> items;
    const TCallRestrCond& s = CallRestrCond();
    const TStringList& list = s.Select ? s.SelObjects : tables_;
    for (int i = 0; i < list.Count(); ++i) {
        if (auto* item = static_cast<TTblItem*>(list.Objects(i))) items.push_back(item);
    }
    return items;
}

// Applies one pass to the alias's tables. A failure costs only the table it happened in: its
// message goes to the protocol, the counter rises and OnError is told. Counting finished tables is
// left to the actions.
void TMassOperations::RunPass(const TPass& pass, const QString& alias, QStringList& protocol)
{
    const std::vector<TTblItem*> items = TablesToVisit();
    if (wait_) wait_->Show(pass.Title + alias);
    protocol << pass.Header;
    const int errorsBefore = pass.Errors;
    for (TTblItem* item : items) {
        // Lets a click on the wait window arrive before the flag is tested; a stop therefore takes
        // effect before the next table, never in the middle of one.
        GetPrompts().ProcessMessages();
        if (WaitClick().FStopped) break;
        if (!SameAlias(item->Info, alias)) continue;
        TTblInfo info;
        try {
            if (pass.Refresh)
                GetTblMan()->ReadTblInfo(item->Alias(), info);
            else
                info.Assign(item->Info);
        } catch (const Exception& e) {
            // A description that cannot be read is the table's error.
            protocol << e.Message();
            ++pass.Errors;
            if (pass.OnError) pass.OnError(e.Message());
            continue;
        }
        // Filtering comes after the read, so an unreadable description counts as an error even in
        // a pass that might have left the table out.
        if (pass.Filter && !pass.Filter(info)) continue;
        if (wait_) wait_->SetText(Text(kTablePrefix) + info.Alias);
        try {
            pass.Action(info, protocol);
        } catch (const Exception& e) {
            // EAbort is not a table's error: it goes up to Run and ends all the remaining passes.
            if (dynamic_cast<const EAbort*>(&e)) throw;
            // Every table's failure is counted, whatever its creation flag.
            protocol << e.Message();
            ++pass.Errors;
            if (pass.OnError) pass.OnError(e.Message());
        }
    }
    // Compared with the count at the start, which also catches errors the action added without
    // raising, as reindexing does.
    if (pass.Errors == errorsBefore) protocol << Text(kNoErrors);
}

// Restructures the alias's tables and, for the standard alias alone, keeps two version markers.
// With both at 5 and the program at 7, the user is asked first; the first rebuilt table raises
// marker 1 to 7, and marker 2 follows only after a full pass. An interrupted pass thus leaves
// marker 1 ahead, and the next run does not ask again.
void TMassOperations::RestructTables(const QString& alias, QStringList& protocol)
{
    const bool standard = alias.compare(Text(kStandardAlias), Qt::CaseInsensitive) == 0;
    const int version = ParseProgramVersion(ProgramVersionText());
    TblServices& services = GetTblServices();
    int marker1 = services.DecodeVer(1);
    const int marker2 = services.DecodeVer(2);
    if (standard && marker1 < version && marker2 < version) {
        // Hidden so that it does not stand in the way of the question; RunPass shows it again.
        if (wait_) HideWaitWindow();
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(),
                                                Text(kVersionQuestion).arg(ProgramVersionText()), mbYes | mbNo, mrYes);
        // A refusal skips this pass only: Run still adds its line with zero counts and continues
        // with the others.
        if (answer != mrYes) return;
    }
    // Starts false for other aliases, so they never write marker 2.
    bool complete = standard;
    bool serverTouched = false;
    const TPass pass{QStringLiteral("Реструктуризация "),
                     QStringLiteral("-------- Ошибки реструктуризации таблиц --------"),
                     true,
                     {},
                     [&](TTblInfo& info, QStringList&) {
                         if (!RestructOneTable(info)) return false;
                         ++Restructured;
                         // One rebuilt table of server kind 3 or higher is enough to require a
                         // reconnection after the pass.
                         if (info.ServerKind >= 3) serverTouched = true;
                         if (standard && marker1 < version) {
                             services.EncodeVer(version, 1);
                             // The local copy is raised too, so the marker is written once per
                             // pass and not for each rebuilt table.
                             marker1 = version;
                         }
                         return true;
                     },
                     RestructErrors,
                     [&](const QString& line) {
                         // A missing table does not count against completeness; any other error
                         // keeps marker 2 at its old value.
                         if (!line.contains(Text(kMissingReason))) complete = false;
                     }};
    RunPass(pass, alias, protocol);
    if (complete && !WaitClick().FStopped && marker2 < version) services.EncodeVer(version, 2);
    // Done even after a stop, since the tables rebuilt so far have already changed.
    if (serverTouched) {
        bool reconnected = false;
        try {
            reconnected = Reconnect && Reconnect(alias);
        } catch (const Exception& e) {
            // The connection's error is told; the program stays up.
            HideWaitWindow();
            ShowAppException(e);
        }
        // Reached with false when no Reconnect handler is set, when it declines and when it
        // raises; in the last case the user sees the error first and then this advice.
        if (!reconnected) {
            HideWaitWindow();
            GetPrompts().Message(TMsgKind::Information, Text(kWizardCaption), Text(kReconnectNeeded), mbOK, mrOk);
        }
    }
}

// Visits only tables flagged AutoCreate. The action does not count for itself: CheckTableExists
// receives the address of Created.
void TMassOperations::CreateTables(const QString& alias, QStringList& protocol)
{
    RunPass({QStringLiteral("Проверка на наличие "),
             QStringLiteral("-------- Ошибки создания таблиц --------"),
             true,
             [](const TTblInfo& info) { return info.AutoCreate; },
             [&](TTblInfo& info, QStringList&) {
                 CheckTableExists(info, true, false, &Created);
                 return true;
             },
             CreateErrors,
             {}},
            alias, protocol);
}

void TMassOperations::ReindexTables(const QString& alias, QStringList& protocol)
{
    RunPass({QStringLiteral("Переиндексация "),
             QStringLiteral("-------- Ошибки переиндексации таблиц --------"),
             true,
             {},
             [&](TTblInfo& info, QStringList& lines) {
                 // ReindexTable returns its number of errors and writes their lines itself. A
                 // table with two errors adds 2 here and still counts as one reindexed; if it
                 // raises instead, RunPass adds 1 and the table is not counted.
                 ReindexErrors += ReindexTable(info, lines);
                 ++Reindexed;
                 return true;
             },
             ReindexErrors,
             {}},
            alias, protocol);
}

void TMassOperations::PackTables(const QString& alias, QStringList& protocol)
{
    // One list lives for the whole pass and goes to each PackTable call, so a later call can see
    // what earlier ones left in it.
    QStringList packed;
    RunPass({QStringLiteral("Упаковка. "),
             QStringLiteral("-------- Ошибки упаковки таблиц --------"),
             false,
             {},
             [&](TTblInfo& info, QStringList&) {
                 PackTable(info, &packed);
                 ++Packed;
                 return true;
             },
             PackErrors,
             {}},
            alias, protocol);
}

// Runs the requested passes for one alias, shows the result and returns the summary, without the
// question about the error list. The rights check stands outside the try block, so its exception
// reaches the caller with the previous run's counters and protocol intact.
QString TMassOperations::Run(const TAliasItem& alias)
{
    // Every pass changes the database's tables: the administrator's right, before anything.
    RequireAdministratorRight();
    Restructured = RestructErrors = Created = CreateErrors = Reindexed = ReindexErrors = Packed = PackErrors = 0;
    Protocol.clear();
    TWaitClick& stop = WaitClick();
    // The stop state is shared by the program, so a stop left from an earlier run would otherwise
    // end this one before its first pass.
    stop.FStopped = false;
    stop.FKeepWait = false;
    stop.FQuestion = Text(kStopQuestion);
    QString summary;
    // Adds one line per pass, such as "Создано: 3 таблицы, ошибок 1". A pass stopped by the user
    // still gets its line with the counts reached; one left by an exception gets none.
    const auto line = [&](const char16_t* head, int done, int errors) {
        summary += Text(head) + QString::number(done) + TablesWord(done) + Text(kErrorsWord) + QString::number(errors);
    };
    bool failed = false;
    {
        TWaitBox wait(stop.Handler());
        // Points at a local object, so it is cleared again before the block ends; the passes use
        // the wait window only while it is set.
        wait_ = &wait;
        try {
            if (alias.Restruct && !stop.FStopped) {
                RestructTables(alias.Name, Protocol);
                line(u"\nИзменена структура: ", Restructured, RestructErrors);
            }
            if (alias.Create && !stop.FStopped) {
                CreateTables(alias.Name, Protocol);
                line(u"\nСоздано: ", Created, CreateErrors);
            }
            if (alias.Reindex && !stop.FStopped) {
                ReindexTables(alias.Name, Protocol);
                line(u"\nПереиндексировано: ", Reindexed, ReindexErrors);
            }
            if (alias.Pack && alias.PackEnabled && !stop.FStopped) {
                PackTables(alias.Name, Protocol);
                line(u"\nУпаковано: ", Packed, PackErrors);
            }
        } catch (const Exception& e) {
            // The wait window is taken down before the error is shown; the passes not yet started
            // are skipped.
            wait.PopAll();
            HideWaitWindow();
            ShowAppException(e);
            failed = true;
        }
        wait_ = nullptr;
    }
    HideWaitWindow();
    // A failure takes precedence over a stop in the heading when both happened.
    summary = Text(failed ? kFailed : stop.FStopped ? kStopped : kDone) + summary;
    const int errors = RestructErrors + CreateErrors + ReindexErrors + PackErrors;
    // The protocol is offered only for counted table errors; a run ended by an exception with no
    // such errors gets the plain message.
    if (errors > 0) {
        if (GetPrompts().Message(TMsgKind::Information, Text(kManagerCaption), summary + Text(kShowErrors), mbYes | mbNo,
                                 mrYes) == mrYes) {
            TProtocolShowArgs args;
            args.Lines = Protocol;
            args.Caption = Text(kProtocolCaption) + alias.Name;
            args.FileName = Text(kProtocolFile);
            args.Flags = 0x100;
            GetPrompts().ShowProtocolView(args);
        }
    } else {
        GetPrompts().Message(TMsgKind::Information, Text(kManagerCaption), summary, mbOK, mrOk);
    }
    return summary;
}
