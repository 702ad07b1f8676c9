#pragma once
// The settlements journal opened for one partner, one contract or one document: modally over a
// description of its own, or in the one special journal window, which follows the last call.
// The partner book, the contract and basis places and the documents' grids reach it here.

#include <QString>

namespace OplDataText {
inline constexpr char16_t Caption[] = u"Данные о взаиморасчетах";
inline constexpr char16_t NoContract[] = u"Не задан номер договора!";
inline constexpr char16_t NoPartner[] = u"Не задан код партнера!";
inline constexpr char16_t DocCaption[] = u"Данные о расчетах по документу";
inline constexpr char16_t NoType[] = u"Не задан тип документа";
inline constexpr char16_t NotInJournal[] = u" не имеет отношения к журналу взаиморасчетов";
inline constexpr char16_t NoNumber[] = u"Не задан номер документа";
inline constexpr char16_t NoKey[] = u"Документ не имеет ненулевого уникального ключа.\nДанные о расчетах по такому документу не выводятся";
inline constexpr char16_t WithNumber[] = u" с номером ";
}  // namespace OplDataText

// `kind` below 0: the contract numbered `text`; 0: the partner `code`; 1, 2, 3: the document of
// type `code` and key `key` in the demand, payment or shipment slot, `text` the caption's end.
void ShowOplataData(qint32 code, bool modal, qint32 key, qint32 kind, const QString& text);
// The journal of one document of a type (key 0: found in its register by the number).
void ShowDocOplata(qint32 type, qint32 key, const QString& number, bool modal);
// Closes the special window while it shows a partner or a contract.
void RefreshOplataJournal();

// Start-up: the journal's handler set, its window steps and the entries other work calls.
void InstallOplataJournal();
