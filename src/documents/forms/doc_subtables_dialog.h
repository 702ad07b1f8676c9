#pragma once
// The dialog of a document type's subordinate tables (its REETABLES setting) and the field
// action of the document-type form that opens it.

#include "common/forms/kget_form.h"
#include "documents/doc_subtables.h"
#include "tables/tbl_info.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TMasOb;
class TMesto;
struct TFieldActionEnv;
struct TValidInfo;

class TReeTablesForm : public TKGetForm {
    Q_OBJECT
public:
    explicit TReeTablesForm(QWidget* parent = nullptr);

    TReeTables Tables;
    QStringList Excluded;
    TTblInfo TblInfo;
    int CurRow = -1;
    QString SettingsText;

    // Fills the list from SettingsText; called when the dialog is shown.
    void FormShow();
    // SettingsText from the list when closed with OK.
    void Finish(bool ok);

    QListWidget* TabsBox;
    QLineEdit* geTblAlias;
    QLineEdit* geIdsField;
    QLineEdit* geTipField;
    QCheckBox* gcbOsn;
    QCheckBox* gcbDel;
    QPushButton* gbTableDel;
    QPushButton* gbOk;
    QPushButton* gbCancel;
    QPushButton* gbHelp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TabsBoxClick();
    bool AliasValid();
    bool FieldValid(QLineEdit* edit);
    void FlagsChanged();
    void TableDelClick();
    void AliasF7();
    void FieldF7(QLineEdit* edit);
    void HelpClick();
    void Refuse(const QString& text);
    bool LoadInfo(const QString& alias);
    QString aliasBefore_;
};

// The field action of the place _FIELDS@REETABLES: the dialog on the setting's text.
void TReetablesValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
// The field action of the place _FIELDS@TFORMS: the goods section's table form chosen among
// the forms over the FORMAT table, REETABLES kept in step with the tables the form needs.
void TTformsValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
// Start-up: the field actions under their names.
void InstallDocSubtablesActions();
