#pragma once
// The register of fixed assets and the module's related tables attach their behaviour to
// table forms in one place: three components registered with the table-form manager whose
// event slots are closures over the one register object. The handlers are declared here;
// each is filled by the part of the register it belongs to.

#include "tableforms/temp_cargo.h"

#include <QString>
#include <QStringList>

#include <memory>

class QObject;
class TDataSet;
class TField;
class TFormInterpr;
class TMasOb;
class TStringList;
class TTfCom;

// A child table of the deletion check: its alias, the field (or "field/field") naming the
// parent row, the words naming it in the refusal, and 0 refuse / 1 delete the child rows.
struct TfChilds {
    TfChilds(const QString& tblAlias, const QString& fields, const QString& message, quint8 flag)
        : TblAlias(tblAlias), Fields(fields), Message(message), Flag(flag)
    {
    }
    QString TblAlias;
    QString Fields;
    QString Message;
    quint8 Flag = 0;
};

// A named button handler: keyed "form.CODE" or "CODE" in TTfOC::ButtonHandlers.
class TOCButtonEntry {
public:
    virtual ~TOCButtonEntry() = default;
    virtual void Run(const QString& /*buttonId*/) {}
    QObject* Window = nullptr;  // not owned
    TTfCom* Com = nullptr;      // not owned
};

// The register's temporary copy of the card table; its own field is kept and not used.
class TOCNCargo : public TTempCargo {
public:
    qint32 Tag = 0;
};

class TCardDoks;
class TMoveCardForm;

// What the program knows of the open card form: the alias of the register table the card was
// opened from, the card's form and its card table. Empty while no card has been opened.
struct TOCCardFormState {
    QString RegAlias;
    QString CardTfAlias;
    QString CardTableAlias;
    // While the card form is open: the flag, its working table (the card's row), its
    // movement grid's data set, its common places and whether the card is a new one.
    bool Open = false;
    TDataSet* CardTable = nullptr;
    TDataSet* MoveGrid = nullptr;
    TMasOb* Places = nullptr;
    TFormInterpr* Interpreter = nullptr;
    bool NewCard = false;
    // While the card form is open: the register row the card was opened on and the table of
    // the form that opened it (the same data set when the register itself did); null after.
    TDataSet* RegTable = nullptr;
    TDataSet* CallerTable = nullptr;
    // The required fields were checked and nothing was stored since.
    bool CheckPassed = false;
    // The close handler has run; the register is to be refreshed after the form closes.
    bool Closing = false;
    bool RefreshRegister = false;
    qint32 CardCod = 0;
    // The types of receipt, entry and disposal that the card's movements hold, each once, as
    // the card form's movement grid read and changed them.
    QStringList MoveTypes;
    // The documents of the card's movements whose basis changed while the form is open.
    std::shared_ptr<TCardDoks> Doks;
    // While the card form is open: the form as the movement rules are handed it.
    TMoveCardForm* Form = nullptr;
};

// The register object every handler is bound to.
class TTfOC {
public:
    TTfOC();
    ~TTfOC();
    TTfOC(const TTfOC&) = delete;
    TTfOC& operator=(const TTfOC&) = delete;

    // Owns the objects of its lines (TOCButtonEntry); keys compare without letter case.
    TStringList& ButtonHandlers() { return *buttonHandlers_; }
    // What the register knows of the card form opened from it; the handlers read it here.
    TOCCardFormState& CardForm() { return cardForm_; }

private:
    std::unique_ptr<TStringList> buttonHandlers_;
    TOCCardFormState cardForm_;
};

// The handlers of the register's components.
void OCRegisterInit(TTfOC& oc, TTfCom& com);
void OCRegisterFormCreate(TTfOC& oc, TTfCom& com);
void OCRegisterNewRecord(TTfOC& oc, TDataSet& table);
void OCRegisterPlusRecord(TTfOC& oc, TTfCom& com);
void OCRegisterBeforePost(TTfOC& oc, TDataSet& table);
void OCRegisterScreenForm(TTfOC& oc, TTfCom& com);
void OCRegisterBeforeEditCell(TTfOC& oc, TTfCom& com);
void OCRegisterLookup(TTfOC& oc, TField& field);
void OCRegisterAfterPost(TTfOC& oc, TDataSet& table);
void OCRbpNewRecord(TTfOC& oc, TDataSet& table);
void OCRbpPlusRecord(TTfOC& oc, TTfCom& com);
void OCRegisterFieldValidate(TTfOC& oc, TField& field);
void OCRegisterFieldChange(TTfOC& oc, TField& field);
void OCRegisterBeforeDelete(TTfOC& oc, TDataSet& table);
void OCRegisterAfterDelete(TTfOC& oc, TDataSet& table);
void OCRegisterButtonClick(TTfOC& oc, TTfCom& com, const QString& buttonId);
void OCRegisterCloseQuery(TTfOC& oc, TTfCom& com, bool& canClose);

// The table type of the module's tables and the two form aliases with components of their own.
inline constexpr auto kOCTableType = "OCT";
inline constexpr auto kKorGrpAlias = "KOR_GRP";
inline constexpr auto kOCRbpAlias = "OC_RBP";

// Creates the register object with its empty card-form state and registers its three
// components (MultiForm on): table type "OCT" with sixteen events, "KOR_GRP" with OnInit,
// "OC_RBP" with OnNewRecord, OnPlusRecord and OnInit. A second call does nothing.
void RegisterOCComponents();
// The register's steps of the card formulas and of the movement table's cell guard.
void InstallCardFormulaSteps();
// Unregisters the components and destroys the register object with its card-form state.
void FreeOCComponents();
// The register object; null before RegisterOCComponents.
TTfOC* GetTfOC();
// The card-form state of the register object; null outside the register object's life. The
// card's rules reach the card form now open by OpenCard() (oc_card_form.h), not by this.
TOCCardFormState* OCCardFormState();
