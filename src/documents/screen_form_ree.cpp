/*
 * Runs a document table under a private register component, so that new rows, saving and opening
 * pass through the register's handlers. SetTfInfo swaps the register cargo and goes on to
 * OpenTable, which hands the component with its OnInit to ApplyTfInfo before the table is opened.
 * Table, component and cargo refer to each other, so the destructor takes them apart in a fixed
 * order.
 */
#include "documents/screen_form_ree.h"

#include "accounting/doc_types.h"
#include "documents/ree_handlers.h"
#include "platform/base/exception.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_table_setup.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

TScreenFormREE::TScreenFormREE(std::unique_ptr<TXTable> table, TReeCargo* cargo)
    : table_(std::move(table)), component_(std::make_unique<TTfCom>())
{
    TTfCom& com = *component_;
    com.TempCargo = cargo;
    // OnInit keeps this object's address, so the object must outlive the component. The other
    // handlers ask GetTfREE at each call and do nothing while it gives null.
    com.OnInit = [this](TTfCom& c) { DoInit(c); };
    com.OnNewRecord = [](TDataSet& t) { if (TTfREE* ree = GetTfREE()) ree->DoNewRecord(t); };
    com.BeforePost = [](TDataSet& t) { if (TTfREE* ree = GetTfREE()) ree->DoBeforePost(t); };
    com.OnDestroy = [](TTfCom& c) { TTfREE::FreeCargo(c); };
}

TScreenFormREE::~TScreenFormREE()
{
    // The cargo gives the table its hooks back, so it goes while the table is there.
    TTfREE::FreeCargo(*component_);
    std::unique_ptr<TTfInfo> keptInfo;
    std::unique_ptr<TXTable> kept = component_->TakeKeptTable(keptInfo);
    // A table the component keeps is freed by it alone.
    if (kept && kept.get() == table_.get()) (void)table_.release();
    kept.reset();
    keptInfo.reset();
    if (table_ && table_->Active()) table_->Close();
    if (component_->Table == table_.get()) component_->Table = nullptr;
    table_.reset();
    component_.reset();
}

void TScreenFormREE::SetTfInfo(TTfInfo& info, const TReeInfo& type)
{
    // The old cargo is freed before its pointer is overwritten; otherwise it would be lost with
    // its hooks still on the table.
    TTfREE::FreeCargo(*component_);
    component_->TempCargo = new TReeCargo(type);
    OpenTable(info);
}

void TScreenFormREE::OpenTable(TTfInfo& info)
{
    TTfCom& com = *component_;
    // A flag still set after ApplyTfInfo counts as a cancelled OnInit. It is cleared before the
    // throw so that it does not linger on the component.
    com.InitPending = true;
    ApplyTfInfo(*table_, info, &com);
    if (com.InitPending) {
        com.InitPending = false;
        throw EAbort();
    }
    table_->Open();
    auto* cargo = dynamic_cast<TTempCargo*>(com.TempCargo);
    if (cargo && cargo->Table == table_.get() && cargo->AutoIncKey)
        if (TTblField* first = table_->TblInfo().Fields.GetItem(0)) first->SubType = TblSubtype::AutoInc;
}

void TScreenFormREE::DoInit(TTfCom& com)
{
    TReeCargo* cargo = TTfREE::Cargo(com);
    const TTblInfo& info = table_->TblInfo();
    if (SingleDoc && cargo && !table_->FUseTempCargo && info.FindFieldByArrayElement(QStringLiteral("DOC@ID")) &&
        GetTblMan()->GetDatabase(info.Database)) {
        cargo->Attach(com);
        cargo->SingleDoc = SingleDoc;
        cargo->PeriodKind = QStringLiteral("*");
    }
    if (TTfREE* ree = GetTfREE()) ree->Buttons().Execute(com, QStringLiteral("OnInit"));
}
