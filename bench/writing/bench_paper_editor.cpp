// The paper editor at 1440 × 900, offscreen, on 田字格: a typed key to the end of the repaint it
// causes in a 5,000-character entry (in paragraphs, and as one long paragraph), opening a
// 20,000-character entry (setting the text and its first frame), scrolling by a page and by a
// few rows, and the CPU of the idle editor: while its caret blinks (the first seconds after the
// focus or an edit) and once the caret has come to rest. Prints medians, the 99th percentile and
// CPU time, each beside its budget.
#include "support/bench_clock.h"
#include "support/bench_support.h"
#include "theme/text_styles.h"
#include "writing/paper_editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <ctime>

using namespace keyquill;

namespace {

// Mixed writing as a pupil would type it: Chinese sentences with some English, in paragraphs
// of about `paragraph` characters (0: one paragraph).
QString entry(qsizetype length, qsizetype paragraph) {
    const QString prose = QStringLiteral(
        "春天来了，小草从地下探出头来，柳树发芽了。我和Tom一起去公园放风筝，风筝飞得很高很高。"
        "老师说：Practice makes perfect，每天写一点就会进步。田字格里写汉字，一笔一画要工整。");
    QString text;
    text.reserve(length);
    qsizetype sinceBreak = 0;
    for (qsizetype i = 0; text.size() < length; ++i) {
        if (paragraph > 0 && sinceBreak >= paragraph && text.back() == u'。') {
            text += u'\n';
            sinceBreak = 0;
            continue;
        }
        text += prose[i % prose.size()];
        ++sinceBreak;
    }
    return text;
}

// Typed keys, each to the end of its repaint, with the caret in the middle of the text.
void keystrokes(PaperEditor& editor, const char* name, const QString& text) {
    editor.setText(text);
    QTextEdit* field = editor.field();
    field->setFocus();
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(int(text.size() / 2));
    field->setTextCursor(cursor);
    field->ensureCursorVisible();
    bench::runFor(100);
    std::vector<double> samples;
    QElapsedTimer timer;
    const QString keys = QStringLiteral("abc d");
    for (int i = 0; i < 400; ++i) {
        const QString key = keys.mid(i % keys.size(), 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
        timer.start();
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
        QApplication::processEvents(); // the repaint the key asked for
        samples.push_back(timer.nsecsElapsed() / 1e6);
        if (i % 40 == 39)
            bench::runFor(5);
    }
    std::printf("%s, key to end of repaint: median %.3f ms, p99 %.3f ms (budget 2 ms / 6 ms)\n",
                name, bench::percentile(samples, 0.5), bench::percentile(samples, 0.99));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installApplicationFont();
    QWidget window;
    window.resize(1440, 900);
    auto* editor = new PaperEditor(&window);
    editor->setGeometry(0, 0, 1440, 900);
    editor->setLook(WritingPaper::tianzige, PracticeFont::kaiti, 1.0);
    window.show();
    QApplication::setActiveWindow(&window);
    bench::runFor(200);

    keystrokes(*editor, "5,000 characters in paragraphs", entry(5000, 120));
    keystrokes(*editor, "5,000 characters in one paragraph", entry(5000, 0));

    // Opening: the text set and its first frame.
    {
        const QString text = entry(20000, 120);
        std::vector<double> samples;
        QElapsedTimer timer;
        for (int i = 0; i < 15; ++i) {
            editor->setText(QString());
            QApplication::processEvents();
            timer.start();
            editor->setText(text);
            QApplication::processEvents();
            samples.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("opening 20,000 characters, setText + first frame: median %.2f ms, worst %.2f "
                    "ms (budget 50 ms)\n",
                    bench::percentile(samples, 0.5), bench::percentile(samples, 1.0));
    }

    // Scrolling: a page at a time (all rows new), and three rows at a time (a wheel step).
    editor->field()->clearFocus();
    QScrollBar* bar = editor->field()->verticalScrollBar();
    for (const auto& [name, step] :
         {std::pair{"a page", bar->pageStep()}, std::pair{"three rows", 3 * 36}}) {
        bar->setValue(0);
        QApplication::processEvents();
        std::vector<double> samples;
        QElapsedTimer timer;
        for (int i = 0; i < 200; ++i) {
            if (bar->value() + step > bar->maximum())
                bar->setValue(0);
            QApplication::processEvents();
            timer.start();
            bar->setValue(bar->value() + step);
            QApplication::processEvents();
            samples.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("scrolling %s per frame: median %.3f ms, p99 %.3f ms (budget 4 ms)\n", name,
                    bench::percentile(samples, 0.5), bench::percentile(samples, 0.99));
    }

    // Idle, the caret blinking; beside it, in the same run, a bare QTextEdit with its caret
    // blinking and an empty window: a timer's wake-ups alone cost CPU on these machines. The
    // paper's caret blinks for its first blinks only (PaperEditor::caretBlinksBeforeRest): four
    // seconds are measured from half a second after the focus, all within them.
    const auto idleCpu = [](QWidget& shown, int ms) {
        QApplication::setActiveWindow(&shown);
        return bench::idleCpuPerSecond(ms, 500);
    };
    editor->setText(entry(20000, 120));
    editor->field()->clearFocus();
    editor->continueWriting();
    const double paperIdle = idleCpu(window, 4000);
    // Then the caret at rest: nothing left to wake.
    bench::runFor(QApplication::cursorFlashTime() * PaperEditor::caretBlinksBeforeRest);
    const double restingIdle = idleCpu(window, 4000);
    QWidget bare;
    bare.resize(1440, 900);
    auto* plain = new QTextEdit(&bare);
    plain->resize(bare.size());
    plain->setPlainText(entry(20000, 120));
    bare.show();
    plain->setFocus();
    const double bareIdle = idleCpu(bare, 4000);
    bare.hide();
    QWidget empty;
    empty.resize(1440, 900);
    empty.show();
    const double emptyIdle = idleCpu(empty, 4000);
    std::printf("idle with the caret blinking: %.3f ms CPU per second (budget 1 ms); same run: a "
                "bare QTextEdit blinking %.3f ms, an empty window %.3f ms\n",
                paperIdle, bareIdle, emptyIdle);
    std::printf("idle with the caret at rest: %.3f ms CPU per second (budget 1 ms)\n", restingIdle);
    return 0;
}
