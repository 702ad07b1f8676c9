#pragma once
// The month's amortisation as the accountant works it out by hand from the cards: the
// month's amount of a card at its annual rate, never more than what is left of its cost,
// and only for a card in service in the month.

#include <QDate>
#include <QString>

#include <vector>

struct TCardFigures {
    int cod = 0;
    double cost = 0;   // CTOIM
    double worn = 0;   // S_IZNOC, the wear at the start of the month
    double rate = 0;   // VOCCT, the annual rate in percent
    int operPrih = 0;  // the putting-into-service operation, 0 for none
    QDate dprih;       // put into service
    int operSpis = 0;  // the write-off operation, 0 for none
    QDate dspis;       // written off
};

// The cards as they stand in OC_NOM; for a month, with the cost and wear that the month is
// amortised on: a revaluation dated within the month or later counts from the month after
// it, so the card's values before it stand (as its movement row keeps them).
std::vector<TCardFigures> ReadCards(const QDate& month = {});

// Whether the card is amortised in the month that begins on `month`: put into service before
// it (a card with an operation and no date counts as put in before every month), and not
// written off before it; the month of the write-off still counts.
bool InService(const TCardFigures& card, const QDate& month);

// The month's amortisation of a card in service: its cost times its annual rate over twelve
// hundred, to the kopeck, and no more than the cost not yet worn.
double MonthAmount(const TCardFigures& card);

// The month's total over the cards, to the kopeck.
double MonthTotal(const std::vector<TCardFigures>& cards, const QDate& month);
