#pragma once
// TQueryCtl: the panel that shows a described query inside any form: it loads the description
// of QueryAlias from the query store Path, runs the query itself and shows its rows in a grid
// with a status bar of two panels and a popup menu of the result services (find, filter,
// find-as-you-type, totals, choice from a reference, adding, deleting and saving rows).
// Updates of an editable result are cached and written by Update (or at once, for a result
// not described as cached); an update the server refuses is shown and stays pending.

#include "platform/base/exception.h"
#include "platform/db/dataset.h"
#include "queries/forms/query_grid_services.h"
#include "queries/query_com.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QStatusBar;
class TDataSource;
class TParams;
class TQuery;
class TUpdateSQL;
class TXDBGrid;

class TQueryCtl : public QWidget, public TPreQueryCom {
    Q_OBJECT
public:
    class EQueryCtlError : public Exception {
    public:
        using Exception::Exception;
    };
    using TNotify = std::function<void(TQueryCtl& sender)>;
    using TFieldNotify = std::function<void(TField& field)>;
    using TKeyEvent = std::function<void(TQueryCtl& sender, int& key, Qt::KeyboardModifiers shift)>;

    explicit TQueryCtl(QWidget* parent = nullptr);
    ~TQueryCtl() override;

    bool Active() const { return active_; }
    // True loads the description when none is loaded, opens the query and sets the grid and
    // the services up; false closes the query. The description stays loaded.
    void SetActive(bool value);
    bool AskParams = false;
    // The parameters of the panel's data set; empty before the description is loaded.
    TParams& Params();
    bool ShowStatusPanel() const;
    void SetShowStatusPanel(bool value);
    bool SizeGrip() const;
    void SetSizeGrip(bool value);
    // Values of the macro parameters by position; an empty one takes the stored value.
    QStringList MacroValues;

    TQueryInfo* QueryInfo() const { return com_.QueryInfo(); }
    // Reads the description and prepares the data set; raises EQueryCtlError.
    virtual void LoadQueryInfo();
    virtual void FreeQueryInfo();
    // Writes and commits the pending updates of an editable result; a refusal is shown and the
    // updates stay pending.
    virtual void Update();
    // After the stored properties were read: the status bar's font and height.
    void Loaded();

    TQuery* DataSet() const { return dataSet_.get(); }
    TDataSource* DataSource() const { return source_.get(); }
    TXDBGrid* Grid() const { return grid_; }
    QStatusBar* StatusBar() const { return statusBar_; }
    QMenu* PopupMenu() const { return popup_; }
    TQueryViewState& View() { return view_; }
    // The popup's enabling, as when it opens.
    void UpdateMenuState();

    TDataSetNotify BeforePost, AfterPost, BeforeDelete, AfterDelete, OnCalcFields, OnNewRecord;
    TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;
    std::function<void(TDataSet& dataSet, bool& accept)> OnFilterRecord;
    TFieldNotify OnFieldValidate, OnFieldChange, OnCallLookup;
    TNotify OnCallScrForm, OnColEnter, BeforeEditCell, AfterEditCell, OnRowChanged;
    TKeyEvent OnKeyDown, OnKeyUp;
    std::function<void(TQueryCtl& sender, QChar& key)> OnKeyPress;

protected:
    // The items' keys find the items enabled as the popup would show them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum TItem {
        iFixColumn, iLookup, iFind, iFindNext, iFilter, iIncFind, iTotals, iScrForm, iReport,
        iCopyField, iAppend, iDelete, iSave, iCancel, iItemCount
    };
    QString StorePath() const;
    void PrepareDataSet();
    void SetUpServices();
    void HookDataSet();
    void Command(TItem item);
    void FixColumns();
    void CopyField();
    void DeleteRecord();
    void CancelChanges();
    void CallLookup();
    void EnableEditItems(bool enabled);
    // Applies and commits; false (the message shown) when the server refused.
    bool ApplyPending();
    bool Editable() const;
    bool Open() const;

    TQueryCom com_;
    std::unique_ptr<TUpdateSQL> updateSql_;
    std::unique_ptr<TQuery> dataSet_;
    std::unique_ptr<TDataSource> source_;
    TXDBGrid* grid_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    class QLabel* panels_[2] = {nullptr, nullptr};
    QMenu* popup_ = nullptr;
    QAction* items_[iItemCount] = {};
    TQueryViewState view_;
    bool active_ = false;
    bool lookupAvailable_ = false;
    bool applying_ = false;
    // The server refused the pending updates; they are tried again after the next change.
    bool applyRefused_ = false;
    // Find-as-you-type was left: "Поиск следующего" stays off until the popup opens.
    bool findNextHeld_ = false;
    const TQueryInfo* servicesFor_ = nullptr;
};
