#pragma once
// "Подготовительно-заключительные действия": the editor of the preparatory and the final
// actions, one page each with the same controls, over copies of the two lists; a page whose
// list changed is written to the menu file when saved and then becomes the program's list.

#include "admin/vsp_actions.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TMenuKindChooser;

class TActEditForm final : public QDialog {
    Q_OBJECT
public:
    explicit TActEditForm(QWidget* parent = nullptr);
    ~TActEditForm() override;

    // The controls of one page.
    struct TPage {
        QWidget* Sheet = nullptr;
        QListWidget* List = nullptr;
        QPushButton* AddBtn = nullptr;
        QPushButton* DelBtn = nullptr;
        QPushButton* UpBtn = nullptr;
        QPushButton* DownBtn = nullptr;
        QTabWidget* Pages = nullptr;
        QWidget* DescSheet = nullptr;
        QWidget* VerSheet = nullptr;
        QLineEdit* NameEdit = nullptr;
        TMenuKindChooser* Kind = nullptr;
        QGroupBox* UserChange = nullptr;
        QRadioButton* UserChangeModes[3] = {};
        QCheckBox* ExecOnce = nullptr;  // the final page only
        QLineEdit* VerFrom = nullptr;
        QLineEdit* VerTo = nullptr;
        QPlainTextEdit* Notes = nullptr;
        std::unique_ptr<TVspActItems> Working;
        bool Changed = false;
    };
    TPage& Page(int index) { return FPages[index]; }
    // Commits the current action, then writes the changed lists; false when refused.
    bool Save();

    QTabWidget* pgAction;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* SaveBtn;
    QPushButton* HelpBtn;
    QPushButton* btDatFiles;

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPage(int index);
    TPage& Bound() { return FPages[FBound]; }
    void PageChanged(int index);
    void RowChanged(int row);
    void LoadAction(int row);
    void MarkChange();
    bool Commit();
    void RefuseName();
    void NameEdited(const QString& text);
    void NameLeft();
    void TargetCaption(const QString& caption);
    void AddAction();
    void DeleteAction();
    void MoveAction(int step);
    void DatFiles();
    void SetVersionFields(TPage& page, bool enabled);

    TPage FPages[2];
    int FBound = 0;
    TVspActItem* FCurrent = nullptr;
    int FCurrentRow = -1;
    bool FActionChanged = false;
    bool FTracking = false;
    bool FNameTyped = false;
    bool FRefusing = false;
};

// Puts the editor behind the command window of built-in procedure 23.
void InstallActionsEditor();
