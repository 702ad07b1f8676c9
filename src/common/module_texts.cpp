/*
 * Reads and replaces named texts in one JSON file per module, and offers the same to other modules
 * as C-style exports. ReadModuleText and WriteModuleText find the file through ModuleTextsFile,
 * load it whole through ReadObject and report failures as exceptions. GetResource and
 * ResourceChange run them inside Guarded, which passes a failure through the thread's last error.
 */
#include "common/module_texts.h"

#include "common/module_text_messages.h"
#include "common/prompts.h"
#include "platform/base/exception.h"
#include "platform/os/export_table.h"
#include "platform/os/locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstring>

namespace {

constexpr auto kSuffix = ".texts.json";

QString& TextsFolder()
{
    static QString folder;
    return folder;
}

QString& LastError()
{
    // Each thread has its own error, so a failure in one is not reported in another. The folder
    // above is shared by all threads.
    static thread_local QString error;
    return error;
}

QString ModuleLabel(const QString& module) { return module.isEmpty() ? QStringLiteral("tramin") : module; }

// The file's object; an absent file gives none (`exists` false).
QJsonObject ReadObject(const QString& module, const QString& path, bool& exists)
{
    QFile f(path);
    // Asked before the opening, so that an absent file, which a writer may create, is told apart
    // from one that exists but cannot be opened, which raises.
    exists = f.exists();
    if (!exists) return {};
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(ModMessage(ModText::Damaged).arg(ModuleLabel(module), f.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw Exception(ModMessage(ModText::Damaged).arg(ModuleLabel(module), error.errorString()));
    if (!doc.isObject()) throw Exception(ModMessage(ModText::Damaged).arg(ModuleLabel(module), ModMessage(ModText::NotAnObject)));
    const QJsonObject o = doc.object();
    // One value that is not a string, as in {"A": 1}, condemns the whole file. Without this check
    // toString() would quietly read it as an empty text.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!it.value().isString())
            throw Exception(ModMessage(ModText::Damaged).arg(ModuleLabel(module), ModMessage(ModText::NotAnObject)));
    return o;
}

template <class F>
void Guarded(F&& f)
{
    // An error left from an earlier call is dropped first, or the last line would raise it for a
    // call that succeeded.
    LastError().clear();
    try {
        f();
    } catch (const Exception& e) {
        LastError() = e.Message();
    } catch (const std::exception& e) {
        LastError() = QString::fromUtf8(e.what());
    }
    RaiseLastWinError(true);
}

// A null pointer becomes the empty name, which ModuleTextsFile takes for the program itself.
QString Utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

const TExportRegistration getReg("GetResource", &GetResource);
const TExportRegistration changeReg("ResourceChange", &ResourceChange);
const TExportRegistration raiseReg("RaiseLastWinError", &RaiseLastWinError);

}  // namespace

QString ModuleTextsFolder() { return TextsFolder().isEmpty() ? ProgramFolder() : TextsFolder(); }
void SetModuleTextsFolder(const QString& folder) { TextsFolder() = folder; }

QString ModuleTextsFile(const QString& module)
{
    if (module.isEmpty()) return QDir(ModuleTextsFolder()).filePath(QStringLiteral("tramin") + QLatin1String(kSuffix));
    // The name becomes part of a file path below, so one that holds a separator or is just "." or
    // ".." is refused.
    if (module.contains(u'/') || module.contains(u'\\') || module == QLatin1String("..") || module == QLatin1String("."))
        throw Exception(ModMessage(ModText::BadModule).arg(module));
    // A Windows name "X.DLL" keeps its texts as the add-in "X".
    QString stem = module;
    // "Tax.DLL" gives "Tax.texts.json". Only the last suffix goes, so "Tax.v2.dll" keeps "Tax.v2",
    // and a name without a library suffix, such as "Tax.v2", stays whole.
    if (stem.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive) || stem.endsWith(QLatin1String(".so"), Qt::CaseInsensitive))
        stem = QFileInfo(stem).completeBaseName();
    return QDir(AddInFolder()).filePath(stem + QLatin1String(kSuffix));
}

QString ReadModuleText(const QString& module, const QString& name)
{
    const QString path = ModuleTextsFile(module);
    bool exists = false;
    const QJsonObject o = ReadObject(module, path, exists);
    if (!exists) throw Exception(ModMessage(ModText::NoFile).arg(QDir::toNativeSeparators(path)));
    const auto it = o.constFind(name);
    if (it == o.constEnd()) throw Exception(ModMessage(ModText::NoText).arg(ModuleLabel(module), name));
    return it.value().toString();
}

void WriteModuleText(const QString& module, const QString& name, const QString& text)
{
    const QString path = ModuleTextsFile(module);
    bool exists = false;
    // An absent file gives an empty object, so the first text written creates the file. A damaged
    // one raises here, before the output is opened.
    QJsonObject o = ReadObject(module, path, exists);
    o.insert(name, text);
    QSaveFile out(path);
    const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Indented);
    // The order counts: commit() puts the new file in place, so it runs only after a complete
    // write. On a failure of any step the old file stays and the temporary one is discarded with
    // `out`.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw Exception(ModMessage(ModText::CannotWrite).arg(QDir::toNativeSeparators(path), out.errorString()));
}

void GetResource(const char* module, const char* name, char* buffer, int length)
{
    Guarded([&] {
        const QByteArray text = ReadModuleText(Utf8(module), Utf8(name)).toUtf8();
        // Tested after the reading, so a missing text is a failure even when the caller passes no
        // buffer.
        if (!buffer || length <= 0) return;
        std::strncpy(buffer, text.constData(), size_t(length));
    });
}

void ResourceChange(const char* module, const char* name, const char* text)
{
    Guarded([&] { WriteModuleText(Utf8(module), Utf8(name), Utf8(text)); });
}

bool RaiseLastWinError(bool raise)
{
    if (LastError().isEmpty()) return false;
    // Copied before the clearing, because the exception or the box still needs the text. Clearing
    // comes before both, so a second call returns false.
    const QString text = LastError();
    LastError().clear();
    if (raise) throw Exception(text);
    GetPrompts().Message(TMsgKind::Information, ModMessage(ModText::ErrorCaption), text, mbOK, mrOk);
    return true;
}
