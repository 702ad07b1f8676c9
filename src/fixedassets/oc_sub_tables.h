#pragma once
// The choices of a group's subordinate tables (the tables of cfg_OCsubtable that the
// dictionary knows) and of its component groups (the top-level groups of OC_GRPCOMPS), each
// ticked when the group's place names it.

#include <QString>
#include <QStringList>

#include <vector>

struct TOCSubChoice {
    QString Text;  // what the list shows
    QString Key;   // the table alias, or the component group's code
    bool Checked = false;
};

// "ALIAS [title]" for each alias of cfg_OCsubtable (as the settings hold it) that the table
// dictionary knows; ticked when the place's ";" list names it. A blank first piece of either
// list gives nothing (choices) or no ticks (place).
std::vector<TOCSubChoice> LoadSubTableChoices(const QString& placeValue);

// The name of each component group whose SUBCOD is 0, keyed by its code; ticked when the
// place's ";" list holds that code. No group raises "Список групп комплектующих пуст.".
std::vector<TOCSubChoice> LoadComponentGroupChoices(const QString& placeValue);

// The keys of the ticked choices in list order, joined by ";".
QString JoinTickedChoices(const std::vector<TOCSubChoice>& choices);
