#include "writing/writing_guide_dialog.h"

#include "models/grid_typography.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/components.h"
#include "ui/dialog_frame.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace keyquill {

namespace {

// The guide as rich text: one paragraph per line, each line `lineHeight` times the font size
// high; the group headings stand out in the primary text colour.
QString guideHtml(double textSize) {
    const AppPalette& pal = activePalette();
    // appText's pixel size for `textSize`.
    const double size = textSize * 1.15 * activeInterfaceTextScale();
    QString html;
    for (const QString& line : gridWritingGuide().split(u'\n')) {
        const bool heading = !line.isEmpty() && !line.startsWith(u'·');
        html += QStringLiteral("<p style=\"margin:0; line-height:%1px; color:%2;%3\">%4</p>")
                    .arg(qRound(size * WritingGuideDialog::lineHeight))
                    .arg(heading ? pal.textPrimary.name() : pal.textSecondary.name(),
                         heading ? QStringLiteral(" font-weight:600;") : QString(),
                         line.isEmpty() ? QStringLiteral("&nbsp;") : line.toHtmlEscaped());
    }
    return html;
}

} // namespace

WritingGuideDialog::WritingGuideDialog(QWidget* parent)
    : QDialog(parent, dialogFrameFlags)
    , scroll_(new QScrollArea(this))
    , body_(new QLabel)
    , close_(new PrimaryButton(QStringLiteral("知道了"), {}, this, true)) {
    setObjectName(QStringLiteral("writingGuide"));
    setWindowTitle(QStringLiteral("占格规范"));
    setModal(true);
    const AppPalette& pal = activePalette();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("占格规范"), this);
    title->setFont(appText(15, QFont::Bold));
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, pal.textPrimary);
    title->setPalette(tp);
    column->addWidget(title);

    body_->setTextFormat(Qt::RichText);
    body_->setWordWrap(true);
    body_->setFont(appText(12));
    body_->setText(guideHtml(12));
    body_->setFixedWidth(textWidth);
    body_->setAutoFillBackground(false);
    scroll_->setWidget(body_);
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    styleScrollArea(scroll_);
    body_->adjustSize();
    // The column shows most of the guide and scrolls for the rest; the scroll bar sits beside
    // the text, not over it.
    scroll_->setFixedSize(textWidth + 10, std::min(body_->height(), 330));
    column->addWidget(scroll_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    close_->setObjectName(QStringLiteral("understood"));
    close_->setAction([this] { accept(); });
    buttons->addWidget(close_);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void WritingGuideDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), activePalette().card);
}

} // namespace keyquill
