#pragma once
// TMValue: the one value type of the system: a type code, a Variant with the datum and a flag
// telling whether a value was ever given. Parameters, formula results, screen-form places,
// dialog inputs, query parameters and field contents all travel as a TMValue.

#include "common/blob.h"
#include "common/mdate.h"
#include "common/value_type.h"
#include "common/var_text.h"
#include "platform/base/variant.h"

#include <QString>

class TField;
class TParam;


class TMValue {
public:
    TMValue() noexcept : FType(vtOther), FFilled(false) {}
    TMValue(const QString& v) : FType(vtString), FValue(v), FFilled(true) {}
    TMValue(QString&& v) noexcept : FType(vtString), FValue(std::move(v)), FFilled(true) {}
    TMValue(const char* v) : FType(vtString), FValue(QString::fromUtf8(v)), FFilled(true) {}
    TMValue(const char16_t* v) : FType(vtString), FValue(QString::fromUtf16(v)), FFilled(true) {}
    TMValue(int v) noexcept : FType(vtInteger), FValue(v), FFilled(true) {}
    TMValue(double v) noexcept : FType(vtNumber), FValue(v), FFilled(true) {}
    TMValue(bool v) noexcept : FType(vtLogical), FValue(v), FFilled(true) {}
    TMValue(TDateTime v) noexcept : FType(vtDate), FValue(v), FFilled(true) {}
    // A null date holds the day number NullDateNumber.
    TMValue(const TMDate& v) noexcept
        : FType(vtDate), FValue(TDateTime(NullDateToDateTime(v))), FFilled(true) {}
    explicit TMValue(const Blob& v) : FType(vtBlob), FValue(v.ToVariant()), FFilled(true) {}
    // The type follows the Variant's kind.
    explicit TMValue(const Variant& v);
    // The value of a dataset field (not filled when the field's type has no value type).
    explicit TMValue(TField* field);

    TMValue(const TMValue&) = default;
    TMValue(TMValue&&) noexcept = default;
    TMValue& operator=(const TMValue&) = default;
    TMValue& operator=(TMValue&&) noexcept = default;
    ~TMValue() = default;

    // Every assignment replaces type, Variant and the filled flag.
    TMValue& Assign(const TMValue& v) { return *this = v; }
    TMValue& operator=(const QString& v) { return *this = TMValue(v); }
    TMValue& operator=(double v) { return *this = TMValue(v); }
    TMValue& operator=(int v) { return *this = TMValue(v); }
    TMValue& operator=(bool v) { return *this = TMValue(v); }
    // Without these a literal would take the bool assignment.
    TMValue& operator=(const char* v) { return *this = TMValue(v); }
    TMValue& operator=(const char16_t* v) { return *this = TMValue(v); }
    TMValue& AssignText(const char* v) { return *this = TMValue(v); }
    TMValue& AssignDateTime(TDateTime v) { return *this = TMValue(v); }
    TMValue& AssignNullDate(const TMDate& v) { return *this = TMValue(v); }
    TMValue& AssignBlob(const Blob& v) { return *this = TMValue(v); }

    TValueType Type() const { return FType; }
    const Variant& Value() const { return FValue; }
    // The text of a filled string value, to change in place; null for every other value.
    QString* MutableString() { return FType == vtString && FFilled ? FValue.MutableString() : nullptr; }
    // The number of a value made as TMValue(double) is, to overwrite in place; null otherwise.
    double* MutableDouble() { return FType == vtNumber && FFilled ? FValue.MutableDouble() : nullptr; }
    bool Filled() const { return FFilled; }
    // The same value as the other in every part, its text shared (Variant::SameHeld).
    bool SameHeld(const TMValue& other) const noexcept
    {
        return ((FType == other.FType) & (FFilled == other.FFilled)) && FValue.SameHeld(other.FValue);
    }

    // The empty string for an empty or null Variant.
    QString AsString() const;
    // 0 when the Variant is blank (empty, null, or a string of blanks).
    double AsDouble() const
    {
        switch (FValue.VType()) {
        case varDouble:
        case varDate:
        case varInteger: return FValue.AsDouble();
        default: return IsBlankVariant() ? 0 : FValue.AsDouble();
        }
    }
    int AsInteger() const
    {
        if (FValue.VType() == varInteger) return FValue.AsInteger();
        return IsBlankVariant() ? 0 : FValue.AsInteger();
    }
    // True for the words of yes, false for the words of no, else the number's truth; raises
    // for a text that is neither.
    bool AsBool() const;
    // The display text by type; raises EVariantError for a type without one.
    QString AsText() const;
    QString FormatText(const QString& format) const;

    // Emptiness by type: a zero number, a blank text, a null date; every other type counts as
    // empty. The filled flag is not consulted.
    bool IsEmpty() const;
    bool IsBlank() const { return IsEmpty(); }
    bool IsNullOrEmpty() const { return IsEmpty() || FValue.IsEmpty() || FValue.IsNull(); }

    // Parses a text by the current type; false (after showing why) or a raise on failure.
    bool SetFromText(const QString& text, bool raiseOnError);
    // The edit controls' lenient parse: numbers from their leading part, a non-date as the
    // null date; raises EVariantError for a type without a text form.
    void AssignFromText(const QString& text);
    // The empty value of the type, in place; the filled flag stays.
    TMValue EmptyOfType(TValueType type);
    // The empty value of the type, filled. The old datum is not converted.
    TMValue ChangeType(TValueType type);

    void FromField(TField* field);
    void FromParam(TParam* param);

    // The clipboard in the system's own format, with a plain text beside it.
    void CopyToClipboard(const QString& format = QString()) const;
    // True when the value was changed.
    bool PasteFromClipboard(bool keepType);

private:
    bool IsBlankVariant() const { return ::IsBlankVariant(FValue); }
    [[noreturn]] static void BadConversion();

    TValueType FType;
    Variant FValue;
    bool FFilled;
};
