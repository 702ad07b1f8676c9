#pragma once
// The list of DAT files of one kind of stored description: the built-in file, then the
// further files the administrator keeps in the menu file (part "DATFILES"), then those of
// the configuration list (three parameters of the parameter database). One of them is the
// default file into which new descriptions go.

#include "common/tlist.h"

#include <QString>

#include <functional>

class TDescript;

// One entry: the file name and its source, true for the built-in file and the files of the
// configuration list, false for the administrator's files.
struct TStorageItem {
    QString FileName;
    bool Source = true;
};

class TStorageList : public TTList<TStorageItem> {
public:
    TStorageList() : TTList<TStorageItem>(true) {}
    void Add(const QString& fileName, bool source) { TTList::Add(new TStorageItem{fileName, source}); }
    // The first entry of that name without regard to case; -1 when none.
    int IndexOfName(const QString& fileName) const;
};

// The menu file of the menu administrator; the user administration registers where it is.
using TMenuFileNameProvider = std::function<QString()>;
void SetMenuFileNameProvider(TMenuFileNameProvider provider);
QString DatFilesMenuFileName();
// The warning of a missing menu file is given once per run; a new run (a test) starts again.
void ResetMenuFileWarning();

// A plain file name (no folder, no "..", ending ".DAT" in any case) of the configuration
// folder.
bool IsValidDatFileName(const QString& fileName);
// "Недопустимое имя DAT-файла: " + the name.
QString InvalidDatFileNameText(const QString& fileName);

// Fills the list and returns the index of the default entry (0 when none is marked).
// `descripts`: the list, default-index and default-name parameters in a row, or null for
// the administrator's list alone. A menu file that does not open leaves the administrator's
// list empty (warned once per run); names that are no plain DAT file names are dropped
// with a warning; a name that stands in the list already is not added again.
int ReadDatFileList(const QString& builtIn, TStorageList& list, TDescript* descripts);
// Writes the list into the configuration list when descriptors are given, else into the
// administrator's list. Needs the administrator's right; false (after showing why) when
// the right is missing, a name is refused or the write fails; then nothing is changed.
bool WriteDatFileList(const QString& builtIn, TStorageList& list, TDescript* descripts, int defaultIndex);

// What the dialog of the list is handed: the list (its rows are taken back into it on OK),
// the default row, the texts, the mode, and the write that OK runs; a write that fails keeps
// the dialog open.
struct TDatFilesDialogArgs {
    TStorageList* List = nullptr;
    int DefaultIndex = -1;
    QString BuiltIn;
    QString Caption;
    int HelpContext = 0;
    bool EditMode = true;  // configuration mode; false: the administrator's list
    std::function<bool(int defaultIndex)> Write;
};
// Shows the dialog modally; true when it ended with OK (and the write succeeded).
using TDatFilesDialog = std::function<bool(TDatFilesDialogArgs& args)>;
void SetDatFilesDialog(TDatFilesDialog dialog);

// Reads the list, shows the dialog and writes the list when the dialog ends with OK; true
// then. Only an administrator edits the lists.
bool EditDatFileList(const QString& builtIn, const QString& kindText, TDescript* descripts, int helpContext);
