#pragma once
// TEditFml, "Переменная/функция": one row of the translator table TABTRAN edited on three
// pages: "Описание" (the names, the description, the group, the formula over @1..@5, the
// argument list without gaps, the return type, the internal flag and the data source: a
// table with its collect function, or a named query of a query store with its parameters),
// "Условия сбора" (the SQL and formula conditions of the collect function) and "Индекс" (the
// index of the collect table and the formulas of its values). A saved row is known to every
// formula at once.

#include "common/forms/kget_form.h"
#include "queries/forms/cond_query_dlg.h"

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TDBTreeView;
class TEvaluate;
class TQueryMan;
class TTblInfo;
class TXTable;

class TEditFml final : public TKGetForm {
    Q_OBJECT
public:
    explicit TEditFml(QWidget* parent = nullptr);
    ~TEditFml() override;

    // Fills the controls from the current row of the table (a new row when it is in insert
    // state); false when reading failed (the error shown).
    bool LoadRow(TXTable& table);
    // Checks the entries, writes and posts the row and refreshes the translator set; false
    // keeps the dialog open.
    bool SaveRow();

    // The index of a type list for a TABTRAN type letter, and back.
    static int TypeIndex(const QString& letter);
    static QString TypeLetter(int index);

    // The commands behind the buttons and F7, callable as the controls call them.
    void AutoType();
    void CreateGroup();
    void EditQueryParams();
    void ShowQueryList();
    // F7 on a formula edit: the formula, a default, a formula condition or an index value.
    void CallBuilder(QWidget* edit);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* tsConds;
    QWidget* tsIndex;
    QLineEdit* geLatName;
    QLabel* lLocal;
    QLineEdit* geLocName;
    QLineEdit* geDescr;
    QComboBox* gcbRetType;
    QPushButton* gbAutoType;
    QComboBox* gcbGroup;
    QPushButton* gbGroup;
    QLabel* lFml;
    QPlainTextEdit* geFml;
    QCheckBox* gcbInternal;
    QGroupBox* grgQuery;
    QRadioButton* rbTable;
    QRadioButton* rbQuery;
    QWidget* pAddFuncs;
    QComboBox* gcbTable;
    QLabel* lTblDescr;
    QLabel* lSbor;
    QComboBox* gcbSbor;
    QLabel* lSborDescr;
    QCheckBox* gcbUseSQL;
    QWidget* pSQL;
    QComboBox* gcbSQL;
    QLabel* lSQLDescr;
    QLineEdit* geSqlDatFileName;
    QCheckBox* gcbSQLDoSum;
    QPushButton* gbSQLParams;
    QPushButton* gbQueryList;
    QLabel* lCondSQL;
    QLabel* lCondJFPT;
    std::array<QLineEdit*, 6> geCondSQL{};
    std::array<QLineEdit*, 6> geCondJFPT{};
    QComboBox* gcbIndex;
    QLabel* lIndex;
    std::array<QLabel*, 6> lIdxVal{};
    std::array<QLineEdit*, 6> geIdxVal{};
    std::array<QLabel*, 5> lArgType{};
    std::array<QComboBox*, 5> gcbArgType{};
    std::array<QLineEdit*, 5> geArgDef{};
    std::array<QCheckBox*, 5> gcbArgAll{};
    QPushButton* gbOk;
    QPushButton* gbCancel;
    QPushButton* gbHelp;
    QPushButton* gbSave;

    bool IsNew = false;
    // The help topic "Справка" opens: the translator table form's own (0 disables it).
    int HelpContext = 0;
    // The group tree of the window the editor was opened from, with the data set of its groups
    // (TABGROUP): a group made here is written through that data set and appears in the tree.
    // Both null when the window has no tree.
    TDBTreeView* GroupTree = nullptr;
    TXTable* GroupData = nullptr;
    // The parameters of the chosen query.
    TFConditionQuery::TMyParamList Params{true};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MarkChanged();
    bool NameValid(QLineEdit* edit);
    void ArgTypeChosen(int n);
    void EnableArgs();
    void FillGroups();
    void FillTables();
    void FillSbor();
    void FillQueries();
    void QueryChosen();
    void SourceChosen();
    void UpdateDependents();
    void FillIndexes(const QString& wanted);
    void IndexChosen();
    void ShowChosenIndex();
    bool QueryMode() const;
    // The alias of the chosen collect table; empty for the first entry.
    QString TableAlias() const;
    QString DatFileName() const;
    // The temporary sets of a formula's constructor or compilation; their names to remove.
    void AddSourceIds(std::vector<QString>& names, bool memoryForNoTable, bool conditions);
    void AddArgIds(std::vector<QString>& names);
    void RemoveIds(const std::vector<QString>& names);

    std::unique_ptr<TEvaluate> evaluator_;
    TXTable* table_ = nullptr;
    std::unique_ptr<TTblInfo> tblInfo_;
    std::array<quint16, 6> idxTypes_{};
    QString options_;
    std::unique_ptr<TQueryMan> queryMan_;
    bool loading_ = true;
};
