#pragma once
// The report parameters of the movement report (report kind 2) and of the object list (kind
// 3): the table of parameter sets, shipped as data (OC_REPPAR.TSV), and what the answers of
// the parameter dialog give: the selection condition of the report's query, its title and
// the template parameters REP_TITLE and END_DATE.

#include "common/mvalue.h"
#include "platform/base/exception.h"
#include "queries/query_com.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TXRInfo;

// One row of a parameter set.
struct TRepParRow {
    QString Caption;
    QString Field;            // the condition's field, possibly with the query's alias (M.OTDEL)
    std::uint8_t ValueKind = 0;    // 0 beginning date, 1 end date, 8, 9, 12 latest dates, others codes
    std::uint8_t CompareKind = 0;  // 0 date, 1 text, 2 whole number

    bool IsDate() const { return CompareKind == 0; }
    // The name of the row's edit without "Edit": BEG_DATE, END_DATE, else the field after its
    // first ".".
    QString Stem() const;
};

struct TRepParEntry {
    std::uint8_t TitleKind = 8;  // 8: no words in the title
    std::vector<TRepParRow> Rows;
    int RowCount() const { return int(Rows.size()); }
};

// The table of parameter sets: 30 entries, 0 to 4 the movement report, 5 to 29 the object
// list. Read from its text; a damaged text raises a message naming the file and the line.
class TRepParTable {
public:
    static constexpr int kEntries = 30;
    TRepParTable(const QString& text, const QString& fileName);
    // An index outside 0 to 29 raises the internal error.
    const TRepParEntry& Entry(int index) const;

private:
    std::vector<TRepParEntry> entries_;
};

// The shipped table, read once; when it is damaged every call raises its message.
const TRepParTable& RepParTable();
// Reads the table anew from this text on the next call (empty: the shipped file).
void SetRepParTableText(const QString& text);
// The shipped file's name.
QString RepParTableFileName();

// The answers of the parameter dialog: the value of the edit of a row's stem; an empty
// value when there is no such edit or it holds nothing.
class TRepParAnswers {
public:
    virtual ~TRepParAnswers() = default;
    virtual TMValue Answer(const QString& stem) const = 0;
};

// A refused answer: the message and the stem of the edit it belongs to.
class ERepParRefused : public Exception {
public:
    ERepParRefused(const QString& message, QString stem) : Exception(message), Stem(std::move(stem)) {}
    QString Stem;
};

// The value of the stem's edit as text (a date as dd.mm.yyyy); empty when it holds nothing.
QString RepParValue(const TRepParAnswers& answers, const QString& stem);

// The selection condition of the entry: " AND " + a comparison for every row with an answer,
// in the rows' order, then " AND DSPIS IS NULL " for the entries 18 to 23. A code compared as
// a number takes a whole number only, a text becomes its quoted literal, a date the server
// kind's literal; an answer that is no date or no whole number is refused (ERepParRefused).
TSqlCondition RepParCondition(int index, const TRepParAnswers& answers, int serverKind);

// The title of the report: the words of the view (object list), of the title kind and, for
// the movement report, the period; empty when anything fails.
QString RepParTitle(const TRepParAnswers& answers, int mode, int index);

// The answer END_DATE gets: the END_DATE row's where the entry has one, else the first row's.
QString RepParEndDate(const TRepParAnswers& answers, int index);

// Fills REP_TITLE and END_DATE of the template and COMPANY with the enterprise's name, and
// makes every parameter hidden, so that the engine asks none of them.
void SetRepParams(int mode, TXRInfo& info, int index, const TRepParAnswers& answers, const QString& company);

// The entry of the object list for the way (0 to 6, 6 the inventory book) and the view (0 to 7).
int ObjectListEntry(int way, int view);
// The template of the object list: OC_INW_BOOK for the inventory book, else OC_REP1 for the
// detailed views (odd) and OC_REP2 for the totals.
QString ObjectListTemplate(int way, int view);
// The template of the movement report for the view (0 totals, 1 detailed) and the choice of
// value and wear (0 the change, 1 the value itself).
QString MovementTemplate(int view, int valueChoice);

// "Неверная дата: ".
QString RepParBadDateText();
// "Произошла ошибка при построении отчета:\n".
QString RepParBuildErrorText();
