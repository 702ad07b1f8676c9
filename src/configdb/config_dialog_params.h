#pragma once
// The package settings that the "Конфигурация" dialog edits: six arrays of parameter records,
// one per group of its pages, and the table forms offered for caching, read once from the
// program's data file and registered with the parameter database at start-up; with the two
// accessors through which other subsystems read some of them.

#include "formula/descript.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class TConfigDB;

// The groups in their registration and saving order.
enum class TConfigGroup : int { Init, Control, Print, Defaults, Author, Dialog };
inline constexpr int kConfigGroups = 6;

// One table form offered for caching; an empty caption shows the form's own title.
struct TCacheForm {
    QString Alias;
    QString Caption;
    quint8 Async = 0;  // the form also gets an asynchronous-loading switch
};

class TConfigParams {
public:
    // Parses the data file's text; a damaged line raises, naming the file and the line.
    TConfigParams(const QString& text, const QString& fileName);
    TConfigParams(const TConfigParams&) = delete;
    TConfigParams& operator=(const TConfigParams&) = delete;

    TDescript* Array(TConfigGroup group) { return arrays_[size_t(group)].data(); }
    int Count(TConfigGroup group) const { return int(arrays_[size_t(group)].size()); }
    // The group's record of the key, compared exactly; null when it has none.
    TDescript* Find(TConfigGroup group, const QString& key);
    const std::vector<TCacheForm>& CacheForms() const { return cacheForms_; }

    // The six arrays in their order, once per database.
    void Register(TConfigDB& db);

private:
    // Built once and never grown: the parameter database keeps the records' addresses.
    std::array<std::vector<TDescript>, kConfigGroups> arrays_;
    std::vector<TCacheForm> cacheForms_;
};

// The program's settings from its data file, made on first use.
TConfigParams& PackageConfigParams();
// Installs another (a test's) and returns the one it replaces; nullptr restores the program's.
TConfigParams* SetPackageConfigParams(TConfigParams* params);
const std::vector<TCacheForm>& PackageCacheForms();

// The table-form cache configuration's AddForm, installed by the work that keeps local copies
// of table forms; the forms are offered to it at registration, and it adds an alias once.
using TCacheFormAdder = std::function<void(const TCacheForm& form)>;
TCacheFormAdder SetCacheFormAdder(TCacheFormAdder adder);

// Start-up: the six arrays registered with the program's parameter database, then the cache
// forms offered to the cache configuration.
void RegisterConfigParams();

// How documents of a settlements kind (1 demand, 2 payment, 3 shipment, 4 both a demand and a
// shipment) may be edited once in the settlements journal: cfg_OplatEdit, or its first mode
// plus 12 when cfg_OplatDoks marks the kind as not to be corrected.
int GetOplatEditMode(int kind);
// Whether a setting of the first group is on: a boolean by its value, any other unless its
// text is "0". Keys compare exactly; a key of no record of the group is off.
bool IsInitSettingOn(const QString& key);
// The whole-number value of a setting of the dialog's own page ("Диалог"); `fallback` for a key
// of no record of the group.
int GetDialogSetting(const QString& key, int fallback = 0);
