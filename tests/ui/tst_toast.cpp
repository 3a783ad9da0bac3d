// The transient message at the bottom of a window.
#include "theme/text_styles.h"
#include "ui/toast.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;
using namespace std::chrono_literals;

class TestToast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installApplicationFont(); }

    // Anchored anywhere in the window, it sits centred at the window's bottom, above what is
    // there, and stays there when the window is resized.
    void sitsAtTheBottomOfTheWindow() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* inner = new QWidget;
        auto* deep = new QWidget(inner);
        layout->addWidget(inner);
        layout->addWidget(new QWidget); // a later sibling the toast must cover
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        Toast* toast = showToast(deep, QStringLiteral("已导出备份"), 10s);
        QVERIFY(toast);
        QCOMPARE(toast->parentWidget(), &window);
        QVERIFY(toast->isVisible());
        QVERIFY(qAbs(toast->geometry().center().x() - window.width() / 2) <= 1);
        QCOMPARE(toast->geometry().bottom() + 1, window.height() - Toast::bottomMargin);
        QCOMPARE(window.children().last(), toast); // raised above every sibling
        QVERIFY(toast->testAttribute(Qt::WA_TransparentForMouseEvents));

        window.resize(1000, 700);
        QTRY_COMPARE(toast->geometry().bottom() + 1, 700 - Toast::bottomMargin);
        QVERIFY(qAbs(toast->geometry().center().x() - 500) <= 1);

        // A text wider than the window wraps inside it, every line shown: 400 characters of
        // about 14 px take ten lines or so within 640.
        Toast* wide = showToast(deep, QString(400, QChar(u'长')), 10s);
        QVERIFY(wide->geometry().left() >= 0 && wide->geometry().right() < window.width());
        QVERIFY(wide->width() <= 640);
        QVERIFY2(wide->height() > 150, qPrintable(QString::number(wide->height())));
        QCOMPARE(wide->geometry().bottom() + 1, 700 - Toast::bottomMargin);
    }

    void fadesOutAndGoesAway() {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QPointer<Toast> toast = showToast(&window, QStringLiteral("备份已合并到本机数据"), 30ms);
        QCOMPARE(toast->opacity(), 1.0);
        QTRY_VERIFY(toast && toast->opacity() < 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(!toast, 2000);
    }

    void aNewMessageReplacesTheOldOne() {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QPointer<Toast> first = showToast(&window, QStringLiteral("已导出备份"), 10s);
        Toast* second = showToast(&window, QStringLiteral("导出失败，请重新选择保存位置"), 10s);
        QVERIFY(!first || !first->isVisible());
        QTRY_VERIFY(!first);
        QCOMPARE(window.findChildren<Toast*>(), QList<Toast*>{second});
        QVERIFY(!showToast(nullptr, QStringLiteral("x")));
    }
};

QTEST_MAIN(TestToast)
#include "tst_toast.moc"
