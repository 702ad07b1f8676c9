#pragma once
// The property objects of the screen-form designer's control kinds and the stored formats of
// their values.

#include <QString>

// The data of a grid's calculation kept on one stored line: every line break (CR LF, a lone CR
// or a lone LF) becomes the two characters 0x01 0x01. Data that holds 0x01 itself could not be
// read back and is refused with "Недопустимый символ в тексте".
QString EncodeCalcData(const QString& data);
// The stored line back: each pair 0x01 0x01 becomes CR LF; a lone 0x01 stays as it is.
QString DecodeCalcData(const QString& stored);

#include "screenforms/forms/wiz_ctls.h"
#include "screenforms/forms/wiz_font_text.h"

// The kinds' property codes, as the kinds, their pages and the designer name them.
namespace WizCode {
enum : uint16_t {
    FocusControl = 117,
    Default = 132,
    Cancel = 148,
    ModalResult = 161,
    Place = 419,
    OCButtons = 468,
    WordWrap = 484,
    Columns = 497,
    Font = 515,
    Style = 531,
    Formula = 547,
    TableForm = 691,
    KeyFields = 707,
    Calculations = 723,
    Glyph = 758,
    NumGlyphs = 769,
    Alignment = 785,
    ReadOnly = 804,
    Hint = 819,
    GEAlign = 881,
    Delayable = 900,
    UseValid = 913,
};
}  // namespace WizCode

// The button's codes a new form sets.
namespace WizButtonCode {
inline constexpr uint16_t Default = WizCode::Default;
inline constexpr uint16_t Cancel = WizCode::Cancel;
inline constexpr uint16_t ModalResult = WizCode::ModalResult;
}  // namespace WizButtonCode

// The codes of a kind in their stored order, then 7.
int KindCodeAt(const QString& className, int index);

class TWEditCtlProp final : public TWWinCtlProp {
public:
    using TWWinCtlProp::TWWinCtlProp;
    void SetProp(const TPropValue& value) override;
    TPropValue GetPropByCode(int code) const override;
    int CodeAt(int index) const override { return KindCodeAt(ClassName(), index); }
};

class TWButtonCtlProp final : public TWWinCtlProp {
public:
    using TWWinCtlProp::TWWinCtlProp;
    // A Place holding a line break is a procedure text kept whole; X;Y;Z keeps X and captions
    // the button Z.
    void SetProp(const TPropValue& value) override;
    TPropValue GetPropByCode(int code) const override;
    int CodeAt(int index) const override { return KindCodeAt(ClassName(), index); }
};

class TWLabelCtlProp final : public TWCtlProp {
public:
    using TWCtlProp::TWCtlProp;
    // FocusControl names a windowed control of the form, else the link is cleared.
    void SetProp(const TPropValue& value) override;
    TPropValue GetPropByCode(int code) const override;
    int CodeAt(int index) const override { return KindCodeAt(ClassName(), index); }
};

class TWPagesCtlProp final : public TWWinCtlProp {
public:
    using TWWinCtlProp::TWWinCtlProp;
    // The n-th page: its name, caption and widget; empty past the last.
    TPanelInfo GetPanelInfo(int index) const override;
};

class TWGridCtlProp final : public TWWinCtlProp {
public:
    using TWWinCtlProp::TWWinCtlProp;
    // A Place the form's places lack is kept and shown as missing.
    void SetProp(const TPropValue& value) override;
    TPropValue GetPropByCode(int code) const override;
    int CodeAt(int index) const override { return KindCodeAt(ClassName(), index); }
};

// The check box, radio group and combo box: a Place with its states, UseValid, and each one's
// own code (Alignment, Columns, Style).
class TWStatesCtlProp : public TWWinCtlProp {
public:
    using TWWinCtlProp::TWWinCtlProp;
    void SetProp(const TPropValue& value) override;
    TPropValue GetPropByCode(int code) const override;
    int CodeAt(int index) const override { return KindCodeAt(ClassName(), index); }
};
class TWCheckBoxCtlProp final : public TWStatesCtlProp {
public:
    using TWStatesCtlProp::TWStatesCtlProp;
};
class TWRadioGroupCtlProp final : public TWStatesCtlProp {
public:
    using TWStatesCtlProp::TWStatesCtlProp;
};
class TWComboBoxCtlProp final : public TWStatesCtlProp {
public:
    using TWStatesCtlProp::TWStatesCtlProp;
    // Remembered: a change of style gives the box these bounds again.
    void SetRect(const TPropHeader& rect) override;
    TPropHeader LastBounds;
};

class TWImageCtlProp final : public TWWinCtlProp {
public:
    using TWWinCtlProp::TWWinCtlProp;
    void SetProp(const TPropValue& value) override;
    TPropValue GetPropByCode(int code) const override;
    int CodeAt(int index) const override { return KindCodeAt(ClassName(), index); }
};
