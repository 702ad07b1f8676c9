#pragma once
// The two-column pickers: TSelTableForm over the table manager's entries and TSelTfForm over
// the table-form manager's entries. The caller fills ListBox, shows the form modally and reads
// SelectedItem after OK; the entries stay the caller's. Rows are ordered by the character
// codes of their key texts (capitals before small letters, "Ё" before "А").

#include <QDialog>
#include <QStringList>

#include <vector>

class QFrame;
class QHeaderView;
class QLabel;
class QListWidget;
class QPushButton;
class TTblItem;
class TTfItem;

class TSelEntryForm : public QDialog {
    Q_OBJECT
public:
    // The key text of a row is the text of column SortColumn of its entry.
    void AddEntry(void* entry);
    // The two column texts of a row: alias first, then description or title.
    QStringList RowTexts(int row) const;
    void* SelectedEntry() const { return selected_; }
    // The entry of the selected row, null when no row is selected.
    void* CurrentEntry() const;
    void SetSelectedEntry(void* entry) { selected_ = entry; }
    // Selects the row of the entry; false when it is not in the list.
    bool SelectEntry(const void* entry);

    // Index of the header section whose text keys and orders the rows.
    int SortColumn = 0;

    QFrame* Panel;
    QHeaderView* HeaderControl;
    QListWidget* ListBox;
    QLabel* StatusLabel;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

public slots:
    // Without a selected row the dialog closes as cancelled.
    void OkBtnClick();
    // Re-keys the rows by the clicked column and keeps the selected entry selected; a click on
    // the current column changes nothing.
    void HeaderControlSectionClick(int section);

protected:
    TSelEntryForm(QWidget* owner, const QString& caption, bool selectOnShow);
    virtual QStringList EntryTexts(const void* entry) const = 0;
    void showEvent(QShowEvent* event) override;

private:
    void* selected_ = nullptr;
    bool selectOnShow_;
};

class TSelTableForm final : public TSelEntryForm {
    Q_OBJECT
public:
    explicit TSelTableForm(QWidget* owner = nullptr);
    static QStringList GetRowTexts(const TTblItem* item);
    void AddItem(TTblItem* item) { AddEntry(item); }
    TTblItem* SelectedItem() const { return static_cast<TTblItem*>(SelectedEntry()); }

protected:
    QStringList EntryTexts(const void* entry) const override;
};

class TSelTfForm final : public TSelEntryForm {
    Q_OBJECT
public:
    explicit TSelTfForm(QWidget* owner = nullptr);
    static QStringList GetRowTexts(const TTfItem* item);
    void AddItem(TTfItem* item) { AddEntry(item); }
    TTfItem* SelectedItem() const { return static_cast<TTfItem*>(SelectedEntry()); }
    // Read on show: the row of that entry is selected when it is in the list.
    void SetSelectedItem(TTfItem* item) { SetSelectedEntry(item); }

protected:
    QStringList EntryTexts(const void* entry) const override;
};

// The table-form chooser behind the manager's windows: a TSelTfForm over the entries of the
// aliases (lines without an entry are left out), the row `current` selected; the index of the
// chosen line, -1 when cancelled.
int ChooseTfLine(QWidget* owner, const QString& caption, const QStringList& aliases, int current);

// The table chooser behind the table manager: a TSelTableForm over the entries, the row
// `current` selected; the index of the chosen entry (its alias put on the clipboard), -1 when
// cancelled.
int ChooseTblEntry(QWidget* owner, const QString& caption, const std::vector<TTblItem*>& entries, int current);
