#include "base/result.h"

#include <QTest>

#include <memory>
#include <optional>

using namespace keyquill;

class TestResult : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueOrError_data();
    void valueOrError();
    void voidForm_data();
    void voidForm();
    void falsyValuesAreSuccesses();
    void moveOnlyValue();
};

// A value or a failure with its text. The empty texts make sure that neither form tells a
// failure by its text, and QString values that a failure is not taken for a value.
void TestResult::valueOrError_data() {
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("text");
    QTest::newRow("value") << false << "records.json";
    QTest::newRow("empty value") << false << "";
    QTest::newRow("failure") << true << "disk full";
    QTest::newRow("failure without text") << true << "";
}

void TestResult::valueOrError() {
    QFETCH(bool, fails);
    QFETCH(QString, text);
    const Result<QString> r = fails ? Result<QString>::failure(text) : Result<QString>(text);
    QCOMPARE(r.ok(), !fails);
    QCOMPARE(bool(r), !fails);
    QCOMPARE(fails ? r.error() : r.value(), text);
    // Futures hand their results out by copy.
    const Result<QString> copy = r;
    QCOMPARE(copy.ok(), !fails);
    QCOMPARE(fails ? copy.error() : *copy, text);
}

// The same rows; a value row is a success.
void TestResult::voidForm_data() {
    valueOrError_data();
}

void TestResult::voidForm() {
    QFETCH(bool, fails);
    QFETCH(QString, text);
    // Assigned over an earlier outcome, as a chain of steps does.
    Result<void> r = fails ? Result<void>::success() : Result<void>::failure("earlier");
    r = fails ? Result<void>::failure(text) : Result<void>::success();
    QCOMPARE(r.ok(), !fails);
    QCOMPARE(bool(r), !fails);
    if (fails)
        QCOMPARE(r.error(), text);
}

// A value that tests false is still a success.
void TestResult::falsyValuesAreSuccesses() {
    const Result<bool> declined(false);
    QVERIFY(declined.ok() && bool(declined));
    QCOMPARE(*declined, false);
    const Result<std::optional<int>> none(std::nullopt);
    QVERIFY(none.ok() && bool(none));
    QVERIFY(!none->has_value());
}

void TestResult::moveOnlyValue() {
    Result<std::unique_ptr<int>> made(std::make_unique<int>(7));
    Result<std::unique_ptr<int>> moved = std::move(made);
    QVERIFY(moved.ok());
    const std::unique_ptr<int> taken = std::move(moved).value();
    QVERIFY(taken);
    QCOMPARE(*taken, 7);
    const auto failed = Result<std::unique_ptr<int>>::failure(QStringLiteral("out of memory"));
    QVERIFY(!failed.ok());
    QCOMPARE(failed.error(), QStringLiteral("out of memory"));
}

QTEST_GUILESS_MAIN(TestResult)
#include "tst_result.moc"
