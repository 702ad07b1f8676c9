/*
 * Installs the handlers through which the report manager reads and edits its REPMAN.DAT store
 * list, and the hook that turns an array's places into identifiers for report formulas.
 */
#include "screenforms/report_dat_files.h"

#include "reports/ev_const_man.h"
#include "reports/report_man.h"
#include "screenforms/dat_file_list.h"
#include "tableforms/mas_ob_ev_ids.h"

namespace {

const QString kRepman = QStringLiteral("REPMAN.DAT");

}  // namespace

void InstallReportDatFiles()
{
    ReportManServices().ReadDatFileList = [](TDescript* descripts, QStringList& stores) {
        TStorageList list;
        const int index = ReadDatFileList(kRepman, list, descripts);
        // Cleared only after the read has returned, so a read that throws leaves the caller's list
        // as it was.
        stores.clear();
        for (int i = 0; i < list.Count(); ++i) stores << list[i]->FileName;
        return index;
    };
    ReportManServices().EditDatFileList = [](TDescript* descripts) {
        return EditDatFileList(kRepman, QStringLiteral("отчетов"), descripts, 0);
    };
    // Report formulas see the common places under both their names.
    SetPlacesToIdsHook([](TMasOb& array) { return MasObToEvIds(array, true, ~0u, false, false, false); });
}
