// The printed-form designer's controls: each kind's default size, codes and values written
// and read back, the line's orientation, the table's sections and sources, the coordinates in
// millimetres, and a form read and written again on screens of two resolutions.

#include "screenforms/forms/prt_host_fixture.h"

#include "platform/base/exception.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/forms/prt_ctls_messages.h"
#include "screenforms/forms/wp_rich_edit.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QFrame>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace prttest;

namespace {

// Reads a UTF-16 literal up to its terminating zero, so the Cyrillic captions in the tables below
// can stay plain char16_t pointers.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Every test gets its own printer list, prompt script and designer. The members are built in the
// order declared, so the test's printer list is installed before the host is made, and it is put
// back only after the host is gone.
class PrtCtls : public ::testing::Test {
protected:
    PrintersScope printers;
    ScriptedPrompts prompts;
    Host host;
};

// Packs millimetres as 614 holds them, in whole ten-thousandths: 0.5 mm becomes 5000. The cast
// cuts off rather than rounds, which does no harm here because the tests compare a written
// rectangle with the very bytes made by this helper.
QByteArray MmBytes(double l, double t, double r, double b)
{
    return FWMmRectToBytes({qint64(l * 10000), qint64(t * 10000), qint64(r * 10000), qint64(b * 10000)});
}

// A stored form of one control of each kind, the grid holding a field in each section; its
// element headers carry no pixels, as the shipped forms' do not.
TFWForm StoredForm()
{
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("F"), 0, 0, 794, 1123};
    // The pixel rectangle is left all zero, so a control read from this form can take its place
    // only from 614. The properties are moved in exactly in the order given, and that order
    // matters, because the round trip compares whole property lists.
    const auto element = [](const char* cls, const char* name, std::vector<TPropValue> props) {
        TFWElement e;
        e.Header = {QLatin1String(cls), QLatin1String(name), 0, 0, 0, 0};
        e.Props = std::move(props);
        return e;
    };
    TRichText rich = TRichText::FromPlain(QStringLiteral("Итого: «:_FIELDS.SUMMA:»"));
    const QByteArray rtf = WriteRtf(rich);
    // 435 stands both first and last, as a field writes it. The colours, the border and the
    // coordinates all differ from what a new field starts with, so a value lost in reading would
    // show up as a default when written back.
    form.Form.Children.push_back(element("TWizCtlEditPrt", "Title",
                                         {TPropValue(435, QString()), TPropValue(566, rtf), TPropValue(580, true),
                                          TPropValue(628, true), TPropValue(643, QStringLiteral("255")),
                                          TPropValue(659, QStringLiteral("65280")), TPropValue(614, MmBytes(10.05, 7.33, 90.41, 12.6)),
                                          TPropValue(435, QString())}));
    form.Form.Children.push_back(element("TWizCtlShapePrt", "Frame",
                                         {TPropValue(659, QStringLiteral("0")), TPropValue(675, QString()),
                                          TPropValue(614, MmBytes(5, 5, 205.3, 290.7)), TPropValue(435, QStringLiteral("Frame"))}));
    form.Form.Children.push_back(element("TWizCtlLinePrt", "Rule",
                                         {TPropValue(614, MmBytes(10, 20.11, 190.5, 20.37)), TPropValue(435, QStringLiteral("Rule"))}));
    TFWElement grid = element("TWizCtlGridPrt", "Acc",
                              {TPropValue(419, QStringLiteral("DOP_ACC")), TPropValue(614, MmBytes(10, 30, 170, 52.13)),
                               TPropValue(435, QStringLiteral("Acc"))});
    // A cell is tied to its section by position in this list: ParentIndex 0 is Header, 1 is
    // Details and 2 is Itogi. Changing the order here would move the cells to other sections.
    for (const char* s : {"Header", "Details", "Itogi"}) grid.Parents.Add({QLatin1String(s), QString()});
    // Gives H1, D1 and T1 the left edges 0.5, 1.5 and 2.5 mm, so that no two cells share a
    // rectangle and a mix-up between them is seen. They carry only 566 and 614, unlike a newly
    // placed field, which writes eight codes.
    for (int i = 0; i < 3; ++i) {
        TFWElement cell = element("TWizCtlEditPrt", i == 0 ? "H1" : i == 1 ? "D1" : "T1",
                                  {TPropValue(566, rtf), TPropValue(614, MmBytes(0.5 + i, 0.27, 40.33, 4.9))});
        cell.ParentIndex = i;
        grid.Children.push_back(std::move(cell));
    }
    // The table must stay the last child: the refusal test reaches it through Children.back() to
    // put a second table inside.
    form.Form.Children.push_back(std::move(grid));
    return form;
}

}  // namespace

// Places one control of each kind, then writes the designer once and looks up each control by its
// generated name. The line is not in the table, since its size depends on how it is drawn; the
// next test covers it.
TEST_F(PrtCtls, EachKindStartsAtItsSizeAndWritesItsCodesInOrder)
{
    struct Case {
        const char* cls;
        QSize size;
        std::vector<uint16_t> codes;
        const char16_t* kind;
    } cases[] = {
        {"TWizCtlEditPrt", {80, 17}, {435, 566, 580, 628, 643, 659, 614, 435}, u"Поле"},
        {"TWizCtlShapePrt", {50, 50}, {659, 675, 614, 435}, u"Рамка"},
        {"TWizCtlGridPrt", {300, 65}, {419, 691, 614, 435}, u"Таблица"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // A click-sized rectangle leaves a kind its own size.
        TWizCtl* ctl = host.Place(QLatin1String(c.cls), 40, 40, 1, 1);
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(ctl->Control()->size(), c.size);
        EXPECT_EQ(ctl->DisplayName(), Q(c.kind));
        // The first control of a kind is named by its display name and the number 1, and the
        // lookups in the written form below rely on that name.
        EXPECT_EQ(ctl->Props().GetName(), Q(c.kind) + QLatin1Char('1'));
    }
    const TFWForm written = host.Written();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const TFWElement* e = FindElement(written.Form, Q(c.kind) + QLatin1Char('1'));
        ASSERT_NE(e, nullptr);
        // The whole sequence is compared, not just the set of codes, so a property written out of
        // order or twice by mistake fails here.
        EXPECT_EQ(Codes(*e), c.codes);
        // 614 is the pixel rectangle in millimetres at 96 pixels per inch.
        const TFWMmRect mm = FWMmRectFromBytes(Value(*e, 614).toByteArray());
        // The left edge at pixel 40 is 40 * 25.4 / 96 = 10.5833 mm. One stored unit of tolerance
        // covers the rounding of one edge; the width below is the difference of two rounded edges
        // and so gets two units.
        EXPECT_NEAR(mm.Left / 10000.0, 40 * 25.4 / 96, 0.0001);
        EXPECT_NEAR((mm.Right - mm.Left) / 10000.0, c.size.width() * 25.4 / 96, 0.0002);
    }
    // A field writes its text empty twice, and the field's defaults.
    const TFWElement* field = FindElement(written.Form, Q(u"Поле1"));
    // Both entries have code 435, and Value() returns only the first entry of a code, so the two
    // are reached by their places at the front and the back.
    EXPECT_EQ(field->Props.front().Value.toString(), QString());
    EXPECT_EQ(field->Props.back().Value.toString(), QString());
    EXPECT_EQ(Value(*field, 580).toBool(), true);
    EXPECT_EQ(Value(*field, 628).toBool(), false);
    // Colours are stored as decimal text. 16777215 has all three colour bytes full, which is
    // white, and the 0 below is black.
    EXPECT_EQ(Value(*field, 643).toString(), QStringLiteral("16777215"));
    EXPECT_EQ(Value(*field, 659).toString(), QStringLiteral("0"));
    // The other kinds write their name as their text.
    EXPECT_EQ(FindElement(written.Form, Q(u"Рамка1"))->Props.back().Value.toString(), Q(u"Рамка1"));
}

TEST_F(PrtCtls, ALineTakesItsOrientationFromItsFirstBoundsAndKeepsIt)
{
    struct Case {
        const char* name;
        QSize drawn;
        QSize becomes;
        bool vertical;
    } cases[] = {
        {"wide and low", {100, 5}, {100, 1}, false},
        {"no width", {0, 0}, {1, 20}, true},
        {"narrow and high", {4, 70}, {1, 70}, true},
        {"no height", {60, 0}, {60, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* line = host.PlaceKind<TWizCtlLinePrt>(QStringLiteral("TWizCtlLinePrt"), 30, 30, c.drawn.width(), c.drawn.height());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Control()->size(), c.becomes);
        EXPECT_EQ(bool(line->Vertical), c.vertical);
        // Sized again, it stays as it was decided.
        line->Props().SetRect({{}, {}, 30, 30, 80, 130});
        // The new rectangle is 50 wide and 100 high, which would make a vertical line if the
        // choice were made afresh. The line first drawn 100 by 5 must nevertheless stay
        // horizontal.
        EXPECT_EQ(bool(line->Vertical), c.vertical);
        // Only the thickness is checked: the side across the line goes back to one pixel whatever
        // the rectangle asks for.
        EXPECT_EQ(c.vertical ? line->Control()->width() : line->Control()->height(), 1);
    }
}

TEST_F(PrtCtls, ATableKeepsItsSectionsAndRefusesAnotherTable)
{
    // The height asked for is 40, less than three sections of 20 pixels need, so the table comes
    // out 60 high.
    auto* grid = host.PlaceKind<TWizCtlGridPrt>(QStringLiteral("TWizCtlGridPrt"), 20, 20, 300, 40);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Control()->height(), 60);  // never lower
    // The header and the totals keep 20 pixels each and the details take the rest: at 65 the
    // details are 25 high and the totals start at 45. The checks after the loop count on 200 being
    // the last height.
    for (int h : {60, 65, 200}) {
        SCOPED_TRACE(h);
        grid->Props().SetRect({{}, {}, 20, 20, 320, 20 + h});
        EXPECT_EQ(grid->Details->geometry(), QRect(0, 20, 300, h - 40));
        EXPECT_EQ(grid->Header->geometry(), QRect(0, 0, 300, 20));
        EXPECT_EQ(grid->Totals->geometry(), QRect(0, h - 20, 300, 20));
    }
    // Points are taken in the table's own coordinates at height 200, where the details run from 20
    // up to 180. So 5 falls in the header, 50 in the details and 195 in the totals, while a point
    // outside the table gives null.
    EXPECT_EQ(grid->SectionAt({5, 5}), grid->Header);
    EXPECT_EQ(grid->SectionAt({5, 50}), grid->Details);
    EXPECT_EQ(grid->SectionAt({5, 195}), grid->Totals);
    EXPECT_EQ(grid->SectionAt({-1, 5}), nullptr);
    EXPECT_EQ(grid->SectionAt({5, 500}), nullptr);
    EXPECT_EQ(grid->SectionFor(QStringLiteral("Itogi")), grid->Totals);
    // A section name that is not known falls back to the details instead of giving null, so a
    // control stored under a strange parent still has a place to stand.
    EXPECT_EQ(grid->SectionFor(QStringLiteral("Что-то")), grid->Details);

    // A field put into the totals knows it; one in the header or details does not.
    auto* total = host.PlaceKind<TWizCtlEditPrt>(QStringLiteral("TWizCtlEditPrt"), 2, 2, 80, 17, grid->Totals);
    auto* detail = host.PlaceKind<TWizCtlEditPrt>(QStringLiteral("TWizCtlEditPrt"), 2, 2, 80, 17, grid->Details);
    ASSERT_TRUE(total && detail);
    EXPECT_EQ(total->InTotals, 1);
    EXPECT_EQ(detail->InTotals, 0);

    // The answer has to be queued before the placing, because the message comes up during that
    // call. AllAnswered() then proves that the refusal was really shown.
    prompts.Answer(mrOk, Q(u"Нельзя вставить таблицу внутрь другой таблицы!"));
    EXPECT_EQ(host.Place(QStringLiteral("TWizCtlGridPrt"), 2, 2, 100, 60, grid->Details), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());

    // The sections are the parent entries its controls are written under.
    const TFWForm written = host.Written();
    const TFWElement* g = FindElement(written.Form, grid->Props().GetName());
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Parents.Count(), 3);
    EXPECT_EQ(g->Parents.Get(0).Name, QStringLiteral("Header"));
    EXPECT_EQ(g->Parents.Get(1).Name, QStringLiteral("Details"));
    EXPECT_EQ(g->Parents.Get(2).Name, QStringLiteral("Itogi"));
    // Two children also show that the refused table left nothing behind. The field in the totals
    // was placed first and is written first, hence Itogi comes before Details below.
    ASSERT_EQ(g->Children.size(), 2u);
    EXPECT_EQ(g->Parents.Get(g->Children[0].ParentIndex).Name, QStringLiteral("Itogi"));
    EXPECT_EQ(g->Parents.Get(g->Children[1].ParentIndex).Name, QStringLiteral("Details"));
}

TEST_F(PrtCtls, ATablesSourceTellsTheDesignerItsKindAndFindsItsArray)
{
    auto* grid = host.PlaceKind<TWizCtlGridPrt>(QStringLiteral("TWizCtlGridPrt"), 20, 20, 300, 65);
    ASSERT_NE(grid, nullptr);
    TPrtCtlProp& props = grid->PrtProps();

    // A document table whose array the document lacks: its table form is refused.
    props.SetProp(TPropValue(419, QStringLiteral("ROWS")));
    // The table form belongs to the array whose PrtAlias equals the table's source. The host's
    // list of arrays is still empty at this point, so ROWS cannot be found and the setter throws.
    try {
        props.SetProp(TPropValue(691, QStringLiteral("TF_ROWS")));
        ADD_FAILURE() << "no array, no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Q(u"Не обнаружена таблица типа ROWS в элементе ") + grid->Props().GetName());
    }
    // With the array there, the array takes the table form and its places are built again.
    auto array = std::make_unique<TPrtMasob>();
    // The alias has to equal the source set above, since the search for the array goes by this
    // text.
    array->PrtAlias = QStringLiteral("ROWS");
    host.arrays.Add(array.get());
    props.SetProp(TPropValue(691, QStringLiteral("TF_ROWS")));
    EXPECT_EQ(array->FormAlias, QStringLiteral("TF_ROWS"));
    // Exactly one entry: the refused attempt above must not have rebuilt any places, and the
    // accepted one does so once.
    EXPECT_EQ(host.built, QStringList{QStringLiteral("ROWS")});

    struct Case {
        QString source;
        int kind;
    } cases[] = {
        {Q(u"TableReg¦OC_CARD¦"), 1},
        {QStringLiteral("DOP_ACC"), 1},  // another text leaves the kind as it was
        {Q(u"TableSQL¦Запросы.Остатки"), 2},
    };
    // The cases depend on their order. TableReg sets the kind to 1, DOP_ACC must find that 1 still
    // in place, and TableSQL then changes it to 2. The source text itself is kept whole each time.
    for (const Case& c : cases) {
        props.SetProp(TPropValue(419, c.source));
        EXPECT_EQ(host.NewTableKind, c.kind) << c.source.toStdString();
        EXPECT_EQ(props.GetPropByCode(419).Value.toString(), c.source);
    }
    // Not a document table: the table form is only kept.
    props.SetProp(TPropValue(691, QStringLiteral("ANY")));
    // The source is still the SQL query from the last case, so no array is looked for: ANY matches
    // no array and is accepted without an exception.
    EXPECT_EQ(props.GetPropByCode(691).Value.toString(), QStringLiteral("ANY"));
}

TEST_F(PrtCtls, CoordinatesAreMillimetresShownToTwoDecimals)
{
    auto* field = host.PlaceKind<TWizCtlEditPrt>(QStringLiteral("TWizCtlEditPrt"), 20, 20, 80, 17);
    ASSERT_NE(field, nullptr);
    TPrtCtlProp& props = field->PrtProps();
    // The four values are left, top, right and bottom. Both the point and the comma are taken as
    // the decimal sign, and four decimals are kept, so 40.0001 is not the same as 40.
    const std::array<Currency, 4> typed{props.TextToCoord(QStringLiteral("10.1234")), props.TextToCoord(QStringLiteral("5,5")),
                                        props.TextToCoord(QStringLiteral("40.0001")), props.TextToCoord(QStringLiteral("12"))};
    // Each edge is turned into pixels at 96 per inch and rounded to the nearest: 10.1234 mm is
    // 38.26 and gives 38, 5.5 is 20.79 and gives 21, 40.0001 gives 151 and 12 gives 45.
    props.SetCoords(typed);
    // The pixels are those of the millimetres; the typed values are kept as typed.
    EXPECT_EQ(field->Control()->geometry(), QRect(38, 21, 151 - 38, 45 - 21));
    // Working back from pixel 38 would give 10.0542 mm instead of 10.1234, so the typed values
    // must be held separately and not derived from the control's geometry.
    EXPECT_EQ(props.GetCoords(), typed);
    EXPECT_EQ(props.CoordToText(props.GetCoords()[0]), QStringLiteral("10.12"));
    EXPECT_EQ(props.CoordToText(props.GetCoords()[1]), QStringLiteral("5.5"));
    // Moved by the user, the millimetres follow the pixels; by nothing, they stay.
    props.SetRect({{}, {}, 38, 21, 151, 45});
    // The rectangle just set has the same pixels as before. If the millimetres were recomputed
    // regardless, merely clicking a control would spoil its typed coordinates.
    EXPECT_EQ(props.GetCoords(), typed);
    props.SetRect({{}, {}, 48, 21, 161, 45});
    // Pixel 48 is 12.7 mm. Only an edge whose pixel changed is recomputed: the top stays at the
    // typed 5.5, where pixel 21 would have given 5.5563.
    EXPECT_NEAR(props.GetCoords()[0].ToDouble(), 48 * 25.4 / 96, 0.0001);
    EXPECT_EQ(props.GetCoords()[1], typed[1]);  // the top did not move

    struct Check {
        const char* text;
        bool valid;
        const char16_t* message;
    } checks[] = {
        {"0", true, nullptr},
        {"12.5", true, nullptr},
        {"-0.5", true, nullptr},  // its whole part is not negative
        {"-1", false, u"Координаты должны быть больше нуля!"},
        {"abc", false, u"abc"},
    };
    // An answer is queued only for the texts that should bring up a message. AllAnswered() at the
    // end shows that each of those messages came.
    for (const Check& c : checks) {
        SCOPED_TRACE(c.text);
        if (c.message) prompts.Answer(mrOk, Q(c.message));
        EXPECT_EQ(props.ValidateCoord(QLatin1String(c.text)), c.valid);
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(PrtCtls, AStoredFormKeepsItsMillimetresOnScreensOfAnyResolution)
{
    const TFWForm stored = StoredForm();
    std::vector<std::pair<QString, QByteArray>> storedRects;
    CollectRects(stored.Form, storedRects);
    // The second screen has different resolutions across and down, so code that used one axis for
    // the other would fail there though it passes on the square ones.
    for (const QSize dpi : {QSize(96, 96), QSize(120, 144), QSize(72, 72)}) {
        SCOPED_TRACE(dpi.width());
        // The resolution has to be set before the form is read, because the millimetres are turned
        // into pixels during the reading. A new designer for each screen keeps controls of the
        // previous round out of the written form.
        printers.printers.screen = dpi;
        Host designer;
        designer.Read(stored);
        // The pixels are those of the millimetres on this screen.
        auto* title = dynamic_cast<TWizCtlEditPrt*>(designer.ctls->FindByName(QStringLiteral("Title")));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->Control()->x(), TWizPrinter::MmToScrX(10.05));
        EXPECT_EQ(title->Control()->y(), TWizPrinter::MmToScrY(7.33));
        // The width is the difference of two converted edges, not a converted width: at 96 per
        // inch the edges fall on 38 and 342, which makes 304.
        EXPECT_EQ(title->Control()->width(), TWizPrinter::MmToScrX(90.41) - TWizPrinter::MmToScrX(10.05));
        EXPECT_EQ(title->View()->PlainText(), QStringLiteral("Итого: «:_FIELDS.SUMMA:»"));
        auto* rule = dynamic_cast<TWizCtlLinePrt*>(designer.ctls->FindByName(QStringLiteral("Rule")));
        ASSERT_NE(rule, nullptr);
        // The stored line is 180.5 mm long and 0.26 mm high, so reading must find it horizontal on
        // each of these screens, though orientation is not stored as a property of its own.
        EXPECT_FALSE(rule->Vertical);
        EXPECT_EQ(rule->Control()->height(), 1);
        // The cells stand in their sections.
        auto* grid = dynamic_cast<TWizCtlGridPrt*>(designer.ctls->FindByName(QStringLiteral("Acc")));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(designer.ctls->FindByName(QStringLiteral("H1"))->Control()->parentWidget(), grid->Header);
        EXPECT_EQ(designer.ctls->FindByName(QStringLiteral("D1"))->Control()->parentWidget(), grid->Details);
        auto* totals = dynamic_cast<TWizCtlEditPrt*>(designer.ctls->FindByName(QStringLiteral("T1")));
        EXPECT_EQ(totals->Control()->parentWidget(), grid->Totals);
        EXPECT_EQ(totals->InTotals, 1);

        // Written back, every 614 and every value is as stored.
        const TFWForm written = designer.Written();
        std::vector<std::pair<QString, QByteArray>> writtenRects;
        CollectRects(written.Form, writtenRects);
        // Compares bytes, so even one ten-thousandth of a millimetre lost on the way through
        // pixels fails. The list takes in the cells inside the table as well.
        EXPECT_EQ(writtenRects, storedRects);
        // Whole property lists are compared, codes, order and values. D1 was stored with only 566
        // and 614, so it must come back with just those two and no defaults added.
        for (const char* name : {"Title", "Frame", "Rule", "Acc", "D1"})
            EXPECT_EQ(FindElement(written.Form, QLatin1String(name))->Props, FindElement(stored.Form, QLatin1String(name))->Props)
                << name;
    }
}

TEST_F(PrtCtls, AFormWithAScreenKindOrATableInATableIsRefusedWhole)
{
    TFWForm form = StoredForm();
    TFWElement button;
    button.Header = {QStringLiteral("TWizCtlButton"), QStringLiteral("B"), 0, 0, 10, 10};
    // The button comes after four good controls, so the count of zero below shows that none of
    // those stays behind when a later element is refused.
    form.Form.Children.push_back(button);
    try {
        host.Read(form);
        ADD_FAILURE() << "a screen kind read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Q(u"Элемент TWizCtlButton не поддерживается в данном мастере форм"));
    }
    EXPECT_EQ(host.ctls->Count(), 0);

    // The form is built afresh to be rid of the button; otherwise the last child would not be the
    // table and the first refusal would come up again.
    form = StoredForm();
    TFWElement inner;
    inner.Header = {QStringLiteral("TWizCtlGridPrt"), QStringLiteral("Inner"), 0, 0, 10, 10};
    // Index 1 is the Details section of the outer table. Here the message is shown to the user and
    // the reading is also given up with an exception.
    inner.ParentIndex = 1;
    form.Form.Children.back().Children.push_back(inner);
    prompts.Answer(mrOk, Q(u"Нельзя вставить таблицу внутрь другой таблицы!"));
    EXPECT_THROW(host.Read(form), Exception);
    EXPECT_EQ(host.ctls->Count(), 0);
}

// Each case opens the stored field in one of the two ways, perhaps types, and leaves it by moving
// the focus. The stored RTF must survive byte for byte unless the text really changed.
TEST_F(PrtCtls, AFieldIsEditedInPlaceAndOnlyAChangedTextIsWrittenBack)
{
    const TFWForm stored = StoredForm();
    const QByteArray storedRtf = Value(*FindElement(stored.Form, QStringLiteral("Title")), 566).toByteArray();
    struct Case {
        const char* name;
        bool byMenu;     // "Открыть поле" rather than a double click
        QString typed;   // typed at the start of the text; empty types nothing
    };
    for (const Case& c : {Case{"double click, left untouched", false, QString()},
                          Case{"menu, left untouched", true, QString()},
                          Case{"double click, typed", false, QStringLiteral("Total ")},
                          Case{"menu, typed", true, QStringLiteral("X")}}) {
        SCOPED_TRACE(c.name);
        Host designer;
        designer.Read(stored);
        // Clears the flag after reading, so that what IsModified() says at the end comes from the
        // edit alone.
        designer.SetModified(false);
        QWidget* window = designer.panel->window();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* title = dynamic_cast<TWizCtlEditPrt*>(designer.ctls->FindByName(QStringLiteral("Title")));
        ASSERT_NE(title, nullptr);
        TPrtFieldView* view = title->View();
        if (c.byMenu) {
            // The commands are asked for by index until one with End set comes, so the field
            // offers exactly one.
            const TWizCmd open = title->GetCommand(0);
            ASSERT_FALSE(open.End);
            EXPECT_EQ(open.Caption, Q(PrtCtlText::OpenField));
            EXPECT_TRUE(title->GetCommand(1).End);
            open.Handler();
        } else {
            // The double click goes to the panel, not to the view: outside an edit the view lets
            // mouse events through to the designer. The centre is therefore mapped to the panel by
            // way of screen coordinates.
            const QPoint centre = designer.panel->mapFromGlobal(view->mapToGlobal(view->rect().center()));
            QTest::mouseDClick(designer.panel, Qt::LeftButton, {}, centre);
        }
        ASSERT_TRUE(view->Editing());
        TWPRichEdit* editor = view->Editor();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->geometry(), view->rect());
        EXPECT_TRUE(editor->hasFocus());
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("Итого: «:_FIELDS.SUMMA:»"));
        if (!c.typed.isEmpty()) {
            QTextCursor at = editor->textCursor();
            // The caret is put at the start so that the typed text comes before the old one and
            // the expected result is simply the two joined.
            at.movePosition(QTextCursor::Start);
            editor->setTextCursor(at);
            QTest::keyClicks(editor, c.typed);
        }
        // Leaving the field ends the edit and gives the designer the mouse again.
        designer.panel->setFocus();
        // Lets the pending events run, so that the edit has ended before the state is checked.
        QApplication::processEvents();
        EXPECT_FALSE(view->Editing());
        EXPECT_FALSE(editor->isVisible());
        EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));

        const QByteArray written = Value(*FindElement(designer.Written().Form, QStringLiteral("Title")), 566).toByteArray();
        if (c.typed.isEmpty()) {
            // Encoding the text again could give different bytes for the same text, so an
            // untouched field has to return the RTF it was read with.
            EXPECT_EQ(written, storedRtf);
            EXPECT_FALSE(designer.IsModified());
        } else {
            EXPECT_NE(written, storedRtf);
            TRichText text;
            ASSERT_TRUE(ReadRtf(written, text));
            EXPECT_EQ(text.PlainText(), c.typed + QStringLiteral("Итого: «:_FIELDS.SUMMA:»"));
            EXPECT_EQ(view->PlainText(), text.PlainText());
            EXPECT_TRUE(designer.IsModified());
        }
    }
}
