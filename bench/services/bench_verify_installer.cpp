// Verifying a downloaded installer: size check and SHA-256 over the whole file, streamed in
// fixed-size chunks. Reports the throughput and the peak resident memory, which must not grow
// with the file (20 MB and 200 MB end at the same peak).
#include "services/update_service.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace keyquill;

namespace {

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// Writes `megabytes` of varied bytes in 1 MiB pieces and returns the release describing them.
UpdateRelease writeInstaller(const QString& path, int megabytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the test installer");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (int m = 0; m < megabytes; ++m) {
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char((i * 31 + m * 7) & 0xff);
        file.write(chunk);
        hash.addData(chunk);
    }
    return UpdateRelease{
        "1.2.0", qint64(megabytes) << 20, QString::fromLatin1(hash.result().toHex()), {}};
}

void BM_VerifyInstaller(benchmark::State& state) {
    const int megabytes = int(state.range(0));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("keyquill.deb");
    const UpdateRelease release = writeInstaller(path, megabytes);
    const double before = peakRssMiB();
    for (auto _ : state) {
        if (!UpdateService::verifyInstallerFile(path, release))
            state.SkipWithError("verification failed");
    }
    state.SetBytesProcessed(state.iterations() * release.size);
    state.counters["peak_rss_MiB"] = peakRssMiB();
    state.counters["rss_growth_MiB"] = peakRssMiB() - before;
}

} // namespace

BENCHMARK(BM_VerifyInstaller)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
