/*
 * Carries a data set's events to the links attached to a data source. The data set calls
 * NotifyDataEvent, which updates the remembered state, passes the event to each link's Notify and
 * then runs the source's own handlers. Links turn state events into ActiveChanged or
 * EditingChanged by comparing with their last known flags. Attachment is kept on both sides, so it
 * is changed through SetDataSource and SetDataSet, which unregister from the old partner before
 * registering with the new.
 */
#include "platform/db/data_source.h"

#include "platform/db/dataset.h"

#include <algorithm>

// The derived part is already destroyed here, so an ActiveChanged raised by detaching reaches the
// empty base version.
TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* source)
{
    if (source_ == source) return;
    if (source_) source_->RemoveLink(this);
    source_ = source;
    if (source_) source_->AddLink(this);
    const bool active = Active();
    if (active != active_) {
        active_ = active;
        ActiveChanged();
    }
    // Taken over silently: attaching to a source already in dsEdit raises ActiveChanged but no
    // EditingChanged.
    editing_ = Editing();
}

TDataSet* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool TDataLink::Active() const
{
    return source_ && source_->Enabled() && source_->DataSet() && source_->DataSet()->Active();
}

bool TDataLink::Editing() const
{
    if (!Active()) return false;
    const TDataSetState s = source_->State();
    return s == dsEdit || s == dsInsert;
}

bool TDataLink::Edit()
{
    if (!ReadOnly && source_ && source_->AutoEdit) source_->Edit();
    // Answers the resulting state, not whether this call changed it: a data set already in
    // dsInsert gives true.
    return Editing();
}

void TDataLink::Notify(TDataEvent event, TField* field)
{
    switch (event) {
    case deUpdateState: {
        const bool active = Active();
        // Going from dsBrowse to dsEdit leaves active true, so only EditingChanged follows.
        if (active != active_) {
            active_ = active;
            ActiveChanged();
        }
        const bool editing = Editing();
        if (editing != editing_) {
            editing_ = editing;
            EditingChanged();
        }
        break;
    }
    case deFieldChange:
    case deRecordChange: RecordChanged(field); break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(0); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateData(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    }
}

TDataSource::~TDataSource()
{
    SetDataSet(nullptr);
    // Walks a copy, because each detaching link erases itself from links_ through RemoveLink.
    for (TDataLink* l : std::vector<TDataLink*>(links_)) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet_ == dataSet) return;
    if (dataSet_) dataSet_->RemoveDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->AddDataSource(this);
    NotifyDataEvent(deUpdateState, nullptr);
    // Swapping one active data set for another leaves Active() true and raises no ActiveChanged;
    // this event tells the links that the rows are different.
    if (dataSet_ && dataSet_->Active()) NotifyDataEvent(deDataSetChange, nullptr);
}

void TDataSource::SetEnabled(bool value)
{
    if (enabled_ == value) return;
    enabled_ = value;
    for (TDataLink* l : std::vector<TDataLink*>(links_)) l->Notify(deUpdateState, nullptr);
}

TDataSetState TDataSource::State() const
{
    return dataSet_ && enabled_ ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit()
{
    if (AutoEdit && dataSet_ && dataSet_->State() == dsBrowse) dataSet_->Edit();
}

void TDataSource::NotifyDataEvent(TDataEvent event, TField* field)
{
    if (event == deUpdateState) {
        const TDataSetState s = State();
        if (s != lastState_) {
            lastState_ = s;
            if (OnStateChange) OnStateChange(*this);
        }
    }
    // State events pass even while disabled, so links still learn that they became inactive.
    if (!enabled_ && event != deUpdateState) return;
    for (TDataLink* l : std::vector<TDataLink*>(links_)) l->Notify(event, field);
    switch (event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
        if (OnDataChange) OnDataChange(*this, event == deFieldChange ? field : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData) OnUpdateData(*this);
        break;
    default: break;
    }
}

void TDataSource::DataSetDestroyed(TDataSet* dataSet)
{
    if (dataSet_ == dataSet) {
        // Cleared before notifying, so that State() and Active() no longer reach into the
        // departing data set.
        dataSet_ = nullptr;
        NotifyDataEvent(deUpdateState, nullptr);
    }
}

void TDataSource::AddLink(TDataLink* link)
{
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}
