#pragma once
// The `Filter` text of data sets in the class library's syntax: parsed once into a small tree,
// tried against fetched records, and turned into an SQL condition whose values are all bound
// as parameters.

#include "platform/base/variant.h"
#include "platform/db/db_error.h"
#include "platform/db/db_types.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// TFilterOption flags of the data set (foCaseInsensitive, foNoPartialCompare).
using TFilterOptions = int;

// A filter text that does not parse, or that does not fit the record it is tried against.
class EFilterError : public EDatabaseError {
public:
    enum TReason {
        frSyntax,          // the text itself is wrong
        frFieldNotFound,   // the record or table has no such field
        frFieldType,       // a lone field that is not logical, or a field filters cannot compare
        frConstant,        // a constant that does not convert to its field's type
        frSqlName,         // a field name that cannot go into SQL text
    };
    EFilterError(TReason reason, int position, QString fieldName, QString message)
        : EDatabaseError(std::move(message)), reason_(reason), position_(position),
          fieldName_(std::move(fieldName))
    {
    }
    TReason Reason() const { return reason_; }
    // 1-based position in the filter text.
    int Position() const { return position_; }
    // The field the error is about; empty for syntax errors.
    const QString& FieldName() const { return fieldName_; }

private:
    TReason reason_;
    int position_;
    QString fieldName_;
};

enum class TFilterNodeKind : quint8 {
    Compare,  // field op constant
    IsNull,   // field = Null
    NotNull,  // field <> Null
    Boolean,  // a lone logical field
    Not,
    And,
    Or,
};

enum class TFilterOp : quint8 { Eq, Ne, Lt, Gt, Le, Ge };

// One node of the tree. Positions are 1-based and inclusive: an operator node holds its
// operator's token, a comparison also its field's and its constant's (the constant's with its
// quotes, a bracketed name's without its brackets).
struct TFilterNode {
    TFilterNodeKind kind = TFilterNodeKind::Compare;
    TFilterOp op = TFilterOp::Eq;
    bool numberLiteral = false;  // the constant was written as a number, not in quotes
    bool partial = false;        // a text constant ending in "*": a prefix comparison
    int left = -1, right = -1;   // operands of Not (left only), And and Or
    int first = 0, last = 0;
    int fieldFirst = 0, fieldLast = 0;
    int constFirst = 0, constLast = 0;
    QString field;
    QString constant;  // as written, quotes removed; for a prefix without its "*"
};

// A field's current value by name; false when the record has no field of that name.
using TFilterFieldValue = std::function<bool(const QString& name, Variant& value)>;
// A field's value kind (varString, varInteger, varDouble, varCurrency, varDate, varBoolean...)
// by name; false when the table has no field of that name.
using TFilterFieldType = std::function<bool(const QString& name, TVarType& type)>;

// An SQL condition and the values of its parameters, by name without the colon.
struct TFilterSql {
    QString condition;
    QList<QPair<QString, Variant>> params;
};

class TFilterExpr {
public:
    // Raises EFilterError for a text that does not parse. A blank text lets every record pass.
    explicit TFilterExpr(const QString& text, TFilterOptions options = 0);

    const QString& Text() const { return text_; }
    TFilterOptions Options() const { return options_; }
    bool IsEmpty() const { return root_ < 0; }
    const std::vector<TFilterNode>& Nodes() const { return nodes_; }
    int Root() const { return root_; }

    // The tree written out with every operation in brackets, for protocols and checks.
    QString Dump() const;

    // Becomes the expression of `text` where it differs from this one's text only in numbers
    // written in digits alone where this one has such numbers (a filter set again for the next
    // document): the tree it would parse into, made without parsing. False, and nothing
    // changed, where the texts differ otherwise.
    bool TakeNumbersOf(const QString& text);

    // Whether the record passes. A null field compares false except with Null. Raises
    // EFilterError for a field the record lacks or a constant its field's type cannot take.
    // Constants are converted once per field type and kept, so one expression serves one
    // data set at a time.
    bool Matches(const TFilterFieldValue& fieldValue) const;

    // Raises the errors Matches would raise on some record, for the table's fields at once:
    // a missing field, a lone field that is not logical, a constant its field cannot take.
    void Check(const TFilterFieldType& fieldType) const;

    // The condition for a WHERE clause on `kind`, selecting the rows Matches passes. Parameter
    // names are `paramPrefix` and a number. An empty filter gives an empty condition.
    TFilterSql ToSql(TServerKind kind, const TFilterFieldType& fieldType,
                     const QString& paramPrefix = QStringLiteral("FLT")) const;

    // How a value kind compares; None for null and empty values, Other for what filters
    // cannot compare.
    enum class ValueClass : quint8 { None, Text, Number, Date, Boolean, Other };
    static ValueClass ClassOf(TVarType type);

private:
    struct Converted {
        ValueClass cls = ValueClass::None;
        double number = 0;
        bool flag = false;
        QString upper;  // the constant upper-cased, for comparisons without regard to case
    };

    bool Eval(int index, const TFilterFieldValue& fieldValue, Variant& scratch) const;
    void CheckNode(int index, const TFilterFieldType& fieldType) const;
    const Converted& ConvertFor(int index, ValueClass cls) const;
    bool IgnoresCase(const TFilterNode& node) const;

    friend class TFilterSqlWriter;

    QString text_;
    TFilterOptions options_;
    std::vector<TFilterNode> nodes_;
    int root_ = -1;
    mutable std::vector<Converted> converted_;  // parallel to nodes_
};

// A text as a constant of a filter: in apostrophes, each apostrophe doubled.
QString FilterQuoted(QStringView text);

// Lets data sets read their Filter texts with TFilterExpr; called once at start-up. A data set
// with fields has its text checked against them when filtering is switched on; calculated and
// look-up fields cannot be filtered on.
void RegisterFilterExpr();

class TField;
// The value kind a field gives the filter; varError for what filters cannot compare.
TVarType FilterType(const TField& field);

// A value of a filter's SQL form as it is bound on `kind`, compared as the columns hold it:
// on SQLite a day or a moment is the stored text ('yyyy-MM-dd', 'yyyy-MM-dd hh:mm:ss.zzz'),
// whatever road the statement takes to the driver; on Firebird a day without a time is a date.
QVariant FilterBoundValue(const Variant& value, TServerKind kind);

class TDataSet;
// The filter text as an SQL condition on `kind` that selects exactly the records the data
// set's Filter passes, with "?" marks whose values are appended to `binds` in their order.
// False where the server could judge a record otherwise than the program does: a text that
// does not parse or does not fit the fields, a calculated or look-up field, texts compared
// without regard to case (the server's capitals are not the program's for every letter),
// texts compared on Firebird (its collation and its trailing blanks decide there), texts
// ordered against a constant with characters from U+D800 up on SQLite, a logical
// field ordered, a time of day, a small integer column against a constant beyond its range. An empty text gives an empty condition.
bool ExactFilterSql(const TDataSet& dataSet, const QString& text, TFilterOptions options, TServerKind kind,
                    QString& condition, std::vector<QVariant>& binds);

// Whether the data set's current record buffer (an edited one too) passes the filter text, by
// the rules the data set's Filter applies to fetched records. Raises EFilterError as they do.
bool RecordMatchesFilter(TDataSet& dataSet, const QString& text, TFilterOptions options);
