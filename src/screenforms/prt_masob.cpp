/*
 * Builds a print array's table from a plain table alias or, when a form alias is given, from that
 * table form, and finds arrays by name. The data set pointer refers to the table owned here, so it
 * is cleared before that table is freed.
 */
#include "screenforms/prt_masob.h"

#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/xtable.h"

TPrtMasob::TPrtMasob() = default;

TPrtMasob::~TPrtMasob()
{
    if (GetDataSet() == table_.get()) SetDataSet(nullptr);
}

void TPrtMasob::OpenTable(bool open)
{
    // The old table goes first, so a failed load leaves the array with no table rather than the
    // previous one.
    CloseTable();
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
    if (GetDataSet() == table_.get()) SetDataSet(nullptr);
    table_.reset();
    TfInfo.reset();
}

TPrtMasob* FindPrtMasob(const TTovsList& list, const QString& name)
{
    for (int i = 0; i < list.Count(); ++i)
        if (TPrtMasob* array = list[i]; array && array->PrtAlias == name) return array;
    return nullptr;
}
