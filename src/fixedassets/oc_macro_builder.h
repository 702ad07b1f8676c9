#pragma once
// TOCMacroBuilder: the one place where the fixed-asset reports join their fixed SQL texts
// (" AND ", " 1=1 ", the blanks, " AMORT ", the amortisation filters, "ORDER BY ") to the
// condition functions' typed values. What it hands out is a macro value the query library
// takes unchecked, so nothing a user typed ever passes through here as text: conditions come
// as TSqlCondition, names of working tables and sort fields are checked as identifiers.

#include "queries/query_com.h"

#include <QString>

#include <vector>

class TMValue;
class TMDate;

class TReportInfo;
class TXRInfo;

class TOCMacroBuilder {
public:
    // The empty condition (no selection).
    static TSqlCondition None();
    // The turnover statement's amortisation filter of the `rgFilterOC` item: 2 charged and not
    // fully worn, 3 fully worn, any other item none.
    static TSqlCondition AmortFilter(int item);
    // The unified forms' purpose of the `cbProizv` item: 1 "( N_PROIZV=1 )", 0 "( N_PROIZV=0 OR
    // N_PROIZV IS NULL)", any other item none.
    static TSqlCondition PurposeCondition(int item);
    // The unified forms' objects in use: "NOM.DPRIH IS NOT NULL ".
    static TSqlCondition InUseCondition();
    // " AND " + condition, a single blank when the condition is blank.
    static TMacroValue AndCondition(const TSqlCondition& condition);
    // "AND " + condition, a single blank when the condition is blank.
    static TMacroValue AndConditionTight(const TSqlCondition& condition);
    // " AND " + condition, or " AND " + " 1=1 " when the condition is blank.
    static TMacroValue AndOrTrue(const TSqlCondition& condition);
    // A period "yyyymm" in apostrophes; any other text is refused.
    static TMacroValue QuotedPeriod(const QString& period);
    // The date as the servers' month-name literal ("1-DEC-2026") in apostrophes; a null date
    // is refused.
    static TMacroValue QuotedDate(const TMDate& date);
    // " 1=1 " when the working table is named, two blanks when it is not.
    static TMacroValue StartCondition(bool withWorkTable);
    // " 1=1 " followed by " AND " + each condition that is not blank.
    static TMacroValue AllConditions(std::initializer_list<TSqlCondition> conditions);
    // The consolidated statement's mark of a selection: "'ВЫБ'" when one was made, else "'ВСЕ'".
    static TMacroValue SelectionMark(bool chosen);
    // What an empty row key compares as in the consolidated statement's updates: 999999 for a
    // group key, 'z___' (with its apostrophes) for a department or person key.
    static TMacroValue EmptyKeyPlaceholder(bool textKey);
    // The working table under the alias AMORT: name + " AMORT "; a name that is not an
    // identifier is refused.
    static TMacroValue WorkTableAmort(const QString& physicalName);
    // A bare working-table name; refused when it is not an identifier.
    static TMacroValue WorkTableName(const QString& physicalName);
    // Applies the ticked groupings of the description to the template (ApplyReportGroups) and
    // gives its order text: "ORDER BY " and the sort fields, empty when none. Every sort field
    // must be an identifier and a field of the description's query, else it is refused.
    static TMacroValue OrderBy(TXRInfo& report, const TReportInfo& info);
    // Raises when the text is not an identifier (OWNER.NAME allowed).
    static void CheckIdentifier(const QString& name);

    // One comparison of a report parameter: field, the operator ("=", ">=" or "<="), and the
    // value written as the server kind's literal of its type: an integer as its digits, a
    // text in apostrophes with inner ones doubled, a date as the kind's date literal. Any
    // other type, a blank value, an operator or field name outside these is refused.
    static TSqlCondition Comparison(const QString& field, const QString& op, const TMValue& value, int serverKind);
    // field IS NULL, followed by a blank.
    static TSqlCondition IsNull(const QString& field);
    // " AND " + each term, in order; empty for no terms.
    static TSqlCondition AndTerms(const std::vector<TSqlCondition>& terms);
    // "1 = 1" followed by the terms' text: the whole condition of a query that takes it alone.
    static TSqlCondition AllRows(const TSqlCondition& andTerms);

private:
    // A condition's text kept by a context record; only the records' Bind writes those texts,
    // and only from typed values.
    friend class TInwOborReport;
    friend class TOCReport;
    static TSqlCondition Kept(const QString& conditionText);
};

// "Недопустимое имя в запросе отчета: " and the name.
QString OCMacroNameRefusedText();
