#pragma once
// Closing the current accounting period (its amortisation carried into the cards, the cards
// brought up to the next period, the period marked closed) and opening it again. Each card is
// one transaction; a failed card is rolled back alone and listed in the protocol shown at the
// end, and OC_CLOSE changes only when every card went through. A stopped or broken operation
// can simply be run again: its card steps set values, they never add to them.

// The command: preconditions, the question, the close, then the move to the next period,
// offered only when the period was closed.
void ClosePeriod();
// `forced`: the user has already agreed to close a period without amortisation rows. True
// when the period was marked closed.
bool ClosePeriodCore(bool forced);

// The command: preconditions, the question, the open. The latest closed period opened again, as the current one or as the month before the
// current one; true when it was opened.
bool OpenPeriod();
// Opens the current period again without asking; true when it was marked calculated. Also
// run by the clearing of a period for the period it steps back to.
bool OpenPeriodCore();
