#pragma once
// The rules of single fields of a movement row while it is entered or edited, and the hooks
// that attach them to the movement table and its table form.

#include "common/mvalue.h"
#include "fixedassets/movements/move_model.h"

#include <optional>

struct TOCCardFormState;
class QObject;
class TField;
class TTfCom;
class TXTable;

// The twenty-four copies of a card into a new row; a copy either side lacks is skipped.
void CardToMoveRow(const TTblInfo& cardInfo, TDataSet& card, const TTblInfo& rowInfo, TDataSet& row);
// The same copies, their field names found in the two descriptions once, for the rows of a
// run that copies many cards with the same descriptions.
class TCardCopyFields {
public:
    TCardCopyFields(const TTblInfo& cardInfo, const TTblInfo& rowInfo);
    void Copy(TDataSet& card, TDataSet& row) const;
    // The same copies from the card's values read without a data set: one for each copy of
    // Names(), as TMValue(field) gives the card's field of it, none where the card lacks it.
    void Copy(const std::vector<std::optional<TMValue>>& card, TDataSet& row) const;
    // The card's and the row's field of each copy.
    const std::vector<std::pair<QString, QString>>& Names() const { return names_; }

private:
    // Where the copies' row fields stand among the row's fields (see rowAt_).
    void FindRowFields(TDataSet& row) const;
    std::vector<std::pair<QString, QString>> names_;  // card field, row field
    // Where the copies' fields stood among the fields of the last card and row data sets
    // (-1 for one they lack), and those data sets' field names in their order: data sets
    // whose fields bear the same names in the same order have them at the same places.
    mutable std::vector<QString> cardShape_, rowShape_;
    mutable std::vector<std::pair<int, int>> at_;
    // The same of the row alone, for the copies from values.
    mutable std::vector<QString> valuesRowShape_;
    mutable std::vector<int> rowAt_;
};
// The before and after department, person and group made consistent with the row's type;
// with `withDefaultCode` the type's default operation code too.
void NormaliseMoveFields(TDataSet& row, const TTblInfo& info, bool withDefaultCode);
// The rules below that take a `card` are handed the state of the card form open over the
// row's card (null, or a state not open, where no card form is open): a row of the card form
// takes its card from the form.

// Applies an operation code (0 empties the operation fields); false with the message.
bool ApplyMoveOperCode(int code, TDataSet& row, const TTblInfo& info, QString& message,
                       const TOCCardFormState* card = nullptr);

// The table form's events for the fields of OC_MOVE, by the field's logical name.
void MoveFieldLookup(TXTable& table, TField& field, const QString& alias, QObject* owner,
                     const TOCCardFormState* card = nullptr);
// Raises to refuse the value (the message already in the error).
void MoveFieldValidate(TXTable& table, TField& field, const QString& alias, const TOCCardFormState* card = nullptr);
// Raises when the cell of the field may not be edited.
void MoveBeforeEditCell(TXTable& table, const QString& alias, const TOCCardFormState* card = nullptr);

// Asks when a field that the row's type keeps fixed is changed; a No raises the silent abort.
void ConfirmFixedMoveFieldChange(int typeIndex, const QString& fieldAlias);
// The row's PERIOD made the "yyyymm" of its operation date (left as it is without a date):
// the month the stored queries of the runs and the close select the row by.
void PutMovePeriod(TDataSet& row, const TTblInfo& info);
// Marks the tracked fields of the movement table so that their look-ups, changes and
// validations reach the handlers; the table's posts then run in a transaction of their own
// and give the row its period.
void MarkMoveFieldsTracked(TTfCom* com, TXTable& table);
// The separator and the two journal commands at the end of the OC_MOVE form's pop-up menu.
void AddMovePostingMenu(TTfCom& com);
// OnInit that stops the rest of a component's set-up.
void CancelTfComShow(QObject* sender);
void CancelTfComShow(TTfCom* com);
