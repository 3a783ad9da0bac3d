/*
 * Checks the card that offers application updates, along with the button and status texts it takes
 * from the update controller. A fake service offers one release, and the card is driven by real
 * clicks and by direct calls on its controller. Results of a check arrive later, so the tests wait
 * for the controller's phase to change before they read the card.
 */
#include "services/update_controller.h"
#include "settings/update_card.h"
#include "support/shell_fixture.h"

#include <QTest>

using namespace keyquill;

class TestUpdateCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonLabels_data();
    void buttonLabels();
    void cardFollowsTheController();
    void disabledCardHasNoButton();
};

void TestUpdateCard::buttonLabels_data() {
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("label");
    const std::pair<UpdatePhase, const char16_t*> rows[] = {
        {UpdatePhase::idle, u"检查更新"},           {UpdatePhase::checking, u"检查更新"},
        {UpdatePhase::current, u"检查更新"},        {UpdatePhase::available, u"下载更新"},
        {UpdatePhase::downloading, u"下载更新"},    {UpdatePhase::ready, u"安装并重新启动"},
        {UpdatePhase::opening, u"正在安装…"},       {UpdatePhase::checkFailed, u"检查更新"},
        {UpdatePhase::downloadFailed, u"重试下载"}, {UpdatePhase::openFailed, u"重试安装"}};
    // The phase travels as an int because the column is declared so, and its number also names the
    // row in the test's output.
    for (const auto& [phase, label] : rows)
        QTest::addRow("phase %d", int(phase)) << int(phase) << QString::fromUtf16(label);
}

void TestUpdateCard::buttonLabels() {
    QFETCH(int, phase);
    // QTEST compares the result with the "label" column of the current row, so no QFETCH is needed
    // for it.
    QTEST(updateButtonLabel(UpdatePhase(phase)), "label");
}

void TestUpdateCard::cardFollowsTheController() {
    auto service = std::make_shared<test::FakeUpdateService>(
        UpdateRelease{"1.2.0", 10, QString(64, u'a'), ""});
    UpdateController controller(service);
    AppUpdateCard card(controller);
    card.resize(600, 120);
    card.show();
    QCOMPARE(card.statusLine(), QString()); // idle shows no status
    QCOMPARE(card.actionButton()->isVisible(), true);
    QVERIFY(card.actionButton()->hasAction());
    QVERIFY(!card.postponeButton()->isVisible());

    QTest::mouseClick(card.actionButton(), Qt::LeftButton, {},
                      card.actionButton()->rect().center() - QPoint(0, 3));
    QTRY_COMPARE(controller.phase(), UpdatePhase::available);
    QCOMPARE(card.statusLine(), QStringLiteral("发现新版本 v1.2.0"));
    QCOMPARE(updateStatusLine(controller), card.statusLine());

    // Skipping must empty the status at once, without a wait. The service still offers 1.2.0, so
    // the next check finds the same release and has to end as `current`.
    controller.skipVersion();
    QCOMPARE(card.statusLine(), QString());
    controller.check(false);
    QTRY_COMPARE(controller.phase(), UpdatePhase::current);
    QCOMPARE(card.statusLine(),
             QStringLiteral("已是最新版本")); // a skipped version is not offered again
}

void TestUpdateCard::disabledCardHasNoButton() {
    // The card refers to the controller, so the controller is created first and outlives it.
    auto controller = test::disabledUpdates();
    AppUpdateCard card(*controller);
    card.show();
    QCOMPARE(card.statusLine(), QStringLiteral("当前版本未配置在线更新"));
    QVERIFY(!card.actionButton()->isVisible());
    QVERIFY(!card.postponeButton()->isVisible());
}

QTEST_MAIN(TestUpdateCard)
#include "tst_update_card.moc"
