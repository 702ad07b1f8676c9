#pragma once
// What the designer's pages "Дерево групп" and "Инструменты" decide without their window: the
// packed start group of the tree, the number of variants of a button's picture, a button's
// action as its members give it and the check of the button being edited.

#include "tableforms/tf_edit_checks.h"

#include <QString>

class TTfToolBar;
class TTfToolItem;

// The start group n with its sort order, as the description keeps it: n by name, the
// bitwise complement of n by code. Every stored value reads back to the value it came from.
struct TTfStartGroup {
    qint32 Group = 0;  // 0 or more
    bool ByCode = false;
};
qint32 PackStartGroup(const TTfStartGroup& start);
TTfStartGroup UnpackStartGroup(qint32 packed);

// The variants of a picture of that size: its width over its height, at least 1; a height of
// 0 or less keeps the current number.
int GlyphVariants(int width, int height, int current);

// A button's action, the order of the page's radio buttons.
enum TTfToolAction { taNone, taProcedure, taProgram, taTable };
TTfToolAction ToolActionOf(const TTfToolItem& item);

// The button editor's texts that its check tests; the check upper-cases the identifier.
struct TTfToolTexts {
    quint16 HotKey = 0;
    QString ButtonID;
    TTfToolAction Action = taNone;
    QString DetailTf;
    QString MasterKey;
    QString DetailKey;
};
// The check of the button `current` of the toolbar, step by step; each fault names the
// control to focus (its sheet is shown with it).
TTfEditResult CheckToolTexts(TTfToolTexts& texts, const TTfToolBar& toolBar, const TTfToolItem* current);

namespace TfToolMsg {
inline constexpr char16_t WizardCaption[] = u"Мастер табличных форм";
inline constexpr char16_t ReservedHotKey[] = u"Данная комбинация клавиш уже используется в системе ";
inline constexpr char16_t NoButtonID[] = u"Не задан идентификатор кнопки";
inline constexpr char16_t ButtonIDUsed[] = u"Идентификатор кнопки уже используется!";
inline constexpr char16_t KeyCountsDiffer[] = u"Количество ключевых полей основной и подчиненной таблиц должно совпадать";
inline constexpr char16_t NoKeyFields[] = u"Не заданы ключевые поля для кнопки ";
}  // namespace TfToolMsg
