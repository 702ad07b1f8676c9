#pragma once
// The document registers: every table form of table type "REE" is served by one component
// whose events go to the one handler object TTfREE; each open register keeps its own state in
// a TReeCargo held by the component of its window.

#include "common/mdate.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDataSet;
class TDescript;
class TField;
class TStringList;
class TTfButList;
class TTfREE;
class TXTable;
struct TBoundSQL;
struct TReeInfo;

// The table type of document registers.
inline constexpr auto kReeTableType = "REE";

// A unit's replacement of the printing of one register (keyed by its table-form alias in
// TTfREE::PrintHooks) or of one document.
class TReePrintHook {
public:
    std::function<void(TReePrintHook& hook)> Handler;
    quint8 Enabled = 0;              // the hook answers the register's print button
    class TTfInfo* TfInfo = nullptr;  // set before each call
    TXTable* Table = nullptr;        // set before each call
    quint8 Handled = 0;              // set to 1 before the call; cleared: the standard report
    qint32 Mode = 0;                 // print mode of the standard report when it falls back
    quint8 DocMode = 0;              // set by the document print
    // Whether the hook takes part at all: a handler and the enabled byte.
    bool Active() const { return Handler && Enabled != 0; }
};

// The state of one open register (or of a document screen form bound to the register
// handlers); the temporary copy of its table is the base.
class TReeCargo : public TTempCargo {
public:
    // From the settings of the document type: TIP, SKL_OTN, USA_OTN, FORMAT, TFPERIOD,
    // TFORMS, AUTO_G_X and EDITREG; CTHREAD "+" loads in the background, TFPERIOD is the
    // copy's load mode.
    explicit TReeCargo(const TReeInfo& info);
    TReeCargo(qint32 docType, qint32 sklOtn, qint32 usaOtn, const QString& format, const QString& tfPeriod,
              const QString& tForms, const QString& autoGX, const QString& periodKind);
    ~TReeCargo() override;

    // A register without a period has empty period texts.
    bool HasPeriod() const { return !PeriodBeg.isEmpty() && !PeriodEnd.isEmpty(); }
    // The copy is attached to a table.
    bool HasTempCopy() const { return Table != nullptr; }
    // The selection of the period with its values bound: the settlement-month field, else
    // the date field, each name after the table prefix (a point added when it has none);
    // empty when the register selects on neither.
    TBoundSQL PeriodCondition(const QString& prefix) const;

    qint32 DocType = 0;
    qint32 SklOtn = 0;
    qint32 UsaOtn = 0;
    qint32 OplataKind = 0;  // 0 outside settlements, -1 in the contract register
    qint32 SingleDoc = 0;
    QString Format;
    QString TfPeriod;
    QString TForms;
    QString AutoGX;
    QString PeriodKind;  // "1" month, "3" quarter, "9" year, "*" one record; else none
    QString PeriodBeg;   // yyyymm
    QString PeriodEnd;
    QString RgmField;
    QString DateField;
    TMDate DateBeg;
    TMDate DateEnd;
    // The register's own colour record (a class of the window layer), made only for windows
    // of neither kind of table form; freed with the cargo.
    std::shared_ptr<void> OwnColors;
    qint32 PostedColor = 0;
    qint32 PartColor = 0;
    TField* NomField = nullptr;
    TField* ExecutedField = nullptr;
    QObject* WndForm = nullptr;
    QObject* CaptionForm = nullptr;
    quint8 ScrFormOpen = 0;
};

// The register's steps that the register's later parts fill; a step not set does nothing,
// but for the print button (the standard report) and the new-record button (a row appended).
// Installers set them before RegisterReeTfCom runs (the pop-up menu and the script class
// are taken there).
struct TReeHandlerSteps {
    // Set-up of a register by its document type: makes the cargo or cancels the opening.
    std::function<void(TTfREE& ree, TTfCom& com)> Init;
    // The register window: its menu, caption, colours.
    std::function<void(TTfREE& ree, TTfCom& com)> FormCreate;
    // Edit guards.
    std::function<void(TTfREE& ree, TDataSet& table)> BeforeEdit;
    std::function<void(TTfREE& ree, TDataSet& table)> BeforePost;
    std::function<void(TTfREE& ree, TField& field)> FieldValidate;
    std::function<void(TTfREE& ree, TTfCom& com)> BeforeEditCell;
    // Deleting documents.
    std::function<void(TTfREE& ree, TDataSet& table)> BeforeDelete;
    std::function<void(TTfREE& ree, TTfCom& com, TMRMode& result)> MinusRecord;
    // New rows.
    std::function<void(TTfREE& ree, TDataSet& table)> NewRecord;
    // Look-ups and field changes of register columns.
    std::function<void(TTfREE& ree, TField& field)> FieldChange;
    std::function<void(TTfREE& ree, TField& field)> CallLookup;
    // Opening and adding documents in their screen forms.
    std::function<void(TTfREE& ree, TTfCom& com)> CallScrForm;
    std::function<void(TTfREE& ree, TTfCom& com)> PlusRecord;
    // Buttons and print.
    std::function<void(TTfREE& ree, TTfCom& com)> PrintClick;
    std::function<void(TTfREE& ree, TTfCom& com, const QString& buttonId)> CustButtonClick;
    // The period of the register moved without a menu item: caption and selection condition
    // computed again for the cargo's period.
    std::function<void(TTfREE& ree, TTfCom& com, TReeCargo& cargo)> ShiftPeriod;
    // The settlements pop-up menu of the register component.
    std::function<void(TTfCom& com)> BuildSettlementMenu;
    // The script class of registers.
    std::function<void()> RegisterScriptClass;
};
TReeHandlerSteps& ReeHandlerSteps();

// The one register handler object.
class TTfREE {
public:
    TTfREE();
    ~TTfREE();
    TTfREE(const TTfREE&) = delete;
    TTfREE& operator=(const TTfREE&) = delete;

    // Handlers of custom buttons and of the pseudo-events "OnInit", "OnInitAll", "OnLookup"
    // and "OnNewRecord".
    TTfButList& Buttons() { return *buttons_; }
    // Print hooks keyed by table-form alias; the list owns its TReePrintHook objects.
    TStringList& PrintHooks() { return *printHooks_; }
    // The enabled hook with a handler registered for the alias; null when none.
    TReePrintHook* FindPrintHook(const QString& tfAlias) const;
    // Takes the hook over under the alias.
    void AddPrintHook(const QString& tfAlias, std::unique_ptr<TReePrintHook> hook);

    // The cargo of the component, null when its set-up made none.
    static TReeCargo* Cargo(const TTfCom& com);
    // Frees the component's cargo, if any, and clears the slot.
    static void FreeCargo(TTfCom& com);

    // The events of the register component.
    void DoInit(TTfCom& com);
    void DoFormCreate(TTfCom& com);
    void DoFormCloseQuery(TTfCom& com, bool& canClose);
    void DoFormClose(TTfCom& com);
    void DoDestroy(TTfCom& com);
    void DoBeforeEdit(TDataSet& table);
    void DoBeforePost(TDataSet& table);
    void DoBeforeDelete(TDataSet& table);
    void DoNewRecord(TDataSet& table);
    void DoFieldValidate(TField& field);
    void DoFieldChange(TField& field);
    void DoCallLookup(TField& field);
    void DoCallScrForm(TTfCom& com);
    void DoBeforeEditCell(TTfCom& com);
    void DoPrintClick(TTfCom& com);
    void DoCustButtonClick(TTfCom& com, const QString& buttonId);
    void DoPlusRecord(TTfCom& com);
    void DoMinusRecord(TTfCom& com, TMRMode& result);

private:
    std::unique_ptr<TTfButList> buttons_;
    std::unique_ptr<TStringList> printHooks_;
};

// The parameters of the registers, in the order cfg_nomcolor, cfg_ProvColor, cfg_EditExecut,
// cfg_subcolor.
enum class TReeParam : int { NomColor = 0, ProvColor, EditExecut, SubColor };
inline constexpr int kReeParamCount = 4;
// The record of the parameter (the parameter database's own one when it knows the key);
// valid between InitReeHandlers and DoneReeHandlers.
TDescript& ReeParam(TReeParam which);

// The seven prefixes of the places of documents embedded in other documents.
const QStringList& ReePlacePrefixes();

// Start-up: the handler object, the parameters and the prefixes.
void InitReeHandlers();
// Start-up: the register component (MultiForm, table type "REE") with its eighteen events,
// registered with the table-form manager; the settlements menu and the script class of
// registers when their steps are set. Needs InitReeHandlers; a second call does nothing.
void RegisterReeTfCom();
// Exit: the component, the prefixes, the parameters and the handler object.
void DoneReeHandlers();
// The handler object and the register component; null outside start-up and exit.
TTfREE* GetTfREE();
TTfCom* ReeTfCom();
