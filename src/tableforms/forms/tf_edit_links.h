#pragma once
// The columns page's sub-page "Связь со справочником": the link type, the source (a table
// form, a document register or a query form), the linked form or query with its link field,
// the column group, the carry-over of values, the restriction, filter and caption
// expressions with their constructors and checks, the message text, and a query form's
// parameter buttons. It also serves the looked-up column's choosers on "Описание колонки":
// the reference table, its key fields and its result field.

#include "tables/tbl_info.h"
#include "tableforms/tf_link_tables.h"

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TTfColumn;
class TTfEditColumns;
class TTfEditForm;

// The name an edit of a link shows: the part before " - [", or the whole trimmed text without one.
QString LinkNameOf(const QLineEdit* edit);
// The field shown with its title in the query ("field - [title]"), or the field alone when
// the query has no field of the name.
QString LinkQueryFieldText(const TLinkQuery& query, const QString& field);
// Runs a handler of a link's control, showing what it raises.
void RunLinkHandler(const std::function<void()>& handler);
// The link names a query the library has.
bool LinkQueryHasAlias(const std::unique_ptr<TLinkQuery>& query);
// "Редактировать" of a link to a query: the query editor on the named query (one the library
// lacks: "Описание запроса не найдено"); true when it was saved, `name` then its new name.
bool EditLinkQuery(QWidget* owner, QString& name);
// The "···" button of a chooser.
QToolButton* LinkChooserButton(QWidget* parent, const char* name);

// "Запросные формы - справочники": the library's chooser of the queries marked for use as a
// reference book, opened on the named one; true on OK with the chosen query's name.
bool ChooseRefBookQuery(QWidget* owner, QString& name);

class TTfEditLinks : public QObject {
    Q_OBJECT
public:
    TTfEditLinks(TTfEditColumns& columns, QWidget* sheet);
    ~TTfEditLinks() override;
    static TTfEditLinks* Of(TTfEditForm& form);

    // The link of a column shown by its kind handler; calculated and decoded columns clear
    // and disable the sub-page.
    void ShowForKind(TTfColumn& column, int kind);
    // The parked texts of the three sources, emptied when a column is shown.
    void ClearParked();
    // The sub-page switched off with the column editor.
    void SwitchOff();
    void SetReadOnly();

    void ShowLinkSettings(TTfColumn& column, bool withForm, bool expressions);
    void StoreLinkSettings(TTfColumn& column, bool withForm, bool expressions);
    void ShowColumnLink(const QString& alias, const QString& field);
    void SetLinkLabels(int source);
    void EnableLinkControls(bool linked, bool expressions);
    void LinkTypeChanged();
    void ShowLinkSource(TTfColumn& column);
    void SwitchLinkSource();
    void TFormRBtnClick();
    void ReeRBtnClick();
    void LinkTfBtnClick();
    void ChooseLookupTf(QLineEdit* edit);
    void LinkFieldBtnClick();
    void LinkFieldReeBtnClick();
    void LinkFieldReeEditChange();
    void ChooseQueryForm(QLineEdit* edit);
    void QParamsEditBitBtnClick(bool macros);
    void QueryTestBitBtnClick();
    void QueryEditBtnClick();
    // The restriction (0), filter (1) and caption (2) expressions.
    void ExprWizardBtnClick(int which);
    void ExprCheckBtnClick(int which);

    // The looked-up column's reference table, its key fields and its result field.
    void ChooseLookupTbl();
    void ChooseLookupTblField();
    void LookupFieldTblEditChange();
    void LookupResultFieldCmbChange();

    const TLinkQuery* ColumnQuery() const { return query_.get(); }
    // The column's query copy: the named query without values.
    void LoadQuery(const QString& name);

    TTfEditColumns& Columns;
    TTfEditForm& Form;
    QWidget* Sheet = nullptr;
    QLabel *LinkTypeLabel = nullptr, *LinkTfLabel = nullptr, *LinkFieldLabel = nullptr, *LookupGroupNoLabel = nullptr,
           *lbMsgText = nullptr, *QFormParamsCountLabel = nullptr, *QFormMParamsCountLabel = nullptr;
    QComboBox* LinkTypeCmb = nullptr;
    QGroupBox *LookupSourceGroupBox = nullptr, *QueryParamsBox = nullptr;
    QRadioButton *TFormRBtn = nullptr, *ReeRBtn = nullptr, *QFormRBtn = nullptr;
    QLineEdit *LinkTfEdit = nullptr, *LinkFieldEdit = nullptr, *LinkFieldReeEdit = nullptr, *LookupGroupNoEdit = nullptr;
    QToolButton *LinkTfBtn = nullptr, *LinkFieldBtn = nullptr, *LinkFieldReeBtn = nullptr, *btnGroup = nullptr;
    QCheckBox *LinkAutoAddChkBx = nullptr, *LookupRestrictPrefixChkBx = nullptr, *LookupRestrictValidateChkBx = nullptr,
              *LookupFilterValidateChkBx = nullptr;
    QTabWidget* FldLookupOptPage = nullptr;
    QWidget *TabSheet3 = nullptr, *TabSheet4 = nullptr, *TabSheet5 = nullptr, *tsMsgText = nullptr;
    // The restriction, filter and caption edits with their "Конструктор" and "Проверить".
    QLineEdit* ExprEdit[3] = {};
    QPushButton* ExprWizardBtn[3] = {};
    QPushButton* ExprCheckBtn[3] = {};
    QPlainTextEdit* mmMsgText = nullptr;
    QPushButton *QParamsEditBitBtn = nullptr, *MacroParamsBitBtn = nullptr, *QueryTestBitBtn = nullptr,
                *QueryEditBtn = nullptr;
    QToolButton* LookupKeyFieldsBtn = nullptr;

private:
    struct TParked {
        QString Tf, Field, Restrict, Filter;
    };
    void BuildPage(QWidget* sheet);
    void FillTypes(TLinkTypeList list);
    bool SelectType(int code);
    int SelectedType() const;
    int CheckedSource() const;
    bool LookedUp() const;
    void SourceTail(TTfColumn& column, bool expressions);
    void LoadColumnQuery(const TTfColumn& column);
    void SetCountLabels(bool withNumbers);

    std::unique_ptr<TLinkQuery> query_;  // the query behind the column's query-form link
    TTblInfo linkTable_;                 // the table of the column's linked form
    TParked parked_[3];
    bool showingRee_ = false;
};

// Installs the link sub-page's step into the designer's page steps.
void InstallTfEditLinks();
