#include "queries/qb_dictionary.h"

#include "configdb/alias_man.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QStringList>

namespace Qbuilder {

namespace {

QString L(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

TTblInfoHolder::TTblInfoHolder(TTblItem* item) : Item(item), TblInfo(std::make_unique<TTblInfo>()) {}

TTblInfoHolder::~TTblInfoHolder() = default;

TXTableDescription::TXTableDescription(std::unique_ptr<TTblInfoHolder> holder) : holder_(std::move(holder))
{
    Data = holder_.get();
}

TXTableDescription::~TXTableDescription() = default;

QString TXTableDescription::GetDescription() const
{
    if (!holder_ || !holder_->Item) return Caption;
    const TTblInfo& info = holder_->Item->Info;
    return QStringList{info.Caption, L(u"СУБД: ") + ServerKindName(info.ServerKind), L(u"Имя: ") + info.PhysicalName,
                       L(u"Псевдоним: ") + info.Alias, L(u"Тип: ") + info.TableType}
        .join(u'\n');
}

std::unique_ptr<TFieldDescription> TXTableDescription::CreateFieldDescription(const QString& fieldName)
{
    if (!holder_ || !holder_->Item) return TTableDescription::CreateFieldDescription(fieldName);
    if (!holder_->Loaded) {
        GetTblMan()->ReadTblInfo(holder_->Item->Alias(), *holder_->TblInfo);
        holder_->Loaded = true;
    }
    const TTblField* found = holder_->TblInfo->FindFieldByName(fieldName);
    if (!found) return TTableDescription::CreateFieldDescription(fieldName);
    auto field = std::make_unique<TXFieldDescription>();
    field->Name = fieldName;
    field->Table = this;
    field->Field = found;
    field->Data = const_cast<TTblField*>(found);
    field->Caption = found->Caption + L(u" (") + fieldName + u')';
    return field;
}

QString TXFieldDescription::GetDescription() const
{
    if (!Field) return Caption;
    const TTblField& f = *Field;
    QString values = f.ValueList;
    values.replace(u'\t', u' ');
    return QStringList{f.Caption,
                       L(u"Имя: ") + f.FieldName,
                       L(u"Псевдоним: ") + f.Alias,
                       L(u"Тип: ") + FieldKindText(f.Kind),
                       L(u"Подтип: ") + FieldSubtypeText(f.SubType),
                       L(u"Длина: ") + QString::number(f.Length),
                       L(u"Может быть NULL: ") + (f.NotNull ? L(u"нет") : L(u"да")),
                       L(u"По умолчанию: ") + f.DefaultValue,
                       L(u"Допустимые значения: ") + u'\n' + values}
        .join(u'\n');
}

TTblItem* FindTblItem(TTblMan& man, const QString& name)
{
    TTblCollect& items = man.GetItems();
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetItem(i)->Info.PhysicalName == name) return items.GetItem(i);
    return nullptr;
}

TTblItem* TQBDictionaryHooks::Find(const QString& name) const
{
    if (index_) return index_->value(name, nullptr);
    return FindTblItem(man_, name);
}

std::unique_ptr<TTableDescription> TQBDictionaryHooks::CreateTableDescription(const QString& tableName)
{
    QString key = tableName;
    if (OwnerFilter.trimmed().isEmpty()) {
        const QString upper = tableName.toUpper();
        if (upper.endsWith(QLatin1String(".DB")))
            key = upper.left(upper.size() - 3);
        else if (upper.endsWith(QLatin1String(".DBF")))
            key = upper.left(upper.size() - 4);
    }
    TTblItem* item = Find(key);
    if (!item) return TQBHooks::CreateTableDescription(tableName);
    auto table = std::make_unique<TXTableDescription>(std::make_unique<TTblInfoHolder>(item));
    table->TableName = tableName;
    table->TableAlias = tableName;
    table->Caption = item->Info.Caption + L(u" (") + tableName + u')';
    return table;
}

void TQBDictionaryHooks::DescribeTables(TDescribedList& items)
{
    QHash<QString, TTblItem*> index;
    TTblCollect& list = man_.GetItems();
    index.reserve(list.Count());
    // The first entry of a name wins, as the list's own search finds it.
    for (int i = 0; i < list.Count(); ++i) {
        TTblItem* item = list.GetItem(i);
        if (!index.contains(item->Info.PhysicalName)) index.insert(item->Info.PhysicalName, item);
    }
    index_ = &index;
    struct Reset {
        const QHash<QString, TTblItem*>*& p;
        ~Reset() { p = nullptr; }
    } reset{index_};
    TQBHooks::DescribeTables(items);
}

void TQBDictionaryHooks::PrepareTableList(const QString& databaseName)
{
    QString owner;
    if (TAliasInfo* alias = AliasMan().FindAlias(databaseName); alias && alias->IsOwner) {
        QString driver;
        try {
            driver = alias->DriverName().toUpper();
        } catch (const std::exception&) {
            // An alias the engine cannot name lists all its tables.
        }
        if (driver == u"ORACLE")
            owner = alias->OwnerBase;
        else if (driver == u"MSSQL")
            owner = QStringLiteral("dbo");
    }
    OwnerFilter = owner.toUpper();
}

}  // namespace Qbuilder
