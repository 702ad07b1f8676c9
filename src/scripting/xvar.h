#pragma once
// xVar: the value of the business-procedure language. One of integer, real, logical, text,
// date, object or array, or Nothing. Plain values copy cheaply (texts are shared until
// written); objects and arrays are shared by counted reference. The left operand of an
// operator decides how the right one is read: 5 + "3" is 8.0, "3" + 5 is "35".

#include "platform/base/date_time.h"
#include "scripting/engine_containers.h"

#include <QString>

#include <new>
#include <variant>

class TClsObject;
class TMValue;
class Number_Value;
class xArrayTable;

class xVar {
public:
    enum Kind : quint8 { kNothing, kInteger, kDouble, kBool, kString, kDate, kObject, kArray };

    xVar() = default;
    // Values of the plain kinds are copied, moved and dropped without the general machinery:
    // an expression makes and drops many of them.
    xVar(const xVar& o) { CopyFrom(o); }
    xVar(xVar&& o) noexcept { MoveFrom(std::move(o)); }
    [[gnu::always_inline]] xVar& operator=(const xVar& o)
    {
        // Numbers and the like over numbers, the usual copy, without a call.
        if (Plain(v_.index()) && Plain(o.v_.index())) [[likely]] {
            if (this != &o) CopyPlain(o);
            return *this;
        }
        return AssignStorage(o);
    }
    xVar& operator=(xVar&& o) noexcept
    {
        if (this == &o) return *this;
        if (Plain(v_.index()) && Plain(o.v_.index())) {
            CopyPlain(o);
        } else {
            v_ = std::move(o.v_);
        }
        return *this;
    }
    ~xVar()
    {
        if (!Plain(v_.index())) v_.~Storage();
    }
    xVar(int v) : v_(qint32(v)) {}
    // Wider integers stay integers within 32 bits and become reals beyond.
    xVar(long v) : v_() { *this = FromInt64(qint64(v)); }
    xVar(long long v) : v_() { *this = FromInt64(qint64(v)); }
    xVar(double v) : v_(v) {}
    xVar(bool v) : v_(v) {}
    xVar(const char* text) : v_(QString::fromUtf8(text)) {}
    xVar(const char16_t* text) : v_(QString::fromUtf16(text)) {}
    xVar(const QString& text) : v_(text) {}
    xVar(QString&& text) : v_(std::move(text)) {}
    xVar(TDateTime date) : v_(DateBox{date.Val}) {}
    xVar(const T_HRef<TClsObject>& object);
    // The first counted reference of a freshly made object; made once per object.
    explicit xVar(TClsObject* object);
    explicit xVar(const Number_Value& value);

    // An integer, or a real when it is outside the 32-bit range.
    static xVar FromInt64(qint64 v);
    // A new empty array.
    static xVar NewArray();
    static xVar FromTMValue(const TMValue& value);

    Kind kind() const { return Kind(v_.index()); }
    bool IsAssigned() const { return v_.index() != kNothing; }
    bool IsInteger() const { return v_.index() == kInteger; }
    bool IsDouble() const { return v_.index() == kDouble; }
    bool IsNumber() const { return IsInteger() || IsDouble(); }
    bool IsBool() const { return v_.index() == kBool; }
    bool IsString() const { return v_.index() == kString; }
    bool IsDate() const { return v_.index() == kDate; }
    bool IsObject() const { return v_.index() == kObject; }
    bool IsArray() const { return v_.index() == kArray; }

    // The integer of a value known to be an integer, the real of one known to be a real.
    qint32 IntegerOf() const { return *std::get_if<kInteger>(&v_); }
    double DoubleOf() const { return *std::get_if<kDouble>(&v_); }
    bool BoolOf() const { return *std::get_if<kBool>(&v_); }

    // Makes the value an integer, a real or a logical value in place.
    void SetInteger(qint32 v)
    {
        Release();
        new (&v_) Storage(std::in_place_index<kInteger>, v);
    }
    void SetDouble(double v)
    {
        Release();
        new (&v_) Storage(std::in_place_index<kDouble>, v);
    }
    void SetBool(bool v)
    {
        Release();
        new (&v_) Storage(std::in_place_index<kBool>, v);
    }

    // Conversions; one that the kind cannot make raises FuncCastError (FuncEmptyError for
    // Nothing).
    qint32 AsInteger() const;
    double AsDouble() const;
    bool AsBool() const { return IsBool() ? BoolOf() : AsBoolOther(); }
    QString AsString() const;
    TDateTime AsDate() const;
    T_HRef<TClsObject> AsObject() const
    {
        if (v_.index() != kObject) Refuse();
        return *std::get_if<kObject>(&v_);
    }
    // The object, or null when the value is no object.
    TClsObject* ObjectPtr() const
    {
        const auto* object = std::get_if<kObject>(&v_);
        return object ? object->get() : nullptr;
    }

    // Operators, giving a new value.
    xVar Add(const xVar& r) const;
    xVar Sub(const xVar& r) const;
    xVar Mul(const xVar& r) const;
    xVar Div(const xVar& r) const;
    xVar Mod(const xVar& r) const;
    xVar Pow(const xVar& r) const;
    xVar And(const xVar& r) const;
    xVar Or(const xVar& r) const;
    xVar Not() const;
    xVar Neg() const;
    bool Less(const xVar& r) const;
    bool LessEqual(const xVar& r) const;
    bool GreaterEqual(const xVar& r) const;
    bool Greater(const xVar& r) const;
    bool Equal(const xVar& r) const;
    bool NotEqual(const xVar& r) const;

    // The compound assignments leave the value unchanged when the operation raises.
    xVar& operator+=(const xVar& r) { return *this = Add(r); }
    xVar& operator-=(const xVar& r) { return *this = Sub(r); }
    xVar& operator*=(const xVar& r) { return *this = Mul(r); }
    xVar& operator/=(const xVar& r) { return *this = Div(r); }
    xVar& operator%=(const xVar& r) { return *this = Mod(r); }

    // Arrays: the key is the text of the key value. GetItem of a missing key is Nothing;
    // SetItem on a value that is no array makes it a new array first.
    xVar GetItem(const xVar& key) const;
    void SetItem(const xVar& key, const xVar& value);
    bool RemoveItem(const xVar& key);
    // Characters of a text, elements of an array, 0 for anything else.
    qsizetype Length() const;
    xArrayTable* ArrayTable() const;
    // How many values hold the array (0 for anything else): an array held by one value alone
    // changes for no other.
    long ArrayHolders() const;

    // The name of the kind ("Целое" ...), the class of an object, empty for Nothing.
    QString TypeName() const;

    Number_Value ToNumberValue() const;
    // Nothing becomes the unassigned TMValue; objects and arrays raise FuncCastError.
    TMValue ToTMValue() const;

    // Assignment keeping this value's kind; false when it has none to keep.
    bool AssignKeepKind(const xVar& source);

private:
    struct DateBox {
        double day;
    };
    [[noreturn]] void Refuse() const;
    bool AsBoolOther() const;
    [[gnu::noinline]] xVar& AssignStorage(const xVar& o)
    {
        if (this != &o) v_ = o.v_;
        return *this;
    }

    using Storage = std::variant<std::monostate, qint32, double, bool, QString, DateBox, T_HRef<TClsObject>,
                                 T_HRef<xArrayTable>>;
    // Nothing, integers, reals, logical values and dates hold nothing to release.
    static constexpr bool Plain(std::size_t index)
    {
        return index != kString && index != kObject && index != kArray;
    }
    // Leaves raw storage, to be made anew at once.
    void Release()
    {
        if (!Plain(v_.index())) v_.~Storage();
    }
    // Makes this (raw storage, or a plain value that needs no release) a plain copy of `o`.
    void CopyPlain(const xVar& o)
    {
        switch (o.v_.index()) {
        case kInteger: new (&v_) Storage(std::in_place_index<kInteger>, *std::get_if<kInteger>(&o.v_)); return;
        case kDouble: new (&v_) Storage(std::in_place_index<kDouble>, *std::get_if<kDouble>(&o.v_)); return;
        case kBool: new (&v_) Storage(std::in_place_index<kBool>, *std::get_if<kBool>(&o.v_)); return;
        case kDate: new (&v_) Storage(std::in_place_index<kDate>, *std::get_if<kDate>(&o.v_)); return;
        default: new (&v_) Storage(); return;
        }
    }
    void CopyFrom(const xVar& o)
    {
        if (Plain(o.v_.index()))
            CopyPlain(o);
        else
            new (&v_) Storage(o.v_);
    }
    void MoveFrom(xVar&& o)
    {
        if (Plain(o.v_.index()))
            CopyPlain(o);
        else
            new (&v_) Storage(std::move(o.v_));
    }

    // The storage's life is kept by hand, so that plain values skip its release.
    union {
        Storage v_{};
    };
};

// The element table of a script array: text keys without regard to case.
class xArrayTable : public T_StrHashTable<xVar> {};

// The texts of the language compare by their Windows-1251 codes, case-sensitively.
int CompareScriptText(const QString& a, const QString& b);
