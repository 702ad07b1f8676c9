// The form-wizard property stream: the bytes of each item and value type, a whole form of
// every kind and property code written and read back unchanged, the element header in any
// order, and damaged streams that must end in the stream's own errors.

#include "fuzz/form_stream_fuzz.h"
#include "screenforms/fw_stream.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// The header of an item: tag, zero padding, length.
QByteArray Item(int16_t tag, const QByteArray& payload)
{
    // Tag at offset 0, two zero bytes, then the length at offset 4, both numbers little-endian.
    // The length counts the payload alone, so a group or end item is just these eight bytes with
    // length 0.
    QByteArray head(8, '\0');
    qToLittleEndian<qint16>(tag, head.data());
    qToLittleEndian<qint32>(int32_t(payload.size()), head.data() + 4);
    return head + payload;
}

QByteArray IntItem(int16_t tag, int32_t value)
{
    QByteArray payload(4, '\0');
    qToLittleEndian<qint32>(value, payload.data());
    return Item(tag, payload);
}

// The closing zero byte is counted in the length, so an empty text still has a payload of one
// byte.
QByteArray TextItem(int16_t tag, const QByteArray& text) { return Item(tag, text + '\0'); }

// The property code follows the payload and is not included in the length. Whoever steps from item
// to item has to add two bytes after a property.
QByteArray PropItem(uint16_t code, const QByteArray& payload)
{
    QByteArray tail(2, '\0');
    qToLittleEndian<quint16>(code, tail.data());
    return Item(fwtProp, payload) + tail;
}

// A value of the code's type that shows the type's edge.
QVariant SampleValue(uint16_t code, int variant)
{
    // The low four bits of a property code give the type of its value: 97 is 0x61, type 1, a
    // four-byte integer, and 804 is 0x324, type 4, a one-byte logical.
    switch (code & 0x0F) {
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be spelled as a negated int literal.
    case ptInteger: return variant ? -2147483647 - 1 : -7;
    case ptReal: return variant ? -0.0 : 1.0e300;
    case ptText:
    case ptElementName: return variant ? QString() : QStringLiteral("Текст «в кавычках» №1");
    case ptLogical: return bool(variant);
    // The length is given explicitly because the first byte is zero and would end the array at
    // once if it were taken as a C string.
    default: return variant ? QByteArray() : QByteArray("\x00\xFF\x10", 3);
    }
}

TFWElement Element(const QString& className, const QString& name, int32_t left, int32_t top, int variant)
{
    TFWElement element;
    element.Header = {className, name, left, top, left + 100, top + 20};
    // Takes the codes and their order from the class's own table, so a property added to that
    // table enters the round-trip tests by itself.
    for (uint16_t code : FWPropOrder(className)) element.Props.push_back({code, SampleValue(code, variant)});
    return element;
}

// A form of every kind: the form element carrying every property code and an unknown code
// of every type, pages with their children on two pages and one on none, a nested group in
// a group, negative rectangles.
TFWForm SampleForm()
{
    TFWForm form;
    form.Form = Element(QString(), QStringLiteral("Карточка"), -10, -20, 0);
    // Added on top of the properties Element has already put in, and with the other sample value.
    // Wherever the two sets share a code it occurs twice, and the comparison after reading then
    // requires both, in order.
    for (const TFWPropCodeInfo& info : FWPropCodes()) form.Form.Props.push_back({info.Code, SampleValue(info.Code, 1)});
    for (int type = ptInteger; type <= ptBytes; ++type)
        form.Form.Props.push_back({MakePropCode(4000, type), SampleValue(uint16_t(type), 0)});

    TFWElement pages = Element(QStringLiteral("TWizCtlPages"), QStringLiteral("Pages1"), 0, 0, 0);
    pages.Parents.Add({QStringLiteral("Page1"), QStringLiteral("Общие")});
    pages.Parents.Add({QStringLiteral("Page2"), QString()});
    const char16_t* kinds[] = {u"TWizCtlEdit", u"TWizCtlButton", u"TWizCtlLabel", u"TWizCtlGrid",
                               u"TWizCtlCheckBox", u"TWizCtlRadioGroup", u"TWizCtlComboBox", u"TWizCtlImage",
                               u"TWizCtlShape", u"TWizCtlEditPrt", u"TWizCtlShapePrt", u"TWizCtlLinePrt",
                               u"TWizCtlGridPrt"};
    int i = 0;
    for (const char16_t* kind : kinds) {
        TFWElement child = Element(QString::fromUtf16(kind), QStringLiteral("C%1").arg(i), i, -i, i % 2);
        // For i = 0, 1, 2, 3 this gives 0, 1, -1, 1: the two pages in turn, with every third
        // control on no page.
        child.ParentIndex = i % 3 == 2 ? -1 : i % 2;
        pages.Children.push_back(child);
        ++i;
    }
    TFWElement group = Element(QStringLiteral("TWizCtlGroup"), QStringLiteral("Group1"), 5, 5, 1);
    group.ParentIndex = 1;
    TFWElement inner = Element(QStringLiteral("TWizCtlGroup"), QStringLiteral("Group2"), 1, 1, 0);
    inner.Children.push_back(Element(QStringLiteral("TWizCtlEdit"), QStringLiteral("Deep"), 2, 2, 1));
    group.Children.push_back(inner);
    pages.Children.push_back(group);
    form.Form.Children.push_back(pages);
    form.Form.Children.push_back(Element(QStringLiteral("TWizCtlButton"), QStringLiteral("OK"), 300, 400, 0));
    return form;
}

// Checks each value type in both directions, writing a property and decoding its bare payload, and
// then the items that make up the structure. Texts are stored in Windows-1251 with a closing zero,
// so "Да" is c4 e0 00; the number 1.5 is a little-endian double.
TEST(FWStream, EachValueTypeAndItemHasItsExactBytes)
{
    struct Case {
        uint16_t code;
        QVariant value;
        const char* payload;
    };
    const Case cases[] = {
        {97, -2, "feffffff"},
        {MakePropCode(3, ptReal), 1.5, "000000000000f83f"},
        {435, QStringLiteral("Да"), "c4e000"},
        {435, QString(), "00"},
        {117, QStringLiteral("Edit1"), "456469743100"},
        {804, true, "01"},
        {804, false, "00"},
        {758, QByteArray("\x01\x00\x02", 3), "010002"},
    };
    for (const Case& c : cases) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TFWStream stream(buffer);
        TFWStreamOW(stream).WriteProp({c.code, c.value});
        EXPECT_EQ(bytes, PropItem(c.code, Hex(c.payload))) << c.code;
        EXPECT_EQ(DataToVariant(Hex(c.payload).constData(), c.code & 0x0F, int32_t(Hex(c.payload).size())), c.value)
            << c.code;
    }
    // The element, group, parent and integer items.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TFWStreamW writer(buffer);
    writer.BeginGroup();
    writer.WriteParent({QStringLiteral("P"), QStringLiteral("Стр")});
    TFWElement element;
    element.Header = {QStringLiteral("TWizCtlShape"), QStringLiteral("S"), 1, -2, 3, 4};
    // An element source with nothing but a header. It answers a request for any property with an
    // empty TPropValue, and the expected bytes accordingly contain no property item.
    struct Source final : TFWElementSource {
        TPropHeader h;
        TPropHeader Header() const override { return h; }
        TPropValue Property(int) const override { return {}; }
    } source;
    source.h = element.Header;
    writer.WriteElement(source);
    writer.ObjectWriter()->WriteInt(-1);
    writer.EndGroup();
    // Groups, parents and elements each open with an empty item and are closed by their own
    // fwtEnd, so three of those appear here. The integer written after the element stands outside
    // it but still inside the group.
    const QByteArray expected = Item(fwtGroup, {}) + Item(fwtParent, {}) + TextItem(fwtName, "P") +
                                TextItem(fwtCaption, "\xD1\xF2\xF0") + Item(fwtEnd, {}) + Item(fwtElement, {}) +
                                TextItem(fwtClassName, "TWizCtlShape") + TextItem(fwtName, "S") +
                                IntItem(fwtLeft, 1) + IntItem(fwtTop, -2) + IntItem(fwtRight, 3) +
                                IntItem(fwtBottom, 4) + Item(fwtEnd, {}) + IntItem(fwtInt, -1) + Item(fwtEnd, {});
    EXPECT_EQ(bytes.toHex(), expected.toHex());
}

TEST(FWStream, AFormOfEveryKindAndCodeReadsBackEqualAndWritesTheSameBytes)
{
    const TFWForm form = SampleForm();
    const QByteArray bytes = WriteFWForm(form);
    const TFWForm read = ReadFWForm(bytes);
    // The narrower checks come before the comparison of whole forms so that a failure shows which
    // part differs.
    EXPECT_EQ(read.Form.Header, form.Form.Header);
    EXPECT_EQ(read.Form.Props, form.Form.Props);
    ASSERT_EQ(read.Form.Children.size(), 2u);
    EXPECT_EQ(read.Form.Children[0].Parents, form.Form.Children[0].Parents);
    EXPECT_EQ(read.Form.Children[0].Children[2].ParentIndex, -1);
    EXPECT_TRUE(read == form);
    // Catches what comparing values cannot: -0.0 equals 0.0, so a lost sign would show only in the
    // bytes.
    EXPECT_EQ(WriteFWForm(read), bytes);

    // Padding is ignored on reading.
    QByteArray padded = bytes;
    // Steps over one item at a time: the header, the payload and, after a property, the two bytes
    // of its code. Containers have empty payloads, so their contents simply come up as the next
    // items and no recursion is needed.
    for (qsizetype at = 0; at + 8 <= padded.size();) {
        const int16_t tag = qFromLittleEndian<qint16>(padded.constData() + at);
        const int32_t length = qFromLittleEndian<qint32>(padded.constData() + at + 4);
        padded[at + 2] = char(0xAB);
        padded[at + 3] = char(0xCD);
        at += 8 + length + (tag == fwtProp ? 2 : 0);
    }
    EXPECT_TRUE(ReadFWForm(padded) == form);
}

TEST(FWStream, CopiedControlsMakeTheFormsControlGroupAloneAndReadBackEqual)
{
    // The clipboard holds the copied controls without a form element: the very bytes that
    // follow the form group in a stored form.
    const TFWForm form = SampleForm();
    const QByteArray stored = WriteFWForm(form);
    const QByteArray copied = WriteFWControls(form.Form);
    // The stored form is the form group followed by the group of controls, and the clipboard bytes
    // must equal that second part exactly.
    ASSERT_TRUE(stored.endsWith(copied));
    EXPECT_EQ(qFromLittleEndian<qint16>(copied.constData()), fwtGroup);
    const TFWElement read = ReadFWControls(copied);
    EXPECT_TRUE(read.Children == form.Form.Children);
    EXPECT_TRUE(read.Parents == form.Form.Parents);
    EXPECT_TRUE(read.Props.empty());
    EXPECT_EQ(WriteFWControls(read), copied);

    // An empty selection is an empty group; a stream without a group or cut short raises.
    EXPECT_TRUE(ReadFWControls(WriteFWControls(TFWElement())).Children.empty());
    try {
        (void)ReadFWControls(QByteArray());
        ADD_FAILURE() << "an empty clipboard read";
    } catch (const EFWException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ошибка открытия группы"));
    }
    // Every shorter prefix must raise, because the item that closes the outer group is the last
    // one in the stream. The loop stops short of the full length, which does read.
    for (qsizetype n = 1; n < copied.size(); ++n)
        EXPECT_THROW((void)ReadFWControls(copied.left(n)), Exception) << n;
}

TEST(FWStream, StoredOddValuesReadAsThePartSays)
{
    // A logical byte 2 reads as true, an unknown code of a known type is kept for the
    // consumer, a text without its zero byte ends with the payload.
    const QByteArray stream = Item(fwtGroup, {}) + Item(fwtElement, {}) + TextItem(fwtClassName, "") +
                              TextItem(fwtName, "F") + IntItem(fwtLeft, 0) + IntItem(fwtTop, 0) +
                              IntItem(fwtRight, 0) + IntItem(fwtBottom, 0) + PropItem(20, Hex("02")) +
                              PropItem(MakePropCode(999, ptText), "abc") + Item(fwtEnd, {}) + Item(fwtEnd, {});
    const TFWForm form = ReadFWForm(stream);
    ASSERT_EQ(form.Form.Props.size(), 2u);
    EXPECT_EQ(form.Form.Props[0].Value, QVariant(true));
    EXPECT_EQ(form.Form.Props[1].Value, QVariant(QStringLiteral("abc")));
    // A form of the form group alone has no controls.
    EXPECT_TRUE(form.Form.Children.empty());
}

TEST(FWStream, TheSixHeaderItemsReadTheSameInEveryOrder)
{
    std::array<QByteArray, 6> items = {TextItem(fwtClassName, "TWizCtlEdit"), TextItem(fwtName, "E1"),
                                       IntItem(fwtLeft, -3), IntItem(fwtTop, 4), IntItem(fwtRight, 50),
                                       IntItem(fwtBottom, 60)};
    const TPropHeader expected{QStringLiteral("TWizCtlEdit"), QStringLiteral("E1"), -3, 4, 50, 60};
    // Has to start in ascending order: next_permutation moves only to later arrangements and
    // returns false after the last, so an unsorted start would miss some of the 6! = 720.
    std::array<int, 6> order = {0, 1, 2, 3, 4, 5};
    int orders = 0;
    do {
        QByteArray bytes = Item(fwtElement, {});
        for (int i : order) bytes += items[size_t(i)];
        bytes += Item(fwtEnd, {});
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TFWStreamR reader(buffer);
        // ReadElement stops after the six header items, leaving the reader at the element's
        // properties or, as here, at its end item.
        ASSERT_EQ(reader.ReadElement(), expected);
        // SkipProps on an element without properties reads only its end.
        reader.ObjectReader()->SkipProps();
        // The reader must end exactly behind the element; a wrong position would make the next
        // item of a longer stream unreadable.
        EXPECT_EQ(reader.Position(), bytes.size());
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 720);
}

// Each case spoils one thing and names the message it must lead to, so a damaged stream is told
// apart by its text and not merely by the fact that it failed.
TEST(FWStream, DamagedStreamsEndInTheStreamsErrors)
{
    const QByteArray head = Item(fwtGroup, {}) + Item(fwtElement, {});
    const QByteArray rect = IntItem(fwtLeft, 0) + IntItem(fwtTop, 0) + IntItem(fwtRight, 0) + IntItem(fwtBottom, 0);
    // Left without its end item on purpose, so that a case can append a bad property or close the
    // element and the group itself.
    const QByteArray element = head + TextItem(fwtClassName, "") + TextItem(fwtName, "F") + rect;
    QByteArray negative = Item(fwtClassName, "x");
    // Patches the length field of a finished item, so the header claims -5 bytes while one byte
    // really follows.
    qToLittleEndian<qint32>(-5, negative.data() + 4);
    QByteArray pastEnd = Item(fwtClassName, "x");
    qToLittleEndian<qint32>(1000, pastEnd.data() + 4);
    QByteArray propPastEnd = PropItem(435, "ab");
    // The payload has two bytes. A claimed length of 3 takes in the first byte of the code and
    // leaves one byte where the code needs two.
    qToLittleEndian<qint32>(3, propPastEnd.data() + 4);
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
    };
    const QString wrong = QStringLiteral("Ошибка при чтении свойства.");
    const Case cases[] = {
        {"empty", {}, QStringLiteral("Ошибка открытия группы")},
        {"garbage", QByteArray(40, '\x5A'), QStringLiteral("Ошибка открытия группы")},
        {"no element", Item(fwtGroup, {}) + Item(fwtEnd, {}), QStringLiteral("Ошибка открытия элемента!")},
        {"negative length", head + negative, wrong},
        {"length past the end", head + pastEnd, wrong},
        {"rectangle of 3 bytes", head + TextItem(fwtClassName, "") + TextItem(fwtName, "F") + Item(fwtLeft, "abc") +
                                     IntItem(fwtTop, 0) + IntItem(fwtRight, 0) + IntItem(fwtBottom, 0),
         wrong},
        {"other tag in the header", head + TextItem(fwtClassName, "") + TextItem(fwtCaption, "F") + rect, wrong},
        {"property past the end", element + propPastEnd, wrong},
        {"unknown value type", element + PropItem(MakePropCode(27, 9), "ab"),
         QStringLiteral("DataToVariant(): неверный тип")},
        {"logical of 2 bytes", element + PropItem(804, "ab"), wrong},
        {"parent without caption",
         element + Item(fwtEnd, {}) + Item(fwtEnd, {}) + Item(fwtGroup, {}) + Item(fwtParent, {}) +
             TextItem(fwtName, "P") + Item(fwtEnd, {}),
         QStringLiteral("Ошибка чтения элемента")},
        {"parent index of 2 bytes",
         element + Item(fwtEnd, {}) + Item(fwtEnd, {}) + Item(fwtGroup, {}) + element.mid(8) + Item(fwtEnd, {}) +
             Item(fwtInt, "ab") + Item(fwtEnd, {}),
         wrong},
    };
    for (const Case& c : cases) {
        try {
            (void)ReadFWForm(c.bytes);
            ADD_FAILURE() << c.what << ": read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
    }
    // Conversions of a type outside the table.
    EXPECT_THROW(SizeOfPT(0, 1), Exception);
    EXPECT_THROW(DataToVariant("", 7, 0), Exception);

    // Nesting without end is refused, not followed down the stack.
    QByteArray deep = element + Item(fwtEnd, {}) + Item(fwtEnd, {});
    // mid(8) drops the header of the form group, leaving the bare element to be placed in a new
    // group. That group is never closed, so each repeated block opens one level deeper than the
    // one before.
    const QByteArray block = Item(fwtGroup, {}) + element.mid(8) + Item(fwtEnd, {}) + IntItem(fwtInt, -1);
    for (int i = 0; i < kFWMaxNesting + 5; ++i) deep += block;
    EXPECT_THROW(ReadFWForm(deep), EFWException);

    // A stream over the cap is refused before it is read.
    QByteArray huge(kFWStreamMaxSize + 1, '\0');
    EXPECT_THROW(ReadFWForm(huge), EFWException);
}

TEST(FWStream, EveryCutOfAFormReadsOrFailsCleanly)
{
    const QByteArray bytes = WriteFWForm(SampleForm());
    int read = 0;
    // Only the stream's own Exception family is caught, so a cut that raised anything else would
    // escape and fail the test. Length 0 is included.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        try {
            (void)ReadFWForm(bytes.left(n));
            ++read;
        } catch (const Exception&) {
        }
    }
    // Only cuts at the end of the form group read: the form without its controls.
    EXPECT_GE(read, 1);
}

// Feeds the fuzz target the unchanged seeds and then random variations of them. It makes no claim
// about what is read: a run passes when the target returns from every input.
TEST(FWStream, TheFuzzSeedsAndThousandsOfMutationsReplayWithoutFault)
{
    std::vector<QByteArray> seeds = {WriteFWForm(SampleForm())};
    const QDir dir(QStringLiteral(TRAMIN_SOURCE_DIR "/tests/fuzz/seeds/form_stream"));
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        seeds.push_back(file.readAll());
    }
    // The sample form is the first seed, so at least one more must have come from the folder. A
    // wrong path would list no files, and the test would otherwise pass without the stored seeds.
    ASSERT_GE(seeds.size(), 2u);
    // A fixed starting number repeats the same mutations on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(105);
    for (const QByteArray& seed : seeds) {
        FuzzFormStream(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()));
        for (int i = 0; i < 1500; ++i) {
            QByteArray mutated = seed;
            const int edits = 1 + int(random.bounded(8));
            // Removals can empty the array, and there would then be no position left to choose.
            for (int e = 0; e < edits && !mutated.isEmpty(); ++e) {
                const qsizetype at = qsizetype(random.bounded(quint32(mutated.size())));
                switch (random.bounded(4)) {
                case 0: mutated[at] = char(random.bounded(256)); break;
                case 1: mutated.remove(at, 1 + random.bounded(16)); break;
                // Repeats up to twelve bytes from elsewhere in the same stream, fewer near its
                // end, which can leave whole item headers in places where they do not belong.
                case 2: mutated.insert(at, mutated.mid(qsizetype(random.bounded(quint32(mutated.size()))), 12)); break;
                // Given a case of its own because 0xFF in the highest byte of a length makes it
                // negative, which random bytes would seldom hit.
                default: mutated[at] = char(0xFF); break;
                }
            }
            FuzzFormStream(reinterpret_cast<const uint8_t*>(mutated.constData()), size_t(mutated.size()));
        }
    }
}

}  // namespace
