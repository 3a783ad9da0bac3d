// Launch to the first drawn frame of the application shell, measured from the start of the
// process (dynamic loading included), for a returning user with no records and with 50,000.
// Also the proportional memory (PSS) and the CPU time used while idle on the home page.
//
//   bench_startup            runs every case several times in child processes and prints
//   bench_startup --child    one launch; prints "first-frame-ms pss-kb idle-cpu-ms rss-kb"
//                            (run it alone for a PSS that shares its libraries with nobody)
#include "main.h"
#include "screens/root_shell.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since this process started, from the kernel's record of its start time.
double msSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double uptimeMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return uptimeMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// A field of /proc/self/smaps_rollup in kB. The parent benchmark maps the same libraries, so
// the child's PSS counts half of their shared pages; RSS counts all of them.
long rollupKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

class FirstFrame final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen && qobject_cast<keyquill::RootShell*>(watched)) {
            seen = true;
            firstFrameMs = msSinceProcessStart();
            // Idle on the home page: wait, then measure memory and CPU over three seconds.
            QTimer::singleShot(3000, qApp, [this] {
                pss = rollupKb("Pss:");
                rss = rollupKb("Rss:");
                const double before = cpuMs();
                QTimer::singleShot(3000, qApp, [this, before] {
                    idleCpu = cpuMs() - before;
                    QCoreApplication::exit(0);
                });
            });
        }
        return false;
    }
    bool seen = false;
    double firstFrameMs = -1;
    long pss = -1;
    long rss = -1;
    double idleCpu = -1;
};

int child(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstFrame probe;
    app.installEventFilter(&probe);
    QMainWindow window;
    window.resize(1180, 780);
    window.setCentralWidget(keyquill::createRootView(&window));
    window.show();
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(1); });
    const int rc = QApplication::exec();
    std::printf("%.1f %ld %.1f %ld\n", probe.firstFrameMs, probe.pss, probe.idleCpu, probe.rss);
    return rc;
}

// A records file of `count` practice records in the program's format.
void writeRecords(const QString& folder, int count) {
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/records.json"));
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("[\n");
    for (int i = 0; i < count; ++i) {
        const qint64 id = 1'600'000'000'000'000 + qint64(i) * 86'400'000'000 / 8;
        f.write(QStringLiteral("  {\n    \"id\": \"%1\",\n    \"date\": \"2024-%2-%3T10:%4:00.000\",\n"
                               "    \"mode\": \"words\",\n    \"lessonID\": \"words-%5\",\n"
                               "    \"lessonTitle\": \"常用词\",\n    \"speed\": %6.0,\n    \"accuracy\": 97.5,\n"
                               "    \"duration\": 60.0,\n    \"characters\": 120,\n    \"errors\": 3,\n    \"score\": null\n  }%7\n")
                    .arg(id)
                    .arg(1 + i % 12, 2, 10, QChar(u'0'))
                    .arg(1 + i % 28, 2, 10, QChar(u'0'))
                    .arg(i % 60, 2, 10, QChar(u'0'))
                    .arg(i % 12)
                    .arg(80 + i % 100)
                    .arg(i + 1 < count ? QStringLiteral(",") : QString())
                    .toUtf8());
    }
    f.write("]\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = 5;
    for (const int records : {0, 50000}) {
        QTemporaryDir home;
        writeRecords(home.path() + QStringLiteral("/KeyQuill"), records);
        QList<double> frames, pss, cpu, rss;
        for (int i = 0; i < runs; ++i) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
            if (!env.contains(QStringLiteral("DISPLAY")))
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p.setProcessEnvironment(env);
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
            p.waitForFinished(60000);
            const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
            if (parts.size() == 4) {
                frames << parts[0].toDouble();
                pss << parts[1].toDouble() / 1024.0;
                cpu << parts[2].toDouble();
                rss << parts[3].toDouble() / 1024.0;
            }
        }
        auto median = [](QList<double> v) {
            std::sort(v.begin(), v.end());
            return v.isEmpty() ? -1.0 : v[v.size() / 2];
        };
        std::printf("records=%-6d first frame %.1f ms (median of %lld)  after 3 s: PSS %.1f MB (libraries shared "
                    "with this benchmark), RSS %.1f MB  idle CPU %.1f ms over 3 s\n",
                    records, median(frames), qsizetype(frames.size()), median(pss), median(rss), median(cpu));
    }
    return 0;
}
