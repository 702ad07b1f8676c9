#pragma once
// TEvConstMan: named constants of report formulas attached to one evaluator: the report
// parameters, query parameters, the report constants of texts, the "REPCOLS." column values
// and the totals, made from tables of descriptions and kept by identifier so that formation
// can set their values row by row; it also attaches a data set's fields and the common places
// as identifiers of the same evaluator.

#include "common/mvalue.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class TDataSet;
class TEvId;
class TEvIdConst;
class TEvIds;
class TEvIdsBF;
class TEvIdsDB;
class TEvaluate;
class TMasOb;
class TXTable;

// One constant to make: identifier, second name, type (0 number, 1 string, 2 date, 3 logical,
// 8 integer; other types keep the default text as a string), default text, caption.
struct TEvConstDesc {
    QString Id;
    QString Name;
    quint8 Type = 1;
    QString Default;
    QString Caption;
};

class TEvCons {
public:
    TEvCons(const TEvConstDesc& desc, const QString& groupCaption);
    TMValue GetValue() const;
    void SetValue(const TMValue& value);
    // The identifier, owned by the manager's constant set once added.
    TEvIdConst* Id = nullptr;
    std::unique_ptr<TEvIdConst> Pending;  // until the set takes it
};

// The places of a common-places array as an identifier set; installed by the screen forms.
using TPlacesToIdsHook = std::function<std::unique_ptr<TEvIdsBF>(TMasOb& array)>;
void SetPlacesToIdsHook(TPlacesToIdsHook hook);

class TEvConstMan {
public:
    TEvConstMan();
    TEvConstMan(TEvaluate* evaluator, bool ownsSets);
    ~TEvConstMan();
    TEvConstMan(const TEvConstMan&) = delete;
    TEvConstMan& operator=(const TEvConstMan&) = delete;

    // Attaches an evaluator to a manager made before it (its sets are added then).
    void SetEvaluator(TEvaluate* evaluator);
    TEvaluate* Evaluator() const { return evaluator_; }

    // Identifiers already held (letter case ignored) are skipped.
    void AddConsts(const TEvConstDesc* descs, int count, const QString& groupCaption);
    // False when there is no constant of that identifier.
    bool SetConst(const QString& id, const TMValue& value);
    // The number 0 when there is none.
    TMValue GetConst(const QString& id) const;
    bool HasConst(const QString& id) const;
    void AddId(std::unique_ptr<TEvId> id);
    // The data set's fields under the alias without its group; null: nothing.
    void AddDataSet(TDataSet* dataSet, const QString& queryAlias);
    void AddFields(TXTable* table);
    void SetPlaces(TMasOb* array);
    bool OwnsSets() const { return ownsSets_; }

private:
    TEvIdsBF& ConstSet();
    TEvIdsDB& FieldSet();
    void Attach(TEvIds* ids);

    std::map<QString, std::unique_ptr<TEvCons>> consts_;  // by upper-case identifier
    bool ownsSets_ = false;
    TEvIdsBF* constSet_ = nullptr;
    TEvIdsBF* placesSet_ = nullptr;
    TEvIdsDB* fieldSet_ = nullptr;
    // Sets made before an evaluator was attached, or owned by the manager.
    std::unique_ptr<TEvIdsBF> ownConst_;
    std::unique_ptr<TEvIdsBF> ownPlaces_;
    std::unique_ptr<TEvIdsDB> ownFields_;
    TEvaluate* evaluator_ = nullptr;
};

// The conversion box's texts.
namespace ConstText {
inline constexpr char16_t ConversionCaption[] = u"Ошибка преобразования";
inline constexpr char16_t ConversionText[] = u"Ошибка при обработке параметров отчёта. Сообщение:\n";
}  // namespace ConstText
