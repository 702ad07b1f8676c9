#pragma once
// The event procedures of an extended table: the hook that runs one (the table forms install
// it) and the saver that keeps a procedure from starting itself again while it runs.

#include <QString>

#include <functional>

class TField;
class TXTable;

// Runs the event procedure named by the text for the table and gives its answer: "0" lets
// the table go on, any other answer refuses. Until a table form installs one, every
// procedure answers "0".
using TEventProcRunner = std::function<QString(TXTable& table, const QString& procedure)>;
// Installs the runner and returns the one it replaces; an empty one restores the default.
TEventProcRunner SetEventProcRunner(TEventProcRunner runner);
// The answer of the installed runner.
QString RunEventProcedure(TXTable& table, const QString& procedure);

// Whether a table form takes over an "after" procedure of its table until its lock ends;
// answers false until the table forms install their register of locked forms.
using TDeferAfterEvent = std::function<bool(TXTable& table, const QString& procedure)>;
TDeferAfterEvent SetDeferAfterEvent(TDeferAfterEvent defer);

// While it lives the procedure text it was given is empty, so the procedure cannot start
// itself again; its end puts the text back. Run says whether the procedure is to run now.
class TEventProcSaver {
public:
    TEventProcSaver(QString& procedure, TXTable* table);
    ~TEventProcSaver();
    TEventProcSaver(const TEventProcSaver&) = delete;
    TEventProcSaver& operator=(const TEventProcSaver&) = delete;

    const QString& Saved() const { return saved_; }
    bool Run = true;

private:
    QString saved_;
    QString& procedure_;
};

// While it lives the field's OnChange handler is detached; its end attaches it again.
class TChangeEventSaver {
public:
    explicit TChangeEventSaver(TField& field);
    ~TChangeEventSaver();
    TChangeEventSaver(const TChangeEventSaver&) = delete;
    TChangeEventSaver& operator=(const TChangeEventSaver&) = delete;

private:
    std::function<void(TField&)> saved_;
    TField& field_;
};
