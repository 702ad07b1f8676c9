#pragma once
// "Массовые операции" (TfmPack): the administrator's window that restructures, creates,
// reindexes and packs every described table of one database alias, opens the sequential data
// loader and the check of index names; and its settings dialog "Настройки массовых операций"
// (TfmRestrReg) with the tables marked for the operations.

#include "platform/base/string_list.h"
#include "tables/tbl_mass_ops.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfmPack final : public QDialog {
    Q_OBJECT
public:
    explicit TfmPack(QWidget* parent = nullptr);

    // Fills the window once after it is made: the table list, the aliases, the labels.
    void FillTables();
    void UpdateRegimeLabels();
    // The selected alias entry; null when none is.
    TAliasItem* SelectedAlias();
    const TStringList& Tables() const { return tables_; }
    // The summary of the last run (empty before one).
    const QString& LastSummary() const { return summary_; }

    QListWidget* lbAliases;
    QCheckBox *cbRestruct, *cbCreate, *cbIndex, *cbPack;
    QGroupBox* gbRestrReg;
    QLabel *laRegim, *laMsg;
    QPushButton* buRestrReg;
    QToolButton *btnLoader, *btnCheckIndex, *btnScript;
    QLabel* lbLoader;
    QPushButton *buOK, *buCancel, *buHelp;

public slots:
    void lbAliasesClick();
    void buOKClick();
    void buRestrRegClick();
    void btnLoaderClick();
    void btnCheckIndexClick();
    void buHelpClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StoreBox(QCheckBox* box, bool TAliasItem::*flag);
    void EnableRun();

    TStringList tables_;
    std::vector<TAliasItem> aliases_;
    QString summary_;
};

class TfmRestrReg final : public QDialog {
    Q_OBJECT
public:
    // Over the window's selected alias and its table list.
    explicit TfmRestrReg(TfmPack& pack, QWidget* parent = nullptr);

    // The regime of the five condition boxes, by the rule of the settings.
    int RegimeOfChecks() const;
    // "Выбрано N из M".
    QString SelectedText() const;

    QTabWidget* PageControl1;
    QWidget *tsCommon, *tsSelect;
    QCheckBox* cbCrQuestion;
    QGroupBox* rgRegims;
    QRadioButton* rbRegims[3];
    QCheckBox *cbNoFld, *cbDelFld, *cbTypeFld, *cbLenFld, *cbDecFld;
    QCheckBox *cbMessage, *cbWarnDbTrans, *cbDataLost, *cbResult;
    QGroupBox* rgTmpTblExist;
    QRadioButton* rbTmpTblExist[4];
    QCheckBox *cbAll, *cbSelect, *cbMoreFld;
    QTreeWidget* rclbSelObj;
    QLabel* sbSelect;
    QPushButton *buSelAll, *buClearAll, *buOK, *buCancel;

public slots:
    void buOKClick();
    void buSelAllClick();
    void buClearAllClick();

private:
    void FormShow();
    void cbClick();
    void rgRegimsClick(int regime);
    void cbSelectClick();
    void MarksChanged();
    void SetAllMarks(bool marked);
    int Marks() const;

    TfmPack& pack_;
    QString alias_;
    bool filling_ = false;
};

// Opens the window modally (the built-in command and the logon into an older database).
void ShowMassOperations();
// Registers the window for the menu's command and the parameter database's seam.
void InstallMassOperations();
