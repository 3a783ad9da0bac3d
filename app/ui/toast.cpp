/*
 * Shows a passing message over a window's other children. showToast() clears earlier toasts and
 * makes a new one, whose constructor starts the hold timer, places the box and shows it. When the
 * hold ends, the fade lowers the opacity that paintEvent() uses, and its end deletes the toast. An
 * event filter on the window keeps the box centred while the window is resized.
 */
#include "ui/toast.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/text_styles.h"
#include "ui/components.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace keyquill {

namespace {
constexpr double paddingX = 18;
constexpr double paddingY = 10;
QFont toastFont() {
    return appText(12, QFont::Medium);
}
} // namespace

Toast::Toast(QWidget* window, QString text, std::chrono::milliseconds hold)
    : QWidget(window)
    , text_(std::move(text))
    , fade_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("toast"));
    // The message informs; it never takes a click meant for what lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text_);
    fade_->setStartValue(1.0);
    fade_->setEndValue(0.0);
    fade_->setDuration(int(fadeDuration.count()));
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        opacity_ = v.toDouble();
        update();
    });
    connect(fade_, &QVariantAnimation::finished, this, [this] {
        hide();
        deleteLater();
    });
    // The toast is the timer's context object, so a toast deleted during its hold is never called
    // back.
    QTimer::singleShot(hold, this, [this] { fade_->start(); });
    window->installEventFilter(this);
    place();
    // Puts the toast above its siblings in the window.
    raise();
    show();
}

QSize Toast::sizeHint() const {
    const QFontMetricsF fm(toastFont());
    if (!text_.contains(u'\n') && fm.horizontalAdvance(text_) + 2 * paddingX <= maxWidth())
        return QSizeF(fm.horizontalAdvance(text_) + 2 * paddingX, fm.height() + 2 * paddingY)
                   .toSize() +
               QSize(1, 1);
    // A longer message wraps into a box of its own width.
    const QRectF lines = fm.boundingRect(QRectF(0, 0, maxWidth() - 2 * paddingX, 1e6),
                                         Qt::AlignCenter | Qt::TextWordWrap, text_);
    // toSize() rounds to the nearest whole number, which can lose up to half a unit; the added 1
    // keeps the text from being clipped or wrapped differently.
    return QSizeF(lines.width() + 2 * paddingX, lines.height() + 2 * paddingY).toSize() +
           QSize(1, 1);
}

double Toast::maxWidth() const {
    const QWidget* window = parentWidget();
    // Leaves 16 on each side of a narrow window: a window 500 wide gives 468, one 800 wide gives
    // the cap of 640.
    return std::min(640.0, (window ? window->width() : 672.0) - 32.0);
}

void Toast::place() {
    const QWidget* window = parentWidget();
    QSize size = sizeHint();
    size.setWidth(std::min(size.width(), window->width() - 32));
    move((window->width() - size.width()) / 2, window->height() - bottomMargin - size.height());
    resize(size);
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The resize is only observed; the window still receives it.
    return QWidget::eventFilter(watched, event);
}

void Toast::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    const AppPalette& pal = activePalette();
    // Inverted colours stand out from every page: dark on light pages, light on dark ones.
    const QColor fill = scaleAlpha(pal.textPrimary, 0.92);
    const QColor ink = pal.card;
    // The half-unit inset keeps the antialiased edge inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const QFontMetricsF fm(toastFont());
    const bool oneLine = r.height() < 2 * fm.height();
    const double radius = oneLine ? r.height() / 2 : 14;
    p.drawRoundedRect(r, radius, radius);
    p.setFont(toastFont());
    p.setPen(ink);
    if (oneLine)
        p.drawText(r.adjusted(paddingX, 0, -paddingX, 0), Qt::AlignCenter,
                   fm.elidedText(text_, Qt::ElideRight, r.width() - 2 * paddingX));
    else
        p.drawText(r.adjusted(paddingX, paddingY, -paddingX, -paddingY),
                   Qt::AlignCenter | Qt::TextWordWrap, text_);
}

Toast* showToast(QWidget* anchor, const QString& text, std::chrono::milliseconds hold) {
    if (!anchor)
        return nullptr;
    QWidget* window = anchor->window();
    for (Toast* old : window->findChildren<Toast*>(Qt::FindDirectChildrenOnly)) {
        // Hidden at once, since deleteLater() waits for the event loop and both messages could
        // otherwise be seen together.
        old->hide();
        old->deleteLater();
    }
    return new Toast(window, text, hold);
}

} // namespace keyquill
