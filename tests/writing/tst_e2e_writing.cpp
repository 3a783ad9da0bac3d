#include <QTest>
class TestE2EWriting : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestE2EWriting)
#include "tst_e2e_writing.moc"
