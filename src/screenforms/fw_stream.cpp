/*
 * Writes and reads window forms as a sequence of tagged items, each a fixed-size header with a tag
 * and a payload length, followed by the payload. Low-level TFWStream methods handle single items;
 * the writer and reader classes build groups, parents and elements from them, and a per-element
 * object handles the properties and the integer after them. Reading relies on trying a header: a
 * tag that doesn't match leaves the position alone, so the caller can test for the next thing. The
 * whole-form functions at the end walk the element tree recursively, and reader and writer must
 * keep exactly the same item order. Malformed input ends in an exception.
 */
#include "screenforms/fw_stream.h"

#include "platform/base/cp1251.h"

#include <QBuffer>
#include <QtEndian>

#include <cstring>

namespace {

const QString kWrongItem = QStringLiteral("Ошибка при чтении свойства.");

[[noreturn]] void RaiseWrongItem() { throw EFWException(kWrongItem); }

const char16_t* const kPrintedKinds[] = {u"TWizCtlEditPrt", u"TWizCtlShapePrt", u"TWizCtlLinePrt", u"TWizCtlGridPrt"};

// Cuts the text at the first zero byte, or takes all of it when there is none: the four bytes A,
// B, 0, C give "AB". The writer's terminator is dropped this way.
QString TextOf(const char* data, int32_t size)
{
    const void* zero = size > 0 ? std::memchr(data, 0, size_t(size)) : nullptr;
    const qsizetype length = zero ? static_cast<const char*>(zero) - data : size;
    return FromCp1251(data, length);
}

// Integers must have a payload of exactly four bytes; a shorter or longer one is refused, not
// padded or cut.
int32_t Int32Of(const QByteArray& payload)
{
    if (payload.size() != 4) RaiseWrongItem();
    return qFromLittleEndian<qint32>(payload.constData());
}

struct TKindOrder {
    const char16_t* ClassName;
    std::vector<uint16_t> Codes;
};

// The property codes of each class in writing order. The order matters and a code may occur twice,
// so these lists can't be treated as sets.
const std::vector<TKindOrder>& KindOrders()
{
    static const std::vector<TKindOrder> orders = {
        {u"", {20, 451, 835, 851, 867}},
        {u"TWizCtlEdit", {419, 468, 484, 547, 804, 881, 97, 435}},
        {u"TWizCtlButton", {132, 148, 161, 419, 758, 769, 819, 804, 97, 435}},
        {u"TWizCtlLabel", {117, 484, 515, 435}},
        {u"TWizCtlGrid", {691, 419, 707, 723, 804, 900, 97, 435}},
        {u"TWizCtlCheckBox", {419, 785, 913, 97, 435}},
        {u"TWizCtlRadioGroup", {419, 497, 913, 97, 435}},
        {u"TWizCtlComboBox", {419, 531, 913, 97, 435}},
        {u"TWizCtlImage", {419, 97, 435}},
        {u"TWizCtlPages", {97, 435}},
        {u"TWizCtlGroup", {97, 435}},
        {u"TWizCtlShape", {435}},
        // The printed kinds: a text field writes its (always empty) text first and last.
        {u"TWizCtlEditPrt", {435, 566, 580, 628, 643, 659, 614, 435}},
        {u"TWizCtlShapePrt", {659, 675, 614, 435}},
        {u"TWizCtlLinePrt", {614, 435}},
        {u"TWizCtlGridPrt", {419, 691, 614, 435}},
    };
    return orders;
}

}  // namespace

// The low four bits of a code give the type of its value, so a code can't be renumbered freely:
// 580 & 15 is 4, while 643 & 15 and 435 & 15 are both 3.
const std::vector<TFWPropCodeInfo>& FWPropCodes()
{
    static const std::vector<TFWPropCodeInfo> codes = {
        {20, u"форма: по центру экрана"},
        {97, u"порядок обхода оконного элемента"},
        {117, u"надпись: имя связанного элемента"},
        {132, u"кнопка: кнопка по умолчанию (Enter)"},
        {148, u"кнопка: кнопка отмены (Esc)"},
        {161, u"кнопка: вид результата"},
        {419, u"элемент данных: общее место; таблица печатной формы: источник данных", u""},
        {435, u"текст (заголовок) элемента", u""},
        {451, u"форма: псевдоним таблицы"},
        {468, u"поле ввода: кнопки OK и Отмена в поле"},
        {484, u"перенос слов"},
        {497, u"группа переключателей: число колонок"},
        {515, u"надпись: шрифт"},
        {531, u"выпадающий список: вид списка"},
        {547, u"поле ввода: формула"},
        {566, u"печатный текст: содержимое RTF", u""},
        {580, u"печатный текст: фиксированная высота", u"1"},
        {598, u"печатная форма: настройки принтера", nullptr},
        {614, u"печатный элемент: прямоугольник в миллиметрах, 32 байта", nullptr},
        {628, u"печатный текст: рамка", u"0"},
        {643, u"печатный текст: цвет заливки", u"16777215"},
        {659, u"печатный текст или фигура: цвет рамки и линий", u"0"},
        {675, u"печатная фигура: файл рисунка", u""},
        {691, u"таблица: псевдоним связанной табличной формы", u""},
        {707, u"таблица: ключевые строки"},
        {723, u"таблица: строки вычислений"},
        {739, u"печатная форма: настройка нового вида товарного раздела"},
        {758, u"кнопка: рисунок"},
        {769, u"кнопка: число вариантов рисунка"},
        {785, u"флажок: выравнивание"},
        {804, u"только чтение"},
        {819, u"кнопка: подсказка"},
        {835, u"форма: первый дополнительный текст"},
        {851, u"форма: второй дополнительный текст"},
        {867, u"форма: третий дополнительный текст"},
        {881, u"поле ввода: выравнивание"},
        {900, u"таблица: отложенная инициализация разрешена"},
        {913, u"флажок, группа переключателей, список: проверки поля"},
    };
    return codes;
}

// Searches the table from the start and returns a pointer into it. The table is a static that is
// never changed, so the pointer stays good while the program runs; an unknown code gives null.
const TFWPropCodeInfo* FWPropCode(uint16_t code)
{
    for (const TFWPropCodeInfo& info : FWPropCodes())
        if (info.Code == code) return &info;
    return nullptr;
}

// Turns the default kept as text into a value of the code's own type. An unknown code and a null
// default both give an invalid QVariant, which callers can tell from a real default.
QVariant FWPropDefault(uint16_t code)
{
    const TFWPropCodeInfo* info = FWPropCode(code);
    if (!info || !info->Default) return {};
    const QString text = QString::fromUtf16(info->Default);
    // The colours 643 and 659 share their low bits, 3, with the caption code 435, so their
    // defaults leave through the same branch as that text's does.
    switch (code & 0x0F) {
    case ptLogical: return QVariant(text == u"1");
    case ptBytes: return QVariant(QByteArray());
    case ptInteger: return QVariant(text.toInt());
    default: return QVariant(text);
    }
}

bool IsPrintedKind(const QString& className)
{
    for (const char16_t* kind : kPrintedKinds)
        if (className == QString::fromUtf16(kind)) return true;
    return false;
}

// Expects four 64-bit little-endian numbers at offsets 0, 8, 16 and 24, in the order left, top,
// right, bottom. FWMmRectToBytes writes the same layout, so the two must change together.
TFWMmRect FWMmRectFromBytes(const QByteArray& bytes)
{
    if (bytes.size() != kFWMmRectSize) RaiseWrongItem();
    const char* data = bytes.constData();
    TFWMmRect rect;
    rect.Left = qFromLittleEndian<qint64>(data);
    rect.Top = qFromLittleEndian<qint64>(data + 8);
    rect.Right = qFromLittleEndian<qint64>(data + 16);
    rect.Bottom = qFromLittleEndian<qint64>(data + 24);
    return rect;
}

QByteArray FWMmRectToBytes(const TFWMmRect& rect)
{
    QByteArray bytes(kFWMmRectSize, '\0');
    char* data = bytes.data();
    qToLittleEndian<qint64>(rect.Left, data);
    qToLittleEndian<qint64>(rect.Top, data + 8);
    qToLittleEndian<qint64>(rect.Right, data + 16);
    qToLittleEndian<qint64>(rect.Bottom, data + 24);
    return bytes;
}

void RaiseFWPropError() { RaiseWrongItem(); }

// Returns a copy of the list, empty for a class name not in the table; names are compared exactly,
// case included.
std::vector<uint16_t> FWPropOrder(const QString& className)
{
    for (const TKindOrder& order : KindOrders())
        if (className == QString::fromUtf16(order.ClassName)) return order.Codes;
    return {};
}

// Gives the payload size that VariantToData will fill. Text counts its Windows-1251 bytes plus a
// terminator, so "Дом" takes 3 + 1 = 4; raw bytes get no terminator.
int32_t SizeOfPT(int type, const QVariant& value)
{
    switch (type) {
    case ptInteger: return 4;
    case ptReal: return 8;
    case ptText:
    case ptElementName: return int32_t(ToCp1251(value.toString()).size() + 1);
    case ptLogical: return 1;
    case ptBytes: return int32_t(value.toByteArray().size());
    default: throw Exception(QStringLiteral("SizeOfPT(): неверный тип"));
    }
}

// The caller provides the buffer, normally sized by SizeOfPT. The numeric and logical branches
// don't look at size, so the buffer must hold 4, 8 or 1 bytes for them.
void VariantToData(int type, const QVariant& value, int32_t size, char* buffer)
{
    switch (type) {
    case ptInteger: qToLittleEndian<qint32>(value.toInt(), buffer); return;
    case ptReal: qToLittleEndian<double>(value.toDouble(), buffer); return;
    case ptText:
    case ptElementName: {
        const QByteArray bytes = ToCp1251(value.toString());
        // One byte is kept back for the terminator: with size 4, a five-letter text is cut to
        // three letters and a zero.
        const qsizetype n = std::min<qsizetype>(bytes.size(), size > 0 ? size - 1 : 0);
        std::memcpy(buffer, bytes.constData(), size_t(n));
        if (size > 0) buffer[n] = 0;
        return;
    }
    case ptLogical: buffer[0] = value.toBool() ? 1 : 0; return;
    case ptBytes: {
        const QByteArray bytes = value.toByteArray();
        // When the value is shorter than size, the rest of the buffer stays as it was; the callers
        // here pass buffers already filled with zeros.
        std::memcpy(buffer, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), size)));
        return;
    }
    default: throw Exception(QStringLiteral("VariantToData(): неверный тип"));
    }
}

// The reverse of VariantToData, but strict about sizes: numbers and flags must have exactly their
// own length, or the item is refused. Any non-zero byte reads as true.
QVariant DataToVariant(const char* buffer, int type, int32_t size)
{
    if (size < 0) RaiseWrongItem();
    switch (type) {
    case ptInteger:
        if (size != 4) RaiseWrongItem();
        return QVariant(int(qFromLittleEndian<qint32>(buffer)));
    case ptReal:
        if (size != 8) RaiseWrongItem();
        return QVariant(qFromLittleEndian<double>(buffer));
    case ptText:
    case ptElementName: return QVariant(TextOf(buffer, size));
    case ptLogical:
        if (size != 1) RaiseWrongItem();
        return QVariant(buffer[0] != 0);
    case ptBytes: return QVariant(QByteArray(buffer, size));
    default: throw Exception(QStringLiteral("DataToVariant(): неверный тип"));
    }
}

// Returns the first entry with this name, so a later duplicate is never found; -1 means there is
// none.
int TParentsProps::IndexOf(const QString& pageName) const
{
    for (int i = 0; i < Count(); ++i)
        if (entries_[size_t(i)].Name == pageName) return i;
    return -1;
}

// --- the stream -----------------------------------------------------------------------

TFWStream::TFWStream(QIODevice& device) : device_(device), start_(device.pos()) {}

// Positions count from where the device stood when the stream was made, so a form may begin in the
// middle of a larger device.
void TFWStream::Seek(qint64 pos) { device_.seek(start_ + pos); }
qint64 TFWStream::Position() const { return device_.pos() - start_; }
// Counts to the end of the device, not of the form, so data after the form is included. A position
// past the end gives 0, not a negative number.
qint64 TFWStream::Remaining() const { return std::max<qint64>(0, device_.size() - device_.pos()); }

// The tag takes bytes 0 and 1, the length bytes 4 to 7, both little-endian; the bytes between stay
// zero. The length covers the payload alone, not the header.
void TFWStream::WriteHeader(int16_t tag, int32_t length)
{
    char head[kFWHeaderSize] = {};
    qToLittleEndian<qint16>(tag, head);
    qToLittleEndian<qint32>(length, head + 4);
    device_.write(head, kFWHeaderSize);
}

void TFWStream::WriteItem(int16_t tag, int32_t length, const char* payload)
{
    WriteHeader(tag, length);
    if (length > 0) device_.write(payload, length);
}

void TFWStream::WriteText(int16_t tag, const QString& text)
{
    const int32_t size = SizeOfPT(ptText, text);
    QByteArray payload(size, '\0');
    VariantToData(ptText, text, size, payload.data());
    WriteItem(tag, size, payload.constData());
}

bool TFWStream::ReadHeader(int16_t expected, int16_t* tag, int32_t* length)
{
    // The position is remembered so that every failure can restore it. Optional groups, parents
    // and end marks are all detected by such a try, and tag and length are left unset when it
    // fails.
    const qint64 at = device_.pos();
    char head[kFWHeaderSize];
    if (Remaining() < kFWHeaderSize || device_.read(head, kFWHeaderSize) != kFWHeaderSize) {
        device_.seek(at);
        return false;
    }
    const int16_t read = qFromLittleEndian<qint16>(head);
    if (expected != fwtAny && read != expected) {
        device_.seek(at);
        return false;
    }
    if (tag) *tag = read;
    if (length) *length = qFromLittleEndian<qint32>(head + 4);
    return true;
}

void TFWStream::ReadBytes(char* data, qint64 size)
{
    if (size < 0 || size > Remaining()) RaiseWrongItem();
    if (size > 0 && device_.read(data, size) != size) RaiseWrongItem();
}

// False means that no item with this tag comes next and nothing was consumed. A matching item with
// a bad length raises instead, as the header has already been passed.
bool TFWStream::ReadItem(int16_t expected, QByteArray& payload, int16_t* tag)
{
    int32_t length = 0;
    if (!ReadHeader(expected, tag, &length)) return false;
    // Checked before the resize, so a false length in the data can't cause a huge allocation.
    if (length < 0 || length > Remaining()) RaiseWrongItem();
    payload.resize(length);
    ReadBytes(payload.data(), length);
    return true;
}

// --- writing --------------------------------------------------------------------------

void TFWStreamOW::WriteInt(int32_t value)
{
    char data[4];
    qToLittleEndian<qint32>(value, data);
    stream_.WriteItem(fwtInt, 4, data);
}

void TFWStreamOW::WriteProp(const TPropValue& value)
{
    // The two-byte code goes after the payload and isn't counted in the length. For the text "AB"
    // the header says 3, two letters and a terminator, while 5 bytes follow it.
    const int32_t size = SizeOfPT(value.Type(), value.Value);
    QByteArray payload(size, '\0');
    VariantToData(value.Type(), value.Value, size, payload.data());
    stream_.WriteItem(fwtProp, size, payload.constData());
    char code[2];
    qToLittleEndian<quint16>(value.Code, code);
    stream_.Device().write(code, 2);
}

// A group is bounded by two headers without payload. The same end mark also closes parents and
// elements, so only the nesting tells what it closes.
void TFWStreamW::BeginGroup() { WriteHeader(fwtGroup, 0); }
void TFWStreamW::EndGroup() { WriteHeader(fwtEnd, 0); }

void TFWStreamW::WriteParent(const TParentProp& entry)
{
    WriteHeader(fwtParent, 0);
    WriteText(fwtName, entry.Name);
    WriteText(fwtCaption, entry.Caption);
    WriteHeader(fwtEnd, 0);
}

// Writes the opening mark, class name, name, four sides, properties and end mark. The object
// writer made here stays in place afterwards, because WriteGroup uses it to add the parent index.
void TFWStreamW::WriteElement(const TFWElementSource& object)
{
    const TPropHeader header = object.Header();
    WriteHeader(fwtElement, 0);
    WriteText(fwtClassName, header.ClassName);
    WriteText(fwtName, header.Name);
    const std::pair<int16_t, int32_t> rect[] = {
        {fwtLeft, header.Left}, {fwtTop, header.Top}, {fwtRight, header.Right}, {fwtBottom, header.Bottom}};
    for (const auto& [tag, value] : rect) {
        char data[4];
        qToLittleEndian<qint32>(value, data);
        WriteItem(tag, 4, data);
    }
    NewObjectWriter();
    // The number of properties isn't known in advance: the source is asked for 0, 1, 2 and so on
    // until it returns the end value.
    for (int n = 0;; ++n) {
        const TPropValue value = object.Property(n);
        if (value.IsEnd()) break;
        writer_->WriteProp(value);
    }
    EndElement();
}

void TFWStreamW::EndElement() { EndGroup(); }

void TFWStreamW::NewObjectWriter() { writer_ = std::make_unique<TFWStreamOW>(*this); }

// --- reading --------------------------------------------------------------------------

TPropValue ReadPropItem(TFWStream& stream, bool read, bool* skipped)
{
    // An absent property and one skipped on purpose both return an empty value; this flag is the
    // only way to tell them apart, and the loop in SkipProps stops by it.
    if (skipped) *skipped = false;
    int32_t length = 0;
    if (!stream.ReadHeader(fwtProp, nullptr, &length)) return {};
    // The 2 is for the code after the payload. The sum is made in 64 bits because a length of
    // 2147483647 plus 2 would overflow a 32-bit one.
    if (length < 0 || qint64(length) + 2 > stream.Remaining()) RaiseWrongItem();
    QByteArray payload(length, '\0');
    stream.ReadBytes(payload.data(), length);
    char code[2];
    stream.ReadBytes(code, 2);
    if (skipped) *skipped = true;
    if (!read) return {};
    TPropValue value;
    value.Code = qFromLittleEndian<quint16>(code);
    // Only Code is filled in at this point, and the type comes from it, so this line must follow
    // the one that sets Code.
    value.Value = DataToVariant(payload.constData(), value.Type(), length);
    return value;
}

bool TFWStreamOR::End() { return stream_.ReadHeader(fwtEnd); }

// Returns -1 without moving when no integer item comes next, so a missing parent index reads the
// same as a stored -1.
int32_t TFWStreamOR::ReadInt()
{
    QByteArray payload;
    if (!stream_.ReadItem(fwtInt, payload)) return -1;
    return Int32Of(payload);
}

TPropValue TFWStreamOR::ReadProp() { return ReadPropItem(stream_, true, nullptr); }

// Passes over the properties still unread, without decoding them, and then takes the element's end
// mark. After it the stream stands at whatever follows the element.
void TFWStreamOR::SkipProps()
{
    bool skipped = true;
    while (skipped) ReadPropItem(stream_, false, &skipped);
    End();
}

TFWStreamR::TFWStreamR(QIODevice& device) : TFWStream(device)
{
    // The limit applies to what is left from the current position, before anything is read.
    if (Remaining() > kFWStreamMaxSize) RaiseWrongItem();
}

// With raise the group is required and its absence throws; without it the position is kept and
// false says that there is no group.
bool TFWStreamR::OpenGroup(bool raise)
{
    if (ReadHeader(fwtGroup)) return true;
    if (raise) throw EFWException(QStringLiteral("Ошибка открытия группы"));
    return false;
}

bool TFWStreamR::CloseGroup() { return ReadHeader(fwtEnd); }

// An empty entry means that no parent comes next, which ends the caller's loop. Once the opening
// mark is found, name, caption and end mark must follow in this order.
TParentProp TFWStreamR::ReadParent()
{
    if (!ReadHeader(fwtParent)) return {};
    const QString wrong = QStringLiteral("Ошибка чтения элемента");
    TParentProp entry;
    QByteArray payload;
    if (!ReadItem(fwtName, payload)) throw EFWException(wrong);
    entry.Name = TextOf(payload.constData(), int32_t(payload.size()));
    if (!ReadItem(fwtCaption, payload)) throw EFWException(wrong);
    entry.Caption = TextOf(payload.constData(), int32_t(payload.size()));
    if (!ReadHeader(fwtEnd)) throw EFWException(wrong);
    return entry;
}

TPropHeader TFWStreamR::ReadElement()
{
    if (!ReadHeader(fwtElement)) throw EFWException(QStringLiteral("Ошибка открытия элемента!"));
    TPropHeader header;
    // Exactly six items are read, but in any order, as the tag decides the field. A repeated tag
    // overwrites the earlier value and leaves another field at its default; an unknown tag raises.
    for (int i = 0; i < 6; ++i) {
        QByteArray payload;
        int16_t tag = 0;
        if (!ReadItem(fwtAny, payload, &tag)) RaiseWrongItem();
        const QString text = TextOf(payload.constData(), int32_t(payload.size()));
        switch (tag) {
        case fwtClassName: header.ClassName = text; break;
        case fwtName: header.Name = text; break;
        case fwtLeft: header.Left = Int32Of(payload); break;
        case fwtTop: header.Top = Int32Of(payload); break;
        case fwtRight: header.Right = Int32Of(payload); break;
        case fwtBottom: header.Bottom = Int32Of(payload); break;
        default: RaiseWrongItem();
        }
    }
    // ReadProps and the read of the parent index both go through this object, so it has to exist
    // before the caller continues.
    NewObjectReader();
    return header;
}

void TFWStreamR::NewObjectReader() { reader_ = std::make_unique<TFWStreamOR>(*this); }

// --- whole forms ----------------------------------------------------------------------

namespace {

// Holds a reference, not a copy, so the element must outlive it. The temporaries made below last
// for the whole WriteElement call, which is enough.
class TElementSource final : public TFWElementSource {
public:
    explicit TElementSource(const TFWElement& element) : element_(element) {}
    TPropHeader Header() const override { return element_.Header; }
    TPropValue Property(int index) const override
    {
        // Past the last property the default value is returned, and this is what stops the loop in
        // WriteElement.
        return index >= 0 && index < int(element_.Props.size()) ? element_.Props[size_t(index)] : TPropValue();
    }

private:
    const TFWElement& element_;
};

// An element without children writes nothing at all, its Parents included, and the reader then
// finds no group to open.
void WriteGroup(TFWStreamW& writer, const TFWElement& container)
{
    if (container.Children.empty()) return;
    writer.BeginGroup();
    for (int i = 0; i < container.Parents.Count(); ++i) writer.WriteParent(container.Parents.Get(i));
    for (const TFWElement& child : container.Children) {
        writer.WriteElement(TElementSource(child));
        // The index comes after the element's end mark and before the group of its own children;
        // ReadGroupBody reads them in just this order.
        writer.ObjectWriter()->WriteInt(child.ParentIndex);
        WriteGroup(writer, child);
    }
    writer.EndGroup();
}

// Collects properties up to the first end value, then lets SkipProps pass anything left and take
// the end mark, without which the parent index couldn't be read.
void ReadProps(TFWStreamR& reader, TFWElement& element)
{
    TFWObjectReader& props = *reader.ObjectReader();
    for (TPropValue value = props.ReadProp(); !value.IsEnd(); value = props.ReadProp())
        element.Props.push_back(value);
    props.SkipProps();
}

void ReadGroupBody(TFWStreamR& reader, TFWElement& container, int depth)
{
    // Each level of children is one more recursive call, so the limit keeps deeply nested data
    // from exhausting the stack. Callers start at 1, which allows kFWMaxNesting levels.
    if (depth > kFWMaxNesting) throw EFWException(QStringLiteral("Ошибка чтения элемента"));
    for (TParentProp entry = reader.ReadParent(); !entry.IsEmpty(); entry = reader.ReadParent())
        container.Parents.Add(entry);
    // CloseGroup takes the end mark when it is next and otherwise leaves the position for
    // ReadElement. If the data breaks off before the mark, ReadElement throws, so the loop can't
    // run forever.
    while (!reader.CloseGroup()) {
        TFWElement child;
        child.Header = reader.ReadElement();
        ReadProps(reader, child);
        child.ParentIndex = reader.ObjectReader()->ReadInt();
        if (reader.OpenGroup(false)) ReadGroupBody(reader, child, depth + 1);
        container.Children.push_back(std::move(child));
    }
}

}  // namespace

// Writes two groups in a row: the first has only the form's own element, with no parent index, and
// the second has its controls. A form without controls has no second group.
void WriteFWForm(QIODevice& device, const TFWForm& form)
{
    TFWStreamW writer(device);
    writer.BeginGroup();
    writer.WriteElement(TElementSource(form.Form));
    writer.EndGroup();
    WriteGroup(writer, form.Form);
}

QByteArray WriteFWForm(const TFWForm& form)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteFWForm(buffer, form);
    return bytes;
}

TFWForm ReadFWForm(QIODevice& device)
{
    TFWStreamR reader(device);
    TFWForm form;
    reader.OpenGroup(true);
    form.Form.Header = reader.ReadElement();
    ReadProps(reader, form.Form);
    reader.CloseGroup();
    // The second group is optional, so a form without controls reads back with no children.
    // Nothing checks for data after it, and the device is left standing there.
    if (reader.OpenGroup(false)) ReadGroupBody(reader, form.Form, 1);
    return form;
}

TFWForm ReadFWForm(const QByteArray& bytes)
{
    // QBuffer needs a pointer to a non-const array. The copy is cheap, as QByteArray shares its
    // data until one side is changed.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadFWForm(buffer);
}

// Writes only the children of the given element and their page entries; its own header and
// properties are left out.
void WriteFWControls(QIODevice& device, const TFWElement& controls)
{
    TFWStreamW writer(device);
    if (controls.Children.empty()) {
        // An empty selection still makes a group the reader can open.
        writer.BeginGroup();
        writer.EndGroup();
        return;
    }
    WriteGroup(writer, controls);
}

QByteArray WriteFWControls(const TFWElement& controls)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteFWControls(buffer, controls);
    return bytes;
}

// The group must be present, even if empty, or OpenGroup throws. In the result only Parents and
// Children are filled, as the container itself isn't stored.
TFWElement ReadFWControls(QIODevice& device)
{
    TFWStreamR reader(device);
    TFWElement controls;
    reader.OpenGroup(true);
    ReadGroupBody(reader, controls, 1);
    return controls;
}

TFWElement ReadFWControls(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadFWControls(buffer);
}
