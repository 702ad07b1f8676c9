#pragma once
// The account mnemonics: the dialog in which a placeholder of a typical-operation line is
// chosen, and the numbering of new rows of the mnemonics table MNEMCHET.

#include <QString>
#include <QStringList>

class TDataSet;
class TField;

class TMnemoChet {
public:
    // Lets the user choose a placeholder for the debit or credit field of a line and writes
    // it into the field; cancelling changes nothing.
    void ChooseMnemonic(TField& field);
    // The number of a new row of the group its window is restricted to.
    void DoNewRecord(TDataSet& table);
    // A new row whose number another user has taken since it was given gets the next one.
    void DoBeforePost(TDataSet& table);
};

TMnemoChet& MnemoChet();

// The three lines of the dialog, in the order of the placeholder kinds.
QStringList MnemonicLines();
