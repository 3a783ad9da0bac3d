/*
 * Shows label text in a font and colour resolved from the active theme. restyle() does the
 * resolving from the stored size, weight and palette role, at construction and again on each
 * theme-change event, which then continues to QLabel.
 */
#include "ui/themed_label.h"

#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/theme_change.h"

namespace keyquill {

ThemedLabel::ThemedLabel(const QString& text, double size, QFont::Weight weight,
                         QColor AppPalette::*role, QWidget* parent)
    : QLabel(text, parent)
    , size_(size)
    , weight_(weight)
    , role_(role) {
    restyle();
}

void ThemedLabel::restyle() {
    setFont(appText(size_, weight_));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, activePalette().*role_);
    setPalette(pal);
}

bool ThemedLabel::event(QEvent* event) {
    if (event->type() == themeChangeEventType()) {
        restyle();
    }
    return QLabel::event(event);
}

} // namespace keyquill
