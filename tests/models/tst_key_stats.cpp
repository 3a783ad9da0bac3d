/*
 * Tests typing statistics: counts, mistakes and timings per key or pinyin syllable, and the
 * weakness ranking built on them. The run helper builds the statistics of one run by hand, addRun
 * folds runs into a total, and mergeBackup joins two totals. A total is also written to JSON and
 * read back, with malformed input refused. The last tests turn error rates and medians into scores
 * and an ordered list.
 */
#include "base/json_read.h"
#include "models/key_stats.h"
#include "models/key_weakness.h"

#include <nlohmann/json.hpp>

#include <QTest>

using namespace keyquill;

namespace {
// A run that expected `n` of `key`, got it wrong `wrong` times as `as`, `ms` apart.
KeyStats run(char16_t key, int n, int wrong = 0, char16_t as = u'x', double ms = 200) {
    KeyStats s;
    // keyslots::of turns a character into its index in the fixed arrays, for the expected key as
    // well as for the key typed instead.
    KeyEntry& e = s.keys[std::size_t(keyslots::of(key))];
    e.expected = std::uint32_t(n);
    e.errors = std::uint32_t(wrong);
    e.wrongAs[std::size_t(keyslots::of(as))] = std::uint32_t(wrong);
    for (int i = 0; i < n; ++i)
        e.timing.add(ms);
    return s;
}

KeyStats roundTrip(const KeyStats& s) {
    const std::string text = s.toJson().dump(2);
    // The parser owns the memory of the parsed document, so it has to live until fromJson returns.
    // The padded copy is needed because simdjson reads a little past the end of its input.
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(text);
    return KeyStats::fromJson(parser.parse(padded).value(), json::Where(""));
}
} // namespace

class TestKeyStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void median_data();
    void median();
    void shortRunsAreNotAdded();
    void countsAgeInsteadOfGrowing();
    void jsonRoundTrip();
    void malformedJsonIsRefused_data();
    void malformedJsonIsRefused();
    void backupMergeKeepsTheFullerEntry();
    void splitPinyin_data();
    void splitPinyin();
    void weaknessOrder_data();
    void weaknessOrder();
    void rankingNamesTheCommonMistake();
};

void TestKeyStats::median_data() {
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("empty") << QList<double>{} << 0.0 << 0.0;
    QTest::newRow("one bucket") << QList<double>{210, 220, 230, 240} << 200.0 << 250.0;
    // A single very slow key moves the mean, not the median.
    QTest::newRow("outlier") << QList<double>{160, 170, 180, 190, 4000} << 150.0 << 200.0;
    QTest::newRow("all slow") << QList<double>{3000, 3500} << 2000.0 << 4000.0;
}

void TestKeyStats::median() {
    QFETCH(QList<double>, times);
    QFETCH(double, low);
    QFETCH(double, high);
    KeyTiming t;
    for (double ms : times)
        t.add(ms);
    // The bounds are inclusive, so the empty row with 0 and 0 demands exactly 0. In the outlier
    // row the mean is 940 ms, but the middle value, 180, lies within 150 to 200.
    QVERIFY2(t.medianMs() >= low && t.medianMs() <= high,
             qPrintable(QString::number(t.medianMs())));
}

void TestKeyStats::shortRunsAreNotAdded() {
    KeyStats total;
    // Five expected keys are too few and leave the total untouched; six are enough, as the next
    // run shows.
    QVERIFY(!total.addRun(run(u'a', 5, 4)));
    QVERIFY(total.empty());
    QVERIFY(total.addRun(run(u'a', 6, 4)));
    QCOMPARE(total.totalKeys(), 6u);
    QVERIFY(total.addRun(run(u'a', 10, 0, u'x', 400)));
    const KeyEntry& a = total.keys[std::size_t(keyslots::of(u'a'))];
    QCOMPARE(a.expected, 16u);
    QCOMPARE(a.errors, 4u);
    QCOMPARE(a.timing.count, 16u);
    // The mean is weighted by the number of timings: (6 × 200 + 10 × 400) / 16 = 325. Averaging
    // the two means would give 300.
    QCOMPARE(a.timing.meanMs, 325.0);
}

void TestKeyStats::countsAgeInsteadOfGrowing() {
    KeyStats total;
    // Plain adding would reach 200,000 expected keys. Halving keeps the count under the limit, so
    // recent runs weigh more than old ones.
    for (int i = 0; i < 2000; ++i)
        total.addRun(run(u'e', 100, 5));
    const KeyEntry& e = total.keys[std::size_t(keyslots::of(u'e'))];
    QVERIFY(e.expected <= KeyStats::halveAbove);
    // A halving leaves about half the limit, and the 100 allows for the size of one run.
    QVERIFY(e.expected > KeyStats::halveAbove / 2 - 100);
    QVERIFY(std::abs(e.errorRate() - 5.0 / 105) < 0.01); // the proportions stay
    // Every timing is 200 ms, so ageing must shrink the timings without shifting their median.
    QCOMPARE(e.timing.medianMs() > 150 && e.timing.medianMs() <= 250, true);
}

void TestKeyStats::jsonRoundTrip() {
    KeyStats s = run(u' ', 30, 3, u'b');
    s.addRun(run(u';', 20, 2, u'l', 500));
    // run fills only the key table; the collector supplies the syllables, initials and finals that
    // also have to survive the trip.
    KeyStatsCollector c;
    std::int64_t t = 0;
    for (int i = 0; i < 12; ++i) {
        for (int p = 0; p < 5; ++p)
            c.correctLetter(u"zhuang", p, t += 200'000);
        // Each round types h once where the final g is due and then corrects it, which makes the
        // 12 mistakes looked up at the end.
        c.wrongLetter(u"zhuang", 5, u"h");
        c.correctLetter(u"zhuang", 5, t += 300'000);
    }
    QVERIFY(s.addRun(c.stats()));
    const KeyStats back = roundTrip(s);
    QCOMPARE(back.keys, s.keys);
    QCOMPARE(back.syllables, s.syllables);
    QCOMPARE(back.initials, s.initials);
    QCOMPARE(back.finals, s.finals);
    QCOMPARE(back.syllables.find(u"zhuang")->wrongAs[std::size_t(pinyinslots::of(u'h'))], 12u);
}

void TestKeyStats::malformedJsonIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("not an object") << "[]";
    QTest::newRow("negative count") << R"({"keys": {"a": {"expected": -1}}})";
    QTest::newRow("keys not an object") << R"({"keys": 3})";
    QTest::newRow("histogram not an array") << R"({"keys": {"a": {"histogram": {}}}})";
}

void TestKeyStats::malformedJsonIsRefused() {
    QFETCH(QString, text);
    const std::string utf8 = text.toStdString();
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(utf8);
    // The texts are valid JSON, so it is their shape that fromJson must reject.
    QVERIFY_THROWS_EXCEPTION(json::JsonError,
                             KeyStats::fromJson(parser.parse(padded).value(), json::Where("")));
}

void TestKeyStats::backupMergeKeepsTheFullerEntry() {
    KeyStats mine = run(u'a', 50);
    mine.addRun(run(u'b', 10));
    KeyStats theirs = run(u'a', 20);
    theirs.addRun(run(u'b', 40, 8));
    // Each key keeps the whole entry with the larger expected count: 50 against 20 keeps mine for
    // a, 10 against 40 takes theirs for b. Nothing is summed.
    KeyStats merged = mine;
    merged.mergeBackup(theirs);
    QCOMPARE(merged.keys[std::size_t(keyslots::of(u'a'))],
             mine.keys[std::size_t(keyslots::of(u'a'))]);
    QCOMPARE(merged.keys[std::size_t(keyslots::of(u'b'))],
             theirs.keys[std::size_t(keyslots::of(u'b'))]);
    // Merging the same backup again must change nothing, otherwise restoring twice would count the
    // same typing twice.
    KeyStats again = merged;
    again.mergeBackup(theirs);
    again.mergeBackup(merged);
    QCOMPARE(again, merged);
}

void TestKeyStats::splitPinyin_data() {
    QTest::addColumn<QString>("syllable");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("final");
    // The two-letter initial has to be tried before the single z, which would leave "huang".
    QTest::newRow("zh") << "zhuang"
                        << "zh"
                        << "uang";
    QTest::newRow("single") << "guo"
                            << "g"
                            << "uo";
    QTest::newRow("none") << "ai"
                          << ""
                          << "ai";
    QTest::newRow("y") << "yu"
                       << "y"
                       << "u";
    // With no vowel after it, n is the whole final and not an initial.
    QTest::newRow("syllabic n") << "n"
                                << ""
                                << "n";
}

void TestKeyStats::splitPinyin() {
    QFETCH(QString, syllable);
    QFETCH(QString, initial);
    QFETCH(QString, final);
    // The qualifier is needed because the test method of the same name hides the free function
    // here.
    const PinyinParts parts = keyquill::splitPinyin(syllable);
    QCOMPARE(parts.initial.toString(), initial);
    QCOMPARE(parts.final.toString(), final);
}

// Each row: two keys (error rate, median ms) against a typical 250 ms; the first must rank
// weaker than the second.
void TestKeyStats::weaknessOrder_data() {
    QTest::addColumn<double>("errorsA");
    QTest::addColumn<double>("msA");
    QTest::addColumn<double>("errorsB");
    QTest::addColumn<double>("msB");
    QTest::newRow("more errors, same speed") << 0.10 << 250.0 << 0.02 << 250.0;
    QTest::newRow("slower, same errors") << 0.02 << 500.0 << 0.02 << 260.0;
    QTest::newRow("errors outweigh slowness") << 0.15 << 250.0 << 0.0 << 450.0;
    QTest::newRow("slow and wrong beats either") << 0.10 << 450.0 << 0.10 << 250.0;
    // Neither key is slower than the typical 250 ms, so speed adds nothing and the 1 % of errors
    // decides.
    QTest::newRow("faster than typical is not weaker") << 0.01 << 250.0 << 0.0 << 120.0;
    // A median of 0 is what an empty timing reports, so it means no data and not a very fast key.
    QTest::newRow("untimed judged by errors") << 0.05 << 0.0 << 0.0 << 0.0;
}

void TestKeyStats::weaknessOrder() {
    QFETCH(double, errorsA);
    QFETCH(double, msA);
    QFETCH(double, errorsB);
    QFETCH(double, msB);
    const double a = weaknessScore(errorsA, msA, 250);
    const double b = weaknessScore(errorsB, msB, 250);
    QVERIFY2(a > b, qPrintable(QString("%1 vs %2").arg(a).arg(b)));
    QVERIFY(a >= 0 && a <= 1 && b >= 0 && b <= 1);
    // Slowness is capped: even 40 times the typical time with nothing but errors stays at 1.
    QCOMPARE(weaknessScore(1.0, 10000, 250), 1.0);
}

void TestKeyStats::rankingNamesTheCommonMistake() {
    KeyStats s = run(u'f', 40, 10, u'g', 300);
    s.addRun(run(u'j', 40, 1, u'h', 200));
    s.addRun(run(u'k', 4, 4)); // too few to rank
    const std::vector<WeakEntry> ranked = rankKeys(s);
    QCOMPARE(ranked.size(), 2u);
    QCOMPARE(ranked[0].name, QStringLiteral("f"));
    QCOMPARE(ranked[0].commonWrong, QChar(u'g'));
    // The rate divides by expected keys plus errors: 10 / (40 + 10) = 0.2, where 10 / 40 would be
    // 0.25.
    QCOMPARE(ranked[0].errorRate, 0.2);
    QCOMPARE(keyDisplayName(u"f"), QStringLiteral("F"));
    QCOMPARE(keyDisplayName(u" "), QStringLiteral("空格"));
}

// Creates a core application only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestKeyStats)
#include "tst_key_stats.moc"
