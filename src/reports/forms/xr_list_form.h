#pragma once
// TXRListForm "Мастер отчетов": the report templates of a template manager, with new, copy,
// edit, delete, import and run; in its choice mode the chosen alias (or aliases) goes back to
// the opener. Changing templates is the administrator's: the others get the view-only list.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TReportMan;
class TXRItem;

class TXRListForm : public QDialog {
    Q_OBJECT
public:
    TXRListForm(QWidget* owner, TReportMan* man, bool choice, bool viewOnly, bool multiple, bool import);

    QString ChosenAlias;
    QStringList ChosenAliases;

    QTreeWidget* RepList;
    QLabel* NumItemsLabel;
    QPushButton* NewBtn;
    QPushButton* ChngBtn;
    QPushButton* DelBtn;
    QPushButton* ImportBtn;
    QPushButton* ExecBtn;
    QPushButton* bDatFiles;
    QPushButton* ExitBtn;
    QPushButton* BitBtn2;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* BitBtn3;

    TXRItem* CurrentEntry() const;
    // The display mode: 0 sorted by alias, 1 by description.
    int Mode() const { return mode_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fill();
    QTreeWidgetItem* AddRow(TXRItem* item);
    void RemoveRow(TXRItem* item);
    void UpdateButtons();
    void UpdateCounter();
    void UpdateCaption();
    void SortBy(int section);
    void SelectEntry(TXRItem* item);
    void NewClick();
    // The editor over the entry; a new entry left unsaved goes.
    void EditEntry(TXRItem* item, const class TXRInfo* source = nullptr);
    void DelClick();
    void ExecClick();
    void ImportClick();
    void DatFilesClick();
    void OkClick();
    void Guarded(const std::function<void()>& action);

    TReportMan* man_;
    bool choice_;
    bool viewOnly_;
    bool multiple_;
    bool import_;
    int mode_ = 0;
};

// The list behind TReportMan::ShowList and "Мастер отчетов".
void InstallReportList();
