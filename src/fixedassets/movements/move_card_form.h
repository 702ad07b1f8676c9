#pragma once
// The card form open over a card's movements, as the movement rules are handed it (null where
// no card form is open): its working row, the rows of its movement grid, its places, and the
// transaction that the card's movements written from the form share with the card's store.

class TDataSet;
class TMasOb;

// What the card's own steps tell the movement rules while they run over the card's movements;
// both are clear while no such step runs.
struct TMoveCardMarks {
    // A change of the card is being carried into its movements (see TMoveFromCardScope): the
    // rows it writes reach the card without the question, and the operation's form asks about
    // the movements, not the card.
    bool FromCardChange = false;
    // The operation now open was started by the card for its type: a code typed or chosen in
    // it must be one of that type's.
    bool TypeFixed = false;
};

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
    // The card's marks for the movement rules; they live and end with the card form.
    TMoveCardMarks& Marks() { return marks_; }
    const TMoveCardMarks& Marks() const { return marks_; }

private:
    TMoveCardMarks marks_;
};
