/*
 * Builds the layers that lie over the game stage: a scrim with either a scrolling set-up panel or
 * a dark card for a paused or finished run. The static makers create the overlay, fill its card
 * from the engine's figures and pass the buttons to `addActions`, which also sizes and centres the
 * card. The figures are read once, while the card is built, so a card is a snapshot and a new
 * state needs a new overlay. `card_` and `scroll_` exclude each other, and `place` lays out
 * whichever is set, again after each resize. The helper functions turn engine counts into the
 * texts shown.
 */
#include "games/game_overlay.h"

#include "engine/game_base.h"
#include "games/game_boards.h"
#include "games/game_card.h"
#include "models/game_kind.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "ui/icon_view.h"
#include "ui/page_column.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace keyquill {

// Clearing all words is asked first, so a run that ends with the last word and the clock together
// counts as cleared. What is neither cleared nor timed out falls through to `gameOver`.
GameOutcome gameOutcome(const GameEngineBase& game) {
    if (game.clearedAllWords())
        return GameOutcome::cleared;
    return game.timeUp() ? GameOutcome::timeUp : GameOutcome::gameOver;
}

// The falling game has a fixed word list to finish, so 7 hits of 20 words read "7/20"; the other
// kinds show a bare "7".
QString clearedCount(const GameEngineBase& game) {
    if (game.kind() == GameKind::falling)
        return QString::number(game.hits()) + u'/' + QString::number(game.level().words.size());
    return QString::number(game.hits());
}

// Rounds to the nearest percent: 2 correct and 1 wrong give 66.67, shown as 67. Because of the
// rounding, 100 does not prove a run without errors: 199 of 200 is 99.5 and becomes 100.
int gameAccuracy(const GameEngineBase& game) {
    const int judged = game.correctKeys() + game.errors();
    // Avoids dividing by zero when the run ended before a key was judged.
    if (judged == 0)
        return 100;
    // The 100.0 makes the whole expression floating point; with integers the fraction would be cut
    // off before `lround` sees it.
    return int(std::lround(100.0 * game.correctKeys() / judged));
}

QString pausedSummary(const GameEngineBase& game) {
    QStringList parts{QStringLiteral("得分 ") + QString::number(game.score()),
                      QStringLiteral("已消除 ") + clearedCount(game) + QStringLiteral(" 个词语")};
    // The falling game gets no time part, so its line has two parts and the others have three.
    if (game.kind() != GameKind::falling)
        parts << QStringLiteral("剩余 ") + formatClock(game.remainingSeconds());
    return parts.join(QStringLiteral(" · "));
}

namespace {

const QColor white = Qt::white;
QColor whiteAt(double alpha) {
    return withAlpha(white, alpha);
}

// A centred text line in the game font. The font is passed as a function that captures size and
// weight by value, because it can be called after this helper has returned.
TextLine* line(const QString& text, double size, QFont::Weight weight, ColorSource color,
               QWidget* parent) {
    auto* l = new TextLine(
        text, [size, weight] { return gameText(size, weight); }, std::move(color), parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A quiet button for the dark cards: white at 8 % with white text.
class CardButton final : public ClickableWidget {
public:
    CardButton(QString label, QWidget* parent)
        : ClickableWidget(parent)
        , label_(std::move(label)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // As tall as the primary button beside it, shadow room included.
    QSize sizeHint() const override {
        // Measured with the same static `font()` that `paintEvent` draws with, so the label fits.
        // 34 leaves 17 on each side; the height is 9 above and below the text plus 6 for the
        // shadow room.
        const QFontMetricsF fm(font());
        return QSizeF(fm.horizontalAdvance(label_) + 34, 9 * 2 + fm.height() + 6).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards keeps the one-pixel outline sharp and inside the widget. The bottom
        // gives up 6 more, the shadow room of `sizeHint`: a height of 40 leaves a body of 33 and
        // an end radius of 16.5.
        const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -6.5);
        p.setPen(QPen(whiteAt(0.12), 1));
        // Pressed is tested before hovered, since a pressed button is normally hovered too and
        // would otherwise never show its stronger fill.
        p.setBrush(whiteAt(isPressed() ? 0.16 : isHovered() ? 0.12 : 0.07));
        p.drawRoundedRect(body, body.height() / 2, body.height() / 2);
        p.setFont(font());
        p.setPen(whiteAt(0.85));
        p.drawText(body, Qt::AlignCenter, label_);
    }
    void hoverChanged() override { update(); }
    void pressChanged() override { update(); }

private:
    // Hides `QWidget::font()`, so a font set on the widget from outside has no effect on this
    // button.
    static QFont font() { return gameText(13, QFont::DemiBold); }
    QString label_;
};

// A round badge: the icon on a disc of its colour at 16 %.
IconView* badge(const QString& icon, const QColor& color, QWidget* parent) {
    auto* b = new IconView(icon, 22, fixedColor(color), parent);
    b->setDisc(0.16);
    b->setFixedSize(48, 48);
    return b;
}

// One result of the finished card: a value over its caption.
class Result final : public QWidget {
public:
    Result(QString caption, QString value, QWidget* parent)
        : QWidget(parent)
        , caption_(std::move(caption))
        , value_(std::move(value)) {
        // Expanding in width lets the three results share the row evenly: 460 less margins of 26
        // on both sides and two rules of 1 leaves 406, about 135 each. The height stays at the
        // size hint.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Reads the member, because the parameter of nearly the same name has already been moved
        // from.
        setObjectName(QStringLiteral("result:") + caption_);
    }
    const QString& value() const { return value_; }
    QSize sizeHint() const override {
        return QSizeF(90, QFontMetricsF(valueFont()).height() +
                              QFontMetricsF(captionFont()).height() + 2)
            .toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetricsF v(valueFont());
        p.setFont(valueFont());
        p.setPen(white);
        // The value takes the top band, as high as its font, and the caption the rest after a gap
        // of 2. `sizeHint` adds up the same heights, so a change to one needs the other.
        p.drawText(QRectF(0, 0, width(), v.height()), Qt::AlignCenter, value_);
        p.setFont(captionFont());
        p.setPen(whiteAt(0.5));
        p.drawText(QRectF(0, v.height() + 2, width(), height() - v.height() - 2), Qt::AlignCenter,
                   caption_);
    }

private:
    static QFont valueFont() { return gameText(20, QFont::Bold); }
    static QFont captionFont() { return gameText(10.5); }
    QString caption_, value_;
};

// A thin vertical rule between the results.
class Rule final : public QWidget {
public:
    explicit Rule(QWidget* parent)
        : QWidget(parent) {
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Leaves 6 pixels free at both ends, so the rule is shorter than the results beside it.
        QPainter(this).fillRect(rect().adjusted(0, 6, 0, -6), whiteAt(0.10));
    }
};

// The dark panel behind the paused and finished texts. Its shadow is painted inside the widget, so
// the widget is wider than the visible card by the shadow margins, and both the layout and the
// painting take these off again.
class Card final : public QWidget {
public:
    explicit Card(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("gameCard"));
        const QMargins m = GameCard::shadowMargins();
        setFixedWidth(GameOverlay::cardWidth + m.left() + m.right());
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(m + QMargins(26, 22, 26, 16));
        column->setSpacing(6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        GameCard::paint(p, QRectF(rect()).marginsRemoved(QMarginsF(GameCard::shadowMargins())));
    }
};

// The cast holds because `card_` is only ever set to a `Card`, whose constructor installs a
// `QVBoxLayout`. Another kind of widget here would make it undefined behaviour.
QVBoxLayout* columnOf(QWidget* card) {
    return static_cast<QVBoxLayout*>(card->layout());
}

} // namespace

// The parent must not be null, as its size is read at once. Later changes of its size are not
// followed here; the owner has to set the geometry again.
GameOverlay::GameOverlay(double scrim, QWidget* parent)
    : QWidget(parent)
    , scrim_(scrim) {
    setGeometry(parent->rect());
}

// A stage of 600 gives 584, one of 1000 stops at 860 and one of 300 gets the minimum of 320.
int GameOverlay::setupWidthFor(int stageWidth) {
    return std::clamp(stageWidth - 16, 320, 860);
}

GameOverlay* GameOverlay::setup(QWidget* panel, QWidget* parent) {
    auto* o = new GameOverlay(setupScrim, parent);
    o->setObjectName(QStringLiteral("setupOverlay"));
    auto* scroll = new QScrollArea(o);
    styleScrollArea(scroll);
    // Lets the content grow to the height of the viewport. Without it the two stretches below
    // would have no room to share and a short panel would not be centred.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Needs no parent here: `setWidget` hands it to the scroll area, and the layout makes the
    // panel its child.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 8);
    column->addStretch(1);
    column->addWidget(panel, 0, Qt::AlignHCenter);
    column->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // the scroll area turned it on
    o->scroll_ = scroll;
    o->place();
    return o;
}

GameOverlay* GameOverlay::paused(const GameEngineBase& game, std::vector<Action> actions,
                                 QWidget* parent) {
    auto* o = new GameOverlay(pausedScrim, parent);
    o->setObjectName(QStringLiteral("pausedOverlay"));
    o->card_ = new Card(o);
    QVBoxLayout* column = columnOf(o->card_);
    column->addWidget(badge(QStringLiteral("pause"), AppColors::pink(), o->card_), 0,
                      Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(
        line(QStringLiteral("游戏已暂停"), 19, QFont::Bold, fixedColor(white), o->card_));
    column->addWidget(line(gameKindTitle(game.kind()) + QStringLiteral(" · ") + game.level().title,
                           12.5, QFont::Normal, fixedColor(whiteAt(0.6)), o->card_));
    TextLine* summary =
        line(pausedSummary(game), 12.5, QFont::Medium, fixedColor(whiteAt(0.78)), o->card_);
    summary->setObjectName(QStringLiteral("summary"));
    column->addWidget(summary);
    o->addActions(std::move(actions));
    return o;
}

GameOverlay* GameOverlay::finished(const GameEngineBase& game, int best,
                                   std::vector<Action> actions, QWidget* parent) {
    auto* o = new GameOverlay(finishedScrim, parent);
    o->setObjectName(QStringLiteral("finishedOverlay"));
    o->card_ = new Card(o);
    QVBoxLayout* column = columnOf(o->card_);
    const GameOutcome outcome = gameOutcome(game);
    QString icon, title;
    QColor color;
    // Icon, title and colour are chosen together, and the badge and the heading share the colour.
    // A new outcome needs a case here, or its card would have an empty title.
    switch (outcome) {
    case GameOutcome::cleared:
        icon = QStringLiteral("circle-check");
        title = QStringLiteral("关卡完成");
        color = AppColors::green();
        break;
    case GameOutcome::gameOver:
        icon = QStringLiteral("trophy");
        title = QStringLiteral("游戏结束");
        color = AppColors::pink();
        break;
    case GameOutcome::timeUp:
        icon = QStringLiteral("timer");
        title = QStringLiteral("时间到 · 本轮结束");
        color = AppColors::orange();
        break;
    }
    column->addWidget(badge(icon, color, o->card_), 0, Qt::AlignHCenter);
    column->addSpacing(4);
    TextLine* heading = line(title, 19, QFont::Bold, fixedColor(color), o->card_);
    heading->setObjectName(QStringLiteral("outcome"));
    column->addWidget(heading);
    column->addWidget(
        line(game.level().title, 12.5, QFont::Normal, fixedColor(whiteAt(0.6)), o->card_));
    column->addSpacing(6);
    TextLine* score =
        line(QString::number(game.score()), 34, QFont::Bold, fixedColor(white), o->card_);
    score->setObjectName(QStringLiteral("finalScore"));
    column->addWidget(score);
    column->addWidget(line(outcome == GameOutcome::cleared ? QStringLiteral("过关得分")
                                                           : QStringLiteral("本轮得分"),
                           11, QFont::Normal, fixedColor(whiteAt(0.5)), o->card_));
    column->addSpacing(6);
    auto* results = new QHBoxLayout;
    results->setSpacing(0);
    results->addWidget(new Result(QStringLiteral("消除词语"), clearedCount(game), o->card_));
    results->addWidget(new Rule(o->card_));
    results->addWidget(
        new Result(QStringLiteral("最高连击"), QString::number(game.maxCombo()), o->card_));
    results->addWidget(new Rule(o->card_));
    results->addWidget(
        new Result(QStringLiteral("正确率"), QString::number(gameAccuracy(game)) + u'%', o->card_));
    column->addLayout(results);
    // A best of 0 means there is no score worth showing, so the line is left out with its spacing.
    if (best > 0) {
        column->addSpacing(6);
        TextLine* bestLine =
            line(QStringLiteral("本关最高 ") + QString::number(best) + QStringLiteral(" 分"), 12,
                 QFont::DemiBold, &AppColors::yellow, o->card_);
        bestLine->setObjectName(QStringLiteral("best"));
        column->addWidget(bestLine);
    }
    o->addActions(std::move(actions));
    return o;
}

// Must come after the texts, since it appends the button row at the bottom of the column, and
// needs `card_` to be set. The list is taken by value so that the callbacks can be moved into the
// buttons.
void GameOverlay::addActions(std::vector<Action> actions) {
    QVBoxLayout* column = columnOf(card_);
    column->addSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    for (Action& a : actions) {
        ClickableWidget* button = nullptr;
        if (a.primary) {
            auto* primary = new PrimaryButton(a.label, {}, card_);
            primary->setColor(&AppColors::pink);
            primary->setTextFont(&gameText);
            button = primary;
        } else {
            button = new CardButton(a.label, card_);
        }
        button->setObjectName(a.objectName);
        button->setAction(std::move(a.run));
        row->addWidget(button, 0, Qt::AlignTop);
    }
    row->addStretch(1);
    column->addLayout(row);
    card_->adjustSize();
    place();
}

void GameOverlay::place() {
    if (scroll_)
        scroll_->setGeometry(rect());
    if (card_) {
        // The size must be settled before the position, which is worked out from it. A card of 360
        // in a height of 300 would start at -30; the lower bound of 0 keeps its top in view.
        card_->adjustSize();
        card_->move((width() - card_->width()) / 2, std::max(0, (height() - card_->height()) / 2));
    }
}

void GameOverlay::resizeEvent(QResizeEvent*) {
    place();
}

// A plain widget ignores a press and Qt then offers it to the parent, here the stage; accepting
// ends that.
void GameOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept(); // the board under the scrim takes no clicks
}

void GameOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Turns the share into an alpha of 0 to 255: 0.50 gives 127.5, rounded to 128. The corners
    // take the stage's radius, so the dimming does not stick out beyond them.
    p.setBrush(QColor(0, 0, 0, int(std::lround(scrim_ * 255))));
    p.drawRoundedRect(QRectF(rect()), GameStage::radius, GameStage::radius);
}

} // namespace keyquill
