#pragma once
// TQueryForm: the window that shows the rows of one described query, as an MDI child or
// modally: a tool panel, the grid with the description's columns, a status bar of two panels,
// a group tree on the left when the description asks for one, the "Правка" menu, two popup
// menus and the description's own tool buttons. Application code attaches itself through a
// TQueryCom registered for the query's full name. TQueryLookupForm is the modal window in
// which the user picks one row of a caller's data set.

#include "queries/forms/query_grid_services.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolButton;
class TDBTreeView;
class TDataSet;
class TDataSource;
class TDBDataSet;
class TQuery;
class TQueryCom;
class TQueryInfo;
class TUpdateSQL;
class TXDBGrid;

class TQueryForm : public QWidget {
    Q_OBJECT
public:
    // The window copies the description and keeps a link to the given one.
    TQueryForm(TQueryInfo& given, QWidget* parent = nullptr);
    ~TQueryForm() override;

    // The creation steps; an error is shown and skips the rest (the query then stays closed).
    void FormCreate();
    void FormShow();
    // Pending updates written, the component told, the given description's window cleared.
    void FormClose();
    bool QueryOpen() const;
    QString Caption() const { return caption_; }
    TQueryInfo& Info() { return *info_; }
    TDBDataSet& Query() { return *dataSet_; }
    TXDBGrid& Grid() { return *grid_; }
    QWidget* ToolPanel() const { return speedPanel_; }
    QMenu* EditMenu() const { return mnEdit_; }
    QStatusBar* StatusBar() const { return statusBar_; }
    QMenu* GridPopup() const;
    TQueryViewState& View() { return view_; }
    TQueryCom* Com() const { return com_; }
    QToolButton* Button(const QString& name) const;
    QAction* MenuItem(const QString& name) const;

    // The handlers of the buttons and items.
    void mnInsClick();
    void mnDelClick();
    void mnEscClick();
    void mnPostClick();
    void mnCopyClick();
    void mnPasteClick();
    void MSExcelClick();
    void btScrFormClick();
    void mnPrintFormClick();
    void btFindClick();
    void btFindNextClick();
    void btFindIncrClick();
    void btSumClick();
    void btFilterClick();
    void nSprClick();
    void btRefreshClick();
    void btExitClick();

    // While a procedure's object holds the window, closing its frame only hides it.
    bool HideOnClose = false;

    // The grid moved a data column from one position to another (its columns moved already):
    // the item moves in both descriptions.
    void GridColumnMoved(int from, int to);

protected:
    // The look-up window's own grid and data set.
    TQueryForm(TQueryInfo& given, TDBDataSet& lookupRows, QWidget* parent);
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void GridKeyDown(int& key, Qt::KeyboardModifiers shift);
    // A double click on the grid's cells; false leaves it to the grid.
    virtual bool GridDblClick();
    void BuildTree();
    void SelectAllRows();
    void SwitchIncremental(bool on);
    void SetFiltering();
    void PlaceUserButtons();
    void EnableEditing(bool editable);
    // The window's record filter set on the data set; the handler it replaces, kept at the
    // first call, is given back when the window goes (the look-up's data set is the caller's).
    void HookFilterRecord();

    QLabel* panels_[2] = {nullptr, nullptr};
    QWidget* speedPanel_ = nullptr;
    QWidget* userPanel_ = nullptr;
    QSplitter* splitter_ = nullptr;
    TDBTreeView* tree_ = nullptr;
    TXDBGrid* grid_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QMenu* mnEdit_ = nullptr;
    QMenu* popup1_ = nullptr;
    QMenu* popup3_ = nullptr;
    QMenu* popup_ = nullptr;  // the grid's popup now
    std::unique_ptr<TQueryInfo> info_;
    TQueryInfo* given_;
    TQueryCom* com_ = nullptr;
    std::unique_ptr<TUpdateSQL> updateSql_;
    std::unique_ptr<TQuery> ownQuery_;
    TDBDataSet* dataSet_ = nullptr;
    std::unique_ptr<TDataSource> source_;
    TQueryViewState view_;
    QString caption_;
    QString treeKey_;
    TField* treeGroupField_ = nullptr;
    bool closed_ = false;
    bool applying_ = false;
    bool applyRefused_ = false;

private:
    std::function<void(TDataSet&, bool&)> savedFilterRecord_;
    bool filterHooked_ = false;
    void BuildControls();
    void HookDataSet();
    QToolButton* AddButton(QWidget* panel, const char* name, const char16_t* caption, void (TQueryForm::*handler)());
    QAction* AddItem(QMenu* menu, const char* name, const char16_t* caption, const char* key,
                     void (TQueryForm::*handler)(), bool keyed);
    bool ApplyPending();
};

// TQueryModalForm: the result window of a description as a modal dialog: a dialog border, 573
// by 355 pixels, a status bar without size grip, no edit menu, and no placement kept.
class TQueryModalForm final : public QDialog {
    Q_OBJECT
public:
    // The result window over the description made inside the dialog, as the window is made
    // (the description copied, a link kept to the given one).
    TQueryModalForm(QWidget* owner, TQueryInfo& given);
    // A result window that lives on after the dialog (a procedure's), held while it shows.
    TQueryModalForm(QWidget* owner, TQueryForm& window);
    TQueryForm& Window() const { return *window_; }

private:
    void Hold();
    TQueryForm* window_;
};

class TQueryLookupForm final : public TQueryForm {
    Q_OBJECT
public:
    TQueryLookupForm(TQueryInfo& given, TDBDataSet& rows, QWidget* parent = nullptr);
    // Shown modally in a dialog of its own: true when a row was chosen (the data set's current
    // row); the data set stays open and the caller's.
    bool Execute(const QString& captionSuffix);
    // Asked when the dialog closes with a choice: false keeps it open (the handler has said why).
    std::function<bool()> OnCloseQuery;
    void EditBtnClick();
    // The data set's help context (its Tag), else the help of the table-form window whose
    // table the data set belongs to, else the contents of the program's help.
    void HelpBtnClick();

protected:
    void GridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool GridDblClick() override;

private:
    void SetupLookupGrid();
    QDialog* dialog_ = nullptr;
};

// Registers the result and look-up windows with the query manager.
void InstallQueryWindows();
