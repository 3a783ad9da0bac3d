/*
 * Paints the small pieces that game boards are built from and keeps their pictures between frames.
 * A board calls beginFrame, asks the cache for pieces while it paints, then calls endFrame, which
 * throws out what that frame left unused. The capsule is measured first, and the same measures
 * then place its icon, its text and its combo badge. A burst takes its ring, sparks and score from
 * the cache and varies their place, size and opacity from frame to frame. The pictures of pill
 * ends live apart from this, in a store per thread that beginFrame and endFrame do not touch.
 */
#include "games/board_pieces.h"

#include "engine/game_engine.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <numbers>

namespace keyquill {

QColor boardWhite(double alpha) {
    return withAlpha(Qt::white, alpha);
}

// PieceCache ---------------------------------------------------------------------------------

void PieceCache::beginFrame(const QPainter& painter) {
    // A painter without a device counts as ratio 1. blank() and snap() both read dpr_, so it has
    // to be set before the frame's first piece.
    dpr_ = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString stamp = QStringLiteral("%1:%2:%3")
                              .arg(ThemeTokens::activeSkinID())
                              .arg(activeInterfaceTextScale())
                              .arg(dpr_);
    // Skin, text scale and pixel ratio are not added to the pieces' keys. Without this clearing, a
    // key that still matches would bring back a picture painted for the old setting.
    if (stamp != stamp_) {
        entries_.clear();
        stamp_ = stamp;
    }
    // With a new number every entry counts as unused until find() stamps it again.
    ++frame_;
}

void PieceCache::endFrame() {
    // erase() returns the iterator after the removed entry, so either branch moves the loop on by
    // one. A piece left out for a single frame is therefore painted anew when it is next asked
    // for.
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->frame == frame_ ? std::next(it) : entries_.erase(it);
}

QPixmap PieceCache::blank(QSizeF size) const {
    QPixmap pixmap(std::max(1, int(std::ceil(size.width() * dpr_))),
                   std::max(1, int(std::ceil(size.height() * dpr_))));
    // From here on painters on the pixmap work in logical pixels. deviceIndependentSize() reports
    // the rounded size, so the 31 pixels above read as 20.67 and not as 20.5.
    pixmap.setDevicePixelRatio(dpr_);
    // A new pixmap starts with undefined contents, and the pieces do not cover their corners.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Pills ------------------------------------------------------------------------------------

namespace {

void drawPillDirectly(QPainter& painter, const QRectF& body, const QColor& fill,
                      const QColor& border) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (border.alpha() > 0) {
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        // A pen is centred on its path, so the path moves in by half the pen's width to keep the
        // border inside `body`. The radius shrinks by the same half: a body 30 high gives a path
        // 29 high with radius 14.5, still a half circle.
        const double r = body.height() / 2 - 0.5;
        painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(body, body.height() / 2, body.height() / 2);
    }
    painter.restore();
}

// The tolerance absorbs floating-point error. At ratio 1.25 the coordinate 10.4 is device pixel 13
// and passes, while 10.5 is 13.125 and fails.
bool onDevicePixels(double v, double dpr) {
    return std::abs(v * dpr - std::round(v * dpr)) < 1e-6;
}

} // namespace

void paintPill(QPainter& painter, const QRectF& body, const QColor& fill, const QColor& border) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int high = int(std::round(body.height() * dpr));
    const int wide = int(std::round(body.width() * dpr));
    // The picture of the ends: a pill one device pixel longer than its height.
    const int end = (high + 1) / 2;
    // Rounding the half height up keeps a centre column between the ends for odd heights too: 30
    // rows give ends of 15 and a picture 31 wide, 31 rows give ends of 16 and a picture 33 wide.
    const int pictureWidth = 2 * end + 1;
    // Scaling or rotation would resample the picture, and a fractional edge would blur the seams
    // between ends and middle, so the shortcut is limited to plain translation onto whole device
    // pixels.
    const bool aligned = painter.transform().type() <= QTransform::TxTranslate &&
                         onDevicePixels(body.left() + painter.transform().dx(), dpr) &&
                         onDevicePixels(body.top() + painter.transform().dy(), dpr) &&
                         onDevicePixels(body.width(), dpr) && onDevicePixels(body.height(), dpr);
    // In a pill narrower than the picture the two ends would leave no middle or overlap, and
    // overlapping translucent colours would show up darker or lighter.
    if (!aligned || wide < pictureWidth || high < 1) {
        drawPillDirectly(painter, body, fill, border);
        return;
    }
    // The ends, and the middle as bands of rows: every row of the straight part has one colour,
    // that of the picture's centre column.
    struct Band {
        int top, rows;
        QColor color;
    };
    struct Ends {
        QPixmap picture;
        std::vector<Band> bands;
    };
    // Width and position are left out, as they change only the middle and the place. The colours
    // are in the key, so another skin's colours lead to another entry and nothing has to be
    // cleared for it.
    const QString key = QStringLiteral("%1:%2:%3:%4")
                            .arg(high)
                            .arg(dpr)
                            .arg(fill.rgba(), 0, 16)
                            .arg(border.rgba(), 0, 16);
    thread_local QHash<QString, Ends> made;
    auto it = made.constFind(key);
    if (it == made.constEnd()) {
        // Bounds the store by emptying it whole at 64 entries. `it` is assigned again by the
        // insertion below, so no iterator from before the clearing is used.
        if (made.size() >= 64)
            made.clear();
        QImage image(pictureWidth, high, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is copied and read.
            QPainter p(&image);
            drawPillDirectly(p, QRectF(0, 0, pictureWidth / dpr, high / dpr), fill, border);
        }
        Ends ends{QPixmap::fromImage(image), {}};
        for (int y = 0; y < high; ++y) {
            // Column `end` is the centre one: the left end takes columns 0 to end - 1, the right
            // end starts at end + 1. Neighbouring rows of equal colour are merged, so a bordered
            // pill can come down to three fills: top border, inside and bottom border.
            const QColor c = image.pixelColor(end, y);
            if (!ends.bands.empty() && ends.bands.back().color == c)
                ++ends.bands.back().rows;
            else
                ends.bands.push_back({y, 1, c});
        }
        it = made.insert(key, std::move(ends));
    }
    // The target rectangles are in logical pixels and the source rectangles in the picture's own
    // pixels, hence the division here and none in the sources.
    const double endWidth = end / dpr;
    painter.drawPixmap(QRectF(body.left(), body.top(), endWidth, body.height()), it->picture,
                       QRectF(0, 0, end, high));
    painter.drawPixmap(QRectF(body.right() - endWidth, body.top(), endWidth, body.height()),
                       it->picture, QRectF(end + 1, 0, end, high));
    const double middleLeft = body.left() + endWidth;
    const double middleWidth = body.width() - 2 * endWidth;
    for (const Band& band : it->bands)
        if (band.color.alpha() > 0)
            painter.fillRect(
                QRectF(middleLeft, body.top() + band.top / dpr, middleWidth, band.rows / dpr),
                band.color);
}

// Typed letters ------------------------------------------------------------------------------

namespace {

// `highlight` changes the pending tone alone. The return after the switch covers a value outside
// the enumeration.
QColor toneColor(board::LetterTone tone, bool highlight) {
    switch (tone) {
    case board::LetterTone::typed:
        return AppColors::yellow();
    case board::LetterTone::pending:
        return boardWhite(highlight ? 0.8 : 0.45);
    case board::LetterTone::quiet:
        return boardWhite(0.3);
    case board::LetterTone::plain:
        return boardWhite(0.92);
    }
    return Qt::white;
}

// Draws the runs one after another on one line, top-left at `at`.
void paintRuns(QPainter& painter, QPointF at, const std::vector<board::LetterRun>& runs,
               const QFont& font, bool highlight) {
    const QFontMetricsF metrics(font);
    // Font and pen stay changed on the painter afterwards; a caller that needs the old ones has to
    // save them.
    painter.setFont(font);
    double x = at.x();
    // Drawing text at a point puts its baseline there, so the ascent turns the top edge the caller
    // gave into a baseline.
    const double baseline = at.y() + metrics.ascent();
    for (const board::LetterRun& run : runs) {
        painter.setPen(toneColor(run.tone, highlight));
        painter.drawText(QPointF(x, baseline), run.text);
        x += metrics.horizontalAdvance(run.text);
    }
}

QSizeF textSize(const QFont& font, QStringView text) {
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text.toString()), metrics.height()};
}

} // namespace

QFont PinyinRunText::font(double size) {
    return gameText(size, QFont::Medium, 0, true);
}

QSizeF PinyinRunText::size(QStringView pinyin, double fontSize) {
    return textSize(font(fontSize), pinyin);
}

void PinyinRunText::paint(QPainter& painter, QPointF at, QStringView pinyin, int typed,
                          bool highlight, double fontSize) {
    paintRuns(painter, at, board::pinyinRuns(pinyin, typed), font(fontSize), highlight);
}

QFont TypedLetterText::font(double size) {
    return gameText(size, QFont::Bold, 2, true);
}

QSizeF TypedLetterText::size(QStringView word, double fontSize) {
    return textSize(font(fontSize), word);
}

void TypedLetterText::paint(QPainter& painter, QPointF at, QStringView word, int typed,
                            double fontSize) {
    paintRuns(painter, at, board::typedLetterRuns(word, typed), font(fontSize), false);
}

// Capsule ------------------------------------------------------------------------------------

CapsuleModel::Shows CapsuleModel::shows() const {
    // Both optionals must be set, because capsuleContentSize and paintCapsule dereference them
    // unchecked once the answer is `target`. The target comes before the buffer: the typed letters
    // then appear as lit letters of the pinyin.
    if (chinese && targetText && targetPinyin)
        return Shows::target;
    return buffer.isEmpty() ? Shows::hint : Shows::buffer;
}

QString CapsuleModel::comboBadge() const {
    return combo >= 3 ? QStringLiteral("×%1").arg(combo) : QString();
}

QString CapsuleModel::key() const {
    // The separator keeps neighbouring fields apart, so that buffer "ab" with hint "c" differs
    // from "a" with "bc". The badge stands in for the combo, which lets combos of 0, 1 and 2 share
    // one picture.
    const QChar sep(0x1f);
    return QString::number(int(shows())) + sep + QString::number(chinese) + sep + buffer + sep +
           hint + sep + targetText.value_or(QString()) + sep + targetPinyin.value_or(QString()) +
           sep + comboBadge();
}

namespace {

constexpr double capsulePadX = 18;
constexpr double capsulePadY = 9;
constexpr double capsuleGap = 10;
constexpr double capsuleIcon = 17;
constexpr double targetGap = 8;
constexpr double badgePadX = 8;
constexpr double badgePadY = 2;

QFont capsuleTargetFont() {
    return gameText(19, QFont::Bold);
}
QFont capsuleBufferFont() {
    return gameText(19, QFont::DemiBold, 0, true);
}
QFont capsuleHintFont() {
    return gameText(19, QFont::DemiBold);
}
QFont badgeFont() {
    return gameText(12, QFont::Bold);
}
constexpr double capsulePinyinSize = 13;

// The middle of the capsule: what it shows, in one row.
QSizeF capsuleContentSize(const CapsuleModel& m) {
    switch (m.shows()) {
    case CapsuleModel::Shows::target: {
        const QSizeF text = textSize(capsuleTargetFont(), *m.targetText);
        const QSizeF pinyin = PinyinRunText::size(*m.targetPinyin, capsulePinyinSize);
        // paintCapsule walks through the same word, gap and pinyin with the same fonts. The two
        // have to change together, since the badge is placed by this width.
        return {text.width() + targetGap + pinyin.width(),
                std::max(text.height(), pinyin.height())};
    }
    case CapsuleModel::Shows::buffer:
        return textSize(capsuleBufferFont(), m.buffer);
    case CapsuleModel::Shows::hint:
        return textSize(capsuleHintFont(), m.hint);
    }
    return {};
}

QSizeF badgeSize(const QString& badge) {
    // The default QSizeF measures -1 by -1, so an absent badge cannot decide the row's height in
    // CapsuleMeasures.
    if (badge.isEmpty())
        return {};
    const QSizeF text = textSize(badgeFont(), badge);
    return {text.width() + 2 * badgePadX, text.height() + 2 * badgePadY};
}

// The capsule's measures, taken once per picture: measuring text shapes it.
struct CapsuleMeasures {
    // Members are initialised in the order of declaration, and badgeSize is computed from badge,
    // so badge has to stay above it.
    QSizeF content;
    QString badge;
    QSizeF badgeSize;
    QSizeF size;

    explicit CapsuleMeasures(const CapsuleModel& model)
        : content(capsuleContentSize(model))
        , badge(model.comboBadge())
        , badgeSize(keyquill::badgeSize(badge)) {
        const double row = std::max({capsuleIcon, content.height(), badgeSize.height()});
        // Content 100 wide gives 18 + 17 + 10 + 100 + 18 = 163; a badge 30 wide adds its gap and
        // itself, 203 in all.
        double width = capsulePadX + capsuleIcon + capsuleGap + content.width() + capsulePadX;
        if (!badge.isEmpty())
            width += capsuleGap + badgeSize.width();
        // Rounded up to whole logical pixels. A row 23 high gives 23 + 2 × 9 = 41.
        size = {std::ceil(width), std::ceil(row + 2 * capsulePadY)};
    }
};

void paintCapsule(QPainter& painter, QPointF at, const CapsuleModel& model,
                  const CapsuleMeasures& measures) {
    const QRectF body(at, measures.size);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPill(painter, body, withAlpha(Qt::black, 0.35), boardWhite(0.10));

    const double midY = body.center().y();
    double x = body.left() + capsulePadX;
    paintIcon(painter, QRectF(x, midY - capsuleIcon / 2, capsuleIcon, capsuleIcon),
              model.chinese ? QStringLiteral("book-open") : QStringLiteral("keyboard"), capsuleIcon,
              boardWhite(0.4));
    x += capsuleIcon + capsuleGap;

    const QSizeF content = measures.content;
    // Centres one line of text on midY and moves `x`, captured by reference, past it, so that the
    // pinyin can follow the word.
    auto drawText = [&](const QFont& font, const QColor& color, const QString& text) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QPointF(x, midY - metrics.height() / 2 + metrics.ascent()), text);
        x += metrics.horizontalAdvance(text);
    };
    switch (model.shows()) {
    case CapsuleModel::Shows::target: {
        drawText(capsuleTargetFont(), Qt::white, *model.targetText);
        x += targetGap;
        const QSizeF pinyin = PinyinRunText::size(*model.targetPinyin, capsulePinyinSize);
        // The buffer's length serves as the number of typed letters.
        PinyinRunText::paint(painter, QPointF(x, midY - pinyin.height() / 2), *model.targetPinyin,
                             int(model.buffer.size()), true, capsulePinyinSize);
        x += pinyin.width();
        break;
    }
    case CapsuleModel::Shows::buffer:
        drawText(capsuleBufferFont(), AppColors::yellow(), model.buffer);
        break;
    case CapsuleModel::Shows::hint:
        drawText(capsuleHintFont(), boardWhite(0.35), model.hint);
        break;
    }
    // Starts again from the measured width instead of the drawn `x`, so the badge lands in the
    // room that CapsuleMeasures added for it, whichever case was drawn.
    x = body.left() + capsulePadX + capsuleIcon + capsuleGap + content.width();

    const QString& badge = measures.badge;
    if (!badge.isEmpty()) {
        const QSizeF b = measures.badgeSize;
        const QRectF pill(x + capsuleGap, midY - b.height() / 2, b.width(), b.height());
        // The left edge follows the text's width and may fall between device pixels, in which case
        // paintPill draws the pill directly. The transparent border selects its borderless form.
        paintPill(painter, pill, withAlpha(AppColors::pink(), 0.16), Qt::transparent);
        painter.setFont(badgeFont());
        painter.setPen(AppColors::pink());
        painter.drawText(pill, Qt::AlignCenter, badge);
    }
}

} // namespace

QSizeF BufferCapsule::size(const CapsuleModel& model) {
    return CapsuleMeasures(model).size;
}

// Measures and paints on every call, without a cache, and leaves the painter's font, pen and
// antialiasing hint changed.
void BufferCapsule::paint(QPainter& painter, QPointF at, const CapsuleModel& model) {
    paintCapsule(painter, at, model, CapsuleMeasures(model));
}

QPixmap BufferCapsule::pixmap(PieceCache& cache, const CapsuleModel& model) {
    // find() runs the size function before the paint function on a miss and neither on a hit. The
    // measures are thus filled by the time painting dereferences them, and a hit costs no text
    // measuring.
    std::optional<CapsuleMeasures> measures;
    return cache.find(
        QStringLiteral("capsule:") + model.key(), [&] { return measures.emplace(model).size; },
        [&](QPainter& p, QSizeF) {
            paintCapsule(p, {0, 0}, model, *measures);
        });
}

QRectF BufferCapsule::rect(PieceCache& cache, double centreX, double bottom,
                           const CapsuleModel& model) {
    // Asking for the size already paints a missing picture and marks it as used, so this belongs
    // between beginFrame and endFrame. A capsule of 163 × 41 centred on 200 with bottom 100 goes,
    // at ratio 1, to x = 119 (118.5 rounded) and y = 59.
    const QSizeF s = pixmap(cache, model).deviceIndependentSize();
    return {QPointF(cache.snap(centreX - s.width() / 2), cache.snap(bottom - s.height())), s};
}

QRectF BufferCapsule::draw(QPainter& painter, PieceCache& cache, double centreX, double bottom,
                           const CapsuleModel& model) {
    const QRectF at = rect(cache, centreX, bottom, model);
    // This second lookup is a hit, as rect() has just put the picture in the cache.
    painter.drawPixmap(at.topLeft(), pixmap(cache, model));
    return at;
}

// Burst --------------------------------------------------------------------------------------

namespace {
constexpr double ringDiameter = 30;
constexpr double ringWidth = 2;
constexpr int sparkCount = 12;
constexpr double sparkDistanceMax = 54;
constexpr double burstReach = 62; // the farthest any part of a burst reaches from its centre
} // namespace

void WordBurstView::paint(QPainter& painter, PieceCache& cache, QPointF centre,
                          const WordBurst& burst, const board::BurstFrame& frame) {
    if (!frame.visible())
        return;
    // QColor::fromHsvF takes a hue from 0 to 1 and gives an invalid colour outside that range.
    const double hue = std::clamp(burst.hue, 0.0, 1.0);
    painter.save();

    // The ring, its outline inside its 30-pixel box, grows to 2.6 times its size. Stroking a
    // circle that large costs far more than copying one, so it is painted once per colour at a
    // few sizes and each frame scales the next larger one down (never below half its size).
    const QColor ringColor = withAlpha(QColor::fromHsvF(hue, 0.55, 1.0), 0.75);
    const double s = frame.ringScale;
    // A scale of 1.5 takes the picture made for 2, which is 30 × 2 + 2 = 62 wide, and draws it 62
    // × 1.5 / 2 = 46.5 wide.
    const double reference = s <= 1 ? 1.0 : s <= 2 ? 2.0 : 2.6;
    const QPixmap ring = cache.find(
        QStringLiteral("ring:%1:%2").arg(ringColor.rgba(), 0, 16).arg(reference),
        [&] { return QSizeF(ringDiameter * reference + 2, ringDiameter * reference + 2); },
        [&](QPainter& p, QSizeF size) {
            // At reference 1 the radius is 14, and half the stroke brings the outer edge to 15,
            // half of the 30-pixel box. The 2 pixels added to the picture's size leave one on each
            // side for the soft edge.
            const double radius = (ringDiameter - ringWidth) / 2 * reference;
            p.setPen(QPen(ringColor, ringWidth * reference));
            p.drawEllipse(QPointF(size.width() / 2, size.height() / 2), radius, radius);
        });
    const QSizeF ringSize = ring.deviceIndependentSize() * (s / reference);
    // Opacity is applied while copying, so a fading burst needs no new pictures.
    painter.setOpacity(frame.ringOpacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(
        QRectF(centre - QPointF(ringSize.width() / 2, ringSize.height() / 2), ringSize), ring,
        QRectF(ring.rect()));

    // The sparks: discs of 6 and 4 pixels shrinking to 30 %, painted once per colour and
    // half-pixel size.
    const QColor sparkColor = QColor::fromHsvF(hue, 0.62, 1.0);
    painter.setOpacity(frame.sparkOpacity);
    for (int i = 0; i < sparkCount; ++i) {
        // Steps of 30 degrees, starting to the right of the centre; even sparks are the large
        // ones.
        const double angle = double(i) / sparkCount * 2 * std::numbers::pi;
        // Rounding to half pixels keeps the number of cached sizes small. At scale 0.3 the large
        // sparks go from 1.8 to 2 and the small ones from 1.2 to 1; the lower limit keeps a spark
        // from vanishing at scale 0.
        const double diameter =
            std::max(0.5, std::round((i % 2 == 0 ? 6.0 : 4.0) * frame.sparkScale * 2) / 2);
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * frame.sparkDistance;
        cache.drawCentred(
            painter, QStringLiteral("spark:%1:%2").arg(sparkColor.rgba(), 0, 16).arg(diameter), at,
            [&] { return QSizeF(std::ceil(diameter) + 2, std::ceil(diameter) + 2); },
            [&](QPainter& p, QSizeF size) {
                p.setPen(Qt::NoPen);
                p.setBrush(sparkColor);
                p.drawEllipse(QPointF(size.width() / 2, size.height() / 2), diameter / 2,
                              diameter / 2);
            });
    }

    // The text has the same colour whatever the hue, so bursts with equal points share one
    // picture.
    const QString text = QStringLiteral("+%1").arg(burst.points);
    painter.setOpacity(frame.textOpacity);
    cache.drawCentred(
        painter, QStringLiteral("burst:") + text, centre - QPointF(0, frame.textLift),
        [&] { return textSize(gameText(16, QFont::Bold), text); },
        [&](QPainter& p, QSizeF) {
            const QFont font = gameText(16, QFont::Bold);
            p.setFont(font);
            p.setPen(AppColors::yellow());
            p.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
        });
    painter.restore();
}

QRectF WordBurstView::bounds(QPointF centre) {
    // A spark's centre gets at most 54 away and its radius is at most 3, so 57 has to stay below
    // the reach of 62. Raising the distance means raising the reach as well.
    static_assert(burstReach > sparkDistanceMax + 3);
    return {centre.x() - burstReach, centre.y() - burstReach, 2 * burstReach, 2 * burstReach};
}

} // namespace keyquill
