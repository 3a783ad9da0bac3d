/*
 * Checks that release notes are split into trimmed lines without the blank ones, so notes of
 * whitespace alone give an empty list.
 */
#include "shell/update_dialog.h"

#include <QTest>

using namespace keyquill;

class TestUpdateDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noteLines();
};

void TestUpdateDialog::noteLines() {
    QCOMPARE(UpdateDialog::noteLines(QStringLiteral(" 更快 \n\n\t修复 \n")),
             (QStringList{"更快", "修复"}));
    QVERIFY(UpdateDialog::noteLines(QStringLiteral("\n \n")).isEmpty());
}

QTEST_MAIN(TestUpdateDialog)
#include "tst_update_dialog.moc"
