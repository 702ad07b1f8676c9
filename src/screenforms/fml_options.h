#pragma once
// The output options of a print formula as the "Формула" dialog shows them: the state of its
// boxes, read from an item's option text token by token and written back in one fixed order,
// with the rules by which one box enables or switches another. Also the free label for a new
// formula item among the labels a form already uses.

#include <QString>
#include <QStringList>

// The "Пропись" choice of the number page, in the order of its radio buttons.
enum class TFmlSpell { None, Rub, RubEn, Cur, CurEn, Plain };

struct TFmlOptions {
    // Number page.
    TFmlSpell Spell = TFmlSpell::None;
    bool Exact = false;       // "&ровно"
    bool Round = false;       // "&Округлить", one option with "&Без года"
    int Decimals = -1;        // -1 "Авто", else 0..5
    bool ZeroRepl = false;    // "Заменить ноль на:"
    QString ZeroText;
    bool Triads = false;      // "Разбить на &триады"
    bool ZeroKop = false;     // "Нулевые копейки -> '='"
    // Page for every value.
    bool Capital = false;     // "&Первая заглавная"
    bool EndPoint = false;    // "&Точка в конце"
    bool PointRepl = false;   // "&Заменить точку на:"
    QString PointText;
    bool Underline = false;   // "Под&черкивание:"
    int UnderWidth = 1;       // 1..255
    // Date page ("&Без года" is Round).
    bool DateWords = false;   // "&Пропись"
    bool Year4 = false;       // "4 цифры года"
    bool YearShort = false;   // "'года' -> 'г.'"
    bool NoYearWord = false;  // "Без '&года' и без 'г.'"
    bool English = false;     // "&По-английски"
    bool DayOneDigit = false; // "День до 10 числа одной цифрой"

    // Which boxes may be clicked.
    bool ExactEnabled = false;
    bool Year4Enabled = true;
    bool YearShortEnabled = true;
    bool NoYearWordEnabled = true;
    bool EnglishEnabled = false;
    bool DayOneDigitEnabled = true;

    // Set by reading when at least one token was recognised: the dialog opens its panel.
    bool Opened = false;
    // Whether the options panel is shown; the English date rule looks at it.
    bool PanelVisible = false;

    // The option text, read from its start; tokens no entry knows are skipped.
    static TFmlOptions Read(const QString& options);
    // The option text in the fixed order, tokens joined by ";" (empty when all is off).
    QString Write() const;

    // The click actions.
    void SetRound(bool on);           // "&Округлить" or "&Без года"
    void SetDateWords(bool on);       // "&Пропись" of the date
    void SetEnglish(bool on);         // "&По-английски"
    void SetYearShort(bool on);       // "'года' -> 'г.'"
    void SetNoYearWord(bool on);      // "Без '&года' и без 'г.'"
    void SetSpell(TFmlSpell spell);   // the "Пропись" radio group
    void SpellRuleChanged();          // also the zero, triad and kopeck boxes

    // Characters a replacement text may not hold, each with its name for the message.
    static QString RefusedCharName(QChar c);

private:
    void DateRule();
};

// The next free label for a new formula item: the base without its trailing digits, numbered
// one above the largest number among the taken labels that begin with it; the bare base when
// none does. Taken labels are compared exactly.
QString UniqueFmlLabel(const QStringList& taken, const QString& base);
