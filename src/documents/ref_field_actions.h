#pragma once
// The field actions of document places that name an entry of another book: a personnel
// number (KADRY), a debit or credit account (PLAN_CH with the correspondences of KOR_CH), a
// contract (the journals G_DOG and G_DOGV) and a contract stage (ET and ETV). Each reads and
// writes the sibling places of its own group (the part of the place's key before "@"):
// G@C_KRT beside G@V_DBT, G@ID_DOG and G@N_ET beside G@N_DOG_M. Exported by name:
// TTab_nSpraction, TTab_nValidaction, TCh_dbtSpraction, TCh_krdSpraction, TCh_dbtValidaction,
// TCh_krdValidaction, TN_dog_mSpraction, TN_dog_mValidaction, TN_etSpraction, TN_etValidaction.

#include <QString>

#include <functional>
#include <memory>

class TMasOb;
class TMesto;

// The place `name` of the place's own group (the part of its key before "@"); null when the
// array has none.
TMesto* GroupSibling(TMasOb& array, const TMesto& place, const char* name);
// Gives the place the empty value of its own type directly: the form shows the places again
// once the validation is accepted.
void EmptyPlace(TMesto* place);

// The contract the last F7 look-up of a contract place chose, with the array of the form it
// was chosen in, so that the validation that follows takes it without searching again. The
// array is held weakly: once it is freed the choice is gone, and a later array at the same
// address never sees it.
struct TDogPending {
    QString Number;
    qint32 Id = 0;
    std::weak_ptr<TMasOb*> Array;

    // Whether the choice was made in this array for this number.
    bool Matches(const TMasOb& array, const QString& number) const;
    void Clear();
};
TDogPending& DogPending();

// The settlements views the contract and basis places open by Ctrl+F7; the settlements work
// fills them. Not set: "Команда пока недоступна: взаиморасчеты".
struct TFieldSettlementSteps {
    // The settlements journal of the contract (its number and identifier).
    std::function<void(const QString& number, qint32 id)> ShowOplataData;
    // The settlements of one document.
    std::function<void(qint32 type, qint32 id, const QString& number)> ShowDocOplata;
    // The settlements journal of a partner (its code in PL_TR).
    std::function<void(qint32 partner)> ShowPartnerOplata;
};
TFieldSettlementSteps& FieldSettlementSteps();
// The settlements views, or the message that they are not there yet.
void ShowContractSettlements(const QString& number, qint32 id);
void ShowDocumentSettlements(qint32 type, qint32 id, const QString& number);
void ShowPartnerSettlements(qint32 partner);
