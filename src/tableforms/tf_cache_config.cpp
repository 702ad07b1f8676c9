#include "tableforms/tf_cache_config.h"

#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "platform/db/database.h"
#include "platform/base/exception.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

const QString kTmp = QStringLiteral("tmp_");
const QString kThr = QStringLiteral("thr_");
const QString kRegisters = QStringLiteral("kfg_Ree_All");
constexpr int kAliasPart = 11;
constexpr int kIntegerType = 0;

std::unique_ptr<TDescObj> Descriptor(const QString& prefix, const TCacheForm& form, const QString& defaultText)
{
    // An integer each operator may hold a value of his own.
    return std::make_unique<TDescObj>(TTfCacheConfig::ParamName(prefix, form.Alias), form.Caption, kIntegerType, true,
                                      defaultText);
}

int IntValue(const TDescObj& d)
{
    const QString text = d.Descript.ValueText.trimmed();
    return (text.isEmpty() ? d.Descript.DefaultValueText() : text).trimmed().toInt();
}

// The table lives on a database server; the SQLite file stands for the local kinds, where a
// local copy would only copy a local table.
bool OnServer(const QString& database)
{
    if (database.trimmed().isEmpty()) return false;
    try {
        const TDatabase* db = GetTblMan()->GetDatabase(database);
        return db && db->IsSQLBased();
    } catch (const Exception&) {
        return false;  // a database that cannot be reached is not cached
    }
}

}  // namespace

int TConfigDescList::IndexOf(const QString& alias) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].first.compare(alias, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void TConfigDescList::Add(const QString& alias, std::unique_ptr<TDescObj> descriptor)
{
    items_.emplace_back(alias, std::move(descriptor));
}

TTfCacheConfig::TTfCacheConfig() = default;
TTfCacheConfig::~TTfCacheConfig() = default;

QString TTfCacheConfig::ParamName(const QString& prefix, const QString& alias)
{
    return prefix + alias.left(kAliasPart).toUpper();
}

void TTfCacheConfig::Register(const TCacheForm& form)
{
    if (tmp_.IndexOf(form.Alias) < 0) tmp_.Add(form.Alias, Descriptor(kTmp, form, QStringLiteral("-1")));
    if (form.Async && thr_.IndexOf(form.Alias) < 0) thr_.Add(form.Alias, Descriptor(kThr, form, QStringLiteral("0")));
}

void TTfCacheConfig::LoadRegisters(bool quiet)
{
    try {
        TConfigDB* db = GetConfigDB();
        if (!db) return;
        QString text;
        db->GetStr(kRegisters, text, quiet ? 2 : 3);
        if (text.trimmed().isEmpty()) return;
        for (const QString& piece : text.split(u';')) {
            const QString alias = piece.trimmed();
            if (!alias.isEmpty()) Register(TCacheForm{alias, QString(), 0});
        }
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowAppException(e);
    }
}

int TTfCacheConfig::Apply(const QString& alias, const TTblInfo* info)
{
    // Without a parameter database (none read yet) each form keeps its default, automatic.
    TConfigDB* db = GetConfigDB();
    const bool stored = db && db->ChangeCount != 0;
    // Opening a form is not the place to report the list's own declaration.
    if (stored) LoadRegisters(true);
    const int t = tmp_.IndexOf(alias);
    if (t < 0) return 0;
    const int h = thr_.IndexOf(alias);
    std::vector<TDescObj*> list{tmp_.Object(t)};
    if (h >= 0) list.push_back(thr_.Object(h));
    if (stored) db->ReadDescObjs(list);
    const int tmp = IntValue(*list.front());
    int result = 0;
    if (tmp < 0) {
        QString database;
        if (info) {
            database = info->Database;
        } else if (TTfItem* form = GetTfMan()->FindItem(alias)) {
            if (TTblItem* table = GetTblMan()->FindItem(form->TblAlias)) database = table->Info.Database;
        }
        result = OnServer(database) ? 1 : 0;
    } else if (tmp > 0) {
        result = 1;
    }
    if (result == 1 && list.size() > 1 && IntValue(*list[1]) != 0) result = 2;
    return result;
}

int TTfCacheConfig::ApplyToForm(TTfCom& com)
{
    const QString alias = com.Info ? com.Info->TfAlias : QString();
    return Apply(alias, com.Table ? &com.Table->TblInfo() : nullptr);
}

TTfCacheConfig& GetTfCacheConfig()
{
    static TTfCacheConfig config;
    return config;
}

void InstallTfCacheConfig()
{
    SetCacheFormAdder([](const TCacheForm& form) { GetTfCacheConfig().Register(form); });
    // The package's settings are registered at start-up before the table forms are first
    // needed: the forms they offered then are taken now.
    for (const TCacheForm& form : PackageCacheForms()) GetTfCacheConfig().Register(form);
}
