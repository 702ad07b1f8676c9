#pragma once
// The additions of a base place for the screen-form wizard: TWizInfo edits the control class
// and the states of a set on a working copy and gives them back on OK only; TWizAddEditItem
// enters one state, its caption and its typed value.

#include "common/forms/kget_form.h"
#include "common/mvalue.h"

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QToolButton;
class TGetButton;
class TGetEdit;
class TWizCtlInfo;

class TWizAddEditItem : public TKGetForm {
    Q_OBJECT
public:
    TWizAddEditItem(const QString& caption, const TMValue& value, QWidget* parent = nullptr);

    // Selects the entry of the type code, none for a code not offered.
    void SetValueType(TValueType type);
    // The code of the selected entry, 7 when none is selected.
    TValueType GetValueType() const;
    // What OK gives: the caption typed and the value of the chosen type.
    QString Caption() const;
    TMValue Value() const;

    QLabel* lbText = nullptr;
    QLabel* lbVal = nullptr;
    QLabel* lbType = nullptr;
    TGetEdit* geText = nullptr;
    TGetEdit* geVal = nullptr;
    QComboBox* cbType = nullptr;
    TGetButton* bOk = nullptr;
    TGetButton* bCancel = nullptr;

private:
    void cbTypeChange();
    // The value field takes the type (a grid's text is typed as a text).
    void TypeValueField(TValueType type);
};

class TWizInfo : public TKGetForm {
    Q_OBJECT
public:
    // `additions` (not owned) is given the working copy when the dialog ends with OK.
    explicit TWizInfo(TWizCtlInfo* additions, QWidget* parent = nullptr);
    ~TWizInfo() override;

    const TWizCtlInfo& Working() const { return *work_; }

    QLabel* lbCN = nullptr;
    QComboBox* cbCN = nullptr;
    QListWidget* lbStates = nullptr;
    QToolButton* sbUp = nullptr;
    QToolButton* sbDown = nullptr;
    TGetButton* bAdd = nullptr;
    TGetButton* bEdit = nullptr;
    TGetButton* bDel = nullptr;
    TGetButton* bOk = nullptr;
    TGetButton* bCancel = nullptr;

private:
    void FillStates();
    void UpdateButtons();
    void cbCNChange();
    void Move(int step);
    void AddState();
    void EditState();
    void DeleteState();
    void Apply();
    int SelectedRow() const;

    TWizCtlInfo* additions_;
    std::unique_ptr<TWizCtlInfo> work_;
};
