/*
 * Turns a help file's name and a context number or topic name into a page held in the program's
 * resources. RequestFile reduces the name to a key and checks it, FindLine looks the request up in
 * the help map, and PageOf checks that the mapped page exists. What cannot be found falls back
 * step by step: to the file's index, then its contents, then the program's contents. A malformed
 * file name alone gives an error instead of a page.
 */
#include "common/help_topics.h"

#include "common/help_messages.h"

#include <QFile>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcHelp, "tramin.help")

const QString kRoot = QStringLiteral(":/help/");

bool IsDigits(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

QString PageResource(const QString& page) { return kRoot + page; }

// A page exists when its resource does; the anchor after "#" is not part of the file.
bool PageExists(const QString& resource)
{
    const qsizetype hash = resource.indexOf(QLatin1Char('#'));
    return QFile::exists(hash < 0 ? resource : resource.left(hash));
}

// The folder of a file's pages: the bare name without its extension, in lower case.
QString FileFolder(const QString& fileKey)
{
    // "VEROVE.HLP" has its pages in "verove"; only the last dot is cut at.
    const qsizetype dot = fileKey.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileKey : fileKey.left(dot)).toLower();
}

// A file counts as known by its contents page in the resources, not by its lines in the map.
// HelpFileContents can therefore return that page without another check.
bool FileKnown(const QString& fileKey)
{
    return !fileKey.isEmpty() &&
           PageExists(PageResource(FileFolder(fileKey) + QStringLiteral("/contents.html")));
}

THelpPage FilePage(const QString& fileKey, const QString& name)
{
    THelpPage p;
    p.fileKey = fileKey;
    p.resource = PageResource(FileFolder(fileKey) + QLatin1Char('/') + name);
    return p;
}

// The resource is cleared so that the caller gets the error text and no page to show.
THelpPage Refused(const QString& name)
{
    THelpPage p = HelpProgramContents();
    p.resource.clear();
    p.error = QString::fromUtf16(HelpText::BadHelpFileName).arg(name);
    return p;
}

// A topic, when given, decides alone and the context is ignored. The first matching line wins, and
// the result points into the map, which must outlive it.
const THelpMapLine* FindLine(const QList<THelpMapLine>& map, const QString& fileKey, int context,
                             const QString& topic)
{
    for (const THelpMapLine& line : map) {
        if (line.fileKey != fileKey) continue;
        // A search by number skips lines that have a topic, since their context was never read
        // from the map.
        if (topic.isEmpty() ? line.context == context && line.topic.isEmpty()
                            : line.topic == topic)
            return &line;
    }
    return nullptr;
}

// The mapped page, or the index when the map lacks the line or the page is missing.
THelpPage PageOf(const QString& fileKey, const THelpMapLine* line)
{
    if (!line) return HelpFileIndex(fileKey);
    const THelpPage index = HelpFileIndex(fileKey);
    const QString resource = PageResource(line->page);
    if (!PageExists(resource)) {
        qCWarning(lcHelp) << "help page missing:" << line->page << "for" << fileKey
                          << (line->topic.isEmpty() ? QString::number(line->context) : line->topic);
        return index;
    }
    THelpPage p;
    p.fileKey = fileKey;
    p.resource = resource;
    // A map line may lead to the index or contents page itself; such a page is not the request's
    // own, and HasHelpTopic answers false for it.
    p.own = resource != index.resource && resource != HelpFileContents(fileKey).resource;
    return p;
}

// The file key of a request, or the refusal; an unknown file leads to the program's
// contents.
bool RequestFile(const QString& file, QString* key, THelpPage* early)
{
    // On false, *early is the complete answer and the caller returns it as it stands; on true only
    // *key is set. An empty file name is valid but unknown, so it leads to the program's contents.
    bool valid = true;
    *key = HelpFileKey(file, &valid);
    if (!valid) {
        *early = Refused(file.trimmed());
        return false;
    }
    if (!FileKnown(*key)) {
        *early = HelpProgramContents();
        return false;
    }
    return true;
}

}  // namespace

// A row has four tab-separated columns: file, context number or topic, page, title. Bad rows are
// logged and skipped, so one of them does not cost the rest of the map.
QList<THelpMapLine> ParseHelpMap(const QString& text)
{
    QList<THelpMapLine> lines;
    int number = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        ++number;
        const QString row = raw.trimmed();
        if (row.isEmpty() || row.startsWith(QLatin1Char('#'))) continue;
        // The untrimmed row is split, because trimming would drop the last tab of a row with an
        // empty title and leave three columns.
        const QStringList cols = raw.split(QLatin1Char('\t'));
        if (cols.size() != 4 || cols[0].trimmed().isEmpty() || cols[1].trimmed().isEmpty() ||
            cols[2].trimmed().isEmpty()) {
            qCWarning(lcHelp) << "help map line" << number << "skipped:" << row;
            continue;
        }
        THelpMapLine line;
        // Keys and topics are stored in upper case since FindLine compares exactly and the
        // requests are raised to upper case too.
        line.fileKey = cols[0].trimmed().toUpper();
        const QString ctx = cols[1].trimmed();
        if (IsDigits(ctx))
            line.context = ctx.toInt();
        else
            line.topic = ctx.toUpper();
        line.page = cols[2].trimmed();
        line.title = cols[3].trimmed();
        lines.push_back(line);
    }
    return lines;
}

const QList<THelpMapLine>& HelpMap()
{
    // The map is read once, on the first call. If it cannot be opened, the empty map stays for the
    // whole run, and requests for a known file end at its index.
    static const QList<THelpMapLine> map = [] {
        QFile f(kRoot + QStringLiteral("help_map.tsv"));
        if (!f.open(QIODevice::ReadOnly)) {
            qCWarning(lcHelp) << "help map missing from the resources";
            return QList<THelpMapLine>();
        }
        return ParseHelpMap(QString::fromUtf8(f.readAll()));
    }();
    return map;
}

// "..\HELP\verove.hlp>main" gives "VEROVE.HLP", while "C:\A.HLP" gives an empty key with *valid
// false. An empty name also gives an empty key but stays valid, so the two cases are told apart by
// the flag.
QString HelpFileKey(const QString& name, bool* valid)
{
    if (valid) *valid = true;
    QString n = name.trimmed();
    // A window named after ">" chooses where the viewer shows the page; we have one window.
    const qsizetype gt = n.indexOf(QLatin1Char('>'));
    if (gt >= 0) n = n.left(gt).trimmed();
    if (n.isEmpty()) return {};
    static const QString kDir = QStringLiteral("..\\HELP\\");
    // The customary folder prefix goes before the check below, which would refuse its backslashes
    // and dots.
    if (n.startsWith(kDir, Qt::CaseInsensitive)) n = n.mid(kDir.size());
    // The key becomes a folder name in the resource path, so it must be one bare name. The prefix
    // with nothing after it is refused as well.
    if (n.isEmpty() || n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char('/')) ||
        n.contains(QLatin1Char(':')) || n.contains(QStringLiteral(".."))) {
        if (valid) *valid = false;
        return {};
    }
    return n.toUpper();
}

THelpPage HelpProgramContents()
{
    THelpPage p;
    p.resource = PageResource(QStringLiteral("contents.html"));
    return p;
}

THelpPage HelpFileContents(const QString& fileKey)
{
    if (!FileKnown(fileKey)) return HelpProgramContents();
    return FilePage(fileKey, QStringLiteral("contents.html"));
}

// A missing index falls back to the contents page, which does not call back here, so the fallback
// always ends.
THelpPage HelpFileIndex(const QString& fileKey)
{
    if (!FileKnown(fileKey)) return HelpProgramContents();
    const THelpPage p = FilePage(fileKey, QStringLiteral("index.html"));
    if (!PageExists(p.resource)) {
        qCWarning(lcHelp) << "help index missing for" << fileKey;
        return HelpFileContents(fileKey);
    }
    return p;
}

THelpPage ResolveHelpContext(const QList<THelpMapLine>& map, const QString& file, int context)
{
    QString key;
    THelpPage early;
    if (!RequestFile(file, &key, &early)) return early;
    // Context 0 means the contents and never reaches the map.
    if (context == 0) return HelpFileContents(key);
    return PageOf(key, FindLine(map, key, context, {}));
}

THelpPage ResolveHelpContext(const QString& file, int context)
{
    return ResolveHelpContext(HelpMap(), file, context);
}

// A topic written in digits is handled as a context number: "12" finds the same page as context
// 12, and "0" the contents.
THelpPage ResolveHelpTopic(const QString& file, const QString& topic)
{
    QString key;
    THelpPage early;
    if (!RequestFile(file, &key, &early)) return early;
    const QString t = topic.trimmed();
    if (t.isEmpty()) return HelpFileContents(key);
    if (!IsDigits(t)) return PageOf(key, FindLine(HelpMap(), key, 0, t.toUpper()));
    bool ok = false;
    const int context = t.toInt(&ok);
    // A number too long for an int cannot be in a request by context, so it opens the index like
    // an unmapped one.
    if (!ok) return HelpFileIndex(key);
    return context == 0 ? HelpFileContents(key) : PageOf(key, FindLine(HelpMap(), key, context, {}));
}

// Tells a real page from a fallback: an unknown file, an unmapped number or a missing page still
// resolves to something, but not with own set.
bool HasHelpTopic(const QString& file, int context)
{
    if (context == 0) return false;
    const THelpPage p = ResolveHelpContext(file, context);
    return p.error.isEmpty() && p.own;
}
