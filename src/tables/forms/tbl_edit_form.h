#pragma once
// TTblEditForm "Описание таблицы": the editor of one table description on a working copy that
// is written back only through TTblMan::SaveTblInfo, with its general page, the table's special
// settings and its version notes; the physical table is created and dropped from it by an
// administrator only.

#include "tables/tbl_info.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TTblItem;
class TTblMan;
struct TTblCodeName;

class TTblEditForm final : public QDialog {
    Q_OBJECT
public:
    TTblEditForm(TTblMan& man, bool readOnly, QWidget* owner = nullptr);
    ~TTblEditForm() override;

    // The databases offered in DbAliasCmb, in their order.
    void SetDatabases(const QStringList& names);
    // The working copy: a copy of `source` when given, else the stored description of the item;
    // bound to the item either way.
    void LoadInfo(TTblItem& item, const TTblInfo* source);

    void ShowTblInfo(bool focus);
    void StoreTblPage();
    bool CheckTblAlias();
    bool CheckDbAlias();
    void FillDbmsList(const QString& databaseAlias);
    bool Save();
    bool AskSave();
    bool Changed() const;

    // The server kind selected in DBMSCmb, 255 when none is.
    int SelectedServerKind() const;

    TTblMan& Man;
    TTblInfo Info;
    const bool ReadOnly;
    // Whether the working copy was stored at least once: the result of TTblMan::EditTblInfo.
    bool Stored = false;
    bool Loaded = false;
    bool FileServer = false;
    // The administrator mode: from the logged-on user's kind, fixed when the window is built.
    const bool AdminMode;

    QTabWidget* TblPage;
    QWidget *TblSheet, *FieldsSheet, *IndexesSheet, *TblSpecialSheet, *tsVer;
    QLineEdit* TblAliasEdit;
    QLineEdit* TblDescEdit;
    QLineEdit* TblTypeEdit;
    QPushButton* TblTypeBtn;
    QComboBox* DbAliasCmb;
    QLineEdit* TblNameEdit;
    QPushButton* SelTblNameBtn;
    QComboBox* DBMSCmb;
    QPushButton *CreatTableBtn, *LoadDataBtn, *RestructBtn, *DeleteTable;
    QLabel *NumFieldsLabel, *NumIndexesLabel;
    QCheckBox *TblSQL, *cbCreateIndexes, *cbCreateIndexes1, *cbCreateTable, *cbTableFull;
    QLineEdit *edVerBeg, *edVerEnd;
    QPlainTextEdit* meOpis;
    QPushButton *OkBtn, *CancelBtn, *SaveBtn, *HelpBtn;

public slots:
    void SetModified();
    void TblAliasChanged();
    void DbAliasChanged();
    void OkBtnClick();
    void CancelBtnClick();
    void SaveBtnClick();
    void HelpBtnClick();
    void TblTypeBtnClick();
    void SelTblNameBtnClick();
    void CreatTableBtnClick();
    void DeleteTableClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QString TypeText(const QString& type) const;
    void ApplyReadOnly();
    void FocusOn(QWidget* page, QWidget* control);
    // True when the administrator may go on; otherwise the user is told.
    bool AdminRight();
    // What the database the working copy holds (as read or last stored) was.
    QString storedDatabase_;
    const TTblCodeName* dbmsList_ = nullptr;
    int dbmsCount_ = 0;
};

// What the editor needs of layers above the table dictionary, installed by them: the caption of
// a table type ("???" for none, empty without the manager), the choice of a table type, and the
// logical database aliases of the installation added to the database list.
struct TTblEditSteps {
    std::function<QString(const QString& type)> TypeCaption;
    std::function<bool(QString& type)> ChooseType;
    std::function<void(QStringList& names)> AddAliasNames;
};
TTblEditSteps& TblEditSteps();

// Installs the editor behind TTblMan::EditTblInfo.
void InstallTblEditForm();
