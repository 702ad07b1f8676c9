/*
 * Gives a printed form or Word table its rows: each array owns one table and lets the inherited
 * place list read from it. OpenTable binds the table as the array's data set, places are built
 * over it, and PrintArrayCommonRequest then steps it row by row. KeepBuiltPlaces and
 * RenewBuiltPlaces hold the built places and their values between documents; CloseTable drops both
 * places and table.
 */
#include "tableforms/prt_masob.h"

#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/xtable.h"

TPrtMasob::TPrtMasob() = default;

TPrtMasob::~TPrtMasob()
{
    ForgetBuiltPlaces();
    if (GetDataSet() == table_.get()) SetDataSet(nullptr);
}

void TPrtMasob::OpenTable(bool open)
{
    CloseTable();
    // Both objects stay local until everything has succeeded, so a throw frees them; the previous
    // table is already gone by then.
    auto table = std::make_unique<TXTable>();
    std::unique_ptr<TTfInfo> info;
    try {
        if (FormAlias.trimmed().isEmpty()) {
            table->LoadTblAlias(TableAlias);
        } else {
            info = std::make_unique<TTfInfo>();
            GetTfMan()->LoadInfo(FormAlias, *info);
            ApplyTfInfo(*table, *info, static_cast<TTfCom*>(nullptr));
        }
        if (open) table->Open();
    } catch (...) {
        TfInfo.reset();
        throw;
    }
    TfInfo = std::move(info);
    table_ = std::move(table);
    SetDataSet(table_.get());
}

void TPrtMasob::CloseTable()
{
    ForgetBuiltPlaces();
    if (GetDataSet() == table_.get()) SetDataSet(nullptr);
    table_.reset();
    TfInfo.reset();
}

void TPrtMasob::KeepBuiltPlaces()
{
    ForgetBuiltPlaces();
    const int saved = GetPos();
    First(QString());
    while (TMesto* place = Next(QString())) {
        place->AddRef();
        built_.emplace_back(place, place->Value);
    }
    SetPos(saved);
}

bool TPrtMasob::RenewBuiltPlaces()
{
    if (built_.empty() || int(built_.size()) != Count()) return false;
    const int saved = GetPos();
    First(QString());
    bool same = true;
    for (const auto& kept : built_) {
        // Places are compared by identity, not by content; with the equal counts checked above, a
        // full match means the array holds exactly the kept places in the kept order.
        if (Next(QString()) != kept.first) {
            same = false;
            break;
        }
    }
    SetPos(saved);
    if (!same) return false;
    for (auto& [place, value] : built_) place->Value = value;
    Changed = 0;
    return true;
}

void TPrtMasob::ForgetBuiltPlaces()
{
    for (auto& kept : built_) kept.first->Release();
    built_.clear();
}

TPrtMasob* FindPrtMasob(const TTovsList& list, const QString& name)
{
    for (int i = 0; i < list.Count(); ++i)
        if (TPrtMasob* array = list[i]; array && array->PrtAlias == name) return array;
    return nullptr;
}

void ReleasePrintArrays(TTovsList& list)
{
    for (int i = 0; i < list.Count(); ++i)
        if (TPrtMasob* item = list[i]) item->CloseTable();
    for (int i = 0; i < list.Count(); ++i) delete list[i];
    list.Clear();
}

bool PrintArrayCommonRequest(int request, TMasOb* array, void* argument, qintptr& answer)
{
    TDataSet* data = array ? array->GetDataSet() : nullptr;
    // Stays 1 for the stepping requests even without data; in request 7, 1 means past the last row
    // or no data set, 0 that a row is current.
    answer = 1;
    switch (request) {
    case 3:
        if (auto* item = static_cast<TPrtMasob*>(argument)) item->BuildSmart(item->TableAlias, 0);
        return true;
    case 5:
        if (data) data->First();
        return true;
    case 6:
        if (data) data->Next();
        return true;
    case 7:
        answer = !data || data->Eof() ? 1 : 0;
        return true;
    case 8:
        if (auto* table = dynamic_cast<TXTable*>(data)) array->LoadSmart(table, 0);
        return true;
    default: return false;
    }
}
