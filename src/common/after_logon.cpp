/*
 * Keeps callbacks in one list that each run walks again from the start.
 */
#include "common/after_logon.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& Steps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}
}  // namespace

void AddAfterLogonStep(std::function<void()> step) { Steps().push_back(std::move(step)); }

void RunAfterLogonSteps()
{
    // A step must not add steps: push_back could invalidate the loop.
    for (const auto& step : Steps()) step();
}
