#pragma once
// TTfCacheConfig: which table forms may be shown on a local temporary copy of their table,
// kept per form in the parameter database ("tmp_" + alias: -1 automatic, 0 never, above 0
// always; "thr_" + alias: not 0 loads the copy in the background), and the answer for one
// form: 0 shown normally, 1 on a local copy, 2 on a copy loaded in the background.

#include "configdb/config_dialog_params.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TDescObj;
class TTblInfo;
class TTfCom;

// Table-form aliases with their owned parameter descriptors, found without regard to case.
class TConfigDescList {
public:
    int Count() const { return int(items_.size()); }
    const QString& Alias(int index) const { return items_.at(size_t(index)).first; }
    TDescObj* Object(int index) const { return items_.at(size_t(index)).second.get(); }
    int IndexOf(const QString& alias) const;
    void Add(const QString& alias, std::unique_ptr<TDescObj> descriptor);

private:
    std::vector<std::pair<QString, std::unique_ptr<TDescObj>>> items_;
};

class TTfCacheConfig {
public:
    TTfCacheConfig();
    ~TTfCacheConfig();
    TTfCacheConfig(const TTfCacheConfig&) = delete;
    TTfCacheConfig& operator=(const TTfCacheConfig&) = delete;

    // The parameter of a form: the prefix and the first 11 characters of its alias, upper case.
    static QString ParamName(const QString& prefix, const QString& alias);
    // Adds the form's descriptors unless its alias has them already.
    void Register(const TCacheForm& form);
    // Registers every alias named in "kfg_Ree_All" (";"-separated); a failure is shown. Quiet,
    // an installation that does not declare the parameter simply has no such forms.
    void LoadRegisters(bool quiet = false);
    // 0, 1 or 2 for the form of that alias; `info` is its table's description, or null to
    // take it from the form's description.
    int Apply(const QString& alias, const TTblInfo* info);
    int ApplyToForm(TTfCom& com);

    const TConfigDescList& TmpList() const { return tmp_; }
    const TConfigDescList& ThrList() const { return thr_; }

private:
    TConfigDescList tmp_;
    TConfigDescList thr_;
};

// The one configuration of the run.
TTfCacheConfig& GetTfCacheConfig();
// Lets the "Конфигурация" dialog's own forms register here at its start-up.
void InstallTfCacheConfig();
