/*
 * Checks the game set-up panel against the shipped catalog, with no game screen or store behind
 * it. Choices go in through setChoices() and are read back from the chips, cards and notes. Taps
 * come out as calls that the fixture writes to a log as text. The panel does not move its marks by
 * itself: a tap reports a value, and the owner answers with new choices, which one test imitates
 * with a callback run inside the tap. The remaining tests measure geometry, so font, theme and
 * scale are fixed before the first of them runs.
 */
#include "data/catalog.h"
#include "games/game_setup_panel.h"
#include "games/setup_parts.h"
#include "models/game_kind.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/choice_chip.h"
#include "ui/components.h"
#include "ui/responsive_grid.h"

#include <QLayout>
#include <QPointer>
#include <QTest>

#include <functional>

using namespace keyquill;

namespace {

// Choices keep plain pointers to textbooks and levels reached through this reference, so the
// catalog behind it has to outlive every panel in the tests.
const Catalog& catalog() {
    return *test::shippedCatalog();
}

using BestScores = QHash<QString, int>; // level id → best score

// levelIndex counts from 0 while level ids count from 1, so choicesFor("zh-3a", 1) selects
// "zh-3a-2". The index is not checked, so it must lie within the textbook's levels.
GameSetupChoices choicesFor(const QString& textbookID, int levelIndex,
                            GameKind kind = GameKind::falling,
                            GameSpeed speed = GameSpeed::standard, BestScores best = {}) {
    const GameTextbook* textbook = catalog().textbook(textbookID);
    Q_ASSERT(textbook);
    // Designated initializers have to follow the order in which GameSetupChoices declares its
    // members. The score table is captured by value, so bestFor stays usable after this function
    // returns, and a level missing from the table gives 0.
    return {.kind = kind,
            .script = textbook->script,
            .textbook = textbook,
            .level = textbook->levels[size_t(levelIndex)].get(),
            .speed = speed,
            .bestFor = [best](const GameLevel& level) { return best.value(level.id); }};
}

// Takes any range of chip pointers, because the speed chips come in a different container from the
// grade and term chips.
QStringList labels(const auto& chips) {
    QStringList out;
    for (const ChoiceChip* chip : chips)
        out << chip->label();
    return out;
}

// Returns a list and not a single label, so comparing it with a list of one also proves that no
// second chip is marked.
QStringList selectedLabels(const auto& chips) {
    QStringList out;
    for (const ChoiceChip* chip : chips)
        if (chip->isSelected())
            out << chip->label();
    return out;
}

// A panel whose actions write what they were called with into `log`; `react` may answer a
// tap the way the game screen does, with new choices.
struct PanelFixture {
    // log and react are declared before panel so that they exist before the panel's actions can
    // use them and are destroyed after it.
    QStringList log;
    std::function<void(const QString&)> react;
    // actions() runs while the fixture is still being built and its lambdas keep this, so a
    // PanelFixture must not be copied or moved.
    GameSetupPanel panel{catalog(), actions()};

    // The panel is shown because the tap tests need visible widgets that can take clicks and
    // focus.
    PanelFixture() {
        panel.setCardWidth(684);
        panel.show();
    }

    GameSetupActions actions() {
        // The entry is logged before react runs, so the call is on record even if the reaction
        // replaces the widget that was tapped. react may be left empty, and then a tap is only
        // logged.
        auto note = [this](QString entry) {
            log << entry;
            if (react)
                react(entry);
        };
        // Each action turns its argument into text, so one string list can hold calls of different
        // types in order: tapping the third card of "zh-3a" gives "level:zh-3a-3".
        return {.selectScript = [note](GameScript s) { note("script:" + gameScriptName(s)); },
                .selectGrade = [note](int g) { note("grade:" + QString::number(g)); },
                .selectTerm = [note](int t) { note("term:" + QString::number(t)); },
                .chooseLevel = [note](const GameLevel& l) { note("level:" + l.id); },
                .selectSpeed = [note](GameSpeed s) { note("speed:" + gameSpeedName(s)); },
                .start = [note] { note("start"); }};
    }

    // Returns null when no chip has the label, for example a term the textbook's grade does not
    // offer, so the test has to check the result.
    ChoiceChip* chip(const std::vector<ChoiceChip*>& chips, const QString& label) const {
        for (ChoiceChip* c : chips)
            if (c->label() == label)
                return c;
        return nullptr;
    }
    // The widget a row of the tap table names: "tab:中文教材", "grade:四年级", "term:下册",
    // "speed:快速", "level:2" (an index), "start".
    QWidget* widget(const QString& what) const {
        // Splits at the first colon. "start" has none, so its argument is empty and it falls
        // through the comparisons to the start button, as would any unknown kind.
        const QString kind = what.section(u':', 0, 0), arg = what.section(u':', 1);
        if (kind == u"tab")
            return panel.scriptTab(arg == u"中文教材" ? GameScript::chinese : GameScript::english);
        if (kind == u"grade")
            return chip(panel.gradeChips(), arg);
        if (kind == u"term")
            return chip(panel.termChips(), arg);
        // The speed chips are copied into a temporary vector to suit chip(). The pointer returned
        // is to a widget and not into that vector, so it stays valid afterwards.
        if (kind == u"speed")
            return chip({panel.speedChips().begin(), panel.speedChips().end()}, arg);
        // at() throws for an index past the last card, so a wrong row in the table does not read
        // beyond the vector.
        if (kind == u"level")
            return panel.levelCards().at(size_t(arg.toInt()));
        return panel.startButton();
    }
};

// Where `w` lies in the panel.
QRect inPanel(const QWidget* w, const GameSetupPanel& panel) {
    // mapTo() needs the panel to be an ancestor of w. Putting all rectangles into panel
    // coordinates lets widgets with different parents be compared directly.
    return QRect(w->mapTo(&panel, QPoint(0, 0)), w->size());
}

} // namespace

class TestGameSetupPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other tests. Text widths depend on the font and the scale, and with
    // animations off a state is reached at once instead of over several frames.
    void initTestCase() {
        installApplicationFont();
        theme_.setAnimated(false);
        theme_.apply(AppearanceMode::dark, QStringLiteral("default"), 1.0);
    }

    // Grades 1 to 6 are written with Chinese numerals and 7 upwards in figures, while 0 stands for
    // material without a grade. The rows sit on both sides of each change.
    void gradeLabel_data() {
        QTest::addColumn<int>("grade");
        QTest::addColumn<QString>("label");
        QTest::newRow("no school grade") << 0 << "综合";
        QTest::newRow("first") << 1 << "一年级";
        QTest::newRow("third") << 3 << "三年级";
        QTest::newRow("sixth") << 6 << "六年级";
        QTest::newRow("seventh, in figures") << 7 << "7年级";
        QTest::newRow("twelfth") << 12 << "12年级";
    }
    void gradeLabel() {
        QFETCH(int, grade);
        QTEST(GameSetupPanel::gradeLabel(grade), "label");
    }

    // Only 1 and 2 have names of their own; 0 and values beyond 2 share one label, so an
    // unexpected term still shows something readable.
    void termLabel_data() {
        QTest::addColumn<int>("term");
        QTest::addColumn<QString>("label");
        QTest::newRow("first term") << 1 << "上册";
        QTest::newRow("second term") << 2 << "下册";
        QTest::newRow("no term") << 0 << "综合";
        QTest::newRow("a third term") << 3 << "综合";
    }
    void termLabel() {
        QFETCH(int, term);
        QTEST(GameSetupPanel::termLabel(term), "label");
    }

    // The line joins a rule for the kind, a typing hint for the script and the Esc hint. The
    // textbook id is what sets the script, so the two rows change both variable parts.
    void rulesText_data() {
        QTest::addColumn<GameKind>("kind");
        QTest::addColumn<QString>("textbook");
        QTest::addColumn<QString>("text");
        QTest::newRow("falling, chinese")
            << GameKind::falling << "zh-3a"
            << "拼完即消除，词语触底失去一颗心 · 输入拼音字母，不用输入声调 · Esc 暂停";
        QTest::newRow("tiles, english")
            << GameKind::tiles << "en-5b"
            << "打完一屏词块才换新的一屏，连续命中加分 · 直接敲出英文单词 · Esc 暂停";
    }
    void rulesText() {
        QFETCH(GameKind, kind);
        QFETCH(QString, textbook);
        QFETCH(QString, text);
        PanelFixture f;
        f.panel.setChoices(choicesFor(textbook, 0, kind));
        QCOMPARE(f.panel.rulesLine()->text(), text);
    }

    // The rows, tabs, cards and start button show exactly the choices given, the chosen ones
    // marked, in the catalog's order.
    void showsTheChoicesGiven_data() {
        QTest::addColumn<QString>("textbook");
        QTest::addColumn<int>("level");
        QTest::addColumn<GameSpeed>("speed");
        QTest::addColumn<GameScript>("script");
        QTest::addColumn<QStringList>("grades");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QString>("term");
        // The grade-less entry comes last although its value, 0, is the smallest, so the row
        // cannot be a plain sort by number.
        const QStringList zhGrades = {"一年级", "二年级", "三年级", "四年级",
                                      "五年级", "六年级", "综合"};
        QTest::newRow("chinese, third grade, first term")
            << "zh-3a" << 1 << GameSpeed::standard << GameScript::chinese << zhGrades << "三年级"
            << QStringList{"上册", "下册"} << "上册";
        QTest::newRow("english, fifth grade, second term")
            << "en-5b" << 4 << GameSpeed::fast << GameScript::english
            << QStringList{"三年级", "四年级", "五年级", "六年级", "综合"} << "五年级"
            << QStringList{"上册", "下册"} << "下册";
        // A textbook with no grade or term still shows every grade of its script, but the term row
        // shrinks to the one label that applies.
        QTest::newRow("chinese without a grade or a term")
            << "zh-extra" << 0 << GameSpeed::relaxed << GameScript::chinese << zhGrades << "综合"
            << QStringList{"综合"} << "综合";
    }
    void showsTheChoicesGiven() {
        QFETCH(QString, textbook);
        QFETCH(int, level);
        QFETCH(GameSpeed, speed);
        QFETCH(GameScript, script);
        PanelFixture f;
        // The kind is the same for all rows, which lets the heading and start button be compared
        // with fixed texts at the end.
        const GameSetupChoices choices = choicesFor(textbook, level, GameKind::mole, speed);
        f.panel.setChoices(choices);

        QVERIFY(f.panel.scriptTab(script)->isSelected());
        // Both tabs are checked, because marking the right one is not enough if the previous one
        // keeps its mark.
        const GameScript other =
            script == GameScript::chinese ? GameScript::english : GameScript::chinese;
        QVERIFY(!f.panel.scriptTab(other)->isSelected());
        QTEST(labels(f.panel.gradeChips()), "grades");
        QFETCH(QString, grade);
        QCOMPARE(selectedLabels(f.panel.gradeChips()), QStringList{grade});
        QTEST(labels(f.panel.termChips()), "terms");
        QFETCH(QString, term);
        QCOMPARE(selectedLabels(f.panel.termChips()), QStringList{term});
        QCOMPARE(labels(f.panel.speedChips()), (QStringList{"慢速", "标准", "快速"}));
        QCOMPARE(selectedLabels(f.panel.speedChips()), QStringList{gameSpeedTitle(speed)});
        QCOMPARE(f.panel.termRow()->note(),
                 "共 " + QString::number(choices.textbook->levels.size()) + " 关");
        QCOMPARE(f.panel.speedRow()->note(), choices.textbook->title);

        // One card per level of the textbook, in its order; only the current level's is marked.
        QCOMPARE(f.panel.levelCards().size(), choices.textbook->levels.size());
        for (size_t i = 0; i < f.panel.levelCards().size(); ++i) {
            const LevelCard* card = f.panel.levelCards()[i];
            QCOMPARE(card->level().id, choices.textbook->levels[i]->id);
            // The comparison runs for every card, so it also fails if a second one is marked.
            QCOMPARE(card->isSelected(), int(i) == level);
        }
        QCOMPARE(f.panel.heading()->subtitleText(), "敲掉冒头的词语 · 选择教材与关卡");
        QCOMPARE(f.panel.startButton()->accessibleName(), "开始 打地鼠");
    }

    // Best scores above 0 show on their cards; the heading's pill shows the current level's.
    void bestScores_data() {
        QTest::addColumn<BestScores>("best");
        QTest::addColumn<int>("pill");           // 0: none
        QTest::addColumn<QList<int>>("onCards"); // by level
        QTest::newRow("never played") << BestScores{} << 0 << QList<int>{0, 0, 0, 0, 0};
        // A stored 0 has to look the same as no score at all: no pill, and 0 reported by each
        // card.
        QTest::newRow("only scores of 0")
            << BestScores{{"zh-3a-2", 0}, {"zh-3a-3", 0}} << 0 << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("the current level")
            << BestScores{{"zh-3a-2", 1280}} << 1280 << QList<int>{0, 1280, 0, 0, 0};
        QTest::newRow("another level only")
            << BestScores{{"zh-3a-5", 42}} << 0 << QList<int>{0, 0, 0, 0, 42};
    }
    void bestScores() {
        QFETCH(BestScores, best);
        QFETCH(int, pill);
        QFETCH(QList<int>, onCards);
        PanelFixture f;
        f.panel.setChoices(choicesFor("zh-3a", 1, GameKind::falling, GameSpeed::standard, best));
        QCOMPARE(f.panel.heading()->showsBestPill(), pill > 0);
        // The pill's text is read only when a pill is expected, since without one there is no
        // score to show.
        if (pill > 0)
            QCOMPARE(f.panel.heading()->bestText(), "本关最高 " + QString::number(pill) + " 分");
        QList<int> shown;
        for (const LevelCard* card : f.panel.levelCards())
            shown << card->bestScore();
        QCOMPARE(shown, onCards);
    }

    // A tap with the pointer, and Space on the focused control, call the control's action
    // with its value.
    void tapsCallTheirAction_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("call");
        // The tab tapped here is already selected, and its action is still called. The panel
        // passes each tap on and leaves it to the owner to ignore a choice that changes nothing.
        QTest::newRow("chinese tab") << "tab:中文教材"
                                     << "script:chinese";
        QTest::newRow("english tab") << "tab:英文教材"
                                     << "script:english";
        QTest::newRow("grade chip") << "grade:四年级"
                                    << "grade:4";
        // The chip without a grade must pass on 0, the catalog's value, and not its position in
        // the row.
        QTest::newRow("grade chip of no grade") << "grade:综合"
                                                << "grade:0";
        QTest::newRow("term chip") << "term:下册"
                                   << "term:2";
        QTest::newRow("level card") << "level:2"
                                    << "level:zh-3a-3";
        QTest::newRow("speed chip") << "speed:快速"
                                    << "speed:fast";
        QTest::newRow("start button") << "start"
                                      << "start";
    }
    void tapsCallTheirAction() {
        QFETCH(QString, control);
        QFETCH(QString, call);
        PanelFixture f;
        f.panel.setChoices(choicesFor("zh-3a", 1));
        QWidget* w = f.widget(control);
        QVERIFY(w);
        // Being visible is checked first, so a failure names the hidden control and not a missing
        // log entry.
        QVERIFY(w->isVisible());
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCOMPARE(f.log, QStringList{call});
        // With Qt::TabFocus a click does not move the focus to the control, so the test has to
        // call setFocus() before sending Space.
        QCOMPARE(w->focusPolicy(), Qt::TabFocus);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Space);
        // react is empty here, so the choices have not changed and Space must repeat exactly the
        // call the click made.
        QCOMPARE(f.log, (QStringList{call, call}));
    }

    // Answering a tap with new choices, as the game screen does, shows them at once; widgets
    // the new choices no longer need go once the tap is over, even the one tapped.
    void answersATapWithNewChoices() {
        PanelFixture f;
        f.panel.setChoices(choicesFor("zh-3a", 1));
        // setChoices() runs inside the tapped widget's own click handling, so the panel must not
        // delete that widget on the spot.
        f.react = [&f](const QString& call) {
            if (call == u"grade:4")
                f.panel.setChoices(choicesFor("zh-4a", 0));
            else if (call == u"term:2")
                f.panel.setChoices(choicesFor("zh-4b", 0));
            else if (call == u"grade:0") // another script's grades: the tapped chip goes
                f.panel.setChoices(choicesFor("en-extra", 0));
        };
        QTest::mouseClick(f.widget("grade:四年级"), Qt::LeftButton);
        QCOMPARE(selectedLabels(f.panel.gradeChips()), QStringList{"四年级"});
        QCOMPARE(f.panel.levelCards().front()->level().id, "zh-4a-1");
        QVERIFY(f.panel.levelCards().front()->isSelected());

        // The chip is looked up again and not kept from before, because the previous answer
        // changed the textbook and may have replaced the row.
        QTest::mouseClick(f.widget("term:下册"), Qt::LeftButton);
        QCOMPARE(selectedLabels(f.panel.termChips()), QStringList{"下册"});
        QCOMPARE(f.panel.levelCards().front()->level().id, "zh-4b-1");
        QCOMPARE(f.panel.speedRow()->note(), "四年级下册");

        // A QPointer turns null when its object is deleted, so it can be tested later without
        // touching a widget that is gone.
        const QPointer<ChoiceChip> tapped = f.chip(f.panel.gradeChips(), "综合");
        QTest::mouseClick(tapped, Qt::LeftButton);
        QVERIFY(f.panel.scriptTab(GameScript::english)->isSelected());
        QCOMPARE(labels(f.panel.gradeChips()),
                 (QStringList{"三年级", "四年级", "五年级", "六年级", "综合"}));
        // The new row also ends in a chip with the same label, so the pointers are compared to
        // show it is a different widget. tapped is out of the list at this point but not
        // necessarily deleted.
        QVERIFY(!f.panel.gradeChips().empty() && f.panel.gradeChips().back() != tapped);
        // Widgets released with deleteLater() wait for a DeferredDelete event. Sending those
        // events by hand avoids having to return to an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(tapped.isNull());
        // Exactly one entry per tap: calling setChoices() from inside an action must not set off
        // further actions.
        QCOMPARE(f.log, (QStringList{"grade:4", "term:2", "grade:0"}));
    }

    // New choices that leave the textbook alone (another speed or level) keep the widgets and
    // only move the marks.
    void keepsWidgetsWhileTheTextbookStays() {
        PanelFixture f;
        f.panel.setChoices(choicesFor("en-4a", 0, GameKind::speed, GameSpeed::standard));
        // These are copies of the vectors, not references, so the comparisons at the end set the
        // old pointers against whatever the panel holds by then.
        const std::vector<LevelCard*> cards = f.panel.levelCards();
        const std::vector<ChoiceChip*> grades = f.panel.gradeChips(), terms = f.panel.termChips();

        // Only the speed differs from the first choices, and further down only the level does, so
        // each change is tried without the other.
        f.panel.setChoices(choicesFor("en-4a", 0, GameKind::speed, GameSpeed::fast));
        QCOMPARE(selectedLabels(f.panel.speedChips()), QStringList{"快速"});
        QCOMPARE(selectedLabels(f.panel.gradeChips()), QStringList{"四年级"});
        QCOMPARE(selectedLabels(f.panel.termChips()), QStringList{"上册"});
        QVERIFY(cards.front()->isSelected());

        f.panel.setChoices(choicesFor("en-4a", 3, GameKind::speed, GameSpeed::fast));
        QVERIFY(!cards.front()->isSelected());
        QVERIFY(cards[3]->isSelected());
        // Comparing the vectors compares pointers in order, so widgets rebuilt with the same
        // labels would fail. Keeping them also keeps any focus they hold.
        QVERIFY(f.panel.levelCards() == cards);
        QVERIFY(f.panel.gradeChips() == grades);
        QVERIFY(f.panel.termChips() == terms);
    }

    // At any card width every control lies on the card, the rows follow each other without
    // overlapping, and the level grid has as many columns as fit (at most four).
    void fitsTheCard_data() {
        // Each width is meant to give a different column count, from one at 320 to the limit of
        // four at 860.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrowest") << 320 << 1;
        QTest::newRow("two columns") << 480 << 2;
        QTest::newRow("960 window") << 676 << 3;
        QTest::newRow("widest") << 860 << 4;
    }
    void fitsTheCard() {
        QFETCH(int, width);
        PanelFixture f;
        // The current level gets a best score so that the heading has to fit its pill as well, the
        // more crowded case on a narrow card.
        f.panel.setChoices(
            choicesFor("zh-3a", 1, GameKind::tiles, GameSpeed::standard, {{"zh-3a-2", 1280}}));
        // The width is changed after the choices are in, so the panel has to lay existing widgets
        // out again.
        f.panel.setCardWidth(width);
        QCOMPARE(f.panel.cardRect().width(), width);
        QCOMPARE(f.panel.minimumSize(), f.panel.maximumSize()); // fixed: a scroll area keeps it

        const QRect card = f.panel.cardRect();
        // The order here is the expected order from top to bottom, and the loop below relies on
        // it. The two tabs lie side by side, so their common parent stands for the line.
        const std::pair<const char*, QWidget*> lines[] = {
            {"heading", f.panel.heading()},
            {"tabs", f.panel.scriptTab(GameScript::chinese)->parentWidget()},
            {"grades", f.panel.gradeRow()},
            {"terms", f.panel.termRow()},
            {"speeds", f.panel.speedRow()},
            {"levels", f.panel.levelGrid()},
            {"rules", f.panel.rulesLine()},
            {"start", f.panel.startButton()}};
        int bottom = card.top();
        for (const auto& [name, line] : lines) {
            const QRect r = inPanel(line, f.panel);
            QVERIFY2(card.contains(r), name);
            QVERIFY2(r.top() >= bottom, name);
            // A widget whose height depends on its width, such as wrapped text, must get at least
            // the height it asks for, or its last line would be cut off.
            if (line->hasHeightForWidth())
                QVERIFY2(r.height() >= line->heightForWidth(r.width()), name);
            bottom = r.bottom();
        }
        // Chips are checked against their own row and not just the card, since a wrapped chip
        // could lie on the card and still run into the row below.
        for (SetupRow* row : {f.panel.gradeRow(), f.panel.termRow(), f.panel.speedRow()})
            for (QWidget* chip : row->chips()->findChildren<ChoiceChip*>())
                QVERIFY2(inPanel(row, f.panel).contains(inPanel(chip, f.panel)),
                         qPrintable(row->label() + u' ' + static_cast<ChoiceChip*>(chip)->label()));
        for (LevelCard* levelCard : f.panel.levelCards())
            QVERIFY(inPanel(f.panel.levelGrid(), f.panel).contains(inPanel(levelCard, f.panel)));
        QTEST(f.panel.levelGrid()->columnCount(), "columns");
    }

    // Chips that do not fit a line wrap: 8 apart on a line, the next line 6 below.
    void chipsWrapWithTheirSpacing() {
        PanelFixture f;
        f.panel.setChoices(choicesFor("zh-3a", 1));
        f.panel.setCardWidth(320);
        // The grade row is used because its seven chips cannot all fit on one line of a 320 wide
        // card.
        const std::vector<ChoiceChip*>& chips = f.panel.gradeChips();
        int lines = 1;
        for (size_t i = 1; i < chips.size(); ++i) {
            // QRect::right() and bottom() name the last pixel inside, hence the + 1 below: a chip
            // at 0 with a width of 60 has right() 59, so the next one starts at 68.
            const QRect before = chips[i - 1]->geometry(), r = chips[i]->geometry();
            if (r.top() == before.top()) {
                QCOMPARE(r.left(), before.right() + 1 + 8);
            } else {
                // A chip with a different top has to open a new line: back at the left edge, and 6
                // below the chip before it.
                ++lines;
                QCOMPARE(r.left(), 0);
                QCOMPARE(r.top(), before.bottom() + 1 + 6);
            }
        }
        // Without a wrap the line spacing would not have been checked at all, so a single line
        // counts as a failure.
        QVERIFY(lines > 1);
    }

    // A child that needs more room, once the panel is shown, makes the card grow with it.
    void growsWithItsChildren() {
        PanelFixture f;
        f.panel.setChoices(choicesFor("zh-3a", 1));
        const int before = f.panel.height();
        // Repeating the text six times makes the line wrap further at the same width, so only its
        // height changes.
        f.panel.rulesLine()->setText(f.panel.rulesLine()->text().repeated(6));
        // A changed size hint reaches the parent layout through posted events, so the check is
        // retried while events are processed instead of made once.
        QTRY_VERIFY(f.panel.height() > before);
        // The panel must take exactly the height its layout asks for at this width, which leaves
        // neither a gap nor a cut-off start button.
        QCOMPARE(f.panel.height(), f.panel.layout()->heightForWidth(f.panel.width()));
        QVERIFY(f.panel.cardRect().contains(inPanel(f.panel.startButton(), f.panel)));
    }

private:
    // A member and not a local of initTestCase(), so the applied theme stays alive while all the
    // tests run.
    AppTheme theme_;
};

QTEST_MAIN(TestGameSetupPanel)
#include "tst_game_setup_panel.moc"
