#include "ui/themed_label.h"

#include "theme/app_theme.h"
#include "theme/text_styles.h"

namespace keyquill {

ThemedLabel::ThemedLabel(const QString& text, double size, QFont::Weight weight,
                         QColor AppPalette::*role, QWidget* parent)
    : QLabel(text, parent)
    , size_(size)
    , weight_(weight)
    , role_(role) {
    restyle();
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { restyle(); });
}

void ThemedLabel::restyle() {
    setFont(appText(size_, weight_));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, activePalette().*role_);
    setPalette(pal);
}

} // namespace keyquill
