#pragma once
// The screen-form designer: the engine on the design surface with the screen form's control
// kinds, and its reading of a property stream back into controls.

#include "screenforms/forms/wiz_engine.h"

#include <vector>

class QAction;
class QMdiSubWindow;
class QMenu;
class QToolButton;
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

    // The surface's menu, made anew at each press: the properties of the form, the control or
    // the controls; for a selection the grid, alignment, size, copy and cut commands;
    // "Вставить" while the clipboard holds controls; "Порядок по Tab..." when the level of the
    // first selected control (or the form) holds two windowed controls or more.
    QMenu* ContextMenu(const QPoint& point) override;
    // Runs the designed form over the first record of its table (through the form's table form
    // when it has one), in test mode. The run is wrapped in a transaction of the table's
    // database that is rolled back when the test window closes, so that nothing the form did
    // stays; an error is shown and the designer stays as it was.
    void TestForm();
    // The tab order of the controls of the level the surface's menu found.
    void ShowTabOrder();

    // The tool and the menu item of a kind; null for a class the designer does not make.
    QToolButton* KindTool(const QString& className) const;
    QAction* KindItem(const QString& className) const;
    QMenu* miCreate;        // "Создать элемент"
    QAction* miHelp;
    QAction* miTest;
    QToolButton* SpeedButton1;  // "Тест формы" in the tool column
    QToolButton* sbTest1;       // "Тест формы" on the tool panel

    // A new form of the path: its caption, table, versions and description, and the buttons
    // "OK", "Сохранить" and "Отмена" in a row above the bottom, all selected.
    void NewForm(const TWizIO::TFormPath& path);

private:
    void Make();
    void MakeTools();
    void KindClick(int index);
    // The container whose controls the tab order covers.
    QWidget* TabLevel() const;
    void ReadFormElement(QIODevice& stream);
    void ReadControls(const TFWElement& group, TWizCtl* target, bool pasting, std::vector<TWizCtl*>* read);

    TWizPanel* surface_ = nullptr;
    std::vector<QToolButton*> kindTools_;
    std::vector<QAction*> kindItems_;
};

// Opens a designer on the path: mode 3 a new form of the path's alias and table, else the
// stored form of the alias; a blank alias opens the list of stored screen forms instead. Only
// an administrator opens a designer; the designer opened is answered, none when nothing opened.
TWizForm* OpenScreenFormDesigner(int mode, const TWizIO::TFormPath& path);
// Gives a designer's window its size in the main window's area, cut to the area, and puts it
// where it shows whole: cascading from the top left corner, never past the area's edges.
void PlaceInArea(QMdiSubWindow& sub, const QSize& clientSize);
// True when no stored screen form has the alias; otherwise "Дублирование псевдонима экранной
// формы!" is shown.
bool CheckScreenFormAlias(const QString& alias);
// "Администрирование" → "Мастер экранных форм".
void InstallScreenFormDesigner();
