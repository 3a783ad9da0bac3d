/*
 * Builds the card once as a single column and from then on refreshes it through `setChoices`. A
 * tap runs a small lambda that forwards to the matching entry of `actions_`; the panel itself
 * marks nothing until `setChoices` comes back with the new choice. There the lists the chips and
 * cards were built for (`grades_`, `terms_`, `levelsOf_`) are compared with the new ones, and the
 * groups that differ are rebuilt. `refit` then fixes the widget's size, which needs a positive
 * width from `setCardWidth`; the two calls may come in either order.
 */
#include "games/game_setup_panel.h"

#include "data/catalog.h"
#include "games/game_card.h"
#include "games/setup_parts.h"
#include "models/game_kind.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/text_styles.h"
#include "ui/choice_chip.h"
#include "ui/components.h"
#include "ui/flow_layout.h"
#include "ui/responsive_grid.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace keyquill {

namespace {

constexpr int padding = 22;

// Gaps above each line of the card.
constexpr int gapTabs = 16, gapGrades = 13, gapRow = 9, gapLevels = 12, gapRules = 12,
              gapStart = 14;

// The level grid: tiles of at least 170, 10 apart, at most four in a row.
constexpr double levelMinWidth = 170;
constexpr int levelSpacing = 10;
constexpr int levelColumns = 4;

// The one look of the grade, term and speed chips. Callers vary the tint alone: teal for speeds,
// pink for grades and terms.
ChoiceChip::Style chipStyle(ColorSource tint) {
    return {[] { return gameText(12.5, QFont::DemiBold); },
            std::move(tint),
            &AppPalette::muted,
            -1,
            26,
            ChoiceChip::RestColors{QColor(255, 255, 255, 18), QColor(255, 255, 255, 31),
                                   QColor(255, 255, 255, 26), QColor(255, 255, 255, 166)}};
}

// The chip becomes a child of the row's chip holder, not of the row itself; `dropChips` relies on
// this to find the layout through the chip's parent.
ChoiceChip* newChip(const QString& label, ColorSource tint, SetupRow* row,
                    std::function<void()> action) {
    auto* chip = new ChoiceChip(label, chipStyle(std::move(tint)), row->chips());
    // Tab reaches the chip, while a click leaves the keyboard focus where it was.
    chip->setFocusPolicy(Qt::TabFocus);
    chip->setAction(std::move(action));
    row->chips()->layout()->addWidget(chip);
    chip->show();
    return chip;
}

// Takes the chips out of their row now and deletes them once the event that got here is over:
// one of them may be the chip being tapped.
void dropChips(std::vector<ChoiceChip*>& chips) {
    for (ChoiceChip* chip : chips) {
        // Removed from the layout at once, so that the relayout right after a rebuild does not
        // keep a place for a chip that is on its way out.
        if (QWidget* holder = chip->parentWidget())
            holder->layout()->removeWidget(chip);
        // Until it is deleted the chip is still a child of the holder and would be painted among
        // its replacements.
        chip->hide();
        chip->deleteLater();
    }
    chips.clear();
}

} // namespace

GameSetupPanel::GameSetupPanel(const Catalog& catalog, GameSetupActions actions, QWidget* parent)
    : QWidget(parent)
    , catalog_(catalog)
    , actions_(std::move(actions))
    , column_(new QVBoxLayout(this))
    , heading_(new SetupHeading(this))
    , tabs_(new ScriptTabs(this))
    , gradeRow_(new SetupRow(QStringLiteral("年级"), this))
    , termRow_(new SetupRow(QStringLiteral("学期"), this))
    , speedRow_(new SetupRow(QStringLiteral("速度"), this))
    , rules_(new RulesLine(this))
    , start_(new PrimaryButton(QString(), QStringLiteral("play"), this)) {
    // The widget includes the shadow around the card, so the content starts a shadow margin plus
    // 22 from the widget's edge.
    column_->setContentsMargins(shadowMargins() + QMargins(padding, padding, padding, padding));
    column_->setSpacing(0);
    column_->addWidget(heading_);
    column_->addSpacing(gapTabs);
    column_->addWidget(tabs_);
    column_->addSpacing(gapGrades);
    column_->addWidget(gradeRow_);
    column_->addSpacing(gapRow);
    column_->addWidget(termRow_);
    column_->addSpacing(gapRow);
    column_->addWidget(speedRow_);
    // `updateLevels` counts on this gap directly following `speedRow_`; an item put between them
    // would shift the place where the first grid goes in.
    column_->addSpacing(gapLevels);
    // The level grid goes here.
    column_->addSpacing(gapRules);
    column_->addWidget(rules_);
    column_->addSpacing(gapStart);
    column_->addWidget(start_, 0, Qt::AlignHCenter);
    column_->addStretch(1);

    // The script is captured by value because the lambda outlives its pass of the loop. The test
    // inside matters too: calling an empty `std::function` throws, so an action left out makes the
    // tap do nothing.
    for (const GameScript script : {GameScript::chinese, GameScript::english})
        tabs_->tab(script)->setAction([this, script] {
            if (actions_.selectScript)
                actions_.selectScript(script);
        });

    // Speed chips are made once and kept. `speedChips_[i]` belongs to `allGameSpeeds[i]`, which
    // `setChoices` relies on when it marks the chosen one; the array has room for three speeds.
    for (std::size_t i = 0; i < allGameSpeeds.size(); ++i) {
        const GameSpeed speed = allGameSpeeds[i];
        speedChips_[i] = newChip(gameSpeedTitle(speed), &AppColors::teal, speedRow_, [this, speed] {
            if (actions_.selectSpeed)
                actions_.selectSpeed(speed);
        });
    }

    start_->setColor(&AppColors::pink);
    start_->setTextFont(&gameText);
    start_->setFocusPolicy(Qt::TabFocus);
    start_->setAction([this] {
        if (actions_.start)
            actions_.start();
    });
}

QString GameSetupPanel::gradeLabel(int grade) {
    static constexpr const char16_t* numerals[] = {u"一", u"二", u"三", u"四", u"五", u"六"};
    if (grade == 0)
        return QStringLiteral("综合");
    // The bounds keep the index within 0..5: grade 3 reads `numerals[2]` and gives "三年级", while
    // grade 7 falls through to "7年级".
    if (grade >= 1 && grade <= 6)
        return QString::fromUtf16(numerals[grade - 1]) + QStringLiteral("年级");
    return QString::number(grade) + QStringLiteral("年级");
}

QString GameSetupPanel::termLabel(int term) {
    switch (term) {
    case 1:
        return QStringLiteral("上册");
    case 2:
        return QStringLiteral("下册");
    default:
        return QStringLiteral("综合");
    }
}

QString GameSetupPanel::rulesText(GameKind kind, GameScript script) {
    return gameKindRules(kind) + QStringLiteral(" · ") +
           (script == GameScript::chinese ? QStringLiteral("输入拼音字母，不用输入声调")
                                          : QStringLiteral("直接敲出英文单词")) +
           QStringLiteral(" · Esc 暂停");
}

ScriptTab* GameSetupPanel::scriptTab(GameScript script) const {
    return tabs_->tab(script);
}

// Zero when the choices bring no lookup; a level card shows no medal for zero.
int GameSetupPanel::bestOf(const GameSetupChoices& choices, const GameLevel& level) const {
    return choices.bestFor ? choices.bestFor(level) : 0;
}

void GameSetupPanel::setChoices(const GameSetupChoices& choices) {
    heading_->setKind(choices.kind);
    heading_->setBestScore(choices.level ? bestOf(choices, *choices.level) : 0);
    for (const GameScript script : {GameScript::chinese, GameScript::english})
        tabs_->tab(script)->setSelected(script == choices.script);

    updateGrades(choices);
    updateTerms(choices);
    for (std::size_t i = 0; i < allGameSpeeds.size(); ++i)
        speedChips_[i]->setSelected(allGameSpeeds[i] == choices.speed);
    speedRow_->setNote(choices.textbook ? choices.textbook->title : QString());
    updateLevels(choices);

    rules_->setText(rulesText(choices.kind, choices.script));
    start_->setLabel(QStringLiteral("开始 ") + gameKindTitle(choices.kind));
    // Set only after the three updates, which read it. On a first call without a textbook the null
    // pointer equals the initial `levelsOf_`, and without this flag no level grid would be made.
    built_ = true;
    // Forced even when the size stays the same: a rebuilt row or grid of equal height still holds
    // new children that have to be placed.
    refit();
}

void GameSetupPanel::updateGrades(const GameSetupChoices& choices) {
    std::vector<int> grades = catalog_.gradesFor(choices.script);
    if (!built_ || grades != grades_) {
        dropChips(gradeChips_);
        for (const int grade : grades)
            gradeChips_.push_back(
                newChip(gradeLabel(grade), &AppColors::pink, gradeRow_, [this, grade] {
                    if (actions_.selectGrade)
                        actions_.selectGrade(grade);
                }));
        grades_ = std::move(grades);
        gradeRow_->updateGeometry();
        gradeRow_->relayout();
    }
    // `gradeChips_` and `grades_` run in parallel, as both were filled from the same list. Without
    // a textbook no chip is marked.
    for (std::size_t i = 0; i < grades_.size(); ++i)
        gradeChips_[i]->setSelected(choices.textbook && choices.textbook->grade == grades_[i]);
}

void GameSetupPanel::updateTerms(const GameSetupChoices& choices) {
    std::vector<const GameTextbook*> textbooks;
    if (choices.textbook)
        textbooks = catalog_.textbooksForGrade(choices.script, choices.textbook->grade);
    // Textbooks are compared by address, so moving between two grades that both have terms 1 and 2
    // still rebuilds the chips. The pointers are kept for the next comparison and read below, so
    // the textbooks must stay where they are.
    if (!built_ || textbooks != terms_) {
        dropChips(termChips_);
        for (const GameTextbook* textbook : textbooks) {
            const int term = textbook->term;
            termChips_.push_back(newChip(termLabel(term), &AppColors::pink, termRow_, [this, term] {
                if (actions_.selectTerm)
                    actions_.selectTerm(term);
            }));
        }
        terms_ = std::move(textbooks);
        termRow_->updateGeometry();
        termRow_->relayout();
    }
    for (std::size_t i = 0; i < terms_.size(); ++i)
        termChips_[i]->setSelected(choices.textbook && terms_[i]->id == choices.textbook->id);
    const std::size_t levels = choices.textbook ? choices.textbook->levels.size() : 0;
    termRow_->setNote(QStringLiteral("共 ") + QString::number(levels) + QStringLiteral(" 关"));
}

void GameSetupPanel::updateLevels(const GameSetupChoices& choices) {
    if (!built_ || choices.textbook != levelsOf_) {
        // A new grid in the old one's place; the old one goes once the tap that got here is over.
        // Larger interface text needs wider tiles for a level's name to show.
        auto* grid = new ResponsiveGrid(levelMinWidth * activeInterfaceTextScale(), levelSpacing,
                                        levelColumns, this);
        // Drops the pointers only; the cards are children of the old grid and are deleted with it.
        levelCards_.clear();
        if (choices.textbook) {
            for (const GameLevelPtr& level : choices.textbook->levels) {
                // The card stores the level's address, not a copy, so the level has to outlive the
                // card.
                auto* card = new LevelCard(*level, grid);
                card->setAction([this, level] {
                    if (actions_.chooseLevel)
                        actions_.chooseLevel(*level);
                });
                grid->addWidget(card);
                levelCards_.push_back(card);
            }
        }
        // A replacement takes the old grid's index. The first one goes two past the speed row:
        // with the gaps counted as items, `speedRow_` is item 8 and the level gap item 9, so the
        // grid becomes item 10, ahead of the rules gap.
        const int at = levelGrid_ ? column_->indexOf(levelGrid_) : column_->indexOf(speedRow_) + 2;
        if (levelGrid_) {
            column_->removeWidget(levelGrid_);
            levelGrid_->hide();
            levelGrid_->deleteLater();
        }
        column_->insertWidget(at, grid);
        grid->show();
        levelGrid_ = grid;
        levelsOf_ = choices.textbook;
    }
    // Runs on every call, so a new best score shows without rebuilding the cards.
    for (LevelCard* card : levelCards_) {
        card->setSelected(choices.level && card->level().id == choices.level->id);
        card->setBestScore(bestOf(choices, card->level()));
    }
}

void GameSetupPanel::setCardWidth(int width) {
    if (width == cardWidth_)
        return;
    cardWidth_ = width;
    refit();
}

QRect GameSetupPanel::cardRect() const {
    return rect().marginsRemoved(shadowMargins());
}

// For example, with shadow margins of 8 at each side a card width of 600 makes a widget 616 wide.
// The column is asked for its height at the full 616, since its own contents margins already
// include the shadow.
void GameSetupPanel::refit(bool always) {
    if (cardWidth_ <= 0)
        return;
    const QMargins m = shadowMargins();
    const int w = cardWidth_ + m.left() + m.right();
    const QSize wanted(w, column_->heightForWidth(w));
    if (!always && wanted == size())
        return;
    setFixedSize(wanted);
    // Place everything now, so that what was just built can be tapped at once.
    column_->activate();
    // A row whose size did not change gets no resize event, so its chips are placed explicitly;
    // the level grid below is treated the same way.
    for (SetupRow* row : {gradeRow_, termRow_, speedRow_})
        row->relayout();
    if (levelGrid_)
        levelGrid_->layout()->setGeometry(levelGrid_->rect());
}

QSize GameSetupPanel::sizeHint() const {
    if (cardWidth_ > 0)
        return size();
    return QWidget::sizeHint();
}

// The base class's answer is returned unchanged; following a child's new size does not consume the
// event.
bool GameSetupPanel::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A child changed its size (a new text size, say): the card follows.
    if (event->type() == QEvent::LayoutRequest)
        refit(false);
    return handled;
}

void GameSetupPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    GameCard::paint(p, cardRect());
}

QMargins GameSetupPanel::shadowMargins() {
    return GameCard::shadowMargins();
}

} // namespace keyquill
