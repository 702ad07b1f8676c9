/*
 * Implements the controls of a printed form in its designer: rich-text fields, frames, lines and
 * tables with three sections, together with their property objects and the reader that rebuilds
 * them from stored elements. The millimetre rectangle of a control is its lasting position, and
 * the widget's pixels are derived from it. Flags decides which way changes run: at 0 a moved
 * widget updates the millimetres, while 1 (being read) and 2 (being pasted) hold that back.
 * Property values go through SetProp into the control and from there, by Repaint, to its widget.
 * ReadPrintControls creates all the controls first, then applies their properties, and removes
 * them again if reading fails.
 */
#include "screenforms/forms/prt_ctls.h"

#include "common/app_exception.h"
#include "common/rounding.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/print/forms/qt_rich_text.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/forms/prt_ctls_messages.h"
#include "screenforms/forms/wiz_engine.h"
#include "screenforms/forms/wp_rich_edit.h"
#include "screenforms/print_controls.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/wiz_printer.h"
#include "tableforms/prt_masob.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// Stored elements carry these numbers as property codes, so a changed number would no longer find
// the values stored under the old one.
constexpr int kPropRect = 614;
constexpr int kPropRich = 566;
constexpr int kPropFixedHeight = 580;
constexpr int kPropBorder = 628;
constexpr int kPropColour = 643;
constexpr int kPropBorderColour = 659;
constexpr int kPropPicture = 675;
constexpr int kPropSource = 419;
constexpr int kPropTableForm = 691;

// Millimetres are whole numbers of ten-thousandths, the same scale as Currency: 12.5 mm is 125000.
// GetCoords and SetCoords can therefore hand them over without rounding.
constexpr qint64 kScale = 10000;

QColor ColourOf(const QString& stored, quint32 fallback) { return QColor::fromRgba(PrintColourArgb(stored, fallback)); }

// The two directions do not undo each other exactly, as many millimetre values fall on one pixel.
// Code that goes from pixels back to millimetres must therefore leave edges alone that did not
// move.
qint64 MmX(int px) { return qint64(std::llround(TWizPrinter::ScrToMmX(px) * kScale)); }
qint64 MmY(int px) { return qint64(std::llround(TWizPrinter::ScrToMmY(px) * kScale)); }
int PxX(qint64 mm) { return TWizPrinter::MmToScrX(double(mm) / kScale); }
int PxY(qint64 mm) { return TWizPrinter::MmToScrY(double(mm) / kScale); }

// Takes the right and bottom edges as left + width and top + height, since QRect::right() and
// bottom() lie one pixel short of that. A field at 10, 5 of 80 by 17 gives right 90 and bottom 22.
TPropHeader HeaderOf(const QRect& r)
{
    TPropHeader h;
    h.Left = r.left();
    h.Top = r.top();
    h.Right = r.left() + r.width();
    h.Bottom = r.top() + r.height();
    return h;
}

QFrame* MakeSection(QWidget* parent, const char16_t* caption)
{
    auto* section = new QFrame(parent);
    section->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    section->setLineWidth(1);
    auto* label = new QLabel(PrtText(caption), section);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(label);
    // Clicks on the caption must reach the section below it, which is what takes the controls.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return section;
}

}  // namespace

// ---- widgets ----

TPrtFieldView::TPrtFieldView(QWidget* parent) : QWidget(parent), editor_(new TWPRichEdit(this))
{
    // The editor lives as long as the field, hidden while it is not in use. SetRichText also
    // borrows its document to renumber pasted labels.
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->hide();
    editor_->installEventFilter(this);
    connect(editor_, &TWPRichEdit::EndRequested, this, &TPrtFieldView::EndEdit);
    resize(80, 17);
}

bool TPrtFieldView::Editing() const { return editor_->Editing(); }

bool TPrtFieldView::BeginEdit()
{
    // Asking again during an edit is a success and leaves the user's text as it is.
    if (Editing()) return true;
    QString error;
    // Text the editor cannot take is reported, and the field stays as it was, closed to the mouse.
    if (!editor_->BeginEdit(rtf_, &error)) {
        ShowAppException(Exception(error));
        return false;
    }
    // Loading the text must not count as an edit: EndEdit looks at this flag to tell whether the
    // user changed anything.
    editor_->document()->setModified(false);
    editor_->setGeometry(rect());
    // The field takes the mouse and the keys from the designer while it is edited.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // A scroll area gets its mouse events through its viewport, so the viewport has to be opened
    // as well.
    for (QWidget* w : std::initializer_list<QWidget*>{editor_, editor_->viewport()})
        w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    editor_->setFocusPolicy(Qt::StrongFocus);
    editor_->show();
    editor_->setFocus(Qt::MouseFocusReason);
    return true;
}

void TPrtFieldView::EndEdit()
{
    // Hiding the editor further down can take its focus and lead back here through eventFilter;
    // the test stops that second call.
    if (!Editing()) return;
    // Has to be read before the editor closes the edit.
    const bool changed = editor_->document()->isModified();
    const QByteArray rtf = editor_->EndEdit();
    for (QWidget* w : std::initializer_list<QWidget*>{this, static_cast<QWidget*>(editor_), editor_->viewport()})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    editor_->setFocusPolicy(Qt::NoFocus);
    editor_->hide();
    emit EditEnded();
    // Unchanged text keeps its original bytes and does not mark the form as modified. EditEnded
    // has been sent by then, since the end of an edit concerns the designer either way.
    if (!changed) return;
    rtf_ = rtf;
    ShowText();
    // Sent last, so that a listener already finds the new text in the field.
    emit Edited();
}

void TPrtFieldView::resizeEvent(QResizeEvent*) { editor_->setGeometry(rect()); }

bool TPrtFieldView::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the editor ends the edit; its context menu and the dialogs of its commands do
    // not.
    if (watched == editor_ && event->type() == QEvent::FocusOut && !editor_->KeepsEditing(QApplication::focusWidget()) &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        EndEdit();
    // The event goes on in either case, so the editor still does its own focus handling.
    return QWidget::eventFilter(watched, event);
}

// Takes over stored or pasted bytes and shows them. For stored text the formulas are published as
// they are; for pasted text the bytes are written anew after the labels have been renumbered.
void TPrtFieldView::SetRichText(const QByteArray& rtf, bool pasted)
{
    rtf_ = rtf;
    bool readable = false;
    TRichText text = ShowText(&readable);
    // Bytes that do not read stay as they are; they have no items to offer.
    if (!readable) return;
    if (!pasted) {
        editor_->PublishFormulas(text);
        return;
    }
    // A pasted copy's labels are the original's: they take free ones, through the editor's
    // document while the field is not edited.
    RichTextToDocument(text, *editor_->document());
    editor_->RenumberPastedLabels();
    // The field must store the new labels and not those of the original, and the plain text drawn
    // from the bytes has to follow.
    rtf_ = WriteRtf(editor_->Text());
    ShowText();
}

// Parses the bytes and refreshes what paintEvent draws, then returns the parsed text so that the
// caller need not read it twice. Bytes that do not read show as an empty field, while rtf_ itself
// is left alone.
TRichText TPrtFieldView::ShowText(bool* readable)
{
    TRichText text;
    const bool read = ReadRtf(rtf_, text);
    plain_ = read ? text.PlainText() : QString();
    // Shown in the face, size and alignment its text begins with.
    font_ = font();
    align_ = Qt::AlignLeft;
    if (!text.Paragraphs.empty()) {
        const TRichParagraph& p = text.Paragraphs.front();
        // A paragraph without runs still has the format of its paragraph mark, so an empty field
        // shows the right face and size.
        const TRichFormat f = p.Runs.empty() ? p.Mark : p.Runs.front().Format;
        font_ = QFont(f.Face);
        // Qt accepts only point sizes above zero, so a size of 0 becomes 1.
        font_.setPointSizeF(std::max(1.0, f.Points()));
        font_.setBold(f.Bold);
        font_.setItalic(f.Italic);
        font_.setUnderline(f.Underline);
        align_ = p.Align == TRichAlign::Center ? Qt::AlignHCenter : p.Align == TRichAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    }
    update();
    if (readable) *readable = read;
    return text;
}

void TPrtFieldView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Fill);
    // The field's own outline at design time; the printed border in its colour when drawn.
    p.setPen(DrawBorder ? QPen(Border) : QPen(Qt::gray, 1, Qt::DotLine));
    // A one-pixel outline is drawn at the right and bottom edge of the rectangle plus one. In a
    // widget of 80 by 17 the full rectangle would lose those two sides, so it is drawn as 79 by
    // 16.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.setFont(font_);
    // Only a preview: the whole text on one line in its first format. What does not fit is cut
    // off, and changes of format inside the text are not seen here.
    p.drawText(rect().adjusted(2, 0, -2, 0), align_ | Qt::AlignVCenter | Qt::TextSingleLine, plain_);
}

TWinShapePrt::TWinShapePrt(QWidget* parent) : QWidget(parent)
{
    // Without a background of its own the frame lets the controls beneath it show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(50, 50);
}

void TWinShapePrt::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!Picture.isNull()) p.drawPixmap(rect(), Picture);
    // The "mask" pen: the frame's colour and'ed with what lies below.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(QPen(Pen, 1));
    p.setBrush(Qt::NoBrush);
    // At a width or height of 1 the reduced rectangle has no extent left in that direction, so a
    // line, say 200 by 1, is filled instead of outlined.
    if (width() <= 1 || height() <= 1) p.fillRect(rect(), Pen);
    else p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- TPrtCtlProp ----

void TPrtCtlProp::SetProp(const TPropValue& value)
{
    // Only the rectangle is treated here; the other codes go on to the base class.
    if (value.Code != kPropRect) return TWCtlProp::SetProp(value);
    // A pasted control keeps the pixels it was copied with; a read one is laid out by its
    // millimetres, whatever the screen it was stored on.
    if (control_.Flags & 2) return;
    SetMmRect(FWMmRectFromBytes(value.Value.toByteArray()));
}

TPropValue TPrtCtlProp::GetPropByCode(int code) const
{
    // Given from the kept millimetres and not worked out from the widget, so storing a form that
    // was not touched returns the same values.
    if (code == kPropRect) return TPropValue(uint16_t(kPropRect), FWMmRectToBytes(rect_));
    return TWCtlProp::GetPropByCode(code);
}

// An index outside the order of this class gives ptEnd instead of failing.
int TPrtCtlProp::CodeAt(int index) const
{
    const std::vector<uint16_t> order = FWPropOrder(ClassName());
    return index >= 0 && index < int(order.size()) ? order[size_t(index)] : int(ptEnd);
}

// Each edge is converted by itself and the size is taken as the difference. Two controls that
// share an edge in millimetres then share it in pixels, which separately rounded widths would not
// ensure.
QRect TPrtCtlProp::PixelRect() const
{
    const int l = PxX(rect_.Left), t = PxY(rect_.Top);
    return QRect(l, t, PxX(rect_.Right) - l, PxY(rect_.Bottom) - t);
}

void TPrtCtlProp::SetMmRect(const TFWMmRect& rect)
{
    // Has to be set first, because PixelRect works from it.
    rect_ = rect;
    const int flags = control_.Flags;
    control_.Flags |= 1;  // the pixels follow the millimetres, not the other way
    try {
        TWCtlProp::SetRect(HeaderOf(PixelRect()));
    } catch (...) {
        // The earlier flags must come back on a failure too. With bit 1 left standing, later moves
        // by the user would no longer reach the millimetres.
        control_.Flags = flags;
        throw;
    }
    control_.Flags = flags;
}

// Brings the millimetres up to date with the widget, edge by edge. Only an edge whose pixel
// differs from the one its millimetres give is converted anew.
void TPrtCtlProp::StoreBounds()
{
    const QWidget* w = control_.Control();
    if (!w) return;
    const QRect g = w->geometry();
    // Suppose 12.5 mm falls on pixel 47, and pixel 47 converts back to 12.4354 mm. While the edge
    // is still at 47 the value stays 125000; without this comparison each resize of one side would
    // shift the other three a little.
    const auto keep = [](qint64& mm, int px, int derived, qint64 fresh) {
        if (px != derived) mm = fresh;
    };
    const QRect d = PixelRect();
    keep(rect_.Left, g.left(), d.left(), MmX(g.left()));
    keep(rect_.Top, g.top(), d.top(), MmY(g.top()));
    keep(rect_.Right, g.left() + g.width(), d.left() + d.width(), MmX(g.left() + g.width()));
    keep(rect_.Bottom, g.top() + g.height(), d.top() + d.height(), MmY(g.top() + g.height()));
}

std::array<Currency, 4> TPrtCtlProp::GetCoords() const
{
    return {Currency::FromScaled(rect_.Left), Currency::FromScaled(rect_.Top), Currency::FromScaled(rect_.Right),
            Currency::FromScaled(rect_.Bottom)};
}

// Sets the position typed in millimetres. The exact values are kept only if the widget really took
// the pixels they stand for.
void TPrtCtlProp::SetCoords(const std::array<Currency, 4>& c)
{
    const TFWMmRect asked{c[0].Scaled, c[1].Scaled, c[2].Scaled, c[3].Scaled};
    const TFWMmRect before = rect_;
    rect_ = asked;
    const QRect wanted = PixelRect();
    // The new rectangle was put in only to let PixelRect convert it. The old one must be back
    // before the widget moves, because the move can reach StoreBounds, which compares against it.
    rect_ = before;
    TWCtlProp::SetRect(HeaderOf(wanted));
    const QWidget* w = control_.Control();
    const QRect got = w ? w->geometry() : QRect();
    if (got == wanted) {
        rect_ = asked;
        return;
    }
    // The control settled on other pixels, as a line does by holding one side at 1, so the
    // millimetres are taken from where it really is.
    rect_ = {MmX(got.left()), MmY(got.top()), MmX(got.left() + got.width()), MmY(got.top() + got.height())};
}

Currency TPrtCtlProp::TextToCoord(const QString& text) const
{
    QString t = text.trimmed();
    // Both decimal signs are accepted: "12,5" and "12.5" give the same value. Text that is no
    // number throws, which ValidateCoord catches.
    t.replace(u',', u'.');
    return Currency::FromDouble(StrToFloat(t));
}

// Two decimals are for display only: 12.4354 shows as 12.44 while the kept value is not changed.
QString TPrtCtlProp::CoordToText(Currency value) const { return FloatToStr(CurrencyRound(value, 2).ToDouble()); }

// Failures are reported to the user here, so the caller needs nothing but the answer.
bool TPrtCtlProp::ValidateCoord(const QString& text) const
{
    Currency value;
    try {
        value = TextToCoord(text);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    if (value.Scaled / kScale < 0) {
        ShowAppException(Exception(PrtText(PrtCtlText::NegativeCoord)));
        return false;
    }
    return true;
}

// ---- kinds' property objects ----

void TWEditCtlPropPrt::SetProp(const TPropValue& value)
{
    // The cast holds because only the constructor of TWizCtlEditPrt pairs a control with this
    // property object. The frame and table versions below rest on the same pairing.
    auto& field = static_cast<TWizCtlEditPrt&>(control_);
    switch (value.Code) {
        case kText: return;  // a field's text is its rich text
        // Bit 2 is up while a copy is being pasted, and it is what makes the field give its labels
        // new numbers.
        case kPropRich: field.View()->SetRichText(value.Value.toByteArray(), (field.Flags & 2) != 0); return;
        case kPropFixedHeight: field.FixedHeight = quint8(value.Value.toInt() != 0); return;
        case kPropBorder: field.DrawBorder = quint8(value.Value.toInt() != 0); field.Repaint(); return;
        case kPropColour: field.Colour = value.Value.toString(); field.Repaint(); return;
        case kPropBorderColour: field.BorderColour = value.Value.toString(); field.Repaint(); return;
        default: TPrtWinCtlProp::SetProp(value);
    }
}

TPropValue TWEditCtlPropPrt::GetPropByCode(int code) const
{
    const auto& field = static_cast<const TWizCtlEditPrt&>(control_);
    switch (code) {
        // Always empty, matching SetProp, which ignores this code: the words of a field live in
        // its rich text alone.
        case kText: return TPropValue(uint16_t(kText), QString());
        case kPropRich: return TPropValue(uint16_t(kPropRich), field.View()->RichText());
        case kPropFixedHeight: return TPropValue(uint16_t(kPropFixedHeight), field.FixedHeight != 0);
        case kPropBorder: return TPropValue(uint16_t(kPropBorder), field.DrawBorder != 0);
        case kPropColour: return TPropValue(uint16_t(kPropColour), field.Colour);
        case kPropBorderColour: return TPropValue(uint16_t(kPropBorderColour), field.BorderColour);
        default: return TPrtWinCtlProp::GetPropByCode(code);
    }
}

void TWShapeCtlProp::SetProp(const TPropValue& value)
{
    auto& frame = static_cast<TWizCtlShapePrt&>(control_);
    if (value.Code == kPropBorderColour) frame.BorderColour = value.Value.toString();
    else if (value.Code == kPropPicture) frame.Picture = value.Value.toString();
    else return TPrtWinCtlProp::SetProp(value);
    // Reached only for the two codes of the frame itself; other codes have already returned
    // through the base class.
    frame.Repaint();
}

TPropValue TWShapeCtlProp::GetPropByCode(int code) const
{
    const auto& frame = static_cast<const TWizCtlShapePrt&>(control_);
    if (code == kPropBorderColour) return TPropValue(uint16_t(code), frame.BorderColour);
    if (code == kPropPicture) return TPropValue(uint16_t(code), frame.Picture);
    return TPrtWinCtlProp::GetPropByCode(code);
}

// The source has to be set before the table form: the second branch looks up the array by
// grid.Source and tests the kind that the first one left in the host.
void TWGridCtlPropPrt::SetProp(const TPropValue& value)
{
    auto& grid = static_cast<TWizCtlGridPrt&>(control_);
    TPrtDesignHost* host = grid.Host();
    if (value.Code == kPropSource) {
        const QString text = value.Value.toString();
        // The start of the text tells the kind, 1 or 2. Any other source leaves the kind as it
        // stands.
        if (host) {
            if (text.startsWith(PrtText(PrtCtlText::SourceTableReg))) host->NewTableKind = 1;
            else if (text.startsWith(PrtText(PrtCtlText::SourceTableSQL))) host->NewTableKind = 2;
        }
        grid.Source = text;
        return;
    }
    if (value.Code == kPropTableForm) {
        grid.TableForm = value.Value.toString();
        // Outside a designer, or for a table of kind 1 or 2, the alias is only remembered. The
        // steps below concern tables whose source is a print array.
        if (!host || host->NewTableKind != 0) return;
        TTovsList* arrays = host->PrintArrays();
        TPrtMasob* array = arrays ? FindPrtMasob(*arrays, grid.Source) : nullptr;
        // During reading this is reported for the one property and the next is read, provided it
        // is not an EFWException.
        if (!array)
            throw Exception(PrtText(PrtCtlText::NoArrayOfSource) + grid.Source + PrtText(PrtCtlText::InElement) + GetName());
        // The array needs its form alias before its places are built.
        array->FormAlias = grid.TableForm;
        host->BuildArrayPlaces(*array);
        return;
    }
    TPrtWinCtlProp::SetProp(value);
}

TPropValue TWGridCtlPropPrt::GetPropByCode(int code) const
{
    const auto& grid = static_cast<const TWizCtlGridPrt&>(control_);
    if (code == kPropSource) return TPropValue(uint16_t(code), grid.Source);
    if (code == kPropTableForm) return TPropValue(uint16_t(code), grid.TableForm);
    return TPrtWinCtlProp::GetPropByCode(code);
}

// The names here are the ones SectionFor looks up when the children are read back, so both must
// change together. An index above 2 gives an empty entry.
TWCProp::TPanelInfo TWGridCtlPropPrt::GetPanelInfo(int index) const
{
    const auto& grid = static_cast<const TWizCtlGridPrt&>(control_);
    switch (index) {
        case 0: return {{QStringLiteral("Header"), QString()}, grid.Header};
        case 1: return {{QStringLiteral("Details"), QString()}, grid.Details};
        case 2: return {{QStringLiteral("Itogi"), QString()}, grid.Totals};
        default: return {};
    }
}

// ---- kinds ----

TPrtCtl::TPrtCtl(QWidget* control, std::unique_ptr<TPrtCtlProp> props) : TWizCtl(control, std::move(props)) {}

int TPrtCtl::Notify(int code, TWizCtl* first, TWizCtl* second)
{
    // Any flag means that the stored rectangle or the pasted pixels are still being applied, and a
    // bounds notice must then leave the millimetres alone.
    if (code == wnBoundsChanged && first == this && Flags == 0) PrtProps().StoreBounds();
    return TWizCtl::Notify(code, first, second);
}

// Null when the control is in no list or in a list of another kind, so the callers test for it.
TPrtDesignHost* TPrtCtl::Host() const
{
    auto* list = dynamic_cast<TPrtCtls*>(List());
    return list ? list->Host() : nullptr;
}

TWizCtlEditPrt::TWizCtlEditPrt() : TPrtWinCtl(new TPrtFieldView, std::make_unique<TWEditCtlPropPrt>(*this))
{
    Control()->resize(80, 17);
    View()->Editor()->SetOwner(this);
    // The view is the context of both connections, so they end with it. The list and its engine
    // may be absent, for instance before the control has been added.
    QObject::connect(View(), &TPrtFieldView::Edited, View(), [this] {
        if (List() && List()->Engine()) List()->Engine()->SetModified(true);
    });
    QObject::connect(View(), &TPrtFieldView::EditEnded, View(), [this] {
        // Null tells the designer that no field is being edited any more, the counterpart of the
        // call in OpenField.
        if (TPrtDesignHost* host = Host()) host->FieldEditing(nullptr);
    });
}

QString TWizCtlEditPrt::DisplayName() const { return PrtText(PrtCtlText::KindField); }

TWizCmd TWizCtlEditPrt::GetCommand(int index) const
{
    if (index != 0) return {};
    // The command changes the control although asking for it does not. It keeps a plain pointer,
    // so it must not be run after the control is gone.
    auto* self = const_cast<TWizCtlEditPrt*>(this);
    return {PrtText(PrtCtlText::OpenField), [self] { self->OpenField(); }, false, false};
}

void TWizCtlEditPrt::OpenField()
{
    if (!View()->BeginEdit()) return;
    // The designer is told only once the edit has really begun.
    if (TPrtDesignHost* host = Host()) host->FieldEditing(View()->Editor());
}

// The view draws from its own copies, so a changed property becomes visible only through this
// call.
void TWizCtlEditPrt::Repaint()
{
    TPrtFieldView* view = View();
    view->Fill = ColourOf(Colour, 16777215);
    view->Border = ColourOf(BorderColour, 0);
    view->DrawBorder = DrawBorder != 0;
    view->update();
}

int TWizCtlEditPrt::Notify(int code, TWizCtl* first, TWizCtl* second)
{
    if (code == wnDoubleClick && first == this) {
        OpenField();
        return 0;
    }
    // Sent by TWizCtlGridPrt::Notify to a control newly placed in one of its sections other than
    // the header. A field in the totals section is marked as such; the notice ends here.
    if (code == 7) {
        auto* grid = dynamic_cast<TWizCtlGridPrt*>(first);
        if (grid && Control()->parentWidget() == grid->Totals) InTotals = 1;
        return 0;
    }
    return TPrtWinCtl::Notify(code, first, second);
}

TWizCtlShapePrt::TWizCtlShapePrt() : TPrtCtl(new TWinShapePrt, std::make_unique<TWShapeCtlProp>(*this)) {}

QString TWizCtlShapePrt::DisplayName() const { return PrtText(PrtCtlText::KindFrame); }

void TWizCtlShapePrt::Repaint()
{
    auto* shape = static_cast<TWinShapePrt*>(Control());
    shape->Pen = ColourOf(BorderColour, 0);
    QPixmap picture;
    // A picture that cannot be loaded leaves the frame without one, and no error is raised.
    if (!Picture.isEmpty() && !picture.load(Picture)) picture = QPixmap();
    shape->Picture = picture;
    shape->update();
}

TWizCtlLinePrt::TWizCtlLinePrt() : TPrtCtl(new TWinShapePrt, std::make_unique<TWLineCtlPropPrt>(*this)) {}

QString TWizCtlLinePrt::DisplayName() const { return PrtText(PrtCtlText::KindLine); }

// Makes the line one pixel thick along its orientation. SetRect raises the bounds notice again,
// and handling_ stops that nested call from coming back in here.
void TWizCtlLinePrt::Shape(bool store)
{
    if (handling_) return;
    handling_ = true;
    try {
        QWidget* w = Control();
        QRect g = w->geometry();
        // The first rectangle fixes the orientation for good, so later resizing changes only the
        // length. One of 100 by 40 becomes horizontal, 100 by 1. A mere click, 0 by 0, gets a
        // height of 20 first and so ends as a vertical line, 1 by 20.
        if (Undecided) {
            Undecided = 0;
            if (g.width() == 0 || g.height() == 0) g.setHeight(20);
            Vertical = quint8(g.width() < g.height());
        }
        if (Vertical) g.setWidth(1);
        else g.setHeight(1);
        Props().SetRect(HeaderOf(g));
        // Notify returns without the base class for a line, so the thinned rectangle has to be
        // stored here.
        if (store) PrtProps().StoreBounds();
    } catch (...) {
        handling_ = false;
        throw;
    }
    handling_ = false;
}

int TWizCtlLinePrt::Notify(int code, TWizCtl* first, TWizCtl* second)
{
    if (code == wnBoundsChanged && first == this) {
        // While it is read the stored rectangle decides (Loaded).
        if (Flags == 0) Shape(true);
        return 0;
    }
    return TPrtCtl::Notify(code, first, second);
}

void TWizCtlLinePrt::Loaded()
{
    // The stored rectangle is the line's: its orientation from it, no 20-pixel stand-in, and
    // the millimetres kept.
    const QRect g = Control()->geometry();
    Undecided = 0;
    // A stored 1 by 100 is vertical and 100 by 1 horizontal; equal sides count as horizontal.
    // ReadPrintControls calls this while the flag is still up, so thinning the line does not write
    // to the millimetres.
    Vertical = quint8(g.width() < g.height());
    Shape(false);
}

TWizCtlGridPrt::TWizCtlGridPrt() : TPrtWinCtl(new QFrame, std::make_unique<TWGridCtlPropPrt>(*this))
{
    auto* panel = static_cast<QFrame*>(Control());
    panel->setFrameStyle(QFrame::NoFrame);
    panel->resize(300, 65);
    Header = MakeSection(panel, PrtCtlText::SectionHeader);
    Details = MakeSection(panel, PrtCtlText::SectionDetails);
    Totals = MakeSection(panel, PrtCtlText::SectionTotals);
    Header->setObjectName(QStringLiteral("Header"));
    Details->setObjectName(QStringLiteral("Details"));
    Totals->setObjectName(QStringLiteral("Itogi"));
    // The panel was resized before its sections existed, so they have to be placed once by hand.
    Layout();
}

QString TWizCtlGridPrt::DisplayName() const { return PrtText(PrtCtlText::KindTable); }

// Refuses only a table inside a table, and shows the reason itself. A caller that gets false needs
// no message of its own.
bool TWizCtlGridPrt::Accepts(const QString& className) const
{
    if (className != ClassName()) return true;
    ShowAppException(Exception(PrtText(PrtCtlText::TableInTable)));
    return false;
}

void TWizCtlGridPrt::Layout()
{
    const QWidget* panel = Control();
    const int w = panel->width(), h = panel->height();
    Header->setGeometry(0, 0, w, kBandHeight);
    Totals->setGeometry(0, h - kBandHeight, w, kBandHeight);
    // The two outer bands keep their height and the details take what remains, never less than
    // zero.
    Details->setGeometry(0, kBandHeight, w, std::max(0, h - 2 * kBandHeight));
}

int TWizCtlGridPrt::Notify(int code, TWizCtl* first, TWizCtl* second)
{
    // A table that is too low is made higher, which raises the notice again; handling_ keeps that
    // one out of this branch. Layout runs after the correction so that the sections fit the final
    // height.
    if (code == wnBoundsChanged && first == this && !handling_) {
        handling_ = true;
        try {
            QRect g = Control()->geometry();
            if (g.height() < kMinHeight) {
                g.setHeight(kMinHeight);
                Props().SetRect(HeaderOf(g));
            }
            Layout();
        } catch (...) {
            handling_ = false;
            throw;
        }
        handling_ = false;
        return TPrtWinCtl::Notify(code, first, second);
    }
    // A child of the details or totals is told with code 7 which table holds it; one placed in the
    // header is not. The notice of an added child then ends here and does not reach the base
    // class.
    if (code == wnChildAdded && first == this && second && second->Control() &&
        second->Control()->parentWidget() != Header)
        second->Notify(7, this, nullptr);
    if (code == wnChildAdded) return 0;
    return TPrtWinCtl::Notify(code, first, second);
}

// The point is relative to the table's panel. Outside all sections the answer is null, which
// ClientAt turns into the details section.
QFrame* TWizCtlGridPrt::SectionAt(const QPoint& point) const
{
    if (point.x() < 0 || point.y() < 0) return nullptr;
    for (QFrame* s : {Header, Details, Totals})
        if (s->geometry().contains(point)) return s;
    return nullptr;
}

QWidget* TWizCtlGridPrt::ClientAt(const QPoint& point)
{
    QFrame* s = SectionAt(point);
    return s ? s : Details;
}

// Any name other than "Header" and "Itogi" leads to the details, so a child with an unknown
// section still finds a place.
QFrame* TWizCtlGridPrt::SectionFor(const QString& entry) const
{
    if (entry == QLatin1String("Header")) return Header;
    if (entry == QLatin1String("Itogi")) return Totals;
    return Details;
}

// The argument is empty after the move, so grid_ is taken from the base class, which is
// initialised first and holds the control from then on.
TCPrtGrid::TCPrtGrid(std::unique_ptr<TWizCtlGridPrt> grid)
    : TCWizCtl(std::move(grid)), grid_(static_cast<TWizCtlGridPrt*>(Control()))
{
}

QWidget* TCPrtGrid::PageFor(const TParentProp& entry) { return grid_->SectionFor(entry.Name); }

// ---- creator, list, reader ----

std::unique_ptr<TCreateCtl> TPWizCtls::MakeEditPrt(const QString&)
{
    return std::make_unique<TCWizCtl>(std::make_unique<TWizCtlEditPrt>());
}
std::unique_ptr<TCreateCtl> TPWizCtls::MakeShape(const QString&)
{
    return std::make_unique<TCWizCtl>(std::make_unique<TWizCtlShapePrt>());
}
std::unique_ptr<TCreateCtl> TPWizCtls::MakeLinePrt(const QString&)
{
    return std::make_unique<TCWizCtl>(std::make_unique<TWizCtlLinePrt>());
}
// Tables need a record of their own, since its PageFor finds the section a stored child belongs
// to.
std::unique_ptr<TCreateCtl> TPWizCtls::MakeGrid(const QString&) { return std::make_unique<TCPrtGrid>(std::make_unique<TWizCtlGridPrt>()); }

TPrtCtls::TPrtCtls(TWizEngine* engine, TWizSurface* surface, QWidget* background, TPrtDesignHost* host)
    : TWizCtls(engine, surface, background), host_(host)
{
}

TWizCtl* TPrtCtls::AddNew(QWidget* container, const QString& className, const TPropHeader& rect, bool snapX, bool snapY,
                          const QString& name, bool visible)
{
    if (!IsPrintedKind(className)) TCreateCtls::RaiseUnsupported(className);
    // A table placed by the user asks its designer for its source first, once its container
    // has taken it.
    QString source, tableForm;
    const bool table = className == QLatin1String("TWizCtlGridPrt");
    if (TWizCtl* owner = FindOwner(container); table && owner && !owner->Accepts(className)) return nullptr;
    // The user may give up here; nothing has been created yet, so there is nothing to undo.
    if (table && host_ && !host_->PlaceTable(source, tableForm)) return nullptr;
    TPWizCtls creator(*this);
    auto* made = dynamic_cast<TCWizCtl*>(Add(creator, container, className, rect, snapX, snapY, name, visible));
    if (!made) return nullptr;
    if (table && host_) {
        // The source must go first, as the table form is resolved through it. A blank table form
        // is left out, because setting it would start the search for an array.
        made->SetProperty(TPropValue(kPropSource, source));
        if (!tableForm.trimmed().isEmpty()) made->SetProperty(TPropValue(kPropTableForm, tableForm));
    }
    return made->Control();
}

void ReadPrintControls(TPrtCtls& list, const TFWElement& group, QWidget* container, bool pasting,
                       std::vector<TWizCtl*>* read)
{
    struct TMade {
        TCWizCtl* Record;
        const TFWElement* Element;
    };
    TPWizCtls creator(list);
    std::vector<TMade> made;
    std::vector<TWizCtl*> top;
    // The same bits as elsewhere: 2 keeps the copied pixels and asks for new labels, 1 lets the
    // stored millimetres decide.
    const int flag = pasting ? 2 : 1;
    const auto refuse = [](const TPropHeader& h) {
        throw Exception(QString::fromUtf16(WizText::ControlNotAccepted) + h.ClassName + QLatin1Char(' ') + h.Name);
    };
    try {
        // A std::function, because the lambda calls itself for the children.
        std::function<void(const TFWElement&, QWidget*, TCWizCtl*)> create = [&](const TFWElement& owner, QWidget* at,
                                                                                 TCWizCtl* parent) {
            for (const TFWElement& e : owner.Children) {
                if (!IsPrintedKind(e.Header.ClassName)) TCreateCtls::RaiseUnsupported(e.Header.ClassName);
                QWidget* into = at;
                // At the first level everything goes into the given container. Below it the parent
                // has to be a container, and the child's entry in the owner's list of parents
                // names the section.
                if (parent) {
                    if (!parent->Control()->IsContainer()) refuse(e.Header);
                    into = parent->PageFor(owner.Parents.Get(e.ParentIndex));
                }
                auto* record = dynamic_cast<TCWizCtl*>(
                    list.Add(creator, into, e.Header.ClassName, e.Header, false, false, e.Header.Name, true));
                if (!record) refuse(e.Header);
                TWizCtl* control = record->Control();
                // Only the outermost controls are collected, for the caller and for the undoing
                // after a failure.
                if (!parent) top.push_back(control);
                // Raised before the bounds are set, so that the notice neither overwrites the
                // millimetres nor makes a line choose its orientation.
                control->Flags = flag;
                record->SetBounds(e.Header);
                made.push_back({record, &e});
                // No widget is passed on, since each child finds its own from the parent record.
                create(e, nullptr, record);
            }
        };
        create(group, container, nullptr);

        for (const TMade& m : made) {
            auto* control = static_cast<TPrtCtl*>(m.Record->Control());
            TWCtlProp& props = control->Props();
            props.Stored.Clear();
            m.Record->Prepare();
            bool hasRect = false;
            for (const TPropValue& value : m.Element->Props) {
                // Kept before it is applied, so a property that fails below is still among the
                // stored ones.
                props.Stored.Add(value);
                if (value.Code == kPropRect) hasRect = true;
                try {
                    m.Record->SetProperty(value);
                } catch (const EFWException&) {
                    // This kind of failure ends the whole reading and leads to the undoing below;
                    // other failures cost a single property.
                    throw;
                } catch (const std::exception& e) {
                    // A property that does not apply is told of; the next one is read.
                    ShowAppException(e);
                }
            }
            control->Loaded();
            // Lowered only after Loaded, and before StoreBounds settles the millimetres; from here
            // on the control follows its widget.
            control->Flags &= ~flag;
            // A control stored without millimetres, or pasted, takes those of its pixels.
            if (!hasRect || pasting) control->PrtProps().StoreBounds();
        }
        for (const TMade& m : made) {
            TWCtlProp& props = m.Record->Control()->Props();
            // Taken in a pass of its own, after every control has its properties and its final
            // rectangle, so the values are those the controls ended up with.
            props.Stored.Snapshot([&props](int code) { return props.GetPropByCode(code); });
            if (QWidget* w = m.Record->Control()->Control()) w->show();
        }
    } catch (...) {
        // Undone from the newest to the oldest, and then the failure goes on to the caller, whose
        // vector has not been touched.
        for (auto it = top.rbegin(); it != top.rend(); ++it) list.Delete(*it);
        throw;
    }
    // Added behind whatever the caller already has there, in the order of the group and without
    // the nested controls.
    if (read) read->insert(read->end(), top.begin(), top.end());
}
