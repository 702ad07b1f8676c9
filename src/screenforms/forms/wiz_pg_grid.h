#pragma once
// The grid's property page "Свойства таблицы": the table place and the table form linked to it
// with a live sample, the key fields that restrict the form's rows (each with a formula over the
// form's places) and the calculations that put a sum, a procedure's answer, a query's answer, a
// maximum or a minimum of the rows into places.

#include "screenforms/forms/wiz_pages.h"

class QButtonGroup;
class QPlainTextEdit;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QModelIndex;
class QTableView;
class TTfCtl;

class TWizPGGrid final : public TWizPage {
    Q_OBJECT
public:
    explicit TWizPGGrid(TWizCtl& control);
    ~TWizPGGrid() override;
    void Load() override;
    void Apply() override;
    // The key and calculation rows as OK posts them: false, after the row's message, with the
    // row's tab shown and its grid focused; nothing is written then.
    bool Check() override;

    // The data-source kinds of a calculation, 1 .. 5; 0 none chosen.
    enum TEvalKind { ekNone = 0, ekSum = 1, ekProcedure = 2, ekSql = 3, ekMax = 4, ekMin = 5 };
    // The editor pages of `EvalNote`.
    enum TEvalPage { epSum = 0, epFormula = 1, epSql = 2, epNone = 3 };

    // The link text as the page holds it: an alias, "(нет)" or empty.
    QString Link() const { return link_; }
    void SetLink(const QString& alias);
    // Shows the link, opens its form in the sample, empties both tables and fills the lists.
    void RefreshLink();
    // "Табличные формы" over every form of the manager and " (нет)".
    void ChooseLink();
    // The key field a new key row at `position` takes.
    QString NewKeyField(int position) const;
    // The key fields of the shown form's restriction, in order.
    const QStringList& KeyList() const { return keyList_; }

    void AddKey();
    void DeleteKey();
    // The field chooser of the form's table on the current key row.
    void ChooseKeyField();
    // The formula constructor on the current key row's formula.
    void MakeKeyFormula();

    void AddCalc();
    void DeleteCalc();
    void SetCalcKind(int kind);
    // The field chooser of the form's table: the field becomes the current row's data.
    void ChooseCalcField();
    // The place tree (any type): the place becomes the current row's result.
    void ChooseCalcPlace();
    // "Тестовый пример": the program counting the rows, at the caret.
    void InsertSample();

    QLineEdit* LinkTfEdit;
    QToolButton* LinkTfBtn;
    QCheckBox* cbReadOnly;
    QWidget* pGrid;
    TTfCtl* tcGrid;
    QWidget* etKey;
    QTableView* RKeyGrid;
    QStandardItemModel* RKey;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QCheckBox* cbDelayable;
    QWidget* Evaluate;
    QTableView* EvalGrid;
    QStandardItemModel* FEval;
    QToolButton* btnAddCalc;
    QToolButton* btnDelCalc;
    QToolButton* btnSelField;
    QToolButton* btnSelMesto;
    QButtonGroup* EvalGroup;
    QStackedWidget* EvalNote;
    QListWidget* EvalField;
    QPushButton* btnEvalField;
    QPlainTextEdit* EvalFormula;
    QPlainTextEdit* SQL;
    QLabel* StatusBar;

protected:
    void PlaceChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowGridPlace(const QString& name);
    void ShowCalcRow();
    void SetCalcData(const QString& data);
    QString CalcData(int row) const;
    int CalcKind(int row) const;
    int CurrentCalc() const;
    int CurrentKey() const;
    void AppendCalcRow();
    void KeyItemChanged(QStandardItem* item);
    // The first key or calculation row OK refuses, with its message; -1 when none.
    int BadKeyRow(QString& message) const;
    // Why the row cannot be posted; empty when it can.
    QString KeyRowFault(int row) const;
    QString CalcRowFault(int row) const;
    void LeaveKeyTab();
    void CalcRowChanged(const QModelIndex& current, const QModelIndex& previous);
    int BadCalcRow(QString& message) const;
    void DropUntouchedRows();
    void FocusRow(QTableView* grid, int row, int column);
    void EnableLink();

    QString link_;
    QStringList keyList_;
    QString storedKeys_;
    bool keysKept_ = false;  // the stored key rows were not loaded: they are written back as they were
    bool showing_ = false;   // the editors are being filled from a row
    bool fillingKeys_ = false;
    bool movingCalc_ = false;   // the page itself moves the calculation table
    int lastTab_ = 0;  // key rows being made or set by the page, not typed
};
