// The catalog's first load in a fresh process, as at start-up, both ways in the same run: from
// the JSON files (the source tree's assets, which hold no pack) and from the pack made at
// build time (the build tree's assets, which the program reads). For each: wall time, CPU
// time, the page faults it causes and the heap it leaves in use (blocks the allocator maps on
// their own included); then the CPU time of the first lesson's units when they are first asked
// for, and the heap in use once every lesson's and poem's units have been asked for. Each
// figure comes from its own child process; the children of the two ways take turns.
//
//   bench_catalog_cold                  runs several children of each way, prints the medians
//                                       and the ratio of the two loads
//   bench_catalog_cold --child json|pack
//                                       one load; prints "wall-ms cpu-ms minor-faults heap-kb
//                                       first-units-ms all-heap-kb"
#include "data/catalog.h"
#include "data/catalog_pack.h"
#include "data/catalog_text.h"
#include "support/bench_clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>

namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

size_t heapInUse() {
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

QString assetRoot(bool pack) {
    return pack ? keyquill::Catalog::defaultAssetRoot() : QStringLiteral(KEYQUILL_SOURCE_DIR);
}

// Whether a load from `root` takes the way asked for; checked apart from the load measured.
bool takesTheWay(const QString& root, bool pack) {
    const QString data = QDir(root).filePath(QStringLiteral("assets/data/"));
    if (!pack)
        return !QFile::exists(data + QStringLiteral("catalog.pack"));
    const auto text = keyquill::CatalogText::map(data + QStringLiteral("catalog.json"));
    return text && keyquill::CatalogPack::readBeside(root, text, nullptr);
}

int child(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool pack = argc > 2 && qstrcmp(argv[2], "pack") == 0;
    const QString root = assetRoot(pack);
    const size_t heapBefore = heapInUse();
    const long faultsBefore = minorFaults();
    const double cpuBefore = keyquill::bench::cpuMs();
    QElapsedTimer wall;
    wall.start();
    const auto catalog = keyquill::Catalog::loadFrom(root);
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpu = keyquill::bench::cpuMs() - cpuBefore;
    const long faults = minorFaults() - faultsBefore;
    const size_t heap = heapInUse() - heapBefore;
    if (!catalog.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(catalog.error()));
        return 1;
    }
    const double firstBefore = keyquill::bench::cpuMs();
    const size_t firstUnits = (*catalog)->lessons().front().units().size();
    const double firstMs = keyquill::bench::cpuMs() - firstBefore;
    size_t allUnits = firstUnits;
    for (const auto& lesson : (*catalog)->lessons())
        allUnits += lesson.units().size();
    for (const auto& poem : (*catalog)->poems())
        allUnits += poem.units().size();
    const size_t allHeap = heapInUse() - heapBefore;
    if (allUnits == 0)
        return 1;
    if (!takesTheWay(root, pack)) {
        std::fprintf(stderr, "%s does not load from %s\n", qPrintable(root),
                     pack ? "a pack made from its files (build the target keyquill_catalog)"
                          : "its JSON files alone");
        return 1;
    }
    std::printf("%.2f %.2f %ld %zu %.2f %zu\n", wallMs, cpu, faults, heap / 1024, firstMs,
                allHeap / 1024);
    return 0;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values[values.size() / 2];
}

struct Figures {
    QList<double> wall, cpu, faults, heap, first, allHeap;

    void run(const char* way) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::fromLatin1(way)});
        p.waitForFinished(60000);
        const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 6) {
            std::fprintf(stderr, "%s", p.readAllStandardError().constData());
            return;
        }
        wall << parts[0].toDouble();
        cpu << parts[1].toDouble();
        faults << parts[2].toDouble();
        heap << parts[3].toDouble();
        first << parts[4].toDouble();
        allHeap << parts[5].toDouble();
    }

    void print(const char* way) const {
        std::printf("catalog first load from %s (median of %lld): wall %.2f ms, CPU %.2f ms, %.0f "
                    "page faults, heap in use %.0f kB\n",
                    way, qlonglong(wall.size()), median(wall), median(cpu), median(faults),
                    median(heap));
        std::printf("  first lesson's units: CPU %.2f ms; heap in use once every unit is built: "
                    "%.0f kB\n",
                    median(first), median(allHeap));
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    Figures json, pack;
    for (int i = 0; i < 7; ++i) {
        json.run("json");
        pack.run("pack");
    }
    json.print("the JSON files");
    pack.print("the pack");
    if (json.cpu.isEmpty() || pack.cpu.isEmpty())
        return 1;
    std::printf("pack / JSON: wall %.3f, CPU %.3f (the JSON load takes %.1f times the CPU)\n",
                median(pack.wall) / median(json.wall), median(pack.cpu) / median(json.cpu),
                median(json.cpu) / median(pack.cpu));
    return 0;
}
