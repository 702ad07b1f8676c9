#pragma once
// The parameters asked before a Word template is printed: the abstract parameter, the owning
// list of parameters and its item TStringParam (name, caption, typed value, ask flag).

#include "common/mvalue.h"

#include <QString>

#include <memory>
#include <vector>

class TAnyParam {
public:
    virtual ~TAnyParam() = default;
    virtual QString GetName() const = 0;
    virtual void SetName(const QString& name) = 0;
    virtual QString GetCaption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual TValueType GetType() const = 0;
    virtual void SetType(TValueType type) = 0;
    virtual TMValue GetValue() const = 0;
    virtual QString GetValueText() const = 0;
    virtual void SetValue(const TMValue& value) = 0;
    virtual void SetValueText(const QString& text, TValueType type) = 0;
    virtual void ClearValue() = 0;
    virtual bool GetAsk() const = 0;
    virtual void SetAsk(bool ask) = 0;
    virtual void Assign(const TAnyParam& other) = 0;
};

// The owning list of parameters; the kind of its items is the list's NewItem.
class TAnyParams {
public:
    virtual ~TAnyParams() = default;
    virtual std::unique_ptr<TAnyParam> NewItem() const = 0;

    // A new parameter of that name appended to the list.
    TAnyParam* Add(const QString& name);
    // Clears the list and appends a copy of each parameter of the other list.
    void Assign(const TAnyParams& other);
    void Clear() { items_.clear(); }
    // Removes and frees the parameter at the index.
    void Delete(int index) { items_.erase(items_.begin() + index); }
    int Count() const { return int(items_.size()); }
    TAnyParam* Item(int index) const { return items_[size_t(index)].get(); }

private:
    std::vector<std::unique_ptr<TAnyParam>> items_;
};

class TStringParam final : public TAnyParam {
public:
    QString GetName() const override { return name_; }
    void SetName(const QString& name) override { name_ = name; }
    QString GetCaption() const override { return caption_; }
    void SetCaption(const QString& caption) override { caption_ = caption; }
    TValueType GetType() const override { return value_.Type(); }
    // The value becomes the empty value of the type.
    void SetType(TValueType type) override;
    TMValue GetValue() const override { return value_; }
    // A date that is not null as "dd.mm.yyyy", the null date as the empty text, any other
    // value as its display text; a value without a display text (a picture, no type) gives
    // the empty text.
    QString GetValueText() const override;
    void SetValue(const TMValue& value) override { value_ = value; }
    // The empty value of the type, then the text taken as a value of that type; a blank date
    // text is the null date, a date text that does not parse raises "Неверный формат даты".
    void SetValueText(const QString& text, TValueType type) override;
    void ClearValue() override { SetType(value_.Type()); }
    bool GetAsk() const override { return ask_; }
    void SetAsk(bool ask) override { ask_ = ask; }
    // Copies name, caption, value and ask flag from another TStringParam; any other kind of
    // parameter is ignored.
    void Assign(const TAnyParam& other) override;

private:
    QString name_;
    QString caption_;
    TMValue value_;
    bool ask_ = true;
};

class TStringParams final : public TAnyParams {
public:
    std::unique_ptr<TAnyParam> NewItem() const override { return std::make_unique<TStringParam>(); }
};
