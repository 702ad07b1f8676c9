/*
 * Hands the formula layer's dialogs to the table layer as two callbacks; both pass a null first
 * argument, and the type set goes on by address.
 */
#include "tables/forms/tbl_expr_builder.h"

#include "formula/forms/expr_builder.h"
#include "tables/tbl_info.h"

void InstallExprBuilder()
{
    SetExprBuilder([](TEvaluate& evaluator, int resultType, const QString& caption) {
        return ShowExprBuilderEx(nullptr, evaluator, resultType, caption);
    });
    SetExprBuilderForTypes([](TEvaluate& evaluator, const TExprArgTypes& types, int resultType) {
        return ShowExprBuilderForTypesEx(nullptr, evaluator, &types, resultType);
    });
}
