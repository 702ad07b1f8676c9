/*
 * Lays out a plain text editor whose buttons only set the dialog result; the text stays in Memo1,
 * and nothing is checked or stored here.
 */
#include "reports/forms/full_scr_edit.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfmFullScrEdit::TfmFullScrEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmFullScrEdit"));
    setWindowTitle(QStringLiteral("Текст"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Without wrapping, each displayed line is exactly one line of the text.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(QFont(QStringLiteral("Arial")));
    bnOk = new QPushButton(QStringLiteral("ОК"), this);
    bnOk->setObjectName(QStringLiteral("bnOk"));
    bnOk->setDefault(true);
    bnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bnCancel->setObjectName(QStringLiteral("bnCancel"));
    connect(bnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bnOk);
    buttons->addWidget(bnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    resize(640, 420);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Must follow resize(), because rect() supplies the new size. On a free area of 1920x1040
        // at 0,0 the centres are (959,519) and (319,209), so the window moves to (640,310).
        move(area.center() - rect().center());
    }
    Memo1->setFocus();
}
