#pragma once
// The shared loop of the module's card-by-card operations (the amortisation run, closing and
// opening a period): each card is one transaction committed on its own, a failed card is
// rolled back alone and recorded, and the operator's stop request is read between cards.

#include <QString>

#include <functional>
#include <vector>

class TProtocolAmort;

// The card the loop is on; the caller's `next` fills it.
struct TCardLoopCard {
    int Cod = 0;
    QString Inw;
    int Index = 0;  // 0 for the first card of the loop
};

struct TCardLoopFailure {
    int Cod = 0;
    QString Inw;
    QString Text;  // the error's message
};

struct TCardLoopOptions {
    // The database whose transaction wraps each card (a database alias as the tables give it).
    QString Database;
    // Recorded for each failed card (INW, FailureKind, FailurePrefix + the error) when given.
    TProtocolAmort* Protocol = nullptr;
    QString FailureKind;
    QString FailurePrefix;
    // The loop ends after this many failed cards one after another.
    int MaxFailuresInRow = 10;
};

struct TCardLoopResult {
    int Done = 0;     // committed cards
    int Failed = 0;   // rolled-back cards
    bool Stopped = false;          // the operator stopped the loop between cards
    bool TooManyFailures = false;  // ended after MaxFailuresInRow failures in a row
    std::vector<TCardLoopFailure> Failures;
    // No card failed and the loop reached the end: the operation may be marked as done.
    bool Complete() const { return Failed == 0 && !Stopped && !TooManyFailures; }
};

// The steps the caller gives. `next` moves to the next card and fills it, false at the end;
// `body` writes the card inside its transaction (an exception rolls the card back);
// `committed`, optional, runs after the card's commit (messages, progress); `failed`,
// optional, after its rollback.
struct TCardLoopSteps {
    std::function<bool(TCardLoopCard& card)> next;
    std::function<void(const TCardLoopCard& card)> body;
    std::function<void(const TCardLoopCard& card)> committed;
    std::function<void(const TCardLoopCard& card, const QString& error)> failed;
};

// Runs the cards. Before each card the progress panel takes input and its stop request is
// read. An EAbort rolls the card back and goes on to the caller; so does any error of a card
// when a transaction was already open on the database before the loop (the card cannot be
// rolled back alone then).
TCardLoopResult RunCardLoop(const TCardLoopOptions& options, const TCardLoopSteps& steps);
