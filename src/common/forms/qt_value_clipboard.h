#pragma once
// The system clipboard for typed values: the block under its own MIME type, the plain text
// beside it. The program installs it with SetValueClipboard at start-up.

#include "common/mvalue_clipboard.h"

class QtValueClipboard final : public ValueClipboard {
public:
    void Put(const QByteArray& block, const std::optional<QString>& text) override;
    std::optional<QByteArray> Block() const override;
    std::optional<QString> Text() const override;
    void PutData(const QString& format, const QByteArray& data) override;
    std::optional<QByteArray> Data(const QString& format) const override;
};
