#pragma once
// TExprParser: a filter text of a data set read as a tree whose every node knows the range of
// its token in the text, for callers that rewrite filter texts in place (qualified field
// names, formulas made from filters). It is a view over the data layer's filter parser: the
// same grammar, the same checks against the data set's fields, the same error texts.

#include "platform/db/filter_expr.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TDataSet;

enum TExprNodeKind { enField = 0, enConst = 1, enOperator = 2 };

// Operator codes of operator nodes.
namespace ExprOp {
inline constexpr int Eq = 3, Ne = 4, Gt = 5, Lt = 6, Ge = 7, Le = 8, Not = 9, And = 10, Or = 11;
}

struct TExprNode {
    TExprNode* next = nullptr;  // the node made before this one
    TExprNodeKind kind = enField;
    quint8 partial = 0;
    int op = 0;
    QVariant value;  // the field name, the constant's text, or null for NULL
    TExprNode* left = nullptr;
    TExprNode* right = nullptr;
    // 1-based and inclusive: a literal with its quotes, a bracketed name with both brackets,
    // an operator node its operator's token.
    int first = 0;
    int last = 0;
};

class TExprParser {
public:
    // Parses the whole text; with a data set whose fields stand, the names and constants are
    // checked against them. Raises EFilterError.
    TExprParser(const TDataSet* dataSet, TFilterOptions options, const QString& text);

    const QString& Text() const { return expr_.Text(); }
    // The newest node, the head of the chain; null for an empty text.
    TExprNode* Nodes() const { return head_; }
    // The node of the whole expression; null for an empty text.
    TExprNode* Root() const { return root_; }
    const TFilterExpr& Expr() const { return expr_; }

    // The value kind of a data set's field for the filter checks; false when it has none.
    static bool FieldType(const TDataSet& dataSet, const QString& name, TVarType& type);

private:
    TExprNode* Make();
    TExprNode* Build(int index);
    // The field's range widened over its brackets.
    void FieldRange(const TFilterNode& node, int& first, int& last) const;

    TFilterExpr expr_;
    std::vector<std::unique_ptr<TExprNode>> nodes_;
    TExprNode* head_ = nullptr;
    TExprNode* root_ = nullptr;
};
