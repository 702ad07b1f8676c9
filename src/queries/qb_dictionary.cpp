#include "queries/qb_dictionary.h"

#include "configdb/alias_man.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QStringList>

namespace Qbuilder {

namespace {

QString L(const char16_t* text) { return QString::fromUtf16(text); }

// "description (name)", made in one allocation: the table list makes one for each table.
QString Captioned(const QString& description, const QString& name)
{
    QString out;
    out.reserve(description.size() + name.size() + 3);
    out.append(description).append(QLatin1String(" (")).append(name).append(u')');
    return out;
}

// The listed name and the caption of a table the dictionary describes.
void Name(TXTableDescription& table, const QString& tableName)
{
    table.TableName = tableName;
    table.TableAlias = tableName;
    table.Caption = Captioned(table.Holder()->Item->Info.Caption, tableName);
}

}  // namespace

TTblInfoHolder::TTblInfoHolder(TTblItem* item) : Item(item) {}

TTblInfoHolder::~TTblInfoHolder() = default;

TXTableDescription::TXTableDescription(TTblItem* item) : holder_(item) { Data = &holder_; }

TXTableDescription::~TXTableDescription() = default;

QString TXTableDescription::GetDescription() const
{
    if (!holder_.Item) return Caption;
    const TTblInfo& info = holder_.Item->Info;
    return QStringList{info.Caption, L(u"СУБД: ") + ServerKindName(info.ServerKind), L(u"Имя: ") + info.PhysicalName,
                       L(u"Псевдоним: ") + info.Alias, L(u"Тип: ") + info.TableType}
        .join(u'\n');
}

std::unique_ptr<TFieldDescription> TXTableDescription::CreateFieldDescription(const QString& fieldName)
{
    if (!holder_.Item) return TTableDescription::CreateFieldDescription(fieldName);
    if (!holder_.Loaded) {
        auto info = std::make_unique<TTblInfo>();
        GetTblMan()->ReadTblInfo(holder_.Item->Alias(), *info);
        holder_.TblInfo = std::move(info);
        holder_.Loaded = true;
    }
    const TTblField* found = holder_.TblInfo->FindFieldByName(fieldName);
    if (!found) return TTableDescription::CreateFieldDescription(fieldName);
    auto field = std::make_unique<TXFieldDescription>();
    field->Name = fieldName;
    field->Table = this;
    field->Field = found;
    field->Data = const_cast<TTblField*>(found);
    field->Caption = Captioned(found->Caption, fieldName);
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

bool TQBDictionaryHooks::IndexFresh() const
{
    TTblCollect& list = man_.GetItems();
    return indexList_ == &list && indexCount_ == list.Count() && indexSerial_ == man_.ChangeSerial();
}

void TQBDictionaryHooks::Reindex()
{
    TTblCollect& list = man_.GetItems();
    index_.clear();
    index_.reserve(list.Count());
    // The first entry of a name wins, as the list's own search finds it: the list is indexed
    // from its end, an earlier entry taking the place of a later one.
    for (int i = list.Count() - 1; i >= 0; --i) index_.insert(list.GetItem(i)->Info.PhysicalName, list.GetItem(i));
    indexList_ = &list;
    indexCount_ = list.Count();
    indexSerial_ = man_.ChangeSerial();
}

TTblItem* TQBDictionaryHooks::Find(const QString& name) const
{
    if (IndexFresh()) return index_.value(name, nullptr);
    return FindTblItem(man_, name);
}

TTblItem* TQBDictionaryHooks::ItemOf(const QString& tableName) const
{
    QString key = tableName;
    // Most names end in neither extension: their last letter says so without a compare.
    const QChar last = tableName.isEmpty() ? QChar() : tableName.back().toUpper();
    if ((last == u'B' || last == u'F') && OwnerFilter.trimmed().isEmpty()) {
        if (tableName.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
            key = tableName.left(tableName.size() - 3).toUpper();
        else if (tableName.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive))
            key = tableName.left(tableName.size() - 4).toUpper();
    }
    return Find(key);
}

std::unique_ptr<TTableDescription> TQBDictionaryHooks::CreateTableDescription(const QString& tableName)
{
    TTblItem* item = ItemOf(tableName);
    if (!item) return TQBHooks::CreateTableDescription(tableName);
    auto table = std::make_unique<TXTableDescription>(item);
    Name(*table, tableName);
    return table;
}

void TQBDictionaryHooks::DescribeTables(TDescribedList& items)
{
    const bool filtered = !OwnerFilter.trimmed().isEmpty();
    // Names of many databases are kept, but not without end.
    if (!IndexFresh() || filtered != listedFiltered_ || listed_.size() > 2 * (qsizetype(items.size()) + 1024))
        listed_.clear();
    if (!IndexFresh()) Reindex();
    if (listed_.isEmpty()) listed_.reserve(qsizetype(items.size()));
    listedFiltered_ = filtered;
    for (TDescribedItem& item : items) {
        auto it = listed_.constFind(item.Text);
        if (it == listed_.constEnd()) {
            // The description and its count made in one block.
            std::shared_ptr<TTableDescription> made;
            if (TTblItem* found = ItemOf(item.Text)) {
                auto table = std::make_shared<TXTableDescription>(found);
                Name(*table, item.Text);
                made = std::move(table);
            } else {
                made = TQBHooks::CreateTableDescription(item.Text);
            }
            it = listed_.insert(item.Text, std::move(made));
        }
        item.Text = it.value()->Caption;
        item.Object = it.value();
    }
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
