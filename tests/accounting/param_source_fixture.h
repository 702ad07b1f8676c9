#pragma once
// A parameter source of the test's own, installed while it lives: texts and integers by
// code, a code it does not hold raises as the parameter database does, and each read counted.

#include "common/config_params.h"
#include "platform/base/exception.h"

#include <QMap>
#include <QString>

class TestParamSource final : public ConfigParamSource {
public:
    TestParamSource() { previous_ = SetConfigParamSource(this); }
    ~TestParamSource() override { SetConfigParamSource(previous_); }

    std::optional<int> ReadInteger(const QString& code) override
    {
        ++reads[code];
        if (!integers.contains(code)) throw Exception(QStringLiteral("Неизвестный конфигурационный параметр: ") + code);
        return integers.value(code);
    }
    std::optional<QString> ReadText(const QString& code) override
    {
        ++reads[code];
        if (!texts.contains(code)) throw Exception(QStringLiteral("Неизвестный конфигурационный параметр: ") + code);
        return texts.value(code);
    }

    QMap<QString, QString> texts;
    QMap<QString, int> integers;
    QMap<QString, int> reads;

private:
    ConfigParamSource* previous_ = nullptr;
};
