#pragma once

#include <QWidget>

namespace keyquill {

// A one-unit line in `border` between rows (horizontal, across the whole width) or between
// figures side by side (vertical, over the middle 70 % of the height).
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);

    // How strongly the line shows: the border's alpha is multiplied by it (1 by default).
    void setStrength(double strength);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
    double strength_ = 1.0;
};

} // namespace keyquill
