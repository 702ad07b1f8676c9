/*
 * Offers the fields of a data set to formulas as identifiers named by alias and field. The
 * constructor wraps each field in an identifier that reads it when calculated; the identifiers can
 * then be looked up by name or walked in the order they were added.
 */
#include "tables/xtable_field_ids.h"

#include "common/mvalue.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace {

// A type without a case here counts as a number, so a new type that is not numeric needs its own
// case.
quint8 FormulaType(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftMemo: return evtString;
    case ftDate:
    case ftTime:
    case ftDateTime: return evtDate;
    case ftBoolean: return evtLogical;
    case ftBlob:
    case ftBytes:
    case ftUnknown: return evtNone;
    default: return evtNumber;
    }
}

// Reads the field at each calculation, so that one compiled formula serves every record.
class TXFieldId final : public TEvId {
public:
    TXFieldId(const QString& name, TField& field) : name_(name), field_(field) {}

    TEvSId LocalName() const override { return name_; }
    TEvSId LatinName() const override { return name_; }
    QString Caption() const override { return field_.DisplayLabel(); }
    TEvGroup Group() const override { return TEvGroup(TEvGroup::Other); }
    int ArgCount() const override { return 0; }
    void AddArg(const TEvCallArg&) override {}
    TEvCallArg Arg(int) const override { return {}; }
    Calc_Value Calc(TEvCallArgs&, int, TEvaluate*) override
    {
        return Calc_Value(Number_Value(TMValue(&field_)));
    }
    quint8 ResultType() const override { return FormulaType(field_.DataType()); }

private:
    QString name_;
    // A reference, not a copy: the field must outlive this identifier.
    TField& field_;
};

}  // namespace

TXTableFieldIds::TXTableFieldIds(const QString& alias, TDataSet& dataSet) : TEvIds(QString(), QString())
{
    const QString prefix = alias + QLatin1Char('.');
    for (int i = 0; i < dataSet.Fields().Count(); ++i) {
        // Alias "T" and field "A" give "T.A".
        TField& f = dataSet.Fields()[i];
        AddId(std::make_unique<TXFieldId>(prefix + f.FieldName(), f));
    }
}

void TXTableFieldIds::OnAddId(std::unique_ptr<TEvId> id)
{
    // The map entry is made before the move, which leaves the pointer empty.
    byName_.emplace(id->LatinName().Text(), id.get());
    ids_.push_back(std::move(id));
}

// The position is a member, so a second walk started inside a first one disturbs it.
TEvId* TXTableFieldIds::First()
{
    walk_ = 0;
    return Next();
}

TEvId* TXTableFieldIds::Next() { return walk_ < ids_.size() ? ids_[walk_++].get() : nullptr; }

TEvId* TXTableFieldIds::Lookup(const TEvSId& key)
{
    const auto it = byName_.find(key.Text());
    return it == byName_.end() ? nullptr : it->second;
}
