#pragma once
// "Введите имя поля": the name of a field of a table, chosen by F7 or typed and checked for
// the value type wanted; and the check of a field's type against a value type.

#include "common/forms/kget_form.h"
#include "common/value_type.h"

class TGetButton;
class TGetEdit;
class TTblInfo;

// The value type of a field type and subtype: 0 number, 1 text, 2 date, 3 logical, 4 text
// for a memo (subtype 133) else binary; any other type 7.
TValueType ValueTypeOfFieldType(int fieldType, int subType);
// Whether a field of the type (a memo counting as binary) holds values of the type wanted, a
// number also an integer; otherwise "Тип поля должен быть " + the type's word + "!" is shown.
bool CheckFieldType(int fieldType, TValueType wanted);

class TGetField final : public TKGetForm {
    Q_OBJECT
public:
    // The table is not owned; the name is the one shown first.
    TGetField(const TTblInfo& table, TValueType wanted, const QString& name, QWidget* parent = nullptr);

    QString FieldName() const { return name_; }

    TGetEdit* eFld;
    TGetButton* bOk;
    TGetButton* bCancel;

private:
    const TTblInfo& table_;
    TValueType wanted_;
    QString name_;
};

// Asks for the field's name; true on OK, the name then the one entered.
bool AskFieldName(const TTblInfo& table, TValueType wanted, QString& name);
