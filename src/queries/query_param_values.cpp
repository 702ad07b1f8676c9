#include "queries/query_param_values.h"

#include "common/common_messages.h"
#include "formula/evaluate.h"
#include "platform/base/prompts.h"
#include "platform/db/dataset.h"
#include "platform/db/param.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "tables/ev_ids_db.h"
#include "tables/xtable.h"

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

std::vector<TStoredValue> ReadStoredValuePairs(const QString& text, bool* skipped)
{
    std::vector<TStoredValue> pairs;
    bool passed = false;
    QStringList lines = text.split(u'\n');
    // The line feed that ends the last value leaves an empty piece after it.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        if (i + 1 >= lines.size() || lines[i].trimmed().isEmpty() || int(pairs.size()) >= kMaxStoredValuePairs) {
            passed = true;
            continue;
        }
        pairs.push_back({lines[i].trimmed(), lines[i + 1]});
    }
    if (skipped) *skipped = passed;
    return pairs;
}

QString MacroParamName(const TQueryInfo& info, int index)
{
    const TMacroParam* m = info.MacroParams.GetItem(index);
    if (m && !m->Description.trimmed().isEmpty()) return m->Description;
    return Msg(QueryMsg::MacroParamPrefix) + QString::number(index + 1);
}

QString QueryParamValuesText(const TQueryInfo& query, bool macros)
{
    const auto oneLine = [](QString value) {
        value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        value.replace(u'\n', u' ');
        value.replace(u'\r', u' ');
        return value;
    };
    const auto blank = [](const QString& value) { return value.isEmpty() || value == u"0"; };
    QString text;
    if (macros) {
        for (int i = 0; i < query.MacroParams.Count(); ++i) {
            const QString value = query.MacroParams.GetItem(i)->Value;
            text += oneLine(MacroParamName(query, i)) + u'\n' + (blank(value) ? QStringLiteral(" ") : oneLine(value)) + u'\n';
        }
        return text;
    }
    for (int i = 0; i < query.Params.Count(); ++i) {
        const TQueryParam* p = query.Params.GetItem(i);
        const QString empty = p->TypeCode == qvtString ? QStringLiteral(" ") : QStringLiteral("0");
        text += oneLine(p->Name) + u'\n' + (blank(p->Value) ? empty : oneLine(p->Value)) + u'\n';
    }
    return text;
}

void LoadQueryWithValues(std::unique_ptr<TQueryInfo>& info, const QString& queryName, const QString& paramValues,
                         const TQueryMan& man, const QString& macroValues)
{
    auto loaded = std::make_unique<TQueryInfo>();
    if (!man.GetQuery(queryName, *loaded)) {
        info = std::move(loaded);
        return;
    }
    bool skippedParams = false, skippedMacros = false;
    for (const TStoredValue& pair : ReadStoredValuePairs(paramValues, &skippedParams))
        if (TQueryParam* p = loaded->Params.Find(pair.Name)) p->Value = pair.Value;
    for (const TStoredValue& pair : ReadStoredValuePairs(macroValues, &skippedMacros))
        for (int i = 0; i < loaded->MacroParams.Count(); ++i)
            if (MacroParamName(*loaded, i).compare(pair.Name, Qt::CaseInsensitive) == 0) {
                loaded->MacroParams.GetItem(i)->Value = pair.Value;
                break;
            }
    info = std::move(loaded);
    if (skippedParams || skippedMacros)
        GetPrompts().Message(TMsgKind::Warning, Msg(QueryMsg::ErrorCaption),
                             Msg(QueryMsg::StoredValuesSkipped).arg(queryName).arg(kMaxStoredValuePairs), mbOK, mrOk);
}

namespace {

// Whether a formula's value of that type may stand for a parameter of the type code.
bool ResultFits(quint8 resultType, int typeCode)
{
    switch (resultType) {
    case evtNumber: return typeCode == qvtNumber || typeCode == qvtInteger || typeCode == qvtCurrency;
    case evtString: return typeCode == qvtString;
    case evtDate: return typeCode == qvtDate;
    case evtLogical: return typeCode == qvtBoolean;
    default: return true;
    }
}

// The value text of a formula's result as the parameter's literal: numbers with the point,
// dates dd.mm.yyyy, logicals 1 or 0.
QString ResultText(const Number_Value& result)
{
    switch (result.Type) {
    case evtDate: {
        const TMDate date = result.AsDate();
        return date.IsNull() ? QString() : date.AsText();
    }
    case evtLogical: return result.AsBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return result.AsString();
    }
}

bool KeepsAsLiteral(int typeCode, const QString& value)
{
    qint32 integer = 0;
    switch (typeCode) {
    case qvtDate: return ParamTextIsDate(value);
    case qvtBoolean:
    case qvtInteger: return value == u"0" || (ParseInteger(value, integer) && integer != 0);
    case qvtNumber:
    case qvtCurrency: return IsReal(value);
    default: return false;
    }
}

}  // namespace

QString EvaluateParamValue(const QString& text, int typeCode, TDataSet* dataSet, TEvIds* ids, const QString& name)
{
    if (text.isEmpty()) return QStringLiteral("0");
    TEvaluate ev(text, TEvaluate::efKeepPol | TEvaluate::efDottedNames, true);
    if (dataSet) {
        auto* fields = new TEvIdsDB(QString());
        ev.AddIds(fields, true, true);
        if (auto* table = dynamic_cast<TXTable*>(dataSet))
            fields->AddTable(table);
        else
            fields->AddDataSet(dataSet, TEvSId(QString()));
    }
    if (ids) ev.AddIds(ids, true, false);
    struct TSwitchOff {
        TEvaluate& ev;
        TEvIds* ids;
        ~TSwitchOff()
        {
            if (ids) ev.RemoveIds(ids, false);
        }
    } switchOff{ev, ids};
    try {
        ev.Calc();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw EConvertError(e.Message());
    }
    if (!ResultFits(ev.Result.Type, typeCode)) throw EConvertError(ParamTypeMismatch(name));
    return ResultText(ev.Result);
}

void ResolveQueryParamValues(TQueryInfo& info, TDataSet* dataSet, TEvIds* ids)
{
    for (int i = 0; i < info.Params.Count(); ++i) {
        TQueryParam& param = *info.Params.GetItem(i);
        const int type = param.TypeCode;
        if (type < qvtNumber || type > qvtCurrency) continue;
        if (type != qvtString && KeepsAsLiteral(type, param.Value)) continue;
        if (param.Value.isEmpty()) continue;
        param.Value = EvaluateParamValue(param.Value, type, dataSet, ids, param.Name);
    }
    for (int i = 0; i < info.MacroParams.Count(); ++i) {
        TMacroParam& m = *info.MacroParams.GetItem(i);
        const QString name = MacroParamName(info, i);
        const QString value = EvaluateParamValue(m.Value, qvtString, dataSet, ids, name);
        // A macro value is SQL text: one made of a record's values must be an identifier or a
        // number, as a caller's is; the description's own text (the same without the record)
        // goes in as it is.
        if ((dataSet || ids) && !TMacroValue(value).Acceptable()) {
            bool own = false;
            try {
                own = EvaluateParamValue(m.Value, qvtString, nullptr, nullptr, name) == value;
            } catch (const Exception&) {
            }
            if (!own) throw EConvertError(Msg(QueryMsg::BadMacroValue).arg(i + 1).arg(info.ReferenceAlias()));
        }
        m.Value = value;
    }
}
