#pragma once
// The shared wait window "Подождите...": a message line, a detail line and the Stop button.

#include "common/prompts.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmWait final : public QDialog, public TWaitView {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* parent = nullptr);

    bool Visible() const override { return isVisible(); }
    void SetVisible(bool visible) override { setVisible(visible); }
    void SetCaption(const QString& text) override;
    void SetDetail(const QString& text) override;
    void SetStopHandler(TNotifyEvent onStop) override;
    bool StopVisible() const override;
    void BringToFront() override;
    void TakeFocus() override;
    void SetOnDeactivate(TNotifyEvent handler) override { onDeactivate_ = std::move(handler); }

    QString CaptionText() const;
    QString DetailText() const;

protected:
    void changeEvent(QEvent* event) override;
    void reject() override {}  // the window closes only with its operation

private:
    void LayOut();

    QWidget* panel1_;
    QWidget* panel_;
    QWidget* panel2_;
    QLabel* Lcaption;
    QLabel* LCurStr;
    QPushButton* BitBtn1;
    TNotifyEvent onStop_;
    TNotifyEvent onDeactivate_;
};
