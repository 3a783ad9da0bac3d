// Renders the practice screen offscreen to PNG files for a person to look at: a keyboard drill,
// an English article and a Chinese poem, ready, mid-run with a wrong-key flash, paused and
// finished, light and dark, at 1280 × 800 and 960 × 640, with and without the keyboard, every
// keyboard variant, an article read by its phrases, and a finished run whose record could not be
// saved.
//
//   practice_screenshots <output folder>
#include "engine/typing_session.h"
#include "models/keyboard_variant.h"
#include "practice/display_settings.h"
#include "practice/practice_screen.h"
#include "shell/root_shell.h"
#include "support/screenshot_tool.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/keyboard_focus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

struct Shot {
    QWidget& root;
    RootShell* shell;
    QString out;
    bool ok = true;

    PracticeScreen* open(const PracticeRoute& route) {
        shell->navigate(HomeRoute{});
        QTest::qWait(RootShell::crossFadeMs + 40);
        shell->navigate(route);
        QTest::qWait(RootShell::crossFadeMs + 60);
        return qobject_cast<PracticeScreen*>(shell->content());
    }
    void save(const QString& name) {
        QTest::qWait(30);
        const QString path = out + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!root.grab().save(path)) {
            qWarning("could not write %s", qPrintable(path));
            ok = false;
        }
    }
};

// The keys of the first `units` typable units.
QString keys(const LessonData& lesson, int units) {
    QString out;
    for (const PracticeUnit& u : lesson.units())
        if (u.req && units-- > 0)
            out += *u.req;
    return out;
}

void type(PracticeScreen* screen, const QString& text) {
    QTest::keyClicks(screen->keyboardFocus(), text);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv, QStringLiteral("screenshots/practice"));
    test::StoreRoot fixture;
    QWidget& root = fixture.root();
    RootShell* shell = test::showShell(fixture);
    Shot shot{root, shell, out};
    AppStore& store = fixture.store();
    store.setSoundEnabled(false);

    const std::pair<PracticeRoute, const char*> lessons[] = {
        {{PracticeMode::keyboard, QStringLiteral("kb-home")}, "drill"},
        {{PracticeMode::articles, QStringLiteral("art-panda")}, "article"},
        {{PracticeMode::chinese, QStringLiteral("poem-001")}, "poem"}};
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        fixture.theme().apply(mode, QStringLiteral("default"), 1.0);
        const QString m = appearanceModeName(mode);
        for (const QSize size : {QSize(1280, 800), QSize(960, 640)}) {
            root.resize(size);
            const QString s = QString::number(size.width());
            for (const auto& [route, name] : lessons) {
                const QString base =
                    QStringLiteral("practice-%1-%2-%3").arg(QString::fromLatin1(name), m, s);
                PracticeScreen* screen = shot.open(route);
                shot.save(base + QStringLiteral("-ready"));
                type(screen, keys(screen->lesson(), 14));
                type(screen, QStringLiteral("`"));
                shot.save(base + QStringLiteral("-wrong"));
                QTest::keyClick(screen->keyboardFocus(), Qt::Key_Escape);
                shot.save(base + QStringLiteral("-paused"));
                screen->togglePause();
                type(screen, keys(screen->lesson(), 100000).mid(keys(screen->lesson(), 14).size()));
                shot.save(base + QStringLiteral("-finished"));
            }
        }
    }

    // Keyboard hidden, the four variants, and the display settings dialog.
    fixture.theme().apply(AppearanceMode::light, QStringLiteral("default"), 1.0);
    root.resize(1280, 800);
    store.setShowKeyboard(false);
    PracticeScreen* screen = shot.open({PracticeMode::chinese, QStringLiteral("zh-numbers")});
    type(screen, keys(screen->lesson(), 3));
    shot.save(QStringLiteral("practice-chinese-no-keyboard"));
    store.setShowKeyboard(true);
    for (const KeyboardVariant v : {KeyboardVariant::full104, KeyboardVariant::compact98,
                                    KeyboardVariant::compact87, KeyboardVariant::compact68}) {
        store.setKeyboardVariant(v);
        screen = shot.open({PracticeMode::words, QStringLiteral("words-common-1")});
        type(screen, keys(screen->lesson(), 4));
        shot.save(QStringLiteral("practice-variant-") + keyboardVariantName(v));
    }
    for (const bool chinese : {true, false}) {
        screen =
            shot.open(chinese ? PracticeRoute{PracticeMode::chinese, QStringLiteral("poem-002")}
                              : PracticeRoute{PracticeMode::articles, QStringLiteral("art-panda")});
        screen->showDisplaySettings();
        QTest::qWait(50);
        auto* dialog = screen->findChild<DisplaySettingsDialog*>();
        if (dialog) {
            dialog->adjustSize();
            dialog->move(root.mapToGlobal(QPoint((root.width() - dialog->width()) / 2, 120)));
            QTest::qWait(30);
            const QString path = out + (chinese ? QStringLiteral("/display-settings-chinese.png")
                                                : QStringLiteral("/display-settings-english.png"));
            shot.ok &= dialog->grab().save(path);
            dialog->accept();
        } else {
            shot.ok = false;
        }
    }

    // An article with nothing to type: characters without any reading (兙, 兡) and punctuation.
    QTest::qWait(50);
    store.saveArticle(
        {QStringLiteral("42"), QStringLiteral("生僻字"), QStringLiteral("\u5159\u5161！"), {}, {}});
    for (const QSize size : {QSize(1280, 800), QSize(960, 640)}) {
        root.resize(size);
        shot.open({PracticeMode::chinese, QStringLiteral("custom-42")});
        shot.save(QStringLiteral("practice-nothing-to-type-") + QString::number(size.width()));
    }

    // An article read by its phrases (长大 zhǎng, 重庆 chóng, 银行 háng, 觉得 de), traditional
    // characters among them.
    store.saveArticle(
        {QStringLiteral("43"),
         QStringLiteral("我的文章"),
         QStringLiteral("我长大以后要去重庆的银行工作，觉得很快乐。\n後來他說銀行裡的人都很好。"),
         {},
         {}});
    root.resize(1280, 800);
    shot.open({PracticeMode::chinese, QStringLiteral("custom-43")});
    shot.save(QStringLiteral("practice-article-phrases"));

    // A record that could not be saved: a folder stands where the records file should be.
    root.resize(1280, 800);
    QFile::remove(fixture.dataRoot() + QStringLiteral("/KeyQuill/records.json"));
    QDir().mkpath(fixture.dataRoot() + QStringLiteral("/KeyQuill/records.json"));
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        fixture.theme().apply(mode, QStringLiteral("default"), 1.0);
        screen = shot.open({PracticeMode::keyboard, QStringLiteral("kb-home")});
        type(screen, keys(screen->lesson(), 100000));
        QTest::qWait(100);
        shot.save(QStringLiteral("practice-save-failed-") + appearanceModeName(mode));
    }
    return shot.ok ? 0 : 1;
}
