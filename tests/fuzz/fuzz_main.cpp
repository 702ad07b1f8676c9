// The fuzz targets where libFuzzer is not used (the ordinary build): `fuzz_targets NAME
// FILE...` runs every file named, or every file of a folder named, once through the target
// NAME; with no file, standard input.

#include "platform/os/system_info.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The list in fuzz_targets.inc is expanded twice, with another FUZZ_TARGET each time: here an
// entry x becomes the prototype of Fuzz_x, below it becomes a row of kTargets, so the names and
// the functions cannot drift apart.
#define FUZZ_TARGET(name) extern "C" int Fuzz_##name(const uint8_t* data, size_t size);
#include "fuzz_targets.inc"
#undef FUZZ_TARGET

namespace {

using TTarget = int (*)(const uint8_t*, size_t);

struct TNamed {
    const char* name;
    TTarget run;
};

#define FUZZ_TARGET(name) {#name, Fuzz_##name},
const TNamed kTargets[] = {
#include "fuzz_targets.inc"
};
#undef FUZZ_TARGET

// The target's result is dropped: a disagreement it finds ends the process in FuzzFault.
void RunOne(TTarget target, const QByteArray& bytes)
{
    target(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

bool RunFile(TTarget target, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    RunOne(target, f.readAll());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    ReadTimeZoneOnce();
    TTarget target = nullptr;
    // With no argument nothing matches, so a missing name and an unknown one both end in the usage
    // text and exit code 2.
    for (const TNamed& t : kTargets)
        if (argc > 1 && std::strcmp(argv[1], t.name) == 0) target = t.run;
    if (!target) {
        std::fprintf(stderr, "usage: %s NAME [FILE|FOLDER]...\nNAME:", argv[0]);
        for (const TNamed& t : kTargets) std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    if (argc < 3) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) return 1;
        RunOne(target, in.readAll());
        return 0;
    }
    // RunFile stands before `&& ok` below, so a file that cannot be read does not stop the ones
    // after it; it only turns the exit code to 1.
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            // Files directly in the folder, in name order; subfolders are not entered.
            for (const QFileInfo& f : QDir(path).entryInfoList(QDir::Files, QDir::Name))
                ok = RunFile(target, f.filePath()) && ok;
        } else {
            ok = RunFile(target, path) && ok;
        }
    }
    return ok ? 0 : 1;
}
