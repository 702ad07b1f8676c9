/*
 * Packs a formula item into bytes and back, and turns formulas into printed text or into a set of
 * typed identifiers. CalcFmlText parses the item's options, evaluates the formula, formats the
 * result by its type and applies the finishing steps shared by all types. It then stores the value
 * under the label, so items must be calculated in document order for later formulas to find
 * earlier labels. CalcDocFormulas walks the items in the same order but only determines their
 * types.
 */
#include "screenforms/doc_formulas.h"

#include "common/date_text.h"
#include "common/message_boxes.h"
#include "common/rounding.h"
#include "common/token_list.h"
#include "common/var_text.h"
#include "formula/evaluate.h"
#include "formula/ev_id_const.h"
#include "formula/propis.h"
#include "platform/base/cp1251.h"
#include "platform/base/exception.h"
#include "platform/base/format_settings.h"
#include "platform/base/sysutils.h"
#include "screenforms/doc_formula_texts.h"
#include "tableforms/mas_ob.h"

#include <QBuffer>
#include <QIODevice>

#include <cmath>

namespace {

QString W(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int kTextParts = 4;

}  // namespace

// --- the item and its byte form ---

QByteArray TPrtItem::ToBytes() const
{
    QByteArray bytes;
    bytes.append(static_cast<char>(Empty ? 1 : 0));
    for (const QString* text : {&Formula, &Label, &Options, &Descr}) {
        QByteArray ansi = ToCp1251(*text);
        // A zero inside a text would end it early for every reader.
        ansi.replace('\0', ' ');
        bytes.append(ansi);
        bytes.append('\0');
    }
    // The cast to unsigned keeps the shifts well defined for negative tags; the default of -1 is
    // written as four FF bytes.
    const quint32 tag = static_cast<quint32>(Tag);
    for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((tag >> (8 * i)) & 0xFF));
    return bytes;
}

bool TPrtItem::SaveToStream(QIODevice& stream) const
{
    const QByteArray bytes = ToBytes();
    return stream.write(bytes) == bytes.size();
}

bool TPrtItem::LoadFromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > MaxStreamSize) return false;
    const unsigned char flag = static_cast<unsigned char>(bytes[0]);
    if (flag > 1) return false;
    // The texts go into locals first, so a missing terminator in a later one leaves the item
    // untouched.
    QString texts[kTextParts];
    qsizetype at = 1;
    for (QString& text : texts) {
        const qsizetype end = bytes.indexOf('\0', at);
        if (end < 0) return false;
        text = FromCp1251(bytes.constData() + at, end - at);
        at = end + 1;
    }
    Empty = flag != 0;
    Formula = texts[0];
    Label = texts[1];
    Options = texts[2];
    Descr = texts[3];
    return true;
}

bool TPrtItem::LoadFromStream(QIODevice& stream)
{
    const qint64 left = stream.size() - stream.pos();
    if (left <= 0 || left > MaxStreamSize) return false;
    return LoadFromBytes(stream.read(left));
}

QString TPrtItem::NextOption(int& position) const { return NextToken(Options, position, true); }

// --- options ---

TFmlOpts::TFmlOpts(const QString& options) : TTList<TFmlOpt>(true)
{
    // The token PE becomes letter P with parameter E, while an empty token gets an empty letter
    // that no lookup in this file asks for.
    for (int position = 1; position > 0;) {
        const QString token = NextToken(options, position, true);
        Add(new TFmlOpt{token.left(1), token.mid(1)});
    }
}

int TFmlOpts::IndexOf(const QString& letter) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Letter == letter) return i;
    return -1;
}

int TFmlOpts::IndexOfDecimals() const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& l = Items(i)->Letter;
        if (l == u"-" || (l.size() == 1 && l[0] >= u'0' && l[0] <= u'9')) return i;
    }
    return -1;
}

QString TFmlOpts::Param(const QString& letter) const
{
    const int i = IndexOf(letter);
    return i < 0 ? QString() : Items(i)->Param;
}

// --- the text of one formula ---

namespace {

// The amount of a number; a value that has none (NaN, infinite, beyond the fixed-point range)
// is refused with its own message rather than left to overflow.
Currency AmountOf(double x)
{
    if (!std::isfinite(x) || std::fabs(x) >= 9.0e14) throw EConvertError(W(DocFmlText::NoAmount) + FloatToStr(x));
    return Currency::FromDouble(x);
}

// Compares the amount at whole units and at hundredths: 12.004 counts as whole because both give
// 12, while 12.01 does not.
bool WholeAmount(Currency amount) { return CurrencyRound(amount, 0) == CurrencyRound(amount, 2); }

QString NumberText(TEvaluate& ev, const TFmlOpts& opts, TMasOb* places, Currency& forTotal)
{
    double x = ev.Result.AsDouble();
    // The total takes the value before any rounding by D: 10.6 prints as 11 but adds 10.6.
    forTotal = AmountOf(x);
    if (opts.Has(QStringLiteral("Z")) && forTotal.Scaled == 0) return opts.Param(QStringLiteral("Z"));

    int words = opts.IndexOf(QStringLiteral("V"));
    const bool inDocCurrency = words >= 0;
    if (words < 0) words = opts.IndexOf(QStringLiteral("P"));
    const bool hasD = opts.Has(QStringLiteral("D"));
    const bool hasE = opts.Has(QStringLiteral("E"));
    // The rounded number is written back into the evaluator's result, so KeepLabel later stores
    // 11, not 10.6, under the label. The type is saved and restored so that assigning a plain
    // double cannot change it.
    if (hasD) {
        x = RoundTo(x, 0);
        const quint8 type = ev.Result.Type;
        ev.Result = x;
        ev.Result.Type = type;
    }
    const Currency amount = AmountOf(x);

    if (words >= 0) {
        const QString param = opts.Items(words)->Param;
        int flags = 0;
        if ((hasE && WholeAmount(amount)) || hasD) flags |= pfWhole;
        if (opts.Has(QStringLiteral("A"))) flags |= pfExact;
        if (param == u"E") flags |= pfEnglish;
        if (param == u"-") flags |= pfWordsOnly;
        const QString code =
            inDocCurrency && places ? places->GetValue(W(DocFmlText::CurrencyPlace), TMValue()).AsString() : QString();
        return Propis(amount, QStringLiteral("0"), true, flags, code, QString());
    }

    QString text;
    const bool grouped = opts.Has(QStringLiteral(","));
    if (const int d = opts.IndexOfDecimals(); d >= 0) {
        const TFmlOpt& o = *opts.Items(d);
        // Letter and parameter are joined again to read the whole number: -2 gives 2 decimals, 7
        // is cut to 5, and a lone minus is no number and gives 0.
        const int n = std::min(std::abs(StrToIntDef(o.Letter + o.Param, 0)), 5);
        if (grouped)
            text = FormatFloat(QStringLiteral("#,##0") + (n > 0 ? u'.' + QString(n, u'0') : QString()), x);
        else
            text = Format(QStringLiteral("%.") + QString::number(n) + u'f', {x});
    } else {
        text = grouped ? FormatFloat(QStringLiteral("#,##0.00"), x) : FloatToStr(x);
    }
    // E shows a whole amount with an equals sign in place of its fraction: with a point as
    // separator 12.00 becomes 12=, and 12 without a fraction also becomes 12=. An amount such as
    // 12.50 keeps its text.
    if (hasE && WholeAmount(amount)) {
        const qsizetype sep = text.lastIndexOf(DecimalSeparator);
        if (sep >= 0)
            text = text.left(sep) + u'=';
        else
            text += u'=';
    }
    return text;
}

QString DateText(const TMDate& date, const TFmlOpts& opts)
{
    const bool hasO = opts.Has(QStringLiteral("O"));
    const bool hasD = opts.Has(QStringLiteral("D"));
    const bool hasY = opts.Has(QStringLiteral("Y"));
    if (opts.Has(QStringLiteral("R"))) {
        const bool english = opts.Has(QStringLiteral("L"));
        QString mask = english ? (hasO ? QStringLiteral("mmmm d, ") : QStringLiteral("mmmm dd, "))
                               : (hasO ? QStringLiteral("d mmmm ") : QStringLiteral("dd mmmm "));
        if (hasD)
            mask = mask.left(english ? 6 : 7);
        else
            mask += hasY ? QStringLiteral("yy") : QStringLiteral("yyyy");
        int flags = 0;
        if (opts.Has(QStringLiteral("N"))) flags |= pdNoYearWord;
        if (opts.Has(QStringLiteral("G"))) flags |= pdShortYearWord;
        if (english) flags |= pdEnglish;
        return PropisDateFmt(date, mask, flags);
    }
    const TDateTime day(NullDateToDateTime(date));
    if (hasD) return FormatDateTime(hasO ? QStringLiteral("d.mm") : QStringLiteral("dd.mm"), day);
    // Y asks for a four-digit year here, whereas in the words form above it shortens the year to
    // two digits. D is tested first, so it hides Y, and without either of them O has no effect.
    if (hasY) return FormatDateTime(hasO ? QStringLiteral("d.mm.yyyy") : QStringLiteral("dd.mm.yyyy"), day);
    return DateFormatMask(date);
}

// The order matters. The separator is replaced before X adds its point, so the final point stays
// even where the point is the decimal separator. The replacement covers each occurrence, in dates
// and strings too. Underscores come after it, so a text that it left blank is filled as well.
QString FinalSteps(QString text, const TFmlOpts& opts)
{
    if (opts.Has(QStringLiteral("U")) && !text.isEmpty()) text.replace(0, 1, AnsiUpperCase(text.left(1)));
    if (opts.Has(QStringLiteral("."))) text.replace(DecimalSeparator, opts.Param(QStringLiteral(".")));
    if (opts.Has(QStringLiteral("_")) && IsBlankText(text)) {
        // _5 gives five underscores, _300 is cut to 255, and a missing, unreadable or zero width
        // gives one.
        const int n = StrToIntDef(Trim(opts.Param(QStringLiteral("_"))), 1);
        text = QString(std::clamp(n, 1, 255), u'_');
    }
    if (opts.Has(QStringLiteral("X")) && !text.endsWith(u'.')) text += u'.';
    return text;
}

// Gives later formulas the value under the label. A constant already in the set is updated in
// place, so a repeated label takes the newest value; an identifier of another kind under that
// label is left as it is.
void KeepLabel(TEvIdsBF* labels, const QString& label, const Number_Value& value)
{
    if (!labels || IsBlankText(label)) return;
    TEvId* id = labels->Find(TEvSId(label));
    if (auto* constant = dynamic_cast<TEvIdConst*>(id)) {
        constant->SetValue(value);
    } else if (!id) {
        labels->AddId(std::make_unique<TEvIdConst>(label, label, value, QString(), TEvGroup(TEvGroup::Other)));
    }
}

}  // namespace

QString CalcFmlText(TEvaluate& ev, TEvIdsBF* labels, const TPrtItem& item, bool& ok, TMasOb* places,
                    Currency* total)
{
    ok = true;
    try {
        const TFmlOpts opts(item.Options);
        ev.SetText(item.Formula);
        ev.Calc();
        QString text;
        bool summed = false;
        Currency amount;
        switch (ev.Result.Type) {
        case evtNumber:
            text = NumberText(ev, opts, places, amount);
            summed = true;
            break;
        case evtString:
            text = opts.Has(QStringLiteral("R")) ? PropisDate(ev.Result.AsString()) : ev.Result.AsString();
            break;
        case evtDate:
            text = DateText(ev.Result.AsDate(), opts);
            break;
        case evtLogical:
            text = W(ev.Result.AsBool() ? DocFmlText::Yes : DocFmlText::No);
            break;
        default:
            text = W(DocFmlText::NoValue);
            break;
        }
        text = FinalSteps(text, opts);
        // The label is set only after formatting succeeded, and from the value, not the text:
        // replacements by Z, the separator option or underscores do not reach later formulas.
        KeepLabel(labels, item.Label, ev.Result);
        // Added only once the text is made: a failing format adds nothing.
        if (summed && total) total->Scaled += amount.Scaled;
        return text;
    } catch (const EEvExcept& e) {
        ok = false;
        return W(DocFmlText::FormulaError) + QString::number(e.Position) + u' ' + u'"' + e.Message() + u'"' +
               W(DocFmlText::ErrorEnd);
    } catch (const Exception& e) {
        ok = false;
        return W(DocFmlText::OtherError) + e.Message() + W(DocFmlText::ErrorEnd);
    } catch (const TEvError& e) {
        ok = false;
        return W(DocFmlText::OtherError) + e.GetMessage() + W(DocFmlText::ErrorEnd);
    }
}

// --- the identifier set of a document's formulas ---

std::unique_ptr<TEvIdsBF> CalcDocFormulas(const TTList<TPrtItem>& items, int count, const TEvIdsList& sets)
{
    if (count == 0 || items.Count() == 0) return nullptr;
    const int n = count < 0 ? items.Count() : std::min(count, items.Count());

    TEvaluate ev;
    ev.SetUseTabTran(true);
    ev.Flags = TEvaluate::efSyntaxOnly;
    auto result = std::make_unique<TEvIdsBF>(QString(), QString());
    // The set being built joins the evaluator while still empty; each identifier added to it below
    // is then available to the formulas that follow.
    ev.AddIds(result.get(), true, false);
    for (int i = 0; i < sets.Count(); ++i)
        if (sets.Items(i)) ev.AddIds(sets.Items(i), true, false);

    for (int i = 0; i < n; ++i) {
        const TPrtItem* item = items.Items(i);
        if (!item) continue;
        QString message;
        // Reset for each item, so a formula that raises ends as evtNone instead of keeping the
        // type of the previous one.
        quint8 type = evtNone;
        ev.SetText(item->Formula);
        try {
            ev.Calc();
            type = ev.Result.Type;
        } catch (const Exception& e) {
            message = e.Message();
        }
        if (type == evtNone) {
            InfoBox(QString(), W(DocFmlText::BadFormula) + item->Label + u'\'' + u':' + u'\n' +
                                   (message.isEmpty() ? W(DocFmlText::UnknownType) : message));
            continue;
        }
        // A formula without a label names nothing the later ones could use.
        if (IsBlankText(item->Label)) continue;
        result->AddId(std::make_unique<TEvIdMem>(item->Label, item->Label, type, nullptr, item->Descr,
                                                 TEvGroup(TEvGroup::Other, W(DocFmlText::GroupCaption), 5)));
    }
    // The evaluator is local and the set goes on to the caller, so the set is detached before the
    // evaluator is destroyed.
    ev.RemoveIds(result.get(), false);
    return result;
}

std::unique_ptr<TEvIdsBF> CalcDocFormulas(const TTList<TPrtItem>& items, int count, TEvIds* set)
{
    // The wrapping list does not own its entry, so the set stays the caller's; a null set gives an
    // empty list.
    TEvIdsList sets(false);
    if (set) sets.Add(set);
    return CalcDocFormulas(items, count, sets);
}
