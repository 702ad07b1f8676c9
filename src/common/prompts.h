#pragma once
// The one way engine code asks and tells the user. The program installs the window
// implementation at start-up; tests install a scripted one.

#include <QString>
#include <QStringList>

// Button results, with the class library's modal-result numbers.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
};

// Button sets of a message box, as flags.
enum TMsgButton : int {
    mbOK = 1 << 0,
    mbCancel = 1 << 1,
    mbAbort = 1 << 2,
    mbRetry = 1 << 3,
    mbIgnore = 1 << 4,
    mbYes = 1 << 5,
    mbNo = 1 << 6,
    mbAll = 1 << 7,
};

enum class TMsgKind { Error, Warning, Information, Confirmation, Plain };

class Prompts {
public:
    virtual ~Prompts() = default;

    // A message box: returns the modal result of the pressed button; closing the box
    // returns mrCancel (or mrNo or mrOk where there is no Cancel).
    virtual int Message(TMsgKind kind, const QString& caption, const QString& text,
                        int buttons, int defaultResult) = 0;

    // One line of text; false when cancelled, and then `value` is left as it was.
    virtual bool InputText(const QString& caption, const QString& label, QString& value) = 0;

    // One of several offered items; returns its index, or -1 when cancelled.
    virtual int Choose(const QString& caption, const QString& text, const QStringList& items,
                       int current) = 0;
};

// The installed implementation; without one, a quiet implementation answers every question
// with its default and writes the texts to the standard error stream.
Prompts& GetPrompts();
// Installs `prompts` (not owned) and returns the one it replaces; nullptr restores the quiet one.
Prompts* SetPrompts(Prompts* prompts);
