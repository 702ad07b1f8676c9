#pragma once
// The field actions of the asset card, act and operation forms, exported by their exact names
// for the stored forms and MASOB.DAT that name them: next and previous card, the group's
// subordinate tables and component groups, the card's statements and operations, the
// conservation box and the operation's lists, printing, the basis document and help.

#include <QString>
#include <QStringList>

#include <functional>

class TMasOb;
class TMesto;
class TWaitBox;
struct TOCCardFormState;

// The names of the module's eighteen exports.
const QStringList& OCFieldActionNames();

// The windows the actions open, installed by the module's forms: the check-list of a group's
// subordinate tables (tag 0) or component groups (tag 1) over the place it edits.
struct TOCFieldActionWindows {
    std::function<void(TMesto& place, int tag)> ShowSubTables;
};
TOCFieldActionWindows& OCFieldActionWindows();

// Installs the card form's steps that read and set the movement edit state's marks.
void InstallOCFieldActionSteps();

// The basis-chosen flag: set after a basis-document look-up opened with plain F7 chose a
// document; the basis number's validation acts on it and clears it.
bool OCBasisChosen();
void SetOCBasisChosen(bool chosen);

// The steps behind the actions.
// True when the register row's card can be shown: the register rows are the card's own data
// set, or the row names a stored card, which the working table then holds.
bool LocateRegisterCard(const TOCCardFormState& state);
// The act of the identifier must be free or bound to the array's card, and of its group.
// Raises the two refusals; an identifier that is not a number raises the missing-identifier
// message. The identifier is bound.
void CheckActAgainstCard(const QString& actId, TMasOb& array);
// The first row of the named query with the parameter values, each column into the place
// "_FIELDS@" + its name (a missing place is skipped), the wait message changed first.
void LoadQueryRowIntoPlaces(const QString& waitText, const QString& alias, const QStringList& values, TMasOb& target,
                            TWaitBox& wait);
// The act's data into the operation's places (and with `fillCard` into the open card's).
void TransferActData(const QString& operType, TMasOb& array, bool fillCard);
