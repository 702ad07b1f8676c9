#pragma once
// The steps the register's handlers take from the card, movement, popup, currency and
// summary units. Each unit installs its own step when it registers; an empty step means
// there is nothing to do.

#include <QString>

#include <functional>

class TField;
class TTfCom;
class TXTable;
struct TOCCardFormState;

struct TOCRegisterSteps {
    // Opens the card of the register row in its screen form; returns when the form closes.
    std::function<void(TOCCardFormState& state, TXTable& regTable, TTfCom& caller)> OpenCardScreenForm;
    // Switches the change and validation events of the card fields of a register table on
    // (or off) before its form opens.
    std::function<void(TXTable& table, bool on)> EnableCardFieldEvents;
    // Names the conversion currency in the currency columns of the form, or hides them.
    std::function<void(TTfCom& com)> ApplyCurrencyColumns;
    // The module's commands in the pop-up menu of a register window just created.
    std::function<void(TTfCom& com)> AddOCPopupItems;
    // Opens the operation's screen form on the current movement row.
    std::function<void(TXTable& table)> OpenMoveScreenForm;
    // The movement table's guard of an in-grid edit, with the register's card-form state:
    // raises to refuse it.
    std::function<void(const TOCCardFormState& card, TTfCom& com)> ValidateMoveInvNumber;
    // Carries a changed field of the card into its rows of the other fixed-asset tables, or
    // deletes those rows; raises when a table could not be changed.
    std::function<void(TXTable& card, TField* changed, bool deleteRows)> ApplyCardToOCTables;
    // Before a card moves from group `oldGroup` to `newGroup`: its rows in the tables the new
    // group does not use; raises to refuse the move.
    std::function<void(int oldGroup, int newGroup, const QString& cod)> DropOldGroupTableRows;
    // A field of a card table changed (every field but those the register handles itself):
    // the card's movements and dependent values follow.
    std::function<void(TOCCardFormState& state, TField& field)> OCCardFieldChange;
    // The validation of a movement row's field; raises with the message to refuse the value.
    std::function<void(TField& field)> ValidateMoveOperCode;
    // The check of a card formula: empty when it may stand, else the reason.
    std::function<QString(const QString& formula)> CheckCardFormula;
    // The defaults of a new card or asset group; raises with a message to refuse the row.
    std::function<void(TXTable& table)> OCNewRecordDefaults;
    // The names of the amortisation summary's rows, and its posting command.
    std::function<void(TTfCom& com)> FillSummaryNames;
    std::function<void(TTfCom& com)> PostAmortSummary;
    // "Провести в главную книгу" of the summary: its window's rows (the marked ones, or all)
    // posted to the journal, the user's right to it checked.
    std::function<void(TTfCom& com)> PostSummaryRow;
    // The print command of a register window: the choice of the list printing and of the
    // report of the module the register leads to (0 the turnover statement, 1 the inventory
    // register), which opens the report window of that kind.
    std::function<void(TTfCom& com, int reportKind)> PrintFromRegister;
    // The formula constructor over the card tables; true with the accepted text in `text`.
    std::function<bool(QString& text)> EditCardFormula;
    // The component groups allowed while the card's component look-up runs; blank otherwise.
    std::function<QString()> CompFilter;
};
TOCRegisterSteps& OCRegisterSteps();

// The state of the amortisation summary: its conditions and its period. The conditions are a
// text of '+' and '-': position 1 splits the summary by department, 2 by cost code, 3 by asset
// group, 4 by responsible person; 5 is always '-' as the summary form writes it. A position
// missing or other than '+' is no split.
struct TSvodCond {
    enum TSplit : int { Department = 0, CostCode = 1, AssetGroup = 2, Person = 3 };
    QString Conditions;
    QString Period;
    bool Splits(TSplit split) const { return Conditions.size() > split && Conditions[split] == u'+'; }
    bool ByDepartments() const { return Splits(Department); }
    bool ByCostCodes() const { return Splits(CostCode); }
    bool ByGroups() const { return Splits(AssetGroup); }
    bool ByPersons() const { return Splits(Person); }
};
TSvodCond& OCSvodCond();
