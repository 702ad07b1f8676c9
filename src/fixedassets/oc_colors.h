#pragma once
// The colours of the asset grids: the background of rouble and currency sum cells and the
// font of rows of written-off, conserved and revaluation records, from five settings of the
// module. Colours are the stored values (red in the low byte); the grids convert them where
// they paint. The settings are read once and again after each change, never per cell.

#include <QString>

#include <array>
#include <functional>

class TDataSet;
class TField;
class TTfCom;

// The five settings, in the order the colour dialog writes them.
enum class TOCColor : int { Currency, Rouble, Conserved, WrittenOff, Revaluation };
inline constexpr int kOCColorCount = 5;
inline constexpr std::array<const char16_t*, kOCColorCount> kOCColorKeys = {
    u"cfg_OCBSColor", u"cfg_OCBSOColor", u"cfg_OCFCColor", u"cfg_OCFSColor", u"cfg_OCFPColor"};

// A setting's text as a colour: not empty after trimming and digits only; else no colour.
bool ParseOCColor(const QString& text, quint32& value);
// The stored form: the number right-aligned in ten characters (ten asterisks when longer).
QString FormatOCColor(quint32 value);

struct TOCColorSet {
    std::array<bool, kOCColorCount> Set{};
    std::array<quint32, kOCColorCount> Value{};
    bool Has(TOCColor c) const { return Set[size_t(c)]; }
    quint32 Of(TOCColor c) const { return Value[size_t(c)]; }
};
// The colours as last read (read on first use).
const TOCColorSet& OCColors();
// Reads the five settings again from the parameter database.
void ReloadOCColors();
// Lets the next use read them (a test's settings go with the test).
void ForgetOCColors();
// Takes the five texts as the settings' values, in the order of kOCColorKeys.
void SetOCColorTexts(const std::array<QString, kOCColorCount>& texts);

// The providers: each sets `color` and answers true when the cell or row is coloured, and
// leaves it alone otherwise; an error leaves it alone too.
bool OCSumColumnColor(const TField& field, quint32& color);
bool OCRowStateColor(const TField& field, quint32& color);
// Whether the movement of the current row (CONS 2) falls in a conservation: the last earlier
// movement of its card, by date and then ID, that set CONS to 0 or 1 set it to 1. The card's
// movements are read once and kept until ForgetOCConservation for the table.
bool IsConservedAtMove(const TField& field);
void ForgetOCConservation(const TDataSet* table = nullptr);

// What puts the providers on the grid of a table form (the windows install it); the
// register's form creation calls it for the asset tables.
using TOCGridColorsInstaller = std::function<void(TTfCom& com, bool rowColours)>;
void SetOCGridColorsInstaller(TOCGridColorsInstaller installer);
// The providers on the form's grid when its table is one of the asset tables that are coloured.
void InstallOCGridColors(TTfCom& com);
