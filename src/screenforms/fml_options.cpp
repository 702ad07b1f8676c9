/*
 * Translates a formula's option text into the state of a set of option boxes and back. One table
 * describes the tokens: reading looks up each token in text order, writing walks the table in its
 * own order. Many tokens are applied through setters that also switch dependent boxes off, so a
 * later token can undo an earlier one and the order of the text counts. Unknown tokens are skipped
 * and are lost when the options are written again.
 */
#include "screenforms/fml_options.h"

#include "common/free_name.h"

#include <algorithm>
#include <optional>

namespace {

enum class TMatch { Exact, Leading, Number };

// One option token: how its text is recognised, what reading it does to the boxes and when
// and how it is written. The entries stand in the order tokens are written.
struct TFmlToken {
    const char16_t* Letter;
    TMatch Match;
    // Receives the text after the letter, or the whole token for a number entry.
    void (*Read)(TFmlOptions& o, const QString& rest);
    std::optional<QString> (*Write)(const TFmlOptions& o);
};

std::optional<QString> Text(bool on, const QString& text)
{
    return on ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> SpellToken(TFmlSpell s, const TFmlOptions& o, const char16_t* token)
{
    return Text(o.Spell == s, QString::fromUtf16(token));
}

#define TRAMIN_SPELL(letter, kind)                                                              \
    {letter, TMatch::Exact, [](TFmlOptions& o, const QString&) { o.SetSpell(TFmlSpell::kind); }, \
     [](const TFmlOptions& o) { return SpellToken(TFmlSpell::kind, o, letter); }}

// R has to stand before Y and L: SetDateWords resets Year4, and English is cleared while DateWords
// is off.
const TFmlToken Tokens[] = {
    TRAMIN_SPELL(u"P", Rub),
    TRAMIN_SPELL(u"PE", RubEn),
    TRAMIN_SPELL(u"V", Cur),
    TRAMIN_SPELL(u"VE", CurEn),
    TRAMIN_SPELL(u"P-", Plain),
    {u"R", TMatch::Exact, [](TFmlOptions& o, const QString&) { o.SetDateWords(true); },
     [](const TFmlOptions& o) { return Text(o.DateWords, QStringLiteral("R")); }},
    {u"U", TMatch::Exact, [](TFmlOptions& o, const QString&) { o.Capital = true; },
     [](const TFmlOptions& o) { return Text(o.Capital, QStringLiteral("U")); }},
    {u"D", TMatch::Exact, [](TFmlOptions& o, const QString&) { o.SetRound(true); },
     [](const TFmlOptions& o) { return Text(o.Round, QStringLiteral("D")); }},
    {u"A", TMatch::Exact, [](TFmlOptions& o, const QString&) { o.Exact = true; },
     [](const TFmlOptions& o) { return Text(o.Exact, QStringLiteral("A")); }},
    {u"X", TMatch::Exact, [](TFmlOptions& o, const QString&) { o.EndPoint = true; },
     [](const TFmlOptions& o) { return Text(o.EndPoint, QStringLiteral("X")); }},
    {u"Z", TMatch::Leading,
     [](TFmlOptions& o, const QString& rest) {
         o.ZeroRepl = true;
         o.ZeroText = rest;
         o.SpellRuleChanged();
     },
     [](const TFmlOptions& o) { return Text(o.ZeroRepl, u'Z' + o.ZeroText); }},
    {u".", TMatch::Leading,
     [](TFmlOptions& o, const QString& rest) {
         o.PointRepl = true;
         o.PointText = rest;
     },
     [](const TFmlOptions& o) { return Text(o.PointRepl, u'.' + o.PointText); }},
    {u"_", TMatch::Leading,
     [](TFmlOptions& o, const QString& rest) {
         o.Underline = true;
         // _12.6 gives a width of 13, _300 is cut to 255, and a bare or unreadable width gives 1.
         bool ok = false;
         const double width = rest.trimmed().toDouble(&ok);
         o.UnderWidth = ok ? qRound(std::clamp<double>(width, 1, 255)) : 1;
     },
     [](const TFmlOptions& o) {
         return Text(o.Underline, u'_' + QString::number(std::clamp(o.UnderWidth, 1, 255)));
     }},
    {u",", TMatch::Exact,
     [](TFmlOptions& o, const QString&) {
         o.Triads = true;
         o.SpellRuleChanged();
     },
     [](const TFmlOptions& o) { return Text(o.Triads, QStringLiteral(",")); }},
    {u"", TMatch::Number,
     [](TFmlOptions& o, const QString& token) {
         // The value is widened before std::abs and cut to 5 before it is narrowed to int, so a
         // large number cannot overflow in these steps.
         const qint64 value = std::abs(static_cast<qint64>(NameNumber(QStringView(token).sliced(
             token.startsWith(u'-') ? 1 : 0))));
         o.Decimals = static_cast<int>(std::min<qint64>(value, 5));
     },
     [](const TFmlOptions& o) {
         return Text(o.Decimals >= 0, QString::number(std::min(o.Decimals, 5)));
     }},
    {u"Y", TMatch::Exact, [](TFmlOptions& o, const QString&) { o.Year4 = !o.DateWords; },
     [](const TFmlOptions& o) { return Text(o.Year4 != o.DateWords, QStringLiteral("Y")); }},
    {u"G", TMatch::Exact, [](TFmlOptions& o, const QString&) { o.SetYearShort(true); },
     [](const TFmlOptions& o) {
         // G and N share this entry, so at most one of them is written, and G wins.
         return o.YearShort ? std::optional<QString>(QStringLiteral("G"))
                            : Text(o.NoYearWord, QStringLiteral("N"));
     }},
    {u"N", TMatch::Exact, [](TFmlOptions& o, const QString&) { o.SetNoYearWord(true); },
     [](const TFmlOptions&) { return std::optional<QString>(); }},  // written with G
    {u"E", TMatch::Exact,
     [](TFmlOptions& o, const QString&) {
         o.ZeroKop = true;
         o.SpellRuleChanged();
     },
     [](const TFmlOptions& o) { return Text(o.ZeroKop, QStringLiteral("E")); }},
    {u"L", TMatch::Exact, [](TFmlOptions& o, const QString&) { o.SetEnglish(true); },
     [](const TFmlOptions& o) { return Text(o.English, QStringLiteral("L")); }},
    {u"O", TMatch::Exact, [](TFmlOptions& o, const QString&) { o.DayOneDigit = true; },
     [](const TFmlOptions& o) { return Text(o.DayOneDigit, QStringLiteral("O")); }},
};

#undef TRAMIN_SPELL

const TFmlToken* FindToken(const QString& token)
{
    // Letters are compared with case, and the exact entries need the whole token: PE is found, PEX
    // is not. The number entry looks only at the first character, so 2abc is taken as a number
    // token. An empty token matches nothing.
    for (const TFmlToken& t : Tokens) {
        const QString letter = QString::fromUtf16(t.Letter);
        switch (t.Match) {
        case TMatch::Exact:
            if (token == letter) return &t;
            break;
        case TMatch::Leading:
            if (token.startsWith(letter)) return &t;
            break;
        case TMatch::Number:
            if (!token.isEmpty() && (token[0] == u'-' || (token[0] >= u'0' && token[0] <= u'9')))
                return &t;
            break;
        }
    }
    return nullptr;
}

}  // namespace

TFmlOptions TFmlOptions::Read(const QString& options)
{
    TFmlOptions o;
    if (options.isEmpty()) return o;
    // A token runs up to the next ";" or the end; blanks belong to it.
    for (const QString& token : options.split(u';')) {
        const TFmlToken* t = FindToken(token);
        if (!t) continue;
        const QString letter = QString::fromUtf16(t->Letter);
        t->Read(o, t->Match == TMatch::Number ? token : token.mid(letter.size()));
        // Set only for a recognised token, so a text of nothing but unknown ones leaves it at its
        // initial value.
        o.Opened = true;
    }
    return o;
}

QString TFmlOptions::Write() const
{
    QStringList parts;
    for (const TFmlToken& t : Tokens)
        if (const std::optional<QString> text = t.Write(*this)) parts << *text;
    return parts.join(u';');
}

void TFmlOptions::SetRound(bool on)
{
    Round = on;
    // The year choices apply only to a date in words without D, as D leaves the year out.
    // YearShort and NoYearWord are cleared along with their boxes, so their tokens are not
    // written.
    const bool enabled = DateWords && !Round;
    YearShortEnabled = enabled;
    Year4Enabled = enabled;
    NoYearWordEnabled = enabled;
    if (!enabled) DayOneDigitEnabled = false;  // nothing enables it again
    if (!YearShortEnabled) YearShort = false;
    if (!NoYearWordEnabled) NoYearWord = false;
}

void TFmlOptions::DateRule()
{
    // The year length falls back to the default of the chosen date form, so a Y read before R has
    // no effect.
    Year4 = DateWords;
    YearShortEnabled = DateWords && !Round;
    NoYearWordEnabled = YearShortEnabled;
    if (!YearShortEnabled) YearShort = false;
    if (!NoYearWordEnabled) NoYearWord = false;
    EnglishEnabled = DateWords;
    if (!EnglishEnabled) English = false;
    // While the panel is visible, each pass with English on selects NoYearWord again and drops
    // YearShort, even if English was on already.
    if (English && PanelVisible) {
        NoYearWord = true;
        YearShort = false;
    }
}

void TFmlOptions::SetDateWords(bool on)
{
    DateWords = on;
    DateRule();
}

void TFmlOptions::SetEnglish(bool on)
{
    // DateRule clears English again when DateWords is off, so an L without a preceding R leaves it
    // off.
    English = on;
    DateRule();
}

void TFmlOptions::SetYearShort(bool on)
{
    YearShort = on;
    // Switching one on switches the other off; switching it off leaves the other alone, so both
    // may be off.
    if (on) NoYearWord = false;
}

void TFmlOptions::SetNoYearWord(bool on)
{
    NoYearWord = on;
    if (on) YearShort = false;
}

void TFmlOptions::SetSpell(TFmlSpell spell)
{
    Spell = spell;
    SpellRuleChanged();
}

void TFmlOptions::SpellRuleChanged()
{
    // Exact survives only while one of these four spellings is chosen; otherwise it is cleared and
    // A is not written. Reading Z, the comma or E runs this rule too.
    ExactEnabled = Spell == TFmlSpell::Rub || Spell == TFmlSpell::RubEn ||
                   Spell == TFmlSpell::Cur || Spell == TFmlSpell::CurEn;
    if (!ExactEnabled) Exact = false;
}

// An empty result means that the character is allowed in an option text.
QString TFmlOptions::RefusedCharName(QChar c)
{
    // ";" separates the tokens; ":" and "»" end the options or the item inside a field's text.
    if (c == u';') return QStringLiteral("точка с запятой");
    if (c == u':') return QStringLiteral("двоеточие");
    if (c == u'»') return QStringLiteral("»");
    return {};
}

QString UniqueFmlLabel(const QStringList& taken, const QString& base)
{
    return NextFreeName([&](int i) { return taken[i]; }, static_cast<int>(taken.size()), base,
                        true);
}
