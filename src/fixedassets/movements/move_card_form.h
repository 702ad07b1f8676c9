#pragma once
// The card form open over a card's movements, as the movement rules are handed it (null where
// no card form is open): its working row, the rows of its movement grid, its places, and the
// transaction that the card's movements written from the form share with the card's store.

class TDataSet;
class TMasOb;

class TMoveCardForm {
public:
    virtual ~TMoveCardForm() = default;
    // The card's working row; null until the form's table is open.
    virtual TDataSet* CardRow() = 0;
    // The data set of the card's movement grid; null until the grid is made.
    virtual TDataSet* MoveRows() = 0;
    virtual TMasOb* CardPlaces() = 0;
    // Before a movement of the card is written from the form: opens the card's transaction
    // when none is open yet, so that the movement is kept with the card's store or dropped
    // with the card. The writes inside it are parts of their own (savepoints).
    virtual void JoinCardTransaction() = 0;
    // The after-save work of a movement wrote into the card's working row: the form then
    // holds a change of its own to store or drop.
    virtual void ChangedByMoves() = 0;
};
