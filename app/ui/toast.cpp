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
    QTimer::singleShot(hold, this, [this] { fade_->start(); });
    window->installEventFilter(this);
    place();
    raise();
    show();
}

QSize Toast::sizeHint() const {
    const QFontMetricsF fm(toastFont());
    return QSizeF(fm.horizontalAdvance(text_) + 2 * paddingX, fm.height() + 2 * paddingY).toSize() +
           QSize(1, 1);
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
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(toastFont());
    p.setPen(ink);
    const QFontMetricsF fm(p.font());
    p.drawText(r.adjusted(paddingX, 0, -paddingX, 0), Qt::AlignCenter,
               fm.elidedText(text_, Qt::ElideRight, r.width() - 2 * paddingX));
}

Toast* showToast(QWidget* anchor, const QString& text, std::chrono::milliseconds hold) {
    if (!anchor)
        return nullptr;
    QWidget* window = anchor->window();
    for (Toast* old : window->findChildren<Toast*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    return new Toast(window, text, hold);
}

} // namespace keyquill
