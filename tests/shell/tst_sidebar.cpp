/*
 * Checks the tint that belongs to each sidebar label and the two lines of text about the practice
 * streak. A label is turned into an index, which must lead to the expected tint name and, under
 * both skins, to the matching colour of the active primitives. The active skin is state shared
 * through ThemeTokens, so the tint test sets the default again at its end.
 */
#include "shell/sidebar.h"
#include "theme/tokens.h"

#include <QTest>

using namespace keyquill;

class TestSidebar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tintsKeepTheirColour_data();
    void tintsKeepTheirColour();
    void streakLines();
};

void TestSidebar::tintsKeepTheirColour_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tint");
    const std::pair<const char16_t*, const char*> rows[] = {
        {u"首页", "green"},        {u"键位练习", "accent"}, {u"英文单词", "accent"},
        {u"英文文章", "teal"},     {u"中文拼音", "green"},  {u"自由打字", "pink"},
        {u"落字成词", "teal"},     {u"极速冲浪", "orange"}, {u"打地鼠", "pink"},
        {u"词块消消乐", "orange"}, {u"成绩统计", "pink"},   {u"设置", "orange"}};
    for (const auto& [label, tint] : rows)
        QTest::newRow(tint) << QString::fromUtf16(label) << QString::fromLatin1(tint);
}

void TestSidebar::tintsKeepTheirColour() {
    QFETCH(QString, label);
    QFETCH(QString, tint);
    // The order must match the colour array below, as one index reads both: green is 5 in each.
    const QStringList names{"accent", "teal", "orange", "pink", "indigo", "green"};
    QCOMPARE(names.at(sidebarTintIndex(label)), tint);
    for (const char* skin : {"default", "cute"}) {
        ThemeTokens::setActiveSkinID(QString::fromLatin1(skin));
        const SkinPrimitives& p = ThemeTokens::activePrimitives();
        const QColor expected[] = {p.accent, p.teal, p.orange, p.pink, p.indigo, p.green};
        QCOMPARE(sidebarTint(label), expected[sidebarTintIndex(label)]);
    }
    ThemeTokens::setActiveSkinID("default");
}

void TestSidebar::streakLines() {
    // Zero days has wording of its own without a number.
    QCOMPARE(streakTitle(0), QStringLiteral("今天开始练习"));
    QCOMPARE(streakCaption(0), QStringLiteral("每天十分钟就很好"));
    QCOMPARE(streakTitle(5), QStringLiteral("连续练习 5 天"));
    QCOMPARE(streakCaption(5), QStringLiteral("保持手感，别停下来"));
}

QTEST_MAIN(TestSidebar)
#include "tst_sidebar.moc"
