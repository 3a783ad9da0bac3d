#pragma once

#include <QCommonStyle>

namespace keyquill {

// The slim, quiet scroll bar of the app's scrolling views: 8 px across, no arrows and no
// groove, a rounded grey handle of at least 28 px that darkens under the pointer. It draws
// scroll bars only; set it on a QScrollBar, never on a view or a window.
//
// A style of its own rather than a style sheet: a sheet gives every bar its own sheet style
// and rule matching when it is polished, which the first frame paid for once per bar.
class SlimScrollBarStyle : public QCommonStyle {
public:
    static constexpr int kExtent = 8;       // the bar's width (vertical) or height
    static constexpr int kMinHandle = 28;   // the handle's shortest length
    static constexpr int kAlongMargin = 2;  // room at either end of the track
    static constexpr int kAcrossMargin = 1; // room on either side of the handle

    // The one instance every slim bar shares; it lives as long as the program.
    static SlimScrollBarStyle& shared();

    void polish(QWidget* widget) override;
    using QCommonStyle::polish;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returned = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    // The handle's colour, resting and under the pointer.
    static QColor handleColor(bool hovered);
};

} // namespace keyquill
