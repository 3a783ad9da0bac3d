// Renders the statistics page offscreen to PNG files for a person to look at: no record, one
// practice run, only games and 75 varied records, in light and dark, at 1280 × 800 and
// 960 × 640 inside the shell; the whole scrolled page of 75 records; the clear confirmation;
// the charts at a device pixel ratio of 2.
//
//   stats_screenshots <output folder>
#include "shell/root_shell.h"
#include "stats/charts.h"
#include "stats/stats_screen.h"
#include "stats/weak_keys_section.h"
#include "store/app_store.h"
#include "support/screenshot_tool.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/confirm_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

// Runs the event loop for the length of the cross-fade and a little longer, so a new route, size
// or theme has been laid out before the grab.
void settle() {
    QTest::qWait(RootShell::crossFadeMs + 60);
}

// Takes a pixmap that has already been grabbed, so the caller must settle first. A failed write
// warns and returns false without ending the run.
bool save(const QPixmap& pixmap, const QString& path) {
    const bool ok = pixmap.save(path);
    if (!ok)
        qWarning("could not write %s", qPrintable(path));
    return ok;
}

// The index drives id, date, lesson, duration and score, so records made with different indexes
// differ in all that the caller does not pass, apart from the fixed character count.
PracticeRecord record(int index, PracticeMode mode, double speed, double accuracy) {
    PracticeRecord r;
    r.id = QString::number(1714525200000000 + qint64(index));
    // Roughly two runs a day, ending today.
    const QDateTime when = QDateTime::currentDateTime().addSecs(-3600 * 11 * qint64(75 - index));
    // Steps of 11 hours: index 74 lies 11 hours back, index 0 lies 825 hours back, about 34 days.
    // The dates follow the current time, so images from different days differ.
    r.date = DateTime::fromMicros(when.toMSecsSinceEpoch() * 1000);
    r.mode = mode;
    r.lessonID = QStringLiteral("lesson-%1").arg(index);
    static const QStringList titles = {"基准键位 ASDF JKL;",       "常用单词 100 个",
                                       "The Little Prince 第一章", "静夜思",
                                       "自由写作：我的周末",       "落地消词 · 三年级上册 第 2 关"};
    // The mode's number is the index, so the list needs one title per mode in the order of the
    // enum; a further mode without a title would read past the end.
    r.lessonTitle = titles[int(mode)];
    r.speed = speed;
    r.accuracy = accuracy;
    // Stays between 45 and 244: index 16 gives 208, which wraps to 8, so 53.
    r.duration = 45 + (index * 13) % 200;
    r.characters = 120;
    if (mode == PracticeMode::game)
        r.score = 120 + 10 * index;
    return r;
}

// Uses arithmetic instead of random numbers, so speeds, modes and accuracies are the same on each
// run.
QList<PracticeRecord> varied(int count) {
    QList<PracticeRecord> runs;
    for (int i = 0; i < count; ++i) {
        // The added i / 3 shifts the cycle every three records, so the modes do not come in a
        // plain rotation: i from 0 to 5 picks 0, 5, 4, 4, 3, 2.
        const auto mode = allPracticeModes[size_t((i * 5 + i / 3) % 6)];
        // Speed climbs by 1.6 a record with a jitter below 45: i = 10 gives 60 + 16 + 10 = 86.
        // Accuracy runs from 86 to 100 and cannot pass 100, since the remainder is at most 14.
        runs << record(i, mode, 60 + i * 1.6 + (i * 37) % 45, 86 + (i * 7) % 15);
    }
    return runs;
}

// A learner who slips on f (as g), b and the semicolon, is slow on q, z and p, and has
// practised some pinyin.
KeyStats practisedKeys() {
    KeyStatsCollector c;
    // A running clock: the collector is handed the time of each correct key, not the gap, so t
    // must only grow.
    std::int64_t t = 0;
    const QString text = QStringLiteral("the quick brown fox jumps over the lazy dog; pack my box "
                                        "with five dozen liquor jugs, 0123456789 ");
    for (int round = 0; round < 8; ++round) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            const QStringView key = QStringView(text).mid(i, 1);
            // A slip is recorded before the correct key at the same place. The text has two f, and
            // four of the eight rounds slip, which makes eight slips on f.
            if (ch == u'f' && round % 2 == 0)
                c.wrongKey(key, u"g");
            if ((ch == u'b' && round % 3 == 0) || (ch == u';' && round % 2 == 1))
                c.wrongKey(key, u"v");
            // Slow keys come 520,000 after the previous one; the others take 180,000 to 269,000,
            // varied by their position in the text.
            const bool slow = ch == u'q' || ch == u'z' || ch == u'p';
            c.correctKey(key, t += slow ? 520'000 : 180'000 + (i * 37 % 90) * 1000);
        }
    }
    // The clock runs on from the loop above, so the pinyin letters follow the plain keys in time.
    for (int round = 0; round < 8; ++round)
        for (const char* syl : {"zhuang", "shan", "yue", "de", "xue", "qing", "ri"}) {
            const QString s = QString::fromLatin1(syl);
            if ((s == u"xue" || s == u"zhuang") && round % 2 == 0)
                c.wrongLetter(s, 1, u"u");
            for (int p = 0; p < s.size(); ++p)
                c.correctLetter(s, p, t += s == u"qing" ? 420'000 : 200'000);
        }
    return c.stats();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv, QStringLiteral("screenshots/stats"));

    bool ok = true;
    const std::pair<QList<PracticeRecord>, const char*> states[] = {
        {{}, "empty"},
        {{record(0, PracticeMode::words, 86.4, 97.2)}, "one-practice"},
        {{record(0, PracticeMode::game, 24, 92), record(1, PracticeMode::game, 31, 88),
          record(2, PracticeMode::game, 28, 96)},
         "only-games"},
        {varied(75), "75-records"}};
    for (const auto& [runs, name] : states) {
        // A new fixture for each state, or the records of one state would show up in the next.
        test::StoreRoot fixture;
        // The records go in before the shell is built, so the page opens on a filled store.
        for (const PracticeRecord& r : runs)
            fixture.store().addRecord(r);
        QWidget& root = fixture.root();
        RootShell* shell = test::showShell(fixture);
        shell->navigate(StatsRoute{});
        for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
            fixture.theme().apply(mode, QStringLiteral("default"), 1.0);
            for (const QSize size : {QSize(1280, 800), QSize(960, 640)}) {
                root.resize(size);
                settle();
                ok &= save(root.grab(),
                           QStringLiteral("%1/stats-%2-%3-%4x%5.png")
                               .arg(out, QString::fromLatin1(name), appearanceModeName(mode))
                               .arg(size.width())
                               .arg(size.height()));
            }
        }
        if (QString::fromLatin1(name) == QStringLiteral("75-records")) {
            // The whole page, scrolled content included, in both skins.
            auto* page = shell->findChild<StatsScreen*>()->findChild<QScrollArea*>()->widget();
            for (const char* skin : {"default", "cute"}) {
                fixture.theme().apply(AppearanceMode::light, QString::fromLatin1(skin), 1.0);
                // The loop above ended at 960 × 640, so the larger size has to be set again.
                root.resize(1280, 800);
                settle();
                // Grabs the widget inside the scroll area, which is drawn at its full height; a
                // grab of the root would stop at the viewport.
                ok &= save(page->grab(), QStringLiteral("%1/stats-75-records-full-page-%2.png")
                                             .arg(out, QString::fromLatin1(skin)));
            }
            // The larger interface text at the smallest window.
            fixture.theme().apply(AppearanceMode::dark, QStringLiteral("cute"), 1.25);
            // Makes layouts drop the size hints they cached at the smaller text scale.
            for (QWidget* w : root.findChildren<QWidget*>())
                w->updateGeometry();
            root.resize(960, 640);
            settle();
            ok &= save(root.grab(),
                       out + QStringLiteral("/stats-75-records-cute-dark-1.25-960x640.png"));

            for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
                fixture.theme().apply(mode, QStringLiteral("default"), 1.0);
                auto* screen = shell->findChild<StatsScreen*>();
                // Has to return while the dialog is still open, because the next steps look it up
                // and grab it.
                screen->confirmClear();
                settle();
                auto* dialog = screen->findChild<ConfirmDialog*>();
                ok &= save(
                    dialog->grab(),
                    QStringLiteral("%1/stats-confirm-%2.png").arg(out, appearanceModeName(mode)));
                // Closes the dialog without confirming. The wait after it gives the dialog time to
                // go away, so that the next round's lookup finds the new one.
                dialog->reject();
                settle();
            }
        }
    }

    // The weak-keys section: the heat map and lists in both skins, light and dark, and what it
    // says before there is enough data.
    for (const bool enough : {true, false}) {
        test::StoreRoot fixture;
        KeyStatsCollector few;
        // Forty strokes of a single key at even intervals, the case of too little data.
        for (int i = 0; i < 40; ++i)
            few.correctKey(u"a", i * 200'000);
        fixture.store().addKeyStats(enough ? practisedKeys() : few.stats());
        // Added in both cases, so the page is not the one without any record.
        fixture.store().addRecord(record(0, PracticeMode::words, 86.4, 97.2));
        QWidget& root = fixture.root();
        RootShell* shell = test::showShell(fixture);
        shell->navigate(StatsRoute{});
        root.resize(1280, 800);
        for (const char* skin : {"default", "cute"}) {
            for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
                fixture.theme().apply(mode, QString::fromLatin1(skin), 1.0);
                settle();
                auto* section = shell->findChild<StatsScreen*>()->weakKeys();
                ok &= save(section->grab(),
                           QStringLiteral("%1/stats-weak-keys-%2-%3-%4.png")
                               .arg(out, enough ? "data" : "too-little", QString::fromLatin1(skin),
                                    appearanceModeName(mode)));
                // Leaves only the loop over modes: too little data gives one light image per skin,
                // while full data gives four images.
                if (!enough)
                    break;
            }
        }
    }

    // The two charts at twice the pixel density.
    AppTheme theme;
    // No settle follows before the charts are drawn, so a theme change must not be spread over
    // time.
    theme.setAnimated(false);
    theme.apply(AppearanceMode::light, QStringLiteral("default"), 1.0);
    {
        std::vector<TrendPoint> points;
        const QList<PracticeRecord> runs = varied(20);
        for (const PracticeRecord& r : runs)
            points.push_back({r.date, r.speed});
        TrendChart trend(&AppColors::accent);
        trend.resize(520, 180);
        trend.setPoints(points);
        ModeBarChart bars;
        bars.resize(520, 180);
        // The colours are looked up as the entries are built, so the theme has to be applied
        // before this. The 0 shows how a mode without speed is drawn among the others.
        bars.setEntries({{"键位练习", 72, AppColors::accent()},
                         {"英文单词", 0, AppColors::teal()},
                         {"英文文章", 118.6, AppColors::indigo()},
                         {"中文拼音", 41, AppColors::orange()},
                         {"自由打字", 95, AppColors::green()}});
        for (QWidget* chart : {static_cast<QWidget*>(&trend), static_cast<QWidget*>(&bars)}) {
            // Twice the widget's size in pixels, 1040 × 360; with the ratio of 2 set below, the
            // 520 × 180 chart fills it exactly.
            QImage image(chart->size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            // A new QImage has undefined content, and render is called without the flag that draws
            // the window background, so the card colour has to be laid down first.
            image.fill(activePalette().card);
            chart->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            const QString file = chart == &trend ? QStringLiteral("trend") : QStringLiteral("bars");
            ok &= image.save(QStringLiteral("%1/stats-chart-%2@2x.png").arg(out, file));
        }
    }
    // The exit code is 1 if any image could not be written.
    return ok ? 0 : 1;
}
