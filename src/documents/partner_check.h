#pragma once
// The partner of a document: a code of the partner reference book PL_TR typed into one of the
// document's partner groups (PLAT, POL, GRPOL, GROTPR, KORR) is checked or chosen, and the
// partner's details are copied into the places of the group; the same for the partner's bank
// account against DOP_ACC.

#include "common/mvalue.h"
#include "platform/db/param.h"

#include <QString>

class TMasOb;
class TMesto;

// The partner's row of PL_TR: one parameter per field of PL_TR's description, in its order,
// named by the field's alias. Empty when the description cannot be read.
class TCod1Info : public TParams {
public:
    TCod1Info();
    // The parameter's value typed by its data type; raises for a name no parameter has.
    TMValue FieldValue(const QString& alias) const;
};

namespace PartnerCheckText {
inline constexpr char16_t CodeCaption[] = u"Проверка кода партнера";
inline constexpr char16_t NoPartner1[] = u"Партнера с кодом ";
inline constexpr char16_t NoPartner2[] = u" нет в справочнике!";
inline constexpr char16_t AskEditBook[] = u"\nБудем корректирововать справочник партнеров?";
inline constexpr char16_t AccountCaption[] = u"Проверка расчетного счета";
inline constexpr char16_t NoAccount1[] = u"У партнера с кодом ";
inline constexpr char16_t NoAccount2[] = u" нет расчетного счета ";
inline constexpr char16_t AskAccount[] = u"\nВы уверены, что расчетный счет указан верно?";
inline constexpr char16_t AskClearBank[] = u"Очистить остальные банковские реквизиты?";
inline constexpr char16_t Partners[] = u"PL_TR";
inline constexpr char16_t Accounts[] = u"DOP_ACC";
inline constexpr char16_t AutoSecondGroup[] = u"cfg_AutoGP_GO";
inline constexpr char16_t AutoSecondCaption[] = u"Авто заполнение грузополучателя и грузоотправителя";
}  // namespace PartnerCheckText

// Checks (lookup false) or lets the user choose (lookup true) a partner code, then copies the
// partner's details into the group's places (blank group: "PLAT") and into `info`. Modes:
// -2 silent, writing empty places and the group's COD1; -1 warning; 0 question offering to
// edit the reference book; 1 warning; 2 silent; 3 silent, empty places only, the group's bank
// account checked too; 4 and higher silent, no look-up, empty places only; -3 and lower silent,
// empty places only. A negative mode also writes the code into the table field of group@COD1.
// A code of 0 checked clears the group's places.
bool CheckCod1(qint32& code, bool lookup, TMasOb* places, QString group, qint16 mode, TCod1Info* info);

// The partner's bank account against DOP_ACC, checked or chosen; the other bank places of the
// group take the account's row (a blank account in mode 0 asks whether to clear them).
bool CheckCod1Account(qint32 code, QString& account, bool lookup, TMasOb* places, QString group, qint16 mode);

// The table type of the places that show the names beside a document's codes (the partner's
// name beside PLAT@COD1): kept in no field, added to every document's places at opening and
// filled there by their base's init action.
inline constexpr char kDocNamesPlaceType[] = "DOC_NAMES";

// The name of the group's partner (group@COD1) from the partners' book into the place; empty
// for a code the book does not hold. The document is not marked changed by it.
void ShowPartnerName(TMesto& place, TMasOb& array);

// Installs the partner check where the document field actions, the completion of document sums
// and the posting lines reach it.
void InstallPartnerChecks();
