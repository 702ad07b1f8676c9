#pragma once
// The lengths that text fields of the package keep in every table that holds them: the four
// built-in length settings and the administrator's own ("L_" + table + "." + field mask), how
// a field alias matches a mask, and the check of the table dictionary against them, which
// corrects, opens or leaves each wrong description and ends with a protocol of all it found.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TTblInfo;
class TTblItem;
class TTblMan;

// One built-in length setting, always the first four entries of the sub-page, in this order.
struct TLengthBuiltIn {
    const char16_t* Key;
    const char16_t* Mask;
    int Min;
    int Max;  // 0: no upper bound
    const char16_t* Rule;  // the refusal of a length outside [Min, Max]
};
inline constexpr int kLengthBuiltIns = 4;
const TLengthBuiltIn& LengthBuiltIn(int index);
// The entry texts of the four: key "=" caption Tab default.
QStringList LengthBuiltInEntries();
// The refusal of `length` for the entry at `position` (a user entry past the four): empty
// when it is allowed.
QString LengthRefusal(int position, int length);

// The field mask and the table alias of a key; true for a user-defined key ("L_..."). A key of
// neither kind gives an empty mask.
bool ParseLengthKey(const QString& key, QString& mask, QString& table);
// "L_" + TABLE + "." + MASK (without a table "L_" + MASK), trimmed and upper case.
QString LengthKeyText(const QString& mask, const QString& table);
// The size of XAR_OBOZ in the description of the value table (its default when the dictionary
// has none).
int LengthKeyLimit();

// Whether the alias matches the mask: a mask with "*", "?" or "#" matches by its letters
// before the first of them; "?" fixes the alias's length at the position of the last "?", "#"
// asks for digits from that first position on. Any other mask is a plain alias.
bool LengthMaskHasWildcards(const QString& mask);
bool LengthMaskMatches(const QString& mask, const QString& alias);

struct TLengthRule {
    QString Table;  // empty: every table
    QString Mask;
    int Length = 0;
};

struct TLengthFix {
    QString Field;
    int OldSize = 0;
    int NewSize = 0;
    bool ByPattern = false;  // matched by a mask with wildcards
};

// The text fields of the description that the rules give another size, set to that size:
// the rules of this table first, then those for every table; a field takes the first rule
// that matches it.
std::vector<TLengthFix> ApplyLengthRules(TTblInfo& info, const std::vector<TLengthRule>& rules);

enum class TLengthOutcome { Fixed, Opened, Left, Unreadable, Unchecked };

struct TLengthTable {
    QString Alias;
    QString Title;
    std::vector<TLengthFix> Fixes;
    TLengthOutcome Outcome = TLengthOutcome::Left;
    QString Error;
};

struct TLengthCheckResult {
    std::vector<TLengthTable> Tables;  // the wrong and the unreadable ones, in dictionary order
    int Checked = 0;
    bool Stopped = false;
};

// What the check asks of its caller.
struct TLengthCheckActions {
    // The answer for a wrong table: 0 correct it, 1 open its editor, 2 leave it, -1 stop.
    // The prompt is the table's line with its first wrong fields. None: leave every table.
    std::function<int(const QString& prompt)> Choose;
    // Shows the percentage checked (in steps of 5); false when the user stops.
    std::function<bool(int percent)> Progress;
    // Opens the description editor on the table (the computed sizes are not saved).
    std::function<void(TTblItem& item)> Edit;
    // A description that does not read: told, and the check goes on.
    std::function<void(const QString& alias, const QString& error)> Unreadable;
};

// Each description of the dictionary read once and set against the rules; a correction is
// stamped with the network user and the time and saved.
TLengthCheckResult CheckTableLengths(TTblMan& man, const std::vector<TLengthRule>& rules,
                                     const TLengthCheckActions& actions);
// The protocol's lines: every wrong table with its fields, old and new sizes and what was done.
QStringList LengthCheckProtocol(const TLengthCheckResult& result);
