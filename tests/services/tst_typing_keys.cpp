/*
 * Checks which key events count as the restart shortcut and which yield a character to type. The
 * events are built by hand from table rows, so no window or focus is involved. Both tests also
 * make sure that releasing a key has no effect.
 */
#include "services/typing_keys.h"

#include <QKeyEvent>
#include <QTest>

using namespace keyquill;

class TestTypingKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restartShortcut_data();
    void restartShortcut();
    void printableCharacter_data();
    void printableCharacter();
};

void TestTypingKeys::restartShortcut_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("restart");
    // Control or Meta with R restarts. An added Alt is tolerated, an added Shift is not.
    QTest::newRow("control+R") << int(Qt::Key_R) << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << true;
    QTest::newRow("meta+R") << int(Qt::Key_R) << Qt::KeyboardModifiers(Qt::MetaModifier) << true;
    QTest::newRow("control+alt+R")
        << int(Qt::Key_R) << (Qt::ControlModifier | Qt::AltModifier) << true;
    QTest::newRow("control+shift+R")
        << int(Qt::Key_R) << (Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::newRow("plain R") << int(Qt::Key_R) << Qt::KeyboardModifiers() << false;
    QTest::newRow("control+T") << int(Qt::Key_T) << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << false;
}

void TestTypingKeys::restartShortcut() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, restart);
    QCOMPARE(TypingKeys::isRestart(key, modifiers), restart);
    // The text is "r" in all rows, also for control+T, so the result has to come from the key and
    // modifiers.
    const QKeyEvent press(QEvent::KeyPress, key, modifiers, QStringLiteral("r"));
    QCOMPARE(TypingKeys::isRestart(press), restart);
    // Must be refused even in the rows where the press restarts, or one keystroke would count
    // twice.
    const QKeyEvent release(QEvent::KeyRelease, key, modifiers, QStringLiteral("r"));
    QVERIFY(!TypingKeys::isRestart(release));
}

void TestTypingKeys::printableCharacter_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<QString>("expected"); // null: none
    // Stored as int to match the column's type; the test casts it back to QEvent::Type.
    const int press = QEvent::KeyPress;
    QTest::newRow("letter") << press << "a" << false << "a";
    QTest::newRow("shifted") << press << "A" << false << "A";
    QTest::newRow("space") << press << " " << false << " ";
    QTest::newRow("composed text") << press << "ü" << false << "ü";
    QTest::newRow("tab") << press << "\t" << false << QString();
    QTest::newRow("enter") << press << "\r" << false << QString();
    // Code 127 is a control character although it lies above the space (32), so a check for low
    // codes alone would let it through.
    QTest::newRow("delete") << press << QString(QChar(127)) << false << QString();
    QTest::newRow("escape") << press << QString(QChar(27)) << false << QString();
    QTest::newRow("no text") << press << QString() << false << QString();
    QTest::newRow("held key repeats") << press << "a" << true << QString();
    QTest::newRow("key up") << int(QEvent::KeyRelease) << "a" << false << QString();
}

void TestTypingKeys::printableCharacter() {
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, repeat);
    QFETCH(QString, expected);
    // The key is Key_A in all rows, so only type, text and repeat can decide the outcome.
    const QKeyEvent event(QEvent::Type(type), Qt::Key_A, Qt::NoModifier, text, repeat);
    const auto ch = TypingKeys::printableCharacter(event);
    QCOMPARE(ch.value_or(QString()), expected);
    // Needed beside the line above, since a null and an empty QString compare equal: only this
    // tells "no character" from an empty one.
    QCOMPARE(ch.has_value(), !expected.isNull());
}

QTEST_GUILESS_MAIN(TestTypingKeys)
#include "tst_typing_keys.moc"
