#pragma once
// The parameters of a named query that serves another object as its data source: the list
// window "Параметры запроса" (TFConditionQuery) and the window "Значение параметра"
// (TFCondQEdit), which gives one parameter a typed value or a formula of the formula language
// that the using object evaluates later.

#include "common/forms/kget_form.h"
#include "common/mvalue.h"
#include "common/tlist.h"

#include <QString>

#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;
class TEvIds;
class TGetButton;
class TGetEdit;

class TFConditionQuery final : public TKGetForm {
    Q_OBJECT
public:
    // One parameter: a value of its type, or (IsValue false) a formula text.
    struct TMyParam {
        // The empty value of the type; a default text is parsed by the type and ignored when
        // it does not parse. IsEmpty stays true either way.
        TMyParam(const QString& name, const QString& description, const QString& defaultText, qint16 type);
        QString Name;
        QString Description;
        qint16 Type = 7;
        bool IsValue = true;
        bool IsEmpty = true;
        TMValue Value;
    };
    using TMyParamList = TTList<TMyParam>;
    // The five result types the formula constructor allows (any type when not given).
    using TTypes = TValueType[5];

    // `places` is an identifier set of the caller's places (priority 1, flag 1); `idSets`
    // further sets (priority 1). None is owned.
    TFConditionQuery(TEvIds* places, std::vector<TEvIds*>* idSets, const TTypes* types, TMyParamList& params);

    QTreeWidget* ListView1;
    TGetButton* bClose;
    TGetButton* gbEdit;
    TGetButton* gbClear;
    QMenu* PopupMenu;
    QAction* miEdit;
    QAction* miClear;

    bool Changed() const { return FChanged; }
    void EditSelected();
    void ClearSelected();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void EnableEditCommands();
    void SetChangedState(bool changed);
    void ShowItemValue(int index);

    TEvIds* FMasOb;
    std::vector<TEvIds*>* FIdSets;
    const TTypes* FTypes;
    TMyParamList& FParams;
    bool FChanged = false;
    bool FCreating = true;
};

class TFCondQEdit final : public TKGetForm {
    Q_OBJECT
public:
    TFCondQEdit(TEvIds* places, std::vector<TEvIds*>* idSets, const TFConditionQuery::TTypes* types,
                TFConditionQuery::TMyParam& param, QWidget* parent = nullptr);

    QLabel* lName;
    QLabel* lDescr;
    TGetEdit* geVal;
    QToolButton* rsbValFml;
    TGetButton* gbOK;
    TGetButton* gbCancel;

    bool FormulaMode() const { return formula_; }
    // Switches between value and formula (the mode button).
    void SwitchMode();
    // F7 in formula mode: the formula constructor on the edit's text.
    void CallFormulaBuilder();

    // Shows the window; on OK writes the parameter. 1 OK, 2 Cancel.
    int Run();

private:
    void SetFormulaMode(bool on);

    TEvIds* FMasOb;
    std::vector<TEvIds*>* FIdSets;
    const TFConditionQuery::TTypes* FTypes;
    TFConditionQuery::TMyParam& FParam;
    bool formula_ = false;
};

// The formula text a value becomes when its parameter is switched to a formula: a string as
// a literal of the formula language (safe whatever quotes it holds), a date between "[" and
// "]", any other type as its text; a blank value gives an empty text.
QString ParamValueAsFormula(const TMValue& value, int type);
