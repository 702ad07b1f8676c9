// The grid of a printed form over a register on each server: the header once, the detail cells
// of row k at k row heights, the totals below the last row, the row constant, column totals
// from zero, СУМ_КОЛОН under a column, conditions whose values are bound (a quote, a formula),
// a source that fails, and the hand-over of the rows into the form's list and its pages.

#include "../queries/query_store_fixture.h"
#include "commondb/xtable_restriction.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/print/printer_list.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/print_controls.h"
#include "screenforms/print_grid.h"
#include "screenforms/wiz_printer.h"
#include "support/error_text.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }
// The broken bar separates the parts of a grid source and the cells of its condition, as in
// TableReg¦GOODS¦¦¦ID¦>¦0.
const QString kBar = QStringLiteral("\u00A6");

// One invented A4 printer with 600 dpi, a 96 dpi screen and no physical offset, so the positions
// the tests compute do not depend on the printers of the machine that runs them.
class GridPrinters final : public TPrinterList {
public:
    QStringList Names() override { return {QStringLiteral("Laser")}; }
    int DefaultIndex() override { return 0; }
    TPrinterPage Page(int, bool landscape) override { return A4Page(landscape); }
    QList<TPaperInfo> Papers(int) override { return {{QStringLiteral("A4"), 9, 2100, 2970}}; }
    QSize Resolution(int) override { return {600, 600}; }
    QPoint PhysicalOffset(int) override { return {0, 0}; }
    QSize ScreenResolution() override { return {96, 96}; }
};

TPropValue RectProp(double left, double top, double right, double bottom)
{
    // Millimetres are stored as ten-thousandths, so 190 mm becomes 1900000; the cast drops any
    // finer fraction.
    TFWMmRect r{qint64(left * 10000), qint64(top * 10000), qint64(right * 10000), qint64(bottom * 10000)};
    return {614, FWMmRectToBytes(r)};
}

// Plain text with one protected item run per «…» piece.
QByteArray Rtf(const QString& text)
{
    // Cuts the text at each « and » and writes the pieces as runs of one paragraph: "Итого
    // «:KOL:»" gives the plain run "Итого " and the protected run "«:KOL:»". Each « in the text
    // must have its », because the search goes on from the closing mark.
    TRichText t;
    t.Paragraphs.emplace_back();
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'«', at);
        if (open < 0) {
            t.Paragraphs.back().Runs.push_back({TRichFormat(), text.mid(at)});
            break;
        }
        // Skipped when an item opens the text or follows another one directly, so no empty run is
        // written.
        if (open > at) t.Paragraphs.back().Runs.push_back({TRichFormat(), text.mid(at, open - at)});
        const qsizetype close = text.indexOf(u'»', open);
        TRichFormat guarded;
        guarded.Protected = true;
        t.Paragraphs.back().Runs.push_back({guarded, text.mid(open, close + 1 - open)});
        at = close + 1;
    }
    return WriteRtf(t);
}

// Gives each test a fresh GOODS table on the driver under test, an evaluator and a control factory
// bound to a page host. Members are destroyed in reverse order of declaration, so the factory and
// its controls go before the evaluator, the host and the printer; keep that order when adding
// members.
class PrintGrid : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the check here
        // keeps the rest from running on a broken database.
        if (HasFailure()) return;
        // The list is replaced for the whole process, so the previous one is kept for TearDown to
        // put back before this fixture's own list is destroyed.
        previous = SetPrinterList(&printers);
        printer = std::make_unique<TWizPrinter>();
        printer->RefreshPapers();
        host = std::make_unique<TPlainPageHost>(*printer);
        ev.AddIds(&labels, true, false);
        // The set owns the constant and rowConst only points at it. One value answers to two
        // names: СТРОКА prints the row's number inside the details, and СТРОК gives the number of
        // rows once the grid is done.
        rowConst = static_cast<TEvIdConst*>(own.AddId(std::make_unique<TEvIdConst>(
            Q(u"СТРОКА"), Q(u"СТРОК"), Number_Value(0.0), QString(), TEvGroup(TEvGroup::Other))));
        ev.AddIds(&own, true, false);
        host->SetEvaluator(&ev, &labels);
        TPrintGridEnv env;
        // This is how the grid reaches the constant; the tests read the same object back after
        // printing.
        env.RowConst = rowConst;
        host->SetGridEnv(env);
        // The host has to be set before Field or Grid create controls through the factory.
        factory.SetHost(host.get());

        // The order of the fields matters: the rows given to MakeTable and the numeric field
        // indexes in the two-page test both rely on it. The rows are chosen for the checks: SUMMA
        // adds up to 10.50 + 4.25 + 100.00 = 114.75 and KOL to 6, one name holds a quote, and one
        // date is null.
        TTblInfo goods;
        Describe(goods, QStringLiteral("GOODS"));
        AddField(goods, "ID", 0, 0, 0, {}, 11);
        AddField(goods, "NAIM", 1, 20);
        AddField(goods, "SUMMA", 0, 12, 2);
        AddField(goods, "KOL", 0, 12, 2);
        AddField(goods, "DATA", 2);
        TTblIndex* pk = goods.Indexes.Add();
        pk->Name = "GOODS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(goods, {{1, Q(u"Болт"), 10.5, 2.0, QDate(2024, 1, 15)},
                          {2, QStringLiteral("O'Brien"), 4.25, 3.0, QDate(2024, 3, 1)},
                          {3, Q(u"Гайка"), 100.0, 1.0, QVariant()}});
    }
    void TearDown() override
    {
        // The evaluator was given pointers to sets that are fixture members, so they are taken out
        // while both sides still exist.
        ev.RemoveIds(&labels, false);
        ev.RemoveIds(&own, false);
        SetPrinterList(previous);
        XTableTest::TearDown();
    }
    TFICtlEditPrt* Field(const QString& text, double left, double top, double right, double bottom)
    {
        // The counter runs on through the whole test, so names F1, F2 and so on stay unique even
        // when several grids are built.
        auto* f = dynamic_cast<TFICtlEditPrt*>(
            CreateWizCtlByClass(factory, QStringLiteral("TWizCtlEditPrt"), QStringLiteral("F%1").arg(++made)));
        f->SetProp(RectProp(left, top, right, bottom));
        f->SetProp({566, Rtf(text)});
        return f;
    }
    // A grid at 10 mm from the top, 30 mm high, with the given section fields
    // (section, text, left, right); each section field 5 mm high at its section's top.
    TPFICtlGrid* Grid(const QString& source, std::vector<std::tuple<const char*, QString, double, double>> cells)
    {
        auto* g = dynamic_cast<TPFICtlGrid*>(CreateWizCtlByClass(factory, QStringLiteral("TWizCtlGridPrt"), QStringLiteral("G1")));
        g->SetProp(RectProp(10, 10, 190, 40));
        g->SetProp({419, source});
        for (const auto& [section, text, left, right] : cells) {
            TFICtlEditPrt* f = Field(text, left, 0, right, 5);
            // Property 580 is the fixed-height switch. Turning it off in the template lets the
            // rows test show that the printed cells have it on all the same.
            if (QLatin1String(section) == QLatin1String("Details")) f->SetProp({580, false});  // asked to grow
            f->State.Section = QString::fromLatin1(section);
            // The field leaves the factory's list and goes straight to the grid, which leaves the
            // grid as the only control of the two that a test has to delete.
            g->AddSection(factory.Delete(factory.IndexOf(f)));
        }
        // These two steps prepare the grid for a direct Print call, without the page procedure:
        // the pass begins on page 1 and the designed rectangle serves as the place on the page.
        g->BeginPass(1);
        g->State.PageRect = g->LayoutRect;
        return g;
    }
    static QString TextOf(const TPFICtl* c)
    {
        // A cell that already has its laid-out text is read from there; otherwise its stored RTF
        // is parsed. A control that is no text field gives an empty string, which still takes its
        // place in the list of texts.
        auto* f = dynamic_cast<const TFICtlEditPrt*>(c);
        if (!f) return QString();
        if (f->Text()) return f->Text()->PlainText();
        TRichText text;
        ReadRtf(f->RichText, text);
        return text.PlainText();
    }
    QStringList Texts(const TPFICtlGrid& g)
    {
        QStringList texts;
        for (const auto& c : g.Generated()) texts << TextOf(c.get());
        return texts;
    }
    // The height of the header band, and of the totals band too: 20 screen pixels in printer
    // units. What the designed height has beyond these two bands is the height of one row.
    qint64 Gap() const { return printer->ScrToPrnY(20); }
    qint64 Px(double mm) const { return printer->MmToPrnY(mm); }

    GridPrinters printers;
    TPrinterList* previous = nullptr;
    std::unique_ptr<TWizPrinter> printer;
    std::unique_ptr<TPlainPageHost> host;
    TEvaluate ev;
    TEvIdsBF labels{QString(), QString()};
    TEvIdsBF own{QString(), QString()};
    TEvIdConst* rowConst = nullptr;
    TPFICtls factory;
    int made = 0;
};

}  // namespace

TEST_P(PrintGrid, RowsTotalsAndTheRowConstant)
{
    const qint64 top = Px(10);
    // The edges are converted first and then subtracted, so any rounding of an edge is the same as
    // in the grid's own rectangle.
    const qint64 rowHeight = Px(40) - Px(10) - 2 * Gap();
    struct Case {
        const char* name;
        QString condition;
        QStringList texts;
        int rows;
    };
    // The expected texts are in the order of generation: header, then the cells row by row, then
    // totals. The condition ID > 99 matches nothing, which must still give both bands, with totals
    // of zero instead of blanks.
    const std::vector<Case> cases = {
        {"three rows", kBar + kBar + QStringLiteral("ID") + kBar + QStringLiteral(">") + kBar + QStringLiteral("0") +
                           kBar + QStringLiteral("ORDER BY") + kBar + QStringLiteral("ID"),
         {Q(u"Товар"), Q(u"1 Болт"), QStringLiteral("10.50"), Q(u"2 O'Brien"), QStringLiteral("4.25"), Q(u"3 Гайка"),
          QStringLiteral("100.00"), Q(u"Итого 114.75 из 6 / 114.75")},
         3},
        {"no rows", kBar + kBar + QStringLiteral("ID") + kBar + QStringLiteral(">") + kBar + QStringLiteral("99"),
         {Q(u"Товар"), Q(u"Итого 0.00 из 0 / 0.00")},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The totals field reaches from 50 to 120 mm and so lies under both detail cells, yet its
        // СУМ_КОЛОН must give the sum of the SUMMA cell at 60 to 100 mm, not that of the name cell
        // it overlaps by 10 mm.
        TPFICtlGrid* g = Grid(QStringLiteral("TableReg") + kBar + QStringLiteral("GOODS") + kBar + c.condition,
                              {{"Header", Q(u"Товар"), 0, 60},
                               {"Details", Q(u"«:СТРОКА:» «:GOODS.NAIM:»"), 0, 60},
                               {"Details", Q(u"«:GOODS.SUMMA:2»"), 60, 100},
                               {"Itogi", Q(u"Итого «:GOODS.SUMMA:2» из «:GOODS.KOL:» / «:СУМ_КОЛОН:2»"), 50, 120}});
        // Printing takes two calls: Print(true) forms the controls, leaves the query open and
        // returns false, and Print(false) finishes the grid and returns true.
        EXPECT_FALSE(g->Print(true));
        EXPECT_EQ(Texts(*g), c.texts);
        // The extent is what the grid really takes on paper: two bands plus the rows, so without
        // rows just the two bands.
        EXPECT_EQ(g->State.Extent, 2 * Gap() + c.rows * rowHeight);
        EXPECT_EQ(rowConst->Value().AsDouble(), c.rows);  // СТРОК after the grid
        const auto& gen = g->Generated();
        // One header, one totals field and two cells per row: 8 controls for three rows, 2 for
        // none.
        ASSERT_EQ(int(gen.size()), 2 + 2 * c.rows);
        EXPECT_EQ(gen[0]->LayoutRect.Top, top);
        // Section fields are placed relative to the grid; the header's left edge of 0 becomes the
        // grid's own 10 mm.
        EXPECT_EQ(gen[0]->LayoutRect.Left, printer->MmToPrnX(10));
        for (int k = 0; k < c.rows; ++k) {
            // Index 1 + 2k is the first cell of row k. For the third row, k = 2, that is control
            // 5, two row heights below the header band.
            EXPECT_EQ(gen[size_t(1 + 2 * k)]->LayoutRect.Top, top + Gap() + k * rowHeight);
            // Every cell is a box of fixed height, though its template grew.
            EXPECT_TRUE(gen[size_t(1 + 2 * k)]->GetProp(580).Value.toBool());
        }
        EXPECT_EQ(gen.back()->LayoutRect.Top, top + Gap() + c.rows * rowHeight);
        EXPECT_NE(g->Query(), nullptr);
        EXPECT_TRUE(g->Print(false));
        EXPECT_EQ(g->Query(), nullptr);  // the query is closed at the hand-over
        // The grid goes first, then the loop clears whatever is left in the factory, so the next
        // case starts with an empty list.
        factory.Delete(factory.IndexOf(g));
        while (factory.Count() > 0) factory.Delete(0);
    }
}

TEST_P(PrintGrid, ConditionsAreBoundAndBadOnesRefused)
{
    // This set lives only in the test body, so it has to be removed from the evaluator at the end,
    // before it is destroyed.
    TEvIdsBF limits{QString(), QString()};
    limits.AddId(std::make_unique<TEvIdConst>(QStringLiteral("LIMIT"), QString(), Number_Value(5.0), QString(), TEvGroup()));
    ev.AddIds(&limits, true, false);
    const QString reg = QStringLiteral("TableReg") + kBar + QStringLiteral("GOODS") + kBar;
    struct Case {
        const char* name;
        // Written in one of two ways: cells separated by bars, or, after a leading semicolon, a
        // condition typed as text.
        QString condition;
        // Must be listed in sorted order, because the names found are sorted before the
        // comparison.
        QStringList names;
        // Empty when the condition is to be accepted. The message quotes the condition as written,
        // without the source name before it.
        QString error;
    };
    const QString b = kBar;
    // With LIMIT at 5, SUMMA > <{LIMIT}> keeps 10.50 and 100.00 and drops 4.25. The value holding
    // x' OR 1=1 is compared as one string, so it finds no row instead of all three. In the typed
    // condition <[2+1]> becomes 3, and a result there that is no number is refused. The null date
    // of row 3 matches neither date comparison, only IS NULL.
    const std::vector<Case> cases = {
        {"a quote in the value", b + b + "NAIM" + b + "=" + b + "'O''Brien'", {"O'Brien"}, {}},
        {"a formula value", b + b + "SUMMA" + b + ">" + b + "<{LIMIT}>" + b + "ORDER BY" + b + "ID",
         {Q(u"Болт"), Q(u"Гайка")}, {}},
        {"OR and LIKE", b + b + "ID" + b + "=" + b + "1" + b + "OR" + b + "NAIM" + b + "LIKE" + b + Q(u"'Гай%'"),
         {Q(u"Болт"), Q(u"Гайка")}, {}},
        {"a quote that would close the literal", b + b + "NAIM" + b + "=" + b + "<{\"x' OR 1=1 OR NAIM='\"}>", {}, {}},
        {"a date constant", b + b + "DATA" + b + ">=" + b + "'01.03.2024'", {"O'Brien"}, {}},
        {"a date formula", b + b + "DATA" + b + "<" + b + "<{[01.03.2024]}>", {Q(u"Болт")}, {}},
        {"IS NULL", b + b + "DATA" + b + "IS" + b + "NULL", {Q(u"Гайка")}, {}},
        {"typed by hand", ";SUMMA < <{LIMIT}> OR ID = <[2+1]>", {"O'Brien", Q(u"Гайка")}, {}},
        {"unknown sign", b + b + "ID" + b + "=<" + b + "1", {}, Q(u"Неверное условие отбора: ") + b + b + "ID" + b + "=<" + b + "1"},
        {"unknown field", b + b + "NETU" + b + "=" + b + "1", {}, Q(u"Неверное условие отбора: ") + b + b + "NETU" + b + "=" + b + "1"},
        {"unknown connective", b + b + "ID" + b + "=" + b + "1" + b + "XOR" + b + "ID" + b + "=" + b + "2", {},
         Q(u"Неверное условие отбора: ") + b + b + "ID" + b + "=" + b + "1" + b + "XOR" + b + "ID" + b + "=" + b + "2"},
        {"a second statement", ";ID = 1; DELETE FROM GOODS", {}, Q(u"Неверное условие отбора: ;ID = 1; DELETE FROM GOODS")},
        {"a plain value that is no number", ";ID = <[\"1 OR 1=1\"]>", {}, Q(u"Неверное условие отбора: ;ID = <[\"1 OR 1=1\"]>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPFICtlGrid* g = Grid(reg + c.condition, {{"Details", Q(u"«:GOODS.NAIM:»"), 0, 60}});
        if (c.error.isEmpty()) {
            ASSERT_NO_THROW(g->Print(true));
            QStringList names = Texts(*g);
            // Most of the conditions have no ORDER BY, and the server may then return the rows in
            // any order.
            names.sort();
            EXPECT_EQ(names, c.names);
        } else {
            // The refusal comes before anything is formed: no controls and no open query remain
            // after it.
            EXPECT_EQ(ErrorOf([&] { g->Print(true); }), c.error);
            EXPECT_TRUE(g->Generated().empty());
            EXPECT_EQ(g->Query(), nullptr);
        }
        factory.Delete(factory.IndexOf(g));
    }
    ev.RemoveIds(&limits, false);
}

TEST_P(PrintGrid, SourcesThatFailEndTheGrid)
{
    const QString b = kBar;
    struct Case {
        const char* name;
        QString source;
        QString tableForm;
        QString error;  // the start of the message
    };
    // The first four sources fail before any row is formed, each at a different lookup: the kind
    // of source, the table alias, the named query and the table form. The last one opens normally
    // and fails only while a cell is evaluated.
    const std::vector<Case> cases = {
        {"no print data array", Q(u"ТОВАРЫ"), {}, Q(u"Не обнаружена таблица типа ТОВАРЫ")},
        {"an alias the dictionary lacks", "TableReg" + b + "NETU" + b + b, {}, {}},
        {"a named query that is missing", "TableSQL" + b + "NETU", {}, {}},
        {"a table form that does not load", "TableReg" + b + b + b, "NETU_TF", {}},
        {"a formula that fails inside a row", "TableReg" + b + "GOODS" + b + b, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is recognised by the word "row" in its name, so renaming a case or adding one
        // with these letters changes what is expected of it.
        const bool rowFails = QByteArray(c.name).contains("row");
        TPFICtlGrid* g = Grid(c.source, {{"Header", Q(u"Товар"), 0, 60},
                                         {"Details", rowFails ? Q(u"«:1/:»") : Q(u"«:GOODS.NAIM:»"), 0, 60}});
        if (!c.tableForm.isEmpty()) g->SetProp({691, c.tableForm});
        bool failed = false;
        QString message;
        try {
            g->Print(true);
        } catch (const EPrintGridFailed& e) {
            failed = true;
            message = e.Message();
        }
        if (rowFails) {
            // A formula error prints the marker in its cell; the grid forms its rows.
            EXPECT_FALSE(failed);
        } else {
            EXPECT_TRUE(failed);
            // Where a case gives a text, it must equal the whole message; for the others only the
            // failure itself is checked.
            if (!c.error.isEmpty()) EXPECT_EQ(message, c.error);
            EXPECT_TRUE(g->Generated().empty());
        }
        factory.Delete(factory.IndexOf(g));
    }
    // "(нет)" is no table form: the register is read through a query.
    TPFICtlGrid* g = Grid("TableReg" + b + "GOODS" + b + b, {{"Details", Q(u"«:GOODS.ID:»"), 0, 60}});
    g->SetProp({691, QStringLiteral("(нет)")});
    // The word for "none" is turned into an empty name as soon as the property is set, before any
    // printing.
    EXPECT_TRUE(g->TableForm.isEmpty());
    g->Print(true);
    EXPECT_EQ(Texts(*g).size(), 3);
}

// A named query of QUERIES.DAT and a table form read the same rows; the named query's row
// identifiers are its columns' names.
TEST_P(PrintGrid, ANamedQueryAndATableForm)
{
    {
        // The filter SUMMA > 5 leaves out O'Brien with 4.25, so the total expected below is 10.50
        // + 100.00 = 110.50.
        auto info = SimpleQuery(QStringLiteral("GOODS_Q"), QStringLiteral("SELECT NAIM, SUMMA FROM GOODS WHERE SUMMA > 5 ORDER BY ID"));
        info->DatabaseName = QStringLiteral("XTEST");
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("QUERIES.DAT")));
        store.SetSign(2, QStringLiteral("QR"));
        info->Save(store);
        store.Close();
    }
    TPFICtlGrid* q = Grid(QStringLiteral("TableSQL") + kBar + QStringLiteral("GOODS_Q"),
                          {{"Details", Q(u"«:NAIM:» «:SUMMA:2»"), 0, 60}, {"Itogi", Q(u"«:SUMMA:2»"), 0, 60}});
    q->Print(true);
    EXPECT_EQ(Texts(*q), (QStringList{Q(u"Болт 10.50"), Q(u"Гайка 100.00"), QStringLiteral("110.50")}));
    factory.Delete(factory.IndexOf(q));

    // The table form over GOODS: its table is opened through it, the condition sets its key range.
    InstallXTableRestriction();
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
    }
    // The manager is shared by the whole process. Pointing it at a file in the test's directory is
    // not enough: ListLoaded must be cleared as well, so that the list is read from the new file.
    GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
    GetTfMan()->ListLoaded = false;
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    TTfInfo info;
    info.Item = GetTfMan()->GetList().Add();
    info.TfAlias = QStringLiteral("GOODS_TF");
    info.TblAlias = QStringLiteral("GOODS");
    info.Title = Q(u"Товары");
    GetTfMan()->SaveInfo(info, true);
    // The table alias is left empty here. GOODS comes from the table form, and the row identifiers
    // still carry the table's name as their prefix.
    TPFICtlGrid* f = Grid(QStringLiteral("TableReg") + kBar + kBar + kBar,
                          {{"Details", Q(u"«:GOODS.NAIM:»"), 0, 60}, {"Itogi", Q(u"«:GOODS.SUMMA:2»"), 0, 60}});
    f->SetProp({691, QStringLiteral("GOODS_TF")});
    f->Print(true);
    EXPECT_EQ(Texts(*f), (QStringList{Q(u"Болт"), QStringLiteral("O'Brien"), Q(u"Гайка"), QStringLiteral("114.75")}));
    EXPECT_EQ(rowConst->Value().AsDouble(), 3);
    factory.Delete(factory.IndexOf(f));
    // Puts the shared manager and the user kind provider back; otherwise later tests would go on
    // with this test's list, file and administrator.
    GetTfMan()->GetList().Clear();
    GetTfMan()->ListLoaded = false;
    GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
    SetCurrentUserKindProvider({});
}

// Runs each PrintGrid test once per driver. The tests further down belong to the same suite and
// are covered too, since the place of this line among them does not matter.
INSTANTIATE_TEST_SUITE_P(Drivers, PrintGrid, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

// --- the grid in a stored form, laid out by the interpreter's page procedure ----------------

#include "platform/print/display_list.h"
#include "platform/print/forms/qt_print.h"
#include "screenforms/print_form_interpr.h"
#include "support/scripted_prompts.h"

#include <QImage>
#include <QPainter>

namespace {

// The header's own coordinates stay zero; the position is carried by the rectangle property.
TFWElement Element(const char* className, const QString& name, double left, double top, double right, double bottom)
{
    TFWElement e;
    e.Header = {QLatin1String(className), name, 0, 0, 0, 0};
    e.Props.push_back(RectProp(left, top, right, bottom));
    return e;
}

// The parent is an index into the grid's list of sections, and -1 is for a field that stands
// directly on the form.
TFWElement TextElement(const QString& name, const QString& text, double left, double top, double right, double bottom,
                       int parent = -1)
{
    TFWElement e = Element("TWizCtlEditPrt", name, left, top, right, bottom);
    e.Props.push_back(TPropValue(566, Rtf(text)));
    e.Props.push_back(TPropValue(580, true));
    e.ParentIndex = parent;
    return e;
}

// Builds the stored bytes of a form with a title, a grid from 20 to 40 mm and a line below it at
// 45 mm, so that the tests go through ReadForm and not through controls made by hand.
QByteArray GridForm(const QString& source)
{
    TFWElement grid = Element("TWizCtlGridPrt", QStringLiteral("G1"), 10, 20, 190, 40);
    grid.Props.push_back(TPropValue(419, source));
    // The order of these three is fixed by the last argument of the text elements below: 0 is
    // Header, 1 is Details, 2 is Itogi.
    grid.Parents.Add({QStringLiteral("Header"), QString()});
    grid.Parents.Add({QStringLiteral("Details"), QString()});
    grid.Parents.Add({QStringLiteral("Itogi"), QString()});
    grid.Children.push_back(TextElement(QStringLiteral("H1"), Q(u"Наименование"), 0, 0, 80, 5, 0));
    grid.Children.push_back(TextElement(QStringLiteral("H2"), Q(u"Сумма"), 80, 0, 120, 5, 0));
    grid.Children.push_back(TextElement(QStringLiteral("D1"), Q(u"«:СТРОКА:». «:GOODS.NAIM:»"), 0, 0, 80, 5, 1));
    grid.Children.push_back(TextElement(QStringLiteral("D2"), Q(u"«:GOODS.SUMMA:2»"), 80, 0, 120, 5, 1));
    grid.Children.push_back(TextElement(QStringLiteral("T1"), Q(u"Итого: «:GOODS.SUMMA:2»"), 40, 0, 120, 5, 2));
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("Form1"), 0, 0, 600, 800};
    form.Form.Children.push_back(TextElement(QStringLiteral("TITLE"), Q(u"Ведомость товаров"), 10, 5, 190, 12));
    form.Form.Children.push_back(std::move(grid));
    // This field shows two things at once: its text gives the row count the grid left behind, and
    // its position shows how far the grid pushed it.
    form.Form.Children.push_back(TextElement(QStringLiteral("AFTER"), Q(u"Всего строк: «:СТРОК:»"), 10, 45, 190, 52));
    return WriteFWForm(form);
}

// Collects the texts in drawing order. A drawing item may cover only a part of its rich text, so
// just the range from From to To is taken; a null page gives an empty list.
QStringList PageTexts(const TDisplayList* page)
{
    QStringList texts;
    if (page)
        for (const TDisplayItem& item : page->Items())
            if (item.Kind == TDisplayItemKind::RichText && item.Rich)
                texts << item.Rich->PlainText().mid(item.From, item.To - item.From).trimmed();
    return texts;
}

}  // namespace

TEST_P(PrintGrid, TheInterpreterLaysTheRowsOutOverTwoPages)
{
    ScriptedPrompts prompts;
    // Forty rows: the grid runs on to the second page.
    TTable t;
    t.DatabaseName = QStringLiteral("XTEST");
    t.TableName = QStringLiteral("GOODS");
    t.Open();
    // Adds 37 rows of 1.00 to the three existing ones, so the total becomes 114.75 + 37.00 =
    // 151.75.
    for (int i = 4; i <= 40; ++i) {
        t.Append();
        t.Fields()[0].SetValue(i);
        t.Fields()[1].SetValue(QStringLiteral("Товар %1").arg(i));
        t.Fields()[2].SetValue(1.0);
        t.Fields()[3].SetValue(1.0);
        t.Post();
    }
    t.Close();
    TPrintFormInterpr interpreter(nullptr, false, false);
    // The condition has no comparison, only the order. It is needed because the checks below
    // expect Болт first and row 40 on the last page.
    ASSERT_TRUE(interpreter.ReadForm(GridForm(QStringLiteral("TableReg") + kBar + QStringLiteral("GOODS") + kBar + kBar +
                                              kBar + QStringLiteral("ORDER BY") + kBar + QStringLiteral("ID"))));
    interpreter.Printer().RefreshPapers();
    int page = 0;
    // Page 0 starts the pass, and no drawing is asked for. The pages are then requested by number.
    TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, nullptr);
    std::vector<QStringList> pages;
    for (int n = 1; n <= 3; ++n) {
        page = n;
        const TDisplayList* drawing = nullptr;
        TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, &drawing);
        // When asked for a page past the end, the procedure changes the number. The loop tries
        // three pages so that an unexpected third one would show up in the count.
        if (page != n) break;
        pages.push_back(PageTexts(drawing));
        // A4 at 96 dpi is about 794 by 1123 pixels, and the factor 96/72 scales the drawing from
        // 72 units per inch to that size. The image is for looking at; nothing checks it.
        QImage image(794, 1123, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintDisplayList(painter, *drawing, 96.0 / 72.0);
        // The painter has to let go of the image before it is saved.
        painter.end();
        image.save(QStringLiteral("/tmp/print_grid_page%1_%2.png").arg(n).arg(TestDriverName(GetParam())));
    }
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].mid(0, 5), (QStringList{Q(u"Ведомость товаров"), Q(u"Наименование"), Q(u"Сумма"), Q(u"1. Болт"),
                                               QStringLiteral("10.50")}));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("40. Товар 40")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("40. Товар 40")));
    EXPECT_TRUE(pages[1].contains(Q(u"Итого: 151.75")));
    EXPECT_EQ(pages[1].back(), Q(u"Всего строк: 40"));
    // The header prints once; every row once.
    int rows = 0;
    // A row's name cell reads like "4. Товар 4" and is found by the point and space after the
    // number. Amounts such as "10.50" have no space after the point, so a row counts once.
    for (const QStringList& p : pages)
        for (const QString& s : p) rows += s.startsWith(QStringLiteral("Товар")) || s.contains(QStringLiteral(". "));
    EXPECT_EQ(rows, 40);
    EXPECT_EQ(pages[1].count(Q(u"Наименование")), 0);
    EXPECT_TRUE(prompts.shown().empty());

    // Previewing again gives the same pages from the controls the grid handed over.
    page = -1;
    TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, nullptr);
    page = 2;
    const TDisplayList* again = nullptr;
    TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, &again);
    EXPECT_EQ(PageTexts(again), pages[1]);
}

// Without rows the grid prints its header and totals; the controls below it move up by one row
// height (the grid takes two gaps instead of its designed height).
TEST_P(PrintGrid, WithoutRowsTheControlsBelowMoveUpByOneRowHeight)
{
    ScriptedPrompts prompts;
    TPrintFormInterpr interpreter(nullptr, false, false);
    ASSERT_TRUE(interpreter.ReadForm(GridForm(QStringLiteral("TableReg") + kBar + QStringLiteral("GOODS") + kBar + kBar + kBar +
                                              QStringLiteral("ID") + kBar + QStringLiteral(">") + kBar + QStringLiteral("99"))));
    interpreter.Printer().RefreshPapers();
    // The grid is 20 mm high in this form, from 20 to 40 mm, so its row height differs from that
    // of the grids made by the fixture.
    const qint64 rowHeight = Px(40) - Px(20) - 2 * Gap();
    int page = 0;
    TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, nullptr);
    page = 1;
    const TDisplayList* drawing = nullptr;
    TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, &drawing);
    EXPECT_EQ(PageTexts(drawing), (QStringList{Q(u"Ведомость товаров"), Q(u"Наименование"), Q(u"Сумма"), Q(u"Итого: 0.00"),
                                               Q(u"Всего строк: 0")}));
    const TPFICtl* after = nullptr;
    for (int i = 0; i < interpreter.Controls().Count(); ++i)
        if (interpreter.Controls().ItemAt(i)->Name == QLatin1String("AFTER")) after = interpreter.Controls().ItemAt(i);
    ASSERT_NE(after, nullptr);
    // The designed height is two bands plus one row. With no rows only the bands remain, so the
    // field moves from 45 mm up by exactly one row height.
    EXPECT_EQ(after->LayoutRect.Top, Px(45) - rowHeight);
    page = 2;
    TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, nullptr);
    // A request for page 2 comes back as 1, which shows that the form has a single page.
    EXPECT_EQ(page, 1);
}

TEST_P(PrintGrid, AFailedSourceEndsThePassWithOneMessage)
{
    ScriptedPrompts prompts;
    // Exactly one prompt is scripted, and the count of shown prompts is checked after each group
    // of calls below.
    prompts.Answer(1, Q(u"Не обнаружена таблица типа ТОВАРЫ"));
    TPrintFormInterpr interpreter(nullptr, false, false);
    // Reading the form succeeds even with this source; the name is looked up only when the grid
    // prints.
    ASSERT_TRUE(interpreter.ReadForm(GridForm(Q(u"ТОВАРЫ"))));
    interpreter.Printer().RefreshPapers();
    int page = 0;
    TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, nullptr);
    for (int n = 1; n <= 2; ++n) {
        page = n;
        const TDisplayList* drawing = nullptr;
        // Each request for a page aborts and leaves the drawing null, but the message is shown
        // only the first time: two aborted pages, one prompt.
        EXPECT_THROW(TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, &drawing), EAbort);
        EXPECT_EQ(drawing, nullptr);
    }
    EXPECT_TRUE(interpreter.Stopped());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, Q(u"Не обнаружена таблица типа ТОВАРЫ"));
    // A new pass ends at once too.
    page = -1;
    EXPECT_THROW(TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, nullptr), EAbort);
    EXPECT_EQ(prompts.shown().size(), 1u);
}
