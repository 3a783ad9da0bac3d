/*
 * Drives the article editor dialog alone, with no library screen around it. The data-driven tests
 * put a title and a body into the fields and let the event loop run. They then compare the
 * counters, the red flag, the hint and the save buttons, or click a save button and read the
 * result. The other tests cover refused saves, opening on an existing article, input-method text
 * and the dialog's size. Counters follow the fields through the event loop, so events must run
 * between changing a field and reading its counter.
 */
#include "library/article_editor_dialog.h"
#include "support/shell_fixture.h"
#include "theme/text_styles.h"
#include "ui/components.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace keyquill;

namespace {

// Sends a real press and release to the middle of the button, so a button without an action is
// tested by how it ignores the click.
void clickButton(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// A dialog filled as a person would leave it: the counters have caught up with the fields.
std::unique_ptr<ArticleEditorDialog> filled(const QString& title, const QString& body) {
    auto dialog = std::make_unique<ArticleEditorDialog>(std::nullopt);
    dialog->titleField()->setText(title);
    dialog->bodyField()->setPlainText(body);
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}

} // namespace

class TestArticleEditor final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installApplicationFont(); }

    void countersAndHints_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("titleCounter");
        QTest::addColumn<bool>("titleRed");
        QTest::addColumn<QString>("bodyCounter");
        QTest::addColumn<QString>("hint"); // empty: none
        const QString titleHint = QStringLiteral("请先填写文章标题。");
        const QString bodyHint = QStringLiteral("正文至少需要包含一个汉字。");
        // Both hints would apply here, and the row fixes their order: the body's hint appears only
        // once the title is filled.
        QTest::newRow("both empty: the title is named first")
            << ""
            << ""
            << "0 / 40" << false << QStringLiteral("0 个汉字 · 0 个字符") << titleHint;
        // The title is a space, U+3000 and a space. Trimming leaves nothing, so it counts as
        // missing although the body is fine.
        QTest::newRow("spaces-only title counts 0")
            << QStringLiteral(" \u3000 ") << QStringLiteral("春") << "0 / 40" << false
            << QStringLiteral("1 个汉字 · 1 个字符") << titleHint;
        // The body has 7 units in "abc 123", 4 punctuation marks and U+3007, which makes 12. The
        // ideographic zero U+3007 is not counted as a Chinese character either.
        QTest::newRow("Latin, digits and Chinese punctuation are no Chinese characters")
            << QStringLiteral("练习") << QStringLiteral("abc 123，。“”\u3007") << "2 / 40" << false
            << QStringLiteral("0 个汉字 · 12 个字符") << bodyHint;
        QTest::newRow("one Chinese character among them is enough")
            << QStringLiteral("练习") << QStringLiteral("abc 一") << "2 / 40" << false
            << QStringLiteral("1 个汉字 · 5 个字符") << QString();
        // Lengths are in UTF-16 units: U+3400 takes one and U+20000 takes a surrogate pair, so the
        // body is 3 long with one Chinese character counted.
        QTest::newRow("extension A counts, a plane-2 character does not")
            << QStringLiteral("t") << QStringLiteral("\u3400\U00020000") << "1 / 40" << false
            << QStringLiteral("1 个汉字 · 3 个字符") << QString();
        // The title drops its four spaces and counts 1. The body keeps two spaces, two characters
        // and the line break, which makes 5.
        QTest::newRow("the body's length is untrimmed, the title's trimmed")
            << QStringLiteral("  题  ") << QStringLiteral("  春眠\n") << "1 / 40" << false
            << QStringLiteral("2 个汉字 · 5 个字符") << QString();
        QTest::newRow("40 units are still within the limit")
            << QString(40, u'文') << QStringLiteral("字") << "40 / 40" << false
            << QStringLiteral("1 个汉字 · 1 个字符") << QString();
        QTest::newRow("45 units turn the counter red but may be saved")
            << QString(45, u'文') << QStringLiteral("字") << "45 / 40" << true
            << QStringLiteral("1 个汉字 · 1 个字符") << QString();
    }
    void countersAndHints() {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, titleCounter);
        QFETCH(bool, titleRed);
        QFETCH(QString, bodyCounter);
        QFETCH(QString, hint);
        auto dialog = filled(title, body);
        QCOMPARE(dialog->titleCounterText(), titleCounter);
        QCOMPARE(dialog->titleOverLimit(), titleRed);
        QCOMPARE(dialog->bodyCounterText(), bodyCounter);
        // A missing hint is compared as an empty string, the way the hint column writes it.
        QCOMPARE(dialog->hint().value_or(QString()), hint);
        // Both save buttons are disabled exactly while a hint shows.
        QCOMPARE(dialog->saveButton()->hasAction(), hint.isEmpty());
        QCOMPARE(dialog->savePracticeButton()->hasAction(), hint.isEmpty());
    }

    void saveResults_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("practice");
        QTest::addColumn<QString>("savedTitle");
        QTest::addColumn<QString>("savedText");
        QTest::newRow("save trims both, keeps inner line breaks")
            << QStringLiteral("  春晓 ") << QStringLiteral("\n  春眠不觉晓，\n处处闻啼鸟。 \n\n")
            << false << QStringLiteral("春晓") << QStringLiteral("春眠不觉晓，\n处处闻啼鸟。");
        // The body's first indent goes because it leads the whole text. The second paragraph's
        // indent follows a line break inside the text and stays.
        QTest::newRow("save and practise, ideographic spaces trimmed too")
            << QStringLiteral("\u3000标题\u3000")
            << QStringLiteral("\u3000\u3000第一段\n\u3000\u3000第二段") << true
            << QStringLiteral("标题") << QStringLiteral("第一段\n\u3000\u3000第二段");
        // 39 + 6 = 45 units go in, and the first 40 are the 39 equal characters and one of the
        // six.
        QTest::newRow("a 45-unit title arrives cut to its first 40")
            << (QString(39, u'甲') + QString(6, u'乙')) << QStringLiteral("字") << false
            << (QString(39, u'甲') + u'乙') << QStringLiteral("字");
        // The pair fills units 40 and 41. A plain cut at 40 would keep half of it, so the whole
        // character is dropped and 39 units remain.
        QTest::newRow("the cut never splits a surrogate pair")
            << (QString(39, u'甲') + QStringLiteral("\U00020000尾")) << QStringLiteral("字") << true
            << QString(39, u'甲') << QStringLiteral("字");
    }
    void saveResults() {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(bool, practice);
        QFETCH(QString, savedTitle);
        QFETCH(QString, savedText);
        auto dialog = filled(title, body);
        clickButton(practice ? static_cast<QWidget*>(dialog->savePracticeButton())
                             : dialog->saveButton());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // QVERIFY leaves the test when there is no result, so the lines below can dereference it.
        QVERIFY(dialog->editorResult());
        QCOMPARE(dialog->editorResult()->title, savedTitle);
        QCOMPARE(dialog->editorResult()->text, savedText);
        QCOMPARE(dialog->editorResult()->startPractice, practice);
    }

    void disabledSaveAndCancelReturnNothing() {
        // The title is valid but the body has no Chinese character, so a hint shows and neither
        // save button may act.
        auto dialog = filled(QStringLiteral("标题"), QStringLiteral("only latin"));
        dialog->show();
        clickButton(dialog->saveButton());
        clickButton(dialog->savePracticeButton());
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->editorResult());
        clickButton(dialog->cancelButton());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!dialog->editorResult());
    }

    void editingOpensFilled() {
        const CustomArticle article{QStringLiteral("1700000000000000"), QStringLiteral("静夜思"),
                                    QStringLiteral("床前明月光"), DateTime::fromMicros(1),
                                    DateTime::fromMicros(2)};
        ArticleEditorDialog dialog(article);
        QVERIFY(!dialog.isNew());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("编辑文章"));
        QCOMPARE(dialog.titleField()->text(), article.title);
        QCOMPARE(dialog.bodyField()->toPlainText(), article.text);
        // No events run after the constructor, so the counter and the hint must already be right
        // for an article's initial text.
        QCOMPARE(dialog.titleCounterText(), QStringLiteral("3 / 40"));
        QVERIFY(!dialog.hint());
        QVERIFY(ArticleEditorDialog(std::nullopt).isNew());
    }

    // Typing and input-method composition reach the counters through the event loop.
    void typingAndCompositionUpdateCounters() {
        ArticleEditorDialog dialog(std::nullopt);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.titleField()->setFocus();
        QTest::keyClicks(dialog.titleField(), QStringLiteral("my "));
        // A composition in progress is not text yet; the committed string is.
        QInputMethodEvent composing(QStringLiteral("ni"), {});
        QApplication::sendEvent(dialog.titleField(), &composing);
        // This event has no preedit text, so it ends the "ni" composition as well as delivering
        // the committed string.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("你好"));
        QApplication::sendEvent(dialog.titleField(), &commit);
        // "my " gives 3 units and the commit 2. The space now stands inside the title, so trimming
        // leaves it and the count is 5; "ni" adds nothing.
        QTRY_COMPARE(dialog.titleCounterText(), QStringLiteral("5 / 40"));
        QCOMPARE(dialog.hint(), QStringLiteral("正文至少需要包含一个汉字。"));

        dialog.bodyField()->setFocus();
        QInputMethodEvent body;
        body.setCommitString(QStringLiteral("春眠不觉晓"));
        QApplication::sendEvent(dialog.bodyField(), &body);
        QTest::keyClicks(dialog.bodyField(), QStringLiteral("ab"));
        // Five committed characters and the two typed letters make 7 units, of which 5 are Chinese
        // characters.
        QTRY_COMPARE(dialog.bodyCounterText(), QStringLiteral("5 个汉字 · 7 个字符"));
        QVERIFY(!dialog.hint());
        QVERIFY(dialog.savePracticeButton()->hasAction());
    }

    void sizeStaysInsideTheWindow() {
        QWidget window;
        window.resize(600, 500);
        ArticleEditorDialog small(std::nullopt, &window);
        // In a small window the dialog is 48 less than its parent each way: 600 - 48 = 552 and 500
        // - 48 = 452. In the 1280 x 800 window below, that would give 1232 x 752, but the size
        // stops at 660 x 560.
        QCOMPARE(small.size(), QSize(552, 452));
        window.resize(1280, 800);
        ArticleEditorDialog large(std::nullopt, &window);
        QCOMPARE(large.size(), QSize(660, 560));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestArticleEditor)
#include "tst_article_editor.moc"
