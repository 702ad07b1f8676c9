#pragma once
// The printed-form list of a table form ("A;B;C": aliases of stored printed forms and Word
// templates), the catalogue of every stored printed form with its Word mark, and
// SelectPrintForm, the choice of one form of a list just before printing or sending by e-mail,
// which remembers the last choice per key in CONFIG.DAT.

#include "screenforms/form_storage.h"

#include <QString>
#include <QStringList>

#include <functional>

// The tokens of a list as it is read: every blank is dropped wherever it stands, two adjacent
// ";" give an empty token, a trailing ";" none.
QStringList PrintFormTokens(const QString& list);

// What the Word template designer tells the lists: whether one of its windows is open. Until
// the Word work installs it, none is. The installed Word version is the Word seam's
// (print_form_interpr.h); 0 when none is installed.
struct TPrintFormWordSteps {
    std::function<bool()> DesignerOpen;
};
TPrintFormWordSteps& PrintFormWordSteps();
int InstalledWordVersion();
bool WordDesignerOpen();

// A template made for Word `templateVersion` is too new for the installed Word only when a Word
// is installed (version above 0) and its version is lower; with no Word nothing is too new.
bool WordTemplateTooNew(int installedVersion, int templateVersion);

// The mark of a catalogue entry: none for a designer page layout, the Word mark, or the mark of
// a template too new for the installed Word.
enum TPrintFormMark : int { pfmNone = -1, pfmWord = 0, pfmTooNew = 1 };
TPrintFormMark PrintFormMark(const TWMan::TItem& item, int installedVersion);

// Every printed form of every printed-form file; an alias met again in a later file is skipped.
// Errors of reading are shown by the manager; the list keeps what was read.
void ReadPrintFormCatalogue(TWMan::TItemList& list);

// The name of CONFIG.DAT's part of the last choices.
inline constexpr char16_t kLastPrintFormPart[] = u"LAST_PF";

// The chosen alias of the list, or empty when nothing is to be printed. The key selects the
// mode and names the remembered choice: "+" first for the e-mail wording (removed), "*alias"
// to preselect that alias without memory, "LOOK_BAL" for the balance's forms, any other text
// the key of the remembered choice, blank for no memory. On return it names the table form of
// the chosen form when that form names one.
QString SelectPrintForm(const QString& list, QString& key);
