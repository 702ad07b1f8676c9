/*
 * Turns the stored properties of a screen form into live widgets. TFICtls makes a widget on the
 * form together with its wrapper; the wrapper then receives bounds and numbered properties through
 * SetBounds and SetProperty, and what a kind does not handle falls through TFIWinCtl to TFICtl.
 * Data-bound kinds look up their TMesto in the form's array by the name in the place property, so
 * properties that use the bound place must come after it. AddFormulaConstants and
 * StandardFieldActions at the end give edits and grids their formula names and default field
 * actions.
 */
#include "screenforms/forms/fi_controls.h"

#include "common/app_exception.h"
#include "formula/ev_id_const.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/edit_mask.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/form_interpr_messages.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/mas_image.h"
#include "screenforms/forms/place_controls.h"
#include "screenforms/forms/wiz_font_text.h"
#include "tableforms/mesto.h"
#include "tableforms/tf_man.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QTabWidget>
#include <QtEndian>

#include <map>
#include <unordered_map>

namespace {

QString Text(const TPropValue& value) { return value.Value.toString(); }
bool Logical(const TPropValue& value) { return value.Value.toBool(); }
int Integer(const TPropValue& value) { return value.Value.toInt(); }
// The low four bits of a code are not part of the property number: 913 >> 4 is 57, which is
// pnApplyChecks, and so is everything from 912 to 927.
int PropNumber(const TPropValue& value) { return value.Code >> 4; }

// The property numbers the screen-form kinds take.
enum : int {
    pnTabOrder = 6,
    pnLinked = 7,
    pnDefault = 8,
    pnCancel = 9,
    pnResult = 10,
    pnPlace = 26,
    pnText = 27,
    pnOCButtons = 29,
    pnWordWrap = 30,
    pnColumns = 31,
    pnFont = 32,
    pnListStyle = 33,
    pnFormula = 34,
    pnTfAlias = 43,
    pnKeyLines = 44,
    pnCalcLines = 45,
    pnGlyph = 47,
    pnGlyphCount = 48,
    pnCheckAlign = 49,
    pnReadOnly = 50,
    pnHint = 51,
    pnEditAlign = 55,
    pnDeferred = 56,
    pnApplyChecks = 57,
};

// The colour of a control that cannot be changed.
QColor InactiveColor() { return QApplication::palette().color(QPalette::Button); }

// The field of the place's field name in the array's table description; null when none.
const TTblField* FieldDescOf(TMasOb& array, const TMesto& place)
{
    // Null covers both an array without a table description and a field name the description does
    // not have.
    const TTblInfo* info = array.GetTblInfo();
    return info ? info->Fields.FindByName(place.FieldName) : nullptr;
}

// A field that is chosen from a reference book by its own look-up settings.
bool FieldHasLookup(const TTblField* field)
{
    return field && (field->LookupSource != 0 || !field->LookupForm.trimmed().isEmpty());
}

// The flag alone is not enough: a list without a single tab counts as no value list.
bool FieldHasValueList(const TTblField* field) { return field && field->HasValueList && field->ValueList.contains(u'\t'); }

void OpenDataSet(TMasOb& array)
{
    // An array without a data set, or with one already open, is left as it is, so callers may
    // repeat the call freely.
    TDataSet* ds = array.DataSet;
    if (ds && !ds->Active()) ds->Open();
}

// The lines of a stored multi-line property.
QStringList LinesOf(const QString& text)
{
    // CR LF pairs are replaced before lone CRs, otherwise one line end would become two. Empty
    // lines inside the text survive and just the trailing ones go: "a", "", "b", "" gives three
    // lines. SetKeyLines depends on this, because it pairs lines by position.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The glyph of a button: a BMP file image, optionally after a 4-byte length (the class
// library's stream form of a bitmap). Null for anything else.
QImage GlyphFromBytes(const QByteArray& bytes)
{
    // The signature is tested before the reader sees the data, so bytes that do not start with
    // "BM" give a null image straight away.
    auto read = [](const QByteArray& data) {
        if (!data.startsWith("BM")) return QImage();
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "BMP");
        return reader.read();
    };
    QImage image = read(bytes);
    // Six bytes are the least that can hold the 4-byte length and the two-letter signature.
    if (!image.isNull() || bytes.size() < 6) return image;
    const qint32 length = qFromLittleEndian<qint32>(bytes.constData());
    // The length must fit into what follows it: of 104 bytes, a length of 100 is accepted, while
    // 101 or a negative number leaves the image null.
    if (length > 0 && length <= bytes.size() - 4) image = read(bytes.mid(4, length));
    return image;
}

// --- the kinds ------------------------------------------------------------------------------

class TFICtlEdit final : public TFIWinCtl {
public:
    TFICtlEdit(TFormInterpr* interpreter, TMasEdit* edit) : TFIWinCtl(interpreter, edit), edit_(edit)
    {
        edit_->setAutoFillBackground(false);
    }
    // The order of properties matters here. TextStep and the standard actions work on the place
    // bound by pnPlace and do nothing without one.
    void SetProperty(const TPropValue& value) override
    {
        switch (PropNumber(value)) {
        case pnPlace: BindPlace(Text(value)); return;
        case pnText: TextStep(); return;
        case pnOCButtons: edit_->SetOCButtons(Logical(value)); return;
        case pnWordWrap: edit_->SetWordWrap(Logical(value)); return;
        case pnFormula: SetFormula(Text(value)); return;
        case pnReadOnly:
            // A stored false is ignored: it does not make an edit writable again that TextStep
            // locked for a calculated field. The place's validation is kept in this case.
            if (Logical(value)) MakeReadOnly(false);
            return;
        // Values outside the range go to the nearest end, so 7 becomes 2 and -1 becomes 0 before
        // the cast to the enum.
        case pnEditAlign: edit_->SetGEAlign(TGEAlign(std::clamp(Integer(value), 0, 2))); return;
        default: TFIWinCtl::SetProperty(value);
        }
    }

private:
    void BindPlace(const QString& text)
    {
        const auto [name, mask] = SplitPlaceText(text);
        TMesto* place = Array() ? Array()->FindMesto(name) : nullptr;
        if (!place) return;
        edit_->BindPlace(place);
        // A mask that QtInputMask cannot translate is remembered and reported at the very end. The
        // edit is then already bound, shows its value and has its look-ups when the exception
        // leaves.
        QString refusedMask;
        if (!mask.isEmpty()) {
            if (QtInputMask(mask).isEmpty())
                refusedMask = mask;
            else
                edit_->SetEditMask(mask);
        }
        edit_->SetValue(place->Value);
        edit_->ConnectValidation();
        // The three shifted look-ups are offered on writable edits, and a variant whose hint is
        // blank is not enabled.
        if (TMShiftSpr* shifted = place->Alt; shifted && !edit_->IsReadOnly()) {
            edit_->ConnectShiftedLookups();
            const std::pair<TF7EventDesc*, QString> variants[] = {
                {&edit_->F7Keys.Alt, shifted->AltHint},
                {&edit_->F7Keys.Ctrl, shifted->CtrlHint},
                {&edit_->F7Keys.Shift, shifted->ShiftHint},
            };
            for (const auto& [variant, hint] : variants) {
                if (hint.trimmed().isEmpty()) continue;
                variant->SetEnabled(true);
                variant->SetHint(hint);
            }
        }
        if (place->Spr) {
            edit_->ConnectLookup();
            QString hint = place->Spr->Hint;
            // A date place gets its data set opened and a default hint if its own is blank.
            // Array() cannot be null here, because the place was found through it.
            if (place->Value.Type() == vtDate) {
                OpenDataSet(*Array());
                if (hint.trimmed().isEmpty()) hint = FormInterprMessage(FormInterprText::DateChoice);
            }
            edit_->SetHintF7(hint);
        }
        if (!refusedMask.isEmpty())
            throw Exception(FormInterprMessage(FormInterprText::MaskNotSupported) + refusedMask);
    }

    // The caption is not shown; the place's field gives the edit its hint, its length and its
    // standard actions.
    void TextStep()
    {
        TMesto* place = edit_->Place();
        TMasOb* array = Array();
        if (!place || !array || place->FieldName.trimmed().isEmpty()) return;
        const TStandardFieldActions& standard = StandardFieldActions();
        // A validation that the place brought along wins; the shared standard one fills the gap.
        if (!place->Valid) {
            place->Valid = standard.MasEditValid;
            edit_->ConnectValidation();
        }
        OpenDataSet(*array);
        const TTblField* desc = FieldDescOf(*array, *place);
        if (desc) {
            edit_->setToolTip(desc->Caption);
            // For this kind and subtype the length is not applied as an input limit. For other
            // fields a length of zero or less also means no limit.
            const bool memo = desc->Kind == 4 && desc->SubType == 133;
            if (!memo && desc->Length > 0) edit_->setMaxLength(desc->Length);
        }
        TDataSet* ds = array->DataSet;
        TField* field = ds && ds->Active() ? ds->FindField(place->FieldName) : nullptr;
        // A calculated field locks the edit and removes its validation, and the place's caption
        // replaces the tooltip set from the description above. The IsReadOnly test further down
        // then keeps look-ups away from it.
        if (place->FieldName != QStringLiteral("0") && field && field->Calculated()) {
            MakeReadOnly(true);
            edit_->setToolTip(place->Caption);
        }
        // A look-up the place already has is kept, unless the place belongs to the "_FIELDS"
        // group, where the field's settings may replace it.
        if (place->Spr && place->Group != QStringLiteral("_FIELDS")) return;
        if (!desc || desc->LookupType != 0 || edit_->IsReadOnly()) return;
        // The field's own look-up settings come before its value list; a field with both gets
        // MasEditSpr.
        if (FieldHasLookup(desc)) {
            place->Spr = standard.MasEditSpr;
            edit_->ConnectLookup();
        } else if (FieldHasValueList(desc)) {
            place->Spr = standard.MasEditValList;
            edit_->ConnectLookup();
        }
    }

    // Locks the edit and takes away every F7 way of choosing a value, as those could still change
    // it. dropValidation is true for calculated fields and false for the read-only property.
    void MakeReadOnly(bool dropValidation)
    {
        edit_->setFrame(false);
        edit_->SetReadOnly(true);
        edit_->SetColor(InactiveColor());
        if (dropValidation) edit_->OnValid = nullptr;
        edit_->SetOnF7(nullptr);
        edit_->SetOnF7Keys(nullptr);
        edit_->F7Keys.Alt.SetEnabled(false);
        edit_->F7Keys.Ctrl.SetEnabled(false);
        edit_->F7Keys.Shift.SetEnabled(false);
    }

    void SetFormula(const QString& text)
    {
        // The text is stored even when it is blank or there is no array; the evaluator is left
        // alone then.
        edit_->SetFormulaText(text);
        if (text.trimmed().isEmpty() || !Array()) return;
        TEvaluate& evaluator = edit_->FormulaEvaluator();
        // The names used in the formula are registered before the evaluator receives the text. A
        // name without a place is tolerated here (mustExist is false), yet it is still recorded as
        // a dependency.
        AddFormulaConstants(evaluator, edit_->FormulaIds(), text, *Array(), false,
                            [this](const QString& name) { edit_->AddDependency(name); });
        evaluator.SetText(text);
    }

    TMasEdit* edit_;
};

class TFICtlButton final : public TFIWinCtl {
public:
    TFICtlButton(TFormInterpr* interpreter, TMasButton* button) : TFIWinCtl(interpreter, button), button_(button) {}
    void SetProperty(const TPropValue& value) override
    {
        switch (PropNumber(value)) {
        case pnDefault:
            button_->setDefault(Logical(value));
            // autoDefault follows the same value, because in a dialog Qt may otherwise make a
            // focused button the default by itself.
            button_->setAutoDefault(Logical(value));
            return;
        case pnCancel: button_->Cancel = Logical(value); return;
        case pnResult: {
            const int kind = Integer(value);
            button_->SetKind(int16_t(kind));
            // Kinds 1 and 2 also close the form, with the kind itself as the modal result; other
            // kinds merely go to SetKind.
            if (kind == 1 || kind == 2) {
                button_->AutoClose = true;
                button_->ModalResult = kind;
            }
            return;
        }
        case pnPlace: {
            const QString text = Text(value);
            button_->SetArray(Array());
            // Text of several lines is a caption as a whole. In a single line the caption is what
            // stands before the bracket: "Print [X]" shows "Print", and "X" alone shows nothing.
            // The full text serves as the place name in both cases.
            if (text.contains(u'\r') || text.contains(u'\n')) {
                button_->SetText(text);
            } else {
                const qsizetype bracket = text.indexOf(u'[');
                button_->SetText(bracket < 0 ? QString() : text.left(bracket).trimmed());
            }
            if (TMesto* place = Array() ? Array()->FindMesto(text) : nullptr) button_->SetPlace(place);
            return;
        }
        case pnGlyph: SetGlyph(value.Value.toByteArray()); return;
        case pnGlyphCount:
            // The count may arrive before or after the glyph, so a glyph already loaded is drawn
            // again. The minimum of 1 keeps the division in ShowGlyph from dividing by zero.
            glyphCount_ = std::max(1, Integer(value));
            if (!glyph_.isNull()) ShowGlyph();
            return;
        case pnReadOnly:
            // The button is merely added to the form's ViewModeButtons; nothing about it changes
            // at this point.
            if (Logical(value) && Interpreter && Interpreter->GetForm())
                Interpreter->GetForm()->ViewModeButtons.emplace_back(button_);
            return;
        case pnHint: button_->setToolTip(Text(value).trimmed().isEmpty() ? QString() : Text(value)); return;
        default: TFIWinCtl::SetProperty(value);
        }
    }

private:
    void SetGlyph(const QByteArray& bytes)
    {
        glyph_ = GlyphFromBytes(bytes);
        if (glyph_.isNull()) {
            // An unreadable glyph is shown as a message and not thrown, so the button keeps its
            // other properties. The flag sits in the interpreter, which limits this to one message
            // for all its buttons; empty data is not reported.
            if (!bytes.isEmpty() && Interpreter && !Interpreter->GlyphWarned) {
                Interpreter->GlyphWarned = true;
                ShowAppException(Exception(FormInterprMessage(FormInterprText::BadGlyph) + Name));
            }
            return;
        }
        ShowGlyph();
    }
    // A glyph of several variants holds them side by side; the first is the normal one.
    void ShowGlyph()
    {
        // A picture 40 wide with a count of 2 gives a first glyph 20 wide. If the count exceeds
        // the width the quotient is 0, and the copy falls back to one pixel column.
        const int width = glyph_.width() / glyphCount_;
        QImage first = glyph_.copy(0, 0, std::max(1, width), glyph_.height());
        // The colour of the bottom-left pixel is transparent, as for the class library's glyphs.
        first = first.convertToFormat(QImage::Format_ARGB32);
        // The key colour is read before the loop, because the loop clears that very pixel as well.
        // The conversion above gives the image an alpha channel, without which the cleared pixels
        // would stay opaque.
        const QRgb key = first.pixel(0, first.height() - 1);
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                if (first.pixel(x, y) == key) first.setPixel(x, y, qRgba(0, 0, 0, 0));
        button_->setIcon(QIcon(QPixmap::fromImage(first)));
        button_->setIconSize(first.size());
    }

    TMasButton* button_;
    QImage glyph_;
    int glyphCount_ = 1;
};

// The width a one-line label asks for (its size hint), measured once per text and look: the
// same labels come again with every opening of a form. What the measure depends on is the key.
int LabelHintWidth(QLabel& label)
{
    // Polishing applies the style's font first; a key built before it could describe a look the
    // label will not have when it is measured.
    label.ensurePolished();
    const QMargins m = label.contentsMargins();
    const QString key = label.font().key() + QLatin1Char('|') + QString::number(label.logicalDpiX()) +
                        QLatin1Char('|') + QString::number(label.margin()) + QLatin1Char('|') +
                        QString::number(label.indent()) + QLatin1Char('|') + QString::number(label.frameWidth()) +
                        QLatin1Char('|') + QString::number(int(label.alignment())) + QLatin1Char('|') +
                        QString::number(m.left()) + QLatin1Char(',') + QString::number(m.top()) + QLatin1Char(',') +
                        QString::number(m.right()) + QLatin1Char(',') + QString::number(m.bottom()) +
                        QLatin1Char('|') + QString::number(int(label.textFormat())) + QLatin1Char('|') + label.text();
    // One cache serves the labels of all forms for the life of the program. It has no lock, which
    // fits widgets, as they live in the GUI thread.
    static std::unordered_map<QString, int> widths;
    if (const auto it = widths.find(key); it != widths.end()) return it->second;
    // The cache is emptied whole instead of dropping single entries. It can reach 8193 widths, and
    // the next miss then clears it.
    if (widths.size() > 8192) widths.clear();
    const int width = label.sizeHint().width();
    widths.emplace(key, width);
    return width;
}

// The text step sets geometry as well as text and measures with the font and wrapping in force at
// that moment. A font or wrap property that arrives later does not widen the label again.
class TFICtlLabel final : public TFICtl {
public:
    TFICtlLabel(TFormInterpr* interpreter, QLabel* label) : TFICtl(interpreter, label), label_(label)
    {
        label_->setWordWrap(false);
        // Plain text keeps a caption that looks like markup from being interpreted by QLabel.
        label_->setTextFormat(Qt::PlainText);
    }
    void BeforeProps() override { label_->setTextInteractionFlags(Qt::NoTextInteraction); }
    void SetProperty(const TPropValue& value) override
    {
        switch (PropNumber(value)) {
        case pnLinked: {
            // The linked control has to exist in the list already. A name that is not found, or
            // that belongs to a control without a window of its own such as another label, clears
            // the buddy.
            TCreateCtl* linked = Owner ? TCreateCtls::FindByName(*Owner, Text(value)) : nullptr;
            auto* windowed = dynamic_cast<TFIWinCtl*>(linked);
            label_->setBuddy(windowed ? windowed->Control() : nullptr);
            return;
        }
        case pnText: {
            label_->setText(Text(value));
            // The stored rectangle; a one-line text our font makes wider than the original's is
            // not cut.
            label_->setGeometry(Rect);
            const int width = label_->wordWrap() ? 0 : LabelHintWidth(*label_);
            // With a stored width of 80 and a hint of 95 the label becomes 95 wide at its stored
            // height. A wrapping label gets 0 above and so keeps its rectangle.
            if (width > Rect.width()) label_->resize(width, Rect.height());
            return;
        }
        case pnWordWrap: label_->setWordWrap(Logical(value)); return;
        case pnFont: {
            const QString text = Text(value);
            if (text.trimmed().isEmpty()) return;
            // Starts from the label's present font, which FontFromText then changes according to
            // the stored text.
            TWizFont font{label_->font(), 0, 1};
            FontFromText(text, font);
            label_->setFont(font.Font);
            if (font.Color >= 0) {
                QPalette palette = label_->palette();
                // The colour number has red in its lowest byte and blue in the third: 255 gives
                // pure red and 0xFF0000 pure blue. A negative number leaves the palette alone.
                palette.setColor(QPalette::WindowText,
                                 QColor(font.Color & 0xFF, (font.Color >> 8) & 0xFF, (font.Color >> 16) & 0xFF));
                label_->setPalette(palette);
            }
            return;
        }
        default: TFICtl::SetProperty(value);
        }
    }

private:
    QLabel* label_;
};

class TFIPages final : public QTabWidget {
public:
    using QTabWidget::QTabWidget;
};

class TFICtlPages final : public TFIWinCtl {
public:
    TFICtlPages(TFormInterpr* interpreter, QTabWidget* pages) : TFIWinCtl(interpreter, pages), pages_(pages) {}
    // Finds the page by its object name or adds it, so controls naming the same page share it and
    // the tabs stand in the order in which they are first asked for. An empty entry gives null and
    // creates no page.
    QWidget* FindParent(const TParentProp& entry) override
    {
        if (entry.IsEmpty()) return nullptr;
        for (int i = 0; i < pages_->count(); ++i)
            if (pages_->widget(i)->objectName() == entry.Name) return pages_->widget(i);
        auto* page = new QWidget;
        page->setObjectName(entry.Name);
        pages_->addTab(page, entry.Caption);
        return page;
    }
    void AfterProps() override
    {
        QTabWidget* pages = pages_;
        TFormInterpr* interpreter = Interpreter;
        // The tab widget is the context object, so the connection ends with it. The interpreter is
        // captured as a plain pointer and must outlive the widget's page changes.
        QObject::connect(pages_, &QTabWidget::currentChanged, pages_, [pages, interpreter](int) {
            if (interpreter) interpreter->PageChanged(pages);
        });
    }

protected:
    // A tab widget has no caption to show, so the text becomes its accessible name.
    void SetText(const QString& text) override { pages_->setAccessibleName(text); }

private:
    QTabWidget* pages_;
};

class TFICtlGroup final : public TFIWinCtl {
public:
    TFICtlGroup(TFormInterpr* interpreter, QGroupBox* group) : TFIWinCtl(interpreter, group), group_(group) {}

protected:
    void SetText(const QString& text) override { group_->setTitle(text); }

private:
    QGroupBox* group_;
};

// The shape of a form: a frame drawn over what stands under it.
class TFIShape final : public QWidget {
public:
    explicit TFIShape(QWidget* parent) : QWidget(parent)
    {
        // Clicks pass through to the widgets underneath, since the frame's rectangle may cover
        // controls that the user works with.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver;
    QString Text;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(Mode);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size.
        // For a widget of 100 by 50 the rectangle is cut to 99 by 49, so the edges land on the
        // last column and row.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

class TFICtlShape final : public TFICtl {
public:
    TFICtlShape(TFormInterpr* interpreter, TFIShape* shape) : TFICtl(interpreter, shape), shape_(shape) {}
    // The pen masks what stands under it.
    void BeforeProps() override { shape_->Mode = QPainter::RasterOp_SourceAndDestination; }
    void SetVisible(bool visible) override
    {
        TFICtl::SetVisible(visible);
        // Each showing puts the shape at the bottom of its siblings, so that controls overlapping
        // it stay in front.
        if (visible) shape_->lower();
    }

protected:
    // The text is kept but not painted; paintEvent draws just the frame.
    void SetText(const QString& text) override { shape_->Text = text; }

private:
    TFIShape* shape_;
};

// The place name and the alias are merely remembered as they arrive. Opening waits for AfterProps,
// because it depends on both of them and on the deferred flag, whatever their order among the
// properties.
class TFICtlGrid final : public TFIWinCtl {
public:
    TFICtlGrid(TFormInterpr* interpreter, TMasGrid* grid) : TFIWinCtl(interpreter, grid), grid_(grid) {}
    void SetProperty(const TPropValue& value) override
    {
        switch (PropNumber(value)) {
        case pnPlace: placeName_ = Text(value); return;
        case pnTfAlias: alias_ = Text(value); return;
        case pnKeyLines: SetKeyLines(Text(value)); return;
        case pnCalcLines:
            if (!Text(value).trimmed().isEmpty()) grid_->SetCalcLines(LinesOf(Text(value)));
            return;
        case pnReadOnly: grid_->SetTableViewOnly(Logical(value)); return;
        case pnDeferred: grid_->SetDeferredInit(Logical(value)); return;
        default: TFIWinCtl::SetProperty(value);
        }
    }
    void AfterProps() override
    {
        TMasOb* array = Array();
        // Without a place there is nothing to bind to: the panel is hidden and the interpreter is
        // not told of the grid.
        TMesto* place = array ? array->FindMesto(placeName_) : nullptr;
        if (!place) {
            grid_->TablePanel()->hide();
            return;
        }
        grid_->SetPlaceName(placeName_);
        bool hidden = false;
        QString alias = alias_;
        // A grid without an alias of its own takes the field name of its place as the alias; if
        // that is blank too, no table is looked up.
        if (alias.trimmed().isEmpty()) alias = place->FieldName.trimmed();
        if (!alias.isEmpty()) {
            // The alias must be known to the table manager before the grid tries to open it.
            // Either failure hides the panel and leaves the grid out of the interpreter's list.
            if (!GetTfMan()->FindItem(alias) || !grid_->OpenAlias(alias)) {
                hidden = true;
                alias_.clear();
            } else {
                alias_ = alias;
            }
        }
        if (hidden) {
            grid_->TablePanel()->hide();
            return;
        }
        // In these three cases the grid is registered unopened with its panel hidden: there is no
        // table alias, the place has its own validation, or opening was deferred.
        if (alias_.isEmpty() || place->Valid || grid_->DeferredInit()) {
            if (Interpreter) Interpreter->AddGrid(place, grid_);
            grid_->TablePanel()->hide();
            return;
        }
        // Opened now: a grid that does not open is left out of the form's grids.
        if (!grid_->OpenGrid()) {
            grid_->TablePanel()->hide();
            return;
        }
        if (Interpreter) Interpreter->AddGrid(place, grid_);
    }

private:
    // Pairs of a key field and a formula; the formulas share one evaluator and one set.
    void SetKeyLines(const QString& text)
    {
        if (text.trimmed().isEmpty()) return;
        const QStringList lines = LinesOf(text);
        TMasOb* array = Array();
        if (array) {
            TEvaluate& evaluator = grid_->KeyEvaluator();
            // Saved because the assignment after the loop replaces the whole set of flags, and
            // this bit has to survive it.
            const quint32 dotted = evaluator.Flags & TEvaluate::efDottedNames;
            // Formulas stand at the odd positions: with "K1", "f1", "K2", "f2" the loop visits 1
            // and 3. A key without a formula is skipped here, but its line stays in the list, so
            // the pairs do not shift.
            for (int i = 1; i < lines.size(); i += 2) {
                if (lines[i].trimmed().isEmpty()) continue;
                // Passing true for mustExist makes a name without a place go through GetMesto,
                // unlike in the formula of an edit.
                AddFormulaConstants(evaluator, ids_, lines[i], *array, true,
                                    [this](const QString& name) { grid_->AddUsedName(name); });
            }
            // The formulas are calculated from now on, their compiled form kept.
            evaluator.Flags = TEvaluate::efKeepPol | dotted;
        }
        // The lines reach the grid even if there is no array; just the preparation of the
        // evaluator is left out.
        grid_->SetKeyLines(lines);
    }

    TMasGrid* grid_;
    QString placeName_;
    QString alias_;
    TEvIdsBF* ids_ = nullptr;  // owned by the grid's evaluator
};

// What the check box, the radio group and the combo box share: code 913.
void ApplyOtherChecks(bool on, TMesto* place)
{
    // A place that already has a validation keeps it. A place that is not yet bound is null here,
    // so this property has no effect ahead of pnPlace.
    if (!on || !place || place->FieldName.trimmed().isEmpty() || place->Valid) return;
    place->Valid = StandardFieldActions().MasOtherValid;
}

class TFICtlCheckBox final : public TFIWinCtl {
public:
    TFICtlCheckBox(TFormInterpr* interpreter, TMasCheckBox* box) : TFIWinCtl(interpreter, box), box_(box) {}
    void SetProperty(const TPropValue& value) override
    {
        switch (PropNumber(value)) {
        case pnPlace: {
            // The part before the semicolon names the place, while SetStates receives the whole
            // text.
            const QString text = Text(value);
            TMesto* place = Array() ? Array()->FindMesto(SplitPlaceText(text).first) : nullptr;
            if (!place) return;
            box_->BindPlace(place);
            box_->SetStates(text);
            box_->ShowValue(place->Value);
            return;
        }
        case pnCheckAlign:
            // The right-to-left direction puts the box to the right of its caption.
            box_->setLayoutDirection(Integer(value) == 1 ? Qt::RightToLeft : Qt::LeftToRight);
            return;
        // Both conversions are tried because a value that does not convert to a nonzero number can
        // still convert to true.
        case pnApplyChecks: ApplyOtherChecks(Integer(value) != 0 || Logical(value), box_->Place()); return;
        // Stopped here so that it does not reach TFICtl::SetText, which would write it onto the
        // control.
        case pnText: return;
        default: TFIWinCtl::SetProperty(value);
        }
    }

private:
    TMasCheckBox* box_;
};

class TFICtlRadioGroup final : public TFIWinCtl {
public:
    TFICtlRadioGroup(TFormInterpr* interpreter, TMasRadioGroup* group) : TFIWinCtl(interpreter, group), group_(group) {}
    void SetProperty(const TPropValue& value) override
    {
        switch (PropNumber(value)) {
        case pnPlace: {
            const QString text = Text(value);
            TMesto* place = Array() ? Array()->FindMesto(SplitPlaceText(text).first) : nullptr;
            if (!place) return;
            group_->BindPlace(place);
            // The items are built before ShowValue, which needs them in order to mark the one that
            // matches the value.
            group_->SetItemsFromText(text);
            group_->ShowValue(place->Value);
            return;
        }
        // A stored 0 or negative count is raised to one column.
        case pnColumns: group_->SetColumns(std::max(1, Integer(value))); return;
        case pnApplyChecks: ApplyOtherChecks(Integer(value) != 0 || Logical(value), group_->Place()); return;
        case pnText: return;
        default: TFIWinCtl::SetProperty(value);
        }
    }

private:
    TMasRadioGroup* group_;
};

class TFICtlComboBox final : public TFIWinCtl {
public:
    TFICtlComboBox(TFormInterpr* interpreter, TMasComboBox* combo) : TFIWinCtl(interpreter, combo), combo_(combo) {}
    void SetBounds(const TPropHeader& header) override
    {
        // The base call comes first because it sets Rect; it gives the combo box the full
        // rectangle, which PlaceIn then divides if the list stays open.
        TFIWinCtl::SetBounds(header);
        PlaceIn(Rect);
    }
    void PlaceIn(const QRect& rect)
    {
        // Remembered even when nothing can be placed yet, since SetListStyle arranges the parts
        // again from this rectangle.
        ownRect_ = rect;
        if (!control_) return;
        if (simple_) {
            // The edit part on top, the list that stays open under it.
            const int editHeight = std::min(rect.height(), combo_->sizeHint().height());
            combo_->setGeometry(rect.x(), rect.y(), rect.width(), editHeight);
            if (list_) list_->setGeometry(rect.x(), rect.y() + editHeight, rect.width(), rect.height() - editHeight);
        } else {
            combo_->setGeometry(rect);
        }
    }
    void SetVisible(bool visible) override
    {
        TFIWinCtl::SetVisible(visible);
        // The list is a sibling of the combo box and not its child, so it has to be shown and
        // hidden separately.
        if (list_) list_->setVisible(visible);
    }
    void SetProperty(const TPropValue& value) override
    {
        switch (PropNumber(value)) {
        case pnPlace: {
            const QString text = Text(value);
            TMesto* place = Array() ? Array()->FindMesto(SplitPlaceText(text).first) : nullptr;
            if (!place) return;
            combo_->BindPlace(place);
            combo_->SetItemsFromText(text);
            combo_->ShowValue(place->Value);
            return;
        }
        case pnListStyle: SetListStyle(Text(value)); return;
        case pnApplyChecks: ApplyOtherChecks(Integer(value) != 0 || Logical(value), combo_->Place()); return;
        case pnText: return;
        default: TFIWinCtl::SetProperty(value);
        }
    }
    bool Simple() const { return simple_; }

private:
    void SetListStyle(const QString& text)
    {
        bool ok = false;
        // The style is the number before the semicolon, so "1;..." gives 1. Text that is not a
        // number throws before anything has been changed.
        const int style = SplitPlaceText(text).first.trimmed().toInt(&ok);
        if (!ok) throw Exception(FormInterprMessage(FormInterprText::BadListStyle) + text);
        const int selected = combo_->currentIndex();
        simple_ = style == 1;
        if (simple_ && !list_) {
            list_ = new QListView(combo_->parentWidget());
            list_->setObjectName(combo_->objectName() + QStringLiteral("_list"));
            // Both views share one model, so items set on the combo box later appear in the list
            // too, and row numbers mean the same in both.
            list_->setModel(combo_->model());
            list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
            list_->setFocusPolicy(Qt::NoFocus);
            TMasComboBox* combo = combo_;
            // A click in the list sets the combo box, and a change of the combo box moves the
            // list. This cannot go round in circles, because setCurrentIndex on the list does not
            // emit clicked.
            QObject::connect(list_, &QListView::clicked, combo_, [combo](const QModelIndex& index) {
                combo->setFocus(Qt::MouseFocusReason);
                combo->setCurrentIndex(index.row());
            });
            QObject::connect(combo_, &QComboBox::currentIndexChanged, list_, [this](int index) {
                if (list_) list_->setCurrentIndex(combo_->model()->index(index, 0));
            });
        }
        PlaceIn(ownRect_);
        combo_->SetItemIndexSilently(selected);
        if (list_) list_->setCurrentIndex(combo_->model()->index(selected, 0));
    }

    TMasComboBox* combo_;
    QRect ownRect_;
    bool simple_ = false;
    QPointer<QListView> list_;
};

class TFICtlImage final : public TFIWinCtl {
public:
    TFICtlImage(TFormInterpr* interpreter, TMasImage* image) : TFIWinCtl(interpreter, image), image_(image) {}
    void SetProperty(const TPropValue& value) override
    {
        switch (PropNumber(value)) {
        case pnPlace: {
            TMesto* place = Array() ? Array()->FindMesto(SplitPlaceText(Text(value)).first) : nullptr;
            if (!place) return;
            // The place is bound first, since LoadFromValue takes no argument and has to find the
            // value through it.
            image_->BindPlace(place);
            image_->LoadFromValue();
            return;
        }
        case pnText: return;
        default: TFIWinCtl::SetProperty(value);
        }
    }

private:
    TMasImage* image_;
};


}  // namespace

// --- the bases ------------------------------------------------------------------------------

TMasOb* TFICtl::Array() const
{
    // Null while there is no interpreter or it has no form, which is why the kinds test the result
    // before looking up a place.
    return Interpreter && Interpreter->GetForm() ? Interpreter->GetForm()->Places.get() : nullptr;
}

void TFICtl::SetBounds(const TPropHeader& rect)
{
    // Right and Bottom lie just outside the control: Left 10 and Right 110 make a width of 100.
    // Building the QRect from two corner points would make it 101.
    Rect = QRect(QPoint(rect.Left, rect.Top), QSize(rect.Right - rect.Left, rect.Bottom - rect.Top));
    if (control_) control_->setGeometry(Rect);
}

void TFICtl::SetVisible(bool visible)
{
    if (control_) control_->setVisible(visible);
}

void TFICtl::SetProperty(const TPropValue& value)
{
    // The end of the chain: a property that no kind has taken and that is not the text is dropped
    // without a message.
    if (PropNumber(value) == pnText) SetText(Text(value));
}

void TFICtl::SetText(const QString& text)
{
    // A control that is gone, or that is none of these three classes, fails every cast and the
    // text is ignored.
    if (auto* label = qobject_cast<QLabel*>(control_.data()))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control_.data()))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control_.data()))
        group->setTitle(text);
}

void TFIWinCtl::SetProperty(const TPropValue& value)
{
    if (PropNumber(value) == pnTabOrder)
        TabOrder = Integer(value);
    else
        TFICtl::SetProperty(value);
}

// By default a control holds no others; TFICtlPages overrides this to hand out its pages.
QWidget* TFIWinCtl::FindParent(const TParentProp&) { return nullptr; }

// --- the list -------------------------------------------------------------------------------

TFICtl* TFICtls::Create(const QString& className, const QString& objectName)
{
    // The cast relies on every Make method below returning a class derived from TFICtl. A new kind
    // has to keep to that, as nothing is checked at run time.
    return static_cast<TFICtl*>(CreateWizCtlByClass(*this, className, objectName));
}

TFICtl* TFICtls::FindByName(const QString& objectName) const
{
    return static_cast<TFICtl*>(TCreateCtls::FindByName(*this, objectName));
}

TFICtl* TFICtls::Control(int index) const
{
    // An index outside the list gives null instead of an error.
    return index >= 0 && index < Count() ? static_cast<TFICtl*>(Item(index)) : nullptr;
}

namespace {
// New widgets stand on the form until they are put into their container.
QWidget* Holder(TFormInterpr* interpreter)
{
    // Without a form the widget gets no parent, so Qt neither places it on the form nor deletes it
    // together with the form.
    return interpreter && interpreter->GetForm() ? static_cast<QWidget*>(interpreter->GetForm()) : nullptr;
}
TMasOb* FormArray(TFormInterpr* interpreter)
{
    return interpreter && interpreter->GetForm() ? interpreter->GetForm()->Places.get() : nullptr;
}
}  // namespace

std::unique_ptr<TCreateCtl> TFICtls::MakeEdit(const QString&)
{
    // The edit is created without a place (the null argument); the pnPlace property binds one
    // later. The other data-bound kinds below are made in the same way.
    auto* edit = new TMasEdit(Holder(interpreter_), nullptr, FormArray(interpreter_));
    return std::make_unique<TFICtlEdit>(interpreter_, edit);
}

std::unique_ptr<TCreateCtl> TFICtls::MakeButton(const QString&)
{
    auto* button = new TMasButton(Holder(interpreter_), FormArray(interpreter_), nullptr, 0, QString());
    return std::make_unique<TFICtlButton>(interpreter_, button);
}

std::unique_ptr<TCreateCtl> TFICtls::MakePages(const QString&) { return std::make_unique<TFICtlPages>(interpreter_, new TFIPages(Holder(interpreter_))); }

std::unique_ptr<TCreateCtl> TFICtls::MakeGroup(const QString&) { return std::make_unique<TFICtlGroup>(interpreter_, new QGroupBox(Holder(interpreter_))); }

std::unique_ptr<TCreateCtl> TFICtls::MakeLabel(const QString&) { return std::make_unique<TFICtlLabel>(interpreter_, new QLabel(Holder(interpreter_))); }

std::unique_ptr<TCreateCtl> TFICtls::MakeShape(const QString&) { return std::make_unique<TFICtlShape>(interpreter_, new TFIShape(Holder(interpreter_))); }

std::unique_ptr<TCreateCtl> TFICtls::MakeGrid(const QString&)
{
    return std::make_unique<TFICtlGrid>(interpreter_, new TMasGrid(Holder(interpreter_), FormArray(interpreter_)));
}

std::unique_ptr<TCreateCtl> TFICtls::MakeCheckBox(const QString&)
{
    return std::make_unique<TFICtlCheckBox>(interpreter_, new TMasCheckBox(Holder(interpreter_), nullptr, FormArray(interpreter_)));
}

std::unique_ptr<TCreateCtl> TFICtls::MakeRadioGroup(const QString&)
{
    return std::make_unique<TFICtlRadioGroup>(interpreter_,
                                new TMasRadioGroup(Holder(interpreter_), nullptr, FormArray(interpreter_)));
}

std::unique_ptr<TCreateCtl> TFICtls::MakeComboBox(const QString&)
{
    return std::make_unique<TFICtlComboBox>(interpreter_, new TMasComboBox(Holder(interpreter_), nullptr, FormArray(interpreter_)));
}

std::unique_ptr<TCreateCtl> TFICtls::MakeImage(const QString&)
{
    return std::make_unique<TFICtlImage>(interpreter_, new TMasImage(Holder(interpreter_), nullptr, FormArray(interpreter_)));
}

// --- formula constants and the standard actions --------------------------------------------

std::pair<QString, QString> SplitPlaceText(const QString& text)
{
    // The first semicolon divides: "A;B;C" gives "A" and "B;C". Text without one is the name as a
    // whole, with an empty second part.
    const qsizetype semicolon = text.indexOf(u';');
    if (semicolon < 0) return {text, QString()};
    return {text.left(semicolon), text.mid(semicolon + 1)};
}

// Finds the names a formula uses by a syntax-only run and registers those that have a place as
// constants. ids is passed by reference and filled on first need, so a caller that passes the same
// variable for several formulas gathers them in one set. The evaluator's flags are as before on
// return.
void AddFormulaConstants(TEvaluate& evaluator, TEvIdsBF*& ids, const QString& formula, TMasOb& array, bool mustExist,
                         const std::function<void(const QString&)>& addName)
{
    const quint32 flags = evaluator.Flags;
    // The destructor puts the flags back and clears the used names on every way out, including an
    // exception from CalcText or GetMesto.
    struct TRestore {
        TEvaluate& evaluator;
        quint32 flags;
        ~TRestore()
        {
            evaluator.Flags = flags;
            evaluator.UsedNames.Clear();
        }
    } restore{evaluator, flags};
    evaluator.Flags |= TEvaluate::efSyntaxOnly | TEvaluate::efNoTypes | TEvaluate::efCountNames;
    evaluator.CalcText(formula);
    QStringList used;
    for (TEvaluate::TEvUsedList& list = evaluator.UsedNames; !list.AtEnd(); list.Next()) used << list.Current().Name;
    for (const QString& name : used) {
        // The set is created at the first used name, so a formula without names leaves ids null.
        if (!ids) ids = static_cast<TEvIdsBF*>(evaluator.AddIds(new TEvIdsBF(QString(), QString()), true, true));
        const QString upper = name.toUpper();
        // Reported in upper case for every name used, before it is known whether a place exists.
        if (addName) addName(upper);
        // The spelling of the formula is tried first and upper case second. GetMesto is the last
        // resort and is called just when the name must exist.
        TMesto* place = array.FindMesto(name);
        if (!place) place = array.FindMesto(upper);
        if (!place && mustExist) place = &array.GetMesto(name);
        // Names are registered in upper case, so "Sum" and "SUM" give one constant; a name from an
        // earlier formula in the same set is skipped too.
        if (!place || ids->Find(TEvSId(upper))) continue;
        const TValueType type = place->Value.Type();
        // Places holding other types of value get no constant, although their names have already
        // been reported through addName.
        if (type != vtNumber && type != vtInteger && type != vtString && type != vtDate && type != vtLogical) continue;
        ids->AddId(std::make_unique<TEvIdConst>(upper, place->Names().FullName(), Number_Value(place->Value),
                                                place->Caption, TEvGroup(TEvGroup::Other)));
    }
}

const TStandardFieldActions& StandardFieldActions()
{
    // These are created once, at the first call, and live until the program ends, so a place may
    // keep the bare pointer. They are shared by every place that received one: changing such an
    // object changes it for all of them.
    static TMValid masEditValid{QStringLiteral("MasEditValid"), QString()};
    static TMValid masOtherValid{QStringLiteral("MasOtherValid"), QString()};
    static TMSpr masEditSpr{QStringLiteral("MasEditSpr"), QString()};
    static TMSpr masEditValList{QStringLiteral("MasEditValList"), QString()};
    static const TStandardFieldActions actions{&masEditValid, &masOtherValid, &masEditSpr, &masEditValList};
    return actions;
}
