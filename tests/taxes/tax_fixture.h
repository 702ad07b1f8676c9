/*
 * Builds a fresh set of tax tables for each test and gives it short helpers to insert rows, run
 * SQL and read one value back. Setup creates the tables and installs a callback in the tax engine;
 * a test then adds schemes and taxes, runs the code under test and compares what is stored. The
 * engine's scheme cache and its dialog callback live outside the fixture object, so both are reset
 * at setup or teardown to keep one test from affecting the next.
 */
#pragma once
// The tax book on each server: schemes SPR_NAL, their taxes NALOGI and the tax kinds VID_NAL,
// filled per case from a table of rows; the dialog step records how the engine stood when it
// asked the user and answers as told.
#include "commondb/commondb_fixture.h"
#include "support/scripted_prompts.h"

#include "common/prompts.h"
#include "platform/db/query.h"
#include "taxes/nalog.h"

#include <gtest/gtest.h>

namespace tax_fixture {

// Rows are written as positional brace lists, so field order matters: in {"1", "01", 10, 9.26, "",
// "безналога*0.2", ""} the formula lands in formula2, and formula1 and alias are empty.
struct TTaxRow {
    const char* scheme;
    const char* cod;
    double proc1;
    double proc2;
    const char* formula1;
    const char* formula2;
    const char* alias;
};

class TaxTest : public CommonDbTest {
protected:
    void SetUp() override
    {
        CommonDbTest::SetUp();
        ResetTaxSchemesCache();
        {
            TTblInfo info;
            Describe(info, QStringLiteral("SPR_NAL"));
            AddField(info, "COD", 1, 5);
            AddField(info, "SX_NAME", 1, 40);
            AddField(info, "TYP_NAL", 1, 20);
            MakeTable(info, {});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("NALOGI"));
            AddField(info, "SX_COD", 1, 5);
            AddField(info, "COD", 1, 5);
            AddField(info, "PROC1", 0, 12, 4);
            AddField(info, "PROC2", 0, 12, 4);
            AddField(info, "FORMULA1", 1, 200);
            AddField(info, "FORMULA2", 1, 200);
            AddField(info, "NAL_ALIAS", 1, 20);
            MakeTable(info, {});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("VID_NAL"));
            AddField(info, "COD", 1, 5);
            AddField(info, "N_NAME", 1, 40);
            MakeTable(info, {{QStringLiteral("01"), QStringLiteral("НДС")},
                             {QStringLiteral("02"), QStringLiteral("Акциз")},
                             {QStringLiteral("03"), QStringLiteral("Сбор")},
                             {QStringLiteral("А"), QStringLiteral("А")},
                             {QStringLiteral("Б"), QStringLiteral("Б")}});
        }
        // Codes 01 to 03 are inserted above, so the loop starts at 4; the number is zero-padded to
        // two digits and replaces both %1 marks, so 4 gives code '04' and name 'Налог 04'.
        for (int i = 4; i <= 12; ++i)
            Exec(QStringLiteral("INSERT INTO VID_NAL (COD, N_NAME) VALUES ('%1', 'Налог %1')").arg(i, 2, 10, QLatin1Char('0')));
        // The callback captures this, so it must not outlive the fixture; TearDown clears it
        // before the base class is torn down.
        SetTaxDialogStep([this](TNalog& engine) {
            ++dialogs;
            dialogScheme = engine.Scheme;
            return dialogAnswer;
        });
    }
    void TearDown() override
    {
        SetTaxDialogStep(nullptr);
        ResetTaxSchemesCache();
        CommonDbTest::TearDown();
    }
    // Runs the text as it stands and, unlike Scheme and Tax, leaves the scheme cache untouched.
    void Exec(const QString& sql) { db->Execute(sql); }
    // Values are bound as parameters, so a code holding a quote, such as A', needs no escaping.
    void Scheme(const char* cod, const char* name = "Схема")
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("INSERT INTO SPR_NAL (COD, SX_NAME, TYP_NAL) VALUES (:C, :N, :T)");
        q.ParamByName(QStringLiteral("C")).SetValue(QString::fromUtf8(cod));
        q.ParamByName(QStringLiteral("N")).SetValue(QString::fromUtf8(name));
        q.ParamByName(QStringLiteral("T")).SetValue(QStringLiteral("на тов.раздел"));
        q.ExecSQL();
        ResetTaxSchemesCache();
    }
    // Does not look for the scheme first, so a tax can be stored under a code that SPR_NAL lacks.
    // Zero percents are written as 0, not as NULL.
    void Tax(const TTaxRow& r)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("INSERT INTO NALOGI (SX_COD, COD, PROC1, PROC2, FORMULA1, FORMULA2, NAL_ALIAS) "
                                "VALUES (:S, :C, :P1, :P2, :F1, :F2, :A)");
        q.ParamByName(QStringLiteral("S")).SetValue(QString::fromUtf8(r.scheme));
        q.ParamByName(QStringLiteral("C")).SetValue(QString::fromUtf8(r.cod));
        q.ParamByName(QStringLiteral("P1")).SetValue(r.proc1);
        q.ParamByName(QStringLiteral("P2")).SetValue(r.proc2);
        q.ParamByName(QStringLiteral("F1")).SetValue(QString::fromUtf8(r.formula1));
        q.ParamByName(QStringLiteral("F2")).SetValue(QString::fromUtf8(r.formula2));
        q.ParamByName(QStringLiteral("A")).SetValue(QString::fromUtf8(r.alias));
        q.ExecSQL();
        ResetTaxSchemesCache();
    }
    QString Scalar(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.Open();
        const QString value = q.Eof() ? QString() : q.Fields()[0].AsString().trimmed();
        q.Close();
        return value;
    }

    ScriptedPrompts prompts;
    int dialogs = 0;
    // Keeps -2 until the dialog callback first runs, then holds the engine's scheme from the
    // latest call.
    int dialogScheme = -2;
    bool dialogAnswer = true;
};

}  // namespace tax_fixture
