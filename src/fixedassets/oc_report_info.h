#pragma once
// TReportInfo: what a report template offers for grouping, joined with the named query that
// gives the template's rows: which groupings take part, in which order, and the query field
// each of them sorts the rows by. A report window fills one from the template, the user ticks
// and orders the groupings, and the report's query-init handler applies it to the engine's
// template (ApplyReportGroups), which yields the ORDER BY of the query.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TQueryInfo;
class TXRInfo;
class TXReport;

// One grouping of the template as the report window needs it.
class TGroupInfo {
public:
    bool Active = true;   // the grouping takes part in the report
    QString Name;         // shown in the grouping list
    QString ID;           // finds the grouping again in the template
    QString Expression;   // the template's defining expression; source of SortField
    int Index = 0;        // position in the template's group collection, from 0
    bool Fixed = false;   // the template forbids switching it off
    QString SortField;    // the query field the rows are ordered by; empty when none
};

// A sort entry; the descriptions keep the list, nothing adds to it.
class TSortInfo {
public:
    std::uint8_t Flag = 0;
    QString Text1;
    QString Text2;
};

class TReportInfo {
public:
    // One entry of Groups: its text (the grouping's name) and its grouping, owned.
    struct TEntry {
        QString Text;
        std::unique_ptr<TGroupInfo> Info;
    };

    TReportInfo() = default;
    TReportInfo(const TReportInfo&) = delete;
    TReportInfo& operator=(const TReportInfo&) = delete;

    // Fills the description from the template (its alias, its groups in collection order,
    // all active) and the template's query (its full name and text); the groups' sort fields
    // are resolved against the query's fields. Whatever the description held goes first.
    void Assign(const TXRInfo& report, const TQueryInfo& query);
    // The same on a description already in use.
    void Reassign(const TXRInfo& report, const TQueryInfo& query);
    // Every grouping and sort entry released.
    void Clear();
    // The sort field of every active grouping: its expression after the first point, when the
    // query describes a field of that name (letter case and outer blanks ignored).
    void ResolveSortFields();
    bool IsQueryField(const QString& name) const;
    // Exchanges the entries i and j; nothing when either lies outside.
    void Exchange(int i, int j);

    QString Name;       // alias of the template
    QString QueryName;  // group, a point and name of the template's query
    QString SQL;        // the query's text, macros unsubstituted
    std::vector<TEntry> Groups;
    std::vector<TSortInfo> Sorts;
    // The query store's description; not owned, it outlives the description.
    const TQueryInfo* Query = nullptr;
};

// Applies the description to the template the engine forms: its groups become the active
// groupings in the description's order, each a copy of the template's group of the same ID
// (letter case ignored; an ID the template lacks adds nothing). Returns the order text:
// "ORDER BY " and the sort fields of those groupings joined by ",", empty when none has one.
QString ApplyReportGroups(TXRInfo& report, const TReportInfo& info);

// The enterprise's name, the COMPANY parameter of the module's templates.
QString OCCompanyName();

// The template of the alias read into a new engine owned by the application; a template the
// store lacks is refused with "Нет шаблона отчета " and the alias.
std::unique_ptr<TXReport> NewOCReport(const QString& alias);

