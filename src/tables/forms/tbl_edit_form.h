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
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TTblItem;
class TTblMan;
struct TTblCodeName;

// The query of a query-form link with the values kept for its parameters and macro
// parameters, as the query library makes it.
class TLookupQuery {
public:
    virtual ~TLookupQuery() = default;
    // False when the library has no query of the name.
    virtual bool Found() const = 0;
    virtual QString Title() const = 0;
    virtual int ParamCount() const = 0;
    virtual int MacroCount() const = 0;
    // Per parameter a name line and a value line, each ended by a line feed.
    virtual QString ValuesText(bool macros) const = 0;
    // The parameter dialog on the values, formulas over the table's fields; true when changed.
    virtual bool EditValues(bool macros, const TTblInfo& table, QWidget* owner) = 0;
    // A test run of a copy resolved over an empty record of the table. Errors are shown.
    virtual void Test(const TTblInfo& table) = 0;
    // The query-field chooser: the field's name, " - [", its caption and "]"; empty on Cancel.
    virtual QString ChooseField(QWidget* owner) = 0;
    // The caption of the query's field; null when the query has no such field.
    virtual QString FieldCaption(const QString& name) const = 0;
};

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

    // The field pages (tbl_edit_fields.cpp). The field shown is CurField, none when the
    // description has no field.
    void FillFieldList();
    void SelectField();
    bool CheckField();
    // Checks the shown field and copies the pages into it; true when no field is shown.
    bool StoreField();
    void EnableFieldControls(bool on);
    void SetFieldKind(int kind, int subtype);
    TTblField* CurField = nullptr;

    // The index page and the creation script (tbl_edit_indexes.cpp). The index shown is
    // CurIndex, none when the description has no index.
    void FillIndexList();
    void SelectIndex();
    bool CheckIndex();
    // Checks the shown index and copies the page into it; true when no index is shown.
    bool StoreIndex();
    void EnableIndexControls(bool on);
    // The shown script generated anew from the pages, unless the description holds one of its own.
    void ChangeScript();
    TTblIndex* CurIndex = nullptr;

    // The field's look-up page (tbl_edit_lookups.cpp): the settings shown and stored for the
    // source and link (`source`) and for the options (`options`).
    void ShowLookupPage();
    void ShowLookup(bool source, bool options);
    void EnableLookupControls(bool link, bool options);
    // `shown`: the source the page shows (-1: the one its radios say).
    void StoreLookup(bool source, bool options, int shown = -1);
    // The name part of a shown item "name - [caption]"; a text without " - [" as it stands.
    static QString TextBeforeBracket(const QString& text);
    // The description of the linked table form's table.
    TTblInfo LookupInfo;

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

    // "Поля таблицы".
    QLabel* lbMesto;
    QListWidget* FieldList;
    QPushButton *NewFldBtn, *DelFldBtn, *FldMovUpBtn, *FldMovDownBtn, *MestaBtn;
    QTabWidget* FldPage;
    QWidget *FldMainSheet, *FldValidateSheet, *FldLookupSheet, *FldSpecialSheet;
    // "Определение поля".
    QLineEdit *FieldNameEdit, *FldDescEdit, *FldAliasEdit;
    QLabel *FldSubTypeLabel, *FldLenLabel, *FldDecLabel;
    QComboBox *FldTypeCmb, *FldSubTypeCmb;
    QLineEdit *FldLenEdit, *FldDecEdit;
    QRadioButton *FldAllowNullRbtn, *FldNoNullRbtn;
    QRadioButton *FldIsValListRbtn, *FldNoValListRbtn;
    QPlainTextEdit* FldValListMemo;
    QLabel *FldValListCountLabel, *FldValListCount;
    QComboBox* FldDefaultValCmb;
    QRadioButton *FldIsDefaultValRbtn, *FldNoDefaultValRbtn, *FldIsDefDateRbtn, *FldIsDefUserRbtn, *FldIsDefUniqRbtn;
    QCheckBox *cbChangedVal, *cbMemoField;
    QLineEdit* FldGroupEdit;
    QPushButton* FldGroupBtn;
    // "Контроль валидности".
    QRadioButton *FldUniqNoneRbtn, *FldUniqYesRbtn, *FldUniqWarnRbtn;
    QLabel* UniqErrorMsgLabel;
    QLineEdit* UniqErrorMsgEdit;
    QCheckBox* FldRangeChkBx;
    QLabel *FldRangeBeginLabel, *FldRangeEndLabel, *RangeCheckErrorMsgLabel;
    QLineEdit *FldRangeBeginEdit, *FldRangeEndEdit, *RangeCheckErrorMsgEdit;
    QCheckBox* FldVerifyExprChkBx;
    QLineEdit* FldVerifyExprEdit;
    QPushButton *FldVerifyExprCheckBtn, *FldVerifyExprWizardBtn;
    QLabel* FldVerifyErrMsgLabel;
    QLineEdit* FldVerifyErrMsgEdit;
    // The field's "Спец. настройка".
    QCheckBox *NoChngFieldName, *NoChngFieldType, *NoChngFieldLen;

    // "Связь со справочником".
    QComboBox* FldLookupTypeCmb;
    QRadioButton *TFormRBtn, *ReeRBtn, *QFormRBtn;
    QLabel *FldLookupTfLabel, *FldLookupFieldLabel, *FldLookupGroupNomLabel;
    QWidget* QueryParamsBox;
    QLabel *QFormParamsCountLabel, *QFormMParamsCountLabel;
    QPushButton *QParamsEditBitBtn, *MacroParamsBitBtn, *QueryTestBitBtn, *QueryEditBtn;
    QLineEdit *FldLookupTfEdit, *FldLookupFieldEdit, *LinkFieldReeEdit, *FldLookupGroupNomEdit;
    QPushButton *FldLookupTfBtn, *FldLookupFieldBtn, *btnGroup, *LinkFieldReeBtn;
    QCheckBox* FldLookupAutoAddChkBx;
    QTabWidget* FldLookupOptPage;
    QWidget *TabSheet3, *TabSheet4, *tsMsgText, *TabSheet1;
    QLineEdit *FldLookupRestrictExprEdit, *FldLookupFilterExprEdit, *FormCaptionEdit;
    QPushButton *FldLookupRestictExprCheckBtn, *FldLookupRestictExprWizardBtn, *FldLookupFilterExprCheckBtn,
        *FldLookupFilterExprWizardBtn, *FormCaptionExprCheckBtn, *FormCaptionExprWizardBtn;
    QCheckBox *FldLookupRestrictPrefixChkBx, *FldLookupRestrictValidateChkBx, *FldLookupFilterValidateChkBx;
    QPlainTextEdit* mmMsgText;

    // "Индексы".
    QListWidget* IndexList;
    QPushButton *NewIndexBtn, *DelIndexBtn, *IndexMovUpBtn, *IndexMovDownBtn, *CreatIndexBtn, *CreatAllIndexBtn;
    QTabWidget* IndexPage;
    QWidget *IndexMainSheet, *IndexSpecialSheet;
    QLabel *IndexNameLabel, *IndexDescLabel, *IndexKeyLabel, *UniqViolMsgLabel, *IndexFileNameLabel, *IndexNoOpenLabel;
    QLineEdit *IndexNameEdit, *IndexDescEdit, *IndexKeyEdit, *UniqViolMsgEdit, *IndexFileNameEdit;
    QPushButton* IndexKeyBtn;
    QCheckBox *IndexPrimary, *IndexUniq, *IndexCaseInsensitive, *IndexNoOpen;
    QWidget* IndexKeyTypeRgr;
    QRadioButton *IndexKeyByFields, *IndexKeyByExpr;
    // The creation script on the table's "Спец. настройка".
    QPlainTextEdit* RichEdit1;
    QPushButton* RxSpeedButton1;

public slots:
    void SetModified();
    // The change handler of the edits and boxes: marks the change and applies the field's locks.
    void TblDataChanged();
    void DBMSChanged();
    void TblPageChanged(int index);
    void FldPageChanged(int index);
    void FieldListRowChanged(int row);
    void NewFldBtnClick();
    void DelFldBtnClick();
    void FldMovUpBtnClick();
    void FldMovDownBtnClick();
    void MestaBtnClick();
    void FldGroupBtnClick();
    void FldDescChanged(const QString& text);
    void FieldNameChanged(const QString& text);
    void FldTypeChanged();
    void FldSubTypeCmbChange();
    void cbMemoFieldClick();
    void FldIsValListRbtnClick();
    void FldNoValListRbtnClick();
    void FldValListChanged();
    void FldValListMemoExit();
    void FldIsDefaultValRbtnClick();
    void FldNoDefaultValRbtnClick();
    void cbChangedValClick();
    void FldUniqRbtnClick();
    void FldRangeChkBxClick();
    void FldVerifyExprChkBxClick();
    void FldVerifyExprWizardBtnClick();
    void FldVerifyExprCheckBtnClick();
    void FldLookupTypeCmbClick();
    void LookupSourceClick();
    void FldLookupTfBtnClick();
    void FldLookupFieldBtnClick();
    void LinkFieldReeChanged();
    void LinkFieldReeBtnClick();
    // The query-form source: the chooser of the reference-book queries, the parameter and
    // macro-parameter values, the test run and the query editor.
    void ChooseLookupQuery();
    void QParamsEditBitBtnClick(bool macros);
    void QueryTestBitBtnClick();
    void QueryEditBtnClick();
    // "Выбор группы полей": the group of fields that take their values from one record together.
    void btnGroupClick();
    void LookupExprWizardClick();
    void LookupExprCheckClick();
    void IndexListRowChanged(int row);
    void NewIndexBtnClick();
    void DelIndexBtnClick();
    void IndexMovUpBtnClick();
    void IndexMovDownBtnClick();
    void IndexDescEditChange(const QString& text);
    void IndexPrimaryClick();
    void IndexUniqClick();
    void IndexKeyBtnClick();
    void CreatIndexBtnClick();
    void CreatAllIndexBtnClick();
    void TblSQLClick();
    // "Обновить": the description's own script dropped, the generated one shown.
    void RxSpeedButton2Click();
    void RichEdit1Change();
    void TblSpecialSheetEnter();
    void TblAliasChanged();
    void DbAliasChanged();
    void OkBtnClick();
    void CancelBtnClick();
    void SaveBtnClick();
    void HelpBtnClick();
    void TblTypeBtnClick();
    void SelTblNameBtnClick();
    void CreatTableBtnClick();
    void LoadDataBtnClick();
    // The restructuring of the saved description's table.
    void RestructBtnClick();
    void DeleteTableClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void BuildFieldPages();
    void BuildIndexPages();
    void BuildLookupPage();
    void ShowLookupSource(const QString& alias, const QString& linkField);
    void FillLookupTypes();
    int LookupSourceShown() const;
    int LookupTypeShown() const;
    void ApplyIndexesReadOnly();
    void IndexError(const QString& text);
    void ShowScript();
    void ApplyFieldsReadOnly();
    // Shows the field error on the field pages with the focus on the control.
    void FieldError(const QString& text, QWidget* page, QWidget* control);
    void FillDefaultItems();
    void SelectDefaultItem();
    QString TypeText(const QString& type) const;
    void ApplyReadOnly();
    void FocusOn(QWidget* page, QWidget* control);
    // True when the administrator may go on; otherwise the user is told.
    bool AdminRight();
    // What the database the working copy holds (as read or last stored) was.
    QString storedDatabase_;
    const TTblCodeName* dbmsList_ = nullptr;
    int dbmsCount_ = 0;
    // The pages last active: a page is left only when the shown field is stored.
    int tblPageIndex_ = 0;
    int fldPageIndex_ = 0;
    bool turningBack_ = false;
    bool scriptFilling_ = false;
    // What each look-up source showed when the user left it for another, shown again on return.
    struct TParkedLink {
        bool Set = false;
        QString Form, Field, Restrict, Filter;
        qint32 Group = 0;
    } parked_[3];
    // The query of a query-form link with the values kept for its parameters.
    std::unique_ptr<TLookupQuery> lookupQuery_;
    QString lookupQueryName_;
    void LoadLookupQuery(const QString& name, const QString& params, const QString& macros);
    void ShowLookupQueryCounts();
    QButtonGroup* keyTypeGroup_ = nullptr;
    QButtonGroup *nullGroup_ = nullptr, *listGroup_ = nullptr, *defaultGroup_ = nullptr, *uniqGroup_ = nullptr;
};

// What the editor needs of layers above the table dictionary, installed by them: the caption of
// a table type ("???" for none, empty without the manager), the choice of a table type, and the
// logical database aliases of the installation added to the database list, and the editor of
// the description's array of common places ("Массив общих мест" stays disabled without it).
struct TTblEditSteps {
    std::function<QString(const QString& type)> TypeCaption;
    std::function<bool(QString& type)> ChooseType;
    std::function<void(QStringList& names)> AddAliasNames;
    std::function<bool(TTblInfo& info, QWidget* owner)> EditCommonPlaces;
    // The table form of the alias: its title and its table's alias; false for none.
    std::function<bool(const QString& alias, QString& title, QString& table)> FindTableForm;
    // "Выбор формы": a table form chosen, the alias preselected; false on Cancel.
    std::function<bool(QString& alias, QWidget* owner)> ChooseTableForm;
    // The common places' constructor as a chooser: the chosen element's full name into the edit.
    std::function<void(QLineEdit* edit)> ChooseCommonPlace;
    // The query library: a query with the kept values; "Запросные формы - справочники" with
    // the name preselected (false on Cancel); "Редактирование запроса" on the named query, true
    // when saved, the name then the query's new alias.
    std::function<std::unique_ptr<TLookupQuery>(const QString& name, const QString& params, const QString& macros)> LoadQuery;
    std::function<bool(QString& name, QWidget* owner)> ChooseQuery;
    std::function<bool(QString& name, QWidget* owner)> EditQuery;
};
TTblEditSteps& TblEditSteps();

// Installs the editor behind TTblMan::EditTblInfo.
void InstallTblEditForm();
