/*
 * Shows a list of texts in a fixed-size modal dialog and returns the row picked. The constructor
 * fills the list and preselects its first line; ShowListChoice then moves the selection to the
 * requested row, runs the dialog and reads the current row back. Rows match the indexes of the
 * given lines because the list is filled in their order and not sorted.
 */
#include "common/forms/list_choice_form.h"

#include "common/forms/get_messages.h"
#include "common/selection_messages.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <memory>

TS_Menu::TS_Menu(const QStringList& lines, const QString& prompt, QWidget* parent)
    : QDialog(parent), Lines(lines), Prompt(prompt)
{
    setObjectName(QStringLiteral("S_Menu"));
    setWindowTitle(SelectionMessage(SelectionText::ListCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(334, 184);
    Label1 = new QLabel(prompt.trimmed().isEmpty() ? SelectionMessage(SelectionText::ListPrompt) : prompt, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(4, 2, 245, 14);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(4, 17, 245, 161);
    ListBox1->addItems(Lines);
    // Gives OK an answer even if the user touches nothing.
    if (!Lines.isEmpty()) ListBox1->setCurrentRow(0);
    Label1->setBuddy(ListBox1);
    bOk = new QPushButton(GetMessage(GetText::OkText), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setGeometry(256, 17, 75, 25);
    bOk->setDefault(true);
    bCancel = new QPushButton(GetMessage(GetText::CancelText), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(256, 53, 75, 25);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    ListBox1->setFocus();
}

int ShowListChoice(const QStringList& lines, const QString& prompt, int index)
{
    auto form = std::make_unique<TS_Menu>(lines, prompt, QApplication::activeWindow());
    // Index 0 is already selected by the constructor. A negative or too large index also leaves
    // the first line selected.
    if (index > 0 && index < lines.size()) form->ListBox1->setCurrentRow(index);
    if (form->exec() != QDialog::Accepted) return -1;
    const int row = form->ListBox1->currentRow();
    // OK on an empty list finds no current row and returns -1, the same as a cancel.
    return row >= 0 && row < lines.size() ? row : -1;
}
