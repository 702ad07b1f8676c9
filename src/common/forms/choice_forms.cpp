#include "common/forms/choice_forms.h"

#include "common/common_messages.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_messages.h"
#include "common/forms/title_text_width.h"
#include "common/help_topics.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kBevel = 1;

QString Stock(const QString& given, const char16_t* stock)
{
    return given.isEmpty() ? CommonMessage(stock) : given;
}

// Breaks the text into lines no wider than `width` at blanks; a single word wider than that
// keeps a line of its own.
QString WrapAtBlanks(const QString& text, const QFontMetrics& fm, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

TFAskChoice::TFAskChoice(const TAskChoiceArgs& args, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAskChoice"));
    setWindowTitle(args.caption);
    resize(281, 170);
    FDigitKeys = args.digitKeys;
    cancelVisible_ = args.cancelVisible;
    helpContext_ = args.helpContext;

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setGeometry(0, 0, 281, 43);
    AskLabel = new QLabel(args.prompt, TopPanel);
    AskLabel->setObjectName(QStringLiteral("AskLabel"));
    AskLabel->setGeometry(11, 2, 265, 39);
    AskLabel->setWordWrap(true);
    AskLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette navy = AskLabel->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    AskLabel->setPalette(navy);

    AskGroup = new QGroupBox(Stock(args.groupCaption, CommonText::ChoiceGroupCaption), this);
    AskGroup->setObjectName(QStringLiteral("AskGroup"));
    AskGroup->setGeometry(0, 43, 281, 86);
    auto* gl = new QVBoxLayout(AskGroup);
    group_ = new QButtonGroup(this);
    for (int i = 0; i < args.items.size(); ++i) {
        auto* r = new QRadioButton(args.items[i], AskGroup);
        r->setObjectName(QStringLiteral("AskItem%1").arg(i));
        if (i < 32 && (args.disabledMask & (1u << i))) r->setEnabled(false);
        group_->addButton(r, i);
        gl->addWidget(r);
        radios_.push_back(r);
    }
    // Item 0 is selected as designed; a default outside the list leaves it so.
    if (!args.preselectNone) SetItemIndex(0);
    SetItemIndex(args.defaultIndex);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setGeometry(0, 129, 281, 41);
    OkButton = new QPushButton(Stock(args.okCaption, GetText::OkText), BottomPanel);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setGeometry(6, 10, 85, 25);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(GetMessage(GetText::CancelText), BottomPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(98, 10, 85, 25);
    CancelButton->setVisible(cancelVisible_);
    HelpButton = new QPushButton(CommonMessage(CommonText::HelpButton), BottomPanel);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    HelpButton->setGeometry(189, 10, 85, 25);
    connect(OkButton, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowHelp(helpContext_); });
    if (!cancelVisible_) setWindowFlag(Qt::WindowCloseButtonHint, false);
}

int TFAskChoice::ItemIndex() const { return group_->checkedId(); }

void TFAskChoice::SetItemIndex(int index)
{
    if (index >= 0 && index < static_cast<int>(radios_.size())) radios_[index]->setChecked(true);
}

void TFAskChoice::LayOut()
{
    // Long items widen the dialog once, by four twentieths of its width.
    for (QRadioButton* r : radios_) {
        if (r->text().size() > 40) {
            const int d = width() * 5 / 100;
            resize(width() + 4 * d, height());
            AskLabel->resize(AskLabel->width() + 4 * d, AskLabel->height());
            OkButton->move(OkButton->x() + d, OkButton->y());
            CancelButton->move(CancelButton->x() + 2 * d, CancelButton->y());
            HelpButton->move(HelpButton->x() + 3 * d, HelpButton->y());
            break;
        }
    }
    FitItems();
    int h = height();
    if (AskLabel->text().isEmpty()) {
        TopPanel->hide();
        h -= TopPanel->height();
    } else {
        AskLabel->setFixedWidth(AskLabel->width());
        const int labelHeight = AskLabel->heightForWidth(AskLabel->width());
        const int grow = labelHeight - TopPanel->height() + 10;
        h += grow;
        TopPanel->resize(TopPanel->width(), TopPanel->height() + grow);
        AskLabel->resize(AskLabel->width(), labelHeight);
    }
    const int count = static_cast<int>(radios_.size());
    if (count != 3) h += (count - 3) * AskGroup->height() / 4;
    const int top = TopPanel->isVisible() ? TopPanel->height() : 0;
    // Every row keeps at least the height its font needs.
    h = std::max(h, top + AskGroup->sizeHint().height() + 41);
    resize(width(), h);
    BottomPanel->setGeometry(0, h - 41, width(), 41);
    TopPanel->resize(width(), TopPanel->height());
    AskGroup->setGeometry(0, top, width(), h - 41 - top);

    if (!HasHelpTopic(ApplicationHelpFile(), helpContext_)) {
        HelpButton->hide();
        const int pw = BottomPanel->width();
        if (cancelVisible_)
            CancelButton->move(pw - OkButton->x() - CancelButton->width() - kBevel, CancelButton->y());
        else
            OkButton->move((pw - OkButton->width() - 2 * kBevel) / 2, OkButton->y());
    } else if (!cancelVisible_) {
        HelpButton->move(BottomPanel->width() - OkButton->x() - HelpButton->width() - kBevel,
                         HelpButton->y());
    }
}

void TFAskChoice::FitItems()
{
    // The dialog widens to its longest item, up to the screen's width; items longer than
    // that are wrapped at blanks, so no item is cut mid-word.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int widest = s ? s->availableGeometry().width() - 32 : 1024;
    const QMargins inner = AskGroup->layout()->contentsMargins();
    const int frame =
        AskGroup->width() - AskGroup->contentsRect().width() + inner.left() + inner.right();
    for (QRadioButton* r : radios_) {
        const int room = widest - frame;
        if (r->sizeHint().width() <= room) continue;
        const int indicator = r->sizeHint().width() - r->fontMetrics().horizontalAdvance(r->text());
        r->setText(WrapAtBlanks(r->text(), r->fontMetrics(), room - indicator));
    }
    int needed = 0;
    for (QRadioButton* r : radios_) needed = std::max(needed, r->sizeHint().width());
    // The caption is read whole as well.
    needed = std::min(widest, std::max(needed + frame, WindowTitleWidth(windowTitle())));
    if (needed <= width()) return;
    const int d = needed - width();
    resize(needed, height());
    AskLabel->resize(AskLabel->width() + d, AskLabel->height());
}

void TFAskChoice::showEvent(QShowEvent* event)
{
    if (!laidOut_) {
        laidOut_ = true;
        LayOut();
        // The keyboard starts on the item shown as selected, so arrows and Enter act on it.
        QAbstractButton* selected = group_->checkedButton();
        if (selected && selected->isEnabled()) selected->setFocus();
    }
    QDialog::showEvent(event);
}

void TFAskChoice::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (!cancelVisible_ && key == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) return;
    if (FDigitKeys && key >= Qt::Key_1 && key <= Qt::Key_9) {
        const int index = key - Qt::Key_1;
        if (index < static_cast<int>(radios_.size()) && radios_[index]->isEnabled()) {
            SetItemIndex(index);
            done(mrOk);
        }
        return;
    }
    const QString typed = event->text().toUpper();
    if (typed.size() == 1 && typed[0].isPrint() && !radios_.empty()) {
        const int n = static_cast<int>(radios_.size());
        const int from = ItemIndex();
        for (int step = 1; step < n || (from < 0 && step <= n); ++step) {
            const int i = ((from < 0 ? -1 : from) + step) % n;
            QRadioButton* r = radios_[i];
            if (r->isEnabled() && r->text().left(1).toUpper() == typed) {
                r->setChecked(true);
                r->setFocus();
                return;
            }
        }
        return;
    }
    if (key == Qt::Key_Escape && !cancelVisible_) return;
    QDialog::keyPressEvent(event);
}

void TFAskChoice::closeEvent(QCloseEvent* event)
{
    if (!cancelVisible_ && result() != mrOk) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFAskChoice::reject()
{
    if (cancelVisible_) done(mrCancel);
}

TFAskPrintChoice::TFAskPrintChoice(const TAskPrintChoiceArgs& args, QWidget* parent)
    : TFAskChoice(
          [&] {
              TAskChoiceArgs a;
              a.caption = args.caption;
              a.prompt = args.prompt;
              a.items = args.items;
              a.defaultIndex = args.defaultIndex;
              a.groupCaption = CommonMessage(CommonText::PrintGroupCaption);
              return a;
          }(),
          parent),
      objects_(args.itemObjects), stockClick_(args.stockItemClick)
{
    setObjectName(QStringLiteral("FAskPrintChoice"));
    OkButton->setText(CommonMessage(CommonText::PrinterButton));
    disconnect(OkButton, nullptr, this, nullptr);
    connect(OkButton, &QPushButton::clicked, this, [this] { done(mrPrintPrinter); });
    ExcelButton = new QPushButton(
        args.documentCaption.trimmed().isEmpty() ? CommonMessage(CommonText::DocumentButton) : args.documentCaption,
        BottomPanel);
    ExcelButton->setObjectName(QStringLiteral("ExcelButton"));
    ExcelButton->setGeometry(98, 10, 85, 25);
    connect(ExcelButton, &QPushButton::clicked, this, [this] { done(mrPrintDocument); });
    CancelButton->move(188, CancelButton->y());
    HelpButton->hide();
    OkButton->setDefault(!args.document);
    ExcelButton->setDefault(args.document);
    if (stockClick_) {
        connect(group_, &QButtonGroup::idClicked, this, [this](int) { ItemClicked(); });
        ItemClicked();
    }
}

TAskPrintButtons TFAskPrintChoice::ReadButtons() const
{
    return {ExcelButton->isEnabled(), ExcelButton->isDefault(), OkButton->isEnabled(),
            OkButton->isDefault()};
}

void TFAskPrintChoice::ApplyButtons(const TAskPrintButtons& b)
{
    ExcelButton->setEnabled(b.documentEnabled);
    ExcelButton->setDefault(b.documentDefault);
    OkButton->setEnabled(b.printerEnabled);
    OkButton->setDefault(b.printerDefault);
}

void TFAskPrintChoice::ItemClicked()
{
    const int i = ItemIndex();
    const TAskPrintItem* item =
        i >= 0 && i < static_cast<int>(objects_.size()) ? objects_[i] : nullptr;
    TAskPrintButtons b = ReadButtons();
    AskPrintItemClick(clickState_, item, b);
    ApplyButtons(b);
}

void TFAskPrintChoice::LayOut()
{
    TFAskChoice::LayOut();
    HelpButton->hide();
    const int pw = BottomPanel->width();
    const int gap = (pw - OkButton->width() - ExcelButton->width() - CancelButton->width() -
                     2 * kBevel) / 4;
    OkButton->move(gap, OkButton->y());
    ExcelButton->move(OkButton->x() + OkButton->width() + gap, ExcelButton->y());
    CancelButton->move(ExcelButton->x() + ExcelButton->width() + gap, CancelButton->y());
}
