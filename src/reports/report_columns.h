#pragma once
// Column values during formation (prepare, value per record, cell text, release), the number
// formats of report cells, and the crosstab columns multiplied by the rows of their queries.

#include "common/mvalue.h"
#include "common/rounding.h"
#include "platform/base/plain_fixed.h"
#include "platform/db/field.h"
#include "reports/xr_info.h"

#include <QVariant>

#include <QString>

#include <climits>
#include <cmath>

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
    enum : quint8 { skFloat, skLargeint, skInteger };
    quint8 StraightKind = skFloat;           // and its kind of number
    quint16 StyleBits = 0;                   // the cells' font bits (SetColumnStyleFlags)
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

// A stored number cell keeps its number; its text is written when the row is shown.
[[gnu::always_inline]] inline void KeepReportNumber(TXRColumnRun& r, TXRCell& cell, double shown)
{
    if (!r.HasPendingShown || !(shown == r.PendingShown)) {
        r.PendingExact = PlainFixedUnits(shown, r.PlainPlaces, r.PendingUnits);
        r.PendingLength = r.PendingExact ? 0 : PlainFixedTextLength(shown, r.PlainPlaces);
        r.PendingShown = shown;
        r.HasPendingShown = true;
    }
    if (!cell.Text.isEmpty()) cell.Text.resize(0);
    cell.PendingNumber = shown;
    cell.PendingPlaces = qint8(r.PlainPlaces);
    cell.PendingUnits = r.PendingUnits;
    cell.PendingLength = quint8(r.PendingLength);
    cell.PendingExact = r.PendingExact;
    // Nothing reads a stored cell's value (a sheet, which does, takes texts at once).
}

// The cell's font bits 4 bold, 5 italic, 6 underline as the column has them.
[[gnu::always_inline]] inline void SetColumnStyleFlags(TXRColumn& c)
{
    c.Cell.Flags = quint16((c.Cell.Flags & ~0x70u) | (unsigned(c.Bold != 0) << 4) | (unsigned(c.Italic != 0) << 5) |
                           (unsigned(c.Underline != 0) << 6));
}

// What FormatValue(false) does with the usual stored number cell, the record's own number, done
// inline (formation asks it for every cell); false for any other, which FormatValue takes.
[[gnu::always_inline]] inline bool FormatStoredNumber(TXRColumn& c)
{
    TXRColumnRun* r = c.Run.get();
    if (!r || !r->DeferText) return false;
    const double* number = c.Value.MutableDouble();
    if (!number) return false;
    const double shown = c.Round ? RoundTo(*number, c.Decimals) : *number;
    // (False for infinities and NaN too.)
    if (!(std::fabs(shown) < 1e18)) return false;
    r->RowValue = *number;
    KeepReportNumber(*r, c.Cell, shown);
    c.Cell.Flags = quint16((c.Cell.Flags & ~0x70u) | r->StyleBits);
    return true;
}

// What CalcStraight does with a stored double or 64-bit integer of a number field, done inline
// (formation asks it for every cell); false for anything else, which CalcStraight takes.
[[gnu::always_inline]] inline bool StraightStoredNumber(TXRColumn& c, const TDataSet* source, const QVariant* row)
{
    const TXRColumnRun* r = c.Run.get();
    if (!row || !r || r->StraightColumn < 0 || !c.Keys.empty() || r->Field->DataSet() != source) return false;
    const QVariant& raw = row[r->StraightColumn];
    const QtPrivate::QMetaTypeInterface* type = raw.data_ptr().typeInterface();
    double number;
    if (type == QMetaType::fromType<double>().iface()) {
        if (r->StraightKind != TXRColumnRun::skFloat) return false;
        number = raw.data_ptr().get<double>();
    } else if (type == QMetaType::fromType<qlonglong>().iface()) {
        const qlonglong whole = raw.data_ptr().get<qlonglong>();
        if (r->StraightKind == TXRColumnRun::skFloat) return false;
        if (r->StraightKind == TXRColumnRun::skInteger && (whole < INT_MIN || whole > INT_MAX)) return false;
        number = double(whole);
    } else {
        return false;
    }
    // The last record's number is written over in place.
    if (double* kept = c.Value.MutableDouble()) *kept = number;
    else c.Value = TMValue(number);
    return true;
}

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
