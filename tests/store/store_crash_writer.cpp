// Keeps saving into the data folder given as its argument until it is killed; used by
// tst_store_crash. Prints "ready" once its store has loaded.
#include "store/app_store.h"
#include "support/store_fixture.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

using namespace keyquill;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    AppStoreOptions options;
    options.applicationDataRoot = QString::fromLocal8Bit(argv[1]);
    options.userDataHost = std::make_shared<test::FakeHost>();
    AppStore store(test::storeCatalog(), options);
    if (!test::waitFor(store.load()))
        return 3;
    std::puts("ready");
    std::fflush(stdout);

    qint64 n = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &store, [&] {
        ++n;
        const DateTime now = DateTime::fromMicros(Clock::system().nowMicros());
        PracticeRecord r;
        r.id = idFromMicros(now.microsSinceEpoch());
        r.date = now;
        r.lessonTitle = QStringLiteral("第 %1 次").arg(n);
        r.speed = static_cast<double>(n % 300);
        if (store.records().size() >= 400)
            store.clearRecords();
        store.addRecord(r);
        store.saveArticle({QStringLiteral("a%1").arg(n % 7), QStringLiteral("文章"),
                           QString(200, QChar(u'字')), now, now});
        if (const WritingEntry* active = store.activeWritingEntry())
            store.saveWritingEntry(active->copyWith(QString::number(n), QString(), now));
        else
            store.createWritingEntry();
        store.setSoundEnabled(n % 2 == 0);
    });
    timer.start(1);
    return app.exec();
}
