/*
 * Turns the whole-number positions of a slider into a text scale and shows it as a percentage. A
 * move by the user goes through valueChanged, which updates the label and the accessible name and
 * then calls the handler. setScale blocks that signal and updates both texts itself, so loading a
 * stored value is not reported as a change. The colours are written into a style sheet, which
 * restyle rebuilds on a theme change.
 */
#include "settings/text_scale_slider.h"

#include "theme/app_theme.h"
#include "ui/theme_change.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QSlider>

#include <cmath>

namespace keyquill {

TextScaleSlider::TextScaleSlider(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    slider_ = new QSlider(Qt::Horizontal, this);
    // Position n stands for 0.85 + n * 0.05, so 0 is 85%, 3 is 100% and 8 is 125%.
    slider_->setRange(0, steps);
    slider_->setPageStep(1);
    slider_->setFixedWidth(180);
    slider_->setCursor(Qt::PointingHandCursor);
    value_ = new ThemedLabel(QString(), 12, QFont::DemiBold, &AppPalette::textSecondary, this);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(slider_);
    row->addWidget(value_);
    connect(slider_, &QSlider::valueChanged, this, [this] {
        value_->setText(valueText());
        slider_->setAccessibleName(QStringLiteral("界面文字大小 ") + valueText());
        if (changed_)
            changed_(scale());
    });
    // Both calls use slider_ and value_, so they come after the two are created.
    restyle();
    setScale(1.0);
}

void TextScaleSlider::restyle() {
    const AppPalette& pal = activePalette();
    const QColor accent = AppColors::accent();
    const QString sheet =
        QStringLiteral(
            "QSlider { min-height: 22px; background: transparent; }"
            "QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
            "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %2; }"
            "QSlider::handle:horizontal { width: 16px; height: 16px; margin: -6px 0; "
            "border-radius: 8px;"
            " background: %3; border: 2px solid %2; }")
            .arg(pal.border.name(), accent.name(), pal.card.name());
    // A text size step changes no colour: skip the repolish a new style sheet would cost.
    if (sheet != slider_->styleSheet())
        slider_->setStyleSheet(sheet);
    // Wide enough for "125%" in the current text size, so the slider does not shift.
    value_->setFixedWidth(
        int(std::ceil(QFontMetricsF(value_->font()).horizontalAdvance(QStringLiteral("125%")))) +
        2);
}

void TextScaleSlider::setScale(double scale) {
    // Rounding absorbs the error of binary fractions, where truncating could land a step low. 1.0
    // gives 3; 1.5 gives 13, which the clamp below brings down to 8.
    const int v = int(std::lround((scale - minimum) / step));
    const QSignalBlocker block(slider_);
    slider_->setValue(std::clamp(v, 0, steps));
    value_->setText(valueText());
    slider_->setAccessibleName(QStringLiteral("界面文字大小 ") + valueText());
}

double TextScaleSlider::scale() const {
    // Whole hundredths, so a step stores 1.05 rather than 1.0500000000000003.
    return std::round((minimum + slider_->value() * step) * 100) / 100;
}

QString TextScaleSlider::valueText() const {
    return QString::number(std::lround(scale() * 100)) + u'%';
}

bool TextScaleSlider::event(QEvent* event) {
    if (event->type() == themeChangeEventType()) {
        // The event still goes on to QWidget after the restyle, so the base class handling is
        // kept.
        restyle();
    }
    return QWidget::event(event);
}

} // namespace keyquill
