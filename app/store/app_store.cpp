#include "store/app_store.h"

#include "base/clock.h"
#include "base/debug_log.h"
#include "base/startup_trace.h"
#include "store/collection_file.h"
#include "store/collection_text.h"
#include "store/key_stats_file.h"
#include "store/record_stats.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace keyquill {

namespace {

// The names are also the keys of failedSaves_ and unreadableFiles_. A further file needs its
// branch in retryFailedSaves, or its failed saves would not be repeated.
const QString recordsFile = QStringLiteral("records.json");
const QString articlesFile = QStringLiteral("articles.json");
const QString entriesFile = QStringLiteral("writing_entries.json");
const QString settingsFile = QStringLiteral("settings.json");

// The files are written newest first, so the sorts usually find nothing to do.
template <class List, class Key> void sortNewestFirst(List& items, Key key) {
    // The comparison is strict, so items with equal dates count as sorted, and the stable sort
    // leaves them in the order they had.
    const auto newer = [&](const auto& a, const auto& b) { return key(a) > key(b); };
    if (!std::is_sorted(items.begin(), items.end(), newer))
        std::stable_sort(items.begin(), items.end(), newer);
}

DateTime recordDate(const PracticeRecord& r) {
    return r.date;
}
DateTime entryUpdatedAt(const WritingEntry& e) {
    return e.updatedAt;
}

} // namespace

bool isBuiltInSkinId(QStringView id) {
    return id == u"default" || id == u"cute";
}

// Sets up defaults, the retry timer and the writer, but reads nothing; the data arrives with
// load(). The catalog must not be null, because load() takes the game defaults from it.
AppStore::AppStore(CatalogPtr catalog, AppStoreOptions options, QObject* parent)
    : QObject(parent)
    , catalog_(std::move(catalog))
    , options_(std::move(options))
    , writeQueue_(std::make_unique<WriteQueue>()) {
    Q_ASSERT(catalog_);
    if (!options_.clock)
        options_.clock = &Clock::system();
    if (!options_.isSkinId)
        options_.isSkinId = isBuiltInSkinId;
    retryTimer_ = new QTimer(this);
    // Single shot: noteSave starts it again after a further failure, so retries end once the saves
    // succeed.
    retryTimer_->setSingleShot(true);
    retryTimer_->setInterval(retryDelayMs);
    connect(retryTimer_, &QTimer::timeout, this, &AppStore::retryFailedSaves);
    // The writer thread reports here; a report after the store is gone is dropped.
    writeQueue_->setMovedAsideHandler([this](const QString& fileName, const QString& copyPath) {
        // The names are captured by value because the call runs later, on the store's thread.
        // unreadableFiles_ is thus changed on that thread alone and needs no lock.
        QMetaObject::invokeMethod(
            this, [this, fileName, copyPath] { unreadableMovedAside(fileName, copyPath); },
            Qt::QueuedConnection);
    });
}

AppStore::~AppStore() {
    // A backup still being read is dropped: nothing of it lands.
    cancelWork_->store(true);
    // A record added while the records file was being read is saved with it before the store
    // goes (the write queue finishes its writes as it goes).
    if (!recordsLoaded_ && recordsSaveWhileReading_ && dataDirectory_) {
        // Quietly: what listens may be going too, and what waited for the records (an import)
        // is not started any more.
        const QSignalBlocker quiet(this);
        afterRecords_.clear();
        startHeldRecords();
        recordsReading_.waitForFinished();
        takeRecords(recordsReading_.resultCount() > 0 ? recordsReading_.result() : RecordsRead{});
    }
}

qint64 AppStore::nowMicros() const {
    return options_.clock->nowMicros();
}

// ---------------------------------------------------------------- load

namespace {

// "<root>/KeyQuill", with GenericDataLocation for an empty root; empty when there is none.
QString dataFolderIn(QString root) {
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return root.isEmpty() ? QString() : root + QStringLiteral("/KeyQuill");
}

} // namespace

AppStore::Reading AppStore::readAhead(const QString& applicationDataRoot, bool holdsFolderLock,
                                      qint64 fileSizeLimit, qint64 holdRecordsOver) {
    Reading reading;
    const QString folder = dataFolderIn(applicationDataRoot);
    reading.recordsBytes = QFileInfo(folder + u'/' + recordsFile).size();
    // A held reading waits for its gate to open, or for the last way to open it to go.
    std::optional<std::shared_future<void>> held;
    if (reading.recordsBytes > holdRecordsOver) {
        auto gate = std::make_shared<std::promise<void>>();
        held = gate->get_future().share();
        auto opened = std::make_shared<std::once_flag>();
        reading.startRecords = [gate, opened] {
            std::call_once(*opened, [&gate] { gate->set_value(); });
        };
    }
    reading.folder = QtConcurrent::run(&AppStore::readDataFolder, applicationDataRoot,
                                       holdsFolderLock, fileSizeLimit);
    // On a thread of its own, at a lower priority: a long history is not needed for the first
    // frame, and on a machine with few cores it would take the toolkit's time.
    auto promise = std::make_shared<QPromise<RecordsRead>>();
    promise->start();
    reading.records = promise->future();
    std::thread([promise, folder, fileSizeLimit, held] {
#ifdef Q_OS_LINUX
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
#endif
        if (held)
            held->wait();
        promise->addResult(readRecords(folder, fileSizeLimit));
        promise->finish();
    }).detach();
    return reading;
}

QFuture<void> AppStore::load() {
    return load(
        readAhead(options_.applicationDataRoot, options_.holdsFolderLock, options_.fileSizeLimit));
}

QFuture<void> AppStore::load(Reading reading) {
    // The game defaults come first, so they hold even when the folder cannot be used.
    settings_.gameLevelID = catalog_->defaultLevelID();
    settings_.gameChineseTextbookID = catalog_->defaultTextbookIDFor(GameScript::chinese);
    settings_.gameEnglishTextbookID = catalog_->defaultTextbookIDFor(GameScript::english);

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    const auto finish = [this, promise] {
        loadFinished_ = true;
        promise->finish();
    };
    // The records come on a reading of their own, taken over once the folder is known: a large
    // file whenever its reading ends, after load() has finished.
    recordsLoaded_ = false;
    recordsReading_ = reading.records;
    startRecords_ = std::move(reading.startRecords);
    const bool waitForRecords = reading.recordsBytes <= options_.recordsWaitLimit;
    // (A continuation of a finished future runs at once: the folder must be known before it.)
    const auto takeRecordsWhenRead = [this] {
        QFuture<RecordsRead>(recordsReading_).then(this, [this](RecordsRead read) {
            takeRecords(std::move(read));
        });
    };
    reading.folder.then(
        this, [this, finish, waitForRecords, takeRecordsWhenRead](LoadedFiles loaded) {
            if (!loaded.ok()) {
                takeRecordsWhenRead();
                debugLog(QStringLiteral("无法打开用户数据目录：") + loaded.error());
                const auto unusable = [this, finish] {
                    Q_EMIT changed();
                    finish();
                };
                if (waitForRecords)
                    whenRecordsLoaded(unusable);
                else
                    unusable();
                return;
            }
            startupMark("store-apply-begin");
            applyLoadedFiles(loaded.value());
            startupMark("store-apply-end");
            takeRecordsWhenRead();
            // The key statistics are read while the legacy import looks for earlier data.
            auto keyStatsRead =
                QtConcurrent::run(&readKeyStatsFile, *dataDirectory_, options_.fileSizeLimit);
            const auto rest = [this, finish, keyStatsRead] {
                migrateLegacyData().then(this, [this, finish, keyStatsRead] {
                    QFuture<Result<std::optional<KeyStats>>>(keyStatsRead)
                        .then(this, [this, finish](Result<std::optional<KeyStats>> read) {
                            applyKeyStats(std::move(read));
                            finishLoad();
                            finish();
                        });
                });
            };
            if (waitForRecords)
                whenRecordsLoaded(rest);
            else
                rest();
        });
    return done;
}

AppStore::LoadedFiles AppStore::readDataFolder(QString root, bool holdsFolderLock,
                                               qint64 fileSizeLimit) {
    startupMark("store-read-begin");
    const QString directory = dataFolderIn(root);
    if (directory.isEmpty())
        return LoadedFiles::failure(
            QStringLiteral("the system reports no application-data folder"));
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(directory.toStdString()), error);
    if (error || !QFileInfo(directory).isDir())
        return LoadedFiles::failure(
            directory + QStringLiteral(": ") +
            QString::fromLocal8Bit(error ? error.message() : "not a folder"));
    DataFolder files;
    files.directory = directory;
    removeUnfinishedSaves(directory, {recordsFile, articlesFile, entriesFile, settingsFile},
                          holdsFolderLock);

    auto articles = readCollectionLogged<CustomArticle>(directory, articlesFile, fileSizeLimit);
    auto entries = readCollectionLogged<WritingEntry>(directory, entriesFile, fileSizeLimit);
    startupMark("store-read-end");
    if (articles.unreadable)
        files.unreadable << articlesFile;
    if (entries.unreadable)
        files.unreadable << entriesFile;
    files.articles = std::move(articles.items);
    files.entries = std::move(entries.items);
    sortNewestFirst(files.entries, entryUpdatedAt);
    return files;
}

AppStore::RecordsRead AppStore::readRecords(QString directory, qint64 fileSizeLimit) {
    if (directory.isEmpty()) // no data folder: nothing to read
        return {};
    startupMark("records-read-begin");
    // Read straight into the list the store keeps.
    auto read = readCollectionLogged<PracticeRecord, QList<PracticeRecord>>(directory, recordsFile,
                                                                            fileSizeLimit);
    sortNewestFirst(read.items, recordDate);
    startupMark("records-read-end");
    return {std::move(read.items), read.unreadable};
}

void AppStore::applyLoadedFiles(DataFolder& files) {
    dataDirectory_ = files.directory;
    // A file that could not be read stays on disk until the collection is saved; then it is
    // kept aside instead of being replaced by what was (not) read from it.
    for (const QString& name : std::as_const(files.unreadable))
        keepUnreadable(name);
    articles_.insert(articles_.end(), std::make_move_iterator(files.articles.begin()),
                     std::make_move_iterator(files.articles.end()));
    writingEntries_.insert(writingEntries_.end(), std::make_move_iterator(files.entries.begin()),
                           std::make_move_iterator(files.entries.end()));
    sortNewestFirst(writingEntries_, entryUpdatedAt);
}

void AppStore::takeRecords(RecordsRead read) {
    if (recordsLoaded_)
        return;
    // A records file that could not be read is kept aside before it is first written, like the
    // others. (Without a data folder nothing was read, and nothing will be written.)
    if (read.unreadable && dataDirectory_) {
        keepUnreadable(recordsFile);
        if (loadFinished_)
            Q_EMIT unreadableFilesChanged();
    }
    // Records cleared while the file was read went with it.
    if (recordsClearedWhileReading_)
        read.records.clear();
    if (records_.isEmpty()) {
        records_ = std::move(read.records); // read sorted; taking the list over copies nothing
    } else {
        records_.append(std::move(read.records));
        sortNewestFirst(records_, recordDate);
    }
    recordsLoaded_ = true;
    recordsReading_ = {};
    startupMark("records-taken");
    // What was saved or asked for meanwhile now writes the file whole.
    if (const auto waiting = std::exchange(recordsSaveWhileReading_, nullptr)) {
        saveRecordsOrFail().then([waiting](const Result<void>& outcome) {
            waiting->addResult(outcome);
            waiting->finish();
        });
    }
    // Told only when load() has told its end already (what runs next may end it).
    const bool late = loadFinished_;
    for (auto& work : std::exchange(afterRecords_, {}))
        work();
    if (late) {
        Q_EMIT recordsLoadedChanged();
        Q_EMIT changed();
    }
}

void AppStore::whenRecordsLoaded(std::function<void()> work) const {
    if (recordsLoaded_) {
        work();
        return;
    }
    afterRecords_.push_back(std::move(work));
    startHeldRecords();
}

void AppStore::startHeldRecords() const {
    if (startRecords_)
        startRecords_();
}

void AppStore::finishLoad() {
    // The newest entry is the default choice, and loadSettings may replace it with a stored one.
    // In the opposite order the default would overwrite the user's selection. The signals come
    // last, so that listeners see the complete state.
    settings_.writingEntryID = writingEntries_.empty() ? QString() : writingEntries_.front().id;
    loadSettings();
    if (!unreadableFiles_.isEmpty())
        Q_EMIT unreadableFilesChanged();
    Q_EMIT changed();
}

void AppStore::loadSettings() {
    std::optional<QByteArray> bytes;
    try {
        bytes = readDataFile(*dataDirectory_ + u'/' + settingsFile, options_.fileSizeLimit);
    } catch (const json::JsonError& e) {
        // Unreadable settings leave the values as they are.
        logUnreadable(settingsFile, e.message());
        return keepUnreadable(settingsFile);
    }
    // No bytes and no error: there is nothing to apply, and the defaults stand.
    if (!bytes)
        return;
    const Catalog& catalog = *catalog_;
    // The checks let applySettingsFile test stored ids against what exists now. The writing
    // entries must be loaded by this point, or a valid writingEntryID would look unknown.
    SettingsChecks checks{
        options_.isSkinId,
        [&](QStringView id) { return catalog.level(id) != nullptr; },
        [&](QStringView id) { return catalog.textbook(id) != nullptr; },
        [&](QStringView id) { return writingEntryByID(id) != nullptr; },
    };
    if (const Result<void> applied = applySettingsFile(settings_, *bytes, checks); !applied.ok()) {
        logUnreadable(settingsFile, applied.error());
        keepUnreadable(settingsFile);
    }
}

// Records the file in two places: in the list the store reports, with its original path, and in
// the writer, which must keep the old file before it writes a new one under that name.
void AppStore::keepUnreadable(const QString& fileName) {
    unreadableFiles_.append({fileName, *dataDirectory_ + u'/' + fileName});
    writeQueue_->keepBeforeOverwriting(fileName);
}

// Looks for an entry not yet moved, so a repeated report for the same file changes nothing and
// sends no signal. An empty copy path leaves nothing to point to, and the entry is dropped;
// otherwise it now names the copy.
void AppStore::unreadableMovedAside(const QString& fileName, const QString& copyPath) {
    const auto it = std::find_if(
        unreadableFiles_.begin(), unreadableFiles_.end(),
        [&](const UnreadableFile& f) { return f.fileName == fileName && !f.movedAside; });
    if (it == unreadableFiles_.end())
        return;
    if (copyPath.isEmpty())
        unreadableFiles_.erase(it);
    else
        *it = {fileName, copyPath, true};
    Q_EMIT unreadableFilesChanged();
}

// ---------------------------------------------------------------- saving

QFuture<Result<void>> AppStore::queueWrite(const QString& fileName, WriteQueue::Encoder encode) {
    // The failure is returned as a finished future, so callers handle it like a failed write. It
    // does not pass through noteSave.
    if (!dataDirectory_)
        return QtFuture::makeReadyFuture(
            Result<void>::failure(QStringLiteral("用户数据目录不可用")));
    QFuture<Result<void>> saved =
        writeQueue_->enqueue(*dataDirectory_, fileName, std::move(encode));
    // The bookkeeping follows on this thread through a watcher, not a continuation: a future
    // takes one continuation, and that one is the caller's.
    auto* watcher = new QFutureWatcher<Result<void>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, fileName] {
        watcher->deleteLater();
        // A future that was cancelled finishes without a result, and asking it for one would be an
        // error.
        if (watcher->future().resultCount() > 0)
            noteSave(fileName, watcher->result());
    });
    // Set after connecting, so that a write which is already done is still noticed.
    watcher->setFuture(saved);
    return saved;
}

// Signals when the state changes, not on each attempt: a file failing twice with the same error
// signals once, a different error signals again, and the first success after a failure signals
// that it is over.
void AppStore::noteSave(const QString& fileName, const Result<void>& result) {
    if (result.ok()) {
        if (failedSaves_.remove(fileName) > 0)
            Q_EMIT saveStateChanged();
        return;
    }
    const bool news = failedSaves_.value(fileName) != result.error();
    failedSaves_.insert(fileName, result.error());
    // One timer serves all files. A running timer is left alone, because restarting it on each
    // failure could put off the retry for as long as saves keep failing.
    if (!retryTimer_->isActive())
        retryTimer_->start();
    if (news)
        Q_EMIT saveStateChanged();
}

void AppStore::retryFailedSaves() {
    // Every save writes the whole file from memory, so saving again brings back all of it.
    const QStringList files = failedSaves_.keys();
    // Works on a copy of the names. An entry stays in failedSaves_ until noteSave sees a success,
    // so queuing the save again does not yet count as saved.
    for (const QString& file : files) {
        if (file == settingsFile)
            saveSettings();
        else if (file == recordsFile)
            saveRecords();
        else if (file == articlesFile)
            saveArticles();
        else if (file == entriesFile)
            saveWritingEntries();
        else if (file == keyStatsFileName())
            saveKeyStats();
    }
}

void AppStore::saveSettings() {
    // The settings are copied when the write is queued, so later changes do not reach into a write
    // already waiting.
    if (dataDirectory_)
        queueWrite(settingsFile, [snapshot = settings_] { return encodeSettings(snapshot); });
}

QFuture<Result<void>> AppStore::saveRecords() {
    // Writing the file before its records are in would drop them: the save waits for them.
    if (!recordsLoaded_) {
        if (!recordsSaveWhileReading_) {
            recordsSaveWhileReading_ = std::make_shared<QPromise<Result<void>>>();
            recordsSaveWhileReading_->start();
        }
        startHeldRecords();
        return recordsSaveWhileReading_->future();
    }
    if (!dataDirectory_)
        return {};
    // The shared copy is the snapshot; turning it into JSON happens on the writer thread.
    return queueWrite(recordsFile, [snapshot = records_] { return encodeCollection(snapshot); });
}

QFuture<Result<void>> AppStore::saveArticles() {
    if (!dataDirectory_)
        return {};
    return queueWrite(articlesFile, [snapshot = articles_] { return encodeCollection(snapshot); });
}

QFuture<Result<void>> AppStore::saveWritingEntries() {
    if (!dataDirectory_)
        return {};
    return queueWrite(entriesFile,
                      [snapshot = writingEntries_] { return encodeCollection(snapshot); });
}

void AppStore::waitForPendingWrites() {
    writeQueue_->waitForIdle();
}

// ---------------------------------------------------------------- setters

template <auto Member, class Value> void AppStore::set(const Value& value, SettingChange change) {
    // The comparison uses the form in which the setting would be stored, not the value as passed.
    // Without onlyIfChanged, setting the same value again still saves and signals. Memory is
    // updated before the signal, so listeners read the new value.
    auto stored = settingRow<Member>().stored(value);
    if (change.onlyIfChanged && stored == settings_.*Member)
        return;
    settings_.*Member = std::move(stored);
    saveSettings();
    if (change.notify)
        Q_EMIT changed();
}

void AppStore::setAppearanceMode(AppearanceMode mode) {
    set<&StoreSettings::appearanceMode>(mode, {.onlyIfChanged = true});
}

void AppStore::setSkinId(const QString& id) {
    // An id the check rejects is ignored without a signal, and the current skin stays.
    if (options_.isSkinId(id))
        set<&StoreSettings::skinId>(id, {.onlyIfChanged = true});
}

void AppStore::setSoundEnabled(bool on) {
    set<&StoreSettings::soundEnabled>(on);
}

void AppStore::setShowKeyboard(bool on) {
    set<&StoreSettings::showKeyboard>(on);
}

void AppStore::setKeyboardVariant(KeyboardVariant variant) {
    set<&StoreSettings::keyboardVariant>(variant, {.onlyIfChanged = true});
}

void AppStore::setPracticeKeyboardHeight(double height) {
    // Dragging the panel sets this continuously; the practice screen redraws by itself.
    set<&StoreSettings::practiceKeyboardHeight>(height, {.notify = false});
}

void AppStore::setInterfaceTextScale(double scale) {
    set<&StoreSettings::interfaceTextScale>(scale);
}

void AppStore::setPracticeTextScale(double scale) {
    set<&StoreSettings::practiceTextScale>(scale);
}

void AppStore::setPracticeTextWidth(double width) {
    set<&StoreSettings::practiceTextWidth>(width);
}

void AppStore::setShowPinyin(bool on) {
    set<&StoreSettings::showPinyin>(on);
}

void AppStore::setPracticeFont(PracticeFont font) {
    set<&StoreSettings::practiceFont>(font);
}

void AppStore::setWritingPaper(WritingPaper paper) {
    set<&StoreSettings::writingPaper>(paper);
}

void AppStore::setWritingTextScale(double scale) {
    set<&StoreSettings::writingTextScale>(scale);
}

void AppStore::setWritingFont(PracticeFont font) {
    set<&StoreSettings::writingFont>(font);
}

void AppStore::setGameLevelID(const QString& id) {
    set<&StoreSettings::gameLevelID>(id);
}

void AppStore::setChineseTextbookID(const QString& id) {
    set<&StoreSettings::gameChineseTextbookID>(id);
}

void AppStore::setEnglishTextbookID(const QString& id) {
    set<&StoreSettings::gameEnglishTextbookID>(id);
}

void AppStore::setTextbookIDFor(GameScript script, const QString& id) {
    if (script == GameScript::chinese)
        setChineseTextbookID(id);
    else
        setEnglishTextbookID(id);
}

void AppStore::setGameSpeed(GameSpeed speed) {
    set<&StoreSettings::gameSpeed>(speed);
}

void AppStore::setGameKind(GameKind kind) {
    set<&StoreSettings::gameKind>(kind);
}

void AppStore::setWritingEntryID(const QString& id) {
    // An id without an entry is ignored, so this setter cannot make the selection point at
    // nothing.
    if (writingEntryByID(id))
        set<&StoreSettings::writingEntryID>(id, {.onlyIfChanged = true});
}

// ---------------------------------------------------------------- statistics

QList<PracticeRecord> AppStore::practiceRecords() const {
    // The namespace is needed: inside the class the bare name would find this member instead of
    // the free function. The same holds for the functions below.
    return keyquill::practiceRecords(records_);
}

QList<PracticeRecord> AppStore::gameRecords() const {
    return keyquill::gameRecords(records_);
}

double AppStore::averageAccuracy() const {
    return keyquill::averageAccuracy(records_);
}

double AppStore::bestSpeed() const {
    return keyquill::bestSpeed(records_);
}

int AppStore::currentStreak() const {
    // The time comes from the clock in the options, so a replaced clock also decides which day
    // counts as today.
    return keyquill::currentStreak(records_, nowMicros());
}

int AppStore::todayCount() const {
    return keyquill::todayCount(records_, nowMicros());
}

double AppStore::todayDuration() const {
    return keyquill::todayDuration(records_, nowMicros());
}

double AppStore::totalDuration() const {
    return keyquill::totalDuration(records_);
}

std::optional<double> AppStore::bestSpeedFor(QStringView lessonID) const {
    return keyquill::bestSpeedFor(records_, lessonID);
}

double AppStore::averageSpeedFor(PracticeMode mode) const {
    return keyquill::averageSpeedFor(records_, mode);
}

int AppStore::bestGameScoreFor(QStringView lessonID) const {
    return keyquill::bestGameScoreFor(records_, lessonID);
}

// ---------------------------------------------------------------- collections

QFuture<Result<void>> AppStore::saveRecordsOrFail() {
    QFuture<Result<void>> saved = saveRecords();
    if (!saved.isValid()) { // no data folder
        const auto failure = Result<void>::failure(QStringLiteral("用户数据目录不可用"));
        noteSave(recordsFile, failure);
        saved = QtFuture::makeReadyFuture(failure);
    }
    return saved;
}

QFuture<Result<void>> AppStore::addRecord(const PracticeRecord& record) {
    records_.prepend(record);
    QFuture<Result<void>> saved = saveRecordsOrFail();
    Q_EMIT changed();
    return saved;
}

void AppStore::clearRecords() {
    if (importing_)
        return;
    if (!recordsLoaded_)
        recordsClearedWhileReading_ = true;
    records_.clear();
    saveRecords();
    Q_EMIT changed();
}

void AppStore::saveArticle(const CustomArticle& article) {
    // An article with a known id is replaced where it stands; a new one goes to the end.
    const auto it = std::find_if(articles_.begin(), articles_.end(),
                                 [&](const CustomArticle& a) { return a.id == article.id; });
    if (it != articles_.end())
        *it = article;
    else
        articles_.push_back(article);
    saveArticles();
    Q_EMIT changed();
}

void AppStore::deleteArticle(const QString& id) {
    // An unknown id removes nothing, but the list is still saved and the change signalled.
    std::erase_if(articles_, [&](const CustomArticle& a) { return a.id == id; });
    saveArticles();
    Q_EMIT changed();
}

WritingEntry AppStore::createWritingEntry() {
    // One reading of the clock gives the id and both dates, so a new entry has equal creation and
    // update times.
    const qint64 now = nowMicros();
    const DateTime date = DateTime::fromMicros(now);
    WritingEntry entry{idFromMicros(now), QString(), QString(), date, date};
    // At the front, because the list is kept newest first. The entry also becomes the selected
    // one, and as the selection lives in the settings, both files are saved.
    writingEntries_.insert(writingEntries_.begin(), entry);
    settings_.writingEntryID = entry.id;
    saveWritingEntries();
    saveSettings();
    Q_EMIT changed();
    return entry;
}

void AppStore::saveWritingEntry(const WritingEntry& entry) {
    const auto it = std::find_if(writingEntries_.begin(), writingEntries_.end(),
                                 [&](const WritingEntry& e) { return e.id == entry.id; });
    // A known entry keeps its place even if its updatedAt is now the newest; sorting by that date
    // happens on loading.
    if (it != writingEntries_.end())
        *it = entry;
    else
        writingEntries_.insert(writingEntries_.begin(), entry);
    if (settings_.writingEntryID.isEmpty())
        settings_.writingEntryID = entry.id;
    saveWritingEntries();
    Q_EMIT changed();
}

void AppStore::deleteWritingEntry(const QString& id) {
    std::erase_if(writingEntries_, [&](const WritingEntry& e) { return e.id == id; });
    // The entry is already gone here, so front() is one that remains. Deleting the selected entry
    // selects the first of the rest, or none if the list is empty.
    if (settings_.writingEntryID == id) {
        settings_.writingEntryID = writingEntries_.empty() ? QString() : writingEntries_.front().id;
        saveSettings();
    }
    saveWritingEntries();
    Q_EMIT changed();
}

// The pointer leads into writingEntries_ and may dangle once entries are added or removed, so
// callers should not keep it across such a change.
const WritingEntry* AppStore::writingEntryByID(QStringView id) const {
    for (const auto& e : writingEntries_)
        if (e.id == id)
            return &e;
    return nullptr;
}

const WritingEntry* AppStore::activeWritingEntry() const {
    // If the selected id has no entry, the first one serves instead; null comes back just for an
    // empty list.
    if (const WritingEntry* e = writingEntryByID(settings_.writingEntryID))
        return e;
    return writingEntries_.empty() ? nullptr : &writingEntries_.front();
}

} // namespace keyquill
