#pragma once
// The binding of the "Конфигурация" pages' controls to the package settings: one table row
// per control (or group of controls sharing one setting), in each page's writing order, with
// the encoding that fills the control from the stored value and writes it back.

#include "configdb/config_dialog_params.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;
class TConfigWriteBatch;
class TFKConfig;

enum class TBindKind {
    Flag,       // checked when the integer is not 0; written 1 or 0
    InvFlag,    // checked when the integer is 0; written 0 or 1
    Bool,       // TMValue::AsBool; written "True" or "False"
    Index,      // the radio group's item; a value outside the items shows Fallback (-1: none)
    Spin,       // the spin edit's value; written truncated to an integer
    Bits,       // bit i of the integer checks control i; written as the sum of the checked bits
    InvBits,    // bit i checks control i when it is clear; written as the sum of the unchecked
    Text,       // the edit's value as text
    Int,        // the integer edit's value; a text that is no number is refused at save
    Date,       // a date edit over a date text; a null date is written empty
    IsText,     // checked unless the text is "0"; written "1" or "0"
    CheckedBool,// Bool set through the validating setter, so its rules run and a true is marked
    Period,     // the month or quarter list with the year: kfg_perd in the size of kfg_ot_p
    BitItems,   // bit i not 0 selects the second item of group i; written as those bits
    Reversed,   // the item is 2 minus the value; written as 2 minus the item
    BankFolder, // the bank-client folder: written empty on every save while the common folder is used
    DatesWarn,  // the date warnings: cfg_dates_warn with cfg_gxview
    OplatEdit,  // the two settlements modes of cfg_OplatEdit
};

struct TConfigBinding {
    TConfigGroup Group;
    const char* Controls;  // object names separated by ","
    const char16_t* Key;
    TBindKind Kind;
    int Fallback = -1;
};

// The rows of every page, each page's rows in its writing order.
const std::vector<TConfigBinding>& ConfigBindings();

// A control's change mark: the Get controls' own flag, the Tag property of the others.
bool ControlMarked(const QWidget* control);
void SetControlMark(QWidget* control, bool marked);

// The page's controls set from its records (just read), and its marked values added to the
// batch, each clearing its marks once stored. Controls the dialog does not have are skipped.
void FillBoundControls(TFKConfig& form, TConfigGroup group);
void SaveBoundControls(TFKConfig& form, TConfigGroup group, TConfigWriteBatch& batch);
// The controls of every common setting (one value for everybody) and of the sub-page for all
// operators made read-only.
void LockCommonBoundControls(TFKConfig& form);
// False, with the control and the text, when a marked value of the page cannot be written.
struct TConfigRefusal;
bool ValidateBoundControls(TFKConfig& form, TConfigGroup group, TConfigRefusal& refusal);

// The controls of the pages that the table binds, with their handlers.
void BuildConfigPages(TFKConfig& form);
// The rules between a page's controls once it is filled.
void ApplyPageRules(TFKConfig& form, TConfigGroup group);

// The file choice behind the editor and notebook edits; tests install their own.
using TConfigFileChooser =
    std::function<QString(QWidget* parent, const QString& title, const QString& filter, const QString& suffix)>;
TConfigFileChooser& ConfigFileChooser();
