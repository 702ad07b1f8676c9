#pragma once
// Add-ins: shared libraries in the program's add-in folder that extend it with functions.
// Each add-in describes itself in a manifest beside it ("<name>.json": version, description,
// its functions with their descriptions), read without loading the library; only declared
// functions are called, as extern "C" entries taking the context record below. An add-in may
// export "PlugInsInfo" for its about box and for a permission asked before every call.
//
// Manifest:  {"version": 3, "description": "...",
//             "functions": [{"name": "Run", "description": "..."}, ...]}

#include <QString>

class QJsonObject;

#include <functional>
#include <memory>
#include <vector>

// Handed to every call of an add-in.
struct TPlugInsContext {
    void* Instance;  // the program's own module
    void* Window;    // the main window, null without one
    qint32 Reserved1;
    qint32 Reserved2;
};

// Filled by "PlugInsInfo" in mode 0; zero-terminated UTF-8 texts.
struct TPlugInsAboutBuffer {
    char Info[256];
    char Address[4][60];
};
static_assert(sizeof(TPlugInsAboutBuffer) == 496);

extern "C" {
// Mode 0 fills the buffer (0: no about box); mode 1, with a null buffer, allows a call (0
// cancels it silently).
using TPlugInsInfoProc = int (*)(TPlugInsContext* context, int mode, int reserved, TPlugInsAboutBuffer* buffer);
using TPlugInsFunctionProc = void (*)(TPlugInsContext* context);
}

struct TPlugInsFunction {
    QString Name;
    QString Description;
};

struct TPlugInsAboutInfo {
    QString Info;
    QString Address[4];
};

class TPlugIns {
public:
    // A bare name, as the folder scan gives it and menu items keep it.
    explicit TPlugIns(QString fileName);

    // Loads the library for a call; true when this call loaded it. Raises "Не удалось
    // загрузить модуль надстройки: " + name. Reading the manifest never loads it.
    bool Load();
    bool Loaded() const { return FHandle != nullptr; }
    // Description and version from the manifest (the file name and -1 without one); a
    // damaged manifest raises, the defaults staying.
    void ReadDescription();
    // The declared functions, read once.
    void ReadFunctions();
    bool Declares(const QString& function);
    void ShowAbout();
    // Calls a declared function; anything else raises "Ошибка вызова модуля надстройки:\n"...
    void CallFunction(const QString& function);

    QString FileName;
    QString Description;
    int Version = -1;
    std::vector<TPlugInsFunction> Functions;
    QString Folder;

private:
    // The manifest's object; empty when the add-in has none.
    bool ReadManifest(QJsonObject* out) const;
    QString ManifestPath() const;
    TPlugInsContext Context() const;

    void* FHandle = nullptr;
    bool FFunctionsRead = false;
};

class TPlugInsList {
public:
    TPlugInsList();

    // One add-in per library of the folder, with its description; an add-in whose manifest
    // is damaged is told and stays listed under its file name.
    void Scan();
    // Exact comparison of the file name; -1 when none.
    int IndexOf(const QString& fileName) const;
    int Count() const { return int(Items.size()); }
    TPlugIns& operator[](int index) { return *Items[size_t(index)]; }
    TPlugIns* Add(const QString& fileName);

    std::vector<std::unique_ptr<TPlugIns>> Items;
    QString Folder;
};

// The add-in folder, with a trailing separator.
QString PlugInsFolder();
// The bare add-in name of a library file of the folder ("libX.so" and "X.so" give "X"), or
// empty when the file is no library.
QString PlugInNameOfFile(const QString& fileName);

// The dialogs, installed by the window layer. The list dialog answers true for OK with the
// chosen add-in and function (-1 when none); without a window it answers false.
using TPlugInsListDialog = std::function<bool(TPlugInsList& list, const QString& caption, int& plugIn, int& function)>;
void SetPlugInsListDialog(TPlugInsListDialog dialog);
bool HasPlugInsListDialog();
bool ShowPlugInsListDialog(TPlugInsList& list, const QString& caption, int& plugIn, int& function);
using TPlugInsAboutDialog = std::function<void(const TPlugIns& plugIn, const TPlugInsAboutInfo& info)>;
void SetPlugInsAboutDialog(TPlugInsAboutDialog dialog);
