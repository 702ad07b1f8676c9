#pragma once
// "Создать таблицу": the table the Word template designer inserts at its insertion point, fed
// by a table of the document (a print data array of the document's type), a table of the
// database (optionally through one of its table forms, with a selection condition) or a query
// of the query library (with values or formulas for its parameters). The user ticks the
// columns shown and those totalled; OK builds the table item, the table formulas and the
// table itself: heading rows, the detail row of formula or picture fields, the totals row.

#include "common/forms/kget_form.h"
#include "platform/office/docx_document.h"
#include "queries/forms/cond_query_dlg.h"
#include "commondb/sel_condition.h"
#include "screenforms/doc_formulas.h"
#include "screenforms/zsql_items.h"

#include <QFrame>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class TPrtMasob;
class TQueryMan;
class TWordPrtInsert;

// One column of the source: its caption, whether it is shown and whether it is totalled.
class TColPanel final : public QFrame {
    Q_OBJECT
public:
    TColPanel(const QString& caption, const QString& fieldName, bool total, bool shown, bool picture, QWidget* parent);
    QString FieldName() const;
    bool Shown() const;
    bool Totalled() const;

    QLabel* NameLabel;
    QCheckBox* ShowBox;
    QLabel* ShowMark;
    QCheckBox* TotalBox;
    QLabel* TotalMark;
    bool IsPicture = false;

signals:
    void Selected(TColPanel* row, bool byMouse);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TWrdFrmTable final : public TKGetForm {
    Q_OBJECT
public:
    explicit TWrdFrmTable(TWordPrtInsert& designer, QWidget* parent = nullptr);
    ~TWrdFrmTable() override;

    // The table item of the dialog's state; the chosen document table, when that is the
    // source, in `array`.
    void BuildTableItem(WordCtl::TWordTableItem& item, TPrtMasob** array = nullptr);
    void Refresh();
    int CountShown();
    // The rows' marks follow the row chosen.
    void Select(TColPanel* row, bool byMouse);
    // OK: the table inserted; false (the dialog stays) on a refusal.
    bool Valid() override;

    const std::vector<TColPanel*>& Rows() const { return rows_; }
    TTList<TPrtItem>& Sums() { return sums_; }
    TDocxTableLook AutoFormat;
    bool AutoFormatChosen = false;
    QString TableCondition;
    QString FormCondition;
    TFConditionQuery::TMyParamList& QueryParams() { return queryParams_; }
    // The table the last OK built; null before.
    TDocxTable Built() const { return built_; }

    QTabBar* tcWhat;
    QComboBox* gcbDocTables;
    QComboBox* gcbTables;
    QLabel* lTblDescr;
    QComboBox* gcbSQL;
    QLabel* lSQLDescr;
    QLabel* lSqlDatFileName;
    QLineEdit* geSqlDatFileName;
    QLabel* lTFLabel;
    QComboBox* gcbForms;
    QLabel* lTFDescr;
    QPushButton* gbCond;
    QPushButton* gbAutoFormat;
    QPushButton* gbSums;
    QCheckBox* cbAddRowNum;
    QLabel* lColumns;
    QLabel* lItog;
    QToolButton* sbShow;
    QScrollArea* ScrollBox1;
    QSpinBox* rseDRS;
    QPushButton* gbOk;
    QPushButton* gbCancel;

    int DocTab = 0, TableTab = 1, SqlTab = 2;

private:
    void TabChanged();
    void FillForms();
    void FillColumns();
    void LoadQueries(const QString& file);
    void AddRow(const QString& caption, const QString& field, bool total, bool shown, bool picture);
    void EditCondition();
    void EditSums();
    void EditAutoFormat();
    void InsertTable(const WordCtl::TWordTableItem& item, TPrtMasob* array);
    QString TableAlias() const;
    QString FormAlias() const;
    QString QueryName() const;
    WordCtl::TWordFmlItem Fml(const QString& formula) const;

    TWordPrtInsert& designer_;
    std::vector<TColPanel*> rows_;
    QVBoxLayout* rowsLayout_;
    TTList<TPrtItem> sums_{true};
    TSelFieldList fields_;
    TFConditionQuery::TMyParamList queryParams_{true};
    std::unique_ptr<TQueryMan> queryMan_;
    TDocxTable built_;
};
