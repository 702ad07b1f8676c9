/*
 * Turns a call into a fresh compilation of the stored text in an evaluator built for that call,
 * then hands back its result or throws its error.
 */
#include "formula/ev_id_fml.h"

#include "formula/ev_id_const.h"
#include "formula/evaluate.h"

std::unique_ptr<TEvIdsBF> MakeArgumentIds(const TEvCallArgs& args)
{
    if (args.Count() == 0) return nullptr;
    const QString caption = QString::fromUtf16(kEvArgumentsCaption);
    auto ids = std::make_unique<TEvIdsBF>(caption, caption);
    for (int n = 1; n <= args.Count(); ++n) {
        // Names count from 1 and arguments from 0, so @1 holds args.Arg(0).
        const QString name = u'@' + QString::number(n);
        ids->AddId(std::make_unique<TEvIdConst>(name, name, args.Arg(n - 1), QString(), TEvGroup()));
    }
    return ids;
}

TEvIdMemFml::TEvIdMemFml(const QString& latinName, const QString& localName, quint8 resultType,
                         QString formula, QString caption, TEvGroup group)
    : TEvIdDescribed(latinName, localName, resultType, std::move(caption), std::move(group)),
      formula_(std::move(formula))
{
}

Calc_Value TEvIdMemFml::Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator)
{
    TEvaluate nested(depth);
    // If the caller's argument set came along, a formula called without arguments would still
    // resolve @1 to the caller's value.
    if (evaluator) nested.CopyIdsExcept(*evaluator, QString::fromUtf16(kEvArgumentsCaption));
    if (std::unique_ptr<TEvIdsBF> arguments = MakeArgumentIds(args))
        nested.AddIds(arguments.release(), true, true);
    const TEvError error = nested.Compile(formula_);
    if (error.Code) throw error;
    return Calc_Value(nested.Result, kNoWidthHint);
}
