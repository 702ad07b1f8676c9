#pragma once
// The movement operations that a change on the asset card starts: a new operation entered in
// its screen form, a correction of the card's existing movement rows, the change of an
// operation group's row and the transfer form of a department changed in the register. One
// object for the program; until the movement forms install theirs, the default one opens no
// form and corrects nothing.

#include <QString>

class TDataSet;
class TField;
class TMoveCardForm;
class TMValue;

class TOCMoveOperations {
public:
    virtual ~TOCMoveOperations() = default;
    // Opens the operation of that type for the card of the open card form in the movement
    // screen form (a new row when the card has none); false when the form cannot open.
    virtual bool SetupMoveCompGrid(const QString& operType, bool valueChange);
    // Rewrites the field of the card's existing movement rows of the field's operation for a
    // changed card value: the rows of the card form `form` when the card is changed on one
    // (null: none is open). Runs inside the caller's transaction; errors pass on.
    virtual void CorrectMovesForCardChange(TDataSet& card, TMoveCardForm* form, const QString& moveField, int cardCode,
                                           const TMValue& value);
    // Applies a changed field of an operation group to its movement row (or a new one).
    virtual void ApplyOperGroupChange(const QString& group, TField& field);
    // Opens the transfer operation of the card of the register row whose department changed;
    // ReleaseTransferForm frees what it prepared.
    virtual void PrepareTransferForm(TDataSet& table, TField& field);
    virtual void ReleaseTransferForm();
};
TOCMoveOperations& GetMoveOperations();
// Installs the operations (null: the default); the previous one is returned.
TOCMoveOperations* SetMoveOperations(TOCMoveOperations* operations);
