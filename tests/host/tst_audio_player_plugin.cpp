#include "audio_player_plugin.h"
#include "base/clock.h"
#include "base/debug_log.h"
#include "services/sound_service.h"
#include "support/sound_server.h"

#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace keyquill;

namespace {

const QString assetsDir = QStringLiteral(KEYQUILL_SOURCE_DIR "/assets");

// What the sound thread reports: the developer log's lines and the server's answers to play
// requests, as "<player id>:played" or "<player id>:refused".
struct Observed {
    QMutex mutex;
    QStringList log;
    QStringList answers;

    QStringList logLines() {
        QMutexLocker lock(&mutex);
        return log;
    }
    QStringList playAnswers() {
        QMutexLocker lock(&mutex);
        return answers;
    }
};

// A sound service whose players share one output, with the log and the answers observed.
struct SoundFixture {
    explicit SoundFixture(const Clock& clock = Clock::system()) {
        setDebugLogSink([this](const QString& line) {
            QMutexLocker lock(&observed.mutex);
            observed.log << line;
        });
        output->setPlayAnswered([this](const QByteArray& name, bool played) {
            QMutexLocker lock(&observed.mutex);
            observed.answers << QString::fromUtf8(name).section(u'-', 3) +
                                    (played ? QStringLiteral(":played")
                                            : QStringLiteral(":refused"));
        });
        sounds = std::make_unique<SoundService>(pulsePlayers(output), assetsDir, clock);
    }
    ~SoundFixture() {
        sounds.reset();
        output.reset();
        setDebugLogSink({});
    }

    bool prepare() {
        QFuture<void> ready = sounds->init();
        if (!QTest::qWaitFor([&] { return ready.isFinished(); }, 20000))
            return false;
        return sounds->isPrepared();
    }

    Observed observed;
    std::shared_ptr<PulseSoundOutput> output = std::make_shared<PulseSoundOutput>();
    std::unique_ptr<SoundService> sounds;
};

QStringList ours(const QStringList& samples) {
    QStringList found;
    const QString prefix = QStringLiteral("keyquill-%1-").arg(QCoreApplication::applicationPid());
    for (const QString& name : samples)
        if (name.startsWith(prefix))
            found << name.section(u'-', 3);
    found.sort();
    return found;
}

} // namespace

// The audio plug-in against a real sound server: a private PulseAudio with a null sink.
class TestAudioPlayerPlugin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void uploadsBothClipsOnceAndPlaysThemByName();
    void holdsBackASoundWithin25MsOfTheLast();
    void damagedOrMissingClipIsNotLoaded();
    void stopEndsTheCopyStillSounding();
    void removesItsSamplesWhenClosed();
    void removesSamplesLeftByAnEndedCopy();
    void aHungServerNeverHoldsUpTheCaller();
    void staysSilentWithoutAServer();
    void staysSilentWhenTheServerGoesAway();

private:
    test::SoundServer server_;
};

void TestAudioPlayerPlugin::init() {
    if (!test::SoundServer::isInstalled())
        QSKIP("pulseaudio is not installed (scripts/bootstrap installs it)");
    if (!server_.isRunning())
        QVERIFY2(server_.start(), qPrintable(server_.log()));
}

void TestAudioPlayerPlugin::uploadsBothClipsOnceAndPlaysThemByName() {
    ManualClock clock;
    SoundFixture fixture(clock);
    QVERIFY(fixture.prepare());
    QCOMPARE(ours(server_.samples()), (QStringList{"kw-click", "kw-error"}));
    QCOMPARE(fixture.output->state(), PulseSoundOutput::State::ready);

    fixture.sounds->play(true);
    clock.advanceMs(100);
    fixture.sounds->play(false);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.observed.playAnswers(),
                              (QStringList{"kw-click:played", "kw-error:played"}), 20000);
    // Playing uploads nothing more.
    QCOMPARE(ours(server_.samples()), (QStringList{"kw-click", "kw-error"}));
    QCOMPARE(fixture.observed.logLines(), QStringList());
}

void TestAudioPlayerPlugin::holdsBackASoundWithin25MsOfTheLast() {
    ManualClock clock;
    SoundFixture fixture(clock);
    QVERIFY(fixture.prepare());
    fixture.sounds->play(true);
    clock.advanceMs(24);
    fixture.sounds->play(false); // held back: less than 25 ms after the click
    clock.advanceMs(1);
    fixture.sounds->play(true);
    // The server answers in order: a request for the held-back sound would come second.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.observed.playAnswers().size(), 2, 20000);
    QCOMPARE(fixture.observed.playAnswers(), (QStringList{"kw-click:played", "kw-click:played"}));
}

void TestAudioPlayerPlugin::damagedOrMissingClipIsNotLoaded() {
    QTemporaryDir dir;
    QFile damaged(dir.filePath(QStringLiteral("damaged.wav")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("RIFF\x10\0\0\0WAVEfmt ", 16);
    damaged.close();
    SoundFixture fixture;
    auto output = fixture.output;
    PulsePlayer good(output, QStringLiteral("good"));
    PulsePlayer broken(output, QStringLiteral("broken"));
    PulsePlayer missing(output, QStringLiteral("missing"));
    QFuture<bool> loadedGood = good.load(assetsDir + QStringLiteral("/sounds/error.wav"));
    QFuture<bool> loadedBroken = broken.load(damaged.fileName());
    QFuture<bool> loadedMissing = missing.load(dir.filePath(QStringLiteral("none.wav")));
    QTRY_VERIFY_WITH_TIMEOUT(
        loadedGood.isFinished() && loadedBroken.isFinished() && loadedMissing.isFinished(), 20000);
    QVERIFY(loadedGood.result());
    QVERIFY(!loadedBroken.result());
    QVERIFY(!loadedMissing.result());
    QCOMPARE(ours(server_.samples()), QStringList{"good"});
    // One line for each clip that could not be used, naming its file.
    const QStringList lines = fixture.observed.logLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.filter(QStringLiteral("damaged.wav")).size() == 1);
    QVERIFY(lines.filter(QStringLiteral("none.wav")).size() == 1);

    // A sample that never reached the cache plays nothing; the good one still plays.
    broken.resume();
    good.resume();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.observed.playAnswers(), QStringList{"good:played"}, 20000);
}

void TestAudioPlayerPlugin::stopEndsTheCopyStillSounding() {
    // Ten seconds of silence, 8 kHz mono: a copy that is certainly still sounding.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("long.wav")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray pcm(2 * 8000 * 10, '\0');
    QByteArray header("RIFF....WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0"
                      "data....",
                      44);
    qToLittleEndian<quint32>(quint32(36 + pcm.size()), header.data() + 4);
    qToLittleEndian<quint32>(quint32(pcm.size()), header.data() + 40);
    file.write(header + pcm);
    file.close();

    SoundFixture fixture;
    PulsePlayer player(fixture.output, QStringLiteral("long"));
    QFuture<bool> loaded = player.load(file.fileName());
    QTRY_VERIFY_WITH_TIMEOUT(loaded.isFinished(), 20000);
    QVERIFY(loaded.result());
    // The server names each copy it plays after its sample.
    const QString copyOfLong =
        QStringLiteral("media.name = \"%1\"").arg(QString::fromUtf8(player.sampleName()));
    auto copies = [&] {
        return server_.pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
            .count(copyOfLong);
    };
    player.resume();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.observed.playAnswers().size(), 1, 20000);
    QCOMPARE(copies(), 1);
    // The player restarts the clip: stop, then resume. One copy sounds, not two.
    QVERIFY(player.stop().isFinished());
    player.resume();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.observed.playAnswers().size(), 2, 20000);
    QCOMPARE(copies(), 1);
}

void TestAudioPlayerPlugin::removesItsSamplesWhenClosed() {
    {
        SoundFixture fixture;
        QVERIFY(fixture.prepare());
        QCOMPARE(ours(server_.samples()).size(), 2);
    }
    // The cache belongs to the server and would otherwise keep them after the program ends.
    QCOMPARE(ours(server_.samples()), QStringList());
}

void TestAudioPlayerPlugin::removesSamplesLeftByAnEndedCopy() {
    // A process that has ended: its pid is free.
    QProcess ran;
    ran.start(QStringLiteral("true"));
    QVERIFY(ran.waitForStarted());
    const qint64 endedPid = ran.processId();
    QVERIFY(ran.waitForFinished());
    const QString clip = assetsDir + QStringLiteral("/sounds/click.wav");
    const QString left = QStringLiteral("keyquill-%1-0-kw-click").arg(endedPid);
    const QString running = QStringLiteral("keyquill-1-0-kw-click"); // pid 1 always runs
    const QString other = QStringLiteral("another-program-sound");
    for (const QString& name : {left, running, other})
        QVERIFY(server_.pactlSucceeds({QStringLiteral("upload-sample"), clip, name}));
    QVERIFY(server_.samples().contains(left));

    SoundFixture fixture;
    QVERIFY(fixture.prepare());
    QTRY_VERIFY_WITH_TIMEOUT(!server_.samples().contains(left), 20000);
    const QStringList samples = server_.samples();
    QVERIFY(samples.contains(running));
    QVERIFY(samples.contains(other));
}

void TestAudioPlayerPlugin::aHungServerNeverHoldsUpTheCaller() {
    ManualClock clock;
    QFuture<bool> loaded;
    {
        SoundFixture fixture(clock);
        QVERIFY(fixture.prepare());
        server_.freeze();
        // Plays and a load only queue requests; nothing here waits for an answer.
        for (int i = 0; i < 200; ++i) {
            fixture.sounds->play(i % 2 == 0);
            clock.advanceMs(30);
        }
        loaded = PulsePlayer(fixture.output, QStringLiteral("late"))
                     .load(assetsDir + QStringLiteral("/sounds/click.wav"));
        QVERIFY(!loaded.isFinished());
        // Closing gives up waiting for the server to drop the samples.
    }
    // The load the server never answered is answered false.
    QVERIFY(loaded.isFinished());
    QVERIFY(!loaded.result());
    server_.stop();
}

void TestAudioPlayerPlugin::staysSilentWithoutAServer() {
    server_.stop(); // PULSE_SERVER is unset: no server of the user's own is to be used either
    QTemporaryDir dir;
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    {
        SoundFixture fixture;
        QVERIFY(!fixture.prepare());
        fixture.sounds->play(true); // never queued: nothing to wait for, nothing to crash
        QCOMPARE(fixture.output->state(), PulseSoundOutput::State::silent);
        // Both players share the connection, so its failure is one line.
        const QStringList lines = fixture.observed.logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("声音服务器")), qPrintable(lines[0]));
        // Later loads answer false at once.
        QFuture<bool> again = PulsePlayer(fixture.output, QStringLiteral("again"))
                                  .load(assetsDir + QStringLiteral("/sounds/click.wav"));
        QVERIFY(again.isFinished());
        QVERIFY(!again.result());
    }
    qunsetenv("PULSE_SERVER");
}

void TestAudioPlayerPlugin::staysSilentWhenTheServerGoesAway() {
    ManualClock clock;
    SoundFixture fixture(clock);
    QVERIFY(fixture.prepare());
    fixture.sounds->play(true);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.observed.playAnswers().size(), 1, 20000);

    server_.kill();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.output->state(), PulseSoundOutput::State::silent, 20000);
    // The output turns silent on its own thread just before it logs why: wait for the line too.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.observed.logLines().size(), 1, 5000);
    const QStringList lines = fixture.observed.logLines();
    QVERIFY2(lines[0].contains(QStringLiteral("断开")), qPrintable(lines[0]));
    clock.advanceMs(100);
    fixture.sounds->play(false); // dropped at once
    QCOMPARE(fixture.observed.playAnswers().size(), 1);
    // Closing does not wait for a server that is gone (the fixture ends here).
}

QTEST_MAIN(TestAudioPlayerPlugin)
#include "tst_audio_player_plugin.moc"
