#pragma once
// Edit masks as the program stores them (the class library's mask edit: mask, ";" the
// save-literals flag, ";" the blank character) turned into a QLineEdit input mask, and the
// text of such an edit read back as the class library's edit gave it.

#include <QString>
#include <QValidator>

#include <vector>

class QLineEdit;

// An empty text gives an empty mask (free input). The mask characters that Qt limits to
// ASCII letters take any character here (TEditMaskValidator then checks them), so that
// Cyrillic can be typed where a letter is asked for; the date separator "/" is the
// program's ".".
QString QtInputMask(const QString& editMask);

// The places of a stored mask that want a letter (L, l) or a letter or digit (A, a), in any
// alphabet: a text with anything else there is refused. Unfilled places pass.
class TEditMaskValidator : public QValidator {
public:
    TEditMaskValidator(const QString& editMask, QObject* parent = nullptr);
    // True when the mask has such places.
    static bool NeededFor(const QString& editMask);
    State validate(QString& input, int& pos) const override;

private:
    std::vector<int> places_;
    QChar blank_;
};

// Puts a stored mask on the edit: its input mask and, where it asks for letters, the
// validator; an empty mask frees the input.
void SetStoredEditMask(QLineEdit& edit, const QString& editMask);

// The text of an edit under the mask, from what the edit displays: unfilled places become
// spaces, and the mask's literals are left out when the mask does not save them.
QString MaskedEditText(const QString& editMask, const QString& displayText);
