#pragma once
// Runs procedure texts for the interpreter's tests: a few test built-ins and a test class,
// the scripted prompts, and a runner that gives the line, the result and the error text.

#include "support/scripted_prompts.h"
#include "scripting/bp_prg.h"
#include "scripting/func_error.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// What the built-in T_Note was given, as "value" or "value;" per argument, joined by blanks.
QStringList& NotedCalls();

// Registers the test built-ins once: T_Twice(x) the double of x (a function only); T_Note
// any arguments (a procedure only); T_Fill v writes 42 into its argument; T_Ver() a function
// without arguments; T_Fail raises a database-like error; T_Wait text puts up a wait message
// with the running procedure's Stop handler; the class T_Thing has the variable x, the
// property P and the method Sum(a, b).
void RegisterTestBuiltIns();

// The value of the global built-in called with the values, without a procedure.
xVar CallGlobal(const char16_t* name, const std::vector<xVar>& values);

// A procedure text and its result text, or the report of its error.
struct BPCase {
    const char16_t* text;
    const char16_t* expected;
};

struct BPOutcome {
    int line = 0;
    QString result;
    QString error;  // the report raised or shown, empty when none
};

class BPRunTest : public ::testing::Test {
protected:
    BPRunTest() { RegisterTestBuiltIns(); }

    // Runs the text with the errors raised.
    BPOutcome Run(const QString& text, const QString& name = QString());
    // Runs the text with the errors shown; the one message box expected is answered.
    BPOutcome RunShown(const QString& text, const QString& name = QString());
    // The result text of "x = <expression>" then "Return x".
    QString Eval(const QString& expression);
    // Runs each text with the errors raised and compares its result, or its report.
    void CheckCase(const BPCase& c);
    template <std::size_t N>
    void CheckCases(const BPCase (&cases)[N])
    {
        for (const BPCase& c : cases) CheckCase(c);
    }

    ScriptedPrompts prompts;
};
