/*
 * Holds the program's current movement-operations object and falls back to a do-nothing default,
 * so callers can use GetMoveOperations without testing for null.
 */
#include "fixedassets/movements/move_operations.h"

bool TOCMoveOperations::SetupMoveCompGrid(const QString&, bool) { return false; }
void TOCMoveOperations::CorrectMovesForCardChange(TDataSet&, TMoveCardForm*, const QString&, int, const TMValue&) {}
void TOCMoveOperations::ApplyOperGroupChange(const QString&, TField&) {}
void TOCMoveOperations::PrepareTransferForm(TDataSet&, TField&) {}
void TOCMoveOperations::ReleaseTransferForm() {}

namespace {
TOCMoveOperations*& Installed()
{
    static TOCMoveOperations* installed = nullptr;
    return installed;
}
}  // namespace

TOCMoveOperations& GetMoveOperations()
{
    static TOCMoveOperations none;
    TOCMoveOperations* installed = Installed();
    return installed ? *installed : none;
}

TOCMoveOperations* SetMoveOperations(TOCMoveOperations* operations)
{
    TOCMoveOperations* previous = Installed();
    // The pointer is stored without ownership: an installed object must stay alive until another
    // one, or null, replaces it here.
    Installed() = operations;
    return previous;
}
