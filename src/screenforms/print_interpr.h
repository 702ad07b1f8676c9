#pragma once
// The print-form interpreter over an array of places, as the screen forms' print buttons use
// it. The printed forms install the engine that loads and prints a form; until then no printed
// form loads.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TMasOb;
class TPrintInterpr;

// What the printed forms do for one interpreter: load a printed form or Word template by its
// alias (false when it cannot), then print it (mode 1 through the preview) with the
// interpreter's copies and hooks; 1 when done, 2 when cancelled or failed.
class TPrintInterprEngine {
public:
    virtual ~TPrintInterprEngine() = default;
    virtual bool Load(const QString& alias, const QString& text) = 0;
    virtual int Print(const TPrintInterpr& interpr, int mode, bool printAll, const QStringList* documents,
                      bool printNow) = 0;
};
using TPrintInterprFactory = std::function<std::unique_ptr<TPrintInterprEngine>(TMasOb* array, int a, int b)>;
// Installs the maker of engines; returns the one it replaces.
TPrintInterprFactory SetPrintInterprFactory(TPrintInterprFactory factory);

class TPrintInterpr {
public:
    TPrintInterpr(TMasOb* array, int a, int b);
    ~TPrintInterpr();
    TPrintInterpr(const TPrintInterpr&) = delete;
    TPrintInterpr& operator=(const TPrintInterpr&) = delete;

    // False when the form cannot be loaded (always, while no printed forms are installed).
    bool Load(const QString& alias, const QString& text);
    // Prints what Load loaded: mode 1 through the preview. A Word template fills the series of
    // the marked rows' keys (documents) or of the array's data set with printAll, or prints the
    // one document at once with printNow. 1 when done; 2 when cancelled, failed or not loaded.
    int Print(int mode, bool printAll = false, const QStringList* documents = nullptr, bool printNow = false);

    // The number of copies of a Word template.
    int copies = 1;
    // Called before each document of a series; and when the Word window is done.
    std::function<void()> onDocument;
    std::function<void()> onDone;

private:
    std::unique_ptr<TPrintInterprEngine> engine_;
    bool loaded_ = false;
};
