#pragma once
// A control of a screen form that records every place notice it hears, as "flag:name".

#include "common/forms/get_form_messages.h"

#include <QStringList>
#include <QWidget>

class NoticeSpy final : public QWidget, public TGetFormClient {
public:
    explicit NoticeSpy(QWidget* parent) : QWidget(parent) { setGeometry(0, 0, 1, 1); }
    intptr_t GetFormMessage(TGetFormMsg& msg) override
    {
        if (msg.Msg == gmPlaceNotice) {
            const auto* name = reinterpret_cast<const QString*>(msg.LParam);
            notices << QString::number(msg.WParam) + u':' + (name ? *name : QStringLiteral("-"));
        }
        return 0;
    }
    QStringList notices;
};
