#pragma once
// The windows of KOR_CH, the allowed correspondences and typical operations: KOR_CH, the
// working window, and KOR_CH_SPR, its look-up. Each opened window owns a TKorSprCargo whose
// members answer the window's events: header rows in the header colour, the operation's name
// in the status line, the numbering of operations and lines, the checks of every field and
// the deletion of a whole operation.

#include "accounting/kor_ch_rules.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"

#include <QString>

#include <functional>

class TDataSet;
class TField;
class TTblField;
class TTfCom;
class TXTable;

class TKorSprCargo : public TTempCargo {
public:
    explicit TKorSprCargo(TXTable* table);
    ~TKorSprCargo() override;

    void DoFilterRecord(TDataSet& dataSet, bool& accept);
    void DoFormCreate(TTfCom& com);
    void RowChanged(TTfCom& com);
    // The colour (a stored Windows value) of the row's text: the header colour for headers.
    bool RowFontColor(TField& field, quint32& color);
    void DoNewRecord(TTfCom& com);
    void DoFieldValidate(TField& field);
    void DoFieldChange(TField& field);
    void DoBeforePost(TDataSet& dataSet);
    void DoBeforeDelete(TDataSet& dataSet);
    void DoCallLookup(TField& field);
    void DoMinusRecord(TTfCom& com, TMRMode& res);
    void DoInsRecord(TTfCom& com);
    // The toolbar's commands (kor_ch_commands.cpp).
    void DoCustButtonClick(TTfCom& com, const QString& buttonId);
    void EditFormula(TTfCom& com);
    void NewOperFromCurrent(TTfCom& com);
    void SetGroup(TTfCom& com);
    void ChooseColor(TTfCom& com);
    void ChooseMnemonic(TTfCom& com);

    // The status text of the current row ("12: " and its name); empty for a plain row.
    QString StatusText();

    // Whether the operation names are read (false after a failed reading).
    bool NamesOn = false;
    TXTable* Table = nullptr;
    TField* OperField = nullptr;
    TField* OpersField = nullptr;
    TTblField* ProtocolDesc = nullptr;
    QString OperFieldName;
    quint32 HeaderColor = 16711680;
    // The operator's groups for the window's writes.
    TKorChAccess Access;
    TTfCom* OwnCom = nullptr;

private:
    QString Text(const char* alias) const;
    TField* FieldOf(const char* alias) const;
    QString Alias(TField& field) const;
    QString Number() const;
    bool IsHeader() const;
    void Renumber(TField& field, const QString& number);
    void Reload();
    bool busy_ = false;
};

// What the window layer does for the handlers, installed at start-up by the window code.
struct TKorChSteps {
    // Moves the grid to the column of the field (by its physical name).
    std::function<void(TTfCom& com, const QString& fieldName)> SelectColumn;
    // The grid's current column's field name, and whether its cell editor is open.
    std::function<QString(TTfCom& com)> SelectedColumn;
    std::function<bool(TTfCom& com)> CellEditing;
    // The window's colours (its grid's own set) take the cargo's font hook, its grid's row
    // event the cargo's RowChanged; the status line gets its two panels.
    std::function<void(TTfCom& com, TKorSprCargo& cargo)> FormCreated;
    std::function<void(TTfCom& com, const QString& text)> StatusText;
    // The dialog "Новая типовая операция из текущей": the number typed, limited to `size`
    // characters; `check` refuses a number with its message (the dialog stays open) or gives
    // the number to take. False when cancelled.
    std::function<bool(TTfCom& com, int size, const std::function<QString(const QString&)>& check, QString& number)>
        AskNewOperNumber;
    // The dialog "Группа типовых операций" over the items "code=name"; the index chosen, or -1.
    std::function<int(TTfCom& com, const QStringList& items, int current)> ChooseGroup;
};
TKorChSteps& KorChSteps();

// Start-up: the components of KOR_CH and KOR_CH_SPR with the table-form manager (a second
// call does nothing).
void RegisterKorChTfComs();
void KorChTfInit(TTfCom& sender);
void KorChTfDestroy(TTfCom& sender);
// Start-up of the window layer's steps (accounting/forms).
void InstallKorChWindowSteps();
