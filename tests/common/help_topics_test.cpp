/*
 * Checks the map from help files and topics to HTML pages in the resources, and the look-ups that
 * use it. The first tests read the real data: each line must lead to an existing page, and each
 * link inside a page to another one. The rest cover parsing, the reduction of a file name to its
 * key, and the choice of a page. That choice falls back in steps: the topic's own page, then the
 * index of its file, then the contents common to all files. A name with a foreign path gets an
 * error and no page.
 */
#include "common/help_topics.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString Read(const QString& resource)
{
    // A page that cannot be opened reads as empty text, which then fails the title check.
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// Without a "#" indexOf gives -1, and left(-1) returns the whole string, so a page without an
// anchor passes through unchanged.
QString WithoutAnchor(const QString& s) { return s.left(s.indexOf(QLatin1Char('#'))); }

}  // namespace

TEST(HelpMap, EveryLineNamesAnExistingPageAndNoTwoLinesShareAKey)
{
    const QList<THelpMapLine>& map = HelpMap();
    // Without this an empty map would pass, as the loop below would have nothing to check.
    ASSERT_GT(map.size(), 50);
    QSet<QString> keys;
    for (const THelpMapLine& line : map) {
        // A line is looked up either by name or by number, so the key takes whichever it has:
        // "BRIXTAL.HLP|SPR_DOK" or "BRIXTAL.HLP|7". Two lines with one key would make the page
        // found depend on their order.
        const QString key =
            line.fileKey + QLatin1Char('|') + (line.topic.isEmpty() ? QString::number(line.context) : line.topic);
        EXPECT_FALSE(keys.contains(key)) << key.toStdString();
        keys.insert(key);
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + WithoutAnchor(line.page)))
            << line.page.toStdString();
        EXPECT_FALSE(line.title.isEmpty()) << key.toStdString();
        // A page belongs to the folder of its own file: the contents and index buttons of
        // the window rely on it.
        EXPECT_TRUE(line.page.startsWith(line.fileKey.section(QLatin1Char('.'), 0, 0).toLower() +
                                         QLatin1Char('/')))
            << line.page.toStdString();
        if (line.topic.isEmpty()) {
            EXPECT_NE(line.context, 0) << "context 0 is always the contents";
        }
    }
}

TEST(HelpMap, EveryPageHasATitleAndItsLinksLeadToPagesThatExist)
{
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    static const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"));
    QSet<QString> pages;
    QDirIterator it(QStringLiteral(":/help"), {QStringLiteral("*.html")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString page = it.next();
        // Cut to the form "brixtal/index.html", the same form the files of the source folder get
        // below, so that the two can be compared.
        pages.insert(page.mid(QStringLiteral(":/help/").size()));
        const QString html = Read(page);
        EXPECT_TRUE(title.match(html).hasMatch()) << page.toStdString();
        // Links are resolved as the page itself would resolve them. On
        // qrc:/help/brixtal/contents.html the link "index.html" becomes
        // qrc:/help/brixtal/index.html, and the file looked for is ":/help/brixtal/index.html". A
        // link to an outside address keeps its own scheme and fails the scheme check; path()
        // leaves out any anchor.
        const QUrl base(QStringLiteral("qrc") + page);
        for (auto m = href.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            const QUrl url = base.resolved(QUrl(target));
            EXPECT_EQ(url.scheme(), QStringLiteral("qrc")) << page.toStdString() << " " << target.toStdString();
            EXPECT_TRUE(QFile::exists(QLatin1Char(':') + url.path()))
                << page.toStdString() << " -> " << target.toStdString();
        }
    }
    // A page written in the source folder but left out of the resources would never open.
    const QString source = QStringLiteral(TRAMIN_SOURCE_DIR "/data/help/");
    QDirIterator files(source, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next().mid(source.size());
        EXPECT_TRUE(pages.contains(file)) << file.toStdString() << " is not in help.qrc";
    }
}

TEST(HelpMap, LinesWithoutFourColumnsAreSkipped)
{
    // Only the third and fourth lines count. " 7 " is trimmed and read as a context number;
    // "spr_dok" is no number, so it becomes an upper-case topic with context 0. The last three are
    // dropped for a missing column, an empty topic and an empty page.
    const QList<THelpMapLine> lines = ParseHelpMap(QStringLiteral(
        "# comment\n"
        "\n"
        "brixtal.hlp\t 7 \tbrixtal/index.html\tОкно\n"
        "BRIXTAL.HLP\tspr_dok\tbrixtal/index.html\tТипы\n"
        "BRIXTAL.HLP\t8\tbrixtal/index.html\n"
        "BRIXTAL.HLP\t\tbrixtal/index.html\tПусто\n"
        "BRIXTAL.HLP\t9\t\tБез страницы\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].fileKey, QStringLiteral("BRIXTAL.HLP"));
    EXPECT_EQ(lines[0].context, 7);
    EXPECT_TRUE(lines[0].topic.isEmpty());
    EXPECT_EQ(lines[1].context, 0);
    EXPECT_EQ(lines[1].topic, QStringLiteral("SPR_DOK"));
}

TEST(HelpFileName, OnlyABareNameOrTheHelpFolderIsAKey)
{
    struct Case {
        const char* name;
        bool valid;
        const char* key;
    };
    // Outer spaces and a tail from ">" on are dropped, the rest is put in upper case, and a single
    // leading "..\HELP\" is accepted in any case. Other separators, a drive letter or leading dots
    // make the name invalid and the key empty. An empty name is valid although its key is empty
    // too, so callers must look at the flag to tell the two apart.
    const Case cases[] = {
        {"BRIXTAL.HLP", true, "BRIXTAL.HLP"},
        {" brixtal.hlp ", true, "BRIXTAL.HLP"},
        {"..\\HELP\\BRIXTAL.HLP", true, "BRIXTAL.HLP"},
        {"..\\help\\Tramin2.hlp", true, "TRAMIN2.HLP"},
        {"..\\HELP\\BRIXTAL.HLP>conf", true, "BRIXTAL.HLP"},
        {"", true, ""},
        {"..\\HELP\\", false, ""},
        {"C:\\HELP\\BRIXTAL.HLP", false, ""},
        {"..\\..\\HELP\\BRIXTAL.HLP", false, ""},
        {"..\\HELP\\sub\\BRIXTAL.HLP", false, ""},
        {"help/brixtal.hlp", false, ""},
        {"/etc/passwd", false, ""},
        {"..", false, ""},
        {"..BRIXTAL.HLP", false, ""},
        {"C:BRIXTAL.HLP", false, ""},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that never sets the flag fails.
        bool valid = !c.valid;
        EXPECT_EQ(HelpFileKey(QString::fromUtf8(c.name), &valid), QString::fromUtf8(c.key)) << c.name;
        EXPECT_EQ(valid, c.valid) << c.name;
    }
}

TEST(HelpResolution, FileAndContextChooseThePage)
{
    struct Case {
        const char* file;
        int context;
        const char* resource;
        bool own;
    };
    // The own flag is true only when the context has a page other than the fallbacks. Context 0
    // gives the contents of the file, an unmapped number its index, and an unknown or empty file
    // name the common contents, all with own false.
    const Case cases[] = {
        {"..\\HELP\\BRIXTAL.HLP", 1, ":/help/brixtal/main_window.html", true},
        {"..\\HELP\\BRIXTAL.HLP>conf", 3, ":/help/brixtal/working.html", true},
        {"brixtal.hlp", 100, ":/help/brixtal/whats_new.html", true},
        {"BRIXTAL.HLP", 201, ":/help/brixtal/lookup.html", true},
        {"BRIXTAL.HLP", 0, ":/help/brixtal/contents.html", false},
        {"BRIXTAL.HLP", 954, ":/help/brixtal/doc_links.html", true},
        {"BRIXTAL.HLP", 101, ":/help/brixtal/config_params.html", true},
        {"..\\help\\Tramin2.hlp", 100, ":/help/tramin2/module_setup.html", true},
        {"BRIXTAL.HLP", 110, ":/help/brixtal/index.html", false},     // mapped to the index
        {"BRIXTAL.HLP", 424242, ":/help/brixtal/index.html", false},  // not in the map
        {"BRIXTAL.HLP", -5, ":/help/brixtal/index.html", false},
        {"..\\help\\Tramin2.hlp", 36, ":/help/tramin2/index.html", false},
        {"..\\help\\Tramin2.hlp", 0, ":/help/tramin2/contents.html", false},
        {"..\\HELP\\VEROVE.HLP", 10000, ":/help/verove/index.html", false},
        {"NOSUCH.HLP", 1, ":/help/contents.html", false},
        {"", 1, ":/help/contents.html", false},
    };
    for (const Case& c : cases) {
        const THelpPage p = ResolveHelpContext(QString::fromUtf8(c.file), c.context);
        EXPECT_EQ(p.resource, QString::fromUtf8(c.resource)) << c.file << " " << c.context;
        EXPECT_EQ(p.own, c.own) << c.file << " " << c.context;
        EXPECT_TRUE(p.error.isEmpty());
        // The anchor has to go first, since QFile would take "#" and what follows as part of the
        // file name.
        EXPECT_TRUE(QFile::exists(WithoutAnchor(p.resource))) << c.file;
    }
}

TEST(HelpResolution, AFileNameWithAPathOpensNothingAndSaysWhy)
{
    for (const char* name : {"C:\\HELP\\BRIXTAL.HLP", "..\\..\\x.hlp", "help/brixtal.hlp"}) {
        const THelpPage p = ResolveHelpContext(QString::fromUtf8(name), 1);
        EXPECT_TRUE(p.resource.isEmpty()) << name;
        // The message quotes the name just as it was passed, not trimmed or put in upper case.
        EXPECT_EQ(p.error, QStringLiteral("Недопустимое имя файла справки: '") + QString::fromUtf8(name) +
                               QLatin1Char('\''));
        EXPECT_FALSE(HasHelpTopic(QString::fromUtf8(name), 1));
        EXPECT_FALSE(ResolveHelpTopic(QString::fromUtf8(name), QStringLiteral("ABC")).error.isEmpty());
    }
}

TEST(HelpResolution, TopicTextsAreContentsNumbersOrNames)
{
    struct Case {
        const char* file;
        const char* topic;
        const char* resource;
    };
    // Text that reads as a number is treated as a context, so " 0 " opens the contents and "1" the
    // page of context 1. The long number does not fit a 32-bit int and must end at the index, not
    // at the page of some wrapped value.
    const Case cases[] = {
        {"BRIXTAL.HLP", "", ":/help/brixtal/contents.html"},
        {"BRIXTAL.HLP", " 0 ", ":/help/brixtal/contents.html"},
        {"BRIXTAL.HLP", "1", ":/help/brixtal/main_window.html"},
        {"BRIXTAL.HLP", "99999999999999", ":/help/brixtal/index.html"},
        {"BRIXTAL.HLP", "spr_dok_ree", ":/help/brixtal/index.html"},
        {"BRIXTAL.HLP", "NO_SUCH_TOPIC", ":/help/brixtal/index.html"},
        {"..\\HELP\\VEROVE.HLP", "", ":/help/verove/contents.html"},
        {"..\\HELP\\VEROVE.HLP", "sum_val", ":/help/verove/index.html"},
        {"NOSUCH.HLP", "X", ":/help/contents.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveHelpTopic(QString::fromUtf8(c.file), QString::fromUtf8(c.topic)).resource,
                  QString::fromUtf8(c.resource))
            << c.file << " " << c.topic;
}

TEST(HelpResolution, APageMissingFromTheResourcesOpensTheIndexWithAWarning)
{
    // A copy, so the broken line added here does not reach the shared map the other tests use.
    QList<THelpMapLine> map = HelpMap();
    map.push_back({QStringLiteral("BRIXTAL.HLP"), 777, {}, QStringLiteral("brixtal/gone.html"),
                   QStringLiteral("Нет страницы")});
    // Static because a message handler is a plain function pointer: the lambda cannot capture a
    // local. It is cleared since it outlives the test and would keep old warnings when the test is
    // repeated.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            if (type == QtWarningMsg) warnings << msg;
        });
    const THelpPage p = ResolveHelpContext(map, QStringLiteral("BRIXTAL.HLP"), 777);
    // Put back before the checks, because a failing ASSERT leaves the test at once and would leave
    // the handler installed.
    qInstallMessageHandler(previous);
    EXPECT_EQ(p.resource, QStringLiteral(":/help/brixtal/index.html"));
    EXPECT_FALSE(p.own);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("brixtal/gone.html")));
}

TEST(HelpResolution, AHelpTopicIsTrueOnlyWhereTheContextHasItsOwnPage)
{
    // The answers agree with the own flag of the resolution: 110 is in the map but leads to the
    // index, so it counts as having no topic, just like 424242, which is not mapped at all.
    EXPECT_TRUE(HasHelpTopic(QStringLiteral("..\\HELP\\BRIXTAL.HLP"), 1));
    EXPECT_TRUE(HasHelpTopic(QStringLiteral("BRIXTAL.HLP"), 201));
    EXPECT_TRUE(HasHelpTopic(QStringLiteral("BRIXTAL.HLP"), 202));
    EXPECT_TRUE(HasHelpTopic(QStringLiteral("BRIXTAL.HLP"), 954));
    EXPECT_FALSE(HasHelpTopic(QStringLiteral("BRIXTAL.HLP"), 110));
    EXPECT_FALSE(HasHelpTopic(QStringLiteral("BRIXTAL.HLP"), 0));
    EXPECT_FALSE(HasHelpTopic(QStringLiteral("BRIXTAL.HLP"), 424242));
    EXPECT_FALSE(HasHelpTopic(QStringLiteral("..\\help\\Tramin2.hlp"), 36));
    // Context 201 exists in BRIXTAL.HLP, but a number means nothing without its file.
    EXPECT_FALSE(HasHelpTopic(QString(), 201));
    EXPECT_FALSE(HasHelpTopic(QStringLiteral("NOSUCH.HLP"), 1));
}
