// The table-form layer stands below the subsystems that use it: none of its files includes a
// header of a folder above it; those reach it through the seams of the common services.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(TableFormLayer, IncludesNoHeaderOfAFolderAboveIt)
{
    const char* const above[] = {"queries",  "scripting", "reports", "screenforms", "accounting",
                                 "refbooks", "documents", "admin", "fixedassets", "modules"};
    QStringList folders;
    for (const char* f : above) folders << QLatin1String(f);
    const QRegularExpression upward(QStringLiteral("^\\s*#\\s*include\\s*[\"<](%1)/").arg(folders.join(u'|')),
                                    QRegularExpression::MultilineOption);
    const QString root = QStringLiteral(TRAMIN_SOURCE_DIR "/src/tableforms");
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QRegularExpressionMatch m = upward.match(QString::fromUtf8(f.readAll()));
        EXPECT_FALSE(m.hasMatch()) << path.mid(root.size()).toStdString() << ": " << m.captured(0).toStdString();
    }
    EXPECT_GT(files, 0);  // the folder was found
}
