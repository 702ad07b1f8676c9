#pragma once
// The selection-and-sorting text of a printed form's table: up to five comparisons of a
// field with a constant or a formula joined by AND or OR and up to four sort fields, kept as
// "¦"-separated items, or a condition typed by hand after ";". Read into rows and written
// back; `BuildSelectSql` is what turns the text into a statement.

#include "common/mvalue.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A field the condition may name: its alias in the table description and its value type.
struct TSelField {
    QString Alias;
    int Type = vtString;
};
using TSelFieldList = QList<TSelField>;

// One comparison. A row with no field is an empty slot (a field gone from the table).
struct TSelRow {
    enum TMode { mConstant, mFormula, mKept };
    QString Join = QStringLiteral("AND");
    QString Field;
    QString Sign;
    TMode Mode = mConstant;
    TMValue Value;    // the constant, of the field's type
    QString Formula;  // the formula's text, without "<{" and "}>"
    QString KeptText; // a stored value of no known literal form, written back as it stood
    bool Complete() const { return !Field.isEmpty() && !Sign.isEmpty(); }
};

class TSelCondition {
public:
    static constexpr int kRows = 5;
    static constexpr int kSortFields = 4;

    bool Manual = false;
    QString ManualText;
    TSelRow Rows[kRows];
    QStringList Sort;  // at most four aliases

    // Reads a stored text against the fields; what cannot be taken goes to `warnings` as the
    // user is told it, and the reading goes on.
    static TSelCondition Read(const QString& text, const TSelFieldList& fields, QStringList* warnings);
    // The stored text: ";" + the typed text, or "¦" + the complete rows from the first and
    // the sort fields. Raises when a text value holds "¦".
    QString Text() const;
    // What the dialog's text box shows: the constructor form with blanks for the separators
    // and ", " between the sort names (the typed text as it is).
    QString DisplayText() const;
    // The literal a constant is written as: quoted text, a number, a quoted ISO date, True
    // or False.
    static QString ValueLiteral(const TMValue& value);

private:
    QString Body(const QString& separator, const QString& sortSeparator) const;
};

inline constexpr char16_t kSelBar[] = u"\u00A6";
// "Значение не может содержать символ '¦'" when the text holds the separator.
void CheckSelValueText(const QString& text);

// A date literal as stored texts write it: in apostrophes or not, after DATE or not, by day
// first (dd.mm.yyyy) or year first (yyyy-mm-dd, yyyymmdd).
bool ReadDateLiteral(const QString& literal, QDate& day);

// The key values of a table form's condition: "¦" then name, "¦", formula for each pair.
using TKeyFormulas = QList<QPair<QString, QString>>;
TKeyFormulas ReadKeyFormulas(const QString& text);
QString KeyFormulasText(const TKeyFormulas& pairs);
