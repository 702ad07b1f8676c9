#pragma once
// The department book OTDEL keeps consistent periods of validity: a row is checked against
// its superior, its subordinates and the departments with the same official number, and a
// changed or deleted department against the rows of the tables that name it.

#include <QString>

#include <vector>

class TXTable;

// One table whose rows name departments: the aliases of its department fields, of its
// period's dates, the words its messages use and what the protocol shows of a row.
class TOtdChild {
public:
    TOtdChild(QString tableAlias, QString placeText, quint8 kind, QString otdelAliases, QString startAlias,
              QString endAlias, QString startWord, QString periodCaption, QString showAliases, QString docTableAlias,
              quint8 orderDates);
    ~TOtdChild();

    QString TableAlias;
    QString OtdelAliases;   // ";" between the aliases
    QString StartAlias;     // blank: the rows have no period
    QString EndAlias;
    QString StartWord;      // after "введите дату "
    QString PeriodCaption;  // the row's period in messages
    QString ShowAliases;    // ";" between the aliases
    QString PlaceText;      // ends the protocol's headings
    QString DocTableAlias;  // the document table of the rows; blank for other tables
    // 0: any mention forbids a deletion; 1: mentions are listed and the user confirms; 2: not
    // examined by CheckOtdelReferences.
    quint8 Kind = 0;
    // 1: the row's dates are optional, only those given are compared; 0: a null start has no
    // beginning and a null end no end.
    quint8 OrderDates = 0;
};

// The eight tables, in their order (the resource OTDEL_CHILDS.TSV, read by InitOtdelUnit);
// empty before it and after DoneOtdelUnit.
const std::vector<TOtdChild>& OtdelChildTables();
// The entries of a tab-separated text with a heading line; a line with too few cells or a
// kind or flag that is no number raises with its number.
std::vector<TOtdChild> ParseOtdelChildTables(const QString& text);

// Start-up: the entries, the department agent and the two selection settings, and the
// department steps of the reference books. Exit: the same in the reverse order.
void InitOtdelUnit();
void DoneOtdelUnit();

// The check of the OTDEL row being edited (its fields hold the new values): 0 accepted; 1 its
// own period is inverted or leaves its superior's; 2 a subordinate's period leaves its own;
// 3 another department valid at the same time has the same official number. For 1 to 3
// `message` receives the reason. With `numberOnly` only the official number is checked.
int CheckOtdelRecord(TXTable& table, QString& message, bool numberOnly);

// The rows of other tables that name the department of the current row: mode 0 checks them
// against the row's new period, mode 1 prepares its deletion. The findings are shown in a
// protocol. 0 go on; 1 refused (by the user, or a deletion that is not allowed); -1 an error,
// already shown.
int CheckOtdelReferences(TXTable& table, int mode);
