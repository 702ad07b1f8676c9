/*
 * Keeps lines with their object pointers in one vector while unsorted, and in two sorted runs,
 * items_ and pending_, while sorted. Adding to a sorted list mostly fills the short pending run,
 * and Settle merges it into items_. Code that reads or changes items_ by index settles first,
 * since an index means a place in the merged list. An unsorted list has nothing pending, because
 * SetSorted settles before it changes the flag. The text, delimited and file forms are built on
 * top of Add and the settled lines.
 */
#include "platform/base/string_list.h"

#include "platform/base/cp1251.h"
#include "platform/base/exception.h"
#include "platform/base/rtl_messages.h"
#include "platform/base/sysutils.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <iterator>

// Count includes pending lines, so callers settle first; only then does an index that passes here
// lie within items_.
void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(RtlMessage(RtlText::ListIndexError, QString::number(index)));
}

// The reference points into items_, so a later add, delete or merge can invalidate it.
const QString& TStringList::Strings(int index) const
{
    Settle();
    CheckIndex(index);
    return items_[index].text;
}

// Replaces the text and keeps the line's object. A sorted list refuses, as the new text could
// break the order the binary searches rely on.
void TStringList::Put(int index, const QString& s)
{
    Settle();
    if (sorted_) throw EStringListError(RtlMessage(RtlText::SortedListError));
    CheckIndex(index);
    items_[index].text = s;
}

void* TStringList::Objects(int index) const
{
    Settle();
    CheckIndex(index);
    return items_[index].object;
}

// Allowed on a sorted list too, since the order depends on the text alone.
void TStringList::PutObject(int index, void* object)
{
    Settle();
    CheckIndex(index);
    items_[index].object = object;
}

int TStringList::Add(const QString& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const QString& s, void* object)
{
    if (!sorted_) {
        const int index = Count();
        InsertItem(index, s, object);
        return index;
    }
    // The place in the whole list is the place in the settled lines plus the place among
    // the pending ones; an equal line is looked for in both.
    int inItems = 0, inPending = 0;
    const bool foundItems = FindIn(items_, s, inItems);
    const bool foundPending = FindIn(pending_, s, inPending);
    if ((foundItems || foundPending) && duplicates_ != dupAccept) {
        if (duplicates_ == dupError) throw EStringListError(RtlMessage(RtlText::DuplicateString));
        return inItems + inPending;
    }
    if (inItems == int(items_.size())) {
        // Past every settled line (lines added in order): straight to the end once the
        // pending run is merged.
        Settle();
        items_.push_back(Item{s, object});
        return Count() - 1;
    }
    pending_.insert(pending_.begin() + inPending, Item{s, object});
    // Up to 4096 settled lines the limit is 64, so the 65th pending line causes a merge; with
    // 10000 settled lines the limit is 100.
    const size_t limit = std::max<size_t>(64, size_t(std::sqrt(double(items_.size()))));
    if (pending_.size() > limit) Settle();
    return inItems + inPending;
}

// Const because reading methods call it: the lines and their order stay the same for the caller,
// and only the mutable storage is rearranged. Settled A, C, E with pending B, D become A, B, C, D,
// E.
void TStringList::Settle() const
{
    if (pending_.empty()) return;
    // A pending line goes before settled lines equal to it, as a line added to a sorted list
    // goes before its equals.
    // Each pending line finds its place by binary search, and the settled lines between two
    // places move as a block: few comparisons, however long the list.
    std::vector<Item> merged;
    merged.reserve(items_.size() + pending_.size());
    auto from = items_.begin();
    for (Item& item : pending_) {
        // The search starts at the previous place, not at the beginning, because the pending lines
        // are themselves in order.
        const auto place = std::lower_bound(from, items_.end(), item.text, [](const Item& a, const QString& b) {
            return AnsiCompareText(a.text, b) < 0;
        });
        std::move(from, place, std::back_inserter(merged));
        merged.push_back(std::move(item));
        from = place;
    }
    std::move(from, items_.end(), std::back_inserter(merged));
    items_ = std::move(merged);
    pending_.clear();
}

void TStringList::AddStrings(const TStringList& other)
{
    if (&other == this) {
        // Adding while iterating over the same vector would invalidate the loop's iterators, so a
        // list added to itself is read from a copy.
        const TStringList copy = other;
        AddStrings(copy);
        return;
    }
    // The loop below reads items_ only and would miss lines still pending in the other list.
    other.Settle();
    for (const Item& item : other.items_) AddObject(item.text, item.object);
}

// Takes over lines and object pointers only; this list keeps its own sorted flag, duplicates rule,
// delimiter and quote. The check for itself comes first because Clear would empty the source.
void TStringList::Assign(const TStringList& other)
{
    if (&other == this) return;
    Clear();
    AddStrings(other);
}

void TStringList::Insert(int index, const QString& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const QString& s, void* object)
{
    Settle();
    if (sorted_) throw EStringListError(RtlMessage(RtlText::SortedListError));
    // An index equal to Count is accepted and appends the line.
    if (index < 0 || index > Count())
        throw EStringListError(RtlMessage(RtlText::ListIndexError, QString::number(index)));
    InsertItem(index, s, object);
}

// Does no checks of its own: callers pass an index from 0 to Count on an unsorted list, where
// items_ holds every line.
void TStringList::InsertItem(int index, const QString& s, void* object)
{
    items_.insert(items_.begin() + index, Item{s, object});
}

void TStringList::Delete(int index)
{
    Settle();
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void TStringList::Clear()
{
    items_.clear();
    pending_.clear();
}

void TStringList::Exchange(int a, int b)
{
    Settle();
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[a], items_[b]);
}

int TStringList::IndexOf(const QString& s) const
{
    Settle();
    // Both branches give the first equal line when duplicates are accepted; the sorted one gets
    // there by binary search instead of a full scan.
    if (sorted_) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (AnsiCompareText(items_[i].text, s) == 0) return i;
    return -1;
}

int TStringList::IndexOfName(const QString& name) const
{
    Settle();
    for (int i = 0; i < Count(); ++i) {
        const QString& s = items_[i].text;
        const qsizetype eq = s.indexOf(u'=');
        // Only the part before the first '=' is compared. A line without '=' is skipped, so an
        // empty name matches "=x" but not "x".
        if (eq >= 0 && AnsiCompareText(s.left(eq), name) == 0) return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const void* object) const
{
    Settle();
    for (int i = 0; i < Count(); ++i)
        if (items_[i].object == object) return i;
    return -1;
}

bool TStringList::Find(const QString& s, int& index) const
{
    Settle();
    return FindIn(items_, s, index);
}

// An empty run gives false and index 0. The run must be in AnsiCompareText order.
bool TStringList::FindIn(const std::vector<Item>& run, const QString& s, int& index) const
{
    // With duplicates accepted the search runs on to the first equal line, so that a new one
    // goes in before its equals; otherwise it stops at the first equal line it meets.
    bool found = false;
    int low = 0, high = int(run.size()) - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = AnsiCompareText(run[mid].text, s);
        if (c < 0) low = mid + 1;
        else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                // Putting low above high ends the loop at once. For b in a, b, b, b, c the first
                // probe hits index 2 and stops there; with dupAccept the search goes on to the
                // left and ends at index 1.
                if (duplicates_ != dupAccept) low = mid;
            }
        }
    }
    index = low;
    return found;
}

// The sort is stable, so lines that differ only in case keep their relative order, and each object
// moves with its text.
void TStringList::Sort()
{
    Settle();
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return AnsiCompareText(a.text, b.text) < 0; });
}

// Turning sorting on orders the existing lines but removes no duplicates, as the rule is applied
// only when a line is added. Turning it off must settle first, because unsorted adds go straight
// to items_.
void TStringList::SetSorted(bool sorted)
{
    if (sorted == sorted_) return;
    Settle();
    if (sorted) Sort();
    sorted_ = sorted;
}

QString TStringList::Names(int index) const
{
    const QString& s = Strings(index);
    const qsizetype eq = s.indexOf(u'=');
    return eq < 0 ? QString() : s.left(eq);
}

// An absent name and a line with nothing after '=' both give an empty text; IndexOfName tells them
// apart.
QString TStringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& s = Strings(index);
    // The first '=' splits the line, so "a=b=c" has the name "a" and the value "b=c".
    const qsizetype eq = s.indexOf(u'=');
    return eq < 0 ? QString() : s.mid(eq + 1);
}

// Works on the first line with that name; further lines with the same name stay as they are.
void TStringList::SetValue(const QString& name, const QString& value)
{
    int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0) Delete(i);
        return;
    }
    if (i < 0) {
        Add(name + u'=' + value);
        return;
    }
    if (sorted_) {
        // The new line may sort elsewhere.
        Delete(i);
        // The old line is already gone here; otherwise "a=X" replacing "a=x" would count as its
        // duplicate, since the comparison ignores case.
        Add(name + u'=' + value);
        return;
    }
    // Writing to items_ directly is possible because IndexOfName has settled the list; the line's
    // object is kept.
    items_[i].text = name + u'=' + value;
}

QString TStringList::Text() const
{
    Settle();
    qsizetype size = 0;
    // The 2 is for the CR LF after each line, so the text is built in one allocation.
    for (const Item& item : items_) size += item.text.size() + 2;
    QString r;
    r.reserve(size);
    for (const Item& item : items_) {
        r += item.text;
        r += QLatin1StringView("\r\n");
    }
    return r;
}

// A break ends a line rather than starting one: "a\r\n" gives one line, "a\r\n\r\nb" gives "a", an
// empty line and "b". On a sorted list Add places the lines by order, not as they stand in the
// text.
void TStringList::SetText(const QString& text)
{
    Clear();
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n) {
        const qsizetype start = p;
        while (p < n && text[p] != u'\r' && text[p] != u'\n') ++p;
        Add(text.mid(start, p - start));
        if (p < n && text[p] == u'\r') ++p;
        if (p < n && text[p] == u'\n') ++p;
    }
}

QString TStringList::JoinDelimited(QChar delimiter, QChar quote) const
{
    Settle();
    // A single empty line is written as two quotes, since an empty result already stands for an
    // empty list.
    if (Count() == 1 && items_[0].text.isEmpty()) return QString(2, quote);
    QString r;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = items_[i].text;
        const bool quoted = std::any_of(s.begin(), s.end(), [&](QChar c) {
            return c.unicode() <= u' ' || c == quote || c == delimiter;
        });
        if (i > 0) r += delimiter;
        if (quoted) {
            r += quote;
            for (QChar c : s) {
                // The lines a b and c"d come out as "a b","c""d" with the comma and double quote.
                if (c == quote) r += quote;
                r += c;
            }
            r += quote;
        } else {
            r += s;
        }
    }
    return r;
}

void TStringList::SplitDelimited(const QString& text, QChar delimiter, QChar quote)
{
    Clear();
    const qsizetype n = text.size();
    auto isBlank = [&](qsizetype p) { return p < n && text[p].unicode() >= 1 && text[p].unicode() <= u' '; };
    qsizetype p = 0;
    while (isBlank(p)) ++p;
    while (p < n) {
        QString s;
        if (text[p] == quote) {
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    // A doubled quote is one quote character of the item; a single one closes it.
                    // An item whose quote is never closed runs to the end of the text.
                    if (p + 1 < n && text[p + 1] == quote) {
                        s += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && text[p].unicode() > u' ' && text[p] != delimiter) ++p;
            s = text.mid(start, p - start);
        }
        Add(s);
        while (isBlank(p)) ++p;
        // Blanks on both sides of a delimiter belong to it, so "a , b" gives two items, while
        // "a,,b" gives three with an empty one in the middle.
        if (p < n && text[p] == delimiter) {
            // A delimiter as the last character means one more empty item: "a," gives "a" and an
            // empty line, which is how JoinDelimited writes those two.
            if (p + 1 == n) Add(QString());
            do ++p;
            while (isBlank(p));
        }
    }
}

QString TStringList::CommaText() const { return JoinDelimited(u',', u'"'); }

void TStringList::SetCommaText(const QString& text) { SplitDelimited(text, u',', u'"'); }

QString TStringList::DelimitedText() const { return JoinDelimited(Delimiter, QuoteChar); }

void TStringList::SetDelimitedText(const QString& text) { SplitDelimited(text, Delimiter, QuoteChar); }

void TStringList::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    // Raised before SetText clears the list, so a file that cannot be opened leaves the lines as
    // they were.
    if (!file.open(QIODevice::ReadOnly)) throw EFOpenError(RtlMessage(RtlText::FileOpenError, fileName));
    const QByteArray bytes = file.readAll();
    SetText(FromCp1251(bytes));
}

void TStringList::SaveToFile(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) throw EFCreateError(RtlMessage(RtlText::FileCreateError, fileName));
    const QByteArray bytes = ToCp1251(Text());
    // Only commit puts the new contents in place of the target. After a short write it is not
    // reached, and QSaveFile drops the temporary file, leaving an existing file unchanged.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError(RtlMessage(RtlText::FileCreateError, fileName));
}
