#include "screenforms/string_params.h"

#include "common/mdate.h"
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
        if (!date.IsNull()) return FormatDateTime(QStringLiteral("dd.mm.yyyy"), TDateTime(value_.AsDouble()));
        return value_.AsText();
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
    SetType(type);
    switch (type) {
    case vtLogical: value_ = text == TMValue(true).AsText(); break;
    case vtNumber:
    case vtString:
    case vtDate:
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
