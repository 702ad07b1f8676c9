#pragma once
// The property objects of the screen-form designer's control kinds and the stored formats of
// their values.

#include <QString>

// The data of a grid's calculation kept on one stored line: every line break (CR LF, a lone CR
// or a lone LF) becomes the two characters 0x01 0x01. Data that holds 0x01 itself could not be
// read back and is refused with "Недопустимый символ в тексте".
QString EncodeCalcData(const QString& data);
// The stored line back: each pair 0x01 0x01 becomes CR LF; a lone 0x01 stays as it is.
QString DecodeCalcData(const QString& stored);
