#pragma once
// The valuations behind the Form 11 formula functions: the cards chosen by the Form 11
// filters valued at a date through their movements, their wear and amortisation summed
// through OC_AMORT, and the changes that chosen operations made over the Form 11 year. The
// year is the one of the period object's working period, or of its current period when no
// working period is set. Code lists are comma-separated whole numbers, bound as parameters;
// a blank list does not restrict.

#include "platform/base/date_time.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class TQuery;

// A card selection and the switches of its valuation at a date. `Sql` selects the card code:
// alone for the valuation through the movements, which reads it as a subquery; first, with
// the card's own amount second, for the wear kind. `Binds` are the values of its named
// parameters other than the dates.
struct ParamQueryForMove {
    ParamQueryForMove(QString sql, qint32 dateParams, bool perCard, TDateTime date, bool atEnd, bool book,
                      bool method1, qint32 kind)
        : Sql(std::move(sql)), DateParams(dateParams), PerCard(perCard), Date(date), AtEnd(atEnd), Book(book),
          Method1(method1), Kind(kind)
    {
    }

    QString Sql;
    qint32 DateParams;  // 0 :BeginDate, 1 :EndDate, 2 both receive Date; any other binds nothing
    bool PerCard;
    TDateTime Date;
    bool AtEnd;         // the state at the end of Date, movements of that day included
    bool Book;          // book accounting; tax accounting otherwise
    bool Method1;       // tax amortisation of method 1 (else 2), for the amortisation sums
    qint32 Kind;        // 0 value after the operation; 1 wear up to a period, 3 all time, 4 the year
    std::vector<std::pair<QString, QVariant>> Binds;
};

// The codes of a list: blank gives none; each item between commas, trimmed, must be a whole
// number, else "Неверный список кодов: " + the text.
std::vector<int> ParseCodeList(const QString& text);

// The Form 11 year: of the working period, or of the current period when there is none; 0
// when the period gives no date.
int F11Year();

// Over the selected cards, the book (E_CTOIM) or tax (E_CTOIM_N) value after each card's
// latest movement in effect at the date: the movements of "ТМЕС" and "Т/СМЕС" from their own
// day, of "СМЕС" from the next month, and a revaluation dated on the day. The latest date
// wins, and of two movements on it the later one (the greater ID). Values of 0 and below add
// nothing. One statement reads the movements of all the selected cards.
double SumCardValuesAtDate(const ParamQueryForMove& p);
// Over the selected cards, the positive sum of the card's OC_AMORT rows (E_IZNOC, or N_AM in
// tax accounting) of the kind's span; with kind 1 also the card's own amount.
double SumCardAmortisation(const ParamQueryForMove& p);

// СТОИМ: the value at the beginning or the end of month 0..13 of the Form 11 year (0 is
// December of the year before, 13 January of the year after).
double F11ValueOfMonth(int month, bool atEnd, const QString& groups, const QString& list, bool book,
                       const QString& kinds);
// СРЕДН_СТОИМ: the chronological mean of the thirteen values at the months' beginnings.
double F11AverageAnnualValue(const QString& groups, const QString& kinds, const QString& states);
// ПОЛН_ИЗНОШ_СТОИМ: the book value at the year's end of the cards fully worn in some month of it.
double F11FullyWornValue(const QString& groups, const QString& states, const QString& kinds);
// СТОИМ_ОПЕР and ИЗНОС_ОПЕР: what the operations of the year changed, from the movements or
// from the acts.
double F11SumByOperation(const QString& groups, const QString& states, const QString& cardOperations,
                         const QString& rowOperations, bool fromMovements, const QString& kinds, bool wear);
// The distinct types of the operation codes in OC_MOVES, joined without a separator.
QString OperationTypesOfCodes(const QString& codes);
// ИЗНОС_ГОД: the wear up to the beginning or the end of month 0..13.
double F11WearAtMonth(int month, bool atEnd, const QString& groups, const QString& list, bool book,
                      const QString& kinds);
// АМОРТ: the wear or tax amortisation accrued in the year or over all time.
double F11AmortisationSum(const QString& groups, const QString& list, const QString& operations, bool book,
                          bool method1, bool allTime, const QString& kinds);

// For the life of one composition the statements of the valuations are prepared once and
// reopened, and the group lists with their subgroups are resolved once; without a composition
// nothing is kept between calls. Compositions do not nest: an inner one shares the outer's.
class TF11Composition {
public:
    TF11Composition();
    ~TF11Composition();
    TF11Composition(const TF11Composition&) = delete;
    TF11Composition& operator=(const TF11Composition&) = delete;

    // The kept statement of that text on that database; null outside a composition.
    static TQuery* Kept(const QString& database, const QString& sql);
    // The groups with their subgroups as resolved before in this composition; false when not.
    static bool KeptGroups(const QString& groups, QString& resolved);
    static void KeepGroups(const QString& groups, const QString& resolved);

private:
    bool outer_ = false;
};
