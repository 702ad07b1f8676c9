/*
 * Connects a table form's settings and event handlers with the table and window that show it.
 * ShowAs hands the component to the window manager, and HookTable copies its handlers and
 * restriction onto a table as they are at that moment. Table and Info are plain pointers that may
 * refer to objects owned elsewhere or to the pair kept after a window closed. KeepClosedTable,
 * TakeKeptTable and DropKeptTable move or end the ownership of that pair.
 */
#include "tableforms/tf_com.h"

#include "tableforms/mas_ob.h"
#include "tableforms/tf_event_procs.h"

#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QObject>

TTfCom::TTfCom(QObject* owner) : owner_(owner), restrict_(std::make_unique<TRestrictInfo>())
{
    // Components are made in code here, never streamed into a designer: a permanent one
    // is ready once constructed.
    GetTfMan()->RegisterTfCom(this);
}

// Settings and handlers are copied one by one, so a new member that clones need must be added here
// as well. Table, Info, Form, the kept pair and the multi-form setting are not taken over, and the
// clone is not registered with the manager.
TTfCom::TTfCom(const TTfCom& source, CloneTag)
    : owner_(source.owner_), restrict_(std::make_unique<TRestrictInfo>()), permanent_(false)
{
    TfAlias = source.TfAlias;
    TblType = source.TblType;
    caption_ = source.caption_;
    PopupMenu = source.PopupMenu;
    EmptyFieldValid = source.EmptyFieldValid;
    LookupInPlace = source.LookupInPlace;
    LookupScrForm = source.LookupScrForm;
    restrict_->Assign(*source.restrict_);
    OnInit = source.OnInit;
    OnFormCreate = source.OnFormCreate;
    OnFormCloseQuery = source.OnFormCloseQuery;
    OnFormClose = source.OnFormClose;
    OnDestroy = source.OnDestroy;
    BeforeEdit = source.BeforeEdit;
    BeforePost = source.BeforePost;
    AfterPost = source.AfterPost;
    BeforeDelete = source.BeforeDelete;
    AfterDelete = source.AfterDelete;
    OnEditError = source.OnEditError;
    OnPostError = source.OnPostError;
    OnDeleteError = source.OnDeleteError;
    OnCalcFields = source.OnCalcFields;
    OnNewRecord = source.OnNewRecord;
    OnFilterRecord = source.OnFilterRecord;
    OnFieldValidate = source.OnFieldValidate;
    OnFieldChange = source.OnFieldChange;
    OnCallLookup = source.OnCallLookup;
    OnCalcCallLookup = source.OnCalcCallLookup;
    onCallScrForm_ = source.onCallScrForm_;
    OnColEnter = source.OnColEnter;
    BeforeEditCell = source.BeforeEditCell;
    AfterEditCell = source.AfterEditCell;
    OnRowChanged = source.OnRowChanged;
    OnKeyDown = source.OnKeyDown;
    OnPrintClick = source.OnPrintClick;
    OnCustButtonClick = source.OnCustButtonClick;
    OnInsRecord = source.OnInsRecord;
    OnPlusRecord = source.OnPlusRecord;
    NewRecordRefusal = source.NewRecordRefusal;
    OnMinusRecord = source.OnMinusRecord;
    OnDopCallLookup = source.OnDopCallLookup;
}

std::unique_ptr<TTfCom> TTfCom::CreateClone(const TTfCom& source)
{
    return std::unique_ptr<TTfCom>(new TTfCom(source, CloneTag{}));
}

// The handlers run before the kept table and description are released, so they can still read
// Table and Info.
TTfCom::~TTfCom()
{
    if (Registered) GetTfMan()->UnregisterTfCom(this);
    if (SlaveDestroy) SlaveDestroy(*this);
    if (OnDestroy) OnDestroy(*this);
    // Only what a closed NoCloseTable window left behind is the component's; a table a
    // window or control still uses is theirs.
    if (Table == keptTable_.get()) Table = nullptr;
    if (Info == keptInfo_.get()) Info = nullptr;
    keptTable_.reset();
    keptInfo_.reset();
}

QString TTfCom::Caption() const { return Form ? Form->Caption() : caption_; }

void TTfCom::SetCaption(const QString& caption)
{
    // Stored even while a window is open, because Caption falls back to this text when Form is
    // null.
    caption_ = caption;
    if (Form) Form->SetCaption(caption);
}

void TTfCom::SetMultiForm(bool value)
{
    // The call has no effect on a clone or while a window is open.
    if (permanent_ && !Form) multiForm_ = value;
}

void TTfCom::SetOnCallScrForm(TNotify handler)
{
    // The handler is moved away here, so the test below has to look at the member. An empty
    // handler switches the screen form off in an open window, except in a lookup window.
    onCallScrForm_ = std::move(handler);
    if (Form && !Form->IsLookup()) Form->SetScrFormEnabled(static_cast<bool>(onCallScrForm_));
}

void TTfCom::KeepClosedTable(std::unique_ptr<TXTable> table, std::unique_ptr<TTfInfo> info)
{
    // A pair kept earlier is freed by these moves. The parameters are empty afterwards, which is
    // why Table and Info are taken from the members.
    keptTable_ = std::move(table);
    keptInfo_ = std::move(info);
    Table = keptTable_.get();
    Info = keptInfo_.get();
}

std::unique_ptr<TXTable> TTfCom::TakeKeptTable(std::unique_ptr<TTfInfo>& info)
{
    // Ownership of both objects passes to the caller, and whatever info held before is freed.
    // Table and Info are not changed and still point at the same objects.
    info = std::move(keptInfo_);
    return std::move(keptTable_);
}

void TTfCom::DropKeptTable()
{
    // The comparison must precede the reset, since afterwards the member is null and no longer
    // matches. A table that is not the kept one stays in place.
    if (Table == keptTable_.get()) Table = nullptr;
    if (Info == keptInfo_.get()) Info = nullptr;
    keptTable_.reset();
    keptInfo_.reset();
}

// Null when there is no window or when the window is not a QObject.
QObject* TTfCom::OwnerForm() const { return dynamic_cast<QObject*>(Form); }

// The result belongs to the component or to the screen form, not to the caller. A later call may
// replace or drop the cached array, so the pointer should not be stored.
TMasOb* TTfCom::OwnerCommonPlaces() const
{
    TXTable* table = OwnerWindowTable();
    if (!table || !table->Active()) {
        places_.reset();
        return nullptr;
    }
    // While a screen form edits the record, its array is the record's.
    if (TMasOb* shown = GetTfScreenForms().ShownFormPlaces(*table)) return shown;
    // The cached array is reused only for the same table object with the same alias, as one object
    // may come to stand for another table.
    if (places_ && places_->GetDataSet() == table && places_->TableInfo.Alias == table->TblInfo().Alias)
        places_->LoadSmart(table, 0);
    else
        places_ = GetTfScreenForms().LoadCommonPlaces(*table);
    return places_.get();
}

// Slots are overwritten, not chained: a handler the component lacks also empties the table's slot.
// The restriction, in contrast, is merged into what the table already has.
void TTfCom::HookTable(TXTable& table)
{
    SetTableOwner(table, this);
    table.BeforeEdit = BeforeEdit;
    // The data set's own new-record, post and delete events run the table's steps, which call these
    // slots at their moment: assigning the events themselves would switch those steps off.
    table.XBeforePost = BeforePost;
    table.XAfterPost = AfterPost;
    table.XBeforeDelete = BeforeDelete;
    table.XAfterDelete = AfterDelete;
    table.OnCalcFields = OnCalcFields;
    table.XOnNewRecord = OnNewRecord;
    table.OnEditError = OnEditError;
    table.OnPostError = OnPostError;
    table.OnDeleteError = OnDeleteError;
    table.SetOnFilterRecord(OnFilterRecord);
    table.FOnFieldValidate = OnFieldValidate;
    table.FEmptyFieldValid = EmptyFieldValid;
    table.FOnFieldChange = OnFieldChange;
    table.FOnCallLookup = OnCallLookup;
    table.FOnCalcCallLookup = OnCalcCallLookup;
    table.FOnDopCallLookup = OnDopCallLookup;
    // The component's restriction comes last, over what the description restricts: only
    // the key fields and values it names itself.
    TRestrictInfo own = *restrict_;
    // Counting works on a copy, so restrict_ keeps the state its owner gave it.
    own.CountKeys();
    table.RestrictInfo.Merge(&own);
}

void TTfCom::ShowAs(bool modal)
{
    // An empty or unknown alias ends the call silently, before any window is requested.
    if (TfAlias.isEmpty() || !GetTfMan()->FindItem(TfAlias)) return;
    GetTfManWindows().ShowForm(TfAlias, *this, modal);
}

void TTfCom::Show() { ShowAs(false); }

void TTfCom::ShowModal() { ShowAs(true); }

void TTfCom::CloseForm()
{
    if (Form) Form->Close();
}

void TTfCom::PrintForm()
{
    if (Form) Form->PrintStandard();
}

void TTfCom::ApplyRestriction()
{
    // Without a table nothing is lost: the restriction stays in restrict_ until HookTable merges
    // it.
    if (!Table) return;
    Table->ApplyRestriction(restrict_.get());
    if (Form) Form->RefreshStatus();
}
