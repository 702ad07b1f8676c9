#pragma once
// Find in a memo: the search from the caret that the find dialogs of the memo windows run (the
// procedure editor, the view of all texts), and the small find dialog they share.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace FindText {
inline constexpr char16_t Caption[] = u"Поиск";
inline constexpr char16_t NotFound[] = u"Текст не найден";
inline constexpr char16_t What[] = u"&Образец:";
inline constexpr char16_t MatchCase[] = u"С учетом &регистра";
inline constexpr char16_t Direction[] = u"Направление";
inline constexpr char16_t Up[] = u"&Вверх";
inline constexpr char16_t Down[] = u"В&низ";
inline constexpr char16_t Next[] = u"&Найти далее";
inline constexpr char16_t Cancel[] = u"Отмена";
}  // namespace FindText

struct TFindOptions {
    QString Text;
    bool Down = true;
    bool MatchCase = false;
};

// Where the next match starts in the text, -1 when there is none. Downward the search starts
// at the end of the selection; upward it ends at the start of the selection, so a match ending
// at the caret is found and the match just selected is not found again.
qsizetype FindTextPosition(const QString& text, qsizetype selectionStart, qsizetype selectionEnd,
                           const TFindOptions& options);

// One search in the memo from its selection: the match selected and scrolled into view with
// the focus on the memo; false, with nothing changed, when there is none.
bool FindTextInMemo(const TFindOptions& options, QPlainTextEdit* memo);

// The find dialog: a sample, the case option and the direction. "Найти далее" emits FindNext;
// the dialog stays open until closed.
class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* owner, bool withDirection = true);
    TFindOptions Options() const;
    // Shown (not modal) with its top-left corner at the point on the screen, the sample selected.
    void ShowAt(const QPoint& globalTopLeft);

    QLineEdit* FindEdit;
    QCheckBox* MatchCaseBox;
    QRadioButton* UpButton;
    QRadioButton* DownButton;
    QPushButton* NextButton;
    QPushButton* CancelButton;

signals:
    void FindNext();
};
