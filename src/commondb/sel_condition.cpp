/*
 * Converts a selection condition between its stored text, an editable TSelCondition and a text for
 * display, and reads and writes lists of name and formula pairs. Read splits the stored text at
 * the bar and sorts the items into rows and sort fields, checked against the given field list;
 * Text and DisplayText both go through Body and differ in their separators. Read and Body share
 * one item layout, so a change to one needs the matching change in the other. Unknown fields,
 * joins and signs are reported in the optional warning list and do not stop the reading.
 */
#include "commondb/sel_condition.h"

#include "common/sql_literal.h"
#include "common/text_utils.h"
#include "commondb/commondb_messages.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"

namespace {

const QString kBar = QString::fromUtf16(kSelBar);
const QString kOrderBy = QStringLiteral("ORDER BY");
const QStringList kSigns = {"=", "<>", ">", ">=", "<", "<="};

QString Msg(const char16_t* text) { return CommonDbMessage(text); }

// The shortest mark is <{}> with an empty formula; the length test lets Read cut two characters
// from each end.
bool IsMark(const QString& value) { return value.size() >= 4 && value.startsWith(u"<{") && value.endsWith(u"}>"); }

// The length test keeps a lone apostrophe from counting as both the opening and the closing one.
bool IsQuoted(const QString& value) { return value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''); }

QString Unquoted(const QString& value)
{
    return value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

const TSelField* FindSelField(const TSelFieldList& fields, const QString& alias)
{
    for (const TSelField& f : fields)
        if (f.Alias.compare(alias, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// A stored constant read by the field's type; false when it is no literal of that type.
bool ReadConstant(const QString& text, int type, TMValue& value)
{
    switch (type) {
    case vtNumber:
    case vtInteger: {
        double number = 0;
        if (!TryStrToFloat(Trim(text), number)) return false;
        // An integer field drops the fraction toward zero: 7.9 is read as 7.
        value = type == vtInteger ? TMValue(static_cast<int>(number)) : TMValue(number);
        return true;
    }
    case vtDate: {
        // This is how ValueLiteral writes a blank date; ReadDateLiteral would refuse it, so it is
        // caught first.
        if (text == u"''") {
            value = TMValue().ChangeType(vtDate);
            return true;
        }
        QDate day;
        if (!ReadDateLiteral(text, day)) return false;
        value = TMValue(FromQDate(day));
        return true;
    }
    case vtLogical: {
        const QString word = text.toUpper();
        if (word != u"TRUE" && word != u"FALSE") return false;
        value = TMValue(word == u"TRUE");
        return true;
    }
    default:
        if (!IsQuoted(text)) return false;
        value = TMValue(Unquoted(text));
        return true;
    }
}

}  // namespace

void CheckSelValueText(const QString& text)
{
    // A bar inside a value would be taken for a separator on the next Read and shift the items
    // after it.
    if (text.contains(kBar)) throw Exception(Msg(CommonDbText::BarInValue));
}

bool ReadDateLiteral(const QString& literal, QDate& day)
{
    QString text = literal.trimmed();
    if (text.startsWith(u"DATE", Qt::CaseInsensitive)) text = text.mid(4).trimmed();
    if (IsQuoted(text)) text = text.mid(1, text.size() - 2).trimmed();
    // The first format that fits wins, so the order matters: 03/04/2024 is read as 4 March, while
    // 25/04/2024 fails as month first and is then read as 25 April. When none fits, `day` is left
    // invalid.
    for (const char* format : {"dd.MM.yyyy", "yyyy-MM-dd", "yyyyMMdd", "dd.MM.yy", "MM/dd/yyyy", "dd/MM/yyyy"}) {
        day = QDate::fromString(text, QString::fromLatin1(format));
        if (day.isValid()) return true;
    }
    return false;
}

QString TSelCondition::ValueLiteral(const TMValue& value)
{
    switch (value.Type()) {
    case vtString: CheckSelValueText(value.AsString()); return FmtSQL(value, true, 0);
    case vtNumber:
    case vtInteger: return FloatToStr(value.AsDouble());
    // Dates go into the text year first, which every server reads and no locale changes.
    case vtDate: return value.IsBlank() ? QStringLiteral("''") : u'\'' + ToQDate(TDateTime(value.AsDouble())).toString(Qt::ISODate) + u'\'';
    case vtLogical: return value.AsBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: CheckSelValueText(value.AsText()); return FmtSQL(TMValue(value.AsText()), true, 0);
    }
}

TSelCondition TSelCondition::Read(const QString& text, const TSelFieldList& fields, QStringList* warnings)
{
    TSelCondition c;
    const auto warn = [warnings](const QString& message) {
        if (warnings) warnings->append(message);
    };
    if (IsBlankText(text)) return c;
    if (!text.startsWith(kBar)) {
        // Text puts the semicolon in front of a manual condition, so one that itself begins with a
        // bar is still read back as manual. Text with neither sign in front is taken as manual
        // whole.
        c.Manual = true;
        c.ManualText = text.startsWith(u';') ? text.mid(1) : text;
        return c;
    }
    QStringList items;
    SplitText(text.mid(1), items, kBar);
    if (items.size() < 2 || IsBlankText(items[1])) return c;
    // Each row takes four items: join, field, sign, value. The first row's join is blank, so a
    // sorted condition gives "", A, =, 5, ORDER BY, B. With no rows the blank item is followed
    // directly by ORDER BY, and the start at 1 makes the loop below end at once.
    qsizetype i = IsBlankText(items[0]) && items[1].trimmed() == kOrderBy ? 1 : 0;
    for (; i < items.size() && items[i].trimmed() != kOrderBy; i += 4) {
        const qsizetype row = i / 4;
        // A group cut short or past the fifth row has nowhere to go.
        if (i + 3 >= items.size() || row >= kRows) continue;
        const QString alias = items[i + 1].trimmed();
        const TSelField* field = FindSelField(fields, alias);
        if (!field) {
            // The skipped row keeps its place empty; the rows after it are not moved up.
            warn(Msg(CommonDbText::FieldQuote) + alias + Msg(CommonDbText::NotInConditionTable));
            continue;
        }
        TSelRow& r = c.Rows[row];
        if (row > 0) {
            const QString join = items[i].trimmed().toUpper();
            if (join == u"AND" || join == u"OR") {
                r.Join = join;
            } else {
                warn(Msg(CommonDbText::BadJoinHead) + items[i].trimmed() + Msg(CommonDbText::BadJoinTail));
                r.Join = QStringLiteral("AND");
            }
        }
        r.Field = field->Alias;
        r.Sign = items[i + 2].trimmed();
        if (!kSigns.contains(r.Sign)) {
            warn(Msg(CommonDbText::BadSignHead) + r.Sign + Msg(CommonDbText::BadSignTail));
            r.Sign = QStringLiteral("=");
        }
        const QString value = items[i + 3].trimmed();
        if (IsMark(value)) {
            r.Mode = TSelRow::mFormula;
            r.Formula = value.mid(2, value.size() - 4);
        } else if (ReadConstant(value, field->Type, r.Value)) {
            r.Mode = TSelRow::mConstant;
        } else {
            // A value that is neither a mark nor a literal of the field's type, such as a word
            // under a number field, is kept as it stands, and Body writes it back unchanged.
            r.Mode = TSelRow::mKept;
            r.KeptText = value;
        }
    }
    // The row loop stops on ORDER BY or past the end; the step forward suits both. Known names
    // beyond kSortFields are dropped without a warning.
    for (++i; i < items.size(); ++i) {
        const QString name = items[i].trimmed();
        if (name.isEmpty()) continue;
        const TSelField* field = FindSelField(fields, name);
        if (!field) warn(Msg(CommonDbText::FieldQuote) + name + Msg(CommonDbText::NotInSortTable));
        else if (c.Sort.size() < kSortFields) c.Sort.append(field->Alias);
    }
    return c;
}

QString TSelCondition::Body(const QString& separator, const QString& sortSeparator) const
{
    QString out;
    // Writing stops at the first incomplete row, so filled rows below a gap do not reach the text.
    for (int k = 0; k < kRows && Rows[k].Complete(); ++k) {
        const TSelRow& r = Rows[k];
        if (k > 0) out += separator + r.Join;
        out += separator + r.Field + separator + r.Sign + separator;
        switch (r.Mode) {
        case TSelRow::mFormula: out += QStringLiteral("<{") + r.Formula + QStringLiteral("}>"); break;
        case TSelRow::mKept: out += r.KeptText; break;
        case TSelRow::mConstant: out += ValueLiteral(r.Value); break;
        }
    }
    if (!Sort.isEmpty()) out += separator + kOrderBy + separator + Sort.join(sortSeparator);
    return out;
}

QString TSelCondition::Text() const
{
    if (Manual) return u';' + ManualText;
    // Body begins with a separator itself, so the text opens with two bars: Read strips one, and
    // the other yields the blank join of the first row.
    return kBar + Body(kBar, kBar);
}

QString TSelCondition::DisplayText() const
{
    if (Manual) return ManualText;
    return Body(QStringLiteral(" "), QStringLiteral(", "));
}

TKeyFormulas ReadKeyFormulas(const QString& text)
{
    QStringList items;
    SplitText(text.startsWith(kBar) ? text.mid(1) : text, items, kBar);
    TKeyFormulas pairs;
    // A last name without a formula is dropped: the items A, 1, B give the single pair A and 1.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2)
        if (!items[i].isEmpty()) pairs.append({items[i], items[i + 1]});
    return pairs;
}

QString KeyFormulasText(const TKeyFormulas& pairs)
{
    QStringList items;
    for (const auto& [name, formula] : pairs) items << name << formula;
    // An empty list gives a lone bar, which ReadKeyFormulas turns back into an empty list.
    return kBar + items.join(kBar);
}
