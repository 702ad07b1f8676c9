// The converter: without the office program, with a program that never ends, with a stand-in
// that shows what it is given, and (labelled "office") with the real program.

#include "docx_fixture.h"
#include "platform/base/exception.h"
#include "platform/office/docx_document.h"
#include "platform/office/office_convert.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace docx_fixture;

namespace {

// Runs f and hands back the text of the Exception it throws, or a null string when it throws none.
// A test that compares the result with an expected message therefore also fails when no error
// came. An exception of another type passes through and fails the test by itself.
QString Message(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// Writes an executable shell script to stand in for the office program and returns its path. The
// first line is added here, so body holds only the commands and brings its own line ends.
QString Script(const QTemporaryDir& dir, const char* name, const QByteArray& body)
{
    const QString p = dir.filePath(QString::fromLatin1(name));
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    // The file must be closed before the converter starts it: the text may still be in the buffer,
    // and Linux refuses to execute a file that is open for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return p;
}

// The name is read as UTF-8 here, not as Latin-1 as in Script, because one test uses a Cyrillic
// file name. The QFile closes on return, so the bytes are on disk before a converter reads them.
QString Touch(const QTemporaryDir& dir, const char* name, const QByteArray& bytes = "old document")
{
    const QString p = dir.filePath(QString::fromUtf8(name));
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return p;
}

TEST(OfficeConverter, WithoutTheProgramSaysSo)
{
    QTemporaryDir dir;
    const QString doc = Touch(dir, "old.doc");
    // An empty path and a path with no file behind it must give the same answer, both from
    // Available and as the error of either conversion.
    for (const QString& program : {QString(), dir.filePath(QStringLiteral("missing"))}) {
        const TOfficeConverter c(program);
        EXPECT_FALSE(c.Available());
        EXPECT_EQ(Message([&] { c.ToDocx(doc); }), QStringLiteral("Не найдена программа для документов .docx"));
        EXPECT_EQ(Message([&] { c.ToPdf(doc); }), QStringLiteral("Не найдена программа для документов .docx"));
    }
    // The failed calls left nothing behind: the source is still the only file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.doc")});
}

TEST(OfficeConverter, ProgramThatNeverEndsIsStoppedAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString doc = Touch(dir, "slow.doc");
    // The program leaves a child behind it, as the office program does.
    const QString pidFile = dir.filePath(QStringLiteral("child.pid"));
    // The script starts a child, notes its process number and waits for it, so without a stop it
    // would run for 60 seconds.
    TOfficeConverter c(Script(dir, "never", "sleep 60 & echo $! > '" + pidFile.toUtf8() + "'\nwait\n"));
    // The timeout is in seconds, as the "1 с" in the expected message shows.
    c.SetTimeout(1);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(Message([&] { c.ToDocx(doc); }),
              QStringLiteral("Преобразование документа %1 не закончилось за 1 с").arg(QDir::toNativeSeparators(doc)));
    // The bound lies well above the timeout of 1 second, to allow for a slow machine, and well
    // below the 60 seconds of the sleep. Passing it means the program was stopped and not waited
    // out.
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("slow.docx"))));
    // Its child went with it.
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pid = f.readAll().trimmed();
    QElapsedTimer gone;
    gone.start();
    // A killed process may stay in /proc for a moment, so this polls for up to 5 seconds. In the
    // stat file the state letter follows the command name in brackets, as in "123 (sleep) Z 1",
    // which is why the search is for ") Z ".
    while (QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/cmdline")) && gone.elapsed() < 5000) {
        QFile stat(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/stat"));
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ")) break;  // a zombie awaiting its parent
    }
    // Only a child that still runs as sleep fails here. The command line of a zombie reads as
    // empty, and a number already reused by another process shows another command.
    QFile cmd(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/cmdline"));
    EXPECT_FALSE(cmd.open(QIODevice::ReadOnly) && cmd.readAll().startsWith("sleep"));
}

TEST(OfficeConverter, ProgramGetsAnArgumentListAndAPrivateFolder)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("args.txt"));
    // A stand-in that writes its arguments and makes the output the real program would.
    const QByteArray body = "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log.toUtf8() + "'\n"
                            "out=''; prev=''; last=''\n"
                            "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=\"$a\"; prev=\"$a\"; last=\"$a\"; done\n"
                            "base=$(basename \"$last\"); ext=docx; case \"$*\" in *pdf:*) ext=pdf;; esac\n"
                            "ls -ld \"$(dirname \"$last\")\" | cut -c1-10 >> '" + log.toUtf8() + "'\n"
                            "printf 'converted %s' \"$base\" > \"$out/${base%.*}.$ext\"\n";
    const TOfficeConverter c(Script(dir, "fake-office", body));
    ASSERT_TRUE(c.Available());
    // The name begins with a dash like an option and holds a space, a command substitution, a
    // semicolon and Cyrillic letters. It must come through unchanged in the name of the result.
    const QString doc = Touch(dir, "-rf $(touch x); счёт.doc");
    const QString first = c.ToDocx(doc);
    EXPECT_EQ(first, dir.filePath(QStringLiteral("-rf $(touch x); счёт.docx")));
    QFile out(first);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The program saw the name source.doc: it works on a neutral name, and the user's file name is
    // not among its arguments.
    EXPECT_EQ(out.readAll(), QByteArray("converted source.doc"));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The order matters below: the profile option is first, the source path last but one, and the
    // folder mode last. Skipping empty parts drops the piece after the final line end, which would
    // shift the places counted from the back.
    const QStringList args = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(args.size(), 5);
    EXPECT_TRUE(args.contains(QStringLiteral("--headless")));
    EXPECT_TRUE(args[0].startsWith(QStringLiteral("-env:UserInstallation=file:///")));
    // The profile does not lie in the home folder, so a conversion leaves the user's own office
    // settings alone.
    EXPECT_FALSE(args[0].startsWith(QStringLiteral("-env:UserInstallation=file://") + QDir::homePath()));
    EXPECT_TRUE(args[args.size() - 2].endsWith(QStringLiteral("/source.doc")));
    EXPECT_EQ(args.back(), QStringLiteral("drwx------"));  // the working folder is private
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x"))));
    // The source stays; a second conversion takes a free name; the working folder is gone.
    QFile source(doc);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.readAll(), QByteArray("old document"));
    // The path comes from the log of the first run, read before the next conversions, since each
    // run of the script overwrites the log.
    const QString work = QFileInfo(args[args.size() - 2]).path();
    EXPECT_FALSE(QFileInfo::exists(work));
    // The first result already holds the plain .docx name, so this one gets " (2)". The .pdf name
    // below is still free and needs no number.
    EXPECT_EQ(c.ToDocx(doc), dir.filePath(QStringLiteral("-rf $(touch x); счёт (2).docx")));
    EXPECT_EQ(c.ToPdf(first), dir.filePath(QStringLiteral("-rf $(touch x); счёт.pdf")));

    // A program that makes no output fails with the reason, and nothing is written.
    const TOfficeConverter none(Script(dir, "no-output", "exit 0\n"));
    const QString other = Touch(dir, "other.doc");
    EXPECT_EQ(Message([&] { none.ToDocx(other); }),
              QStringLiteral("Не удалось преобразовать документ %1 (программа не создала документ)").arg(QDir::toNativeSeparators(other)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("other.docx"))));
}

// --- with the office program itself

class OfficeProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests of this class need
        // no check of their own. The converter is given no path here and has to find the program
        // by itself.
        if (!converter_.Available()) GTEST_SKIP() << "the office program is not installed";
    }
    TOfficeConverter converter_;
    QTemporaryDir dir_;
};

// One paragraph with a field, then a table of two rows with a field in each second cell. The tests
// rely on this order: index 0 is Number, 1 is Name and 2 is Sum. The second argument of Field is
// what Default() returns.
const std::string TemplateBody =
    Para(Text("Акт № ") + Field("Number", "zsql»Fml»Номер»НОМЕР»", "     ")) +
    Table(Row(Cell(Text("Объект")) + Cell(Field("Name", "zsql»Fml»»НАИМ»", "     "))) +
          Row(Cell(Text("Сумма")) + Cell(Field("Sum", "zsql»Fml»»СУММА»", "     "))), 2) +
    A4Section();

TEST_F(OfficeProgram, TemplateComesBackWithItsFieldsAndVariables)
{
    const QString p = dir_.filePath(QStringLiteral("template.docx"));
    ASSERT_TRUE(WriteDocx(p, TemplateBody, "<w:defaultTabStop w:val=\"708\"/>"));
    {
        // The variables must be saved to the file before the conversion, which reads the file and
        // not this object.
        TDocxDocument d;
        d.Open(p);
        d.SetVariable(QStringLiteral("zsqlFmlCount"), QStringLiteral("1"));
        d.SetVariable(QStringLiteral("zsqlFml1Name"), QStringLiteral("Итого"));
        d.SetVariable(QStringLiteral("zsqlFml1Fml"), QStringLiteral("СУММА(1; 2)"));
        d.Save();
    }
    const QString converted = converter_.ToDocx(p);
    // The source is itself a .docx and holds the plain name, so the result is numbered and the
    // source is not overwritten.
    EXPECT_EQ(converted, dir_.filePath(QStringLiteral("template (2).docx")));
    TDocxDocument back;
    back.Open(converted);
    const std::vector<TDocxFormField> fields = back.FormFields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].Default(), QStringLiteral("zsql»Fml»Номер»НОМЕР»"));
    EXPECT_EQ(fields[1].Default(), QStringLiteral("zsql»Fml»»НАИМ»"));
    // Places count from 1: the field stands in the second cell of the first row of the only table.
    EXPECT_EQ(fields[1].Place(), (TDocxPlace{1, 1, 2}));
    EXPECT_EQ(fields[2].Name(), QStringLiteral("Sum"));
    EXPECT_EQ(back.Variable(QStringLiteral("zsqlFmlCount")), QStringLiteral("1"));
    EXPECT_EQ(back.Variable(QStringLiteral("zsqlFml1Name")), QStringLiteral("Итого"));
    EXPECT_EQ(back.Variable(QStringLiteral("zsqlFml1Fml")), QStringLiteral("СУММА(1; 2)"));
}

TEST_F(OfficeProgram, OldDocTemplateBecomesADocxBesideIt)
{
    // The old template is made from one of ours by the office program itself.
    const QString made = dir_.filePath(QStringLiteral("made.docx"));
    ASSERT_TRUE(WriteDocx(made, TemplateBody));
    // The .doc goes into its own folder because made.docx lies in the upper one. Beside made.doc
    // the plain name is then free, and the first conversion needs no number.
    QDir(dir_.path()).mkdir(QStringLiteral("old"));
    QProcess p;
    // The direct call gets a profile of its own in the test folder, so it does not depend on the
    // user's profile.
    p.start(converter_.Program(), {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir_.filePath(QStringLiteral("profile"))).toString(),
                                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("doc:MS Word 97"),
                                   QStringLiteral("--outdir"), dir_.filePath(QStringLiteral("old")), made});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString doc = dir_.filePath(QStringLiteral("old/made.doc"));
    // The end of the process does not tell whether a file was written, so that is checked
    // separately.
    ASSERT_TRUE(QFileInfo::exists(doc));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    const QString converted = converter_.ToDocx(doc);
    EXPECT_EQ(converted, dir_.filePath(QStringLiteral("old/made.docx")));
    // The same QFile is opened again, which works only because it was closed after the first
    // reading.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);  // the old file stays as it was
    // The office program's own .doc writer keeps the form fields but not their default
    // texts, so only the fields themselves are asked back here.
    TDocxDocument back;
    back.Open(converted);
    EXPECT_EQ(back.FormFields().size(), 3u);
    EXPECT_TRUE(back.Paragraphs().at(0).Text().startsWith(QStringLiteral("Акт № ")));
    // A second conversion does not write over the first.
    EXPECT_EQ(converter_.ToDocx(doc), dir_.filePath(QStringLiteral("old/made (2).docx")));
}

TEST_F(OfficeProgram, FilledDocumentGoesToPdfWithItsValues)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const QString p = dir_.filePath(QStringLiteral("filled.docx"));
    ASSERT_TRUE(WriteDocx(p, TemplateBody));
    {
        TDocxDocument d;
        d.Open(p);
        // The fields are fetched once, before any change, so the indices still fit after Remove.
        // The changes made through them reach the document and are stored by its Save.
        std::vector<TDocxFormField> f = d.FormFields();
        f[0].SetResult(QStringLiteral("17"));
        f[1].SetResult(QStringLiteral("Токарный станок"));
        f[2].Remove();
        d.Save();
    }
    const QString pdf = converter_.ToPdf(p);
    EXPECT_EQ(pdf, dir_.filePath(QStringLiteral("filled.pdf")));
    QProcess text;
    text.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    // pdftotext breaks lines and pads with spaces by the page layout. Collapsing each run of white
    // space to one space lets the phrases below match wherever the text was broken.
    const QString shown = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(shown.contains(QStringLiteral("Акт № 17"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Токарный станок"))) << shown.toStdString();
    // The default texts hold the field's formula and must not show on the page, whether the field
    // was filled or removed.
    EXPECT_FALSE(shown.contains(QStringLiteral("zsql"))) << shown.toStdString();
}

}  // namespace
