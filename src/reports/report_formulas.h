#pragma once
// What every report formula shares: the holder of a template's named query (TRepQueryInfo),
// the report's query component, the registration of the identifiers a formula sees, and the
// constants through which formation hands current column values and totals to later formulas.

#include "common/mvalue.h"
#include "queries/query_com.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TCodeFilters;
class TDataSet;
class TDBDataSet;
class TEvConstMan;
class TQueryInfo;
class TXRParams;
class TXRTotalLine;
class TXReport;

// The report manager's error box ("Менеджер отчетов", error icon, beep).
void ReportManagerError(const QString& text);

// Parameter and column types as value types: 0, 4 and 5 numbers (0), 1 string, 2 date,
// 3 logical; any other 7 (empty).
int ParamTypeToValueType(int type);
// The part after the first point; the whole alias without one.
QString AliasWithoutGroup(const QString& alias);
// An empty value (type 7 or unfilled) receives the neutral value of the type.
void DefaultEmptyValue(int valueType, TMValue& value);

// The query component a report owns while it opens its query.
class TReportQueryCom : public TQueryCom {
public:
    explicit TReportQueryCom(TXReport* report) : Report(report) {}
    // Loads the description when none is loaded.
    void EnsureLoaded();
    TXReport* Report;
};

class TRepQueryInfo {
public:
    TRepQueryInfo();
    ~TRepQueryInfo();
    TRepQueryInfo(const TRepQueryInfo&) = delete;
    TRepQueryInfo& operator=(const TRepQueryInfo&) = delete;

    void Reset(const QString& alias, const QString& datFile);
    // Kept between calls with the same alias and file; null after the error box.
    TQueryInfo* GetQueryInfo(const QString& alias, const QString& datFile);
    // With a report: the report's query component, its filters and macro values; without
    // one: a query filled from the description, not opened. Null after the error box.
    std::unique_ptr<TDBDataSet> OpenQuery(const QString& alias, const QString& datFile, TXReport* report,
                                          const TCodeFilters* filters);
    void RegisterParams(TEvConstMan& consts);

    QString Alias;
    QString DatFile;
    TQueryInfo* Info = nullptr;
    bool OwnsInfo = false;

private:
    std::unique_ptr<TQueryInfo> owned_;
};

// TXReport::ApplyCodeFilters over the component's description; the data source installs it.
std::function<void(TXReport&, TReportQueryCom&, const TCodeFilters&)>& ApplyCodeFiltersHook();

void RegisterReportParams(TEvConstMan& consts, const TXRParams& params);
// Each column with a header item: "REPCOLS." + its item's Id receives its current value.
void SetColumnValueConsts(TXReport& report, TEvConstMan& consts);
// Each item of each line: line Id + "." + item Id receives its current value or total.
void SetTotalValueConsts(const std::vector<std::unique_ptr<TXRTotalLine>>& lines, TEvConstMan& consts);
void SetTotalValueConsts(const std::vector<TXRTotalLine*>& lines, TEvConstMan& consts);

namespace FormulaText {
inline constexpr char16_t ReportParams[] = u"Параметры отчета";
inline constexpr char16_t QueryParams[] = u"Параметры запроса ";
inline constexpr char16_t ReportColumns[] = u"Колонки отчета";
inline constexpr char16_t ReportManager[] = u"Менеджер отчетов";
inline constexpr char16_t QueryFailed[] = u"Ошибка при выполнении запроса ";
inline constexpr char16_t QueryFailedMessage[] = u".\nСообщение:  ";
inline constexpr char16_t NoErrors[] = u"Ошибок нет";
inline constexpr char16_t CheckCaption[] = u"Проверка формулы";
inline constexpr char16_t FormulaError[] = u"Ошибка в формуле!";
inline constexpr char16_t MessagePrefix[] = u"Сообщение:  ";
inline constexpr char16_t ErrorPosition[] = u"Позиция ошибки:  ";
}  // namespace FormulaText
