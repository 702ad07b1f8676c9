#pragma once
// The material report of one closed period: OC_MAT is filled by the three scripts of the query
// library "Для отчетов ОС" over the period's rows (the period's old rows replaced, in one
// transaction), then printed through the template OC_MAT, grouped and sorted as the user
// arranged the template's groups.

#include "queries/query_com.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TReportInfo;
class TXReport;
class QObject;

class TMatReport {
public:
    // One object line of the report.
    class TOCInfo {
    public:
        QString Code;
        double Value = 0;      // the object's value worked out for the period
        double CardValue = 0;  // the card's column read with it
        QString Mark = QStringLiteral("1001");  // on the books at the start, received, disposed, at the end
    };
    // The totals of one report, the columns of its total line.
    class TMatRepData {
    public:
        double Ctoim = 0, PCtoim = 0, VCtoim = 0, ECtoim = 0, EIznoc = 0, EAmort = 0, AmortKr = 0;
        std::int32_t Kolvo = 0, PKolvo = 0, VKolvo = 0, EKolvo = 0;
        std::vector<std::unique_ptr<TOCInfo>> List;
        QString Text;
        // The lines go and every amount and count is zero; the text stays.
        void Clear();
    };

    // The conditions on the rows under the alias m: current and earlier department, group and
    // person. A code "0" (department, group) or blank is no selection. A condition that cannot
    // be built is kept as ConditionError: the report would not be narrowed as asked.
    TMatReport(const QString& period, const QString& groupCode, bool withSubgroups, const QString& otdelCode,
               bool withSubdepartments, const QString& molCode, const QString& groupName, const QString& otdelName,
               const QString& molName);
    TMatReport(const TMatReport&) = delete;
    TMatReport& operator=(const TMatReport&) = delete;

    // Collects and, when that succeeded, prints; errors are shown. With a ConditionError that
    // error is shown and nothing is collected.
    void Execute(QObject* parent = nullptr);
    // Prints what OC_MAT holds for the period into the preview.
    void Print(QObject* parent = nullptr);
    // The engine's query-init: the ticked groupings give the order text, the query's macro 0.
    void QueryInit(TXReport* sender);

    TReportInfo* ReportInfo = nullptr;  // not owned
    QString Period;
    QString OtdelCode;
    // Built by the condition functions from the codes only; empty: no selection.
    TSqlCondition GroupCond, GroupOldCond, MolCond, MolOldCond, OtdelCond, OtdelOldCond;
    QString GroupName, MolName, OtdelName;
    TMatRepData Data;
    QString ConditionError;

private:
    TXReport* report_ = nullptr;
};

// Empties the period's rows of OC_MAT and runs the three scripts, all in one transaction; true
// on success, false after an error that it has shown (OC_MAT then as before). The period is
// that of OCRep1Data().
bool CollectMatReportData(const TSqlCondition& groupCond, const TSqlCondition& groupOldCond,
                          const TSqlCondition& otdelCond, const TSqlCondition& otdelOldCond,
                          const TSqlCondition& molCond, const TSqlCondition& molOldCond, int objectScope);
// The macro values of the three scripts, in order, for the period and conditions.
struct TMatMacros {
    TMacroValues Script1, Script2, Script3;
};
TMatMacros MatReportMacros(const QString& period, const TSqlCondition& groupCond, const TSqlCondition& groupOldCond,
                           const TSqlCondition& otdelCond, const TSqlCondition& otdelOldCond,
                           const TSqlCondition& molCond, const TSqlCondition& molOldCond, int objectScope);
