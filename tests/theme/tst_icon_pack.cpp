#include "data/byte_hash.h"
#include "data/catalog.h"
#include "shell/root_shell.h"
#include "theme/icon_pack.h"
#include "theme/icons.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

using namespace keyquill;

namespace {

// A coverage of graded alpha and a drawing in colour, 5 x 3 and 2 x 2 pixels.
std::vector<IconPack::Drawing> fixtureDrawings() {
    QImage coverage(5, 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            coverage.setPixel(x, y, qRgba(0, 0, 0, 17 * (5 * y + x)));
    QImage colour(2, 2, QImage::Format_ARGB32_Premultiplied);
    colour.setPixel(0, 0, qRgba(200, 10, 0, 255));
    colour.setPixel(1, 0, qRgba(0, 40, 80, 128));
    colour.setPixel(0, 1, qRgba(0, 0, 0, 0));
    colour.setPixel(1, 1, qRgba(3, 2, 1, 9));
    return {{QStringLiteral("house:5"), 0x1234'5678'9abc'def0, IconPack::Kind::coverage, coverage},
            {QStringLiteral("logo:2:6"), 42, IconPack::Kind::colour, colour}};
}

// Writes a fresh hash of the body into the header, so that a changed body is read on.
void reseal(QByteArray& pack) {
    qToLittleEndian<quint64>(hashBytes(QByteArrayView(pack).sliced(IconPack::headerSize)),
                             pack.data() + 16);
}

QString shippedAssets() {
    return Catalog::defaultAssetRoot() + QStringLiteral("/assets");
}

quint64 fileHash(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? IconPack::sourceHash(file.readAll()) : 0;
}

} // namespace

class TestIconPack : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawingsReadBackForTheirSourceOnly();
    void damagedPackReadsAsEmpty_data();
    void damagedPackReadsAsEmpty();
    void shippedPackDrawsTheFirstFrame_data();
    void shippedPackDrawsTheFirstFrame();
};

void TestIconPack::drawingsReadBackForTheirSourceOnly() {
    const auto drawings = fixtureDrawings();
    const IconPack pack(IconPack::write(drawings));
    QCOMPARE(pack.size(), 2);
    // A coverage keeps its alpha and comes back black; a colour drawing comes back as it was.
    const QImage coverage = pack.image(drawings[0].key, drawings[0].sourceHash);
    QCOMPARE(coverage.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(coverage, drawings[0].image);
    QCOMPARE(pack.image(drawings[1].key, drawings[1].sourceHash), drawings[1].image);
    // Drawn from a file that has changed since, or never drawn: none.
    QVERIFY(pack.image(drawings[0].key, drawings[0].sourceHash + 1).isNull());
    QVERIFY(pack.image(QStringLiteral("house:6"), drawings[0].sourceHash).isNull());
}

void TestIconPack::damagedPackReadsAsEmpty_data() {
    QTest::addColumn<QByteArray>("pack");
    const QByteArray whole = IconPack::write(fixtureDrawings());
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("the header only") << whole.left(IconPack::headerSize);
    QTest::newRow("cut by a word") << whole.left(whole.size() - 4);
    QByteArray flipped = whole;
    flipped[IconPack::headerSize + 9] = char(flipped[IconPack::headerSize + 9] ^ 1);
    QTest::newRow("a byte changed") << flipped;
    QByteArray version = whole;
    qToLittleEndian<quint32>(IconPack::formatVersion + 1, version.data() + 8);
    QTest::newRow("another format") << version;
    // Sealed again, so that the reader's own checks are reached.
    QByteArray longer = whole + QByteArray(4, '\0');
    reseal(longer);
    QTest::newRow("a word more than its drawings") << longer;
    QByteArray more = whole;
    qToLittleEndian<quint32>(3, more.data() + 12);
    QTest::newRow("a drawing more than there is") << more;
    // The first drawing: key length, key (7 units in 4 words), hash (2), kind, width, height.
    const qsizetype first = IconPack::headerSize;
    const auto forged = [&](qsizetype word, quint32 value) {
        QByteArray pack = whole;
        qToLittleEndian<quint32>(value, pack.data() + first + 4 * word);
        reseal(pack);
        return pack;
    };
    QTest::newRow("a key longer than the pack") << forged(0, 0xffff'ffffu);
    QTest::newRow("an unknown kind") << forged(7, 2);
    QTest::newRow("a huge width") << forged(8, 100'000);
    QTest::newRow("no height") << forged(9, 0);
    QTest::newRow("more pixels than the pack holds") << forged(9, 1000);
    QByteArray twice = IconPack::write({fixtureDrawings()[0], fixtureDrawings()[0]});
    QTest::newRow("one key twice") << twice;
}

void TestIconPack::damagedPackReadsAsEmpty() {
    QFETCH(QByteArray, pack);
    const IconPack read(pack);
    QVERIFY(read.isEmpty());
    QVERIFY(read.image(QStringLiteral("house:5"), 0x1234'5678'9abc'def0).isNull());
}

void TestIconPack::shippedPackDrawsTheFirstFrame_data() {
    QTest::addColumn<double>("dpr");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

// The build's pack holds every icon and logo of the first frame as the files draw them today,
// and the start takes them from there: none is drawn from its file.
void TestIconPack::shippedPackDrawsTheFirstFrame() {
    QFETCH(double, dpr);
    QFile file(shippedAssets() + QStringLiteral("/icons/drawn.pack"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const IconPack pack(file.readAll());
    const auto fresh = iconPackDrawings(shippedAssets(), RootShell::firstFrameIcons(),
                                        RootShell::firstFrameLogos(), dpr);
    QVERIFY(fresh.size() > 20);
    for (const IconPack::Drawing& drawing : fresh) {
        const QImage packed = pack.image(drawing.key, drawing.sourceHash);
        QVERIFY2(!packed.isNull(), qPrintable(drawing.key));
        if (drawing.kind == IconPack::Kind::colour) {
            QCOMPARE(packed, drawing.image);
            continue;
        }
        QCOMPARE(packed.size(), drawing.image.size());
        for (int y = 0; y < packed.height(); ++y)
            for (int x = 0; x < packed.width(); ++x)
                QCOMPARE(qAlpha(packed.pixel(x, y)), qAlpha(drawing.image.pixel(x, y)));
    }
    QCOMPARE(fresh.front().sourceHash,
             fileHash(shippedAssets() + QStringLiteral("/icons/") +
                      fresh.front().key.section(u':', 0, 0) + QStringLiteral(".svg")));

    detail::forgetDrawnIcons();
    const int before = detail::iconsDrawnFromFilesAhead;
    prepareIcons(RootShell::firstFrameIcons(), dpr, RootShell::firstFrameLogos());
    iconPixmap(QStringLiteral("house"), 16, Qt::black, dpr); // takes the drawings over
    QCOMPARE(detail::iconsDrawnFromFilesAhead.load(), before);
}

QTEST_MAIN(TestIconPack)
#include "tst_icon_pack.moc"
