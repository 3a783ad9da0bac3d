#include "writing/paper_editor.h"

#include <QTest>

using namespace keyquill;

class TestPaperEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeholder() {}
};

QTEST_MAIN(TestPaperEditor)
#include "tst_paper_editor.moc"
