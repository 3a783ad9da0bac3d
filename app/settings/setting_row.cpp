/*
 * Builds a settings row from a self-painted label on the left and an optional control on the
 * right. SettingRow lays the two out and passes detail changes on to SettingRowLabel, which holds
 * the texts and draws the icon box, title and detail. The label's size hint and its painting use
 * the same fonts and gaps, so a change in one has to be made in the other.
 */
#include "settings/setting_row.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace keyquill {

class SettingRowLabel final : public QWidget {
public:
    SettingRowLabel(QString icon, ColorSource color, QString title, QString detail, QWidget* parent)
        : QWidget(parent)
        , icon_(std::move(icon))
        , color_(std::move(color))
        , title_(std::move(title))
        , detail_(std::move(detail)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(title_);
    }
    void setDetail(const QString& detail) {
        detail_ = detail;
        setAccessibleDescription(detail);
        // The height depends on whether there is a detail line, so the layout has to ask again.
        updateGeometry();
        update();
    }
    const QString& detail() const { return detail_; }
    QSize sizeHint() const override {
        const QFontMetricsF title(appText(12.5, QFont::Medium)), detail(appText(10));
        // With a title 17 high and a detail 14 high the text takes 17 + 2 + 14 = 33, so the 34 box
        // decides the height; larger fonts let the text decide.
        const double text = title.height() + (detail_.isEmpty() ? 0 : 2 + detail.height());
        const double w =
            34 + 12 + std::max(title.horizontalAdvance(title_), detail.horizontalAdvance(detail_));
        // toSize rounds to the nearest pixel, so the extra one keeps a fraction from being cut
        // off.
        return QSizeF(w, std::max(34.0, text)).toSize() + QSize(1, 1);
    }
    // Leaves 60 for the text: in a narrow row it is shortened with an ellipsis.
    QSize minimumSizeHint() const override { return {34 + 12 + 60, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Asked at each paint, so the colour is not frozen at construction.
        const QColor c = color_();
        const QRectF box(0, (height() - 34) / 2.0, 34, 34);
        p.setPen(Qt::NoPen);
        p.setBrush(scaleAlpha(c, 0.12));
        p.drawRoundedRect(box, 9, 9);
        paintIcon(p, box, icon_, 16.1, c);
        const QFont titleFont = appText(12.5, QFont::Medium), detailFont = appText(10);
        const QFontMetricsF tfm(titleFont), dfm(detailFont);
        const double x = box.right() + 12, w = width() - x;
        const double total = tfm.height() + (detail_.isEmpty() ? 0 : 2 + dfm.height());
        const double top = (height() - total) / 2;
        p.setFont(titleFont);
        p.setPen(activePalette().textPrimary);
        p.drawText(QRectF(x, top, w, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tfm.elidedText(title_, Qt::ElideRight, w));
        if (!detail_.isEmpty()) {
            p.setFont(detailFont);
            p.setPen(activePalette().textFaint);
            p.drawText(QRectF(x, top + tfm.height() + 2, w, dfm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       dfm.elidedText(detail_, Qt::ElideRight, w));
        }
    }

private:
    QString icon_;
    ColorSource color_;
    QString title_, detail_;
};

SettingRow::SettingRow(QString icon, ColorSource color, QString title, QWidget* control,
                       QString detail, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    label_ = new SettingRowLabel(std::move(icon), std::move(color), std::move(title),
                                 std::move(detail), this);
    row->addWidget(label_, 1);
    // Without a control the label has the row to itself; a given control becomes the row's child
    // and is deleted with it.
    if (control) {
        control->setParent(this);
        row->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
    }
}

void SettingRow::setDetail(const QString& detail) {
    label_->setDetail(detail);
}
const QString& SettingRow::detail() const {
    return label_->detail();
}

} // namespace keyquill
