#pragma once
// Variant: the class library's tagged value (empty, null, numbers, currency, date, boolean,
// strings, error) converting between its kinds by the class library's rules. Numbers live in
// the value itself; only strings own memory.

#include "platform/base/currency.h"
#include "platform/base/date_time.h"

#include <QByteArray>
#include <QString>

using TVarType = quint16;

// The class library's kind codes.
enum : TVarType {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varError = 0x000A,
    varBoolean = 0x000B,
    varByte = 0x0011,
    varString = 0x0100,
};

class Variant {
public:
    Variant() noexcept { u_.cy = 0; }
    Variant(qint16 v) noexcept : type_(varSmallint) { u_.cy = 0; u_.small = v; }
    Variant(int v) noexcept : type_(varInteger) { u_.cy = 0; u_.i = v; }
    Variant(quint8 v) noexcept : type_(varByte) { u_.cy = 0; u_.b = v; }
    Variant(float v) noexcept : type_(varSingle) { u_.cy = 0; u_.f = v; }
    Variant(double v) noexcept : type_(varDouble) { u_.d = v; }
    Variant(Currency v) noexcept : type_(varCurrency) { u_.cy = v.Scaled; }
    Variant(TDateTime v) noexcept : type_(varDate) { u_.d = v.Val; }
    Variant(bool v) noexcept : type_(varBoolean) { u_.cy = 0; u_.bo = v; }
    Variant(const QString& v) : str_(v), type_(varString) { u_.cy = 0; }
    Variant(QString&& v) noexcept : str_(std::move(v)), type_(varString) { u_.cy = 0; }
    Variant(const char* v) : str_(QString::fromUtf8(v)), type_(varString) { u_.cy = 0; }
    Variant(const char16_t* v) : str_(QString::fromUtf16(v)), type_(varString) { u_.cy = 0; }

    static Variant Unassigned() { return Variant(); }
    static Variant Null()
    {
        Variant v;
        v.type_ = varNull;
        return v;
    }
    static Variant OleStr(QString text)
    {
        Variant v(std::move(text));
        v.type_ = varOleStr;
        return v;
    }
    // A byte string (a blob) as a string kind, one character per byte, so that every byte
    // comes back unchanged through AsBytes.
    static Variant FromBytes(const QByteArray& bytes) { return Variant(QString::fromLatin1(bytes)); }
    static Variant Error(int code)
    {
        Variant v;
        v.type_ = varError;
        v.u_.err = code;
        return v;
    }

    TVarType VType() const { return type_; }
    bool IsEmpty() const { return type_ == varEmpty; }
    bool IsNull() const { return type_ == varNull; }
    bool IsString() const { return type_ == varString || type_ == varOleStr; }
    // Numbers, currency, dates and booleans.
    bool IsNumeric() const;

    // Conversions raise EVariantError for a kind that cannot give the result (null, error) and
    // for overflow, EConvertError naming the text for a string that does not convert.
    // Empty gives 0, false or the empty string; a boolean true is -1 as a number.
    double AsDouble() const
    {
        switch (type_) {
        case varDouble:
        case varDate: return u_.d;
        case varInteger: return u_.i;
        default: return ToDoubleSlow();
        }
    }
    int AsInteger() const { return type_ == varInteger ? u_.i : ToIntegerSlow(); }
    bool AsBool() const;
    QString AsString() const { return IsString() ? str_ : ToStringSlow(); }
    TDateTime AsDateTime() const { return TDateTime(type_ == varDate ? u_.d : ToDateSlow()); }
    Currency AsCurrency() const;
    // The bytes of a string made by FromBytes; other strings lose what is not Latin-1.
    QByteArray AsBytes() const { return AsString().toLatin1(); }
    // The string of a string kind without a copy; empty for other kinds.
    const QString& StringRef() const { return str_; }
    // The string of the string kind itself, to change in place (a text grown or its buffer
    // reused); null for every other kind.
    QString* MutableString() { return type_ == varString ? &str_ : nullptr; }
    // The number of a double made as Variant(double) is, to overwrite in place; null for
    // every other value.
    double* MutableDouble() { return type_ == varDouble && str_.isNull() ? &u_.d : nullptr; }

    // True when the other holds this very datum: the same kind, the same bits and the same
    // shared text (not merely an equal one). A value copied from another stays the same until
    // either is changed, since a shared text is copied before it is written to.
    bool SameHeld(const Variant& other) const noexcept
    {
        // One test of all the parts: this is asked on a calculation's common road.
        return ((quint64(u_.cy) ^ quint64(other.u_.cy)) | (quint64(str_.size()) ^ quint64(other.str_.size())) |
                (quintptr(str_.data_ptr().data()) ^ quintptr(other.str_.data_ptr().data())) |
                quint64(type_ ^ other.type_)) == 0;
    }

    // The value converted to another kind (the class library's VarAsType).
    Variant AsType(TVarType type) const;
    void ChangeType(TVarType type) { *this = AsType(type); }

    // Null equals only null; empty equals empty, the empty string and zero; numbers compare
    // as numbers, strings exactly, a string and a number as numbers (unequal when the string
    // is no number). Never raises.
    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }

private:
    double ToDoubleSlow() const;
    int ToIntegerSlow() const;
    QString ToStringSlow() const;
    double ToDateSlow() const;
    [[noreturn]] void CannotConvert(TVarType to) const;

    union {
        qint16 small;
        qint32 i;
        quint8 b;
        float f;
        double d;
        qint64 cy;
        bool bo;
        qint32 err;
    } u_;
    QString str_;
    TVarType type_ = varEmpty;
};

// The class library's free forms.
inline TVarType VarType(const Variant& v) { return v.VType(); }
inline bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
// The empty string for null, unlike AsString.
QString VarToStr(const Variant& v);
inline Variant VarAsType(const Variant& v, TVarType type) { return v.AsType(type); }
// "Integer", "String" ...: the kind's name as the class library's messages write it.
QString VarTypeName(TVarType type);
