#include "documents/doc_type_of_array.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

namespace {

const QString kSprDok = QStringLiteral("SPR_DOK");

// The first key value in use of a restriction, as a type code; 0 for none.
int FirstKeyValue(const TRestrictInfo& restriction)
{
    if (restriction.NumKeyVals <= 0) return 0;
    bool ok = false;
    const int value = restriction.KeyVal[0].trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The table form of the array: its own alias, or the first description over its table.
TTfItem* FormOf(TMasOb& array)
{
    TTfMan* man = GetTfMan();
    const QString own = array.FormAlias.trimmed();
    if (!own.isEmpty()) return man->FindItem(own);
    const TTblInfo* info = array.GetTblInfo();
    const QString table = info ? info->Alias.trimmed() : QString();
    if (table.isEmpty()) return nullptr;
    TTfCollect& list = man->GetList();
    for (int i = 0; i < list.Count(); ++i)
        if (TTfItem* item = list.GetItem(i); item && item->TblAlias.trimmed().compare(table, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

}  // namespace

int DocTypeOfArray(TMasOb& array)
{
    if (TMesto* type = array.FindMesto(QStringLiteral("DOC@TYP_D")))
        if (const int code = type->Value.AsInteger(); code != 0) return code;
    if (auto* table = dynamic_cast<TXTable*>(array.GetDataSet()))
        if (const int code = FirstKeyValue(table->RestrictInfo); code != 0) return code;
    TTfItem* item = nullptr;
    try {
        item = FormOf(array);
        if (!item) return 0;
        TTfInfo info;
        GetTfMan()->LoadItemInfo(*item, info, false, false);
        if (const int code = FirstKeyValue(info.Restrict); code != 0) return code;
    } catch (const EAbort&) {
        return 0;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return 0;
    }
    TReeInfo ree;
    if (GetReeInfoByTf(item->TfAlias, ree, 1)) return ree.TIP;
    return 0;
}

QString DocTypeColumnText(int type, const QString& column)
{
    TTblMan* man = GetTblMan();
    if (!man->FindItem(kSprDok)) throw EXTableError(kSprDok, TblMsg::NoTableAlias);
    try {
        TTblInfo info;
        if (!man->GetTblInfo(kSprDok, info)) return {};
        const TTblField* wanted = info.FindFieldByName(column.trimmed());
        const TTblField* tip = info.FindFieldByName(QStringLiteral("TIP"));
        if (!wanted || !tip) return {};
        const int kind = info.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT ") + SqlIdentifier(wanted->FieldName, kind) + QStringLiteral(" FROM ") +
                     SqlIdentifier(info.PhysicalName.trimmed(), kind, true) + QStringLiteral(" WHERE ") +
                     SqlIdentifier(tip->FieldName, kind) + QStringLiteral(" = :TIP");
        q.ParamByName(QStringLiteral("TIP")).SetAsInteger(type);
        q.Open();
        const QString text = q.Eof() || q.Fields()[0].IsNull() ? QString() : q.Fields()[0].AsString();
        q.Close();
        return text;
    } catch (const std::exception&) {
        return {};
    }
}
