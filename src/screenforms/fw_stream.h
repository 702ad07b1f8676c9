#pragma once
// The form-wizard property stream: the one binary form of a stored screen or printed form
// and of the designer's clipboard. A flat sequence of tagged items (an 8-byte header: tag,
// two bytes of padding, payload length; then the payload) describes the form element, the
// tree of its elements with their rectangles, the pages they stand on, and each element's
// typed properties. Numbers are little-endian; texts are Windows-1251 in the stream and
// QString here.
//
// Every read is bounded by the bytes the stream still holds: a negative length, a length
// past the end, an integer item of another length than 4 or a header item of the wrong
// length raise EFWException, and a stream over kFWStreamMaxSize is refused before anything
// is read.

#include "platform/base/exception.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class EFWException : public Exception {
public:
    using Exception::Exception;
};

// The tags of the items. fwtAny is never stored: reading operations take it for "any tag".
enum TFWTag : int16_t {
    fwtAny = 7,
    fwtElement = 0x0D0,
    fwtClassName = 0x0E0,
    fwtName = 0x0F0,
    fwtTop = 0x100,
    fwtLeft = 0x110,
    fwtRight = 0x120,
    fwtBottom = 0x130,
    fwtProp = 0x140,
    fwtParent = 0x150,
    fwtGroup = 0x160,
    fwtEnd = 0x170,
    fwtCaption = 0x180,
    fwtInt = 0x190,
};

// The value types: the low four bits of a property code.
enum TPropType : int {
    ptInteger = 1,
    ptReal = 2,
    ptText = 3,
    ptLogical = 4,
    ptElementName = 5,
    ptBytes = 6,
    ptEnd = 7,
};

inline constexpr int kFWHeaderSize = 8;
inline constexpr qint64 kFWStreamMaxSize = 16 * 1024 * 1024;

constexpr uint16_t MakePropCode(int number, int type) { return uint16_t(number * 16 + type); }

// One property code of the stream: its number, its type, what it stands for and, for the
// codes of printed forms, the value a control holds until the stream gives one (a text; a
// logical value as "1" or "0"; null when the code has none).
struct TFWPropCodeInfo {
    uint16_t Code;
    const char16_t* Meaning;
    const char16_t* Default = nullptr;
};
// Every property code the designers write, in code order.
const std::vector<TFWPropCodeInfo>& FWPropCodes();
// The row of a code; null for a code the designers do not write.
const TFWPropCodeInfo* FWPropCode(uint16_t code);
// The default of a code as a value of the code's type (a logical value, a text, an empty
// byte block); an invalid value when the code has none.
QVariant FWPropDefault(uint16_t code);
// The codes of a kind in the order the designers write them ("" the form element); a code
// may come twice (a printed text field writes its empty text first and last). Empty for a
// class name of no screen-form or printed-form kind.
std::vector<uint16_t> FWPropOrder(const QString& className);
// The kinds of printed forms: "TWizCtlEditPrt", "TWizCtlShapePrt", "TWizCtlLinePrt" and
// "TWizCtlGridPrt".
bool IsPrintedKind(const QString& className);

// The designed rectangle of a printed-form control (property 614): left, top, right and
// bottom in millimetres as fixed-point numbers (value x 10000), stored as four signed 64-bit
// little-endian numbers, 32 bytes.
struct TFWMmRect {
    qint64 Left = 0;
    qint64 Top = 0;
    qint64 Right = 0;
    qint64 Bottom = 0;
    bool operator==(const TFWMmRect& other) const = default;
};
inline constexpr int kFWMmRectSize = 32;
// Raises the stream's error for a block of another length.
TFWMmRect FWMmRectFromBytes(const QByteArray& bytes);
QByteArray FWMmRectToBytes(const TFWMmRect& rect);
// The stream's error for an item or a property value of the wrong type or length:
// "Ошибка при чтении свойства.".
[[noreturn]] void RaiseFWPropError();

// Payload size of a value of the type; raises "SizeOfPT(): неверный тип" for another type.
int32_t SizeOfPT(int type, const QVariant& value);
// Writes the payload (at least SizeOfPT bytes); raises "VariantToData(): неверный тип".
void VariantToData(int type, const QVariant& value, int32_t size, char* buffer);
// The value of a payload; a text ends at its first zero byte or with the payload. Raises
// "DataToVariant(): неверный тип" for an unknown type.
QVariant DataToVariant(const char* buffer, int type, int32_t size);

// One property: the code and the value (int, double, QString, bool or QByteArray). The
// default is the end value.
class TPropValue {
public:
    TPropValue() = default;
    TPropValue(uint16_t code, QVariant value) : Code(code), Value(std::move(value)) {}
    int Type() const { return Code & 0x0F; }
    bool IsEnd() const { return Type() == ptEnd; }
    void Assign(const TPropValue& other) { *this = other; }
    bool operator==(const TPropValue& other) const = default;

    uint16_t Code = ptEnd;
    QVariant Value;
};

// The header of an element: class name, object name, rectangle in pixels.
struct TPropHeader {
    QString ClassName;
    QString Name;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TPropHeader& other) const = default;
};

// A page of the container: an entry with an empty name stands for no entry.
struct TParentProp {
    QString Name;
    QString Caption;
    bool IsEmpty() const { return Name.isEmpty(); }
    bool operator==(const TParentProp& other) const = default;
};

// The parent entries of one control group, in order.
class TParentsProps {
public:
    void Add(const TParentProp& entry) { entries_.push_back(entry); }
    // A copy of the entry; an empty entry for an index outside the list.
    TParentProp Get(int index) const
    {
        return index >= 0 && index < Count() ? entries_[size_t(index)] : TParentProp();
    }
    int Count() const { return int(entries_.size()); }
    // The position of the entry of the page name; -1 when none.
    int IndexOf(const QString& pageName) const;
    bool operator==(const TParentsProps& other) const = default;

private:
    std::vector<TParentProp> entries_;
};

// The stream under the items (not owned) and the position the property stream starts at;
// positions are relative to it.
class TFWStream {
public:
    explicit TFWStream(QIODevice& device);
    void Seek(qint64 pos);
    qint64 Position() const;
    // Bytes between the current position and the end.
    qint64 Remaining() const;
    void WriteHeader(int16_t tag, int32_t length);
    void WriteItem(int16_t tag, int32_t length, const char* payload);
    void WriteText(int16_t tag, const QString& text);
    // Reads a header of the tag (fwtAny: of any tag); false with the position unchanged when
    // another tag or the end follows. Never raises.
    bool ReadHeader(int16_t expected, int16_t* tag = nullptr, int32_t* length = nullptr);
    // The header and its payload; a length that is negative or past the end raises.
    bool ReadItem(int16_t expected, QByteArray& payload, int16_t* tag = nullptr);
    // Reads exactly `size` bytes (bounded by the stream's end) or raises.
    void ReadBytes(char* data, qint64 size);
    QIODevice& Device() const { return device_; }

private:
    QIODevice& device_;
    qint64 start_ = 0;
};

// What an element the writer stores answers: its header and its property number n (0, 1,
// 2, ...), the end value after the last.
class TFWElementSource {
public:
    virtual ~TFWElementSource() = default;
    virtual TPropHeader Header() const = 0;
    virtual TPropValue Property(int index) const = 0;
};

class TFWObjectWriter {
public:
    virtual ~TFWObjectWriter() = default;
    virtual void WriteInt(int32_t) {}
    virtual void WriteProp(const TPropValue&) {}
};

class TFWStreamOW : public TFWObjectWriter {
public:
    explicit TFWStreamOW(TFWStream& stream) : stream_(stream) {}
    void WriteInt(int32_t value) override;
    void WriteProp(const TPropValue& value) override;

private:
    TFWStream& stream_;
};

class TFWWriter {
public:
    virtual ~TFWWriter() = default;
    virtual void BeginGroup() = 0;
    virtual void EndGroup() = 0;
    virtual void WriteParent(const TParentProp& entry) = 0;
    virtual void WriteElement(const TFWElementSource& object) = 0;
    virtual void EndElement() = 0;
    virtual TFWObjectWriter* ObjectWriter() = 0;
};

class TFWStreamW : public TFWWriter, public TFWStream {
public:
    explicit TFWStreamW(QIODevice& device) : TFWStream(device) {}
    void BeginGroup() override;
    void EndGroup() override;
    void WriteParent(const TParentProp& entry) override;
    void WriteElement(const TFWElementSource& object) override;
    void EndElement() override;
    TFWObjectWriter* ObjectWriter() override { return writer_.get(); }
    virtual void NewObjectWriter();

private:
    std::unique_ptr<TFWObjectWriter> writer_;
};

class TFWObjectReader {
public:
    virtual ~TFWObjectReader() = default;
    virtual bool End() = 0;
    virtual int32_t ReadInt() = 0;
    virtual TPropValue ReadProp() = 0;
    virtual void SkipProps() = 0;
};

class TFWStreamOR : public TFWObjectReader {
public:
    explicit TFWStreamOR(TFWStream& stream) : stream_(stream) {}
    // Reads the element's end item when it follows.
    bool End() override;
    // The value of an integer item; -1 when none follows.
    int32_t ReadInt() override;
    // The next property; the end value when no property item follows.
    TPropValue ReadProp() override;
    // Passes every following property item, then the end item.
    void SkipProps() override;

private:
    TFWStream& stream_;
};

// In read mode the next property or the end value; in skip mode moves past one property
// item and sets `skipped`.
TPropValue ReadPropItem(TFWStream& stream, bool read, bool* skipped);

class TFWReader {
public:
    virtual ~TFWReader() = default;
    virtual bool OpenGroup(bool raise) = 0;
    virtual bool CloseGroup() = 0;
    virtual TParentProp ReadParent() = 0;
    virtual TPropHeader ReadElement() = 0;
    virtual TFWObjectReader* ObjectReader() = 0;
};

class TFWStreamR : public TFWReader, public TFWStream {
public:
    // A stream over kFWStreamMaxSize bytes is refused here.
    explicit TFWStreamR(QIODevice& device);
    bool OpenGroup(bool raise) override;
    bool CloseGroup() override;
    TParentProp ReadParent() override;
    TPropHeader ReadElement() override;
    TFWObjectReader* ObjectReader() override { return reader_.get(); }
    virtual void NewObjectReader();

private:
    std::unique_ptr<TFWObjectReader> reader_;
};

// A whole stored form in memory, as the designers and the interpreters walk it.
struct TFWElement {
    TPropHeader Header;
    std::vector<TPropValue> Props;
    int32_t ParentIndex = -1;
    TParentsProps Parents;            // the pages of this element's control group
    std::vector<TFWElement> Children; // the elements of its control group
    bool operator==(const TFWElement& other) const = default;
};

struct TFWForm {
    TFWElement Form;      // the form element; its Parents and Children are the top level
    bool operator==(const TFWForm& other) const = default;
};

// Control groups nest no deeper than this; a deeper stream is refused as damaged.
inline constexpr int kFWMaxNesting = 64;

// Writes the form in the designers' order; the form's own children make the top-level group.
void WriteFWForm(QIODevice& device, const TFWForm& form);
QByteArray WriteFWForm(const TFWForm& form);
// Reads a whole form in the interpreters' order; raises EFWException (or the conversions'
// Exception) on a damaged stream.
TFWForm ReadFWForm(QIODevice& device);
TFWForm ReadFWForm(const QByteArray& bytes);

// The designer's clipboard: the copied controls alone, with no form element, so the stream
// begins with their control group. `controls` is a container whose parent entries and
// children make that group; reading gives such a container (its header and properties empty)
// and raises as ReadFWForm does, "Ошибка открытия группы" when no group begins the stream.
void WriteFWControls(QIODevice& device, const TFWElement& controls);
QByteArray WriteFWControls(const TFWElement& controls);
TFWElement ReadFWControls(QIODevice& device);
TFWElement ReadFWControls(const QByteArray& bytes);
