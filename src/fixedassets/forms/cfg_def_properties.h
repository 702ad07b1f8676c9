#pragma once
// The designer's editors of the definition component's two lists: each opens its dialog on
// a copy and, on "Сохранить", hands the copy back through the component's setter.

class QWidget;
class TCfgDBdef;

// TDescriptsProperty: the definitions; the layout's parameter lines follow them.
bool EditDescriptsProperty(TCfgDBdef& def, QWidget* parent = nullptr);
// TTemplEditProperty: the pages of the parameter editor.
bool EditTemplEditProperty(TCfgDBdef& def, QWidget* parent = nullptr);
