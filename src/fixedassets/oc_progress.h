#pragma once
// The progress panel that the amortisation run and the period operations show on the main
// window: a text, a bar whose maximum is the number of cards, and a count "n из max". The
// main window registers its panel; without one (tests, batch runs) nothing is shown.

#include <QString>

class TOCProgress {
public:
    virtual ~TOCProgress() = default;
    // Shows the panel again (also after the user hid it with its "X") with the text and a
    // bar at 0 of `maximum`.
    virtual void Start(const QString& text, int maximum)
    {
        (void)text;
        (void)maximum;
    }
    virtual void SetText(const QString& text) { (void)text; }
    // The bar and the count at `position` of the maximum.
    virtual void SetPosition(int position) { (void)position; }
    // The count line in place of "n из max" (until the next SetPosition).
    virtual void SetCountText(const QString& text) { (void)text; }
    // Shows the panel hidden by "X" or by a question the run asked, as it was.
    virtual void Reshow() {}
    virtual void Finish() {}
    virtual bool Visible() const { return false; }

    // The panel's "Прервать" button, for operations that go card by card. `question` is asked
    // (default No) when the button is pressed; a Yes sets the request the operation reads
    // between cards. An empty question hides the button; Start and Finish clear the request.
    virtual void EnableStop(const QString& question) { (void)question; }
    virtual bool StopRequested() const { return false; }
    // Lets the panel take input while an operation runs (the button, repaints); called between
    // cards, it does the work at most 30 times a second.
    virtual void ProcessEvents() {}
};

TOCProgress& OCProgress();
// Installs `progress` (not owned) and returns the one it replaces; nullptr restores the default.
TOCProgress* SetOCProgress(TOCProgress* progress);
