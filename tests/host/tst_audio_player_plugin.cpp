#include "audio_player_plugin.h"

#include <QMediaDevices>
#include <QTest>

using namespace keyquill;

// The real QSoundEffect behind the audio plug-in. Without an audio device (as on a build
// machine) loading must answer false at once instead of pretending to be ready.
class TestAudioPlayerPlugin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsTheShippedClipsOrReportsNoDevice();
    void missingFileIsNotPlayable();
};

void TestAudioPlayerPlugin::loadsTheShippedClipsOrReportsNoDevice() {
    PluginRegistry registry;
    registerAudioPlayerPlugin(registry);
    QVERIFY(registry.audioPlayerFactory());
    auto player = registry.audioPlayerFactory()(QStringLiteral("kw-click"));
    QVERIFY(player);
    player->setVolume(0.5);
    QFuture<bool> loaded =
        player->load(QStringLiteral(KEYQUILL_SOURCE_DIR "/assets/sounds/click.wav"));
    QVERIFY(QTest::qWaitFor([&] { return loaded.isFinished(); }, 10000));
    const bool haveDevice = !QMediaDevices::audioOutputs().isEmpty();
    QCOMPARE(loaded.result(), haveDevice);
    QVERIFY(player->stop().isFinished());
    player->resume(); // harmless either way
    QCOMPARE(static_cast<SoundEffectPlayer*>(player.get())->effect().volume(), 0.5f);
}

void TestAudioPlayerPlugin::missingFileIsNotPlayable() {
    SoundEffectPlayer player(QStringLiteral("kw-error"));
    QFuture<bool> loaded = player.load(QStringLiteral("/nonexistent/error.wav"));
    QVERIFY(loaded.isFinished());
    QCOMPARE(loaded.result(), false);
}

QTEST_MAIN(TestAudioPlayerPlugin)
#include "tst_audio_player_plugin.moc"
