#pragma once
// The print-form interpreter over an array of places, as the screen forms' print buttons use
// it, and the choice of one printed form of a table form. The printed forms install the engine
// that loads and prints a form; until then no printed form loads.

#include <QString>

#include <functional>
#include <memory>

class TMasOb;

// What the printed forms do for one interpreter: load a printed form or Word template by its
// alias (false when it cannot), then print it (mode 1 through the preview).
class TPrintInterprEngine {
public:
    virtual ~TPrintInterprEngine() = default;
    virtual bool Load(const QString& alias, const QString& text) = 0;
    virtual void Print(int mode) = 0;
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
    // Prints what Load loaded; nothing when nothing was loaded.
    void Print(int mode);

private:
    std::unique_ptr<TPrintInterprEngine> engine_;
    bool loaded_ = false;
};

// One printed form of the list (forms separated by ";") of the table form: the list itself
// when it holds no ";", else the one the user chooses in "Печать документа"; empty when none
// is chosen or the list is blank.
QString SelectPrintForm(const QString& list, const QString& tfAlias);
