#pragma once
// A new row of a register: its settlement month within the register's period, the unit's
// "OnNewRecord" handler, the document type and its relations from the register's state or the
// document-type table, and the refusal of kinds of documents this module does not create.

#include <QString>

#include <functional>

class TDataSet;
class TTfCom;
class TTfREE;

namespace ReeNewRowText {
// 5016
inline constexpr char16_t WarehouseOnly[] =
    u"Документы этого типа можно создавать\nтолько в задаче \"Склад\" пакета \"Трамин+SQL\"";
// 5017, with the application's title.
inline constexpr char16_t NotInThisTask[] = u"Документы этого типа не допускается\nсоздавать в задаче %1";
}  // namespace ReeNewRowText


// The settlement month of a new row: the current one, clamped into the register's period
// (the six-digit texts compared); a one-month period gives its month.
QString NewRowSettlementMonth(const QString& current, const QString& periodBeg, const QString& periodEnd);

// The OnNewRecord handler; raises to cancel the new row. Every write runs no field handler.
void ReeNewRecord(TTfREE& ree, TDataSet& dataSet);

// Makes it the registers' OnNewRecord step.
void InstallRegisterNewRows();
