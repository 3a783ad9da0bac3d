#pragma once

#include "models/routes.h"
#include "theme/icons.h"
#include "ui/app_context.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace keyquill {

class AppTitleBar;
class Sidebar;
class UpdateController;

// Makes the screen of a route with the application's context, whose `navigate` is the shell's.
using ScreenFactory =
    std::function<QWidget*(const AppRoute&, const AppContext& context, QWidget* parent)>;

// The one screen the application shows for its whole run: the title bar across the top, the
// sidebar and the content of the current route. Content is kept per route key: the same key
// keeps the screen and its state; another key cross-fades to a new screen over 160 ms.
class RootShell final : public QWidget {
    Q_OBJECT
public:
    // `context` is the application's; the shell passes it on to its screens with its own
    // navigation.
    explicit RootShell(const AppContext& context, QWidget* parent = nullptr,
                       ScreenFactory factory = {});

    void navigate(const AppRoute& route);
    const AppRoute& route() const { return route_; }
    QWidget* content() const { return content_; }
    const AppContext& context() const { return context_; }
    Sidebar* sidebar() const { return sidebar_; }
    AppTitleBar* titleBar() const { return titleBar_; }

    static constexpr int crossFadeMs = 160;

    // The icons the shell's first frame draws (it opens on home): the title bar's, the
    // sidebar's and the home page's, at their sizes.
    static QList<IconDrawing> firstFrameIcons();
    // The logos it draws: the title bar's and the sidebar's.
    static QList<LogoDrawing> firstFrameLogos();

    // The screens this build of the program has; later screens plug in here.
    static QWidget* defaultScreen(const AppRoute& route, const AppContext& context,
                                  QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showContent();
    void checkForUpdatesOnce();
    void showUpdateDialog(const QString& version);

    AppContext context_;
    ScreenFactory factory_;
    AppRoute route_ = HomeRoute{};
    // Asked for while the records were being read (see navigate).
    std::optional<AppRoute> waitingRoute_;
    QString contentKey_;
    AppTitleBar* titleBar_;
    Sidebar* sidebar_;
    QWidget* contentArea_;
    QPointer<QWidget> content_;
    class FadeOverlay* fade_;
    bool updateCheckScheduled_ = false;
};

// A plain page with a title, for routes whose screens are not built yet.
QWidget* makePlaceholderScreen(const QString& title, QWidget* parent);

} // namespace keyquill
