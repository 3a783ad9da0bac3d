#include "shell/root_view.h"

#include "base/debug_log.h"
#include "base/startup_trace.h"
#include "data/catalog.h"
#include "services/plugin_registry.h"
#include "services/sound_service.h"
#include "services/update_controller.h"
#include "services/update_service.h"
#include "services/window_controls.h"
#include "shell/root_shell.h"
#include "shell/sidebar.h"
#include "store/app_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "ui/app_scope.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace keyquill {

namespace {

// Reads started by prepareStartup and not yet taken over by a root view.
struct Reads {
    QFuture<Result<CatalogPtr>> catalog;
    QFuture<AppStore::LoadedFiles> files;
};

Reads& startupReads() {
    static Reads reads;
    return reads;
}

// The application root: owns the store, turns its settings into the theme, and shows the
// shell once everything it needs has loaded.
class KeyQuillApp final : public QWidget {
public:
    explicit KeyQuillApp(QWidget* parent)
        : QWidget(parent) {
        startupMark("root-view");
        installApplicationFont();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { update(); });
        // The content and the user's files may already be on their way (prepareStartup); the
        // store takes the files over once the catalog is published.
        Reads& reads = startupReads();
        if (!reads.catalog.isValid())
            prepareStartup();
        // Taken over: a second root view reads anew.
        auto loading = Catalog::load(std::exchange(reads.catalog, {}));
        files_ = std::exchange(reads.files, {});
        warmUp();
        startupMark("warm-up-done");
        loading.then(this, [this](const Result<CatalogPtr>& catalog) {
            if (!catalog.ok()) {
                // Broken built-in content stops the start-up; the reason goes to the log and
                // stays on the screen.
                failure_ = catalog.error();
                debugLog(failure_);
                update();
                return;
            }
            startupMark("catalog-loaded");
            // A continuation on a finished future runs at once, so with the reads already
            // done this would be inside the constructor, before the host has registered its
            // plug-ins. The store is made on the event loop instead.
            QMetaObject::invokeMethod(
                this, [this, loaded = catalog.value()] { loadStore(loaded); },
                Qt::QueuedConnection);
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), activePalette().canvas);
        if (!failure_.isEmpty()) {
            p.setFont(appText(13));
            p.setPen(activePalette().textSecondary);
            p.drawText(rect().adjusted(40, 40, -40, -40), Qt::AlignCenter | Qt::TextWordWrap,
                       failure_);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // After the shell's first frame the window controls are bound, once.
        if (watched == shell_ && event->type() == QEvent::Paint) {
            shell_->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                startupMark("first-frame"); // the frame has been drawn and handed over
                WindowControls::instance().initialize();
#ifdef __GLIBC__
                // Loading built many short-lived objects (on the loader's thread too); hand the
                // pages they left free back to the system, after the first frame is out.
                malloc_trim(0);
#endif
            });
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // While the content loads on its worker thread, the UI thread prepares what the first
    // frame will need anyway: the interface fonts and the icons of the sidebar and title bar.
    void warmUp() {
        const qreal dpr = devicePixelRatioF();
        for (const QFont& font :
             {appText(12.5), appText(12.5, QFont::DemiBold), appText(17, QFont::Bold),
              appText(10, QFont::DemiBold, 0.8), appText(11, QFont::DemiBold)})
            QFontMetricsF(font).horizontalAdvance(QStringLiteral("键位练习KeyQuill"));
        QStringList icons = Sidebar::iconNames();
        icons << QStringLiteral("sun") << QStringLiteral("moon");
        for (const QString& icon : icons)
            iconPixmap(icon, 13.8, Qt::black, dpr); // parses each icon once
        logoPixmap(34, 9, dpr);
        logoPixmap(20, 6, dpr);
    }

    void loadStore(CatalogPtr catalog) {
        // The host registers its plug-ins after it made this view; this runs later, on the
        // event loop (see the constructor), so the registry holds the host by now.
        AppStoreOptions options;
        options.userDataHost = PluginRegistry::instance().userDataHost();
        store_ = new AppStore(std::move(catalog), std::move(options), this);
        AppScope::install(this, store_);
        store_->load(files_).then(this, [this] {
            SoundService::instance().init().then(this, [this] {
                SoundService::instance().setEnabled(store_->soundEnabled());
                showShell();
            });
        });
    }

    void showShell() {
        startupMark("store-loaded");
        applySettings();
        connect(store_, &AppStore::changed, this, [this] { applySettings(); });
        shell_ =
            new RootShell(std::make_unique<UpdateController>(UpdateService::forCurrentApp()), this);
        shell_->installEventFilter(this);
        layout()->addWidget(shell_);
        startupMark("shell-built");
    }

    void applySettings() {
        const double scale = activeInterfaceTextScale();
        AppTheme::instance().apply(store_->appearanceModeOption(), store_->skinId(),
                                   store_->interfaceTextScale());
        if (scale != store_->interfaceTextScale()) {
            // Every text changes size: layouts measure again.
            for (QWidget* w : findChildren<QWidget*>())
                w->updateGeometry();
        }
    }

    QFuture<AppStore::LoadedFiles> files_;
    AppStore* store_ = nullptr;
    RootShell* shell_ = nullptr;
    QString failure_;
};

} // namespace

void prepareStartup() {
    Reads& reads = startupReads();
    reads.catalog = Catalog::read();
    reads.files = AppStore::readAhead({});
}

QWidget* createRootView(QWidget* parent) {
    return new KeyQuillApp(parent);
}

} // namespace keyquill
