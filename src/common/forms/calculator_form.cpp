#include "common/forms/calculator_form.h"

#include "common/forms/get_messages.h"
#include "common/forms/title_text_width.h"
#include "common/selection_messages.h"
#include "platform/base/sysutils.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <memory>

TCalculatorForm::TCalculatorForm(double value, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Calculator"));
    setWindowTitle(SelectionMessage(SelectionText::CalculatorCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    Display = new QLineEdit(FloatToStr(value), this);
    Display->setObjectName(QStringLiteral("Display"));
    Display->setReadOnly(true);
    Display->setAlignment(Qt::AlignRight);
    Display->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(Display, 0, 0, 1, 4);
    const char* keys[4][4] = {{"7", "8", "9", "/"}, {"4", "5", "6", "*"}, {"1", "2", "3", "-"}, {"0", ".", "=", "+"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const QChar key = QLatin1Char(keys[r][c][0]);
            auto* b = new QPushButton(QString(key), this);
            b->setObjectName(QStringLiteral("Key") + QString(key));
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            b->setFixedSize(36, 26);
            connect(b, &QPushButton::clicked, this, [this, key] { Press(key); });
            grid->addWidget(b, r + 1, c);
        }
    auto* clear = new QPushButton(QStringLiteral("C"), this);
    clear->setObjectName(QStringLiteral("KeyC"));
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, [this] { Press(u'C'); });
    grid->addWidget(clear, 5, 0, 1, 2);
    OkButton = new QPushButton(GetMessage(GetText::OkText), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(GetMessage(GetText::CancelText), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    grid->addWidget(OkButton, 6, 0, 1, 2);
    grid->addWidget(CancelButton, 6, 2, 1, 2);
    connect(OkButton, &QPushButton::clicked, this, [this] {
        Press(u'=');
        if (!error_) accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    acc_ = value;
    setMinimumWidth(WindowTitleWidth(windowTitle()));
}

double TCalculatorForm::Value() const { return StrToFloatDef(Display->text(), 0); }

void TCalculatorForm::Apply()
{
    const double x = Value();
    if (pending_ == u'+') acc_ += x;
    else if (pending_ == u'-') acc_ -= x;
    else if (pending_ == u'*') acc_ *= x;
    else if (pending_ == u'/') {
        if (x == 0) {
            error_ = true;
            return;
        }
        acc_ /= x;
    } else acc_ = x;
    if (!std::isfinite(acc_)) error_ = true;
}

void TCalculatorForm::Press(QChar key)
{
    if (key == u'C') {
        acc_ = 0;
        pending_ = QChar();
        fresh_ = true;
        error_ = false;
        Display->setText(QStringLiteral("0"));
        return;
    }
    if (error_) return;
    if (key.isDigit() || key == u'.' || key == u',') {
        QString t = fresh_ ? QString() : Display->text();
        if (key == u'.' || key == u',') {
            if (t.contains(u'.')) return;
            t += t.isEmpty() ? QStringLiteral("0.") : QStringLiteral(".");
        } else {
            t = (t == u"0" ? QString() : t) + key;
        }
        Display->setText(t);
        fresh_ = false;
        return;
    }
    if (key == u'<') {
        QString t = Display->text();
        t.chop(1);
        Display->setText(t.isEmpty() || t == u"-" ? QStringLiteral("0") : t);
        return;
    }
    if (key == u'+' || key == u'-' || key == u'*' || key == u'/' || key == u'=') {
        if (!fresh_ || pending_.isNull()) Apply();
        if (error_) {
            Display->setText(QStringLiteral("E"));
            return;
        }
        Display->setText(FloatToStr(acc_));
        pending_ = key == u'=' ? QChar() : key;
        fresh_ = true;
    }
}

void TCalculatorForm::keyPressEvent(QKeyEvent* event)
{
    const QString t = event->text();
    if (event->key() == Qt::Key_Backspace) {
        Press(u'<');
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        Press(u'C');
        return;
    }
    if (t.size() == 1 && QStringLiteral("0123456789.,+-*/=").contains(t[0])) {
        Press(t[0]);
        return;
    }
    QDialog::keyPressEvent(event);
}

int ShowCalculator(double& value)
{
    auto form = std::make_unique<TCalculatorForm>(value, QApplication::activeWindow());
    if (form->exec() != QDialog::Accepted) return 2;
    value = form->Value();
    return 1;
}
