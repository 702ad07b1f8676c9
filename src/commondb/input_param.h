#pragma once
// The one-value input: a question for one value of a given kind, with an explanation, the
// F7 choice from the reference book of a table field or, for dates, from the calendar.
// Engine code reaches its window through the prompts seam.

#include "common/mvalue.h"

#include <QString>

#include <functional>

class TTblField;

struct TInputParamArgs {
    QString Caption;
    QString Description;
    TMValue Value;  // in and out
    TTblField* Field = nullptr;
    QString ValueLabel;
    QString OkCaption;
    QString BoxCaption;
    qint32 HelpContext = 0;
    int Kind = 2;  // 0 integer, 1 number, 2 text, 3 date, 4 logical
};

// The modal result; on 1 `value` receives the entered value. Where the installed prompts
// show no window, the value is asked as a text and read by the kind.
int InputParamValue(const QString& caption, const QString& description, TMValue& value,
                    TTblField* field, const QString& valueLabel, const QString& okCaption,
                    const QString& boxCaption, qint32 helpContext, int kind);
int InputParamValue(TInputParamArgs& args);

// The type of the value a kind asks for.
TValueType InputParamType(int kind);

// The reference-book choice of a field's value: `text` holds the current value's text and,
// when the user chose a row, the chosen value's. By default the extended table's own choice
// (TXTable::HasLookup and SelectFromRefBook with selection values); setting an empty one puts
// the default back.
struct TRefBookLookup {
    // Whether F7 on the field offers the look-up.
    std::function<bool(const TTblField&)> Offers;
    // Mode 1 is the one-value input's.
    std::function<bool(TTblField&, int mode, QString& text)> Select;
};
void SetRefBookLookup(TRefBookLookup lookup);
const TRefBookLookup& RefBookLookup();
// The chosen text read by the edit's type: a number from its leading part (0 without one),
// a date as the date text (the null date without one), an integer only from digits (else 0).
TMValue RefBookChoiceValue(const QString& text, TValueType type);
// The current value as the look-up starts from it.
QString RefBookStartText(const TMValue& value);
