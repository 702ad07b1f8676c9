/*
 * Searches a plain-text memo for a string and holds the dialog that collects the search options.
 * FindTextPosition works on bare text and offsets; FindTextInMemo feeds it the memo's current
 * selection and selects the match it returns. That selection is the only state between searches,
 * so repeating the call steps from match to match. A search does not wrap round at either end of
 * the text.
 */
#include "common/forms/memo_find.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace {
// Takes text ending in a zero character, since no length is passed.
QString T(const char16_t* text) { return QString::fromUtf16(text); }
}  // namespace

qsizetype FindTextPosition(const QString& text, qsizetype selectionStart, qsizetype selectionEnd,
                           const TFindOptions& options)
{
    if (options.Text.isEmpty()) return -1;
    const Qt::CaseSensitivity cs = options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The two ends may come in either order or lie outside the text; they are sorted and clamped
    // before use.
    const qsizetype start = std::clamp<qsizetype>(std::min(selectionStart, selectionEnd), 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(std::max(selectionStart, selectionEnd), 0, text.size());
    // Starting after the selection avoids finding the selected match again: in "abcabc" with 0 to
    // 3 selected, a search for "abc" gives 3.
    if (options.Down) return text.indexOf(options.Text, end, cs);
    // Too little text lies before the selection to hold a match. Otherwise only that part is
    // searched, from its end: with 3 to 6 of "abcabc" selected, "abc" is found at 0.
    if (start < options.Text.size()) return -1;
    // The last match that ends at or before the start of the selection.
    return QStringView(text).left(start).lastIndexOf(options.Text, -1, cs);
}

bool FindTextInMemo(const TFindOptions& options, QPlainTextEdit* memo)
{
    if (!memo) return false;
    QTextCursor cursor = memo->textCursor();
    // Line breaks are one character each in this text, so an offset in it is also a cursor
    // position.
    const QString text = memo->document()->toPlainText();
    const qsizetype at = FindTextPosition(text, cursor.selectionStart(), cursor.selectionEnd(), options);
    if (at < 0) return false;
    cursor.setPosition(int(at));
    // Keeping the anchor at the start of the match selects it, and the next search continues from
    // there.
    cursor.setPosition(int(at + options.Text.size()), QTextCursor::KeepAnchor);
    memo->setFocus();
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
    return true;
}

TFindDialog::TFindDialog(QWidget* owner, bool withDirection) : QDialog(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(T(FindText::Caption));
    auto* layout = new QGridLayout(this);
    auto* label = new QLabel(T(FindText::What), this);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindText"));
    label->setBuddy(FindEdit);
    layout->addWidget(label, 0, 0);
    layout->addWidget(FindEdit, 0, 1, 1, 2);
    MatchCaseBox = new QCheckBox(T(FindText::MatchCase), this);
    MatchCaseBox->setObjectName(QStringLiteral("MatchCase"));
    layout->addWidget(MatchCaseBox, 1, 0, 1, 2, Qt::AlignBottom);
    auto* direction = new QGroupBox(T(FindText::Direction), this);
    auto* directionLayout = new QHBoxLayout(direction);
    UpButton = new QRadioButton(T(FindText::Up), direction);
    UpButton->setObjectName(QStringLiteral("Up"));
    DownButton = new QRadioButton(T(FindText::Down), direction);
    DownButton->setObjectName(QStringLiteral("Down"));
    // Preset so that a dialog without the direction group, where the user cannot choose, searches
    // down.
    DownButton->setChecked(true);
    directionLayout->addWidget(UpButton);
    directionLayout->addWidget(DownButton);
    layout->addWidget(direction, 1, 2);
    direction->setVisible(withDirection);
    NextButton = new QPushButton(T(FindText::Next), this);
    NextButton->setObjectName(QStringLiteral("FindNext"));
    NextButton->setDefault(true);
    CancelButton = new QPushButton(T(FindText::Cancel), this);
    CancelButton->setObjectName(QStringLiteral("Cancel"));
    layout->addWidget(NextButton, 0, 3);
    layout->addWidget(CancelButton, 1, 3, Qt::AlignTop);
    connect(NextButton, &QPushButton::clicked, this, &TFindDialog::FindNext);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
}

TFindOptions TFindDialog::Options() const
{
    // Down is read as "Up is not checked", which also holds if neither button is checked.
    return TFindOptions{FindEdit->text(), !UpButton->isChecked(), MatchCaseBox->isChecked()};
}

void TFindDialog::ShowAt(const QPoint& globalTopLeft)
{
    move(globalTopLeft);
    show();
    raise();
    activateWindow();
    // Focus and selection are set on each showing, so typing replaces the previous search text at
    // once.
    FindEdit->setFocus();
    FindEdit->selectAll();
}
