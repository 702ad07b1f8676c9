/*
 * Runs the dialog that sets the highlight colours of the asset grids, and plugs those colours into
 * the grids' drawing. The dialog fills its panels from OCColors() while it is being constructed.
 * Clicks then change only the panels, until the accept button writes them to the settings and
 * reloads the shared colour set. On the grid side InstallOnGrid wraps the grid's colour hooks,
 * which look up a stored colour for the field being drawn. InstallOCColorWindows registers both
 * parts with the module.
 */
#include "fixedassets/forms/oc_colors_form.h"

#include "commondb/commondb_seams.h"
#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_colors.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_settings.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// One row of the dialog. Its index is shared with kOCColorKeys, the set from OCColors() and the
// two panel arrays, so a row moved here alone would show and store its colour under another
// setting.
struct TRowText {
    const char* panel;
    const char16_t* caption;
    // True when the colour is for the text rather than the background; both panels of the row get
    // the same flag.
    bool font;
    // Kept in the stored number form, so it has to pass through ColorFromStored before it is
    // painted.
    quint32 defaultColour;
};
// The rows of the dialog in the order of the settings.
constexpr TRowText kRows[kOCColorCount] = {
    {"OCBSColor", u"Цвет для выделения валютных сумм", false, 16777158},
    {"OCBSOColor", u"Цвет для выделения рублевых сумм", false, 11927551},
    {"OCFCColor", u"Цвет для выделения законсервированных ОС", true, 8388608},
    {"OCFSColor", u"Цвет для выделения списанных ОС", true, 8421376},
    {"OCFPColor", u"Цвет для выделения записей о переоценке", true, 255},
};
constexpr char16_t kCaption[] = u"Настройка цветов";
constexpr char16_t kDefault[] = u"По умолчанию";
constexpr char16_t kSetDefault[] = u"Установить цвет по умолчанию";
constexpr char16_t kNoColour[] = u"Отменить выделение цветом";
constexpr char16_t kOk[] = u"Установить";
constexpr char16_t kCancel[] = u"Отменить";

QString Txt(const char16_t* t) { return QString::fromUtf16(t); }

// The panel the right button was last pressed on, for every dialog.
TOCColorPanel*& RightClicked()
{
    // The menu's actions carry only a tag, so the panel that was clicked travels to N1Click
    // through this one pointer. It stays set after the menu closes.
    static TOCColorPanel* panel = nullptr;
    return panel;
}

void Wait(int ms)
{
    // A nested loop keeps painting and timers going, so the pressed panel stays visible. User
    // input is held back until the loop has ended, so a second click cannot start another action
    // meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Drops the conservation read of the grid's table whenever its rows change or it closes.
class TConservationWatch final : public QObject, public TDataLink {
public:
    // The owner is the grid, which deletes the watch as its child. The link uses a data source of
    // its own, so the grid's own source is left as it is.
    TConservationWatch(QObject* owner, TDataSet* table) : QObject(owner)
    {
        source_.SetDataSet(table);
        SetDataSource(&source_);
    }
    ~TConservationWatch() override
    {
        // The table is read from source_ before the link is cut. The link must be cut here,
        // because source_ is destroyed before the TDataLink base that points to it.
        ForgetOCConservation(source_.DataSet());
        SetDataSource(nullptr);
    }

protected:
    void ActiveChanged() override { ForgetOCConservation(source_.DataSet()); }
    void DataSetChanged() override { ForgetOCConservation(source_.DataSet()); }
    // Moving to another row changes no data, so what was read about conservation is kept while
    // scrolling.
    void DataSetScrolled(int) override {}

private:
    TDataSource source_;
};

void InstallOnGrid(TTfCom& com, bool rowColours)
{
    // A grid of another class gives null here and gets no hooks and no watch.
    auto* grid = dynamic_cast<TXDBGrid*>(static_cast<TXCustomDBGrid*>(com.Grid));
    if (!grid) return;
    auto background = grid->Colors.BackgroundHook;
    // The earlier hook is captured by value and runs first, so its colour stands unless
    // OCSumColumnColor finds one for this field, which then wins.
    grid->Colors.BackgroundHook = [background](TField& field, QColor& color) {
        if (background) background(field, color);
        quint32 stored = 0;
        if (OCSumColumnColor(field, stored)) color = ColorFromStored(stored);
    };
    if (!rowColours) return;
    auto font = grid->Colors.FontHook;
    // Chained in the same way as the background: the row's state colour overrides what the earlier
    // font hook chose.
    grid->Colors.FontHook = [font](TField& field, QColor& color) {
        if (font) font(field, color);
        quint32 stored = 0;
        if (OCRowStateColor(field, stored)) color = ColorFromStored(stored);
    };
    // Only the row colours need the watch, so a grid installed without them returns before this.
    // The grid owns the object, and nothing here deletes it.
    if (com.Table) new TConservationWatch(grid, com.Table);
}

}  // namespace

std::function<std::optional<QColor>(const QColor&, QWidget*)> TColFrm::ChooseColour =
    [](const QColor& initial, QWidget* parent) -> std::optional<QColor> {
    // A cancelled colour dialog returns an invalid QColor, which becomes nullopt so that
    // ColorClick leaves the panel alone.
    const QColor c = QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return std::nullopt;
    return c;
};

TOCColorPanel::TOCColorPanel(bool font, const QString& text, QWidget* parent)
    : QFrame(parent), font_(font), text_(text)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
}

void TOCColorPanel::SetColour(const std::optional<QColor>& colour)
{
    colour_ = colour;
    update();
}

void TOCColorPanel::SetPressed(bool pressed)
{
    // The repaint is immediate rather than queued by update(), because the callers go straight on
    // to a modal dialog or a timed wait.
    setFrameShadow(pressed ? QFrame::Sunken : QFrame::Raised);
    repaint();
}

void TOCColorPanel::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QFrame::paintEvent opens its own on the same
        // widget. The frame is drawn last so that the fill does not cover it.
        QPainter p(this);
        p.fillRect(rect(), font_ || !colour_ ? palette().color(QPalette::Button) : *colour_);
        QFont f = font();
        f.setBold(text_.isEmpty());
        p.setFont(f);
        p.setPen(font_ && colour_ ? *colour_ : palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, text_.isEmpty() ? (font_ ? QStringLiteral("W") : QString()) : text_);
    }
    QFrame::paintEvent(event);
}

void TOCColorPanel::mousePressEvent(QMouseEvent* event)
{
    // The menu opens on the press and takes a global position, because it is a window of its own.
    // A panel without OnRightClick, as the default panels are, ignores the button.
    if (event->button() == Qt::RightButton && OnRightClick) OnRightClick(this, event->globalPosition().toPoint());
    QFrame::mousePressEvent(event);
}

void TOCColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts on release and only inside the panel, so dragging off it before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick(this);
    QFrame::mouseReleaseEvent(event);
}

TColFrm::TColFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ColFrm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The original's 382 x 219 at its font; the labels and the default panels grow to fit
    // their texts at ours, so nothing is cut.
    const QFontMetrics fm(font());
    // At the minimum sizes the width is 8+240+6+25+6+89+8 = 382, which is the lower bound used for
    // the dialog. Longer texts widen the label or the default panel and the dialog with them.
    int labelWidth = 240;
    for (const TRowText& row : kRows) labelWidth = std::max(labelWidth, fm.horizontalAdvance(Txt(row.caption)) + 4);
    const int defaultWidth = std::max(89, fm.horizontalAdvance(Txt(kDefault)) + 14);
    const int width = 8 + labelWidth + 6 + 25 + 6 + defaultWidth + 8;
    setFixedSize(std::max(382, width), 219);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel1"));
    client->setGeometry(0, 0, this->width(), 178);
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* n1 = menu_->addAction(Txt(kSetDefault));
    n1->setObjectName(QStringLiteral("N1"));
    QAction* n2 = menu_->addAction(Txt(kNoColour));
    n2->setObjectName(QStringLiteral("N2"));
    connect(n1, &QAction::triggered, this, [this] { N1Click(0); });
    connect(n2, &QAction::triggered, this, [this] { N1Click(1); });
    // Counted from the right edge. At width 382 it is 382-8-89-6-25 = 254, so the default panel
    // starts at 285 and ends at 374, leaving the margin of 8.
    const int panelX = this->width() - 8 - defaultWidth - 6 - 25;
    for (int i = 0; i < kOCColorCount; ++i) {
        const int y = 14 + i * 32;
        auto* label = new QLabel(Txt(kRows[i].caption), client);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setGeometry(8, y + 4, panelX - 6 - 8, 17);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* panel = new TOCColorPanel(kRows[i].font, QString(), client);
        panel->setObjectName(QLatin1String(kRows[i].panel));
        panel->setGeometry(panelX, y, 25, 25);
        panel->OnClick = [this](TOCColorPanel* p) { ColorClick(p); };
        panel->OnRightClick = [this](TOCColorPanel* p, const QPoint& at) {
            RightClicked() = p;
            menu_->popup(at);
        };
        auto* def = new TOCColorPanel(kRows[i].font, Txt(kDefault), client);
        def->setObjectName(QLatin1String(kRows[i].panel) + u'D');
        def->setGeometry(panelX + 31, y, defaultWidth, 25);
        def->SetColour(ColorFromStored(kRows[i].defaultColour));
        def->OnClick = [this](TOCColorPanel* p) { DefClick(p); };
        panels_[i] = panel;
        defaults_[i] = def;
    }
    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("Panel4"));
    bottom->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bottom->setGeometry(0, 178, this->width(), 41);
    ok_ = new QPushButton(Txt(kOk), bottom);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setGeometry(this->width() - 186, 8, 86, 25);
    ok_->setDefault(true);
    cancel_ = new QPushButton(Txt(kCancel), bottom);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    cancel_->setGeometry(this->width() - 94, 8, 86, 25);
    connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it sets colours on panels_, which the loop above has to have filled.
    FormShow();
}

void TColFrm::FormShow()
{
    setWindowTitle(Txt(kCaption));
    const TOCColorSet& colours = OCColors();
    for (int i = 0; i < kOCColorCount; ++i)
        panels_[i]->SetColour(colours.Set[size_t(i)] ? std::optional<QColor>(ColorFromStored(colours.Value[size_t(i)]))
                                                     : std::nullopt);
}

void TColFrm::ColorClick(TOCColorPanel* panel)
{
    panel->SetPressed(true);
    try {
        // A panel without a colour opens the dialog on the palette colour it is painted with at
        // that moment.
        const QColor initial = panel->Colour() ? *panel->Colour()
                                               : palette().color(panel->FontPanel() ? QPalette::WindowText : QPalette::Button);
        if (const std::optional<QColor> chosen = ChooseColour(initial, this)) panel->SetColour(*chosen);
    } catch (...) {
        // The panel keeps its colour.
    }
    panel->SetPressed(false);
}

void TColFrm::DefClick(TOCColorPanel* panel)
{
    panel->SetPressed(true);
    QApplication::processEvents();
    Wait(500);
    // The position in defaults_ names the setting, so only the panel beside the clicked one takes
    // the colour. Nothing is stored yet.
    for (int i = 0; i < kOCColorCount; ++i)
        if (defaults_[i] == panel) panels_[i]->SetColour(panel->Colour());
    panel->SetPressed(false);
}

void TColFrm::N1Click(int tag)
{
    TOCColorPanel* panel = RightClicked();
    int row = -1;
    for (int i = 0; i < kOCColorCount; ++i)
        if (panels_[i] == panel) row = i;
    // No match means that no panel of this dialog was right-clicked. The remembered pointer is
    // only compared up to here and used after a row is found.
    if (row < 0) return;
    if (tag == 0)
        DefClick(defaults_[row]);
    else
        panel->SetColour(std::nullopt);
}

void TColFrm::OKBtnClick()
{
    try {
        TConfigDB* db = GetConfigDB();
        TOCSettings& settings = GetOCSettings();
        for (int i = 0; i < kOCColorCount; ++i) {
            TDescript* d = settings.Find(1, QString::fromUtf16(kOCColorKeys[size_t(i)]));
            const std::optional<QColor>& c = panels_[i]->Colour();
            // A panel without a colour is written as an empty text, which is how "no highlighting"
            // reaches the settings.
            const QString text = c ? FormatOCColor(ColorToStored(*c)) : QString();
            if (db && d) db->WriteStr(*d, text);
        }
        // Reloaded after the loop so that the shared set takes in all the rows at once. An
        // exception skips this and leaves the dialog open with the user's choices.
        ReloadOCColors();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    accept();
}

void ShowOCColors()
{
    TColFrm form(QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted) return;
    // Reached only after the colours were stored and reloaded, so the redrawn forms pick up the
    // new set through their hooks.
    for (const char* alias : {"OC_NOM", "OC_MOVE", "OC_POCR"}) RefreshTableForms(QLatin1String(alias));
}

void InstallOCColorWindows()
{
    SetOCTarget(TOCTarget::AssetColours, [](const TOCTargetArgs&) {
        ShowOCColors();
        return true;
    });
    SetOCGridColorsInstaller(&InstallOnGrid);
}
