#pragma once
// GetValName: names of a currency from the currency reference, reached through a source that
// the currency-details unit registers at start-up. Without one every name is "???".

#include <QString>

class CurrencyNameSource {
public:
    virtual ~CurrencyNameSource() = default;
    // The stored text of the index (< 0 the name, 0 the designation, 1..12 the unit and
    // fraction names, 99 the gender letter) and the currency's rounding digits (0 when it is
    // not found); empty when the reference has none. A blank code arrives as it was given,
    // but with index 0 as "РУБ".
    virtual QString ValName(const QString& code, int kind, int& digits) = 0;
};

// Installs the source (not owned) and returns the one it replaces; nullptr removes it.
CurrencyNameSource* SetCurrencyNameSource(CurrencyNameSource* source);

// The text of the kind; a blank code with a kind below 0 gives the empty text, with kind 0 it
// means "РУБ". A blank result becomes the code (useCode) or "???", blank-filled and cut to four
// characters. `digits`, when given, takes the currency's rounding digits (0 when not found).
QString GetValName(const QString& code, int kind, bool useCode = false, int* digits = nullptr);
