#pragma once
// The values a user types for a query's parameters: the key filters of the types, the checks
// on leaving a row and the conversions on confirming. One rule everywhere: the point is the
// decimal separator and dates are real dates written dd.mm.yyyy, whatever the user's locale.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDataSet;
class TEvIds;
class TParam;
class TQueryInfo;
class TQueryMan;

// Whether the text (the cell's text with a typed character appended) is a value of the type
// as far as the key filter goes: numbers (0, 5) a real with the point, integers (4) a 32-bit
// integer; other types take any text.
bool ParamTextAccepted(int typeCode, const QString& text);
// A real date dd.mm.yyyy (31.02.2000 is none).
bool ParamTextIsDate(const QString& text);
// A logical value: the words of the typed values ("True", "Да", "1", ...).
bool ParamTextIsLogical(const QString& text);
// The check on leaving a row: the message for a date or logical text that is none, else empty.
QString ParamLeaveRowError(int typeCode, const QString& name, const QString& text);
// Gives the text to the parameter converted by the type (an image: the bytes of the file the
// text names); false, the parameter unchanged, when it does not convert.
bool ConvertParamText(int typeCode, const QString& text, TParam& param);
// "Значение параметра " + name + " не соответствует его типу !"
QString ParamTypeMismatch(const QString& name);

// The values kept for a query's parameters or macro parameters: pairs of lines, a name then
// its value, each line ended by a line feed. A name without a value at the end, an empty name
// and the pairs past kMaxStoredValuePairs are passed over; `skipped` tells that some were.
inline constexpr int kMaxStoredValuePairs = 256;
struct TStoredValue {
    QString Name;
    QString Value;
};
std::vector<TStoredValue> ReadStoredValuePairs(const QString& text, bool* skipped = nullptr);
// The name a macro parameter's kept value goes by: its description, or "Параметр " and its
// number from 1 when that is blank.
QString MacroParamName(const TQueryInfo& info, int index);

// The description of the named query copied from the manager's store into `info`, with the
// kept values given to the parameters and macro parameters of their names (those the
// description lacks are passed over). A query the store lacks leaves `info` a new, empty
// description. Pairs passed over by the reader are told of in one warning.
void LoadQueryWithValues(std::unique_ptr<TQueryInfo>& info, const QString& queryName, const QString& paramValues,
                         const TQueryMan& man, const QString& macroValues);
// The parameter values (or, with `macros`, the macro-parameter values) of the query as a
// reference-book link keeps them: per parameter a name line and a value line, each ended by a
// line feed. An empty or "0" value is kept as " " for a string parameter and every macro
// parameter, as "0" for any other; a line break inside a value becomes a blank, so that no
// value shifts onto the next name when the text is read back.
QString QueryParamValuesText(const TQueryInfo& query, bool macros);
// The value texts of the parameters made literals of their types before the query runs:
// a literal of the type stays, anything else is calculated as a formula over the fields of
// `dataSet` (may be null) and the identifier set `ids` (may be null); an empty value stays
// empty. Then every macro value is calculated as a text formula (an empty one gives "0"); a
// macro value that depends on the data set or the set must be an identifier or a number.
// A formula that fails, or gives a value of another type, raises EConvertError with the
// evaluator's message, ParamTypeMismatch, or the refused macro value's message.
void ResolveQueryParamValues(TQueryInfo& info, TDataSet* dataSet, TEvIds* ids);
// The text of a formula's value for a parameter of the type; an empty text gives "0".
// `name` names the parameter in the message of a value of another type.
QString EvaluateParamValue(const QString& text, int typeCode, TDataSet* dataSet, TEvIds* ids,
                           const QString& name = {});
