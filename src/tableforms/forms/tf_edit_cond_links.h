#pragma once
// The reference-book panel of a filter/search condition (Panel3 of the designer's page
// "Фильтр/поиск"): the source (a table form or a query form), the linked form or query with
// its link field, the restriction, filter and caption expressions with their constructors and
// checks, or a query's parameter buttons.

#include "tables/tbl_info.h"
#include "tableforms/tf_link_tables.h"

#include <QObject>
#include <QString>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;
class TCondItem;
class TTfEditForm;

class TTfEditCondLinks : public QObject {
    Q_OBJECT
public:
    TTfEditCondLinks(TTfEditForm& form, QWidget* panel);
    ~TTfEditCondLinks() override;

    // The condition's link shown (its query copy loaded for a query source); `on` tells
    // whether the condition editor is on.
    void ShowCond(const TCondItem& cond, bool on);
    // The panel's members written into the condition (its link switched on).
    void StoreCond(TCondItem& cond) const;
    // The panel emptied.
    void Clear();

    void ShowCondLookup(int source);
    void ShowCondLink(const QString& alias, const QString& field);
    void SetCondLinkLabels(int source);
    void DopTFormRBtnClick();
    void DopQFormRBtnClick();
    void DopLinkTfBtnClick();
    void DopLinkFieldBtnClick();
    void ExprWizardBtnClick(int which);
    void ExprCheckBtnClick(int which);
    void QParamsClick(bool macros);
    void QueryTestClick();
    void QueryEditClick();

    // Told of every change the user makes.
    std::function<void()> Changed;

    TTfEditForm& Form;
    QWidget* Panel3 = nullptr;
    QGroupBox* DopLookupSourceGroupBox = nullptr;
    QRadioButton *DopTFormRBtn = nullptr, *DopQFormRBtn = nullptr;
    QLabel *DopLinkTfLabel = nullptr, *DopLinkFieldLabel = nullptr, *DopQFormParamsCountLabel = nullptr,
           *DopQFormMParamsCountLabel = nullptr;
    QLineEdit *DopLinkTfEdit = nullptr, *DopLinkFieldEdit = nullptr;
    QToolButton *DopLinkTfBtn = nullptr, *DopLinkFieldBtn = nullptr;
    QStackedWidget* Front = nullptr;
    QWidget* ExprBox = nullptr;
    QGroupBox* DopQueryParamsBox = nullptr;
    QTabWidget* DopFldLookupOptPage = nullptr;
    QWidget* TabSheet1 = nullptr;
    // The restriction, filter and caption edits with their "Конструктор" and "Проверить".
    QLineEdit* ExprEdit[3] = {};
    QPushButton* ExprWizardBtn[3] = {};
    QPushButton* ExprCheckBtn[3] = {};
    QCheckBox* DopLookupRestrictPrefixChkBx = nullptr;
    QPushButton *DopQParamsEditBitBtn = nullptr, *DopMacroParamsBitBtn = nullptr, *DopQueryTestBitBtn = nullptr,
                *DopQueryEditBtn = nullptr;

private:
    void SetCountLabels(bool withNumbers);
    void EnableQueryButtons();
    void Change();

    std::unique_ptr<TLinkQuery> query_;  // the query behind the condition's query-form link
    TTblInfo linkTable_;                 // the table of the condition's linked form
    bool on_ = true;
};
