// Keeps saving into the data folder whose application-data root is its first argument until it
// is killed. Prints "ready" once its store has loaded.
//
// Plain (tst_store_crash): saves records, articles, a writing entry and the settings every
// millisecond, clearing the records now and then so that the files stay small.
//
// "--acknowledge" (scripts/kill-soak): the program's own save path over a large folder. The
// store holds the folder's lock, as the program's does, so it removes unfinished saves at
// load. After "ready" it waits for a line on its input (the soak looks at the folder in
// between), then adds one record at a time, never clearing, and prints "ack <id>" once the
// save of that record has reached the disk; an article, the writing entry and the settings are
// saved alongside.
#include "store/app_store.h"
#include "support/store_fixture.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

using namespace keyquill;

namespace {

PracticeRecord nextRecord(qint64 n) {
    const DateTime now = DateTime::fromMicros(Clock::system().nowMicros());
    PracticeRecord r;
    r.id = idFromMicros(now.microsSinceEpoch());
    r.date = now;
    r.lessonTitle = QStringLiteral("第 %1 次").arg(n);
    r.speed = static_cast<double>(n % 300);
    return r;
}

// The saves of the other three files that go with a record.
void saveAlongside(AppStore& store, qint64 n) {
    const DateTime now = DateTime::fromMicros(Clock::system().nowMicros());
    store.saveArticle({QStringLiteral("a%1").arg(n % 7), QStringLiteral("文章"),
                       QString(200, QChar(u'字')), now, now});
    if (const WritingEntry* active = store.activeWritingEntry())
        store.saveWritingEntry(active->copyWith(QString::number(n), QString(), now));
    else
        store.createWritingEntry();
    store.setSoundEnabled(n % 2 == 0);
}

// Adds a record, saves the rest alongside, and once the record is on disk says so and goes on.
void acknowledgedRound(AppStore& store, qint64 n) {
    const PracticeRecord r = nextRecord(n);
    QFuture<Result<void>> saved = store.addRecord(r);
    saveAlongside(store, n);
    saved.then(&store, [&store, n, id = r.id](const Result<void>& result) {
        if (!result.ok()) {
            std::fprintf(stderr, "save of %s failed: %s\n", qPrintable(id),
                         qPrintable(result.error()));
            QCoreApplication::exit(4);
            return;
        }
        std::printf("ack %s\n", qPrintable(id));
        std::fflush(stdout);
        acknowledgedRound(store, n + 1);
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const bool acknowledge = argc > 2 && qstrcmp(argv[2], "--acknowledge") == 0;
    AppStoreOptions options;
    options.applicationDataRoot = QString::fromLocal8Bit(argv[1]);
    options.userDataHost = std::make_shared<test::FakeHost>();
    options.holdsFolderLock = acknowledge;
    AppStore store(test::storeCatalog(), options);
    if (!test::waitFor(store.load(), 60000))
        return 3;
    std::puts("ready");
    std::fflush(stdout);

    if (acknowledge) {
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 0;
        acknowledgedRound(store, 1);
        return app.exec();
    }

    qint64 n = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &store, [&] {
        ++n;
        if (store.records().size() >= 400)
            store.clearRecords();
        store.addRecord(nextRecord(n));
        saveAlongside(store, n);
    });
    timer.start(1);
    return app.exec();
}
