/*
 * Tests SoundService with fake players and a hand-moved clock, so no audio device is needed and
 * the gaps between sounds are exact. fakeFactory() gives the service FakePlayer objects that write
 * their calls to a PlayerLog, and the tests compare that log; a resume entry counts as one sound
 * played. The players and the factory refer to the log, so a test declares it before the service
 * and thereby destroys it afterwards.
 */
#include "services/sound_service.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace keyquill;

namespace {

// Records what the service asks of its players, in order, as "id:action".
struct PlayerLog {
    QStringList events;
    // Read when load() is called, so a test must set it before init().
    bool loadsSucceed = true;
    bool stopsAreSlow = false; // stop() answers only when the test finishes it
    // Holds one promise per slow stop, oldest first. They are kept here because a QPromise
    // destroyed before it finishes cancels its future.
    std::vector<std::shared_ptr<QPromise<void>>> pendingStops;
};

class FakePlayer final : public AudioPlayer {
public:
    FakePlayer(QString id, PlayerLog& log)
        : id_(std::move(id))
        , log_(log) {}
    void setVolume(double v) override { log_.events << id_ + QStringLiteral(":volume %1").arg(v); }
    QFuture<bool> load(const QString& path) override {
        log_.events << id_ + QStringLiteral(":load ") + path;
        return QtFuture::makeReadyFuture(log_.loadsSucceed);
    }
    QFuture<void> stop() override {
        log_.events << id_ + QStringLiteral(":stop");
        if (!log_.stopsAreSlow)
            return QtFuture::makeReadyFuture();
        auto promise = std::make_shared<QPromise<void>>();
        // The future handed out stays unfinished until a test calls finish() on the stored
        // promise.
        promise->start();
        log_.pendingStops.push_back(promise);
        return promise->future();
    }
    void resume() override { log_.events << id_ + QStringLiteral(":resume"); }

private:
    QString id_;
    PlayerLog& log_;
};

// Captures the log by reference and makes a new player at each call, all writing to the same log.
AudioPlayerFactory fakeFactory(PlayerLog& log) {
    return [&log](const QString& id) { return std::make_unique<FakePlayer>(id, log); };
}

void waitFor(QFuture<void> future) {
    // Polls while keeping the event loop running, so futures completed through queued events can
    // finish.
    QTRY_VERIFY(future.isFinished());
}

// Reduces the log to the ids that were started, in order: "kw-click:resume" becomes "kw-click",
// while volume, load and stop entries are dropped.
QStringList plays(const PlayerLog& log) {
    QStringList out;
    for (const QString& e : log.events)
        if (e.endsWith(QLatin1String(":resume")))
            out << e.section(u':', 0, 0);
    return out;
}

} // namespace

class TestSoundService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initPreparesBothPlayersOnce();
    void failedLoadOrMissingPluginStaysSilent();
    void soundsAreHeldBackWithin25Ms_data();
    void soundsAreHeldBackWithin25Ms();
    void restartsOnlyAfterTheStopCompleted();
    void disablingSilencesTheNextKey();
};

void TestSoundService::initPreparesBothPlayersOnce() {
    PlayerLog log;
    ManualClock clock;
    SoundService sounds(fakeFactory(log), QStringLiteral("/a/assets"), clock);
    QVERIFY(!sounds.isPrepared());
    waitFor(sounds.init());
    QVERIFY(sounds.isPrepared());
    // The exact order is part of the check: both volumes are set before either file is loaded.
    QCOMPARE(log.events, (QStringList{
                             "kw-click:volume 0.5",
                             "kw-error:volume 0.7",
                             "kw-click:load /a/assets/sounds/click.wav",
                             "kw-error:load /a/assets/sounds/error.wav",
                         }));
    waitFor(sounds.init());
    QCOMPARE(log.events.size(), 4); // loaded once, replayed afterwards
}

// Covers two ways to end up without sound: players whose load() reports false, and a factory that
// is empty. In both, init() must still finish and play() must be harmless.
void TestSoundService::failedLoadOrMissingPluginStaysSilent() {
    PlayerLog log;
    log.loadsSucceed = false;
    ManualClock clock;
    SoundService failing(fakeFactory(log), QStringLiteral("/nowhere"), clock);
    waitFor(failing.init());
    QVERIFY(!failing.isPrepared());
    failing.play(true);
    QVERIFY(plays(log).isEmpty());

    SoundService withoutPlugin(AudioPlayerFactory{}, QStringLiteral("/nowhere"), clock);
    waitFor(withoutPlugin.init());
    QVERIFY(!withoutPlugin.isPrepared());
    withoutPlugin.play(false); // no player to reach: must simply do nothing
}

void TestSoundService::soundsAreHeldBackWithin25Ms_data() {
    QTest::addColumn<bool>("firstCorrect");
    QTest::addColumn<bool>("secondCorrect");
    QTest::addColumn<int>("gapMicros");
    // In microseconds, so a row can sit just under the limit: 24'900 is held back, 25'000 is not.
    QTest::addColumn<qint64>("wallJumpMs"); // the user setting the clock between the two
    QTest::addColumn<QStringList>("expected");
    const QString click = QStringLiteral("kw-click"), error = QStringLiteral("kw-error");
    QTest::newRow("two clicks 10 ms apart")
        << true << true << 10'000 << qint64(0) << QStringList{click};
    QTest::newRow("24.9 ms is still held back")
        << true << true << 24'900 << qint64(0) << QStringList{click};
    QTest::newRow("25 ms apart") << true << true << 25'000 << qint64(0)
                                 << QStringList{click, click};
    QTest::newRow("two clicks 30 ms apart")
        << true << true << 30'000 << qint64(0) << QStringList{click, click};
    // The limit is shared by both sounds: an error 20 ms after a click is dropped even though
    // another player would play it.
    QTest::newRow("click then buzz within 24 ms")
        << true << false << 20'000 << qint64(0) << QStringList{click};
    QTest::newRow("buzz then click 30 ms apart")
        << false << true << 30'000 << qint64(0) << QStringList{error, click};
    // 30 ms really pass while the wall clock goes back 3,600,000 ms. The second click must still
    // sound, so the gap can't be taken from wall time.
    QTest::newRow("clock set back an hour")
        << true << true << 30'000 << qint64(-3'600'000) << QStringList{click, click};
}

void TestSoundService::soundsAreHeldBackWithin25Ms() {
    QFETCH(bool, firstCorrect);
    QFETCH(bool, secondCorrect);
    QFETCH(int, gapMicros);
    QFETCH(qint64, wallJumpMs);
    PlayerLog log;
    ManualClock clock;
    SoundService sounds(fakeFactory(log), QStringLiteral("/a"), clock);
    waitFor(sounds.init());
    sounds.play(firstCorrect);
    clock.advanceMicros(gapMicros);
    clock.jumpWallMs(wallJumpMs);
    sounds.play(secondCorrect);
    // QTEST fetches the "expected" column itself and compares it with the played ids.
    QTEST(plays(log), "expected");
}

void TestSoundService::restartsOnlyAfterTheStopCompleted() {
    PlayerLog log;
    log.stopsAreSlow = true;
    ManualClock clock;
    SoundService sounds(fakeFactory(log), QStringLiteral("/a"), clock);
    waitFor(sounds.init());
    // Drops the volume and load entries from init(), so the comparisons below see only what play()
    // causes.
    log.events.clear();
    sounds.play(false);
    QCOMPARE(log.events, QStringList{"kw-error:stop"});
    // Gives a wrongly queued resume the chance to run before the log is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(log.events.size(), 1); // still stopping: no resume yet
    log.pendingStops.front()->finish();
    // Retries because the resume may follow the finished stop only after a turn of the event loop.
    QTRY_COMPARE(log.events, (QStringList{"kw-error:stop", "kw-error:resume"}));
}

void TestSoundService::disablingSilencesTheNextKey() {
    PlayerLog log;
    ManualClock clock;
    SoundService sounds(fakeFactory(log), QStringLiteral("/a"), clock);
    waitFor(sounds.init());
    sounds.setEnabled(false);
    sounds.play(true);
    QVERIFY(plays(log).isEmpty());
    // Moves well past the 25 ms limit, so the second play() can't be held back whether or not the
    // muted one counted.
    clock.advanceMs(100);
    sounds.setEnabled(true);
    sounds.play(true);
    QCOMPARE(plays(log), QStringList{"kw-click"});
}

// No window is needed, but the waiting above needs the event loop of a QCoreApplication.
QTEST_GUILESS_MAIN(TestSoundService)
#include "tst_sound_service.moc"
