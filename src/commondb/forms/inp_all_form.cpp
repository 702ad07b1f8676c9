/*
 * Asks the user for one typed value in a small modal dialog. ShowInputParamDialog builds the form,
 * Prepare sets the edit's type, texts and F7 handlers from the arguments, and the first showEvent
 * settles the button positions and the height. F7, where a handler is installed, goes to
 * TableLookup or CalendarLookup, and both hand the choice back through the F7 record instead of
 * writing to the edit. Prepare has to run before the form is shown, because showEvent depends on
 * HelpContext and the description text. The caller's value changes only after OK.
 */
#include "commondb/forms/inp_all_form.h"

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/detail_date.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/get_messages.h"
#include "common/help_topics.h"
#include "common/selection_messages.h"
#include "common/valid_info.h"
#include "platform/base/exception.h"
#include "tables/tbl_info.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>

#include <memory>

namespace {

constexpr int kBevel = 1;

}  // namespace

// The shapes overlap, so their order matters: the grey body covers the foot of the upper sheet,
// and the lower sheet is drawn over the body. With a one-pixel pen a rectangle reaches one pixel
// past its size, so the body from x = 1 with width 14 ends at 15, the last column.
QIcon PrintGlyph()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 8, 5);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(1, 6, 14, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 8, 5);
    return QIcon(pm);
}

TInpAll::TInpAll(QWidget* parent) : TKGetForm(parent)
{
    setObjectName(QStringLiteral("InpAll"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The group box (113) and the bottom panel (41) together fill the height of 154. The
    // description's height of 57 set below is also the base from which showEvent measures growth,
    // so these numbers have to change together.
    setFixedSize(267, 154);
    InputBox = new QGroupBox(this);
    InputBox->setObjectName(QStringLiteral("InputBox"));
    InputBox->setGeometry(0, 0, 267, 113);
    DescLabel = new QLabel(InputBox);
    DescLabel->setObjectName(QStringLiteral("DescLabel"));
    DescLabel->setWordWrap(true);
    DescLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DescLabel->setStyleSheet(QStringLiteral("color: navy"));
    DescLabel->setGeometry(18, 18, 237, 57);
    lbValue = new QLabel(SelectionMessage(SelectionText::ValueLabel), InputBox);
    lbValue->setObjectName(QStringLiteral("lbValue"));
    lbValue->setGeometry(18, 85, 112, 14);
    geValue = new TGetEdit(InputBox);
    geValue->setObjectName(QStringLiteral("geValue"));
    geValue->setGeometry(131, 82, 121, 20);
    lbValue->setBuddy(geValue);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setGeometry(0, 113, 267, 41);
    OkButton = new TGetButton(GetMessage(GetText::OkText), BottomPanel);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    OkButton->ModalResult = 1;
    OkButton->AutoClose = true;
    CancelButton = new TGetButton(GetMessage(GetText::CancelText), BottomPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->Cancel = true;
    CancelButton->ModalResult = 2;
    CancelButton->AutoClose = true;
    HelpButton = new TGetButton(CommonMessage(CommonText::HelpButton), BottomPanel);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    HelpButton->SetNoFocus(true);
    // HelpContext is read at the click, so the value Prepare stores later is the one used.
    HelpButton->OnClick = [this](TGetButton*) { ShowHelp(HelpContext); };
    OkButton->setGeometry(7, 8, 81, 25);
    CancelButton->setGeometry(94, 8, 81, 25);
    HelpButton->setGeometry(180, 8, 81, 25);
}

void TInpAll::Prepare(const TInputParamArgs& args)
{
    setWindowTitle(args.Caption);
    DescLabel->setText(args.Description);
    bool tableF7 = false;
    // The hooks may be unset, so Offers is tested before it is called. When the reference book
    // takes F7, tableF7 keeps the date case below from replacing it with the calendar.
    if (args.Field && args.Field->Field && RefBookLookup().Offers && RefBookLookup().Offers(*args.Field)) {
        Field = args.Field;
        geValue->SetOnF7([this](TGetEdit* s, TF7Info& i) { TableLookup(s, i); });
        tableF7 = true;
    }
    // Widths derive from the edit's current geometry, so Prepare is meant for one call per form:
    // 121 becomes 60 for kind 0, and a second call would make it 30.
    const QRect r = geValue->geometry();
    switch (args.Kind) {
    case 0:
        geValue->SetType(gtInt);
        geValue->resize(r.width() / 2, r.height());
        break;
    case 1:
        geValue->SetType(gtNum);
        geValue->SetEditMask(QStringLiteral("0.00"));
        break;
    case 3:
        geValue->SetType(gtDate);
        {
            // The whole date and the F7 button stay visible whatever the font.
            const int needed = geValue->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + r.height() + 12;
            // At least two thirds of the original width (80 of 121) is kept, more if the font
            // needs it, but never more than the original.
            geValue->resize(std::min(r.width(), std::max(r.width() * 2 / 3, needed)), r.height());
        }
        if (!tableF7) {
            geValue->SetOnF7([this](TGetEdit* s, TF7Info& i) { CalendarLookup(s, i); });
            geValue->SetHintF7(SelectionMessage(SelectionText::DateHint));
            // The label text itself is the switch: Shift+F7 is offered only when the label
            // contains the "empty allowed" wording.
            if (args.ValueLabel.contains(SelectionMessage(SelectionText::EmptyAllowed))) {
                geValue->SetOnF7Keys([this](TGetEdit* s, TF7Info& i) { CalendarLookup(s, i); });
                geValue->F7Keys.Shift.SetHint(SelectionMessage(SelectionText::ClearHint));
                geValue->F7Keys.Shift.SetEnabled(true);
            }
        }
        break;
    case 4:
        geValue->SetType(gtBool);
        geValue->resize(r.width() / 3, r.height());
        break;
    default:
        if (args.ValueLabel.isEmpty()) {
            lbValue->hide();
            // Without a label the edit takes over its space, doubling in width while its right
            // edge stays put: 131 + 121 - 242 puts it at x = 10 with width 242.
            geValue->setGeometry(r.right() + 1 - 2 * r.width(), r.y(), 2 * r.width(), r.height());
        }
        break;
    }
    geValue->SetValue(args.Value);
    HelpContext = args.HelpContext;
    if (!args.BoxCaption.isEmpty()) InputBox->setTitle(args.BoxCaption);
    if (!args.ValueLabel.isEmpty()) lbValue->setText(args.ValueLabel);
    if (!args.OkCaption.isEmpty()) {
        OkButton->setText(args.OkCaption);
        if (args.OkCaption == SelectionMessage(SelectionText::PrintCaption)) OkButton->setIcon(PrintGlyph());
    }
}

// The layout runs once, since the growth is added to current positions and a second pass would add
// it again.
void TInpAll::showEvent(QShowEvent* event)
{
    if (!laidOut_) {
        laidOut_ = true;
        if (HelpContext == 0 || !HasHelpTopic(ApplicationHelpFile(), HelpContext)) {
            HelpButton->hide();
            const int w = BottomPanel->width();
            // Without Help the two buttons are spread evenly: (267 - 81 - 81 - 2) / 3 = 34, so OK
            // starts at 34 and Cancel at 267 - 34 - 81 - 1 = 151.
            const int okLeft = (w - OkButton->width() - CancelButton->width() - 2 * kBevel) / 3;
            OkButton->move(okLeft, OkButton->y());
            CancelButton->move(w - okLeft - CancelButton->width() - kBevel, CancelButton->y());
        }
        // The description sizes itself to its text; the form grows by what it needs.
        const int needed = std::max(57, DescLabel->heightForWidth(DescLabel->width()));
        // Everything below the description moves by the same amount: a needed height of 80 gives
        // 23, so the box becomes 136 high and the form 177.
        const int grow = needed - 57;
        if (grow > 0) {
            DescLabel->resize(DescLabel->width(), needed);
            lbValue->move(lbValue->x(), lbValue->y() + grow);
            geValue->move(geValue->x(), geValue->y() + grow);
            InputBox->resize(InputBox->width(), InputBox->height() + grow);
            BottomPanel->move(BottomPanel->x(), BottomPanel->y() + grow);
            setFixedSize(width(), height() + grow);
        }
    }
    TKGetForm::showEvent(event);
}

// Turns the current value into start text for the reference book, then converts the chosen text to
// the type the edit works with. Leaving early keeps info.Apply untouched, so a cancelled choice
// does not ask for a change. EAbort ends the lookup silently, while other exceptions are shown
// here and go no further.
void TInpAll::TableLookup(TGetEdit* sender, TF7Info& info)
{
    try {
        if (!Field || !RefBookLookup().Select) return;
        QString text = RefBookStartText(sender->Value());
        if (!RefBookLookup().Select(*Field, 1, text)) return;
        TValueType type = sender->Value().Type();
        switch (sender->GetType()) {
        case gtNum: type = vtNumber; break;
        case gtDate: type = vtDate; break;
        case gtInt: type = vtInteger; break;
        default: type = vtString; break;
        }
        info.Value = RefBookChoiceValue(text, type);
        info.Apply = true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TInpAll::CalendarLookup(TGetEdit* sender, TF7Info& info)
{
    if (info.KeyVariant == sfF7) {
        TDetailDate d;
        d.ChoiceMode = true;
        d.DayCountMode = 0;
        const TMValue& v = sender->Value();
        // Only a filled date becomes the start date; otherwise the record keeps its own default.
        if (v.Type() == vtDate && !v.IsEmpty()) d.StartDate = v.AsDouble();
        // The calendar is placed in screen coordinates, its corner at the lower left of the edit.
        const QPoint bottomLeft = sender->mapToGlobal(QPoint(0, sender->height()));
        d.Left = bottomLeft.x();
        d.Top = bottomLeft.y();
        if (SelectDate(&d) == 1) {
            info.Value = TMValue(TDateTime(d.ResultDate));
            info.Apply = true;
        }
    } else if (info.KeyVariant == sfShiftF7) {
        info.Value = info.Value.ChangeType(info.Value.Type());
        info.Apply = true;
    }
}

int ShowInputParamDialog(TInputParamArgs& args)
{
    auto form = std::make_unique<TInpAll>(QApplication::activeWindow());
    form->Prepare(args);
    const int result = form->ShowModal();
    // The value is read while the form still exists, and on any result but OK args.Value keeps
    // what the caller passed.
    if (result == 1) args.Value = form->geValue->Value();
    form.reset();
    // With the form already destroyed, pending events such as repaints are handled before the
    // caller goes on.
    QCoreApplication::processEvents();
    return result;
}
