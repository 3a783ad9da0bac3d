/*
 * Builds the scrolling, centred column that holds a screen's content, and paints single lines of
 * text and clickable text links. The text widgets keep functions for their font and colour instead
 * of the values, so sizeHint measures and paintEvent draws with whatever those functions return at
 * that moment. The two must use the same font and gaps, or the text no longer fits the size asked
 * for.
 */
#include "ui/page_column.h"

#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace keyquill {

QVBoxLayout* makeCenteredPage(QWidget* screen, int maxWidth) {
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(screen);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(24, 22, 24, 32);
    row->setSpacing(0);
    auto* column = new QWidget(page);
    column->setMaximumWidth(maxWidth);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Passes on the height of children that depends on their width, such as wrapping layouts, so
    // the page grows tall enough to scroll.
    policy.setHeightForWidth(true);
    column->setSizePolicy(policy);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    // The spacers have no stretch, so the column takes the width first and they share only what is
    // left beyond maxWidth: a page 1300 wide has 1252 inside its margins, and a maximum of 1080
    // leaves 86 on each side.
    row->addStretch(0);
    row->addWidget(column, 1);
    row->addStretch(0);
    scroll->setWidget(page);
    styleScrollArea(scroll);
    outer->addWidget(scroll);
    return columnLayout;
}

int cardInset() {
    return cardShadowMargins().left();
}

// --- TextLine ---

TextLine::TextLine(QString text, std::function<QFont()> font, ColorSource color, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , font_(std::move(font))
    , color_(std::move(color)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TextLine::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    // The size hint depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void TextLine::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

QSize TextLine::sizeHint() const {
    const QFontMetricsF fm(font_());
    const QMargins m = contentsMargins();
    return QSize(int(std::ceil(fm.horizontalAdvance(text_))) + m.left() + m.right(),
                 int(std::ceil(fm.height())) + m.top() + m.bottom());
}

QSize TextLine::minimumSizeHint() const {
    // With no minimum width a layout may squeeze the line below its text, which paintEvent then
    // elides.
    return {0, sizeHint().height()};
}

void TextLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFont f = font_();
    p.setFont(f);
    // The colour function may be empty, but the font function has to be set.
    p.setPen(color_ ? color_() : activePalette().textPrimary);
    const QRect r = contentsRect();
    p.drawText(r, int(alignment_), QFontMetricsF(f).elidedText(text_, Qt::ElideRight, r.width()));
}

// --- TextLink ---

TextLink::TextLink(QString text, QString icon, std::function<QFont()> font, ColorSource color,
                   ColorSource hoverColor, std::function<void()> action, QWidget* parent)
    : ClickableWidget(parent)
    , text_(std::move(text))
    , icon_(std::move(icon))
    , font_(std::move(font))
    , color_(std::move(color))
    , hoverColor_(std::move(hoverColor)) {
    setAction(std::move(action));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

QSize TextLink::sizeHint() const {
    const QFontMetricsF fm(font_());
    // The same icon size and gap as in paintEvent: with a line height of 20 and a text of 50 the
    // link is 16 + 4 + 50 + 2 = 72 wide.
    const double icon = icon_.isEmpty() ? 0 : fm.height() * 0.8 + 4;
    return QSizeF(icon + fm.horizontalAdvance(text_) + 2, fm.height() + 4).toSize();
}

void TextLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFont f = font_();
    const QFontMetricsF fm(f);
    const QColor c = isHovered() && hoverColor_ ? hoverColor_() : color_();
    double x = 0;
    if (!icon_.isEmpty()) {
        const double size = fm.height() * 0.8;
        paintIcon(p, QRectF(0, 0, size, height()), icon_, size, c);
        x = size + 4;
    }
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace keyquill
