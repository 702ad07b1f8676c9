/*
 * Copies a chosen reference-book row into a table's linked fields, holding the table's filling
 * mark on through a guard object until the copy ends, by return or by error.
 */
#include "refbooks/spr_scrform.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>

TFillingFromRefBook::TFillingFromRefBook(TXTable& table) : table_(table), was_(table.FFillingFromRefBook)
{
    // The former mark is kept rather than assumed off, so a filling nested in another leaves the
    // outer mark on.
    table_.FFillingFromRefBook = true;
}

TFillingFromRefBook::~TFillingFromRefBook() { table_.FFillingFromRefBook = was_; }

void FillLinkedFields(TXTable& table, TTblField& desc, TDataSet& source)
{
    const TFillingFromRefBook filling(table);
    try {
        TField* from = source.FindField(desc.LinkField);
        if (!from || !desc.Field) return;
        // A browsing table goes into edit before the value is set.
        if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
        desc.Field->SetValue(from->Value());
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    // The list and the rest of the group: the table's own filling of a link group.
    table.FillLinkedFields(source, true, desc.LookupForm, desc.GroupNumber, table.FChangedFields, desc.Field, false);
}
