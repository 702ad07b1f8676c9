// The program's folders stand in layers: a file includes only headers of its own folder and of
// the folders below it; a lower folder reaches a higher one through a seam it declares and the
// higher one installs.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// From the bottom up.
const QStringList kLayers{
    QStringLiteral("platform"),   QStringLiteral("common"),    QStringLiteral("config"),     QStringLiteral("formula"),
    QStringLiteral("tables"),     QStringLiteral("commondb"),  QStringLiteral("configdb"),   QStringLiteral("tableforms"),
    QStringLiteral("queries"),    QStringLiteral("scripting"), QStringLiteral("reports"),    QStringLiteral("screenforms"),
    QStringLiteral("accounting"), QStringLiteral("taxes"),     QStringLiteral("refbooks"),   QStringLiteral("documents"),
    QStringLiteral("admin"),      QStringLiteral("fixedassets"), QStringLiteral("modules"),
};

}  // namespace

TEST(FolderLayers, NoFileIncludesAHigherFolder)
{
    const QString src = QStringLiteral(TRAMIN_SOURCE_DIR "/src/");
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"(\\w+)/"),
                                            QRegularExpression::MultilineOption);
    QStringList upward, unknown;
    int files = 0;
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(src.size());
        const QString folder = relative.section(u'/', 0, 0);
        const qsizetype own = kLayers.indexOf(folder);
        if (own < 0) {
            unknown << relative;
            continue;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
        ++files;
        for (auto m = include.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) {
            const QString target = m.next().captured(1);
            const qsizetype layer = kLayers.indexOf(target);
            if (layer > own) upward << relative + QStringLiteral(" -> ") + target;
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(unknown.isEmpty()) << "files of no known folder:\n" << unknown.join(u'\n').toStdString();
    EXPECT_TRUE(upward.isEmpty()) << "includes up the folder order:\n" << upward.join(u'\n').toStdString();
}
