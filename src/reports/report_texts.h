#pragma once
// The four free texts of a report with formulas between the template's formula brackets:
// expanding the formulas (a nested formula's value reaches the outer formula as a value,
// never as its source), the seven report constants they see, and the entry points for a
// running report and for a template outside a run.

#include "platform/base/exception.h"
#include "reports/ev_const_man.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class TEvaluate;
class TMasOb;
class TXRInfo;
class TXReport;
class TXTable;

class EBuildTextError : public Exception {
public:
    EBuildTextError(const QString& errorText, int formulaPos);
    // 1-based, in the text joined with CR LF.
    int FormulaPos;
};

// The seven report constants, "Параметры отчета".
extern const TEvConstDesc kReportConsts[7];
inline constexpr int kReportConstCount = 7;

namespace ReportTextMsg {
inline constexpr char16_t EvalError[] = u"Ошибка при вычислении формулы:\n";
inline constexpr char16_t EmptyFormula[] = u"Обнаружена пустая формула";
inline constexpr char16_t NoClosingBracket[] = u"Отсутствует закрывающая скобка";
inline constexpr char16_t TooDeep[] = u"Слишком глубокая вложенность формул";
inline constexpr char16_t BuildWarning[] = u"Ошибка при формировании текста\nзаголовка или подвала отчета:\n";
inline constexpr char16_t ThroughSelection[] = u"Сквозной отбор";
inline constexpr char16_t StrictSelection[] = u"Строгий отбор";
inline constexpr char16_t ExcelPage[] = u"&P";
}  // namespace ReportTextMsg

// Nesting of formulas stops at this depth.
inline constexpr int kMaxFormulaDepth = 32;

// Every bracketed formula replaced by its value's text; `position` (1-based) is where an error
// was found, `error` its text (empty on success), the result the text built up to it.
QString ExpandFormulas(const QString& text, int& position, TEvaluate& evaluator, QChar open, QChar close,
                       QString& error);
// The lines joined with CR LF and expanded with the template's brackets. An error is shown
// (the text built so far returned) or raised as EBuildTextError.
QString BuildFormulaText(const QStringList& lines, TEvaluate& evaluator, const TXRInfo& info, bool showErrors);
QString BuildRepText(const QStringList* lines, TXReport* report, bool showErrors);
QString BuildTemplateText(const QStringList* lines, TXRInfo& info, bool showErrors);

// What the windows above tell of a running report's source: the places array of a report's
// owner grid, and the selected node of the tree of the table form showing a table (false
// when none is selected).
struct TReportTextHooks {
    std::function<TMasOb*(QObject* owner)> OwnerPlaces;
    std::function<bool(TXTable& table, QString& nodeText, bool& throughSelection)> TreeSelection;
};
TReportTextHooks& ReportTextHooks();
// The rows of the last formed report, as formation counts them.
int& ReportFormationRows();
