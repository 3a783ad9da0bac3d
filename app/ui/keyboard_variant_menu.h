#pragma once

#include "models/keyboard_variant.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace keyquill {

// The pop-up of the keyboard variant picker: a heading per group ("全尺寸", "紧凑"), the
// variants of each group in their order, a divider between the groups. Each variant shows its
// label above its description, with a check mark at the current one. It closes on a choice,
// a click outside or Escape.
class KeyboardVariantMenu final : public QWidget {
    Q_OBJECT
public:
    KeyboardVariantMenu(KeyboardVariant current, std::function<void(KeyboardVariant)> onChosen,
                        QWidget* parent = nullptr);

    enum class RowKind { heading, variant, divider };
    struct Row {
        RowKind kind;
        QString text; // heading text or variant label
        std::optional<KeyboardVariant> variant;
        double top = 0, height = 0; // within the menu body
    };
    const std::vector<Row>& rows() const { return rows_; }
    // The row of a variant, in this widget's coordinates.
    QRect itemRect(KeyboardVariant variant) const;

    // The shadow around the body; the window is this much larger than the menu.
    static QMargins shadowMargins();
    static constexpr int menuWidth = 286;
    // Opens with the body's top-left corner at `bodyTopLeft` (global), kept on screen.
    void popup(QPoint bodyTopLeft);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowAt(QPoint pos) const;
    QRectF rowRect(const Row& row) const;
    QRectF bodyRect() const;
    void setHover(int row);
    void moveHover(int step);
    void choose(int row);

    KeyboardVariant current_;
    std::function<void(KeyboardVariant)> onChosen_;
    std::vector<Row> rows_;
    int hover_ = -1;
};

} // namespace keyquill
