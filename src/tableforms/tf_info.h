#pragma once
// TTfInfo: one table-form description: how a table of the dictionary is shown and edited
// (title, table, key restriction, columns, conditions, totals, sort orders, toolbar, group
// tree, event procedures). Stored as one part per table-form alias in TFMAN.DAT.

#include "tableforms/tf_columns.h"
#include "tableforms/tf_toolbar.h"
#include "tables/cond_group.h"
#include "tables/restrict_info.h"
#include "tables/totals.h"
#include "tables/xorders.h"

#include <QString>

#include <array>
#include <functional>

class TConfigBase;
class TTblItem;
class TTfItem;

struct TCalendarInfo {
    QString DateField;
    quint8 CalendarMode = 0;  // set by the window when it closes, never stored
};

inline constexpr int kTfEventCount = 9;

// The nine event names in the order of EventProcs, each followed by a line break.
extern const QString TfEventNames;

// The toolbar of a table type (its TFTOOLBAR), given by the table-type manager when it is
// built into the program: false, and the toolbar left empty, for a type it does not have.
using TTypeToolBarSource = std::function<bool(const QString& tableType, TTfToolBar& toolBar)>;
void RegisterTypeToolBarSource(TTypeToolBarSource source);

class TTfInfo {
public:
    TTfInfo() = default;
    TTfInfo(const TTfInfo&) = delete;
    TTfInfo& operator=(const TTfInfo&) = delete;

    // Every stored member but the key restriction back to its default, the collections
    // emptied; the alias, the list entry and the window layout stay.
    void Clear();
    void Assign(const TTfInfo& source);
    // The description `alias` below `parent`; false, with only TfAlias changed, when there is
    // no such part or it has no PROPERTY. With `withTable` the table dictionary gives the
    // database for the sort orders, and with both flags the table type's buttons are merged.
    bool Load(TConfigBase& store, int parent, bool withTable, bool mergeTypeToolBar, const QString& alias);
    // All or nothing: the description is written whole under a spare name and swapped in, so
    // a failure leaves the stored one as it was. What the program does not know of the
    // stored part (items, collections and parts) is carried into the new one.
    void Save(TConfigBase& store, int parent, bool withTable);
    // The column showing the table's field `name`, or the calculated, looked-up or dictionary
    // column whose field the table names `name`; exact comparison.
    TTfColumn* FindColumn(const QString& name) const;
    // Brings the buttons of the table's type into the toolbar: taken ones follow the type,
    // new ones are appended, ones the type lost go (or become the form's own when changed).
    // Nothing happens while no table-type manager gives toolbars.
    void MergeTypeToolBar(const TTblItem& table);

    bool IsNew = true;
    TTfItem* Item = nullptr;  // not owned
    quint8 WindowState = 0;
    qint32 MdiLeft = -1, MdiTop = -1, MdiWidth = -1, MdiHeight = -1;
    qint32 ModalLeft = -1, ModalTop = -1, ModalWidth = -1, ModalHeight = -1;
    qint32 LookupLeft = -1, LookupTop = -1, LookupWidth = -1, LookupHeight = -1;
    qint32 TreePanelWidth = -1;
    QString TreeNodeKey;
    QString TfAlias;
    QString Title;
    QString TblAlias;
    bool CanLookup = false;
    qint32 FixedCols = 0;
    TRestrictInfo Restrict;
    QString ScrForm;
    QString PrtForms;
    QString HelpID;
    QString RepTemplates;
    bool TotalsByLoop = false;
    TTfColumns Columns;
    TCondGroup Conds;
    TTotals Totals;
    TOrders Orders;
    TTfToolBar ToolBar;
    quint8 TreeMode = 0;
    QString CodeField;
    QString GroupField;
    QString GroupNameField;
    QString AllGroupsTitle;
    QString ByGroupsTitle;
    qint32 StartGroup = 0;
    bool GroupByRestrict = false;
    bool TreeFilter = false;
    QString TopGroupCode;
    QString ExtCondition;
    QString GroupFlagField;
    QString FullPathField;
    QString MsgFirstPart;
    QString MsgSecondPart;
    bool UpdatePathsOnClose = false;
    QString GroupTable;
    QString GroupTableCodeField;
    QString GroupKindField;
    quint8 GroupFilterFlags = 0;
    bool GroupsEditable = false;
    bool GroupsMovable = true;
    std::array<QString, kTfEventCount> EventProcs;
    std::array<qint32, kTfEventCount> EventTags{};
    QString VerBeg;
    QString VerEnd;
    QString Opis;
    QString Author;
    QString ChangeTime;
    bool Flag105 = true;
    bool Flag106 = false;
    TCalendarInfo Calendar;
    bool Flag111 = true;

private:
    void WriteWhole(TConfigBase& store, int parent, const QString& partName, int oldPart, const QString& database);
};
