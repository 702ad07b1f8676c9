#pragma once
// TNEBase, "Базовое место": the dialog in which one base place is entered or changed: its
// code, value type, title, description and table type, its four field actions (a function of
// the program or of an add-in module, or a business procedure), the hints of its look-ups, its
// version texts and its additions for the screen-form wizard. It stores nothing: its caller
// presets it from a base and builds the base from it after OK.

#include "common/forms/kget_form.h"
#include "common/value_type.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class TGetButton;
class TGetEdit;
class TWizCtlInfo;
struct TMBase;

class TNEBase : public TKGetForm {
    Q_OBJECT
public:
    // `formerCode`: the code the base had, empty for a new base or a copy. `additions` (not
    // owned) receives the wizard additions when their dialog ends with OK.
    TNEBase(const QString& formerCode, TWizCtlInfo* additions, QWidget* parent = nullptr);
    ~TNEBase() override;

    // Selects the entry of a value type code, none for a code not offered.
    void SetValueType(TValueType type);
    // The code of the selected entry, 7 when none is selected.
    TValueType GetValueType() const;

    // Presets every control from the base; the code stays empty when `copy`. The table type
    // "<Для всех>" for a base of every type, nothing for a type not listed.
    void Preset(const TMBase& base, bool copy);
    // Selects the table-type entry (0 "<Для всех>", then the table types).
    void SelectTableType(int entry);
    // The base the controls describe: an action only where its name is not blank, the wizard
    // additions (a copy of `additions`) only when they name a control class. The caller owns it.
    TMBase* MakeBase(const TWizCtlInfo* additions) const;

    // The checks of OK: the code, the module names and the procedure names. False (after
    // telling the user, the focus on the field) when one refuses.
    bool ValidateForm();

    // One action group: its kind buttons, its module and name fields, the ending of its
    // standard function name, and whether its name must be a procedure in "процедура" mode.
    struct TActionGroup {
        QGroupBox* box = nullptr;
        QRadioButton* func = nullptr;
        QRadioButton* proc = nullptr;
        QLabel* dllLabel = nullptr;
        TGetEdit* module = nullptr;
        TGetEdit* name = nullptr;
        const char16_t* ending = nullptr;
        bool procedureChecked = true;
        bool IsProcedure() const;
        QString Module() const;
    };
    TActionGroup actValid, actSpr, actAlt, actInit;

    TGetEdit* geField = nullptr;
    QComboBox* cbType = nullptr;
    TGetEdit* geTitle = nullptr;
    TGetEdit* geDescr = nullptr;
    QComboBox* cbGroup = nullptr;
    QComboBox* cmbFieldValid = nullptr;
    TGetEdit* geHint = nullptr;
    TGetEdit* geAltHint = nullptr;
    TGetEdit* geCtrlHint = nullptr;
    TGetEdit* geShiftHint = nullptr;
    TGetEdit* geVerBeg = nullptr;
    TGetEdit* geVerEnd = nullptr;
    QPlainTextEdit* geOpis = nullptr;
    TGetButton* GetButton1 = nullptr;
    TGetButton* gbHelp = nullptr;
    TGetButton* bOk = nullptr;
    TGetButton* bCancel = nullptr;

private:
    void MakeGroup(TActionGroup& group, const char* box, const char16_t* caption, const char* func, const char* proc,
                   const char* module, const char* name, const char16_t* ending, QRect where);
    // The code check; false after its message.
    bool CheckCode(const QString& code);
    void geValidValid(TActionGroup& group, TValidInfo& res);
    void geModuleValid(TGetEdit* field, TValidInfo& res);
    void geSprF7(TActionGroup& group, TF7Info& info);
    void rbClick(TActionGroup& group);
    void GetButton1Click();
    QString Text(const TGetEdit* field) const;

    QString formerCode_;
    // What the dialog does not show of the base it was preset from, kept for the base it makes.
    QString category_;
    QString tableType_;  // the base's own type, kept when the dialog does not list it
    TWizCtlInfo* additions_;
    std::unique_ptr<TWizCtlInfo> work_;
};

// The standard function name of an action of the code: "T", the code with only its first
// letter in upper case, and the action's ending.
QString StandardActionName(const QString& code, const QString& ending);
// Whether a module name typed for an action may be stored: blank, or a bare module name.
bool IsAllowedActionModule(const QString& module);
