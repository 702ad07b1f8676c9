/*
 * Compares two table-form descriptions and writes their differences as a numbered protocol, with
 * many codes spelled out as the designer's captions. BuildTfCompareProtocol runs a TTfComparer
 * over both sides; CompareTfDescriptions wraps that with the wait cursor and shows the result,
 * together with import details gathered from the right-hand description. AcceptComparedTfInfo is
 * the separate writing step and stores a compared description under the current alias. The
 * comparer keeps captions and labels it has looked up, so the names passed to it are expected to
 * be string literals. Value texts such as alignments come from the shipped captions, whichever
 * captions the comparer was given.
 */
#include "tableforms/tf_compare.h"

#include "common/compare_protocol.h"
#include "config/store_environment.h"
#include "platform/base/prompts.h"
#include "tableforms/tf_compare_items.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_messages.h"
#include "tables/tbl_codes.h"

#include <string>

namespace {

// The texts are static: they are used in place, not copied.
QString Txt(const char16_t* text)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(text), qsizetype(std::char_traits<char16_t>::length(text)));
}

QString Unknown() { return Txt(TfCompareText::Unknown); }

// A caption of the designer's radio group item, "???" outside the group.
QString RadioItem(const char* group, int index, int count)
{
    // Guards the caption lookup against codes outside the group: "TreeMode" with index 1 of 3 asks
    // for "Tf.TreeMode.1", while index 3 or -1 gives the unknown text.
    if (index < 0 || index >= count) return Unknown();
    return TTblEditCaptions::Shipped().Caption(QStringLiteral("Tf.") + QLatin1String(group) + u'.' +
                                               QString::number(index));
}

QString ShippedCaption(const char* name)
{
    return TTblEditCaptions::Shipped().Caption(QStringLiteral("Tf.") + QLatin1String(name));
}

// Serves two tables with different matching: for a modifier the code is a bit tested with &, for a
// key it is the exact low byte. Modifier names end in a plus sign so they can simply be put in
// front of the key.
struct TKeyName {
    int code;
    const char16_t* name;
};

// The names of the modifiers and of the keys that are not letters or digits, as menus show
// them.
const TKeyName kModifierNames[] = {{0x2000, u"Shift+"}, {0x4000, u"Ctrl+"}, {0x8000, u"Alt+"}};
const TKeyName kKeyNames[] = {
    {0x08, u"BkSp"},  {0x09, u"Tab"},   {0x0D, u"Enter"}, {0x1B, u"Esc"},   {0x20, u"Space"}, {0x21, u"PgUp"},
    {0x22, u"PgDn"},  {0x23, u"End"},   {0x24, u"Home"},  {0x25, u"Left"},  {0x26, u"Up"},    {0x27, u"Right"},
    {0x28, u"Down"},  {0x2D, u"Ins"},   {0x2E, u"Del"},   {0x70, u"F1"},    {0x71, u"F2"},    {0x72, u"F3"},
    {0x73, u"F4"},    {0x74, u"F5"},    {0x75, u"F6"},    {0x76, u"F7"},    {0x77, u"F8"},    {0x78, u"F9"},
    {0x79, u"F10"},   {0x7A, u"F11"},   {0x7B, u"F12"},
};

// Tells a code block from a one-line entry in an event's text; Events picks its layout by it.
bool HasLineFeed(const QString& text) { return text.contains(u'\n'); }

}  // namespace

// ---- value texts ----

QString CalcTypeText(int type)
{
    // The table has no count: an entry with a null name ends it, and a type not found before that
    // gives the unknown text.
    for (const TTblCodeName* n = kFieldKindNames; n->name; ++n)
        if (n->code == type) return Txt(n->name);
    return Unknown();
}

QString TitleAlignText(int align)
{
    // These codes are not those of ColumnAlignText: here 1 is right, there 1 is left, because the
    // column codes start with a default and shift the others.
    switch (align) {
    case 0: return ShippedCaption("ColTitleAlignLeftRbtn");
    case 1: return ShippedCaption("ColTitleAlignRightRbtn");
    case 2: return ShippedCaption("ColTitleAlignCenterRbtn");
    default: return Unknown();
    }
}

QString ColumnAlignText(int align)
{
    switch (align) {
    case 0: return ShippedCaption("ColAlignDefault");
    case 1: return ShippedCaption("ColTitleAlignLeftRbtn");
    case 2: return ShippedCaption("ColTitleAlignRightRbtn");
    case 3: return ShippedCaption("ColTitleAlignCenterRbtn");
    default: return Unknown();
    }
}

QString TreeModeText(int mode) { return RadioItem("TreeMode", mode, 3); }
QString GroupingModeText(int mode) { return RadioItem("GrouppingMode", mode, 2); }
// Looks at bit 0 alone, so flags 3 and 1 give the same text; Tree reports bit 1 as a flag of its
// own.
QString FilterModeText(int flags) { return RadioItem("FilterMode", flags & 1, 2); }

QString HotKeyText(int hotKey)
{
    // No hot key gives an empty text, not the unknown one. Otherwise the modifiers come first in
    // table order: 0x4071 has the 0x4000 bit and low byte 0x71, giving "Ctrl+F2", and 0x6041 gives
    // "Shift+Ctrl+A".
    if (hotKey == 0) return {};
    QString text;
    for (const TKeyName& m : kModifierNames)
        if (hotKey & m.code) text += Txt(m.name);
    const int key = hotKey & 0xFF;
    // Only capitals and digits stand for themselves. Lower-case letters must stay out of this
    // test, since 0x70 to 0x7B are the function keys here but 'p' to '{' as characters.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return text + QChar(key);
    for (const TKeyName& k : kKeyNames)
        if (k.code == key) return text + Txt(k.name);
    // A key without a name still stays distinguishable by its hexadecimal code: 0xBA becomes
    // "$BA".
    return text + u'$' + QString::number(key, 16).toUpper();
}

// ---- the comparer ----

QString TTfComparer::C(const QString& name) const
{
    // The lookup gets the address of the name's characters, not the QString. A QStringLiteral
    // keeps its characters in static memory, so that address stays valid and stable; a name put
    // together at run time would not guarantee this.
    auto it = captions_.constFind(name.constData());
    if (it == captions_.constEnd()) it = captions_.insert(name.constData(), c_.Caption(QStringLiteral("Tf.") + name));
    return it.value();
}

const QString& TTfComparer::Label(const QString& name) const
{
    // Formats a caption once and returns a reference to the stored entry, not a copy. Use it
    // before asking for another label, as a later insert may move the entries.
    auto it = labels_.constFind(name.constData());
    if (it == labels_.constEnd()) it = labels_.insert(name.constData(), FormatCompareLabel(C(name)));
    return it.value();
}
// Goes past the cache on purpose: the cache is keyed by name alone and could not tell the captions
// of two sources apart.
QString TTfComparer::C(const QString& name, int source) const { return c_.Caption(QStringLiteral("Tf.") + name, source); }

void TTfComparer::Position(int k, int a, int u)
{
    // A negative u switches the check off. Otherwise a shift of exactly u is not reported: k = 3,
    // a = 2, u = 1 stays silent because 2 + 1 is 3, while k = 3, a = 1, u = 1 is written as 3
    // against 1.
    if (u >= 0 && a != k && a + u != k) p_.AddDifference(Txt(TfCompareText::Position), QString::number(k), QString::number(a));
}

void TTfComparer::Run(const TTfInfo& left, const TTfInfo& right, const QString& leftFile, const QString& rightFile)
{
    // The header comes first, then the sections in the order of their numbers. Each comparison
    // writes into the section begun just before it, so the two calls must stay paired.
    p_.WriteHeader(Txt(TfCompareText::OneObject), Txt(TfCompareText::TwoObjects), {left.TfAlias, left.Title, leftFile},
                   {right.TfAlias, right.Title, rightFile});
    p_.BeginSection(1, C(QStringLiteral("TfSheet")));
    General(left, right);
    p_.BeginSection(2, C(QStringLiteral("ColumnSheet")));
    // The test around the comparison is there for the empty line: without it, equal counts would
    // still leave a gap before the columns.
    if (left.FixedCols != right.FixedCols) {
        p_.CompareNumbers(L(QStringLiteral("ColFixedGrBox")), left.FixedCols, right.FixedCols);
        p_.Add(QString());
    }
    Columns(left, right);
    p_.BeginSection(3, C(QStringLiteral("OrderSheet")));
    Orders(left, right);
    p_.BeginSection(4, C(QStringLiteral("CondSheet")));
    Conds(left, right);
    p_.BeginSection(5, C(QStringLiteral("TotlSheet")));
    Totals(left, right);
    p_.BeginSection(6, C(QStringLiteral("TfSpecSheet")));
    Buttons(left, right);
    p_.BeginSection(7, C(QStringLiteral("TfTreeSheet")));
    Tree(left, right);
    p_.BeginSection(8, C(QStringLiteral("GroupBox6")));
    Events(left, right);
    p_.EndSection();
    p_.Add(QString());
}

void TTfComparer::General(const TTfInfo& l, const TTfInfo& r)
{
    Trimmed(L(QStringLiteral("TblAliasLabel")), l.TblAlias, r.TblAlias);
    Trimmed(L(QStringLiteral("TfTitleLabel")), l.Title, r.Title);
    p_.CompareFlags(L(QStringLiteral("CanLookup")), l.CanLookup, r.CanLookup);
    TrimmedValue(L(QStringLiteral("lbCLDDateField")), l.Calendar.DateField, r.Calendar.DateField);
    // The key slots are compared by index and numbered from 0, so the same key stored in another
    // slot counts as a difference.
    for (int n = 0; n < TRestrictInfo::kMaxKeys; ++n) {
        const QString number = QString::number(n) + QStringLiteral(": ");
        ExactValue(Txt(TfCompareText::KeyField) + number, l.Restrict.KeyField[n], r.Restrict.KeyField[n]);
        ExactValue(Txt(TfCompareText::KeyValue) + number, l.Restrict.KeyVal[n], r.Restrict.KeyVal[n]);
    }
    p_.CompareFlags(L(QStringLiteral("Label1")), l.Restrict.CheckPrefix, r.Restrict.CheckPrefix);
    p_.CompareFlags(L(QStringLiteral("HideKeyColumns")), l.Restrict.HideKeyColumns, r.Restrict.HideKeyColumns);
    ExactValue(L(QStringLiteral("ScrFormBtn")), l.ScrForm, r.ScrForm);
    ExactValue(L(QStringLiteral("PrtFormBtn")), l.PrtForms, r.PrtForms);
    ExactValue(L(QStringLiteral("RepFormBtn")), l.RepTemplates, r.RepTemplates);
    ExactValue(L(QStringLiteral("HelpIDLabel")), l.HelpID, r.HelpID);
    TrimmedValue(L(QStringLiteral("Label4")), l.VerBeg, r.VerBeg);
    TrimmedValue(L(QStringLiteral("Label6")), l.VerEnd, r.VerEnd);
    TrimmedBlock(L(QStringLiteral("Label8")), l.Opis, r.Opis);
}

void TTfComparer::Tree(const TTfInfo& l, const TTfInfo& r)
{
    // Different modes end the section after one entry: the remaining fields carry other captions
    // in each mode (CodeField is L13 in mode 2, L7 otherwise), so comparing them would mislead.
    if (l.TreeMode != r.TreeMode) {
        p_.AddDifference(L(QStringLiteral("TreeMode")), TreeModeText(l.TreeMode), TreeModeText(r.TreeMode));
        return;
    }
    // From here on both sides have the same mode and it is not 0, which is why testing the left
    // side alone is enough below.
    if (l.TreeMode == 0) return;
    ExactValue(L(QStringLiteral("L2")), l.AllGroupsTitle, r.AllGroupsTitle);
    ExactValue(L(QStringLiteral("L3")), l.ByGroupsTitle, r.ByGroupsTitle);
    if (l.StartGroup != r.StartGroup) {
        // A negative number is the complement of the group sorted by code.
        const qint32 lg = l.StartGroup < 0 ? ~l.StartGroup : l.StartGroup;
        const qint32 rg = r.StartGroup < 0 ? ~r.StartGroup : r.StartGroup;
        p_.CompareNumbers(L(QStringLiteral("L4")), lg, rg);
        // The sign carries the sort type, apart from the group number: -3 on the left and 2 on the
        // right both mean group 2, so only the sort type is reported. The complement also lets
        // group 0 be sorted by code, as -1.
        const int ls = l.StartGroup < 0 ? 0 : 1;
        const int rs = r.StartGroup < 0 ? 0 : 1;
        if (ls != rs) p_.AddDifference(L(QStringLiteral("SortType")), RadioItem("SortType", ls, 2), RadioItem("SortType", rs, 2));
    }
    if (l.GroupByRestrict != r.GroupByRestrict)
        p_.AddDifference(L(QStringLiteral("GrouppingMode")), GroupingModeText(l.GroupByRestrict),
                         GroupingModeText(r.GroupByRestrict));
    ExactValue(L(QStringLiteral("L18")), l.TopGroupCode, r.TopGroupCode);
    ExactValue(L(QStringLiteral("L1")), l.ExtCondition, r.ExtCondition);
    if (l.TreeMode == 2) {
        ExactValue(L(QStringLiteral("Label3")), l.GroupTableCodeField, r.GroupTableCodeField);
        ExactValue(L(QStringLiteral("L15")), l.GroupTable, r.GroupTable);
        ExactValue(L(QStringLiteral("L13")), l.CodeField, r.CodeField);
        ExactValue(L(QStringLiteral("L17")), l.GroupField, r.GroupField);
        ExactValue(L(QStringLiteral("L16")), l.GroupNameField, r.GroupNameField);
        ExactValue(L(QStringLiteral("lbKindAlias")), l.GroupKindField, r.GroupKindField);
        // The captions speak of disabling while the fields hold the permission, so both sides are
        // negated to match the caption.
        p_.CompareFlags(L(QStringLiteral("DisableAddEdit")), !l.GroupsEditable, !r.GroupsEditable);
        p_.CompareFlags(L(QStringLiteral("DisableMove")), !l.GroupsMovable, !r.GroupsMovable);
        // Compares bit 0, not the whole value; flags 1 and 3 would otherwise give an entry with
        // the same text on both sides. Their difference shows up in the next comparison, as bit 1.
        if ((l.GroupFilterFlags & 1) != (r.GroupFilterFlags & 1))
            p_.AddDifference(L(QStringLiteral("FilterMode")), FilterModeText(l.GroupFilterFlags),
                             FilterModeText(r.GroupFilterFlags));
        p_.CompareFlags(FormatCompareLabel(C(QStringLiteral("FilterMode")) + u'/' + C(QStringLiteral("CanSetupSelection"))),
                        (l.GroupFilterFlags & 2) != 0, (r.GroupFilterFlags & 2) != 0);
    } else {
        ExactValue(L(QStringLiteral("L7")), l.CodeField, r.CodeField);
        ExactValue(L(QStringLiteral("L8")), l.GroupField, r.GroupField);
        ExactValue(L(QStringLiteral("L10")), l.GroupNameField, r.GroupNameField);
        ExactValue(L(QStringLiteral("L9")), l.GroupFlagField, r.GroupFlagField);
        ExactValue(L(QStringLiteral("L11")), l.FullPathField, r.FullPathField);
        ExactValue(L(QStringLiteral("L5")), l.MsgFirstPart, r.MsgFirstPart);
        ExactValue(L(QStringLiteral("L6")), l.MsgSecondPart, r.MsgSecondPart);
    }
}

void TTfComparer::Events(const TTfInfo& l, const TTfInfo& r)
{
    const QString alias = C(QStringLiteral("RadioButton5"));
    // Prepares one side of a block: an empty text becomes the no-value text, a single line gets
    // the alias caption in front, and a text of several lines stays as it is.
    const auto side = [&](const QString& text) {
        if (text.trimmed().isEmpty()) return Txt(CmpText::NoValue);
        if (!HasLineFeed(text)) return alias + u' ' + text;
        return text;
    };
    for (int n = 0; n < kTfEventCount; ++n) {
        const QString& lt = l.EventProcs[size_t(n)];
        const QString& rt = r.EventProcs[size_t(n)];
        if (!CompareTextsDiffer(lt, rt)) continue;
        p_.SetItemHeader(FormatCompareLabel(Txt(kTfEventNameTexts[n])));
        // One side with several lines is enough for the block layout, where both texts stand in
        // full with a rule between them. The lines go out through plain Add, so the item header is
        // written explicitly first.
        if (HasLineFeed(lt) || HasLineFeed(rt)) {
            p_.WriteItemHeader();
            p_.Add(side(lt));
            p_.Add(Txt(CmpText::BlockRule));
            p_.Add(side(rt));
        } else {
            p_.AddDifference(FormatCompareLabel(alias), CompareValueText(lt.trimmed()), CompareValueText(rt.trimmed()));
        }
    }
}

// ---- the public face ----

void BuildTfCompareProtocol(const TTfInfo& left, const TTfInfo& right, const QString& leftFile,
                            const QString& rightFile, const TTblEditCaptions& captions, TCompareProtocol& protocol)
{
    // A new comparer for each protocol keeps cached captions from being carried over to a run with
    // another caption set.
    TTfComparer(captions, protocol).Run(left, right, leftFile, rightFile);
}

void CompareTfDescriptions(const TTfInfo& left, const TTfInfo& right, const QString& leftFile,
                           const QString& rightFile, int& runMode)
{
    // The protocol is built completely before anything is shown. If building fails, the cursor is
    // set back to the arrow and the exception goes on to the caller, so no partial protocol
    // appears.
    Prompts& prompts = GetPrompts();
    prompts.SetScreenCursor(crHourGlass);
    TCompareProtocol protocol;
    try {
        BuildTfCompareProtocol(left, right, leftFile, rightFile, TTblEditCaptions::Shipped(), protocol);
    } catch (...) {
        prompts.SetScreenCursor(crArrow);
        throw;
    }
    prompts.SetScreenCursor(crArrow);
    // The import concerns the right-hand description: its texts are the ones listed in the
    // details.
    TCompareImport import;
    import.Right = [] { RequireAdministratorRight(); };
    import.Details = TfImportDetails(right);
    ShowCompareProtocol(protocol, Txt(TfCompareText::ProtocolFile), runMode, &import);
}

QString TfImportDetails(const TTfInfo& info)
{
    QStringList parts;
    const auto add = [&](const QString& where, const QString& text) {
        // Blank texts leave no entry, so an empty parts list later means there was nothing to
        // show.
        if (text.trimmed().isEmpty()) return;
        parts << where + u'\n' + text.trimmed();
    };
    for (int n = 0; n < kTfEventCount; ++n)
        add(Txt(TfCompareText::DetailEvent).arg(Txt(kTfEventNameTexts[n])), info.EventProcs[size_t(n)]);
    for (int i = 0; i < info.ToolBar.Count(); ++i) {
        const TTfToolItem* b = info.ToolBar.GetItem(i);
        // Passing both values in one arg call matters: a percent sign followed by a digit in the
        // hint is then not taken for a place marker.
        add(Txt(TfCompareText::DetailButton).arg(b->Hint, b->ButtonID), b->Action);
    }
    const TTblEditCaptions& c = TTblEditCaptions::Shipped();
    const auto cap = [&](const char* name, int source = 0) {
        return c.Caption(QStringLiteral("Tf.") + QLatin1String(name), source);
    };
    for (int i = 0; i < info.Columns.Count(); ++i) {
        const TTfColumn* col = info.Columns.GetItem(i);
        const auto where = [&](const QString& what) { return Txt(TfCompareText::DetailColumn).arg(col->ColName, what); };
        add(where(cap("CalcFieldGrBx").trimmed()), col->Formula);
        add(where(cap("ColVerifyExprGrBox")), col->VerifyExpr);
        // Link expressions of a column without a link are left out, even if texts are still stored
        // there.
        if (col->LinkType != 0) {
            const int s = col->LinkSource;
            // Source 2 has captions of its own; for other sources the number is passed on to
            // select the variant of the tab caption.
            add(where(s == 2 ? cap("QParamsEditBitBtn") : cap("TabSheet3", s)), col->RestrictExpr);
            add(where(s == 2 ? cap("MacroParamsBitBtn") : cap("TabSheet4", s)), col->FilterExpr);
            add(where(cap("TabSheet5")), col->CaptionExpr);
        }
    }
    for (int i = 0; i < info.Conds.Count(); ++i) {
        const TCondItem& cond = info.Conds.GetItem(i);
        if (!cond.HasLookup) continue;
        const auto where = [&](const QString& what) { return Txt(TfCompareText::DetailCond).arg(cond.Name, what); };
        add(where(cap("TabSheet1")), cond.LookupRestrict);
        add(where(cap("TabSheet2")), cond.LookupFilter);
        add(where(cap("TabSheet6")), cond.LookupCaption);
    }
    // Follows Tree, which also ignores the extra condition when there is no tree.
    if (info.TreeMode != 0) add(Txt(TfCompareText::DetailTree).arg(cap("L1")), info.ExtCondition);
    if (parts.isEmpty()) return Txt(TfCompareText::ImportNothing).arg(info.TfAlias);
    // The alias is filled in before the collected texts are appended, so place markers inside an
    // expression stay untouched.
    return Txt(TfCompareText::ImportIntro).arg(info.TfAlias) + QStringLiteral("\n\n") + parts.join(QStringLiteral("\n\n"));
}

void AcceptComparedTfInfo(TTfMan& man, const TTfInfo& compared, const QString& currentAlias)
{
    // The right is checked before anything else, so a refusal by exception leaves the store
    // unchanged.
    RequireAdministratorRight();
    TTfInfo info;
    // Works on a copy, and Assign must come first: the compared description may bear another
    // alias, and the lines below set the target. A found item supplies its own alias and is
    // overwritten; otherwise currentAlias names a new description.
    info.Assign(compared);
    info.Item = man.FindItem(currentAlias);
    info.TfAlias = info.Item ? info.Item->TfAlias : currentAlias;
    info.IsNew = info.Item == nullptr;
    man.SaveInfo(info);
}
