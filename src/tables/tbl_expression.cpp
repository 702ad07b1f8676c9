// Checking a formula of the formula language against table descriptions.

#include "common/message_boxes.h"
#include "formula/evaluate.h"
#include "formula/expr_arg_types.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"
#include "tables/ev_ids_db.h"

#include "common/app_exception.h"

#include <functional>
#include <memory>

namespace {

// The formula constructor, installed by the formula language's windows; without one there
// is nothing to edit in.
std::function<bool(TEvaluate&, int, const QString&)>& ExprBuilder()
{
    static std::function<bool(TEvaluate&, int, const QString&)> builder;
    return builder;
}

std::function<bool(TEvaluate&, const TExprArgTypes&, int)>& ExprBuilderForTypes()
{
    static std::function<bool(TEvaluate&, const TExprArgTypes&, int)> builder;
    return builder;
}

// Temporary tables of the descriptions with their fields, never opened, each named to the
// evaluator by a set of its own: FIELD reads the own table's fields first, ALIAS.FIELD either.
struct ExprTables {
    ExprTables(TEvaluate& ev, const TTblInfo* own, const TTblInfo* second)
    {
        const TTblInfo* infos[2] = {own, second};
        for (int i = 0; i < 2; ++i) {
            if (!infos[i]) continue;
            tables[i] = std::make_unique<TXTable>();
            tables[i]->SetTblInfo(*infos[i]);
            infos[i]->CreateFields(*tables[i]);
            ev.AddIds(new TEvIdsDB(tables[i].get(), QString()), true, true);
        }
    }
    std::unique_ptr<TXTable> tables[2];
};

}  // namespace

void SetExprBuilder(std::function<bool(TEvaluate&, int, const QString&)> builder)
{
    ExprBuilder() = std::move(builder);
}

bool ShowExprBuilder(TEvaluate& evaluator, int resultKind, const QString& caption)
{
    return ExprBuilder() && ExprBuilder()(evaluator, resultKind, caption);
}

void SetExprBuilderForTypes(std::function<bool(TEvaluate&, const TExprArgTypes&, int)> builder)
{
    ExprBuilderForTypes() = std::move(builder);
}

bool ShowExprBuilderForTypes(TEvaluate& evaluator, const TExprArgTypes* types, int resultKind)
{
    TExprArgTypes any;
    return ExprBuilderForTypes() && ExprBuilderForTypes()(evaluator, types ? *types : any, resultKind);
}

bool TTblInfo::EditExpression(QString& formula, int& resultKind, bool withOwnFields,
                              const TTblInfo* second) const
{
    try {
        TEvaluate ev(formula, TEvaluate::efDottedNames, true);
        ExprTables tables(ev, withOwnFields ? this : nullptr, second);
        if (!ExprBuilder() || !ExprBuilder()(ev, resultKind, QString())) return false;
        formula = ev.GetText();
        resultKind = ev.Result.Type;
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

bool TTblInfo::CheckExpression(const QString& formula, int* resultKind, bool withOwnFields,
                               const TTblInfo* second, QString* errorText) const
{
    TEvaluate ev(formula, TEvaluate::efDottedNames, true);
    // The tables are never opened: their fields exist and are empty, so the formula sees
    // the kinds of the fields and no record.
    ExprTables tables(ev, withOwnFields ? this : nullptr, second);
    auto fail = [&](const EEvExcept& e) {
        const QString text = TblTextOf(TblText::ExprMessage) + e.Message() + TblTextOf(TblText::ExprPosition) +
                             QString::number(e.Position);
        if (errorText)
            *errorText = text;
        else
            ErrorBox(TblTextOf(TblText::ExprErrorCaption), text, false);
        return false;
    };
    // Names and syntax first: what fails there is the formula's own fault.
    ev.Flags |= TEvaluate::efSyntaxOnly;
    try {
        ev.Calc();
    } catch (const EEvExcept& e) {
        return fail(e);
    }
    const quint8 compiledKind = ev.Result.Type;
    ev.Flags &= ~quint32(TEvaluate::efSyntaxOnly);
    try {
        ev.Calc();
    } catch (const EEvExcept& e) {
        // A formula that fails only on the empty record (a division by an empty field) is
        // sound when its kind is known without a value.
        if (compiledKind > evtLogical) return fail(e);
        ev.Result.Type = compiledKind;
    }
    if (resultKind) *resultKind = ev.Result.Type;
    return true;
}
