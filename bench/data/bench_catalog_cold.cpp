// The catalog's first load in a fresh process, as at start-up: wall time, CPU time, the page
// faults it causes and the heap it leaves in use (blocks the allocator maps on their own
// included); then the CPU time of the first lesson's units when they are first asked for, and
// the heap in use once every lesson's and poem's units have been asked for. Each figure comes
// from its own child process.
//
//   bench_catalog_cold           runs several children and prints the medians
//   bench_catalog_cold --child   one load; prints
//                                "wall-ms cpu-ms minor-faults heap-kb first-units-ms all-heap-kb"
#include "data/catalog.h"
#include "support/bench_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

int child(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString root = QStringLiteral(KEYQUILL_SOURCE_DIR);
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
    std::printf("%.2f %.2f %ld %zu %.2f %zu\n", wallMs, cpu, faults, heap / 1024, firstMs,
                allHeap / 1024);
    return 0;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    QList<double> wall, cpu, faults, heap, first, allHeap;
    for (int i = 0; i < 7; ++i) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        p.waitForFinished(60000);
        const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 6)
            continue;
        wall << parts[0].toDouble();
        cpu << parts[1].toDouble();
        faults << parts[2].toDouble();
        heap << parts[3].toDouble();
        first << parts[4].toDouble();
        allHeap << parts[5].toDouble();
    }
    std::printf("catalog first load (median of %lld): wall %.1f ms, CPU %.1f ms, %.0f page faults, "
                "heap in use %.0f kB\n",
                qlonglong(wall.size()), median(wall), median(cpu), median(faults), median(heap));
    std::printf(
        "first lesson's units: CPU %.2f ms; heap in use once every unit is built: %.0f kB\n",
        median(first), median(allHeap));
    return 0;
}
