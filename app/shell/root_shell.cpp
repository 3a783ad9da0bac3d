/*
 * Builds the main window's frame, a title bar above a sidebar and a content area, and swaps the
 * screen in that area when the route changes. A request enters through navigate, which parks it
 * while the records are loading or stores it as the current route; showContent then updates title
 * and sidebar, and builds the screen through the factory if the route's key differs. The outgoing
 * screen fades out as a picture over the new one. The first paint also triggers a single update
 * check, which may open a dialog once it ends.
 */
#include "shell/root_shell.h"

#include "base/app_version.h"
#include "data/catalog.h"
#include "data/weak_key_drill.h"
#include "games/game_screen.h"
#include "home/home_screen.h"
#include "library/chinese_library_screen.h"
#include "practice/picker_screen.h"
#include "practice/practice_screen.h"
#include "services/update_controller.h"
#include "settings/settings_screen.h"
#include "shell/sidebar.h"
#include "shell/title_bar.h"
#include "shell/update_dialog.h"
#include "stats/stats_screen.h"
#include "store/app_store.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "writing/free_typing_screen.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace keyquill {

namespace {

// Shows nothing but a route's title, for routes that have no screen of their own.
class PlaceholderScreen final : public QWidget {
public:
    PlaceholderScreen(QString title, QWidget* parent)
        : QWidget(parent)
        , title_(std::move(title)) {
        // The title is part of the object name, so that a lookup by name can tell one placeholder
        // from another.
        setObjectName(QStringLiteral("placeholder:") + title_);
    }
    QSize sizeHint() const override {
        // The extra 40 covers the 30 units the title is drawn below the top and leaves 10 under
        // it.
        return QSize(200, int(std::ceil(QFontMetricsF(appText(22, QFont::Bold)).height())) + 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const AppPalette& pal = activePalette();
        p.setFont(appText(22, QFont::Bold));
        p.setPen(pal.textPrimary);
        p.drawText(rect().adjusted(36, 30, -36, 0), Qt::AlignLeft | Qt::AlignTop, title_);
    }

private:
    QString title_;
};

} // namespace

QWidget* makePlaceholderScreen(const QString& title, QWidget* parent) {
    return new PlaceholderScreen(title, parent);
}

// Paints the outgoing screen's last picture over the incoming one while it fades out.
class FadeOverlay final : public QWidget {
public:
    explicit FadeOverlay(QWidget* parent)
        : QWidget(parent)
        , animation_(new QVariantAnimation(this)) {
        // Clicks during the fade reach the incoming screen, which lies under this overlay.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
        animation_->setDuration(RootShell::crossFadeMs);
        animation_->setStartValue(1.0);
        animation_->setEndValue(0.0);
        // The picture fades slowly at first: halfway through the time the curve has covered 0.5 ×
        // 0.5 = 0.25, so the opacity is still 0.75.
        animation_->setEasingCurve(QEasingCurve::InQuad);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
        connect(animation_, &QVariantAnimation::finished, this, [this] {
            hide();
            // Drops the picture, which is as large as the screen it was taken from, instead of
            // holding it until the next fade.
            picture_ = QPixmap();
        });
    }
    void start(QPixmap picture) {
        picture_ = std::move(picture);
        setGeometry(parentWidget()->rect());
        raise();
        show();
        // start() does nothing on a running animation, so a fade still under way is stopped first
        // and begins again at full opacity. Stopping it midway emits no finished signal, which
        // would hide the overlay and clear the new picture.
        animation_->stop();
        animation_->start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(animation_->currentValue().toDouble());
        p.drawPixmap(0, 0, picture_);
    }

private:
    QVariantAnimation* animation_;
    QPixmap picture_;
};

RootShell::RootShell(const AppContext& context, QWidget* parent, ScreenFactory factory)
    : QWidget(parent)
    , context_(context)
    , factory_(factory ? std::move(factory) : ScreenFactory(&defaultScreen)) {
    // Set before the title bar, the sidebar and the first screen are given the context, so that
    // they can navigate through it.
    context_.navigate = [this](const AppRoute& r) { navigate(r); };
    // It fills all of itself with an opaque colour: nothing under it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    titleBar_ = new AppTitleBar(context_, this);
    column->addWidget(titleBar_);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    sidebar_ = new Sidebar(context_, this);
    row->addWidget(sidebar_);
    contentArea_ = new QWidget(this);
    // The content area has no layout; the filter passes its resizes on to the current screen.
    contentArea_->installEventFilter(this);
    row->addWidget(contentArea_, 1);
    column->addLayout(row, 1);
    // Must exist before showContent runs, which raises it above the new screen.
    fade_ = new FadeOverlay(contentArea_);

    showContent();
    connect(&context_.store, &AppStore::recordsLoadedChanged, this, [this] {
        if (waitingRoute_)
            navigate(*waitingRoute_);
    });

    // One automatic update check, after the first frame.
    if (context_.updates.isEnabled()) {
        updateCheckScheduled_ = true;
        installEventFilter(this);
    }
}

void RootShell::navigate(const AppRoute& route) {
    // The other screens draw from every record: while a long history is still being read they
    // open once it is in, a moment later. Home shows what it can meanwhile.
    if (!context_.store.recordsLoaded() && !std::holds_alternative<HomeRoute>(route)) {
        // Only the latest request is held: a second one replaces it, and going home in the
        // meantime drops it.
        waitingRoute_ = route;
        return;
    }
    waitingRoute_.reset();
    route_ = route;
    showContent();
}

void RootShell::showContent() {
    titleBar_->setTitle(titleForRoute(route_));
    sidebar_->setRoute(route_);
    const QString key = routeKey(route_);
    // The same key keeps the existing screen and the state it holds; only the title and the
    // sidebar have been updated by then.
    if (key == contentKey_ && content_)
        return;
    contentKey_ = key;

    QWidget* old = content_;
    // Taken while the old screen is still shown. The first screen has no predecessor and so
    // appears without a fade.
    if (old && old->isVisible() && contentArea_->isVisible())
        fade_->start(old->grab());
    QWidget* next = factory_(route_, context_, contentArea_);
    next->setGeometry(contentArea_->rect());
    next->show();
    content_ = next;
    // A new child is stacked on top of its siblings, so the overlay has to be raised again after
    // the screen is created.
    fade_->raise();
    if (old) {
        // Gone at once for the user: a screen on its way out takes no more input and, like a
        // game whose run would end in the meantime, stores nothing.
        old->hide();
        // Deletion waits for the event loop because the navigation may have been started by a
        // handler of the old screen itself.
        old->deleteLater();
    }
}

bool RootShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == contentArea_ && event->type() == QEvent::Resize) {
        if (content_)
            content_->setGeometry(contentArea_->rect());
    } else if (watched == this && event->type() == QEvent::Paint && updateCheckScheduled_) {
        // Clearing the flag and removing the filter make this happen for one paint only. The
        // filter sees the event before it is painted, so the zero timer puts the check off until
        // control is back in the event loop.
        updateCheckScheduled_ = false;
        removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { checkForUpdatesOnce(); });
    }
    return QWidget::eventFilter(watched, event);
}

// Connects before starting the check, so that a change emitted during the call is not missed. The
// connection sits in a shared pointer because the handler needs it to disconnect itself.
void RootShell::checkForUpdatesOnce() {
    UpdateController* controller = &context_.updates;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        connect(controller, &UpdateController::changed, this, [this, controller, connection] {
            // Changes while the check is still running are not its result; the handler stays
            // connected and waits for the next one.
            if (controller->isBusy())
                return;
            // From here on, later changes such as those of a download cannot open the dialog
            // again.
            disconnect(*connection);
            // The decision uses the route at the moment the check ends.
            if (controller->phase() == UpdatePhase::available && controller->release() &&
                !std::holds_alternative<SettingsRoute>(route_) && isVisible())
                showUpdateDialog(controller->release()->version);
        });
    // If the controller is not busy after the call, there is no end to wait for and the handler is
    // removed here; doing so twice is harmless.
    controller->check(true);
    if (!controller->isBusy())
        disconnect(*connection);
}

void RootShell::showUpdateDialog(const QString& version) {
    UpdateController* controller = &context_.updates;
    const QString notes = controller->release() ? controller->release()->notes : QString();
    auto* dialog = new UpdateDialog(version, appVersion(), notes, window());
    // No pointer to the dialog is kept, so it frees itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &UpdateDialog::downloadRequested, this,
            [controller] { controller->download(); });
    connect(dialog, &UpdateDialog::skipRequested, this,
            [controller] { controller->skipVersion(); });
    // Returns at once, unlike exec(); the user's answer arrives through the two signals above.
    dialog->open();
}

void RootShell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Has to cover the whole area, because the opaque attribute stops Qt from clearing it
    // beforehand.
    p.fillRect(rect(), activePalette().canvas);
}

QList<IconDrawing> RootShell::firstFrameIcons() {
    return AppTitleBar::iconDrawings() + Sidebar::iconDrawings() + HomeScreen::iconDrawings();
}

QList<LogoDrawing> RootShell::firstFrameLogos() {
    return {AppTitleBar::logo, Sidebar::logo};
}

// Maps each route type to its screen, parented to the content area. A practice route whose lesson
// or drill cannot be resolved falls back to the picker of its mode, while the title and the
// content key still come from the requested route.
QWidget* RootShell::defaultScreen(const AppRoute& route, const AppContext& context,
                                  QWidget* parent) {
    const auto picker = [&](PracticeMode mode) -> QWidget* {
        std::function<QWidget*(QWidget*)> body;
        if (mode == PracticeMode::chinese)
            body = [context](QWidget* bodyParent) -> QWidget* {
                return new ChineseLibraryScreen(context, bodyParent);
            };
        // The body captures the context by value, so it does not depend on this call's arguments
        // if it runs later. For modes other than Chinese it stays empty.
        return new PickerScreen(mode, context, parent, std::move(body));
    };
    return std::visit(
        [&](const auto& r) -> QWidget* {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, HomeRoute>) {
                return new HomeScreen(context, parent);
            } else if constexpr (std::is_same_v<R, PickerRoute>) {
                return picker(r.mode);
            } else if constexpr (std::is_same_v<R, PracticeRoute>) {
                // A drill is made anew from the key statistics each time it is opened.
                if (weakKeyDrillSeed(r.lessonID)) {
                    auto drill = resolveWeakKeyDrill(context.catalog, context.store.keyStats(),
                                                     r.mode, r.lessonID);
                    if (!drill)
                        return picker(r.mode);
                    return new PracticeScreen(std::move(*drill), context, parent);
                }
                // A lesson that no longer exists (a deleted article) shows its mode's picker.
                auto lesson =
                    context.catalog.resolveLesson(r.mode, r.lessonID, context.store.articles());
                if (!lesson)
                    return picker(r.mode);
                return new PracticeScreen(std::move(*lesson), context, parent);
            } else if constexpr (std::is_same_v<R, StatsRoute>) {
                return new StatsScreen(context, parent);
            } else if constexpr (std::is_same_v<R, SettingsRoute>) {
                return new SettingsScreen(context, parent);
            } else if constexpr (std::is_same_v<R, GameRoute>) {
                return new GameScreen(r.kind, context, parent);
            } else if constexpr (std::is_same_v<R, FreeTypingRoute>) {
                return new FreeTypingScreen(context, parent);
            } else {
                // Reached by a route type without a branch above; titleForRoute takes the whole
                // variant, hence route and not r.
                return makePlaceholderScreen(titleForRoute(route), parent);
            }
        },
        route);
}

} // namespace keyquill
