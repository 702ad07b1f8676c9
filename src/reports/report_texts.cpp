/*
 * Expands the formulas embedded in a report's free texts. Expand walks a text recursively: an
 * inner formula is evaluated first, its value is registered as a constant, and the constant's name
 * takes its place in the outer formula. BuildFormulaText joins the lines, starts the walk and
 * turns an error into a message or an exception. BuildRepText and BuildTemplateText prepare what
 * the formulas may refer to, the first from a running report, the second from a template alone.
 * Positions are 1-based throughout.
 */
#include "reports/report_texts.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "formula/ev_id_const.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "platform/base/utf16_text.h"
#include "platform/db/db_dataset.h"
#include "reports/report_formulas.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One expansion: the evaluator and the constants that carry nested values into outer formulas.
struct TExpansion {
    TEvaluate& Evaluator;
    QChar Open;
    QChar Close;
    std::unique_ptr<TEvIdsBF> Nested;
    int Counter = 0;
    int Depth = 0;

    // The evaluator holds a plain pointer to the set, so the set is withdrawn here, before the
    // member that owns it is destroyed.
    ~TExpansion()
    {
        if (Nested) Evaluator.RemoveIds(Nested.get(), false);
    }

    // A constant of the outer formula holding the value; its name.
    QString Constant(const Number_Value& value)
    {
        // The set is created with the first nested value, so a text without nesting adds nothing
        // to the evaluator.
        if (!Nested) {
            Nested = std::make_unique<TEvIdsBF>(QString(), QString());
            Evaluator.AddIds(Nested.get(), true, false);
        }
        // The counter runs on through the whole text, so two values nested in one formula, or in
        // different ones, do not share a name.
        const QString name = QStringLiteral("NESTED_FORMULA_VALUE_%1").arg(++Counter);
        Nested->AddId(std::make_unique<TEvIdConst>(name, QString(), value, QString(), TEvGroup(4)));
        return name;
    }
};

// Unassigned, null, a blank text or a null date; a number, 0 too, always shows.
bool IsEmptyResult(const Number_Value& value)
{
    const TMValue& v = value.Value();
    switch (value.Type) {
    case evtNumber:
    case evtLogical: return !v.Filled();
    case evtString: return v.AsString().trimmed().isEmpty();
    case evtDate: return TMDate(v).IsNull();
    default: return true;
    }
}

// On entry pos is the next character to read and startMark the position of the opening bracket, or
// 0 for the outer text. A nested call stops on its closing bracket without consuming it. With
// square brackets, "A[1+2]B" meets the bracket at 2, the inner call reads from 3 and stops at 6,
// and the outer one goes on at 7. On an error pos is its place and the result is the text built so
// far.
QString Expand(const QString& text, int& pos, TExpansion& x, QString& error, int startMark)
{
    QString out;
    const int length = int(text.size());
    const bool nested = startMark > 0;
    QChar quote;
    qsizetype quoteStart = -1;
    bool quoteSplit = false;
    while (pos <= length) {
        // Only a formula ends at a closing bracket; in the outer text a stray one is copied like
        // any other character.
        if (nested && text[pos - 1] == x.Close) break;
        const QChar c = text[pos - 1];
        ++pos;
        if (c != x.Open) {
            out += c;
            if (!nested) continue;
            if (quote.isNull() && (c == u'"' || c == u'\'')) {
                quote = c;
                // The place of the opening quote is kept because a bracket has to be inserted
                // there if a formula turns up inside the quotes.
                quoteStart = out.size() - 1;
                quoteSplit = false;
            } else if (!quote.isNull() && c == quote) {
                if (quoteSplit) out += u')';
                quote = QChar();
            }
            continue;
        }
        const int mark = pos - 1;
        // Depth counts the formulas already open, so 32 may be nested in one another and the
        // opening bracket of the 33rd is reported.
        if (x.Depth >= kMaxFormulaDepth) {
            error = T(ReportTextMsg::TooDeep);
            pos = mark;
            return out;
        }
        ++x.Depth;
        const QString formula = Expand(text, pos, x, error, mark);
        --x.Depth;
        if (error.isEmpty()) {
            try {
                const TEvError r = x.Evaluator.Compile(formula);
                if (r.Code != 0) {
                    error = r.GetMessage();
                    // The evaluator counts from the formula's first character, which stands at
                    // mark + 1. In a formula with nothing nested, error position 3 behind a
                    // bracket at 5 gives 8.
                    pos = std::max(r.Pos, 1) + mark;
                } else {
                    const Number_Value value = x.Evaluator.Result;
                    if (!nested) {
                        if (!IsEmptyResult(value)) out += value.AsString();
                    } else if (!quote.isNull()) {
                        // Inside a quoted text: the text becomes the join of its parts and the value.
                        const QString name = x.Constant(Number_Value(IsEmptyResult(value) ? QString() : value.AsString()));
                        // The formula "ab[X]cd", quotes included, becomes ("ab" +
                        // NESTED_FORMULA_VALUE_1 + "cd"). The opening bracket goes in once however
                        // many values the quotes hold, and its partner is added after the closing
                        // quote; together they keep the join one operand of whatever surrounds it.
                        if (!quoteSplit) {
                            out.insert(quoteStart, u'(');
                            quoteSplit = true;
                        }
                        out += quote + QStringLiteral(" + ") + name + QStringLiteral(" + ") + quote;
                    } else {
                        // Outside quotes the constant keeps the value's own type, and the spaces
                        // keep its name from merging with neighbouring characters.
                        out += u' ' + x.Constant(value) + u' ';
                    }
                    ++pos;  // past the closing bracket
                }
            } catch (const Exception& e) {
                error = e.Message();
                pos = mark;
            }
        }
        // Leaving here keeps the error and position of the innermost formula; the checks after the
        // loop would replace them.
        if (!error.isEmpty()) return out;
    }
    if (nested) {
        // The empty case is tested first, so an opening bracket that ends the text is reported as
        // an empty formula, not as a missing bracket. A formula of blanks is not empty here and
        // goes to the evaluator.
        if (out.isEmpty()) {
            pos = startMark;
            error = T(ReportTextMsg::EmptyFormula);
        } else if (pos > length || text[pos - 1] != x.Close) {
            pos = startMark;
            error = T(ReportTextMsg::NoClosingBracket);
        }
    }
    return out;
}

}  // namespace

const TEvConstDesc kReportConsts[7] = {
    {QStringLiteral("REPORT_TITLE"), QStringLiteral("НАЗВАНИЕ_ОТЧЕТА"), 1, QString(), QStringLiteral("Название отчета")},
    {QStringLiteral("PAGE_NUM"), QStringLiteral("НОМЕР_СТР"), 1, QStringLiteral("1"), QStringLiteral("Номер страницы")},
    {QStringLiteral("FRAGM_NUM"), QStringLiteral("НОМЕР_ФРАГМ"), 1, QStringLiteral("1"),
     QStringLiteral("Номер фрагмента страницы")},
    {QStringLiteral("FILTER"), QStringLiteral("ФИЛЬТР"), 1, QString(), QStringLiteral("Фильтр источника данных")},
    {QStringLiteral("TREESELECTED"), QStringLiteral("ПУНКТ_ДЕРЕВА"), 1, QString(),
     QStringLiteral("Выделенный пункт в дереве")},
    {QStringLiteral("FILTERMODE"), QStringLiteral("РЕЖИМ_ОТБОРА"), 1, QString(), QStringLiteral("Режим отбора в дереве")},
    {QStringLiteral("REP_LINES"), QStringLiteral("СТРОК"), 0, QStringLiteral("0"), QStringLiteral("Число строк в отчете")},
};

EBuildTextError::EBuildTextError(const QString& errorText, int formulaPos)
    : Exception(T(ReportTextMsg::EvalError) + errorText), FormulaPos(formulaPos)
{
}

TReportTextHooks& ReportTextHooks()
{
    // Created on the first call, so a hook may be installed even while other statics are being
    // initialised.
    static TReportTextHooks hooks;
    return hooks;
}

// The returned reference is the counter itself: formation writes through it and BuildRepText reads
// it for REP_LINES.
int& ReportFormationRows()
{
    static int rows = 0;
    return rows;
}

// A position of 1 on entry makes the start mark 0, which means outer text. A larger one would have
// Expand treat the text as the inside of a formula and demand a closing bracket.
QString ExpandFormulas(const QString& text, int& position, TEvaluate& evaluator, QChar open, QChar close,
                       QString& error)
{
    TExpansion x{evaluator, open, close, nullptr};
    return Expand(text, position, x, error, position - 1);
}

QString BuildFormulaText(const QStringList& lines, TEvaluate& evaluator, const TXRInfo& info, bool showErrors)
{
    // A line break counts as two characters in an error position: with the lines "AB" and "C", the
    // C is at 5.
    const QString text = lines.join(kCrLf);
    int pos = 1;
    QString error;
    const QString result = ExpandFormulas(text, pos, evaluator, info.FormulaOpen, info.FormulaClose, error);
    if (error.isEmpty()) return result;
    if (!showErrors) throw EBuildTextError(error, pos);
    WarningBox(ApplicationTitle(), T(ReportTextMsg::BuildWarning) + error);
    return result;
}

// Missing lines, report, template or evaluator give an empty text without a message. With
// showErrors, formula errors are already shown by BuildFormulaText, and the handler below deals
// with exceptions such as those from registering the ids.
QString BuildRepText(const QStringList* lines, TXReport* report, bool showErrors)
{
    if (!lines || !report || !report->Info || !report->Evaluator) return QString();
    TXRInfo& info = *report->Info;
    TEvConstMan consts(report->Evaluator.get(), true);
    consts.AddConsts(kReportConsts, kReportConstCount, T(FormulaText::ReportParams));
    consts.SetConst(QStringLiteral("REPORT_TITLE"), TMValue(report->Caption));
    if (ReportTextHooks().OwnerPlaces)
        if (TMasOb* places = ReportTextHooks().OwnerPlaces(report->Owner)) consts.SetPlaces(places);
    // In an Excel sheet the page is not known while the text is built, so both numbers become
    // Excel's own header code for the page.
    const bool excel = report->OutputKind == 1 && report->Sheet;
    consts.SetConst(QStringLiteral("PAGE_NUM"),
                    TMValue(excel ? T(ReportTextMsg::ExcelPage) : QString::number(report->PageNo)));
    consts.SetConst(QStringLiteral("FRAGM_NUM"),
                    TMValue(excel ? T(ReportTextMsg::ExcelPage) : QString::number(report->FrgmNo)));
    QString filter, node, mode;
    // The filter and the tree belong to a table source; for others the three constants are set to
    // empty texts. The mode stays empty too when no node is selected.
    if (info.SourceKind == 0)
        if (auto* table = dynamic_cast<TXTable*>(report->DataSet)) {
            if (table->Conds.Filter.Count() > 0) filter = table->Conds.Filter.GetText();
            bool through = false;
            if (ReportTextHooks().TreeSelection && ReportTextHooks().TreeSelection(*table, node, through))
                mode = T(through ? ReportTextMsg::ThroughSelection : ReportTextMsg::StrictSelection);
        }
    consts.SetConst(QStringLiteral("FILTER"), TMValue(filter));
    consts.SetConst(QStringLiteral("TREESELECTED"), TMValue(node));
    consts.SetConst(QStringLiteral("FILTERMODE"), TMValue(mode));
    consts.SetConst(QStringLiteral("REP_LINES"), TMValue(double(ReportFormationRows())));
    try {
        info.RegisterFormulaIds(consts, true, nullptr, nullptr, info.TitleQuery.get(), report->TitleQueryDataSet, 0,
                                nullptr);
        return BuildFormulaText(*lines, *report->Evaluator, info, showErrors);
    } catch (const Exception& e) {
        if (!showErrors) throw;
        ShowAppException(e);
        return QString();
    }
}

QString BuildTemplateText(const QStringList* lines, TXRInfo& info, bool showErrors)
{
    if (!lines) return QString();
    try {
        // The evaluator goes first: its sets refer to the places and the query.
        TMasOb places;
        std::unique_ptr<TDBDataSet> query;
        TEvaluate evaluator;
        QString result;
        {
            // The constants refer to the evaluator, so the inner block ends their life while it
            // still exists; the result is declared outside to outlive them.
            TEvConstMan consts(&evaluator, false);
            places.AddStandardPlaces(QString());
            consts.SetPlaces(&places);
            consts.AddConsts(kReportConsts, kReportConstCount, T(FormulaText::ReportParams));
            query = info.TitleQuery->OpenQuery(info.TitleQueryAlias, info.TitleQueryDatPath, nullptr, nullptr);
            info.RegisterFormulaIds(consts, true, nullptr, nullptr, info.TitleQuery.get(), query.get(), 0, nullptr);
            result = BuildFormulaText(*lines, evaluator, info, showErrors);
        }
        return result;
    } catch (const Exception& e) {
        if (!showErrors) throw;
        ShowAppException(e);
        return QString();
    }
}
