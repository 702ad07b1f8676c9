#include "platform/os/shell_open.h"

#include "platform/os/locations.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString T(const char16_t* s) { return QString::fromUtf16(s); }

// What an opener's exit status tells, in the codes the desktop's opener uses.
QString FailureText(int status)
{
    switch (status) {
    case 2: return T(ShellOpenText::NoFile);
    case 3: return T(ShellOpenText::NoProgram);
    case 127: return T(ShellOpenText::NoOpener);
    default: return T(ShellOpenText::Failed).arg(status);
    }
}

// Statuses the watching child reports: the opener's exit status, or one of these.
constexpr int kStillRunning = -1;
constexpr int kNotStarted = -2;

void Pause(long milliseconds)
{
    timespec t{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Runs the opener in a grandchild of its own session and reports through `out` how it ended
// within the wait, or that it is still running: an opener that runs the program it found in
// the foreground keeps it, and the program, when this one ends. Only calls that are safe
// between fork and exec are made in the children.
int RunOpener(const std::vector<char*>& argv, int waitMs)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return kNotStarted;
    const pid_t watcher = fork();
    if (watcher < 0) {
        close(fds[0]);
        close(fds[1]);
        return kNotStarted;
    }
    if (watcher == 0) {
        close(fds[0]);
        signal(SIGPIPE, SIG_IGN);
        int status = kNotStarted;
        const pid_t opener = fork();
        if (opener == 0) {
            setsid();
            execvp(argv[0], argv.data());
            _exit(127);
        }
        if (opener > 0) {
            status = kStillRunning;
            for (int waited = 0; waited <= waitMs; waited += 20) {
                int st = 0;
                const pid_t done = waitpid(opener, &st, WNOHANG);
                if (done == opener) {
                    status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
                    break;
                }
                if (done < 0 && errno != EINTR) break;
                Pause(20);
            }
        }
        (void)!write(fds[1], &status, sizeof status);
        _exit(0);
    }
    close(fds[1]);
    int status = kNotStarted;
    ssize_t got = 0;
    do {
        got = read(fds[0], &status, sizeof status);
    } while (got < 0 && errno == EINTR);
    if (got != ssize_t(sizeof status)) status = kNotStarted;
    close(fds[0]);
    while (waitpid(watcher, nullptr, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

bool ShellOpen(const QString& target, QString* failure)
{
    const auto fail = [&](const QString& text) {
        if (failure) *failure = text;
        return false;
    };
    if (failure) failure->clear();
    if (target.trimmed().isEmpty()) return fail(T(ShellOpenText::NoFile));
    QString argument;
    const QUrl url(target, QUrl::StrictMode);
    // A scheme of one letter is a Windows drive, not an address.
    if (url.isValid() && url.scheme().size() > 1 && !url.isLocalFile()) {
        argument = target;
    } else {
        // An absolute path never starts with "-", so the opener cannot take it for an option.
        const QFileInfo file(url.isLocalFile() ? url.toLocalFile() : target);
        if (!file.exists()) return fail(T(ShellOpenText::NoFile));
        argument = file.absoluteFilePath();
    }
    QByteArray program = QFile::encodeName(ShellOpenProgram());
    QByteArray arg = QFile::encodeName(argument);
    const std::vector<char*> argv{program.data(), arg.data(), nullptr};
    const int status = RunOpener(argv, ShellOpenWaitMs());
    if (status == 0 || status == kStillRunning) return true;
    return fail(status == kNotStarted ? T(ShellOpenText::NoOpener) : FailureText(status));
}

int& ShellOpenWaitMs()
{
    static int wait = 3000;
    return wait;
}
