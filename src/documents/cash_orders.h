#pragma once
// New documents prepared from a payroll statement (withdrawal and receipt orders, the deposit
// statement with its lines), the payment of a deposited salary, and a fixed-asset document
// from a movement of the asset; the default type of each and the key it is remembered under.

#include <QString>

#include <functional>

class TDescript;
class TMasOb;
class TTriDok;

namespace CashOrderText {
inline constexpr char16_t DefaultTypeCaption[] = u"Тип документа по умолчанию";
inline constexpr char16_t RasCaption[] = u"Расходный ордер";
inline constexpr char16_t RasPrompt[] = u"Для формирования расходного ордера на основании ведомости уточните тип документа";
inline constexpr char16_t RasComment[] = u"Получение денег для выплаты по ведомости";
inline constexpr char16_t PrxCaption[] = u"Приходный ордер";
inline constexpr char16_t PrxPrompt[] = u"Для формирования приходного ордера на основании ведомости уточните тип документа";
inline constexpr char16_t PrxComment[] = u"Возврат невыплаченных денег в кассу";
inline constexpr char16_t DepCaption[] = u"Депонирование зарплаты";
inline constexpr char16_t DepPrompt[] = u"Для формирования ведомости депонирования зарплаты уточните тип документа";
inline constexpr char16_t DepContent[] = u"Ведомость депонированной зарплаты";
inline constexpr char16_t DoplatCaption[] = u"Выплата депонента";
inline constexpr char16_t DoplatPrompt[] = u"Для формирования документа на выплату депонента уточните тип документа";
inline constexpr char16_t DepQuestion[] =
    u"В некоторых строках документа суммы депонирования\nеще не проставлены или не равны невыплаченной сумме.\n"
    u"Проставить и изменить суммы депонента автоматически?";
inline constexpr char16_t NoLines[] = u"В ведомости нет строк для депонирования";
inline constexpr char16_t Moving[] = u"Перенос данных";
inline constexpr char16_t FromCard[] = u"Данные из карточки основного средства...";
inline constexpr char16_t FromMove[] = u"Данные из карточки операции движения...";
inline constexpr char16_t NoAssetInfo[] =
    u"Не удалось найти информацию об основном средстве.\nПопробуйте вернуться в карточку и сохранить ее!";
inline constexpr char16_t CopyFailed[] = u"Ошибка при переносе данных из карточки.\n";
inline constexpr char16_t AssetQuery[] = u"Для документов ОС.DATA_AKT";
}  // namespace CashOrderText

// The shared parameter under whose name the chosen type of a new document is remembered; its
// name is empty while no case has named it.
TDescript& DefaultDocTypeParam();
// Empties the parameter's name and drops its cached value.
void ResetDefaultDocTypeParam();

// Prepares the new document's array (and, for a deposit statement, the request's lines) by the
// case the bound table and the request's place select; sets the caption and the prompt of the
// type question. 1 when the payee and payer are settled or the data came from an asset
// movement (the payment-direction question is then skipped); 0 otherwise. Raises EAbort when
// the user cancels the deposited-sums question, an exception when the data cannot be copied
// (nothing of the new document is then to be created).
int CashOrdersFromVedom(TMasOb& array, TTriDok* request, QString& caption, QString& prompt);

// Empties the links of a statement to its orders; with the flag the sum becomes the unpaid rest.
void ClearStatementLinks(TMasOb& array, bool unpaidRest);

// The deposited sums the user agreed to correct are kept with the request until the new
// document is stored: then they are written to the statement's lines (and the statement's
// form stored), or dropped when the new document is not stored.
void ApplyDepositCorrections(const TTriDok& request);
void DropDepositCorrections(const TTriDok& request);
bool HasDepositCorrections(const TTriDok& request);

// What the personnel documents bring; a step not set answers as the program without them.
struct TCashOrderSteps {
    // The table alias of the lines of a document type (its TFORMS form's table); empty: none.
    std::function<QString(qint32 type)> LinesTableAliasOfDocType;
};
TCashOrderSteps& CashOrderSteps();
