#pragma once
// TDebugForm "Отладка процедуры": the state of a suspended run at its Debug statement. It
// lists the run's variables (object variables with their objects' properties below them),
// the global functions or the classes of the language, shows the kind and value of a variable
// or property, or a function's parameter count and description, and changes a value typed in
// with Enter, keeping its kind.

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TClsObject;

class TDebugForm final : public QDialog {
    Q_OBJECT
public:
    TDebugForm(QWidget* owner, TClsObject* debugObject);

    // The object whose variables and properties are listed; not owned.
    TClsObject* DebugObject;

    // 0 variables, 1 functions, 2 classes.
    int ListKind() const;
    void SetListKind(int kind);

    void RadioGroupClick();
    void TreeViewChange();
    // Enter: the edit's text into the selected variable or property.
    void EditEnter();

    QGroupBox* FuncGroupBox;
    QLabel* ParamCount;
    QLabel* FuncInfo;
    QGroupBox* ClsGroupBox;
    QGroupBox* VarGroupBox;
    QGroupBox* GroupBoxType;
    QLabel* laType;
    QGroupBox* GroupBoxValue;
    QLabel* laValue;
    QGroupBox* GroupBoxModify;
    QLineEdit* Edit;
    QGroupBox* RadioGroup;
    QRadioButton* RadioItems[3];
    QTreeWidget* TreeView;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AddObjectNodes(TClsObject* object, QTreeWidgetItem* parent);
    void ListFunctions();
    void ListClasses();
    static TClsObject* ObjectOf(const QTreeWidgetItem* item);

    QButtonGroup* group_;
};

// Makes the window behind the language's Debug.
void InstallDebugForm();
