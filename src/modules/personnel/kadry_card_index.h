#pragma once
// The personnel card index: every table form whose alias begins with "KADRY" (KADRY_MOL, the
// materially responsible persons and agents, among them). The reference books' handlers serve
// it as they serve any book; this set adds the filters by the PR_MOL mark, the short name
// FAMALIO kept in step, the personnel number of a new card (a used one replaced, and the user
// told), the change of a card's number from the grid with its check and the change of the
// dependent rows, the copy of a card, and the column command "Заполнить колонку..." kept off
// the columns whose changes have side effects.

#include <QString>

#include <functional>

class TDataSet;
class TField;
class TTfCom;

namespace KadryText {
inline constexpr char16_t NumberTakenHead[] = u"Табельный номер ";
inline constexpr char16_t NumberTakenMiddle[] = u" занят, записан номер ";
inline constexpr char16_t ReadOnlyField[] = u"Корректировка поля запрещена";
inline constexpr char16_t MolForm[] = u"KADRY_MOL";
inline constexpr char16_t DoubleButton[] = u"DOUBLE";
}  // namespace KadryText

// The filter of a card-index form by the PR_MOL field `field`: the ordinary forms hide the
// persons from 4 upward; a KADRY_MOL look-up is narrowed by the words of its restriction text
// ("МАТЕР", "АГЕНТ") unless cfg_SprMol lets it show the whole list; empty for no filter.
QString KadryMolFilter(const QString& field, bool molForm, bool lookup, const QString& restrictionText, int sprMol);

// What the window layer gives the card index: the grid's in-place text, its replacement, the
// window's "Заполнить колонку..." command switched on or off, and the grid moved to the column
// of a field unless its editor is open.
struct TKadryWindowSteps {
    std::function<QString(TTfCom& com)> CellText;
    std::function<void(TTfCom& com, const QString& text)> SetCellText;
    std::function<void(TTfCom& com, bool enabled)> EnableFillColumn;
    std::function<void(TTfCom& com, TField& field)> GoToColumn;
};
TKadryWindowSteps& KadryWindowSteps();

// The handler set of the card-index forms; one for the program's run. Its four names are those
// of the form opened last.
class TTfKadry {
public:
    QString TabNField, FamalyField, ImyOtField, PrMolField;
    // A number change that passed its check and waits for the new number to be stored.
    QString PendingOldTabN;
    bool TabNChangePending = false;

    void DoInit(TTfCom& com);
    void DoFormCreate(TTfCom& com);
    void DoColEnter(TTfCom& com);
    void DoPlusRecord(TTfCom& com);
    void DoNewRecord(TDataSet& table);
    void DoBeforePost(TDataSet& table);
    void DoAfterChange(TDataSet& table);
    void DoCallLookup(TField& field);
    void DoFieldValidate(TField& field);
    void DoFieldChange(TField& field);
    void DoBeforeEditCell(TTfCom& com);
    void DoAfterEditCell(TTfCom& com);
    void OpenScreenForm(TTfCom& com);
    void DoCustButtonClick(TTfCom& com, const QString& button);
};
TTfKadry& TfKadry();

// The component of the "KADRY*" forms, made once at start-up.
void RegisterKadryForms();
