#pragma once
// Column groups: the columns of a form filled from one reference book in one go share a group
// number with their link source and form. The groups exist only as the link settings of the
// form's looked-up columns and of its table's fields; "Выбор группы колонок" lists them and sets
// the current column's group (and, when needed, its link source and form) from the one chosen.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TTblInfo;
class TTfEditLinks;
class TTfInfo;

// A column or a table field with its link settings.
struct TColGroupCandidate {
    int Source = 0;  // 0 table form, 1 document register, 2 query form
    int Type = 0;    // the link type
    QString Form;
    int Group = 0;
    QString FieldName;
};
// One group: its key (number, "TF" or "QF", form), the form's title and the candidate that
// represents it.
struct TColGroupEntry {
    QString Key;
    QString Form;  // as the key has it
    QString Title;
    TColGroupCandidate Candidate;
};
struct TColGroups {
    std::vector<TColGroupEntry> Entries;
    int Largest = 0;  // the largest group number seen
};
// The groups of the form: its looked-up columns (last to first) and its table's fields (by the
// form's column of the field when that is linked), registers and group 0 left out, the
// representative by link-type rank with type 4 below every other, sorted by key as upper-cased
// text. `titleOf` gives a form's title by source and name ("???" when unknown).
TColGroups CollectColumnGroups(const TTfInfo& form, const TTblInfo& table,
                               const std::function<QString(int source, const QString& form)>& titleOf);
// The chooser's lines: "0\t[нет группы]", one per group, largest + 1 and "\t[новая группа]".
QStringList ColumnGroupLines(const TColGroups& groups);

// btnGroup of the link sub-page: the chooser and the choice taken into the sub-page.
void ChooseColumnGroup(TTfEditLinks& links);
