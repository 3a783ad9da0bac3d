#include "theme/text_styles.h"
#include "ui/components.h"

#include <QFontInfo>
#include <QScreen>
#include <QTest>

using namespace keyquill;

class TestComponents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fontsResolveToInstalledFaces_data();
    void fontsResolveToInstalledFaces();
    void appTextScalesItsSize();
    void buttonsWithoutActionIgnoreClicks();
};

void TestComponents::fontsResolveToInstalledFaces_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::newRow("interface") << appText(13) << "Noto Sans CJK SC";
    QTest::newRow("kai") << kaiText(PracticeFont::kaiti, 30) << "AR PL UKai CN";
    QTest::newRow("song") << kaiText(PracticeFont::songti, 30) << "Noto Serif CJK SC";
    QTest::newRow("hei") << kaiText(PracticeFont::heiti, 30) << "Noto Sans CJK SC";
    QTest::newRow("handwriting") << handText(20) << "Andika";
}

void TestComponents::fontsResolveToInstalledFaces() {
    QFETCH(QFont, font);
    QTEST(QFontInfo(font).family(), "family");
}

void TestComponents::appTextScalesItsSize() {
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    QCOMPARE(qRound(appText(10).pointSizeF() * dpi / 72 * 100), 1150); // 10 × 1.15
}

void TestComponents::buttonsWithoutActionIgnoreClicks() {
    int clicks = 0;
    PrimaryButton primary(QStringLiteral("开始练习"), QStringLiteral("play"));
    IconBtn icon(QStringLiteral("pause"), QStringLiteral("暂停"));
    primary.show();
    icon.show();
    QTest::mouseClick(&primary, Qt::LeftButton);
    QTest::mouseClick(&icon, Qt::LeftButton);
    QCOMPARE(clicks, 0);
    primary.setAction([&] { ++clicks; });
    icon.setAction([&] { ++clicks; });
    QTest::mouseClick(&primary, Qt::LeftButton, {}, QPoint(primary.width() / 2, 8));
    QTest::mouseClick(&icon, Qt::LeftButton);
    QCOMPARE(clicks, 2);
}

QTEST_MAIN(TestComponents)
#include "tst_components.moc"
