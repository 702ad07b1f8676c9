#pragma once
// GetValName: names of a currency from the currency reference, reached through a source that
// the currency-details unit registers at start-up. Without one every name is "???".

#include <QString>

class CurrencyNameSource {
public:
    virtual ~CurrencyNameSource() = default;
    // The stored text of the kind (0 name, 1..12 the unit and fraction names, 99 the gender
    // letter); empty when the reference has none.
    virtual QString ValName(const QString& code, int kind) = 0;
};

// Installs the source (not owned) and returns the one it replaces; nullptr removes it.
CurrencyNameSource* SetCurrencyNameSource(CurrencyNameSource* source);

// The text of the kind; a blank result becomes the code (useCode) or "???", padded with
// blanks to four characters. An empty code with kind 0 means "РУБ".
QString GetValName(const QString& code, int kind, bool useCode = false);
