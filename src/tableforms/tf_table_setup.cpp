#include "tableforms/tf_table_setup.h"

#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_layout.h"
#include "tableforms/tf_messages.h"
#include "tableforms/table_owner.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_services.h"
#include "tables/tf_column_names.h"
#include "tables/xtable.h"

#include <utility>
#include <vector>

namespace {

TFormSettingsLoader& SettingsLoader()
{
    static TFormSettingsLoader loader;
    return loader;
}

// The table's procedure slots (new record, before posting a changed and a new record, after
// posting them, before and after deleting) and the description's event of each.
constexpr int kTableProcEvents[7] = {1, 4, 2, 5, 3, 6, 7};

// Who owns the table once it is set up.
struct TSetupOwner {
    TTfCom* Com = nullptr;
    TTfTableControl* Control = nullptr;
};

void CopyLink(const TTfColumn& column, TTblField& field, bool lookedUp)
{
    field.LookupSource = lookedUp ? 0 : column.LinkSource;
    field.LookupType = column.LinkType;
    field.LookupForm = column.LinkTf;
    field.LinkField = column.LinkField;
    field.GroupNumber = column.LookupGroupNo;
    field.LookupKeptForView = column.LinkBeforeView;
    field.AutoAdd = lookedUp ? false : column.AutoAdd;
    field.RestrictExpr = column.RestrictExpr;
    field.PrefixCheck = column.RestrictPrefix;
    field.FilterExpr = column.FilterExpr;
    field.NotMatchMessage = column.MsgText;
    field.CaptionExpr = column.CaptionExpr;
    field.ValidateRestrict = column.RestrictValidate;
    field.ValidateFilter = column.FilterValidate;
}

bool HasLink(const TTfColumn& column) { return column.LinkType != 0 || column.LinkBeforeView; }

void CopyChecks(const TTfColumn& column, TTblField& field)
{
    if (column.Uniq != 0) {
        field.UniqueControl = column.Uniq;
        field.UniqueMessage = column.UniqErrorMsg;
    }
    if (column.RangeCheck) {
        field.RangeCheck = true;
        field.RangeFrom = column.RangeBegin;
        field.RangeTo = column.RangeEnd;
        field.RangeMessage = column.RangeErrorMsg;
    }
    if (column.VerifyCheck) {
        field.CheckOn = true;
        field.CheckExpr = column.VerifyExpr;
        field.CheckMessage = column.VerifyErrMsg.isEmpty()
                                 ? QString::fromUtf16(kTfExpressionViolated) + column.VerifyExpr
                                 : column.VerifyErrMsg;
    }
    // Marks are only switched on: a field shown by two columns keeps the handlers of both.
    if (column.FieldValidateHandled) field.HandlerMarks[0] = true;
    if (column.FieldChangeHandled) field.HandlerMarks[1] = true;
    if (column.CallLookupHandled) field.HandlerMarks[2] = true;
}

// A field the form adds; its name is the column's own unless that is empty or names a field
// the description already has.
TTblField& AddFormField(TTblInfo& info, const TTfColumn& column, int kind, int position)
{
    QString own = column.CalcFieldName;
    if (!own.isEmpty() && info.FindFieldByName(own)) own.clear();
    TTblField& field = *info.Fields.Add();
    field.Physical = false;
    field.ColumnKind = kind;
    field.FieldName = field.Alias = TfColumnFieldName(kind, position, own);
    field.Caption = column.ColTitle;
    return field;
}

// The longest text shown for a code: after the first tab of a line, or the whole line.
int LongestDictText(const QString& list)
{
    int longest = 0;
    for (QString line : list.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        const qsizetype tab = line.indexOf(u'\t');
        const qsizetype length = tab < 0 ? line.size() : line.size() - tab - 1;
        longest = std::max(longest, int(length));
    }
    return longest;
}

void Bind(TTfColumn& column, TTblField& field)
{
    field.Column = &column;
    field.ViewMode = column.ViewMode;
    column.TblField = &field;
}

// A look-up into the form's own table (or into none) over keys equal to themselves would
// look the field up in itself. Equal key names alone are a plain look-up: OPLATA.COD1 finds
// the partner in PL_TR by PL_TR.COD1.
bool LooksItselfUp(const TTfColumn& column, const QString& ownTable)
{
    if (column.KeyFields.split(u';') != column.LookupKeyFields.split(u';')) return false;
    const QString looked = column.LookupTable.trimmed();
    return looked.isEmpty() || looked.compare(ownTable.trimmed(), Qt::CaseInsensitive) == 0;
}

void AddColumnFields(TTblInfo& desc, TTfInfo& info)
{
    for (int n = 0; n < info.Columns.Count(); ++n) {
        TTfColumn& column = *info.Columns.GetItem(n);
        switch (column.Kind) {
        case 0: {
            TTblField* field = desc.FindFieldByName(column.FieldAlias);
            if (!field || !field->Physical) break;
            if (HasLink(column)) CopyLink(column, *field, false);
            CopyChecks(column, *field);
            Bind(column, *field);
            break;
        }
        case 1: {
            TTblField& field = AddFormField(desc, column, 1, n);
            field.Formula = column.CalcHandled ? QString() : column.Formula;
            field.Kind = column.CalcType;
            field.Length = column.CalcLen;
            Bind(column, field);
            break;
        }
        case 2: {
            if (LooksItselfUp(column, info.TblAlias)) break;
            TTblField& field = AddFormField(desc, column, 2, n);
            field.LookupTable = column.LookupTable;
            field.KeyFields = column.KeyFields;
            field.LookupKeyFields = column.LookupKeyFields;
            field.LookupResult = column.LookupResultField;
            if (HasLink(column)) CopyLink(column, field, true);
            if (column.CallLookupHandled) field.HandlerMarks[2] = true;
            Bind(column, field);
            break;
        }
        case 3: {
            const TTblField* base = desc.FindFieldByName(column.FieldAlias);
            if (!base || !base->HasValueList || base->ValueList.isEmpty() || !base->ValueList.contains(u'\t'))
                break;
            const QString list = base->ValueList;
            const QString baseName = base->FieldName;
            TTblField& field = AddFormField(desc, column, 3, n);
            field.Kind = TblKind::Character;
            field.Length = LongestDictText(list);
            field.DictText = list;
            field.DictField = baseName;
            Bind(column, field);
            break;
        }
        default: break;
        }
    }
}

// A formula that does not compile would stop the opening of the table: the column shows
// "???" instead, and the user is told once.
void NeutraliseBadFormulas(TTblInfo& desc)
{
    for (const auto& item : desc.Fields) {
        TTblField& field = *item;
        if (field.Physical || field.ColumnKind != 1 || field.Formula.trimmed().isEmpty()) continue;
        QString error;
        int kind = 0;
        bool ok = false;
        try {
            ok = desc.CheckExpression(field.Formula, &kind, true, nullptr, &error);
        } catch (const Exception& e) {
            error = e.Message();
        }
        if (ok) continue;
        auto* column = static_cast<TTfColumn*>(field.Column);
        const QString title = column ? column->ColTitle : field.Caption;
        WarningBox(QString::fromUtf16(kTfWizardCaption), QString::fromUtf16(kTfBadColumnFormula) +
                                                             QStringLiteral(" \"") + title + QStringLiteral("\".\n") +
                                                             error);
        field.Formula = QStringLiteral("\"???\"");
        field.Kind = TblKind::Character;
        field.Length = 4;
        if (column) column->CalcLen = 4;
    }
}

void CopyOrders(TXTable& table, const TTfInfo& info)
{
    // A temporary local copy knows its indexes without the owner that the server names need.
    const bool strip = table.FUseTempCargo && !GetTblServices().QualifyingOwner(table.DatabaseName).trimmed().isEmpty();
    TOrders& orders = table.Orders();
    // A description without orders of its own sorts by the table's indexes.
    if (info.Orders.Count() == 0) return;
    orders.Clear();
    orders.CurrentOrder = nullptr;
    for (const auto& source : info.Orders) {
        TOrder* order = orders.Add();
        order->Assign(*source);
        if (strip) {
            const qsizetype dot = order->IndexName.indexOf(u'.');
            if (dot >= 0) order->IndexName = order->IndexName.mid(dot + 1);
        }
        if (source.get() == info.Orders.CurrentOrder) orders.CurrentOrder = order;
    }
    // A temporary table with its own copy of the description puts an index of its own
    // first: an order follows its index to the new name where the keys agree.
    const TTblInfo* saved = table.FSavedTblInfo;
    if (!saved || saved->Indexes.Count() < 1) return;
    const TTblIndexes& current = table.TblInfo().Indexes;
    for (int i = 1; i < current.Count() && i <= saved->Indexes.Count(); ++i) {
        const TTblIndex& now = *current.GetItem(i);
        const TTblIndex& before = *saved->Indexes.GetItem(i - 1);
        if (now.Key != before.Key) continue;
        for (const auto& order : orders) {
            if (order->IndexName == before.Name) {
                order->IndexName = now.Name;
                break;
            }
        }
    }
}

void ApplyWithOwner(TXTable& table, TTfInfo& info, const TSetupOwner& owner)
{
    if (info.TblAlias.compare(table.TblAlias(), Qt::CaseInsensitive) != 0) table.SetTblAlias(info.TblAlias);

    if (TTfCom* com = owner.Com; com && com->InitPending) {
        com->InitPending = false;
        if (com->MadeByManager && com->NoLookupMode) {
            com->NoLookupMode = false;
            com->InLookup = true;
        }
        com->Table = &table;
        com->Info = &info;
        if (com->OnInit) com->OnInit(*com);
        if (com->InitPending) return;
    }

    TTblInfo& desc = table.TblInfo();
    for (int i = desc.Fields.Count() - 1; i >= 0; --i) {
        TTblField* field = desc.Fields.GetItem(i);
        if (!field->Physical)
            desc.Fields.Delete(i);
        else
            field->Column = nullptr;
    }
    for (const auto& column : info.Columns) column->TblField = nullptr;
    AddColumnFields(desc, info);
    NeutraliseBadFormulas(desc);

    // Labels and formats go on the data set's fields when the opening has made them.
    std::vector<std::pair<QString, TTfColumnLook>> looks;
    for (const auto& field : desc.Fields) {
        if (const auto* column = static_cast<const TTfColumn*>(field->Column))
            looks.emplace_back(field->FieldName, TTfColumnLook::Of(*column));
    }
    table.FOnFieldsCreated = [looks = std::move(looks)](TDataSet& dataSet) {
        for (const auto& [name, look] : looks) {
            if (TField* field = dataSet.FindField(name)) look.ApplyTo(*field);
        }
    };

    table.Conds.Filter.Assign(info.Conds);
    table.Conds.Search.Assign(info.Conds);
    for (TTotals& totals : table.FTotals) totals.Assign(info.Totals);
    table.Conds.TotalsFilter.Assign(info.Conds);
    table.FTotalsByRecords = info.TotalsByLoop;
    CopyOrders(table, info);
    table.RestrictInfo.Assign(info.Restrict);
    table.FSettingsPath = QStringLiteral("TFORMS\\") + info.TfAlias + u'\\';

    // The component makes itself the table's owner as it hooks the table.
    if (owner.Com) {
        owner.Com->HookTable(table);
    } else if (owner.Control) {
        SetTableOwner(table, owner.Control);
        owner.Control->HookTableEvents(table);
    }

    for (int i = 0; i < 7; ++i) table.FEventProcs[i] = info.EventProcs[size_t(kTableProcEvents[i])];

    if (!desc.FindFieldByName(QStringLiteral("__CalcCondDraw"))) {
        TTblField& mask = *desc.Fields.Add();
        mask.FieldName = mask.Alias = QStringLiteral("__CalcCondDraw");
        mask.Physical = false;
        mask.ColumnKind = 1;
        mask.Kind = TblKind::Number;
        mask.SubType = TblSubtype::LongInt;
    }

    LoadTfLayout(info, table.FSettingsStore);
    if (SettingsLoader()) SettingsLoader()(table, info);
}

}  // namespace

void ApplyTfInfo(TXTable& table, TTfInfo& info, TTfCom* com) { ApplyWithOwner(table, info, TSetupOwner{com, nullptr}); }

void ApplyTfInfo(TXTable& table, TTfInfo& info, TTfTableControl& control)
{
    ApplyWithOwner(table, info, TSetupOwner{nullptr, &control});
}

TTfColumnLook TTfColumnLook::Of(const TTfColumn& column)
{
    return TTfColumnLook{column.ColTitle, column.Format, column.FormatForNeg, column.FormatForNull, column.EditFormat,
                         column.Width};
}

void TTfColumnLook::ApplyTo(TField& field) const
{
    if (!Title.isEmpty()) field.SetDisplayLabel(Title);
    // Every opening makes the fields anew: the column keeps its width in characters.
    if (Width > 0) field.DisplayWidth = Width;
    const TFieldType type = field.DataType();
    if (IsNumericType(type)) {
        // Sections left empty at the end take the first one's format, as if they were absent.
        QStringList sections{Format, FormatForNeg, FormatForNull};
        while (!sections.isEmpty() && sections.last().isEmpty()) sections.removeLast();
        field.DisplayFormat = sections.join(u';');
        field.EditFormat = EditFormat.isEmpty() ? QString(Format).remove(u',') : EditFormat;
        return;
    }
    field.EditMask = EditFormat;
    if (type == ftDate || type == ftTime || type == ftDateTime) field.DisplayFormat = Format;
}

TFormSettingsLoader SetFormSettingsLoader(TFormSettingsLoader loader)
{
    return std::exchange(SettingsLoader(), std::move(loader));
}

QObject* FindOwnerTreeView(const TXTable& table)
{
    const TTableOwner* owner = TableOwner(&table);
    QObject* form = owner ? owner->OwnerForm() : nullptr;
    if (!form) return nullptr;
    // The widgets are reached through their meta-objects: the engine links no widget library.
    auto shown = [](const QObject* o) { return o && o->property("visible").toBool(); };
    for (QObject* child : form->findChildren<QObject*>()) {
        if (!child->inherits("QTreeView")) continue;
        if (shown(child) || shown(child->parent())) return child;
    }
    return nullptr;
}
