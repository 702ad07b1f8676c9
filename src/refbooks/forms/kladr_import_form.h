#pragma once
// "Импорт КЛАДР": the files kladr.dbf and street.dbf with their code pages, the list of
// regions with three states per line (both files, kladr.dbf only, none), and the import.

#include <QDialog>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;

class TFImportKladr final : public QDialog {
public:
    explicit TFImportKladr(QWidget* parent = nullptr);
    ~TFImportKladr() override;

    QLineEdit* fneKladr = nullptr;
    QLineEdit* fneStreet = nullptr;
    QComboBox* cbKladrCodePage = nullptr;
    QComboBox* cbStreetCodePage = nullptr;
    QListWidget* RegionsList = nullptr;
    QMenu* RegionsMenu = nullptr;
    QWidget* Legend = nullptr;
    QPushButton* btnLoadRegions = nullptr;
    QPushButton* btnCheckAll = nullptr;
    QPushButton* btnUncheckAll = nullptr;
    QPushButton* btnOK = nullptr;
    QAction* miCheckAll = nullptr;
    QAction* miUncheckAll = nullptr;
    int CheckAllTag = 2;

    void fneKladrChange();
    void fneStreetChange();
    void btnLoadRegionsClick();
    void btnCheckAllClick();
    void btnUncheckAllClick();
    void btnOKClick();
    // The tag of "Отметить все" with its picture: 1 the checked state, 2 the grayed one.
    void SetCheckAllTag(int tag);

private:
    QStringList codes_;
    void ShowCodePage(QComboBox* box, const QString& file);
    void EnableOk();
    // "Отметить все" and "Снять все отметки", buttons and menu items.
    void EnableMarking(bool enabled);
};

// Registers the dialog as the window of the built-in procedure "Импорт КЛАДР".
void InstallKladrImportForm();
