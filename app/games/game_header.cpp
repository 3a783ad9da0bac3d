/*
 * Builds the header row of a game page and keeps its chips in step with a running engine. The
 * constructor picks the chips from the game kind, so the optional pointers stay null for kinds
 * that lack them, and setFigures tests each one before writing to it. Data flows one way: setLevel
 * and setFigures push values in, and nothing here reads back from the widgets. The title and the
 * hearts are painted by hand, while the other figures go through HeaderStat chips.
 */
#include "games/game_header.h"

#include "engine/game_base.h"
#include "models/game_kind.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "ui/mode_presentation.h"
#include "ui/page_column.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace keyquill {

namespace {

// A heart in a square of side `s` at `origin`.
QPainterPath heartPath(QPointF origin, double s) {
    // Starts at the bottom tip, climbs the left side to the shoulder, dips to the notch at (0.5,
    // 0.26), then mirrors that on the right. All factors are fractions of `s`, so the shape scales
    // with it; control points at -0.02 and 1.02 lie outside the square, but the curve itself stays
    // inside.
    QPainterPath path;
    const double x = origin.x(), y = origin.y();
    path.moveTo(x + s * 0.5, y + s * 0.9);
    path.cubicTo(x + s * 0.1, y + s * 0.62, x - s * 0.02, y + s * 0.36, x + s * 0.12, y + s * 0.2);
    path.cubicTo(x + s * 0.26, y + s * 0.04, x + s * 0.45, y + s * 0.1, x + s * 0.5, y + s * 0.26);
    path.cubicTo(x + s * 0.55, y + s * 0.1, x + s * 0.74, y + s * 0.04, x + s * 0.88, y + s * 0.2);
    path.cubicTo(x + s * 1.02, y + s * 0.36, x + s * 0.9, y + s * 0.62, x + s * 0.5, y + s * 0.9);
    path.closeSubpath();
    return path;
}

constexpr double heartSize = 15;
constexpr double heartGap = 3;

// The kind's title with its small icon, and the level's line under it.
class GameTitle final : public QWidget {
public:
    // `levelLine` may arrive with another parent: adding it to this layout moves it under this
    // widget, and the caller's pointer stays valid.
    GameTitle(GameKind kind, TextLine* levelLine, QWidget* parent)
        : QWidget(parent)
        , kind_(kind) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        auto* top = new QWidget(this);
        top->setFixedHeight(int(std::ceil(QFontMetricsF(titleFont()).height())));
        column->addWidget(top);
        column->addWidget(levelLine);
        title_ = top;
        top->installEventFilter(this);
        // With the width hint ignored, a long level line cannot push the chips aside; the title
        // takes whatever the row has left, down to 60 pixels.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(60);
    }

    static QFont titleFont() { return gameText(16, QFont::Bold); }

protected:
    // Paints the title row on the plain child widget, which saves a subclass for it. Returning
    // true ends the paint event there; everything else goes on to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == title_ && event->type() == QEvent::Paint) {
            QPainter p(title_);
            p.setRenderHint(QPainter::Antialiasing);
            const QFont f = titleFont();
            const QString title = gameKindTitle(kind_);
            const QFontMetricsF fm(f);
            p.setFont(f);
            p.setPen(activePalette().textPrimary);
            p.drawText(QRectF(0, 0, title_->width(), title_->height()),
                       Qt::AlignLeft | Qt::AlignVCenter, title);
            // The icon follows the measured text: a title 64 pixels wide puts it at x = 71.
            const double x = fm.horizontalAdvance(title) + 7;
            paintIcon(p, QRectF(x, 0, 15, title_->height()), gameKindIcon(kind_), 15,
                      AppColors::pink());
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    GameKind kind_;
    QWidget* title_;
};

HeaderStat* figure(const QString& label, const QString& icon, ColorSource color, QWidget* parent) {
    auto* chip = new HeaderStat(label, QStringLiteral("0"), icon, std::move(color), parent);
    chip->setTextFont(&gameText);
    return chip;
}

} // namespace

LivesView::LivesView(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("lives"));
}

// Counts outside 0 to 5 need no clamping: paintEvent compares each heart's index with the count,
// so 7 fills all five and a negative count fills none.
void LivesView::setLives(int lives) {
    if (lives == lives_)
        return;
    lives_ = lives;
    update();
}

QSize LivesView::sizeHint() const {
    // Five hearts of 15 and four gaps of 3 make 87, plus 2 pixels at either side for the outline:
    // 91 wide. The left 2 must match the offset in paintEvent.
    return QSizeF(heartCount * heartSize + (heartCount - 1) * heartGap + 4, 36).toSize();
}

void LivesView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double top = (height() - heartSize) / 2;
    for (int i = 0; i < heartCount; ++i) {
        const QPainterPath heart =
            heartPath(QPointF(2 + i * (heartSize + heartGap), top), heartSize);
        // Pen and brush are both set in each branch, because the painter keeps them from the
        // previous heart.
        if (i < lives_) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::red());
        } else {
            p.setPen(QPen(scaleAlpha(activePalette().textFaint, 0.4), 1.4));
            p.setBrush(Qt::NoBrush);
        }
        p.drawPath(heart);
    }
}

GameHeader::GameHeader(GameKind kind, QWidget* parent)
    : QWidget(parent)
    , back(new IconBtn(QStringLiteral("chevron-left"), QStringLiteral("返回首页"), this))
    , pause(new IconBtn(QStringLiteral("pause"), QStringLiteral("暂停 / 继续 (Esc)"), this))
    , restart(new IconBtn(QStringLiteral("rotate-ccw"), QStringLiteral("重新开始"), this))
    , score(figure(QStringLiteral("得分"), QStringLiteral("star"), &AppColors::orange, this))
    , combo(figure(QStringLiteral("连击"), QStringLiteral("flame"), &AppColors::pink, this))
    , levelLine(new TextLine(
          {}, [] { return gameText(11); }, [] { return activePalette().textSecondary; }, this))
    , kind_(kind) {
    back->setObjectName(QStringLiteral("back"));
    pause->setObjectName(QStringLiteral("pause"));
    restart->setObjectName(QStringLiteral("restart"));
    score->setObjectName(QStringLiteral("score"));
    combo->setObjectName(QStringLiteral("combo"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(back);
    row->addSpacing(2);
    row->addWidget(new GameTitle(kind, levelLine, this), 1);
    row->addSpacing(6);
    row->addWidget(score);
    row->addWidget(combo);
    // Falling gets progress and lives, mole remaining time and lives, the other kinds remaining
    // time and cleared count.
    if (kind == GameKind::falling) {
        progress = figure(QStringLiteral("进度"), QStringLiteral("flag"), &AppColors::teal, this);
        progress->setObjectName(QStringLiteral("progress"));
        row->addWidget(progress);
    } else {
        // Both colour sources read `warning_` when called, so a change of the flag needs a
        // repaint, not new colours.
        remaining = figure(
            QStringLiteral("剩余"), QStringLiteral("timer"),
            [this] { return warning_ ? AppColors::red() : AppColors::teal(); }, this);
        remaining->setObjectName(QStringLiteral("remaining"));
        remaining->setValueColor(
            [this] { return warning_ ? AppColors::red() : activePalette().textPrimary; });
        row->addWidget(remaining);
    }
    if (kind == GameKind::falling || kind == GameKind::mole) {
        lives = new LivesView(this);
        row->addWidget(lives);
    } else {
        cleared = figure(QStringLiteral("消除"), QStringLiteral("check"), &AppColors::green, this);
        cleared->setObjectName(QStringLiteral("cleared"));
        row->addWidget(cleared);
    }
    row->addSpacing(8);
    row->addWidget(pause);
    row->addWidget(restart);
}

void GameHeader::setLevel(const GameLevel& level) {
    // The word total in the progress chip does not come from here: setFigures takes it from the
    // engine's own level.
    levelLine->setText(level.textbookTitle + QStringLiteral(" · ") + level.title);
}

void GameHeader::setFigures(const GameEngineBase& game) {
    score->setFigure(game.score());
    combo->setFigure(game.combo());
    // With 7 hits in a level of 20 words the figure is 7 and its suffix "/20".
    if (progress)
        progress->setFigure(game.hits(), u'/' + QString::number(game.level().words.size()));
    if (remaining) {
        const double left = game.remainingSeconds();
        const bool warning = isWarning(left);
        // Runs in both directions, so the red also clears when the time rises above the limit
        // again; exactly 10.0 seconds already counts as a warning. The explicit update means the
        // colour does not depend on the clock text changing too.
        if (warning != warning_) {
            warning_ = warning;
            remaining->update();
        }
        remaining->setValue(formatClock(left));
    }
    if (lives)
        lives->setLives(game.lives());
    if (cleared)
        cleared->setFigure(game.hits());
}

} // namespace keyquill
