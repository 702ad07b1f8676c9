#pragma once
// What the opening of an extended table asks of the structure check, table creation and
// database-error translation. The defaults are those of the program (xtable_structure.h,
// xtable_db_errors.h); a test installs its own answers here.

#include <QStringList>

#include <functional>

class EDatabaseError;
class TXTable;

class XTableHooks {
public:
    virtual ~XTableHooks() = default;
    // The physical table could not be read. True when it was made anew from its description
    // (the opening reads it again); false lets the opening fail with the engine's message.
    virtual bool OfferCreate(TXTable& table, const EDatabaseError& error);
    // The physical table differs from its description (the difference texts, in the order
    // found). True when the table was changed to match and its fields are to be built again;
    // false stops the opening with "Неверная структура таблицы".
    virtual bool ResolveDifferences(TXTable& table, const QStringList& differences);
    // The index descriptions not present in the table, for the creation modes that create at
    // opening. True when an index was created (the opening reads the indexes again).
    virtual bool CreateMissingIndexes(TXTable& table);
    // Installed on every opening as the table's post and delete error handlers. A handler
    // the table's owner set before (a form's component renumbering a refused row) is kept
    // and runs first; an error it leaves to fail is told as the table layer tells it.
    virtual void InstallErrorHandlers(TXTable& table);
    // Just before attempt `attempt` (1 to 22) to create a server temporary copy under the
    // name the table now has; another user's objects may take that name meanwhile.
    virtual void BeforeCreateTempCopy(TXTable& /*table*/, int /*attempt*/) {}
};

XTableHooks& GetXTableHooks();
// Installs `hooks` (not owned) and returns the one it replaces; nullptr restores the default.
XTableHooks* SetXTableHooks(XTableHooks* hooks);

// Told after a record of any extended table was posted or deleted, with the table's alias,
// so that what the program keeps of a table's rows (the translator table's functions)
// follows every save. Listeners are added at start-up and stay to program exit.
using TRowsWrittenListener = std::function<void(const QString& tableAlias)>;
void AddRowsWrittenListener(TRowsWrittenListener listener);
void NotifyRowsWritten(const QString& tableAlias);
