#pragma once

#include "theme/tokens.h"

#include <QString>
#include <QWidget>

namespace keyquill {

// A title above a subtitle, each cut with an ellipsis when the block is narrow; the pair is
// centred vertically. Its size hint is as wide as the longer line.
class TitleBlock final : public QWidget {
public:
    struct Style {
        double titleSize;                  // bold
        double subtitleSize;               // regular
        QColor AppPalette::*subtitleColor; // a role of the palette
        double gap;                        // between the two lines
    };
    // The practice header: 17 over 10 in `textFaint`, 2 apart.
    static constexpr Style compact{17, 10, &AppPalette::textFaint, 2};
    // A page heading: 22 over 12 in `textSecondary`, 4 apart.
    static constexpr Style page{22, 12, &AppPalette::textSecondary, 4};

    TitleBlock(QString title, QString subtitle, const Style& style, QWidget* parent = nullptr);
    const QString& title() const { return title_; }
    const QString& subtitle() const { return subtitle_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_, subtitle_;
    Style style_;
};

} // namespace keyquill
