// Renders the typing text view offscreen to PNG files for a person to look at: a keyboard
// drill, an English article, a Chinese lesson and a poem; ready, mid-run with a wrong-key
// flash, and finished; light and dark; two widths; pinyin on and off; every practice font.
//
//   textview_screenshots <output folder>
#include "engine/typing_session.h"
#include "practice/typing_text_view.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;
using namespace std::chrono_literals;

namespace {

// The page behind the view, in the canvas colour.
class Canvas final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), activePalette().canvas);
    }
};

enum class Stage { ready, flash, finished };

// Types the right keys until `fraction` of the units are done, then (for the flash) one wrong key.
void advance(TypingSession& session, Stage stage) {
    if (stage == Stage::ready)
        return;
    const int stop = stage == Stage::finished ? int(session.lesson().units().size())
                                              : int(session.lesson().units().size() * 0.45);
    while (!session.finished() && session.index() < stop) {
        const auto key = session.nextKey();
        if (!key)
            break;
        session.input(*key);
    }
    if (stage == Stage::flash) {
        const QString next = session.nextKey().value_or(QStringLiteral("a"));
        session.input(next == QLatin1String("q") ? QStringLiteral("z") : QStringLiteral("q"));
    }
}

const char* stageName(Stage s) {
    switch (s) {
    case Stage::ready:
        return "ready";
    case Stage::flash:
        return "flash";
    case Stage::finished:
        return "finished";
    }
    return "";
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots/textview");
    QDir().mkpath(out);
    installApplicationFont();
    AppTheme theme;
    theme.setAnimated(false);

    const CatalogPtr catalog = test::shippedCatalog();
    const std::pair<LessonData, const char*> lessons[] = {
        {catalog->lessonsFor(PracticeMode::keyboard).front(), "keyboard"},
        {catalog->lessonsFor(PracticeMode::articles).front(), "article"},
        {catalog->lessonsFor(PracticeMode::chinese).front(), "chinese"},
        {catalog->poems().front().asLesson(), "poem"},
    };

    bool ok = true;
    const auto shoot = [&](const LessonData& lesson, const char* name, Stage stage,
                           AppearanceMode mode, int width, const TypingTextView::Display& display,
                           const QString& suffix) {
        theme.apply(mode, QStringLiteral("default"), 1.0);
        TypingSession session(lesson, Clock::system(), 60s);
        Canvas canvas;
        auto* layout = new QVBoxLayout(&canvas);
        layout->setContentsMargins(24, 24, 24, 24);
        auto* view = new TypingTextView(session, &canvas);
        view->setDisplay(display);
        layout->addWidget(view);
        canvas.resize(width, width == 1280 ? 440 : 380);
        canvas.show();
        QTest::qWait(20);
        advance(session, stage);
        QTest::qWait(TypingTextView::scrollMs + 80);
        const QString file =
            QStringLiteral("%1/textview-%2-%3-%4-%5%6.png")
                .arg(out, QString::fromLatin1(name), QString::fromLatin1(stageName(stage)),
                     appearanceModeName(mode))
                .arg(width)
                .arg(suffix);
        if (!canvas.grab().save(file)) {
            qWarning("could not write %s", qPrintable(file));
            ok = false;
        }
    };

    for (const auto& [lesson, name] : lessons)
        for (const Stage stage : {Stage::ready, Stage::flash, Stage::finished})
            for (const auto mode : {AppearanceMode::light, AppearanceMode::dark})
                for (const int width : {1280, 960})
                    shoot(lesson, name, stage, mode, width, {}, {});

    // Pinyin off, a narrow text area, a large text size, and each practice font.
    const LessonData& chinese = lessons[2].first;
    shoot(chinese, "chinese", Stage::flash, AppearanceMode::light, 1280,
          {1.0, 1.0, false, PracticeFont::kaiti}, QStringLiteral("-nopinyin"));
    shoot(chinese, "chinese", Stage::flash, AppearanceMode::light, 1280,
          {1.6, 0.55, true, PracticeFont::kaiti}, QStringLiteral("-large-narrow"));
    shoot(lessons[1].first, "article", Stage::flash, AppearanceMode::light, 960,
          {1.6, 0.55, true, PracticeFont::kaiti}, QStringLiteral("-large-narrow"));
    for (const PracticeFont font : allPracticeFonts)
        shoot(lessons[3].first, "poem", Stage::flash, AppearanceMode::light, 960,
              {1.0, 1.0, true, font}, QStringLiteral("-font-") + practiceFontName(font));
    return ok ? 0 : 1;
}
