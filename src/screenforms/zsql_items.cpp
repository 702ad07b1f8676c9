#include "screenforms/zsql_items.h"

#include "commondb/key_ranges.h"
#include "commondb/template_texts.h"
#include "config/dat_path.h"
#include "platform/base/exception.h"
#include "queries/query_info.h"
#include "screenforms/word_messages.h"

#include <QFileInfo>
#include <QStringList>

namespace WordCtl {

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

const QString kPrefix = QStringLiteral("zsql");
const QString kFml = QStringLiteral("Fml");
const QString kTable = QStringLiteral("Table");
const QString kImage = QStringLiteral("Image");
const QString kFmlTable = QStringLiteral("FmlTable");
const QString kTableReg = QStringLiteral("TableReg");
const QString kTableSQL = QStringLiteral("TableSQL");
const QString kDefaultQueryStore = QStringLiteral("QUERIES.DAT");

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The fields of an item of the kind, or none: at least `fewest` fields, the prefix "zsql" and
// the kind, both without regard to case (a table's kind by its first five characters).
QStringList Fields(const QString& text, const QString& kind, qsizetype fewest, bool kindIsPrefix = false)
{
    QStringList fields = text.split(ItemSeparator, Qt::KeepEmptyParts);
    if (fields.size() < fewest || !Same(fields[0], kPrefix)) return {};
    const bool kindOk = kindIsPrefix ? fields[1].left(kind.size()).compare(kind, Qt::CaseInsensitive) == 0
                                     : Same(fields[1], kind);
    return kindOk ? fields : QStringList();
}

QString Join(const QStringList& fields) { return fields.join(ItemSeparator); }

void CheckFormula(const QString& formula)
{
    if (formula.contains(ItemSeparator)) throw Exception(Text(WordText::FormulaSeparator));
}

// A query file in parentheses taken out of a source: a "(" with a ")" after it, both before
// the first "¦" when there is one.
void TakeQueryFile(QString& source, QString& queryFile)
{
    queryFile.clear();
    const qsizetype open = source.indexOf(u'(');
    if (open < 0) return;
    const qsizetype close = source.indexOf(u')', open + 1);
    if (close < 0) return;
    const qsizetype bar = source.indexOf(SourceSeparator);
    if (bar >= 0 && close > bar) return;
    queryFile = source.mid(open + 1, close - open - 1);
    source = source.left(open) + source.mid(close + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texts

QString ItemText(const TWordFmlItem& item)
{
    CheckFormula(item.Formula);
    return Join({kPrefix, kFml, item.Label, item.Formula, item.Options});
}

QString ItemText(const TWordTableItem& item)
{
    QString source = item.Source;
    if (!item.QueryFile.isEmpty() && source.startsWith(kTableSQL, Qt::CaseInsensitive))
        source = source.left(kTableSQL.size()) + u'(' + item.QueryFile + u')' + source.mid(kTableSQL.size());
    return Join({kPrefix, source, item.ArrayName, item.TableName, item.FormAlias, QString::number(item.DetailRow)});
}

QString ItemText(const TWordImageItem& item)
{
    return Join({kPrefix, kImage, QString::number(item.FromTable), item.SourceName});
}

QString ItemText(const TWordFmlTableItem& item)
{
    CheckFormula(item.Formula);
    return Join({kPrefix, kFmlTable, item.Name, item.Formula});
}

// ---------------------------------------------------------------------------------------------
// Reading

bool ReadItem(const QString& text, TWordFmlItem& item)
{
    const QStringList f = Fields(text, kFml, 5);
    if (f.isEmpty()) return false;
    item.Empty = false;
    item.Label = f[2];
    item.Formula = f[3];
    item.Options = f[4];
    return true;
}

bool ReadItem(const QString& text, TWordTableItem& item)
{
    const QStringList f = Fields(text, kTable, 5, true);
    if (f.isEmpty() || f[3].trimmed().isEmpty()) return false;
    QString source = f[1];
    QString queryFile;
    TakeQueryFile(source, queryFile);
    int detail = 2;
    if (f.size() > 5) {
        bool ok = false;
        const int n = f[5].trimmed().toInt(&ok);
        if (ok && n > 0) detail = n;
    }
    item.Source = source;
    item.QueryFile = queryFile;
    item.ArrayName = f[2];
    item.TableName = f[3];
    item.FormAlias = f[4];
    item.DetailRow = detail;
    return true;
}

bool ReadItem(const QString& text, TWordImageItem& item)
{
    const QStringList f = Fields(text, kImage, 4);
    if (f.isEmpty()) return false;
    item.FromTable = f[2] == u"0" ? 0 : 1;
    item.SourceName = f[3];
    return true;
}

bool ReadItem(const QString& text, TWordFmlTableItem& item)
{
    const QStringList f = Fields(text, kFmlTable, 4);
    if (f.isEmpty()) return false;
    item.Name = f[2];
    item.Formula = f[3];
    return true;
}

// ---------------------------------------------------------------------------------------------
// Table sources

QString TWordTableItem::SelectText(const TTblInfo& description, TEvaluate& evaluator) const
{
    if (!Source.startsWith(kTableReg)) throw Exception(Text(WordText::OnlyTableReg));
    return BuildSelectText(Source.mid(kTableReg.size()), description, evaluator);
}

void TWordTableItem::ApplyRange(TXTable& table, TEvaluate& evaluator) const
{
    if (!Source.startsWith(kTableReg)) throw Exception(Text(WordText::OnlyTableReg));
    QString rest = Source.mid(kTableReg.size());
    if (rest.startsWith(SourceSeparator)) rest.remove(0, 1);
    SetRangeFromFormulas(rest.split(SourceSeparator, Qt::KeepEmptyParts), table, evaluator);
}

void TWordTableItem::ApplyParams(TParams& params, TEvaluate& evaluator) const
{
    if (!Source.startsWith(kTableSQL)) throw Exception(Text(WordText::OnlyTableSQL));
    if (!QueryFile.isEmpty()) QueryStore();
    CheckQueryParams(Source.mid(kTableSQL.size()), params, evaluator);
}

QString TWordTableItem::QueryStore() const
{
    if (QueryFile.trimmed().isEmpty()) return kDefaultQueryStore;
    if (!IsTemplateQueryStore(QueryFile)) throw Exception(Text(WordText::BadQueryFile).arg(QueryFile));
    return QueryFile.trimmed();
}

bool IsTemplateQueryStore(const QString& name)
{
    const QString bare = name.trimmed();
    if (bare.isEmpty() || bare.contains(u'\\') || bare.contains(u'/') || bare.contains(u':') ||
        bare.contains(QStringLiteral("..")))
        return false;
    if (!FindDatPath(bare).isEmpty()) return true;
    const QString file = MapDatFilePath(ResolveQueryStorePath(bare));
    return !file.isEmpty() && QFileInfo(file).isFile();
}

}  // namespace WordCtl
