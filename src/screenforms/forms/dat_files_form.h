#pragma once
// TFDatFiles: the dialog of the list of DAT files of one kind of stored description, in
// configuration mode (the files of the configuration list are edited) or in menu-file mode
// (the administrator's files). The default file shows "По умолчанию" in its second column.

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TStorageList;

class TFDatFiles : public QDialog {
    Q_OBJECT
public:
    explicit TFDatFiles(QWidget* parent = nullptr);

    // One row per entry; the row at the default index is the default one.
    void Fill(TStorageList* list, int defaultIndex, int helpContext, const QString& builtIn);
    void SetEditMode(bool editMode) { editMode_ = editMode; UpdateButtons(); }
    bool EditMode() const { return editMode_; }
    bool Modified() const { return modified_; }
    int DefaultRow() const { return defaultRow_; }
    // Writes the list taken back on OK; a write that fails keeps the dialog open.
    std::function<bool(int defaultRow)> OnWrite;

    QTreeWidget* lvDats = nullptr;
    QPushButton* gbSetAsDefault = nullptr;
    QPushButton* gbDel = nullptr;
    QPushButton* gbAdd = nullptr;
    QPushButton* gbOk = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void gbAddClick();
    void gbDelClick();
    void gbSetAsDefaultClick();
    void lvDatsChange();
    void HelpBtnClick();
    // Takes the rows back into the caller's list.
    void FormClose();
    void UpdateButtons();
    void SetModified();
    QTreeWidgetItem* AddRow(const QString& fileName);

    TStorageList* list_ = nullptr;
    QString builtIn_;
    int helpContext_ = 0;
    bool modified_ = false;
    int defaultRow_ = -1;
    bool editMode_ = true;
};

// Registers the dialogs of the stored forms with the engine's seams.
void InstallScreenFormsDialogs();
