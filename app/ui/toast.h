#pragma once

#include <QString>
#include <QWidget>

#include <chrono>

class QVariantAnimation;

namespace keyquill {

// A short message in a small rounded box at the bottom centre of a window; a long one wraps
// into lines. It stays for a moment, then fades out and deletes itself. A window shows one at a
// time: a new message replaces the one still on screen.
class Toast final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultHold{2200};
    static constexpr std::chrono::milliseconds fadeDuration{260};
    static constexpr int bottomMargin = 28;

    const QString& text() const { return text_; }
    // 1 while it stays, falling to 0 as it fades.
    double opacity() const { return opacity_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend Toast* showToast(QWidget*, const QString&, std::chrono::milliseconds);
    Toast(QWidget* window, QString text, std::chrono::milliseconds hold);
    void place();
    double maxWidth() const; // a longer message wraps

    QString text_;
    double opacity_ = 1.0;
    QVariantAnimation* fade_;
};

// Shows `text` at the bottom of `anchor`'s window. Returns the toast (owned by the window), or
// none when there is no anchor.
Toast* showToast(QWidget* anchor, const QString& text,
                 std::chrono::milliseconds hold = Toast::defaultHold);

} // namespace keyquill
