#pragma once
// Finding a document in its register by type and number, partner or identifier, and choosing
// one among the documents of a register. The found row is loaded into the caller's array of
// common places.

#include <QString>

class TDataSet;
class TMasOb;

// Flags of FindDocInRee and ChooseDocInRee.
enum TFindDocFlags : int {
    fdCurrentRow = 1,   // a given dataset's current row is the document
    fdWarnOnly = 2,     // a document not found is only reported
    fdSilent = 4,       // no messages, questions or lists; no completion by locating
    fdNoSums = 8,       // the document sums are not completed after loading
    fdNoPlaces = 16,    // the row is not loaded into the places
    fdNoRegister = 32,  // a type without register is accepted
};

bool FindDocInRee(qint32& type, QString& number, int flags, TMasOb* array, TDataSet* dataSet, QString& reeAlias,
                  qint32 partner, qint32* id);
bool LookupDocInRee(qint32& type, QString& number, int flags, qint32 partner, TMasOb* array, qint32* id);
// Loads the current row of the dataset into the array (or only reads its number and id).
bool FillFromDocRow(TDataSet& dataSet, TMasOb* array, QString& number, int flags, qint32* id);
QString RTrimText(const QString& text);
// `reeOrRole`: a role ("", "+", "-", "*") or, when longer, the register's table-form alias.
bool ChooseDocInRee(qint32 type, QString& number, const QString& reeOrRole, qint32 partner, TMasOb* array, int flags,
                    qint32* id);

// Installs the numbering and the look-ups of documents into the document services.
void InstallDocNumbering();
