#include "games/game_boards.h"

#include "engine/game_engine.h"
#include "engine/mole_engine.h"
#include "engine/speed_run_engine.h"
#include "engine/tile_engine.h"
#include "games/board_falling.h"
#include "games/board_mole.h"
#include "games/board_speed.h"
#include "games/board_tile.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/tokens.h"

#include <QPaintEvent>
#include <QPainterPath>
#include <QRadialGradient>

namespace keyquill {

namespace {

BoardView* makeBoard(GameEngineBase& engine, const Clock& clock, QWidget* parent) {
    switch (engine.kind()) {
    case GameKind::falling:
        return new FallingBoard(static_cast<GameEngine&>(engine), clock, parent);
    case GameKind::speed:
        return new SpeedBoard(static_cast<SpeedRunEngine&>(engine), parent);
    case GameKind::mole:
        return new MoleBoard(static_cast<MoleEngine&>(engine), parent);
    case GameKind::tiles:
        return new TileBoard(static_cast<TileEngine&>(engine), parent);
    }
    Q_UNREACHABLE();
}

constexpr double gridStep = 48;

// A soft disc: the colour, full in its middle, fading out towards its rim.
void paintGlow(QPainter& p, const QRectF& box, const QColor& color) {
    QRadialGradient glow(box.center(), box.width() / 2);
    glow.setColorAt(0, color);
    glow.setColorAt(0.6, scaleAlpha(color, 0.7));
    glow.setColorAt(1, withAlpha(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(box);
}

} // namespace

QWidget* createGameBoard(GameEngineBase& engine, const Clock& clock, QWidget* parent) {
    return makeBoard(engine, clock, parent);
}

GameStage::GameStage(GameEngineBase& engine, QWidget* parent, const Clock& clock)
    : QWidget(parent)
    , engine_(engine)
    , view_(makeBoard(engine, clock, this))
    , board_(view_)
    , flash_(engine.errorFlash()) {
    // The board is opaque: it paints the frame under its own picture.
    view_->setBackdrop([this](QPainter& p) { p.drawPixmap(QPointF(0, 0), background(flash_)); });
    connect(&engine, &GameEngineBase::changed, this, &GameStage::engineChanged);
}

void GameStage::engineChanged() {
    view_->engineChanged();
    if (engine_.errorFlash() != flash_) {
        flash_ = engine_.errorFlash();
        view_->update(borderRegion());
    }
}

void GameStage::resizeEvent(QResizeEvent*) {
    board_->setGeometry(rect());
}

QRegion GameStage::borderRegion() const {
    const int band = 3; // wider than either border
    const int corner = int(std::ceil(radius)) + band;
    QRegion region = QRegion(rect()).subtracted(rect().adjusted(band, band, -band, -band));
    for (const QPoint& c : {rect().topLeft(), rect().topRight() - QPoint(corner - 1, 0),
                            rect().bottomLeft() - QPoint(0, corner - 1),
                            rect().bottomRight() - QPoint(corner - 1, corner - 1)})
        region += QRect(c, QSize(corner, corner));
    return region;
}

QPixmap GameStage::background(bool flash) {
    const qreal dpr = devicePixelRatioF();
    const QString key = QStringLiteral("%1x%2@%3:%4:%5")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(ThemeTokens::activeSkinID())
                            .arg(activePalette().canvas.rgba());
    QPixmap& pixmap = backgrounds_[flash];
    if (backgroundKeys_[flash] == key)
        return pixmap;
    backgroundKeys_[flash] = key;

    const QRectF frame(rect());
    pixmap = QPixmap(std::max(1, qRound(width() * dpr)), std::max(1, qRound(height() * dpr)));
    pixmap.setDevicePixelRatio(dpr);
    // Filled opaque, the picture keeps no alpha channel, so that copying it onto the board is a
    // plain copy rather than a blend of every pixel.
    pixmap.fill(withAlpha(activePalette().canvas, 1));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient fill(frame.topLeft(), frame.bottomRight());
    fill.setColorAt(0, QColor::fromRgba(0xFF0B1226));
    fill.setColorAt(1, QColor::fromRgba(0xFF1B1233));
    p.fillRect(frame, fill);

    paintGlow(p, QRectF(-160, -160, 420, 420), withAlpha(AppColors::pink(), 0.16));
    paintGlow(p, QRectF(frame.right() + 180 - 460, frame.bottom() + 180 - 460, 460, 460),
              withAlpha(AppColors::accent(), 0.16));

    const QColor line = withAlpha(Qt::white, 0.032);
    for (double x = 0; x <= frame.width(); x += gridStep)
        p.fillRect(QRectF(x, 0, 1, frame.height()), line);
    for (double y = 0; y <= frame.height(); y += gridStep)
        p.fillRect(QRectF(0, y, frame.width(), 1), line);

    // The rounded corners: what lies between the rectangle and the frame's outline shows the
    // page, so the picture is opaque and the board on it repaints without the page under it.
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(frame);
    outside.addRoundedRect(frame, radius, radius);
    p.fillPath(outside, activePalette().canvas);

    const double border = flash ? 2 : 1;
    const double half = border / 2;
    p.setPen(QPen(flash ? withAlpha(AppColors::red(), 0.6) : withAlpha(Qt::white, 0.08), border));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame.adjusted(half, half, -half, -half), radius - half, radius - half);
    return pixmap;
}

void GameStage::paintEvent(QPaintEvent*) {
    // The board repaints on every tick and the frame is under it: one copy of the cached
    // picture, clipped to what needs painting.
    QPainter p(this);
    p.drawPixmap(QPointF(0, 0), background(flash_));
}

} // namespace keyquill
