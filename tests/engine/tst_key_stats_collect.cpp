#include "engine/typing_session.h"

#include <QTest>

using namespace keyquill;

namespace {
PracticeUnit typed(const QString& c, const QString& req) {
    return {c, req, std::nullopt, false};
}
LessonData lesson(PracticeMode mode, std::vector<PracticeUnit> units) {
    return LessonData("l1", mode, "标题", "", 1, "", std::move(units));
}
const KeyEntry& key(const TypingSession& s, char16_t c) {
    return s.keyStats().keys[std::size_t(keyslots::of(c))];
}
const SyllableEntry& named(const auto& table, const char* name) {
    const SyllableEntry* e = table.find(QString::fromLatin1(name));
    Q_ASSERT(e);
    return *e;
}
} // namespace

// Runs typed key by key with a manual clock: what each expected key, syllable, initial and
// final gathered.
class TestKeyStatsCollect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exactRun();
    void pausedIntervalsDoNotCount();
    void pinyinRun();
    void restartStartsAfresh();
};

void TestKeyStatsCollect::exactRun() {
    ManualClock clock;
    TypingSession s(lesson(PracticeMode::words, {typed("f", "f"), typed("F", "F"), typed(" ", " "),
                                                 typed("g", "g"), typed("，", "，")}),
                    clock);
    s.input(u"f"); // first key: no interval
    clock.advanceMs(300);
    s.input(u"g"); // wrong: f typed as g
    clock.advanceMs(100);
    s.input(u"F"); // 400 ms after the previous correct key; upper case folds onto f
    clock.advanceMs(200);
    s.input(u"x");  // wrong: space typed as x
    s.input(u"中"); // wrong, and no key to name
    clock.advanceMs(50);
    s.input(u" ");
    clock.advanceMs(6000); // a learner who stopped: not a slow key
    s.input(u"g");
    clock.advanceMs(100);
    s.input(u"，"); // a key outside the table is not counted, but its time goes on

    const KeyEntry& f = key(s, u'f');
    QCOMPARE(f.expected, 2u);
    QCOMPARE(f.errors, 1u);
    QCOMPARE(f.commonWrong(), keyslots::of(u'g'));
    QCOMPARE(f.timing.count, 1u);
    QCOMPARE(f.timing.meanMs, 400.0);
    QCOMPARE(key(s, u'F').expected, 2u); // the same key cap
    const KeyEntry& space = key(s, u' ');
    QCOMPARE(space.expected, 1u);
    QCOMPARE(space.errors, 2u);
    QCOMPARE(space.wrongAs[std::size_t(keyslots::of(u'x'))], 1u);
    QCOMPARE(space.timing.meanMs, 250.0);
    QCOMPARE(key(s, u'g').expected, 1u);
    QCOMPARE(key(s, u'g').errors, 0u);
    QCOMPARE(key(s, u'g').timing.count, 0u);
    QCOMPARE(s.keyStats().totalKeys(), 4u);
    QCOMPARE(s.keyStats().syllables.size(), 0);
}

void TestKeyStatsCollect::pausedIntervalsDoNotCount() {
    ManualClock clock;
    TypingSession s(lesson(PracticeMode::keyboard,
                           {typed("a", "a"), typed("s", "s"), typed("d", "d"), typed("f", "f")}),
                    clock);
    s.input(u"a");
    clock.advanceMs(200);
    s.input(u"s");
    s.pause();
    clock.advanceMs(3000);
    s.resume();
    clock.advanceMs(150);
    s.input(u"d"); // first key after the pause: untimed
    clock.advanceMs(120);
    s.input(u"f");
    QCOMPARE(key(s, u's').timing.meanMs, 200.0);
    QCOMPARE(key(s, u'd').timing.count, 0u);
    QCOMPARE(key(s, u'd').expected, 1u);
    QCOMPARE(key(s, u'f').timing.meanMs, 120.0);
}

void TestKeyStatsCollect::pinyinRun() {
    ManualClock clock;
    TypingSession s(lesson(PracticeMode::chinese,
                           {typed("中", "zhong"), typed("国", "guo"), typed("爱", "ai")}),
                    clock);
    for (QChar c : QStringLiteral("zhong")) {
        s.input(QString(c));
        clock.advanceMs(100);
    }
    // "guo": g right, then k for u, then u and o; 150 ms between the correct keys
    s.input(u"g"); // 100 ms after "g" of zhong... the last key of zhong
    clock.advanceMs(150);
    s.input(u"k");
    s.input(u"u");
    clock.advanceMs(150);
    s.input(u"o");
    clock.advanceMs(200);
    s.input(u"e"); // a for ai typed as e
    s.input(u"a");
    clock.advanceMs(200);
    s.input(u"i");

    const KeyStats& k = s.keyStats();
    QCOMPARE(k.totalKeys(), 10u);
    const SyllableEntry& guo = named(k.syllables, "guo");
    QCOMPARE(guo.expected, 1u);
    QCOMPARE(guo.errors, 1u);
    QCOMPARE(guo.commonWrong(), pinyinslots::of(u'k'));
    // From the last key of zhong to o: 100 + 150 + 150 ms over three letters.
    QCOMPARE(guo.timing.meanMs, 400.0 / 3);
    QCOMPARE(named(k.syllables, "zhong").timing.count, 0u); // the run's first key: untimed
    QCOMPARE(named(k.syllables, "zhong").expected, 1u);
    QCOMPARE(named(k.initials, "zh").expected, 1u);
    QCOMPARE(named(k.finals, "ong").expected, 1u);
    // The wrong k was in the final of guo; the wrong e in ai, which has no initial.
    QCOMPARE(named(k.initials, "g").errors, 0u);
    QCOMPARE(named(k.finals, "uo").errors, 1u);
    QCOMPARE(named(k.finals, "uo").timing.meanMs, 150.0);
    QCOMPARE(named(k.finals, "ai").errors, 1u);
    QCOMPARE(named(k.finals, "ai").timing.meanMs, 200.0);
    QVERIFY(!k.initials.find(u"a"));
    // The letters go to the key table too.
    QCOMPARE(key(s, u'u').errors, 1u);
    QCOMPARE(key(s, u'u').wrongAs[std::size_t(keyslots::of(u'k'))], 1u);
    QCOMPARE(key(s, u'o').expected, 2u);
}

void TestKeyStatsCollect::restartStartsAfresh() {
    ManualClock clock;
    TypingSession s(lesson(PracticeMode::keyboard, {typed("a", "a"), typed("s", "s")}), clock);
    s.input(u"a");
    s.input(u"d");
    s.restart();
    QVERIFY(s.keyStats().empty());
    QCOMPARE(key(s, u's').errors, 0u);
}

QTEST_GUILESS_MAIN(TestKeyStatsCollect)
#include "tst_key_stats_collect.moc"
