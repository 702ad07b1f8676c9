#pragma once
// A parameter source that keeps the texts in memory and records every write, installed for
// the length of a test.

#include "common/config_params.h"

#include <QMap>
#include <QStringList>

class MemoryParams final : public ConfigParamSource {
public:
    MemoryParams() { previous_ = SetConfigParamSource(this); }
    ~MemoryParams() override { SetConfigParamSource(previous_); }
    std::optional<int> ReadInteger(const QString&) override { return std::nullopt; }
    std::optional<QStringList> ReadTexts(const std::vector<TParamDef>& defs) override
    {
        ++batchReads;
        QStringList texts;
        for (const TParamDef& d : defs) texts << values.value(d.code, d.defaultText);
        return texts;
    }
    bool WriteText(const TParamDef& def, const QString& text) override
    {
        writes << def.code + u'=' + text;
        values[def.code] = text;
        return true;
    }
    std::optional<qint32> ChangeCount() override { return count; }

    QMap<QString, QString> values;
    QStringList writes;
    int batchReads = 0;
    qint32 count = 1;

private:
    ConfigParamSource* previous_;
};

