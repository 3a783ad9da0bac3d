/*
 * Checks the WAV parser against files built in memory and the file reader against files on disk.
 * Each table row starts from a valid 16-bit stereo file and alters it through a small function
 * before the bytes are put together, so a row fails or passes for the one thing it changes.
 * Accepted rows compare format, channels, rate and sound bytes; refused rows need an error with a
 * text. The last two tests cover the clips in the source tree, an oversized file and a missing
 * one.
 */
#include "wav_clip.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace keyquill;

namespace {

// Writes the low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// The low half comes first in le32(), so its first two bytes are the value: 0xfffe becomes fe ff.
QByteArray le16(quint16 v) {
    return le32(v).left(2);
}

// The parts of a WAV file, each open to damage by a test case; bytes() puts them together
// with lengths that match unless a case sets them.
struct Wav {
    QByteArray riff = "RIFF";
    QByteArray wave = "WAVE";
    // 1 marks plain PCM, the only tag the accepted rows use.
    quint16 tag = 1;
    quint16 channels = 2;
    quint32 rate = 44100;
    quint16 bits = 16;
    // Wider than the 32-bit field it fills, so that -1 can mean "not set" while 0 and 0xffffffff
    // remain values a case can choose.
    qint64 byteRate = -1;   // -1: what the format implies
    qint64 blockAlign = -1; // -1: what the format implies
    QByteArray fmtExtra;
    QByteArray before;  // chunks before "fmt "
    QByteArray between; // chunks between "fmt " and "data"
    // 400 bytes are 100 frames of the default 4 bytes (two channels of 16 bits).
    QByteArray data = QByteArray(400, '\x11');
    qint64 dataLength = -1; // -1: the length of `data`
    qint64 riffLength = -1; // -1: the length of the rest of the file
    bool withFormat = true;

    QByteArray bytes() const {
        // By default 2 * 16 / 8 = 4 bytes to a frame; 24-bit stereo gives 6.
        const quint16 align = blockAlign < 0 ? quint16(channels * bits / 8) : quint16(blockAlign);
        // Uses the alignment chosen above, even a wrong one: 44100 * 4 = 176400 by default, 132300
        // when a case sets the alignment to 3. The two fields then still agree with each other,
        // and only the alignment contradicts the format.
        const quint32 rateBytes = byteRate < 0 ? rate * align : quint32(byteRate);
        QByteArray fmt = le16(tag) + le16(channels) + le32(rate) + le32(rateBytes) + le16(align) +
                         le16(bits) + fmtExtra;
        // The RIFF length counts everything after itself, so "RIFF" and the length field stay
        // outside the body. The default file has 444 bytes and states 436.
        QByteArray body = wave + before;
        if (withFormat)
            body += "fmt " + le32(quint32(fmt.size())) + fmt;
        body += between;
        body += "data" + le32(dataLength < 0 ? quint32(data.size()) : quint32(dataLength)) + data;
        return riff + le32(riffLength < 0 ? quint32(body.size()) : quint32(riffLength)) + body;
    }
};

// An odd body gets a padding byte that the stated length leaves out: "abc" states 3 but takes 4
// bytes after the header.
QByteArray chunk(const QByteArray& id, const QByteArray& body) {
    QByteArray c = id + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

} // namespace

// Lets a QVariant hold the function, which the test tables need for their column. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(std::function<void(Wav&)>)

class TestWavClip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsPcm_data();
    void readsPcm();
    void refusesWhatIsNotPlainPcm_data();
    void refusesWhatIsNotPlainPcm();
    void readsTheShippedClips();
    void refusesAFileTooLargeWithoutReadingIt();
};

using Change = std::function<void(Wav&)>;

void TestWavClip::readsPcm_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("pcmBytes");

    const int s16 = int(WavClip::Format::signed16);
    QTest::newRow("16-bit stereo") << Change([](Wav&) {}) << s16 << 2 << 44100 << 400;
    QTest::newRow("8-bit mono") << Change([](Wav& w) {
        w.bits = 8;
        w.channels = 1;
        w.rate = 8000;
    }) << int(WavClip::Format::unsigned8)
                                << 1 << 8000 << 400;
    // 400 bytes hold 66 whole frames of 6 bytes, hence 396; the 4 bytes left over are dropped.
    QTest::newRow("24-bit") << Change([](Wav& w) { w.bits = 24; }) << int(WavClip::Format::signed24)
                            << 2 << 44100 << 396;
    QTest::newRow("32-bit, 192 kHz") << Change([](Wav& w) {
        w.bits = 32;
        w.rate = 192000;
    }) << int(WavClip::Format::signed32)
                                     << 2 << 192000 << 400;
    // Other chunks (odd-sized ones padded) are skipped wherever they are.
    QTest::newRow("list and odd chunks around the format") << Change([](Wav& w) {
        // Both bodies are odd (3 and 9 bytes). A reader that forgets the padding looks for the
        // next chunk one byte too early and misses the format or the sound.
        w.before = chunk("JUNK", "abc");
        w.between = chunk("LIST", QByteArray(9, 'x'));
    }) << s16 << 2 << 44100 << 400;
    // Two more bytes make the format chunk 18 long, so the reader must step by the stated length
    // and not by a fixed 16.
    QTest::newRow("longer format chunk")
        << Change([](Wav& w) { w.fmtExtra = le16(0); }) << s16 << 2 << 44100 << 400;
    // Streaming writers leave the RIFF length wrong; the file's end is what counts.
    QTest::newRow("RIFF length zero")
        << Change([](Wav& w) { w.riffLength = 0; }) << s16 << 2 << 44100 << 400;
    QTest::newRow("RIFF length too large")
        << Change([](Wav& w) { w.riffLength = 0xffffffff; }) << s16 << 2 << 44100 << 400;
    // A trailing part frame is dropped.
    QTest::newRow("part frame at the end")
        << Change([](Wav& w) { w.data += "\x01\x02\x03"; }) << s16 << 2 << 44100 << 400;
    // bytes() puts nothing after `data`, so the extra chunk is appended to it and the stated
    // length is held at 400. The 12 added bytes must not be read as sound.
    QTest::newRow("chunks after the sound") << Change([](Wav& w) {
        w.data += chunk("LIST", "info");
        w.dataLength = 400;
    }) << s16 << 2 << 44100 << 400;
}

void TestWavClip::readsPcm() {
    QFETCH(Change, change);
    QFETCH(int, format);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, pcmBytes);
    Wav wav;
    change(wav);
    Result<WavClip> clip = parseWavClip(wav.bytes());
    // error() is asked for only when parsing failed, as a successful result has none to give.
    QVERIFY2(clip.ok(), qPrintable(clip.ok() ? QString() : clip.error()));
    QCOMPARE(int(clip->format), format);
    QCOMPARE(clip->channels, channels);
    QCOMPARE(clip->rate, rate);
    QCOMPARE(clip->pcm, wav.data.left(pcmBytes));
}

void TestWavClip::refusesWhatIsNotPlainPcm_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Starts from a fresh valid file each time, so no damage carries over from one row to the
    // next.
    auto damaged = [](const Change& change) {
        Wav wav;
        change(wav);
        return wav.bytes();
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << Wav().bytes().left(12);
    // The format's 16 bytes begin at offset 20, so only 10 of them are left.
    QTest::newRow("cut inside the format") << Wav().bytes().left(30);
    QTest::newRow("not RIFF") << damaged([](Wav& w) { w.riff = "RIFX"; });
    QTest::newRow("not WAVE") << damaged([](Wav& w) { w.wave = "AVI "; });
    // 32 bits is a width that PCM may have, so only the tag can give this file away.
    QTest::newRow("float samples") << damaged([](Wav& w) {
        w.tag = 3;
        w.bits = 32;
    });
    QTest::newRow("compressed") << damaged([](Wav& w) { w.tag = 2; });
    QTest::newRow("extensible") << damaged([](Wav& w) { w.tag = 0xfffe; });
    QTest::newRow("no channels") << damaged([](Wav& w) { w.channels = 0; });
    QTest::newRow("too many channels") << damaged([](Wav& w) { w.channels = 9; });
    QTest::newRow("rate zero") << damaged([](Wav& w) { w.rate = 0; });
    QTest::newRow("rate too high") << damaged([](Wav& w) { w.rate = 384000; });
    // Alignment and byte rate are worked out to match (2 * 12 / 8 = 3), which leaves the width
    // itself as the reason to refuse.
    QTest::newRow("12 bits") << damaged([](Wav& w) { w.bits = 12; });
    QTest::newRow("block align wrong") << damaged([](Wav& w) { w.blockAlign = 3; });
    QTest::newRow("byte rate wrong") << damaged([](Wav& w) { w.byteRate = 1000; });
    // A block align of zero would divide by zero if it were believed.
    QTest::newRow("block align zero") << damaged([](Wav& w) { w.blockAlign = 0; });
    // The built-in format chunk is switched off and a 4-byte one takes its place, too short to
    // hold rate and width.
    QTest::newRow("short format chunk") << damaged([](Wav& w) {
        w.withFormat = false;
        w.before = chunk("fmt ", le16(1) + le16(2));
    });
    QTest::newRow("data before format") << damaged([](Wav& w) {
        w.withFormat = false;
        w.between = chunk("fmt ", QByteArray(16, '\0'));
        w.before = chunk("data", "abcd");
    });
    QTest::newRow("no format") << damaged([](Wav& w) { w.withFormat = false; });
    // 44 bytes precede the sound, the last 8 being the data chunk's header; cutting at 36 ends the
    // file right after the format.
    QTest::newRow("no data chunk") << Wav().bytes().left(44 - 8);
    QTest::newRow("empty sound") << damaged([](Wav& w) { w.data.clear(); });
    // Three bytes, where one frame needs four.
    QTest::newRow("less than one frame") << damaged([](Wav& w) { w.data = "abc"; });
    // Lengths that point past the end of the file.
    QTest::newRow("data longer than the file") << damaged([](Wav& w) { w.dataLength = 401; });
    // Added to an offset in 32 bits this would wrap: 44 + 0xffffffff gives 43, which looks as if
    // it lay inside the file.
    QTest::newRow("data length at its maximum")
        << damaged([](Wav& w) { w.dataLength = 0xffffffff; });
    // The chunk's body would begin at offset 20, and 20 + 0xfffffff0 wraps to 4 in 32 bits,
    // sending a careless reader backwards.
    QTest::newRow("other chunk longer than the file")
        << damaged([](Wav& w) { w.before = "LIST" + le32(0xfffffff0); });
}

void TestWavClip::refusesWhatIsNotPlainPcm() {
    QFETCH(QByteArray, bytes);
    Result<WavClip> clip = parseWavClip(bytes);
    QVERIFY(!clip.ok());
    QVERIFY(!clip.error().isEmpty());
}

void TestWavClip::readsTheShippedClips() {
    for (const char* name : {"click.wav", "error.wav"}) {
        const QString path =
            QStringLiteral(KEYQUILL_SOURCE_DIR "/assets/sounds/") + QString::fromLatin1(name);
        Result<WavClip> clip = readWavClip(path);
        QVERIFY2(clip.ok(), qPrintable(clip.ok() ? QString() : clip.error()));
        QCOMPARE(clip->rate, 44100);
        QCOMPARE(clip->channels, 1);
        // Holds only for files with the plain 44-byte header, no other chunks and no part frame at
        // the end.
        QCOMPARE(clip->pcm.size(), QFileInfo(path).size() - 44);
    }
}

void TestWavClip::refusesAFileTooLargeWithoutReadingIt() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.wav"));
    Wav wav;
    // The sound alone reaches the limit, so the header's 44 bytes take the file over it.
    wav.data = QByteArray(maxWavFileBytes, '\0');
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wav.bytes());
    file.close();
    Result<WavClip> clip = readWavClip(path);
    QVERIFY(!clip.ok());
    // The message has to name the file, since the caller may be loading several.
    QVERIFY(clip.error().contains(path));
    QVERIFY(!readWavClip(dir.filePath(QStringLiteral("none.wav"))).ok());
}

QTEST_MAIN(TestWavClip)
#include "tst_wav_clip.moc"
