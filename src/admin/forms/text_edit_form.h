#pragma once
// The built-in text editor, an MDI child that edits the user's notebook (the file named by
// NOTES) as plain text or, for an .rtf file, as rich text: the edit commands, search, a font
// kept in cfg_editfont and printing through the editor's print form.

#include <QTextEdit>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QDialog;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTextDocument;
class QToolBar;
class QToolButton;

// The rich-edit control: it takes no more than its maximum length from the keyboard or the
// clipboard, and runs the window's commands on their keys before the main window's menu or the
// control's own keys can take them.
class TNotesMemo final : public QTextEdit {
    Q_OBJECT
public:
    explicit TNotesMemo(QWidget* parent = nullptr);
    qsizetype MaxLength = 1048576;
    QList<QAction*> OwnKeys;
    qsizetype Length() const;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
};

class TFEdit final : public QWidget {
    Q_OBJECT
public:
    explicit TFEdit(QWidget* parent = nullptr);

    QString FilePath;
    QString FileName;
    bool IsNotebook = false;

    // Plain text (no word wrap) or rich text (word wrap).
    void SetRichText(bool rich);
    bool RichText() const { return rich_; }
    // Loads the file; raises the file's error, the window then stays as it was.
    void LoadDocument(const QString& name, bool notebook);
    QString SaveQuestion(bool closing) const;
    void ShowPosition();

    TNotesMemo* Memo;
    QToolBar* SpeedPan;
    QStatusBar* StBar;
    QMenu* EditMenu;
    QMenu* PopupMenu;
    QDialog* FindDialog;
    QLineEdit* FindText;
    QCheckBox* MatchCase;
    QCheckBox* WholeWord;
    QPushButton* FindNextButton;

    QToolButton *SBexit, *SBsave, *CutButton, *CopyButton, *PasteButton, *DeleteButton, *UndoButton, *FontButton,
        *PrintButton, *FindButton, *btHelp;
    QAction *mnSave, *mnCut, *mnCopy, *mnPaste, *mnDelete, *mnUndo, *mnAll, *mnFont, *mnPrintForm, *FindItem;
    QAction *mpCut, *mpCopy, *mpPaste, *mpDel, *mpUndo, *mpAll;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Save();
    // Whether the window may close: saved, or let go, as the user answers.
    bool CloseAllowed();
    // Writes the text to FilePath; false, with the error shown, when it could not.
    bool WriteDocument();
    void CutText();
    void CopyText();
    void PasteText();
    void DeleteText();
    void UndoText();
    void SelectAll();
    void ChooseFont();
    void ShowFind();
    void FindNextMatch();
    void PrintText();
    void ShowHelp();

    bool rich_ = false;
    // How the plain file was written, to write it back alike.
    bool cp1251_ = false;
    bool crlf_ = false;
    bool bom_ = false;
};

// The notebook's RTF: read into a document (false when it cannot be read) and written from one.
// The rich-text codec installs it; without it an RTF notebook is not opened.
struct TNotebookRtf {
    std::function<bool(const QByteArray& rtf, QTextDocument& document)> Read;
    std::function<QByteArray(const QTextDocument& document)> Write;
};
TNotebookRtf& NotebookRtf();
TNotebookRtf SetNotebookRtf(TNotebookRtf codec);
// Installs the rich-text codec of the printing layer as the notebook's RTF.
void InstallNotebookRtf();

// Opens the notebook in a new editor window; raises when NOTES names no file or a .doc one.
void OpenNotes();
// The editor's maximum text length by cfg_NotesSize: 1 to 64 times 1048576 characters.
qsizetype NotesMaxLength();
