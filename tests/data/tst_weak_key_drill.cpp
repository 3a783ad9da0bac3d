// Drills made from weak keys and syllables, over the content that ships with the program.
#include "data/weak_key_drill.h"
#include "models/key_weakness.h"

#include <QTest>

using namespace keyquill;

namespace {
// A learner who gets `weak` wrong, the first most often, and types everything else cleanly.
KeyStats statsWithWeak(const QString& weak) {
    // Every key gets 40 presses at the same pace, so only the error counts tell the keys apart.
    KeyStats s;
    const QString all = QStringLiteral("abcdefghijklmnopqrstuvwxyz ");
    for (QChar c : all) {
        KeyEntry& e = s.keys[std::size_t(keyslots::of(c.unicode()))];
        e.expected = 40;
        for (int i = 0; i < 40; ++i)
            e.timing.add(220);
        const qsizetype rank = weak.indexOf(c);
        if (rank >= 0) {
            // For "qzbvg" the errors are 12, 10, 8, 6 and 4 of 40, or 30% down to 10%. The formula
            // reaches zero at the seventh letter, so `weak` may have at most six.
            e.errors = std::uint32_t(12 - 2 * rank);
            // The wrong presses are all booked under x, so they add up to the key's error count.
            e.wrongAs[std::size_t(keyslots::of(u'x'))] = e.errors;
        }
    }
    return s;
}

KeyStats statsWithWeakSyllables(const QStringList& weak) {
    KeyStatsCollector c;
    std::int64_t t = 0;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < weak.size(); ++i) {
            const QString& syl = weak[i];
            // With three syllables the first is mistyped in rounds 0 to 2, the second in rounds 0
            // and 1, the third in round 0 only. After a mistake the syllable is still typed in
            // full.
            if (round < weak.size() - i) // the first wrong most often
                c.wrongLetter(syl, 0, u"x");
            for (int p = 0; p < syl.size(); ++p)
                c.correctLetter(syl, p, t += 200'000);
        }
        // These syllables are typed without a mistake in every round, so the drill has clean ones
        // to leave out.
        for (const char* fine : {"de", "shi", "bu"})
            for (int p = 0; p < int(strlen(fine)); ++p)
                c.correctLetter(QString::fromLatin1(fine), p, t += 200'000);
    }
    KeyStats s = c.stats();
    return s;
}
} // namespace

class TestWeakKeyDrill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keyDrillFollowsTheWeakKeys();
    void keyDrillIsDeterministicPerSeed();
    void tooLittleDataGivesTheHomeRow();
    void syllableDrill();
    void routeIDs();

private:
    // Loaded once by initTestCase; the drills take their words and characters from it.
    CatalogPtr catalog_;
};

void TestWeakKeyDrill::initTestCase() {
    auto loaded = Catalog::loadFrom(QStringLiteral(KEYQUILL_SOURCE_DIR));
    QVERIFY2(loaded.ok(), qPrintable(loaded.ok() ? QString() : loaded.error()));
    catalog_ = loaded.value();
}

void TestWeakKeyDrill::keyDrillFollowsTheWeakKeys() {
    const QString weak = QStringLiteral("qzbvg");
    const KeyStats stats = statsWithWeak(weak);
    // The order counts: drillKeys lists the weakest key first, and g with 4 errors in 40 still
    // qualifies.
    QCOMPARE(drillKeys(stats), (QStringList{"q", "z", "b", "v", "g"}));
    const LessonData drill = makeKeyDrill(*catalog_, stats, 7);
    QCOMPARE(drill.id(), weakKeysLessonID());
    QCOMPARE(drill.mode(), PracticeMode::keyboard);
    QVERIFY2(drill.characterCount() >= 200 && drill.characterCount() < 260,
             qPrintable(QString::number(drill.characterCount())));
    // Only units a key types, and line breaks.
    for (const PracticeUnit& u : drill.units()) {
        if (u.nl)
            continue;
        // A req longer than one character, or one without a key slot, could not be practised as a
        // single key.
        QVERIFY(u.req && u.req->size() == 1 && keyslots::of(*u.req) >= 0);
    }
    // Every weak key is there; the weakest far more often than the fifth, and each far more
    // often than an ordinary letter.
    const QString text = drill.text();
    QList<qsizetype> counts;
    for (QChar c : weak)
        counts << text.count(c, Qt::CaseInsensitive);
    for (qsizetype n : counts)
        QVERIFY(n > 0);
    // q has three times the errors of g, 12 against 4, and must turn up more than twice as often.
    QVERIFY2(counts[0] > 2 * counts[4],
             qPrintable(QString("%1 vs %2").arg(counts[0]).arg(counts[4])));
    QVERIFY(counts[4] > text.count(u'm'));
    // Half the lines are real words from the word lessons.
    QVERIFY(drill.lines().size() >= 4);
    // Joins the second line of the drill back into text; the check above has made sure that the
    // line exists.
    const QString wordLine = drill.lines()[1].units.empty() ? QString() : [&] {
        QString s;
        for (const PracticeUnit& u : drill.lines()[1].units)
            s += u.c;
        return s;
    }();
    // An empty line splits into one empty part, so it fails here too.
    QVERIFY2(wordLine.split(u' ').size() >= 3, qPrintable(wordLine));
}

void TestWeakKeyDrill::keyDrillIsDeterministicPerSeed() {
    const KeyStats stats = statsWithWeak(QStringLiteral("fgb"));
    QCOMPARE(makeKeyDrill(*catalog_, stats, 42).text(), makeKeyDrill(*catalog_, stats, 42).text());
    // Neighbouring seeds must already give different texts, so that a new seed means a new drill.
    QVERIFY(makeKeyDrill(*catalog_, stats, 42).text() != makeKeyDrill(*catalog_, stats, 43).text());
}

void TestWeakKeyDrill::tooLittleDataGivesTheHomeRow() {
    KeyStats few;
    // q is wrong in 40 of 50 presses, yet with no other key pressed this is too little to name
    // weak keys. The drill must then fall back to home-row letters and leave q out.
    few.keys[std::size_t(keyslots::of(u'q'))].expected = 50;
    few.keys[std::size_t(keyslots::of(u'q'))].errors = 40;
    QVERIFY(drillKeys(few).isEmpty());
    const QString text = makeKeyDrill(*catalog_, few, 1).text();
    QVERIFY(!text.contains(u'q'));
    QVERIFY(text.contains(u'f') && text.contains(u'j'));
}

void TestWeakKeyDrill::syllableDrill() {
    const QStringList weak{"shan", "yue", "feng"};
    const KeyStats stats = statsWithWeakSyllables(weak);
    QCOMPARE(drillSyllables(stats), weak);
    const auto drill = makeSyllableDrill(*catalog_, stats, 3);
    QVERIFY(drill);
    QCOMPARE(drill->mode(), PracticeMode::chinese);
    QCOMPARE(drill->id(), weakKeysLessonID());
    int letters = 0;
    QMap<QString, int> seen;
    for (const PracticeUnit& u : drill->units()) {
        // Units that need no typing add neither letters nor syllables to the counts.
        if (!u.req)
            continue;
        letters += int(u.req->size());
        seen[*u.req] += 1;
    }
    QVERIFY2(letters >= 200 && letters < 240, qPrintable(QString::number(letters)));
    // Every character drawn holds a weak syllable, or follows one in a two-character word.
    int weakUnits = 0;
    for (const QString& s : weak)
        weakUnits += seen.value(s);
    // The shortest weak syllable has three letters, so weakUnits * 3 is a lower bound for the
    // letters spent on weak syllables. It must exceed a quarter of the drill: at 200 letters that
    // takes 17 units, since 51 > 50.
    QVERIFY(weakUnits * 3 > letters / 4);
    QVERIFY(seen.value("shan") > seen.value("feng"));
    QCOMPARE(makeSyllableDrill(*catalog_, stats, 3)->text(), drill->text());
    // Without any data there is no syllable drill at all, whereas the key drill falls back to the
    // home row.
    QVERIFY(!makeSyllableDrill(*catalog_, KeyStats(), 3));
}

void TestWeakKeyDrill::routeIDs() {
    // The seed travels inside the route id and must come back unchanged. The bare id counts as
    // seed 0, while another lesson's id or a tail that is not a number gives no seed.
    QCOMPARE(weakKeyDrillSeed(weakKeyDrillRouteID(123456789012345ull)), 123456789012345ull);
    QCOMPARE(weakKeyDrillSeed(u"weak-keys"), 0ull);
    QVERIFY(!weakKeyDrillSeed(u"kb-home"));
    QVERIFY(!weakKeyDrillSeed(u"weak-keys~x"));
}

QTEST_GUILESS_MAIN(TestWeakKeyDrill)
#include "tst_weak_key_drill.moc"
