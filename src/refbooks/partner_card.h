#pragma once
// The partner card: the screen form of the partners' book PL_TR over a table of its own,
// opened wherever a partner code is entered. It finds the partner by code or offers to add
// it, follows the user's rights on PL_TR, gives a new partner the next free code, keeps codes
// unique and carries a changed code into the partner's full path PATH.

#include <QString>

#include <functional>

class TDataSet;
class TField;
class TMasOb;
class TTfInfo;
class TXTable;

// What one card remembers between its saves.
struct TSaveCod1 {
    // COD1 and PATH when the card was shown (0 and "0" for a partner without a code), or as
    // last saved.
    qint32 CodeAtOpening = 0;
    QString PathAtOpening;
    TXTable* Table = nullptr;
    TField* CodeField = nullptr;
    TField* GroupField = nullptr;  // SUBCOD, null without it
    TField* PathField = nullptr;   // PATH, null without it
    TMasOb* Array = nullptr;       // the card's places, from the first save on
};

// Opens the card of the partner `code` (0: a new partner); true when it was saved with OK,
// `code` then holding the partner's COD1. A declined addition, refused rights or an error
// (shown) answer false and change nothing.
bool OpenPartnerCard(qint32& code);

// The card's save: the places go into the table and it is posted; false when a place could
// not be stored (nothing was posted).
bool PartnerCardStore(TSaveCod1& save, TMasOb& array);
// Before the card's row is posted: a changed code is settled (kept while free, else the next
// one) and a PATH ending in the old code follows it.
void PartnerCardBeforePost(TSaveCod1& save, TDataSet& table);
// A code typed into the card: 0 and negative codes, the code of a group with members and a
// code another partner has are refused.
void PartnerCardValidateCode(TSaveCod1& save, TField& field);
// The path at opening with its trailing code (the whole text, or after "-") replaced by the
// code; the path as it is when it ends in neither.
QString PartnerPathWithCode(const QString& path, qint32 oldCode, qint32 newCode, bool* changed = nullptr);
// Ties the fields the description has the book check to the book's validation (step of the
// card's set-up, kept here for the window code).
void TiePartnerCardFields(TXTable& table, const TTfInfo& info);

// The card's window: shows the screen form of the description over the table, in view mode
// when asked; its modal result (1 OK). Installed by the windows library.
struct TPartnerCardSteps {
    std::function<int(TXTable& table, TTfInfo& info, TSaveCod1& save, bool readOnly)> ShowCard;
    // Whether the current row was added by the user logged on (the user administration's);
    // without it every row is the user's.
    std::function<bool(TXTable& table)> IsOwnRecord;
};
TPartnerCardSteps& PartnerCardSteps();
