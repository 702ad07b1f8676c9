#pragma once
// TDataSource and TDataLink: how grids and data-aware controls hear about a data set's
// state, scrolling and field changes.

#include "platform/db/db_types.h"

#include <functional>
#include <vector>

class TDataSet;
class TDataSource;
class TField;

// One listener of a data source; controls derive from it.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    bool Active() const;
    bool Editing() const;
    bool ReadOnly = false;
    // Puts the data set into edit mode for the control (when the source allows it).
    bool Edit();

protected:
    friend class TDataSource;
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() {}
    virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
    virtual void RecordChanged(TField* /*field*/) {}
    virtual void EditingChanged() {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(TField*) {}

private:
    void Notify(TDataEvent event, TField* field);
    TDataSource* source_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
};

class TDataSource {
public:
    TDataSource() = default;
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool AutoEdit = true;
    TDataSetState State() const;
    void Edit();

    std::function<void(TDataSource&)> OnStateChange;
    std::function<void(TDataSource&, TField*)> OnDataChange;
    std::function<void(TDataSource&)> OnUpdateData;

    // Called by the data set.
    void NotifyDataEvent(TDataEvent event, TField* field);
    void DataSetDestroyed(TDataSet* dataSet);
    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);

private:
    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    TDataSetState lastState_ = dsInactive;
    std::vector<TDataLink*> links_;
};
