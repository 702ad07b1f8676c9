#pragma once
// Helpers of the report row store (the store itself is TXReport's, see xreport.h): the width
// rule of a cell text and the UTF-8 form its texts are kept in.

#include <QStringView>

#include <cstdint>

// The widest line of a text in characters, as TextCharExtent counts it, without allocating.
int ReportTextCharExtent(QStringView text);

// Writes the text as UTF-8 (at most 3 bytes per UTF-16 unit); the number of bytes written.
int EncodeUtf8(QStringView text, std::uint8_t* out);
// The same, measuring the text by the width rule on the way.
int EncodeUtf8Measured(QStringView text, std::uint8_t* out, int& extent);
