// The register command of the settlements journal and the run over all marked or filtered
// documents, with its protocol.

#include "modules/settlements/opl_control.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/protocol_view.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/table_state.h"
#include "configdb/config_dialog_params.h"
#include "modules/settlements/opl_doks.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

#include <QCoreApplication>

#include <memory>
#include <optional>

namespace {

const QString kCaption = QStringLiteral("Контроль взаиморасчетов");

QString Counted(const QString& text, int n) { return text + QString::number(n); }

// What one document of a run came to: each document counts once.
enum class TOutcome { Done, AlreadyDone, ByOperator, Posted, Other };

// Compares the counters of the shared options from before and after one document, because the
// control reports its reason for skipping only by raising them. The order of the tests decides
// when several counters rose: an operator's skip wins over an already done document, and that over
// a posted one. The returned flag matters only when none of the three moved, so a document counted
// as already done never comes out as Done.
TOutcome OutcomeOf(bool ok, const TMasOplatOpts& before, const TMasOplatOpts& after)
{
    if (after.SkippedByOperator > before.SkippedByOperator) return TOutcome::ByOperator;
    if (after.AlreadyDone > before.AlreadyDone) return TOutcome::AlreadyDone;
    if (after.SkippedPosted > before.SkippedPosted) return TOutcome::Posted;
    return ok ? TOutcome::Done : TOutcome::Other;
}

// A line of the journal of business operations: its partner, date and direction sign in the
// places the control reads, where the line's description names no place for them.
void AddOperationLinePlaces(TMasOb& places, TXTable& table)
{
    // The alias is compared without regard to case, and a table with any other alias leaves the
    // places untouched.
    if (table.TblAlias().compare(QStringLiteral("G_X"), Qt::CaseInsensitive) != 0) return;
    // Each row gives the field's alias in the table, then the group and name that form the key of
    // its place. The second row, for example, puts the field DATA_D under the key "DOC@DATA_D".
    const struct {
        const char* field;
        const char* group;
        const char* name;
    } taken[] = {{"COD1", "G_X", "COD1"}, {"DATA_D", "DOC", "DATA_D"}, {"CONTROL", "_FIELDS", "CONTROL"}};
    for (const auto& t : taken) {
        const QString key = QLatin1String(t.group) + u'@' + QLatin1String(t.name);
        // A place that the description already supplied is kept with its value; only absent ones
        // are added.
        if (places.FindMesto(key)) continue;
        TField* field = nullptr;
        // The description is searched by alias, but the table's field is fetched by its FieldName.
        // If nothing matches, the pointer stays null and no place is made.
        for (const auto& f : table.TblInfo().Fields)
            if (f->Alias.trimmed().compare(QLatin1String(t.field), Qt::CaseInsensitive) == 0) field = table.FindField(f->FieldName);
        if (!field) continue;
        places.AddMesto(new TMesto(TMName(QString(), QLatin1String(t.name), QLatin1String(t.name), QString(), QLatin1String(t.group),
                                          QString(), QString()),
                                   0, 0));
        places.SetValue(key, TMValue(field));
    }
}

}  // namespace

// Builds the report from counters that must not overlap: processed includes the documents not
// found, while failed leaves them out. With 10 processed, 1 not found and 4 failed, of which 2
// were already done and 1 skipped by the operator, the report shows 1 for other reasons (4 - 1 - 2
// - 0) and 5 successes (10 - 1 - 4).
QStringList MassOplataProtocol(bool exclusion, int processed, int notFound, int failed, const TMasOplatOpts& opts, bool stopped)
{
    QStringList lines;
    lines << (exclusion ? QStringLiteral("Результаты исключения документов из журнала") : QStringLiteral("Результаты включения документов в журнал"));
    lines << Counted(exclusion ? QStringLiteral("Документов, подлежащих исключению из журнала . . . ")
                               : QStringLiteral("Документов, подлежащих внесению в журнал . . . . . "),
                     processed);
    if (notFound > 0) {
        lines << (exclusion ? QStringLiteral("Документов отмеченных, но не найденных в реестре ")
                            : QStringLiteral("Документов отмеченных, но не найденных в реестре"));
        lines << Counted(QStringLiteral("(скрытых фильтром или удаленных другим оператором) "), notFound);
    }
    lines << Counted(exclusion ? QStringLiteral("Документов, не найденных в журнале взаиморасчетов  ")
                               : QStringLiteral("Документов, уже внесенных ранее в журнал . . . . . "),
                     opts.AlreadyDone);
    lines << Counted(QStringLiteral("Документов, пропущенных по решению оператора . . . "), opts.SkippedByOperator);
    if (opts.SkippedPosted > 0) lines << Counted(QStringLiteral("Документов, пропущенных как проведенных из журнала "), opts.SkippedPosted);
    // The remainder stays correct only while each failed document is in at most one of the three
    // counters subtracted here, so the caller passes counters kept one per document.
    lines << Counted(QStringLiteral("Документов, пропущенных по другим причинам . . . . "),
                     failed - opts.SkippedByOperator - opts.AlreadyDone - opts.SkippedPosted);
    lines << QString();
    lines << Counted(exclusion ? QStringLiteral("Документов, успешно исключенных из журнала . . . . ")
                               : QStringLiteral("Документов, успешно включенных в журнал  . . . . . "),
                     processed - notFound - failed);
    if (stopped) lines << QString() << QStringLiteral("Обработка была прервана оператором");
    return lines;
}

// Runs mode 3 (inclusion) or -2 (exclusion) over the marked keys, or over the table's rows when
// marks is null or empty. It moves the table's current row and edits the caller's list: marks of
// successful documents are removed, the others stay for another attempt.
void IncludeMarkedDocsInOplata(TXTable& table, bool fromPosting, TWaitBox* wait, QStringList* marks, const QString& keyName, int mode)
{
    if (mode != 3 && mode != -2) return;
    const bool byMarks = marks && !marks->isEmpty();
    const QString word = byMarks ? QStringLiteral("отмеченные") : QStringLiteral("отфильтрованные");
    TMasOplatOpts opts;
    std::unique_ptr<TWaitBox> own;
    bool pushed = false;
    try {
        QString text;
        if (mode == 3) {
            // An absent or null document type reaches the dialog as 0.
            TField* typ = table.FieldByArrayElement(QStringLiteral("DOC@TYP_D"), TXTable::erSilent);
            const int docType = typ && !typ->IsNull() ? typ->AsInteger() : 0;
            if (wait) wait->HideWaitBox();
            // A missing dialog ends the run just as a declined one does, before any document is
            // touched. Exclusion asks nothing here.
            const auto& dialog = OplControlSteps().MassDialog;
            if (!dialog ||
                !dialog(QStringLiteral("Все ") + word + QStringLiteral(" документы будут включены в журнал взаиморасчетов в указанном здесь режиме:"),
                        docType, opts))
                Abort();
            text = QStringLiteral("Включение документов...");
        } else {
            opts.Exclusion = true;
            text = QStringLiteral("Исключение документов...");
        }
        TWaitClick& stop = WaitClick();
        stop.FQuestion = QStringLiteral("Вы действительно хотите прервать обработку?\n(Текущий документ будет обработан до конца)");
        // The stop object is obtained by reference and may hold the result of an earlier run; a
        // flag left set would end the loop before its first document.
        stop.FStopped = false;
        stop.FKeepWait = true;
        if (wait) {
            // The caller's box shows the run's text with the Stop button over its own message.
            wait->SetVisible(true);
            SetWaitMessage(text, true, true, stop.Handler());
            pushed = true;
        } else {
            own = std::make_unique<TWaitBox>(text, stop.Handler());
        }
        TWaitBox* box = wait ? wait : own.get();

        int processed = 0, notFound = 0, failed = 0;
        // The control raises the counters in opts, possibly several for one document, so the
        // report's figures are kept in this separate copy.
        TMasOplatOpts counted = opts;  // the counters as each document's one outcome gives them
        // The stop conditions are tested only between documents, so one already begun is finished.
        // In a run by marks the limit is read anew each time, since the list shrinks as marks are
        // removed.
        for (int i = 0; !stop.FStopped && !opts.StopAll && (!byMarks || i < marks->size());) {
            box->SetVisible(true);
            bool found = true;
            if (byMarks) {
                found = table.Locate(keyName, Variant(marks->at(i)));
            } else {
                // Without marks the index grows on every pass, so 0 occurs only once and First is
                // not repeated.
                if (i == 0) table.First();
                else table.Next();
                if (table.Eof()) break;
            }
            ++processed;
            if (!found) {
                ++notFound;
                ++i;
                continue;
            }
            TMasOb places;
            places.LoadSmart(&table, 0);
            // Taken anew for each document, since the counters in opts add up over the whole run.
            const TMasOplatOpts before = opts;
            const bool ok = OplataControl(places, fromPosting, mode, box, &opts);
            const TOutcome outcome = OutcomeOf(ok, before, opts);
            switch (outcome) {
            case TOutcome::Done: break;
            case TOutcome::AlreadyDone: ++counted.AlreadyDone; break;
            case TOutcome::ByOperator: ++counted.SkippedByOperator; break;
            case TOutcome::Posted: ++counted.SkippedPosted; break;
            case TOutcome::Other: break;
            }
            if (outcome != TOutcome::Done) ++failed;
            // A done mark goes and the next one moves into its place; any other outcome
            // keeps the mark and moves on.
            if (outcome == TOutcome::Done && byMarks) marks->removeAt(i);
            else ++i;
            QCoreApplication::processEvents();
        }
        const bool stopped = stop.FStopped || opts.StopAll;
        counted.OplataChanged = opts.OplataChanged;
        const QStringList lines = MassOplataProtocol(opts.Exclusion, processed, notFound, failed, counted, stopped);
        box->HideWaitBox();
        TProtocolView view(lines, lines.first());
        view.FileName = QStringLiteral("protokol.txt");
        view.Execute(272, -1);
    } catch (const EAbort&) {
        if (wait) wait->HideWaitBox();
    } catch (const std::exception& e) {
        if (wait) wait->HideWaitBox();
        ShowAppException(e);
    }
    // Placed after the handlers so that the run's text on the caller's box is replaced after a
    // normal end and after an exception alike.
    if (pushed) SetWaitMessage(QString(), true, false);
    // The options live outside the try block, so journal windows are refreshed even when the run
    // broke off after some documents had changed the journal.
    if (opts.OplataChanged) RefreshTableForms(QStringLiteral("OPLATA"));
}

// Handles the current document itself or, after a menu, hands the whole set to the mass run. The
// result is that of the control for a single document; false also comes back after a cancelled
// menu, an exception and any mass run, however it went.
bool IncludeDocsInOplata(TXTable& table, bool fromPosting, int mode, TWaitBox* wait, QStringList* marks, const QString& keyName,
                         int kind)
{
    table.CheckBrowseMode();
    if (table.State() != dsBrowse || table.IsEmpty()) return false;
    const bool marked = marks && !marks->isEmpty();
    // The menu appears only for a command outside posting, with marks or filter conditions
    // present, and for these four modes; otherwise the requested mode goes to the control
    // unchanged.
    if (!fromPosting && (marked || table.Conds.Filter.HasConditions()) && (mode == 3 || mode == -2 || mode == 9 || mode == 10)) {
        // Its scope spans the menu and the mass run, which moves the current row, and ends before
        // the single document is read below.
        TSaveArea area(table);
        const QString word = marked ? QStringLiteral("отмеченные") : QStringLiteral("отфильтрованные");
        const QString prompt = marked ? QStringLiteral("В реестре отмечены строки") : QStringLiteral("В реестре использован фильтр");
        const QString includeAll = QStringLiteral("Включить все ") + word + QStringLiteral(" документы");
        const QString excludeAll = QStringLiteral("Исключить все ") + word + QStringLiteral(" документы");
        const QString includeOne = QStringLiteral("Включить один текущий документ в журнал");
        const QString excludeOne = QStringLiteral("Исключить один текущий документ из журнала");
        const bool right = GetOplatEditMode(kind >= 1 ? kind : 0) < 4;
        QStringList items;
        if (mode == 9 || mode == 10) {
            items << includeOne << includeAll;
            if (right) items << excludeOne << excludeAll;
            items << QStringLiteral("Просмотреть журнал по текущему документу");
        } else if (mode == -2) {
            if (!right) {
                GetPrompts().Message(TMsgKind::Information, kCaption,
                                     QStringLiteral("В конфигурации Вам не дано право на исключение\n"
                                                    "документов этого типа из журнала взаиморасчетов"),
                                     mbOK, mrOk);
                return false;
            }
            items << excludeOne << excludeAll;
        } else {
            items << includeOne << includeAll;
        }
        int answer = AskChoice(kCaption, prompt, items.join(u'\n'), 0);
        if (answer < 0) return false;
        // Answers are brought to one numbering: 0 include one, 1 include all, 2 exclude one, 3
        // exclude all, 4 view. The exclusion menu starts at 0, so its second item becomes 3;
        // without the right to exclude, viewing is the third item, and its 2 becomes 4. A change
        // to the item lists must be matched here.
        if (mode == -2) answer += 2;
        else if ((mode == 9 || mode == 10) && !right && answer == 2) answer = 4;
        if (answer == 1 || answer == 3) {
            IncludeMarkedDocsInOplata(table, fromPosting, wait, marked ? marks : nullptr, keyName, answer == 1 ? 3 : -2);
            return false;
        }
        // Only single-document answers get this far: 0 gives mode 2, 2 gives -2, and viewing gives
        // 7 when the command came as 9, or 8 when it came as 10.
        mode = answer == 0 ? 2 : answer == 2 ? -2 : mode == 9 ? 7 : 8;
    }
    // The wait cursor is used only when the caller brought no wait box, and lasts until the
    // function returns.
    std::optional<TWaitCursor> cursor;
    if (!wait) cursor.emplace();
    try {
        TMasOb places;
        places.LoadSmart(&table, 0);
        if (fromPosting) AddOperationLinePlaces(places, table);
        // No options are passed for a single document, so no counters are collected and no
        // protocol is shown.
        return OplataControl(places, fromPosting, mode, wait, nullptr);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (wait) wait->HideWaitBox();
        ShowAppException(e);
    }
    return false;
}
