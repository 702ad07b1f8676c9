#pragma once
// Event procedures answered from a table in a test, each call noted with the procedure
// texts the table held while it ran ("+" set, "-" empty).

#include "tables/event_proc_saver.h"
#include "tables/xtable.h"

#include <QMap>
#include <QStringList>

#include <functional>

// Answers each procedure from a table and notes what it was asked, with the procedure text
// the table held while it ran.
class ProcRunner {
public:
    ProcRunner()
    {
        previous_ = SetEventProcRunner([this](TXTable& table, const QString& proc) {
            QString during;
            for (const QString& p : table.FEventProcs) during += p.isEmpty() ? u'-' : u'+';
            calls << proc + u' ' + during;
            if (action) action(table, proc);
            return answers.value(proc, QStringLiteral("0"));
        });
    }
    ~ProcRunner() { SetEventProcRunner(std::move(previous_)); }
    QMap<QString, QString> answers;
    QStringList calls;
    // What a procedure does to the table before it answers.
    std::function<void(TXTable&, const QString&)> action;

private:
    TEventProcRunner previous_;
};
