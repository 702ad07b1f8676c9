#include "fixedassets/oc_groups.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_settings.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/string_list.h"
#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <algorithm>
#include <memory>
#include <optional>

TStringList* OCAssetGroupList = nullptr;

namespace {

const char16_t kLoadFailed[] = u"Неудалось загрузить список групп.\n";
const char16_t kChooseCaption[] = u"Выбор дополнительной таблицы";
const char16_t kChildInRegister[] = u"Будьте внимательны! В реестре обнаружена дочерняя группа";
const char16_t kParentNotInRegister[] = u"Будьте внимательны! Группа-родитель не обнаружена в реестре";
const char16_t kTableNotListed[] = u"Таблица с псевдонимом %1 не обнаружена в списке";

const QString kGroupTable = QStringLiteral("OC_GROUP");
const QString kAddTables = QStringLiteral("cfg_OCaddtable");

// The column of a logical field; empty when the description has no such field.
QString ColumnOf(const TTblInfo& info, const QString& alias)
{
    const TTblField* f = info.FindField(alias);
    return f ? f->FieldName : QString();
}

QString FieldTextOf(TDataSet& row, const TTblInfo* info, const QString& alias)
{
    const QString name = info ? ColumnOf(*info, alias) : alias;
    TField* f = name.isEmpty() ? nullptr : row.FindField(name);
    return f ? f->AsString() : QString();
}

TGroupFormInfo* InfoAt(int index) { return static_cast<TGroupFormInfo*>(OCAssetGroupList->Objects(index)); }

// Whether any row of OC_GROUP but the group `self` itself has `where` = `value` with PRIZNAK
// as asked; the values are bound.
bool AnyRow(const TTblInfo& info, const QString& where, int value, int priznak, std::optional<int> self = {})
{
    const int kind = info.EffectiveServerKind();
    const QString priznakColumn = SqlIdentifier(info.FieldNameByAlias(QStringLiteral("PRIZNAK")), kind);
    TQuery q;
    q.DatabaseName = info.Database;
    // An empty flag counts as 0, as the row's own value reads.
    q.SQL << QStringLiteral("SELECT %1 FROM %2").arg(priznakColumn, SqlIdentifier(info.PhysicalName, kind, true))
          << QStringLiteral("WHERE %1 = :VAL AND COALESCE(%2, 0) = :PRIZNAK")
                 .arg(SqlIdentifier(info.FieldNameByAlias(where), kind), priznakColumn);
    if (self)
        q.SQL << QStringLiteral("AND %1 <> :SELF").arg(SqlIdentifier(info.FieldNameByAlias(QStringLiteral("COD")), kind));
    q.ParamByName(QStringLiteral("VAL")).SetAsInteger(value);
    q.ParamByName(QStringLiteral("PRIZNAK")).SetAsInteger(priznak);
    if (self) q.ParamByName(QStringLiteral("SELF")).SetAsInteger(*self);
    q.Open();
    const bool found = !q.Eof();
    q.Close();
    return found;
}

int RowInteger(TDataSet& row, const TTblInfo& info, const QString& alias)
{
    const QString column = ColumnOf(info, alias);
    TField* f = column.isEmpty() ? nullptr : row.FindField(column);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

}  // namespace

TGroupFormInfo::TGroupFormInfo(TDataSet& row, const TTblInfo* description)
{
    try {
        TempTableForm = FieldTextOf(row, description, QStringLiteral("TEMPTABLE_FORM"));
        ComplectGroup = FieldTextOf(row, description, QStringLiteral("COMPLECT_GROUP"));
        Kod = FieldTextOf(row, description, QStringLiteral("KOD"));
    } catch (const Exception&) {
        TempTableForm.clear();
        ComplectGroup.clear();
        Kod.clear();
    }
}

void LoadOCGroupList()
{
    if (OCAssetGroupList) FreeOCGroupList(false);
    else OCAssetGroupList = new TStringList;
    OCAssetGroupList->SetSorted(false);
    try {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(kGroupTable, info);
        const QString codeColumn = info.FieldNameByAlias(QStringLiteral("COD"));
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            auto item = std::make_unique<TGroupFormInfo>(q, &info);
            OCAssetGroupList->AddObject(q.FieldByName(codeColumn).AsString(), item.release());
        }
        q.Close();
    } catch (const Exception& e) {
        OCAssetGroupList->SetDuplicates(dupAccept);
        OCAssetGroupList->SetSorted(true);
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), QString::fromUtf16(kLoadFailed) + e.Message(), mbOK,
                             mrOk);
        return;
    }
    // Sorted whatever was read, so that look-ups by code find what a failed load kept.
    OCAssetGroupList->SetDuplicates(dupAccept);
    OCAssetGroupList->SetSorted(true);
}

void FreeOCGroupList(bool freeList)
{
    if (!OCAssetGroupList) return;
    while (OCAssetGroupList->Count() > 0) {
        delete InfoAt(0);
        OCAssetGroupList->Delete(0);
    }
    if (freeList) {
        delete OCAssetGroupList;
        OCAssetGroupList = nullptr;
    }
}

QString GetOCGroupInfo(int code, int selector)
{
    if (!OCAssetGroupList || code < 0) return {};
    int index = -1;
    if (!OCAssetGroupList->Find(QString::number(code), index)) return {};
    const TGroupFormInfo* info = InfoAt(index);
    if (!info) return {};
    switch (selector) {
    case 0: return info->TempTableForm;
    case 1: return info->ComplectGroup;
    case 2: return info->Kod;
    default: return {};
    }
}

bool IsOCGroupCardTable(int code, const QString& alias, const QString& registerAlias)
{
    QString table = GetOCGroupInfo(code, 0);
    // A group without a card table of its own shows its cards in the register table's form.
    if (table.trimmed().isEmpty()) table = registerAlias;
    return table == alias;
}

QStringList SplitOCList(const QString& text)
{
    const QStringList pieces = text.split(u';');
    if (pieces.isEmpty() || pieces.first().trimmed().isEmpty()) return {};
    return pieces;
}

bool OCListContains(const QStringList& list, const QString& name)
{
    for (const QString& piece : list)
        if (AnsiSameText(piece, name)) return true;
    return false;
}

bool ChooseAdditionalTable(QString& alias)
{
    const QStringList candidates = SplitOCList(CfgOCValue(kAddTables));
    TStringList tables;
    GetTblMan()->FillList(&tables, false);
    QStringList offered;
    for (int i = 0; i < tables.Count(); ++i)
        if (OCListContains(candidates, tables[i])) offered << tables[i];
    if (offered.isEmpty()) return false;
    const int chosen = GetPrompts().Choose(QString::fromUtf16(kChooseCaption), QString(), offered, 0);
    if (chosen < 0 || chosen >= offered.size()) return false;
    alias = offered[chosen];
    return true;
}

void CheckOCGroupField(TField& field, bool lookupWindow)
{
    if (lookupWindow) return;
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return;
    // A value a look-up writes is not checked here; the field-change handler lowers the flag.
    if (table->SkipFieldEvent) return;
    const TTblInfo& info = table->TblInfo();
    auto is = [&](const char* alias) {
        const QString column = ColumnOf(info, QLatin1String(alias));
        return !column.isEmpty() && column.compare(field.FieldName(), Qt::CaseInsensitive) == 0;
    };
    if (is("PRIZNAK")) {
        const QString codColumn = ColumnOf(info, QStringLiteral("COD"));
        TField* codField = codColumn.isEmpty() ? nullptr : table->FindField(codColumn);
        // A group not stored yet has no code and no children.
        const bool stored = codField && !codField->IsNull();
        const int cod = RowInteger(*table, info, QStringLiteral("COD"));
        const int parent = RowInteger(*table, info, QStringLiteral("SUBCOD"));
        // A group that is its own parent is a top group: it is neither its own child nor parent.
        if (field.IsNull() || field.AsInteger() == 0) {
            // A group leaves the register only when none of its children is in it.
            if (stored && AnyRow(info, QStringLiteral("SUBCOD"), cod, 1, cod))
                throw Exception(QString::fromUtf16(kChildInRegister));
        } else if (parent != 0 && !(stored && parent == cod) && AnyRow(info, QStringLiteral("COD"), parent, 0)) {
            // A group enters the register only under a parent that is in it (or has no row).
            // Leaving it under a parent outside is no harm, so that is not asked.
            throw Exception(QString::fromUtf16(kParentNotInRegister));
        }
        return;
    }
    if (is("TEMPTABLE_FORM")) {
        const QString value = field.AsString();
        if (value.trimmed().isEmpty()) {
            field.Clear();
        } else {
            if (!OCListContains(SplitOCList(CfgOCValue(kAddTables)), value))
                throw Exception(QString::fromUtf16(kTableNotListed).arg(value));
            // The table is resolved through the dictionary wherever it is used; here only its
            // name is kept as it was typed.
            SetFieldValue(field, TMValue(value), true);
        }
        // The validation that runs this check learns that the field was rewritten.
        if (std::vector<TField*>* changed = table->FChangedFields;
            changed && std::find(changed->begin(), changed->end(), &field) == changed->end())
            changed->push_back(&field);
    }
}
