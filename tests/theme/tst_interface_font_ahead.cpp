// The program's cut faces, handed to the font configuration while the application object is
// being made, are the interface's family without the toolkit adding them again on the UI thread.
#include "theme/text_styles.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>

using namespace keyquill;

class TestInterfaceFontAhead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handedAheadAreTheInterfaceFamily();
};

void TestInterfaceFontAhead::handedAheadAreTheInterfaceFamily() {
    if (!QDir(QStringLiteral(KEYQUILL_BINARY_DIR "/share/keyquill/assets/fonts")).exists())
        QSKIP("this build has no cut of the interface face (no fontTools or no Noto Sans CJK SC)");
    installApplicationFont();
    // Not added as the toolkit's application fonts: found with the installed ones.
    QVERIFY(QFontDatabase::applicationFontFamilies(0).isEmpty());
    QCOMPARE(QFontInfo(appText(13)).family(), QStringLiteral("KeyQuill Sans"));
    const QFontInfo bold(appText(17, QFont::Bold));
    QCOMPARE(bold.family(), QStringLiteral("KeyQuill Sans"));
    QCOMPARE(bold.weight(), int(QFont::Bold));
    QTextLayout layout(QStringLiteral("晚上好，今天也来练一练"), appText(13));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        QCOMPARE(run.rawFont().familyName(), QStringLiteral("KeyQuill Sans"));
}

int main(int argc, char** argv) {
    // As the program starts: the configuration is read ahead, before the application object.
    prepareFonts();
    QApplication app(argc, argv);
    TestInterfaceFontAhead test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_interface_font_ahead.moc"
