// The accountant's month at the size of a large enterprise: the amortisation run, the posting of
// the period card by card, the summary by departments, the close and the reopening (by the
// period commands card by card, and by the stored queries), each step on N cards. Each step is
// the benchmark of bench/ that measures it (its own fixture, its own plain statements doing the
// same writes with the same indexes), started here in a process of its own with the month's size,
// so that its memory peak is its own; a step whose bench fails (a wrong result, a failed
// statement, a message shown) fails the month.
//
//   bench_month                     100,000 cards
//   bench_month --cards N           N cards (--large: 500,000)
//   bench_month --growth M          also M cards, and each step's time at M against N (linear:
//                                   at most 1.1 times M/N; 5.5 for 500,000 against 100,000),
//                                   shown beside the plain statements' own growth
//   bench_month --firebird          every step on embedded Firebird (the amortisation run by
//                                   CPU, at most 1.5; the others by the clock, their own targets)
//   bench_month --server            every step on a Firebird server of its own (the tests'
//                                   server, 127.0.0.1), by the clock, shown only (the work is in
//                                   the server's process)
//
// For every step and size: its time, its ratio against the plain statements (the step's own
// bench's target), and its memory peak in MB (the posting: its own peak within its process,
// the others: the process's). Each child's whole output follows its step's line, indented.

#include "bench_checks.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// What a child told: its exit, its standard output and its resident peak (wait4).
struct TChild {
    int exitCode = -1;
    QString out;
    long peakKb = 0;
    double wall = 0;
};

TChild RunChild(const QString& exe, const QStringList& args, const char* envName, int cards)
{
    TChild r;
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return r;
    const double start = BenchWallNow();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], 1);
        close(pipeFd[0]);
        close(pipeFd[1]);
        if (envName) setenv(envName, std::to_string(cards).c_str(), 1);
        std::vector<std::string> keep{exe.toStdString()};
        for (const QString& a : args) keep.push_back(a.toStdString());
        std::vector<char*> argv;
        for (std::string& s : keep) argv.push_back(s.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFd[1]);
    if (pid < 0) {
        close(pipeFd[0]);
        return r;
    }
    QByteArray bytes;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bytes.append(buf, n);
    }
    close(pipeFd[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    r.wall = BenchWallNow() - start;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = QString::fromUtf8(bytes);
    r.peakKb = usage.ru_maxrss;
    return r;
}

// One step's figures at one size; seconds < 0 where the child's output did not tell them.
struct TFigures {
    double seconds = -1, plain = -1;
    long peakKb = 0;
    long walKb = -1;  // the amortisation run on SQLite: the -wal file's peak
};

// Numbers captured by `pattern` from the child's output, or none.
std::optional<QRegularExpressionMatch> Find(const QString& out, const char* pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(QString::fromUtf8(pattern)).match(out);
    if (!m.hasMatch()) return std::nullopt;
    return m;
}

struct TStep {
    const char* name;   // as the figures call it
    const char* bench;  // the bench of bench/ that measures it
    const char* sizeEnv;  // the variable giving it the size, or null: `--cards N`
    double target;      // its ratio against the plain statements, at most (its bench's own)
    TFigures (*read)(const TChild&);
    bool firebird = false;  // has a Firebird fixture (--firebird, --server)
};

TFigures ReadRun(const TChild& c)
{
    // "cards run_s plain_s bare_s peak_kb peak_wal_kb run_cpu_s plain_cpu_s"
    TFigures f;
    if (const auto m = Find(c.out, R"((?m)^\d+ ([0-9.]+) ([0-9.]+) [0-9.]+ (\d+) (\d+) [0-9.]+ [0-9.]+\s*$)")) {
        f.seconds = m->captured(1).toDouble();
        f.plain = m->captured(2).toDouble();
        f.peakKb = m->captured(3).toLong();
        f.walKb = m->captured(4).toLong();
    }
    return f;
}
TFigures ReadRunByCpu(const TChild& c)
{
    TFigures f = ReadRun(c);
    f.walKb = -1;  // Firebird keeps no -wal file
    if (const auto m = Find(c.out, R"((?m)^\d+ [0-9.]+ [0-9.]+ [0-9.]+ \d+ \d+ ([0-9.]+) ([0-9.]+)\s*$)")) {
        f.seconds = m->captured(1).toDouble();
        f.plain = m->captured(2).toDouble();
    }
    return f;
}
TFigures ReadPosting(const TChild& c)
{
    TFigures f;
    if (const auto m = Find(c.out, R"(the posting ([0-9.]+) s, plain statements ([0-9.]+) s)")) {
        f.seconds = m->captured(1).toDouble();
        f.plain = m->captured(2).toDouble();
    }
    if (const auto m = Find(c.out, R"(resident peak: the posting (\d+) KB)")) f.peakKb = m->captured(1).toLong();
    return f;
}
TFigures ReadSummary(const TChild& c)
{
    TFigures f;
    if (const auto m = Find(c.out, R"(RunSvodCards ([0-9.]+) ms, plain loop ([0-9.]+) ms)")) {
        f.seconds = m->captured(1).toDouble() / 1e3;
        f.plain = m->captured(2).toDouble() / 1e3;
    }
    return f;
}
TFigures ReadCloseCommands(const TChild& c)
{
    TFigures f;
    if (const auto m = Find(c.out, R"(close \+ open of the period: ([0-9.]+) s \(CPU [0-9.]+ s\) against ([0-9.]+) s)")) {
        f.seconds = m->captured(1).toDouble();
        f.plain = m->captured(2).toDouble();
    }
    return f;
}
TFigures ReadCloseQueries(const TChild& c)
{
    TFigures f;
    if (const auto m = Find(c.out, R"(close ([0-9.]+) s, open ([0-9.]+) s, plain statements writing the same rows ([0-9.]+) s)")) {
        f.seconds = m->captured(1).toDouble() + m->captured(2).toDouble();
        f.plain = m->captured(3).toDouble();
    }
    return f;
}

const TStep kSteps[] = {
    {"the amortisation run", "bench_oc_run", nullptr, 2, ReadRun, true},
    {"the posting of the period", "bench_amort_post", "AMORT_POST_BENCH_CARDS", 2, ReadPosting, true},
    {"the summary by departments", "bench_svod_build", "SVOD_BENCH_CARDS", 2, ReadSummary, true},
    {"the close and the reopening, card by card", "bench_oc_close", "OC_CLOSE_BENCH_CARDS", 2, ReadCloseCommands, true},
    {"the close and the reopening by the stored queries", "bench_oc_close_new", "OC_CLOSE_NEW_BENCH_CARDS", 3,
     ReadCloseQueries, true},
};

// The child's output, indented so that its own figure lines stay out of scripts/bench's table.
void Echo(const QString& out)
{
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) std::printf("    | %s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

// Where the steps with a Firebird fixture run.
enum class TEngine { Sqlite, Embedded, Server };

TFigures Measure(const TStep& step, int cards, TEngine engine)
{
    const QString exe = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(step.bench);
    const bool onServer = engine == TEngine::Server && step.firebird;
    const bool onFirebird = engine == TEngine::Embedded && step.firebird;
    const QString what = QStringLiteral("%1, %2 cards%3")
                             .arg(QLatin1String(step.name))
                             .arg(cards)
                             .arg(onFirebird ? QStringLiteral(", Firebird")
                                             : onServer ? QStringLiteral(", the Firebird server") : QString());
    if (!QFileInfo(exe).isExecutable()) {
        BenchFail(what + QStringLiteral(": ") + exe + QStringLiteral(" is not built"));
        return {};
    }
    QStringList args;
    if (!step.sizeEnv) args << QStringLiteral("--cards") << QString::number(cards);
    if (onFirebird) args << QStringLiteral("--firebird");
    if (onServer) args << QStringLiteral("--server");
    const TChild child = RunChild(exe, args, step.sizeEnv, cards);
    // The amortisation run on embedded Firebird is measured by CPU against its plain INSERTs, at
    // most 1.5 (its bench's own target); the other steps there by the clock, with their own
    // targets. On the server every step is shown only: its work is in the server's process.
    const bool byCpu = onFirebird && step.read == ReadRun;
    TFigures f = (byCpu ? ReadRunByCpu : step.read)(child);
    if (onServer || onFirebird) f.walKb = -1;  // a Firebird database keeps no -wal file
    const double target = byCpu ? 1.5 : onServer ? 0 : step.target;
    if (f.peakKb == 0) f.peakKb = child.peakKb;
    std::printf("%s: %.2f s, plain statements %.2f s, %.2f times (%s%s); memory peak %.1f MB; the whole "
                "step with its fixture %.1f s\n",
                qUtf8Printable(what), f.seconds, f.plain, f.plain > 0 ? f.seconds / f.plain : 0.0,
                target > 0 ? qUtf8Printable(QStringLiteral("at most %1").arg(target)) : "shown only",
                byCpu ? ", by CPU" : "", double(f.peakKb) / 1024.0, child.wall);
    Echo(child.out);
    if (child.exitCode != 0) {
        // Its own failures are on its standard error, which is ours; its missed targets are named.
        QStringList missed;
        auto it = QRegularExpression(QStringLiteral("(?m)^\\[target\\] (.*): NOT MET$")).globalMatch(child.out);
        while (it.hasNext()) missed << it.next().captured(1);
        BenchFail(QStringLiteral("%1: %2 ended with %3%4")
                      .arg(what, QLatin1String(step.bench))
                      .arg(child.exitCode)
                      .arg(missed.isEmpty() ? QString() : QStringLiteral(", over its targets: ") + missed.join(QStringLiteral("; "))));
    }
    if (f.seconds < 0 || f.plain <= 0) {
        BenchFail(what + QStringLiteral(": its bench did not tell its times"));
        return {};
    }
    const QString ratio = what + QStringLiteral(" / plain statements%1").arg(byCpu ? QStringLiteral(", by CPU") : QString());
    if (target > 0)
        BenchTarget(ratio, f.seconds / f.plain, target);
    else
        BenchFigure(ratio, f.seconds / f.plain);
    BenchFigure(what + QStringLiteral(": memory peak, MB"), double(f.peakKb) / 1024.0);
    // The run checkpoints as it goes: its -wal file stays within the same bound at every size.
    if (f.walKb >= 0) BenchTarget(what + QStringLiteral(": peak -wal, MB"), double(f.walKb) / 1024.0, 64);
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int cards = args.contains(QStringLiteral("--large")) ? 500000 : 100000;
    int larger = 0;
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--cards")) cards = args[i + 1].toInt();
        if (args[i] == QStringLiteral("--growth")) larger = args[i + 1].toInt();
    }
    const TEngine engine = args.contains(QStringLiteral("--server"))     ? TEngine::Server
                           : args.contains(QStringLiteral("--firebird")) ? TEngine::Embedded
                                                                         : TEngine::Sqlite;
    if (cards <= 0 || larger < 0) {
        std::fprintf(stderr, "usage: bench_month [--cards N | --large] [--growth M] [--firebird | --server]\n");
        return 2;
    }
    for (const TStep& step : kSteps) {
        const TFigures small = Measure(step, cards, engine);
        if (larger <= 0 || small.seconds <= 0) continue;
        const TFigures large = Measure(step, larger, engine);
        if (large.seconds < 0) continue;
        const double cardsRatio = double(larger) / double(cards);
        // The plain statements' own growth tells how much of it is the database's (its indexes deepen).
        std::printf("%s: %d cards take %.2f times %d (at most %.2f), the plain statements %.2f times; memory peak %.2f "
                    "times\n",
                    step.name, larger, large.seconds / small.seconds, cards, 1.1 * cardsRatio, large.plain / small.plain,
                    double(large.peakKb) / double(small.peakKb));
        BenchTarget(QStringLiteral("%1, %2 cards / %3").arg(QLatin1String(step.name)).arg(larger).arg(cards),
                    large.seconds / small.seconds, 1.1 * cardsRatio);
        BenchFigure(QStringLiteral("%1, plain statements, %2 cards / %3").arg(QLatin1String(step.name)).arg(larger).arg(cards),
                    large.plain / small.plain);
        BenchFigure(QStringLiteral("%1, memory peak at %2 cards / %3").arg(QLatin1String(step.name)).arg(larger).arg(cards),
                    double(large.peakKb) / double(small.peakKb));
    }
    return BenchExit();
}
