/*
 * Works through cards one at a time, giving each its own transaction where none is open yet, and
 * collects failures so that one bad card does not end the run. The caller's `next` supplies a
 * card, `body` writes it, and the outcome goes into the result and to `committed` or `failed`. The
 * loop ends when `next` returns false, on a stop request, after too many failures in a row, or
 * through an exception.
 */
#include "fixedassets/oc_card_loop.h"

#include "fixedassets/oc_progress.h"
#include "fixedassets/oc_tax_check.h"
#include "platform/base/exception.h"
#include "tables/xtransaction.h"

namespace {
}  // namespace

TCardLoopResult RunCardLoop(const TCardLoopOptions& options, const TCardLoopSteps& steps)
{
    TCardLoopResult result;
    TOCProgress& progress = OCProgress();
    int failuresInRow = 0;
    TCardLoopCard card;
    for (int index = 0;; ++index) {
        progress.ProcessEvents();
        if (progress.StopRequested()) {
            result.Stopped = true;
            break;
        }
        card = TCardLoopCard{};
        card.Index = index;
        if (!steps.next(card)) break;
        // Set again because `next` receives the card by reference and may have replaced it whole.
        card.Index = index;

        TXTransaction tx(options.Database);
        // Must be read before Start, while it still tells whether a transaction was open
        // beforehand.
        const bool own = !tx.InTransaction();
        QString error;
        try {
            tx.Start();
            steps.body(card);
            tx.Commit();
        } catch (const EAbort&) {
            if (tx.IsStarted()) tx.Rollback();
            throw;
        } catch (const std::exception& e) {
            if (tx.IsStarted()) tx.Rollback();
            if (!own) throw;
            error = ExceptionText(e);
            // An empty error means success below, so an error without text needs a mark; otherwise
            // the rolled-back card would be counted as done.
            if (error.isEmpty()) error = QStringLiteral("?");
        }
        if (error.isEmpty()) {
            ++result.Done;
            failuresInRow = 0;
            if (steps.committed) steps.committed(card);
            continue;
        }
        ++result.Failed;
        ++failuresInRow;
        result.Failures.push_back({card.Cod, card.Inw, error});
        if (options.Protocol) options.Protocol->Add(card.Inw, options.FailureKind, options.FailurePrefix + error);
        if (steps.failed) steps.failed(card, error);
        // A limit of 0 or less switches this stop off. With a limit of 3, two failures, a success
        // and another failure leave the count at 1, and the loop goes on.
        if (options.MaxFailuresInRow > 0 && failuresInRow >= options.MaxFailuresInRow) {
            result.TooManyFailures = true;
            break;
        }
    }
    return result;
}
