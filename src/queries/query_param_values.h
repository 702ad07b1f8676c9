#pragma once
// The values a user types for a query's parameters: the key filters of the types, the checks
// on leaving a row and the conversions on confirming. One rule everywhere: the point is the
// decimal separator and dates are real dates written dd.mm.yyyy, whatever the user's locale.

#include <QString>

class TParam;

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
