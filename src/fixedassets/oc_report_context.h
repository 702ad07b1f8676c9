#pragma once
// The context records that the report window's builders hand to the report engine's events
// for one report run: TInwOborReport (turnover statement, inventory register, unified
// inventory forms) and TOCReport (object list). Each lives on its builder's stack; the engine
// holds a pointer to it only while the builder runs. Neither owns what it points to.

#include "tables/tbl_info.h"

#include <QString>

#include <cstdint>

class TDataSet;
class TQuery;
class TReportInfo;
class TSqlCondition;
class TXReport;
class TXTable;

class TInwOborReport {
public:
    TInwOborReport() = default;
    TInwOborReport(const TInwOborReport&) = delete;
    TInwOborReport& operator=(const TInwOborReport&) = delete;

    // Keeps the engine and the typed conditions and makes QueryInit the engine's query-init
    // handler. The condition members are written here only, from typed values.
    bool Bind(TXReport* report, const TSqlCondition& group, const TSqlCondition& otdel, const TSqlCondition& mol,
              const TSqlCondition& mesto, const TSqlCondition& arend, const TSqlCondition& proizv,
              const TSqlCondition& expIn, const TSqlCondition& amort);
    // The engine's query-init: the macro values of the template's query by its alias, then the
    // order of the ticked groupings. A sender other than the bound engine is refused.
    void QueryInit(TXReport* sender);
    // Before-open of the turnover statement's working table OC_OBOR: fills it for the period
    // and the conditions, then corrects its rows without charged amortisation from the
    // movements, all corrections in one transaction.
    void FillTurnoverTable(TDataSet& table);
    // One row of FillTurnoverTable: the state after the card's last movement from the
    // period's first day up to its last day. False, the row untouched, when there is none.
    bool UpdateTurnoverRow(int cod, TQuery& moves, TQuery& update);
    // Before-open of the unified inventory forms' working table: runs InsertQuery into it for
    // the period's first day with the conditions and the order of the ticked groupings.
    void FillInventoryTable(TDataSet& table);
    // The selection of the inventory lists as the filling query and the register's query take
    // it: a single blank, then " AND " and each condition that is not blank, then the
    // amortisation filter or a single blank.
    QString InventoryConditionText() const;

    // The unified forms' printing (oc_inventory.cpp). StartPrinting, the start-of-printing
    // handler, makes DrawBand and RecordPrinted the engine's band and record handlers.
    void StartPrinting(TXReport* report);
    // Draws the title (0), report end (1), page header (2) and page footer (3) of the forms:
    // the template's texts with the code box, the boxes and the looked-up values of the
    // title, and the counts in words of the footers.
    void DrawBand(TXReport* report, int band, int x, int y);
    // The same title and report end written into the report's spreadsheet from the row `row`
    // on: the template's lines with the looked-up values in them, the code box in the last
    // columns and the count in words after the report's end.
    void PutSheetBand(TXReport* report, int band, int row);
    // The group's name of the title's "Основные средства" line, with the purpose chosen.
    QString GroupTitleText() const;
    // Takes the page's count from the page total line of the form; a value it cannot read
    // ends the printout with its message.
    void RecordPrinted(TXReport* report);

    TXReport* Report = nullptr;
    QString DateBeg;     // first day of Period as date text
    QString DateEnd;     // last day of Period as date text
    QString ErrorText;   // the head of the handlers' error messages
    QString MolCond;
    QString OtdelCond;
    QString GroupCond;
    QString MestoCond;   // unified forms
    QString ArendCond;   // unified forms
    QString ProizvCond;  // unified forms
    QString ExpInCond;   // unified forms: objects in use
    QString AmortCond;   // the turnover statement's amortisation filter
    QString WorkTable;   // physical name of the working table
    QString Period;      // "yyyymm"
    std::int32_t ArendCode = 0;
    std::int32_t MestoCode = 0;
    QString MolCode;
    QString OtdelCode;
    std::int32_t GroupCode = 0;    // read only when GroupCond is not empty
    std::int32_t ProizvIndex = 0;  // read only when ProizvCond is not empty
    TReportInfo* Info = nullptr;   // the window's main report description
    TTblInfo MoveDesc;             // description of OC_MOVE
    QString MoveOtdel, MoveMol, MoveCtoim, MoveECtoim, MoveSIznoc, MoveEIznoc, MoveOperDate, MoveOperType;
    TXTable* WorkTbl = nullptr;
    TXReport* ReportObj = nullptr;
    std::int32_t PageCount = 0;
    std::int32_t TotalCount = 0;
    // Sums of the unified forms' pages; kept in double precision so that the footer's totals
    // add up to the kopeck.
    double PageSum = 0;
    double TotalSum = 0;
    std::int32_t LastCount = 0;
    QString InsertQuery;  // "OC_INS_INW_PF1", "OC_INS_INW_PF2" or "OC_INS_INW_PF8"
};

class TOCReport {
public:
    TOCReport() = default;
    TOCReport(const TOCReport&) = delete;
    TOCReport& operator=(const TOCReport&) = delete;

    bool Bind(TXReport* report, const TSqlCondition& condition);
    // The condition, then the order of the ticked groupings.
    void QueryInit(TXReport* sender);

    TXReport* Report = nullptr;
    QString ErrorText;
    QString Condition;            // the object list's selection condition
    TReportInfo* Info = nullptr;  // main, totals or book description, by the view chosen
};

// "Ошибка при построении отчета".
QString ReportBuildErrorText();
