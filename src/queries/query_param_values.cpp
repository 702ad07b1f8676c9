#include "queries/query_param_values.h"

#include "common/common_messages.h"
#include "platform/db/param.h"
#include "queries/query_info.h"
#include "queries/query_messages.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

namespace {

QString Msg(const char16_t* text) { return QueryMsg::Text(text); }

bool IsReal(const QString& text)
{
    static const QRegularExpression real(QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    return real.match(text).hasMatch();
}

// A 32-bit integer: decimal digits, or hexadecimal ones after "$", "x", "X", "0x" or "0X".
bool ParseInteger(const QString& text, qint32& value)
{
    static const QRegularExpression integer(
        QStringLiteral("^\\s*([+-]?)(?:([0-9]+)|(?:\\$|0[xX]|[xX])([0-9a-fA-F]+))$"));
    const QRegularExpressionMatch m = integer.match(text);
    if (!m.hasMatch()) return false;
    bool ok = false;
    const qint64 v = m.captured(2).isEmpty() ? m.captured(3).toLongLong(&ok, 16) : m.captured(2).toLongLong(&ok, 10);
    const qint64 signedValue = m.captured(1) == u"-" ? -v : v;
    if (!ok || signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    value = qint32(signedValue);
    return true;
}

bool ParseDate(const QString& text, QDate& date)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return false;
    date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return date.isValid();
}

int LogicalOf(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& w : QString::fromUtf16(CommonText::BoolTrueWords).split(u';'))
        if (w == t) return 1;
    for (const QString& w : QString::fromUtf16(CommonText::BoolFalseWords).split(u';'))
        if (w == t) return 0;
    return -1;
}

}  // namespace

bool ParamTextAccepted(int typeCode, const QString& text)
{
    qint32 unused = 0;
    switch (typeCode) {
    case qvtNumber:
    case qvtCurrency: return IsReal(text);
    case qvtInteger: return ParseInteger(text, unused);
    default: return true;
    }
}

bool ParamTextIsDate(const QString& text)
{
    QDate date;
    return ParseDate(text, date);
}

bool ParamTextIsLogical(const QString& text) { return LogicalOf(text) >= 0; }

QString ParamLeaveRowError(int typeCode, const QString& name, const QString& text)
{
    if (typeCode == qvtDate && !ParamTextIsDate(text))
        return Msg(QueryMsg::ValueOfParam) + name + Msg(QueryMsg::MustBe) + Msg(QueryMsg::OfDateType);
    if (typeCode == qvtBoolean && !ParamTextIsLogical(text))
        return Msg(QueryMsg::ValueOfParam) + name + Msg(QueryMsg::MustBe) + Msg(QueryMsg::OfLogicalType);
    return {};
}

bool ConvertParamText(int typeCode, const QString& text, TParam& param)
{
    switch (typeCode) {
    case qvtNumber:
    case qvtCurrency: {
        if (!IsReal(text)) return false;
        const double v = text.trimmed().toDouble();
        typeCode == qvtNumber ? param.SetAsFloat(v) : param.SetAsCurrency(v);
        return true;
    }
    case qvtString: param.SetAsString(text); return true;
    case qvtDate: {
        QDate date;
        if (!ParseDate(text, date)) return false;
        param.SetAsDate(date);
        return true;
    }
    case qvtBoolean: {
        const int v = LogicalOf(text);
        if (v < 0) return false;
        param.SetAsBoolean(v == 1);
        return true;
    }
    case qvtInteger: {
        qint32 v = 0;
        if (!ParseInteger(text, v)) return false;
        param.SetAsInteger(v);
        return true;
    }
    case qvtPicture: {
        // No file chosen: no picture.
        if (text.trimmed().isEmpty()) {
            param.DataType = ftBlob;
            param.Clear();
            return true;
        }
        QFile file(text);
        if (!file.open(QIODevice::ReadOnly)) return false;
        param.DataType = ftBlob;
        param.SetValue(file.readAll());
        return true;
    }
    default: param.SetValue(text); return true;
    }
}

QString ParamTypeMismatch(const QString& name)
{
    return Msg(QueryMsg::ValueOfParam) + name + Msg(QueryMsg::TypeMismatch);
}
