#include "screenforms/forms/wiz_kind_props.h"

#include "platform/base/exception.h"
#include "screenforms/wiz_messages.h"

namespace {

constexpr QChar kMark(u'\x01');

}  // namespace

QString EncodeCalcData(const QString& data)
{
    if (data.contains(kMark)) throw Exception(QString::fromUtf16(WizText::BadCalcChar));
    QString out;
    out.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QChar c = data[i];
        if (c == u'\r' || c == u'\n') {
            out += kMark;
            out += kMark;
            if (c == u'\r' && i + 1 < data.size() && data[i + 1] == u'\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString DecodeCalcData(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored[i] == kMark && i + 1 < stored.size() && stored[i + 1] == kMark) {
            out += QStringLiteral("\r\n");
            ++i;
        } else {
            out += stored[i];
        }
    }
    return out;
}
