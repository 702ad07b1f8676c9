#pragma once
// The writer of one table-form comparison: the labels from the designer's captions, the line
// and value forms, and the sections; the collections (columns, sort orders, conditions,
// totals, buttons) are paired by key in tf_compare_items.cpp.

#include "common/compare_protocol.h"
#include "tables/tbl_edit_captions.h"

#include <QHash>
#include <QString>

#include <type_traits>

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
    // FormatCompareLabel of the caption, made once per comparison.
    const QString& Label(const QString& name) const;
    // The same, looked up only when a line is written with it.
    struct TLabelRef {
        const TTfComparer* comparer;
        QString name;
        operator QString() const { return comparer->Label(name); }
    };
    TLabelRef L(const QString& name) const { return {this, name}; }

    // The collections' sections.
    void Columns(const TTfInfo& left, const TTfInfo& right);
    void Orders(const TTfInfo& left, const TTfInfo& right);
    void Conds(const TTfInfo& left, const TTfInfo& right);
    void Totals(const TTfInfo& left, const TTfInfo& right);
    void Buttons(const TTfInfo& left, const TTfInfo& right);

private:
    // Line forms: trimmed texts as stored; trimmed or exact texts by CompareValueText; a label
    // is a text or a function making it, called only when the values differ.
    template <class Label>
    static QString Make(const Label& label)
    {
        if constexpr (std::is_invocable_v<const Label&>)
            return label();
        else
            return QString(label);
    }
    template <class Label>
    void Trimmed(const Label& label, const QString& l, const QString& r)
    {
        if (CompareTextsDiffer(l, r)) p_.AddDifference(Make(label), l, r);
    }
    template <class Label>
    void TrimmedValue(const Label& label, const QString& l, const QString& r)
    {
        if (CompareTextsDiffer(l, r)) p_.AddDifference(Make(label), CompareValueText(l), CompareValueText(r));
    }
    template <class Label>
    void ExactValue(const Label& label, const QString& l, const QString& r)
    {
        if (l != r) p_.AddDifference(Make(label), CompareValueText(l), CompareValueText(r));
    }
    template <class Label>
    void ExactStored(const Label& label, const QString& l, const QString& r)
    {
        if (l != r) p_.AddDifference(Make(label), l, r);
    }
    template <class Label>
    void TrimmedBlock(const Label& label, const QString& l, const QString& r)
    {
        if (CompareTextsDiffer(l, r)) p_.AddBlock(Make(label), CompareValueText(l), CompareValueText(r));
    }
    template <class Label>
    void Flags(const Label& label, bool l, bool r)
    {
        if (l != r) p_.AddDifference(Make(label), YesNoText(l), YesNoText(r));
    }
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
    // By the name's text: the names are literals, each with its one place in memory.
    mutable QHash<const QChar*, QString> captions_, labels_;
};
