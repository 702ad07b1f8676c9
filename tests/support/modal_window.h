#pragma once
// A modal window driven once it is up, and how long a window is given on a loaded machine.

#include <functional>
#include <memory>

class QWidget;

// How long a window is given to show or a command to finish on a loaded machine; a wait ends
// as soon as its condition holds.
constexpr int kWindowWait = 60000;

// Runs `act` on the first modal window for which `accept` is true, once it is the active
// modal window and shown; keeps looking until the wait runs out. The returned flag tells
// whether it ran.
std::shared_ptr<bool> WhenModalWindow(std::function<bool(QWidget*)> accept, std::function<void(QWidget*)> act);
// Stops the waits of WhenModalWindow still looking for their window, as a test that set them
// ends: their actions hold the test's locals by reference, and a window of the same class
// shown later (the next test's, or one the teardown brings up) would run them on freed
// memory. Returns how many were stopped.
int CancelModalWaits();
