#pragma once

#include "theme/icons.h"
#include "ui/app_context.h"
#include "ui/components.h"

#include <QWidget>

class QVariantAnimation;

namespace keyquill {

class WindowControls;

class AppStore;

// The window's own title bar: the three round window buttons, the product name with the
// current screen's title (drag to move, double click to zoom), the version and the
// light/dark toggle.
class AppTitleBar final : public QWidget {
public:
    static constexpr int barHeight = 46;

    explicit AppTitleBar(const AppContext& context, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    const QString& title() const { return title_; }
    // The light/dark toggle, for tests.
    ClickableWidget* themeButton() const { return themeButton_; }
    // The icons the bar shows at rest, at their sizes (the window buttons draw theirs only
    // under the pointer).
    static QList<IconDrawing> iconDrawings();
    // The logo before the title.
    static constexpr LogoDrawing logo{20, 6};

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    WindowControls& controls_;
    QString title_;
    ClickableWidget* themeButton_;
    QPointF pressAt_;
    bool dragArmed_ = false;
};

} // namespace keyquill
