#pragma once
// The process-message window, the progress dialog with Stop and the plain progress bar.
// Positions are 64-bit: totals of large tables do not fit the bar's old 16-bit range.

#include "common/prompts.h"
#include "common/wait_window.h"

#include <memory>

// Shows a line of text in the process-message window, or in the wait window's detail line
// when the wait window is up.
void ShowProcessMessage(const QString& text);
void HideProcessMessage();
bool IsProcessMessageShown();

// The not-found question of the table layer; returns a TNotFoundAnswer.
int AskNotFound(const QString& text, bool enrollEnabled, bool ignoreEnabled);

class TProgressDialog {
public:
    TProgressDialog();
    ~TProgressDialog();
    TProgressDialog(const TProgressDialog&) = delete;
    TProgressDialog& operator=(const TProgressDialog&) = delete;

    qint64 Min() const { return FMin; }
    qint64 Max() const { return FMax; }
    qint64 Step() const { return FStep; }
    qint64 Position() const { return FPosition; }
    void SetMin(qint64 v);
    void SetMax(qint64 v);
    void SetStep(qint64 v) { FStep = v; }
    // Lets the Stop button be pressed.
    void SetPosition(qint64 v);
    // Moves the position on by the step.
    void StepIt() { SetPosition(FPosition + FStep); }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    const QString& Text() const { return FText; }
    void SetText(const QString& text);
    bool Stopped() const;
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);

private:
    std::unique_ptr<TProgressView> FForm;
    std::unique_ptr<TOperationScope> FRunning;
    bool FVisible = false;
    qint64 FMin = 0;
    qint64 FMax = 100;
    qint64 FStep = 10;
    qint64 FPosition = 0;
    QString FCaption;
    QString FText;
};

// One plain progress bar at a time: a second Show while one is up changes nothing.
void ShowSimpleProgress(qint64 minimum, qint64 maximum, qint64 step, const QString& text);
// An empty text keeps the previous one.
void SetSimpleProgress(qint64 position, const QString& text);
void HideSimpleProgress();
