/*
 * Supplies the printed forms of reference books with the arrays a row can offer. FPrtTmplSpr
 * passes each request to AnswerPrintArrayRequest with two callbacks: RegisterArrays lists the
 * offers taken from the resource and, for staff, from cfg_grids, and OpenArray opens an array's
 * table narrowed to the current row. OpenArray picks the filter by the spelling of the print name,
 * so the names in the resource and the prefixes tested there must agree.
 */
#include "refbooks/spr_print_data.h"

#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/filter_expr.h"
#include "platform/os/export_table.h"
#include "screenforms/doc_data_function.h"
#include "tableforms/mesto.h"
#include "tableforms/prt_masob.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QFile>

#include <algorithm>

namespace {

bool Same(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// The table form of the alias, or null.
TTfItem* FormItem(const QString& alias)
{
    TTfMan* man = GetTfMan();
    return man && !alias.trimmed().isEmpty() ? man->FindItem(alias.trimmed()) : nullptr;
}

// The book of the row's array: its table form's alias, else its table's.
bool IsBook(const TMasOb& array, const QString& book)
{
    if (Same(array.FormAlias, book)) return true;
    const TTblInfo* info = array.GetTblInfo();
    return info && Same(info->Alias, book);
}

// Fills in names alone; no table is opened until OpenArray runs for the item.
TPrtMasob* NewArray(const QString& name, const QString& caption, const QString& form, const QString& table)
{
    auto* item = new TPrtMasob;
    item->PrtAlias = name;
    item->Caption = caption;
    item->FormAlias = form;
    item->TableAlias = table;
    return item;
}

// The staff tables of cfg_grids that exist and are not among the fixed ones; errors are shown
// and end the list.
void AddStaffGrids(TTovsList& list)
{
    try {
        QString text;
        TConfigDB* db = GetConfigDB();
        if (!db || !db->GetStr(QString::fromUtf16(CfgGridsName), text, 2)) return;
        const QStringList aliases = text.split(u';');
        if (aliases.isEmpty() || aliases.first().trimmed().isEmpty()) return;
        static const char* const kFixed[] = {"NAZN", "OTPUSK", "DETY", "KADRY"};
        for (const QString& entry : aliases) {
            const QString alias = entry.trimmed();
            TTfItem* item = FormItem(alias);
            if (!item) continue;
            // The comparison uses the form's table, not the form's own alias, so a second form
            // over NAZN is left out as well.
            if (std::any_of(std::begin(kFixed), std::end(kFixed), [&](const char* t) { return Same(item->TblAlias, QLatin1String(t)); }))
                continue;
            list.Add(NewArray(item->TfAlias, item->Title, item->TfAlias, item->TblAlias));
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // Arrays added before the failure stay in the list.
        ShowAppException(e);
    }
}

// Request 2.
void RegisterArrays(TMasOb& row, TTovsList& list)
{
    for (const TSprPrintArray& a : SprPrintArrays()) {
        if (!Same(a.Owner, QStringLiteral("ANY")) && !IsBook(row, a.Owner)) continue;
        // A row without the IfForm flag is offered unchecked, even when its table form does not
        // exist.
        if (a.IfForm && !FormItem(a.Form)) continue;
        list.Add(NewArray(a.Name, a.Caption, a.Form, a.Table));
    }
    if (IsBook(row, QStringLiteral("KADRY"))) AddStaffGrids(list);
}

// Returns null for an alias the table lacks, which lets OpenArray test for a field before it asks
// for the name.
TTblField* TableField(TXTable& table, const char* alias) { return table.TblInfo().FindField(QLatin1String(alias)); }
QString FieldName(TXTable& table, const char* alias) { return table.FieldByAlias(QLatin1String(alias)).FieldName(); }

void FilterOwn(TXTable& table, const QString& filter)
{
    table.SetFilter(filter);
    table.UpdateFiltered();
}

// Request 4: the array's table opened again and restricted to the row.
void OpenArray(TMasOb& row, TPrtMasob& item)
{
    // Each call closes and reopens the table before narrowing it, because the choice of rows
    // depends on the book's current row.
    item.Clear(false);
    item.CloseTable();
    item.OpenTable(true);
    TXTable& table = *item.Table();
    const QString name = item.PrtAlias.trimmed().toUpper();
    if (name.startsWith(QStringLiteral("DOP_ACC"))) {
        TMesto* code = row.FindMesto(QStringLiteral("_FIELDS@COD1"));
        if (code && TableField(table, "COD1")) {
            // Trailing spaces alone are cut: "  12  " becomes "  12", so the left padding that is
            // part of a stored code still matches.
            QString value = code->Value.AsText();
            while (value.endsWith(u' ')) value.chop(1);
            QString filter = FieldName(table, "COD1") + u'=' + FilterQuoted(value);
            if (name == u"DOP_ACC_R") {
                // The brackets are needed because And binds tighter than Or: without them the
                // accounts of other partners with a null PR_VAL would pass the filter. A plain
                // DOP_ACC adds no currency condition and gives all the partner's accounts.
                const QString prVal = FieldName(table, "PR_VAL");
                filter += QStringLiteral(" And (") + prVal + QStringLiteral("=' ' Or ") + prVal + QStringLiteral("=Null)");
            } else if (name == u"DOP_ACC_V") {
                filter += QStringLiteral(" And ") + FieldName(table, "PR_VAL") + QStringLiteral("='$'");
            }
            FilterOwn(table, filter);
        }
    }
    if (IsBook(row, QStringLiteral("KADRY")))
        if (TMesto* tabNz = row.FindMesto(QStringLiteral("KADRY@TAB_NZ"))) {
            TRestrictInfo& restrict = table.RestrictInfo;
            restrict.KeyVal[0] = tabNz->Value.AsText().trimmed();
            // Raises the count of key values to at least one and keeps a larger count that the
            // table already had.
            restrict.NumKeyVals = std::max(restrict.NumKeyVals, 1);
            table.ApplyRestriction(nullptr);
        }
    if (name.startsWith(QStringLiteral("ZADOLZ")) && TableField(table, "SIDE") && TableField(table, "TYPE_P")) {
        // The name is read by position: "ZADOLZ_GP_1" gives kind "GP" from offset 7 and side "1"
        // from offset 10, hence type 1. A kind other than GP or AO falls to type 3.
        const QString kind = name.mid(7, 2);
        const QString side = name.mid(10, 1);
        const QString type = kind == u"GP" ? QStringLiteral("1") : kind == u"AO" ? QStringLiteral("2") : QStringLiteral("3");
        FilterOwn(table, FieldName(table, "SIDE") + QStringLiteral(" = ") + FilterQuoted(side) + QStringLiteral(" AND ") +
                             FieldName(table, "TYPE_P") + QStringLiteral(" = ") + type);
        if (TableField(table, "NPP")) table.SetIndexFieldNames(FieldName(table, "NPP"));
    }
    // Comes last, when filter, restriction and index order are already in place.
    item.LoadSmart(&table, TMasOb::mbNoLoad);
}

}  // namespace

std::vector<TSprPrintArray> ParseSprPrintArrays(const QString& text)
{
    std::vector<TSprPrintArray> rows;
    const QStringList lines = text.split(u'\n');
    bool header = true;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        // The first line that is neither blank nor a # line is dropped as the header, whatever it
        // holds.
        if (header) {
            header = false;
            continue;
        }
        const QStringList cells = line.split(u'\t');
        // Further columns are ignored. The number reported counts blank and # lines too, so it
        // matches the line seen in an editor.
        if (cells.size() < 6)
            throw Exception(QStringLiteral("SPR_PRINT_ARRAYS.TSV, строка %1: ожидается 6 колонок").arg(n + 1));
        TSprPrintArray a;
        a.Owner = cells[0].trimmed();
        a.Name = cells[1].trimmed();
        a.Caption = cells[2];
        a.Form = cells[3].trimmed();
        a.Table = cells[4].trimmed();
        a.IfForm = cells[5].trimmed() == u"1";
        rows.push_back(std::move(a));
    }
    return rows;
}

const std::vector<TSprPrintArray>& SprPrintArrays()
{
    // A resource that cannot be opened leaves an empty list for the life of the process. If
    // parsing throws, the static stays uninitialised and the next call reads the resource again.
    static const std::vector<TSprPrintArray> rows = [] {
        QFile file(QStringLiteral(":/default/SPR_PRINT_ARRAYS.TSV"));
        if (!file.open(QIODevice::ReadOnly)) return std::vector<TSprPrintArray>{};
        return ParseSprPrintArrays(QString::fromUtf8(file.readAll()));
    }();
    return rows;
}

qintptr FPrtTmplSpr(const TFieldActionEnv*, int request, TMasOb* array, void* argument)
{
    return AnswerPrintArrayRequest(request, array, argument, &RegisterArrays, &OpenArray);
}

namespace {
const TExportRegistration regPrtTmplSpr("FPrtTmplSpr", &FPrtTmplSpr);
}  // namespace
