/*
 * Reads, writes, copies and deletes nodes of a hierarchical settings store, and keeps the import
 * schemes in it. Reads, writes and searches by path go through Bracket, which opens the file if
 * needed, runs the work and closes only what it opened itself; inside, the path is resolved from
 * the own node to a handle, used and closed. opened_, ownValid_, ownNode_ and baseNode_ describe
 * the open session, and ownValid_ is needed because -1 is also the root's handle. The copy
 * functions that take handles need the caller to hold the store open. TParameters and the scheme
 * functions build on these operations.
 */
#include "modules/excel_import/scheme_store.h"

#include "modules/excel_import/excel_import_texts.h"
#include "modules/excel_import/import_utils.h"

#include <exception>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

bool HasNames(const QString& path) { return !path.split(u'\\', Qt::SkipEmptyParts).isEmpty(); }

// Part names of a store are compared without regard to case and a DAT file keeps at most
// this many levels.
constexpr int kMaxLevels = 64;

bool TooDeep(const QString& path) { return path.split(u'\\', Qt::SkipEmptyParts).size() > kMaxLevels; }

// The part (or collection) `sourceName` copied whole into `targetName`, made if missing; both
// are closed however the copy ends, the close failures not hidden.
bool CopyOpened(TConfigBase& store, bool parts, int targetParent, const QString& targetName, int sourceParent,
                const QString& sourceName)
{
    const auto open = parts ? &TConfigBase::OpenPart : &TConfigBase::OpenCollection;
    const auto close = parts ? &TConfigBase::ClosePart : &TConfigBase::CloseCollection;
    // The source is opened without creating it and before the target, so a missing source leaves
    // no new empty target behind.
    const int source = (store.*open)(sourceParent, sourceName, false);
    if (source < 1) return false;
    const int target = (store.*open)(targetParent, targetName, true);
    if (target < 1) {
        (store.*close)(source);
        return false;
    }
    try {
        if (parts) store.CopyParts(target, store, source);
        else store.CopyProperties(target, store, source);
    } catch (...) {
        (store.*close)(target);
        (store.*close)(source);
        throw;
    }
    (store.*close)(target);
    (store.*close)(source);
    return true;
}

}  // namespace

TCBExt::TCBExt(const QString& fileName, const QString& basePath, const QString& partName)
    : fileName_(fileName), basePath_(basePath), partName_(partName)
{
}

TCBExt::~TCBExt()
{
    // A destructor must not throw, so a failure to close is dropped; CloseStore called directly
    // reports it.
    try {
        CloseStore();
    } catch (...) {
    }
}

int TCBExt::OpenStore()
{
    // There is no nesting count: a second call just returns the current node, and the first
    // CloseStore ends the session.
    if (opened_) return ownNode_;
    if (!store_.Open(fileName_, true, QString())) return -1;
    opened_ = true;
    ownValid_ = false;
    ownNode_ = -1;
    baseNode_ = -1;
    restartChildren_ = true;
    // From here on opened_ is true even when -1 is returned, so the store still has to be closed.
    // ownValid_ stays false then, which makes the bracketed operations return without working.
    if (HasNames(basePath_)) {
        baseNode_ = TooDeep(basePath_) ? -1 : store_.OpenPath(-1, basePath_, true, false);
        if (baseNode_ < 1) return -1;
    }
    // Without a part name the base itself is the own node. With no base path either, that is -1,
    // the root, and only ownValid_ tells it from a failure.
    if (partName_.isEmpty()) {
        ownNode_ = baseNode_;
        ownValid_ = true;
    } else {
        ownNode_ = store_.OpenPart(baseNode_, partName_, true);
        ownValid_ = ownNode_ > 0;
        if (!ownValid_) ownNode_ = -1;
    }
    return ownNode_;
}

void TCBExt::CloseStore()
{
    if (!opened_) return;
    // The state is reset before Close, so if Close throws, the destructor does not try to close
    // again.
    opened_ = false;
    ownValid_ = false;
    ownNode_ = -1;
    baseNode_ = -1;
    store_.Close();
}

// Runs `work` with the store open and the own node valid; otherwise the result is R(), that is
// false or 0. wasOpen remembers whose session it is, so in nested calls only the outermost one
// closes, and handles held by the outer work stay usable.
template <class F>
auto TCBExt::Bracket(F&& work) -> decltype(work())
{
    using R = decltype(work());
    const bool wasOpen = opened_;
    if (!wasOpen) OpenStore();
    if (!opened_) return R();
    if (!ownValid_) {
        if (!wasOpen) CloseStore();
        return R();
    }
    try {
        R result = work();
        if (!wasOpen) CloseStore();
        return result;
    } catch (...) {
        if (!wasOpen) {
            // A second failure while closing is swallowed so that the first exception reaches the
            // caller.
            try {
                CloseStore();
            } catch (...) {
            }
        }
        throw;
    }
}

void TCBExt::ClosePartHandle(int node)
{
    // The own and base handles live as long as the session and must survive a path that resolves
    // to them; -1, the root, has nothing to close.
    if (node > 0 && node != ownNode_ && node != baseNode_) store_.ClosePart(node);
}

void TCBExt::DeleteOwnPart()
{
    Bracket([&] {
        if (partName_.isEmpty()) return false;
        // The handle is closed before its part is deleted. Afterwards ownValid_ is false, so in a
        // session that stays open bracketed calls do nothing until the part is opened again, as
        // ClearOwnPart does.
        store_.ClosePart(ownNode_);
        ownNode_ = -1;
        ownValid_ = false;
        store_.DeletePart(baseNode_, partName_);
        return true;
    });
}

void TCBExt::ClearOwnPart()
{
    const bool wasOpen = opened_;
    DeleteOwnPart();
    if (!wasOpen) {
        // Opening makes the part again, empty.
        OpenStore();
        CloseStore();
        return;
    }
    if (!opened_ || partName_.isEmpty()) return;
    ownNode_ = store_.OpenPart(baseNode_, partName_, true);
    ownValid_ = ownNode_ > 0;
    if (!ownValid_) ownNode_ = -1;
}

int TCBExt::OpenCollectionPath(const QString& path)
{
    // A collection must have a name, so a path without names fails here, whereas OpenPartPath
    // answers it with the own node.
    if (!opened_ || !ownValid_ || !HasNames(path) || TooDeep(path)) return -1;
    const int node = store_.OpenPath(ownNode_, path, true, true);
    return node > 0 ? node : -1;
}

int TCBExt::OpenPartPath(const QString& path)
{
    if (!opened_ || !ownValid_ || TooDeep(path)) return -1;
    // This can be -1 when the own node is the root, so callers take -1 for a failure only if the
    // path has names. They give the handle back through ClosePartHandle, since a plain ClosePart
    // would close the own node too.
    if (!HasNames(path)) return ownNode_;
    const int node = store_.OpenPath(ownNode_, path, true, false);
    return node > 0 ? node : -1;
}

bool TCBExt::MakeCollectionPath(const QString& path)
{
    return Bracket([&] {
        const int node = OpenCollectionPath(path);
        if (node < 1) return false;
        store_.CloseCollection(node);
        return true;
    });
}

bool TCBExt::MakePartPath(const QString& path)
{
    return Bracket([&] {
        const int node = OpenPartPath(path);
        if (node == -1 && HasNames(path)) return false;
        ClosePartHandle(node);
        return true;
    });
}

template <class V, class R>
bool TCBExt::Read(const QString& path, int number, V& value, R read)
{
    return Bracket([&] {
        const int coll = OpenCollectionPath(path);
        if (coll < 1) return false;
        const bool found = read(coll, number, value);
        store_.CloseCollection(coll);
        return found;
    });
}

template <class W>
bool TCBExt::Write(const QString& path, int number, W write)
{
    return Bracket([&] {
        const int coll = OpenCollectionPath(path);
        if (coll < 1) return false;
        write(coll, number);
        store_.CloseCollection(coll);
        return true;
    });
}

// Part and collection come separately, so an empty part path reaches a collection directly in the
// own node.
template <class W>
bool TCBExt::InCollection(const QString& partPath, const QString& collection, W work)
{
    return Bracket([&] {
        const int part = OpenPartPath(partPath);
        if (part == -1 && HasNames(partPath)) return false;
        const int coll = store_.OpenCollection(part, collection, true);
        bool done = false;
        if (coll > 0) {
            done = work(coll);
            store_.CloseCollection(coll);
        }
        ClosePartHandle(part);
        return done;
    });
}

// Each use defines a getter and a setter for one type, which differ from the other pairs only in
// the store calls.
#define TCBEXT_ACCESSORS(Name, Type, ReadOp, WriteOp)                                               \
    bool TCBExt::Get##Name(const QString& path, int number, Type& value)                            \
    {                                                                                               \
        return Read(path, number, value, [&](int c, int n, Type& v) { return store_.ReadOp(c, n, v); }); \
    }                                                                                               \
    bool TCBExt::Set##Name(const QString& path, int number, Type value)                             \
    {                                                                                               \
        return Write(path, number, [&](int c, int n) { store_.WriteOp(c, n, value); });            \
    }

TCBEXT_ACCESSORS(Bool, bool, ReadBool, WriteBool)
TCBEXT_ACCESSORS(Byte, quint8, ReadByte, WriteByte)
TCBEXT_ACCESSORS(Word, quint16, ReadWord, WriteWord)
TCBEXT_ACCESSORS(Integer, qint32, ReadInteger, WriteInteger)
TCBEXT_ACCESSORS(Float, double, ReadFloat, WriteFloat)
#undef TCBEXT_ACCESSORS

bool TCBExt::GetLong(const QString& path, int number, qint32& value)
{
    return Read(path, number, value, [&](int c, int n, qint32& v) { return store_.ReadLong(c, n, v); });
}
bool TCBExt::SetLong(const QString& path, int number, qint32 value)
{
    return Write(path, number, [&](int c, int n) { store_.WriteLong(c, n, static_cast<quint32>(value)); });
}
bool TCBExt::GetString(const QString& path, int number, QString& value)
{
    return Read(path, number, value, [&](int c, int n, QString& v) { return store_.ReadString(c, n, v); });
}
bool TCBExt::SetString(const QString& path, int number, const QString& value)
{
    return Write(path, number, [&](int c, int n) { store_.WriteString(c, n, value); });
}

bool TCBExt::GetLongIn(const QString& partPath, const QString& collection, qint32& value, int number)
{
    return InCollection(partPath, collection, [&](int c) { return store_.ReadLong(c, number, value); });
}
bool TCBExt::GetStringIn(const QString& partPath, const QString& collection, QString& value, int number)
{
    return InCollection(partPath, collection, [&](int c) { return store_.ReadString(c, number, value); });
}
bool TCBExt::SetLongIn(const QString& partPath, const QString& collection, qint32 value, int number)
{
    return InCollection(partPath, collection, [&](int c) {
        store_.WriteLong(c, number, static_cast<quint32>(value));
        return true;
    });
}
bool TCBExt::SetStringIn(const QString& partPath, const QString& collection, const QString& value, int number)
{
    return InCollection(partPath, collection, [&](int c) {
        store_.WriteString(c, number, value);
        return true;
    });
}

bool TCBExt::NextChildEntry(int node, QString& name, TCBEntryKinds& kinds)
{
    if (!opened_) return false;
    // One search record serves the whole object, so only one enumeration can run at a time; going
    // to another node needs RestartChildren first, or the search continues from the old record.
    const bool found = restartChildren_ ? store_.FindFirst(node, name, childRec_) : store_.FindNext(node, name, childRec_);
    restartChildren_ = false;
    if (found) kinds = {childRec_.hasPart, childRec_.hasCollection};
    return found;
}

bool TCBExt::HasChild(int node, const QString& name, TCBEntryKinds* kinds)
{
    // An enumeration the caller had in progress is lost. After a match the search stays in the
    // middle, so the next one must restart as well.
    RestartChildren();
    QString entry;
    TCBEntryKinds k;
    while (NextChildEntry(node, entry, k)) {
        // Case counts here, unlike in the store's own lookup: "abc" does not find "ABC".
        if (entry != name) continue;
        if (kinds) *kinds = k;
        return true;
    }
    return false;
}

bool TCBExt::FindChild(const QString& partPath, const QString& name, TCBEntryKinds& kinds)
{
    return Bracket([&] {
        const int node = OpenPartPath(partPath);
        if (node == -1 && HasNames(partPath)) return false;
        const bool found = HasChild(node, name, &kinds);
        ClosePartHandle(node);
        return found;
    });
}

bool TCBExt::NodeExists(const QString& partPath, const QString& name)
{
    TCBEntryKinds kinds;
    return FindChild(partPath, name, kinds);
}

int TCBExt::CountChildren(const QString& partPath, bool hasCollection)
{
    return Bracket([&] {
        const int node = OpenPartPath(partPath);
        if (node == -1 && HasNames(partPath)) return 0;
        // An entry that is both a part and a collection counts as a collection: true includes it,
        // false gives only the entries without a collection.
        int count = 0;
        RestartChildren();
        QString entry;
        TCBEntryKinds k;
        while (NextChildEntry(node, entry, k))
            if (k.HasCollection == hasCollection) ++count;
        ClosePartHandle(node);
        return count;
    });
}

bool TCBExt::DeleteNode(const QString& path)
{
    QString parent, last;
    // "A\B" becomes parent "A\" and name "B". The kinds are looked up before deleting because a
    // name can stand for a part, a collection or both, each removed by its own call. FindChild
    // runs inside this bracket, so the store stays open in between.
    SplitPath(path, parent, last);
    if (last.isEmpty()) return false;
    return Bracket([&] {
        TCBEntryKinds kinds;
        if (!FindChild(parent, last, kinds)) return false;
        const int node = OpenPartPath(parent);
        if (node == -1 && HasNames(parent)) return false;
        bool done = false;
        if (kinds.HasCollection) done = store_.DeleteCollection(node, last);
        if (kinds.HasPart) done = store_.DeletePart(node, last);
        ClosePartHandle(node);
        return done;
    });
}

bool TCBExt::CopyCollection(int targetPart, const QString& targetName, bool overwrite, const QString& sourceName,
                            int sourcePart)
{
    if (!opened_ || targetPart == sourcePart) return false;
    TCBEntryKinds kinds;
    // An old collection is removed first so that none of its properties survive in the copy; a
    // part of the same name is left alone.
    if (HasChild(targetPart, targetName, &kinds) && kinds.HasCollection) {
        if (!overwrite) return false;
        if (!store_.DeleteCollection(targetPart, targetName)) return false;
    }
    return CopyOpened(store_, false, targetPart, targetName, sourcePart, sourceName);
}

bool TCBExt::CopyPart(int targetParent, const QString& targetName, const QString& sourceName, int sourceParent)
{
    if (!opened_ || targetParent == sourceParent) return false;
    return CopyOpened(store_, true, targetParent, targetName, sourceParent, sourceName);
}

bool TCBExt::CopyNode(int targetParent, const QString& targetName, bool overwrite, const QString& sourceName,
                      int sourceParent)
{
    // A source that is both is copied as a part only, and `overwrite` matters just for a
    // collection.
    TCBEntryKinds kinds;
    if (HasChild(sourceParent, sourceName, &kinds) && kinds.HasPart)
        return CopyPart(targetParent, targetName, sourceName, sourceParent);
    return CopyCollection(targetParent, targetName, overwrite, sourceName, sourceParent);
}

bool TCBExt::CopyFrom(const TCBExt& other)
{
    // A node copied onto itself would be emptied first and lost.
    if (other.basePath_.split(u'\\', Qt::SkipEmptyParts) == basePath_.split(u'\\', Qt::SkipEmptyParts) &&
        other.partName_.compare(partName_, Qt::CaseInsensitive) == 0)
        return true;
    if (partName_.isEmpty() || other.partName_.isEmpty()) return false;
    const bool wasOpen = opened_;
    if (!wasOpen) OpenStore();
    if (!opened_) return false;
    bool done = false;
    try {
        // Clearing within the open session leaves ownNode_ as a fresh handle, which the copy below
        // writes to. The source is found by the names of `other` in this object's store, so
        // `other` need not be open.
        ClearOwnPart();
        const int source = HasNames(other.basePath_) ? store_.OpenPath(-1, other.basePath_, true, false) : -1;
        if (source > 0 || !HasNames(other.basePath_)) {
            // The own part is already there, empty: its content is the source's.
            const int from = store_.OpenPart(source, other.partName_, false);
            if (from > 0 && ownValid_) {
                store_.CopyParts(ownNode_, store_, from);
                store_.ClosePart(from);
                done = true;
            } else if (from > 0) {
                store_.ClosePart(from);
            }
            if (source > 0) store_.ClosePart(source);
        }
    } catch (...) {
        if (!wasOpen) {
            try {
                CloseStore();
            } catch (...) {
            }
        }
        throw;
    }
    if (!wasOpen) CloseStore();
    return done;
}

bool ListStoreNodes(const QString& fileName, const QString& partPath, QStringList& names)
{
    TConfigBase store;
    if (!store.Open(fileName, true, QString())) return false;
    const int node = HasNames(partPath) ? store.OpenPath(-1, partPath, true, false) : -1;
    if (node < 1 && HasNames(partPath)) {
        // Closed before the box appears, so the file is not held while the user reads it.
        store.Close();
        MsgError(T(ExcelImportText::DirectoryOpenError));
        return false;
    }
    names.clear();
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(node, name, rec); more; more = store.FindNext(node, name, rec)) names << name;
    if (node > 0) store.ClosePart(node);
    store.Close();
    return true;
}

bool TParameters::Matches(const TParameters& cell) const
{
    // Only the properties whose bits are set are compared: Criteria 18 (2 + 16) tests Pattern and
    // Text. With none of these four bits a definition matches any cell; FixedPosition has no part
    // in it, and the Criteria of `cell` is not looked at.
    if ((Criteria & ComparePattern) && Pattern != cell.Pattern) return false;
    if ((Criteria & CompareForeColor) && ForeColor != cell.ForeColor) return false;
    if ((Criteria & CompareBackColor) && BackColor != cell.BackColor) return false;
    if ((Criteria & CompareText) && Text != cell.Text) return false;
    return true;
}

bool TParameters::Write(TCBExt& store, const QString& partPath, const QString& collection) const
{
    // partPath must be empty or end in "\": "A\" and "C" give "A\C\".
    const QString path = partPath + collection + u'\\';
    // The property numbers are the stored layout and must agree with those in Read.
    return store.SetLong(path, 0, Pattern) && store.SetLong(path, 1, ForeColor) && store.SetLong(path, 2, BackColor) &&
           store.SetLong(path, 3, Column) && store.SetString(path, 4, Text) && store.SetByte(path, 5, Criteria) &&
           store.SetString(path, 6, Title) && store.SetLong(path, 7, Row);
}

bool TParameters::Read(TCBExt& store, const QString& partPath, const QString& collection)
{
    const QString path = partPath + collection + u'\\';
    // Reading fills the members directly, so after a false result the fields before the missing
    // one are already changed. Without an outer session each get opens and closes the file.
    return store.GetLong(path, 0, Pattern) && store.GetLong(path, 1, ForeColor) && store.GetLong(path, 2, BackColor) &&
           store.GetLong(path, 3, Column) && store.GetString(path, 4, Text) && store.GetByte(path, 5, Criteria) &&
           store.GetString(path, 6, Title) && store.GetLong(path, 7, Row);
}

int EffectiveImportMode(TCBExt& scheme)
{
    qint32 mode = 0;
    qint32 version = 0;
    scheme.GetLong(QStringLiteral("IMTYPE\\"), 1, mode);
    scheme.GetLong(QStringLiteral("PROPERTY\\"), 1, version);
    // Absent properties leave 0. Mode 0 with version 1 or 2 becomes imAllVersions; with version 0
    // or 3 the stored mode stands.
    if (mode == imExcel4 && version != 0 && version <= 2) return imAllVersions;
    return mode;
}

bool IsValidSchemeAlias(const QString& alias)
{
    if (alias.trimmed().isEmpty()) return false;
    for (QChar c : alias)
        if (c == u'\\' || c.category() == QChar::Other_Control) return false;
    return true;
}

void SaveWorkScheme(TCBExt& work, const QString& alias)
{
    if (!IsValidSchemeAlias(alias)) throw Exception(T(ExcelImportText::BadSchemeAlias));
    // `saved` is another node of the same file; CopyFrom empties it before copying, so an existing
    // scheme of this alias is replaced.
    TCBExt saved(work.FileName(), QLatin1String(kAllSchemes), alias);
    saved.CopyFrom(work);
}
