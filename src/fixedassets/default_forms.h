#pragma once
// The default installation's screen forms and common places, kept in data/default/ as
// readable text: MASOB.TXT (base places, groups and places of MASOB.DAT) and one text per
// screen form under forms/ (form rectangle, caption, table alias, the table type of its
// places when the table has none, then the pages and the
// controls with their class, name, rectangle, container and properties by name). The
// builder turns each text into the form's property stream and checks it against the table
// it is made for before anything is stored.

#include "fixedassets/default_installation.h"
#include "screenforms/fw_stream.h"

#include <QString>
#include <QStringList>

#include <vector>

class TMasOb;

// One screen form as its text describes it.
struct TFormText {
    QString Alias;
    QString Caption;
    QString TableAlias;
    TFWForm Form;
    // The table type whose places of the register the form takes besides its table's own
    // (the "places" line): the form of a table that has no type of its own.
    QString PlaceType;
    bool operator==(const TFormText& other) const = default;
};

// Reads a form text. An unknown keyword, class or property, a value that does not fit, a
// duplicate object name, a page or container that is not there, a control outside its
// container or a form larger than the screen of 1024 x 768 raise EDefaultInstallation with
// the file, the line and the reason.
TFormText ParseFormText(const QString& text, const QString& fileName);
// The text of a form in the layout ParseFormText reads; reading it gives the same form.
QString FormTextOf(const TFormText& form);

// Every place a control of the form names (the part before ";" or "[").
struct TFormPlaceRef {
    QString Control;
    QString Place;
};
std::vector<TFormPlaceRef> FormPlaces(const TFWForm& form);
// The array the interpreter builds for the form's table (the standard register's data
// places for a form without a table).
void BuildFormPlaces(const TFormText& form, TMasOb& places);
// Raises EDefaultInstallation naming the file and the first control whose place the array
// lacks.
void CheckFormPlaces(const TFormText& form, TMasOb& places, const QString& fileName);

// The form texts of the content folder, in file-name order: the file name and its text.
struct TFormFile {
    QString FileName;
    QString Text;
};
std::vector<TFormFile> DefaultFormFiles(const QString& contentDir);

// The actions MASOB.TXT names, each with the place or base that names it.
QStringList DefaultPlaceActions(const QString& contentDir);

// Writes the store of common places (MASOB.DAT) anew from MASOB.TXT of the content folder.
void WriteDefaultPlaces(const QString& storeFile, const QString& contentDir);
// An earlier installation's places store gets the bases, groups and places of the content it
// lacks by name; its own stay as they are. A missing store is left missing. Gives how many
// were added.
int AddMissingDefaultPlaces(const QString& storeFile, const QString& contentDir);

// Writes MASOB.DAT and FORMS.DAT into the installation folder from the content folder. The
// table dictionary must hold the installation's descriptions. Every form is read and checked
// before the first is stored, so a bad text leaves no FORMS.DAT behind.
void InstallDefaultForms(const QString& folder, const QString& contentDir);

// One printed form of the printed-form store as its text under prints/ describes it: the
// alias of the form that TMPLS.TXT stores, and its controls with rectangles in millimetres.
// Lines: "form ALIAS"; "text NAME left top right bottom [options] TEXT" (a text field whose
// rich text carries «label:formula:options» items); "grid NAME left top right bottom SOURCE";
// "cell GRID SECTION NAME left top right bottom [options] TEXT" (a field of the grid's
// section Header, Details or Itogi, its rectangle from the grid's top left corner). Options:
// bold, italic, center, right, border, grow (the field takes the height of its text),
// size=POINTS.
struct TPrintFormText {
    QString Alias;
    TFWForm Form;
};
// Reads a printed-form text; a bad line raises EDefaultInstallation with the file, the line
// and the reason.
TPrintFormText ParsePrintFormText(const QString& text, const QString& fileName);
// The printed-form texts of the content folder (prints/*.PRT), in file-name order.
std::vector<TFormFile> DefaultPrintFormFiles(const QString& contentDir);
// Stores the controls of every printed-form text into its form of TMPLS.DAT in the
// installation folder; a form that TMPLS.DAT lacks raises EDefaultInstallation.
void InstallDefaultPrintForms(const QString& folder, const QString& contentDir);
