#pragma once
// A multi-line advance report in the settlements journal: the report stands in its own slot of
// each line and every document of its breakdown (the rows the settlements query "AVOT_M" gives
// for the report) in the second slot beside it.

#include "modules/settlements/opl_doks.h"

class TMasOb;
class TWaitBox;
struct TReeInfo;
struct TMasOplatOpts;

class TAvansOplat : public TOplDoks {
public:
    // `kind` is the report type's settlements kind; the report's partner is its receiver.
    TAvansOplat(int kind, int partnerCode);

    // Reads the breakdown of the report in `places` (each row checked and compared with its
    // register, asked about or decided by the mass run), then brings the journal into line
    // with the report and its documents. `mode` is that of settlements control (1 automatic, 2
    // chosen, 3 asked for directly). True when the journal was written. Every write of one call
    // is one transaction: a database error rolls it back, is shown once and gives false.
    bool IncludeAvansReport(const TReeInfo& typeInfo, TMasOb& places, TMasOplatOpts* mass, int mode, TWaitBox* wait);

private:
    // The breakdown's documents into the list of other documents; false when the report is
    // abandoned. `mode` becomes 2 after a question about a row.
    bool ReadBreakdown(TMasOplatOpts* mass, int& mode, TWaitBox* wait, const QString& caption);
    bool JournalPass(TMasOplatOpts* mass, int mode, TWaitBox* wait, const QString& caption);
};

// The report in `places` of the type `typeInfo`, as the settlements control hands it over.
bool IncludeAvansReport(const TReeInfo& typeInfo, TMasOb& places, TMasOplatOpts* mass, int mode, TWaitBox* wait);
