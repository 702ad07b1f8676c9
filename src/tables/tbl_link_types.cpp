/*
 * Turns entries of the shipped captions into the rows of the link-type lists: one caption entry
 * holds a list's codes separated by semicolons, and each code has a caption entry of its own, so
 * the choice and order of types come from the captions. Apart from that, it gives the result type
 * a link expression must have for a source, and the message that names this type.
 */
#include "tables/tbl_link_types.h"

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
        // Entries that are no number are dropped, so "0;2;" gives the codes 0 and 2. A number
        // outside 0 to 4 still makes a row, with an empty caption.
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
