/*
 * Presents a window's QStatusBar as the simple text and the panels of a TCargoStatusBar. Both
 * adapter classes hold their widgets through QPointer, so a call made after the bar or a label was
 * destroyed does nothing or answers empty. A panel object owns its label: destroying the object
 * takes the label off the bar.
 */
#include "tableforms/forms/cargo_status_bar.h"

#include <QLabel>
#include <QPointer>
#include <QStatusBar>

namespace {

class TQtPanel final : public TCargoStatusBar::TPanel {
public:
    explicit TQtPanel(QLabel* label) : label_(label) {}
    ~TQtPanel() override { delete label_.data(); }
    void SetText(const QString& text) override
    {
        if (label_) label_->setText(text);
    }

private:
    QPointer<QLabel> label_;
};

class TQtCargoStatusBar final : public TCargoStatusBar {
public:
    explicit TQtCargoStatusBar(QStatusBar* bar) : bar_(bar) {}
    bool SimplePanel() const override { return PanelCount() == 0; }
    QString SimpleText() const override { return bar_ ? bar_->currentMessage() : QString(); }
    void SetSimpleText(const QString& text) override
    {
        if (!bar_) return;
        if (text.isEmpty())
            bar_->clearMessage();
        else
            bar_->showMessage(text);
    }
    int PanelCount() const override
    {
        if (!bar_) return 0;
        int count = 0;
        // Labels without the property are left out of the count, and a count of 0 means simple
        // mode.
        for (const QLabel* label : bar_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->property(kStatusPanelProperty).toBool()) ++count;
        return count;
    }
    std::unique_ptr<TPanel> AddPanel(int position, int width, const QString& text) override
    {
        if (!bar_) return std::make_unique<TQtPanel>(nullptr);
        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("CargoPanel"));
        label->setProperty(kStatusPanelProperty, true);
        label->setFixedWidth(width);
        // The bar becomes the label's parent here, which makes PanelCount() find it.
        bar_->insertPermanentWidget(position, label);
        return std::make_unique<TQtPanel>(label);
    }

private:
    QPointer<QStatusBar> bar_;
};

}  // namespace

std::shared_ptr<TCargoStatusBar> MakeCargoStatusBar(QStatusBar* bar) { return std::make_shared<TQtCargoStatusBar>(bar); }
