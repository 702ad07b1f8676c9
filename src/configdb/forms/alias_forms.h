#pragma once
// The dialogs that keep the list of logical database aliases: the list "Псевдонимы баз
// данных" and its editor of an alias's name, description and kind. The connection settings
// of an alias are edited elsewhere; these dialogs carry them over unchanged.

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class TAliasMan;

class TAlEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TAlEditForm(TAliasMan& man, QWidget* parent = nullptr);

    // The name the alias had when the editor was opened (empty for a new alias).
    QString OldName;
    // A standard alias keeps its name and kind.
    void SetStandard(bool standard);
    // The description with its lines separated by "\r\n".
    void SetDescription(const QString& text);
    QString Description() const;

    // The name's check: refused with a message when empty, not fit for the file or in use.
    bool CheckName();
    // "OK": the name's and the kind's checks; a refusal keeps the dialog open.
    void Apply();

    QLineEdit* edAlias;
    QPlainTextEdit* meAlias;
    QComboBox* cbTypeAlias;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAliasMan& FMan;
};

class TAliasListForm : public QDialog {
    Q_OBJECT
public:
    explicit TAliasListForm(TAliasMan& man, QWidget* parent = nullptr);

    void NewAlias();
    void DeleteAlias();
    void EditAlias();
    // The delete button follows the selection: never for a standard alias.
    void UpdateButtons();

    QListWidget* lbAliases;
    QPushButton* NewButton;
    QPushButton* DeleteButton;
    QPushButton* EditButton;
    QPushButton* HelpButton;
    QPushButton* ExitButton;

    // Runs the editor; the tests replace it to fill the editor as a user would.
    std::function<int(TAlEditForm&)> RunEditor;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    void SelectName(const QString& name);
    int InsertSorted(const QString& name);

    TAliasMan& FMan;
};

// Shows the list of the program's aliases (the table wizard's "&Псевдонимы БД").
void ShowAliasList(QWidget* parent = nullptr);
