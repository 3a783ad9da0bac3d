/*
 * Tests how planGridText splits text into pieces with a width in units and a gap after them, and
 * how checkGridWriting finds English sentence endings on Chinese lines. Layouts are flattened to
 * short strings such as "2/1 1/0" so that a table row can state a whole plan. The writing check is
 * tested by hand-picked rows, by very long input, and against a slow regular expression on random
 * text. Paper names, the guide text and the comparison of text specs are covered at the end.
 */
#include "models/grid_typography.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace keyquill;

namespace {
// Raw UTF-16, lone surrogates and all.
QString u16(const char16_t* s) {
    // The length is found by scanning for the terminating null, so a literal with U+0000 inside
    // would be cut there.
    return QStringView(s).toString();
}

// "units/gap" per piece, e.g. "2/1 1/0".
QString describe(const GridLayout& layout) {
    QStringList parts;
    for (const GridPiece& p : layout.pieces)
        parts << QStringLiteral("%1/%2").arg(p.units).arg(p.gapAfter);
    return parts.join(u' ');
}
} // namespace

class TestGridTypography : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void occupancy_data();
    void occupancy();
    void piecesCoverTheText_data();
    void piecesCoverTheText();
    void composingRangeHoldsBackTheGap();
    void writingCheck_data();
    void writingCheck();
    void writingCheckOnHugeText();
    void writingCheckAgreesWithARegex();
    void paperNames();
    void measureKeyAndSpecEquality();
};

// The rows show the widths: 1 unit for a lower-case letter, digit, space or ASCII mark, 2 for an
// upper-case letter, ideograph or full-width mark, 0 for a line break. An empty text gives no
// pieces at all.
void TestGridTypography::occupancy_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plan");
    QTest::newRow("empty") << ""
                           << "";
    // CR and LF stay separate pieces of no width; they are not merged into one.
    QTest::newRow("crlf and tab") << "\r\n\t"
                                  << "0/0 0/0 2/0";
    QTest::newRow("ascii") << "Aa5, "
                           << "2/0 1/0 1/0 1/0 1/0";
    QTest::newRow("full-width comma, ideograph, ideographic zero") << "，好〇"
                                                                   << "2/0 2/0 2/0";
    QTest::newRow("control character") << QString(QChar(0x07)) << "2/0";
    QTest::newRow("one em dash") << "好—"
                                 << "2/0 4/0";
    QTest::newRow("two em dashes") << "——"
                                   << "2/0 2/0";
    // Dashes pair up from the left: the first two take 2 units each, and the one left over takes 4
    // like a single dash.
    QTest::newRow("three em dashes") << "———"
                                     << "2/0 2/0 4/0";
    QTest::newRow("four em dashes") << "————"
                                    << "2/0 2/0 2/0 2/0";
    QTest::newRow("two ellipses") << "……"
                                  << "2/0 2/0";
    // Only equal marks pair up, so both count as single here and take 4 units each.
    QTest::newRow("dash then ellipsis") << "—…"
                                        << "4/0 4/0";
    // The gap is stored on the piece before the boundary. It appears between an ideograph and an
    // ASCII letter or digit, in either order.
    QTest::newRow("ideograph then letter") << "好a"
                                           << "2/1 1/0";
    QTest::newRow("ideograph then upper-case") << "好A"
                                               << "2/1 2/0";
    QTest::newRow("digit then ideograph") << "5好"
                                          << "1/1 2/0";
    QTest::newRow("rare ideograph then letter") << u16(u"\u3400a") << "2/1 1/0";
    QTest::newRow("ideographic zero then digit") << "〇1"
                                                 << "2/1 1/0";
    // The neighbours are now ideograph and space, then space and letter, and neither pair asks for
    // a gap.
    QTest::newRow("space between") << "好 a"
                                   << "2/0 1/0 1/0";
    QTest::newRow("chinese comma between") << "a，好"
                                           << "1/0 2/0 2/0";
    QTest::newRow("chinese full stop between") << "好。a"
                                               << "2/0 2/0 1/0";
    QTest::newRow("line break between") << "好\na"
                                        << "2/0 0/0 1/0";
    QTest::newRow("ascii punctuation is no letter") << "好."
                                                    << "2/0 1/0";
    // The surrogate pair is one piece of 2 units, but it does not count as an ideograph for the
    // gap, unlike U+3400 above.
    QTest::newRow("outside the plane never gaps") << QString::fromUcs4(U"\U00020000a") << "2/0 1/0";
    QTest::newRow("lone high surrogate at end") << u16(u"a\xD800") << "1/0 2/0";
}

void TestGridTypography::occupancy() {
    QFETCH(QString, text);
    QTEST(describe(planGridText(text)), "plan");
}

void TestGridTypography::piecesCoverTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("mixed") << QStringLiteral("我爱Qt 6！——好…");
    // Seven code units make five pieces: D840 DC00 is a pair, then x, a lone DC00, a lone D800
    // because another D800 follows it, and the pair D800 DC01.
    QTest::newRow("pair and lone surrogates") << u16(u"\xD840\xDC00x\xDC00\xD800\xD800\xDC01");
}

void TestGridTypography::piecesCoverTheText() {
    QFETCH(QString, text);
    const GridLayout layout = planGridText(text);
    QString joined;
    for (const GridPiece& p : layout.pieces)
        joined += p.text();
    QCOMPARE(joined, text);
    // pieceAt has one entry per code unit, not per character, so a cursor position can be looked
    // up directly.
    QCOMPARE(qsizetype(layout.pieceAt.size()), text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const GridPiece& p = layout.pieceCovering(i);
        QVERIFY(p.start <= i && i < p.start + p.length);
        QCOMPARE(p.text(), text.mid(p.start, p.length));
    }
    // Only the row with surrogates starts this way. Both halves of its first pair must lead to
    // piece 0.
    if (text.startsWith(QChar(0xD840))) {
        QCOMPARE(layout.pieces[0].length, 2);
        QCOMPARE(layout.pieces[0].units, 2);
        QCOMPARE(layout.pieceAt[1], 0);
        QCOMPARE(layout.pieces.size(), std::size_t(5)); // pair, x, lone low, lone high, pair
    }
}

void TestGridTypography::composingRangeHoldsBackTheGap() {
    const QString text = QStringLiteral("好ab好");
    // The range is in code units with its end excluded: 1 to 3 covers "ab", so the gaps on both
    // sides of it disappear. With -1 for both ends there is no range and the gaps return.
    QCOMPARE(describe(planGridText(text, 1, 3)), QStringLiteral("2/0 1/0 1/0 2/0"));
    QCOMPARE(describe(planGridText(text, -1, -1)), QStringLiteral("2/1 1/0 1/1 2/0"));
    // Only the pair that touches the range is held back.
    QCOMPARE(describe(planGridText(text, 3, 4)), QStringLiteral("2/1 1/0 1/0 2/0"));
}

// An issue is an English word followed by one of . ! ? and then white space, an ideograph or the
// end of the text, provided the line holds an ideograph.
void TestGridTypography::writingCheck_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("issues");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("english word ends a chinese line") << "我喜欢 apple." << 1;
    QTest::newRow("sentence then chinese on the line") << "I like it. 我也是" << 1;
    QTest::newRow("punctuation right before an ideograph") << "我说OK!好" << 1;
    QTest::newRow("english line only") << "I like it. You too!" << 0;
    QTest::newRow("chinese full stop") << "我喜欢 apple。" << 0;
    QTest::newRow("chinese on another line") << "I like it.\n我也是" << 0;
    QTest::newRow("chinese on the line above") << "我也是\nI like it." << 0;
    QTest::newRow("each sentence counts") << "我说 Yes. No! Why?" << 3;
    // A word has to begin with a letter, so a bare number is ignored while "a5" in the next row
    // counts.
    QTest::newRow("digit then full stop") << "我有 5." << 0;
    QTest::newRow("letter, digit, full stop") << "我有 a5." << 1;
    QTest::newRow("apostrophes") << u16(u"我说 don't. it\u2019s.") << 2;
    QTest::newRow("space before the mark") << "我说 hello ." << 1;
    QTest::newRow("followed by ideographic space") << u16(u"我说 hi.\u3000好") << 1;
    QTest::newRow("followed by a letter") << "我说 a.b" << 0;
    QTest::newRow("followed by a digit") << "我说 v1.2" << 0;
    // QChar::isSpace accepts U+0085, but the white space meant here does not include it, so that
    // function alone would report an issue.
    QTest::newRow("followed by U+0085 (no white space)") << u16(u"我说 hi.\u0085") << 0;
    QTest::newRow("rare ideograph makes a chinese line") << u16(u"\u3400 ok.") << 1;
    // Two ranges are in play: U+3400 makes a line Chinese, but right after the mark only U+4E00 to
    // U+9FFF ends a sentence.
    QTest::newRow("rare ideograph does not end the lookahead") << u16(u"我 ok.\u3400") << 0;
    // White space between word and mark may include a line break. The line examined then runs from
    // the start of the word's line to the end of the mark's line.
    QTest::newRow("mark across a line break") << "我 ok\n." << 1;
    // The first dot is followed by another dot, and the later dots have no word directly before
    // them.
    QTest::newRow("ellipsis of dots") << "我说 so..." << 0;
}

void TestGridTypography::writingCheck() {
    QFETCH(QString, text);
    const auto issues = checkGridWriting(text);
    QTEST(int(issues.size()), "issues");
    for (const auto& issue : issues)
        QCOMPARE(issue.message, QStringLiteral("中文句末的英文单词，建议使用中文标点（。！？）"));
}

void TestGridTypography::writingCheckOnHugeText() {
    // One long Chinese line full of English sentences: every sentence counts once.
    QString text = QStringLiteral("开始");
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral(" ab.");
    QCOMPARE(int(checkGridWriting(text).size()), 5000);
    // There is no mark to find, though every letter could begin a word. Rescanning from each one
    // would take about 200 million steps.
    QString words(20000, u'a');
    QCOMPARE(int(checkGridWriting(words).size()), 0);
}

namespace {
// The check written the slow way: a regular expression with the white space of ECMAScript
// spelled out, and each match's line searched afresh.
int referenceIssues(const QString& text) {
    static const QString space =
        QStringLiteral("[\\t\\n\\x{0B}\\f\\r "
                       "\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"
                       "\\x{3000}\\x{FEFF}]");
    // Both %1 are filled with the white-space class. In this regex syntax $ also matches before a
    // final line break, so the lookahead after it insists that nothing follows.
    static const QRegularExpression sentenceEnd(
        QStringLiteral(
            "[A-Za-z][A-Za-z0-9'\\x{2019}]*%1*[.!?](?=%1|[\\x{4E00}-\\x{9FFF}]|$(?![\\s\\S]))")
            .arg(space));
    static const QRegularExpression chinese(
        QStringLiteral("[\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}]"));
    int issues = 0;
    for (const auto& m : sentenceEnd.globalMatch(text)) {
        // Without an earlier line break lastIndexOf gives -1 and the start becomes 0. In "I\n我
        // ok." the word is at 4 and the break at 1, so the line starts at 2.
        const qsizetype start = text.lastIndexOf(u'\n', m.capturedStart()) + 1;
        // Searching from the end of the match keeps both lines in view when the match itself
        // contains a break.
        qsizetype end = text.indexOf(u'\n', m.capturedEnd());
        if (end < 0)
            end = text.size();
        if (chinese.match(QStringView(text).mid(start, end - start)).hasMatch())
            ++issues;
    }
    return issues;
}
} // namespace

void TestGridTypography::writingCheckAgreesWithARegex() {
    // Small on purpose, so that short texts often form a sentence. It mixes both apostrophes, both
    // ideograph ranges, and U+0085 next to true white space.
    const QString alphabet =
        QString::fromUtf16(u"aZk5'\u2019 \t\n\r\u3000\u0085\u00A0.!?,好\u3400。x");
    // The fixed seed yields the same texts on each run, so a mismatch can be reproduced.
    QRandomGenerator random(20240501);
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // The upper bound is excluded: lengths run from 1 to 15.
        const int length = random.bounded(1, 16);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        const int expected = referenceIssues(text);
        QCOMPARE(int(checkGridWriting(text).size()), expected);
        found += expected;
    }
    QVERIFY(found > 100); // the cases do reach the interesting paths
}

void TestGridTypography::paperNames() {
    QCOMPARE(writingPaperFromName(u"letter"), WritingPaper::letter);
    // Names are matched with case, and an unknown or empty one falls back to tianzige.
    QCOMPARE(writingPaperFromName(u"Letter"), WritingPaper::tianzige);
    QCOMPARE(writingPaperFromName(u""), WritingPaper::tianzige);
    QVERIFY(isGridPaper(WritingPaper::composition));
    QVERIFY(!isGridPaper(WritingPaper::letter));
    QCOMPARE(writingPaperLabel(WritingPaper::blank), QStringLiteral("空白纸"));
    // The guide is a single string with line breaks. Adding or moving a line shifts the indices
    // checked here.
    const QStringList guide = gridWritingGuide().split(u'\n');
    QCOMPARE(guide.size(), 16);
    QCOMPARE(guide[6], QStringLiteral("英文占格"));
    QVERIFY(guide[1].startsWith(u16(u"\u00B7 ")));
}

void TestGridTypography::measureKeyAndSpecEquality() {
    QCOMPARE(GridTextSpec::measureKeyFor(PracticeFont::songti, 28, 56.5),
             QStringLiteral("songti|28|56.5"));
    GridTextSpec a{{{"Kaiti SC"}, 28, 1.2, Qt::black}, 28.25, "kaiti|28|56.5"};
    GridTextSpec b = a;
    QVERIFY(a == b);
    // Only the width changes while the measure key stays the same, so equality cannot rest on the
    // key alone.
    b.unitWidth = 28.5;
    QVERIFY(!(a == b));
    // NaN differs from itself, so two specs with an unmeasurable width are unequal even when all
    // else matches.
    a.unitWidth = b.unitWidth = qQNaN();
    QVERIFY(!(a == b));
}

// No application object is created, so these tests must not need an event loop or fonts.
QTEST_APPLESS_MAIN(TestGridTypography)
#include "tst_grid_typography.moc"
