#include "ui/keyboard_focus.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {
// Records the keys that travel past the typing area.
class Outer final : public QWidget {
public:
    QStringList passed;

protected:
    void keyPressEvent(QKeyEvent* event) override { passed << event->text(); }
};
} // namespace

class TestKeyboardFocus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void takesFocusAndHandsKeysOn() {
        Outer outer;
        auto* focus = new KeyboardFocus(&outer);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* button = new QPushButton("header", content);
        layout->addWidget(button);
        focus->setContent(content);
        QStringList typed;
        focus->setKeyHandler([&](const QKeyEvent& e) {
            if (e.text() == "x")
                return false;
            typed << e.text();
            return true;
        });
        outer.resize(300, 200);
        focus->resize(300, 200);
        outer.show();
        QVERIFY(QTest::qWaitForWindowActive(&outer));
        QTRY_VERIFY(focus->hasFocus()); // a newly shown screen takes keys without a click

        QTest::keyClicks(focus, "ab");
        QTest::keyClick(focus, 'x'); // not handled: travels on
        QCOMPARE(typed, QStringList({"a", "b"}));
        QCOMPARE(outer.passed, QStringList({"x"}));

        // While disabled nothing reaches the handler.
        focus->setTypingEnabled(false);
        QTest::keyClick(focus, 'c');
        QCOMPARE(typed.size(), 2);
        QCOMPARE(outer.passed.size(), 2);

        // A click on a header button hands the keys back to typing.
        focus->setTypingEnabled(true);
        button->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(focus->hasFocus());

        // So does a new refocus token after something else took focus.
        button->setFocus();
        focus->setRefocusToken(focus->refocusToken() + 1);
        QTRY_VERIFY(focus->hasFocus());
    }

    void inputMethodIsOffAndItsTextStillTypes() {
        KeyboardFocus focus;
        QVERIFY(!focus.testAttribute(Qt::WA_InputMethodEnabled));
        QStringList typed;
        focus.setKeyHandler([&](const QKeyEvent& e) {
            typed << e.text();
            return true;
        });
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("ni😀"));
        QCoreApplication::sendEvent(&focus, &event);
        QCOMPARE(typed, QStringList({"n", "i", "😀"}));
    }
};

QTEST_MAIN(TestKeyboardFocus)
#include "tst_keyboard_focus.moc"
