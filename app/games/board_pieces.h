#pragma once

#include "games/board_layout.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include <cmath>
#include <optional>

namespace keyquill {

struct WordBurst;

// White at `alpha`: the boards are dark in both appearances, so their neutrals are white.
QColor boardWhite(double alpha);

// Pixmaps of painted pieces that look the same from frame to frame (a word's pill, a card, the
// input capsule), keyed by what they show, so that a frame is mostly pixmap copies. A piece
// that a frame did not ask for is dropped at the end of that frame; everything is dropped when
// the skin, the interface text size or the pixel ratio changes. One cache per board.
class PieceCache {
public:
    // Call before a frame's first piece: starts the frame on `painter`'s device.
    void beginFrame(const QPainter& painter);
    // Drops the pieces this frame did not use.
    void endFrame();

    // The piece `key`'s pixmap. On first use `size()` gives its size in logical pixels and
    // `paint(QPainter&, QSizeF)` paints it there, origin top-left; a frame that finds it in the
    // cache measures and paints nothing. (A copy: a later insertion may move the entry.)
    template <typename Size, typename Paint>
    QPixmap find(const QString& key, Size&& size, Paint&& paint) {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            const QSizeF logical = size();
            QPixmap pixmap = blank(logical);
            {
                QPainter p(&pixmap);
                p.setRenderHint(QPainter::Antialiasing);
                paint(p, logical);
            }
            it = entries_.insert(key, Entry{std::move(pixmap), frame_});
            ++painted_;
        }
        it->frame = frame_;
        return it->pixmap;
    }
    // Draws the piece `key` (see find) with its top-left corner at `topLeft`, snapped to whole
    // device pixels; returns where it went.
    template <typename Size, typename Paint>
    QRectF draw(QPainter& painter, const QString& key, QPointF topLeft, Size&& size,
                Paint&& paint) {
        const QPixmap pixmap = find(key, size, paint);
        const QPointF at(snap(topLeft.x()), snap(topLeft.y()));
        painter.drawPixmap(at, pixmap);
        return {at, pixmap.deviceIndependentSize()};
    }
    // The same, centred on `centre`.
    template <typename Size, typename Paint>
    QRectF drawCentred(QPainter& painter, const QString& key, QPointF centre, Size&& size,
                       Paint&& paint) {
        const QPixmap pixmap = find(key, size, paint);
        const QSizeF s = pixmap.deviceIndependentSize();
        const QPointF at(snap(centre.x() - s.width() / 2), snap(centre.y() - s.height() / 2));
        painter.drawPixmap(at, pixmap);
        return {at, s};
    }

    qreal devicePixelRatio() const { return dpr_; }
    // A coordinate moved to the nearest whole device pixel: pixmaps copy fastest there.
    double snap(double v) const { return std::round(v * dpr_) / dpr_; }

    qsizetype size() const { return entries_.size(); }
    // How many pieces have been painted since the cache was made (not found in it).
    int paintedCount() const { return painted_; }

private:
    struct Entry {
        QPixmap pixmap;
        quint64 frame;
    };
    QPixmap blank(QSizeF size) const;

    QHash<QString, Entry> entries_;
    quint64 frame_ = 0;
    qreal dpr_ = 1;
    QString stamp_; // the skin, text size and pixel ratio the pieces were painted for
    int painted_ = 0;
};

// A pill: `body` with round ends, filled with `fill` and outlined inside its edge by a one-pixel
// `border` (none when transparent), as drawRoundedRect paints it. Its two ends come from a
// cached picture and its middle is that picture's centre column stretched, so a pill of a new
// width costs three copies instead of an antialiased outline. `body` must lie on whole device
// pixels (the pieces do); elsewhere it is drawn directly.
void paintPill(QPainter& painter, const QRectF& body, const QColor& fill, const QColor& border);

// A pinyin with its typed letters lit (board_layout's pinyinRuns): typed letters in yellow, the
// others in white at 80 % when `highlight`, else 45 %; tone-marked vowels, spaces and
// apostrophes in white at 30 %. Mono, medium weight.
class PinyinRunText {
public:
    static QFont font(double size);
    static QSizeF size(QStringView pinyin, double fontSize);
    // Paints with the top-left corner at `at`.
    static void paint(QPainter& painter, QPointF at, QStringView pinyin, int typed, bool highlight,
                      double fontSize);
};

// An English word with its first `typed` letters in yellow and the rest in white at 92 %.
// Mono, bold, letter spacing 2.
class TypedLetterText {
public:
    static QFont font(double size);
    static QSizeF size(QStringView word, double fontSize);
    static void paint(QPainter& painter, QPointF at, QStringView word, int typed, double fontSize);
};

// What the input capsule under every board shows.
struct CapsuleModel {
    bool chinese = false; // the level's script
    QString buffer;       // the typed letters
    QString hint;
    std::optional<QString> targetText; // the word the letters aim at, if any
    std::optional<QString> targetPinyin;
    int combo = 0;

    enum class Shows { target, buffer, hint };
    // A Chinese level with a target shows the target word and its pinyin with the typed letters
    // lit; otherwise the typed letters, or the hint while there are none. An English capsule
    // never shows its target word.
    Shows shows() const;
    // "×" and the combo from a combo of 3; empty below.
    QString comboBadge() const;
    // Everything the capsule shows, as a cache key.
    QString key() const;
};

// The input capsule: a pill (black at 35 %, white border at 10 %) holding a book or keyboard
// icon, what CapsuleModel::shows picks, and the combo badge.
class BufferCapsule {
public:
    static QSizeF size(const CapsuleModel& model);
    // Paints with the top-left corner at `at`.
    static void paint(QPainter& painter, QPointF at, const CapsuleModel& model);
    // The capsule's picture from `cache` (measured and painted only when what it shows
    // changed); its deviceIndependentSize() is the capsule's size.
    static QPixmap pixmap(PieceCache& cache, const CapsuleModel& model);
    // Where draw() puts it.
    static QRectF rect(PieceCache& cache, double centreX, double bottom, const CapsuleModel& model);
    // Paints it through `cache` centred horizontally on `centreX` with its bottom at `bottom`;
    // returns where it went.
    static QRectF draw(QPainter& painter, PieceCache& cache, double centreX, double bottom,
                       const CapsuleModel& model);
};

// One burst where a falling word was cleared: a ring, twelve sparks and "+points", painted as
// it looks at `frame` (board_layout's burstFrameAt) and centred on `centre`. The text comes
// from `cache`.
class WordBurstView {
public:
    static void paint(QPainter& painter, PieceCache& cache, QPointF centre, const WordBurst& burst,
                      const board::BurstFrame& frame);
    // The square around the centre that a burst never leaves.
    static QRectF bounds(QPointF centre);
};

} // namespace keyquill
