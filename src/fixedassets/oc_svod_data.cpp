/*
 * Keeps the selection and the current card of the statement in two program-wide records, and turns
 * the selection into a text and back. Encoding writes one tagged form with separators; decoding
 * looks at the tag and takes either that form or the older one with fixed positions. Both decoders
 * fill a scratch record, which is copied to the caller's record only once the whole text has been
 * accepted. The older form holds padded codes, so its offsets come from field widths and its codes
 * have to be looked up. The mask helpers work on plain strings and touch no shared state.
 */
#include "fixedassets/oc_svod_data.h"

#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <algorithm>

void TRep1Data::Clear()
{
    GroupCod = 0;
    GroupWithSub = false;
    OtdelWithSub = false;
    SortBy = 0;
    OtdelCod.clear();
    MolCod.clear();
    OtdelName.clear();
    GroupName.clear();
    MolName.clear();
    // The list builders write a condition only when a code is chosen, yet they apply any condition
    // that is not blank. One left over from an earlier selection would therefore go on narrowing
    // the lists.
    GroupCond.clear();
    OtdelCond.clear();
    MolCond.clear();
    ObjectScope = 0;
}

TRep1Data& OCRep1Data()
{
    static TRep1Data data;
    return data;
}

TRep1Temp& OCRep1Temp()
{
    static TRep1Temp temp;
    return temp;
}

// Only one of these may live at a time for a record: a second would replace the lists of the
// first, and its end would leave both pointers null while the first build still runs.
TSvodBuildLists::TSvodBuildLists(TRep1Data& data) : data_(data)
{
    data_.SvodOtdelCodes = std::make_unique<QStringList>();
    data_.SvodParams = std::make_unique<TSvodParams>();
}

TSvodBuildLists::~TSvodBuildLists()
{
    data_.SvodOtdelCodes.reset();
    data_.SvodParams.reset();
}

// --- the presence mask ---

namespace PresenceMask {

bool IsMask(const QString& mask)
{
    if (mask.size() != 4) return false;
    for (QChar c : mask)
        if (c != u'0' && c != u'1') return false;
    return true;
}

bool Counts(const QString& mask, TPosition position)
{
    // IsMask comes first so that the index is applied only to a text of exactly four characters.
    return IsMask(mask) && position >= Start && position <= End && mask[position] == u'1';
}

QString WithReceipt(const QString& mask)
{
    // A text that is no mask counts as 1001 and so gives 0101. The last two positions are kept, so
    // a card already disposed of, 1010, becomes 0110.
    QString m = IsMask(mask) ? mask : QString::fromUtf16(HeldThrough);
    m[Start] = u'0';
    m[Receipt] = u'1';
    return m;
}

QString WithDisposal(const QString& mask)
{
    // The first two positions are kept: 1001 becomes 1010, and a card received in the same period,
    // 0101, becomes 0110.
    QString m = IsMask(mask) ? mask : QString::fromUtf16(HeldThrough);
    m[Disposal] = u'1';
    m[End] = u'0';
    return m;
}

QString Of(bool start, bool receipt, bool disposal, bool end)
{
    QString m;
    for (bool b : {start, receipt, disposal, end}) m += b ? u'1' : u'0';
    return m;
}

}  // namespace PresenceMask

// --- the parameter text ---

namespace {

const QString kTag = QStringLiteral("#2;");

QString Escaped(const QString& code)
{
    QString text = code;
    // The percent sign has to be replaced first; in the other order the "%" of a fresh "%3B" would
    // itself be escaped. "A;5%" becomes "A%3B5%25".
    text.replace(u'%', QStringLiteral("%25"));
    text.replace(u';', QStringLiteral("%3B"));
    return text;
}

// False for a '%' that starts neither %25 nor %3B.
bool Unescaped(const QString& piece, QString& code)
{
    code.clear();
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] != u'%') {
            code += piece[i];
            continue;
        }
        // Near the end of the piece this gives fewer than two characters, which match neither
        // code, so a cut-off escape is refused. Lower-case "%3b" is accepted.
        const QString hex = piece.mid(i + 1, 2).toUpper();
        if (hex == u"25") code += u'%';
        else if (hex == u"3B") code += u';';
        else return false;
        i += 2;
    }
    return true;
}

bool Flag(const QString& piece, bool& flag)
{
    if (piece != u"0" && piece != u"1") return false;
    flag = piece == u"1";
    return true;
}

// A whole number of decimal digits, 0 to 2^31-1.
bool Digits(const QString& piece, std::int64_t limit, std::int64_t& value)
{
    // Ten digits are enough for 2147483647 and can't overflow 64 bits, so a value such as
    // 9999999999 is parsed correctly and then refused by the limit.
    if (piece.isEmpty() || piece.size() > 10) return false;
    // isDigit also accepts the digits of other scripts, so the range is held to ASCII as well.
    for (QChar c : piece)
        if (!c.isDigit() || c.unicode() > 127) return false;
    value = piece.toLongLong();
    return value <= limit;
}

bool DecodeDelimited(const QString& text, TRep1Data& data, bool withObjects)
{
    // "#2;01;1;5;0;;2;0" gives department "01" with subordinates, group 5 without subgroups, no
    // person, rows by person and all objects. Separators inside codes are escaped, so a
    // well-formed text always splits into seven pieces.
    QString body = text.mid(kTag.size());
    while (!body.isEmpty() && body.back().isSpace()) body.chop(1);
    const QStringList pieces = body.split(u';');
    if (pieces.size() != 7) return false;
    QString otdel, mol;
    bool otdelSub = false, groupSub = false;
    std::int64_t group = 0, sortBy = 0, objects = 0;
    // Everything is parsed into locals before the first assignment, so a refused text leaves the
    // record as it was.
    if (!Unescaped(pieces[0], otdel) || !Flag(pieces[1], otdelSub) || !Digits(pieces[2], 0x7FFFFFFF, group) ||
        !Flag(pieces[3], groupSub) || !Unescaped(pieces[4], mol) || !Digits(pieces[5], 2, sortBy) ||
        !Digits(pieces[6], 1, objects))
        return false;
    data.OtdelCod = otdel.trimmed();
    data.OtdelWithSub = otdelSub;
    data.GroupCod = std::int32_t(group);
    data.GroupWithSub = groupSub;
    data.MolCod = mol.trimmed();
    data.SortBy = std::uint8_t(sortBy);
    if (withObjects) data.ObjectScope = std::int32_t(objects);
    return true;
}

bool BlankOrZeros(const QString& piece)
{
    for (QChar c : piece)
        if (c != u'0' && !c.isSpace()) return false;
    return true;
}

bool FlagChar(QChar c) { return c != u'0' && !c.isSpace(); }

// With widths 4 and 5 the department is at 0-3, its flag at 4, the group at 5-8, its flag at 9,
// the person at 10-14, the grouping at 15 and the objects at 16. The record may be partly filled
// when this returns false, so the caller has to pass a scratch one.
bool DecodePositional(const QString& text, TRep1Data& data, bool withObjects, const TSvodUsWidths& w,
                      const TSvodCodeResolver& otdelOf, const TSvodCodeResolver& molOf)
{
    const int wo = w.Otdel;
    const int wm = w.Mol;
    if (wo <= 0 || wm <= 0 || text.size() < wo + wm + 7) return false;
    const QString otdel = text.left(wo);
    if (!BlankOrZeros(otdel) && otdelOf) data.OtdelCod = otdelOf(otdel, wo).trimmed();
    data.OtdelWithSub = FlagChar(text[wo]);
    const QString group = text.mid(wo + 1, 4);
    if (!BlankOrZeros(group)) {
        bool number = false;
        const int g = group.trimmed().toInt(&number);
        if (!number || g < 0) return false;
        data.GroupCod = g;
    }
    data.GroupWithSub = FlagChar(text[wo + 5]);
    const QString mol = text.mid(wo + 6, wm);
    if (!BlankOrZeros(mol) && molOf) data.MolCod = molOf(mol, wm).trimmed();
    const QChar sortBy = text[wo + wm + 6];
    if (sortBy == u'0' || sortBy == u'1' || sortBy == u'2') data.SortBy = std::uint8_t(sortBy.unicode() - u'0');
    // The objects character is optional: with widths 4 and 5 a text of 16 characters is complete
    // without it, and ObjectScope keeps the value it came with.
    if (withObjects && text.size() > wo + wm + 7) {
        const QChar objects = text[wo + wm + 7];
        if (objects == u'0' || objects == u'1') data.ObjectScope = objects.unicode() - u'0';
    }
    return true;
}

int FieldWidth(const TTblInfo& info, const char* alias)
{
    const TTblField* f = info.FindField(QLatin1String(alias));
    if (!f) info.FieldNameByAlias(QLatin1String(alias));  // raises the table layer's message
    return f->Length;
}

// The code of the reference book whose padded form is the piece, when exactly one is.
QString PaddedCodeOf(const char* table, const char* keyField, const QString& piece, int width)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QLatin1String(table), info);
    const int kind = info.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT ") + SqlIdentifier(info.FieldNameByAlias(QLatin1String(keyField)), kind) +
                 QStringLiteral(" FROM ") + SqlIdentifier(info.PhysicalName, kind, true);
    q.Open();
    QString found;
    int matches = 0;
    // Comparing with the last match alone is enough: once two different codes have matched, the
    // count is past 1 and can't come back. With width 4, "7" and "07" both pad to "0007", so the
    // piece is ambiguous and the result is empty.
    for (; !q.Eof(); q.Next()) {
        const TField& f = q.Fields()[0];
        const QString code = f.IsNull() ? QString() : f.AsString().trimmed();
        if (code.isEmpty() || SvodUsPadded(code, width) != piece) continue;
        if (code == found) continue;  // the same code twice counts once
        found = code;
        ++matches;
    }
    q.Close();
    return matches == 1 ? found : QString();
}

}  // namespace

QString SvodUsPadded(const QString& code, int width)
{
    // With width 4, "12" becomes "0012" and "12345" becomes "2345"; a width of zero or less gives
    // an empty text.
    if (width <= 0) return {};
    if (code.size() >= width) return code.right(width);
    return QString(width - code.size(), u'0') + code;
}

TSvodUsWidths SvodUsWidths()
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_SVVED"), info);
    return {FieldWidth(info, "OTDEL"), FieldWidth(info, "MOL")};
}

// Values outside their range are written as 0 (a negative group, a grouping above 2, a scope other
// than 1), so the decoder's limits accept the numbers written here.
QString EncodeSvodUs(const TRep1Data& data)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return kTag + Escaped(data.OtdelCod.trimmed()) + u';' + flag(data.OtdelWithSub) + u';' +
           QString::number(std::max<std::int32_t>(data.GroupCod, 0)) + u';' + flag(data.GroupWithSub) + u';' +
           Escaped(data.MolCod.trimmed()) + u';' + QString::number(data.SortBy <= 2 ? data.SortBy : 0) + u';' +
           QString::number(data.ObjectScope == 1 ? 1 : 0);
}

bool DecodeSvodUs(const QString& text, TRep1Data& data, bool withObjects, const TSvodUsWidths& widths,
                  const TSvodCodeResolver& otdel, const TSvodCodeResolver& mol)
{
    if (text.trimmed().isEmpty()) return false;
    TRep1Data read;
    // The scratch record starts with the caller's scope because an old text may lack the objects
    // character; without this line such a text would reset the scope to 0.
    read.ObjectScope = data.ObjectScope;
    const bool ok = text.startsWith(kTag) ? DecodeDelimited(text, read, withObjects)
                                          : DecodePositional(text, read, withObjects, widths, otdel, mol);
    if (!ok) return false;
    data.OtdelCod = read.OtdelCod;
    data.OtdelWithSub = read.OtdelWithSub;
    data.GroupCod = read.GroupCod;
    data.GroupWithSub = read.GroupWithSub;
    data.MolCod = read.MolCod;
    data.SortBy = read.SortBy;
    if (withObjects) data.ObjectScope = read.ObjectScope;
    data.SvodUs = text;
    return true;
}

bool DecodeSvodUs(const QString& text, TRep1Data& data, bool withObjects)
{
    if (text.trimmed().isEmpty()) return false;
    // The widths and the reference books only matter to an old text.
    TSvodUsWidths widths;
    // A tagged text can be read without any database access, because the two resolvers below are
    // called only for old texts too.
    if (!text.startsWith(kTag)) widths = SvodUsWidths();
    return DecodeSvodUs(
        text, data, withObjects, widths,
        [](const QString& piece, int width) { return PaddedCodeOf("OTDEL", "COD", piece, width); },
        [](const QString& piece, int width) { return PaddedCodeOf("KADRY", "TAB_N", piece, width); });
}
