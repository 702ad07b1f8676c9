#include "platform/ui/edit_mask.h"

#include <QLineEdit>
#include <QStringList>

#include <vector>

namespace {
// Characters that mean something in a Qt input mask and are plain literals in a stored one.
bool IsQtMaskSpecial(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\;[]{}");
    return special.contains(c);
}

// What a place of the stored mask takes beyond what its Qt mask character checks.
enum class TPlace { Literal, Checked, Letter, LetterOrDigit };

struct ParsedMask {
    QString qtMask;              // without the blank section
    std::vector<bool> literal;   // per place of the displayed text
    std::vector<TPlace> places;  // the same places
    bool saveLiterals = true;
    QChar blank = u'_';
};

ParsedMask Parse(const QString& editMask)
{
    ParsedMask r;
    const QStringList parts = editMask.split(u';');
    const QString mask = parts.value(0);
    if (parts.size() >= 2 && parts.at(1) == QLatin1String("0")) r.saveLiterals = false;
    if (parts.size() >= 3 && !parts.at(2).isEmpty()) r.blank = parts.at(2).at(0);
    auto input = [&](QChar qt, TPlace place = TPlace::Checked) {
        r.qtMask += qt;
        r.literal.push_back(false);
        r.places.push_back(place);
    };
    auto literal = [&](QChar c) {
        if (IsQtMaskSpecial(c)) r.qtMask += u'\\';
        r.qtMask += c;
        r.literal.push_back(true);
        r.places.push_back(TPlace::Literal);
    };
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case u'0': input(u'9'); break;  // digit required
        case u'9': input(u'0'); break;  // digit optional
        case u'#': input(u'#'); break;  // digit or sign, optional
        // Qt's letter places take ASCII only: any character, then the validator's check.
        case u'L': input(u'X', TPlace::Letter); break;
        case u'l': input(u'x', TPlace::Letter); break;
        case u'A': input(u'X', TPlace::LetterOrDigit); break;
        case u'a': input(u'x', TPlace::LetterOrDigit); break;
        case u'C': input(u'X'); break;
        case u'c': input(u'x'); break;
        case u'!': break;  // where the blanks of a short text go: no Qt counterpart
        case u'/': literal(u'.'); break;
        case u':': literal(u':'); break;
        case u'_': literal(u' '); break;
        case u'<':
            if (i + 1 < mask.size() && mask.at(i + 1) == u'>') {
                r.qtMask += u'!';
                ++i;
            } else {
                r.qtMask += u'<';
            }
            break;
        case u'>': r.qtMask += u'>'; break;
        case u'\\':
            if (i + 1 < mask.size()) literal(mask.at(++i));
            break;
        default: literal(c);
        }
    }
    return r;
}
}  // namespace

QString QtInputMask(const QString& editMask)
{
    if (editMask.isEmpty()) return QString();
    const ParsedMask parsed = Parse(editMask);
    if (parsed.literal.empty()) return QString();
    return parsed.qtMask + u';' + parsed.blank;
}

QString MaskedEditText(const QString& editMask, const QString& displayText)
{
    const ParsedMask parsed = Parse(editMask);
    if (parsed.literal.empty()) return displayText;
    QString out;
    for (qsizetype i = 0; i < displayText.size(); ++i) {
        const bool isLiteral = size_t(i) < parsed.literal.size() && parsed.literal[size_t(i)];
        if (isLiteral) {
            if (parsed.saveLiterals) out += displayText.at(i);
        } else {
            out += displayText.at(i) == parsed.blank ? QChar(u' ') : displayText.at(i);
        }
    }
    return out;
}

TEditMaskValidator::TEditMaskValidator(const QString& editMask, QObject* parent) : QValidator(parent)
{
    const ParsedMask parsed = Parse(editMask);
    blank_ = parsed.blank;
    for (TPlace p : parsed.places) places_.push_back(int(p));
}

bool TEditMaskValidator::NeededFor(const QString& editMask)
{
    for (TPlace p : Parse(editMask).places)
        if (p == TPlace::Letter || p == TPlace::LetterOrDigit) return true;
    return false;
}

QValidator::State TEditMaskValidator::validate(QString& input, int&) const
{
    for (qsizetype i = 0; i < input.size() && size_t(i) < places_.size(); ++i) {
        const QChar c = input.at(i);
        if (c == blank_) continue;
        const TPlace place = TPlace(places_[size_t(i)]);
        if (place == TPlace::Letter && !c.isLetter()) return Invalid;
        if (place == TPlace::LetterOrDigit && !c.isLetterOrNumber()) return Invalid;
    }
    return Acceptable;
}

void SetStoredEditMask(QLineEdit& edit, const QString& editMask)
{
    // The old validator goes first: the new mask re-checks the text against it.
    if (const auto* old = dynamic_cast<const TEditMaskValidator*>(edit.validator())) {
        edit.setValidator(nullptr);
        delete old;
    }
    edit.setInputMask(QtInputMask(editMask));
    if (!edit.inputMask().isEmpty() && TEditMaskValidator::NeededFor(editMask))
        edit.setValidator(new TEditMaskValidator(editMask, &edit));
}
