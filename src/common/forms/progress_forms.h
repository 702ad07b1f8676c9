#pragma once
// The process-message window, the not-found question and the two progress windows.

#include "common/prompts.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TProcMsgForm final : public QDialog {
    Q_OBJECT
public:
    explicit TProcMsgForm(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const;

protected:
    void reject() override {}  // Esc: the window goes with its operation

private:
    QLabel* Label;
};

class TNotFoundForm final : public QDialog {
    Q_OBJECT
public:
    TNotFoundForm(const QString& text, bool enrollEnabled, bool ignoreEnabled,
                  QWidget* parent = nullptr);
};

// A bar over a 64-bit range: values beyond the bar's own range are scaled onto it.
class TScaledBar {
public:
    explicit TScaledBar(QProgressBar* bar) : bar_(bar) {}
    void SetRange(qint64 minimum, qint64 maximum);
    void SetPosition(qint64 position);

private:
    int Scale(qint64 v) const;
    QProgressBar* bar_;
    qint64 min_ = 0;
    qint64 max_ = 100;
};

class TProgresControlForm final : public QDialog, public TProgressView {
    Q_OBJECT
public:
    explicit TProgresControlForm(QWidget* parent = nullptr);

    void SetRange(qint64 minimum, qint64 maximum) override { bar_.SetRange(minimum, maximum); }
    void SetPosition(qint64 position) override { bar_.SetPosition(position); }
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }
    void SetText(const QString& text) override;
    void SetVisible(bool visible) override;
    bool Stopped() const override { return FStopped; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}  // Esc: Stop is the way out

private:
    void GiveBackFocus();

    QLabel* TextLabel;
    QProgressBar* ProgressBar;
    QPushButton* StopBtn;
    TScaledBar bar_;
    bool FStopped = false;
    // The window whose input is blocked while this one is up; it gets the focus back.
    QWidget* FOwnerWnd = nullptr;
};

class TProgresSimpleForm final : public QDialog, public TProgressView {
    Q_OBJECT
public:
    explicit TProgresSimpleForm(QWidget* parent = nullptr);

    void SetRange(qint64 minimum, qint64 maximum) override { bar_.SetRange(minimum, maximum); }
    void SetPosition(qint64 position) override { bar_.SetPosition(position); }
    void SetCaption(const QString&) override {}
    void SetText(const QString& text) override;
    void SetVisible(bool visible) override;
    bool Stopped() const override { return false; }

protected:
    void reject() override {}  // Esc: the window goes with its operation

private:
    QLabel* TextLabel;
    QProgressBar* ProgressBar;
    TScaledBar bar_;
};
