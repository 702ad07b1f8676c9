#pragma once
// Files kept in BLOB fields: a field whose element name ends in "@XFILE" holds the file, one
// ending in "@IXFILE" holds the key of its row in the file table (the table alias + "_G":
// first field the key, second the BLOB). The stored value is the file's name, a zero byte
// and the file's bytes, read and written in blocks (TBlobStream) wherever the row has a key.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TDataSet;
class TField;
class TTblField;
class TXDBGrid;
class TXTable;

// The place name holds "@" and the text after the first one is `kind` (any case).
bool IsFileKind(const QString& placeName, const QString& kind);
// Walks the file fields ("IXFILE", and "XFILE" unless `indirectOnly`) of the data set's
// table: to the callback, and into the list as the field's description with its dataset field
// as object. Without both, answers at the first one found.
bool EnumFileFields(TDataSet& dataSet, const std::function<void(TDataSet&, TTblField&)>& callback,
                    QStringList* list, bool indirectOnly, std::vector<TField*>* fields = nullptr);
bool HasFileFields(TDataSet& dataSet);
// The only file field, or the one chosen in "Выберите поле:"; null when none or cancelled.
TField* ChooseFileField(TDataSet& dataSet);
// The file rows of the record's "IXFILE" fields are deleted from the file table.
void DeleteIndirectFiles(TXTable& table);

// The "Файл..." command on the current record (the grid's part is in the forms).
void FileCommand(TDataSet& dataSet, TXDBGrid* grid);
// The command itself; `gridReadOnly` tells whether the grid keeps a field from changes.
void FileCommandOn(TDataSet& dataSet, const std::function<bool(const TField&)>& gridReadOnly);
// The command for the record of the table `alias` whose `keyField` holds `keyValue` (bound).
void FileCommandByKey(const QString& alias, const QString& keyField, const QString& keyValue);

// Writes the field's file into `directory` (empty: a save dialog asks for the path); the
// path written, or empty when there was nothing to write or the user cancelled.
QString SaveFieldFile(TField* field, const QString& directory, TXTable* table);
bool SaveFieldFileAs(TField* field, TXTable* table);
// Writes the file into a folder of its own in the private temporary folder and opens it with
// the desktop's opener (asking first for a file that may be a program).
bool OpenFieldFile(TField* field, TXTable* table);
// Asks for a file and stores it in the field; false when cancelled.
bool LoadFieldFile(TField* field, TDataSet& dataSet);
// Stores the file at `path` in a BLOB field of the current record.
void WriteFileToBlob(TField& blobField, const QString& path);

// The stored name made a plain file name: no folders, "..", control characters, leading dots
// or reserved device names; "file" when nothing is left.
QString SafeFileBaseName(const QString& storedName);
// True for a file the desktop might run rather than show.
bool MayBeProgram(const QString& path);

// The file choices the commands ask; the forms install the dialogs. An empty answer cancels.
struct TfFileDialogs {
    std::function<QString(const QString& suggestedName)> SavePath;
    std::function<QString()> OpenPath;
};
TfFileDialogs& FileDialogs();
// The folder opened files are written into (created once, mode 0700); tests may set it.
QString FileOpenFolder();
void SetFileOpenFolder(const QString& folder);
// Opens a written file; the default is ShellOpen. Tests replace it.
void SetFileOpener(std::function<bool(const QString& path)> opener);
