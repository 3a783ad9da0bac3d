// Renders the paper editor offscreen to PNG files for a person to look at: each of the five
// papers with mixed Chinese and English text, a selection on 田字格, an input method's
// composition in progress and the empty paper with its hint, at 960 × 640 and 1440 × 900, in
// the light and dark appearance; the largest text size at 960 × 640, where the paper scrolls
// sideways; each font at the smallest and largest size, and three-times enlargements of the
// top left of each paper.
//
//   paper_screenshots <output folder>
#include "support/screenshot_tool.h"
#include "theme/app_theme.h"
#include "ui/theme_change.h"
#include "writing/paper_editor.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

const QString sample = QStringLiteral(
    "春天来了，小草从地下探出头来。We like spring very much. 我和Tom一起去公园放风筝，风筝"
    "飞得很高很高。\n今天学习了26个英文字母，老师说：“Practice makes perfect.”——这句话我"
    "记住了……\n\tThe quick brown fox jumps over the lazy dog, 一只敏捷的狐狸跳过了懒狗。\n"
    "田字格里写汉字，一笔一画要工整。");

// The editor on the page background, as the free typing screen shows it.
class Page final : public QWidget {
public:
    explicit Page(QSize size) {
        resize(size);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 0);
        editor = new PaperEditor(this);
        layout->addWidget(editor);
    }
    PaperEditor* editor = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), activePalette().canvas);
    }
};

bool save(QWidget& page, const QString& path) {
    QTest::qWait(30);
    const bool ok = page.grab().save(path);
    if (!ok)
        qWarning("could not write %s", qPrintable(path));
    return ok;
}

void focus(Page& page) {
    page.activateWindow();
    QApplication::setActiveWindow(&page);
    page.editor->field()->setFocus();
    QTest::qWait(10);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out =
        test::screenshotFolder(argc, argv, QStringLiteral("screenshots/writing/paper"));
    AppTheme theme;
    theme.setAnimated(false);

    bool ok = true;
    const QSize sizes[] = {{960, 640}, {1440, 900}};
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        theme.apply(mode, QStringLiteral("default"), 1.0);
        for (const QSize& size : sizes) {
            const QString suffix = QStringLiteral("%1-%2x%3")
                                       .arg(appearanceModeName(mode))
                                       .arg(size.width())
                                       .arg(size.height());
            for (const WritingPaper paper : allWritingPapers) {
                Page page(size);
                followTheme(theme, &page);
                page.editor->setLook(paper, PracticeFont::kaiti, 1.0);
                page.editor->setText(sample);
                page.show();
                ok &= save(
                    page, QStringLiteral("%1/%2-%3.png").arg(out, writingPaperName(paper), suffix));
            }

            // A selection from the middle of the first row into the second, with the focus.
            Page page(size);
            page.editor->setText(sample);
            page.show();
            focus(page);
            QTextCursor cursor = page.editor->field()->textCursor();
            cursor.setPosition(12);
            cursor.setPosition(40, QTextCursor::KeepAnchor);
            page.editor->field()->setTextCursor(cursor);
            ok &= save(page, QStringLiteral("%1/tianzige-selection-%2.png").arg(out, suffix));

            // An input method composing pinyin after an ideograph.
            cursor.setPosition(15);
            page.editor->field()->setTextCursor(cursor);
            QInputMethodEvent compose(QStringLiteral("nihao"), {});
            QApplication::sendEvent(page.editor->field(), &compose);
            ok &= save(page, QStringLiteral("%1/tianzige-composing-%2.png").arg(out, suffix));
        }
    }

    theme.apply(AppearanceMode::light, QStringLiteral("default"), 1.0);
    // The empty paper with its hint, on every paper.
    for (const WritingPaper paper : allWritingPapers) {
        Page page({1440, 900});
        page.editor->setLook(paper, PracticeFont::kaiti, 1.0);
        page.show();
        ok &= save(page, QStringLiteral("%1/%2-hint.png").arg(out, writingPaperName(paper)));
    }
    // Three times the size: the top left of each grid paper, to see glyphs in their cells.
    for (const WritingPaper paper : allWritingPapers) {
        Page page({1440, 900});
        page.editor->setLook(paper, PracticeFont::kaiti, 1.0);
        page.editor->setText(sample);
        page.show();
        QTest::qWait(30);
        const QPoint corner = page.editor->field()->mapTo(&page, QPoint(0, 0));
        const QPixmap shot = page.grab(QRect(corner - QPoint(8, 8), QSize(440, 240)));
        ok &= shot.scaled(shot.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                  .save(QStringLiteral("%1/%2-detail.png").arg(out, writingPaperName(paper)));
    }
    // Narrower than the largest paper: the sideways scroll bar below it, at the start and end.
    for (const int end : {0, 1}) {
        Page page({960, 640});
        page.editor->setLook(WritingPaper::tianzige, PracticeFont::kaiti, 1.45);
        page.editor->setText(sample);
        page.show();
        QTest::qWait(10);
        if (end)
            page.editor->horizontalBar()->setValue(page.editor->horizontalBar()->maximum());
        ok &= save(page, QStringLiteral("%1/tianzige-largest-scrolled-%2-960x640.png")
                             .arg(out, end ? QStringLiteral("end") : QStringLiteral("start")));
    }
    // The text sizes and fonts.
    const std::pair<double, const char*> scales[] = {{0.75, "small"}, {1.45, "largest"}};
    for (const auto& [scale, name] : scales)
        for (const PracticeFont font : allPracticeFonts) {
            Page page({1440, 900});
            page.editor->setLook(WritingPaper::mizige, font, scale);
            page.editor->setText(sample);
            page.show();
            ok &= save(page, QStringLiteral("%1/mizige-%2-%3.png")
                                 .arg(out, practiceFontName(font), QString::fromLatin1(name)));
        }
    return ok ? 0 : 1;
}
