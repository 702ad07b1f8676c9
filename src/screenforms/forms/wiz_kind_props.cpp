/*
 * Translates between the designer's coded property values and the state of the controls on a form.
 * The property objects answer the codes their kind knows and pass other codes to their base class,
 * so a setter and its getter must agree on the format of a value. Some values live in the control
 * object, others in its Qt widget, partly as dynamic properties. Setters with side effects, such
 * as resizing, check whether properties are being applied in bulk, since stored bounds must then
 * survive. Place values are looked up in the designer's places to fill in state captions and table
 * forms. A separate pair of functions packs multi-line calculation text into one line.
 */
#include "screenforms/forms/wiz_kind_props.h"

#include "platform/base/exception.h"
#include "screenforms/wiz_messages.h"

namespace {

// Two of these in a row stand for one line break in stored text.
constexpr QChar kMark(u'\x01');

}  // namespace

// Turns CR LF, a lone CR or a lone LF into one doubled mark: "a", CR, LF, "b" becomes "a", mark,
// mark, "b", while LF followed by CR counts as two breaks and gives four marks.
QString EncodeCalcData(const QString& data)
{
    // A mark already in the data could not be told from an encoded break when decoding, so such
    // data is refused.
    if (data.contains(kMark)) throw Exception(QString::fromUtf16(WizText::BadCalcChar));
    QString out;
    out.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QChar c = data[i];
        if (c == u'\r' || c == u'\n') {
            out += kMark;
            out += kMark;
            // Skips the LF of a CR LF pair, which would otherwise count as a second break.
            if (c == u'\r' && i + 1 < data.size() && data[i + 1] == u'\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Restores each doubled mark as CR LF, so text that had lone CR or LF comes back with CR LF. A
// single mark is kept as it is: of three in a row the first two become a break and the third
// stays.
QString DecodeCalcData(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored[i] == kMark && i + 1 < stored.size() && stored[i + 1] == kMark) {
            out += QStringLiteral("\r\n");
            ++i;
        } else {
            out += stored[i];
        }
    }
    return out;
}

// ---- the kinds' property objects ----

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "screenforms/forms/wiz_engine.h"
#include "screenforms/forms/wiz_kinds.h"
#include "tableforms/mas_ob.h"
#include "tableforms/mesto.h"
#include "common/forms/get_edit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Unscoped copies of the shared codes, usable as case labels both for a value's code and for the
// getters' int argument.
enum : uint16_t {
    cFocusControl = WizCode::FocusControl,
    cDefault = WizCode::Default,
    cCancel = WizCode::Cancel,
    cModalResult = WizCode::ModalResult,
    cPlace = WizCode::Place,
    cOCButtons = WizCode::OCButtons,
    cWordWrap = WizCode::WordWrap,
    cColumns = WizCode::Columns,
    cFont = WizCode::Font,
    cStyle = WizCode::Style,
    cFormula = WizCode::Formula,
    cTableForm = WizCode::TableForm,
    cKeyFields = WizCode::KeyFields,
    cCalculations = WizCode::Calculations,
    cGlyph = WizCode::Glyph,
    cNumGlyphs = WizCode::NumGlyphs,
    cAlignment = WizCode::Alignment,
    cReadOnly = WizCode::ReadOnly,
    cHint = WizCode::Hint,
    cGEAlign = WizCode::GEAlign,
    cDelayable = WizCode::Delayable,
    cUseValid = WizCode::UseValid,
};

TPropValue Value(uint16_t code, const QVariant& v) { return TPropValue(code, v); }

// The place of a full name among the designer's places; null when the form has none.
TMesto* FindPlace(const TWizCtl& control, const QString& fullName)
{
    // A control without a list, a list without an engine and an engine without places all end in
    // null, the same answer as for an unknown name.
    TWizCtls* list = control.List();
    TWizEngine* engine = list ? list->Engine() : nullptr;
    return engine && engine->Places ? engine->Places->FindMesto(fullName) : nullptr;
}

// The place name of a Place value: the text before its first ";".
QString PlaceName(const QString& place)
{
    const qsizetype cut = place.indexOf(u';');
    return cut < 0 ? place : place.left(cut);
}

// The captions of the states after the place name, read in the place's type; none for a
// place the form lacks.
QStringList StateCaptions(const TWizCtl& control, const QString& place)
{
    QStringList captions;
    TMesto* found = FindPlace(control, PlaceName(place));
    if (!found) return captions;
    const qsizetype cut = place.indexOf(u';');
    // With "A;x" the place is "A" and the states are "x"; without a ";" there are no states and so
    // no captions.
    QString states = cut < 0 ? QString() : place.mid(cut + 1);
    QString caption;
    // Filled along with each caption but not used, since only the captions are shown.
    TMValue value;
    while (PopStateItem(found->Value.Type(), states, caption, value)) captions << caption;
    return captions;
}

// The flag while a stored form's or a paste's properties are applied: nothing is resized.
bool Applying(const TWizCtl& control) { return control.Flags != 0; }

}  // namespace

int KindCodeAt(const QString& className, int index)
{
    // An index below zero or past the end gives ptEnd, so a caller can count upwards from 0 until
    // it meets that code.
    const std::vector<uint16_t> order = FWPropOrder(className);
    return index >= 0 && size_t(index) < order.size() ? order[size_t(index)] : ptEnd;
}

// ---- edit ----

void TWEditCtlProp::SetProp(const TPropValue& value)
{
    // The cast is unchecked: this property object must belong to an edit control.
    auto& edit = static_cast<TWizCtlEdit&>(control_);
    switch (value.Code) {
    case cPlace: edit.Place = value.Value.toString(); break;
    // Kept by the edit widget itself, unlike the neighbouring values, which are fields of the
    // control.
    case cOCButtons: static_cast<TGetEdit*>(edit.Control())->SetOCButtons(value.Value.toBool()); break;
    case cWordWrap: edit.WordWrap = value.Value.toBool(); break;
    case cFormula: edit.Formula = value.Value.toString(); break;
    case cReadOnly: edit.ReadOnly = value.Value.toBool(); break;
    case cGEAlign: edit.GEAlign = value.Value.toInt(); break;
    default: TWWinCtlProp::SetProp(value);
    }
}

TPropValue TWEditCtlProp::GetPropByCode(int code) const
{
    const auto& edit = static_cast<const TWizCtlEdit&>(control_);
    switch (code) {
    case cPlace: return Value(cPlace, edit.Place);
    case cOCButtons: return Value(cOCButtons, static_cast<TGetEdit*>(edit.Control())->OCButtons());
    case cWordWrap: return Value(cWordWrap, edit.WordWrap);
    case cFormula: return Value(cFormula, edit.Formula);
    case cReadOnly: return Value(cReadOnly, edit.ReadOnly);
    case cGEAlign: return Value(cGEAlign, edit.GEAlign);
    default: return TWWinCtlProp::GetPropByCode(code);
    }
}

// ---- button ----

void TWButtonCtlProp::SetProp(const TPropValue& value)
{
    auto& button = static_cast<TWizCtlButton&>(control_);
    auto* widget = static_cast<QPushButton*>(button.Control());
    switch (value.Code) {
    case cDefault: widget->setDefault(value.Value.toBool()); break;
    // QPushButton has no such property of its own, so Qt keeps the value as a dynamic one; until
    // it is set, the getter reads false. The modal result works alike and reads 0.
    case cCancel: widget->setProperty("cancel", value.Value.toBool()); break;
    case cModalResult: widget->setProperty("modalResult", value.Value.toInt()); break;
    // A place value may carry the button's caption after its second ";". "P;x;Save; now" sets the
    // place to "P" and the text to "Save; now", and the "x" is dropped; "P;x" sets just the place.
    // Text with a line break or without any ";" is taken whole as the place. The getter returns
    // the place alone, as the caption has its own property.
    case cPlace: {
        const QString text = value.Value.toString();
        const qsizetype first = text.indexOf(u';');
        if (text.contains(u'\n') || text.contains(u'\r') || first < 0) {
            button.Place = text;
            break;
        }
        button.Place = text.left(first);
        const qsizetype second = text.indexOf(u';', first + 1);
        if (second >= 0) TWWinCtlProp::SetProp(TPropValue(kText, text.mid(second + 1)));
        break;
    }
    case cGlyph: {
        const QByteArray bytes = value.Value.toByteArray();
        // The getter returns these bytes and not the icon, so a picture that can't be decoded is
        // still read back unchanged.
        widget->setProperty("glyph", bytes);
        QImage picture;
        if (bytes.isEmpty()) {
            widget->setIcon(QIcon());
        } else if (picture.loadFromData(bytes, "BMP")) {
            widget->setIcon(QIcon(QPixmap::fromImage(picture)));
        } else {
            // The bytes stay as they came; the button shows no picture.
            widget->setIcon(QIcon());
            ShowError(QString::fromUtf16(WizText::BadGlyph) + GetName());
        }
        break;
    }
    case cNumGlyphs: widget->setProperty("numGlyphs", value.Value.toInt()); break;
    case cHint: widget->setToolTip(value.Value.toString()); break;
    case cReadOnly: button.ReadOnly = value.Value.toBool(); break;
    default: TWWinCtlProp::SetProp(value);
    }
}

TPropValue TWButtonCtlProp::GetPropByCode(int code) const
{
    const auto& button = static_cast<const TWizCtlButton&>(control_);
    const auto* widget = static_cast<const QPushButton*>(button.Control());
    switch (code) {
    case cDefault: return Value(cDefault, widget->isDefault());
    case cCancel: return Value(cCancel, widget->property("cancel").toBool());
    case cModalResult: return Value(cModalResult, widget->property("modalResult").toInt());
    case cPlace: return Value(cPlace, button.Place);
    case cGlyph: return Value(cGlyph, widget->property("glyph").toByteArray());
    case cNumGlyphs: {
        const QVariant n = widget->property("numGlyphs");
        // An unset count means one picture, whereas converting the invalid variant would give 0.
        return Value(cNumGlyphs, n.isValid() ? n.toInt() : 1);
    }
    case cHint: return Value(cHint, widget->toolTip());
    case cReadOnly: return Value(cReadOnly, button.ReadOnly);
    default: return TWWinCtlProp::GetPropByCode(code);
    }
}

// ---- label ----

void TWLabelCtlProp::SetProp(const TPropValue& value)
{
    auto& label = static_cast<TWizCtlLabel&>(control_);
    auto* widget = static_cast<TWinLabel*>(label.Control());
    switch (value.Code) {
    case cFocusControl: {
        // The name is resolved at once, so the target must already be in the list. An unknown name
        // or a graphic control clears the link.
        TWizCtl* target = label.List() ? label.List()->FindByName(value.Value.toString()) : nullptr;
        label.Linked = target && !target->IsGraphic() ? target : nullptr;
        break;
    }
    case cWordWrap:
        widget->Inner->setWordWrap(value.Value.toBool());
        // Without wrapping the inner label shrinks or grows to its text, and the outer widget then
        // follows it. With wrapping turned on the inner label keeps its size.
        if (!value.Value.toBool() && !Applying(label)) widget->Inner->adjustSize();
        if (!Applying(label)) widget->resize(widget->Inner->size());
        break;
    case cFont: {
        const QString text = value.Value.toString();
        // Blank text leaves the present font alone.
        if (text.trimmed().isEmpty()) break;
        TWizFont font;
        // Starts from the label's present values, so whatever the text leaves unset stays as it
        // was. Colour and character set travel beside the QFont, which holds neither, and are kept
        // in the label.
        font.Font = widget->Inner->font();
        font.Color = label.FontColor;
        font.CharSet = label.FontCharSet;
        FontFromText(text, font);
        widget->Inner->setFont(font.Font);
        label.FontColor = font.Color;
        label.FontCharSet = font.CharSet;
        // A wrapped label keeps its bounds, as its text can flow into them; an unwrapped one is
        // fitted to the new font.
        if (!Applying(label) && !widget->Inner->wordWrap()) widget->Fit();
        break;
    }
    case kText:
        if (Applying(label)) {
            // A stored label keeps its stored rectangle.
            widget->Inner->setText(value.Value.toString());
            break;
        }
        TWCtlProp::SetProp(value);
        break;
    default: TWCtlProp::SetProp(value);
    }
}

TPropValue TWLabelCtlProp::GetPropByCode(int code) const
{
    const auto& label = static_cast<const TWizCtlLabel&>(control_);
    const auto* widget = static_cast<const TWinLabel*>(label.Control());
    switch (code) {
    // Reads the target's current name, so renaming the linked control shows up here without
    // setting the link again.
    case cFocusControl: return Value(cFocusControl, label.Linked ? label.Linked->Props().GetName() : QString());
    case cWordWrap: return Value(cWordWrap, widget->Inner->wordWrap());
    case cFont: {
        TWizFont font;
        font.Font = widget->Inner->font();
        font.Color = label.FontColor;
        font.CharSet = label.FontCharSet;
        return Value(cFont, FontToText(font));
    }
    default: return TWCtlProp::GetPropByCode(code);
    }
}

// ---- pages ----

TWCProp::TPanelInfo TWPagesCtlProp::GetPanelInfo(int index) const
{
    auto* tabs = static_cast<QTabWidget*>(control_.Control());
    // An index outside the tabs gives a default-constructed entry instead of touching a missing
    // page.
    if (index < 0 || index >= tabs->count()) return {};
    TPanelInfo info;
    info.Entry.Name = tabs->widget(index)->objectName();
    info.Entry.Caption = tabs->tabText(index);
    info.Page = tabs->widget(index);
    return info;
}

// ---- grid ----

void TWGridCtlProp::SetProp(const TPropValue& value)
{
    auto& grid = static_cast<TWizCtlGrid&>(control_);
    switch (value.Code) {
    case cTableForm:
        grid.TableForm = value.Value.toString();
        // The alias is stored as typed but shown trimmed, so surrounding blanks survive reading it
        // back.
        grid.ShowTableForm(grid.TableForm.trimmed());
        break;
    case cPlace: {
        // Stored before the lookup, so a place the form lacks is still kept in the grid. In that
        // case the user is told and the table form on display does not change.
        grid.Place = value.Value.toString();
        const TMesto* place = grid.Place.isEmpty() ? nullptr : FindPlace(grid, grid.Place);
        if (!grid.Place.isEmpty() && !place) {
            InfoBox(ApplicationTitle(), QString::fromUtf16(WizText::NoGridPlace) + QStringLiteral(" \"") + grid.Place + u'"');
            break;
        }
        // A grid place names its table form as its field; the grid's own alias comes first.
        const QString own = grid.TableForm.trimmed();
        // With an own alias "A" the grid shows "A" whatever the place says; with a blank one and a
        // place whose field is "B " it shows "B". With neither, an empty alias is passed.
        grid.ShowTableForm(!own.isEmpty() ? own : place ? place->FieldName.trimmed() : QString());
        break;
    }
    case cKeyFields: grid.KeyFields = value.Value.toString(); break;
    case cCalculations: grid.Calculations = value.Value.toString(); break;
    case cReadOnly: grid.ReadOnly = value.Value.toBool(); break;
    case cDelayable: grid.Delayable = value.Value.toBool(); break;
    default: TWWinCtlProp::SetProp(value);
    }
}

TPropValue TWGridCtlProp::GetPropByCode(int code) const
{
    const auto& grid = static_cast<const TWizCtlGrid&>(control_);
    switch (code) {
    case cTableForm: return Value(cTableForm, grid.TableForm);
    case cPlace: return Value(cPlace, grid.Place);
    case cKeyFields: return Value(cKeyFields, grid.KeyFields);
    case cCalculations: return Value(cCalculations, grid.Calculations);
    case cReadOnly: return Value(cReadOnly, grid.ReadOnly);
    case cDelayable: return Value(cDelayable, grid.Delayable);
    default: return TWWinCtlProp::GetPropByCode(code);
    }
}

// ---- check box, radio group, combo box ----

namespace {

// Gives the place field of whichever of the three kinds the control is, by reference so that the
// setter can assign through it. The last cast is unchecked: a control that is neither a check box
// nor a radio group must be a combo box.
QString& StatesPlace(TWizCtl& control)
{
    if (auto* c = dynamic_cast<TWizCtlCheckBox*>(&control)) return c->Place;
    if (auto* r = dynamic_cast<TWizCtlRadioGroup*>(&control)) return r->Place;
    return static_cast<TWizCtlComboBox&>(control).Place;
}

// Follows the same order of kinds and the same precondition as StatesPlace.
int& StatesUseValid(TWizCtl& control)
{
    if (auto* c = dynamic_cast<TWizCtlCheckBox*>(&control)) return c->UseValid;
    if (auto* r = dynamic_cast<TWizCtlRadioGroup*>(&control)) return r->UseValid;
    return static_cast<TWizCtlComboBox&>(control).UseValid;
}

}  // namespace

void TWStatesCtlProp::SetProp(const TPropValue& value)
{
    // One property object serves three kinds, and at most one of these pointers is set. Codes that
    // belong to a single kind test its pointer and otherwise go to the base class.
    auto* radio = dynamic_cast<TWizCtlRadioGroup*>(&control_);
    auto* combo = dynamic_cast<TWizCtlComboBox*>(&control_);
    auto* check = dynamic_cast<TWizCtlCheckBox*>(&control_);
    switch (value.Code) {
    case cPlace: {
        StatesPlace(control_) = value.Value.toString();
        // The captions come from the place's states, so a place the form lacks empties the list.
        if (radio) radio->SetItems(StateCaptions(control_, radio->Place));
        if (combo) {
            auto* box = static_cast<QComboBox*>(combo->Control());
            box->clear();
            box->addItems(StateCaptions(control_, combo->Place));
            // QComboBox selects the first item added to an empty list; this returns it to no
            // selection.
            box->setCurrentIndex(-1);
        }
        break;
    }
    case cUseValid: StatesUseValid(control_) = value.Value.toInt(); break;
    // For a check box 0 puts the box to the right of its text and any other number to the left, so
    // a 2 reads back as 1.
    case cAlignment:
        if (check)
            check->Control()->setLayoutDirection(value.Value.toInt() == 0 ? Qt::RightToLeft : Qt::LeftToRight);
        else
            TWWinCtlProp::SetProp(value);
        break;
    case cColumns:
        if (radio) {
            // Zero and negative counts become 1. The items are then set again so that they are
            // laid out in the new number of columns.
            radio->Columns = std::max(1, value.Value.toInt());
            radio->SetItems(StateCaptions(control_, radio->Place));
        } else {
            TWWinCtlProp::SetProp(value);
        }
        break;
    // The value is a number, a ";" and a rest that is ignored: " 1;abc" sets style 1 and reads
    // back as "1;". A value without ";" or with a number other than 0 and 1 leaves the style as it
    // was.
    case cStyle: {
        if (!combo) return TWWinCtlProp::SetProp(value);
        const QString text = value.Value.toString();
        const qsizetype cut = text.indexOf(u';');
        if (cut < 0) break;
        bool ok = false;
        const int style = text.left(cut).trimmed().toInt(&ok);
        if (!ok || (style != 0 && style != 1)) break;
        combo->Control()->setProperty("wizStyle", style);
        // The box is built anew for a style: it takes the bounds last given it again.
        const TPropHeader& last = static_cast<TWComboBoxCtlProp&>(*this).LastBounds;
        // Bounds without a positive width are taken as not given yet. While stored properties are
        // applied nothing is resized. The base method is called directly because going through the
        // override would only record the same bounds again.
        if (last.Right > last.Left && !Applying(control_)) TWWinCtlProp::SetRect(last);
        break;
    }
    default: TWWinCtlProp::SetProp(value);
    }
}

TPropValue TWStatesCtlProp::GetPropByCode(int code) const
{
    // The helpers return writable references and so need a non-const control; here they are only
    // read.
    auto& control = const_cast<TWizCtl&>(control_);
    const auto* radio = dynamic_cast<const TWizCtlRadioGroup*>(&control_);
    const auto* combo = dynamic_cast<const TWizCtlComboBox*>(&control_);
    const auto* check = dynamic_cast<const TWizCtlCheckBox*>(&control_);
    switch (code) {
    case cPlace: return Value(cPlace, StatesPlace(control));
    case cUseValid: return Value(cUseValid, StatesUseValid(control));
    case cAlignment:
        if (check) return Value(cAlignment, check->Control()->layoutDirection() == Qt::RightToLeft ? 0 : 1);
        // A control of another kind leaves the switch and gets the base class's answer, as for
        // columns and style below.
        break;
    case cColumns:
        if (radio) return Value(cColumns, radio->Columns);
        break;
    case cStyle:
        if (combo) {
            const QVariant style = combo->Control()->property("wizStyle");
            // A combo box whose style was never set reads as style 0, giving "0;".
            const int n = style.isValid() ? style.toInt() : 0;
            return Value(cStyle, QString::number(n == 0 || n == 1 ? n : -1) + u';');
        }
        break;
    default: break;
    }
    return TWWinCtlProp::GetPropByCode(code);
}

void TWComboBoxCtlProp::SetRect(const TPropHeader& rect)
{
    // Remembers the bounds as requested, not as the widget ends up with them, for the style change
    // to apply again.
    LastBounds = rect;
    TWStatesCtlProp::SetRect(rect);
}

// ---- image ----

void TWImageCtlProp::SetProp(const TPropValue& value)
{
    // The place is just stored as text, with no lookup among the form's places.
    if (value.Code == cPlace) static_cast<TWizCtlImage&>(control_).Place = value.Value.toString();
    else TWWinCtlProp::SetProp(value);
}

TPropValue TWImageCtlProp::GetPropByCode(int code) const
{
    if (code == cPlace) return Value(cPlace, static_cast<const TWizCtlImage&>(control_).Place);
    return TWWinCtlProp::GetPropByCode(code);
}
