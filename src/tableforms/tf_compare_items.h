#pragma once
// The writer of one table-form comparison: the labels from the designer's captions, the line
// and value forms, and the sections; the collections (columns, sort orders, conditions,
// totals, buttons) are paired by key in tf_compare_items.cpp.

#include "common/compare_protocol.h"
#include "tables/tbl_edit_captions.h"

#include <QString>

class TTfInfo;
class TTfColumn;
class TCondItem;
class TTfToolItem;

class TTfComparer {
public:
    TTfComparer(const TTblEditCaptions& captions, TCompareProtocol& protocol) : c_(captions), p_(protocol) {}

    void Run(const TTfInfo& left, const TTfInfo& right, const QString& leftFile, const QString& rightFile);

    // The designer's caption of a control ("Tf." + name in the captions file).
    QString C(const QString& name) const;
    QString C(const QString& name, int source) const;
    QString L(const QString& name) const { return FormatCompareLabel(C(name)); }

    // The collections' sections.
    void Columns(const TTfInfo& left, const TTfInfo& right);
    void Orders(const TTfInfo& left, const TTfInfo& right);
    void Conds(const TTfInfo& left, const TTfInfo& right);
    void Totals(const TTfInfo& left, const TTfInfo& right);
    void Buttons(const TTfInfo& left, const TTfInfo& right);

private:
    // Line forms: trimmed texts as stored; trimmed or exact texts by CompareValueText.
    void Trimmed(const QString& label, const QString& l, const QString& r) { p_.CompareTexts(label, l, r); }
    void TrimmedValue(const QString& label, const QString& l, const QString& r);
    void ExactValue(const QString& label, const QString& l, const QString& r);
    void ExactStored(const QString& label, const QString& l, const QString& r);
    void TrimmedBlock(const QString& label, const QString& l, const QString& r);
    // The position line of a pair under the rule with u (negative: the check is off).
    void Position(int k, int a, int u);

    void General(const TTfInfo& l, const TTfInfo& r);
    void Tree(const TTfInfo& l, const TTfInfo& r);
    void Events(const TTfInfo& l, const TTfInfo& r);

    QString ColumnKindText(const TTfColumn& c) const;
    void ColumnPair(const TTfColumn& l, const TTfColumn& r);
    void ColumnLink(const TTfColumn& l, const TTfColumn& r);
    void CondPair(const TCondItem& l, const TCondItem& r);
    void ButtonPair(const TTfToolItem& l, const TTfToolItem& r);

    const TTblEditCaptions& c_;
    TCompareProtocol& p_;
};
