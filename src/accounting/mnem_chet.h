#pragma once
// The account mnemonics: the dialog in which a placeholder of a typical-operation line is
// chosen, and the numbering of new rows of the mnemonics table MNEMCHET.

#include <QString>
#include <QStringList>

#include <vector>

class TDataSet;
class TField;
class TTfCom;
enum class TUniqueKeyState;

class TMnemoChet {
public:
    // Lets the user choose a placeholder for the debit or credit field of a line and writes
    // it into the field; cancelling changes nothing.
    void ChooseMnemonic(TField& field);
    // The number of a new row of the group its window is restricted to.
    void DoNewRecord(TDataSet& table);
    // A new row whose number another user has taken since it was given gets the next one.
    void DoBeforePost(TDataSet& table);
    // A new row the database refused because its number was stored meanwhile (the unique key
    // of the group and number) gets the next free one and is written again (`retry` true); any
    // other refusal passes. At most a few times a post.
    void DoPostError(TDataSet& table, bool& retry);

private:
    int retries_ = 0;
};

TMnemoChet& MnemoChet();

// The three lines of the dialog, in the order of the placeholder kinds.
QStringList MnemonicLines();

// One number that a mnemonic group of MNEMCHET holds more than once.
struct TMnemRepeat {
    QString Key;
    qint64 Number = 0;
    int Count = 0;
};
// Gives MNEMCHET its unique index on (MNEMKEY, MNEMNO) once a run, so that two users adding a
// mnemonic to one group at once cannot store one number twice: nothing when the index is
// there already; a table holding repeats keeps every row, gets no index and its repeats are
// told once (and returned). Errors of the database pass.
TUniqueKeyState EnsureMnemUniqueIndex(std::vector<TMnemRepeat>* repeats = nullptr);
// Forgets what the last call found.
void ResetMnemIndexState();
// The repeats as the warning tells them: the head, then "key number (n)" a line each.
QString MnemRepeatsText(const std::vector<TMnemRepeat>& repeats);
// The mnemonics window opens: the unique index is seen to, an error shown, the window kept.
void MnemFormInit(TTfCom& com);
