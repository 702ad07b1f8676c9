/*
 * Shows a modal window for a formula that failed to calculate and returns which of its two buttons
 * ended it. The installed runner builds a fresh dialog on the stack for each call and returns what
 * Run() gives back. Run() blocks in exec(), and the button handlers store their answer in FResult
 * before they close the window.
 */
#include "accounting/forms/formula_error_dialog.h"

#include "accounting/typical_oper.h"
#include "common/prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormulaErrorDialog::TFormulaErrorDialog(int row, const QString& message, const QString& formula, int position,
                                         QWidget* parent)
    : QDialog(parent), FPosition(position)
{
    setObjectName(QStringLiteral("FormulaErrorDialog"));
    setWindowTitle(QStringLiteral("Ошибка"));
    // CustomizeWindowHint drops the default title bar buttons and just the title is asked for
    // again, so the user leaves through the two buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(428, 129);
    auto* where = new QLabel(QStringLiteral("Произошла ошибка при вычислении формулы в строке %1:").arg(row), this);
    where->setObjectName(QStringLiteral("RowLabel"));
    where->setGeometry(7, 8, 414, 15);
    auto* text = new QLabel(QString(message).replace(u'\n', u' '), this);
    text->setObjectName(QStringLiteral("MessageLabel"));
    text->setGeometry(7, 26, 419, 33);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: red"));
    FEdit = new QLineEdit(formula, this);
    FEdit->setObjectName(QStringLiteral("Edit1"));
    FEdit->setGeometry(7, 67, 418, 21);
    FEdit->setReadOnly(true);
    FEdit->setFrame(false);
    FEdit->setFocusPolicy(Qt::ClickFocus);
    // Read-only still allows selecting and copying; painting the base in the button colour makes
    // the field look like a label.
    QPalette palette = FEdit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, Qt::blue);
    FEdit->setPalette(palette);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setGeometry(7, 97, 75, 25);
    close->setDefault(true);
    auto* abort = new QPushButton(QStringLiteral("Прервать"), this);
    abort->setObjectName(QStringLiteral("AbortButton"));
    abort->setGeometry(90, 97, 75, 25);
    abort->setAutoDefault(false);
    // Widens a button whose caption does not fit: a text of 70 pixels needs 84, so "Закрыть" grows
    // from 75 to 84 and "Прервать" then moves to 7 + 84 + 8 = 99.
    for (QPushButton* b : {close, abort}) {
        const int needed = b->fontMetrics().horizontalAdvance(b->text()) + 14;
        if (needed > b->width()) b->resize(needed, b->height());
    }
    abort->move(close->x() + close->width() + 8, abort->y());
    connect(close, &QPushButton::clicked, this, [this] {
        FResult = mrCancel;
        done(mrCancel);
    });
    connect(abort, &QPushButton::clicked, this, [this] {
        FResult = mrAbort;
        done(mrAbort);
    });
}

// A negative position leaves the caret alone, and one past the end is cut to the length: 12 in a
// formula of 8 characters gives 8.
void TFormulaErrorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The caret stands at the error.
    if (FPosition >= 0) FEdit->setCursorPosition(std::min(FPosition, int(FEdit->text().size())));
}

// Escape closes through QDialog without touching FResult, so the value set before exec() is its
// answer.
int TFormulaErrorDialog::Run()
{
    FResult = mrCancel;
    exec();
    return FResult;
}

void InstallFormulaErrorDialog()
{
    SetFormulaErrorRunner([](int row, const QString& message, const QString& formula, int position) {
        TFormulaErrorDialog dialog(row, message, formula, position);
        return dialog.Run();
    });
}
