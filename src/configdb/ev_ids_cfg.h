#pragma once
// Configuration parameters in formulas: identifiers whose values are read once and kept until
// an evaluator begins its first compilation, their set, and c_cfg, n_cfg, d_cfg and b_cfg,
// with which a formula reads any parameter of the parameter database by name.
//
// The kept values are shared by every evaluator that holds the set and are not locked: they
// are read, calculated and reset on the user-interface thread only. A background thread may
// list the identifiers (the formula constructor does) but never calculates them and never
// compiles with an evaluator that holds them.

#include "common/mdate.h"
#include "common/mvalue.h"
#include "common/tlist.h"
#include "formula/ev_ids.h"

#include <QString>

#include <vector>

class TEvIdCfg : public TEvIdMem {
public:
    struct TCfgItem {
        QString Key;
        TMValue Value;
    };

    // The kept values of one identifier, one per key.
    class TCfgList : public TTList<TCfgItem> {
    public:
        TCfgList() : TTList<TCfgItem>(true) {}
        // The first item whose key equals `key` exactly (letter case counts); -1 when none.
        int IndexOfKey(const QString& key) const;
    };

    using TEvIdMem::TEvIdMem;

    // The value kept under the call's key, or the calculation function's value, then kept.
    // A failed calculation keeps nothing.
    Calc_Value Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator) override;

    // A parameter reader takes the parameter's name as its argument and keeps one value per
    // name: exactly one character before "_CFG" in its Latin or "_КФГ" in its local name.
    bool IsParamReader() const;
    const TCfgList& Cache() const { return cache_; }
    void ClearCache() { cache_.Clear(); }

private:
    QString KeyOf(const TEvCallArgs& args) const;

    TCfgList cache_;
};

// A set whose reset, at the start of any evaluator's first compilation, drops the values its
// TEvIdCfg identifiers keep.
class TEvIdsCfg : public TEvIdsBF {
public:
    using TEvIdsBF::TEvIdsBF;
    void Reset() override;

protected:
    void OnAddId(std::unique_ptr<TEvId> id) override;

private:
    std::vector<TEvIdCfg*> cfgIds_;
};

// The current value of a parameter of the parameter database by its code. A code known
// neither to the units' definitions nor to the parameter table raises the database's message.
QString CfgStr(const QString& name);
double CfgNum(const QString& name);
TMDate CfgDate(const QString& name);
bool CfgBool(const QString& name);
int CfgInt(const QString& name);

// Registers the hidden set of c_cfg, n_cfg, d_cfg and b_cfg (с_кфг, ч_кфг, д_кфг, л_кфг) for
// every evaluator made afterwards; runs at program start, once.
void RegisterCfgFunctions();
