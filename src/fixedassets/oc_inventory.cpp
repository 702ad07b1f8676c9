#include "fixedassets/oc_inventory.h"

#include "common/mdate.h"
#include "common/mvalue.h"
#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_context.h"
#include "fixedassets/oc_utils.h"
#include "formula/propis.h"
#include "platform/base/exception.h"
#include "platform/base/variant.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_runners.h"
#include "reports/rcanvas.h"
#include "reports/report_texts.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <algorithm>
#include <cmath>

namespace {

QString L(const char* text) { return QString::fromUtf8(text); }

const char* const kPageGroup = "ON_PAGE";
const char* const kHeadQuery = "Для отчетов ОС.FOR_HEAD_INV";
// The width of the code box when the dictionary does not declare PL_TR.OKPO: an OKPO code
// has at most ten digits.
constexpr int kDefaultOkpoSize = 10;

// --- drawing ---

// The measures of one drawing call.
struct TBandMetrics {
    TRCanvas& Canvas;
    const TFontMetrics& Font;
    double H = 0;  // the pitch of the text block's lines
    int G = 0;  // the width of "g"
    double Right = 0;

    // The width of the line's first n characters (the whole line when it is shorter).
    double W(const QString& line, qsizetype n) const { return Font.TextWidth(QStringView(line).left(std::max<qsizetype>(n, 0))); }
    // A value drawn with its left side at (x, y), on one line up to the band's right side.
    void Text(double x, double y, const QString& text) const
    {
        if (text.isEmpty()) return;
        const double margin = Canvas.SpaceWidth() / 4;
        Canvas.DrawText(QRectF(x - margin, y, std::max(Right - x, double(G)) + 2 * margin, H), 0, 1, text);
    }
};

QString LookedUp(const char* table, const char* key, const QString& value, const char* field)
{
    const Variant v = SqlLookupValue(L(table), L(key), value, L(field));
    return v.IsNull() || v.IsEmpty() ? QString() : v.AsString().trimmed();
}

QStringList BandLines(QString text)
{
    text.remove(u'\r');
    return text.split(u'\n');
}

// The company's name and its code for the title's code box.
struct THeadValues {
    QString Name;
    QString Code;
};
THeadValues HeadValues()
{
    THeadValues values;
    std::unique_ptr<TQuery> head = OpenQueryByAlias(L(kHeadQuery));
    head->Open();
    if (!head->Eof() && head->Fields().Count() > 0) {
        const TField& name = head->Fields()[0];
        values.Name = name.IsNull() ? QString() : name.AsString().trimmed();
        if (head->Fields().Count() > 1) {
            const TField& code = head->Fields()[1];
            values.Code = code.IsNull() ? QString() : code.AsString().trimmed();
        }
    }
    head->Close();
    return values;
}

// The title's lines that are blank in their first 140 columns lead it and stand at the right.
bool IsRightHandLine(const QString& line) { return line.left(140).trimmed().isEmpty(); }

const char* const kGroupWords[] = {"Нематериальные активы", "Основные средства"};

}  // namespace

// --- template parameters and forms ---

void ApplyInventoryTexts(TXRInfo& info, const TOCInventoryTexts& t)
{
    if (!info.Params) return;
    for (int i = 0; i < info.Params->Count(); ++i) {
        TXRParam* p = info.Params->Items(i);
        const QString name = p->Name.toUpper();
        if (name == L("COMPANY")) p->Value = t.Company;
        else if (name == L("OTDEL")) p->Value = t.Otdel;
        else if (name == L("GROUP")) { if (!t.Group.isEmpty()) p->Value = t.Group; }
        else if (name == L("MOL")) { if (!t.Mol.isEmpty()) p->Value = t.Mol; }
        else if (name == L("BEGINDATE")) p->Value = t.BeginDate;
        p->Visible = 0;
    }
}

TOCUnifiedForm OCUnifiedForm(int item)
{
    switch (item) {
    case 0: return {"OC_INW_1", "OC_INS_INW_PF1", "OC_INW"};
    case 1: return {"OC_INW_1a", "OC_INS_INW_PF2", "OC_INW"};
    case 2: return {"OC_DR_INV8A", "OC_INS_INW_PF8", "OC_INV8A"};
    default: return {};
    }
}

// --- canvas routines ---

void DrawTextRight(TRCanvas& canvas, const QRectF& rect, double right, const QString& text)
{
    QString wrapped;
    const int count = canvas.WrapText(rect.width(), text, false, wrapped);
    double v = 0, h = 0;
    canvas.MeasureText(wrapped, rtRight, v, h);
    QRectF r(rect.left(), rect.top(), rect.width(), std::max(v, rect.height()));
    if (r.right() < right) r.moveRight(right);
    canvas.DrawText(r, rtRight, count, wrapped);
}

void DrawLine(TRCanvas& canvas, double x1, double y1, double x2, double y2)
{
    const QRectF r = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    if (r.height() < 1) canvas.FillBar(r.left(), r.top(), 1, std::max(1.0, r.width()));
    else canvas.FillBar(r.left(), r.top(), r.height(), std::max(1.0, r.width()));
}

void DrawBox(TRCanvas& canvas, double x1, double y1, double x2, double y2)
{
    DrawLine(canvas, x1, y1, x2, y1);
    DrawLine(canvas, x2, y1, x2, y2);
    DrawLine(canvas, x1, y2, x2, y2);
    DrawLine(canvas, x1, y1, x1, y2);
}

QString OCCountInWords(int count)
{
    // Counts of rows fit the words comfortably; a larger one, or words that cannot be had
    // (no settings to read them with), is written in digits.
    if (count < 0 || count > 999999999) return QString::number(count);
    try {
        const QString words = Propis(Currency::FromDouble(count), QString(), false, 0, QString(), QString()).trimmed();
        return words.isEmpty() ? QString::number(count) : words;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        return QString::number(count);
    }
}

// --- the handlers of the unified forms ---

void TInwOborReport::StartPrinting(TXReport* report)
{
    if (!report) return;
    // Every run counts its pages afresh: a print from the preview starts again at page 1.
    PageCount = 0;
    TotalCount = 0;
    LastCount = 0;
    report->OnDrawBand = [this](TXReport* r, TXRBandType band, int x, int y) { DrawBand(r, int(band), x, y); };
    report->OnRecordPrinted = [this](TXReport* r) { RecordPrinted(r); };
}

void TInwOborReport::RecordPrinted(TXReport* report)
{
    if (!report) return;
    const TXRTotalLine* line = report->CurrentTotalLine;
    if (!line || !line->Group || line->Group->Id.compare(L(kPageGroup), Qt::CaseInsensitive) != 0) return;
    // The count as the line shows it; what is not a number ends the printout.
    const auto count = [](const QString& shown) {
        QString t = shown;
        t.remove(u' ').remove(QChar(0xA0)).replace(u',', u'.');
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::fabs(v) > 2147483647.0)
            throw Exception(QStringLiteral("Неверное число строк страницы в итоге по странице: '") + shown + u'\'');
        return std::int32_t(std::trunc(v));
    };
    const auto item = [&](size_t i) -> QString {
        if (i >= line->Items.size())
            throw Exception(QStringLiteral("В итоге по странице нет элемента ") + QString::number(i + 1));
        return line->Items[i]->Cell.Text;
    };
    if (InsertQuery == u"OC_INS_INW_PF1") {
        if (PageCount == 0) PageCount = count(item(1));
    } else if (InsertQuery == u"OC_INS_INW_PF8") {
        const TXRColumn* first = report->Columns && report->Columns->Count() > 0 ? report->Columns->Items(0) : nullptr;
        if (!first) throw Exception(QStringLiteral("В отчете нет колонок"));
        const std::int32_t v = count(first->Cell.Text);
        PageCount = v - LastCount;
        LastCount = v;
    } else {
        if (PageCount == 0) PageCount = count(item(2));
    }
}

QString TInwOborReport::GroupTitleText() const
{
    QString text;
    if (!GroupCond.trimmed().isEmpty() && GroupCode > 0)
        text = LookedUp("OC_GROUP", "COD", QString::number(GroupCode), "GR_NAME");
    if (!ProizvCond.trimmed().isEmpty())
        text += ProizvIndex != 0 ? QStringLiteral(" непроизводственные") : QStringLiteral(" в производстве");
    return text;
}

void TInwOborReport::PutSheetBand(TXReport* report, int band, int row)
{
    if (!report || !report->Info || !report->Sheet) return;
    TReportSheet& sheet = *report->Sheet;
    const TXRInfo& info = *report->Info;
    std::vector<TReportSheet::TBandCell> cells;
    if (band == xbFooter) {
        QStringList lines = BandLines(BuildRepText(&info.FooterText, report, true));
        // The sheet has no pages: the count is that of the whole list.
        const int count = WorkTbl && WorkTbl->Active() ? WorkTbl->RecordCount() : 0;
        for (QString& line : lines)
            if (line.contains(QStringLiteral("номеров")) && count > 0) line = line.trimmed() + u' ' + OCCountInWords(count);
        sheet.PutBandLines(*report, 1, row, lines, cells);
        return;
    }
    if (band != xbTitle) return;
    const int last = report->SheetFirstColumn + std::max(report->Columns ? report->Columns->VisibleCount : 0, 3);
    QStringList lines = BandLines(BuildRepText(&info.TitleText, report, true));
    // A value in a line of the title: a blank line takes it, a caption keeps its text after it.
    const auto place = [&](int i, const QString& value) {
        if (i < 0 || i >= lines.size() || value.isEmpty()) return;
        lines[i] = lines[i].trimmed().isEmpty() ? value : lines[i].trimmed() + QStringLiteral("   ") + value;
    };
    const auto insertAfter = [&](int i, qsizetype end, const QString& value) {
        if (value.trimmed().isEmpty()) return;
        const QString rest = lines[i].mid(end).trimmed();
        lines[i] = lines[i].left(end).trimmed() + u' ' + value.trimmed() + (rest.isEmpty() ? QString() : QStringLiteral("   ") + rest);
    };
    for (int i = 0; i < lines.size() && IsRightHandLine(lines[i]); ++i) {
        if (!lines[i].trimmed().isEmpty()) cells.push_back({i, last, lines[i].trimmed(), false, true});
        lines[i].clear();
    }
    QString molCode = MolCode;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        if (line.contains(QStringLiteral("по ОКУД"))) {
            const THeadValues head = HeadValues();
            cells.push_back({i - 1, last, QStringLiteral("Код"), true, false});
            cells.push_back({i, last - 1, line.trimmed(), false, true});
            cells.push_back({i, last, QString(), true, false});
            cells.push_back({i + 2, last - 1, QStringLiteral("по ОКПО"), false, true});
            cells.push_back({i + 2, last, head.Code, true, false});
            lines[i].clear();
            place(i + 2, head.Name);
            continue;
        }
        for (const char* words : kGroupWords) {
            const qsizetype p = line.indexOf(L(words));
            if (p >= 0) {
                insertAfter(i, p + L(words).size(), GroupTitleText());
                break;
            }
        }
        qsizetype p = line.indexOf(QStringLiteral("Местонахождение:"));
        if (p >= 0 && MestoCode > 0)
            insertAfter(i, p + 16, LookedUp("MEST", "MESTO_KOD", QString::number(MestoCode), "MESTO"));
        p = line.indexOf(QStringLiteral("Арендодатель:"));
        if (p >= 0 && ArendCode > 0) insertAfter(i, p + 13, LookedUp("PL_TR", "COD1", QString::number(ArendCode), "PYR3"));
        if (line.contains(QStringLiteral("структурное подразделение")) && !OtdelCode.trimmed().isEmpty())
            place(i - 1, LookedUp("OTDEL", "COD", OtdelCode, "D_NAME"));
        if (line.contains(QStringLiteral("должность")) && !molCode.trimmed().isEmpty()) {
            QString who = LookedUp("KADRY", "TAB_N", molCode, "DOLGN");
            if (line.contains(QStringLiteral("расшифровка подписи"))) {
                const QString name = LookedUp("KADRY", "TAB_N", molCode, "FAMALIO");
                if (!name.isEmpty()) who += (who.isEmpty() ? QString() : QStringLiteral("   ")) + name;
            }
            place(i - 1, who);
            molCode.clear();
        }
    }
    sheet.PutBandLines(*report, 0, row, lines, cells);
}

void TInwOborReport::DrawBand(TXReport* report, int band, int x, int y)
{
    if (report && report->OutputKind == 1 && report->Sheet) {
        if (band == xbTitle) PutSheetBand(report, band, y);
        else if (band == xbFooter) PutSheetBand(report, band, y + 1);
        return;
    }
    if (!report || !report->Info || !report->Canvas || !report->Canvas->GetDC()) return;
    TRCanvas& canvas = *report->Canvas;
    // H is the pitch of the text block's lines, so that the boxes and values drawn by line
    // stand on the lines the block shows (one line's "Wg" is shorter than the pitch by the
    // font's leading, and the difference grew down the title).
    double v = 0, h = 0, two = 0;
    canvas.MeasureText(QStringLiteral("Wg"), 0, v, h);
    canvas.MeasureText(QStringLiteral("Wg\nWg"), 0, two, h);
    TBandMetrics m{canvas, canvas.GetDC()->Metrics()};
    m.H = std::max(v, two - v);
    m.G = int(m.Font.TextWidth(u"g"));
    m.Right = x + report->PrintWidth;
    const double H = m.H;
    const int G = m.G;
    const TXRInfo& info = *report->Info;
    const QRectF block(x, y, report->PrintWidth, 0);

    if (band == xbPageHeader) {
        DrawTextRect(*report, BuildRepText(&info.PageHeaderText, report, true), block);
        return;
    }
    if (band == xbPageFooter || band == xbFooter) {
        // Nothing while the report is being formed.
        if (report->State == 1) return;
        const QString text = BuildRepText(band == xbPageFooter ? &info.PageFooterText : &info.FooterText, report, true);
        DrawTextRect(*report, text, block);
        const QStringList lines = BandLines(text);
        // The report end comes before the last page's footer: that page's count is added here.
        const std::int32_t n = band == xbPageFooter ? PageCount : TotalCount + PageCount;
        for (int i = 0; i < lines.size(); ++i) {
            const qsizetype p = lines[i].indexOf(QStringLiteral("номеров"));
            if (p < 0 || n <= 0) continue;
            m.Text(x + m.W(lines[i], p + 8) + G, y + i * H, OCCountInWords(n));
        }
        // The page footer that follows takes the page's count up; the report end leaves it.
        if (band == xbPageFooter) {
            TotalCount += PageCount;
            PageCount = 0;
        }
        return;
    }
    if (band != xbTitle) return;

    TotalCount = 0;
    TTblInfo lessors;
    GetTblMan()->ReadTblInfo(QStringLiteral("PL_TR"), lessors);
    const TTblField* okpo = lessors.FindField(QStringLiteral("OKPO"));
    const int okpoSize = okpo && okpo->Length > 0 ? okpo->Length : kDefaultOkpoSize;
    QStringList lines = BandLines(BuildRepText(&info.TitleText, report, true));
    // The leading lines blank in their first 140 columns go to the right-hand text.
    QString right;
    int rightLines = 0;
    for (int i = 0; i < lines.size() && IsRightHandLine(lines[i]); ++i) {
        right += lines[i] + QStringLiteral("  \n");
        if (!lines[i].trimmed().isEmpty()) rightLines = i + 1;
        lines[i].clear();
    }
    if (!right.isEmpty()) DrawTextRight(canvas, block, m.Right, right);
    // The code box stands at the right edge, as on the official form, whatever blanks put its
    // caption in the template's line: the caption is drawn beside the box, not in the block.
    const double codeBoxRight = m.Right;
    const double codeBoxLeftEdge = codeBoxRight - double(G) * (okpoSize + 1);
    std::vector<QString> codeCaptions(size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QStringLiteral("по ОКУД"))) {
            codeCaptions[size_t(i)] = lines[i].trimmed();
            lines[i].clear();
        }
    DrawTextRect(*report, lines.join(u'\n'), block);

    // The first title line that names the responsible person; a later drawing of the title
    // names them again.
    QString molCode = MolCode;
    double codeBoxLeft = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const double Lt = y + double(i) * H;
        qsizetype p = 0;
        if (!codeCaptions[size_t(i)].isEmpty()) {
            const double X0 = codeBoxLeftEdge;
            const double X1 = codeBoxRight;
            const double T = Lt - 2 * H - H / 2;
            // The heading row "Код" begins under the right-hand text above it.
            const double top = std::max(T, double(y) + double(rightLines) * H);
            DrawBox(canvas, X0, top, X1, Lt + 17 * H + H / 2);
            // The box's heading row, and the captions of its first two rows beside it.
            const QString code = QStringLiteral("Код");
            m.Text(X0 + (X1 - X0 - m.Font.TextWidth(code)) / 2, top + (T + 2 * H - top - H) / 2, code);
            const QString& caption = codeCaptions[size_t(i)];
            m.Text(X0 - G - m.Font.TextWidth(caption), Lt, caption);
            const THeadValues head = HeadValues();
            m.Text(x + 40, Lt + 2 * H, head.Name);
            m.Text(X0 + G / 2, Lt + 2 * H, head.Code);
            const QString okpoCaption = QStringLiteral("по ОКПО");
            m.Text(X0 - G - m.Font.TextWidth(okpoCaption), Lt + 2 * H, okpoCaption);
            for (int k = 1; k < 10; ++k) DrawLine(canvas, X0, T + 2 * k * H, X1, T + 2 * k * H);
            codeBoxLeft = X0;
        }
        p = line.indexOf(QStringLiteral("распоряжение"));
        if (p >= 0) {
            // Without a code box above, the boxes end at the print width.
            const double X0 = x + m.W(line, p + 15);
            const double X1 = codeBoxLeft >= 0 ? codeBoxLeft : m.Right;
            DrawBox(canvas, X0, Lt - H / 2, X1, Lt + H + H / 2);
            DrawBox(canvas, X0, Lt + H + H / 2, X1, Lt + 3 * H + H / 2);
        }
        p = line.indexOf(L(kGroupWords[0]));
        if (p < 0) p = line.indexOf(L(kGroupWords[1]));
        if (p >= 0) {
            const qsizetype n = std::min<qsizetype>(p + 30, line.size());
            m.Text(x + m.W(line, n - 9), Lt, GroupTitleText());
        }
        p = line.indexOf(QStringLiteral("Номер документа"));
        if (p >= 0) {
            const double Xd = x + m.W(line, p + 1);
            const double Wd = m.Font.TextWidth(u"Номер документа  Дата составления");
            const double Wn = m.Font.TextWidth(u"Номер документа");
            DrawBox(canvas, Xd, Lt - H / 2, Xd + Wd, Lt + H);
            DrawBox(canvas, Xd, Lt + H, Xd + Wd, Lt + 2 * H + H / 2);
            DrawLine(canvas, Xd + Wn + G, Lt - H / 2, Xd + Wn + G, Lt + 2 * H + H / 2);
        }
        p = line.indexOf(QStringLiteral("Местонахождение"));
        if (p >= 0 && MestoCode > 0)
            m.Text(x + m.W(line, p + 18), Lt, LookedUp("MEST", "MESTO_KOD", QString::number(MestoCode), "MESTO"));
        p = line.indexOf(QStringLiteral("Арендодатель"));
        if (p >= 0 && ArendCode > 0)
            m.Text(x + m.W(line, p + 15), Lt, LookedUp("PL_TR", "COD1", QString::number(ArendCode), "PYR3"));
        p = line.indexOf(QStringLiteral("структурное подразделение"));
        if (p >= 0 && !OtdelCode.trimmed().isEmpty())
            m.Text(x + m.W(line, p), Lt - H, LookedUp("OTDEL", "COD", OtdelCode, "D_NAME"));
        p = line.indexOf(QStringLiteral("должность"));
        if (p >= 0 && !molCode.trimmed().isEmpty()) {
            m.Text(x + m.W(line, p), Lt - H, LookedUp("KADRY", "TAB_N", molCode, "DOLGN"));
            const qsizetype q = line.indexOf(QStringLiteral("расшифровка подписи"));
            if (q >= 0) m.Text(x + m.W(line, q), Lt - H, LookedUp("KADRY", "TAB_N", molCode, "FAMALIO"));
            molCode.clear();
        }
    }
}
