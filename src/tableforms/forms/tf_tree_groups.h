#pragma once
// What the tree window and the tree look-up know alike of a description's groups: the tree's
// fields over the table that holds the groups, the group fields of the form's table with
// their kinds, the tree query and the condition by which a node selects its records.

#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QTreeWidgetItem;
class QWidget;
class TDBTreeView;
class TField;
class TRestrictInfo;
class TTblField;
class TTfInfo;
class TTfTreeFilter;
class TTempCargo;
class TXTable;

// What the tree windows need of the local temporary copy their table works on; the copy fills
// it in when it binds itself to the window. Without a copy every member stays empty.
struct TTreeTempCopy {
    bool Present = false;
    // The copy keeps the rows of the selected branch only: the all-groups node loads all.
    bool CachesTree = false;
    // Loads the copy anew under the table's current filter or restriction.
    std::function<void()> Reload;
};

// Binds a tree window's link to a local copy that caches the tree's branches; a copy that
// does not leaves the link empty. The link finds the copy through its component each time, so
// a copy freed first is never reached.
void BindTreeTempCopy(TTreeTempCopy& link, TTempCargo& copy);

class TTreeGroups {
public:
    // The tree's fields by their aliases over `source` (the table, or the group table), each
    // field taking the first role it names, and the tree's field numbers; then the group
    // fields of `table`: the group field itself, or in a group table's mode the fields of
    // GroupTableCodeField with their kinds (a missing alias raises).
    void Resolve(const TTfInfo& info, TXTable& table, TXTable& source, TDBTreeView& tree);
    // SELECT of the tree's columns from `from` under `condition`, in the description's order.
    QString Query(const TTfInfo& info, const QString& from, const QString& condition) const;
    // The condition of a node other than the all-groups node, `code` standing for the node;
    // through the groups below unless strict. Their codes go into the filter when there is one.
    QString Condition(TDBTreeView& tree, QTreeWidgetItem* node, const QString& code, bool strict,
                      TTfTreeFilter* filter) const;
    // The key slot the group field takes in a restriction; -1 when all four are others'.
    int RestrictionSlot(const TRestrictInfo& restriction) const;
    // The node at `index` (0 the all-groups node) selected through the table's key restriction,
    // `code` standing for the node; false, with nothing changed, when no key slot is free.
    bool Restrict(TXTable& table, int index, const QString& code, const TTreeTempCopy& copy) const;
    // The table's filter by the tree as a record filter, made and registered on first use.
    TTfTreeFilter* TreeFilter(TXTable& table, TTfTreeFilter*& filter, int level, const QString& code,
                              const QString& kind) const;

    QString KeyName, GroupName, TextName, KindName, FlagName, PathName;
    const TTblField* KeyDesc = nullptr;
    QStringList Fields;
    QStringList Kinds;
    TField* GroupField = nullptr;
    bool NumericGroup = false;
    int GroupFieldSize = 0;
    int ServerKind = 0;

private:
    QString Comparison(const QString& code, bool byGroups) const;
    QString Literal(const QString& code) const;
    bool Fits(int fieldIndex, const QString& kind) const;
};

// The node the description's start group names among the top-level groups (n = 1 the
// by-groups node, n = k + 1 the k-th group or the last); -1 for a start group of 0.
int StartGroupIndex(TDBTreeView& tree, int startGroup);
// The tree of a tree window on `page`: DBTV1 with the windows' captions, separator and top
// code, no filter of its own and no drag until its window allows one, over the hidden status
// line DBStatusBar.
TDBTreeView* MakeGroupTree(QWidget* page, QLabel*& status);
// "По умолчанию": the selected group becomes the tree's default node (`key`), or the default
// is dropped, after the questions of "Элемент по умолчанию".
void AskDefaultNode(TDBTreeView& tree, QString& key);
// Both conditions: "(a) And (b)", or the one that is not blank.
QString BothConditions(const QString& a, const QString& b);
// The caption as the title of the full-load question: cut at " (", then while longer than 50
// characters at ": " and at " от ".
QString FullLoadTitle(QString caption);
