#pragma once
// Numbers passed on as FloatToStr writes them and StrToFloat reads them back, without the text.

// The number StrToFloat reads back from FloatToStr's text of value: false where that text is
// not read back (an infinity or NaN, a value rounded out of range).
bool TryFloatTextValue(double value, double& read);
