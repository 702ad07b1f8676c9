/*
 * Carries typed values over the clipboard as a binary block with a plain text beside it.
 * CopyToClipboard builds the block with MValueClipboardBlock, derives the text and hands both to
 * the installed ValueClipboard. PasteFromClipboard prefers the block, checks its header and
 * payload, and falls back to parsing the text by the current type. Writer and reader share one
 * layout, so a change to a payload must be made in both. The installed clipboard is shared state
 * reached through g_clipboard.
 */
#include "common/mvalue_clipboard.h"

#include "common/common_messages.h"
#include "common/mvalue.h"
#include "common/seam.h"
#include "platform/base/cp1251.h"
#include "platform/base/exception.h"
#include "platform/base/rtl_messages.h"
#include "platform/base/sysutils.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <utility>
#include <limits>

namespace {

// Holds either a block with its text or one item of another format: Put and PutData each discard
// what the other stored.
class ProcessClipboard final : public ValueClipboard {
public:
    void Put(const QByteArray& block, const std::optional<QString>& text) override
    {
        // An empty block is stored as absent, so that Block() reports none and a paste turns to
        // the text.
        block_ = block.isEmpty() ? std::nullopt : std::optional<QByteArray>(block);
        text_ = text;
        other_.reset();
    }
    std::optional<QByteArray> Block() const override { return block_; }
    std::optional<QString> Text() const override { return text_; }
    void PutData(const QString& format, const QByteArray& data) override
    {
        block_.reset();
        text_.reset();
        other_ = {format, data};
    }
    std::optional<QByteArray> Data(const QString& format) const override
    {
        if (!other_ || other_->first != format) return std::nullopt;
        return other_->second;
    }

private:
    std::optional<QByteArray> block_;
    std::optional<QString> text_;
    std::optional<std::pair<QString, QByteArray>> other_;
};

// Defined before the seam that refers to it, as objects in one source file are initialised in
// order of definition.
ProcessClipboard g_process;
TSeam<ValueClipboard> g_clipboard(g_process);

// Four bytes of type code and four of payload length.
constexpr int kHeader = 8;
// Eight bytes of day number, one null flag and three zero bytes.
constexpr int kDatePayload = 12;

template <class T>
void Append(QByteArray& block, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    block.append(bytes, sizeof(T));
}

// Does no bounds check; the caller must already know that sizeof(T) bytes are there.
template <class T>
T Read(const char* at)
{
    return qFromLittleEndian<T>(at);
}

[[noreturn]] void BadBlock()
{
    throw Exception(CommonMessage(CommonText::ClipboardBadBlock));
}

}  // namespace

ValueClipboard& GetValueClipboard() { return g_clipboard.Get(); }

ValueClipboard* SetValueClipboard(ValueClipboard* clipboard) { return g_clipboard.Set(clipboard); }

QString TMValueClipboardFormat()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"")
        .arg(CommonMessage(CommonText::ClipboardFormatName));
}

// The integer 5 becomes 12 bytes: the type code, the length 4, then 05 00 00 00. Each exchanged
// type has at least one payload byte, so an empty result can only mean a type that is not
// exchanged.
QByteArray MValueClipboardBlock(const TMValue& value)
{
    QByteArray payload;
    switch (value.Type()) {
    case vtNumber: Append(payload, value.AsDouble()); break;
    case vtString:
        payload = ToCp1251(value.AsString());
        // The terminator counts in the payload length, and the paste rejects a string block
        // without it.
        payload.append('\0');
        break;
    case vtDate: {
        const TMDate date(value);
        Append(payload, date.DayNumber());
        payload.append(date.IsNull() ? '\1' : '\0');
        payload.append(3, '\0');
        break;
    }
    case vtLogical: payload.append(value.AsBool() ? '\1' : '\0'); break;
    case vtInteger: Append(payload, static_cast<qint32>(value.AsInteger())); break;
    case vtBlob:
        payload = Blob(value.Value()).Bytes();
        // A Blob may contain zero bytes itself, so the paste finds its end from the length and
        // drops just this last byte.
        payload.append('\0');
        break;
    default: return QByteArray();
    }
    QByteArray block;
    block.reserve(kHeader + payload.size());
    Append(block, static_cast<quint32>(value.Type()));
    Append(block, static_cast<qint32>(payload.size()));
    block.append(payload);
    return block;
}

void TMValue::CopyToClipboard(const QString& format) const
{
    const QByteArray block = MValueClipboardBlock(*this);
    // A type that is not exchanged leaves the clipboard's present contents alone.
    if (block.isEmpty()) return;
    std::optional<QString> text;
    if (FType == vtDate) {
        const TMDate date(*this);
        if (date.IsNull())
            text = QString();
        else if (IsBlankText(format))
            text = DateToStr(date.DateTime());
        else
            text = FormatText(format);
    } else if (FType != vtBlob) {
        text = FormatText(format);
    }
    // Comes last, so an error while the text is being formatted leaves the clipboard as it was.
    GetValueClipboard().Put(block, text);
}

// With keepType the value holds on to its type, and the result is false when the clipboard has
// nothing suitable. A text that cannot be parsed raises instead of returning false.
bool TMValue::PasteFromClipboard(bool keepType)
{
    const ValueClipboard& clipboard = GetValueClipboard();
    const std::optional<QByteArray> found = clipboard.Block();
    if (!found) {
        const std::optional<QString> text = clipboard.Text();
        if (!text || FType == vtBlob) return false;
        SetFromText(*text, true);
        return true;
    }

    // The block may come from another program: every length is checked against the block
    // before anything is read, and a damaged block changes nothing.
    const QByteArray& block = *found;
    if (block.size() < kHeader) BadBlock();
    const quint32 code = Read<quint32>(block.constData());
    const qint32 size = Read<qint32>(block.constData() + 4);
    // The header check above keeps the subtraction from going negative. A 12-byte block allows a
    // size of up to 4; bytes beyond the stated size are ignored.
    if (size < 0 || size > block.size() - kHeader) BadBlock();
    const char* payload = block.constData() + kHeader;
    const TValueType type = code <= 0xFFFF ? static_cast<TValueType>(code) : TValueType(vtOther);

    // A vtOther target has no type to keep, so it accepts the block's type even with keepType.
    if (keepType && FType != vtOther && !SameValueType(type, FType)) {
        // A text takes the other value's text; with no text beside the block (a Blob) the
        // text stays as it was instead of being emptied.
        if (FType != vtString) return false;
        const std::optional<QString> text = clipboard.Text();
        if (!text) return false;
        SetFromText(*text, true);
        return true;
    }

    auto need = [size](int bytes) {
        if (size < bytes) BadBlock();
    };
    switch (type) {
    case vtNumber: {
        need(8);
        const double d = Read<double>(payload);
        // An integer target stays an integer: 7.9 is pasted as 7, and NaN or a number outside int
        // raises before the value is touched.
        if (keepType && FType == vtInteger) {
            const double t = std::trunc(d);
            if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
                throw EConvertError(RtlMessage(RtlText::InvalidInteger, FloatToStr(d)));
            *this = static_cast<int>(t);
        } else {
            *this = d;
        }
        return true;
    }
    case vtInteger: {
        need(4);
        const qint32 i = Read<qint32>(payload);
        if (keepType && FType == vtNumber)
            *this = static_cast<double>(i);
        else
            *this = static_cast<int>(i);
        return true;
    }
    case vtString: {
        // The search stops at the stated size, so a missing terminator cannot lead it past the
        // payload.
        const void* zero = size > 0 ? std::memchr(payload, 0, size) : nullptr;
        if (!zero) BadBlock();
        // The block holds the text in the code page; the plain text beside it holds it
        // whole, so letters outside the code page survive a copy inside the program.
        const QByteArray bytes(payload, static_cast<const char*>(zero) - payload);
        const std::optional<QString> text = clipboard.Text();
        // A text copied through a mask usually differs from the block's bytes; then the block wins
        // and the unmasked value is pasted.
        if (text && ToCp1251(*text) == bytes)
            *this = *text;
        else
            *this = FromCp1251(bytes);
        return true;
    }
    case vtDate: {
        need(kDatePayload);
        AssignNullDate(TMDate(TDateTime(Read<double>(payload)), payload[8] != 0));
        return true;
    }
    case vtLogical:
        need(1);
        *this = payload[0] != 0;
        return true;
    case vtBlob:
        // The size test guards the index; a size of 1 is a valid empty Blob.
        if (size < 1 || payload[size - 1] != 0) BadBlock();
        AssignBlob(Blob(QByteArray(payload, size - 1)));
        return true;
    default: return false;
    }
}
