/*
 * Asks for one value through the installed prompts and turns the answer into a typed value, and
 * keeps the replaceable look-up that picks a field's value from a reference book. The long
 * InputParamValue packs its arguments into a TInputParamArgs and calls the short one, which tries
 * the prompts' own window first and a plain text question second. RefBookStartText and
 * RefBookChoiceValue are the two ends of a look-up: value to text before it, chosen text to value
 * after it. The look-up in use is one object shared by all callers.
 */
#include "commondb/input_param.h"

#include "common/date_text.h"
#include "common/mdate.h"
#include "common/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"

namespace {

// The extended table whose field the description describes; none for a field of another
// data set or a description without its field.
TXTable* TableOf(const TTblField& field)
{
    return field.Field ? dynamic_cast<TXTable*>(field.Field->DataSet()) : nullptr;
}

// The table's own value choice: what F7 offers in its table form, the chosen value handed
// back as text instead of being stored in the field.
TRefBookLookup TableRefBookLookup()
{
    TRefBookLookup lookup;
    lookup.Offers = [](const TTblField& field) {
        TXTable* table = TableOf(field);
        return table && table->HasLookup(*field.Field);
    };
    lookup.Select = [](TTblField& field, int, QString& text) {
        TXTable* table = TableOf(field);
        if (!table) return false;
        TSelVals values;
        values.Text = text;
        // `text` is overwritten only after a successful choice, so a cancelled one leaves the
        // caller's text as it was.
        if (!table->SelectFromRefBook(*field.Field, true, nullptr, &values, nullptr)) return false;
        text = values.Text;
        return true;
    };
    return lookup;
}

TRefBookLookup g_lookup = TableRefBookLookup();

bool OnlyDigits(const QString& t)
{
    // A sign, a blank or a digit of another script makes the answer false, and so does empty text.
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The decimal number at the start of the text.
double LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+')) ++end;
    bool digits = false;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps the scan to ASCII.
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
        ++end;
        digits = true;
    }
    if (end < t.size() && (t[end] == u'.' || t[end] == u',')) {
        ++end;
        while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
            ++end;
            digits = true;
        }
    }
    // A sign or separator without a digit, such as "-" or ",", counts as no number.
    if (!digits) return 0;
    QString number = t.left(end);
    number.replace(u',', u'.');
    return number.toDouble();
}

}  // namespace

TValueType InputParamType(int kind)
{
    switch (kind) {
    case 0: return vtInteger;
    case 1: return vtNumber;
    case 3: return vtDate;
    case 4: return vtLogical;
    default: return vtString;
    }
}

int InputParamValue(TInputParamArgs& args)
{
    Prompts& prompts = GetPrompts();
    const int shown = prompts.InputParamValue(args);
    // mrNone means that no window was shown; any other result is already the final answer.
    if (shown != mrNone) return shown;
    QString text = args.Value.Filled() ? args.Value.AsString() : QString();
    const QString label = args.ValueLabel.isEmpty() ? args.Description : args.ValueLabel;
    if (!prompts.InputText(args.Caption, label, text)) return mrCancel;
    TMValue entered;
    // The type is set before the text is read, because SetFromText reads by it. Blank text skips
    // the reading and still ends in mrOk, with the value as ChangeType left it.
    entered = entered.ChangeType(InputParamType(args.Kind));
    // A text that is not of the kind is refused like a cancelled question: nothing changes.
    if (!text.trimmed().isEmpty() && !entered.SetFromText(text.trimmed(), false)) return mrCancel;
    args.Value = entered;
    return mrOk;
}

int InputParamValue(const QString& caption, const QString& description, TMValue& value,
                    TTblField* field, const QString& valueLabel, const QString& okCaption,
                    const QString& boxCaption, qint32 helpContext, int kind)
{
    TInputParamArgs args;
    args.Caption = caption;
    args.Description = description;
    args.Value = value;
    args.Field = field;
    args.ValueLabel = valueLabel;
    args.OkCaption = okCaption;
    args.BoxCaption = boxCaption;
    args.HelpContext = helpContext;
    args.Kind = kind;
    const int result = InputParamValue(args);
    // The question works on a copy, so the caller's value changes only on mrOk.
    if (result == mrOk) value = args.Value;
    return result;
}

// Select decides: without it the default replaces both functions, even if Offers was set.
void SetRefBookLookup(TRefBookLookup lookup) { g_lookup = lookup.Select ? std::move(lookup) : TableRefBookLookup(); }
const TRefBookLookup& RefBookLookup() { return g_lookup; }

TMValue RefBookChoiceValue(const QString& text, TValueType type)
{
    switch (type) {
    case vtNumber: return TMValue(LeadingNumber(text));
    case vtDate: {
        bool ok = true;
        const TMDate d = StrToDateEx(text + u']', false, nullptr, nullptr, &ok);
        return TMValue(ok ? d : TMDate(TDateTime(NullDateNumber), true));
    }
    case vtInteger: {
        const QString t = text.trimmed();
        // Text such as "-5" or "1.5" gives 0, and so do digits beyond the int range, for which
        // toInt returns 0.
        return TMValue(OnlyDigits(t) ? t.toInt() : 0);
    }
    default: return TMValue(text);
    }
}

QString RefBookStartText(const TMValue& value)
{
    switch (value.Type()) {
    case vtNumber: return value.IsEmpty() ? QStringLiteral("0") : FloatToStr(value.AsDouble());
    case vtInteger: return value.IsEmpty() ? QStringLiteral("0") : QString::number(value.AsInteger());
    default: return value.AsString();
    }
}
