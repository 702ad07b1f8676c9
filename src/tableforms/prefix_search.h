#pragma once
// The quick search of the table-form window and of the look-up window: the table moves to the
// first record whose prefix field begins with the typed text. The prefix field is the first
// field of the current sort order that the key restriction does not fix, and it must be a
// string field. The seek goes to the nearest key on the server and then corrects the
// position record by record, so that it holds whatever collation the database sorts by.
//
// Where the two windows differ, the parameters say so:
//   - the table-form window asks only orders that allow prefix search; the look-up window
//     asks every order;
//   - the table-form window refuses while its form is locked ("поиск записей закрыт") and
//     first brings the table to browse state; the look-up window does neither;
//   - the table-form window compares the field's display text, the look-up window its value
//     as text.
// Texts are compared by their UTF-16 code units, so "ё" orders after "я" here, where the old
// single-byte code page put it before "а"; the correction walk never changes direction.

#include <QString>

#include <functional>

class QObject;
class TField;
class TXTable;

struct TPrefixSearchArgs {
    TXTable* Table = nullptr;
    TField* PrefixField = nullptr;
    bool OrderMustAllowPrefix = false;
    bool ByDisplayText = false;
    // The window whose lock refuses the search, or null for no lock check and no browse
    // check.
    QObject* LockForm = nullptr;
    bool CheckBrowse = false;
    // A host's own seek for the first n characters of a text (a control that overrides its
    // record search); it then answers for the lock itself. Null: SeekPrefix.
    std::function<bool(const QString& text, int n)> Seek;
};

// The window's arguments and the look-up's.
TPrefixSearchArgs WindowPrefixArgs(TXTable& table, QObject* form);
TPrefixSearchArgs LookupPrefixArgs(TXTable& table);

// The prefix field for the table now, or null (no order, an order without prefix search
// where one is required, every field of the order fixed, or a field that is no string).
TField* DeterminePrefixField(const TPrefixSearchArgs& args);

// Moves to the first record whose prefix field begins with the first n characters of the
// text; true when it stands on one.
bool SeekPrefix(const TPrefixSearchArgs& args, const QString& text, int n);

// What a search made of the typed text.
struct TPrefixOutcome {
    bool Searched = false;  // the field did not already begin with the text
    bool Found = false;
    QString Text;           // what the edit is to show
    int Caret = 0;
};
// Runs the search for a changed text: with the text, then with its last letter in the other
// case, else with the last character dropped and the record it started on restored. Errors
// are shown and count as not found.
TPrefixOutcome SearchPrefix(const TPrefixSearchArgs& args, const QString& text);
