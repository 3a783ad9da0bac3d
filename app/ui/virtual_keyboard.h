#pragma once

#include "base/clock.h"
#include "models/keyboard_layout.h"
#include "models/keyboard_variant.h"

#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace keyquill {

class KeyboardVariantPicker;

// The on-screen keyboard below the practice text: every cap tinted by the finger that types
// it, the next key (and Shift for an upper-case letter) lit in the accent, the wrongly pressed
// key in red while its flash is on, a finger legend and a variant picker in the header.
// Display only: it takes no clicks or keys (except its picker).
//
// In its heat-map mode (setHeat) it is a read-only picture of the learner's weak keys: each
// cap with data is coloured from cool to hot by its weakness, the others stay plain, a
// cool-to-hot legend replaces the finger legend and the picker is hidden.
//
// It is repainted on every key press, so it keeps everything that does not depend on the keys
// (panel, header, legend, the caps in their plain look) in one cached picture and, on a key,
// repaints and animates only the caps whose look changes, on an opaque child over the panel's
// middle, so that a cap's frame repaints nothing under the keyboard.
class VirtualKeyboard final : public QWidget {
    Q_OBJECT
public:
    explicit VirtualKeyboard(QWidget* parent = nullptr);
    ~VirtualKeyboard() override;

    // The session's nextKey, needsShift and wrongKey (wrongKey set only while its flash is on).
    // Repaints only the caps whose look changes (at most: old/new highlighted, old/new wrong,
    // Shift).
    void setKeys(const std::optional<QString>& nextKey, bool needsShift,
                 const std::optional<QString>& wrongKey);
    void setVariant(KeyboardVariant variant);
    KeyboardVariant variant() const { return variant_; }
    // Called when the user picks a variant in the header's picker (the practice screen passes the
    // store's setKeyboardVariant).
    void setVariantChangeHandler(std::function<void(KeyboardVariant)> handler);

    // Turns the heat-map mode on: weakness from 0 (cool) to 1 (hot) by key id ("a", "space",
    // "semicolon"...); keys not listed have too little data.
    void setHeat(QHash<QString, double> heatByKeyId);
    bool heatMode() const { return heat_.has_value(); }
    std::optional<double> heatOf(const QString& keyId) const;
    // The colour of a weakness from 0 to 1.
    static QColor heatColor(double weakness);

    // How long a cap takes to change its look; 0 switches at once (tests, screenshots).
    void setLookDuration(int ms) { lookMs_ = ms; }
    static constexpr int defaultLookMs = 120;
    // A key's frame steps every cap that is changing its look, and the animation tick that
    // follows it by less than a tick steps none: while keys come about as often as ticks, the
    // caps change in the keys' own frames instead of in frames of their own between them. A
    // change starts a tick in, so that the key's own frame shows its first step.
    static constexpr int tickMs = 16; // the animation driver's
    static constexpr int keyStepMergeMs = tickMs;
    // The clock the looks' changes are timed by (its steady time); the system's unless told.
    void setClock(const Clock& clock) { clock_ = &clock; }

    // What is on screen, for tests and the screenshot tool.
    struct CapView {
        QString id;
        QString label;
        QRectF rect;
        bool highlighted = false;
        bool wrong = false;
    };
    std::vector<CapView> capViews() const;
    double scale() const;
    QRectF keyboardRect() const;
    QString headerText() const;
    KeyboardVariantPicker* picker() const { return picker_; }

    // The scale of the caps for an area of this size: all variants are drawn at the size that
    // fits the full-size board.
    static double scaleFor(QSizeF area);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Look : quint8 { plain, highlighted, wrong };
    struct Cap {
        KeyDef key;
        QRectF rect;
        QFont font;     // plain label font, shrunk to fit
        QFont boldFont; // lit label font, shrunk to fit
        Look from = Look::plain;
        Look to = Look::plain;
        qint64 startMs = 0; // start of the change of look
        bool animating = false;
    };

    void rebuildLayout();
    void layoutCaps();
    // A hidden widget is resized without a resize event: lay out for the current size first.
    void syncLayout() const;
    void placePicker();
    void invalidatePictures();
    void ensurePictures();
    void applyLooks(bool animate);
    Look targetLook(const Cap& cap) const;
    void retarget(int index, Look look, bool animate);
    void tick();
    // Repaints a cap: on the board child, and on the keyboard where it reaches past the child.
    void updateCap(const Cap& cap);
    // Paints `region` (in the keyboard's coordinates, as the painter's are).
    void paintRegion(QPainter& painter, const QRegion& region);
    double progress(const Cap& cap, qint64 now) const;
    qint64 nowMs() const { return clock_->steadyMicros() / 1000; }
    QRect dirtyRect(const Cap& cap) const;
    void paintCap(QPainter& painter, const Cap& cap, Look from, Look to, double t) const;
    // Paints the part `r` of the keyboard: its plain picture, and over it the `lit` caps.
    void paintPart(QPainter& painter, const QRect& r, const std::vector<const Cap*>& lit,
                   qint64 now) const;

    KeyboardVariant variant_ = KeyboardVariant::full104;
    std::optional<QString> nextKey_;
    bool needsShift_ = false;
    std::optional<QString> wrongKey_;
    std::function<void(KeyboardVariant)> handler_;
    std::optional<QHash<QString, double>> heat_;

    KeyboardLayoutData layout_;
    std::vector<Cap> caps_;
    QHash<QString, std::vector<int>> capsById_;
    std::optional<KeyInfo> nextInfo_;
    QString wrongId_;

    double scale_ = 1;
    QSize laidOutFor_;
    double textScale_ = 1;
    QRectF boardRect_;
    QWidget* board_ = nullptr; // the opaque child the caps repaint on
    KeyboardVariantPicker* picker_ = nullptr;

    // The panel, header and legend; the same with every cap in its plain look.
    QPixmap panelPicture_;
    QPixmap plainPicture_;
    bool picturesValid_ = false;

    int lookMs_ = defaultLookMs;
    // Steps the caps' looks on the animation driver's tick, so that a key's caps, the progress
    // bar and the text's scroll are repainted in one frame rather than in frames of their own.
    QVariantAnimation* ticker_ = nullptr;
    const Clock* clock_ = &Clock::system();
    std::vector<int> animating_;
    qint64 lastStepMs_ = 0; // when the changing caps were last stepped
};

} // namespace keyquill
