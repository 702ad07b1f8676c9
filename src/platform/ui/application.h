#pragma once
// The application object: its title, and the handler that shows an error that escaped an
// event as a box captioned "Ошибка" (silent on EAbort).

#include <QApplication>
#include <exception>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    const QString& Title() const { return title_; }
    void SetTitle(const QString& title);

    // Shows the error that escaped from an event handler.
    static void HandleException(const std::exception& e);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString title_;
};
