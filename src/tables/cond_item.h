#pragma once
// TCondItem: one condition of a selection: its definition (caption, the fields it applies
// to, its own reference-book link) and, set at run time, an operator with one or two values.

#include "platform/db/param.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <array>

class TCondGroup;
class TDataSet;
class TField;

// Operator codes; coNone means the condition is not set.
enum TCondOp : quint8 {
    coEqual = 0,
    coLiteral = 1,
    coNotEqual = 2,
    coGreater = 3,
    coLess = 4,
    coGreaterEq = 5,
    coLessEq = 6,
    coInString = 7,
    coContains = 8,
    coStartsWith = 9,
    coEndsWith = 10,
    coSimilar = 11,
    coRange = 12,
    coNone = 13,
};

// Value kinds, taken from the first bound field.
enum TCondKind : quint8 { cvkText = 0, cvkNumber = 1, cvkDate = 2 };

inline constexpr int kMaxCondFields = 15;

// The name of an operator code; "Неизвестный тип элемента" outside 0..13.
QString CondOpName(int code);
QString CondOpCaption(int code);
bool CondOpTextOnly(int code);

// A condition value as text: empty when null, dates as the user's short date, numbers with ".".
QString CondValueText(const TParam& value);
// Sets the value from text, converting to its data type (a value without one becomes a text
// value); raises EConvertError when the text does not convert. An empty text of a typed
// value gives null.
void SetCondValueText(TParam& value, const QString& text);

class TCondItem {
public:
    // Adding to a group constructs one; the group owns it.
    explicit TCondItem(TCondGroup* collection = nullptr);
    TCondItem(const TCondItem&) = delete;
    TCondItem& operator=(const TCondItem&) = delete;
    virtual ~TCondItem();
    // Every member but RawData; values with their type and null flag, fields as references.
    virtual void Assign(const TCondItem& other);

    TCondGroup* Collection() const { return collection_; }

    qint32 ID = 0;
    QString Name;
    QString FieldNames;
    quint8 Op = coNone;
    bool ClientOnly = false;
    quint8 Kind = cvkText;
    TParam Value1;
    TParam Value2;
    int FieldCount = 0;
    std::array<TField*, kMaxCondFields> BoundFields{};
    bool HasLookup = false;
    quint8 LookupSource = 0;
    QString LookupForm;
    QString LookupField;
    QString LookupRestrict;
    bool LookupPrefix = false;
    QString LookupFilter;
    QString LookupCaption;
    bool CallLookupEvent = false;
    // The stored bytes of the condition's collection, kept when the definitions were loaded
    // for comparison.
    QByteArray RawData;
    int RawSize() const { return int(RawData.size()); }

    bool Active() const { return Op != coNone; }
    // Binds the fields of FieldNames (at most 15, names the data set lacks as empty
    // references) and classifies with both flags false.
    void BindFields(const TDataSet& dataSet);
    // Kind and ClientOnly from the first bound field; true when no condition is possible
    // (the operator then becomes coNone).
    bool Classify(bool noClientOnly, bool noMemo);
    // The readable text of the condition after the caption.
    void GetText(const QString& caption, QString& text) const;
    QString GetText(const QString& caption) const
    {
        QString t;
        GetText(caption, t);
        return t;
    }

    // Whether the current record satisfies the condition (an active one).
    bool Matches() const;
    // Whether a field holding no value would satisfy the condition; the SQL of such a
    // condition adds the IS NULL alternative.
    bool MatchesEmpty() const;

private:
    friend class TCondGroup;
    // Value-derived facts that matching reads for every record, made again when the
    // operator, the kind or a value changes.
    struct Prepared {
        bool Valid = false;
        quint8 Op = coNone;
        quint8 Kind = cvkText;
        QVariant Raw1, Raw2;
        bool Null1 = true, Null2 = true;
        QString T;        // value 1 as held
        QString V;        // value 1 trimmed
        QString VUpper;   // V upper-cased
        QString TUpper;   // T upper-cased
        QString TRight;   // T without trailing blanks
        QString W;        // value 2 trimmed
        double X1 = 0, X2 = 0;
        double D1 = 0, D2 = 0;  // day numbers of the set dates
    };
    const Prepared& Prepare() const;
    bool TextMatches(const QString& fieldText, const Prepared& p) const;
    bool NumberMatches(double x, const Prepared& p) const;
    bool DateMatches(bool isNull, double day, const Prepared& p) const;

    TCondGroup* collection_;
    mutable Prepared prepared_;
};
