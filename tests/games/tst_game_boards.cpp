/*
 * Checks the game boards at three depths: pure layout functions against tables of expected
 * numbers, capsule and pill drawing against models and reference pictures, and live boards inside
 * a stage over a real engine. The live tests drive the engine with keys and hand-moved clocks,
 * then read what the board would show, which region it repainted or whether its frame timer runs.
 * Engine time and burst time come from separate manual clocks, so either can move alone. Real
 * waiting is left to event delivery, the frame timer and the error flash.
 */
#include "games/board_falling.h"
#include "games/board_fixture.h"
#include "games/board_layout.h"
#include "games/board_pieces.h"
#include "games/board_speed.h"
#include "games/board_tile.h"
#include "games/game_boards.h"
#include "support/paint_spy.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

using namespace keyquill;
using namespace keyquill::board;
using namespace boardfix;

// The capsule table has a column of this enum, and addColumn and QFETCH carry values through the
// meta-type system. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(keyquill::CapsuleModel::Shows)

namespace {

// Pieces as "text/tone" joined, so a table row reads like what is drawn.
QString describe(const std::vector<LetterRun>& runs) {
    // No runs give an empty string, which is what the table row for empty pinyin expects. Spaces
    // inside a run are kept, so a run of "ú" and a space reads "ú /quiet".
    QStringList out;
    for (const LetterRun& r : runs) {
        const char* tone = r.tone == LetterTone::typed     ? "typed"
                           : r.tone == LetterTone::pending ? "pending"
                           : r.tone == LetterTone::quiet   ? "quiet"
                                                           : "plain";
        out << r.text + QLatin1Char('/') + QLatin1String(tone);
    }
    return out.join(QLatin1Char(' '));
}

// The widget as a whole repaint draws it now.
QImage rendered(QWidget& widget) {
    // A fresh QImage holds undefined pixels, so it is cleared first; otherwise two pictures of the
    // same widget could differ where nothing is painted. Drawing the whole widget also shows
    // changes that its own repaint region might have missed.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// A stage over an engine in a window, timed by manual clocks; words keep the level's order.
template <typename Engine> struct Rig {
    // The member order matters. The clocks are built before the engine that takes a pointer to one
    // of them, and destruction runs backwards: the window goes first and deletes the stage, which
    // refers to the engine and the board clock, while both still exist.
    ManualClock clock;      // the engine's
    ManualClock boardClock; // the bursts'
    Engine engine;
    QWidget window;
    // Owned by the window as its child, so it is not deleted here.
    GameStage* stage;

    // The default flash of an hour keeps an error flash from ending during a test. Tests that need
    // it to end pass a few milliseconds.
    explicit Rig(GameLevel level, std::chrono::milliseconds flash = std::chrono::hours(1))
        : engine(std::move(level),
                 GameEnvironment{&clock, gamefix::scripted(), flash, std::chrono::hours(1)}) {
        stage = new GameStage(engine, &window, boardClock);
        window.resize(640, 420);
        stage->setGeometry(window.rect());
    }
    // Gives null when the stage built another kind of board than the one asked for, so Board has
    // to match the Engine of the rig.
    template <typename Board> Board* board() const { return dynamic_cast<Board*>(stage->board()); }
};

} // namespace

class TestGameBoards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this once before the first test. The capsule tests compare widths that depend on
    // the font, so it has to be in place by then.
    void initTestCase() { installApplicationFont(); }

    // Layout arithmetic.
    void danger_data();
    void danger();
    void dangerDashes_data();
    void dangerDashes();
    void burstFrames_data();
    void burstFrames();
    void tileGridShape_data();
    void tileGridShape();
    void tileTone_data();
    void tileTone();
    void moleBarTone_data();
    void moleBarTone();
    void pinyinRuns_data();
    void pinyinRuns();
    void typedLetterRuns_data();
    void typedLetterRuns();
    void fitScale_data();
    void fitScale();

    // The capsule.
    void pillsMatchTheDrawnOutline_data();
    void pillsMatchTheDrawnOutline();
    void capsuleShows_data();
    void capsuleShows();
    void comboBadge_data();
    void comboBadge();
    void englishCapsuleNeverShowsTheTarget();

    // The falling board's bursts and frame timer.
    void keysRepaintOnlyWhatChanged_data();
    void keysRepaintOnlyWhatChanged();
    void lastBurstPlaysAfterTheRunEnds();
    void burstsStartWhenFirstSeen();
    void frameTimerOnlyForALiveBurst_data();
    void frameTimerOnlyForALiveBurst();

    // The tile board's grid.
    void tileCellsFollowTheScreenSize_data();
    void tileCellsFollowTheScreenSize();
    void removedTilesLeaveEmptyCells();

    // The stage.
    void stageShowsTheErrorFlash();
    void stageSizesOnlyTheBoard();
    void unchangedTicksDoNotRepaint();
    void anotherLevelRepaints();
};

// Layout arithmetic -------------------------------------------------------------------------

void TestGameBoards::danger_data() {
    // y is a share of the board's height, but a word may be slightly outside it: -0.05 is still
    // above the top edge and 1.03 already past the bottom. The limit itself is not danger; only a
    // value greater than 0.78 is.
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("danger");
    QTest::newRow("middle") << 0.5 << false;
    QTest::newRow("exactly 0.78") << 0.78 << false;
    QTest::newRow("0.781") << 0.781 << true;
    // Guards against a comparison with tolerance or rounding: a ten-millionth past the limit
    // counts already.
    QTest::newRow("just past 0.78") << 0.7800001 << true;
    QTest::newRow("at the bottom") << 1.03 << true;
    QTest::newRow("above the top") << -0.05 << false;
}

void TestGameBoards::danger() {
    QFETCH(double, y);
    QFETCH(bool, danger);
    QCOMPARE(isInDanger(y), danger);
}

void TestGameBoards::dangerDashes_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("lastFrom");
    QTest::addColumn<double>("lastTo");
    // The line runs from 18 to width − 18; a dash every 14 from its start, 7 long.
    QTest::newRow("no room") << 36.0 << 0 << 0.0 << 0.0;
    // The line ends at 40 - 18 = 22, so the dash that would run from 18 to 25 is cut at 22.
    QTest::newRow("one cut dash") << 40.0 << 1 << 18.0 << 22.0;
    // The line ends at 32, just where the second dash would start. A dash of no length is not
    // added, so the count stays 1.
    QTest::newRow("ends on a gap") << 50.0 << 1 << 18.0 << 25.0;
    // One more unit than the row before: the line ends at 33 and the second dash is the stump from
    // 32 to 33.
    QTest::newRow("second dash cut") << 51.0 << 2 << 32.0 << 33.0;
    QTest::newRow("ends exactly after a dash") << 71.0 << 3 << 46.0 << 53.0;
    // The line ends at 942 and (942 - 18) / 14 = 66 dashes. The last starts at 18 + 65 × 14 = 928
    // and is whole, ending at 935.
    QTest::newRow("wide") << 960.0 << 66 << 928.0 << 935.0;
}

void TestGameBoards::dangerDashes() {
    QFETCH(double, width);
    QFETCH(int, count);
    QFETCH(double, lastFrom);
    QFETCH(double, lastTo);
    const std::vector<Dash> dashes = board::dangerDashes(width);
    QCOMPARE(int(dashes.size()), count);
    // front() and back() are undefined on an empty vector, so the case without room has to stop
    // here.
    if (count == 0)
        return;
    QCOMPARE(dashes.front().from, 18.0);
    QCOMPARE(dashes.back().from, lastFrom);
    QCOMPARE(dashes.back().to, lastTo);
    // The last dash is left out because it may be cut short; those before it must have the full
    // length of 7. Writing i + 1 < size() avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < dashes.size(); ++i) {
        QCOMPARE(dashes[i + 1].from - dashes[i].from, 14.0);
        QCOMPARE(dashes[i].to - dashes[i].from, 7.0);
    }
    QVERIFY(dashes.back().to <= width - 18);
}

void TestGameBoards::burstFrames_data() {
    QTest::addColumn<double>("ms");
    QTest::addColumn<double>("t");
    QTest::newRow("start") << 0.0 << 0.0;
    // A negative age is held at 0 instead of running the curve backwards.
    QTest::newRow("a clock gone back") << -40.0 << 0.0;
    // 290 of 580 ms is half the time. The cubic ease-out gives 1 - (1 - 0.5)³ = 0.875, so most of
    // the movement happens early.
    QTest::newRow("half way, eased out") << 290.0 << 0.875;
    QTest::newRow("end") << 580.0 << 1.0;
    QTest::newRow("after the end") << 700.0 << 1.0;
}

void TestGameBoards::burstFrames() {
    QFETCH(double, ms);
    QFETCH(double, t);
    const BurstFrame f = burstFrameAt(ms);
    // An absolute tolerance, since QCOMPARE's relative one for doubles is of little use near zero,
    // and several of these values reach zero at the start or the end.
    QVERIFY(qAbs(f.t - t) < 1e-9);
    // The other values follow from t alone. For the half-way row, t = 0.875 gives a ring scale of
    // 0.5 + 2.1 × 0.875 = 2.3375 and an opacity of 0.125.
    QVERIFY(qAbs(f.ringScale - (0.5 + 2.1 * t)) < 1e-9);
    QVERIFY(qAbs(f.ringOpacity - (1 - t)) < 1e-9);
    QVERIFY(qAbs(f.sparkDistance - (50 * t + 4)) < 1e-9);
    QVERIFY(qAbs(f.sparkScale - (1 - 0.7 * t)) < 1e-9);
    QVERIFY(qAbs(f.sparkOpacity - (1 - t)) < 1e-9);
    QVERIFY(qAbs(f.textLift - 34 * t) < 1e-9);
    QVERIFY(qAbs(f.textOpacity - (1 - t)) < 1e-9);
    // At t = 1 the opacities are zero and the frame counts as invisible. The burst tests below
    // rely on this: a burst aged exactly 580 ms is no longer live.
    QCOMPARE(f.visible(), t < 1);
}

void TestGameBoards::tileGridShape_data() {
    QTest::addColumn<int>("screenSize");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // The grid never shrinks below 3 columns and one row, so even an empty level has a shape that
    // can be laid out.
    QTest::newRow("empty level") << 0 << 3 << 1;
    QTest::newRow("2 tiles: one row of 3") << 2 << 3 << 1;
    QTest::newRow("3") << 3 << 3 << 1;
    QTest::newRow("4") << 4 << 3 << 2;
    QTest::newRow("9: 3 wide") << 9 << 3 << 3;
    // The step from 9 to 10 widens the grid instead of adding a fourth row: 10 tiles over 4
    // columns need 3 rows, with two cells left over.
    QTest::newRow("10: 4 wide") << 10 << 4 << 3;
    QTest::newRow("12") << 12 << 4 << 3;
    // 16 tiles in 4 columns would need 4 rows; the result is capped at 3, which is room for 12.
    QTest::newRow("more than fit: at most 3 rows") << 16 << 4 << 3;
}

void TestGameBoards::tileGridShape() {
    QFETCH(int, screenSize);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QCOMPARE(board::tileGridShape(screenSize), (TileGridShape{columns, rows}));
}

void TestGameBoards::tileTone_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tone");
    QTest::newRow("empty") << QString() << int(TileTone::accent);
    // A single character hashes to its code, and 97 mod 6 = 1 picks the second tone. Compared as
    // int because the columns hold plain numbers.
    QTest::newRow("a") << QStringLiteral("a") << int(TileTone::teal); // 97 mod 6
    QTest::newRow("ab") << QStringLiteral("ab") << int(TileTone::pink);
    QTest::newRow("hello") << QStringLiteral("hello") << int(TileTone::indigo);
    // Long enough for the hash to pass 2^31 and be cut back.
    QTest::newRow("a poem line") << QStringLiteral("春眠不觉晓处处闻啼鸟") << int(TileTone::orange);
    // One code point (U+1F600); its two UTF-16 units would give teal.
    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << int(TileTone::indigo);
}

void TestGameBoards::tileTone() {
    QFETCH(QString, text);
    QFETCH(int, tone);
    QCOMPARE(int(board::tileTone(text)), tone);
}

void TestGameBoards::moleBarTone_data() {
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("tone");
    QTest::newRow("empty") << 0.0 << int(MoleBarTone::red);
    QTest::newRow("0.29") << 0.29 << int(MoleBarTone::red);
    // The limits belong to the higher tone: 0.3 is already orange and 0.6 already teal, while 0.29
    // and 0.59 keep the lower one.
    QTest::newRow("0.3") << 0.3 << int(MoleBarTone::orange);
    QTest::newRow("0.59") << 0.59 << int(MoleBarTone::orange);
    QTest::newRow("0.6") << 0.6 << int(MoleBarTone::teal);
    QTest::newRow("full") << 1.0 << int(MoleBarTone::teal);
}

void TestGameBoards::moleBarTone() {
    QFETCH(double, progress);
    QFETCH(int, tone);
    QCOMPARE(int(board::moleBarTone(progress)), tone);
}

void TestGameBoards::pinyinRuns_data() {
    QTest::addColumn<QString>("pinyin");
    QTest::addColumn<int>("typed");
    QTest::addColumn<QString>("runs");
    const QString tian = QStringLiteral("tiān");
    // Neighbouring letters of one tone are merged into one run, and the marked vowel splits the
    // pending letters in two. It stays quiet whatever the typed count is.
    QTest::newRow("nothing typed") << tian << 0 << "ti/pending ā/quiet n/pending";
    QTest::newRow("one letter") << tian << 1 << "t/typed i/pending ā/quiet n/pending";
    // The tone-marked vowel is not counted: the third letter is the n.
    QTest::newRow("three letters") << tian << 3 << "ti/typed ā/quiet n/typed";
    // Only t, i and n can count, so 9 typed letters give the same result as 3.
    QTest::newRow("more than there are") << tian << 9 << "ti/typed ā/quiet n/typed";
    // Three typed letters are h, d and i; ú, the space and é are passed over. The vowel and the
    // space after it share one quiet run.
    QTest::newRow("space between syllables")
        << QStringLiteral("hú dié") << 3 << "h/typed ú /quiet di/typed é/quiet";
    // The typed letters are x and n, with ī, the apostrophe and ā between them as a single quiet
    // run.
    QTest::newRow("apostrophe") << QStringLiteral("xī'ān") << 2 << "x/typed ī'ā/quiet n/typed";
    QTest::newRow("capital letters count") << QStringLiteral("Ni") << 1 << "N/typed i/pending";
    QTest::newRow("empty") << QString() << 2 << "";
}

void TestGameBoards::pinyinRuns() {
    QFETCH(QString, pinyin);
    QFETCH(int, typed);
    QFETCH(QString, runs);
    QCOMPARE(describe(board::pinyinRuns(pinyin, typed)), runs);
}

void TestGameBoards::typedLetterRuns_data() {
    QTest::addColumn<int>("typed");
    QTest::addColumn<QString>("runs");
    QTest::newRow("none") << 0 << "apple/plain";
    QTest::newRow("two") << 2 << "ap/typed ple/plain";
    QTest::newRow("all") << 5 << "apple/typed";
    QTest::newRow("more than all") << 8 << "apple/typed";
    // The count is limited at both ends: -1 acts as 0 and 8 as 5. A side without letters yields no
    // run at all instead of an empty one.
    QTest::newRow("negative") << -1 << "apple/plain";
}

void TestGameBoards::typedLetterRuns() {
    QFETCH(int, typed);
    QFETCH(QString, runs);
    QCOMPARE(describe(board::typedLetterRuns(u"apple", typed)), runs);
}

void TestGameBoards::fitScale_data() {
    QTest::addColumn<QSizeF>("content");
    QTest::addColumn<QSizeF>("room");
    QTest::addColumn<double>("scale");
    // The scale is capped at 1: the room would allow 200 / 50 = 4, but small content keeps its
    // size.
    QTest::newRow("fits: never enlarged") << QSizeF(50, 20) << QSizeF(200, 100) << 1.0;
    QTest::newRow("too wide") << QSizeF(200, 20) << QSizeF(100, 100) << 0.5;
    QTest::newRow("too tall") << QSizeF(50, 80) << QSizeF(100, 20) << 0.25;
    // Width allows 100 / 200 = 0.5 and height 20 / 80 = 0.25. The smaller is used, as only that
    // fits both ways.
    QTest::newRow("both: the tighter") << QSizeF(200, 80) << QSizeF(100, 20) << 0.25;
    // Room can turn negative once margins are taken off. The scale then is 0, since a negative one
    // would mirror the content.
    QTest::newRow("no room") << QSizeF(50, 20) << QSizeF(-4, 20) << 0.0;
}

void TestGameBoards::fitScale() {
    QFETCH(QSizeF, content);
    QFETCH(QSizeF, room);
    QFETCH(double, scale);
    QCOMPARE(board::fitScale(content, room), scale);
}

// The capsule --------------------------------------------------------------------------------

// Pills are put together from cached ends; they look as the outline drawn directly does.
void TestGameBoards::pillsMatchTheDrawnOutline_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<bool>("border");
    QTest::newRow("a word") << QSizeF(96, 37) << qreal(1) << true;
    QTest::newRow("an even height") << QSizeF(150, 36) << qreal(1) << true;
    QTest::newRow("no border") << QSizeF(40, 20) << qreal(1) << false;
    // The two round ends take 37 of the 39 units and leave a straight middle of only 2.
    QTest::newRow("just longer than high") << QSizeF(39, 37) << qreal(1) << true;
    // Narrower than its two round ends together, so there is no straight middle and the ends
    // cannot be laid side by side whole.
    QTest::newRow("shorter than high") << QSizeF(20, 37) << qreal(1) << true;
    QTest::newRow("double pixels") << QSizeF(96, 37) << qreal(2) << true;
    QTest::newRow("one and a half") << QSizeF(96, 38) << qreal(1.5) << true;
}

void TestGameBoards::pillsMatchTheDrawnOutline() {
    QFETCH(QSizeF, size);
    QFETCH(qreal, dpr);
    QFETCH(bool, border);
    // A translucent fill shows faulty joints: where two pieces overlapped, the colour would be
    // laid on twice and come out darker than in the drawn outline.
    const QColor fill = withAlpha(Qt::black, 0.35);
    const QColor line = border ? boardWhite(0.12) : QColor(Qt::transparent);
    auto canvas = [&] {
        // Two units of margin on each side catch paint that spills over the body. The size is
        // rounded up so a fractional pixel ratio cannot cut off the last row or column.
        QImage image(int(std::ceil((size.width() + 4) * dpr)),
                     int(std::ceil((size.height() + 4) * dpr)),
                     QImage::Format_ARGB32_Premultiplied);
        // Set before painting, so both painters work in logical units and the same body rectangle
        // serves each ratio.
        image.setDevicePixelRatio(dpr);
        image.fill(QColor(20, 30, 60));
        return image;
    };
    const QRectF body(QPointF(2, 2), size);
    QImage pieced = canvas();
    {
        // The inner block ends the painter before the pixels are read; an image should not be used
        // while a painter is still active on it.
        QPainter p(&pieced);
        paintPill(p, body, fill, line);
    }
    QImage drawn = canvas();
    {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(fill);
        if (border) {
            p.setPen(QPen(line, 1));
            // A pen is centred on its path, so half of a 1-wide line lies on either side. Moving
            // the path in by 0.5 puts the line's outer edge on the body's edge, and the radius
            // shrinks by the same 0.5.
            const double r = size.height() / 2 - 0.5;
            p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        } else {
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(body, size.height() / 2, size.height() / 2);
        }
    }
    // The greatest difference found in a single colour channel. Alpha is left out: both canvases
    // start opaque and stay so.
    int worst = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = pieced.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    // Up to 2 steps out of 255 are allowed, for rounding when a cached, already blended piece is
    // laid down instead of the shape itself. The message gives the worst value.
    QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
}

void TestGameBoards::capsuleShows_data() {
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<bool>("target");
    QTest::addColumn<bool>("pinyin");
    QTest::addColumn<CapsuleModel::Shows>("shows");
    using S = CapsuleModel::Shows;
    // The target is shown only when the level is Chinese and both the word and its pinyin are
    // known. Otherwise typed letters show as they are, and an empty buffer gives way to the hint.
    QTest::newRow("chinese, aiming at a word") << true << "chu" << true << true << S::target;
    QTest::newRow("chinese, nothing typed") << true << "" << false << false << S::hint;
    // Without pinyin there is nothing to light letter by letter, so the capsule falls back to the
    // raw buffer.
    QTest::newRow("chinese, target without pinyin") << true << "ab" << true << false << S::buffer;
    QTest::newRow("english, aiming at a word") << false << "ap" << true << true << S::buffer;
    QTest::newRow("english, nothing typed") << false << "" << false << false << S::hint;
}

void TestGameBoards::capsuleShows() {
    QFETCH(bool, chinese);
    QFETCH(QString, buffer);
    QFETCH(bool, target);
    QFETCH(bool, pinyin);
    QFETCH(CapsuleModel::Shows, shows);
    // The model starts without target text or pinyin, and the two are set separately so the table
    // can give one without the other.
    CapsuleModel m;
    m.chinese = chinese;
    m.buffer = buffer;
    m.hint = QStringLiteral("hint");
    if (target)
        m.targetText = QStringLiteral("春天");
    if (pinyin)
        m.targetPinyin = QStringLiteral("chūn tiān");
    QCOMPARE(m.shows(), shows);
}

void TestGameBoards::comboBadge_data() {
    QTest::addColumn<int>("combo");
    QTest::addColumn<QString>("badge");
    QTest::newRow("none") << 0 << "";
    // The badge starts at a combo of 3; 2 gives an empty string, which also means no extra width.
    QTest::newRow("2: no badge yet") << 2 << "";
    QTest::newRow("3") << 3 << "×3";
    QTest::newRow("12") << 12 << "×12";
}

void TestGameBoards::comboBadge() {
    QFETCH(int, combo);
    QFETCH(QString, badge);
    CapsuleModel m;
    m.combo = combo;
    QCOMPARE(m.comboBadge(), badge);
    // The badge widens the capsule; without one it is as wide as with no combo at all.
    CapsuleModel none;
    // Both models are otherwise equal, so a difference in width can only come from the badge. This
    // ties the measured size to the same threshold as the text.
    QCOMPARE(BufferCapsule::size(m).width() > BufferCapsule::size(none).width(), !badge.isEmpty());
}

void TestGameBoards::englishCapsuleNeverShowsTheTarget() {
    Rig<GameEngine> rig(boardLevel(GameScript::english, gamefix::words({"environment"})));
    rig.engine.start();
    const auto* board = rig.board<FallingBoard>();
    QCOMPARE(board->capsule().shows(), CapsuleModel::Shows::hint);
    QCOMPARE(board->capsule().hint, QStringLiteral("输入单词的首字母"));

    // One letter is enough to aim at the only word. The target is therefore set in the model, and
    // the capsule has to hold it back by itself.
    rig.engine.type(u"e");
    const CapsuleModel m = board->capsule();
    QCOMPARE(m.targetText, QStringLiteral("environment"));
    QCOMPARE(m.shows(), CapsuleModel::Shows::buffer);
    // As wide as the typed letter alone: the long target word is not in it.
    CapsuleModel typedOnly = m;
    // Dropping the target from a copy and comparing sizes proves that the hidden word is not
    // measured either; a wider capsule would give away its length.
    typedOnly.targetText.reset();
    typedOnly.targetPinyin.reset();
    QCOMPARE(BufferCapsule::size(m), BufferCapsule::size(typedOnly));

    // The same word in a Chinese level is shown with its pinyin.
    Rig<GameEngine> chinese(boardLevel(GameScript::chinese, {chineseWords().front()}));
    // One letter of "chūn tiān" selects the word here as well, but the Chinese script makes the
    // capsule show it.
    chinese.engine.start();
    chinese.engine.type(u"c");
    QCOMPARE(chinese.board<FallingBoard>()->capsule().shows(), CapsuleModel::Shows::target);
    QCOMPARE(chinese.board<FallingBoard>()->capsule().targetPinyin, QStringLiteral("chūn tiān"));
}

// The falling board's repaints -------------------------------------------------------------

// A key repaints the places it changed and no more; a tick, which moves every word, repaints
// the whole board. Every pixel that a key changes lies in the repainted region.
void TestGameBoards::keysRepaintOnlyWhatChanged_data() {
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("burst");
    // The keys before the last one only prepare the board; the test judges the repaint of the
    // last. In this row nothing is typed beforehand.
    QTest::newRow("aiming at a word") << false << QStringLiteral("a") << false;
    QTest::newRow("the next letter") << false << QStringLiteral("ab") << false;
    QTest::newRow("clearing it") << false << QStringLiteral("abc") << true;
    // No word starts with z, so this row covers a key that matches nothing yet still changes what
    // is drawn.
    QTest::newRow("a wrong letter") << false << QStringLiteral("z") << false;
    QTest::newRow("pinyin lit on the word") << true << QStringLiteral("chu") << false;
    QTest::newRow("a Chinese word cleared") << true << QStringLiteral("chuntian") << true;
}

void TestGameBoards::keysRepaintOnlyWhatChanged() {
    QFETCH(bool, chinese);
    QFETCH(QString, keys);
    QFETCH(bool, burst);
    std::vector<GameWord> words = chineseWords();
    words.resize(3);
    Rig<GameEngine> rig(
        chinese ? boardLevel(GameScript::chinese, words)
                : boardLevel(GameScript::english, gamefix::words({"abc", "def", "ghi"})),
        std::chrono::milliseconds(40));
    QWidget* board = rig.stage->board();
    test::PaintSpy paints(board);
    rig.window.show();
    // A window that is not exposed gets no paint events, and the spy would have nothing to count.
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.engine.start();
    gamefix::tick(rig.engine, rig.clock, 2'000'000); // the words well inside the board
    QTRY_VERIFY(paints.paints > 0);
    QVERIFY(rig.engine.words().size() >= 2);

    // Every key but the last, then the last one alone.
    gamefix::typeAll(rig.engine, keys.chopped(1));
    // update() only queues a repaint. Those of the earlier keys are delivered here, so they cannot
    // be taken for the last key's.
    QCoreApplication::processEvents();
    // render() sends the board a paint event too. That is why the spy is reset after this picture,
    // and why the region is copied before the next one is taken.
    const QImage before = rendered(*board);
    paints.reset();
    rig.engine.type(keys.right(1));
    QTRY_VERIFY(paints.paints > 0);
    const QRegion region = paints.painted;
    const QImage after = rendered(*board);

    // The flag turns into a count: false is 0 bursts, true is 1.
    QCOMPARE(rig.engine.bursts().size(), std::size_t(burst));
    const QRect whole = board->rect();
    // Changes at opposite edges can have the whole board as their common bounding box, so that
    // alone is no failure. Only a single rectangle as large as the board is.
    QVERIFY2(region.boundingRect() != whole || region.rectCount() > 1,
             "a key repainted the whole board");
    // Counted so that the test cannot pass on two equal pictures, where no pixel would ever be
    // checked against the region.
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++changed;
                QVERIFY2(region.contains(QPoint(x, y)),
                         qPrintable(QStringLiteral("(%1, %2) changed outside").arg(x).arg(y)));
            }
    QVERIFY(changed > 0);

    // A tick moves the words: the whole board.
    paints.reset();
    gamefix::tick(rig.engine, rig.clock, 16'000);
    QTRY_VERIFY(paints.paints > 0);
    QCOMPARE(paints.painted.boundingRect(), whole);
}

// The falling board's bursts ----------------------------------------------------------------

void TestGameBoards::lastBurstPlaysAfterTheRunEnds() {
    // The level has one word, so clearing it ends the run in the same key press that creates the
    // burst.
    Rig<GameEngine> rig(boardLevel(GameScript::english, gamefix::words({"ab"})));
    rig.window.show();
    rig.engine.start();
    gamefix::tick(rig.engine, rig.clock);
    QVERIFY(!rig.board<FallingBoard>()->frameTimerActive()); // the ticker repaints

    gamefix::typeAll(rig.engine, QStringLiteral("ab"));
    QCOMPARE(rig.engine.state(), GameState::over);
    // With the engine's ticker stopped, no more notifications drive repaints; from here the
    // board's own timer has to animate the burst.
    QVERIFY(!rig.engine.tickerRunning());
    const FallingBoard* board = rig.board<FallingBoard>();
    QCOMPARE(board->liveBursts().size(), std::size_t(1));
    // The board clock has not moved since the burst was first seen, so its age is exactly 0.
    QCOMPARE(board->liveBursts().front().frame.t, 0.0);
    QVERIFY(board->frameTimerActive());

    // 300 of 580 ms gives t = 1 - (280 / 580)³, about 0.89. Time passes only on the board's clock;
    // the engine's stands still.
    rig.boardClock.advanceMs(300);
    QCOMPARE(board->liveBursts().size(), std::size_t(1));
    QVERIFY(board->liveBursts().front().frame.t > 0.5);
    QVERIFY(board->frameTimerActive());

    // Done after 580 ms: the next frame stops the timer, though the engine keeps the burst.
    rig.boardClock.advanceMs(280);
    // The total age is now exactly 580 ms, so t is 1 and the frame is no longer visible. The list
    // is worked out from the clock at once, while the timer needs a real frame to notice.
    QVERIFY(board->liveBursts().empty());
    QTRY_VERIFY_WITH_TIMEOUT(!board->frameTimerActive(), 200);
    QCOMPARE(rig.engine.bursts().size(), std::size_t(1));
}

void TestGameBoards::burstsStartWhenFirstSeen() {
    Rig<GameEngine> rig(boardLevel(GameScript::english, gamefix::words({"ab", "cd", "ef"})));
    rig.engine.start();
    gamefix::typeAll(rig.engine, QStringLiteral("ab"));
    // The clock stands at 0 for the first burst and at 200 for the second. After 100 more, their
    // ages are 300 and 100 ms, so each has its own start and the order is oldest first.
    rig.boardClock.advanceMs(200);
    gamefix::typeAll(rig.engine, QStringLiteral("cd"));
    rig.boardClock.advanceMs(100);

    const auto live = rig.board<FallingBoard>()->liveBursts();
    QCOMPARE(live.size(), std::size_t(2));
    QCOMPARE(live[0].frame.t, burstFrameAt(300).t);
    QCOMPARE(live[1].frame.t, burstFrameAt(100).t);

    // A burst the engine dropped is forgotten; a new one starts from its own first sight.
    rig.engine.start();
    QVERIFY(rig.board<FallingBoard>()->liveBursts().empty());
}

void TestGameBoards::frameTimerOnlyForALiveBurst_data() {
    // The words in this column are parsed by the test: "paused" at the front and "burst" or "done"
    // at the end switch steps on. Renaming a situation can silently change what it does.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("timer");
    QTest::newRow("set-up") << "ready" << false;
    // While the run is on, the engine's ticker already repaints the board, so a second timer would
    // only double the work. The paused row below has the same burst but no ticker.
    QTest::newRow("playing, burst young") << "playing-burst" << false;
    QTest::newRow("paused, no burst") << "paused" << false;
    QTest::newRow("paused, burst young") << "paused-burst" << true;
    QTest::newRow("paused, burst done") << "paused-burst-done" << false;
    QTest::newRow("over, no burst") << "over" << false;
    QTest::newRow("left during a burst") << "left-burst" << false;
}

void TestGameBoards::frameTimerOnlyForALiveBurst() {
    QFETCH(QString, situation);
    QFETCH(bool, timer);
    Rig<GameEngine> rig(boardLevel(GameScript::english, gamefix::words({"ab", "cd", "ef"})));
    rig.window.show();
    auto& e = rig.engine;
    if (situation != QLatin1String("ready"))
        e.start();
    // The word is cleared before the pause or the exit below, so that the burst exists when the
    // state changes.
    if (situation.endsWith(QLatin1String("burst")) || situation.endsWith(QLatin1String("done")))
        gamefix::typeAll(e, QStringLiteral("ab"));
    if (situation.startsWith(QLatin1String("paused")))
        e.pause();
    if (situation.endsWith(QLatin1String("done"))) {
        // 600 ms is past the burst's 580, but moving the clock alone stops nothing; the running
        // timer has to fire once more.
        rig.boardClock.advanceMs(600);
        // The timer's next frame sees the burst done and stops the timer.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.board<FallingBoard>()->frameTimerActive(), 5000);
    }
    if (situation == QLatin1String("over")) {
        // The limit of 4000 ticks keeps a run that never ends from hanging the test; the loop
        // leaves as soon as the game is over.
        for (int i = 0; i < 4000 && e.state() != GameState::over; ++i)
            gamefix::tick(e, rig.clock); // the words fall out and the lives run out
    }
    if (situation == QLatin1String("left-burst"))
        e.leave();
    QCOMPARE(rig.board<FallingBoard>()->frameTimerActive(), timer);
}

// The tile board ----------------------------------------------------------------------------

void TestGameBoards::tileCellsFollowTheScreenSize_data() {
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("cells");
    // Two tiles still get the smallest grid, 3 columns by 1 row, so one cell is empty. In the same
    // way 5 tiles take 3 × 2 = 6 cells and 10 take 4 × 3 = 12.
    QTest::newRow("2 words: one row of 3, one empty") << 2 << 3;
    QTest::newRow("5") << 5 << 6;
    QTest::newRow("9: 3 wide") << 9 << 9;
    QTest::newRow("10: 4 wide") << 10 << 12;
    QTest::newRow("12") << 12 << 12;
    // The grid is shaped by what one screen holds, not by the level's length: 12 of the 30 words
    // are shown and no cell is empty.
    QTest::newRow("30: a screen holds 12") << 30 << 12;
}

void TestGameBoards::tileCellsFollowTheScreenSize() {
    QFETCH(int, words);
    QFETCH(int, cells);
    std::vector<GameWord> ws = chineseWords();
    ws.resize(std::size_t(words));
    Rig<TileEngine> rig(boardLevel(GameScript::chinese, ws));
    rig.engine.start();
    const auto shown = rig.board<TileBoard>()->cells();
    QCOMPARE(int(shown.size()), cells);
    // Empty cells are null pointers, which the predicate counts as false.
    const int filled = int(std::count_if(shown.begin(), shown.end(), [](auto* t) { return t; }));
    QCOMPARE(filled, std::min(words, 12));
    // This also shows that the empty cells come last, since the first filled ones are read without
    // a null check.
    for (int i = 0; i < filled; ++i) // slot order fills the cells in reading order
        QCOMPARE(shown[std::size_t(i)]->slot, i);
}

void TestGameBoards::removedTilesLeaveEmptyCells() {
    Rig<TileEngine> rig(boardLevel(GameScript::english, gamefix::words({"ab", "cd", "ef", "gh"})));
    rig.engine.start();
    const TileBoard* board = rig.board<TileBoard>();
    QCOMPARE(board->badgeText(), QStringLiteral("第 1 屏 · 还剩 4 个"));
    // Four tiles need two rows of 3, so two cells are empty from the start.
    QCOMPARE(board->cells().size(), std::size_t(6));

    auto idsOf = [board] {
        QList<int> ids;
        // Empty cells become -1, which lets one list comparison check both which tiles remain and
        // where they stand.
        for (const WordTile* t : board->cells())
            ids << (t ? t->id : -1);
        return ids;
    };
    const QList<int> before = idsOf();
    gamefix::typeAll(rig.engine, rig.engine.tiles()[1].word.pinyin);
    // The engine's list has closed up after the first removal, so index 2 now is the tile that was
    // fourth. The cells do not close up, which is why the gap is expected at 3.
    gamefix::typeAll(rig.engine, rig.engine.tiles()[2].word.pinyin); // the fourth tile
    QList<int> expected = before;
    // Removed tiles leave gaps and the others keep their cells, so nothing jumps under the
    // player's eyes.
    expected[1] = expected[3] = -1;
    QCOMPARE(idsOf(), expected);
    QCOMPARE(board->badgeText(), QStringLiteral("第 1 屏 · 还剩 2 个"));

    // The last two cleared: a new, full screen.
    gamefix::typeAll(rig.engine, rig.engine.tiles()[0].word.pinyin);
    // Index 0 again, because the tile cleared just before has left the list and the last one moved
    // up.
    gamefix::typeAll(rig.engine, rig.engine.tiles()[0].word.pinyin);
    QCOMPARE(board->badgeText(), QStringLiteral("第 2 屏 · 还剩 4 个"));
    const QList<int> refilled = idsOf();
    // The gaps of the first screen must not carry over: only cells 4 and 5 are empty again.
    QCOMPARE(refilled.count(-1), 2); // only the two cells beyond the screen's four
    QCOMPARE(refilled.mid(4), (QList<int>{-1, -1}));
}

// The stage ---------------------------------------------------------------------------------

void TestGameBoards::stageShowsTheErrorFlash() {
    using namespace std::chrono_literals;
    Rig<SpeedRunEngine> rig(boardLevel(GameScript::english), 40ms);
    rig.window.show();
    rig.engine.start();
    // The top border's middle: white at 8 % over the dark gradient, or red at 60 % while the
    // flash is on. Outside the rounded corners the frame shows the page's canvas.
    auto border = [&rig] {
        QImage image(rig.stage->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Without the flag for the window background, Qt does not fill the image behind the stage.
        // The corners show the canvas colour only if the stage paints it there itself.
        rig.stage->render(&image, {}, {}, QWidget::DrawChildren);
        const QPoint corners[] = {{0, 0}, {image.width() - 1, image.height() - 1}};
        for (const QPoint& c : corners)
            if (image.pixelColor(c) != activePalette().canvas)
                return QColor(); // invalid: a corner shows something else
        return image.pixelColor(image.width() / 2, 0);
    };
    const QColor quiet = border();
    // A valid colour also means that both tested corners matched the canvas; the helper reports a
    // wrong corner as an invalid colour.
    QVERIFY(quiet.isValid());
    QVERIFY(!rig.stage->flashShown());

    rig.engine.type(wrongLetter(GameScript::english));
    QVERIFY(rig.engine.errorFlash());
    QVERIFY(rig.stage->flashShown());
    const QColor flashing = border();
    QVERIFY(flashing.isValid());
    // The margin of 60 tells a red border from a slight change of shade, and the next check rules
    // out one that merely got lighter.
    QVERIFY2(flashing.red() > quiet.red() + 60, qPrintable(flashing.name()));
    QVERIFY(flashing.red() > flashing.blue());

    // The flash ends in real time, 40 ms after the wrong key, without the manual clock being
    // moved. The border must then return to exactly the same colour.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.stage->flashShown(), 500);
    QCOMPARE(border(), quiet);
}

void TestGameBoards::stageSizesOnlyTheBoard() {
    Rig<MoleEngine> rig(boardLevel(GameScript::chinese));
    // A second child of the stage stands in for whatever is laid over the board; it places itself
    // and must not be stretched along.
    auto* overlay = new QWidget(rig.stage);
    overlay->setGeometry(10, 10, 50, 50);
    // Shown before the resize, because Qt delivers the resize event of a hidden widget only when
    // it is shown.
    rig.window.show();
    rig.stage->resize(700, 500);
    QCOMPARE(rig.stage->board()->geometry(), QRect(0, 0, 700, 500));
    QCOMPARE(overlay->geometry(), QRect(10, 10, 50, 50));
    // Mouse events pass through the board to the stage below it, so the board never takes a click.
    QVERIFY(rig.stage->board()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The speed and tile boards change only on a key, though the ticker notifies all the time.
void TestGameBoards::unchangedTicksDoNotRepaint() {
    Rig<SpeedRunEngine> rig(boardLevel(GameScript::english));
    test::PaintSpy counter(rig.stage->board());
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.engine.start();
    QTRY_VERIFY(counter.paints > 0);
    // Repaints caused by showing the window and starting the run may still be on their way; they
    // have to land before the count is taken.
    QTest::qWait(30);
    const int before = counter.paints;

    for (int i = 0; i < 5; ++i)
        gamefix::tick(rig.engine, rig.clock, 16'000);
    // Repaints arrive through the event loop, so without this wait an unwanted one would come too
    // late to be counted.
    QTest::qWait(30);
    QCOMPARE(counter.paints, before);

    // The counterpart: a correct first letter does repaint, so the unchanged count above is not
    // just a board that never updates.
    rig.engine.type(rig.engine.current()->pinyin.left(1));
    QTRY_VERIFY(counter.paints > before);
}

// Before a run the tile board shows the level's hint: a level of the other script changes it,
// though the (empty) board is otherwise the same.
void TestGameBoards::anotherLevelRepaints() {
    std::vector<GameWord> ws = chineseWords();
    // Four words, as many as in the English level below, so the grid keeps its shape and only the
    // hint can tell the two apart.
    ws.resize(4);
    Rig<TileEngine> rig(boardLevel(GameScript::chinese, ws));
    test::PaintSpy counter(rig.stage->board());
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QTRY_VERIFY(counter.paints > 0);
    QTest::qWait(30);
    const int before = counter.paints;
    QVERIFY(rig.board<TileBoard>()->capsule().hint.startsWith(QStringLiteral("输入")));

    GameLevel english = boardLevel(GameScript::english, gamefix::words({"ab", "cd", "ef", "gh"}));
    english.id = QStringLiteral("english");
    // The run has not started, so no tile changes; the board has to notice the new hint by itself.
    rig.engine.setLevel(english);
    QCOMPARE(rig.board<TileBoard>()->capsule().hint, QStringLiteral("敲出任意词块的单词"));
    QTRY_VERIFY(counter.paints > before);
}

// Creates the QApplication that widgets, fonts and the event loop depend on, then runs the tests
// in the order they are declared.
QTEST_MAIN(TestGameBoards)
#include "tst_game_boards.moc"
