#pragma once
// Form 11 from the menu: the list of its templates (the printed forms of the table form
// OC_F11), the checks of the year before a composition and the printing of a template with the
// enterprise's details. The working period a composition sets (December of its year) stays
// after it, so РАСЧЕТН_ГОД and the other Form 11 functions go on reading that year until
// another operation sets the working period again.

#include <QString>

class TQueryCom;

// "Список шаблонов для формы 11": an administrator edits the printed forms of OC_F11 in the
// printed-form list; OK stores the description. Any error is shown in a warning box.
void ShowF11TemplateList();
// The closed periods from January of the year to January of the next and the cards without
// movements: each shortfall asks whether to go on. True to go on.
bool CheckForm11Prerequisites(const QString& year);
// Prints the template into the preview over the enterprise's details of KFG_SELF (1 when
// unset). Any error is shown in a warning box.
void PrintForm11(const QString& alias);
// The one query component "Для документов ОС.F11_ORG_INFO" the printed forms find by alias;
// made at the first composition and kept for the program's life.
TQueryCom& F11OrgInfoCom();

class TField;
class TTfCom;
// The component of every table form of OC_F11, made once at start-up: each column is edited
// through F7 in the formula constructor.
void RegisterF11TfCom();
// Every column of the opened description is chosen through the component's look-up.
void F11CellsOnInit(TTfCom& sender);
// F7 on a cell: the formula constructor "Формула для Формы 11 " over the cell's text; OK
// stores the text when it fits the field, else "Формула слишком длинная: не поместится в поле".
void F11CellOnCallLookup(TField& field);
