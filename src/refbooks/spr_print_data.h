#pragma once
// The print data of reference books: the provider that table type "SPR" names for its printed
// forms. A partner's printed form can print his settlement accounts (all, in roubles, in
// currency) and the debtor and creditor lists, an employee's his appointments, holidays,
// family and the staff tables of cfg_grids, any book's the nomenclature. The arrays offered
// are kept in the resource SPR_PRINT_ARRAYS.TSV.

#include <QString>
#include <QtGlobal>

#include <vector>

class TMasOb;
struct TFieldActionEnv;

// One array a book's rows offer.
struct TSprPrintArray {
    QString Owner;    // the book's alias; ANY for every book
    QString Name;     // the print name
    QString Caption;
    QString Form;     // the table form
    QString Table;    // the table alias
    bool IfForm = false;  // offered only while the table form exists
};
// The rows of the resource's text (its first line names the columns); a line of fewer than
// six columns raises naming its number.
std::vector<TSprPrintArray> ParseSprPrintArrays(const QString& text);
// The installation's arrays, read once.
const std::vector<TSprPrintArray>& SprPrintArrays();

// The staff tables the staff book's printed forms offer besides its own: cfg_grids
// ("Дополнительные таблицы для кадров"), used only when its first entry is not blank.
inline constexpr char16_t CfgGridsName[] = u"cfg_grids";

// The document data function of reference books, exported as "FPrtTmplSpr". Requests 0 to 8
// of the print-data protocol (TDocDataRequest); any other code answers 0 and does nothing.
// The arrays it appends at request 2 are its own until request 1.
qintptr FPrtTmplSpr(const TFieldActionEnv* env, int request, TMasOb* array, void* argument);
