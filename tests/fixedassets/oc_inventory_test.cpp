// The unified inventory forms over the sample enterprise on each server: the working tables
// filled by the three filling queries for the selection, and the drawing of the forms' title
// and footers on a recording canvas — the marker positions in H and G units, the right-hand
// text, the responsible person named once, the boxes without a code box, the page counts of
// INV-8 as differences, a page without its page total, and the bad input of the Part.

#include "default_content_fixture.h"
#include "fixedassets/oc_inventory.h"
#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_report_context.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/print/display_list.h"
#include "reports/rcanvas.h"
#include "reports/xreport.h"

#include <functional>

namespace {

using namespace defaultcontent;

TLogFont Font()
{
    TLogFont f;
    f.Height = -10;
    f.Weight = 400;
    f.CharSet = 204;
    f.SetFace("Arial");
    return f;
}

QString S(const char* text) { return QString::fromUtf8(text); }

class Inventory : public DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* alias : {"OC_INW", "OC_INV8A", "KADRY", "MEST", "PL_TR", "OC_DRAG", "OC_DRAGS"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        Run(S("INSERT INTO KADRY (TAB_N, FAMALIO, DOLGN) VALUES ('101', 'Иванов И.И.', 'кладовщик')"));
        Run(S("INSERT INTO MEST (MESTO_KOD, MESTO) VALUES (7, 'Склад № 2')"));
        TRFontList fonts;
        fonts.Add(0, Font());
        canvas.SetFonts(fonts);
        canvas.SelectFont(0);
        // H: the pitch of the lines of a text block.
        double v = 0, h = 0, two = 0;
        canvas.MeasureText(QStringLiteral("Wg"), 0, v, h);
        canvas.MeasureText(QStringLiteral("Wg\nWg"), 0, two, h);
        H = std::max(v, two - v);
        G = int(canvas.GetDC()->Metrics().TextWidth(u"g"));
        report.Canvas = &canvas;
        report.PrintWidth = kWidth;
        report.State = 4;
        record.Period = QStringLiteral("202612");
    }

    double W(const QString& line, qsizetype n)
    {
        return canvas.GetDC()->Metrics().TextWidth(QStringView(line).left(n));
    }
    // The texts drawn and their origins; the rules.
    std::vector<std::pair<QPointF, QString>> Runs() const
    {
        std::vector<std::pair<QPointF, QString>> runs;
        for (const TDisplayItem& item : list.Items())
            if (item.Kind == TDisplayItemKind::Text) runs.push_back({item.Origin, item.Text});
        return runs;
    }
    std::vector<QRectF> Rules() const
    {
        std::vector<QRectF> rules;
        for (const TDisplayItem& item : list.Items())
            if (item.Kind == TDisplayItemKind::Rule) rules.push_back(item.Rect);
        return rules;
    }
    // The origin of the first run with the text; (-1, -1) when none.
    QPointF At(const QString& text) const
    {
        for (const auto& [origin, t] : Runs())
            if (t == text) return origin;
        return QPointF(-1, -1);
    }
    int Count(const QString& text) const
    {
        int n = 0;
        for (const auto& [origin, t] : Runs()) n += t == text ? 1 : 0;
        return n;
    }
    bool HasRule(const QRectF& r) const
    {
        for (const QRectF& rule : Rules())
            if (std::abs(rule.left() - r.left()) < 0.01 && std::abs(rule.top() - r.top()) < 0.01 &&
                std::abs(rule.width() - r.width()) < 0.01 && std::abs(rule.height() - r.height()) < 0.01)
                return true;
        return false;
    }
    void Title(const QStringList& lines)
    {
        report.Info->TitleText = lines;
        list.Clear();
        record.DrawBand(&report, xbTitle, kX, kY);
    }
    void Footer(int band, const QStringList& lines)
    {
        (band == xbPageFooter ? report.Info->PageFooterText : report.Info->FooterText) = lines;
        list.Clear();
        record.DrawBand(&report, band, kX, kY);
    }
    // The page total line of ON_PAGE shown with these cells, the first column holding `first`.
    void PageTotal(const std::vector<QString>& cells, const QString& first = {})
    {
        if (report.Groups->Count() == 0) {
            TXRInfo info;
            TXRHeaderItem* item = info.Header->AddChild();
            item->Id = QStringLiteral("NPP");
            item->Column()->Alias = item->Id;
            TXRGroup* g = info.Groups->Add();
            g->Id = QStringLiteral("ON_PAGE");
            TXRTotalLine* line = g->AddLine();
            line->Id = QStringLiteral("TPAGE");
            line->LineKind = 1;
            for (int i = 0; i < 3; ++i) line->AddItem(item->Column())->Id = QStringLiteral("I%1").arg(i);
            report.SetInfo(info);
            report.Canvas = &canvas;
            report.PrintWidth = kWidth;
            report.State = 4;
        }
        report.Columns->Items(0)->Cell.Text = first;
        report.PresentTotalLine(report.AllTotalLines.at(0), cells);
        record.RecordPrinted(&report);
        report.CurrentTotalLine = nullptr;
    }

    static constexpr int kX = 20;
    static constexpr int kY = 30;
    static constexpr int kWidth = 2400;
    TDisplayList list;
    TDrawContext dc{&list, QRectF(0, 0, 3000, 3000)};
    TRCanvas canvas{&dc};
    TXReport report;
    TInwOborReport record;
    double H = 0;
    int G = 0;
};

// The working tables of the three forms filled by their queries for the period with the
// selection (one table of cases on each server): the cards on the books, of a department, in
// use; INV-8 the precious metals of the cards.
TEST_P(Inventory, TheFillingQueriesFillTheWorkingTablesForTheSelection)
{
    Run(S("INSERT INTO OC_DRAGS (COD, NAIM) VALUES (1, 'Золото')"));
    const QString cards = One(S("SELECT MIN(COD) FROM OC_NOM WHERE DSPIS IS NULL"));
    Run(S("INSERT INTO OC_DRAG (COD, LOC_COD, KOLVO, UNICOD) VALUES (") + cards + S(", 1, 2.5, 1)"));
    // The workshop's machines amortised on account 05 stand for intangible assets.
    Run(S("UPDATE OC_NOM SET CHT_AMO = '05' WHERE OTDEL = '021' AND SUBCOD = 31"));
    struct Case {
        const char* name;
        const char* query;
        const char* table;
        std::function<void(TInwOborReport&)> select;
        const char* expected;  // SQL: the count of rows
        bool inUse;
    } cases[] = {
        {"INV-1, all", "OC_INS_INW_PF1", "OC_INW", {},
         "SELECT COUNT(*) FROM OC_NOM WHERE DSPIS IS NULL AND DPOST IS NOT NULL AND COALESCE(CHT_AMO, '') <> '05'", false},
        {"INV-1a, a department", "OC_INS_INW_PF2", "OC_INW",
         [](TInwOborReport& r) { r.OtdelCond = OCOtdelCondition(QStringLiteral("021"), QStringLiteral("NOM"), false, QStringLiteral("OTDEL")); },
         "SELECT COUNT(*) FROM OC_NOM WHERE DSPIS IS NULL AND DPOST IS NOT NULL AND OTDEL = '021' AND CHT_AMO = '05'", false},
        {"INV-1, in use", "OC_INS_INW_PF1", "OC_INW",
         [](TInwOborReport& r) { r.ExpInCond = TOCMacroBuilder::InUseCondition().Text(); },
         "SELECT COUNT(*) FROM OC_NOM WHERE DSPIS IS NULL AND DPOST IS NOT NULL AND DPRIH IS NOT NULL AND "
         "COALESCE(CHT_AMO, '') <> '05'", true},
        {"INV-8, the metals", "OC_INS_INW_PF8", "OC_INV8A", {}, "SELECT COUNT(*) FROM OC_DRAG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TInwOborReport r;
        r.Period = QStringLiteral("202612");
        r.InsertQuery = QLatin1String(c.query);
        if (c.select) c.select(r);
        TXTable table;
        table.SetTblAlias(QLatin1String(c.table));
        table.FTempKeyField = QStringLiteral("ID");
        table.BeforeOpen = [&r](TDataSet& t) { r.FillInventoryTable(t); };
        table.SetTempMode(true);
        ASSERT_NO_THROW(table.Open());
        table.BeforeClose = nullptr;
        EXPECT_NE(r.WorkTable, QLatin1String(c.table));
        EXPECT_EQ(One(S("SELECT COUNT(*) FROM ") + r.WorkTable), One(QString::fromUtf8(c.expected)));
        EXPECT_NE(One(S("SELECT COUNT(*) FROM ") + r.WorkTable), QStringLiteral("0"));
        EXPECT_EQ(r.InventoryConditionText().contains(QStringLiteral("DPRIH")), c.inUse);
        // The running numbers from 1.
        EXPECT_EQ(One(S("SELECT MIN(ID) FROM ") + r.WorkTable), QStringLiteral("1"));
        table.Close();
    }
}

// The markers of the title, each at its place in H (the pitch of the title's lines) and G units
// of the canvas font: the code box at the right edge with its heading "Код", its lines and the
// captions of its first rows beside it, the enterprise's name, the boxes of the order and of
// the document number, the group with its purpose, the location, the department and the person.
TEST_P(Inventory, TheTitleDrawsItsMarkersAtTheirPlaces)
{
    record.GroupCond = QStringLiteral("(NOM.SUBCOD=1)");
    record.GroupCode = One(S("SELECT MIN(COD) FROM OC_GROUP")).toInt();
    record.ProizvCond = TOCMacroBuilder::PurposeCondition(0).Text();
    record.ProizvIndex = 0;
    record.MestoCode = 7;
    record.OtdelCode = QStringLiteral("021");
    record.MolCode = QStringLiteral("101");
    const QStringList lines = {
        QString(),
        QStringLiteral("                                                              Форма по ОКУД"),
        QString(),
        QString(),
        S("структурное подразделение"),
        S("Основные средства                       "),
        S("Местонахождение:"),
        S("ИНВЕНТАРИЗАЦИОННАЯ ОПИСЬ    Номер документа  Дата составления"),
        S("Основание: распоряжение"),
        S("Материально ответственное лицо:  должность ________ подпись ________ расшифровка подписи"),
    };
    Title(lines);
    const double L1 = kY + 1 * H;
    const double X1 = kX + kWidth;
    const double X0 = X1 - G * 11;  // PL_TR declares no OKPO: ten digits
    // The box begins at the title's top: its heading row would reach above it.
    const double T = L1 - 2 * H - H / 2, B = L1 + 17 * H + H / 2, top = std::max(T, double(kY));
    EXPECT_TRUE(HasRule(QRectF(X0, top, 1, B - top))) << "left side";
    EXPECT_TRUE(HasRule(QRectF(X1, top, 1, B - top))) << "right side";
    EXPECT_TRUE(HasRule(QRectF(X0, top, X1 - X0, 1))) << "top";
    for (int k = 1; k < 10; ++k) EXPECT_TRUE(HasRule(QRectF(X0, T + 2 * k * H, X1 - X0, 1))) << "line " << k;
    EXPECT_GT(At(S("Код")).x(), X0);
    EXPECT_EQ(Count(S("Форма по ОКУД")), 1);
    const QPointF okud = At(S("Форма по ОКУД")), okpo = At(S("по ОКПО"));
    const auto width = [&](const QString& t) { return canvas.GetDC()->Metrics().TextWidth(t); };
    EXPECT_NEAR(okud.x(), X0 - G - width(S("Форма по ОКУД")), 1);
    EXPECT_NEAR(okud.y(), L1, 0.01);
    EXPECT_NEAR(okpo.x(), X0 - G - width(S("по ОКПО")), 1);
    EXPECT_NEAR(okpo.y(), L1 + 2 * H, 0.01);
    const QString company = One(S("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'kfg_pred'"));
    if (!company.isEmpty()) {
        EXPECT_EQ(At(company), QPointF(kX + 40, L1 + 2 * H));
    }

    const double L8 = kY + 8 * H;
    const QString& order = lines[8];
    const double Xo = kX + W(order, order.indexOf(S("распоряжение")) + 15);
    EXPECT_TRUE(HasRule(QRectF(Xo, L8 - H / 2, X0 - Xo, 1)));
    EXPECT_TRUE(HasRule(QRectF(Xo, L8 + H + H / 2, X0 - Xo, 1)));
    EXPECT_TRUE(HasRule(QRectF(Xo, L8 + 3 * H + H / 2, X0 - Xo, 1)));

    const double L7 = kY + 7 * H;
    const QString& number = lines[7];
    const double Xd = kX + W(number, number.indexOf(S("Номер документа")) + 1);
    const double Wd = canvas.GetDC()->Metrics().TextWidth(u"Номер документа  Дата составления");
    const double Wn = canvas.GetDC()->Metrics().TextWidth(u"Номер документа");
    EXPECT_TRUE(HasRule(QRectF(Xd, L7 - H / 2, Wd, 1)));
    EXPECT_TRUE(HasRule(QRectF(Xd, L7 + 2 * H + H / 2, Wd, 1)));
    EXPECT_TRUE(HasRule(QRectF(Xd + Wn + G, L7 - H / 2, 1, 2 * H + 2 * (H / 2))));

    const QString group = One(S("SELECT GR_NAME FROM OC_GROUP WHERE COD = ") + QString::number(record.GroupCode));
    const QString& assets = lines[5];
    EXPECT_EQ(At(group + S(" в производстве")), QPointF(kX + W(assets, std::min<qsizetype>(30, assets.size()) - 9), kY + 5 * H));
    EXPECT_EQ(At(S("Склад № 2")), QPointF(kX + W(lines[6], 15 + 3), kY + 6 * H));
    const QString department = One(S("SELECT D_NAME FROM OTDEL WHERE COD = '021'"));
    EXPECT_EQ(At(department), QPointF(kX, kY + 3 * H));
    const QString& sign = lines[9];
    EXPECT_EQ(At(S("кладовщик")), QPointF(kX + W(sign, sign.indexOf(S("должность"))), kY + 8 * H));
    EXPECT_EQ(At(S("Иванов И.И.")), QPointF(kX + W(sign, sign.indexOf(S("расшифровка подписи"))), kY + 8 * H));
}

// The leading lines blank in their first 140 columns stand right-aligned at the top; a first
// line with something in them moves nothing; the person is named on the first signature line
// alone, and again when the title is drawn again; without a code box the order's boxes end at
// the print width; a title without markers draws no rule; a code without a row draws nothing.
TEST_P(Inventory, TheTitlesEdgeCases)
{
    const QString right = QString(140, u' ') + S("Унифицированная форма № ИНВ-1");
    Title({right, S("ИНВЕНТАРИЗАЦИОННАЯ ОПИСЬ")});
    // The line goes whole, its blanks too, and ends at the print width.
    std::pair<QPointF, QString> shown(QPointF(-1, -1), QString());
    for (const auto& run : Runs())
        if (run.second.trimmed() == right.trimmed()) shown = run;
    ASSERT_GE(shown.first.x(), 0) << "the right-hand text";
    EXPECT_NEAR(shown.first.x() + canvas.GetDC()->Metrics().TextWidth(shown.second), kX + kWidth, canvas.SpaceWidth());
    EXPECT_EQ(shown.first.y(), kY);
    // The block's lines stand one pitch H apart, where the markers draw.
    EXPECT_NEAR(At(S("ИНВЕНТАРИЗАЦИОННАЯ ОПИСЬ")).y(), kY + H, 0.5);
    EXPECT_TRUE(Rules().empty()) << "no marker, no rule";

    Title({S("x") + right, S("ИНВЕНТАРИЗАЦИОННАЯ ОПИСЬ")});
    EXPECT_NEAR(At(S("x") + right).x(), kX, canvas.SpaceWidth()) << "nothing moved";

    record.MolCode = QStringLiteral("101");
    const QString sign = S("должность ________ подпись ________ расшифровка подписи");
    Title({QString(), sign, QString(), sign});
    EXPECT_EQ(Count(S("Иванов И.И.")), 1);
    EXPECT_EQ(At(S("Иванов И.И.")).y(), kY);
    Title({QString(), sign});
    EXPECT_EQ(Count(S("Иванов И.И.")), 1) << "named again in a later drawing";

    const QString order = S("Основание: распоряжение");
    Title({QString(), order});
    const double Xo = kX + W(order, order.indexOf(S("распоряжение")) + 15);
    EXPECT_TRUE(HasRule(QRectF(Xo, kY + H - H / 2, kX + kWidth - Xo, 1))) << "to the print width";

    record.MolCode.clear();
    record.OtdelCode = QStringLiteral("999");
    record.MestoCode = 99;
    record.GroupCond = QStringLiteral("(NOM.SUBCOD=999)");
    record.GroupCode = 999;
    Title({QString(), S("структурное подразделение"), S("Местонахождение"), S("Основные средства")});
    QStringList drawn;
    for (const auto& run : Runs())
        if (!run.second.trimmed().isEmpty()) drawn << run.second;
    EXPECT_EQ(drawn, (QStringList{S("структурное подразделение"), S("Местонахождение"), S("Основные средства")}))
        << "the template's three lines alone";
}

// The footers write the counts in words after "номеров": the page's count in its footer, the
// total in the report end; a page without its page total writes none and adds nothing; INV-8
// counts each page as the difference of the running numbers; a count the words cannot say is
// written in digits; a page total that is no number ends the printout with its message.
TEST_P(Inventory, TheFootersCountThePagesRows)
{
    const QString pageLine = S("Итого по странице: количество порядковых номеров ");
    const QString endLine = S("Итого по описи: количество порядковых номеров ");
    record.InsertQuery = QStringLiteral("OC_INS_INW_PF8");
    record.StartPrinting(&report);
    struct Page {
        const char* lastNumber;  // the first column at the page total; null: no page total
        const char* words;       // the page footer's count; null: none
    } pages[] = {{"12", "двенадцать"}, {nullptr, nullptr}, {"30", "восемнадцать"}, {"41", "одиннадцать"}};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.lastNumber ? p.lastNumber : "none");
        if (p.lastNumber) PageTotal({S("Итого по странице"), QString(), QString()}, QLatin1String(p.lastNumber));
        Footer(xbPageFooter, {pageLine});
        if (p.words) {
            EXPECT_EQ(At(S(p.words)), QPointF(kX + W(pageLine, pageLine.indexOf(S("номеров")) + 8) + G, kY));
        } else {
            EXPECT_EQ(Runs().size(), 1u);
        }
    }
    Footer(xbFooter, {QString(), endLine});
    EXPECT_EQ(At(S("сорок один")), QPointF(kX + W(endLine, endLine.indexOf(S("номеров")) + 8) + G, kY + H));

    // INV-1 takes its item 2 (from 1), INV-1a its item 3, once per page.
    for (const auto& [query, index] : {std::pair{"OC_INS_INW_PF1", 1}, std::pair{"OC_INS_INW_PF2", 2}}) {
        SCOPED_TRACE(query);
        record.InsertQuery = QLatin1String(query);
        record.StartPrinting(&report);
        std::vector<QString> cells(3);
        cells[size_t(index)] = QStringLiteral("7");
        PageTotal(cells);
        cells[size_t(index)] = QStringLiteral("5");
        PageTotal(cells);
        Footer(xbPageFooter, {pageLine});
        EXPECT_GE(At(S("семь")).x(), 0);
        cells[size_t(index)] = S("семь");
        try {
            PageTotal(cells);
            Footer(xbPageFooter, {pageLine});
            PageTotal(cells);
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(S("семь"))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(OCCountInWords(2000000000), QStringLiteral("2000000000"));
    EXPECT_EQ(OCCountInWords(21), S("двадцать один"));
}

// The enterprise's data missing or failing stops the drawing with the reason.
TEST_P(Inventory, TheEnterprisesDataFailingStopsTheTitle)
{
    TQueryInfo* head = QueryMan().FindQuery(S("Для отчетов ОС.FOR_HEAD_INV"));
    ASSERT_NE(head, nullptr);
    head->SQL = QStringLiteral("SELECT NAME FROM NO_SUCH_TABLE");
    EXPECT_THROW(Title({S("Форма по ОКУД")}), std::exception);
}

// The parameters both prints give their templates, and the form chosen with its names.
TEST(InventoryTexts, TheParametersAndTheFormsNames)
{
    TXRInfo info;
    for (const char* name : {"Company", "OTDEL", "GROUP", "MOL", "BEGINDATE", "OTHER"}) {
        TXRParam* p = info.Params->Add();
        p->Name = QLatin1String(name);
        p->Value = QStringLiteral("stored");
        p->Visible = 1;
    }
    TOCInventoryTexts t;
    t.Company = S("ООО «Пример»");
    t.Otdel = S("по всему предприятию   на дату 31.12.2026");
    t.Mol = S("по МОЛ Иванов И.И.");
    t.BeginDate = QStringLiteral("01.12.2026");
    ApplyInventoryTexts(info, t);
    QStringList values;
    for (int i = 0; i < info.Params->Count(); ++i) {
        values << info.Params->Items(i)->Value;
        EXPECT_EQ(info.Params->Items(i)->Visible, 0) << i;
    }
    // An empty group text keeps the stored one; names the list lacks keep theirs.
    EXPECT_EQ(values, (QStringList{t.Company, t.Otdel, QStringLiteral("stored"), t.Mol, t.BeginDate, QStringLiteral("stored")}));

    struct Form {
        int item;
        const char* templ;
        const char* query;
        const char* table;
    } forms[] = {{0, "OC_INW_1", "OC_INS_INW_PF1", "OC_INW"},
                 {1, "OC_INW_1a", "OC_INS_INW_PF2", "OC_INW"},
                 {2, "OC_DR_INV8A", "OC_INS_INW_PF8", "OC_INV8A"}};
    for (const Form& f : forms) {
        const TOCUnifiedForm u = OCUnifiedForm(f.item);
        EXPECT_STREQ(u.Template, f.templ);
        EXPECT_STREQ(u.InsertQuery, f.query);
        EXPECT_STREQ(u.WorkTable, f.table);
    }
    EXPECT_EQ(OCUnifiedForm(3).Template, nullptr);
    // "В производстве" takes the cards without a purpose too; "Не имеет значения" builds none.
    EXPECT_EQ(TOCMacroBuilder::PurposeCondition(0).Text(), QStringLiteral("( N_PROIZV=0 OR N_PROIZV IS NULL)"));
    EXPECT_EQ(TOCMacroBuilder::PurposeCondition(1).Text(), QStringLiteral("( N_PROIZV=1 )"));
    EXPECT_TRUE(TOCMacroBuilder::PurposeCondition(2).Text().isEmpty());
    EXPECT_EQ(TOCMacroBuilder::InUseCondition().Text(), QStringLiteral("NOM.DPRIH IS NOT NULL "));
}

INSTANTIATE_TEST_SUITE_P(Drivers, Inventory, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
