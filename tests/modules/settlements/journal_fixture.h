/*
 * Gives tests a settlements journal they can fill by hand on the server under test. SetUp stamps
 * the partners' table description with the current server kind, creates the table from it and adds
 * two partners. The insert helpers look up physical table and column names by alias in the stored
 * descriptions, so they work only once SetUp has succeeded; values travel as bound parameters.
 * TearDown closes the lookup tables before the base fixture takes down what it set up.
 */
#pragma once
// The settlements journal's table form on each server: OPLATA and the partners' book PL_TR from
// the shipped descriptions with two partners, journal lines written by plain SQL, and the two
// guard settings stored for the operator.

#include "settlements_fixture.h"

#include "configdb/config_dialog_params.h"
#include "modules/settlements/opl_journal.h"
#include "platform/db/database.h"
#include "platform/db/param.h"

#include <map>

namespace settlements_test {

// One journal line: its key, partner, contract and the slot fields by alias.
struct TJournalLine {
    int Id = 0;
    int Cod1 = 0;
    QString Contract;
    // Must not repeat an alias that AddLine writes itself, such as COD1 or CONTROL, or the INSERT
    // would name that column twice.
    std::map<QString, QVariant> Values;
};

class JournalTest : public SettlementsTest {
protected:
    void SetUp() override
    {
        SettlementsTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked before going on.
        if (HasFatalFailure()) return;
        RegisterConfigParams();
        TTblInfo partners;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("PL_TR"), partners));
        partners.ServerKind = static_cast<quint8>(ServerKind());
        GetTblMan()->SaveTblInfo(partners, false);
        TXTable t;
        t.SetTblAlias(QStringLiteral("PL_TR"));
        ASSERT_NO_THROW(t.CreateTable(false, true));
        AddPartner(105, QStringLiteral("ООО \"Ромашка\""));
        AddPartner(106, QStringLiteral("Лютик"));
        RegisterOplataTfComs();
    }
    void TearDown() override
    {
        GetTblMan()->CloseLookupTables(true);
        SettlementsTest::TearDown();
    }

    QString Name(const char* table, const char* alias)
    {
        TTblInfo info;
        GetTblMan()->GetTblInfo(QLatin1String(table), info);
        const TTblField* f = info.FindField(QLatin1String(alias));
        // An unknown alias gives an empty name, which goes into the SQL text as it is.
        return f ? f->FieldName.trimmed() : QString();
    }
    QString Physical(const char* table)
    {
        TTblInfo info;
        GetTblMan()->GetTblInfo(QLatin1String(table), info);
        return info.PhysicalName.trimmed();
    }
    void AddPartner(int code, const QString& name)
    {
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("c"), ptInput).SetAsInteger(code);
        p.CreateParam(ftString, QStringLiteral("n"), ptInput).SetAsString(name);
        db->Execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:c, :n)")
                        .arg(Physical("PL_TR"), Name("PL_TR", "COD1"), Name("PL_TR", "PYR3")),
                    &p);
    }
    void AddLine(const TJournalLine& line)
    {
        TParams p;
        QStringList names, marks;
        // Grows names, marks and parameters together so they stay in step. The mark is numbered
        // before it is appended: ID is p0, COD1 p1, CONTROL p2, and the contract, if there is one,
        // p3.
        const auto add = [&](const char* alias, const QVariant& value) {
            names << Name("OPLATA", alias);
            const QString mark = QStringLiteral("p%1").arg(marks.size());
            marks << u':' + mark;
            // Whatever is not a string, double or date is bound as an integer, so an empty
            // QVariant is written as 0. To leave a column out, leave its alias out of Values.
            TParam& param = p.CreateParam(value.typeId() == QMetaType::QString ? ftString
                                          : value.typeId() == QMetaType::Double ? ftFloat
                                          : value.typeId() == QMetaType::QDate  ? ftDate
                                                                                : ftInteger,
                                          mark, ptInput);
            if (value.typeId() == QMetaType::QString) param.SetAsString(value.toString());
            else if (value.typeId() == QMetaType::Double) param.SetAsFloat(value.toDouble());
            else if (value.typeId() == QMetaType::QDate) param.SetAsDate(value.toDate());
            else param.SetAsInteger(value.toInt());
        };
        add("ID", line.Id);
        add("COD1", line.Cod1);
        add("CONTROL", QStringLiteral("+"));
        if (!line.Contract.isEmpty()) add("N_DOG_M", line.Contract);
        for (const auto& [alias, value] : line.Values) add(alias.toLatin1().constData(), value);
        db->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Physical("OPLATA"), names.join(u", "), marks.join(u", ")), &p);
    }
    // cfg_OplatEdit and cfg_OplatDoks as the operator's own settings.
    void Settings(int edit, int docs)
    {
        // Old rows go first, whoever they belong to, so repeated calls leave one row per setting.
        Exec(QStringLiteral("DELETE FROM X_VALUE WHERE XAR_OBOZ IN ('cfg_OplatEdit', 'cfg_OplatDoks')"));
        AddRow(QStringLiteral("cfg_OplatEdit"), user.code, QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), QString::number(edit));
        AddRow(QStringLiteral("cfg_OplatDoks"), user.code, QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), QString::number(docs));
        cfg->IncConfigChangeCount();
    }

    FreshConfigParams fresh;
};

}  // namespace settlements_test
