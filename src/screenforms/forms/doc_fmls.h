#pragma once
// "Формулы документа": the labelled document formulas of a Word template, edited in place in
// the designer's list. Every change is made at once in the list and reported to the designer,
// which writes the formulas into the template when it is saved.

#include "screenforms/doc_formulas.h"

#include <QDialog>

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TDocFmls final : public QDialog {
    Q_OBJECT
public:
    // `modified` is told of every change of the list; `sets` are the names a formula may use.
    TDocFmls(TTList<TPrtItem>& list, const TEvIdsList* sets, std::function<void()> modified,
             QWidget* owner = nullptr);
    ~TDocFmls() override;

    // Where a new formula goes: asked (only when a row has the focus), at the end, before or
    // after the focused row.
    enum Placement { Ask = -1, AtEnd = 0, Before = 1, After = 2 };
    // A row for a new formula with the proposed label open for editing; the formula dialog
    // follows the accepted label.
    void NewFormula(Placement where);
    void EditFormula();
    void EditLabel();
    void DeleteFormula();
    void NewFromCurrent();
    // The selected row with its neighbour above (-1) or below (+1).
    void Move(int step);
    void CopyFormula();
    void PasteFormula();
    // One line a row: label, tab, formula, tab, description; UTF-8 with a byte-order mark.
    void SaveToFile();
    static bool WriteText(const TTList<TPrtItem>& list, const QString& file);
    // The next free label on the base over the list's labels (upper-cased).
    static QString FreeLabel(const TTList<TPrtItem>& list, const QString& base);

    QTreeWidget* lvFmls;
    QToolButton* sbUp;
    QToolButton* sbDown;
    QPushButton* bClose;
    QPushButton* bNew;
    QPushButton* bEdit;
    QPushButton* bEditLabel;
    QPushButton* bDelete;
    QToolButton* bSave;
    QMenu* pmFmls;
    QAction *miAddEnd, *miInsBefore, *miInsAfter, *miEdit, *miEditLabel, *miDelete, *miNewFromCurrent, *miCopy,
        *miPaste, *miUp, *miDown;

private:
    class TLabelDelegate;
    friend class TLabelDelegate;

    void Fill();
    QTreeWidgetItem* AddRow(int index, const TPrtItem& item, int marker);
    int SelectedRow() const;
    int FocusedRow() const;
    void Focus(int row);
    bool Taken(const QString& label, int skipRow) const;
    void LabelEdited(int row, const QString& text, bool accepted);
    void FinishNew(int row, const QString& label);
    void UpdateButtons();
    void UpdateMenu();
    void Changed();

    TTList<TPrtItem>& list_;
    const TEvIdsList* sets_;
    std::function<void()> modified_;
    bool moving_ = false;
    bool editing_ = false;
    bool failedEdit_ = false;
    bool closing_ = false;
};

// Shows the dialog modally over the list.
void EditDocFormulas(TTList<TPrtItem>& list, const TEvIdsList* sets, const std::function<void()>& modified,
                     QWidget* owner);
