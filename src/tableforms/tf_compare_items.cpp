/*
 * Pairs the items of two table-form descriptions and writes their differences into the protocol
 * held by the comparer. Columns, sort orders, conditions and buttons go through one keyed routine:
 * each section builds hashes from key to index, and Keyed calls back for the header, the absent
 * lines, the position check and the field-by-field comparison. Totals have no reliable key, since
 * names and formulas may repeat and separators look alike, so they use a positional match with a
 * fallback search. In both, the item header is set before any line about that item is added. A
 * running count of left items without counterpart keeps items that merely moved up from being
 * reported as displaced.
 */
#include "tableforms/tf_compare_items.h"

#include "tableforms/tf_compare.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_codes.h"
#include "tables/tf_column_names.h"

#include <QHash>

#include <vector>

#include <string>

namespace {

// The texts are static: they are used in place, not copied.
QString Txt(const char16_t* text)
{
    // fromRawData keeps only the pointer, so `text` must outlive every string made from it; a
    // pointer to a local buffer would dangle. The length is counted up to the terminating null.
    return QString::fromRawData(reinterpret_cast<const QChar*>(text), qsizetype(std::char_traits<char16_t>::length(text)));
}

QString Absent() { return Txt(CmpText::Absent); }

// The pattern with its "%1" replaced by `value`.
QString Fill(const char16_t* pattern, const QString& value)
{
    // The pattern must contain "%1", because the position found is used unchecked. Only the first
    // "%1" is replaced and the inserted value is not scanned again, so a column named "%1" comes
    // out as it is. ColumnHeader with the value Цена gives: Колонка "Цена":
    const QString p = Txt(pattern);
    const qsizetype at = p.indexOf(QLatin1String("%1"));
    QString out;
    out.reserve(p.size() + value.size());
    out.append(QStringView(p).left(at)).append(value).append(QStringView(p).mid(at + 2));
    return out;
}

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

// The pairing key of a column: its kind with the field alias (a table field) or the trimmed
// name (the others).
using TColumnKey = std::pair<int, QString>;
// Kind is part of the key so that a calculated column and a lookup column of the same name never
// pair. The alias of a table field is taken untrimmed, the name of the other kinds trimmed.
TColumnKey ColumnKey(const TTfColumn& c) { return {c.Kind, c.Kind == 0 ? c.FieldAlias : c.ColName.trimmed()}; }

// The index of the first item of each key.
template <class Key>
void AddFirst(QHash<Key, int>& hash, const Key& key, int index)
{
    // The lowest index wins: a later item with the same key does not displace the first one, so
    // lookups do not depend on how many duplicates follow.
    if (!hash.contains(key)) hash.insert(key, index);
}

// The keyed comparison of a collection: right-only items first (the position check goes off),
// then every left item with its counterpart or its absent-on-the-right line.
template <class LeftHas, class RightIndex, class Header, class AbsentLeft, class AbsentRight, class Pair>
void Keyed(int leftCount, int rightCount, LeftHas leftHas, RightIndex rightIndex, Header header,
           AbsentLeft absentLeft, AbsentRight absentRight, Pair pair, const std::function<void(int, int, int)>& position)
{
    // The left items without counterpart so far; -1 once a right-only item was listed: the
    // positions are not compared then.
    int u = 0;
    // This pass must come before the left one: it decides whether positions can be compared at
    // all. One extra item on the right shifts everything after it, and u counts only the items
    // missing there.
    for (int a = 0; a < rightCount; ++a) {
        if (leftHas(a)) continue;
        header(false, a);
        absentLeft(a);
        u = -1;
    }
    // Example with left A, B, C and right A, C: A pairs with index 0 while u is 0, B is absent and
    // raises u to 1, C pairs its index 2 with index 1 while u is 1, so the shift by one is
    // explained by the missing B.
    for (int k = 0; k < leftCount; ++k) {
        // The header is set for every left item, even one that turns out equal, since whether a
        // line follows is known only after the comparison.
        header(true, k);
        const int a = rightIndex(k);
        if (a >= 0) {
            position(k, a, u);
            pair(k, a);
        } else {
            absentRight(k);
            // A negative u must stay negative; counting on from -1 would reach 0 and turn the
            // position check on again.
            if (u >= 0) ++u;
        }
    }
}

}  // namespace

// ---- columns ----

QString TTfComparer::ColumnKindText(const TTfColumn& c) const
{
    switch (c.Kind) {
    // The alias is added because it is what identifies a table field; the other kinds are told
    // apart by the column name in the item header.
    case 0: return C(QStringLiteral("TblFieldRbtn")) + QStringLiteral(" (") + c.FieldAlias + u')';
    case 1: return C(QStringLiteral("CalcFieldRbtn"));
    case 2: return C(QStringLiteral("LookupFieldRbtn"));
    case 3: return C(QStringLiteral("DictionaryRBtn"));
    default: return Txt(TfCompareText::Unknown);
    }
}

void TTfComparer::Columns(const TTfInfo& left, const TTfInfo& right)
{
    // The left side as FindColumn sees it (the field alias, or the calculated name of the
    // other kinds), and both sides by kind and key.
    QHash<QString, int> leftByField, rightByAlias;
    QHash<TColumnKey, int> leftByKey, rightByKey;
    leftByField.reserve(left.Columns.Count());
    rightByAlias.reserve(right.Columns.Count());
    for (int i = 0; i < left.Columns.Count(); ++i) {
        const TTfColumn* c = left.Columns.GetItem(i);
        AddFirst(leftByField, c->Kind == 0 ? c->FieldAlias : TfColumnFieldName(c->Kind, i, c->CalcFieldName), i);
        // Table fields stay out of the hash by kind and key: they are looked up by alias alone, in
        // leftByField and rightByAlias.
        if (c->Kind != 0) AddFirst(leftByKey, ColumnKey(*c), i);
    }
    for (int i = 0; i < right.Columns.Count(); ++i) {
        const TTfColumn* c = right.Columns.GetItem(i);
        if (c->Kind == 0)
            AddFirst(rightByAlias, c->FieldAlias, i);
        else
            AddFirst(rightByKey, ColumnKey(*c), i);
    }

    // Names given to C and L should be literals: the caches of captions and labels are keyed by
    // the address of the name's text, so a name built at run time could later share its address
    // with another and meet the wrong entry.
    const QString kindCaption = C(QStringLiteral("GroupBox13"));
    const auto lc = [&](int k) { return left.Columns.GetItem(k); };
    const auto rc = [&](int a) { return right.Columns.GetItem(a); };
    // The callbacks in order: is the right item known on the left, the right index for a left item
    // or -1, the header, the line for an item missing on the left, the line for one missing on the
    // right, the comparison of a pair, and the position check.
    Keyed(
        left.Columns.Count(), right.Columns.Count(),
        [&](int a) {
            const TTfColumn* c = rc(a);
            return c->Kind == 0 ? leftByField.contains(c->FieldAlias) : leftByKey.contains(ColumnKey(*c));
        },
        [&](int k) {
            const TTfColumn* c = lc(k);
            return c->Kind == 0 ? rightByAlias.value(c->FieldAlias, -1) : rightByKey.value(ColumnKey(*c), -1);
        },
        [&](bool isLeft, int i) {
            const TTfColumn* c = isLeft ? lc(i) : rc(i);
            // The lambda captures the column pointer by value, not the locals of this callback, so
            // it may be called after the callback returns, as long as both descriptions live.
            p_.SetItemHeader([c] { return Fill(TfCompareText::ColumnHeader, c->ColName); });
        },
        [&](int a) {
            p_.AddDifference(kindCaption + Txt(TfCompareText::AbsentSuffix), QString(), ColumnKindText(*rc(a)));
        },
        [&](int k) { p_.AddDifference(FormatCompareLabel(kindCaption), ColumnKindText(*lc(k)), Absent()); },
        [&](int k, int a) { ColumnPair(*lc(k), *rc(a)); },
        [&](int k, int a, int u) { Position(k, a, u); });
}

// Both columns have the same Kind, because table fields are looked up only among table fields and
// the key of the others contains the kind. That is why the switch on l.Kind alone is enough and no
// line about differing kinds is written here. Where a switch or mode field differs, only that
// field is reported; the texts depending on it are compared only when it is equal on both sides.
void TTfComparer::ColumnPair(const TTfColumn& l, const TTfColumn& r)
{
    // In practice this line speaks for table fields: the other kinds were paired by this very
    // name, trimmed.
    TrimmedValue(L(QStringLiteral("ColNameLabel")), l.ColName, r.ColName);
    Flags(L(QStringLiteral("ColLookupVisibleChkBx")), l.LookupVisible, r.LookupVisible);
    Flags(L(QStringLiteral("ColHiddenChkBx")), l.Hidden, r.Hidden);
    switch (l.Kind) {
    case 0: {
        Flags(L(QStringLiteral("ReadOnlyChkBx")), l.ReadOnly, r.ReadOnly);
        const auto uniq = [&] { return C(QStringLiteral("ColUniqGrBox")); };
        // The error message is compared only under the same check mode. With different modes the
        // mode line already tells the change, and a message line would add noise.
        if (l.Uniq == r.Uniq) {
            TrimmedBlock([&] { return FormatCompareLabel(uniq() + QStringLiteral(" - ") + C(QStringLiteral("UniqErrorMsgLabel"))); },
                         l.UniqErrorMsg, r.UniqErrorMsg);
        } else {
            // The order of the captions matters: UniqueCheckText gets the list together with the
            // stored code and has no other source for the three names.
            const QStringList kinds{C(QStringLiteral("ColUniqNoneRbtn")), C(QStringLiteral("ColUniqYesRbtn")),
                                    C(QStringLiteral("ColUniqWarnRbtn"))};
            p_.AddDifference(FormatCompareLabel(uniq()), UniqueCheckText(l.Uniq, kinds), UniqueCheckText(r.Uniq, kinds));
        }
        break;
    }
    case 1:
        TrimmedValue(L(QStringLiteral("CalcFieldGrBx")), l.Formula, r.Formula);
        p_.CompareNumbers(L(QStringLiteral("FldCalcLenLabel")), l.CalcLen, r.CalcLen);
        if (l.CalcType != r.CalcType)
            p_.AddDifference(L(QStringLiteral("FldCalcTypeLabel")), CalcTypeText(l.CalcType), CalcTypeText(r.CalcType));
        break;
    case 2:
        TrimmedValue(L(QStringLiteral("LookupFieldGrBx")), l.LookupTable, r.LookupTable);
        TrimmedValue(L(QStringLiteral("KeyFieldsLabel")), l.KeyFields, r.KeyFields);
        TrimmedValue(L(QStringLiteral("LookupKeyFieldsLabel")), l.LookupKeyFields, r.LookupKeyFields);
        TrimmedValue(L(QStringLiteral("LookupResultFieldLabel")), l.LookupResultField, r.LookupResultField);
        break;
    case 3: {
        // The decoded field is the part of the entry name after its first "_".
        const auto decoded = [](const TTfColumn& c) {
            // Only the first "_" splits the name: "A_B_C" gives "B_C". A name without "_" gives an
            // empty text, so two such entries show no difference here.
            const qsizetype at = c.FieldAlias.indexOf(u'_');
            return at < 0 ? QString() : c.FieldAlias.mid(at + 1);
        };
        TrimmedValue(L(QStringLiteral("ColFieldNameLabel")), decoded(l), decoded(r));
        // For this kind the ReadOnly field is reported under a caption of its own, not under the
        // read-only caption used for table fields.
        Flags(L(QStringLiteral("LVChkBx")), l.ReadOnly, r.ReadOnly);
        break;
    }
    default: break;
    }
    // The title is written as stored, while most texts here pass through CompareValueText first.
    Trimmed(L(QStringLiteral("ColTitleGrBox")), l.ColTitle, r.ColTitle);
    if (l.TitleAlign != r.TitleAlign)
        p_.AddDifference(L(QStringLiteral("ColTitleAlignLabel")), TitleAlignText(l.TitleAlign), TitleAlignText(r.TitleAlign));
    if (l.Align != r.Align)
        p_.AddDifference(L(QStringLiteral("ColAlignLabel")), ColumnAlignText(l.Align), ColumnAlignText(r.Align));
    p_.CompareNumbers(L(QStringLiteral("ColWidthLabel")), l.Width, r.Width);
    TrimmedValue(L(QStringLiteral("ColEditFormatLabel")), l.EditFormat, r.EditFormat);
    // The two-part labels are built by lambdas, so the captions are joined only when the values
    // differ. Capturing by reference is fine, since TrimmedValue calls the lambda before it
    // returns.
    const auto views = [&] { return C(QStringLiteral("GroupBox8")) + u'/'; };
    TrimmedValue([&] { return FormatCompareLabel(views() + C(QStringLiteral("ColFormatLabel"))); }, l.Format, r.Format);
    TrimmedValue([&] { return FormatCompareLabel(views() + C(QStringLiteral("ColFormatForNullLabel"))); }, l.FormatForNull, r.FormatForNull);
    TrimmedValue([&] { return FormatCompareLabel(views() + C(QStringLiteral("ColFormatForNegLabel"))); }, l.FormatForNeg, r.FormatForNeg);

    const auto range = [&] { return C(QStringLiteral("ColRangeGrBox")); };
    if (l.RangeCheck == r.RangeCheck) {
        TrimmedValue([&] { return FormatCompareLabel(range() + QStringLiteral(" - ") + C(QStringLiteral("ColRangeBeginLabel"))); },
                     l.RangeBegin, r.RangeBegin);
        TrimmedValue([&] { return FormatCompareLabel(range() + QStringLiteral(" - ") + C(QStringLiteral("ColRangeEndLabel"))); }, l.RangeEnd,
                     r.RangeEnd);
        TrimmedBlock([&] { return FormatCompareLabel(range() + QStringLiteral(" - ") + C(QStringLiteral("RangeCheckErrorMsgLabel"))); },
                     l.RangeErrorMsg, r.RangeErrorMsg);
    } else {
        // The limits and the message are left out on purpose of this branch: the check is on for
        // one side only, so they have nothing comparable on the other.
        Flags(L(QStringLiteral("ColRangeGrBox")), l.RangeCheck, r.RangeCheck);
    }
    const auto verify = [&] { return C(QStringLiteral("ColVerifyExprGrBox")); };
    if (l.VerifyCheck == r.VerifyCheck) {
        TrimmedValue(L(QStringLiteral("ColVerifyExprGrBox")), l.VerifyExpr, r.VerifyExpr);
        TrimmedBlock([&] { return FormatCompareLabel(verify() + QStringLiteral(" - ") + C(QStringLiteral("ColVerifyErrMsgLabel"))); },
                     l.VerifyErrMsg, r.VerifyErrMsg);
    } else {
        Flags(L(QStringLiteral("ColVerifyExprGrBox")), l.VerifyCheck, r.VerifyCheck);
    }
    if (l.LinkType != r.LinkType)
        p_.AddDifference(L(QStringLiteral("LinkTypeLabel")), LinkKindText(l.LinkType, false), LinkKindText(r.LinkType, false));
    // Link details are compared only when both columns have a link, even if of different types.
    // When one side has type 0, the type line above already says that the link is missing there.
    if (l.LinkType != 0 && r.LinkType != 0) ColumnLink(l, r);
    Flags(L(QStringLiteral("CallLookupEvent")), l.CallLookupHandled, r.CallLookupHandled);
    Flags(L(QStringLiteral("FieldChangeEvent")), l.FieldChangeHandled, r.FieldChangeHandled);
    Flags(L(QStringLiteral("FieldValidateEvent")), l.FieldValidateHandled, r.FieldValidateHandled);
    Flags(L(QStringLiteral("FieldCalcEvent")), l.CalcHandled, r.CalcHandled);
    TrimmedValue(L(QStringLiteral("CustCalcFieldNameLabel")), l.CalcFieldName, r.CalcFieldName);
}

// Called only when both columns have a link. The source code s (0, 1 or 2) decides which fields
// are compared and which wording of a caption is taken, so a new source needs each condition on s
// below looked at.
void TTfComparer::ColumnLink(const TTfColumn& l, const TTfColumn& r)
{
    if (l.LinkSource != r.LinkSource) {
        const QStringList sources{C(QStringLiteral("TFormRBtn")), C(QStringLiteral("ReeRBtn")), C(QStringLiteral("QFormRBtn"))};
        p_.AddDifference(L(QStringLiteral("LookupSourceGroupBox")), LookupSourceText(l.LinkSource, sources),
                         LookupSourceText(r.LinkSource, sources));
        // With different sources the remaining fields would be compared under captions that fit
        // only one of the sides, so the source line stands alone.
        return;
    }
    const int s = l.LinkSource;
    // The form name is skipped for source 1; the link field and the group number are compared for
    // every source.
    if (s != 1) Trimmed([&] { return FormatCompareLabel(C(QStringLiteral("LinkTfLabel"), s)); }, l.LinkTf, r.LinkTf);
    Trimmed([&] { return FormatCompareLabel(C(QStringLiteral("LinkFieldLabel"), s)); }, l.LinkField, r.LinkField);
    p_.CompareNumbers(Txt(TfCompareText::GroupLabel), l.LookupGroupNo, r.LookupGroupNo);
    Flags(L(QStringLiteral("LinkAutoAddChkBx")), l.AutoAdd, r.AutoAdd);
    // The two branches have different types, so the result is converted to QString and the label
    // is built even when the values are equal. A plain L(...) is looked up only when a line is
    // written.
    TrimmedValue(s == 2 ? L(QStringLiteral("QParamsEditBitBtn")) : FormatCompareLabel(C(QStringLiteral("TabSheet3"), s)),
                 l.RestrictExpr, r.RestrictExpr);
    if (s == 0) {
        Flags(L(QStringLiteral("LookupRestrictPrefixChkBx")), l.RestrictPrefix, r.RestrictPrefix);
        Flags(L(QStringLiteral("LookupRestrictValidateChkBx")), l.RestrictValidate, r.RestrictValidate);
    }
    TrimmedValue(s == 2 ? L(QStringLiteral("MacroParamsBitBtn")) : FormatCompareLabel(C(QStringLiteral("TabSheet4"), s)),
                 l.FilterExpr, r.FilterExpr);
    if (s == 0) Flags(L(QStringLiteral("LookupFilterValidateChkBx")), l.FilterValidate, r.FilterValidate);
    if (s != 2) TrimmedValue(L(QStringLiteral("TabSheet5")), l.CaptionExpr, r.CaptionExpr);
}

// ---- sort orders ----

void TTfComparer::Orders(const TTfInfo& left, const TTfInfo& right)
{
    // Orders are keyed by the exact index name, without trimming, unlike conditions and buttons:
    // names differing only in outer spaces count as two different orders.
    QHash<QString, int> leftByName, rightByName;
    for (int i = 0; i < left.Orders.Count(); ++i) AddFirst(leftByName, left.Orders.GetItem(i)->IndexName, i);
    for (int i = 0; i < right.Orders.Count(); ++i) AddFirst(rightByName, right.Orders.GetItem(i)->IndexName, i);
    const QString index = C(QStringLiteral("OrderIndexLabel"));
    const auto lo = [&](int k) { return left.Orders.GetItem(k); };
    const auto ro = [&](int a) { return right.Orders.GetItem(a); };
    Keyed(
        left.Orders.Count(), right.Orders.Count(), [&](int a) { return leftByName.contains(ro(a)->IndexName); },
        [&](int k) { return rightByName.value(lo(k)->IndexName, -1); },
        [&](bool isLeft, int i) {
            const TOrder* o = isLeft ? lo(i) : ro(i);
            p_.SetItemHeader([o] { return Fill(TfCompareText::OrderHeader, o->OrderTitle); });
        },
        [&](int a) { p_.AddDifference(index + Txt(TfCompareText::AbsentSuffix), QString(), ro(a)->IndexName); },
        [&](int k) { p_.AddDifference(FormatCompareLabel(index), lo(k)->IndexName, Absent()); },
        [&](int k, int a) {
            Trimmed(L(QStringLiteral("OrderNameLabel")), lo(k)->OrderTitle, ro(a)->OrderTitle);
            Flags(L(QStringLiteral("OrderDefault")), lo(k)->IsDefault, ro(a)->IsDefault);
            Flags(L(QStringLiteral("PrefSearch")), lo(k)->PrefixSearch, ro(a)->PrefixSearch);
        },
        [&](int k, int a, int u) { Position(k, a, u); });
}

// ---- filter and search conditions ----

void TTfComparer::Conds(const TTfInfo& left, const TTfInfo& right)
{
    QHash<QString, int> leftByFields, rightByFields;
    // The trimmed field list is the key, not the condition's name; a renamed condition on the same
    // fields is still paired and gives a name line in CondPair.
    for (int i = 0; i < left.Conds.Count(); ++i) AddFirst(leftByFields, left.Conds.GetItem(i).FieldNames.trimmed(), i);
    for (int i = 0; i < right.Conds.Count(); ++i) AddFirst(rightByFields, right.Conds.GetItem(i).FieldNames.trimmed(), i);
    const QString fields = C(QStringLiteral("CondFieldsLabel"));
    // The explicit reference return type is needed: a deduced one would drop the reference and
    // return a copy, and the header callback takes the address of the stored item.
    const auto lc = [&](int k) -> const TCondItem& { return left.Conds.GetItem(k); };
    const auto rc = [&](int a) -> const TCondItem& { return right.Conds.GetItem(a); };
    Keyed(
        left.Conds.Count(), right.Conds.Count(), [&](int a) { return leftByFields.contains(rc(a).FieldNames.trimmed()); },
        [&](int k) { return rightByFields.value(lc(k).FieldNames.trimmed(), -1); },
        [&](bool isLeft, int i) {
            const TCondItem* c = isLeft ? &lc(i) : &rc(i);
            p_.SetItemHeader([c] { return Fill(TfCompareText::CondHeader, c->Name); });
        },
        [&](int a) { p_.AddDifference(fields + Txt(TfCompareText::AbsentWord), QString(), rc(a).FieldNames); },
        [&](int k) { p_.AddDifference(FormatCompareLabel(fields), lc(k).FieldNames, Absent()); },
        [&](int k, int a) { CondPair(lc(k), rc(a)); }, [&](int k, int a, int u) { Position(k, a, u); });
}

void TTfComparer::CondPair(const TCondItem& l, const TCondItem& r)
{
    Trimmed(L(QStringLiteral("CondNameLabel")), l.Name, r.Name);
    Flags(L(QStringLiteral("IsDopCallLookup")), l.HasLookup, r.HasLookup);
    // The lookup settings are compared only when both sides have a lookup and both use the same
    // source; otherwise the flag line or the source line stands for all of them.
    if (l.HasLookup && r.HasLookup) {
        if (l.LookupSource != r.LookupSource) {
            const QStringList sources{C(QStringLiteral("TFormRBtn")), C(QStringLiteral("ReeRBtn")),
                                      C(QStringLiteral("QFormRBtn"))};
            p_.AddDifference(L(QStringLiteral("DopLookupSourceGroupBox")), LookupSourceText(l.LookupSource, sources),
                             LookupSourceText(r.LookupSource, sources));
        } else {
            const int s = l.LookupSource;
            // Form and field names are compared exactly, so a difference in outer spaces alone is
            // reported here, unlike in the expressions below.
            ExactStored(L(QStringLiteral("DopLinkTfLabel")), l.LookupForm, r.LookupForm);
            ExactStored(L(QStringLiteral("DopLinkFieldLabel")), l.LookupField, r.LookupField);
            // The choice is made on the name inside L, so the label stays deferred until a line is
            // written.
            TrimmedValue(L(s == 2 ? QStringLiteral("DopQParamsEditBitBtn") : QStringLiteral("TabSheet1")), l.LookupRestrict,
                         r.LookupRestrict);
            if (s == 0) Flags(L(QStringLiteral("DopLookupRestrictPrefixChkBx")), l.LookupPrefix, r.LookupPrefix);
            TrimmedValue(L(s == 2 ? QStringLiteral("DopMacroParamsBitBtn") : QStringLiteral("TabSheet2")), l.LookupFilter,
                         r.LookupFilter);
            if (s != 2) TrimmedValue(L(QStringLiteral("TabSheet6")), l.LookupCaption, r.LookupCaption);
        }
    }
    Flags(L(QStringLiteral("CallDopLookupEvent")), l.CallLookupEvent, r.CallLookupEvent);
}

// ---- totals, headers and separators ----

void TTfComparer::Totals(const TTfInfo& left, const TTfInfo& right)
{
    const int nl = left.Totals.Count();
    const int nr = right.Totals.Count();
    struct TKeys {
        QString name, expr;
        bool blankExpr;
        // A separator has no formula and a trimmed name of at most one character, for example "-"
        // or an empty name. A longer name without formula is a title.
        bool separator() const { return blankExpr && name.size() < 2; }
    };
    const auto keys = [](const TTotals& totals) {
        std::vector<TKeys> out;
        out.reserve(size_t(totals.Count()));
        for (int i = 0; i < totals.Count(); ++i) {
            const TTotal* t = totals.GetItem(i);
            out.push_back({t->Name.trimmed(), t->Expr.trimmed(), Blank(t->Expr)});
        }
        return out;
    };
    // The trimmed keys are made once for both sides, because the search below compares them many
    // times.
    const std::vector<TKeys> lk = keys(left.Totals), rk = keys(right.Totals);
    // The right items of each name and of each formula, as chains in index order, for the
    // scan.
    QHash<QString, int> firstByName, firstByExpr;
    firstByName.reserve(nr);
    firstByExpr.reserve(nr);
    std::vector<int> nextByName(size_t(nr), -1), nextByExpr(size_t(nr), -1);
    // Heads are stored as index + 1, so the 0 a hash gives for an unknown key means an empty
    // chain; links are plain indexes ending in -1. Going backwards puts the lowest index first.
    // With right names X, Y, X, index 2 becomes the head with link -1, then index 0 becomes the
    // head linking to 2, and the walk yields 0, 2.
    for (int a = nr - 1; a >= 0; --a) {
        const TKeys& R = rk[size_t(a)];
        int& name = firstByName[R.name];
        nextByName[size_t(a)] = name - 1;  // 0 stands for none
        name = a + 1;
        // Blank formulas stay out of the chains; otherwise all titles and separators would count
        // as having the same formula.
        if (!R.blankExpr) {
            int& expr = firstByExpr[R.expr];
            nextByExpr[size_t(a)] = expr - 1;
            expr = a + 1;
        }
    }
    std::vector<bool> used(size_t(nr), false);
    const QString exprCaption = C(QStringLiteral("TotlExprLabel"));
    const QString exprLabel = FormatCompareLabel(exprCaption);
    int u = 0;

    const auto header = [&](const TTotal& t, int n) {
        // Capturing t by reference refers to the stored total itself, not to the parameter, so the
        // header text can be made later while the description lives.
        p_.SetItemHeader([&t, n] {
            if (n < 0) return Fill(TfCompareText::TotalHeader, t.Name);
            if (t.Name.size() < 2) return Txt(TfCompareText::SeparatorHeader) + QString::number(n);
            return Fill(TfCompareText::TitleHeader, t.Name);
        });
    };
    // The bounds check lets callers pass any probe: k may lie past the end of a shorter right
    // list, and -1 stands for no probe.
    const auto free = [&](int a) { return a >= 0 && a < nr && !used[size_t(a)]; };

    for (int k = 0; k < nl; ++k) {
        const TKeys& L0 = lk[size_t(k)];
        const bool isTotal = !L0.blankExpr;
        const auto matches = [&](int a) {
            const TKeys& R = rk[size_t(a)];
            // A total matches by formula or by name, so a renamed total and one with a changed
            // formula both find their counterpart. An item without formula matches by name only.
            return (isTotal && L0.expr == R.expr) || L0.name == R.name;
        };
        int found = -1;
        // The same position is tried first, then the position corrected by the missing items. With
        // left titles AA, BB, CC and right AA, CC, BB is absent and u becomes 1; for CC index 2 is
        // out of range, but 2 - 1 = 1 matches.
        const int probes[2] = {k, u != 0 ? k - u : -1};
        for (int i = 0; i < (u != 0 ? 2 : 1) && found < 0; ++i) {
            const int a = probes[i];
            if (!free(a)) continue;
            // Separators are alike, so position is their only identity: one matches any free
            // separator at a probe, and the wider search below is not made for them.
            if (L0.separator() ? rk[size_t(a)].separator() : matches(a)) found = a;
        }
        if (found < 0 && !L0.separator()) {
            // Whether a right item is held for a later left item at b = a or a + u.
            const auto reserved = [&](int a) {
                const TKeys& R = rk[size_t(a)];
                // Example with left titles AA, BB, AA and right CC, DD, AA: for the first AA the
                // only candidate is right 2, but left 2 stands at the same position and matches
                // it, so the first AA is reported absent and the last one gets its true
                // counterpart.
                for (int b : {a, u != 0 ? a + u : -1}) {
                    if (b <= k || b >= nl) continue;
                    const TKeys& B = lk[size_t(b)];
                    if ((!B.blankExpr && B.expr == R.expr) || B.name == R.name) return true;
                }
                return false;
            };
            // The candidates are the unused right items of the name or of the formula, in
            // index order.
            std::vector<int> candidates;
            for (int a = firstByName.value(L0.name) - 1; a >= 0; a = nextByName[size_t(a)])
                if (!used[size_t(a)]) candidates.push_back(a);
            if (isTotal)
                for (int a = firstByExpr.value(L0.expr) - 1; a >= 0; a = nextByExpr[size_t(a)])
                    if (!used[size_t(a)]) candidates.push_back(a);
            // The two chains are each in index order but not together, so they are merged by
            // sorting. An item matching by both name and formula appears twice, which is harmless:
            // the scan either takes it the first time or skips it both times.
            std::sort(candidates.begin(), candidates.end());
            for (int a : candidates) {
                if (reserved(a)) continue;
                found = a;
                break;
            }
        }
        const TTotal& lt = *left.Totals.GetItem(k);
        header(lt, L0.blankExpr ? k : -1);
        if (found < 0) {
            p_.AddDifference(FormatCompareLabel(exprCaption), CompareValueText(lt.Expr), Absent());
            // Raising u moves the second probe of all later items one place back. It never goes
            // negative here, because the right-only items are listed after this loop.
            ++u;
            continue;
        }
        // A right item is used at most once, so repeated names or formulas are paired one to one,
        // and whatever stays unused is listed at the end.
        used[size_t(found)] = true;
        const TTotal& rt = *right.Totals.GetItem(found);
        // No position line when the item stands at its own index or exactly u places earlier,
        // which the missing items explain. The numbers written are zero-based indexes.
        if (found != k && found + u != k)
            p_.AddDifference(Txt(TfCompareText::Position), QString::number(k), QString::number(found));
        Trimmed(L(QStringLiteral("TotlNameLabel")), lt.Name, rt.Name);
        Trimmed(exprLabel, lt.Expr, rt.Expr);
        const auto templates = [&] { return C(QStringLiteral("GroupBox2")) + u'/'; };
        TrimmedValue([&] { return FormatCompareLabel(templates() + C(QStringLiteral("TotlFormatLabel"))); }, lt.Format, rt.Format);
        TrimmedValue([&] { return FormatCompareLabel(templates() + C(QStringLiteral("TotlFormatForNullLabel"))); }, lt.FormatForNull,
                     rt.FormatForNull);
        TrimmedValue([&] { return FormatCompareLabel(templates() + C(QStringLiteral("TotlFormatForNegLabel"))); }, lt.FormatForNeg,
                     rt.FormatForNeg);
    }
    // Must follow the left loop: only then is it settled which right items found no partner.
    for (int a = 0; a < nr; ++a) {
        if (used[size_t(a)]) continue;
        const TTotal& rt = *right.Totals.GetItem(a);
        header(rt, rk[size_t(a)].blankExpr ? a : -1);
        p_.AddDifference(exprCaption + Txt(TfCompareText::AbsentWord), QString(), CompareValueText(rt.Expr));
    }
}

// ---- toolbar buttons ----

void TTfComparer::Buttons(const TTfInfo& left, const TTfInfo& right)
{
    QHash<QString, int> leftById, rightById;
    leftById.reserve(left.ToolBar.Count());
    rightById.reserve(right.ToolBar.Count());
    // The trimmed button identifier is the key, while the header shows the hint; a changed hint
    // therefore appears as a difference within a pair, not as a missing button.
    for (int i = 0; i < left.ToolBar.Count(); ++i) AddFirst(leftById, left.ToolBar.GetItem(i)->ButtonID.trimmed(), i);
    for (int i = 0; i < right.ToolBar.Count(); ++i) AddFirst(rightById, right.ToolBar.GetItem(i)->ButtonID.trimmed(), i);
    const QString id = C(QStringLiteral("ToolIDLabel"));
    const auto lb = [&](int k) { return left.ToolBar.GetItem(k); };
    const auto rb = [&](int a) { return right.ToolBar.GetItem(a); };
    Keyed(
        left.ToolBar.Count(), right.ToolBar.Count(), [&](int a) { return leftById.contains(rb(a)->ButtonID.trimmed()); },
        [&](int k) { return rightById.value(lb(k)->ButtonID.trimmed(), -1); },
        [&](bool isLeft, int i) {
            const TTfToolItem* b = isLeft ? lb(i) : rb(i);
            p_.SetItemHeader([b] { return Fill(TfCompareText::ButtonHeader, b->Hint); });
        },
        [&](int a) { p_.AddDifference(id + Txt(TfCompareText::AbsentWord), QString(), rb(a)->ButtonID); },
        [&](int k) { p_.AddDifference(FormatCompareLabel(id), lb(k)->ButtonID, Absent()); },
        [&](int k, int a) { ButtonPair(*lb(k), *rb(a)); }, [&](int k, int a, int u) { Position(k, a, u); });
}

void TTfComparer::ButtonPair(const TTfToolItem& l, const TTfToolItem& r)
{
    Trimmed(L(QStringLiteral("ToolHintLabel")), l.Hint, r.Hint);
    Flags(L(QStringLiteral("ToolDisableChkBx")), l.NoShow, r.NoShow);
    if (CompareTextsDiffer(l.Action, r.Action)) {
        const QString label = L(QStringLiteral("BProcSheet"));
        // One side with several lines is enough to write both as a block, since a single
        // difference line cannot hold them. Two one-line actions go into an ordinary line,
        // trimmed.
        if (l.Action.contains(u'\n') || r.Action.contains(u'\n')) {
            const QString procedure = C(QStringLiteral("RadioButton2"));
            const auto side = [&](const QString& text) {
                if (Blank(text)) return Txt(CmpText::NoValue);
                // In a block, a one-line action gets the caption in front so that it is not
                // mistaken for a one-line program beside the full text of the other side.
                if (!text.contains(u'\n')) return procedure + u' ' + text;
                return text;
            };
            p_.AddBlock(label, side(l.Action), side(r.Action));
        } else {
            p_.AddDifference(label, CompareValueText(l.Action.trimmed()), CompareValueText(r.Action.trimmed()));
        }
    }
    Flags(L(QStringLiteral("LocalMenuChkBox")), l.InMenu, r.InMenu);
    // The hot key counts only for buttons that are in the menu on both sides. If just one is, the
    // menu line above already tells the change; if neither is, a differing stored key is not
    // reported.
    if (l.InMenu && r.InMenu && l.HotKey != r.HotKey)
        p_.AddDifference(L(QStringLiteral("HotKeyLabel")), CompareValueText(HotKeyText(l.HotKey)),
                         CompareValueText(HotKeyText(r.HotKey)));
}
