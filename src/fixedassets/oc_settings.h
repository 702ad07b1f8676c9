#pragma once
// The fixed-asset module's settings: six arrays of cfg_OC parameter records, each a run of
// groups closed by a record with an empty key, registered with the parameter database at
// start-up, and the look-up of a first-array value by key.

#include "formula/descript.h"

#include <QString>

#include <array>
#include <vector>

class TConfigDB;

// Keys the module's code reads by name.
namespace OCKey {
inline constexpr char16_t Perd[] = u"cfg_OCperd";
inline constexpr char16_t PerClose[] = u"cfg_OCperClose";
inline constexpr char16_t TRoundAm[] = u"cfg_OCTRoundAm";
inline constexpr char16_t TRoundAv[] = u"cfg_OCTRoundAv";
inline constexpr char16_t TRoundNal[] = u"cfg_OCTRoundNal";
inline constexpr char16_t TPred[] = u"cfg_OCTPred";
inline constexpr char16_t SpRound[] = u"cfg_OCSpRound";
}  // namespace OCKey

class TOCSettings {
public:
    static constexpr int kArrays = 6;

    // Builds the six arrays from the module's table of settings.
    TOCSettings();
    // The arrays go in the order 6 to 1.
    ~TOCSettings();
    TOCSettings(const TOCSettings&) = delete;
    TOCSettings& operator=(const TOCSettings&) = delete;

    // Array 1..6: its first record and its size, end-of-group records included.
    TDescript* Array(int number);
    int Count(int number) const;
    // The first record of the key in the array, compared exactly; null when it has none.
    TDescript* Find(int number, const QString& key);

    // Every array whole, in the order 1 to 6.
    void Register(TConfigDB& db);

    // The value text of a first-array parameter; the array is read whole on the first call
    // only, later calls use the records as writes and re-reads keep them.
    QString CfgOCValue(const QString& key);

private:
    // Each array is built once and never grows: the parameter database keeps its addresses.
    std::array<std::vector<TDescript>, kArrays> arrays_;
    bool firstArrayRead_ = false;
};

// The program's settings, made on first use.
TOCSettings& GetOCSettings();
// Installs another (a test's) and returns the one it replaces; nullptr restores the program's.
TOCSettings* SetOCSettings(TOCSettings* settings);

// Registers the program's six arrays with the program's parameter database.
void RegisterOCSettings();

// Reads the records from `first` up to and including the first one with an empty key in one
// batch: one group of an array.
void ReadCfgDescripts(TDescript* first);

// The value text of a first-array parameter of the program's settings; empty for a key the
// array does not hold (keys compare with letter case).
QString CfgOCValue(const QString& key);
