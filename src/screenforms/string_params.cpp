/*
 * Builds and copies lists of print parameters and converts a parameter's typed value to and from
 * text. List copying goes through the virtual NewItem and Assign, so the target list decides the
 * kind of its items. Dates have a fixed text form in which the null date is blank, so a date text
 * from GetValueText can be handed back to SetValueText.
 */
#include "screenforms/string_params.h"

#include "common/common_messages.h"
#include "common/mdate.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"

TAnyParam* TAnyParams::Add(const QString& name)
{
    std::unique_ptr<TAnyParam> item = NewItem();
    item->SetName(name);
    items_.push_back(std::move(item));
    return items_.back().get();
}

void TAnyParams::Assign(const TAnyParams& other)
{
    if (&other == this) return;
    Clear();
    for (int i = 0; i < other.Count(); ++i) {
        std::unique_ptr<TAnyParam> item = NewItem();
        item->Assign(*other.Item(i));
        items_.push_back(std::move(item));
    }
}

void TStringParam::SetType(TValueType type) { value_ = TMValue().ChangeType(type); }

QString TStringParam::GetValueText() const
{
    switch (value_.Type()) {
    case vtDate: {
        const TMDate date(value_);
        // A null date as the empty text, which reads back as the null date.
        if (date.IsNull()) return {};
        return FormatDateTime(QStringLiteral("dd.mm.yyyy"), TDateTime(value_.AsDouble()));
    }
    case vtNumber:
    case vtString:
    case vtLogical:
    case vtInteger: return value_.AsText();
    default: return {};
    }
}

void TStringParam::SetValueText(const QString& text, TValueType type)
{
    // The reset comes first because some branches below simply break and rely on the type's empty
    // value already being in place.
    SetType(type);
    switch (type) {
    // Only the exact display text of true gives true; any other text gives false without an error.
    case vtLogical: value_ = text == TMValue(true).AsText(); break;
    case vtDate: {
        // A blank text, or the null date's display text of older stores, is the null date.
        if (text.trimmed().isEmpty() || text == value_.AsText()) break;
        bool ok = false;
        const TMDate date = TMDate::Parse(text, ok);
        // A refused text leaves the parameter at the null date, not at its former value.
        if (!ok || date.IsNull()) throw Exception(CommonMessage(CommonText::BadDateFormat) + QStringLiteral(": ") + text);
        value_.AssignFromText(text);
        break;
    }
    case vtNumber:
    case vtString:
    case vtInteger: value_.AssignFromText(text); break;
    default: break;
    }
}

void TStringParam::Assign(const TAnyParam& other)
{
    const auto* source = dynamic_cast<const TStringParam*>(&other);
    if (!source || source == this) return;
    name_ = source->name_;
    caption_ = source->caption_;
    value_ = source->value_;
    ask_ = source->ask_;
}
