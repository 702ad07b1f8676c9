#pragma once
// The two dialogs of the printed-form lists: "Печать документа", the choice of one form of a
// list just before printing (the rows an engine call prepared), and TListPForms "Печатные
// формы", where a table form's list is put together from the existing forms.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TTfInfo;
struct TPrintFormChoiceArgs;
struct TListPFormsArgs;

// The choice dialog over the rows; the chosen row, or -1.
int ShowPrintFormChoice(const TPrintFormChoiceArgs& args);

class TListPForms final : public QDialog {
    Q_OBJECT
public:
    TListPForms(const QString& list, const TTfInfo* tableForm, QWidget* parent = nullptr);
    ~TListPForms() override;

    // The list given, rebuilt from the assigned forms when the dialog closes.
    QString List;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill();
    void UpdateButtons();
    void DefinedSelectionChanged();
    void Add();
    void Delete();
    void Move(int step);
    void Layout();
    void RestorePlacement();
    void SavePlacement();
    QTreeWidgetItem* BlankRow() const;

    const TTfInfo* tableForm_;
    bool moving_ = false;
    bool closing_ = false;
    QLabel* definedLabel_;
    QLabel* formsLabel_;
    QTreeWidget* lvDefined_;
    QTreeWidget* tvForms_;
    QToolButton* sbAdd_;
    QToolButton* sbDel_;
    QToolButton* sbUp_;
    QToolButton* sbDown_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Shows TListPForms for the arguments; on OK the arguments take the edited list.
bool ShowListPForms(TListPFormsArgs& args);

// Installs both dialogs, printing from table forms into the screen forms' print seam and the
// look-up of the marked rows of a table-form window.
void InstallPrintFormsDialogs();
