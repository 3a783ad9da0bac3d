#include "shell/root_view.h"

#include "base/debug_log.h"
#include "base/startup_trace.h"
#include "data/catalog.h"
#include "services/plugin_registry.h"
#include "services/sound_service.h"
#include "services/update_controller.h"
#include "services/update_service.h"
#include "services/window_controls.h"
#include "shell/margin_content.h"
#include "shell/root_shell.h"
#include "store/app_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "ui/app_context.h"
#include "ui/confirm_dialog.h"
#include "ui/theme_change.h"
#include "ui/toast.h"
#include "ui/view_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace keyquill {

namespace {

// Years of records take longer to read than the window takes to show: beyond a couple of
// megabytes (some 7,000 records) the window does not wait for them, and they are read only once
// the first frame is out, so that their decoding does not take the start-up's time.
constexpr qint64 recordsWaitLimit = 2 * 1024 * 1024;

// Reads started by prepareStartup and not yet taken over by a root view.
struct Reads {
    QFuture<Result<CatalogPtr>> catalog;
    AppStore::Reading files;
};

Reads& startupReads() {
    static Reads reads;
    return reads;
}

// The application root: owns the store, turns its settings into the theme, and shows the
// shell once everything it needs has loaded.
class KeyQuillApp final : public QWidget {
public:
    KeyQuillApp(const PluginRegistry& host, QWidget* parent)
        : QWidget(parent)
        , host_(host)
        , theme_(new AppTheme(this)) {
        startupMark("root-view");
        installApplicationFont();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        followTheme(*theme_, this);
        window_.setContentKeeps(&contentKeepsPointer);
        // The content and the user's files may already be on their way (prepareStartup); the
        // store takes the files over once the catalog is published.
        Reads& reads = startupReads();
        if (!reads.catalog.isValid())
            prepareContent();
        if (!reads.files.folder.isValid())
            prepareUserFiles(false);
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
            loadStore(catalog.value());
        });
    }

    // The screens hold on to what the members below own: they go first.
    ~KeyQuillApp() override {
        if (updates_)
            updates_->dispose();
        delete shell_;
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
        if (watched == window() && event->type() == QEvent::Close && !confirmQuit()) {
            event->ignore();
            return true;
        }
        // After the shell's first frame the window controls are bound, once.
        if (watched == shell_ && event->type() == QEvent::Paint) {
            shell_->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                startupMark("first-frame"); // the frame has been drawn and handed over
                window_.initialize();
                // A long history, held back while the first frame was made, is read now.
                store_->startHeldRecords();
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
    // Before the shell is built, the UI thread prepares what the first frame will need anyway,
    // the interface fonts, while a worker draws the first frame's icons and logos at the sizes
    // it shows them (the paint only tints the icons).
    void warmUp() {
        prepareIcons(RootShell::firstFrameIcons(), devicePixelRatioF(),
                     RootShell::firstFrameLogos());
        for (const QFont& font :
             {appText(12.5), appText(12.5, QFont::DemiBold), appText(17, QFont::Bold),
              appText(10, QFont::DemiBold, 0.8), appText(11, QFont::DemiBold)})
            QFontMetricsF(font).horizontalAdvance(QStringLiteral("键位练习KeyQuill"));
    }

    void loadStore(CatalogPtr catalog) {
        catalog_ = std::move(catalog);
        AppStoreOptions options;
        options.userDataHost = host_.userDataHost();
        options.recordsWaitLimit = recordsWaitLimit;
        store_ = new AppStore(catalog_, std::move(options), this);
        store_->load(files_).then(this, [this] {
            sounds_.setEnabled(store_->soundEnabled());
            showShell();
        });
    }

    void showShell() {
        startupMark("store-loaded");
        applySettings();
        connect(store_, &AppStore::changed, this, [this] { applySettings(); });
        updates_ = std::make_unique<UpdateController>(
            UpdateService::forCurrentApp(), UpdateController::systemPlatform(host_.urlLauncher()));
        const AppContext context{.store = *store_,
                                 .catalog = *catalog_,
                                 .sounds = sounds_,
                                 .theme = *theme_,
                                 .updates = *updates_,
                                 .window = window_,
                                 .userData = host_.userDataHost().get(),
                                 .memory = &memory_};
        shell_ = new RootShell(context, this);
        shell_->installEventFilter(this);
        window()->installEventFilter(this); // a quit with unsaved data asks first
        connect(store_, &AppStore::saveStateChanged, this, &KeyQuillApp::tellSaveProblems);
        // A long records file is read after the shell is shown, and may turn out unreadable then.
        connect(store_, &AppStore::unreadableFilesChanged, this, &KeyQuillApp::tellUnreadableFiles);
        tellUnreadableFiles();
        layout()->addWidget(shell_);
        // The first frame is drawn at the shell's final layout. The layout would show the shell
        // on a later turn of the event loop and settle its scroll areas later still, while the
        // window's first expose paints at once: the home page would be drawn without its scroll
        // bar, then narrowed and drawn again a frame later.
        shell_->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        startupMark("shell-built");
    }

    void applySettings() {
        applyAppearance(*theme_, *store_, this);
    }

    // Why the files that could not be saved were not, in one line each.
    QString saveProblems() const {
        QStringList lines;
        for (auto it = store_->failedSaves().begin(); it != store_->failedSaves().end(); ++it)
            lines << it.key() + QStringLiteral("：") + it.value();
        return lines.join(u'\n');
    }

    // A save that failed is said at once, wherever the learner is; the data stays in memory
    // and the store tries again.
    void tellSaveProblems() {
        if (store_->hasUnsavedData())
            showToast(this, QStringLiteral("数据未能保存，稍后会再试。\n") + saveProblems(),
                      saveProblemHold);
    }

    // A data file that could not be read is said once, as soon as it is known (at start): which
    // file, and that it is kept, and where, rather than the learner finding their records gone.
    void tellUnreadableFiles() {
        QStringList lines;
        for (const AppStore::UnreadableFile& file : store_->unreadableFiles()) {
            if (told_.contains(file.fileName))
                continue;
            told_ << file.fileName;
            const QFileInfo where(file.path);
            lines << QStringLiteral("无法读取 %1，其中的内容这次没有载入。原文件已保留，"
                                    "下次保存时改名为 %1.unreadable-…，位于 %2")
                         .arg(file.fileName, QDir::toNativeSeparators(where.absolutePath()));
        }
        if (!lines.isEmpty())
            showToast(this, lines.join(u'\n'), unreadableHold);
    }

    // Closing the window while data could not be saved loses it: the learner decides.
    bool confirmQuit() {
        if (!store_ || !store_->hasUnsavedData())
            return true;
        ConfirmDialog dialog(QStringLiteral("有数据还没能保存"),
                             saveProblems() + QStringLiteral("\n现在退出，这些内容会丢失。"),
                             QStringLiteral("取消"), QStringLiteral("仍然退出"), &AppColors::red,
                             this);
        return dialog.exec() == QDialog::Accepted;
    }

    static constexpr std::chrono::milliseconds saveProblemHold{6000};
    static constexpr std::chrono::milliseconds unreadableHold{12000};

    const PluginRegistry host_;
    ViewMemory memory_;
    AppTheme* theme_;
    SoundService sounds_{host_.audioPlayerFactory(),
                         QDir(Catalog::defaultAssetRoot()).filePath(QStringLiteral("assets"))};
    WindowControls window_;
    AppStore::Reading files_;
    CatalogPtr catalog_;
    std::unique_ptr<UpdateController> updates_;
    AppStore* store_ = nullptr;
    RootShell* shell_ = nullptr;
    QString failure_;
    QStringList told_; // the unreadable files the learner has been told of
};

} // namespace

void prepareContent() {
    prepareFonts();
    startupReads().catalog = Catalog::read();
}

void prepareUserFiles(bool holdsDataFolderLock) {
    startupReads().files =
        AppStore::readAhead({}, holdsDataFolderLock, dataFileSizeLimit, recordsWaitLimit);
}

void prepareStartup(bool holdsDataFolderLock) {
    prepareContent();
    prepareUserFiles(holdsDataFolderLock);
}

QWidget* createRootView(const PluginRegistry& host, QWidget* parent) {
    return new KeyQuillApp(host, parent);
}

} // namespace keyquill
