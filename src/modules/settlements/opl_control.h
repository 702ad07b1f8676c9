#pragma once
// The one door of a document into the settlements journal: the control of one document in a
// mode (include, exclude, view, ask), the inclusion of a document its screen form has just
// written, the register command over the current, the marked or the filtered documents, and
// the mass run with its protocol.

#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;
class TMasOb;
class TOsnParams;
class TWaitBox;
class TXTable;
struct TMasOplatOpts;
struct TReeInfo;

// Modes of the control: 1 automatic inclusion, 2 inclusion chosen in a dialog, 3 inclusion
// asked for, -1 exclusion on deletion, -2 exclusion asked for, -3 exclusion on the cancel of a
// posting, -4 the question whether the document is under control, 7/8 the journal of the
// document in a child or a modal window, 9/10 the choice among these.
bool OplataControl(TMasOb& places, bool fromPosting, int mode, TWaitBox* wait, TMasOplatOpts* mass);
// The document a screen form has just written, in mode 1, with its bases.
bool OplataControlDoc(const TReeInfo& type, TMasOb& places, TOsnParams& bases);

// The register command: the current document, or all marked (`marks`, keys of `keyName`) or
// filtered ones after a choice. `kind` is the register's settlements kind (-1 the contracts).
bool IncludeDocsInOplata(TXTable& table, bool fromPosting, int mode, TWaitBox* wait, QStringList* marks = nullptr,
                         const QString& keyName = QString(), int kind = 0);
// All marked documents (`marks` not empty) or all filtered ones: mode 3 includes, -2 excludes.
void IncludeMarkedDocsInOplata(TXTable& table, bool fromPosting, TWaitBox* wait, QStringList* marks, const QString& keyName,
                               int mode);
// The protocol lines of a mass run.
QStringList MassOplataProtocol(bool exclusion, int processed, int notFound, int failed, const TMasOplatOpts& opts,
                               bool stopped);

// What the settlements control takes from the windows and from later work.
struct TOplControlSteps {
    // The dialog of a mass inclusion for the document type: true on "Выполнить", the record
    // filled from it.
    std::function<bool(const QString& head, int docType, TMasOplatOpts& opts)> MassDialog;
    // The inclusion of a multi-line advance report.
    std::function<bool(const TReeInfo& type, TMasOb& places, TMasOplatOpts* mass, int mode, TWaitBox* wait)>
        IncludeAvansReport;
    // The journal restricted to the document, in a child window of the main window or a modal
    // one; not set: the screen forms' modal journal.
    std::function<void(qint32 type, qint32 id, const QString& number, bool modal)> ShowDocOplata;
};
TOplControlSteps& OplControlSteps();

// The lines of OPLATA that name the document in any slot, by its type and its identifier (by
// its number when it has none); -1 when the journal is not described.
int CountJournalLines(qint32 type, qint32 id, const QString& number);
