#pragma once
// The named queries, stored procedures, report templates, table descriptions and table forms of the default
// configuration brought into an installation that was built before they were shipped: what a
// store lacks is added, what it holds under the same name stays the installation's own (a table
// description it holds gets only the fields and indexes it lacks).

#include <QString>

struct TAddedDescriptions {
    int queries = 0;
    int procedures = 0;
    int templates = 0;
    int tables = 0;  // descriptions added or grown
    int forms = 0;   // table forms added
};

// Adds to the installation's queries.dat, QUEROPL.DAT, QuerComm.dat, bp.dat, REPMAN.DAT, TBLMAN.DAT and TFMAN.DAT in
// `folder` every description of the text exports in `contentDir` (the program's own content
// when empty) that the store does not hold by that name. A store that lacks nothing is not written, and a missing store file is
// left missing. Damaged content or a store that cannot be written raises
// EDefaultInstallation naming the store; what the store held stays as it was.
TAddedDescriptions AddMissingDefaultDescriptions(const QString& folder, const QString& contentDir = {});
