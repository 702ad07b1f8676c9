#pragma once
// The field value checks' own exception and the services of the layers above that the checks
// and the reference-book look-up reach: the table forms register them at start-up.

#include "platform/base/exception.h"

#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class Variant;

class TDataSet;
class TField;
class TTblField;
class TTblInfo;
class TXTable;
struct TRestrictParam;

// A failed check that its table turns into a dialog: 0 the value is not in the reference
// book, 1 the value is already in the table, 2 the failure was already told. It carries a
// guarded reference to its table: a table freed meanwhile takes no dialog.
class EXTableInternal : public Exception {
public:
    EXTableInternal(quint8 code, bool wasEmpty, TField& field, TXTable& table);

    quint8 Code;
    TField* Field;
    QVariant SavedValue;  // what the field was receiving: the dialog stores it again
    QString ValueText;
    bool WasEmpty;
    bool Accepted = false;
    // The table, or null when it was freed.
    TXTable* Table() const;

private:
    std::weak_ptr<TXTable*> table_;
};

// A field whose value may be chosen from a table form's book and is not checked, but whose
// group holds a field that takes its value from that book: the group takes the book's row
// when the value typed is found there.
bool FillsItsGroupWhenTyped(const TTblInfo& info, const TTblField& desc);
// Whether setting a stored field's value runs its check (a reference-book look-up, a unique
// value, a check formula, NOT NULL, a list of values or a range).
bool ChecksValueWhenSet(const TTblField& desc);

// What the dialog of a failed check tells: the value missing from the reference book, the
// value already in the table; empty for a failure already told.
QString CheckErrorText(const EXTableInternal& error);

// Hands an EXTableInternal to its table's dialog; true when `e` was one (shown or not).
// The application's exception display and every catching caller go through it.
bool HandleTableCheckException(const std::exception& e);

// The selection values of the condition editor: a text in and out, and where its edit
// control stands on the screen (the calendar is placed under it).
struct TSelVals {
    QString Text;
    QRect EditRect;
};

// What the table layer needs of the table forms and of the users' rights.
struct TRefBookServices {
    // A reference table form: its table alias and the first key field of its key restriction;
    // false when no such form is described.
    std::function<bool(const QString& formAlias, QString& tableAlias, QString& firstKeyField)> FindForm;
    // The look-up window on the reference table (opened with the parameters' restriction),
    // first standing on the row whose field `startField` holds `startValue` when both are
    // given and such a row is there; true when a row was chosen, the reference table then
    // stands on it.
    std::function<bool(TXTable& owner, TXTable& refTable, const TRestrictParam* param,
                       const QString& formAlias, const QString& startField, const Variant* startValue)>
        Lookup;
    // The user's access to a table form: below 6 and without the read-only bit 4 the user
    // may add rows. Unregistered, nobody may.
    std::function<int(const QString& formAlias)> MenuAccess;
    // The list of allowed values of a field (the dataset field, and the text of a condition's
    // value when one is chosen for a condition); true when a line was chosen (into `text`
    // when given, else into the field).
    std::function<bool(TTblField& desc, TField* field, QString* text)> ValueList;
    // The screen rectangle of the current cell of the table's form, for placing the calendar.
    std::function<QRect(TXTable& table)> CurrentCellRect;
    // A document of the document registers by its type, number and partner code, with the
    // look-up's option word; true when it exists. Unregistered, none does.
    std::function<bool(int docType, qint64 number, int partner, int options)> FindDocument;
    // The rows of the query form that a field's reference check reads (the query loaded
    // with the field's restriction and filter formulas computed against `table`), open;
    // null when the query is missing or faulty, after telling the user. Unregistered, the
    // program has no query forms.
    std::function<std::unique_ptr<TDataSet>(TXTable& table, const TTblField& desc)> OpenQuery;
    // Switches the in-place editor of the grid showing the table on or off (for the field,
    // when it is the grid's selected one); the editor's state after it. Unregistered, every
    // switch succeeds.
    std::function<bool(TXTable& table, TField* field, bool on)> EditorMode;
    // The usable area of the screen that holds the rectangle.
    std::function<QRect(const QRect& near)> ScreenArea;
};
void SetRefBookServices(TRefBookServices services);
const TRefBookServices& RefBookServices();

// The table whose field a running look-up chooses for, by the look-up's reference table; null
// outside a look-up.
TXTable* LookupCaller(const TXTable& refTable);
