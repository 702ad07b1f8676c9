/*
 * Moves a table to the first record whose search field begins with the typed text. The caller gets
 * its arguments from one of the two makers, sets PrefixField, which DeterminePrefixField can work
 * out, and then calls SearchPrefix. That tries the text, then the text with its last letter in the
 * other case, and failing both drops the last character and returns to the starting record.
 * SeekPrefix is the bare seek: no second try and no way back.
 */
#include "tableforms/prefix_search.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/form_locks.h"
#include "tableforms/tf_proc_messages.h"
#include "tableforms/tt_messages.h"
#include "tables/xtable.h"

#include <algorithm>

namespace {

QString FieldText(const TPrefixSearchArgs& args)
{
    return args.ByDisplayText ? args.PrefixField->DisplayText() : args.PrefixField->AsString();
}

// Past the end it gives the null character, so a record shorter than the text sorts before it in
// the walk.
QChar CharAt(const QString& s, int index) { return index >= 0 && index < s.size() ? s[index] : QChar(); }

// The fields of the order's index, in order.
QStringList OrderFields(TXTable& table, const TOrder& order)
{
    QString key;
    // The order's own index comes first, then the one its name finds in the table description, and
    // last the fields of the table's current index.
    if (order.OrderIndex) key = order.OrderIndex->Key;
    else if (const TTblIndex* index = table.TblInfo().Indexes.FindByName(order.IndexName)) key = index->Key;
    if (key.trimmed().isEmpty()) return table.IndexFields();
    QStringList fields;
    for (const QString& f : key.split(u';', Qt::SkipEmptyParts)) fields << f.trimmed();
    return fields;
}

// Restores the controls however the search ends.
class TControlsOff {
public:
    explicit TControlsOff(TXTable& table) : table_(table) { table_.DisableControls(); }
    ~TControlsOff() { table_.EnableControls(); }
    TControlsOff(const TControlsOff&) = delete;
    TControlsOff& operator=(const TControlsOff&) = delete;

private:
    TXTable& table_;
};

}  // namespace

// PrefixField stays unset here. Without it SearchPrefix returns at once, but SeekPrefix
// dereferences it, so it must be filled first.
TPrefixSearchArgs WindowPrefixArgs(TXTable& table, QObject* form)
{
    TPrefixSearchArgs args;
    args.Table = &table;
    args.OrderMustAllowPrefix = true;
    args.ByDisplayText = true;
    args.LockForm = form;
    args.CheckBrowse = true;
    return args;
}

TPrefixSearchArgs LookupPrefixArgs(TXTable& table)
{
    TPrefixSearchArgs args;
    args.Table = &table;
    return args;
}

TField* DeterminePrefixField(const TPrefixSearchArgs& args)
{
    TXTable& table = *args.Table;
    const TOrder* order = table.Orders().CurrentOrder;
    if (!order || (args.OrderMustAllowPrefix && !order->PrefixSearch)) return nullptr;
    const TRestrictInfo& r = table.RestrictInfo;
    int k = std::max(r.NumKeyVals, 0);
    // Index fields already fixed by the restriction are skipped: with CODE;NAME and one key value,
    // k is 1 and NAME is searched. With CheckPrefix the last value fixes only the beginning of its
    // field, so that field can still be searched: k is 0, CODE.
    if (k != 0 && r.CheckPrefix) --k;
    const QStringList fields = OrderFields(table, *order);
    if (k >= fields.size()) return nullptr;
    TField* field = table.FindField(fields[k]);
    return field && field->DataType() == ftString ? field : nullptr;
}

namespace {

bool Locked(const TPrefixSearchArgs& args)
{
    return args.LockForm && CheckFormLocked(args.LockForm, TfProcMsg::Text(TfProcMsg::ReasonSearch));
}

bool SeekUnlocked(const TPrefixSearchArgs& args, const QString& text, int n)
{
    TXTable& table = *args.Table;
    TField& prefix = *args.PrefixField;
    if (args.CheckBrowse) {
        table.CheckBrowseMode();
        // A record still being edited or inserted must not be left by a seek.
        if (table.State() != dsBrowse) return false;
    }
    const TRestrictInfo& r = table.RestrictInfo;
    int k = std::clamp(r.NumKeyVals, 0, TRestrictInfo::kMaxKeys);
    if (k > 0 && r.KeyFieldObj[k - 1] == &prefix && r.CheckPrefix) {
        --k;
        // The text within the restricting prefix: nothing to narrow.
        const int m = std::min<int>(n, int(r.KeyVal[k].size()));
        // With the restriction "AB", the text "AC" fails here without moving the cursor. "A"
        // already fits every record in view, so it succeeds if there is one. "ABC" agrees on two
        // characters and goes on to the seek.
        if (text.left(m) != r.KeyVal[k].left(m)) return false;
        if (m >= n) return !table.IsEmpty();
    }
    // From here assignments fill the search key, not the record. The restricted fields must be
    // filled as well, or the nearest record could lie outside the restriction.
    table.SetKey();
    for (int i = k - 1; i >= 0; --i) {
        try {
            if (r.KeyFieldObj[i]) r.KeyFieldObj[i]->SetAsString(r.KeyVal[i]);
        } catch (const Exception& e) {
            ErrorBox(TtMsg::Text(TtMsg::KeyRestrictionError), e.Message(), true);
            break;
        }
    }
    if (text.isEmpty()) prefix.Clear();
    else prefix.SetAsString(text);
    // Limits the comparison to the filled leading fields: one restricted field plus the prefix
    // field makes 2.
    table.KeyFieldCount = k + 1;
    table.GotoNearest();

    // The index's order and the plain order of the characters may disagree (case, collation):
    // the walk finds the first record that begins with the text, in one direction only.
    const QString want = text.left(n);
    int direction = 0;
    while (!table.Eof() && !table.Bof()) {
        const QString s = FieldText(args);
        if (s.left(n) == want) return true;
        // Text "ab" landing on "ac" steps back, since c is greater than b. If "aa" comes next the
        // walk fails, because a turn is not allowed; that is what keeps it from swinging between
        // two records.
        if (direction <= 0 && CharAt(s, n - 1) > CharAt(text, n - 1)) {
            direction = -1;
            table.Prior();
            continue;
        }
        if (direction >= 0) {
            // Going forward is worthwhile only while the characters before the last still agree; a
            // single character has none before it.
            if (n != 1 && s.left(n - 1) != text.left(n - 1)) return false;
            if (CharAt(s, n - 1) < CharAt(text, n - 1)) {
                direction = 1;
                table.Next();
                continue;
            }
        }
        return false;
    }
    return false;
}

}  // namespace

bool SeekPrefix(const TPrefixSearchArgs& args, const QString& text, int n)
{
    return !Locked(args) && SeekUnlocked(args, text, n);
}

TPrefixOutcome SearchPrefix(const TPrefixSearchArgs& args, const QString& text)
{
    TPrefixOutcome out;
    out.Text = text;
    out.Caret = int(text.size());
    if (!args.PrefixField) return out;
    const int n = int(text.size());
    // The current record already fits, so the cursor stays and Searched is not set.
    if (FieldText(args).left(n) == text) return out;
    out.Searched = true;
    TXTable& table = *args.Table;
    const TBookmark start = table.GetBookmark();
    {
        // Stays in force until the bookmark is restored, so the controls do not show the records
        // passed on the way.
        TControlsOff off(table);
        try {
            // A locked window says so once; the typed character is then dropped.
            const bool found = args.Seek ? args.Seek(text, n) : !Locked(args) && SeekUnlocked(args, text, n);
            if (found) {
                out.Found = true;
                return out;
            }
            const QChar last = text.isEmpty() ? QChar() : text.back();
            const QChar swapped = last.isUpper() ? last.toLower() : last.toUpper();
            // A digit or sign has no other case and gets no second try; "aB" is tried again as
            // "ab".
            if (!text.isEmpty() && swapped != last) {
                const QString other = text.left(n - 1) + swapped;
                // Only asks about the lock, so the user does not get the same message twice.
                if (!args.LockForm || !GetLockForms().IsLocked(args.LockForm)) {
                    if (args.Seek ? args.Seek(other, n) : SeekUnlocked(args, other, n)) {
                        out.Found = true;
                        out.Text = other;
                        out.Caret = n;
                        return out;
                    }
                }
            }
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        // Also reached after an exception: "abx" becomes "ab" with the caret at 2. The max keeps
        // an empty text from asking for -1 characters.
        out.Text = text.left(std::max(n - 1, 0));
        out.Caret = int(out.Text.size());
        try {
            if (table.BookmarkValid(start)) table.GotoBookmark(start);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    return out;
}
