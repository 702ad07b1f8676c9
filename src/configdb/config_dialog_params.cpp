#include "configdb/config_dialog_params.h"

#include "common/seam.h"
#include "configdb/config_db.h"
#include "configdb/config_dialog_messages.h"
#include "platform/base/exception.h"

#include <QFile>

#include <memory>

namespace {

const QString kParamsFile = QStringLiteral(":/default/CONFIG_PARAMS.TSV");

QString Msg(const char16_t* text) { return QString::fromUtf16(text); }

int GroupOf(const QString& name)
{
    static const char* const kNames[kConfigGroups] = {"Init", "Control", "Print", "Defaults", "Author", "Dialog"};
    for (int i = 0; i < kConfigGroups; ++i)
        if (name == QLatin1String(kNames[i])) return i;
    return -1;
}

int KindOf(const QString& name)
{
    static const char* const kKinds[] = {"integer", "real", "string", "date", "boolean"};
    for (int i = 0; i < 5; ++i)
        if (name == QLatin1String(kKinds[i])) return i;
    return -1;
}

TCacheFormAdder& CacheFormAdder()
{
    static TCacheFormAdder adder;
    return adder;
}

}  // namespace

TConfigParams::TConfigParams(const QString& text, const QString& fileName)
{
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const QStringList cols = line.split(u'\t');
        auto damaged = [&](const QString& why) {
            return Exception(Msg(ConfigDlgText::DamagedParams).arg(fileName).arg(n + 1).arg(why));
        };
        if (cols[0] == u"cache") {
            if (cols.size() != 3 || cols[1].trimmed().isEmpty() || (cols[2] != u"yes" && cols[2] != u"no"))
                throw damaged(line);
            cacheForms_.push_back({cols[1], QString(), quint8(cols[2] == u"yes" ? 1 : 0)});
            continue;
        }
        if (cols[0] != u"param" || cols.size() != 7) throw damaged(line);
        const int group = GroupOf(cols[1]);
        const int kind = KindOf(cols[3]);
        if (group < 0 || kind < 0 || cols[2].trimmed().isEmpty() || (cols[4] != u"common" && cols[4] != u"private"))
            throw damaged(line);
        arrays_[size_t(group)].emplace_back(cols[2], cols[6], kind, cols[4] == u"private", cols[5]);
    }
}

TDescript* TConfigParams::Find(TConfigGroup group, const QString& key)
{
    for (TDescript& d : arrays_[size_t(group)])
        if (d.Name == key) return &d;
    return nullptr;
}

void TConfigParams::Register(TConfigDB& db)
{
    for (int g = 0; g < kConfigGroups; ++g) {
        std::vector<TDescript>& array = arrays_[size_t(g)];
        if (array.empty()) continue;
        // A database that has the records already keeps its one registration.
        if (db.FindDescript(array.front().Name, 0) == &array.front()) continue;
        db.RegisterDescripts(array.data(), int(array.size()));
    }
}

namespace {
TSeam<TConfigParams>& InstalledParams()
{
    static const std::unique_ptr<TConfigParams> program = [] {
        QFile file(kParamsFile);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(Msg(ConfigDlgText::DamagedParams).arg(kParamsFile).arg(0).arg(file.errorString()));
        return std::make_unique<TConfigParams>(QString::fromUtf8(file.readAll()), kParamsFile);
    }();
    static TSeam<TConfigParams> seam(*program);
    return seam;
}
}  // namespace

TConfigParams& PackageConfigParams() { return InstalledParams().Get(); }
TConfigParams* SetPackageConfigParams(TConfigParams* params) { return InstalledParams().Set(params); }
const std::vector<TCacheForm>& PackageCacheForms() { return PackageConfigParams().CacheForms(); }

TCacheFormAdder SetCacheFormAdder(TCacheFormAdder adder)
{
    TCacheFormAdder previous = std::move(CacheFormAdder());
    CacheFormAdder() = std::move(adder);
    return previous;
}

void RegisterConfigParams()
{
    TConfigParams& params = PackageConfigParams();
    if (TConfigDB* db = GetConfigDB()) params.Register(*db);
    if (const TCacheFormAdder& add = CacheFormAdder())
        for (const TCacheForm& form : params.CacheForms()) add(form);
}

int GetOplatEditMode(int kind)
{
    TConfigParams& params = PackageConfigParams();
    const TDescript* edit = params.Find(TConfigGroup::Author, QStringLiteral("cfg_OplatEdit"));
    const TDescript* docs = params.Find(TConfigGroup::Author, QStringLiteral("cfg_OplatDoks"));
    if (!edit || !docs) return 0;
    TConfigDB* db = GetConfigDB();
    if (db && db->ChangeCount != 0 && edit->Stamp != db->ChangeCount)
        db->ReadDescripts(params.Array(TConfigGroup::Author), params.Count(TConfigGroup::Author));
    const int mode = edit->Value.AsInteger();
    const int marks = docs->Value.AsInteger();
    const bool locked = ((marks & 1) && (kind == 1 || kind == 4)) || ((marks & 2) && kind == 2) ||
                        ((marks & 4) && (kind == 3 || kind == 4));
    // C++ division truncates, so the remainder keeps the sign of the mode.
    return locked ? mode % 4 + 12 : mode;
}

int GetDialogSetting(const QString& key, int fallback)
{
    TConfigParams& params = PackageConfigParams();
    TDescript* d = params.Find(TConfigGroup::Dialog, key);
    if (!d) return fallback;
    TConfigDB* db = GetConfigDB();
    if (db && db->ChangeCount != 0 && d->Stamp != db->ChangeCount)
        db->ReadDescripts(params.Array(TConfigGroup::Dialog), params.Count(TConfigGroup::Dialog));
    return d->Value.AsInteger();
}

bool IsInitSettingOn(const QString& key)
{
    TConfigParams& params = PackageConfigParams();
    TDescript* d = params.Find(TConfigGroup::Init, key);
    if (!d) return false;
    TConfigDB* db = GetConfigDB();
    if (db && db->ChangeCount != 0 && d->Stamp != db->ChangeCount)
        db->ReadDescripts(params.Array(TConfigGroup::Init), params.Count(TConfigGroup::Init));
    if (d->Type == ckBoolean) return d->Value.AsBool();
    return d->Value.AsString() != u"0";
}
