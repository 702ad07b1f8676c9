#pragma once
// "Настройка цветов": the five colours of the asset grids, each on a panel beside its
// "По умолчанию" panel; a click opens the colour dialog, the right button offers the default
// or no highlighting, "Установить" stores them and the open asset lists are drawn again.

#include <QDialog>
#include <QFrame>

#include <optional>

class QMenu;
class QPushButton;

// A colour panel: a background, or a bold "W" in a font colour; no colour is the plain look.
class TOCColorPanel : public QFrame {
    Q_OBJECT
public:
    TOCColorPanel(bool font, const QString& text, QWidget* parent);
    bool FontPanel() const { return font_; }
    const std::optional<QColor>& Colour() const { return colour_; }
    void SetColour(const std::optional<QColor>& colour);
    void SetPressed(bool pressed);
    std::function<void(TOCColorPanel*)> OnClick;
    std::function<void(TOCColorPanel*, const QPoint& global)> OnRightClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool font_;
    QString text_;
    std::optional<QColor> colour_;
};

class TColFrm : public QDialog {
    Q_OBJECT
public:
    explicit TColFrm(QWidget* parent = nullptr);

    TOCColorPanel* Panel(int index) const { return panels_[index]; }
    TOCColorPanel* DefaultPanel(int index) const { return defaults_[index]; }
    QMenu* PopupMenu() const { return menu_; }
    // The colour dialog, to be replaced by tests that do not drive one.
    static std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)> ChooseColour;

    void FormShow();
    void ColorClick(TOCColorPanel* panel);
    void DefClick(TOCColorPanel* panel);
    void N1Click(int tag);
    void OKBtnClick();

private:
    TOCColorPanel* panels_[5] = {};
    TOCColorPanel* defaults_[5] = {};
    QMenu* menu_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Runs the dialog; after "Установить" the open forms of OC_NOM, OC_MOVE and OC_POCR are drawn
// again.
void ShowOCColors();
// The dialog behind the module's command and the providers on the asset grids.
void InstallOCColorWindows();
