#pragma once
// The application object: every error that escapes an event handler goes to the handler the
// program installs (the common services show it in the "Ошибка" box, silent on EAbort).

#include <QApplication>
#include <exception>

class TApplication : public QApplication {
public:
    // Receives the escaped error, or nullptr when it was not a standard exception.
    using ExceptionHandler = void (*)(const std::exception* e);

    TApplication(int& argc, char** argv);

    // Returns the handler it replaces.
    static ExceptionHandler SetExceptionHandler(ExceptionHandler handler);
    // Shows the error that escaped from an event handler.
    static void HandleException(const std::exception& e);
    // The same for an error of any other type, caught with catch (...).
    static void HandleUnknownException();

    // Runs `deliver` and hands any error escaping it to the handler; false then. An error
    // must never unwind through Qt's event loop: that ends the program and loses the user's
    // unsaved records.
    template <class Deliver>
    static bool Guarded(Deliver&& deliver)
    {
        try {
            return deliver();
        } catch (const std::exception& e) {
            HandleException(e);
        } catch (...) {
            HandleUnknownException();
        }
        return false;
    }

    bool notify(QObject* receiver, QEvent* event) override;
};
