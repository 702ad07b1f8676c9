#pragma once
// "Администратор базы данных": the connection settings of the logical aliases, the
// workstation number, the engine's aliases of dbalias.ini and the database layer's
// configuration parameters; OK reconnects the aliases with the new settings, all or none.

#include "platform/crypto/db_user.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStringListModel;
class QTabWidget;
class QTableView;
class TAliasInfo;
class TAliasEditForm;

// The editable copy of one logical alias's connection settings while the dialog is open.
class TAliasPrm {
public:
    explicit TAliasPrm(const TAliasInfo& info);
    // The settings into the alias; a prompted login forgets the stored password.
    void AssignTo(TAliasInfo& info) const;

    QString BdeAlias;
    quint8 TI = 0;
    bool LP = true;
    QString Params;
    QString OwnerBase;
    bool Ora8Support = true;
    TDBUser User;
    bool StorePassword = false;
};

class TDBForm : public QDialog {
    Q_OBJECT
public:
    // `params`: the page "Параметры" is usable; `alias`: the alias to show first.
    TDBForm(bool params, const QString& alias, QWidget* parent = nullptr);
    ~TDBForm() override;

    void done(int result) override;

    QTabWidget* pcMain;
    QComboBox* cbLogAliases;
    QComboBox* cbAliases;
    QComboBox* cbTransIsolation;
    QCheckBox* cbLoginPrompt;
    QCheckBox* cbOra8;
    QGroupBox* gbOwner;
    QRadioButton* rbOwnerUser;
    QRadioButton* rbOwnerOther;
    QLineEdit* edOwner;
    QPlainTextEdit* meParams;
    QSpinBox* geCOMP;
    QLineEdit* edUserName;
    QLineEdit* mePassword;
    QCheckBox* cbStorePassword;
    QTableView* grBdeAliases;
    QPushButton* btEditBde;
    QPushButton* btNewBde;
    QPushButton* btNewFromBde;
    QPushButton* btDeleteBde;
    // Runs the alias editor; the tests replace it to fill the editor as a user would.
    std::function<int(TAliasEditForm&)> RunAliasEditor;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
    // The parameters page, in the order of its table.
    QCheckBox* cbLookup;
    QCheckBox* cbRefrOk;
    QSpinBox* rseRefrSec;
    QCheckBox* cbSpecRegion;
    QCheckBox* cbPrepSQL;
    QCheckBox* cbPrepCfg;
    QCheckBox* cbReadOnly;
    QCheckBox* cbTempSave;
    QCheckBox* cbMSPrimary;
    QCheckBox* cbCacheTran;
    QCheckBox* cbCachNoLock;
    QCheckBox* cbUseRoundN;

private:
    void BuildDatabasePage(QWidget* page);
    void BuildUserPage(QWidget* page);
    void BuildBdePage(QWidget* page);
    void BuildParamsPage(QWidget* page);
    void RefillBdeAliases();
    void FillLogAliases();
    void ReadParams();
    void DisplayAlias();
    TAliasPrm* Current() const;
    void Edited();
    void UpdateEnabled();
    void DeleteBdeAlias();
    // "&Изменить" (mode 0), "Новый из &текущего" (mode 1) for the current alias of the grid,
    // "&Новый" (no alias).
    void EditBdeAlias(bool current, int mode);
    QString CurrentBdeAlias() const;
    void SelectEntry(int index);
    // Applies the edited settings to every alias and reconnects them; false (settings and
    // connections as before) when one has no engine alias or does not connect.
    bool ApplyAliases();
    void WriteParams();

    bool FModified = false;
    bool FParams = false;
    bool FDisplaying = false;
    QString FAliasName;
    std::vector<std::unique_ptr<TAliasPrm>> FPrms;  // one per entry of cbLogAliases
    QStringListModel* FBdeModel = nullptr;
};

// The editor of one engine alias of dbalias.ini: its driver and parameters, the folder of a
// STANDARD alias apart as "Путь:". Mode 0 edits the named alias; mode 1, or no name, makes a
// new alias (mode 1 starts from the named one's settings).
class TAliasEditForm : public QDialog {
    Q_OBJECT
public:
    TAliasEditForm(const QString& name, int mode, QWidget* parent = nullptr);

    void done(int result) override;
    bool IsNew() const { return FNew; }

    QLineEdit* edName;
    QComboBox* cbDriver;
    QLineEdit* edPath;
    QPushButton* btPath;
    QPlainTextEdit* meParams;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void DriverChanged();
    // Writes the alias to the session and the alias file; false keeps the dialog open.
    bool Save();

    bool FNew = true;
    QString FName;
};

// Shows the dialog modally and marks the new-identifier service for re-reading its settings;
// true when every alias that applies to the installation is connected.
bool ShowDBAdmin(bool params, const QString& alias, QWidget* parent = nullptr);
