/*
 * Works the practice display settings panel and its dialog with simulated keys and clicks. Control
 * actions must reach the store, and a change made in the store must come back to the control. Each
 * test builds its own StoreRoot, which supplies both the store and the parent widget.
 */
#include "practice/display_settings.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "ui/app_slider.h"
#include "ui/components.h"
#include "ui/toggle_switch.h"

#include <QLabel>
#include <QTest>

using namespace keyquill;

class TestDisplaySettings : public QObject {
    Q_OBJECT
private Q_SLOTS:

    void sliderStepsWriteThrough() {
        test::StoreRoot root;
        // The parent widget owns the panel and deletes it.
        auto* panel = new PracticeDisplaySettings(root.store(), true, &root.root());
        AppSlider* size = panel->textScaleSlider();
        size->setFocus();
        QTest::keyClick(size, Qt::Key_End);
        QCOMPARE(root.store().practiceTextScale(), 1.6);
        const auto labels = panel->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->text() == "160%"; }));
        QTest::keyClick(size, Qt::Key_Left);
        // One step left takes 1.6 to 1.55. QCOMPARE allows for tiny rounding differences between
        // doubles.
        QCOMPARE(root.store().practiceTextScale(), 1.55);
        QTest::keyClick(panel->textWidthSlider(), Qt::Key_Home);
        QCOMPARE(root.store().practiceTextWidth(), 0.55);
    }

    void chineseOnlyControls_data() {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("chinese") << true;
        QTest::newRow("english") << false;
    }
    void chineseOnlyControls() {
        QFETCH(bool, chinese);
        test::StoreRoot root;
        // Declared after root, the panel is destroyed first and leaves its parent; in the opposite
        // order the parent would delete a stack object.
        PracticeDisplaySettings panel(root.store(), chinese, &root.root());
        QCOMPARE(panel.pinyinSwitch() != nullptr, chinese);
        const auto labels = panel.findChildren<QLabel*>();
        const auto has = [&](const QString& text) {
            return std::any_of(labels.begin(), labels.end(),
                               [&](QLabel* l) { return l->text() == text; });
        };
        QCOMPARE(has("中文字体"), chinese);
        QCOMPARE(has("田字格会随字号一起缩放"), chinese);
        QCOMPARE(has("四线三格会随字号一起缩放"), !chinese);
    }

    void pinyinAndFontFollowTheStore() {
        test::StoreRoot root;
        auto* panel = new PracticeDisplaySettings(root.store(), true, &root.root());
        root.root().resize(480, 400);
        panel->resize(440, 360);
        // Showing the parent also shows the panel created before it, so the clicks land on
        // laid-out widgets.
        root.root().show();
        const bool pinyin = root.store().showPinyin();
        QTest::mouseClick(panel->pinyinSwitch(), Qt::LeftButton);
        QCOMPARE(root.store().showPinyin(), !pinyin);
        // The chip of 宋体 sits second; clicking it writes the font, and the store change comes
        // back.
        auto* songti = panel->findChild<ClickableWidget*>("font:songti");
        QVERIFY(songti);
        QTest::mouseClick(songti, Qt::LeftButton);
        QCOMPARE(root.store().practiceFontOption(), PracticeFont::songti);
        // The click left the store at !pinyin, so writing the old value back is a real change that
        // the switch has to follow.
        root.store().setShowPinyin(pinyin);
        QCOMPARE(panel->pinyinSwitch()->isChecked(), pinyin);
    }

    void dialogClosesWithDone() {
        test::StoreRoot root;
        auto* dialog = new DisplaySettingsDialog(root.store(), false, &root.root());
        // open() returns at once, unlike exec(), so the test can go on to click.
        dialog->open();
        QVERIFY(dialog->isVisible());
        auto* b = dialog->findChild<ClickableWidget*>("done");
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // Closing must leave the object alive for the check above. Deleting it here also takes it
        // off its parent's list, so it is not deleted twice.
        delete dialog;
    }
};

QTEST_MAIN(TestDisplaySettings)
#include "tst_display_settings.moc"
