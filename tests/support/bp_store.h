#pragma once
// A procedure store made for a test: the manager is pointed at it and its list read, and it
// is pointed back when the store goes.

#include "config/config_base.h"
#include "scripting/bp_man.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>

struct TestProc {
    QString group;
    QString name;
    QString text;
};

class TestProcedureStore {
public:
    TestProcedureStore(const QString& path, std::initializer_list<TestProc> procs) : old_(BPMan().StoreName)
    {
        BPMan().StoreName = path;
        TConfigBase store;
        EXPECT_TRUE(store.Create(path));
        store.SetSign(2, QStringLiteral("BP"));
        for (const TestProc& p : procs) {
            TBPInfo info;
            info.Group = p.group;
            info.Name = p.name;
            info.Text = p.text;
            info.Save(store);
        }
        store.Close();
        BPMan().Reload();
    }
    ~TestProcedureStore()
    {
        BPMan().StoreName = old_;
        BPMan().List.clear();
    }
    TestProcedureStore(const TestProcedureStore&) = delete;
    TestProcedureStore& operator=(const TestProcedureStore&) = delete;

private:
    QString old_;
};

// The built-ins of the procedure language that the default installation's procedures use and
// this build does not register yet; empty when the shipped procedures can run.
inline QStringList MissingShippedProcedureBuiltins()
{
    QStringList missing;
    TBPMan& man = BPMan();
    for (const char* name : {"RunSQL", "DecRound"}) {
        const auto* f = man.Functions.Find(QString::fromLatin1(name));
        if (!f || !*f) missing << QLatin1String(name);
    }
    for (const char* name : {"SQL", "ListBox"}) {
        const auto* c = man.Classes.Find(QString::fromLatin1(name));
        if (!c || !*c) missing << QLatin1String(name);
    }
    return missing;
}
