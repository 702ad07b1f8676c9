#pragma once
// The one way engine code asks and tells the user. The program installs the window
// implementation at start-up; tests install a scripted one.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Button results, with the Windows and class-library numbers (1 OK, 2 Cancel, 6 Yes, 7 No).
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

// Screen cursors, with the class library's numbers.
enum TCursor : int {
    crDefault = 0,
    crArrow = -2,
    crHourGlass = -11,
};

using TNotifyEvent = std::function<void()>;

// The shared wait window as the engine drives it; the engine keeps the message stack.
class TWaitView {
public:
    virtual ~TWaitView() = default;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetCaption(const QString& text) = 0;  // the message line
    virtual void SetDetail(const QString& text) = 0;   // the detail line under it
    // Shows the Stop button exactly when the handler is set; pressing it calls the handler.
    virtual void SetStopHandler(TNotifyEvent onStop) = 0;
    virtual bool StopVisible() const = 0;
    virtual void BringToFront() = 0;
    // Gives the window the focus when it and its parents can take it.
    virtual void TakeFocus() = 0;
    // Called by the window when it loses the activation.
    virtual void SetOnDeactivate(TNotifyEvent handler) = 0;
};

// A progress window driven by an operation: the dialog with Stop, or the plain bar.
class TProgressView {
public:
    virtual ~TProgressView() = default;
    virtual void SetRange(qint64 minimum, qint64 maximum) = 0;
    virtual void SetPosition(qint64 position) = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetText(const QString& text) = 0;
    virtual void SetVisible(bool visible) = 0;
    // The Stop button sets this; showing the window again clears it.
    virtual bool Stopped() const = 0;
};

// What the choice dialog shows (see AskChoice).
struct TAskChoiceArgs {
    QString caption;
    QString prompt;
    QStringList items;
    int defaultIndex = 0;
    int helpContext = 0;
    QString groupCaption;   // empty: " Что будем делать? "
    QString okCaption;      // empty: the stock caption
    quint32 disabledMask = 0;
    bool cancelVisible = true;
    bool digitKeys = false;
    // The design's first answer is not preselected: a defaultIndex of -1 leaves none chosen.
    bool preselectNone = false;
};

class TAskPrintItem;
struct TDetailDate;
struct TInputParamArgs;

// What the print choice dialog shows (see AskPrintChoice).
struct TAskPrintChoiceArgs {
    QString caption;
    QString prompt;
    QStringList items;
    // The objects attached to the items (may be shorter than the items, or empty).
    std::vector<const TAskPrintItem*> itemObjects;
    int defaultIndex = 0;
    bool document = false;       // in: the document button is the default; out: it was pressed
    QString documentCaption;     // blank: "MS Excel"
    bool stockItemClick = false; // switch the document button per item (AskPrintItemClick)
};

// What the choice of a printed form shows: a list of aliases and names, each row with its
// picture (-1 none, 0 a Word template, 1 a form that is missing and cannot be chosen, 2 a
// template too new for the installed Word), in a client area of width x height.
struct TPrintFormChoiceArgs {
    struct Row {
        QString alias;
        QString name;
        int image = -1;
    };
    QString caption;
    QString prompt;
    int width = 432;
    int height = 212;
    std::vector<Row> rows;
    int selected = -1;  // the preselected row; -1: none, OK stays off until one is chosen
};

// What a protocol window is shown with: bit 0x1 the date line with `DateText` appended, else
// no top panel; 0x10 a fixed-pitch font kept under its own key; 0x100 the OK button in the
// cancel button's place and no cancel button; 0x1000 no OK button. A width above 0 is the
// window's width, below -1 the font's height (kept under a key of its own).
struct TProtocolShowArgs {
    QStringList Lines;
    QString Caption;
    QString FileName;
    QString DateText;
    quint16 Flags = 0;
    int Width = 0;
};

// What the file-open dialog shows. The filter is pairs of a description and a mask separated
// by "|" ("Тексты|*.txt|Все файлы|*.*"); a mask lists several patterns with ";".
struct TOpenFileArgs {
    QString Title;
    QString FileName;
    QString DefaultExt;
    QString InitialDir;
    QString Filter;
    // A save dialog: the folder must exist and an existing file is overwritten only after
    // asking.
    bool Save = false;
};

// The not-found question of the table layer: 9 look up, 10 add, 5 ignore, 2 cancel.
enum TNotFoundAnswer : int { nfCancel = 2, nfIgnore = 5, nfLookup = 9, nfEnroll = 10 };

class Prompts {
public:
    Prompts();
    virtual ~Prompts();
    Prompts(const Prompts&) = delete;
    Prompts& operator=(const Prompts&) = delete;

    // A message box: returns the modal result of the pressed button; closing the box
    // returns mrCancel (or mrNo or mrOk where there is no Cancel).
    virtual int Message(TMsgKind kind, const QString& caption, const QString& text,
                        int buttons, int defaultResult) = 0;

    // One line of text; false when cancelled, and then `value` is left as it was.
    virtual bool InputText(const QString& caption, const QString& label, QString& value) = 0;
    // The same for a password: never echoed, shown or recorded. Where no masked input can
    // be had it is cancelled rather than asked in the clear.
    virtual bool InputPassword(const QString& caption, const QString& label, QString& value);

    // One of several offered items; returns its index, or -1 when cancelled.
    virtual int Choose(const QString& caption, const QString& text, const QStringList& items,
                       int current) = 0;

    // The choice dialogs: the chosen index, or -1.
    virtual int AskChoice(const TAskChoiceArgs& args);
    virtual int AskPrintChoice(TAskPrintChoiceArgs& args);
    // The choice of a printed form: the chosen row, or -1. The base asks through Choose over
    // the aliases; a missing form is never chosen.
    virtual int ChoosePrintForm(const TPrintFormChoiceArgs& args);

    // The not-found question with its message; returns a TNotFoundAnswer.
    virtual int AskNotFound(const QString& text, bool enrollEnabled, bool ignoreEnabled);

    // Shows a protocol (the lines of a long operation's log) in the protocol window, which
    // offers `fileName` when the protocol is saved. Without a window the lines go to the
    // standard error stream.
    virtual void ShowProtocol(const QStringList& lines, const QString& caption, const QString& fileName);
    // The same window with its options (TProtocolShowArgs); true when it closed with OK. The
    // base shows the lines as ShowProtocol does and answers false.
    virtual bool ShowProtocolView(const struct TProtocolShowArgs& args);
    // The windows of the common services that stand on described tables. The base shows
    // none and answers mrNone; the callers then ask through InputText.
    // The calendar: the modal result (1 a date chosen into the record).
    virtual int SelectDate(TDetailDate* info);
    // The one-value input dialog: the modal result; on 1 the args hold the entered value.
    virtual int InputParamValue(TInputParamArgs& args);
    // The list choice: the chosen line's index, or -1; the base answers kListNotShown.
    static constexpr int kListNotShown = -2;
    virtual int SelectFromList(const QStringList& lines, const QString& prompt, int index);
    // The calculator: the modal result (1 with the result in `value`).
    virtual int Calculator(double& value);

    // A folder chosen by the user, or empty when cancelled.
    virtual QString SelectFolder(const QString& start, const QString& title);
    // The full name of an existing file chosen by the user, or empty when cancelled; the base
    // chooses none.
    virtual QString OpenFileName(const TOpenFileArgs& args);

    // The shared wait window; the base keeps an invisible one in memory.
    virtual TWaitView& WaitView();
    // The one-line process-message window (hidden with an empty `visible`).
    virtual void ProcessMessageWindow(bool visible, const QString& text);
    // A new progress window: with a Stop button (the dialog) or the plain bar.
    virtual std::unique_ptr<TProgressView> CreateProgress(bool withStop);

    virtual int ScreenCursor() const { return cursor_; }
    virtual void SetScreenCursor(int cursor) { cursor_ = cursor; }
    virtual void Beep() {}
    virtual bool ApplicationActive() const { return true; }
    // Lets pending window events run (only those a running operation may take).
    virtual void ProcessMessages() {}

private:
    int cursor_ = crDefault;
    std::unique_ptr<TWaitView> wait_;
};

// The installed implementation; without one, a quiet implementation answers every question
// with its default and writes the texts to the standard error stream.
Prompts& GetPrompts();
// Installs `prompts` (not owned) and returns the one it replaces; nullptr restores the quiet one.
Prompts* SetPrompts(Prompts* prompts);
