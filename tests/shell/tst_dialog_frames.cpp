// Every dialog of the program has the same kind of frame: a title bar with a close button,
// neither minimise nor maximise, never frameless beside framed ones.
#include "library/article_editor_dialog.h"
#include "practice/display_settings.h"
#include "shell/update_dialog.h"
#include "support/shell_fixture.h"
#include "theme/colors.h"
#include "ui/confirm_dialog.h"
#include "writing/writing_guide_dialog.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace keyquill;

using MakeDialog = std::function<QDialog*(test::StoreRoot&)>;
// Makes the factory type known to Qt's meta-type system, through which addColumn and QFETCH store
// and read it.
Q_DECLARE_METATYPE(MakeDialog)

class TestDialogFrames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows hold factories, not dialogs, so each dialog is built inside its own test run with
    // that run's fixture.
    void oneKindOfFrame_data() {
        QTest::addColumn<MakeDialog>("make");
        using Make = MakeDialog;
        // The lambda is wrapped because a streamed value must have exactly the column's type.
        QTest::newRow("article editor") << Make(
            [](test::StoreRoot&) -> QDialog* { return new ArticleEditorDialog(std::nullopt); });
        QTest::newRow("confirmation") << Make([](test::StoreRoot&) -> QDialog* {
            return new ConfirmDialog(QStringLiteral("删除文章？"), QStringLiteral("说明"),
                                     QStringLiteral("取消"), QStringLiteral("删除"),
                                     &AppColors::red);
        });
        QTest::newRow("update") << Make([](test::StoreRoot&) -> QDialog* {
            return new UpdateDialog(QStringLiteral("9.9.9"), QStringLiteral("1.0.0"),
                                    QStringLiteral("- 新功能"));
        });
        QTest::newRow("writing guide")
            << Make([](test::StoreRoot&) -> QDialog* { return new WritingGuideDialog(); });
        // The one factory that uses the fixture: its dialog takes the store and has the root
        // widget as parent.
        QTest::newRow("display settings") << Make([](test::StoreRoot& root) -> QDialog* {
            return new DisplaySettingsDialog(root.store(), true, &root.root());
        });
    }
    void oneKindOfFrame() {
        QFETCH(MakeDialog, make);
        test::StoreRoot root;
        // Declared after the fixture, so the dialog is destroyed first; otherwise a dialog
        // parented to the root would be deleted twice.
        std::unique_ptr<QDialog> dialog(make(root));
        const Qt::WindowFlags flags = dialog->windowFlags();
        // The window type is a value within the masked bits, not one flag: Qt::Tool contains the
        // bits of Qt::Dialog, so testFlag would accept it, while the masked comparison does not.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(!dialog->windowTitle().isEmpty());
    }
};

QTEST_MAIN(TestDialogFrames)
#include "tst_dialog_frames.moc"
