#pragma once
// The memo editor: a window of its own for one multi-line text field of a grid's table. It
// follows the grid's current record (the grid reloads it on every row change), writes each
// change into the field at once, and moves the table with Ctrl+Up and Ctrl+Down.
// Left out until asked for: the saved placement and font, printing, the find dialog, help.

#include "tableforms/forms/tf_grid.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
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
    QToolButton* rsbNextRec = nullptr;
    QToolButton* rsbPrevRec = nullptr;
    QToolButton* rsbGoToGrig = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void SaveRecord();
    void MoveRecord(bool next);
    void GoToGrid();
    void CloseWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void WriteField();
    void ShowStatus();
    void DeleteSelection();

    QPointer<TXDBGrid> grid_;
    TXTable& table_;
    QString fieldAlias_;
    int maxLength_ = 0;
    QString loadedText_;
    bool loading_ = false;
    bool shown_ = false;
};

// Memo editors made by the grid for its table's multi-line text fields.
void InstallTfMemoEditors();
