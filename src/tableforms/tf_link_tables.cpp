#include "tableforms/tf_link_tables.h"

#include "queries/query_info.h"
#include "queries/query_param_values.h"
#include "tables/tbl_edit_captions.h"

namespace {

const char16_t kWrongTypeHead[] = u"Формула должна возвращать ";
const char16_t kWrongTypeTail[] = u" тип!";
const char16_t kCharacterWord[] = u"символьный";
const char16_t kNumericWord[] = u"числовой";
const char16_t kLogicalWord[] = u"логический";

QString ListName(TLinkTypeList list)
{
    switch (list) {
    case TLinkTypeList::Register: return QStringLiteral("register");
    case TLinkTypeList::Lookup: return QStringLiteral("lookup");
    default: return QStringLiteral("full");
    }
}

const TTblEditCaptions& Captions() { return TTblEditCaptions::Shipped(); }

}  // namespace

std::vector<TLinkTypeRow> LinkTypeRows(TLinkTypeList list)
{
    std::vector<TLinkTypeRow> rows;
    for (const QString& code : Captions().Caption(QStringLiteral("Tf.LinkTypeCmb.") + ListName(list)).split(u';')) {
        bool ok = false;
        const int n = code.trimmed().toInt(&ok);
        if (ok) rows.push_back({n, LinkTypeCaption(n)});
    }
    return rows;
}

QString LinkTypeCaption(int code)
{
    if (code < 0 || code > 4) return {};
    return Captions().Caption(QStringLiteral("Tf.LinkTypeCmb.") + QString::number(code));
}

TLinkExprType RestrictExprType(int source)
{
    if (source == lsTableForm) return {1, QString::fromUtf16(kCharacterWord)};
    return {0, QString::fromUtf16(kNumericWord)};
}

TLinkExprType FilterExprType(int source)
{
    if (source == lsTableForm) return {3, QString::fromUtf16(kLogicalWord)};
    return {0, QString::fromUtf16(kNumericWord)};
}

QString WrongExprTypeText(const QString& word)
{
    return QString::fromUtf16(kWrongTypeHead) + word + QString::fromUtf16(kWrongTypeTail);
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
