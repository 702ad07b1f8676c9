#pragma once
// The screen-form designer: the engine on the design surface with the screen form's control
// kinds, and its reading of a property stream back into controls.

#include "screenforms/forms/wiz_engine.h"

class TWizPanel;
class TWizBase;

class TWizForm : public TWizEngine {
    Q_OBJECT
public:
    explicit TWizForm(QWidget* parent = nullptr);
    explicit TWizForm(const TWizIO::TFormPath& path, QWidget* parent = nullptr);

    QString ClassName() const override { return QStringLiteral("TWizForm"); }
    TWizardInfo GetWizardInfo(bool identityOnly) override;

    // Mode 0 reads the form group and the controls group after it (only the controls groups
    // when pasting), 1 the form group alone, 2 the controls group alone. Whatever is read is
    // checked whole before any control is made, and a failure on the way removes every
    // control this call made, so that a damaged stream leaves the form as it was. A paste
    // reads every controls group the stream holds.
    bool LoadFromStream(int mode, QIODevice& stream, TWizCtl* target, bool pasting,
                        std::vector<TWizCtl*>* read) override;

    TWizPanel* Surface() const { return surface_; }

    // A new form of the path: its caption, table, versions and description, and the buttons
    // "OK", "Сохранить" and "Отмена" in a row above the bottom, all selected.
    void NewForm(const TWizIO::TFormPath& path);

private:
    void Make();
    void ReadFormElement(QIODevice& stream);
    void ReadControls(const TFWElement& group, TWizCtl* target, bool pasting, std::vector<TWizCtl*>* read);

    TWizPanel* surface_ = nullptr;
};

// Opens a designer on the path: mode 3 a new form of the path's alias, else the stored form
// of the alias (a blank alias makes a new form). Until the list of stored screen forms opens
// here, an empty alias asks for the table and the alias of a new form. Only an administrator
// opens a designer; the designer opened is answered, none when nothing opened.
TWizForm* OpenScreenFormDesigner(int mode, const TWizIO::TFormPath& path);
// True when no stored screen form has the alias; otherwise "Дублирование псевдонима экранной
// формы!" is shown.
bool CheckScreenFormAlias(const QString& alias);
// "Администрирование" → "Мастер экранных форм".
void InstallScreenFormDesigner();
