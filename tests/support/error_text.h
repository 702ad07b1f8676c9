#pragma once
// The message of the error a step raises, for tests that compare texts.

#include "platform/base/exception.h"

#include <QString>

#include <functional>

// The message of the Exception the step raises; empty when it raises none.
inline QString ErrorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

// The same, with a silent abort (EAbort) shown as "<abort>".
inline QString OutcomeOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EAbort&) {
        return QStringLiteral("<abort>");
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}
