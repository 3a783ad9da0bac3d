// The theme asks the desktop for its colour scheme over the session bus without waiting for the
// bus: a bus that takes the connection and never answers must not hold up the theme's
// construction, which happens on the UI thread during start-up.
#include "theme/app_theme.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace keyquill;

class TestDesktopWatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void constructionDoesNotWaitForTheBus() {
        // The bus is process-wide and made on first use: nothing before this test asks for it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("bus")).toLocal8Bit();
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(server >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(server, 4), 0); // connections complete, and are never answered
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path);

        // Should the construction wait for the bus after all, the bus goes away after a few
        // seconds, which ends the wait, so the test fails instead of hanging.
        std::promise<void> constructed;
        std::thread closer([built = constructed.get_future(), server] {
            built.wait_for(std::chrono::seconds(3));
            ::shutdown(server, SHUT_RDWR);
            ::close(server); // the worker's connection fails now and ends
        });
        const auto join = qScopeGuard([&closer] { closer.join(); });
        QElapsedTimer clock;
        clock.start();
        {
            AppTheme theme;
            constructed.set_value();
            QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        }
    }
};

QTEST_MAIN(TestDesktopWatch)
#include "tst_desktop_watch.moc"
