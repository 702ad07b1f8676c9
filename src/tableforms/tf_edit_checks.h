#pragma once
// What the table-form designer decides without its window: the display texts of chosen
// objects, the checks before a description is saved or a page is left (each naming the page
// and the control to show), the storing of the key restriction from its four rows, and the
// services of later subsystems that its general page opens.

#include <QString>

#include <functional>
#include <optional>

class QObject;
class TRestrictInfo;
class TTblInfo;
class TTblItem;
class TTfInfo;
class TTfItem;
class TTfMan;

// The alias of an "alias - [title]" text: the text before " - [", found by its first "[";
// empty when the text has no such suffix.
QString AliasOfDisplayText(const QString& text);
// "alias - [title]".
QString DisplayTextOf(const QString& alias, const QString& title);

// A failed check: its message, how it is shown, the page made active and the control
// focused (no page: the page and the focus stay).
struct TTfEditFault {
    enum TBox { Error, Info };
    QString Message;
    TBox Box = Error;
    int Page = -1;
    QString Control;
};
using TTfEditResult = std::optional<TTfEditFault>;

// A blank trimmed alias.
TTfEditResult CheckTfAliasGiven(const QString& alias);
// A calendar date field that is not blank must be a date field of the form's table.
TTfEditResult CheckCalendarField(const TTblInfo& table, const QString& dateField);
// No other entry of the manager's list holds the trimmed alias (without regard to case).
TTfEditResult CheckTfAlias(TTfMan& man, const TTfItem* edited, const QString& alias);
// The table of the form is chosen.
TTfEditResult CheckTable(const QString& tableText);

// The edits of the group-tree page, by their control names; the checks trim them in place.
struct TTfTreeTexts {
    int TreeMode = 0;
    QString CodeFieldAliasSelf, GroupCodeFieldAliasSelf, NameFieldAliasSelf, GroupIdentFieldAlias,
        FullPathFieldAlias;
    QString GroupCodeFieldAliasSpec, edKindAlias, GroupTableAlias, NameFieldAliasSpec, CodeFieldAliasSpec,
        GroupRefAlias;
    // The texts the page shows for a description, and back.
    static TTfTreeTexts Of(const TTfInfo& info);
    void StoreInto(TTfInfo& info) const;
};
// The tree fields against the form's table and, in mode 2, the group table that the table
// manager describes; nothing is checked in read-only mode or without a tree.
TTfEditResult CheckTreePage(TTfTreeTexts& texts, const TTblInfo& table, bool readOnly);

// The four key rows as the page holds them: the field chosen in each row (empty: none) and
// the value typed beside it.
struct TTfKeyRows {
    QString Fields[4];
    QString Values[4];
    bool HideKeyColumns = false;
    bool CheckPrefix = false;
};
// The restriction takes the leading chosen rows; with the prefix check only the first.
void StoreKeyRestriction(const TTfKeyRows& rows, TRestrictInfo& restrict);

// The author and time of a store: the network user ("?" when unknown) and now.
void StampAuthor(TTfInfo& info);

// The editors of later subsystems that the designer's general page opens; each answers
// whether the user changed what it was given. A button whose service is not installed is
// disabled.
struct TTfEditServices {
    // The stored screen form of the table (the alias in and out).
    std::function<bool(QString& alias, const TTblInfo* table)> ChooseScrForm;
    // The list of printed forms of the description.
    std::function<bool(QString& list, const TTfInfo& info)> ChoosePrintForms;
    // The report templates of the form, ";"-separated.
    std::function<bool(QString& list, const QString& tableAlias, const QString& tfAlias, QObject* owner)>
        ChooseReports;
    // The description editor of the table.
    std::function<bool(QObject* owner, TTblItem& table)> EditTblInfo;
};
TTfEditServices& TfEditServices();
