#pragma once
// The memo editor: a window of its own for one multi-line text field of a grid's table. It
// follows the grid's current record (the grid reloads it on every row change), writes each
// change into the field at once, moves the table with Ctrl+Up and Ctrl+Down, and keeps its
// placement and font per form and field in CONFIG.DAT.

#include "common/forms/memo_find.h"
#include "tableforms/forms/tf_grid.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QDialog;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStatusBar;
class QToolButton;
class TXTable;

class TFMemoEdit final : public QWidget {
    Q_OBJECT
public:
    TFMemoEdit(TXDBGrid& grid, TXTable& table, QString fieldAlias, int maxLength);

    QString FieldAlias() const { return fieldAlias_; }
    // The field's text of the current record, with the memo's own undo history dropped.
    void Reload();
    // The memo's text and selection as the grid hands them over, written into the field.
    void TakeEdit(const TMemoEdit& edit);
    TMemoEdit CurrentEdit() const;
    bool IsReadOnly() const;
    QString StatusText() const;

    QPlainTextEdit* Memo1 = nullptr;
    QWidget* SpeedPan = nullptr;
    QToolButton* SBexit = nullptr;
    QToolButton* SBsave = nullptr;
    QToolButton* CutButton = nullptr;
    QToolButton* CopyButton = nullptr;
    QToolButton* PasteButton = nullptr;
    QToolButton* DeleteButton = nullptr;
    QToolButton* UndoButton = nullptr;
    QToolButton* PrintButton = nullptr;
    QToolButton* FontButton = nullptr;
    QToolButton* btHelp = nullptr;
    QToolButton* FindButton = nullptr;
    // The find dialog: downward or upward, with or without case; made on first use.
    TFindDialog* FindDialog = nullptr;
    QToolButton* rsbNextRec = nullptr;
    QToolButton* rsbPrevRec = nullptr;
    QToolButton* rsbGoToGrig = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void SaveRecord();
    void MoveRecord(bool next);
    void GoToGrid();
    void CloseWindow();
    void ChooseFont();
    void PrintText();
    void ShowHelp();
    void OpenFind();
    // One search from the caret with the find dialog's text; false (and "Текст не найден")
    // when there is none.
    bool FindNext();
    // The placement and font under "TFORMS\<form>\<field>" of CONFIG.DAT.
    void LoadLayout();
    void SaveLayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void WriteField();
    void ShowStatus();
    void DeleteSelection();
    QString LayoutPath() const;
    bool IsMdiChild() const;
    QWidget* Frame();

    QPointer<TXDBGrid> grid_;
    TXTable& table_;
    QString fieldAlias_;
    int maxLength_ = 0;
    QString loadedText_;
    bool loading_ = false;
    bool shown_ = false;
    bool fontChanged_ = false;
};

// Memo editors made by the grid for its table's multi-line text fields.
void InstallTfMemoEditors();
