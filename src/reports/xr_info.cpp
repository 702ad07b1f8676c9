/*
 * Keeps a report template in memory and moves it to and from a store of nested parts and
 * collections of numbered properties. Reading and writing go through the same property tables,
 * which TReader and TWriter apply to a record by member type. The header is a tree whose leaves
 * each stand for an entry in one flat column list, while total items point at columns and columns
 * point back at them, so a deletion on either side has to undo the link on the other. The store
 * keeps those links as identifiers only, which is why loaded or copied total items have no columns
 * at first. NumberHeaderColumns must bring the column list into the tree's order before positions
 * in it mean anything to SpanIndex and CheckTotalSpans.
 */
#include "reports/xr_info.h"

#include "config/config_base.h"
#include "reports/rcanvas.h"
#include "formula/evaluate.h"
#include "reports/report_columns.h"
#include "reports/report_formulas.h"
#include "tables/tbl_info.h"
#include "reports/report_messages.h"

#include <algorithm>
#include <span>
#include <variant>

namespace {

// These names are keys of the stored format. A changed one would make Read miss what earlier saves
// wrote.
const QString kProperties = QStringLiteral("PROPERTIES");
const QString kParamsPart = QStringLiteral("REP_PARAMS");
const QString kHeaderPart = QStringLiteral("REP_HEADER");
const QString kGroupsPart = QStringLiteral("REP_GROUPS");
const QString kTotalLinesPart = QStringLiteral("REP_TOTALLINES");
const QString kXReportModule = QStringLiteral("..\\reports\\XReport");
constexpr int kColumnOfInnerItemLine = 459;

const QString kNewPageHeader = QStringLiteral("«НАЗВАНИЕ_ОТЧЕТА»,   страница «НОМЕР_СТР»/«НОМЕР_ФРАГМ»");
// The same line in the brackets that Read falls back to when a template has none stored.
const QString kOldPageHeader = QStringLiteral("<НАЗВАНИЕ_ОТЧЕТА>,   страница <НОМЕР_СТР>/<НОМЕР_ФРАГМ>");

// An open node of the store, closed when the scope ends.
class TNode {
public:
    // Takes over an already opened handle. Nodes declared later in a scope are destroyed first, so
    // inner nodes close before the part that holds them.
    TNode(TCustomConfigBase& s, int handle, bool part) : s_(s), h_(handle), part_(part) {}
    ~TNode()
    {
        // A negative handle means the node was not opened, so there is nothing to close.
        if (h_ < 0) return;
        if (part_) s_.ClosePart(h_);
        else s_.CloseCollection(h_);
    }
    // A copy would close the same handle a second time.
    TNode(const TNode&) = delete;
    TNode& operator=(const TNode&) = delete;
    int operator*() const { return h_; }
    explicit operator bool() const { return h_ >= 0; }

private:
    TCustomConfigBase& s_;
    int h_;
    bool part_;
};

// How a property is kept in the store. Small numbers are held in a byte in memory and stored
// as a word or a double word, each as its record has always stored it; a flag is stored as a
// boolean; lines as one text with a line break after each line.
enum class TStored { Text, Flag, Word, DWord, Lines };

// One property of a stored record: its number in the collection, its stored width and the
// member it fills. A record's list of properties is read and written by the same table, in
// the table's order.
template <class R>
struct TProp {
    // The number is part of the stored format. Changing it makes existing templates lose the value
    // without an error, since a missing property leaves the member as it was.
    int Id;
    TStored Width;
    // The alternatives let one table mix texts, bytes, numbers and line lists. Each needs a
    // matching overload in both TReader and TWriter.
    std::variant<QString R::*, quint8 R::*, qint32 R::*, QStringList R::*> Member;
};

// Reads a property into its member, leaving the member as it is when the property is missing.
struct TReader {
    TCustomConfigBase& s;
    int c;
    void Read(TStored, int n, QString& v) const
    {
        QString t;
        if (s.ReadString(c, n, t)) v = t;
    }
    void Read(TStored width, int n, quint8& v) const
    {
        // A flag comes back as exactly 0 or 1, whatever the stored boolean looks like.
        if (width == TStored::Flag) {
            bool t = false;
            if (s.ReadBool(c, n, t)) v = t ? 1 : 0;
            return;
        }
        qint32 t = 0;
        // Only the low byte is kept, so a stored 300 would come back as 44.
        if (s.ReadLong(c, n, t)) v = quint8(t);
    }
    void Read(TStored, int n, qint32& v) const { s.ReadLong(c, n, v); }
    void Read(TStored, int n, QStringList& v) const
    {
        QString t;
        if (!s.ReadString(c, n, t)) return;
        // The pairs are replaced before the single returns; the other way round each pair would
        // turn into two line breaks.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        // Drops just the one break that TWriter puts after the last line: "a\r\nb\r\n" becomes the
        // lines a and b, and blank lines before that break survive.
        if (t.endsWith(u'\n')) t.chop(1);
        // Splitting an empty text would give one empty line, so it is turned into an empty list
        // here.
        v = t.isEmpty() ? QStringList() : t.split(u'\n');
    }
    template <class R>
    void Props(std::span<const TProp<R>> props, R& rec) const
    {
        // The lambda is instantiated for each pointer type in the variant, so the member's C++
        // type picks the Read overload and the width only matters inside it.
        for (const TProp<R>& p : props) std::visit([&](auto member) { Read(p.Width, p.Id, rec.*member); }, p.Member);
    }
};

struct TWriter {
    TCustomConfigBase& s;
    int c;
    void Write(TStored, int n, const QString& v) const { s.WriteString(c, n, v); }
    void Write(TStored width, int n, qint32 v) const
    {
        // A word keeps the low 16 bits, so 70000 would be stored as 4464. A double word keeps the
        // bit pattern of a negative number.
        switch (width) {
        case TStored::Flag: s.WriteBool(c, n, v != 0); break;
        case TStored::Word: s.WriteWord(c, n, quint16(v)); break;
        default: s.WriteLong(c, n, quint32(v)); break;
        }
    }
    void Write(TStored width, int n, quint8 v) const { Write(width, n, qint32(v)); }
    void Write(TStored, int n, const QStringList& v) const
    {
        QString text;
        // The last line gets its break too, which the reader takes off again.
        for (const QString& line : v) text += line + QStringLiteral("\r\n");
        s.WriteString(c, n, text);
    }
    template <class R>
    void Props(std::span<const TProp<R>> props, const R& rec) const
    {
        for (const TProp<R>& p : props) std::visit([&](auto member) { Write(p.Width, p.Id, rec.*member); }, p.Member);
    }
};

using enum TStored;

// A leaf's column shares one collection with its header item, so these numbers must stay clear of
// those in kItemProps; here they start at 1000, there they end at 65.
constexpr TProp<TXRColumn> kColumnProps[] = {
    {1000, Text, &TXRColumn::Alias},
    {1010, Word, &TXRColumn::ValueType},
    {1045, Word, &TXRColumn::ValueSource},
    {1050, Text, &TXRColumn::FieldName},
    {1055, Text, &TXRColumn::Expression},
    {1080, Text, &TXRColumn::LookupFields},
    {1085, Text, &TXRColumn::LookupTable},
    {1090, Text, &TXRColumn::LookupKeyFields},
    {1095, Text, &TXRColumn::LookupResultField},
    {1060, Text, &TXRColumn::Format},
    {1065, Text, &TXRColumn::FormatZero},
    {1070, Text, &TXRColumn::FormatNegative},
    {1020, Word, &TXRColumn::Alignment},
    {1030, DWord, &TXRColumn::Width},
    {1031, Flag, &TXRColumn::Bold},
    {1032, Flag, &TXRColumn::Italic},
    {1033, Flag, &TXRColumn::Underline},
    {1040, DWord, &TXRColumn::Decimals},
    {1041, Flag, &TXRColumn::Round},
    {1056, Flag, &TXRColumn::TotalAtEnd},
    {1057, Word, &TXRColumn::SumKind},
    {1096, Flag, &TXRColumn::LineNumbers},
    {1097, Flag, &TXRColumn::LineNumbersPerTable},
    {1075, Word, &TXRColumn::Repeats},
};

constexpr TProp<TXRHeaderItem> kItemProps[] = {
    {10, Text, &TXRHeaderItem::Description},
    {20, Text, &TXRHeaderItem::CaptionText},
    {21, Text, &TXRHeaderItem::CaptionFormula},
    {30, Word, &TXRHeaderItem::CaptionAlign},
    {36, Text, &TXRHeaderItem::CrossQueryAlias},
    {37, Text, &TXRHeaderItem::CrossDatPath},
    {38, Text, &TXRHeaderItem::CrossKeyField},
    {35, Flag, &TXRHeaderItem::Vertical},
    {40, Flag, &TXRHeaderItem::NoDelete},
    {50, Flag, &TXRHeaderItem::Reserved},
    {55, Flag, &TXRHeaderItem::Hidden},
    {60, Flag, &TXRHeaderItem::AutoWrap},
    {65, Flag, &TXRHeaderItem::Fixed},
};

// The span is stored as the identifiers of its first and last header items. The column pointers
// and the item's Number are not stored.
constexpr TProp<TXRTotalItem> kTotalItemProps[] = {
    {1000, Text, &TXRTotalItem::Name},
    {1010, Text, &TXRTotalItem::FirstColumnId},
    {1015, Text, &TXRTotalItem::LastColumnId},
    {1025, Word, &TXRTotalItem::DataSource},
    {1030, Word, &TXRTotalItem::CalcKind},
    {1035, Text, &TXRTotalItem::Expression},
    {1042, DWord, &TXRTotalItem::Decimals},
    {1041, Flag, &TXRTotalItem::Round},
    {1040, Text, &TXRTotalItem::Format},
    {1045, Text, &TXRTotalItem::FormatZero},
    {1050, Text, &TXRTotalItem::FormatNegative},
    {1020, Word, &TXRTotalItem::Alignment},
    {1055, Flag, &TXRTotalItem::Bold},
    {1060, Flag, &TXRTotalItem::Italic},
    {1065, Flag, &TXRTotalItem::Underline},
    {1036, Word, &TXRTotalItem::ValueType},
};

constexpr TProp<TXRTotalLine> kTotalLineProps[] = {
    {10, Text, &TXRTotalLine::Name},
    {20, Flag, &TXRTotalLine::NoSeparators},
    {30, Word, &TXRTotalLine::LineKind},
    {40, Flag, &TXRTotalLine::NoFrame},
    {50, Flag, &TXRTotalLine::AllRecords},
    {55, Flag, &TXRTotalLine::OneRowTotals},
    {56, Flag, &TXRTotalLine::ZeroTotals},
    {60, Flag, &TXRTotalLine::TopLine},
    {65, Flag, &TXRTotalLine::BottomLine},
    {70, Flag, &TXRTotalLine::EmptyTotals},
    {75, Flag, &TXRTotalLine::EndTotals},
};

constexpr TProp<TXRGroup> kGroupProps[] = {
    {10, Text, &TXRGroup::Name},
    {20, Text, &TXRGroup::Expression},
    {25, Text, &TXRGroup::TotalsCondition},
    {30, Flag, &TXRGroup::NoDelete},
    {60, Flag, &TXRGroup::OneRowTotalsFont},
    {40, Flag, &TXRGroup::SeparateTable},
    {50, Flag, &TXRGroup::NewPage},
};

// The collection itself is named by the parameter's name in capitals, so the Name property is what
// preserves its spelling.
constexpr TProp<TXRParam> kParamProps[] = {
    {0, Text, &TXRParam::Name},
    {1, DWord, &TXRParam::Type},
    {2, Text, &TXRParam::Value},
    {3, Text, &TXRParam::Description},
    {4, Flag, &TXRParam::Visible},
};

// The template's own properties, before its chart's series columns (114).
constexpr TProp<TXRInfo> kReportProps[] = {
    {1, Text, &TXRInfo::Caption},
    {18, Text, &TXRInfo::TfAlias},
    {7, Word, &TXRInfo::Kind},
    {13, Text, &TXRInfo::TitleQueryAlias},
    {17, Text, &TXRInfo::TitleQueryDatPath},
    {100, Text, &TXRInfo::VersionFrom},
    {101, Text, &TXRInfo::VersionTo},
    {102, Text, &TXRInfo::History},
    {103, Text, &TXRInfo::Author},
    {104, Text, &TXRInfo::SavedAt},
    {105, Text, &TXRInfo::ChartCaption},
    {106, Text, &TXRInfo::ChartBottom},
    {107, Text, &TXRInfo::ChartLeft},
    {108, Text, &TXRInfo::ChartRight},
    {109, Text, &TXRInfo::ChartXColumn},
    {110, Text, &TXRInfo::ChartYColumn},
    {111, DWord, &TXRInfo::ChartXIndex},
    {112, DWord, &TXRInfo::ChartYIndex},
    {113, Lines, &TXRInfo::ChartSeries},
};

// An ordinary template's source, before its switches (8).
constexpr TProp<TXRInfo> kSourceProps[] = {
    {2, Word, &TXRInfo::SourceKind},
    {3, Text, &TXRInfo::TableAlias},
    {4, Text, &TXRInfo::SortFields},
    {5, Text, &TXRInfo::QueryAlias},
    {16, Text, &TXRInfo::QueryDatPath},
    {6, Text, &TXRInfo::RecordFilter},
    {15, Text, &TXRInfo::JoinCondition},
};

// An ordinary template's texts, after its switches and before its formula brackets (14).
constexpr TProp<TXRInfo> kTextProps[] = {
    {9, Lines, &TXRInfo::TitleText},
    {10, Lines, &TXRInfo::PageHeaderText},
    {11, Lines, &TXRInfo::PageFooterText},
    {12, Lines, &TXRInfo::FooterText},
};

// The entries of a part once each, in the store's order, with whether each carries a part.
std::vector<std::pair<QString, bool>> Entries(TCustomConfigBase& s, int part)
{
    std::vector<std::pair<QString, bool>> out;
    QString name;
    TConfigBaseFindRec rec;
    // The listing is finished before callers open or recurse into the entries, so no search is
    // under way while other nodes of the store are in use.
    for (bool more = s.FindFirst(part, name, rec); more; more = s.FindNext(part, name, rec))
        out.push_back({name, rec.hasPart});
    return out;
}

void ReadLevel(TCustomConfigBase& s, int part, TXRHeaderItem& owner)
{
    // Whatever the level held goes first, along with its columns and the total items over them, so
    // reading replaces the children instead of adding to them.
    if (owner.SubLevel) owner.SubLevel->Clear();
    else owner.SubLevel = std::make_unique<TXRHeaderLevel>(&owner, owner.ColumnsOf);
    for (const auto& [name, hasPart] : Entries(s, part)) {
        TXRHeaderItem* item = owner.SubLevel->Add();
        item->Id = name;
        // One name can carry both a collection, with the item's properties, and a part, with its
        // children.
        TNode coll(s, s.OpenCollection(part, name, false), false);
        if (coll) TReader{s, *coll}.Props<TXRHeaderItem>(kItemProps, *item);
        // Having a part is what makes an item a heading; without one it is a leaf and its column's
        // properties are in the same collection.
        if (hasPart) {
            TNode sub(s, s.OpenPart(part, name, false), true);
            if (sub) ReadLevel(s, *sub, *item);
        } else if (coll) {
            // Column() appends to the shared list at this first call, so the columns come out in
            // the order of the leaves. The result is dereferenced, so the level must have a column
            // list.
            TReader{s, *coll}.Props<TXRColumn>(kColumnProps, *item->Column());
        } else {
            // A leaf whose collection could not be opened still gets a column, with default
            // properties.
            item->Column();
        }
    }
}

void WriteItem(TCustomConfigBase& s, int part, TXRHeaderItem& item)
{
    // An emptied heading is turned back into a leaf in memory first, so that it is saved with a
    // column. Saving can therefore change the tree.
    if (!item.IsRoot() && item.SubLevel && item.SubLevel->Count() == 0) item.SubLevel.reset();
    if (!item.IsRoot()) {
        TNode coll(s, s.OpenCollection(part, item.Id, true), false);
        const TWriter w{s, *coll};
        w.Props<TXRHeaderItem>(kItemProps, item);
        if (!item.HasChildren()) w.Props<TXRColumn>(kColumnProps, *item.Column());
    }
    const QString name = item.IsRoot() ? kHeaderPart : item.Id;
    // Removing the old part first clears children deleted since the last save. It also matters for
    // an item that has become a leaf, because a part left behind would make ReadLevel take it for
    // a heading.
    s.DeletePart(part, name);
    // The root goes on even without children, so an empty header is stored as an empty part.
    if (!item.HasChildren() && !item.IsRoot()) return;
    TNode sub(s, s.OpenPart(part, name, true), true);
    for (int i = 0; item.SubLevel && i < item.SubLevel->Count(); ++i) WriteItem(s, *sub, *item.SubLevel->Items(i));
}

// The group becomes the owner of the new lines; it is null for the lines that belong to the report
// as a whole.
void ReadLines(TCustomConfigBase& s, int part, std::vector<std::unique_ptr<TXRTotalLine>>& lines, TXRGroup* group)
{
    for (const auto& [name, hasPart] : Entries(s, part)) {
        auto line = std::make_unique<TXRTotalLine>(group);
        line->Id = name;
        {
            TNode coll(s, s.OpenCollection(part, name, false), false);
            if (coll) TReader{s, *coll}.Props<TXRTotalLine>(kTotalLineProps, *line);
        }
        if (hasPart) {
            TNode sub(s, s.OpenPart(part, name, false), true);
            for (const auto& entry : Entries(s, *sub)) {
                TNode coll(s, s.OpenCollection(*sub, entry.first, false), false);
                if (!coll) continue;
                // Added without columns, the item is linked to nothing yet and just carries the
                // identifiers read below.
                TXRTotalItem* item = line->AddItem();
                item->Id = entry.first;
                TReader{s, *coll}.Props<TXRTotalItem>(kTotalItemProps, *item);
            }
        }
        lines.push_back(std::move(line));
    }
}

// Nothing stale is removed here. Write deletes the enclosing groups part or total lines part
// before it calls this.
void WriteLines(TCustomConfigBase& s, int part, const std::vector<std::unique_ptr<TXRTotalLine>>& lines)
{
    for (const auto& line : lines) {
        {
            TNode coll(s, s.OpenCollection(part, line->Id, true), false);
            TWriter{s, *coll}.Props<TXRTotalLine>(kTotalLineProps, *line);
        }
        TNode sub(s, s.OpenPart(part, line->Id, true), true);
        for (const auto& item : line->Items) {
            TNode coll(s, s.OpenCollection(*sub, item->Id, true), false);
            TWriter{s, *coll}.Props<TXRTotalItem>(kTotalItemProps, *item);
        }
    }
}

// The number after the prefix: digits right after it, a sign allowed, none counting 0.
qint64 NumberAfter(const QString& id, const QString& prefix)
{
    // With the prefix ITEM, "ITEM12" gives 12, "ITEM12B" also 12, "ITEM-3" gives -3 and "ITEMX"
    // gives 0.
    qsizetype i = prefix.size();
    bool negative = false;
    if (i < id.size() && (id[i] == u'+' || id[i] == u'-')) negative = id[i++] == u'-';
    qint64 n = 0;
    // Stopping once the number reaches 2^40 leaves ample room for one more digit, so a long run of
    // digits cannot overflow.
    for (; i < id.size() && id[i].isDigit() && n < (qint64(1) << 40); ++i) n = n * 10 + id[i].digitValue();
    return negative ? -n : n;
}

void CollectIds(const TXRHeaderItem& item, QStringList& ids)
{
    // The root is left out, as its identifier is the name of the header part and not one handed
    // out to an item.
    if (!item.IsRoot()) ids << item.Id;
    if (!item.SubLevel) return;
    for (int i = 0; i < item.SubLevel->Count(); ++i) CollectIds(*item.SubLevel->Items(i), ids);
}

TXRHeaderItem* FindIn(TXRHeaderItem* item, const QString& id)
{
    // The search is depth first and exact in case. Neither the root nor an item without an
    // identifier can match, so an empty id finds nothing.
    if (!item->IsRoot() && !item->Id.isEmpty() && item->Id == id) return item;
    if (!item->SubLevel) return nullptr;
    for (int i = 0; i < item->SubLevel->Count(); ++i)
        if (TXRHeaderItem* found = FindIn(item->SubLevel->Items(i), id)) return found;
    return nullptr;
}

void NumberLevel(TXRHeaderItem& item, TXRColumns& columns, int& counter)
{
    // A heading without children counts as a leaf from here on and gets a column.
    if (item.SubLevel && item.SubLevel->Count() == 0) item.SubLevel.reset();
    if (!item.SubLevel) {
        // Positions below the counter are already settled, and each leaf's column is moved to the
        // next one. Column() makes a missing column at the end of the list, from where it is moved
        // like the others.
        columns.Move(item.Column(), counter++);
        return;
    }
    // A heading must not keep a column of its own. Dropping it also deletes the total items that
    // start or end at it.
    item.DropColumn();
    for (int i = 0; i < item.SubLevel->Count(); ++i) NumberLevel(*item.SubLevel->Items(i), columns, counter);
}

}  // namespace

// Goes one past the largest number in use and does not fill gaps: ITEM1 and ITEM7 lead to ITEM8,
// and an empty list to ITEM1. Identifiers with another prefix are ignored, and the prefix must
// match in case.
QString NextPrefixedId(const QString& prefix, const QStringList& ids)
{
    qint64 largest = 0;
    for (const QString& id : ids)
        if (id.startsWith(prefix, Qt::CaseSensitive)) largest = std::max(largest, NumberAfter(id, prefix));
    return prefix + QString::number(largest + 1);
}

// --- parameters ---

TXRParam* TXRParams::Add()
{
    items_.push_back(std::make_unique<TXRParam>());
    return items_.back().get();
}

// Case is ignored, in line with Write, which names each parameter's collection in capitals.
TXRParam* TXRParams::Find(const QString& name) const
{
    for (const auto& p : items_)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

int TXRParams::IndexOf(const TXRParam* param) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == param) return int(i);
    return -1;
}

void TXRParams::Delete(TXRParam* param)
{
    const int i = IndexOf(param);
    if (i >= 0) items_.erase(items_.begin() + i);
}

void TXRParams::Assign(const TXRParams& other)
{
    // The list is emptied before copying, so the source has to be a different object.
    // TXRInfo::Assign makes sure of that for its own call.
    items_.clear();
    for (const auto& p : other.items_) *Add() = *p;
}

// --- total lines ---

void TXRTotalItem::AssignProps(const TXRTotalItem& s)
{
    // Copies the calculation and the look only; the item keeps its identifier, its number and the
    // columns it spans.
    Name = s.Name;
    DataSource = s.DataSource;
    CalcKind = s.CalcKind;
    Expression = s.Expression;
    ValueType = s.ValueType;
    Decimals = s.Decimals;
    Round = s.Round;
    Format = s.Format;
    FormatZero = s.FormatZero;
    FormatNegative = s.FormatNegative;
    Alignment = s.Alignment;
    Bold = s.Bold;
    Italic = s.Italic;
    Underline = s.Underline;
}

// The column pointers are copied as they are, without telling the columns. A caller has to link or
// clear them, as TXRTotalLine::Assign does, and also set Line itself.
void TXRTotalItem::Assign(const TXRTotalItem& s)
{
    AssignProps(s);
    Number = s.Number;
    FirstColumn = s.FirstColumn;
    LastColumn = s.LastColumn;
    FirstColumnId = s.FirstColumnId;
    LastColumnId = s.LastColumnId;
    Id = s.Id;
}

TXRTotalLine::~TXRTotalLine()
{
    // Columns hold plain pointers to the items over them. Without this, deleting such a column
    // later would follow pointers to freed items, so the columns must still exist when a line with
    // bound items goes.
    for (const auto& item : Items) {
        if (item->FirstColumn) item->FirstColumn->UnlinkTotal(item.get());
        if (item->LastColumn) item->LastColumn->UnlinkTotal(item.get());
    }
}

TXRTotalItem* TXRTotalLine::AddItem(TXRColumn* first, TXRColumn* last)
{
    auto item = std::make_unique<TXRTotalItem>();
    item->Line = this;
    item->Number = NextItemNumber++;
    if (first) {
        // Without a last column the item spans just the first. LinkTotal skips duplicates, so that
        // column still lists the item once.
        if (!last) last = first;
        item->FirstColumn = first;
        item->LastColumn = last;
        first->LinkTotal(item.get());
        last->LinkTotal(item.get());
        item->FirstColumnId = first->Item ? first->Item->Id : QString();
        item->LastColumnId = last->Item ? last->Item->Id : QString();
        // The item is named after the header item of its first column. Without columns all three
        // identifiers stay empty for the caller to fill in.
        item->Id = item->FirstColumnId;
        item->Alignment = first->Alignment;
    }
    Items.push_back(std::move(item));
    return Items.back().get();
}

void TXRTotalLine::DeleteItem(TXRTotalItem* item)
{
    auto it = std::find_if(Items.begin(), Items.end(), [&](const auto& p) { return p.get() == item; });
    if (it == Items.end()) return;
    // Unlinking comes before the erase, which frees the item. TXRColumns::Delete relies on this
    // when it removes the totals of a column.
    if (item->FirstColumn) item->FirstColumn->UnlinkTotal(item);
    if (item->LastColumn) item->LastColumn->UnlinkTotal(item);
    Items.erase(it);
}

QString TXRTotalLine::NewItemId() const
{
    QStringList ids;
    for (const auto& item : Items) ids << item->Id;
    return NextPrefixedId(QStringLiteral("TITEM"), ids);
}

void TXRTotalLine::SortItems(const TXRColumns& columns)
{
    // Items not bound to a column get position -1 and so come first; the stable sort keeps items
    // with equal positions in their present order.
    std::stable_sort(Items.begin(), Items.end(), [&](const auto& a, const auto& b) {
        return columns.IndexOf(a->FirstColumn) < columns.IndexOf(b->FirstColumn);
    });
}

void TXRTotalLine::Assign(const TXRTotalLine& s)
{
    // The counter is copied together with the items' numbers, so items added later continue after
    // them.
    NextItemNumber = s.NextItemNumber;
    Id = s.Id;
    Name = s.Name;
    NoSeparators = s.NoSeparators;
    NoFrame = s.NoFrame;
    AllRecords = s.AllRecords;
    TopLine = s.TopLine;
    BottomLine = s.BottomLine;
    OneRowTotals = s.OneRowTotals;
    EmptyTotals = s.EmptyTotals;
    EndTotals = s.EndTotals;
    ZeroTotals = s.ZeroTotals;
    LineKind = s.LineKind;
    while (!Items.empty()) DeleteItem(Items.back().get());
    for (const auto& item : s.Items) {
        // Built directly instead of through AddItem, which would give the copy a new number.
        auto copy = std::make_unique<TXRTotalItem>();
        copy->Assign(*item);
        copy->Line = this;
        // Copies stand over no columns until the engine binds them by their identifiers.
        copy->FirstColumn = copy->LastColumn = nullptr;
        Items.push_back(std::move(copy));
    }
}

// --- groups ---

TXRTotalLine* TXRGroup::AddLine()
{
    Lines.push_back(std::make_unique<TXRTotalLine>(this));
    return Lines.back().get();
}

QString TXRGroup::NewLineId() const
{
    QStringList ids;
    for (const auto& line : Lines) ids << line->Id;
    return NextPrefixedId(QStringLiteral("TLINE"), ids);
}

TXRTotalLine* TXRGroup::FindLine(const QString& id) const
{
    // The match is exact in case, and the first line with the identifier wins.
    for (const auto& line : Lines)
        if (line->Id == id) return line.get();
    return nullptr;
}

void TXRGroup::Assign(const TXRGroup& s)
{
    Id = s.Id;
    Name = s.Name;
    Expression = s.Expression;
    TotalsCondition = s.TotalsCondition;
    NoDelete = s.NoDelete;
    SeparateTable = s.SeparateTable;
    NewPage = s.NewPage;
    OneRowTotalsFont = s.OneRowTotalsFont;
    Lines.clear();
    // AddLine makes this group the owner of each copy; Assign does not carry the owner over.
    for (const auto& line : s.Lines) AddLine()->Assign(*line);
}

TXRGroup* TXRGroups::Add()
{
    items_.push_back(std::make_unique<TXRGroup>());
    return items_.back().get();
}

// The index is not clamped, so it has to lie between 0 and the present count.
TXRGroup* TXRGroups::Insert(int index)
{
    return items_.insert(items_.begin() + index, std::make_unique<TXRGroup>())->get();
}

int TXRGroups::IndexOf(const QString& id) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->Id == id) return int(i);
    return -1;
}

// --- columns ---

TXRColumn::~TXRColumn() = default;

void TXRColumn::Assign(const TXRColumn& s)
{
    // A source without a number leaves this column's own in place. Owner, Item and the linked
    // totals are not copied either, since they belong to the column's place in its list and tree.
    if (s.Number >= 0) Number = s.Number;
    Alias = s.Alias;
    Alignment = s.Alignment;
    Repeats = s.Repeats;
    ValueSource = s.ValueSource;
    FieldName = s.FieldName;
    Expression = s.Expression;
    LookupFields = s.LookupFields;
    LookupTable = s.LookupTable;
    LookupKeyFields = s.LookupKeyFields;
    LookupResultField = s.LookupResultField;
    ValueType = s.ValueType;
    Format = s.Format;
    FormatZero = s.FormatZero;
    FormatNegative = s.FormatNegative;
    Width = s.Width;
    Round = s.Round;
    Decimals = s.Decimals;
    TotalAtEnd = s.TotalAtEnd;
    SumKind = s.SumKind;
    Bold = s.Bold;
    Italic = s.Italic;
    Underline = s.Underline;
    LineNumbers = s.LineNumbers;
    LineNumbersPerTable = s.LineNumbersPerTable;
}

bool TXRColumn::IsHidden() const
{
    // One hidden heading anywhere above hides the column. A column without a header item counts as
    // shown.
    for (const TXRHeaderItem* i = Item; i; i = i->Parent())
        if (i->Hidden) return true;
    return false;
}

bool TXRColumn::IsFixed() const { return Item && Item->IsFixed(); }

TXRColumn* TXRColumn::NextVisible() const
{
    if (!Owner) return nullptr;
    // IndexOf gives -1 for a column that is not in the list. The start is then 0, and the i > 0
    // test ends the search instead of letting it begin at the first column.
    for (int i = Owner->IndexOf(this) + 1; i > 0 && i < Owner->Count(); ++i)
        if (!Owner->Items(i)->IsHidden()) return Owner->Items(i);
    return nullptr;
}

void TXRColumn::LinkTotal(TXRTotalItem* item)
{
    if (std::find(LinkedTotals.begin(), LinkedTotals.end(), item) == LinkedTotals.end()) LinkedTotals.push_back(item);
}

void TXRColumn::UnlinkTotal(TXRTotalItem* item)
{
    LinkedTotals.erase(std::remove(LinkedTotals.begin(), LinkedTotals.end(), item), LinkedTotals.end());
}

TXRColumn* TXRColumns::Add()
{
    items_.push_back(std::make_unique<TXRColumn>());
    items_.back()->Owner = this;
    return items_.back().get();
}

void TXRColumns::Delete(TXRColumn* column)
{
    const int index = IndexOf(column);
    if (index < 0) return;
    // The total items over the column go with it.
    const std::vector<TXRTotalItem*> linked = column->LinkedTotals;
    for (TXRTotalItem* item : linked)
        if (item->Line) item->Line->DeleteItem(item);
    // The header item drops its pointer before the column is freed.
    if (column->Item) column->Item->ForgetColumn(column);
    items_.erase(items_.begin() + index);
}

int TXRColumns::IndexOf(const TXRColumn* column) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == column) return int(i);
    return -1;
}

// The position is the index the column has afterwards: in a, b, c, d, moving a to 2 gives b, c, a,
// d. Positions outside the list are ignored, and the column object stays the same, so pointers to
// it remain valid.
void TXRColumns::Move(TXRColumn* column, int position)
{
    const int from = IndexOf(column);
    if (from < 0 || position < 0 || position >= Count() || from == position) return;
    auto owned = std::move(items_[size_t(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + position, std::move(owned));
}

// --- the header tree ---

TXRHeaderLevel::~TXRHeaderLevel()
{
    // Items go while the level is still whole, since their destructors give up their columns.
    items_.clear();
    // If the owner still holds this level, its pointer is released, so that the owner does not
    // delete the level a second time.
    if (Owner && Owner->SubLevel.get() == this) Owner->SubLevel.release();
}

TXRHeaderItem* TXRHeaderLevel::Add() { return Insert(Count()); }

TXRHeaderItem* TXRHeaderLevel::Insert(int position)
{
    auto item = std::make_unique<TXRHeaderItem>(this);
    TXRHeaderItem* raw = item.get();
    // A level without an owner holds the root, which gets its child level at once; other items get
    // one when a child is added. The position is clamped, so too large a value appends.
    if (!Owner) raw->SubLevel = std::make_unique<TXRHeaderLevel>(raw, ColumnsOf);
    items_.insert(items_.begin() + std::clamp(position, 0, Count()), std::move(item));
    return raw;
}

// Ownership passes to the caller, and the item's Level still points here until it is inserted
// elsewhere. An item not on this level gives null.
std::unique_ptr<TXRHeaderItem> TXRHeaderLevel::Take(TXRHeaderItem* item)
{
    const int index = IndexOf(item);
    if (index < 0) return nullptr;
    auto owned = std::move(items_[size_t(index)]);
    items_.erase(items_.begin() + index);
    return owned;
}

void TXRHeaderLevel::Delete(TXRHeaderItem* item) { Take(item).reset(); }

void TXRHeaderLevel::InsertOwned(int position, std::unique_ptr<TXRHeaderItem> item)
{
    if (!item) return;
    // Only Level is updated. HeaderOf and ColumnsOf stay as they were, here and throughout the
    // subtree, so the item should come from a tree with the same column list.
    item->Level = this;
    items_.insert(items_.begin() + std::clamp(position, 0, Count()), std::move(item));
}

int TXRHeaderLevel::IndexOf(const TXRHeaderItem* item) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return int(i);
    return -1;
}

// The header and the column list are taken from the level at construction, so a level's HeaderOf
// has to be set before items are added to it.
TXRHeaderItem::TXRHeaderItem(TXRHeaderLevel* level)
    : Level(level), HeaderOf(level ? level->HeaderOf : nullptr), ColumnsOf(level ? level->ColumnsOf : nullptr)
{
}

TXRHeaderItem::~TXRHeaderItem()
{
    SubLevel.reset();
    // With its Item cleared, the column no longer calls back into this half destroyed object when
    // TXRColumns::Delete removes it.
    if (column_) column_->Item = nullptr;
    DropColumn();
}

TXRHeaderItem* TXRHeaderItem::AddChild()
{
    if (!SubLevel) SubLevel = std::make_unique<TXRHeaderLevel>(this, ColumnsOf);
    // Passed on at each call, so that the child is created with the header and its column can be
    // numbered. The item's own column, if any, is left for NumberLevel to drop.
    SubLevel->HeaderOf = HeaderOf;
    return SubLevel->Add();
}

// Makes the leaf's column on first use and returns the same one afterwards. Callers must allow for
// null, which a heading without a column gives after reporting an error, and an item without a
// column list gives silently.
TXRColumn* TXRHeaderItem::Column()
{
    if (column_) return column_;
    if (HasChildren()) {
        InternalError(kXReportModule, kColumnOfInnerItemLine);
        return nullptr;
    }
    if (!ColumnsOf) return nullptr;
    column_ = ColumnsOf->Add();
    column_->Item = this;
    // Only items under a TXRHeader draw numbers; a column made for a template's tree keeps its
    // default, which TXRColumn::Assign skips when it is negative.
    if (HeaderOf) column_->Number = ColumnsOf->NextNumber++;
    return column_;
}

void TXRHeaderItem::DropColumn()
{
    if (!column_) return;
    TXRColumn* column = column_;
    // Cleared before the deletion, so that the item no longer refers to the column while it is
    // being removed. The total items linked to the column are deleted with it.
    column_ = nullptr;
    if (ColumnsOf) ColumnsOf->Delete(column);
}

TXRHeaderItem* TXRHeaderItem::FirstChild() const { return HasChildren() ? SubLevel->Items(0) : nullptr; }

TXRHeaderItem* TXRHeaderItem::NextSibling() const
{
    if (!Level) return nullptr;
    const int i = Level->IndexOf(this) + 1;
    // An item that its level does not know gives i = 0 and is refused, instead of being followed
    // by the level's first item.
    return i > 0 && i < Level->Count() ? Level->Items(i) : nullptr;
}

TXRHeaderItem* TXRHeaderItem::PrevSibling() const
{
    if (!Level) return nullptr;
    const int i = Level->IndexOf(this) - 1;
    return i >= 0 ? Level->Items(i) : nullptr;
}

TXRHeaderItem* TXRHeaderItem::InsertAfter()
{
    if (!Level) return nullptr;
    return Level->Insert(Level->IndexOf(this) + 1);
}

// An item contains itself, which MoveInto uses to refuse a move onto itself as well as into its
// own subtree.
bool TXRHeaderItem::Contains(const TXRHeaderItem* other) const
{
    for (const TXRHeaderItem* i = other; i; i = i->Parent())
        if (i == this) return true;
    return false;
}

bool TXRHeaderItem::MoveInto(TXRHeaderItem* target)
{
    // Moving an item below itself would cut the subtree off from the root in a closed loop. Moving
    // it to its present parent would only change its order, so that is refused too.
    if (!target || !Level || target == Parent() || Contains(target)) return false;
    TXRHeaderLevel* from = Level;
    TXRHeaderItem* oldParent = Parent();
    // The local pointer keeps this object alive between the two levels.
    std::unique_ptr<TXRHeaderItem> owned = from->Take(this);
    if (!target->SubLevel) target->SubLevel = std::make_unique<TXRHeaderLevel>(target, target->ColumnsOf);
    // A target that becomes inner gives up its column.
    target->DropColumn();
    // The level changes but HeaderOf and ColumnsOf do not, so the target has to share this item's
    // header and column list.
    Level = target->SubLevel.get();
    target->SubLevel->items_.push_back(std::move(owned));
    // A heading that has lost its last child becomes a leaf and gets a column at the next call of
    // Column(). The root keeps its empty level.
    if (oldParent && oldParent->SubLevel && oldParent->SubLevel->Count() == 0 && !oldParent->IsRoot())
        oldParent->SubLevel.reset();
    return true;
}

// Looks downwards only: a heading is visible if some child is, so one whose children are all
// hidden disappears as well. Hidden items further up are not considered, unlike in
// TXRColumn::IsHidden.
bool TXRHeaderItem::IsVisible() const
{
    if (Hidden) return false;
    if (!HasChildren()) return true;
    for (int i = 0; i < SubLevel->Count(); ++i)
        if (SubLevel->Items(i)->IsVisible()) return true;
    return false;
}

bool TXRHeaderItem::IsFixed() const
{
    // Being fixed is inherited from any heading above, but the root's own flag is not looked at.
    for (const TXRHeaderItem* i = this; i && !i->IsRoot(); i = i->Parent())
        if (i->Fixed) return true;
    return false;
}

void TXRHeaderItem::Assign(const TXRHeaderItem& s, bool all)
{
    if (Level) {
        HeaderOf = Level->HeaderOf;
        ColumnsOf = Level->ColumnsOf;
    }
    Fixed = s.Fixed;
    Id = s.Id;
    Description = s.Description;
    CaptionText = s.CaptionText;
    CaptionAlign = s.CaptionAlign;
    Vertical = s.Vertical;
    CaptionFormula = s.CaptionFormula;
    CrossQueryAlias = s.CrossQueryAlias;
    CrossDatPath = s.CrossDatPath;
    CrossKeyField = s.CrossKeyField;
    NoDelete = s.NoDelete;
    Reserved = s.Reserved;
    Hidden = s.Hidden;
    AutoWrap = s.AutoWrap;
    SubLevel.reset();
    // The old column goes before the copy; otherwise Column() below would return it with its
    // linked totals still in place.
    DropColumn();
    if (s.HasChildren()) {
        SubLevel = std::make_unique<TXRHeaderLevel>(this, ColumnsOf);
        SubLevel->HeaderOf = HeaderOf;
        for (int i = 0; i < s.SubLevel->Count(); ++i) {
            const TXRHeaderItem* child = s.SubLevel->Items(i);
            // Unless everything is asked for, children marked as generated are left out, at each
            // depth of the tree.
            if (!all && child->Generated) continue;
            SubLevel->Add()->Assign(*child, all);
        }
        // If all the children were left out, the item ends up as a leaf.
        if (SubLevel->Count() == 0) SubLevel.reset();
    }
    if (!SubLevel && s.column_) {
        if (TXRColumn* c = Column()) c->Assign(*s.column_);
    }
}

// --- the template ---

TXRInfo::TXRInfo()
    : PrtInfo(std::make_unique<TPrtInfo>()), Columns(std::make_unique<TXRColumns>()),
      HeaderLevel(std::make_unique<TXRHeaderLevel>(nullptr, Columns.get())), Groups(std::make_unique<TXRGroups>()),
      Params(std::make_unique<TXRParams>()), PageHeaderText{kNewPageHeader}
{
    TableInfo = std::make_unique<TTblInfo>();
    SourceQuery = std::make_unique<TRepQueryInfo>();
    TitleQuery = std::make_unique<TRepQueryInfo>();
    // HeaderLevel owns the root and Header only points to it. The level has no owner, so the root
    // comes with its child level ready.
    Header = HeaderLevel->Add();
    Header->Id = kHeaderPart;
}

TXRInfo::~TXRInfo()
{
    // Total items unlink themselves from columns, and header items delete theirs from the list, so
    // all of them have to go while Columns still exists.
    TotalLines.clear();
    Groups.reset();
    HeaderLevel.reset();
}

TXRTotalLine* TXRInfo::AddTotalLine()
{
    TotalLines.push_back(std::make_unique<TXRTotalLine>(nullptr));
    return TotalLines.back().get();
}

// Returns false when the template's part or its properties are missing, with Alias already
// changed. Properties that are not stored keep the values the object had before.
bool TXRInfo::Read(TCustomConfigBase& s, int parent, const QString& alias)
{
    Alias = alias;
    TNode part(s, s.OpenPart(parent, alias, false), true);
    if (!part) return false;
    {
        TNode coll(s, s.OpenCollection(*part, kProperties, false), false);
        if (!coll) return false;
        const TReader r{s, *coll};
        r.Props<TXRInfo>(kReportProps, *this);
        QString series;
        if (s.ReadString(*coll, 114, series)) {
            ChartSeriesColumns.clear();
            const QStringList pieces = series.split(u';');
            // Each number ends in a semicolon, so the last piece is dropped: "3;5;" splits into 3,
            // 5 and an empty piece and gives 3 and 5. A piece that is not a number counts as 0.
            for (int i = 0; i + 1 < pieces.size(); ++i) ChartSeriesColumns.push_back(pieces[i].trimmed().toInt());
        }
        {
            TNode params(s, s.OpenPart(*part, kParamsPart, false), true);
            if (params) {
                for (const auto& entry : Entries(s, *params)) {
                    TNode pc(s, s.OpenCollection(*params, entry.first, false), false);
                    if (!pc) continue;
                    TXRParam* p = Params->Add();
                    TReader{s, *pc}.Props<TXRParam>(kParamProps, *p);
                }
            }
        }
        if (Kind == 1) {
            r.Props<TXRInfo>(kSourceProps, *this);
            QString switches;
            if (s.ReadString(*coll, 8, switches)) {
                // The order must match the array in Write, because a switch is known only by its
                // place in the text. "11" turns on HasTitle and HasPageHeader and turns off the
                // other nine, as a short text counts as zeros.
                quint8* flags[] = {&HasTitle, &HasPageHeader, &HasPageFooter, &HasFooter, &TitleSeparated,
                                   &NoPageHeaderBeforeTitle, &PageHeaderFirstFragmentOnly, &PageFooterFirstFragmentOnly,
                                   &PageFooterAfterText, &NoPageFooterOnLastPage, &FooterSeparatePage};
                for (int i = 0; i < 11; ++i) *flags[i] = i < switches.size() && switches[i] == u'1' ? 1 : 0;
            }
            QString brackets;
            if (s.ReadString(*coll, 14, brackets)) {
                if (brackets.size() > 0) FormulaOpen = brackets[0];
                if (brackets.size() > 1) FormulaClose = brackets[1];
            } else {
                // A template from before the brackets were stored.
                FormulaOpen = u'<';
                FormulaClose = u'>';
                PageHeaderText.insert(0, kOldPageHeader);
            }
            // Read after the brackets, so that a stored page header text replaces the lines set up
            // so far; they remain only if none is stored.
            r.Props<TXRInfo>(kTextProps, *this);
        }
    }
    if (Kind == 1) {
        {
            TNode header(s, s.OpenPart(*part, kHeaderPart, false), true);
            // The old header is emptied even when the store has no header part, which leaves a
            // template without columns.
            if (Header->SubLevel) Header->SubLevel->Clear();
            if (header) ReadLevel(s, *header, *Header);
        }
        Groups->Clear();
        {
            TNode groups(s, s.OpenPart(*part, kGroupsPart, false), true);
            if (groups) {
                for (const auto& [name, hasPart] : Entries(s, *groups)) {
                    TXRGroup* g = Groups->Add();
                    g->Id = name;
                    {
                        TNode gc(s, s.OpenCollection(*groups, name, false), false);
                        if (gc) {
                            TReader{s, *gc}.Props<TXRGroup>(kGroupProps, *g);
                        }
                    }
                    if (hasPart) {
                        TNode gp(s, s.OpenPart(*groups, name, false), true);
                        if (gp) ReadLines(s, *gp, g->Lines, g);
                    }
                }
            }
        }
        // Without report-level total lines the list stays empty and reading goes on, so that
        // the print settings below are read and a later save keeps them.
        TotalLines.clear();
        TNode totals(s, s.OpenPart(*part, kTotalLinesPart, false), true);
        if (totals) ReadLines(s, *totals, TotalLines, nullptr);
    }
    // Missing print settings do not make the reading fail; defaults take their place.
    if (!PrtInfo->Read(s, *part)) PrtInfo = std::make_unique<TPrtInfo>();
    IsNew = 0;
    Local = 0;
    return true;
}

// Throws if the template's part cannot be opened. Properties are overwritten in place, while lists
// that may have shrunk are deleted and written anew.
void TXRInfo::Write(TCustomConfigBase& s, int parent)
{
    TNode part(s, s.OpenPart(parent, Alias, true), true);
    if (!part) throw Exception(QString::fromUtf16(ReportText::CannotSave) + QString::fromUtf16(ReportText::ForReportAlias) + Alias);
    {
        TNode coll(s, s.OpenCollection(*part, kProperties, true), false);
        const TWriter w{s, *coll};
        w.Props<TXRInfo>(kReportProps, *this);
        QString series;
        // One number is written for each series, whatever the length of the column list: three
        // series with columns 4 and 6 give "4;6;0;", and surplus columns are left out.
        for (int i = 0; i < ChartSeries.size(); ++i)
            series += QString::number(size_t(i) < ChartSeriesColumns.size() ? ChartSeriesColumns[size_t(i)] : 0) + u';';
        w.Write(Text, 114, series);
        // Without this, parameters removed since the last save would come back at the next Read.
        s.DeletePart(*part, kParamsPart);
        {
            TNode params(s, s.OpenPart(*part, kParamsPart, true), true);
            for (int i = 0; i < Params->Count(); ++i) {
                const TXRParam* p = Params->Items(i);
                TNode pc(s, s.OpenCollection(*params, p->Name.toUpper(), true), false);
                TWriter{s, *pc}.Props<TXRParam>(kParamProps, *p);
            }
        }
        if (Kind == 1) {
            w.Props<TXRInfo>(kSourceProps, *this);
            const quint8 flags[] = {HasTitle, HasPageHeader, HasPageFooter, HasFooter, TitleSeparated,
                                    NoPageHeaderBeforeTitle, PageHeaderFirstFragmentOnly, PageFooterFirstFragmentOnly,
                                    PageFooterAfterText, NoPageFooterOnLastPage, FooterSeparatePage};
            QString switches;
            for (quint8 f : flags) switches += f ? u'1' : u'0';
            w.Write(Text, 8, switches);
            w.Props<TXRInfo>(kTextProps, *this);
            // Storing the brackets also tells Read that this template is not one of the older
            // kind.
            w.Write(Text, 14, QString(FormulaOpen) + FormulaClose);
        }
    }
    if (Kind == 1) {
        WriteItem(s, *part, *Header);
        s.DeletePart(*part, kGroupsPart);
        {
            TNode groups(s, s.OpenPart(*part, kGroupsPart, true), true);
            for (int i = 0; i < Groups->Count(); ++i) {
                const TXRGroup* g = Groups->Items(i);
                {
                    TNode gc(s, s.OpenCollection(*groups, g->Id, true), false);
                    TWriter{s, *gc}.Props<TXRGroup>(kGroupProps, *g);
                }
                TNode gp(s, s.OpenPart(*groups, g->Id, true), true);
                WriteLines(s, *gp, g->Lines);
            }
        }
        s.DeletePart(*part, kTotalLinesPart);
        TNode totals(s, s.OpenPart(*part, kTotalLinesPart, true), true);
        WriteLines(s, *totals, TotalLines);
    }
    PrtInfo->Write(s, *part);
    // Reached only when nothing above has thrown, so after a failed save the template still counts
    // as it did before.
    IsNew = 0;
    Local = 0;
}

void TXRInfo::Assign(const TXRInfo& s)
{
    // Copying onto itself would clear the groups and lines before they could be read.
    if (&s == this) return;
    Alias = s.Alias;
    Caption = s.Caption;
    TfAlias = s.TfAlias;
    Kind = s.Kind;
    PrtInfo->Assign(*s.PrtInfo);
    SourceKind = s.SourceKind;
    RecordFilter = s.RecordFilter;
    JoinCondition = s.JoinCondition;
    TableAlias = s.TableAlias;
    SortFields = s.SortFields;
    QueryAlias = s.QueryAlias;
    QueryDatPath = s.QueryDatPath;
    // The totals go before the header, whose Assign deletes the columns they are linked to. The
    // new lines are added after it and carry identifiers only. TableInfo and the two query objects
    // are not copied.
    TotalLines.clear();
    Groups->Clear();
    Header->Assign(*s.Header);
    // Header->Assign removes the level when the source header is empty, but the root is meant to
    // have one.
    if (!Header->SubLevel) Header->SubLevel = std::make_unique<TXRHeaderLevel>(Header, Columns.get());
    for (int i = 0; i < s.Groups->Count(); ++i) Groups->Add()->Assign(*s.Groups->Items(i));
    for (const auto& line : s.TotalLines) AddTotalLine()->Assign(*line);
    Params->Assign(*s.Params);
    TitleQueryAlias = s.TitleQueryAlias;
    TitleQueryDatPath = s.TitleQueryDatPath;
    TitleText = s.TitleText;
    PageHeaderText = s.PageHeaderText;
    PageFooterText = s.PageFooterText;
    FooterText = s.FooterText;
    IsNew = s.IsNew;
    Local = s.Local;
    Item = s.Item;
    VersionFrom = s.VersionFrom;
    VersionTo = s.VersionTo;
    History = s.History;
    Author = s.Author;
    SavedAt = s.SavedAt;
    ChartCaption = s.ChartCaption;
    ChartBottom = s.ChartBottom;
    ChartLeft = s.ChartLeft;
    ChartRight = s.ChartRight;
    ChartXColumn = s.ChartXColumn;
    ChartXIndex = s.ChartXIndex;
    ChartYColumn = s.ChartYColumn;
    ChartYIndex = s.ChartYIndex;
    ChartSeries = s.ChartSeries;
    ChartSeriesColumns = s.ChartSeriesColumns;
    HasTitle = s.HasTitle;
    HasFooter = s.HasFooter;
    HasPageHeader = s.HasPageHeader;
    HasPageFooter = s.HasPageFooter;
    PageFooterAfterText = s.PageFooterAfterText;
    NoPageFooterOnLastPage = s.NoPageFooterOnLastPage;
    FooterSeparatePage = s.FooterSeparatePage;
    TitleSeparated = s.TitleSeparated;
    NoPageHeaderBeforeTitle = s.NoPageHeaderBeforeTitle;
    PageHeaderFirstFragmentOnly = s.PageHeaderFirstFragmentOnly;
    PageFooterFirstFragmentOnly = s.PageFooterFirstFragmentOnly;
    FormulaOpen = s.FormulaOpen;
    FormulaClose = s.FormulaClose;
}

QString TXRInfo::NewItemId() const
{
    QStringList ids;
    CollectIds(*Header, ids);
    return NextPrefixedId(QStringLiteral("ITEM"), ids);
}

QString TXRInfo::NewGroupId() const
{
    QStringList ids;
    for (int i = 0; i < Groups->Count(); ++i) ids << Groups->Items(i)->Id;
    return NextPrefixedId(QStringLiteral("GROUP"), ids);
}

void TXRInfo::NumberColumns() { NumberHeaderColumns(*Header, *Columns); }

void NumberHeaderColumns(TXRHeaderItem& root, TXRColumns& columns)
{
    int counter = 0;
    // Numbering starts with the root's children, so an empty root is not taken for a leaf and
    // given a column.
    if (!root.SubLevel) return;
    for (int i = 0; i < root.SubLevel->Count(); ++i) NumberLevel(*root.SubLevel->Items(i), columns, counter);
}

TXRHeaderItem* FindHeaderItem(TXRHeaderItem* root, const QString& id) { return root ? FindIn(root, id) : nullptr; }

// Any kind other than 1, 2 or 3 means the title. The reference is to the template's own list,
// which SetText changes in place.
QStringList& TXRInfo::GetText(int kind)
{
    switch (kind) {
    case 1: return FooterText;
    case 2: return PageHeaderText;
    case 3: return PageFooterText;
    default: return TitleText;
    }
}

void TXRInfo::SetText(int kind, const QStringList& lines, bool clearFirst)
{
    QStringList& text = GetText(kind);
    if (clearFirst) text.clear();
    text += lines;
}

// Finds the bracketed formula around the caret, moves the caret to its opening bracket and returns
// its length with both brackets. With < and >, caret 4 in "ab<cd>e" becomes 2 and the result is 4.
// When there is none the result is 0 and the caret stays.
int TXRInfo::FindFormulaAt(const QString& text, int& caret) const
{
    if (text.isEmpty() || caret < 0 || caret > text.size()) return 0;
    int start = -1;
    // A caret behind the last character is taken as standing on it. Meeting a closing bracket
    // first, even right at the caret, means the caret is not inside a formula.
    for (int i = std::min<int>(caret, int(text.size()) - 1); i >= 0; --i) {
        if (text[i] == FormulaClose) return 0;
        if (text[i] == FormulaOpen) {
            start = i;
            break;
        }
    }
    if (start < 0) return 0;
    for (int i = start + 1; i < text.size(); ++i) {
        // Another opening bracket before the closing one means the first was never closed.
        if (text[i] == FormulaOpen) return 0;
        if (text[i] == FormulaClose) {
            caret = start;
            return i - start + 1;
        }
    }
    return 0;
}

TXRGroup* TXRInfo::FindGroup(const QString& id) const
{
    // Case is ignored here, whereas TXRGroups::IndexOf compares exactly.
    for (int i = 0; i < Groups->Count(); ++i)
        if (Groups->Items(i)->Id.compare(id, Qt::CaseInsensitive) == 0) return Groups->Items(i);
    return nullptr;
}

TXRHeaderItem* TXRInfo::FindItem(const QString& id) const { return FindIn(Header, id); }

TXRColumn* TXRInfo::FindColumn(const QString& alias) const
{
    const QString a = alias.trimmed();
    // Columns may have no alias, so an empty name must not match the first of those.
    if (a.isEmpty()) return nullptr;
    for (int i = 0; i < Columns->Count(); ++i)
        if (Columns->Items(i)->Alias == a) return Columns->Items(i);
    return nullptr;
}

QHash<QString, int> TXRInfo::SpanIndex() const
{
    // Collected once, so that each leaf does not have to search the column list for its position.
    QHash<const TXRColumn*, int> positions;
    positions.reserve(Columns->Count());
    for (int i = 0; i < Columns->Count(); ++i) positions.insert(Columns->Items(i), i);
    QHash<QString, int> index;
    std::vector<const TXRHeaderItem*> stack{Header};
    // Depth first in the tree's order, so that the first item of a code is kept.
    while (!stack.empty()) {
        const TXRHeaderItem* item = stack.back();
        stack.pop_back();
        // Headings get a mark instead of a position, and a leaf without a column gets -1.
        // ColumnIfAny is used because looking must not create columns.
        if (!item->IsRoot() && !item->Id.isEmpty() && !index.contains(item->Id))
            index.insert(item->Id, item->HasChildren() ? kSpanHeading : positions.value(item->ColumnIfAny(), -1));
        if (item->SubLevel)
            for (int i = item->SubLevel->Count() - 1; i >= 0; --i) stack.push_back(item->SubLevel->Items(i));
    }
    return index;
}

int TXRInfo::CheckTotalSpans(TXRTotalLine& line, bool* crossing) const
{
    // Builds the index for this one call. A caller with several lines can build it once and use
    // the other overload, as long as the header does not change.
    return CheckTotalSpans(line, SpanIndex(), crossing);
}

// Puts the items in column order and empties those whose span cannot stand. Spans 0-1, 4-5, 2-3
// end up as 0-1, 2-3, 4-5. Items are emptied, not removed, so the count returned is that of the
// line. The crossing flag is only ever set, so the caller has to start it at false.
int TXRInfo::CheckTotalSpans(TXRTotalLine& line, const QHash<QString, int>& index, bool* crossing) const
{
    auto& items = line.Items;
    const int count = int(items.size());
    auto empty = [](TXRTotalItem& item) {
        item.FirstColumnId.clear();
        item.LastColumnId.clear();
        item.FirstColumn = item.LastColumn = nullptr;
    };
    // Before each position: the next free column and the first column of the span kept last
    // (-1 when none), so that a move towards the start goes on from there without a restart.
    std::vector<int> nextBefore(size_t(count) + 1, 0), keptBefore(size_t(count) + 1, -1);
    // Each item's span looked up once and moved with it; an item whose codes the header lacks
    // (or that was emptied) is passed over.
    struct TAt {
        int From = 0, To = 0;
        bool Known = false;
    };
    std::vector<TAt> at(static_cast<size_t>(count), TAt{});
    for (int i = 0; i < count; ++i) {
        const auto first = index.constFind(items[size_t(i)]->FirstColumnId);
        const auto last = index.constFind(items[size_t(i)]->LastColumnId);
        // Both ends have to be in the header; with one missing, the item is passed over with its
        // codes left as they are.
        if (first != index.constEnd() && last != index.constEnd()) at[size_t(i)] = {*first, *last, true};
    }
    int next = 0, kept = -1;
    for (int i = 0; i < count;) {
        nextBefore[size_t(i)] = next;
        keptBefore[size_t(i)] = kept;
        TAt& span = at[size_t(i)];
        if (!span.Known) {
            ++i;
            continue;
        }
        const int from = span.From;
        const int to = span.To;
        // A span must start and end at leaves with a column and must not run backwards. Such an
        // item is emptied without being reported as crossing.
        if (from == kSpanHeading || to == kSpanHeading || from < 0 || to < from) {
            empty(*items[size_t(i)]);
            span.Known = false;
        } else if (from >= next) {
            // The next span may start right behind this one. Its first column is remembered to
            // tell a later span that lies wholly before it from one that overlaps it.
            next = to + 1;
            kept = from;
        } else if (i > 0 && to < kept) {
            // Wholly before the span kept last: one place towards the start.
            std::swap(items[size_t(i) - 1], items[size_t(i)]);
            std::swap(at[size_t(i) - 1], at[size_t(i)]);
            --i;
            // The state from before the new position is restored, so the moved item is judged
            // again against its new predecessors. In the example, 2-3 steps past 4-5, next goes
            // back from 6 to 2, and the span then fits.
            next = nextBefore[size_t(i)];
            kept = keptBefore[size_t(i)];
            continue;
        } else {
            // The spans cross: no order of the items puts them in column order.
            empty(*items[size_t(i)]);
            // Marked as unknown, the emptied item is skipped if a later move brings the loop past
            // it again. With 0-2 followed by 2-4, the second span ends here, since column 2 is
            // already taken.
            span.Known = false;
            if (crossing) *crossing = true;
        }
        ++i;
    }
    return count;
}
