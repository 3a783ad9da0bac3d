// The program's cut of its interface face draws the interface exactly as the whole face does,
// and what the cut lacks still comes from the whole face.
#include "theme/text_styles.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace keyquill;

namespace {

const QString cutFolder = QStringLiteral(KEYQUILL_BINARY_DIR "/share/keyquill/assets/fonts");

QImage drawn(const QFont& font, const QString& text) {
    QImage image(360, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(4.25, 32), text);
    return image;
}

// The families of the glyphs `text` is drawn with in `font`.
QStringList drawingFamilies(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families << run.rawFont().familyName();
    return families;
}

} // namespace

class TestInterfaceFont : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void interfaceTextUsesTheCut();
    void drawsAsTheWholeFace_data();
    void drawsAsTheWholeFace();
    void whatTheCutLacksComesFromTheWholeFace();
};

void TestInterfaceFont::initTestCase() {
    if (!QDir(cutFolder).exists())
        QSKIP("this build has no cut of the interface face (no fontTools or no Noto Sans CJK SC)");
    QVERIFY(registerInterfaceFaces(cutFolder));
}

void TestInterfaceFont::interfaceTextUsesTheCut() {
    QCOMPARE(QFontInfo(appText(13)).family(), QStringLiteral("KeyQuill Sans"));
    const QFontInfo bold(appText(17, QFont::Bold));
    QCOMPARE(bold.family(), QStringLiteral("KeyQuill Sans"));
    QCOMPARE(bold.weight(), int(QFont::Bold));
    // Texts of the first screen, and a built-in lesson's title, come from the cut alone.
    for (const QString& text :
         {QStringLiteral("晚上好，今天也来练一练"), QStringLiteral("最佳速度"),
          QStringLiteral("正在读取练习记录…"), QStringLiteral("静夜思")})
        QCOMPARE(drawingFamilies(appText(13), text), QStringList{QStringLiteral("KeyQuill Sans")});
}

void TestInterfaceFont::drawsAsTheWholeFace_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("weight");
    QTest::newRow("regular") << QStringLiteral("键位练习 · 14 课") << int(QFont::Normal);
    QTest::newRow("bold") << QStringLiteral("从基准键位开始") << int(QFont::Bold);
    QTest::newRow("latin and figures")
        << QStringLiteral("KeyQuill 179 字/分 98%") << int(QFont::DemiBold);
}

void TestInterfaceFont::drawsAsTheWholeFace() {
    QFETCH(QString, text);
    QFETCH(int, weight);
    QFont cut = appText(15, QFont::Weight(weight));
    QFont whole = cut;
    whole.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    QCOMPARE(QFontInfo(whole).family(), QStringLiteral("Noto Sans CJK SC"));
    QCOMPARE(drawn(cut, text), drawn(whole, text));
}

void TestInterfaceFont::whatTheCutLacksComesFromTheWholeFace() {
    // An uncommon character no interface text holds, in a learner's article title.
    const QStringList families = drawingFamilies(appText(13), QStringLiteral("龘文"));
    QVERIFY2(families.contains(QStringLiteral("Noto Sans CJK SC")), qPrintable(families.join(',')));
}

QTEST_MAIN(TestInterfaceFont)
#include "tst_interface_font.moc"
