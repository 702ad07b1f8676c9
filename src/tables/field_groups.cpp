#include "tables/field_groups.h"

#include "config/config_base.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "tables/store_nodes.h"

#include <QFile>

#include <algorithm>

namespace {

using namespace FieldGroupText;

const QString kDataPath = QStringLiteral(":/default/FIELD_GROUPS.TSV");
// A code is the name of its part: the longest name a DAT store keeps, on every store, so that
// the groups move between them.
constexpr int kMaxCode = 255;
constexpr int kRoot = 0;

enum Property { pDescription = 1, pFlag = 2, pLength = 3, pNumber = 4, pValueKind = 15 };

std::vector<TDefGroup> ParseDefaultGroups(const QString& text)
{
    std::vector<TDefGroup> groups;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const QStringList cells = line.split(u'\t');
        bool lengthOk = false, kindOk = false;
        TDefGroup group;
        if (cells.size() == 4) {
            group.GroupCode = cells[0];
            group.Description = cells[1];
            group.Length = cells[2].toInt(&lengthOk);
            group.ValueKind = quint8(cells[3].toUInt(&kindOk));
        }
        if (!lengthOk || !kindOk || group.GroupCode.trimmed().isEmpty())
            throw Exception(T(DamagedData).arg(T(DataFile)).arg(i + 1));
        groups.push_back(group);
    }
    return groups;
}

bool SameCode(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void CheckCode(const QString& code)
{
    if (code.trimmed().isEmpty()) throw Exception(T(BlankCode));
    if (code.size() > kMaxCode) throw Exception(T(LongCode).arg(code).arg(kMaxCode));
}

// The name of the group's part as the store spells it (a store may match names with their
// case), else the code.
QString StoredName(TConfigBase& store, int root, const QString& code)
{
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(root, name, rec); more; more = store.FindNext(root, name, rec))
        if (!rec.isCollection && SameCode(name, code)) return name;
    return code;
}

}  // namespace

void TDefGroup::CopyTo(TFieldGroupInfo& group) const
{
    group.GroupCode = GroupCode;
    group.Description = Description;
    group.Flag = Flag;
    group.ValueKind = ValueKind;
    group.Length = Length;
    group.Number = Number;
}

const std::vector<TDefGroup>& DefaultFieldGroups()
{
    static const std::vector<TDefGroup> groups = [] {
        QFile file(kDataPath);
        if (!file.open(QIODevice::ReadOnly)) throw Exception(T(DamagedData).arg(T(DataFile)).arg(0));
        return ParseDefaultGroups(QString::fromUtf8(file.readAll()));
    }();
    return groups;
}

void TFieldGroupInfo::Read(TConfigBase& store, const QString& code, int part)
{
    GroupCode = code;
    TStoreNode common(store, store.OpenCollection(part, T(Collection), false), false);
    if (common.Handle() < 0) return;
    const int c = common.Handle();
    store.ReadString(c, pDescription, Description);
    quint16 word = 0;
    if (store.ReadWord(c, pFlag, word)) Flag = quint8(word & 0xFF);
    if (store.ReadWord(c, pValueKind, word)) ValueKind = quint8(word & 0xFF);
    store.ReadInteger(c, pLength, Length);
    store.ReadInteger(c, pNumber, Number);
}

TFieldGroupMan* GetFieldGroupMan()
{
    static TFieldGroupMan manager;
    return &manager;
}

const std::vector<std::unique_ptr<TFieldGroupInfo>>& TFieldGroupMan::GetGroups()
{
    if (!Loaded) Load();
    return Groups;
}

void TFieldGroupMan::Load()
{
    Loaded = true;
    LoadGroups(Groups);
}

void TFieldGroupMan::LoadGroups(std::vector<std::unique_ptr<TFieldGroupInfo>>& list)
{
    const std::vector<TDefGroup>& defaults = DefaultFieldGroups();
    list.clear();
    TConfigBase store;
    // A store that does not open, of another kind or damaged, has said so itself: the
    // built-in groups stand alone then.
    if (store.Open(FileName, false, T(StoreKind))) {
        try {
            TStoreNode root(store, store.OpenPart(kRoot, T(RootPart), false), true);
            if (root.Handle() >= 0) {
                QStringList names;
                QString name;
                TConfigBaseFindRec rec;
                for (bool more = store.FindFirst(root.Handle(), name, rec); more;
                     more = store.FindNext(root.Handle(), name, rec))
                    if (!rec.isCollection) names << name;
                for (const QString& code : names) {
                    TStoreNode part(store, store.OpenPart(root.Handle(), code, false), true);
                    if (part.Handle() < 0) continue;
                    auto group = std::make_unique<TFieldGroupInfo>();
                    group->Read(store, code, part.Handle());
                    list.push_back(std::move(group));
                }
            }
        } catch (...) {
            store.Close();
            list.clear();
            throw;
        }
        store.Close();
    }
    for (const TDefGroup& def : defaults) {
        const bool stored = std::any_of(list.begin(), list.end(),
                                        [&](const auto& g) { return SameCode(g->GroupCode, def.GroupCode); });
        if (stored) continue;
        auto group = std::make_unique<TFieldGroupInfo>();
        def.CopyTo(*group);
        list.push_back(std::move(group));
    }
}

TFieldGroupInfo* TFieldGroupMan::FindGroup(const QString& code)
{
    if (!Loaded) Load();
    if (code.trimmed().isEmpty()) return nullptr;
    for (const auto& group : Groups)
        if (SameCode(group->GroupCode, code)) return group.get();
    return nullptr;
}

bool TFieldGroupMan::SaveGroup(const TFieldGroupInfo& group)
{
    CheckCode(group.GroupCode);
    if (!Loaded) Load();
    TConfigBase store;
    // Opened with its kind: a store of another kind is not written into.
    if (!store.Open(FileName, true, T(StoreKind))) return false;
    try {
        store.RunAtomic([&] {
            TStoreNode root(store, store.OpenPart(kRoot, T(RootPart), true), true);
            TStoreNode part(store, store.OpenPart(root.Handle(), StoredName(store, root.Handle(), group.GroupCode), true),
                            true);
            store.DeleteCollection(part.Handle(), T(Collection));
            TStoreNode common(store, store.OpenCollection(part.Handle(), T(Collection), true), false);
            const int c = common.Handle();
            store.WriteString(c, pDescription, group.Description);
            store.WriteWord(c, pFlag, group.Flag);
            store.WriteWord(c, pValueKind, group.ValueKind);
            store.WriteInteger(c, pLength, group.Length);
            store.WriteInteger(c, pNumber, group.Number);
        });
    } catch (...) {
        store.Close();
        throw;
    }
    store.Close();
    TFieldGroupInfo* listed = FindGroup(group.GroupCode);
    if (!listed) {
        Groups.push_back(std::make_unique<TFieldGroupInfo>());
        listed = Groups.back().get();
    }
    listed->GroupCode = group.GroupCode;
    listed->Description = group.Description;
    listed->Flag = group.Flag;
    listed->ValueKind = group.ValueKind;
    listed->Length = group.Length;
    listed->Number = group.Number;
    return true;
}

bool TFieldGroupMan::DeleteGroup(const QString& code)
{
    CheckCode(code);
    if (!Loaded) Load();
    TConfigBase store;
    if (!store.Open(FileName, false, T(StoreKind))) return false;
    bool found = false;
    try {
        store.RunAtomic([&] {
            TStoreNode root(store, store.OpenPart(kRoot, T(RootPart), false), true);
            if (root.Handle() < 0) return;
            const QString name = StoredName(store, root.Handle(), code);
            {
                TStoreNode part(store, store.OpenPart(root.Handle(), name, false), true);
                found = part.Handle() >= 0;
            }
            if (found) store.DeletePart(root.Handle(), name);
        });
    } catch (...) {
        store.Close();
        throw;
    }
    store.Close();
    // A built-in group that was never stored stays; a stored one comes back built in at the
    // next loading.
    if (found) std::erase_if(Groups, [&](const auto& g) { return SameCode(g->GroupCode, code); });
    return true;
}
