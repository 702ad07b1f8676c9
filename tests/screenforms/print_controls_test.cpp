// The controls of a printed form: the factory by stored class name, the property codes of each
// kind against a stored form, the designed rectangle byte for byte, the answers of GetProp,
// the items of a field's rich text (protected runs only) and their evaluation, and the drawing
// of fields, frames and lines over the pages of a 600-dpi printer.

#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/print/display_list.h"
#include "platform/print/printer_list.h"
#include "platform/print/rich_text_layout.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/print_controls.h"
#include "screenforms/prt_itog.h"
#include "screenforms/wiz_printer.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Drives the printed controls against a scripted printer and reads back the drawing commands they
// leave in a page's display list, so nothing has to reach paper. A control is made by the factory,
// takes stored property values through SetProp, copies them into its State with BeginPass, is
// given a PageRect in printer pixels and then draws through the host with Print. The host supplies
// the pages and the evaluator; the label set is shared by both, so a value named in one item can
// be used by a later one. Positions in the lists are points, so the expectations convert pixels
// with Pt.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// One printer with fixed numbers, so that the pixel values expected below do not depend on the
// machine. The two resolutions differ on purpose: 600 dpi drives printed pages and 96 dpi the
// pages made for the screen. The paper size is in tenths of a millimetre, and the physical offset
// is zero, so page positions carry no shift.
class ScriptedPrinters final : public TPrinterList {
public:
    QStringList Names() override { return {QStringLiteral("Laser")}; }
    int DefaultIndex() override { return 0; }
    TPrinterPage Page(int, bool landscape) override { return A4Page(landscape); }
    QList<TPaperInfo> Papers(int) override { return {{QStringLiteral("A4"), 9, 2100, 2970}}; }
    QSize Resolution(int) override { return {600, 600}; }
    QPoint PhysicalOffset(int) override { return {0, 0}; }
    QSize ScreenResolution() override { return {96, 96}; }
};

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Builds the value of code 614 from millimetres: a stored unit is a ten-thousandth of a
// millimetre, so 40.5 becomes 405000. The cast to qint64 cuts off any further fraction instead of
// rounding it.
TPropValue RectProp(double left, double top, double right, double bottom)
{
    TFWMmRect r{qint64(left * 10000), qint64(top * 10000), qint64(right * 10000), qint64(bottom * 10000)};
    return {614, FWMmRectToBytes(r)};
}

// Plain and Guarded differ in the Protected flag, which is what makes text in «» marks an item. A
// background of nullopt means that none is set, which is not the same as white.
TRichFormat Plain() { return {}; }
TRichFormat Guarded(std::optional<quint32> background = std::nullopt)
{
    TRichFormat f;
    f.Protected = true;
    f.Background = background;
    return f;
}

// One paragraph of runs.
TRichText Runs(std::initializer_list<TRichRun> runs)
{
    TRichText t;
    // The paragraph has to exist before the loop, because back() on an empty list is undefined.
    t.Paragraphs.emplace_back();
    for (const TRichRun& r : runs) t.Paragraphs.back().Runs.push_back(r);
    return t;
}

// Picks the items of one kind in the order they were drawn, which is why the tests can address
// them by index. A null list, as for a page that was never made, gives an empty result. The
// pointers refer to the page's own items, so they may be used only while its host lives.
std::vector<const TDisplayItem*> ItemsOf(const TDisplayList* list, TDisplayItemKind kind)
{
    std::vector<const TDisplayItem*> found;
    if (list)
        for (const TDisplayItem& item : list->Items())
            if (item.Kind == kind) found.push_back(&item);
    return found;
}

// A printed form's controls over a plain page host on the scripted printer, with an evaluator
// whose label set is among its sets.
class PrintControls : public ::testing::Test {
protected:
    // The scripted list goes in first, so that the printer made after it works with these papers
    // and resolutions and not with those of the machine. The page height is read last, once the
    // papers have been refreshed.
    void SetUp() override
    {
        previous = SetPrinterList(&printers);
        printer = std::make_unique<TWizPrinter>();
        printer->RefreshPapers();
        host = std::make_unique<TPlainPageHost>(*printer);
        // The same label set is given to the evaluator and to the host. An item's value is stored
        // there under its label, and a later formula finds it because the evaluator searches the
        // set: after «a:2+3:» the formula a*10 gives 50.
        ev.AddIds(&labels, true, false);
        host->SetEvaluator(&ev, &labels);
        factory.SetHost(host.get());
        H = printer->PrinterPageHeight();
    }
    // The evaluator refers to the label set, which is declared after it and so destroyed before
    // it; the set is therefore taken out here. The printer list is shared by the whole program and
    // must not keep pointing at a member of this fixture.
    void TearDown() override
    {
        ev.RemoveIds(&labels, false);
        SetPrinterList(previous);
    }
    template <class T>
    T* Make(const char* className, const QString& name = QStringLiteral("C1"))
    {
        // The factory keeps ownership of the control, so the caller must not delete the pointer.
        // The cast gives null if the class name makes another kind than T.
        return dynamic_cast<T*>(CreateWizCtlByClass(factory, QString::fromUtf8(className), name));
    }
    // A field whose page rectangle is its layout rectangle on page 1.
    TFICtlEditPrt* Field(const TRichText& text, qint64 top, qint64 height, bool fixed)
    {
        // The number comes from the count of controls already made, so several fields in one test
        // get different names: F1, F2 and so on.
        auto* f = Make<TFICtlEditPrt>("TWizCtlEditPrt", QStringLiteral("F%1").arg(factory.Count() + 1));
        f->SetProp({566, WriteRtf(text)});
        f->SetProp({580, fixed});
        // BeginPass copies the property answers into State, so the text and the fixed height are
        // set before it. A test that sets more properties on the returned field has to begin the
        // pass again and place it again. The box is 2400 pixels wide, four inches at 600 dpi.
        f->BeginPass(1);
        f->State.PageRect = {600, top, 600 + 2400, top + height};
        return f;
    }
    // Printer pixels to points at 600 dpi: 600 pixels are 72 points, one pixel is 0.12.
    double Pt(qint64 px) const { return px * 72.0 / 600; }

    // The order of these members matters, since they are destroyed in reverse: the controls in the
    // factory go first, then the host they draw on, then the printer the host refers to, and the
    // scripted list last.
    ScriptedPrinters printers;
    TPrinterList* previous = nullptr;
    std::unique_ptr<TWizPrinter> printer;
    std::unique_ptr<TPlainPageHost> host;
    TEvaluate ev;
    TEvIdsBF labels{QString(), QString()};
    TPFICtls factory;
    qint64 H = 0;
};

}  // namespace

TEST_F(PrintControls, TheFactoryMakesThePrintedKindsAndRefusesTheScreenKindsByTheirStoredNames)
{
    // Pairs a stored class name with a check of the type made from it. The frame cases also rule
    // out TPFICtlLine, so that a line made in place of a frame does not pass as one. Both
    // TWizCtlShape and TWizCtlGrid are accepted beside their names ending in Prt.
    struct Case {
        const char* className;
        bool (*is)(TCreateCtl*);
    } const made[] = {
        {"TWizCtlEditPrt", [](TCreateCtl* c) { return dynamic_cast<TFICtlEditPrt*>(c) != nullptr; }},
        {"TWizCtlShapePrt", [](TCreateCtl* c) { return dynamic_cast<TPFICtlShape*>(c) && !dynamic_cast<TPFICtlLine*>(c); }},
        {"TWizCtlShape", [](TCreateCtl* c) { return dynamic_cast<TPFICtlShape*>(c) && !dynamic_cast<TPFICtlLine*>(c); }},
        {"TWizCtlLinePrt", [](TCreateCtl* c) { return dynamic_cast<TPFICtlLine*>(c) != nullptr; }},
        {"TWizCtlGridPrt", [](TCreateCtl* c) { return dynamic_cast<TPFICtlGrid*>(c) != nullptr; }},
        {"TWizCtlGrid", [](TCreateCtl* c) { return dynamic_cast<TPFICtlGrid*>(c) != nullptr; }},
    };
    int n = 0;
    for (const Case& c : made) {
        const QString name = QStringLiteral("E%1").arg(++n);
        TCreateCtl* ctl = CreateWizCtlByClass(factory, QString::fromUtf8(c.className), name);
        ASSERT_TRUE(c.is(ctl)) << c.className;
        // The static cast relies on the ASSERT above it: the type has been proved to be one of the
        // printed kinds before the pointer is converted.
        auto* print = static_cast<TPFICtl*>(ctl);
        EXPECT_EQ(print->Name, name);
        EXPECT_EQ(print->ClassName, QString::fromUtf8(c.className));
        EXPECT_EQ(print->Factory(), &factory);
        EXPECT_EQ(print->Host(), host.get());
        // Controls are appended in the order they are made, so the one made in round n stands at
        // index n - 1. The checks after the loop rely on this: index 0 is the field, 1 the first
        // frame and 4 the first grid.
        EXPECT_EQ(factory.ItemAt(n - 1), print);
        EXPECT_EQ(print->Control(), nullptr);
    }
    EXPECT_FALSE(factory.ItemAt(0)->IsLeaf());  // a field may hold controls
    EXPECT_TRUE(factory.ItemAt(1)->IsLeaf());
    EXPECT_FALSE(factory.ItemAt(4)->IsLeaf());

    // A name of a screen control raises an error that quotes the class name. The count taken after
    // this loop is still 6, so a refused name leaves nothing behind in the factory.
    for (const char* screen : {"TWizCtlEdit", "TWizCtlButton", "TWizCtlLabel", "TWizCtlPages", "TWizCtlGroup",
                               "TWizCtlCheckBox", "TWizCtlRadioGroup", "TWizCtlComboBox", "TWizCtlImage"}) {
        EXPECT_EQ(ErrorOf([&] { CreateWizCtlByClass(factory, QString::fromUtf8(screen), QStringLiteral("X")); }),
                  Q(u"Элемент ") + screen + Q(u" не поддерживается в данном мастере форм"));
    }
    EXPECT_EQ(factory.Count(), 6);

    // The list hands a control over without destroying it, and takes it back anywhere.
    std::unique_ptr<TPFICtl> taken = factory.Delete(0);
    ASSERT_TRUE(taken);
    EXPECT_EQ(factory.Count(), 5);
    // The raw pointer is kept because the move in the next step empties the unique_ptr; it is what
    // identifies the control when its new index is looked up.
    TPFICtl* raw = taken.get();
    factory.Insert(2, std::move(taken));
    EXPECT_EQ(factory.IndexOf(raw), 2);
}

TEST_F(PrintControls, EachKindReadsItsCodesFromAStoredFormAndAnswersThem)
{
    // The order in which the properties of a kind stand in a stored form. Code 435 comes twice for
    // a field, first and last, so the list cannot be treated as a set. The stored form built
    // further down follows these orders, and the codes read back are compared with them.
    EXPECT_EQ(FWPropOrder(QStringLiteral("TWizCtlEditPrt")), (std::vector<uint16_t>{435, 566, 580, 628, 643, 659, 614, 435}));
    EXPECT_EQ(FWPropOrder(QStringLiteral("TWizCtlShapePrt")), (std::vector<uint16_t>{659, 675, 614, 435}));
    EXPECT_EQ(FWPropOrder(QStringLiteral("TWizCtlLinePrt")), (std::vector<uint16_t>{614, 435}));
    EXPECT_EQ(FWPropOrder(QStringLiteral("TWizCtlGridPrt")), (std::vector<uint16_t>{419, 691, 614, 435}));
    // The defaults are the table's.
    const std::pair<uint16_t, QVariant> defaults[] = {
        {580, true}, {628, false}, {643, QStringLiteral("16777215")}, {659, QStringLiteral("0")},
        {675, QString()}, {419, QString()}, {691, QString()}, {566, QByteArray()},
    };
    for (const auto& [code, value] : defaults) EXPECT_EQ(FWPropDefault(code), value) << code;
    // A rectangle has no default, so a control that was never given one can be told apart by
    // HasDesignRect. Code 598 shows that a code can be known and still have neither a default nor
    // a place in the four orders above.
    EXPECT_FALSE(FWPropDefault(614).isValid());
    EXPECT_FALSE(FWPropDefault(598).isValid());
    ASSERT_NE(FWPropCode(598), nullptr);

    // A stored form with one control of each kind, its values as the designer writes them.
    const TRichText rich = TRichText::FromPlain(QStringLiteral("Итого"));
    // Puts the header rectangle at 0, 0, 10, 10 for every element, unlike the rectangles in code
    // 614. If a control took its place from the header, the checks of the field's rectangles below
    // would fail.
    auto element = [](const char* cls, const char* name, std::vector<TPropValue> props) {
        TFWElement e;
        e.Header = {QString::fromUtf8(cls), QString::fromUtf8(name), 0, 0, 10, 10};
        e.Props = std::move(props);
        return e;
    };
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("Form1"), 0, 0, 100, 100};
    form.Form.Children = {
        element("TWizCtlEditPrt", "Field1",
                {{435, QString()}, {566, WriteRtf(rich)}, {580, false}, {628, true}, {643, QStringLiteral("255")},
                 {659, QStringLiteral("65280")}, RectProp(10, 20, 110, 30), {435, QString()}}),
        element("TWizCtlShapePrt", "Shape1",
                {{659, QStringLiteral("16711680")}, {675, QStringLiteral("logo.png")}, RectProp(0, 0, 50, 50),
                 {435, QStringLiteral("Shape1")}}),
        element("TWizCtlLinePrt", "Line1", {RectProp(10, 40, 40, 40.5), {435, QStringLiteral("Line1")}}),
        element("TWizCtlGridPrt", "Grid1",
                {{419, QStringLiteral("TOVS")}, {691, Q(u"(нет)")}, RectProp(0, 60, 190, 80), {435, QStringLiteral("Grid1")}}),
    };
    // The form is written and read again, so the controls get their values from the stream and not
    // from the literals above; a type lost on the way, such as a byte array turned into text,
    // would make SetProp fail.
    const TFWForm stored = ReadFWForm(WriteFWForm(form));
    for (const TFWElement& e : stored.Form.Children) {
        std::vector<uint16_t> codes;
        for (const TPropValue& v : e.Props) codes.push_back(v.Code);
        EXPECT_EQ(codes, FWPropOrder(e.Header.ClassName)) << e.Header.Name.toStdString();
        auto* ctl = static_cast<TPFICtl*>(CreateWizCtlByClass(factory, e.Header.ClassName, e.Header.Name));
        // The order used for a control from a stored form: make it, call Created, then
        // BeforeProps, then pass the properties one after another as they were stored.
        ctl->Created();
        ctl->BeforeProps();
        for (const TPropValue& v : e.Props) ctl->SetProp(v);
    }
    auto* field = static_cast<TFICtlEditPrt*>(factory.ItemAt(0));
    auto* shape = static_cast<TPFICtlShape*>(factory.ItemAt(1));
    auto* line = static_cast<TPFICtlLine*>(factory.ItemAt(2));
    auto* grid = static_cast<TPFICtlGrid*>(factory.ItemAt(3));
    EXPECT_EQ(field->RichText, WriteRtf(rich));
    EXPECT_EQ(field->DesignRect, (TFWMmRect{100000, 200000, 1100000, 300000}));
    // 600 dpi: millimetres to pixels rounded half away from zero.
    EXPECT_EQ(field->LayoutRect, (TPrnRect{236, 472, 2598, 709}));
    // Bounds gives the designed rectangle in whole millimetres, while LayoutRect gives it in
    // printer pixels: 110 mm is 110 * 600 / 25.4 = 2598.4, so 2598, and 30 mm is 708.7, so 709.
    EXPECT_EQ(field->Bounds(), (TPrnRect{10, 20, 110, 30}));
    EXPECT_EQ(grid->Source, QStringLiteral("TOVS"));
    EXPECT_EQ(grid->TableForm, QString());  // "(нет)" reads as none

    // GetProp answers for codes the kind does not own as well. A field answers true for 675 and
    // 691, and an empty value for 419. It also answers empty for 614 and 566, although it reads
    // both; the rectangle and the text are taken from DesignRect and RichText instead.
    const std::pair<uint16_t, QVariant> fieldAnswers[] = {
        {580, false}, {628, true}, {643, QStringLiteral("255")}, {659, QStringLiteral("65280")},
        {675, true}, {691, true}, {419, QVariant()}, {614, QVariant()}, {566, QVariant()},
    };
    for (const auto& [code, value] : fieldAnswers) EXPECT_EQ(field->GetProp(code).Value, value) << code;
    const std::pair<uint16_t, QVariant> shapeAnswers[] = {
        {659, QStringLiteral("16711680")}, {675, QStringLiteral("logo.png")}, {580, true}, {628, true},
        {643, true}, {691, true}, {419, QVariant()},
    };
    for (const auto& [code, value] : shapeAnswers) EXPECT_EQ(shape->GetProp(code).Value, value) << code;
    // A line has no code 659 in its stored order, yet it answers with the default colour "0", so
    // code that draws it can ask for a colour as it does for a frame.
    EXPECT_EQ(line->GetProp(659).Value, QStringLiteral("0"));
    // The grid answers false for 580, where frames answer true. That is why its State.FixedHeight
    // is false after BeginPass and it can grow with its rows.
    const std::pair<uint16_t, QVariant> gridAnswers[] = {
        {419, QStringLiteral("TOVS")}, {691, QString()}, {580, false}, {628, true}, {675, true}, {614, QVariant()},
    };
    for (const auto& [code, value] : gridAnswers) EXPECT_EQ(grid->GetProp(code).Value, value) << code;

    // The state of a pass copies the answers: frames and lines count as fixed height.
    shape->BeginPass(3);
    EXPECT_TRUE(shape->State.FixedHeight);
    EXPECT_EQ(shape->State.Picture, QStringLiteral("logo.png"));
    EXPECT_EQ(shape->State.Page, 3);
    grid->BeginPass(1);
    EXPECT_FALSE(grid->State.FixedHeight);
    // A printed control needs a place on the page, so the rectangle is set even here, where Print
    // is expected to stop at the missing source. The error text carries the stored Source, TOVS.
    grid->State.PageRect = grid->LayoutRect;
    // No document registered a print data array of that name.
    EXPECT_EQ(ErrorOf([&] { grid->Print(true); }), Q(u"Не обнаружена таблица типа TOVS"));
}

TEST_F(PrintControls, TheDesignedRectangleIsFourLittleEndianFixedPointNumbersByteForByte)
{
    // The values are chosen for the edges of the format. 105000 is hexadecimal 19a28, stored
    // lowest byte first. -1 must come out as eight ff bytes, which checks the sign, and the last
    // number is larger than 32 bits can hold, so a reader that took four bytes would lose its
    // upper part.
    const TFWMmRect rect{105000, 200000, -1, 4026315000000};
    const QByteArray golden = Hex("28 9a 01 00 00 00 00 00"   // 10.5 mm
                                  "40 0d 03 00 00 00 00 00"   // 20 mm
                                  "ff ff ff ff ff ff ff ff"   // -0.0001 mm
                                  "c0 48 13 73 a9 03 00 00"); // 402631500 mm
    EXPECT_EQ(FWMmRectToBytes(rect), golden);
    EXPECT_EQ(FWMmRectFromBytes(golden), rect);

    auto* field = Make<TFICtlEditPrt>("TWizCtlEditPrt");
    field->SetProp({614, golden});
    EXPECT_EQ(field->DesignRect, rect);
    // Another length is the stream's error, and the rectangle stays.
    for (int size : {0, 31, 33, 64}) {
        // Four numbers of eight bytes make 32, so 31 and 33 miss by one byte on either side, 0 is
        // an empty value and 64 is two rectangles' worth. The length must match exactly: longer
        // data is refused, not cut.
        EXPECT_EQ(ErrorOf([&] { field->SetProp({614, QByteArray(size, '\x01')}); }), Q(u"Ошибка при чтении свойства."))
            << size;
        EXPECT_EQ(field->DesignRect, rect);
    }
}

TEST_F(PrintControls, APropertyOfTheWrongTypeIsRefusedAndTheDefaultKept)
{
    auto* field = Make<TFICtlEditPrt>("TWizCtlEditPrt");
    // A default field: fixed height, white, black border colour, no border.
    EXPECT_TRUE(field->FixedHeight);
    EXPECT_FALSE(field->Border);
    EXPECT_EQ(field->Colour, QStringLiteral("16777215"));
    EXPECT_EQ(field->BorderColour, QStringLiteral("0"));
    // No value is converted to fit: the fixed height must be a boolean and not the text "1", a
    // colour is text and not the number 255, and the RTF is a byte array and not a string, even
    // when its characters would be right.
    const TPropValue wrong[] = {{580, QStringLiteral("1")}, {643, 255}, {566, QStringLiteral("{\\rtf1 x}")},
                                {614, QStringLiteral("rect")}};
    for (const TPropValue& v : wrong)
        EXPECT_EQ(ErrorOf([&] { field->SetProp(v); }), Q(u"Ошибка при чтении свойства.")) << v.Code;
    EXPECT_TRUE(field->FixedHeight);
    EXPECT_EQ(field->Colour, QStringLiteral("16777215"));
    EXPECT_TRUE(field->RichText.isEmpty());
    // The refused 614 value must not set this flag, or the field would count as placed with a
    // rectangle it never received.
    EXPECT_FALSE(field->HasDesignRect);
    // The next property is read as usual.
    field->SetProp({628, true});
    EXPECT_TRUE(field->Border);
}

TEST_F(PrintControls, AnItemIsAProtectedRunSplitAtTheFirstAndTheLastColon)
{
    TPrtRichEdit edit;
    edit.Text = Runs({{Plain(), QStringLiteral("Сумма ")},
                      {Guarded(), Q(u"«sum:IF(A>1;'a:b';0):2;,»")},
                      {Plain(), Q(u" и «x:y:z» ")},
                      {Guarded(), Q(u"«:ДАТА:»")}});
    // "Сумма " is six characters long, so the opening mark of the first item stands at index 6.
    // The second item is found by the last opening mark, because the unprotected «x:y:z» lies
    // between them.
    const int item1 = 6;
    const int item2 = edit.Text.PlainText().lastIndexOf(u'«');
    struct Case {
        int caret;
        int length;
        const char16_t* label;
        const char16_t* formula;
        const char16_t* options;
    } const cases[] = {
        {item1 + 1, 0, u"sum", u"IF(A>1;'a:b';0)", u"2;,"},   // just after the opening mark
        {item1 + 10, 3, u"sum", u"IF(A>1;'a:b';0)", u"2;,"},  // a protected selection inside
        {item2 + 1, 0, u"", u"ДАТА", u""},                    // a place reference
    };
    // The label ends at the first colon and the options begin after the last one, so the colon
    // inside 'a:b' stays in the formula. For «:ДАТА:» both colons are there with nothing outside
    // them, which leaves the label and the options empty.
    for (const Case& c : cases) {
        edit.SelStart = c.caret;
        edit.SelLength = c.length;
        const TPrtItem item = ReadItemAtCaret(edit, false);
        EXPECT_FALSE(item.Empty) << c.caret;
        EXPECT_EQ(item.Label, Q(c.label));
        EXPECT_EQ(item.Formula, Q(c.formula));
        EXPECT_EQ(item.Options, Q(c.options));
        EXPECT_EQ(edit.SelStart, c.caret);  // the selection came back
        EXPECT_EQ(edit.SelLength, c.length);
    }
    edit.SelStart = item1 + 1;
    edit.SelLength = 0;
    // The second argument decides what happens to the selection. With false the caret comes back
    // to where it was; with true the whole item stays selected, from its opening mark to its
    // closing mark, ready to be replaced.
    ASSERT_FALSE(ReadItemAtCaret(edit, true).Empty);
    EXPECT_EQ(edit.SelStart, item1);
    EXPECT_EQ(edit.SelectedText(), Q(u"«sum:IF(A>1;'a:b';0):2;,»"));

    // The same characters without protection are no item; nor is the plain text before one.
    const int plainItem = edit.Text.PlainText().indexOf(Q(u"«x:y:z»"));
    // Two carets stand inside the unprotected look-alike, one in the plain word, and one directly
    // before the protected item's opening mark. That last place does not count as the item, while
    // one character further on does. A failed search leaves the caret alone even when selecting
    // was asked for.
    for (int caret : {plainItem + 1, plainItem + 3, 2, item1}) {
        edit.SelStart = caret;
        edit.SelLength = 0;
        EXPECT_TRUE(ReadItemAtCaret(edit, true).Empty) << caret;
        EXPECT_EQ(edit.SelStart, caret);
        EXPECT_FALSE(SelectItemAtCaret(edit));
    }
    // ItemOfRun works on bare text and knows nothing of protection; finding the protected
    // characters is the caller's part. With four pieces the middle two stay together as the
    // formula, b:c.
    const TPrtItem run = ItemOfRun(Q(u"«a:b:c:d»"));
    EXPECT_EQ(run.Label, QStringLiteral("a"));
    EXPECT_EQ(run.Formula, QStringLiteral("b:c"));
    EXPECT_EQ(run.Options, QStringLiteral("d"));
    EXPECT_TRUE(ItemOfRun(QStringLiteral("no item")).Empty);
}

TEST_F(PrintControls, EvaluationReplacesProtectedItemsOnlyAndTheStoredTextKeepsTheProtection)
{
    // Through the stored RTF: the codec carries the protection of the item characters. The last
    // item spans two runs and takes the format of its first character.
    TRichFormat bold = Guarded();
    bold.Bold = true;
    const TRichText stored = Runs({{Guarded(12632256), Q(u"«a:2+3:»")},
                                   {Plain(), Q(u" и «b:a*2:» ")},
                                   {Guarded(12632256), Q(u"«b:a*10:0;,»")},
                                   {Plain(), QStringLiteral(" / ")},
                                   {Guarded(), Q(u"«:1+:»")},
                                   {Plain(), QStringLiteral(" ")},
                                   {Guarded(), Q(u"«c:")},
                                   {bold, Q(u"b+1:»")},
                                   {Plain(), QStringLiteral(".")}});
    TPrtRichEdit edit;
    ASSERT_TRUE(edit.LoadRtf(WriteRtf(stored)));
    // Four items, although five protected runs are stored: neighbouring protected runs are read as
    // one item even when their formats differ, so «c: and b+1:» belong together. The plain space
    // before them keeps them apart from the failing item.
    EXPECT_EQ(FindItems(edit.Text).size(), 4u);
    EvalItems(edit, ev, &labels, nullptr, true);
    const QString text = edit.Text.PlainText();
    // The values are worked out from left to right: a is 5, so a*10 gives 50 for b. The
    // unprotected «b:a*2:» stays as text. A formula that fails puts its message in the item's
    // place and the rest go on, which is why the last item still gives b+1 = 51.
    EXPECT_TRUE(text.startsWith(Q(u"5 и «b:a*2:» 50 / <<ОШИБКА В ФОРМУЛЕ: поз."))) << text.toStdString();
    // The silver that marks items turns white; a value is no item.
    EXPECT_EQ(edit.Text.FormatAt(0).Background, std::optional<quint32>(16777215));
    EXPECT_FALSE(edit.Text.FormatAt(0).Protected);
    EXPECT_EQ(edit.Text.FormatAt(2).Background, std::nullopt);
    EXPECT_TRUE(FindItems(edit.Text).empty());
    EXPECT_TRUE(text.endsWith(QStringLiteral(" 51."))) << text.toStdString();
    // The text ends in "51.", so the second character from the end is the 1 of the value. It is
    // not bold because the item began in the run that was not bold.
    EXPECT_FALSE(edit.Text.FormatAt(text.size() - 2).Bold);
    EXPECT_EQ(edit.Text.Paragraphs.size(), 1u);
}

TEST_F(PrintControls, TotalsAccumulateByFormulaAndPrintTheirSums)
{
    TPrtItogList totals;
    // Accumulating prints the item's own value and adds it to a total kept under the formula's
    // text, so "1.25" and "2.5" make two totals. The sum is held as a whole number of
    // ten-thousandths: 1.25 is 12500.
    for (const char* value : {"1.25", "2.5"}) {
        TPrtRichEdit edit;
        edit.Text = Runs({{Guarded(), ItemText(QString(), QString::fromUtf8(value), QString())}});
        EvalItems(edit, ev, &labels, &totals, true);
        EXPECT_EQ(edit.Text.PlainText(), QString::fromUtf8(value));
    }
    ASSERT_EQ(totals.Count(), 2);
    EXPECT_EQ(totals.FindByName(QStringLiteral("1.25"))->Total.Scaled, 12500);

    TPrtRichEdit same;
    same.Text = Runs({{Guarded(), ItemText(QString(), QStringLiteral("1.25"), QString())}});
    // The same formula adds to the total it already has instead of opening another: 12500 + 12500
    // = 25000.
    EvalItems(same, ev, &labels, &totals, true);
    EXPECT_EQ(totals.FindByName(QStringLiteral("1.25"))->Total.Scaled, 25000);
    // Not accumulating: the item prints the total of its formula, by its options.
    TPrtRichEdit sum;
    sum.Text = Runs({{Guarded(), ItemText(QString(), QStringLiteral("1.25"), QStringLiteral("2"))},
                     {Plain(), QStringLiteral(" ")},
                     {Guarded(), ItemText(QString(), QStringLiteral("7"), QString())}});
    // With accumulating off, the total for 1.25 is printed, and its option 2 gives two decimals:
    // 2.50. The formula 7 has no total, so its own value is printed, and looking for it adds no
    // total to the list.
    EvalItems(sum, ev, &labels, &totals, false);
    EXPECT_EQ(sum.Text.PlainText(), QStringLiteral("2.50 7"));
    EXPECT_EQ(totals.Count(), 2);
}

TEST_F(PrintControls, ADefaultFieldDrawsItsTextOnlyAndIsEvaluatedOnce)
{
    TFICtlEditPrt* f = Field(Runs({{Plain(), QStringLiteral("Счет № ")}, {Guarded(), Q(u"«n:40+2:»")}}), 600, 300, true);
    EXPECT_TRUE(f->State.FixedHeight);
    EXPECT_FALSE(f->Print(true));
    EXPECT_FALSE(f->Print(false));
    ASSERT_EQ(host->PageCount(), 1);
    const TDisplayList* page = host->Page(1);
    EXPECT_TRUE(ItemsOf(page, TDisplayItemKind::Fill).empty());  // white, no border
    const auto rich = ItemsOf(page, TDisplayItemKind::RichText);
    ASSERT_EQ(rich.size(), 1u);
    EXPECT_EQ(rich[0]->Rich->PlainText(), Q(u"Счет № 42"));
    EXPECT_DOUBLE_EQ(rich[0]->Rect.top(), Pt(600));
    EXPECT_DOUBLE_EQ(rich[0]->Rect.left(), Pt(600));
    EXPECT_DOUBLE_EQ(rich[0]->Dpi, 600);
    EXPECT_TRUE(f->State.Done);
    EXPECT_TRUE(f->State.Evaluated);
    EXPECT_GT(f->State.Extent, 0);
    // The evaluated text is kept: a later pass prints the values without evaluating again.
    TPrtRichEdit saved;
    ASSERT_TRUE(saved.LoadRtf(f->RichText));
    EXPECT_EQ(saved.Text.PlainText(), Q(u"Счет № 42"));
    // The evaluator is taken away to prove that the second pass does not need it: Print has
    // written the evaluated text back into RichText, so no item is left to work out.
    host->SetEvaluator(nullptr, nullptr);
    f->BeginPass(1);
    f->Print(true);
    // Both passes drew on page 1 of the same host, so its list now holds the text twice; back()
    // takes the one from the later pass.
    EXPECT_EQ(ItemsOf(host->Page(1), TDisplayItemKind::RichText).back()->Rich->PlainText(), Q(u"Счет № 42"));
}

TEST_F(PrintControls, FillAndBorderFollowTheColoursAndWhiteDrawsNoFill)
{
    // Colours are stored as decimal text with red in the lowest byte, while the display list holds
    // alpha, red, green, blue. So 255 becomes ffff0000, 65280 becomes ff00ff00, and 12632256,
    // which has three equal bytes, becomes ffc0c0c0.
    struct Case {
        const char* colour;
        const char* borderColour;
        bool border;
        int fills;
        quint32 fill;
        quint32 frame;
    } const cases[] = {
        {"16777215", "0", false, 0, 0, 0},
        {"16777215", "255", true, 0, 0, 0xffff0000},  // the frame alone, red
        {"255", "0", false, 1, 0xffff0000, 0},        // red from the low byte
        {"12632256", "65280", true, 1, 0xffc0c0c0, 0xff00ff00},
        {"red", "blue", true, 0, 0, 0xff000000},      // no number: white fill, black frame
    };
    for (const Case& c : cases) {
        // Every case draws on pages of its own, so the counts belong to that case's field. The
        // factory is pointed back at the fixture's host at the end of the round, because these
        // pages are gone when the round ends.
        TPlainPageHost pages(*printer);
        factory.SetHost(&pages);
        TFICtlEditPrt* f = Field(TRichText::FromPlain(QStringLiteral("x")), 100, 200, true);
        f->SetProp({643, QString::fromUtf8(c.colour)});
        f->SetProp({659, QString::fromUtf8(c.borderColour)});
        f->SetProp({628, c.border});
        // The field's first pass began before the colours and the border were set, so the pass is
        // begun again to carry them into State.
        f->BeginPass(1);
        f->State.PageRect = {100, 100, 1100, 300};
        f->Print(true);
        const auto fills = ItemsOf(pages.Page(1), TDisplayItemKind::Fill);
        ASSERT_EQ(int(fills.size()), c.fills) << c.colour;
        if (c.fill) {
            EXPECT_EQ(fills[0]->Color, c.fill);
            EXPECT_EQ(fills[0]->Rect, QRectF(QPointF(Pt(100), Pt(100)), QPointF(Pt(1100), Pt(300))));
        }
        const auto sides = ItemsOf(pages.Page(1), TDisplayItemKind::Line);
        ASSERT_EQ(sides.size(), c.border ? 4u : 0u) << c.colour;
        if (c.border) {
            // One printer pixel wide, just inside the box.
            EXPECT_EQ(sides[0]->Color, c.frame);
            EXPECT_DOUBLE_EQ(sides[0]->Width, Pt(1));
            // A line is placed by its middle, so half a pixel inwards keeps the whole stroke in
            // the box. The top at pixel 100 is 12 points and the line lies at 12.06; the bottom at
            // pixel 300 is 36 points and its line lies at 35.94.
            EXPECT_DOUBLE_EQ(sides[0]->Origin.y(), Pt(100) + Pt(1) / 2);
            EXPECT_DOUBLE_EQ(sides[2]->Origin.y(), Pt(300) - Pt(1) / 2);
        }
        EXPECT_EQ(f->Colour, QString::fromUtf8(c.colour));  // the stored text stays as read
        factory.SetHost(host.get());
    }

    // Pages for the screen: the box goes through screen pixels (96 dpi), the border is one
    // screen pixel wide.
    TPlainPageHost screen(*printer, false);
    factory.SetHost(&screen);
    TFICtlEditPrt* f = Field(TRichText::FromPlain(QStringLiteral("x")), 100, 200, true);
    f->SetProp({628, true});
    f->BeginPass(1);
    f->State.PageRect = {100, 100, 1100, 300};
    f->Print(true);
    const auto sides = ItemsOf(screen.Page(1), TDisplayItemKind::Line);
    ASSERT_EQ(sides.size(), 4u);
    // One screen pixel at 96 dpi is 72 / 96 = 0.75 points, and half of it, 0.375, is the distance
    // the line is moved into the box.
    EXPECT_DOUBLE_EQ(sides[0]->Width, 0.75);
    // 100 printer pixels are 16 screen pixels, 12 points; 1100 are 176, 132 points.
    EXPECT_DOUBLE_EQ(sides[0]->Origin.x(), 12 + 0.375);
    EXPECT_DOUBLE_EQ(sides[0]->End.x(), 132 - 0.375);
    factory.SetHost(host.get());
}

// A framed field's text keeps a blank from the frame's side lines, so that a right-aligned
// amount or a name does not touch them; where the blank would cost the text a line, the text
// takes the whole box as an unframed one does.
TEST_F(PrintControls, AFramedFieldsTextKeepsClearOfItsSideLinesUnlessThatWrapsIt)
{
    // The first box is 2400 pixels, or 288 points, and has room for a blank on both sides. The
    // second is 200 pixels, 24 points, where at least two points on either side would leave 20 at
    // most for the word.
    struct Case {
        const char* text;
        qint64 right;  // of the box, from 600
        bool inset;
    } const cases[] = {
        {"23 682 500.00", 600 + 2400, true},
        {"Наличие", 600 + 200, false},  // as wide as its box: a blank would break it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TPlainPageHost pages(*printer);
        factory.SetHost(&pages);
        TFICtlEditPrt* f = Field(TRichText::FromPlain(QString::fromUtf8(c.text)), 100, 200, true);
        f->SetProp({628, true});
        f->BeginPass(1);
        f->State.PageRect = {600, 100, c.right, 300};
        f->Print(true);
        const auto rich = ItemsOf(pages.Page(1), TDisplayItemKind::RichText);
        ASSERT_EQ(rich.size(), 1u);
        const QRectF box(QPointF(Pt(600), Pt(100)), QPointF(Pt(c.right), Pt(300)));
        if (c.inset) {
            EXPECT_GE(rich[0]->Rect.left() - box.left(), 2.0);
            EXPECT_GE(box.right() - rich[0]->Rect.right(), 2.0);
        } else {
            EXPECT_DOUBLE_EQ(rich[0]->Rect.left(), box.left());
            EXPECT_DOUBLE_EQ(rich[0]->Rect.right(), box.right());
        }
        factory.SetHost(host.get());
    }
    // Without a frame the text takes its whole box.
    TPlainPageHost pages(*printer);
    factory.SetHost(&pages);
    TFICtlEditPrt* f = Field(TRichText::FromPlain(QStringLiteral("12.00")), 100, 200, true);
    // No property changed after the field was made, so moving the rectangle is enough and the pass
    // need not be begun again.
    f->State.PageRect = {600, 100, 3000, 300};
    f->Print(true);
    const auto rich = ItemsOf(pages.Page(1), TDisplayItemKind::RichText);
    ASSERT_EQ(rich.size(), 1u);
    EXPECT_DOUBLE_EQ(rich[0]->Rect.left(), Pt(600));
    factory.SetHost(host.get());
}

TEST_F(PrintControls, AGrowingFieldContinuesAtTheTopOfTheNextPageWithItsWholeHeight)
{
    QString lines;
    for (int i = 0; i < 60; ++i) lines += QStringLiteral("Строка %1\n").arg(i);
    // The last line break is cut off so that the text does not end in an empty paragraph, which
    // would count towards the height and the text length.
    const TRichText text = TRichText::FromPlain(lines.chopped(1));
    TFICtlEditPrt* f = Field(text, H - 600, 100, false);
    EXPECT_FALSE(f->State.FixedHeight);
    f->Print(true);
    ASSERT_EQ(host->PageCount(), 2);
    const auto first = ItemsOf(host->Page(1), TDisplayItemKind::RichText);
    const auto second = ItemsOf(host->Page(2), TDisplayItemKind::RichText);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]->From, 0);
    EXPECT_GT(first[0]->To, 0);
    // The second part starts at the character where the first one stopped, so nothing is lost or
    // printed twice at the page break.
    EXPECT_EQ(second[0]->From, first[0]->To);
    EXPECT_EQ(second[0]->To, text.Length());
    EXPECT_DOUBLE_EQ(second[0]->Rect.top(), 0);
    EXPECT_LE(first[0]->Rect.bottom(), Pt(H) + 1e-9);
    const double used = first[0]->Rect.height() + second[0]->Rect.height();
    // Extent is in printer pixels and the rectangles are in points, so the two heights are added
    // first and then converted. It must exceed 600, the room left on the first page, since the
    // field went on to a second one.
    EXPECT_EQ(f->State.Extent, std::llround(used * 600 / 72));
    EXPECT_GT(f->State.Extent, 600);
    EXPECT_EQ(f->State.Page, 2);
    // Finishing asks for no further page.
    f->Print(false);
    EXPECT_EQ(host->PageCount(), 2);
}

TEST_F(PrintControls, AFixedFieldCrossingThePageEndContinuesWithTheRestOfItsBox)
{
    QString lines;
    for (int i = 0; i < 200; ++i) lines += QStringLiteral("Строка %1\n").arg(i);
    const TRichText text = TRichText::FromPlain(lines.chopped(1));
    TFICtlEditPrt* f = Field(text, H - 400, 1000, true);
    f->SetProp({643, QStringLiteral("255")});
    f->BeginPass(1);
    // The rectangle is given in the first page's coordinates and runs past its end: 400 of its
    // 1000 pixels fit there, and the other 600 are taken from the top of the next page.
    f->State.PageRect = {600, H - 400, 3000, H + 600};
    f->Print(true);
    ASSERT_EQ(host->PageCount(), 2);
    const auto first = ItemsOf(host->Page(1), TDisplayItemKind::RichText);
    const auto second = ItemsOf(host->Page(2), TDisplayItemKind::RichText);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->From, first[0]->To);
    EXPECT_LT(second[0]->To, text.Length());  // only what fits the box
    EXPECT_DOUBLE_EQ(second[0]->Rect.top(), 0);
    EXPECT_LE(second[0]->Rect.bottom(), Pt(600) + 1e-9);
    // The fill covers the box on its first page only, as far as the page goes.
    const auto fills = ItemsOf(host->Page(1), TDisplayItemKind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    // The fill is cut at the page end, although the box goes on 600 pixels below it.
    EXPECT_DOUBLE_EQ(fills[0]->Rect.bottom(), Pt(H));
    EXPECT_TRUE(ItemsOf(host->Page(2), TDisplayItemKind::Fill).empty());

    // A fixed field inside its page takes one page, whatever text is left.
    TPlainPageHost pages(*printer);
    factory.SetHost(&pages);
    TFICtlEditPrt* inside = Field(text, 100, 500, true);
    inside->Print(true);
    EXPECT_EQ(pages.PageCount(), 1);
    // A fixed height wins over the text: what does not fit the 500 pixels is left out, and To
    // shows where the text stopped.
    EXPECT_LT(ItemsOf(pages.Page(1), TDisplayItemKind::RichText)[0]->To, text.Length());
    factory.SetHost(host.get());
}

TEST_F(PrintControls, DamagedRtfIsToldAndTheFieldPrintsEmpty)
{
    auto* f = Make<TFICtlEditPrt>("TWizCtlEditPrt");
    // The size given here is one more than a signed 32-bit number can hold. SetProp checks the
    // type and not the contents, so the bytes are accepted and the damage shows when Print reads
    // them.
    f->SetProp({566, QByteArray("{\\rtf1\\fs2147483648 x}")});
    f->SetProp({643, QStringLiteral("255")});
    f->BeginPass(1);
    f->State.PageRect = {0, 0, 1000, 200};
    EXPECT_EQ(ErrorOf([&] { f->Print(true); }), Q(u"Текст RTF поврежден"));
    EXPECT_TRUE(ItemsOf(host->Page(1), TDisplayItemKind::RichText).empty());
    // The background is drawn in spite of the error, so the place of the field remains visible on
    // the page while its text is missing.
    EXPECT_EQ(ItemsOf(host->Page(1), TDisplayItemKind::Fill).size(), 1u);
    // Told once: a later pass prints the empty field quietly.
    f->BeginPass(1);
    EXPECT_FALSE(f->Print(true));
}

TEST_F(PrintControls, AFrameDrawsItsEdgesPerPartAndItsPictureWhenItLoads)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("logo.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The contents need not be an image: the display list records the path of the file and the
    // rectangle, and the file's presence is what this step depends on.
    file.write("not checked here");
    file.close();

    auto* frame = Make<TPFICtlShape>("TWizCtlShapePrt");
    frame->SetProp({675, picture});
    frame->SetProp({659, QStringLiteral("255")});
    frame->BeginPass(1);
    // The frame is 500 pixels high, with 200 on the first page and 300 on the second; Extent
    // counts both parts.
    frame->State.PageRect = {100, H - 200, 1100, H + 300};
    EXPECT_FALSE(frame->Print(true));
    ASSERT_EQ(host->PageCount(), 2);
    EXPECT_EQ(frame->State.Extent, 500);
    EXPECT_TRUE(frame->State.Done);
    const auto pictures = ItemsOf(host->Page(1), TDisplayItemKind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->File, picture);
    // Unlike the fill of a field, the picture keeps its full rectangle past the page end and is
    // put on the first page alone, so its scale does not change with the break.
    EXPECT_EQ(pictures[0]->Rect, QRectF(QPointF(Pt(100), Pt(H - 200)), QPointF(Pt(1100), Pt(H + 300))));
    // Page 1: both sides and the top; page 2: both sides and the bottom.
    const auto lines1 = ItemsOf(host->Page(1), TDisplayItemKind::Line);
    const auto lines2 = ItemsOf(host->Page(2), TDisplayItemKind::Line);
    // Three lines a page, because the edge at the break is not drawn on either side. The first two
    // are the sides and the third is the top or the bottom, whichever belongs to that part.
    ASSERT_EQ(lines1.size(), 3u);
    ASSERT_EQ(lines2.size(), 3u);
    EXPECT_EQ(lines1[2]->Origin.y(), Pt(H - 200));
    EXPECT_EQ(lines1[0]->End.y(), Pt(H));
    EXPECT_EQ(lines2[0]->Origin.y(), 0);
    EXPECT_EQ(lines2[2]->Origin.y(), Pt(300));
    EXPECT_EQ(lines2[2]->Color, 0xffff0000u);
    EXPECT_TRUE(ItemsOf(host->Page(2), TDisplayItemKind::Picture).empty());

    // A picture that is not there: the frame alone.
    TPlainPageHost pages(*printer);
    factory.SetHost(&pages);
    auto* bare = Make<TPFICtlShape>("TWizCtlShape", QStringLiteral("S2"));
    bare->SetProp({675, dir.filePath(QStringLiteral("missing.png"))});
    bare->BeginPass(1);
    bare->State.PageRect = {100, 100, 500, 500};
    bare->Print(true);
    EXPECT_TRUE(ItemsOf(pages.Page(1), TDisplayItemKind::Picture).empty());
    EXPECT_EQ(ItemsOf(pages.Page(1), TDisplayItemKind::Line).size(), 4u);
    factory.SetHost(host.get());
}

TEST_F(PrintControls, ALineCollapsesToItsTopWhenLowerThanWideElseToItsLeft)
{
    auto* across = Make<TPFICtlLine>("TWizCtlLinePrt", QStringLiteral("L1"));
    across->SetProp(RectProp(10, 40, 40, 40.5));  // 30 x 0.5 mm
    // The height of 0.5 mm is less than the width of 30 mm, so the bottom takes the value of the
    // top. The right edge is also 945, because 40 mm is the distance of both the top from the
    // page's top and the right edge from its left.
    EXPECT_EQ(across->LayoutRect, (TPrnRect{236, 945, 945, 945}));
    auto* down = Make<TPFICtlLine>("TWizCtlLinePrt", QStringLiteral("L2"));
    down->SetProp(RectProp(10, 40, 12, 80));
    // Here the width of 2 mm is less than the height of 40 mm, so the right edge takes the value
    // of the left one, 236, and the line runs from 945 to 1890.
    EXPECT_EQ(down->LayoutRect, (TPrnRect{236, 945, 236, 1890}));
    auto* square = Make<TPFICtlLine>("TWizCtlLinePrt", QStringLiteral("L3"));
    square->SetProp(RectProp(10, 10, 20, 20));
    EXPECT_EQ(square->LayoutRect.Right, square->LayoutRect.Left);  // not lower than wide: vertical

    across->BeginPass(1);
    across->State.PageRect = across->LayoutRect;
    across->Print(true);
    const auto lines = ItemsOf(host->Page(1), TDisplayItemKind::Line);
    ASSERT_FALSE(lines.empty());
    for (const TDisplayItem* l : lines) {
        EXPECT_DOUBLE_EQ(l->Origin.y(), Pt(945));
        EXPECT_DOUBLE_EQ(l->End.y(), Pt(945));
    }
    // Top and bottom are equal after the collapse, so a horizontal line takes up no height on the
    // page.
    EXPECT_EQ(across->State.Extent, 0);
}
