/*
 * Supplies the store operations that can be built from the primitive ones, the two ways of saving
 * a whole part, and the facade that forwards to the chosen implementation. Copying walks parts
 * recursively and moves properties by their stored type; renaming, replacing and assigning are
 * built on it. The saves run inside RunAtomic and raise on failure, which is how the store learns
 * that the unit must be undone. In the facade, Create and Open select an implementation from the
 * resolved name, and it stays in use until Close. Handles opened along the way are closed by the
 * code that opened them, except those returned to the caller.
 */
#include "config/config_base.h"

#include "config/config_base_file.h"
#include "config/config_messages.h"
#include "config/dat_path.h"

#include <QStringList>

#include <vector>

using namespace ConfigText;

namespace {

// A function-local static is constructed on first use, so a factory can be registered even while
// other units are still initialising their own statics. It is empty until then, which SelectImpl
// tests.
TConfigBaseDBFactory& DbFactory()
{
    static TConfigBaseDBFactory factory;
    return factory;
}

}  // namespace

void RegisterConfigBaseDBFactory(TConfigBaseDBFactory factory) { DbFactory() = std::move(factory); }

namespace {

// One name can stand for a part and a collection at once, so both flags may be set and users of
// the list handle them separately.
struct Entry {
    QString name;
    bool part;
    bool collection;
};

// The entries of a part, read before anything changes them: removing an entry closes up
// the list under a running enumeration.
std::vector<Entry> ListEntries(TCustomConfigBase& store, int part)
{
    std::vector<Entry> entries;
    QString name;
    TConfigBaseFindRec rec;
    // The record carries the position from one call to the next, so the same one must go through
    // the whole loop.
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec))
        entries.push_back({name, rec.hasPart, rec.hasCollection});
    return entries;
}

}  // namespace

void TCustomConfigBase::ClearPart(int part)
{
    for (const Entry& e : ListEntries(*this, part)) {
        if (e.part) DeletePart(part, e.name);
        if (e.collection) DeleteCollection(part, e.name);
    }
}

// Walks down one name at a time, with empty names dropped: "a\\b" with a doubled backslash still
// gives a, then b. With lastIsCollection, a is opened as a part and b as a collection. A path
// without names gives back `start` itself and not a new handle, so the caller must not close the
// result as if it were one.
int TCustomConfigBase::OpenPath(int start, const QString& path, bool create, bool lastIsCollection)
{
    const QStringList names = path.split(u'\\', Qt::SkipEmptyParts);
    int current = start;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        const int next = last && lastIsCollection ? OpenCollection(current, names[i], create)
                                                  : OpenPart(current, names[i], create);
        // Closed before the failure test, so a step that fails leaves no intermediate handle open.
        // `start` belongs to the caller and is left open.
        if (current != start) ClosePart(current);
        if (next == -1) return -1;
        current = next;
    }
    return current;
}

bool TCustomConfigBase::RenamePart(int parent, const QString& name, const QString& newName)
{
    const int source = OpenPart(parent, name, false);
    if (source == -1) return false;
    // The new name is probed without creating; going on with a taken name would mix the copy into
    // another part.
    const int existing = OpenPart(parent, newName, false);
    if (existing != -1) {
        ClosePart(existing);
        ClosePart(source);
        return false;
    }
    try {
        const int destination = OpenPart(parent, newName, true);
        if (destination == -1) throw EConfigBase(Text(kCannotCreatePart) + newName + Text(kNameClose));
        try {
            // Source and destination lie in the same store here; CopyParts lists the entries of a
            // level before it writes, so the copy does not disturb the enumeration.
            CopyParts(destination, *this, source);
        } catch (...) {
            ClosePart(destination);
            throw;
        }
        ClosePart(destination);
    } catch (...) {
        ClosePart(source);
        throw;
    }
    ClosePart(source);
    return DeletePart(parent, name);
}

bool TCustomConfigBase::ReplacePart(int parent, const QString& name, const QString& spare)
{
    // The spare is checked before the old part is deleted, so a missing spare costs nothing. The
    // deletion must come before the renaming, because RenamePart refuses a name that is taken.
    const int part = OpenPart(parent, spare, false);
    if (part == -1) return false;
    ClosePart(part);
    if (!DeletePart(parent, name)) return false;
    return RenamePart(parent, spare, name);
}

namespace {

bool PartExists(TCustomConfigBase& store, int parent, const QString& name)
{
    // Opening without creating is the probe; the handle is closed at once, so the test leaves
    // nothing open.
    const int part = store.OpenPart(parent, name, false);
    if (part == -1) return false;
    store.ClosePart(part);
    return true;
}

// The name of the part `name` of `parent` as the store spells it.
QString StoredSpelling(TCustomConfigBase& store, int parent, const QString& name)
{
    QString entry;
    TConfigBaseFindRec rec;
    // The match ignores case, so looking for "Report" finds an entry stored as "report" and
    // returns that spelling. Without a match the name comes back unchanged, which callers read as
    // nothing to correct.
    for (bool more = store.FindFirst(parent, entry, rec); more; more = store.FindNext(parent, entry, rec))
        if (rec.hasPart && entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    return name;
}

// "~" and the name, or with a number between where that is taken; cut to the store's limit,
// so that a name at the limit has its spare too.
QString SpareName(TCustomConfigBase& store, int parent, const QString& name)
{
    const int limit = store.MaxNameLength();
    for (int k = 1;; ++k) {
        // For "Report" without a limit the tries are "~Report", "~2~Report", "~3~Report". With a
        // limit of 6 they are "~Repor", "~2~Rep" and so on: the number stands in front so that
        // cutting the end keeps the tries apart.
        QString spare = QStringLiteral("~") + (k == 1 ? QString() : QString::number(k) + u'~') + name;
        if (limit > 0) spare.truncate(limit);
        // Cutting can give the name itself back: with a limit of 4, "~~~~" becomes "~~~~" again on
        // the first try, and "~2~~" is taken instead.
        if (spare.compare(name, Qt::CaseInsensitive) != 0 && !PartExists(store, parent, spare)) return spare;
    }
}

}  // namespace

void SavePartBySpare(TCustomConfigBase& store, int parent, const QString& name,
                     const std::function<void(const QString& writeName)>& write)
{
    const int limit = store.MaxNameLength();
    // Checked before the unit begins, so a refused name touches nothing. With a limit of 10, a
    // name of 10 characters passes and one of 11 is refused; a limit of 0 turns the check off.
    if (limit > 0 && name.size() > limit) {
        QString message = Text(kNameTooLong);
        message.replace(QLatin1String("%s"), name);
        message.replace(QLatin1String("%d"), QString::number(limit));
        throw EConfigBase(message);
    }
    store.RunAtomic([&] {
        // A half-written part goes; the failure that matters is the write's, which the store
        // has told the user about already.
        auto writeOrDrop = [&](const QString& writeName) {
            try {
                write(writeName);
            } catch (...) {
                try {
                    store.DeletePart(parent, writeName);
                } catch (...) {
                }
                // The inner handler has ended by now, so this raises the write's error again and
                // not one from the deletion.
                throw;
            }
        };
        // Without a stored part there is nothing to lose.
        if (!PartExists(store, parent, name)) {
            writeOrDrop(name);
            return;
        }
        const QString spare = SpareName(store, parent, name);
        writeOrDrop(spare);
        // A false answer is turned into an error because RunAtomic undoes the unit only when the
        // work raises.
        if (!store.ReplacePart(parent, name, spare))
            throw EConfigBase(Text(kCannotCreatePart) + name + Text(kNameClose));
    });
}

bool ReadStoreKind(const QString& file, QString& kind)
{
    // A store of its own, so whatever the caller has open is not disturbed. When the file does not
    // open, `kind` keeps the value it came with.
    TConfigBase store;
    if (!store.Open(file, false, QString())) return false;
    quint8 version = 0;
    try {
        store.GetSign(version, kind);
    } catch (...) {
        store.Close();
        throw;
    }
    // Closed here and not left to the destructor, which would swallow a closing error.
    store.Close();
    return true;
}

void RewritePart(TCustomConfigBase& store, int parent, const QString& name,
                 const std::function<void(const QString& writeName)>& write)
{
    // Emptying a part in place is acceptable only where the unit can bring its contents back;
    // other stores keep the old part until the spare is complete.
    if (!store.AtomicUnits()) {
        SavePartBySpare(store, parent, name, write);
        return;
    }
    // SavePartBySpare makes this check itself, so it is repeated only for the way in place.
    const int limit = store.MaxNameLength();
    if (limit > 0 && name.size() > limit) {
        QString message = Text(kNameTooLong);
        message.replace(QLatin1String("%s"), name);
        message.replace(QLatin1String("%d"), QString::number(limit));
        throw EConfigBase(message);
    }
    store.RunAtomic([&] {
        const int old = store.OpenPart(parent, name, false);
        if (old != -1) {
            // The unit undoes the emptying should the write fail; the part keeps its place
            // and takes the spelling `name`.
            store.ClearPart(old);
            // The handle is released before the part may be renamed and before the writer opens it
            // by name.
            store.ClosePart(old);
            // A part stored as "report" and saved as "Report" is renamed to its own name just to
            // change the spelling. The base RenamePart finds the new name taken and answers false,
            // so a store that reports atomic units needs a RenamePart that accepts this.
            if (StoredSpelling(store, parent, name) != name && !store.RenamePart(parent, name, name))
                throw EConfigBase(Text(kCannotCreatePart) + name + Text(kNameClose));
        }
        write(name);
    });
}

// The default ignores its arguments and answers false; a store with a use for the call overrides
// it.
bool TCustomConfigBase::Reserved(int, const QString&, bool, qint32) { return false; }

void TCustomConfigBase::Assign(TCustomConfigBase& source)
{
    // Emptied first, or entries that `source` lacks would survive the copy. For the same reason
    // `source` must be a different store. Handle 0 is the root on both sides.
    ClearPart(0);
    CopyParts(0, source, 0);
    quint8 version = 0;
    QString kind;
    source.GetSign(version, kind);
    SetSign(version, kind);
}

namespace {

// Closes the handles opened at one level of a copy, the destination's first, also when
// a deeper level raised.
struct HandlePair {
    TCustomConfigBase& dst;
    TCustomConfigBase& src;
    bool collections;
    // -1 means nothing to close. CopyParts sets a handle back to -1 once it has closed it, so the
    // destructor acts only on what an error left open.
    int d = -1;
    int s = -1;
    ~HandlePair()
    {
        // Two separate try blocks, so that a failure to close the destination does not keep the
        // source open, and neither error replaces the one already under way.
        try {
            if (d != -1) collections ? dst.CloseCollection(d) : dst.ClosePart(d);
        } catch (const std::exception&) {
        }
        try {
            if (s != -1) collections ? src.CloseCollection(s) : src.ClosePart(s);
        } catch (const std::exception&) {
        }
    }
};

QString Quoted(const char* prefix, const QString& name) { return Text(prefix) + name + Text(kNameClose); }

}  // namespace

// Recurses into parts and copies collections property by property. A level holds one pair of
// handles, so at the third level of nested parts six are open. An entry that cannot be opened or
// created stops the whole copy with an error that names it.
void TCustomConfigBase::CopyParts(int destination, TCustomConfigBase& source, int sourcePart,
                                  const std::function<bool(const QString&)>& skipCollection,
                                  const std::function<bool(const QString&)>& skipPart)
{
    for (const Entry& e : ListEntries(source, sourcePart)) {
        // A name that is both is copied twice, first as a part with its subtree, then as a
        // collection, with the matching filter asked for either.
        for (const bool collection : {false, true}) {
            if (!(collection ? e.collection : e.part)) continue;
            const auto& skip = collection ? skipCollection : skipPart;
            if (skip && skip(e.name)) continue;
            HandlePair h{*this, source, collection};
            h.s = collection ? source.OpenCollection(sourcePart, e.name, false)
                             : source.OpenPart(sourcePart, e.name, false);
            if (h.s == -1)
                throw EConfigBase(Quoted(collection ? kCannotOpenCollection : kCannotOpenPart, e.name));
            h.d = collection ? OpenCollection(destination, e.name, true)
                             : OpenPart(destination, e.name, true);
            if (h.d == -1)
                throw EConfigBase(
                    Quoted(collection ? kCannotCreateCollection : kCannotCreatePart, e.name));
            if (collection) {
                CopyProperties(h.d, source, h.s);
                // Closed explicitly so that a closing error reaches the caller; HandlePair would
                // drop it.
                CloseCollection(h.d);
                h.d = -1;
                source.CloseCollection(h.s);
            } else {
                // The filters are not passed on, which is why they apply to the top level only.
                CopyParts(h.d, source, h.s);
                ClosePart(h.d);
                h.d = -1;
                source.ClosePart(h.s);
            }
            h.s = -1;
        }
    }
}

void TCustomConfigBase::CopyProperties(int destination, TCustomConfigBase& source,
                                       int sourceCollection, const std::function<bool(int)>& skip)
{
    // Properties keep their numbers. The stored type picks a matching read and write, so a word
    // arrives as a word and not widened to an integer.
    TConfigBasePropRec rec;
    for (bool more = source.FirstProperty(sourceCollection, rec); more;
         more = source.NextProperty(sourceCollection, rec)) {
        const int n = rec.number;
        if (skip && skip(n)) continue;
        bool ok = true;
        switch (rec.type) {
        case cptBinary: {
            QByteArray data;
            static const char kNoBytes = 0;
            if (!source.ReadBinary(sourceCollection, n, rec.size, data))
                throw EConfigBase(Text(kCannotReadBinary) + QString::number(n));
            // WriteBinary ignores a null pointer, so an empty value goes with the address of a
            // real byte and length 0; it then arrives as an empty property and is not lost.
            WriteBinary(destination, n, static_cast<qint32>(data.size()),
                        data.isEmpty() ? &kNoBytes : data.constData());
            // This case has raised its own message on failure, so it skips the common check below.
            continue;
        }
        case cptWord: {
            quint16 v = 0;
            if ((ok = source.ReadWord(sourceCollection, n, v))) WriteWord(destination, n, v);
            break;
        }
        case cptDWord: {
            qint32 v = 0;
            if ((ok = source.ReadInteger(sourceCollection, n, v))) WriteInteger(destination, n, v);
            break;
        }
        case cptDouble: {
            double v = 0;
            if ((ok = source.ReadFloat(sourceCollection, n, v))) WriteFloat(destination, n, v);
            break;
        }
        case cptStr: {
            QString v;
            if ((ok = source.ReadString(sourceCollection, n, v))) WriteString(destination, n, v);
            break;
        }
        case cptByte: {
            quint8 v = 0;
            if ((ok = source.ReadByte(sourceCollection, n, v))) WriteByte(destination, n, v);
            break;
        }
        case cptBool: {
            bool v = false;
            if ((ok = source.ReadBool(sourceCollection, n, v))) WriteBool(destination, n, v);
            break;
        }
        // A type without a case here stops the copy, as skipping it would lose the property
        // silently.
        default: throw EConfigBase(Text(kUnknownPropertyType) + QString::number(n));
        }
        // The cases above write only after a successful read, so a failed one puts no default
        // value into the destination.
        if (!ok) throw EConfigBase(Text(kCannotReadProperty) + QString::number(n));
    }
}

// ---- the facade

TConfigBase::~TConfigBase()
{
    // Errors end here because a destructor must not raise; a caller that needs to know whether
    // closing worked calls Close first.
    try {
        Close();
    } catch (const std::exception&) {
        // A failed save was shown to the user already.
    }
}

TCustomConfigBase& TConfigBase::GetImpl()
{
    // Raised as a plain Exception, so a handler for EConfigBase alone does not catch it.
    if (!impl_) throw Exception(Text(kNoStoreOpen));
    return *impl_;
}

void TConfigBase::SelectImpl(const QString& resolvedName)
{
    // The store in use is closed before the new one is chosen. If that raises, or the database
    // store is refused below, the facade is left with no implementation.
    Close();
    if (resolvedName.startsWith(u'~')) {
        if (!DbFactory()) throw EConfigBaseDB(Text(kDbStoreUnavailable) + resolvedName);
        impl_ = DbFactory()();
    } else {
        impl_ = std::make_unique<TConfigBaseFile>();
    }
}

bool TConfigBase::Create(const QString& name)
{
    const QString resolved = ResolveDatPath(name);
    // The choice rests on the resolved name, not on the one passed in, so a name that resolves to
    // one with a leading "~" goes to the database.
    SelectImpl(resolved);
    return impl_->Create(resolved);
}

bool TConfigBase::Open(const QString& name, bool askToCreate, const QString& kind)
{
    const QString resolved = ResolveDatPath(name);
    SelectImpl(resolved);
    // The implementation stays selected when the answer is false, so callers must go by the
    // answer.
    return impl_->Open(resolved, askToCreate, kind);
}

void TConfigBase::Close()
{
    // Makes a repeated Close harmless, including the one from the destructor and the one at the
    // start of SelectImpl.
    if (!impl_) return;
    // The implementation goes even when its closing fails.
    std::unique_ptr<TCustomConfigBase> impl = std::move(impl_);
    impl->Close();
}

// From here on calls are passed through GetImpl, which raises while no implementation is selected.
void* TConfigBase::GetNodeBuffer(int handle) { return GetImpl().GetNodeBuffer(handle); }
int TConfigBase::OpenPart(int parent, const QString& name, bool create)
{
    return GetImpl().OpenPart(parent, name, create);
}
bool TConfigBase::DeletePart(int parent, const QString& name) { return GetImpl().DeletePart(parent, name); }
// Forwarded although the base class has a body, so that a store's own renaming in place is used;
// the same holds for the other operations with a default.
bool TConfigBase::RenamePart(int parent, const QString& name, const QString& newName)
{
    return GetImpl().RenamePart(parent, name, newName);
}
bool TConfigBase::ReplacePart(int parent, const QString& name, const QString& spare)
{
    return GetImpl().ReplacePart(parent, name, spare);
}
// Answers 0, as for no limit, instead of raising when nothing is selected.
int TConfigBase::MaxNameLength() const { return impl_ ? impl_->MaxNameLength() : 0; }
void TConfigBase::RunAtomic(const std::function<void()>& work) { GetImpl().RunAtomic(work); }
// False without an implementation, which sends RewritePart to SavePartBySpare; its RunAtomic then
// raises that no store is open.
bool TConfigBase::AtomicUnits() const { return impl_ && impl_->AtomicUnits(); }
void TConfigBase::ClearPart(int part) { GetImpl().ClearPart(part); }
void TConfigBase::ClosePart(int part) { GetImpl().ClosePart(part); }
int TConfigBase::OpenCollection(int parent, const QString& name, bool create)
{
    return GetImpl().OpenCollection(parent, name, create);
}
bool TConfigBase::DeleteCollection(int parent, const QString& name)
{
    return GetImpl().DeleteCollection(parent, name);
}
void TConfigBase::CloseCollection(int collection) { GetImpl().CloseCollection(collection); }
bool TConfigBase::FindFirst(int part, QString& name, TConfigBaseFindRec& rec)
{
    return GetImpl().FindFirst(part, name, rec);
}
bool TConfigBase::FindNext(int part, QString& name, TConfigBaseFindRec& rec)
{
    return GetImpl().FindNext(part, name, rec);
}
bool TConfigBase::ReadBool(int coll, int number, bool& value) { return GetImpl().ReadBool(coll, number, value); }
bool TConfigBase::ReadByte(int coll, int number, quint8& value) { return GetImpl().ReadByte(coll, number, value); }
bool TConfigBase::ReadWord(int coll, int number, quint16& value) { return GetImpl().ReadWord(coll, number, value); }
bool TConfigBase::ReadInteger(int coll, int number, qint32& value)
{
    return GetImpl().ReadInteger(coll, number, value);
}
bool TConfigBase::ReadLong(int coll, int number, qint32& value) { return GetImpl().ReadLong(coll, number, value); }
bool TConfigBase::ReadFloat(int coll, int number, double& value) { return GetImpl().ReadFloat(coll, number, value); }
bool TConfigBase::ReadStr(int coll, int number, QByteArray& text) { return GetImpl().ReadStr(coll, number, text); }
bool TConfigBase::ReadString(int coll, int number, QString& value)
{
    return GetImpl().ReadString(coll, number, value);
}
bool TConfigBase::ReadBinary(int coll, int number, qint32 maxLength, QByteArray& data)
{
    return GetImpl().ReadBinary(coll, number, maxLength, data);
}
void TConfigBase::WriteBool(int coll, int number, bool value) { GetImpl().WriteBool(coll, number, value); }
void TConfigBase::WriteByte(int coll, int number, quint8 value) { GetImpl().WriteByte(coll, number, value); }
void TConfigBase::WriteWord(int coll, int number, quint16 value) { GetImpl().WriteWord(coll, number, value); }
void TConfigBase::WriteInteger(int coll, int number, qint32 value) { GetImpl().WriteInteger(coll, number, value); }
void TConfigBase::WriteLong(int coll, int number, quint32 value) { GetImpl().WriteLong(coll, number, value); }
void TConfigBase::WriteFloat(int coll, int number, double value) { GetImpl().WriteFloat(coll, number, value); }
void TConfigBase::WriteStr(int coll, int number, const char* text) { GetImpl().WriteStr(coll, number, text); }
void TConfigBase::WriteString(int coll, int number, const QString& value)
{
    GetImpl().WriteString(coll, number, value);
}
void TConfigBase::WriteBinary(int coll, int number, qint32 length, const void* data)
{
    GetImpl().WriteBinary(coll, number, length, data);
}
qint32 TConfigBase::GetPropertySize(int coll, int number) { return GetImpl().GetPropertySize(coll, number); }
bool TConfigBase::FirstProperty(int coll, TConfigBasePropRec& rec) { return GetImpl().FirstProperty(coll, rec); }
bool TConfigBase::NextProperty(int coll, TConfigBasePropRec& rec) { return GetImpl().NextProperty(coll, rec); }
int TConfigBase::OpenPath(int start, const QString& path, bool create, bool lastIsCollection)
{
    return GetImpl().OpenPath(start, path, create, lastIsCollection);
}
bool TConfigBase::Reserved(int handle, const QString& text, bool flag, qint32 value)
{
    return GetImpl().Reserved(handle, text, flag, value);
}
QString TConfigBase::GetNodeName(int handle) { return GetImpl().GetNodeName(handle); }
void TConfigBase::ExportText(const QString& fileName) { GetImpl().ExportText(fileName); }
void TConfigBase::ImportText(const QString& fileName) { GetImpl().ImportText(fileName); }
// Assign and the copy functions are not virtual: called on the facade they run on it and reach the
// store through forwards such as these.
void TConfigBase::GetSign(quint8& version, QString& kind) { GetImpl().GetSign(version, kind); }
void TConfigBase::SetSign(quint8 version, const QString& kind) { GetImpl().SetSign(version, kind); }
