#pragma once
// View mode of a screen form: nothing can be changed, but the look-ups that only show linked
// data stay. The screen-form interpreter's form implements the small interface below; the
// rules for one look-up edit and for the caption are here.

#include <QString>

#include <functional>

class QWidget;
class TGetEdit;

// One common place of a screen form as view mode walks it.
struct TViewModePlace {
    QWidget* Control = nullptr;  // the bound control, or none
    int ValueType = 0;           // 0x8001 a table place, 0x8002 a command place
    QString Name;
    QString FieldName;
    bool Flag2 = false;          // the place's flag 2
};

class TViewModeForm {
public:
    virtual ~TViewModeForm() = default;
    virtual bool ViewMode() const = 0;
    virtual void SetViewMode(bool on) = 0;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // Every place of the form's common places, the walk's position kept for the caller.
    virtual void ForEachPlace(const std::function<void(const TViewModePlace& place)>& visit) = 0;
    // The controls that are bound to no place (buttons and the like).
    virtual void ForEachUnboundControl(const std::function<void(QWidget* control)>& visit) = 0;
};

// The caption in view mode: the suffix (" (просмотр)" when blank) appended unless the
// caption holds "просмотр" or the suffix already.
QString ViewModeCaption(const QString& caption, const QString& suffix);
// A look-up edit of a place in view mode: read-only, greyed, no handlers; Alt+F7 stays for
// partner codes (COD1...), N_OSN and DOC_NOM, Ctrl+F7 for those and N_DOG_M.
void SetGetEditViewMode(TGetEdit& edit, const QString& fieldName);
// Once per form: the caption, every bound control disabled (look-up edits as above) but the
// table places, the help command and commands of flag 2, and the unbound controls disabled.
void SetScreenFormViewMode(TViewModeForm& form, const QString& suffix);
// The same on the interpreter's form; nothing without one.
void SetFormInterprViewMode(TViewModeForm* form, const QString& suffix);
