#pragma once
// The turnover statement of fixed assets for one period (report kind 0 of the report window:
// templates OC_OBOR and OC_OBOR2) and Form 2-DM (kind 5, template OC_2DM).

#include "queries/query_com.h"

#include <QString>

class TOCRepWnd;
class TWaitBox;
class TXRInfo;

// The texts the window hands to a turnover template.
struct TOCTurnoverTexts {
    QString Company;
    QString Period;      // "yyyymm"
    QString PeriodText;  // the period in words
    QString Otdel, Group, Mol;  // empty Group or Mol: the template's stored text stays
    QString BeginDate, EndDate, NextDay;
    QString Title;
};

// "yyyymm" of a year and a month index from 0.
QString OCTurnoverPeriod(int year, int monthIndex);
// REP_TITLE of the template for the `rgFilterOC` item.
QString OCTurnoverTitle(const QString& alias, int filterItem);
// Sets COMPANY ... REP_TITLE (names in upper case; others keep their values), clears every
// parameter's ask flag and dates the captions of E_IZNOC and OSTCTOIM with the day after the
// period.
void ApplyTurnoverTexts(TXRInfo& info, const TOCTurnoverTexts& texts);

// The print step of kind 0.
void PrintTurnover(TOCRepWnd& window);
void BuildTurnover(TOCRepWnd& window, const QString& period, const TSqlCondition& group, const TSqlCondition& amort,
                   TWaitBox& wait, const TSqlCondition& mol, const TSqlCondition& otdel);
void BuildBalanceTurnover(TOCRepWnd& window, const QString& period, const TSqlCondition& group, TWaitBox& wait,
                          const TSqlCondition& mol, const TSqlCondition& otdel);

// The line codes of Form 2-DM, in their order.
const QStringList& Form2DMLineCodes();
// The per-line step; nothing is computed for a line.
void Form2DMLine(const QString& lineCode, const QString& firstDay, const QString& lastDay);
// "Строки формы 2-ДМ не настроены; форма не печатается".
QString Form2DMNotSetUpText();
// The print step of kind 5.
void PrintForm2DM(TOCRepWnd& window);

// Installs both print steps in the report window.
void InstallOCTurnoverSteps();
