#pragma once
// TTekPer: a small status control, never focused, showing in one line the accounting's
// current reporting period or the enterprise's name. Every control shares one cached period
// and one cached name; InvalidateAll drops a cache and redraws every live control.

#include "accounting/o_period.h"

#include <QWidget>

#include <vector>

enum TTPWhatDisplay : quint8 { wdTekPer = 0, wdPredpr = 1 };

class TTekPer : public QWidget {
    Q_OBJECT
public:
    explicit TTekPer(QWidget* parent = nullptr);
    ~TTekPer() override;

    bool ShowPer() const { return FShowPer; }
    void SetShowPer(bool value);
    TTPWhatDisplay WhatDisplay() const { return FWhatDisplay; }
    void SetWhatDisplay(TTPWhatDisplay value);
    bool AutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool value);

    // The text the control shows: empty while ShowPer is off. A failed read raises.
    QString GetDisplayText();
    void UpdateView();
    void AdjustSize();

    // A layout keeps the control at its own size.
    QSize sizeHint() const override { return size(); }

    // name true: the enterprise name, false: the period.
    static void InvalidateAll(bool name);
    // The live controls, in the order they were made.
    static const std::vector<TTekPer*>& TekPerList();
    // The shared caches (for the tests' look at what was read).
    static bool PeriodLoaded();
    static bool NameLoaded();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The display text; a failure is shown once until the next invalidation, and the text is
    // then empty, so that repaints do not raise one error box after another.
    QString SafeDisplayText();

    TTPWhatDisplay FWhatDisplay = wdTekPer;
    bool FShowPer = false;
    bool FAutoSize = false;
};
