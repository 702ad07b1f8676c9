#pragma once
// The chain of a card's movement rows: re-chaining the rows after one of them changed or was
// deleted, and rewriting the card's OC_NOM row from the chain. Both work on the card view
// of the movement context and write every row and the card in one transaction.

#include "fixedassets/movements/move_model.h"

// One pair of the map from movement fields to card fields, with the card form's place name.
struct TMoveCardPair {
    const char* MoveField;
    const char* CardField;
    const char* Place;
};
inline constexpr int kMoveCardPairCount = 14;
extern const TMoveCardPair kMoveCardFieldMap[kMoveCardPairCount];

// The watched fields whose change calls for re-chaining.
inline constexpr int kWatchedMoveFieldCount = 15;
extern const char* const kWatchedMoveFields[kWatchedMoveFieldCount];

// Where the rules write: with the card form closed, the rows and the card by bound UPDATE
// statements that require the values read before; with it open, the form's movement data
// set (rows posted) and its working table and places. `before` is the row or card as read.
class TMoveWriter {
public:
    virtual ~TMoveWriter() = default;
    virtual void Begin() = 0;
    virtual void WriteRow(const TTblInfo& info, const TMoveRecord& before, const TMoveRecord& row,
                          const QStringList& fields) = 0;
    virtual void WriteCard(const TTblInfo& info, int cod, const TMoveRecord& before, const TMoveRecord& card,
                           const QStringList& fields) = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};
// The writer of the card view's mode.
std::unique_ptr<TMoveWriter> MakeMoveWriter(const TNomStruct& view, const QString& operType);

// Re-chains the rows of the card view after the row `rowId` of type `operType` was saved or
// deleted, then rewrites the card (its question allowed). 0 when the view holds no rows.
// `moves`, when given, has its after-save handlers taken away meanwhile. A failure is shown
// and leaves rows and card as they were.
int RechainMoves(TDataSet* moves, const TTblInfo& moveInfo, int cardCode, const QString& operType, int rowId);

// Rewrites the card of the card view from its rows when it differs from them (and, with
// `ask` in rule state 0, when the user agrees). Raises nothing.
void WriteCardFromMoves(TDataSet* moves, const TTblInfo& moveInfo, int cardCode, bool ask, const QString& operType);
