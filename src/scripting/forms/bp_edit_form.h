#pragma once
// TfrmBPEdit "Редактирование бизнес-процедуры": one procedure's alias, group, description and
// text, and its version data, edited on a copy that goes back into the caller's record only
// when the user confirms. "Тест" runs the text and selects the line of its first error.

#include <QDialog>
#include <QStringList>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
class TFindDialog;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TBPInfo;

class TfrmBPEdit : public QDialog {
    Q_OBJECT
public:
    // Read-only: the fields are shown, nothing is given back and "Тест" is refused.
    TfrmBPEdit(QWidget* owner, const QStringList* groups, TBPInfo& target, bool readOnly);
    ~TfrmBPEdit() override;

    // Whether "Сохранить" closed it (the caller stores and opens it again).
    bool SavedByButton() const { return savedByButton_; }
    // Whether the user changed anything since it was opened.
    bool Changed() const;
    void GoToLine(int line);
    // The caret's line in the status bar and the memo menu's commands enabled to match.
    void ShowPosition();
    void Test();
    void OpenFind();
    // One search of the find dialog from the caret; false when the text is not there.
    bool FindNext();
    void ChooseFont();

    QTabWidget* Pages;
    QLineEdit* edName;
    QComboBox* cbGroup;
    QLineEdit* edDesc;
    QPlainTextEdit* memText;
    QToolButton* FindButton;
    QToolButton* FontButton;
    QMenu* EditMenu;
    QAction *mnFind, *mnFont, *mnCut, *mnCopy, *mnPaste, *mnDelete, *mnUndo, *mnSelectAll;
    TFindDialog* FindDialog = nullptr;
    QStatusBar* SBar;
    QLineEdit* edVerBeg;
    QLineEdit* edVerEnd;
    QPlainTextEdit* meOpis;
    QPushButton* btnTest;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnSave;
    QPushButton* btnHelp;

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowInfo();
    void MarkChanged();
    void ReadControls();
    // False (with the message shown) when the alias is empty.
    bool NameGiven();

    TBPInfo& target_;
    TBPInfo* work_;
    bool readOnly_;
    bool crlf_;
    bool loading_ = false;
    bool savedByButton_ = false;
    bool closing_ = false;
    QString caption_;
};

// Installs the editor behind the procedure list.
void InstallBPEditor();
