#pragma once
// The preferences shared by the form designers: the background grid and its snapping, the
// font of a new label and the OK and Cancel buttons of a new input field. They live in the
// current user's registry, are read once for the program's run (WizParams) and take effect in
// every open designer at once.

#include "screenforms/fw_stream.h"

#include <QString>

#include <vector>

// A design surface that paints the grid; it is repainted when the preferences change. The
// surfaces enter OpenSurfaces while they live.
class TWizGridView {
public:
    virtual ~TWizGridView() = default;
    virtual void RefreshBase() = 0;
};

// The open surfaces of every designer, in the order they were opened.
class TWizOpenSurfaces {
public:
    void Add(TWizGridView* view);
    void Remove(TWizGridView* view);
    const std::vector<TWizGridView*>& Items() const { return views_; }

private:
    std::vector<TWizGridView*> views_;
};
TWizOpenSurfaces& OpenSurfaces();

class TWizParams {
public:
    // The defaults, then what the registry holds.
    TWizParams();
    TWizParams(const TWizParams&) = default;
    TWizParams& operator=(const TWizParams&) = default;

    // The defaults alone.
    static TWizParams Defaults();

    // Every value must be stored with its type: a missing or ill-typed integer ends the
    // reading, the values before it staying; a missing font reads as empty. A step stored
    // outside 1 to 127 reads as 8. A key that cannot be opened leaves everything as it was.
    void Load();
    // Writes the six values; an error is shown ("Не удалось сохранить параметры:\n" and its
    // message), the values written before it staying written.
    void Save() const;
    // Takes the source's values and repaints every open surface.
    void Assign(const TWizParams& source);

    bool ShowGrid = true;
    bool AlignToGrid = true;
    int GridX = 8;
    int GridY = 8;
    // The font of a new label in the twelve-field text of FontToText; empty for the default.
    QString Font;
    bool OCButtons = false;

    static constexpr int kDefaultStep = 8;
    static constexpr int kMinStep = 1;
    static constexpr int kMaxStep = 127;

private:
    struct NoLoad {};
    explicit TWizParams(NoLoad) {}
};

// The program's preferences, read from the registry at their first use.
TWizParams& WizParams();
// Makes the edited preferences the program's and stores them.
void ApplyWizParams(const TWizParams& edited);

// The rectangle moved to the grid point at or before its top-left corner, its size kept (the
// division truncating toward zero).
TPropHeader SnapRectToGrid(const TPropHeader& rect, const TWizParams& params = WizParams());
