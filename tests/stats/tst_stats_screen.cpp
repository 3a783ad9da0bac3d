/*
 * Tests the statistics page from its pure functions up to the shown widget. Runs are built oldest
 * first, put into a temporary store and read back newest first; the page takes its tiles, charts,
 * record list and weak keys from that store. The Page helper owns the store and the window, and
 * finds widgets by object name, so renaming a widget breaks the lookups here. Later tests change
 * the store or click buttons on a live page, then compare the widgets, the store and the saved
 * file.
 */
#include "data/weak_key_drill.h"
#include "stats/charts.h"
#include "stats/stats_record_list.h"
#include "stats/stats_screen.h"
#include "stats/weak_keys_section.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "ui/components.h"
#include "ui/confirm_dialog.h"
#include "ui/heading_row.h"
#include "ui/themed_label.h"
#include "ui/virtual_keyboard.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace keyquill;

namespace {

// The hour is part of the expected texts: record 0 has to read 09:00, record 1 10:00 and so on.
const QDateTime firstRun(QDate(2024, 5, 1), QTime(9, 0));

// Record `index` of a history: one run an hour from 1 May 09:00, local time.
PracticeRecord record(int index, PracticeMode mode, double speed, double accuracy,
                      double duration = 60) {
    PracticeRecord r;
    // The index makes ids distinct and increasing; two records with the same index in one store
    // would share an id.
    r.id = QString::number(1714525200000000 + qint64(index));
    r.date = DateTime::fromMicros(firstRun.addSecs(3600 * index).toMSecsSinceEpoch() * 1000);
    r.mode = mode;
    r.lessonID = QStringLiteral("lesson-%1").arg(index);
    r.lessonTitle = QStringLiteral("第 %1 课").arg(index);
    r.speed = speed;
    r.accuracy = accuracy;
    r.duration = duration;
    r.characters = 100;
    // Only games get a score, derived from the index so that it can be told from the speed: record
    // 3 scores 30.
    if (mode == PracticeMode::game)
        r.score = 10 * index;
    return r;
}

// A store's record list (newest first) from runs given oldest first.
QList<PracticeRecord> newestFirst(const QList<PracticeRecord>& oldestFirst) {
    return QList<PracticeRecord>(oldestFirst.rbegin(), oldestFirst.rend());
}

// A varied history: every mode, games in between.
QList<PracticeRecord> history(int count) {
    QList<PracticeRecord> runs;
    for (int i = 0; i < count; ++i) {
        // Taking the modes in turn spreads games evenly through the runs, one in each six.
        const auto mode = allPracticeModes[size_t(i % 6)];
        // The remainders keep speed within 40 to 199 and accuracy within 80 to 100, while the
        // order jumps about: speeds start 40, 77, 114, 151, 188, 65. A best or average taken from
        // the wrong run is therefore likely to differ.
        runs << record(i, mode, 40 + (i * 37) % 160, 80 + (i * 7) % 21, 30 + i);
    }
    return runs;
}

// The statistics page inside a root that holds a store, shown at a size.
class Page {
public:
    // The default window is tall so that the whole page fits without scrolling. Without a navigate
    // function an empty one is passed on, so tests that follow a route have to supply their own.
    explicit Page(const QList<PracticeRecord>& oldestFirst = {}, QSize size = {1100, 4000},
                  std::function<void(const AppRoute&)> navigate = {}) {
        // The records go in before the screen exists, so the page has to show them from its first
        // build and not only after a change. Adding the oldest first leaves the newest at the
        // front of the store.
        for (const PracticeRecord& r : oldestFirst)
            root_.store().addRecord(r);
        auto* layout = new QVBoxLayout(&root_.root());
        layout->setContentsMargins(0, 0, 0, 0);
        // The root widget is the parent and owns the screen; the pointer kept here is only for
        // access.
        screen = new StatsScreen(root_.context(std::move(navigate)), &root_.root());
        layout->addWidget(screen);
        root_.root().resize(size);
        root_.root().show();
        QVERIFY(QTest::qWaitForWindowExposed(&root_.root()));
        settle();
    }
    AppStore& store() { return root_.store(); }
    QWidget& root() { return root_.root(); }
    QString recordsPath() const {
        return root_.dataRoot() + QStringLiteral("/KeyQuill/records.json");
    }
    // Runs the event loop briefly, so that layouts and other posted work are done before a test
    // measures anything.
    void settle() { QTest::qWait(20); }

    template <typename T> T* child(const char* name) const {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    // Asks whether the widget would be visible if the screen were, so a hidden page does not
    // affect the answer. A name that is not found also counts as not shown.
    bool shown(const char* name) const {
        QWidget* w = child<QWidget>(name);
        return w && w->isVisibleTo(screen);
    }
    // The chart fills a card, and the card is what the layout places, so its geometry is the one
    // to measure. The chart has to exist.
    QWidget* chartCardOf(const char* chart) const { return child<QWidget>(chart)->parentWidget(); }

    StatsScreen* screen = nullptr;

private:
    test::StoreRoot root_;
};

} // namespace

class TestStatsScreen final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Asia/Shanghai");
        test::shippedCatalog();
    }

    // One walk gives the same figures as the store's own statistics.
    void summaryAgreesWithTheStore() {
        // Six modes in turn over 40 runs leave at least 33 practice runs, enough to fill the
        // trends and prove that older ones are dropped.
        Page page(history(40));
        const AppStore& store = page.store();
        const StatsSummary s = summarizeRecords(store.records());
        QCOMPARE(s.totals.recordCount, store.records().size());
        QCOMPARE(s.totals.totalDuration, store.totalDuration());
        QCOMPARE(s.totals.bestSpeed, store.bestSpeed());
        QCOMPARE(s.totals.averageAccuracy, store.averageAccuracy());
        for (const PracticeMode mode : barChartModes)
            QCOMPARE(s.totals.averageSpeed[mode], store.averageSpeedFor(mode));
        // The trends: the 20 newest practice runs, oldest first.
        const QList<PracticeRecord> practice = store.practiceRecords();
        QCOMPARE(s.speedTrend.size(), size_t(20));
        QCOMPARE(s.accuracyTrend.size(), size_t(20));
        for (int k = 0; k < 20; ++k) {
            // The store lists newest first and the trend oldest first: point 0 is practice[19],
            // point 19 is practice[0].
            const PracticeRecord& r = practice[19 - k];
            QCOMPARE(s.speedTrend[size_t(k)].date, r.date);
            QCOMPARE(s.speedTrend[size_t(k)].value, r.speed);
            QCOMPARE(s.accuracyTrend[size_t(k)].value, r.accuracy);
        }
        QVERIFY(s.speedTrend.front().date < s.speedTrend.back().date);
    }

    void tileValues_data() {
        QTest::addColumn<QList<PracticeRecord>>("runs");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("no record")
            << QList<PracticeRecord>{} << QStringList{"0 次", "0 秒", "--", "--"};
        // Games count towards runs, time and accuracy: 50 + 70 seconds make 2 minutes, and 90 and
        // 80 average 85. Best speed stays "--" because there is no practice run.
        QTest::newRow("only games")
            << QList<PracticeRecord>{record(0, PracticeMode::game, 30, 90, 50),
                                     record(1, PracticeMode::game, 45, 80, 70)}
            << QStringList{"2 次", "2 分钟", "--", "85%"};
        // The dashes stand for no speed at all, not for a speed that rounds to 0.
        QTest::newRow("a speed of 0.4 is a speed")
            << QList<PracticeRecord>{record(0, PracticeMode::words, 0.4, 100, 5)}
            << QStringList{"1 次", "5 秒", "0 字/分", "100%"};
        // Both figures end in a half: 120.5 becomes 121, and the average of 94 and 95, 94.5,
        // becomes 95.
        QTest::newRow("halves round away from zero")
            << QList<PracticeRecord>{record(0, PracticeMode::keyboard, 120.5, 94),
                                     record(1, PracticeMode::game, 300, 95)}
            << QStringList{"2 次", "2 分钟", "121 字/分", "95%"};
        // The game's 500 is ignored for best speed, but its time counts: 3600 + 1800 seconds are
        // 1.5 hours.
        QTest::newRow("games do not set the best speed")
            << QList<PracticeRecord>{record(0, PracticeMode::chinese, 61.2, 99, 3600),
                                     record(1, PracticeMode::game, 500, 97, 1800)}
            << QStringList{"2 次", "1.5 小时", "61 字/分", "98%"};
    }
    void tileValues() {
        QFETCH(QList<PracticeRecord>, runs);
        // The runs are turned round first because the summary expects the order of the store.
        QTEST(statsTileValues(summarizeRecords(newestFirst(runs)).totals), "values");
    }

    void sections_data() {
        QTest::addColumn<QList<PracticeRecord>>("runs");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("charts");
        QTest::addColumn<int>("trendPoints");
        QTest::addColumn<int>("listed");
        QTest::newRow("no record") << QList<PracticeRecord>{} << true << false << 0 << 0;
        // Games alone fill the list but not the trends or the mode bars, so both chart areas stay
        // hidden.
        QTest::newRow("only games") << QList<PracticeRecord>{record(0, PracticeMode::game, 30, 90),
                                                             record(1, PracticeMode::game, 20, 70)}
                                    << false << false << 0 << 2;
        QTest::newRow("one practice run")
            << QList<PracticeRecord>{record(0, PracticeMode::articles, 88, 96)} << false << true
            << 1 << 1;
        // Past the trend limit of 20 but below the list limit of 60, so the two limits show up
        // apart: 20 points, 25 rows.
        QTest::newRow("25 practice runs") << [] {
            QList<PracticeRecord> runs;
            for (int i = 0; i < 25; ++i)
                runs << record(i, PracticeMode::words, 50 + i, 90);
            return runs;
        }() << false << true << 20 << 25;
    }
    void sections() {
        QFETCH(QList<PracticeRecord>, runs);
        QFETCH(bool, empty);
        QFETCH(bool, charts);
        QFETCH(int, trendPoints);
        QFETCH(int, listed);
        Page page(runs);
        QCOMPARE(page.shown("emptyState"), empty);
        QCOMPARE(page.shown("clearRecords"), !empty);
        QCOMPARE(page.shown("recordHeading"), !empty);
        QCOMPARE(page.shown("recordList"), !empty);
        QCOMPARE(page.shown("trendCards"), charts);
        QCOMPARE(page.shown("modeBars"), charts);
        auto* speed = page.child<TrendChart>("speedTrend");
        auto* accuracy = page.child<TrendChart>("accuracyTrend");
        // The points are checked even where the cards are hidden, so a hidden chart has to be
        // empty too.
        QCOMPARE(int(speed->points().size()), trendPoints);
        QCOMPARE(int(accuracy->points().size()), trendPoints);
        // Speed has no natural limit and scales to its own data; accuracy is a percentage with a
        // fixed top of 100.
        QVERIFY(!speed->maxY());
        QCOMPARE(accuracy->maxY(), std::optional<double>(100));
        QCOMPARE(int(page.child<StatsRecordList>("recordList")->rows().size()), listed);
        if (trendPoints > 1) // the newest run is the last point
            QCOMPARE(speed->points().back().value, page.store().records().front().speed);
    }

    void modeBarsShowTheAverageOfEachMode() {
        // Articles average (80 + 100) / 2 = 90. The fast game must appear nowhere, and modes
        // without a run keep their place with a value of 0.
        Page page({record(0, PracticeMode::articles, 80, 96),
                   record(1, PracticeMode::articles, 100, 96),
                   record(2, PracticeMode::game, 400, 90), record(3, PracticeMode::free, 33, 90)});
        // A reference into the chart's own entries, usable only while the page lives and its
        // entries are not replaced.
        const std::vector<ModeBarEntry>& bars = page.child<ModeBarChart>("modeBars")->entries();
        QStringList labels;
        QList<double> values;
        for (const ModeBarEntry& e : bars) {
            labels << e.label;
            values << e.value;
        }
        QCOMPARE(labels, (QStringList{"键位练习", "英文单词", "英文文章", "中文拼音", "自由打字"}));
        QCOMPARE(values, (QList<double>{0, 0, 90, 0, 33}));
        QCOMPARE(bars[1].color, AppColors::teal());
        QCOMPARE(bars[2].color, AppColors::indigo());
    }

    void listShowsTheNewest60() {
        Page page(history(75));
        const std::vector<RecordRowText>& rows = page.child<StatsRecordList>("recordList")->rows();
        QCOMPARE(int(rows.size()), 60);
        QCOMPARE(rows.front().title, QStringLiteral("第 74 课"));
        // Indices run from 0 to 74, so the 60 newest end at 15.
        QCOMPARE(rows.back().title, QStringLiteral("第 15 课"));
        // The caption counts the whole history, not just the rows listed.
        QCOMPARE(page.child<HeadingRow>("recordHeading")->caption(), QStringLiteral("共 75 条"));
    }

    void recordRows_data() {
        QTest::addColumn<PracticeRecord>("run");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("accuracy");
        QTest::addColumn<bool>("accurate");
        QTest::newRow("practice") << record(0, PracticeMode::words, 87.5, 95)
                                  << "英文单词 · 5月1日 09:00"
                                  << "88 字/分"
                                  << "95%" << true;
        // The highlight is decided on the exact value and the text on the rounded one, so 94.6
        // reads 95% without counting as accurate, while 95 does.
        QTest::newRow("94.6 shows 95 but is not 95")
            << record(1, PracticeMode::keyboard, 20, 94.6) << "键位练习 · 5月1日 10:00"
            << "20 字/分"
            << "95%" << false;
        // The builder gives each game a score, here 20, so it has to be removed to reach this
        // case; the row then shows 0.
        PracticeRecord noScore = record(2, PracticeMode::game, 20, 99);
        noScore.score.reset();
        QTest::newRow("game without a score") << noScore << "打字游戏 · 5月1日 11:00"
                                              << "0 分"
                                              << "99%" << true;
        // A game shows its score in place of speed: 10 * 3 = 30, not the 20 it was given as speed.
        QTest::newRow("game") << record(3, PracticeMode::game, 20, 80) << "打字游戏 · 5月1日 12:00"
                              << "30 分"
                              << "80%" << false;
    }
    void recordRows() {
        QFETCH(PracticeRecord, run);
        const RecordRowText row = recordRowText(run);
        QCOMPARE(row.title, run.lessonTitle);
        QTEST(row.subtitle, "subtitle");
        QTEST(row.figure, "figure");
        QTEST(row.accuracy, "accuracy");
        QTEST(row.accurate, "accurate");
    }

    // The page's content is its width less 28 at each side (no scroll bar: the window is tall).
    void trendCardsSideBySideFrom760_data() {
        QTest::addColumn<int>("content");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("760") << 760 << true;
        QTest::newRow("759") << 759 << false;
        QTest::newRow("600") << 600 << false;
        // A window of 1556 offers 1500, but the page stops at 1080.
        QTest::newRow("wide window, content capped at 1080") << 1500 << true;
    }
    void trendCardsSideBySideFrom760() {
        QFETCH(int, content);
        QFETCH(bool, sideBySide);
        // The 56 are the two side margins of 28, so the content gets exactly the width named in
        // the row.
        Page page({record(0, PracticeMode::words, 50, 90)}, QSize(content + 56, 3000));
        QWidget* speed = page.chartCardOf("speedTrend");
        QWidget* accuracy = page.chartCardOf("accuracyTrend");
        const QMargins s = cardShadowMargins();
        // A card widget includes room for its shadow. Taking that off leaves the visible body, and
        // the widths and gaps below refer to bodies.
        const QRect speedBody = speed->geometry().marginsRemoved(s);
        const QRect accuracyBody = accuracy->geometry().marginsRemoved(s);
        const int bodyWidth = std::min(content, StatsScreen::maxContentWidth);
        QCOMPARE(page.child<QWidget>("trendCards")->width() - s.left() - s.right(), bodyWidth);
        if (sideBySide) {
            QCOMPARE(speedBody.top(), accuracyBody.top());
            // QRect::right() is the last pixel inside, hence the extra 1: a body ending at 371 and
            // one starting at 388 have a gap of 16.
            QCOMPARE(accuracyBody.left() - speedBody.right() - 1, 16);
            // An odd width cannot be halved evenly, so one pixel of difference is allowed.
            QVERIFY(qAbs(speedBody.width() - accuracyBody.width()) <= 1);
            QCOMPARE(accuracyBody.right() - speedBody.left() + 1, bodyWidth);
        } else {
            QCOMPARE(speedBody.left(), accuracyBody.left());
            QCOMPARE(speedBody.width(), bodyWidth);
            QCOMPARE(accuracyBody.top() - speedBody.bottom() - 1, 16);
        }
        // The trend charts sit in their 180-high areas.
        QCOMPARE(page.child<QWidget>("speedTrend")->height(), 180);
        QCOMPARE(page.child<QWidget>("modeBars")->height(), 180);
    }

    void pageFollowsTheStore() {
        Page page;
        QVERIFY(page.shown("emptyState"));
        // No settle() follows, so the page has to update within the call to addRecord and not on a
        // later pass of the event loop.
        page.store().addRecord(record(0, PracticeMode::chinese, 70, 99));
        QVERIFY(!page.shown("emptyState"));
        QVERIFY(page.shown("trendCards"));
        QCOMPARE(int(page.child<TrendChart>("speedTrend")->points().size()), 1);
        QCOMPARE(page.child<HeadingRow>("recordHeading")->caption(), QStringLiteral("共 1 条"));
    }

    // Too few keys: how many more it needs. Enough: the heat map, the weakest keys with their
    // usual mistake, and a drill one click away.
    void weakKeysSection() {
        // Declared before the page because the navigate function refers to it and has to find it
        // alive for as long as the page can call it.
        std::optional<AppRoute> went;
        Page page({}, {1100, 4000}, [&](const AppRoute& r) { went = r; });
        WeakKeysSection* section = page.screen->weakKeys();
        KeyStatsCollector few;
        for (int i = 0; i < 50; ++i)
            few.correctKey(u"a", i * 200'000);
        // The key figures go in before the record, as in the second round below, so they are
        // already in the store when the new record is announced.
        page.store().addKeyStats(few.stats());
        page.store().addRecord(record(0, PracticeMode::words, 70, 99));
        QVERIFY(section->notEnoughLine()->isVisibleTo(section));
        // The section wants 200 presses; 50 are there, so 150 are missing.
        QVERIFY(section->notEnoughLine()->text().contains(QStringLiteral("再练 150 次按键")));
        QVERIFY(!section->keyboard()->isVisibleTo(section));
        QVERIFY(!section->drillButton()->isVisibleTo(section));

        // A second collector starts from nothing, and the store adds its figures to the earlier
        // ones. Twenty rounds of 15 characters give 300 more correct presses, well past the 200
        // needed.
        KeyStatsCollector run;
        std::int64_t t = 0;
        const QString text = QStringLiteral("asdf jkl; fjdk ");
        for (int round = 0; round < 20; ++round)
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QStringView key = QStringView(text).mid(i, 1);
                // F occurs twice in the text and is missed in rounds 0, 3, 6 and so on up to 18:
                // 14 mistakes, each time with G, beside 40 correct presses. No other key is
                // missed, so F has to come out weakest.
                if (key == u"f" && round % 3 == 0)
                    run.wrongKey(key, u"g");
                // The time has to keep growing across the rounds, so it is carried on in t and not
                // computed from i.
                run.correctKey(key, t += 200'000);
            }
        page.store().addKeyStats(run.stats());
        page.store().addRecord(record(1, PracticeMode::words, 70, 99));
        QVERIFY(!section->notEnoughLine()->isVisibleTo(section));
        QVERIFY(section->keyboard()->isVisibleTo(section));
        QVERIFY(section->keyboard()->heatMode());
        // Heat is relative to the worst key, so F reaches the full 1.0 although most of its
        // presses were correct.
        QCOMPARE(section->keyboard()->heatOf("f"), 1.0);
        // A key that was never pressed has no heat at all, which is different from a heat of 0.
        QVERIFY(!section->keyboard()->heatOf("q"));
        QVERIFY2(section->keyLines().value(0).startsWith(QStringLiteral("F · 错误率")),
                 qPrintable(section->keyLines().join('\n')));
        QVERIFY(section->keyLines().value(0).endsWith(QStringLiteral("常把 F 敲成 G")));
        // Only single keys were recorded, so there is nothing to build a syllable drill from.
        QVERIFY(!section->syllableDrillButton()->isVisibleTo(section));

        // The click only asks for a route. The route has to name the keyboard mode and carry a
        // lesson id from which the drill seed can be read back.
        QTest::mouseClick(section->drillButton(), Qt::LeftButton);
        QVERIFY(went);
        const auto* route = std::get_if<PracticeRoute>(&*went);
        QVERIFY(route && route->mode == PracticeMode::keyboard);
        QVERIFY(weakKeyDrillSeed(route->lessonID));
    }

    void clearAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("close") << "close" << false;
        QTest::newRow("confirm") << "confirm" << true;
        // Covers a dialog still answered with yes after its page has been hidden: the answer must
        // no longer count, and all three records stay.
        QTest::newRow("confirm after the page was left") << "confirm hidden" << false;
    }
    void clearAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(bool, cleared);
        Page page(history(3));
        QTest::mouseClick(page.child<QWidget>("clearRecords"), Qt::LeftButton);
        // The dialog is looked up below the screen, so it has to be a descendant of it and not a
        // free window.
        auto* dialog = page.screen->findChild<ConfirmDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("清空所有练习记录？"));
        if (answer == "cancel") {
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        } else if (answer == "escape") {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (answer == "close") {
            dialog->close();
        } else {
            // The page is hidden before the click, not after, since the order is what this case is
            // about.
            if (answer == "confirm hidden")
                page.screen->hide();
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        }
        QVERIFY(!dialog->isVisible());
        // Records are saved in the background, so the file can be compared only once pending
        // writes are finished.
        page.store().waitForPendingWrites();
        QCOMPARE(page.store().records().isEmpty(), cleared);
        QFile file(page.recordsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file has to agree with the store: an empty array after clearing, not a missing file,
        // and all three records otherwise.
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).array().size(), cleared ? 0 : 3);
        if (answer != "confirm hidden") {
            QCOMPARE(page.shown("emptyState"), cleared);
            QCOMPARE(page.shown("clearRecords"), !cleared);
        }
    }

    void leavingThePageDropsTheQuestion() {
        Page page(history(3));
        QTest::mouseClick(page.child<QWidget>("clearRecords"), Qt::LeftButton);
        // QPointer turns null when the object is destroyed, which makes the check after the delete
        // possible; a plain pointer would dangle.
        QPointer<ConfirmDialog> dialog = page.screen->findChild<ConfirmDialog*>();
        QVERIFY(dialog);
        // Deleting the screen also removes it from its parent, so the root does not delete it
        // again. From here on page.screen dangles, and child() and shown() must not be used.
        delete page.screen;
        QVERIFY(!dialog);
        // The store belongs to the root and outlives the screen, and a question left unanswered
        // must not clear it.
        QCOMPARE(page.store().records().size(), 3);
    }
};

QTEST_MAIN(TestStatsScreen)
#include "tst_stats_screen.moc"
