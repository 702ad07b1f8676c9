#pragma once
// The checks every place that takes an account relies on: the chart of accounts PLAN_CH, the
// allowed correspondences KOR_CH at the control level cfg_level, the typical-operation
// numbers of KOR_CH and the account placeholders of typical-operation lines.

#include "common/config_params.h"

#include <QString>
#include <QStringList>

class TParams;

namespace CfgLevel {
inline constexpr char16_t Code[] = u"cfg_level";
inline constexpr char16_t Caption[] = u"Уровень контроля проводок (0-нет,1-предупр,2-запрет)";
inline constexpr int Kind = 0;  // integer
inline constexpr char16_t Default[] = u"1";
}  // namespace CfgLevel
const TParamDef& CfgLevelParam();

// The account chosen in the chart's look-up; empty when cancelled.
QString ChooseAccount();
// True when the account is a row of PLAN_CH or, after the offer to add it, has become one.
bool CheckAccount(const QString& account);
// The first of the accounts that the chart's table on the database holds no more (read there
// and then, inside the caller's transaction when it has one); empty when all are there.
QString FirstAccountNotInChart(const QStringList& accounts);
// "Счет '...' не найден в плане счетов!"
QString AccountMissingText(const QString& account);
// The account's PLAN_CH row into the parameters named by field aliases; false (parameters
// untouched) when the chart has no such account.
bool GetAccountInfo(const QString& account, TParams& params);
// The pair against KOR_CH at cfg_level: 1 asks whether to accept it, 2 refuses it, any other
// level checks nothing. Rows whose side is NULL or "*" never admit a pair.
bool CheckKorCh(const QString& debit, const QString& credit);
// One side of a posting: a blank account passes; otherwise the account must be in the chart
// and, when both sides are given, the pair must be allowed.
bool CheckProvAccounts(const QString& account, const QString& debit, const QString& credit);
// The look-up KOR_CH_SPR over the concrete pairs; the chosen row's fields into the
// parameters (may be null). True when a row was chosen.
bool ListKorChOpers(TParams* params);
// A typical-operation number: blank passes; otherwise it is trimmed, a number is aligned to
// the right in the width of OPERS, and it must be an OPERS of KOR_CH.
bool CheckOper(QString& number);

// While one lives, CheckKorCh remembers its answer per pair (the user's answer included), so
// that the lines of one journal write are checked and asked about once.
class TKorChAnswers {
public:
    TKorChAnswers();
    ~TKorChAnswers();
    TKorChAnswers(const TKorChAnswers&) = delete;
    TKorChAnswers& operator=(const TKorChAnswers&) = delete;

private:
    TKorChAnswers* previous_;
};

// Placeholders of typical-operation lines: 1 "*", 2 "*Д"/"*D", 3 "*К"/"*C", 0 anything else.
int AccountMaskKind(const QString& mask);
// The account the placeholder stands for; any other mask is returned as given.
QString ResolveAccountMask(const QString& mask, const QString& debit, const QString& credit, bool debitSide);
