#pragma once
// The net synthetic balance of an account at the start of a day (opening balances of SALDO and
// the journal's turnovers), and the formula functions of balances and posting numbers:
// SALDO_BEG_DATE/САЛЬДО_НА_ДАТУ, GetNomProv and GetNomOper.

#include "common/mdate.h"
#include "platform/base/currency.h"

#include <QString>

#include <memory>

class TQuery;

namespace SaldoText {
inline constexpr char16_t NoDate[] = u"Не задана дата для расчета сальдо счета ";
inline constexpr char16_t OperNotStored[] = u"Не удалось получить номер для новой операции: ";
}  // namespace SaldoText

// The opening-balance statement over SALDO and the two turnover statements over G_X, made on
// the first call and opened again with new values on each one. A new table dictionary makes
// them again.
class TSaldoCounter {
public:
    TSaldoCounter();
    ~TSaldoCounter();
    TSaldoCounter(const TSaldoCounter&) = delete;
    TSaldoCounter& operator=(const TSaldoCounter&) = delete;

    // Debit positive, credit negative: the opening of the month (or quarter) of the earlier of
    // the current period's start and the date's own period start, plus the debit and minus the
    // credit turnovers from that start up to the day before the date. Only lines whose account
    // equals the text count; the synthetic opening rows (KOD null, empty or three blanks) are
    // summed. A null date raises.
    Currency Count(const QString& account, const TMDate& date);
    // Frees the statements (program end, a database going away).
    void Release();

private:
    void Build();

    std::unique_ptr<TQuery> FSaldo, FDebit, FCredit;
    quint64 FSerial = 0;
};
TSaldoCounter& SaldoCounter();

// GetNomProv: the next free line identifier of the workstation's range (-1: this one), not
// reserved; the argument is truncated toward zero.
qint32 FormulaNomProv(double workstation);
// GetNomOper: cfg_nxoz + 1 (at least 1), read and written in one transaction that holds the
// parameter's row, so two workstations asking at once never get one number.
int NextOperationNumber();

// Registers the three functions for every evaluator of the program (once).
void RegisterSaldoFunctions();
