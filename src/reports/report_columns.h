#pragma once
// Column values during formation (prepare, value per record, cell text, release), the number
// formats of report cells, and the crosstab columns multiplied by the rows of their queries.

#include "common/mvalue.h"
#include "platform/base/plain_fixed.h"
#include "reports/xr_info.h"

#include <QString>

#include <memory>
#include <vector>

class TDataSet;
class TEvConstMan;
class TEvaluate;
class TField;
class TRepQueryInfo;
class TXRColumnLookup;
class TXReport;

struct TXRColumnRun {
    TXRColumnRun();
    ~TXRColumnRun();
    TField* Field = nullptr;                 // value sources 0 and 3
    bool NumberField = false;                // value source 0 over a field that reads as a number
    int StraightColumn = -1;                 // such a field's column in a stored row, else -1
    std::unique_ptr<TEvaluate> Evaluator;    // value source 1
    std::unique_ptr<TEvConstMan> Consts;     // value source 1 by columns
    std::unique_ptr<TXRColumnLookup> Lookup; // value source 2
    QString Dictionary;                      // value source 3: lines of code, tab, text
    QString Format;                          // the composed format
    int PlainPlaces = -1;                    // the places of a plain fixed number format, else -1
    bool HasLastShown = false;               // LastText shows LastShown in that format
    double LastShown = 0;
    QString LastText;
    bool DeferText = false;                  // the plain fixed numbers stay numbers in the cell
    bool HasPendingShown = false;            // the three below are of PendingShown
    double PendingShown = 0;
    bool PendingExact = false;               // PendingUnits are the units of PendingShown
    qint64 PendingUnits = 0;
    int PendingLength = 0;                   // the length of an inexact one's text
    // The stored number cells' widths in one font type, kept as the largest units on either side
    // of zero and written into the column's widths when the type changes or the rows end.
    int TrackFont = -1;
    qint64 TrackPositive = -1;               // the largest units at or above zero
    qint64 TrackNegative = -1;               // the largest magnitude below zero
    quint8 OutputType = 1;                   // the type the cells show; ValueType stays as declared
    bool TotalAtEnd = false;
    double RowValue = 0;
    double GrandTotal = 0;                   // of the accepted records, added by formation
    QString PreviousText;
};

// The crosstab columns found by their key values: per record each group's key fields are read
// once and only the columns whose keys match take a value; the ones that matched before are
// cleared. Columns without keys are left to their own CalcValue.
class TXRCrossIndex {
public:
    TXRCrossIndex();
    ~TXRCrossIndex();
    void Build(TXRColumns& columns);
    void CalcValues();
    int KeyedCount() const { return keyed_; }

private:
    struct Group;
    std::vector<std::unique_ptr<Group>> groups_;
    int keyed_ = 0;
};

// Formation's counters: data rows pushed so far, and the row the current table started at;
// those of the active formation (report_groups.h) while one runs.
int& FormationRowNumber();
int& FormationTableStartRow();

// ";;" gives FloatToStr; otherwise the format's three sections: main, negative, zero.
QString FormatReportNumber(const QString& format, double value);

// The text after "code<TAB>" on the line that begins with the code; the code itself when no
// line does.
QString DecodeDictionary(const QString& dictionary, const QString& code);

// Key values compared as numbers when both are numbers, dates or logicals, else as texts.
bool SameKeyValue(const TMValue& a, const TMValue& b);
// The text a key value is found by.
QString KeyText(const TMValue& v);

// Sets the item's caption from its caption formula.
void CalcColumnCaption(TXRInfo& info, TXRHeaderItem& item, TRepQueryInfo* holder, TDataSet* dataSet);
// A generated copy right after the item (its generated children left out).
TXRHeaderItem* InsertGeneratedHeaderItem(TXReport& report, TXRHeaderItem& item);
// Removes the generated items of an earlier run under the level.
void RemoveGeneratedItems(TXRHeaderLevel& level);
// Multiplies every crosstab item by the rows of its query; false when a query fails.
bool ExpandQueryColumns(TXRHeaderLevel& level, TXReport& report, TDataSet* source, const TXColumnKeys* keys);

namespace ColumnText {
inline constexpr char16_t NoRows[] = u"(нет)";
inline constexpr char16_t CaptionError[] = u"Ошибка при расчете заголовка колонки отчета.\nФормула: ";
inline constexpr char16_t CaptionErrorTail[] = u"\nОшибка: ";
inline constexpr char16_t QueryError[] = u"Ошибка при обработке запроса ";
inline constexpr char16_t KeyContext[] = u",\nключевое поле для выбора колонки";
inline constexpr char16_t ParamContext[] = u",\nпараметр запроса с именем ";
inline constexpr char16_t NoParamValue[] = u"Не найдено значение для параметра";
}  // namespace ColumnText
