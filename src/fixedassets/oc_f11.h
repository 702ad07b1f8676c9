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
