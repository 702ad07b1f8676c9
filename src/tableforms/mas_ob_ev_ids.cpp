/*
 * Turns the places of an array into identifiers that formulas can use. MasObToEvIds walks the
 * array once and gives each place of a simple type a TEvIdMesto with the place's value or an empty
 * one; PrtMasObToEvIds only builds the type mask for it. An identifier still unfilled when a
 * formula calculates it asks the user, and the answer stays in the identifier, not in the place.
 */
#include "tableforms/mas_ob_ev_ids.h"

#include "common/prompts.h"
#include "commondb/input_param.h"
#include "tableforms/mesto.h"
#include "tableforms/places_messages.h"

namespace {

// The kind of the one-value input for a value type.
int InputKindOf(TValueType type)
{
    switch (type) {
    case vtInteger: return 0;
    case vtNumber: return 1;
    case vtDate: return 3;
    case vtLogical: return 4;
    default: return 2;
    }
}

bool SimpleType(TValueType type)
{
    // Whole type words are compared, so a type with a special bit set, such as that of a hidden
    // place, does not pass.
    return type == vtNumber || type == vtString || type == vtDate || type == vtLogical || type == vtInteger;
}

}  // namespace

TEvIdMesto::TEvIdMesto(const QString& latinName, const QString& localName, const TMValue& value, QString caption,
                       TEvGroup group)
    : TEvIdConst(latinName, localName, Number_Value(value), std::move(caption), std::move(group)), value_(value)
{
}

Calc_Value TEvIdMesto::Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator)
{
    // An accepted, filled answer is not asked for again. After a cancel the base class calculates
    // with what it has, and the next call asks anew.
    if (!value_.Filled()) {
        TMValue asked = value_;
        const QString prompt = Group().Caption + u'/' + Caption();
        if (InputParamValue(PlaceMessage(PlaceText::EnterValue), prompt, asked, nullptr, QString(), QString(),
                            QString(), 0, InputKindOf(value_.Type())) == mrOk) {
            value_ = asked;
            // The base class calculates from its own copy, so both copies must change together.
            SetValue(Number_Value(value_));
        }
    }
    return TEvIdConst::Calc(args, depth, evaluator);
}

std::unique_ptr<TEvIdsBF> MasObToEvIds(TMasOb& array, bool withValues, unsigned typeMask, bool filterByType,
                                      bool aliasNames, bool noUnderscore)
{
    auto ids = std::make_unique<TEvIdsBF>(QString(), QString());
    const int saved = array.GetPos();
    auto* print = dynamic_cast<TPrtMasob*>(&array);
    const TTblInfo* printInfo = print && aliasNames && !print->PrtAlias.trimmed().isEmpty() ? array.GetTblInfo() : nullptr;
    // The places come group by group: a group's caption is looked up once for its run.
    QString lastGroup, lastCaption;
    // Needed because lastGroup starts empty: a first place with a blank group would otherwise look
    // like a continued run and skip the look-up.
    bool groupLooked = false;
    array.First(QString());
    while (TMesto* place = array.Next(QString())) {
        const TValueType type = place->Value.Type();
        if (!SimpleType(type)) continue;
        if (filterByType && !(ValueTypeMask(type) & typeMask)) continue;
        QString latin, local, groupCaption;
        if (printInfo) {
            const QString prefix = noUnderscore ? QString() : QStringLiteral("_");
            // With PrtAlias ORD and field Sum the names are _ORD@Sum and _ORD.Sum, or the same
            // without the underscore.
            latin = prefix + print->PrtAlias + u'@' + place->FieldName;
            local = prefix + print->PrtAlias + u'.' + place->FieldName;
            groupCaption = printInfo->Caption;
        } else {
            latin = place->FullName();
            // Without a formula name the local name is the full name itself (already upper case).
            local = place->FormulaName.trimmed().isEmpty() ? latin : place->Names().FullName().toUpper();
            if (!groupLooked || place->Group != lastGroup) {
                // Saved so that the group look-up cannot disturb the running walk.
                const int pos = array.GetPos();
                const TMGroup* group = array.FindGroup(place->Group);
                lastCaption = group ? group->Description : QString();
                array.SetPos(pos);
                lastGroup = place->Group;
                groupLooked = true;
            }
            groupCaption = lastCaption;
        }
        // Without values each identifier starts as an empty value of the place's type, which makes
        // Calc ask for it.
        TMValue value;
        if (withValues)
            value = place->Value;
        else
            value.EmptyOfType(type);
        ids->AddId(std::make_unique<TEvIdMesto>(latin, local, value, place->Caption,
                                                TEvGroup(TEvGroup::Other, groupCaption)));
    }
    array.SetPos(saved);
    return ids;
}

std::unique_ptr<TEvIdsBF> PrtMasObToEvIds(TPrtMasob& array, std::initializer_list<TValueType> types, bool withValues,
                                         bool aliasNames, bool noUnderscore)
{
    // An empty list leaves the mask 0, and since filtering is on, no place passes.
    unsigned mask = 0;
    for (TValueType type : types) mask |= ValueTypeMask(type);
    return MasObToEvIds(array, withValues, mask, true, aliasNames, noUnderscore);
}

void MValueFromField(TMValue& value, TField* field) { value.FromField(field); }

TMValue CopyMValue(TMValue& value) { return value.ChangeType(value.Type()); }
