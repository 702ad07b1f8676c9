#pragma once
// What the condition tests share: a data set over rows held in memory with a text, a second
// text, a number, a date, a memo, a blob and a calculated field, and short ways to set a
// condition.

#include "platform/db/dataset.h"
#include "support/memory_data_set.h"
#include "platform/db/field.h"
#include "tables/cond_group.h"

#include <QDate>
#include <gtest/gtest.h>
#include <QVariant>

#include <vector>

using CondMemoryDataSet = MemoryDataSet;

// Columns NAME, NAME2 (texts), SUMMA (number), D (date), NOTE (memo), PIC (blob), and the
// calculated CALC.
inline void DefineCondFields(TDataSet& ds)
{
    TFieldDefs& defs = ds.FieldDefs();
    defs.Add(QStringLiteral("NAME"), ftString, 40);
    defs.Add(QStringLiteral("NAME2"), ftString, 40);
    defs.Add(QStringLiteral("SUMMA"), ftFloat);
    defs.Add(QStringLiteral("D"), ftDate);
    defs.Add(QStringLiteral("NOTE"), ftMemo);
    defs.Add(QStringLiteral("PIC"), ftBlob);
}

// A condition on the fields, set to the operator with values as texts (an empty text null).
inline TCondItem& AddCond(TCondGroup& group, const QString& fields, int op, const QString& v1 = {},
                          const QString& v2 = {}, const QString& name = QStringLiteral("Усл"))
{
    TCondItem& c = group.Add();
    c.ID = group.Count() - 1;
    c.Name = name;
    c.FieldNames = fields;
    c.Op = quint8(op);
    if (!v1.isEmpty()) c.Value1.SetAsString(v1);
    if (!v2.isEmpty()) c.Value2.SetAsString(v2);
    return c;
}

// A data set of the condition fields over the rows, open.
class CondDataTest : public ::testing::Test {
protected:
    explicit CondDataTest(std::vector<std::vector<QVariant>> rows) : ds(std::move(rows))
    {
        DefineCondFields(ds);
        ds.Open();
    }
    CondMemoryDataSet ds;
};
