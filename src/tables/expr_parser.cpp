/*
 * Turns a parsed filter into a tree of field, constant and operator nodes that also hang in one
 * list, newest first. The constructor checks names and types against the data set, then Build
 * walks the filter recursively and takes every node from Make, while the parser owns them all.
 * Each node keeps its range in the text, so a caller can replace field names in place.
 */
#include "tables/expr_parser.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace {

int OperatorCode(TFilterOp op)
{
    switch (op) {
    case TFilterOp::Eq: return ExprOp::Eq;
    case TFilterOp::Ne: return ExprOp::Ne;
    case TFilterOp::Gt: return ExprOp::Gt;
    case TFilterOp::Lt: return ExprOp::Lt;
    case TFilterOp::Ge: return ExprOp::Ge;
    case TFilterOp::Le: return ExprOp::Le;
    }
    return 0;
}

}  // namespace

// A calculated field counts as varError whatever its data type, since that test comes first; false
// means no such field.
bool TExprParser::FieldType(const TDataSet& dataSet, const QString& name, TVarType& type)
{
    const TField* f = dataSet.FindField(name);
    if (!f) return false;
    const TFieldType t = f->DataType();
    if (f->Calculated())
        type = varError;
    else if (t == ftString || t == ftMemo)
        type = varString;
    else if (t == ftBoolean)
        type = varBoolean;
    else if (t == ftDate || t == ftTime || t == ftDateTime)
        type = varDate;
    else if (IsNumericType(t))
        type = varDouble;
    else
        type = varError;
    return true;
}

TExprParser::TExprParser(const TDataSet* dataSet, TFilterOptions options, const QString& text) : expr_(text, options)
{
    // Without a data set, or with one that has no fields, names and types go unchecked.
    if (dataSet && dataSet->Fields().Count() > 0)
        expr_.Check([dataSet](const QString& name, TVarType& type) { return FieldType(*dataSet, name, type); });
    if (!expr_.IsEmpty()) root_ = Build(expr_.Root());
}

TExprNode* TExprParser::Make()
{
    // Nodes are allocated one by one, so pointers to them stay valid as the vector grows.
    nodes_.push_back(std::make_unique<TExprNode>());
    TExprNode* node = nodes_.back().get();
    node->next = head_;
    head_ = node;
    return node;
}

// Positions count from 1 and the last is included. In "[Sum] = 5" the name is 2 to 4; brackets
// stand at both sides, so the range becomes 1 to 5.
void TExprParser::FieldRange(const TFilterNode& node, int& first, int& last) const
{
    const QString& text = expr_.Text();
    first = node.fieldFirst;
    last = node.fieldLast;
    // The data layer keeps a bracketed name without its brackets; a caller replacing the
    // name must replace them too.
    if (first >= 2 && text[first - 2] == u'[' && last < text.size() && text[last] == u']') {
        --first;
        ++last;
    }
}

// Children before their parent, the left operand first, so the newest node is the root.
TExprNode* TExprParser::Build(int index)
{
    const TFilterNode& n = expr_.Nodes().at(size_t(index));
    switch (n.kind) {
    case TFilterNodeKind::Not: {
        TExprNode* operand = Build(n.left);
        TExprNode* node = Make();
        node->kind = enOperator;
        node->op = ExprOp::Not;
        node->left = operand;
        node->first = n.first;
        node->last = n.last;
        return node;
    }
    case TFilterNodeKind::And:
    case TFilterNodeKind::Or: {
        TExprNode* left = Build(n.left);
        TExprNode* right = Build(n.right);
        TExprNode* node = Make();
        node->kind = enOperator;
        node->op = n.kind == TFilterNodeKind::And ? ExprOp::And : ExprOp::Or;
        node->left = left;
        node->right = right;
        node->first = n.first;
        node->last = n.last;
        return node;
    }
    // A boolean field standing alone as a condition gives just its field node, with no operator.
    case TFilterNodeKind::Boolean: {
        TExprNode* field = Make();
        field->kind = enField;
        field->value = n.field;
        FieldRange(n, field->first, field->last);
        return field;
    }
    case TFilterNodeKind::Compare:
    case TFilterNodeKind::IsNull:
    case TFilterNodeKind::NotNull: break;
    }
    TExprNode* field = Make();
    field->kind = enField;
    field->value = n.field;
    FieldRange(n, field->first, field->last);
    TExprNode* constant = Make();
    constant->kind = enConst;
    // For a null test the constant keeps no value; a partial match gets a star added, so "Ab"
    // becomes "Ab*".
    if (n.kind == TFilterNodeKind::Compare) constant->value = n.partial ? n.constant + u'*' : n.constant;
    constant->first = n.constFirst;
    constant->last = n.constLast;
    TExprNode* node = Make();
    node->kind = enOperator;
    node->op = n.kind == TFilterNodeKind::Compare ? OperatorCode(n.op)
               : n.kind == TFilterNodeKind::IsNull ? ExprOp::Eq
                                                    : ExprOp::Ne;
    // The operands in the order of the text.
    const bool constantFirst = n.constFirst < n.fieldFirst;
    // In "5 = Sum" the constant starts first and becomes the left operand.
    node->left = constantFirst ? constant : field;
    node->right = constantFirst ? field : constant;
    node->first = n.first;
    node->last = n.last;
    return node;
}
