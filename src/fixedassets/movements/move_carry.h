#pragma once
// A value changed on the asset card carried into its movement rows, so that the rows tell the
// same story as the card: a department, group, conservation or person goes into the rows after
// the latest operation of its kind and into that operation; a sum moves backwards along the
// chain by each row's LEADER code. The card is then rewritten from its rows. The rows, their
// deletion and the card's rewrite are one transaction (the caller's when one is open).

#include "fixedassets/movements/move_operations.h"

#include <QString>

class TDataSet;
class TMoveCardForm;
class TMValue;

// The operation type a movement field's change stands for ("ПЕРЕМ", "КОНС", "МОЛ", "МОДЕР"),
// empty for any other field.
QString CarriedOperType(const QString& moveField);

// Writes the change into the rows of the card `cardCode`: those of the card form `form` when
// the card is changed on one, else the card's OC_MOVE rows. A card without rows ends with the silent abort before anything is
// written. A refused deletion (a closed period, a posted operation), a row another user changed
// meanwhile or any database error raises, and nothing of the carry stays.
void ReflectCardChangeInMoves(TDataSet& card, TMoveCardForm* form, const QString& moveField, int cardCode, const TMValue& value);

// The movement operations whose corrections are carried into the rows; the others stay
// those of the default until the movement forms are built.
class TOCCarryOperations : public TOCMoveOperations {
public:
    void CorrectMovesForCardChange(TDataSet& card, TMoveCardForm* form, const QString& moveField, int cardCode,
                                   const TMValue& value) override;
};
// Installs the carry as the program's movement operations (a second call does nothing new).
void InstallCarryOperations();
