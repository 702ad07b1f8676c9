/*
 * Shows the missing analytic codes in a fixed-size modal window and turns the way the user leaves
 * it into mrOk or mrCancel. Run() starts the modal loop and returns FResult, which both button
 * handlers and reject() set before they end the dialog. InstallMissingAnalitDialog() registers a
 * runner that builds a fresh dialog for each request.
 */
#include "accounting/forms/missing_anal_dialog.h"

#include "accounting/gx_class.h"
#include "accounting/gx_messages.h"
#include "common/forms/title_text_width.h"
#include "common/prompts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

TMissingAnalitDialog::TMissingAnalitDialog(const QStringList& missing, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MissingAnalitDialog"));
    // Must precede the width calculation below, which reads the title back through windowTitle().
    setWindowTitle(QString::fromUtf16(GxText::MissingCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The designed 209 pixels, or wider where the desktop needs more for the caption whole.
    const int wide = std::max(209, WindowTitleWidth(windowTitle()));
    setFixedSize(wide, 235);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("MissingList"));
    FList->setGeometry(0, 0, wide, 173);
    FList->addItems(missing);
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FFill = new QPushButton(QString::fromUtf16(GxText::Fill), this);
    FFill->setObjectName(QStringLiteral("FillButton"));
    // Half of the extra width shifts both buttons: at 209 pixels the shift is 0 and this one
    // starts at 18, at 259 it is 25 and the start is 43.
    FFill->setGeometry(18 + (wide - 209) / 2, 180, 75, 25);
    // Without auto-default this button does not become the default when focused, so Enter still
    // presses FGoOn.
    FFill->setAutoDefault(false);
    FGoOn = new QPushButton(QString::fromUtf16(GxText::GoOn), this);
    FGoOn->setObjectName(QStringLiteral("GoOnButton"));
    FGoOn->setGeometry(111 + (wide - 209) / 2, 180, 75, 25);
    FGoOn->setDefault(true);
    FGoOn->setAutoDefault(true);
    connect(FFill, &QPushButton::clicked, this, [this] {
        FResult = mrOk;
        done(mrOk);
    });
    connect(FGoOn, &QPushButton::clicked, this, [this] {
        FResult = mrCancel;
        done(mrCancel);
    });
    // A font wider than the one the sizes were made for widens a button rather than cutting
    // its text.
    for (QPushButton* b : {FFill, FGoOn}) {
        const int needed = b->fontMetrics().horizontalAdvance(b->text()) + 14;
        if (needed > b->width()) b->resize(needed, b->height());
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    FGoOn->setFocus();
}

void TMissingAnalitDialog::reject()
{
    // Escape is "Заполнить"; the close button writes nothing either: both go back to the codes.
    FResult = mrOk;
    // Calls done() directly, because QDialog::reject() would end the loop with Rejected instead of
    // mrOk.
    QDialog::done(mrOk);
}

int TMissingAnalitDialog::Run()
{
    // Clears the answer of an earlier run; the value exec() returns is not used.
    FResult = mrCancel;
    exec();
    return FResult;
}

void InstallMissingAnalitDialog()
{
    SetMissingAnalitRunner([](const QStringList& missing) {
        TMissingAnalitDialog dialog(missing);
        return dialog.Run();
    });
}
