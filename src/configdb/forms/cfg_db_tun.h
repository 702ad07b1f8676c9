#pragma once
// TFCfgDBtun: the parameter editor "Настройка параметров конфигурационной базы.": one tab per
// group of the definitions, the grid of the group's parameters with their values edited in
// place and written for the current operator, the selected parameter's dated history, and
// for administrators the renaming of its caption.

#include "configdb/config_db_services.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TConfigDB;

class TFCfgDBtun : public QDialog {
    Q_OBJECT
public:
    TFCfgDBtun(TConfigDB& db, std::vector<TParamEditorPage>& pages, const QString& operCode,
               const QString& database, bool adminPage, QWidget* parent = nullptr);

    // The grid from the tab's parameters; no edit pending afterwards.
    void FillGrid(int tab);
    // The parameter of the grid's row (from 1) on the pages and in the history.
    void ShowParam(int row);
    // Writes the pending or shown value of the current row; false when it was refused.
    bool WriteValue();
    void CancelEdit();
    void RenameParam();

    bool EditPending() const { return editPending_; }
    int CurKind() const { return curKind_; }

    QToolButton* SpeedButton1;  // exit
    QToolButton* SpeedButton2;  // write
    QToolButton* SpeedButton3;  // cancel the edit
    QToolButton* SpeedButton4;  // help
    QTabBar* TC1;
    QTableWidget* SG1;
    QTabWidget* PageControl1;
    QWidget* TSh2;
    QWidget* TSh3;
    QLineEdit* Enaim;
    QLineEdit* Efullnaim;
    QPushButton* BitBtn3;
    QTableWidget* SG2;
    // The range of the value current today, shown only: a write always places its value
    // around today.
    QLineEdit* Edatbeg;
    QLineEdit* Edatend;

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CellChanged(int row, int column);
    void CurrentRowChanged(int row, int previous);
    void TabChanged(int tab);
    void FitValueColumn();
    void FillHistory(const QString& code, bool isPrivate);
    void Refresh();
    TParamInfoEntry* Entry(int row);

    TConfigDB& db_;
    std::vector<TParamEditorPage>& pages_;
    QString operCode_;
    QString database_;
    QString value_;  // the value text the write takes
    int tab_ = -1;
    int curKind_ = 0;
    bool editPending_ = false;
    int editRow_ = 0;
    bool filling_ = false;
    bool fitNames_ = false;
};

// Installs the editor as the parameter database's window.
void InstallParamEditor();
