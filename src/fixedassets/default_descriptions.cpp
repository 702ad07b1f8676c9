#include "fixedassets/default_descriptions.h"

#include "config/config_base.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/oc_messages.h"
#include "platform/base/exception.h"
#include "queries/query_info.h"
#include "reports/xr_info.h"
#include "scripting/bp_info.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

const QString kContent = QStringLiteral(":/default");

// A store of named descriptions and how one of them is copied from store to store.
struct TDescriptionStore {
    const char* file;
    const char* kind;
    const char* text;
    std::function<void(TConfigBase& from, TConfigBase& to, const QString& key)> copy;
    // The descriptions' names and whether a store holds one; grouped parts when not given.
    std::function<QStringList(TConfigBase& store)> keys = {};
    std::function<bool(TConfigBase& store, const QString& key)> holds = {};
};

void CopyQuery(TConfigBase& from, TConfigBase& to, const QString& key)
{
    TQueryInfo info;
    info.Load(from, key);
    info.Save(to);
}

void CopyProcedure(TConfigBase& from, TConfigBase& to, const QString& key)
{
    TBPInfo info;
    info.Load(from, key);
    info.Save(to);
}

// A report template is a part of its own under the store's root.
void CopyTemplate(TConfigBase& from, TConfigBase& to, const QString& key)
{
    TXRInfo info;
    if (!info.Read(from, -1, key)) return;
    info.Write(to, -1);
}

// A table form is a part of its own under the store's root too.
void CopyForm(TConfigBase& from, TConfigBase& to, const QString& key)
{
    TTfInfo info;
    if (!info.Load(from, -1, false, false, key)) return;
    info.Save(to, -1, false);
}

QStringList TemplateKeys(TConfigBase& store)
{
    QStringList keys;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(-1, name, rec); more; more = store.FindNext(-1, name, rec))
        if (rec.hasPart) keys << name;
    return keys;
}

bool HoldsTemplate(TConfigBase& store, const QString& key)
{
    const int part = store.OpenPart(-1, key, false);
    if (part < 0) return false;
    store.ClosePart(part);
    return true;
}

bool Holds(TConfigBase& store, const QString& key)
{
    try {
        ReadGroupedPart(store, key, [](int) {});
        return true;
    } catch (const ECfgBase_NoPart&) {
        return false;
    }
}

[[noreturn]] void Fail(const QString& store, const QString& cause)
{
    throw EDefaultInstallation(OCMessage(OCText::AddDescriptionsFailed).arg(store, cause));
}

// The default descriptions of one store as a store of their own in the scratch folder.
void ImportDefaults(TConfigBase& defaults, const TDescriptionStore& s, const QString& contentDir, QTemporaryDir& scratch)
{
    const QString source = QDir(contentDir).filePath(QLatin1String(s.text));
    const QString text = scratch.filePath(QLatin1String(s.text));
    QFile::remove(text);
    if (!QFile::copy(source, text)) Fail(QLatin1String(s.file), OCMessage(OCText::InstallContentMissing).arg(source));
    const QString file = scratch.filePath(QLatin1String(s.file));
    if (!defaults.Create(file)) Fail(QLatin1String(s.file), file);
    defaults.SetSign(2, QLatin1String(s.kind));
    try {
        defaults.ImportText(text);
    } catch (const Exception& e) {
        defaults.Close();
        Fail(QLatin1String(s.file), e.Message());
    }
}

// Runs `body` over the installation's store `target`, opened for writing beside the shipped
// `defaults`: both are closed whatever happens, and a failure is told with the store's name.
template <class Body>
int OnInstalledStore(TConfigBase& defaults, const QString& target, const char* kind, Body&& body)
{
    TConfigBase store;
    if (!store.Open(target, false, QLatin1String(kind))) {
        defaults.Close();
        Fail(target, OCMessage(OCText::InstallWriteFailed).arg(target));
    }
    int changed = 0;
    try {
        changed = body(store);
    } catch (const Exception& e) {
        store.Close();
        defaults.Close();
        Fail(target, e.Message());
    }
    store.Close();
    defaults.Close();
    return changed;
}

int AddMissing(const QString& folder, const TDescriptionStore& s, const QString& contentDir, QTemporaryDir& scratch)
{
    const QString target = QDir(folder).filePath(QLatin1String(s.file));
    if (!QFileInfo::exists(target)) return 0;
    TConfigBase defaults;
    ImportDefaults(defaults, s, contentDir, scratch);
    QStringList keys;
    if (s.keys) keys = s.keys(defaults);
    else ForEachQueryKey(defaults, [&](const QString& key) { keys << key; });

    return OnInstalledStore(defaults, target, s.kind, [&](TConfigBase& store) {
        QStringList missing;
        for (const QString& key : keys)
            if (!(s.holds ? s.holds(store, key) : Holds(store, key))) missing << key;
        for (const QString& key : missing) s.copy(defaults, store, key);
        return int(missing.size());
    });
}

// The table descriptions: a table the installation lacks comes whole; one it holds gets the
// shipped fields and indexes it lacks by name. Everything else stays the installation's own,
// the keys of its indexes too, which its physical tables were made with; the structure check
// adds the new columns, and the opening the new indexes.
int AddMissingTableParts(const QString& folder, const QString& contentDir, QTemporaryDir& scratch)
{
    const TDescriptionStore s{"TBLMAN.DAT", "TB", "TBLMAN.TXT", nullptr};
    const QString target = QDir(folder).filePath(QLatin1String(s.file));
    if (!QFileInfo::exists(target)) return 0;
    TConfigBase defaults;
    ImportDefaults(defaults, s, contentDir, scratch);
    return OnInstalledStore(defaults, target, s.kind, [&](TConfigBase& store) {
        int changed = 0;
        for (const QString& alias : TemplateKeys(defaults)) {
            TTblInfo shipped;
            if (!shipped.LoadFromConfig(defaults, -1, false, 0, alias)) continue;
            TTblInfo own;
            if (!own.LoadFromConfig(store, -1, true, 0, alias)) {
                shipped.SaveToConfig(store, -1, false);
                ++changed;
                continue;
            }
            bool grown = false;
            for (const auto& f : shipped.Fields) {
                if (own.Fields.FindByName(f->FieldName)) continue;
                own.Fields.Add()->Assign(*f);
                grown = true;
            }
            for (const auto& x : shipped.Indexes) {
                if (own.Indexes.FindByName(x->Name)) continue;
                own.Indexes.Add()->Assign(*x);
                grown = true;
            }
            if (!grown) continue;
            own.SaveToConfig(store, -1, false);
            ++changed;
        }
        return changed;
    });
}

}  // namespace

TAddedDescriptions AddMissingDefaultDescriptions(const QString& folder, const QString& contentDir)
{
    const QString content = contentDir.isEmpty() ? kContent : contentDir;
    QTemporaryDir scratch;
    if (!scratch.isValid()) Fail(scratch.path(), OCMessage(OCText::InstallWriteFailed).arg(scratch.path()));
    const TDescriptionStore queries{"queries.dat", "QR", "QUERIES.TXT", CopyQuery};
    const TDescriptionStore procedures{"bp.dat", "BP", "BP.TXT", CopyProcedure};
    const TDescriptionStore templates{"REPMAN.DAT", "RE", "REPMAN.TXT", CopyTemplate, TemplateKeys, HoldsTemplate};
    TAddedDescriptions added;
    added.queries = AddMissing(folder, queries, content, scratch);
    // The lock statements came with a store of their own: an installation made before has
    // none, and gets it whole.
    const TDescriptionStore locks{"QUEROPL.DAT", "QR", "QUEROPL.TXT", CopyQuery};
    const QString lockStore = QDir(folder).filePath(QLatin1String(locks.file));
    if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(queries.file))) && !QFileInfo::exists(lockStore)) {
        TConfigBase made;
        ImportDefaults(made, locks, content, scratch);
        made.Close();
        if (!QFile::copy(scratch.filePath(QLatin1String(locks.file)), lockStore))
            Fail(lockStore, OCMessage(OCText::InstallWriteFailed).arg(lockStore));
    }
    added.queries += AddMissing(folder, locks, content, scratch);
    // The common store: the address choices and the queries the typical operations sum over.
    const TDescriptionStore common{"QuerComm.dat", "QR", "QUERCOMM.TXT", CopyQuery};
    added.queries += AddMissing(folder, common, content, scratch);
    added.procedures = AddMissing(folder, procedures, content, scratch);
    added.templates = AddMissing(folder, templates, content, scratch);
    added.tables = AddMissingTableParts(folder, content, scratch);
    // The table forms the menu and the document types name (the registers among them).
    const TDescriptionStore forms{"TFMAN.DAT", "TF", "TFMAN.TXT", CopyForm, TemplateKeys, HoldsTemplate};
    added.forms = AddMissing(folder, forms, content, scratch);
    return added;
}
