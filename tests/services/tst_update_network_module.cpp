// The network module as the program loads it: found beside the App library, and brought in,
// with Qt Network, by the first check; until then neither is in the process.
#include "services/update_network_module.h"
#include "services/update_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace keyquill;

namespace {

// Whether a file whose path holds `name` is mapped into this process.
bool mapped(const QString& name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (QString::fromLocal8Bit(line).contains(name))
            return true;
    return false;
}

template <class T> T await(QFuture<T> future) {
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000))
        qFatal("the operation did not finish");
    return future.result();
}

} // namespace

class TestUpdateNetworkModule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadedByTheFirstTransfer();
};

void TestUpdateNetworkModule::loadedByTheFirstTransfer() {
    const QString module =
        QStringLiteral(KEYQUILL_BINARY_DIR "/lib/keyquill/libkeyquill_network.so");
    QVERIFY2(QFile::exists(module), qPrintable(module));
    QCOMPARE(QFileInfo(UpdateNetworkModule::defaultPath()).canonicalFilePath(),
             QFileInfo(module).canonicalFilePath());
    // The App library does not bring Qt Network along, and a service made does not load it.
    const UpdateService service(QStringLiteral("https://127.0.0.1:1/"), UpdatePlatform::linuxDeb);
    QVERIFY(service.isConfigured());
    QVERIFY(!mapped(QStringLiteral("/libQt6Network.so")));
    QVERIFY(!mapped(QStringLiteral("/libkeyquill_network.so")));

    // Nobody listens on port 1: the module's own client says so.
    const auto checked = await(service.check());
    QVERIFY(!checked.ok());
    QCOMPARE(checked.error(), QStringLiteral("Connection refused"));
    QVERIFY(mapped(QStringLiteral("/libkeyquill_network.so")));
    QVERIFY(mapped(QStringLiteral("/libQt6Network.so")));

    QTemporaryDir downloads;
    const auto downloaded = await(service.download(UpdateRelease{"1.2.0", 3, QString(64, u'a'), {}},
                                                   downloads.path(), [](double) {}));
    QVERIFY(!downloaded.ok());
    QCOMPARE(downloaded.error(), QStringLiteral("Connection refused"));
    QCOMPARE(QDir(downloads.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{});
}

QTEST_GUILESS_MAIN(TestUpdateNetworkModule)
#include "tst_update_network_module.moc"
