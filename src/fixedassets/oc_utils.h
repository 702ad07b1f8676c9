#pragma once
// Small services the fixed-asset units share: rounding of sums by mode, the day a month
// earlier, single-value look-ups, posting without events, inventory numbers and the cost of
// a card from its movements. The functions keep no state.

#include "common/mdate.h"
#include "platform/base/string_list.h"
#include "platform/base/variant.h"

#include <QSet>
#include <QString>

#include <QString>

#include <memory>

class TQuery;

class TDataSet;
class TXTable;

// Mode 0 rounds half away from zero, 1 towards plus infinity, 2 towards minus infinity;
// any other mode leaves the value as it is. Modes 1 and 2 keep an amount that is round but
// for the noise of binary arithmetic at that round value.
double RoundSum(double value, int decimals, int mode);
// The same day a month earlier, the day cut to the end of a shorter month.
TMDate PrevMonthDate(const TMDate& date);
// The value of one field of the row whose key field equals the key (bound, never spliced):
// integer 0 for an empty key, Null when no row matches. "Нет такой таблицы " + alias for a
// table that is not described.
Variant SqlLookupValue(const QString& tableAlias, const QString& keyField, const QString& key,
                       const QString& resultField);
// Post and Edit with the data set's own Before/After handlers out of the way; they come
// back also when the operation fails.
void PostWithoutEvents(TDataSet& dataSet);
void EditWithoutEvents(TDataSet& dataSet);
// The active record as the database holds it now.
void RefreshCurrentRecord(TDataSet& dataSet);
// Opens a query read again and again (once per card): the first time its columns become
// persistent fields, so that they are not made anew at every opening and a formula compiled
// against them stays bound.
void OpenKeepingFields(TQuery& query);

// Takes a table's list of look-up fields away for a while (the table gets an empty list and
// leaves its looked-up fields empty) and gives it back on Restore or when the scope ends,
// through an exception too. A table without look-up fields is left alone.
class TLookupFieldsRemover {
public:
    TLookupFieldsRemover() = default;
    explicit TLookupFieldsRemover(TXTable* table) { Take(table); }
    ~TLookupFieldsRemover();
    TLookupFieldsRemover(const TLookupFieldsRemover&) = delete;
    TLookupFieldsRemover& operator=(const TLookupFieldsRemover&) = delete;

    void Take(TXTable* table);
    void Restore();

private:
    TStringList* kept_ = nullptr;
    std::unique_ptr<TStringList> temporary_;
    TXTable* table_ = nullptr;
    std::weak_ptr<TXTable*> guard_;  // the table may go first
};

// The register's rows read again with its look-up fields taken off for the time of the
// refresh; the current record then shows them again.
void RefreshWithoutLookups(TXTable& table);
// The edited record posted by one generated statement, optionally re-read; a failed post
// raises its error to the caller.
bool PostBySQLAndRefresh(TXTable& table, bool refresh);
// A proposal for the next free inventory number of OC_NOM, padded on the left with padChar
// to the width of INW; empty when the register is not described. The unique index on INW
// still decides when the card is saved, since another user may take the same number.
QString NextInventoryNumber(QChar padChar);
// The same proposals for a run that takes one number after another (the copies of a card):
// the stored numbers are read once, and again whenever another connection may have written
// the database since (SQLite tells whether one committed; on the other servers they are read
// for every number). The caller tells each number it has stored since (Taken), as a read
// would find it.
class TInventoryNumbers {
public:
    QString Next(QChar padChar);
    void Taken(const QString& inw);

private:
    bool known_ = false;
    long long version_ = -1;
    QString database_;
    QSet<QString> used_;
    QString greatest_;
};
// Every ' and " doubled in place.
QString DoubleQuoteChars(const QString& text);

// Closes the open table-form window of the alias (no form is open before the list of forms has
// been read): the amortisation form, say, before the rows of its period change.
void CloseTableFormOf(const QString& alias);
// Writes a setting of the module's first array, found by its key.
void WriteOCSetting(const QString& key, const QString& value);
// The group's card form is OC_NAKT.
bool GroupHasNaktForm(const QString& groupCode);
// The card's cost (E_CTOIM with firstColumn, else E_CTOIV) after its latest change of cost
// that counts for the period; 0 when there is none.
double LastCostChangeValue(int cardCode, const QString& period, bool atPeriodEnd, bool firstColumn);
