/*
 * Declares the Qt side of the Prompts interface, through which callers ask questions without
 * handling dialogs themselves. It is a QObject as well, because it filters the application's
 * events from construction to destruction, so the QApplication must exist before it. The members
 * carry state between calls: two windows made on demand and the last cursor set.
 */
#pragma once
// Prompts shown as Qt dialogs, owned by the active window. While an operation runs (a wait
// box, a progress window), user input reaches only its own windows and modal dialogs, so
// the program's other commands cannot start inside it.

#include "common/prompts.h"

#include <QObject>
#include <QPointer>

#include "common/forms/progress_forms.h"

class TfrmWait;
class TProcMsgForm;  // progress_forms.h

class TQtPrompts final : public QObject, public Prompts {
    Q_OBJECT
public:
    TQtPrompts();
    ~TQtPrompts() override;

    int Message(TMsgKind kind, const QString& caption, const QString& text, int buttons,
                int defaultResult) override;
    bool InputText(const QString& caption, const QString& label, QString& value) override;
    bool InputPassword(const QString& caption, const QString& label, QString& value) override;
    int Choose(const QString& caption, const QString& text, const QStringList& items,
               int current) override;
    int AskChoice(const TAskChoiceArgs& args) override;
    int AskPrintChoice(TAskPrintChoiceArgs& args) override;
    int AskNotFound(const QString& text, bool enrollEnabled, bool ignoreEnabled) override;
    QString SelectFolder(const QString& start, const QString& title) override;
    QString OpenFileName(const TOpenFileArgs& args) override;
    void ShowProtocol(const QStringList& lines, const QString& caption, const QString& fileName) override;
    bool ShowProtocolView(const TProtocolShowArgs& args) override;
    int SelectDate(TDetailDate* info) override;
    int InputParamValue(TInputParamArgs& args) override;
    int ChoosePrintForm(const TPrintFormChoiceArgs& args) override;
    int SelectFromList(const QStringList& lines, const QString& prompt, int index) override;
    int Calculator(double& value) override;
    TWaitView& WaitView() override;
    void ProcessMessageWindow(bool visible, const QString& text) override;
    std::unique_ptr<TProgressView> CreateProgress(bool withStop) override;
    int ScreenCursor() const override { return cursor_; }
    void SetScreenCursor(int cursor) override;
    void Beep() override;
    bool ApplicationActive() const override;
    void ProcessMessages() override;

    // Null until WaitView() has first been called; the window still belongs to this object.
    TfrmWait* WaitForm() const { return wait_; }
    // Null whenever the process message window is not up, since hiding it deletes it.
    TProcMsgForm* ProcMsgForm() const { return procMsg_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A plain pointer is enough: the window has no parent that could delete it, and the destructor
    // does.
    TfrmWait* wait_ = nullptr;
    QPointer<TProcMsgForm> procMsg_;
    // The last value given to SetScreenCursor(); anything but crDefault means that one override
    // cursor is in force.
    int cursor_ = crDefault;
};
