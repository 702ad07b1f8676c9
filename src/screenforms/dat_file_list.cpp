/*
 * Reads, edits and writes the list of DAT files kept for one built-in file. EditDatFileList reads
 * the list, then hands it to the dialog together with a callback into WriteDatFileList, which
 * validates the names and picks the target: the configuration parameters when descriptors are
 * given, the menu file when they are null. The index of the default entry travels beside the list
 * and refers to its current order. The menu file provider, the dialog and the flag of the warning
 * already given are function statics shared by all calls.
 */
#include "screenforms/dat_file_list.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "configdb/config_db_services.h"
#include "configdb/config_write_batch.h"
#include "formula/descript.h"
#include "platform/base/utf16_text.h"
#include "screenforms/form_storage_messages.h"

#include <QStringList>

namespace {

TMenuFileNameProvider& MenuProvider()
{
    static TMenuFileNameProvider provider;
    return provider;
}

bool& MenuWarned()
{
    static bool warned = false;
    return warned;
}

void Warn(const QString& text) { GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), text, mbOK, mrOk); }
void Error(const QString& text) { GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), text, mbOK, mrOk); }

// The store closes on every way out; a closing error while another is on its way is dropped
// so that the first reaches the user.
class TOpenStore {
public:
    explicit TOpenStore(TConfigBase& store) : store_(store) {}
    ~TOpenStore()
    {
        try {
            store_.Close();
        } catch (...) {
        }
    }
    // Called at the end of a successful run so that a closing error reaches the caller; the
    // destructor then closes once more and swallows whatever that throws.
    void Close() { store_.Close(); }

private:
    TConfigBase& store_;
};

bool IsAdministrator() { return GetConfigDBServices().IsAdministrator(); }

bool CheckAdministrator()
{
    if (IsAdministrator()) return true;
    Error(QString::fromUtf16(kAdminOnlyCommand));
    return false;
}

// Appends the administrator's files; false when the menu file does not open.
bool ReadMenuFiles(const QString& builtIn, TStorageList& list, int& defaultIndex, QStringList& refused)
{
    const QString menuFile = DatFilesMenuFileName();
    TConfigBase store;
    // The guard is created only after Open has succeeded, so a menu file that did not open is not
    // closed here.
    if (menuFile.trimmed().isEmpty() || !store.Open(menuFile, false, T(DatListText::MenuKind))) return false;
    TOpenStore guard(store);
    const int datFiles = store.OpenPart(-1, T(DatListText::MenuPart), false);
    // A menu file without this part counts as read: it adds no files and causes no warning.
    if (datFiles < 1) return true;
    const int kind = store.OpenPart(datFiles, builtIn, false);
    if (kind >= 1) {
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(kind, name, rec); more; more = store.FindNext(kind, name, rec)) {
            if (!rec.hasPart) continue;
            if (!IsValidDatFileName(name)) {
                refused << name;
                continue;
            }
            // Skips repeats without regard to case, the built-in file included; the default mark
            // of a skipped entry is not read.
            if (list.IndexOfName(name) >= 0) continue;
            const int part = store.OpenPart(kind, name, false);
            if (part < 1) continue;
            const int common = store.OpenCollection(part, T(DatListText::Common), false);
            if (common >= 1) {
                qint32 isDefault = 0;
                // Count() is taken before the Add below and so equals the index this entry is
                // about to get: with only the built-in file listed it is 1. When several entries
                // are marked, the last one wins.
                if (store.ReadInteger(common, 1, isDefault) && isDefault != 0) defaultIndex = list.Count();
                store.CloseCollection(common);
            }
            store.ClosePart(part);
            list.Add(name, false);
        }
        store.ClosePart(kind);
    }
    store.ClosePart(datFiles);
    guard.Close();
    return true;
}

// Expects descripts[0] to hold the list text as last read. Administrator's files are left out
// unless that text already names them: reading keeps such a name as an administrator's entry, and
// without the inStored test saving would drop it from the configuration.
bool WriteConfigList(TStorageList& list, TDescript* descripts, int defaultIndex)
{
    QStringList stored;
    for (const QString& piece : descripts[0].ValueText.split(u';')) stored << piece.trimmed();
    auto inStored = [&](const QString& name) {
        for (const QString& s : stored)
            if (s.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    QString text;
    QString defaultName;
    int defaultPosition = -1;
    int position = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TStorageItem& entry = *list[i];
        if (i == defaultIndex) defaultName = entry.FileName;
        if (!entry.Source && !inStored(entry.FileName)) continue;
        if (position > 0) text += u';';
        text += entry.FileName;
        // The position counts written names, not list rows. With A.DAT built in, M.DAT from the
        // administrator and C.DAT from the configuration, default index 2 gives "A.DAT;C.DAT" and
        // position 1. If M.DAT is the default, the position stays -1 and only the name written
        // below identifies it.
        if (i == defaultIndex) defaultPosition = position;
        ++position;
    }
    TConfigDB* db = GetConfigDB();
    if (!db) return false;
    try {
        TConfigWriteBatch batch(*db);
        batch.AddStr(descripts[0], text);
        batch.AddInt(descripts[1], defaultPosition);
        batch.AddStr(descripts[2], defaultName);
        return batch.Execute();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

bool WriteMenuList(const QString& builtIn, TStorageList& list, int defaultIndex)
{
    const QString menuFile = DatFilesMenuFileName();
    TConfigBase store;
    if (menuFile.trimmed().isEmpty() || !store.Open(menuFile, false, T(DatListText::MenuKind))) {
        Error(T(DatListText::NoMenuFileToWrite));
        return false;
    }
    try {
        // Declared inside the try block, so the store is closed before a handler shows its
        // message.
        TOpenStore guard(store);
        const int datFiles = store.OpenPart(-1, T(DatListText::MenuPart), true);
        if (datFiles < 1) throw EConfigBase(T(DatListText::NoMenuFileToWrite));
        // The entries go under the name handed to the callback, not directly under builtIn.
        SavePartBySpare(store, datFiles, builtIn, [&](const QString& writeName) {
            const int kind = store.OpenPart(datFiles, writeName, true);
            if (kind < 1) throw EConfigBase(T(DatListText::NoMenuFileToWrite));
            for (int i = 0; i < list.Count(); ++i) {
                const TStorageItem& entry = *list[i];
                // Only the administrator's files are stored here. When the built-in file is the
                // default, every mark written is 0, and the next read falls back to index 0.
                if (entry.Source) continue;
                const int part = store.OpenPart(kind, entry.FileName, true);
                const int common = store.OpenCollection(part, T(DatListText::Common), true);
                store.WriteInteger(common, 1, i == defaultIndex ? 1 : 0);
                store.CloseCollection(common);
                store.ClosePart(part);
            }
            store.ClosePart(kind);
        });
        store.ClosePart(datFiles);
        guard.Close();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

TDatFilesDialog& Dialog()
{
    static TDatFilesDialog dialog;
    return dialog;
}

}  // namespace

int TStorageList::IndexOfName(const QString& fileName) const
{
    for (int i = 0; i < Count(); ++i)
        if ((*this)[i]->FileName.compare(fileName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void SetMenuFileNameProvider(TMenuFileNameProvider provider) { MenuProvider() = std::move(provider); }
QString DatFilesMenuFileName() { return MenuProvider() ? MenuProvider()() : QString(); }
void ResetMenuFileWarning() { MenuWarned() = false; }

bool IsValidDatFileName(const QString& fileName)
{
    // ".DAT" alone has four characters, so "A.DAT" is the shortest name accepted. Surrounding
    // blanks are refused, not trimmed.
    if (fileName.size() <= 4 || fileName != fileName.trimmed()) return false;
    if (!fileName.endsWith(QLatin1String(".DAT"), Qt::CaseInsensitive)) return false;
    // A leading "~" names a store of the database, not a file of the folder.
    if (fileName.contains(QLatin1String("..")) || fileName.startsWith(u'~')) return false;
    // The semicolon separates names in the configuration list; a name containing one would be read
    // back as two.
    for (const QChar c : fileName)
        if (c == u'/' || c == u'\\' || c == u':' || c == u';' || c.unicode() < 32) return false;
    return true;
}

QString InvalidDatFileNameText(const QString& fileName) { return T(DatListText::InvalidName) + fileName; }

int ReadDatFileList(const QString& builtIn, TStorageList& list, TDescript* descripts)
{
    // The built-in file goes in first, so index 0 is the default unless a mark or parameter names
    // another.
    list.Clear();
    list.Add(builtIn, true);
    int defaultIndex = 0;
    QStringList refused;
    // ReadMenuFiles must stay the left operand: with the flag tested first, the menu file would no
    // longer be read once the warning had been given.
    if (!ReadMenuFiles(builtIn, list, defaultIndex, refused) && !MenuWarned()) {
        MenuWarned() = true;
        Warn(T(DatListText::NoMenuFile));
    }
    if (descripts) {
        if (TConfigDB* db = GetConfigDB()) db->ReadDescripts(descripts, 3);
        const QStringList pieces = descripts[0].ValueText.split(u';');
        for (const QString& raw : pieces) {
            const QString name = raw.trimmed();
            // An empty parameter still splits into one empty piece, which is skipped here.
            if (name.isEmpty() || list.IndexOfName(name) >= 0) continue;
            if (!IsValidDatFileName(name)) {
                refused << name;
                continue;
            }
            list.Add(name, true);
        }
        // The stored index counts the pieces of the text, not the rows of the list, where
        // administrator's files may stand in between. It is therefore turned into a name and
        // looked up: in "A.DAT;C.DAT" index 1 means C.DAT, which may be row 2. An index out of
        // range, such as -1, falls back to the stored name.
        const int index = descripts[1].Value.AsInteger();
        const QString defaultName =
            index >= 0 && index < pieces.size() ? pieces[index] : descripts[2].ValueText;
        // A blank or unlisted name leaves the default found in the menu file in force.
        if (!defaultName.trimmed().isEmpty()) {
            for (int i = list.Count() - 1; i >= 0; --i) {
                if (list[i]->FileName.compare(defaultName, Qt::CaseInsensitive) == 0) {
                    defaultIndex = i;
                    break;
                }
            }
        }
    }
    // Refused names from both sources are gathered into a single warning.
    if (!refused.isEmpty()) Warn(InvalidDatFileNameText(refused.join(QStringLiteral(", "))));
    return defaultIndex;
}

bool WriteDatFileList(const QString& builtIn, TStorageList& list, TDescript* descripts, int defaultIndex)
{
    if (!CheckAdministrator()) return false;
    // Checks every name before the first write, so one bad name stops the save with nothing
    // stored.
    for (int i = 0; i < list.Count(); ++i) {
        const QString& name = list[i]->FileName;
        if (!IsValidDatFileName(name)) {
            Error(InvalidDatFileNameText(name));
            return false;
        }
    }
    return descripts ? WriteConfigList(list, descripts, defaultIndex) : WriteMenuList(builtIn, list, defaultIndex);
}

void SetDatFilesDialog(TDatFilesDialog dialog) { Dialog() = std::move(dialog); }

bool EditDatFileList(const QString& builtIn, const QString& kindText, TDescript* descripts, int helpContext)
{
    if (!CheckAdministrator()) return false;
    try {
        TStorageList list;
        TDatFilesDialogArgs args;
        args.List = &list;
        args.DefaultIndex = ReadDatFileList(builtIn, list, descripts);
        args.BuiltIn = builtIn;
        args.Caption = T(DatListText::CaptionHead) + kindText;
        args.HelpContext = helpContext;
        args.EditMode = descripts != nullptr;
        // Captures the local list by reference, so it is valid only while the dialog call runs,
        // and it writes whatever the list holds at that moment.
        args.Write = [&](int defaultIndex) { return WriteDatFileList(builtIn, list, descripts, defaultIndex); };
        if (!Dialog()) return false;
        return Dialog()(args);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}
