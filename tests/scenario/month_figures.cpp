/*
 * Loads the cards into plain structs with at most two queries, then works out the amortisation in
 * memory. MonthTotal filters the cards through InService and adds up MonthAmount, which does not
 * check service itself. Pass ReadCards the same month as MonthTotal, since the later steps see
 * only the cost and wear it stored.
 */
#include "month_figures.h"

#include "scenario.h"

#include "platform/base/date_time.h"
#include "platform/db/query.h"
#include "queries/query_runners.h"

#include <algorithm>

namespace {

// A null field becomes an invalid QDate, which InService tests with isValid().
QDate DateOf(const TField& f) { return f.IsNull() ? QDate() : ToQDate(f.AsDateTime()); }

}  // namespace

std::vector<TCardFigures> ReadCards(const QDate& month)
{
    std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
                                        QStringLiteral("SELECT COD, CTOIM, S_IZNOC, VOCCT, OPER_PRIH, DPRIH, OPER_SPIS, DSPIS "
                                                       "FROM OC_NOM ORDER BY COD"));
    std::vector<TCardFigures> cards;
    for (; !q->Eof(); q->Next()) {
        TCardFigures c;
        c.cod = q->Fields()[0].AsInteger();
        c.cost = q->Fields()[1].AsFloat();
        c.worn = q->Fields()[2].AsFloat();
        c.rate = q->Fields()[3].AsFloat();
        c.operPrih = q->Fields()[4].IsNull() ? 0 : q->Fields()[4].AsInteger();
        c.dprih = DateOf(q->Fields()[5]);
        c.operSpis = q->Fields()[6].IsNull() ? 0 : q->Fields()[6].AsInteger();
        c.dspis = DateOf(q->Fields()[7]);
        cards.push_back(c);
    }
    if (!month.isValid()) return cards;
    // The earliest revaluation of each card from the month on.
    std::unique_ptr<TQuery> m = OpenSQL(QStringLiteral("TRAMIN"),
                                        QStringLiteral("SELECT COD, CTOIM, S_IZNOC FROM OC_MOVE WHERE OPER_TYPE = '%1' "
                                                       "AND OPER_DATE >= '%2' ORDER BY OPER_DATE DESC")
                                            .arg(QString::fromUtf8("ПЕРЕОЦ"), month.toString(Qt::ISODate)));
    // Rows come latest first and each overwrites the one before, so the earliest stays: with
    // revaluations on 10 March and 5 May, March's values win.
    for (; !m->Eof(); m->Next())
        for (TCardFigures& c : cards)
            if (c.cod == m->Fields()[0].AsInteger()) {
                c.cost = m->Fields()[1].AsFloat();
                c.worn = m->Fields()[2].AsFloat();
            }
    return cards;
}

bool InService(const TCardFigures& card, const QDate& month)
{
    if (card.operPrih == 0) return false;
    // For the month of 1 March, a card put in on 1 March is left out and one from 28 February
    // counts.
    if (card.dprih.isValid() && card.dprih >= month) return false;
    if (card.operSpis == 0) return true;
    // A write-off operation without a date excludes the card from every month.
    return card.dspis.isValid() && card.dspis >= month;
}

double MonthAmount(const TCardFigures& card)
{
    const double left = Kopecks(card.cost - card.worn);
    if (left <= 0) return 0;
    // Cost 12000 at 10 percent gives 100; with 11950 already worn, only the remaining 50 is taken.
    return std::min(Kopecks(card.cost * card.rate / 1200), left);
}

double MonthTotal(const std::vector<TCardFigures>& cards, const QDate& month)
{
    // Summed in whole kopecks, so that the total does not drift.
    qint64 kopecks = 0;
    for (const TCardFigures& c : cards)
        if (InService(c, month)) kopecks += qRound64(MonthAmount(c) * 100);
    return kopecks / 100.0;
}
