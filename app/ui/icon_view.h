#pragma once

#include "theme/colors.h"

#include <QString>
#include <QWidget>

namespace keyquill {

// An icon painted in the middle of the widget in a colour read at paint time; on a tile it sits
// on a rounded box of that colour at 12 %. The widget's size is the caller's.
class IconView final : public QWidget {
public:
    IconView(QString icon, double size, ColorSource color, QWidget* parent = nullptr);
    void setTiled(bool tiled);
    // A round badge instead: the icon on a disc of its colour at `alpha` filling the widget.
    void setDisc(double alpha);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    double size_;
    ColorSource color_;
    bool tiled_ = false;
    double discAlpha_ = 0;
};

} // namespace keyquill
