/*
 * Finds the add-ins of one folder, reads what they declare in their JSON manifests and calls their
 * functions. TPlugInsList::Scan turns library files into bare names and reads descriptions without
 * loading a library; the library is loaded by the first ShowAbout or CallFunction and its handle
 * is then kept in the TPlugIns object. The manifest decides which functions may be called, and the
 * optional PlugInsInfo entry can cancel a call or the about box. The two dialogs are function
 * objects installed from outside, and without them the dialog steps do nothing.
 */
#include "admin/plug_ins.h"

#include "admin/menu_messages.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/os/add_in_modules.h"
#include "platform/os/file_names.h"
#include "platform/os/locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace {

inline constexpr auto kInfoEntry = "PlugInsInfo";
inline constexpr auto kManifestSuffix = ".json";

// The name without the library suffix a stored name may carry ("X.DLL", "X.so").
QString Stem(const QString& name)
{
    // Blanks go first, since a trailing one would hide the suffix. One suffix at most is removed:
    // " X.DLL " gives "X", "X.so.dll" gives "X.so".
    QString stem = name.trimmed();
    for (const char* suffix : {".dll", ".so"})
        if (stem.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
            stem.chop(int(std::strlen(suffix)));
            break;
        }
    return stem;
}

// The add-in fills these fields, so strnlen keeps the read inside the field even if the
// terminating zero is absent.
QString Utf8Field(const char* data, size_t size) { return QString::fromUtf8(data, int(strnlen(data, size))); }

// A local static is built at the first call, so a dialog can be installed even while other static
// objects are being built. Until then it is an empty function and tests false.
TPlugInsListDialog& ListDialog()
{
    static TPlugInsListDialog dialog;
    return dialog;
}

TPlugInsAboutDialog& AboutDialog()
{
    static TPlugInsAboutDialog dialog;
    return dialog;
}

}  // namespace

QString PlugInsFolder()
{
    QString folder = QDir(AddInFolder()).absolutePath();
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

// The suffix matches in any letter case, the prefix only as "lib". "lib.so" keeps the name "lib",
// because removing the prefix would leave nothing.
QString PlugInNameOfFile(const QString& fileName)
{
    if (!fileName.endsWith(QStringLiteral(".so"), Qt::CaseInsensitive)) return {};
    QString stem = fileName.chopped(3);
    if (stem.startsWith(QStringLiteral("lib")) && stem.size() > 3) stem = stem.mid(3);
    return stem;
}

// Description copies the member FileName, not the moved-from parameter; this relies on FileName
// being declared before it.
TPlugIns::TPlugIns(QString fileName) : FileName(std::move(fileName)), Description(FileName), Folder(PlugInsFolder()) {}

QString TPlugIns::ManifestPath() const
{
    const QString stem = Stem(FileName);
    // A stored name is a bare name; anything else has no manifest here.
    if (stem.isEmpty() || stem.contains(u'/') || stem.contains(u'\\') || stem.contains(QStringLiteral(".."))) return {};
    // The lookup ignores letter case, so a menu item that stores "REPORTS" still finds
    // "Reports.json".
    const QString found = FindFileNameNoCase(Folder, stem + QLatin1String(kManifestSuffix));
    return found.isEmpty() ? QString() : QDir(Folder).filePath(found);
}

// Has three outcomes: false when there is no manifest, true with the object in out, or an
// exception when the manifest cannot be read or has the wrong shape. The out object is assigned
// only after the last check, so a caller never sees half-checked data.
bool TPlugIns::ReadManifest(QJsonObject* out) const
{
    const QString path = ManifestPath();
    if (path.isEmpty()) return false;
    auto damaged = [&](const QString& detail) {
        return Exception(MenuMessage(MenuText::PlugInManifestDamaged).arg(FileName, QDir::toNativeSeparators(path), detail));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw damaged(file.errorString());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw damaged(MenuMessage(MenuText::PlugInManifestSyntax).arg(error.offset));
    const QJsonObject o = doc.object();
    // For a document that is an array, object() above is merely empty, so the kind has to be
    // tested here. The three keys are optional, but a key that is present must have the right
    // type.
    bool sound = doc.isObject();
    if (sound && o.contains(QStringLiteral("version"))) sound = o.value(QStringLiteral("version")).isDouble();
    if (sound && o.contains(QStringLiteral("description"))) sound = o.value(QStringLiteral("description")).isString();
    if (sound && o.contains(QStringLiteral("functions"))) {
        const QJsonValue list = o.value(QStringLiteral("functions"));
        sound = list.isArray();
        // toArray() of anything but an array is empty, so the loop cannot turn a failed check back
        // into true; within it, sound stays false once it is false.
        for (const QJsonValue f : list.toArray()) {
            const QJsonObject fo = f.toObject();
            sound = sound && f.isObject() && fo.value(QStringLiteral("name")).isString() &&
                    !fo.value(QStringLiteral("name")).toString().isEmpty() &&
                    (!fo.contains(QStringLiteral("description")) || fo.value(QStringLiteral("description")).isString());
        }
    }
    if (!sound) throw damaged(MenuMessage(MenuText::PlugInManifestShape));
    *out = o;
    return true;
}

void TPlugIns::ReadDescription()
{
    // The defaults are set before the manifest is read, so they are in place when ReadManifest
    // raises.
    Description = QFileInfo(FileName).fileName();
    Version = -1;
    QJsonObject o;
    if (!ReadManifest(&o)) return;
    // toInt gives 0 for a number that is not whole, so 2.5 passes the shape check and reads as
    // version 0.
    if (o.contains(QStringLiteral("version"))) Version = o.value(QStringLiteral("version")).toInt();
    const QString text = o.value(QStringLiteral("description")).toString();
    if (!text.isEmpty()) Description = text;
}

void TPlugIns::ReadFunctions()
{
    if (FFunctionsRead) return;
    QJsonObject o;
    // Collected in a local list first: if ReadManifest raises, Functions and the flag stay as they
    // were and the next call tries again. An add-in without a manifest counts as read, with no
    // functions.
    std::vector<TPlugInsFunction> functions;
    if (ReadManifest(&o))
        for (const QJsonValue f : o.value(QStringLiteral("functions")).toArray())
            functions.push_back({f.toObject().value(QStringLiteral("name")).toString(),
                                 f.toObject().value(QStringLiteral("description")).toString()});
    Functions = std::move(functions);
    FFunctionsRead = true;
}

bool TPlugIns::Declares(const QString& function)
{
    ReadFunctions();
    // The comparison is exact, letter case included.
    for (const TPlugInsFunction& f : Functions)
        if (f.Name == function) return true;
    return false;
}

bool TPlugIns::Load()
{
    if (FHandle) return false;
    try {
        // The stored name may carry a suffix, so the stem is passed, while the message below shows
        // the name as stored.
        FHandle = LoadAddInModule(Stem(FileName));
    } catch (const EModuleError&) {
        throw Exception(MenuMessage(MenuText::PlugInNotLoaded) + FileName);
    }
    return true;
}

TPlugInsContext TPlugIns::Context() const { return {ProgramModuleHandle(), MainWindowWidget(), 0, 0}; }

void TPlugIns::ShowAbout()
{
    Load();
    TPlugInsAboutInfo info;
    if (auto entry = reinterpret_cast<TPlugInsInfoProc>(FindModuleFunction(FHandle, QLatin1String(kInfoEntry)))) {
        TPlugInsAboutBuffer buffer;
        // Zeroed first, so a field the add-in leaves alone reads as an empty text.
        std::memset(&buffer, 0, sizeof buffer);
        TPlugInsContext context = Context();
        if (entry(&context, 0, 0, &buffer) == 0) return;
        info.Info = Utf8Field(buffer.Info, sizeof buffer.Info);
        for (int i = 0; i < 4; ++i) info.Address[i] = Utf8Field(buffer.Address[i], sizeof buffer.Address[i]);
    }
    // An add-in without the entry still gets its about box, with info empty.
    if (AboutDialog()) AboutDialog()(*this, info);
}

// Loads, asks permission, then looks the function up. A refusal therefore ends the call silently,
// even for a function that does not exist.
void TPlugIns::CallFunction(const QString& function)
{
    Load();
    TPlugInsContext context = Context();
    if (auto entry = reinterpret_cast<TPlugInsInfoProc>(FindModuleFunction(FHandle, QLatin1String(kInfoEntry))))
        if (entry(&context, 1, 0, nullptr) == 0) return;
    // Only a function the add-in declares is called, with the one signature functions have.
    auto proc = Declares(function) ? reinterpret_cast<TPlugInsFunctionProc>(FindModuleFunction(FHandle, function))
                                   : nullptr;
    // Reached both for an undeclared function and for a declared one the library does not export;
    // the message is the same.
    if (!proc)
        throw Exception(MenuMessage(MenuText::PlugInCallFailed) + FileName + MenuMessage(MenuText::PlugInNoFunction) +
                        function);
    proc(&context);
}

TPlugInsList::TPlugInsList() : Folder(PlugInsFolder()) {}

TPlugIns* TPlugInsList::Add(const QString& fileName)
{
    Items.push_back(std::make_unique<TPlugIns>(fileName));
    return Items.back().get();
}

void TPlugInsList::Scan()
{
    // Destroys the former items, so pointers obtained from Add and references to items end here.
    Items.clear();
    Folder = PlugInsFolder();
    QStringList names;
    for (const QString& file : QDir(Folder).entryList(QDir::Files, QDir::Name)) {
        const QString name = PlugInNameOfFile(file);
        // "libX.so" and "X.so" both give X, which is listed once; X and x count as two names.
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    for (const QString& name : names) {
        TPlugIns* plugIn = Add(name);
        // Caught per add-in, so one damaged manifest does not keep the rest from being described.
        // The item was added before and stays in the list.
        try {
            plugIn->ReadDescription();
        } catch (const Exception& e) {
            ShowError(e.Message());
        }
    }
}

int TPlugInsList::IndexOf(const QString& fileName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items[size_t(i)]->FileName == fileName) return i;
    return -1;
}

void SetPlugInsListDialog(TPlugInsListDialog dialog) { ListDialog() = std::move(dialog); }
bool HasPlugInsListDialog() { return bool(ListDialog()); }

bool ShowPlugInsListDialog(TPlugInsList& list, const QString& caption, int& plugIn, int& function)
{
    // Set before the dialog runs, so a caller reads -1 for both when no dialog is installed.
    plugIn = function = -1;
    return ListDialog() && ListDialog()(list, caption, plugIn, function);
}

void SetPlugInsAboutDialog(TPlugInsAboutDialog dialog) { AboutDialog() = std::move(dialog); }
