/*
 * Paints an on-screen keyboard whose caps light up for the next key and for a wrong one, or are
 * tinted by heat. `rebuildLayout` turns a variant into caps, and `layoutCaps` gives them places
 * and fonts for the widget's size. `setKeys` then gives the affected caps a new target look, and a
 * ticker repaints them while they fade. Painting copies a kept picture of the plain board and
 * draws only lit or changing caps over it. Whatever alters size, fonts, colours or heat must
 * invalidate the pictures, which the next paint rebuilds after the layout.
 */
#include "ui/virtual_keyboard.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "ui/kept_text.h"
#include "ui/keyboard_variant_picker.h"
#include "ui/opaque_part.h"
#include "ui/rounded_frame.h"
#include "ui/soft_shadow.h"
#include "ui/theme_change.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <array>
#include <cmath>

namespace keyquill {

namespace {

// The full-size board at 34 units per key; every variant is drawn at the scale that fits it.
constexpr double fullWidth = 782;  // 23 × 34
constexpr double fullHeight = 221; // 6.5 × 34
constexpr double unitPerKey = 34;
// The insets, header and legend heights stay fixed at any scale; `scaleFor` takes them off the
// area before fitting the board into what is left.
constexpr double sideInset = 14;
constexpr double edgeInset = 8;
constexpr double headerHeight = 24;
constexpr double legendGap = 6;
constexpr double legendHeight = 18;

// The panel's border and corner radius at a scale.
double panelBorder(double s) {
    // The line never gets thinner than one unit: it starts to grow only above a scale of about
    // 1.11 and is 1.17 at 1.3.
    return std::max(1.0, 0.9 * s);
}
double panelRadius(double s) {
    return 16 * s;
}

// The id `targetLook` and `setKeys` look for in the layout; each cap carrying it lights up
// together with the others.
const QString shiftId = QStringLiteral("shift");

// One look of a cap: its colours and label weight.
struct CapColors {
    // A transparent `border` makes `paintCap` fill the whole cap without a stroke, and a
    // transparent `shadow` makes `paintPart` skip the shadow.
    QColor fill, border, label, shadow;
    bool bold = false;
};

// Longer labels start smaller. The sizes are for scale 1, and `layoutCaps` shrinks a label further
// when it still does not fit. Its font cache tells sizes apart by tenths, so two sizes must differ
// by at least 0.1.
double labelSize(qsizetype length) {
    if (length <= 2)
        return 10.5;
    if (length == 3)
        return 9;
    if (length == 4)
        return 8;
    return 7;
}

// Saves the painter and centres a legend row of width `total` in `row`, shrunk to fit its width
// (never grown), with `font` set; the caller paints from x = -total / 2 and restores.
void beginLegendRow(QPainter& painter, const QRectF& row, double total, const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A row of 400 in a width of 300 is drawn at 0.75. The floor of 1 keeps an empty row from
    // dividing by zero.
    const double k = std::min(1.0, row.width() / std::max(1.0, total));
    painter.translate(row.center());
    painter.scale(k, k);
    painter.setFont(font);
}

// The finger legend: a dot and a label per finger, then the function keys.

class FingerLegend {
public:
    // Measures the whole row first, then draws it with the same steps. A change to a gap or to the
    // dot must be made in both loops, or the row is no longer centred and may overrun its width.
    static void paint(QPainter& painter, const QRectF& row, double s) {
        const AppPalette& pal = activePalette();
        struct Entry {
            QColor color;
            QString label;
            double gapBefore;
        };
        std::vector<Entry> entries;
        static constexpr std::array<Finger, 9> fingers = {
            Finger::leftPinky, Finger::leftRing,   Finger::leftMiddle,
            Finger::leftIndex, Finger::rightIndex, Finger::rightMiddle,
            Finger::rightRing, Finger::rightPinky, Finger::thumb};
        for (Finger f : fingers)
            entries.push_back({fingerColor(f), fingerLabel(f), entries.empty() ? 0 : 9 * s});
        entries.push_back({scaleAlpha(pal.textFaint, 0.55), QStringLiteral("功能键"), 18 * s});

        const QFont font = appText(9 * s, QFont::Medium);
        const QFontMetricsF fm(font);
        const double dot = std::max(3.0, 5 * s);
        double total = 0;
        // The first entry has no gap before it; otherwise the row would sit off centre by half
        // that gap.
        for (const Entry& e : entries)
            total += e.gapBefore + dot + 4 * s + fm.horizontalAdvance(e.label);

        beginLegendRow(painter, row, total, font);
        double x = -total / 2;
        const double textHeight = fm.height();
        for (const Entry& e : entries) {
            x += e.gapBefore;
            painter.setPen(Qt::NoPen);
            painter.setBrush(e.color);
            painter.drawEllipse(QRectF(x, -dot / 2, dot, dot));
            x += dot + 4 * s;
            const double w = fm.horizontalAdvance(e.label);
            painter.setPen(pal.textFaint);
            // The box is one unit wider than the text so that rounding does not cut the last
            // glyph, while `x` moves on by `w` alone to stay in step with `total`.
            painter.drawText(QRectF(x, -textHeight / 2, w + 1, textHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, e.label);
            x += w;
        }
        painter.restore();
    }
};

// The heat legend: a cool-to-hot bar between its two ends, and the plain cap's meaning.
class HeatLegend {
public:
    static void paint(QPainter& painter, const QRectF& row, double s) {
        const AppPalette& pal = activePalette();
        const QFont font = appText(9 * s, QFont::Medium);
        const QFontMetricsF fm(font);
        const QString cool = QStringLiteral("稳");
        const QString hot = QStringLiteral("薄弱");
        const QString none = QStringLiteral("灰色：练得还不够多");
        const double bar = 120 * s;
        const double gap = 6 * s;
        // The sum follows the drawing order below: text, gap, bar, gap, text, a wider gap, text.
        const double total = fm.horizontalAdvance(cool) + gap + bar + gap +
                             fm.horizontalAdvance(hot) + 18 * s + fm.horizontalAdvance(none);
        beginLegendRow(painter, row, total, font);
        const double h = fm.height();
        double x = -total / 2;
        const auto text = [&](const QString& t) {
            const double w = fm.horizontalAdvance(t);
            painter.setPen(pal.textFaint);
            painter.drawText(QRectF(x, -h / 2, w + 1, h), Qt::AlignLeft | Qt::AlignVCenter, t);
            x += w;
        };
        text(cool);
        x += gap;
        // The gradient is placed in the painter's coordinates, so it can only be built once `x`
        // has reached the bar's left end.
        QLinearGradient gradient(x, 0, x + bar, 0);
        // The stops are the two ends and the turning point of `heatColor`, so the bar runs through
        // the same colours as the caps.
        for (double t : {0.0, 0.5, 1.0})
            gradient.setColorAt(t, VirtualKeyboard::heatColor(t));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        const double barHeight = std::max(4.0, 6 * s);
        painter.drawRoundedRect(QRectF(x, -barHeight / 2, bar, barHeight), barHeight / 2,
                                barHeight / 2);
        x += bar + gap;
        text(hot);
        x += 18 * s;
        text(none);
        painter.restore();
    }
};

} // namespace

// --- the caps ---

namespace {

// `look` is a Look cast to int, so the case numbers must follow that enum's order. Zero is the
// plain look, the only one that heat changes: highlighted and wrong caps look the same in both
// modes.
CapColors capColors(int look, const KeyDef& key, bool heatMode, std::optional<double> heat) {
    const AppPalette& pal = activePalette();
    if (heatMode && look == 0) {
        if (heat) {
            const QColor c = VirtualKeyboard::heatColor(*heat);
            // Weaker keys are both warmer and denser: a heat of 0.2 gives an opacity of 0.41 and
            // the normal text colour, 0.8 gives 0.74 with a bold white label. The opacity uses the
            // heat as it comes, so values are expected to lie in 0 to 1.
            return {scaleAlpha(c, 0.30 + 0.55 * *heat), scaleAlpha(c, 0.9),
                    *heat > 0.55 ? QColor(Qt::white) : pal.textPrimary, QColor(Qt::transparent),
                    *heat > 0.55};
        }
        // No heat for this key: a grey fainter than that of the function keys in the normal mode.
        const QColor f = pal.textFaint;
        return {scaleAlpha(f, 0.04), scaleAlpha(f, 0.12), scaleAlpha(f, 0.5),
                QColor(Qt::transparent), false};
    }
    switch (look) {
    case 2: // wrong
        return {AppColors::red(), scaleAlpha(Qt::white, 0.55), Qt::white,
                scaleAlpha(AppColors::red(), 0.45), true};
    case 1: // highlighted
        return {AppColors::accent(), QColor(Qt::transparent), Qt::white,
                scaleAlpha(AppColors::accent(), 0.45), true};
    default:
        break;
    }
    // A key that a finger is assigned to takes that finger's colour; the others fall through to
    // grey.
    if (key.finger) {
        const QColor f = fingerColor(*key.finger);
        return {scaleAlpha(f, 0.09), scaleAlpha(f, 0.22), scaleAlpha(f, 0.85),
                QColor(Qt::transparent), false};
    }
    const QColor f = pal.textFaint;
    return {scaleAlpha(f, 0.055), scaleAlpha(f, 0.16), scaleAlpha(f, 0.72), QColor(Qt::transparent),
            false};
}

} // namespace

VirtualKeyboard::VirtualKeyboard(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground, false);
    // Opaque, over the part of the panel between its rounded ends: a cap changing its look
    // repaints this child alone.
    board_ = new OpaquePart(
        this, [this](QPainter& painter, const QRegion& region) { paintRegion(painter, region); });
    // Created after the board so that it is stacked above it: the board's top edge lies within the
    // header, where it would otherwise cover part of the picker.
    picker_ = new KeyboardVariantPicker(this);
    picker_->setChangeHandler([this](KeyboardVariant v) {
        // The keyboard has already switched when the handler runs, so the handler sees the new
        // layout.
        setVariant(v);
        if (handler_) {
            auto handler = handler_; // the handler may replace this keyboard's handler
            handler(v);
        }
    });
    // Serves only as a clock. Its value is not read, but it has to change for `valueChanged` to
    // fire; how far a fade has come is computed from the time each cap started.
    ticker_ = new QVariantAnimation(this);
    ticker_->setStartValue(0.0);
    ticker_->setEndValue(1.0);
    ticker_->setDuration(1000);
    ticker_->setLoopCount(-1); // until the last cap has its look
    connect(ticker_, &QVariantAnimation::valueChanged, this, &VirtualKeyboard::tick);
    // Comes last because it uses the picker, the ticker and the board made above.
    rebuildLayout();
}

VirtualKeyboard::~VirtualKeyboard() = default;

QSize VirtualKeyboard::sizeHint() const {
    // 810 × 285, the size at which `scaleFor` returns exactly 1.
    return {int(fullWidth + 2 * sideInset),
            int(fullHeight + 2 * edgeInset + headerHeight + legendGap + legendHeight)};
}

QSize VirtualKeyboard::minimumSizeHint() const {
    return {320, 150};
}

double VirtualKeyboard::scaleFor(QSizeF area) {
    const double byWidth = std::max(20.0, area.width() - 2 * sideInset) / fullWidth;
    const double byHeight =
        std::max(20.0, area.height() - (2 * edgeInset + headerHeight + legendGap + legendHeight)) /
        fullHeight;
    // The tighter direction decides. At 320 × 150 the width allows 292 / 782 = 0.37 and the height
    // 86 / 221 = 0.39, so the scale is 0.37. The floors of 20 above keep both ratios positive in a
    // tiny or still unsized widget.
    return std::clamp(std::min(byWidth, byHeight), 0.28, 1.3);
}

void VirtualKeyboard::setHeat(QHash<QString, double> heatByKeyId) {
    heat_ = std::move(heatByKeyId);
    picker_->hide();
    // Heat changes colours only, so the caps keep their places and fonts and no new layout is
    // needed.
    invalidatePictures();
    update();
}

std::optional<double> VirtualKeyboard::heatOf(const QString& keyId) const {
    // Nothing is returned both without heat data and for a key missing from it; `capColors` tells
    // the two apart by the mode.
    if (!heat_)
        return std::nullopt;
    const auto it = heat_->constFind(keyId);
    return it == heat_->constEnd() ? std::nullopt : std::optional<double>(*it);
}

QColor VirtualKeyboard::heatColor(double weakness) {
    const double t = std::clamp(weakness, 0.0, 1.0);
    // Two straight blends that meet at yellow: 0.25 is halfway from teal to yellow, 0.75 halfway
    // from yellow to red.
    return t < 0.5 ? mix(AppColors::teal(), AppColors::yellow(), t * 2)
                   : mix(AppColors::yellow(), AppColors::red(), (t - 0.5) * 2);
}

QString VirtualKeyboard::headerText() const {
    if (heatMode())
        return QStringLiteral("按键热力图 · 颜色越暖越薄弱");
    return keyboardVariantGroup(variant_) + QStringLiteral(" · ") + keyboardVariantLabel(variant_);
}

void VirtualKeyboard::setVariantChangeHandler(std::function<void(KeyboardVariant)> handler) {
    handler_ = std::move(handler);
}

void VirtualKeyboard::setVariant(KeyboardVariant variant) {
    if (variant == variant_)
        return;
    // Stored before the rebuild hands it to the picker, so a call back with the same variant ends
    // at the check above. The change handler is not called from here.
    variant_ = variant;
    rebuildLayout();
}

// Replaces the caps for the current variant. The order matters: the picker gets its variant before
// it is measured, and the caps must exist before they are laid out and given looks.
void VirtualKeyboard::rebuildLayout() {
    picker_->setVariant(variant_);
    layout_ = keyboardLayoutFor(variant_);
    caps_.clear();
    caps_.reserve(layout_.keys.size());
    capsById_.clear();
    // Holds indices into `caps_`, as `capsById_` does, so neither may outlive the old caps.
    animating_.clear();
    ticker_->stop();
    for (const KeyDef& key : layout_.keys) {
        // An id can belong to several caps, so each id keeps a list of indices.
        capsById_[key.id].push_back(int(caps_.size()));
        caps_.push_back(Cap{key, {}, {}, {}});
    }
    placePicker();
    layoutCaps();
    // The new caps start plain; this gives them the looks of the current keys at once, without a
    // fade.
    applyLooks(false);
    update();
}

void VirtualKeyboard::syncLayout() const {
    // Qt holds back the resize event of a hidden widget until it is shown, so a getter called
    // before that would otherwise answer for the old size.
    if (laidOutFor_ != size())
        const_cast<VirtualKeyboard*>(this)->layoutCaps();
}

double VirtualKeyboard::scale() const {
    syncLayout();
    return scale_;
}

QRectF VirtualKeyboard::keyboardRect() const {
    syncLayout();
    return boardRect_;
}

// Works out the scale, the board's place and each cap's rectangle and fonts from the current size.
// It does not ask for a repaint, so a caller outside a resize has to do that itself.
void VirtualKeyboard::layoutCaps() {
    laidOutFor_ = size();
    // Remembered so that `event` can tell a change of text size, which needs a new layout, from a
    // mere change of colours.
    textScale_ = activeInterfaceTextScale();
    const double s = scaleFor(size());
    scale_ = s;
    const double u = unitPerKey * s;
    const QRectF area(sideInset, edgeInset + headerHeight, width() - 2 * sideInset,
                      height() - 2 * edgeInset - headerHeight - legendGap - legendHeight);
    // The board child covers the panel where its sides run straight, inside its border; there the
    // panel's opaque fill lies under everything.
    const int border = int(std::ceil(panelBorder(s)));
    // At scale 1 the child stays 17 units clear of the top and bottom and 1 unit clear of the
    // sides.
    const int end = int(std::ceil(panelRadius(s) + panelBorder(s)));
    board_->setGeometry(border, end, std::max(0, width() - 2 * border),
                        std::max(0, height() - 2 * end));
    const QSizeF board(layout_.width * u, layout_.height * u);
    // Centred in the area: the scale comes from the full-size board, so a smaller variant keeps
    // the same key size and leaves room around it.
    boardRect_ =
        QRectF(area.left() + (area.width() - board.width()) / 2,
               area.top() + (area.height() - board.height()) / 2, board.width(), board.height());

    // Label fonts: one per length class, face and weight; a label too wide for its cap gets a
    // smaller copy.
    struct FontPair {
        QFont plain, bold;
        QFontMetricsF plainMetrics, boldMetrics;
    };
    QHash<int, FontPair> fonts;
    auto fontsFor = [&](qsizetype length, bool mono) -> FontPair& {
        const double size = labelSize(length);
        // Packs size and face into one number: 10.5 in the mono face gives 105 × 2 + 1 = 211, 9 in
        // the other face gives 180.
        const int key = int(size * 10) * 2 + (mono ? 1 : 0);
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            QFont plain = appText(size * s, QFont::Medium, 0, mono);
            QFont bold = appText(size * s, QFont::Bold, 0, mono);
            it =
                fonts.insert(key, FontPair{plain, bold, QFontMetricsF(plain), QFontMetricsF(bold)});
        }
        // The reference points into the hash and a later insertion may move the entry, so use it
        // before the next call, as the loop below does.
        return *it;
    };
    for (Cap& cap : caps_) {
        const KeyDef& k = cap.key;
        // Each cap gives up 2 units per side at scale 1, so a one-unit key is 30 wide in its 34
        // and neighbours stand 4 apart.
        cap.rect = QRectF(boardRect_.left() + k.x * u + 2 * s, boardRect_.top() + k.y * u + 2 * s,
                          k.width * u - 4 * s, k.height * u - 4 * s);
        FontPair& pair = fontsFor(k.label.size(), k.finger.has_value());
        const double room = cap.rect.width() - 4 * s;
        auto fitted = [&](const QFont& font, const QFontMetricsF& fm) {
            const double w = fm.horizontalAdvance(k.label);
            if (w <= room || w <= 0)
                return font;
            QFont smaller = font;
            // A label twice as wide as its room gets half the size. QFont needs a positive point
            // size, hence the floor.
            smaller.setPointSizeF(std::max(1.0, font.pointSizeF() * room / w));
            return smaller;
        };
        cap.font = fitted(pair.plain, pair.plainMetrics);
        cap.boldFont = fitted(pair.bold, pair.boldMetrics);
    }
    // The kept pictures contain the caps at their old places and in their old fonts.
    invalidatePictures();
}

void VirtualKeyboard::placePicker() {
    const QSize hint = picker_->sizeHint();
    picker_->setGeometry(int(width() - sideInset - hint.width()),
                         int(edgeInset + (headerHeight - hint.height()) / 2), hint.width(),
                         hint.height());
}

void VirtualKeyboard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePicker();
    layoutCaps();
}

void VirtualKeyboard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Either change can alter the picker's size hint, from which its place is worked out.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        placePicker();
}

void VirtualKeyboard::invalidatePictures() {
    // Only marks the pictures as stale; they are redrawn in the next paint, so callers pair this
    // with `update()` unless a repaint is due anyway.
    picturesValid_ = false;
}

// --- keys ---

VirtualKeyboard::Look VirtualKeyboard::targetLook(const Cap& cap) const {
    const QString& id = cap.key.id;
    // Checked first, so a key that is both wrong and next shows as wrong.
    if (!wrongId_.isEmpty() && id == wrongId_)
        return Look::wrong;
    // Shift lights along with the next key only when the caller asks for it and that key is typed
    // with shift.
    if (nextInfo_ && (nextInfo_->id == id || (needsShift_ && nextInfo_->shift && id == shiftId)))
        return Look::highlighted;
    return Look::plain;
}

void VirtualKeyboard::applyLooks(bool animate) {
    for (int i = 0; i < int(caps_.size()); ++i)
        retarget(i, targetLook(caps_[i]), animate);
}

void VirtualKeyboard::setKeys(const std::optional<QString>& nextKey, bool needsShift,
                              const std::optional<QString>& wrongKey) {
    if (nextKey == nextKey_ && needsShift == needsShift_ && wrongKey == wrongKey_)
        return;
    // Only caps with one of these ids can change their look.
    std::array<QString, 5> touched = {nextInfo_ ? nextInfo_->id : QString(), wrongId_, QString(),
                                      QString(), shiftId};
    // The old ids had to be saved in `touched` before this point, or the caps of the previous key
    // would never be told to go plain.
    nextKey_ = nextKey;
    needsShift_ = needsShift;
    wrongKey_ = wrongKey;
    nextInfo_ = nextKey ? KeyboardLayout::keyInfo(*nextKey) : std::nullopt;
    const std::optional<KeyInfo> wrongInfo =
        wrongKey ? KeyboardLayout::keyInfo(*wrongKey) : std::nullopt;
    wrongId_ = wrongInfo ? wrongInfo->id : QString();
    touched[2] = nextInfo_ ? nextInfo_->id : QString();
    touched[3] = wrongId_;

    // A key ends the changes the keys before it began on other caps: however fast the keys come,
    // only the caps of the last two keys change at once (at a learner's pace every change has
    // ended before the next key).
    std::erase_if(animating_, [&](int index) {
        Cap& cap = caps_[size_t(index)];
        if (std::find(touched.begin(), touched.end(), cap.key.id) != touched.end())
            return false;
        // Jumps to the end of its fade; the next paint shows it in its final look.
        cap.from = cap.to;
        cap.animating = false;
        updateCap(cap);
        return true;
    });
    // A hidden keyboard takes the new looks at once, as nobody would see the fade.
    const bool animate = lookMs_ > 0 && isVisible();
    for (qsizetype i = 0; i < qsizetype(touched.size()); ++i) {
        const QString& id = touched[size_t(i)];
        // Skips empty slots and ids already handled, such as when the same key is next twice in a
        // row.
        if (id.isEmpty() ||
            std::find(touched.begin(), touched.begin() + i, id) != touched.begin() + i)
            continue;
        const auto it = capsById_.constFind(id);
        if (it == capsById_.constEnd())
            continue;
        for (int index : *it)
            retarget(index, targetLook(caps_[size_t(index)]), animate);
    }
    // This key's frame steps every change under way, so the tick just after it need not.
    if (!animating_.empty()) {
        for (int index : animating_)
            updateCap(caps_[size_t(index)]);
        // Lets `tick` skip a step that would fall right after this one.
        lastStepMs_ = nowMs();
    }
}

double VirtualKeyboard::progress(const Cap& cap, qint64 now) const {
    // A cap at rest counts as finished; the same test keeps a zero duration out of the division.
    if (!cap.animating || lookMs_ <= 0)
        return 1;
    return std::clamp(double(now - cap.startMs) / lookMs_, 0.0, 1.0);
}

// Sends one cap towards `look`, with a fade or at once, and keeps `animating_` in step: an index
// is in it at most once.
void VirtualKeyboard::retarget(int index, Look look, bool animate) {
    Cap& cap = caps_[size_t(index)];
    // Already there or on its way, so a running fade goes on undisturbed.
    if (cap.to == look)
        return;
    if (!animate) {
        cap.from = cap.to = look;
        cap.animating = false;
        std::erase(animating_, index);
    } else {
        // A change in the middle of another starts from whichever look shows more.
        if (cap.animating && progress(cap, nowMs()) < 0.5) {
            // keep cap.from
        } else {
            // Past the halfway point the old target is what shows, so the new fade starts from it.
            // A cap 70 % of the way from plain to highlighted that turns wrong fades from
            // highlighted; at 30 % it would still fade from plain.
            cap.from = cap.to;
        }
        cap.to = look;
        // Started one tick in the past, so the first frame already shows some of the change.
        cap.startMs = nowMs() - tickMs;
        // Turning back early can leave both looks equal: the cap then shows its look at once, and
        // an index still in the list is dropped by the next tick.
        cap.animating = cap.from != cap.to;
        if (cap.animating &&
            std::find(animating_.begin(), animating_.end(), index) == animating_.end())
            animating_.push_back(index);
        if (cap.animating && ticker_->state() != QAbstractAnimation::Running)
            ticker_->start();
    }
    updateCap(cap);
}

// Asks for a repaint of the cap's surroundings. The part over the board goes to that child, in its
// own coordinates, and only what lies outside it repaints this widget.
void VirtualKeyboard::updateCap(const Cap& cap) {
    const QRect dirty = dirtyRect(cap);
    const QRect board = board_->geometry();
    const QRect inside = dirty & board;
    if (!inside.isEmpty())
        board_->update(inside.translated(-board.topLeft()));
    if (inside != dirty)
        update(QRegion(dirty) - board);
}

void VirtualKeyboard::tick() {
    const qint64 now = nowMs();
    // A key's frame stepped the caps a moment ago; a cap that has reached its look meanwhile
    // gets it in the next step, a tick later at most.
    if (now - lastStepMs_ < keyStepMergeMs)
        return;
    lastStepMs_ = now;
    std::erase_if(animating_, [&](int index) {
        Cap& cap = caps_[size_t(index)];
        // Asked for before the check below, so a cap that has just finished is painted once more
        // in its final look.
        updateCap(cap);
        if (progress(cap, now) < 1)
            return false;
        cap.animating = false;
        cap.from = cap.to;
        return true;
    });
    if (animating_.empty())
        ticker_->stop();
}

QRect VirtualKeyboard::dirtyRect(const Cap& cap) const {
    // The cap and its lit shadow (blur 6 × s, 2 × s down).
    const double m = std::ceil(8 * scale_) + 2;
    return cap.rect.adjusted(-m, -m, m, m).toAlignedRect();
}

std::vector<VirtualKeyboard::CapView> VirtualKeyboard::capViews() const {
    // The places reported must fit the current size even before a resize event has arrived. The
    // looks are the targets, so a caller sees a new look as soon as it is set, not when its fade
    // ends.
    syncLayout();
    std::vector<CapView> views;
    views.reserve(caps_.size());
    for (const Cap& cap : caps_)
        views.push_back({cap.key.id, cap.key.label, cap.rect, cap.to == Look::highlighted,
                         cap.to == Look::wrong});
    return views;
}

// --- painting ---

void VirtualKeyboard::paintCap(QPainter& painter, const Cap& cap, Look from, Look to,
                               double t) const {
    const double s = scale_;
    const auto heat = heatOf(cap.key.id);
    const CapColors a = capColors(int(from), cap.key, heatMode(), heat);
    const CapColors b = capColors(int(to), cap.key, heatMode(), heat);
    const double radius = 5.5 * s;
    const QColor label = mix(a.label, b.label, t);
    // A font weight cannot be blended like a colour, so the label switches halfway through.
    const bool bold = t < 0.5 ? a.bold : b.bold;

    const double borderWidth = std::max(0.8, s);
    // A look without a border fills the whole cap.
    const auto frame = [&](const QColor& fill, const QColor& border) {
        paintRoundedFrame(painter, cap.rect, radius, fill, border,
                          border.alpha() > 0 ? borderWidth : 0, FrameReuse::keepPicture);
    };
    // Each look's frame is a kept picture, copied; a cap changing its look cross-fades the two
    // instead of filling and stroking a frame of new colours in every frame of the change.
    if (from == to || t >= 1) {
        frame(b.fill, b.border);
    } else if (t <= 0) {
        frame(a.fill, a.border);
    } else {
        // The fade multiplies the opacity the painter came with and then puts it back. The label
        // is drawn once, above both frames, in a blended colour, so it does not dim in mid-fade.
        const double opacity = painter.opacity();
        painter.setOpacity(opacity * (1 - t));
        frame(a.fill, a.border);
        painter.setOpacity(opacity * t);
        frame(b.fill, b.border);
        painter.setOpacity(opacity);
    }
    painter.setPen(label);
    drawKeptText(painter, cap.rect, Qt::AlignCenter, bold ? cap.boldFont : cap.font, cap.key.label);
}

void VirtualKeyboard::ensurePictures() {
    // Also checked against the pixel ratio and the size, so moving to a screen with another ratio
    // redraws the pictures without an explicit invalidation.
    const qreal dpr = devicePixelRatioF();
    if (picturesValid_ && panelPicture_.devicePixelRatio() == dpr &&
        panelPicture_.size() == size() * dpr)
        return;
    const AppPalette& pal = activePalette();
    const double s = scale_;
    panelPicture_ = QPixmap(size() * dpr);
    panelPicture_.setDevicePixelRatio(dpr);
    panelPicture_.fill(Qt::transparent);
    {
        QPainter p(&panelPicture_);
        p.setRenderHint(QPainter::Antialiasing);
        // The panel fills the area; its soft shadow falls outside the widget.
        const double bw = panelBorder(s);
        // Inset by half the pen, which is centred on the path, so the whole border falls inside
        // the widget.
        const QRectF body = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
        p.setPen(QPen(pal.border, bw));
        p.setBrush(pal.card);
        p.drawRoundedRect(body, panelRadius(s), panelRadius(s));

        // Header: icon and "group · label"; the picker is a child at the right end.
        const QRectF header(sideInset, edgeInset, width() - 2 * sideInset, headerHeight);
        paintIcon(p, QRectF(header.left(), header.top(), 16, header.height()),
                  QStringLiteral("keyboard"), 14, pal.textSecondary);
        p.setPen(pal.textSecondary);
        p.setFont(appText(11, QFont::Medium));
        // 22 leaves room for the icon; at the right the text stops 8 short of the picker, which is
        // hidden in heat mode.
        const QRectF textRect = header.adjusted(22, 0, heatMode() ? 0 : -(picker_->width() + 8), 0);
        p.drawText(
            textRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(p.font()).elidedText(headerText(), Qt::ElideRight, textRect.width()));

        const QRectF legend(sideInset, height() - edgeInset - legendHeight, width() - 2 * sideInset,
                            legendHeight);
        if (heatMode())
            HeatLegend::paint(p, legend, s);
        else
            FingerLegend::paint(p, legend, s);
    }
    // Two pictures are kept: the panel without caps, from which the ground under a lit cap is
    // restored, and the same panel with every cap plain.
    plainPicture_ = panelPicture_.copy();
    plainPicture_.setDevicePixelRatio(dpr);
    {
        QPainter p(&plainPicture_);
        p.setRenderHint(QPainter::Antialiasing);
        for (const Cap& cap : caps_)
            paintCap(p, cap, Look::plain, Look::plain, 1);
    }
    picturesValid_ = true;
}

void VirtualKeyboard::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintRegion(painter, event->region());
}

void VirtualKeyboard::paintRegion(QPainter& painter, const QRegion& region) {
    // The layout has to be current first, since the pictures are drawn from the caps' rectangles.
    // The region is in this widget's coordinates.
    syncLayout();
    ensurePictures();
    // Caps that are lit or changing their look are drawn over their plain picture.
    const QRect bounds = region.boundingRect();
    // Read once, so that all parts of this paint show a fade at the same moment.
    const qint64 now = nowMs();
    std::vector<const Cap*> lit;
    for (const Cap& cap : caps_) {
        if ((cap.animating || cap.to != Look::plain) && dirtyRect(cap).intersects(bounds))
            lit.push_back(&cap);
    }
    // One rectangle of the region at a time, under a clip of that rectangle alone: the copies
    // of the pictures then blend in one pass instead of span by span.
    const bool several = region.rectCount() > 1;
    for (const QRect& r : region) {
        if (several)
            painter.setClipRect(r);
        paintPart(painter, r, lit, now);
    }
}

void VirtualKeyboard::paintPart(QPainter& painter, const QRect& r,
                                const std::vector<const Cap*>& lit, qint64 now) const {
    const qreal dpr = plainPicture_.devicePixelRatio();
    // The source rectangle counts the picture's own pixels: at a ratio of 2, a part at (10, 20) is
    // read from (20, 40).
    painter.drawPixmap(QRectF(r), plainPicture_, QRectF(r.topLeft() * dpr, r.size() * dpr));
    const size_t count = lit.size();
    if (count == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Three passes over the lit caps: clear the ground, then shadows, then caps. In a single pass,
    // clearing one cap could wipe a neighbour's shadow, and a later shadow could fall on a cap
    // already drawn.
    for (size_t i = 0; i < count; ++i) {
        const QRect under = lit[i]->rect.adjusted(-0.5, -0.5, 0.5, 0.5).toAlignedRect();
        // The bare panel removes the plain cap, which would otherwise show through wherever the
        // new look is translucent.
        painter.drawPixmap(QRectF(under), panelPicture_,
                           QRectF(under.topLeft() * dpr, under.size() * dpr));
    }
    const double blur = 9 * scale_;
    for (size_t i = 0; i < count; ++i) {
        const Cap& cap = *lit[i];
        const double t = progress(cap, now);
        const CapColors a = capColors(int(cap.from), cap.key, heatMode(), heatOf(cap.key.id));
        const CapColors b = capColors(int(cap.to), cap.key, heatMode(), heatOf(cap.key.id));
        // The shadows of both looks cross-fade like the frames: a quarter of the way from plain to
        // highlighted, only the new shadow is drawn, at 0.25.
        for (const auto& [color, opacity] : {std::pair{a.shadow, 1 - t}, std::pair{b.shadow, t}}) {
            if (color.alpha() == 0 || opacity <= 0)
                continue;
            painter.setOpacity(opacity);
            paintSoftShadow(painter, cap.rect, {5.5 * scale_, blur, 2 * scale_, color});
        }
    }
    // `paintCap` builds on the painter's opacity, so the last shadow's value must not remain.
    painter.setOpacity(1);
    for (size_t i = 0; i < count; ++i)
        paintCap(painter, *lit[i], lit[i]->from, lit[i]->to, progress(*lit[i], now));
    painter.restore();
}

bool VirtualKeyboard::event(QEvent* event) {
    if (event->type() == themeChangeEventType()) {
        // Colours are read when painting; the label fonts follow the interface text scale.
        if (activeInterfaceTextScale() != textScale_) {
            // A new text size can change the picker's size and the label fonts, so both are placed
            // again before the repaint.
            placePicker();
            layoutCaps();
        }
        invalidatePictures();
        update();
    }
    return QWidget::event(event);
}

} // namespace keyquill
