#pragma once
// TSlaveTF: a subordinate (detail) table form opened from a tool button of a master window.
// The detail shows only the rows whose key fields equal the master record's key fields,
// follows the master's current record, refuses new rows while the master record is unsaved
// or lacks a key, and closes with the master. It attaches itself to the detail form's
// component by taking over its OnInit, OnFormCreate and SlaveDestroy and the detail table's
// OnNewRecord, and gives back each one that still holds its own handler when it goes.

#include "platform/db/dataset.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_toolbar.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TSlaveTF;
class TXTable;

// The subordinate forms of one master grid; each entry is owned by the list.
using TSlaveTFList = std::vector<std::unique_ptr<TSlaveTF>>;

class TSlaveTF {
public:
    // `item` is copied; the master data set must outlive the entry (the master grid's list
    // goes before its data set).
    TSlaveTF(TSlaveTFList& list, TTfCom& com, const TTfToolItem& item, TDataSet& master);
    ~TSlaveTF();
    TSlaveTF(const TSlaveTF&) = delete;
    TSlaveTF& operator=(const TSlaveTF&) = delete;

    // Whether the detail window exists and is shown; it is brought to the front then.
    bool BringToFront();
    // The detail description's table-form alias, or "-deleted-" once the component or its
    // description is gone.
    QString FormAlias() const;
    TTfCom* Com() const { return com_; }
    const TTfToolItem& Item() const { return item_; }
    TDataSet& Master() const { return master_; }

    // The component's handlers while the subordinate form is open.
    void SlaveOnInit(TTfCom& com);
    void SlaveFormCreate(TTfCom& com);
    void SlaveNewRecord(TDataSet& dataSet);
    // The component goes away: the entry forgets it and leaves its list (is destroyed).
    void SlaveDestroyed(TTfCom& com);

    // The detail's key values against the master's current ones, each compared as a value of
    // the detail key field's kind.
    bool KeysDiffer() const;
    // The master's key values (with the key fields, at opening) into the detail
    // description's restriction, applied to an open detail table; the caption again.
    void ApplyKeys(bool withKeyFields);

    // The component's own OnInit, kept by the opener before SlaveOnInit takes its place.
    TTfCom::TNotify SavedOnInit;

private:
    // The master's key values as texts of the detail key fields' kinds; a text that is no
    // value of its kind raises with the reason.
    QStringList MasterKeyTexts(bool& broken, QString& reason) const;
    void SplitKeys();
    void SetCaption();
    TXTable* DetailTable() const;

    TSlaveTFList& list_;
    TTfToolItem item_;
    TDataSet& master_;
    QStringList masterKeys_;
    QStringList detailKeys_;
    TTfCom* com_ = nullptr;
    TTfCom::TNotify savedFormCreate_;
    TDataSetNotify savedNewRecord_;
    TXTable* hookedTable_ = nullptr;
    // The master texts of the last following whose keys did not convert: the detail shows
    // no rows and takes no new one until the master moves on.
    bool keysBroken_ = false;
    QStringList brokenTexts_;
    QString brokenReason_;
};

// Adds an entry for the component, the tool button and the master data set and returns it.
TSlaveTF& AddSlaveTf(TSlaveTFList& list, TTfCom& com, const TTfToolItem& item, TDataSet& master);
// The last entry of the alias (no case); entries met on the way whose form is gone are
// removed and destroyed.
TSlaveTF* FindSlaveTf(TSlaveTFList& list, const QString& tfAlias);
// Every shown detail whose keys differ from the master's current record follows it; a
// pending edit of the detail is saved first, and when that fails it is reported and dropped.
void RefreshSlaveTfs(TSlaveTFList& list);
// Asks the detail windows, last first, whether they may close.
bool CanCloseSlaveTfs(TSlaveTFList& list);
// Closes the detail windows, last first; entries whose window stayed open no longer refer to
// the master afterwards.
void CloseSlaveTfs(TSlaveTFList& list);
