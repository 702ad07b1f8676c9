#pragma once
// The interpreted controls of a stored screen form: each element of the property stream
// becomes one small object that makes the widget of its kind, places it and applies the
// element's properties to it, binding the place-bound controls to the places of the form's
// array. TCreateCtls is the factory list shared with the designers; TFICtls is the
// interpreter's, which owns its controls (the widgets go with the form that holds them).

#include "screenforms/fw_stream.h"
#include "screenforms/wiz_ctl_props.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TEvaluate;
class TEvIdsBF;
class TFormInterpr;
class TMasOb;
class TMesto;
class TMValid;
class TMSpr;

// A run-time control: the widget (not owned), the stored rectangle and the interpreter.
class TFICtl : public TCreateCtl {
public:
    TFICtl(TFormInterpr* interpreter, QWidget* control) : Interpreter(interpreter), control_(control) {}
    // Run-time controls stay unnamed: the list finds them by object name.
    void SetName(const QString&) override {}
    void SetBounds(const TPropHeader& rect) override;
    void SetVisible(bool visible) override;
    // Code 435 sets the widget's text; every other code is ignored.
    void SetProperty(const TPropValue& value) override;
    QWidget* Control() const { return control_; }
    virtual void BeforeProps() {}
    virtual void AfterProps() {}

    QRect Rect;
    TFormInterpr* Interpreter;

protected:
    // The form's array (the copy the form holds).
    TMasOb* Array() const;
    virtual void SetText(const QString& text);

    QPointer<QWidget> control_;
};

// A windowed control: it takes the focus in the form's tab order (code 97).
class TFIWinCtl : public TFICtl {
public:
    TFIWinCtl(TFormInterpr* interpreter, QWidget* control) : TFICtl(interpreter, control) {}
    bool IsGraphic() const override { return false; }
    void SetProperty(const TPropValue& value) override;
    // The container of the child elements that stand on the page of the entry; none here.
    virtual QWidget* FindParent(const TParentProp& entry);
    int TabOrder = -1;
};

// The interpreter's list: it owns its controls.
class TFICtls : public TCreateCtls {
public:
    explicit TFICtls(TFormInterpr* interpreter) : interpreter_(interpreter) {}
    // The control of the designer class, hidden and appended (CreateWizCtlByClass); an
    // unknown class or an unsupported one raises.
    TFICtl* Create(const QString& className, const QString& objectName);
    // The first control of exactly that object name; null when none.
    TFICtl* FindByName(const QString& objectName) const;
    TFICtl* Control(int index) const;

    std::unique_ptr<TCreateCtl> MakeEdit(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeButton(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakePages(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeGroup(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeLabel(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeShape(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeGrid(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeCheckBox(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeRadioGroup(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeComboBox(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeImage(const QString& name) override;

private:
    TFormInterpr* interpreter_;
};

// The place name before the first ";" and the rest after it (empty without one).
std::pair<QString, QString> SplitPlaceText(const QString& text);

// Formula constants: the formula goes through the evaluator to learn the names it uses; each
// name (upper case) is given to `addName`, and for each place of that name a constant
// identifier with the place's formula name, caption and present value joins the set `ids`
// (made at the first name and added to the evaluator). With `mustExist` a missing place
// raises the array's missing-place error. The evaluator's options are left as they were.
void AddFormulaConstants(TEvaluate& evaluator, TEvIdsBF*& ids, const QString& formula, TMasOb& array, bool mustExist,
                         const std::function<void(const QString&)>& addName);

// The four standard field actions of interpreted controls (blank module: the program's own
// exports of these names).
struct TStandardFieldActions {
    TMValid* MasEditValid;
    TMValid* MasOtherValid;
    TMSpr* MasEditSpr;
    TMSpr* MasEditValList;
};
const TStandardFieldActions& StandardFieldActions();
