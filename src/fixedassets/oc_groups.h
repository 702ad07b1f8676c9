#pragma once
// The asset groups kept in memory: for every group of OC_GROUP its card table, component
// groups and cipher code, looked up by the group code on every card opening; and the checks
// of the group register's own edits.

#include <QString>
#include <QStringList>

class TDataSet;
class TField;
class TStringList;
class TTblInfo;

// The three values of one group row that cards need.
class TGroupFormInfo {
public:
    // Fields the row lacks leave their texts empty; a read that fails leaves all three empty.
    // With the table's description the logical names are mapped to its columns.
    explicit TGroupFormInfo(TDataSet& row, const TTblInfo* description = nullptr);
    virtual ~TGroupFormInfo() = default;

    QString TempTableForm;
    QString ComplectGroup;
    QString Kod;
};

// Keyed by the group code as text, sorted as text without letter case ("10" before "2"); each
// line's object is its owned TGroupFormInfo. Null until the first load.
extern TStringList* OCAssetGroupList;

// (Re)reads every group. A failure is shown ("Неудалось загрузить список групп.\n" and the
// error's text); what was read stays in use, sorted.
void LoadOCGroupList();
// Destroys the entries, and with `freeList` the list itself.
void FreeOCGroupList(bool freeList);
// Selector 0 the card table, 1 the component groups, 2 the cipher code; empty for no list, a
// negative code, an unknown group or another selector.
QString GetOCGroupInfo(int code, int selector);
// Whether the group's card table, or the alias of the register the card form came from when
// the group names none or is unknown, is `alias`.
bool IsOCGroupCardTable(int code, const QString& alias, const QString& registerAlias);

// A ";" list of names: split at every ";" without trimming; a blank first piece makes it empty.
QStringList SplitOCList(const QString& text);
// Whether the list holds the name, without regard to letter case.
bool OCListContains(const QStringList& list, const QString& name);

// The F7 look-up of TEMPTABLE_FORM: the described tables of cfg_OCaddtable in the table
// dictionary's order; true with the chosen alias in `alias`, false leaving it as it was.
bool ChooseAdditionalTable(QString& alias);

// The group register's check of a field being validated: raises Exception with the refusal
// text. PRIZNAK: clearing it is refused while a child group is in the register, setting it
// while the parent group is not; TEMPTABLE_FORM must be one of cfg_OCaddtable (blank becomes
// NULL). `lookupWindow`: the register serves as a look-up, and nothing is checked.
void CheckOCGroupField(TField& field, bool lookupWindow = false);
