// Runs every seed and every regression input of the fuzz targets through the targets' entry
// functions, compiled here under their own names; a target that breaks one of its rules aborts.
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstddef>
#include <cstdint>

using FuzzEntry = int (*)(const uint8_t*, size_t);

#define KEYQUILL_FUZZ_TARGET(name) extern "C" int keyquill_fuzz_##name(const uint8_t*, size_t);
#include "fuzz_target_list.inc"
#undef KEYQUILL_FUZZ_TARGET

namespace {
struct Target {
    const char* name;
    FuzzEntry entry;
};

const Target targets[] = {
#define KEYQUILL_FUZZ_TARGET(name) {#name, keyquill_fuzz_##name},
#include "fuzz_target_list.inc"
#undef KEYQUILL_FUZZ_TARGET
};
} // namespace

Q_DECLARE_METATYPE(FuzzEntry)

class TestFuzzReplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replay_data();
    void replay();
};

void TestFuzzReplay::replay_data() {
    QTest::addColumn<FuzzEntry>("entry");
    QTest::addColumn<QString>("file");
    const QDir root(QStringLiteral(KEYQUILL_SOURCE_DIR "/fuzz"));
    for (const Target& target : targets) {
        int inputs = 0;
        for (const char* corpus : {"seeds", "regressions"}) {
            const QDir dir(
                root.filePath(QLatin1String(corpus) + u'/' + QLatin1String(target.name)));
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                const QString tag =
                    QStringLiteral("%1/%2/%3")
                        .arg(QLatin1String(target.name), QLatin1String(corpus), name);
                QTest::newRow(qPrintable(tag)) << target.entry << dir.filePath(name);
                ++inputs;
            }
        }
        // Every target has seeds: a target without any would be replayed by nothing.
        QVERIFY2(inputs > 0, target.name);
    }
}

void TestFuzzReplay::replay() {
    QFETCH(FuzzEntry, entry);
    QFETCH(QString, file);
    QFile input(file);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QByteArray bytes = input.readAll();
    // A copy of its own, so that reading past the end is a fault here as in the fuzzer.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    QCOMPARE(entry(copy.data(), copy.size()), 0);
}

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "replay_main.moc"
