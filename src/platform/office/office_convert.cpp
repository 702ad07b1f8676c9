// Conversion through the office program (see office_convert.h).

#include "platform/office/office_convert.h"

#include "platform/base/exception.h"
#include "platform/office/office_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

QString Native(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

// The reason is itself a finished message, set in the brackets of the outer one. Since this never
// returns, the checks in Convert can go on without an else.
[[noreturn]] void Failed(const QString& source, const QString& reason)
{
    throw Exception(OfficeMessage(OfficeText::ConvertFailed, Native(source), reason));
}

}  // namespace

TOfficeConverter::TOfficeConverter() : program_(FindProgram()) {}

TOfficeConverter::TOfficeConverter(QString program) : program_(std::move(program)) {}

// The result is empty when nothing is found. The default constructor searches once, so a program
// installed later is not noticed by an existing converter.
QString TOfficeConverter::FindProgram() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

// A name without a folder is checked against the current directory here, not the search path, so a
// given program should come with its path.
bool TOfficeConverter::Available() const { return !program_.isEmpty() && QFileInfo(program_).isExecutable(); }

// Only the last extension is dropped: plan.v1.doc gives plan.v1.docx. When that name is taken, the
// loop tries "plan.v1 (2).docx", then (3), until one is free.
QString TOfficeConverter::ToDocx(const QString& source) const
{
    const QFileInfo info(source);
    const QString base = info.dir().filePath(info.completeBaseName());
    QString target = base + QStringLiteral(".docx");
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target) == info; ++n)
        target = base + QStringLiteral(" (%1).docx").arg(n);
    Convert(source, QStringLiteral("docx:MS Word 2007 XML"), QStringLiteral("docx"), target);
    return target;
}

QString TOfficeConverter::ToPdf(const QString& source, const QString& target) const
{
    QString out = target;
    if (out.isEmpty()) {
        const QFileInfo info(source);
        out = info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    }
    Convert(source, QStringLiteral("pdf:writer_pdf_Export"), QStringLiteral("pdf"), out);
    return out;
}

void TOfficeConverter::ToXlsx(const QString& source, const QString& target) const
{
    Convert(source, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), QStringLiteral("xlsx"), target);
}

// The extension must be the one that the format's filter produces, because the result is looked
// for under it. Every failure is thrown, and the target is touched only in the last step.
void TOfficeConverter::Convert(const QString& source, const QString& format, const QString& extension,
                               const QString& target) const
{
    if (!Available()) throw Exception(OfficeMessage(OfficeText::NoProgram));
    const QFileInfo info(source);
    if (!info.isFile()) Failed(source, OfficeMessage(OfficeText::ReasonNoSource));

    // The private working folder (mode 0700): the copy of the source, the profile and the
    // output; it goes with everything in it.
    QTemporaryDir work;
    if (!work.isValid()) Failed(source, OfficeMessage(OfficeText::ReasonWorkFolder));
    // The source's own extension is kept in lower case, so Report.DOC becomes source.doc; a name
    // without one is treated as .doc.
    const QString suffix = info.suffix().toLower();
    const QString input = work.filePath(QStringLiteral("source.") + (suffix.isEmpty() ? QStringLiteral("doc") : suffix));
    // A separate output folder keeps the result apart from the input, which would share its name
    // when a .docx is converted to .docx.
    const QString outDir = work.filePath(QStringLiteral("out"));
    if (!QFile::copy(source, input) || !QDir().mkpath(outDir)) Failed(source, OfficeMessage(OfficeText::ReasonWorkFolder));

    // The profile option takes a URL, not a path. The arguments go to the program as a list,
    // without a shell, so spaces in them need no quoting.
    const QStringList arguments = {
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--invisible"),
        QStringLiteral("--nologo"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--convert-to"),
        format,
        QStringLiteral("--outdir"),
        outDir,
        input,
    };
    // Declared after the working folder and therefore destroyed before it, so the folder is
    // removed last.
    QProcess process;
    process.setProgram(program_);
    process.setArguments(arguments);
    process.setWorkingDirectory(work.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A program that reads its input gets the end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    // A process group of its own, so that a time-out ends the program's helpers with it.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start();
    if (!process.waitForStarted(30000)) Failed(source, OfficeMessage(OfficeText::ReasonStart));
    // Taken while the process runs, as QProcess reports 0 once it has ended.
    const qint64 pid = process.processId();
    if (!process.waitForFinished(timeout_ * 1000)) {
        // After setsid the group's number equals the child's pid, and a negative pid signals the
        // whole group. The check matters: with 0 the signal would go to the caller's own group.
        if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
        process.kill();
        // Waits for the killed process to be gone before the working folder is cleared.
        process.waitForFinished(10000);
        throw Exception(OfficeMessage(OfficeText::Timeout, Native(source), QString::number(timeout_)));
    }
    const QString result = QDir(outDir).filePath(QStringLiteral("source.") + extension);
    // A bad exit alone is not a failure: if the result file exists, it goes on to the checks
    // below.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (!QFileInfo(result).isFile())
            Failed(source, OfficeMessage(OfficeText::ReasonExit, QString::number(process.exitCode())));
    }
    QFile in(result);
    if (!QFileInfo(result).isFile() || QFileInfo(result).size() == 0 || !in.open(QIODevice::ReadOnly))
        Failed(source, OfficeMessage(OfficeText::ReasonNoResult));
    const QByteArray bytes = in.readAll();
    // QSaveFile replaces the target only on commit, so after a short write or another error the
    // old file remains.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw Exception(OfficeMessage(OfficeText::CannotWrite, Native(target), out.errorString()));
}
