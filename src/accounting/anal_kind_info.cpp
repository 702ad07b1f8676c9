/*
 * Resolves an analytic code into the name, column title and table of its kind, trying the fixed
 * kinds, then document types, then a dictionary function another unit installs. It also turns a
 * field's value into the text form analytic codes use, and holds the list that owns kind records.
 */
#include "accounting/anal_kind_info.h"

#include "accounting/doc_types.h"
#include "common/field_access.h"
#include "common/month_texts.h"
#include "tables/tbl_info.h"

#include <limits>
#include <utility>

namespace {

struct TBuiltInKind {
    const char16_t* code;
    const char16_t* name;
    const char16_t* caption;
    const char16_t* table;
    quint8 alignment;
};

const TBuiltInKind kBuiltInKinds[] = {
    {u"пар", u"Партнер", u"Партнер", u"PL_TR", 1},
    {u"таб", u"Табельный номер", u"Табельный;номер", u"KADRY", 2},
    {u"дог", u"Договор", u"Договор", u"N_DOG_M", 0},
    {u"отд", u"Код отдела", u"Код;отдела", u"OTDEL", 0},
};

constexpr char16_t kDocTypeName[] = u"Документ типа ";
constexpr char16_t kDocTypeCaption[] = u"Документ;типа ";
constexpr int kTitleWidth = 12;
constexpr int kKeyWidth = 12;

// A static inside the function is built at first use, so a source can be installed even while
// other units' globals are being initialised.
TAccountAnalDescSource& AnalDescSource()
{
    static TAccountAnalDescSource source;
    return source;
}

// Accepts only the characters 0 to 9; digits of other scripts and an empty text fail.
bool IsDigits(const QString& text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

// Each object is deleted before its entry, since the entry holds the pointer to it.
TAncdInfos::~TAncdInfos()
{
    while (Count() > 0) {
        delete static_cast<TAncdInfo*>(Objects(0));
        Delete(0);
    }
}

TAncdInfo* TAncdInfos::AddEmpty()
{
    auto* info = new TAncdInfo;
    AddObject(QString(), info);
    return info;
}

// The order decides: a fixed kind wins, a text of digits is always answered as a document type,
// and only the rest reaches the dictionary.
bool FillAnalKindInfo(const QString& code, TAncdInfo& info)
{
    for (const TBuiltInKind& kind : kBuiltInKinds) {
        if (code != QString::fromUtf16(kind.code)) continue;
        info.Code = code;
        info.Name = QString::fromUtf16(kind.name);
        info.Caption = QString::fromUtf16(kind.caption);
        info.Table = QString::fromUtf16(kind.table);
        info.Alignment = kind.alignment;
        return true;
    }
    const QString digits = code.trimmed();
    if (IsDigits(digits)) {
        bool ok = false;
        // Read as 64 bits so that a number too large for a type can be seen and refused:
        // "3000000000" gives type 0 instead of a wrapped value.
        const qint64 wide = digits.toLongLong(&ok);
        // Type 0 is no type (a read of 0 would ask the user to choose one), nor is a number
        // beyond the type codes.
        qint32 type = ok && wide > 0 && wide <= std::numeric_limits<qint32>::max() ? qint32(wide) : 0;
        TReeInfo ree;
        // A usable type is shown without leading zeros, "007" as "7"; otherwise the digits stay as
        // written.
        const QString number = type ? QString::number(type) : digits;
        // Testing the type first keeps 0 from ever reaching GetReeInfo.
        if (type && GetReeInfo(type, 0, ree)) {
            info.Name = ree.NAME_D;
            // The wrapper leaves the blank before the cut "("; a column title has none.
            info.Caption = WrapToLines(ree.NAME_D, kTitleWidth, true).trimmed();
            info.Table = ree.NAME_R;
        } else {
            info.Name = QString::fromUtf16(kDocTypeName) + number;
            info.Caption = QString::fromUtf16(kDocTypeCaption) + number;
            // The record may come in already filled, so an old table name has to go.
            info.Table.clear();
        }
        info.Code = code;
        info.Alignment = 0;
        return true;
    }
    // With no source installed the kind is unknown and the record stays untouched.
    const TAccountAnalDescSource& source = AnalDescSource();
    return source && source(code, info);
}

bool DescFieldText(const TTblField& field, QString& text)
{
    if (!field.Field) return false;
    if (field.Kind == 1) {
        text = FieldValueText(*field.Field, false);
        return true;
    }
    if (field.Kind != 0) return false;
    switch (field.SubType) {
    case 1:
    case 11:
    case 12:
    case 13:
    case 15: break;
    default: return false;
    }
    const int value = FieldIntValue(*field.Field);
    // Zero means no code here, so it gives an empty text and still counts as success.
    if (value == 0) {
        text.clear();
        return true;
    }
    const QString digits = QString::number(value);
    // For example 42 becomes ten blanks and "42", the same form PaddedAnalCode gives.
    text = digits.size() > kKeyWidth ? digits.right(kKeyWidth) : digits.rightJustified(kKeyWidth, u' ');
    return true;
}

// Returns the source that was installed before, so a caller can put it back.
TAccountAnalDescSource SetAccountAnalDescSource(TAccountAnalDescSource source)
{
    return std::exchange(AnalDescSource(), std::move(source));
}
