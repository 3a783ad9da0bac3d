#pragma once

#include "base/result.h"
#include "data/catalog.h"
#include "models/appearance_mode.h"
#include "models/article.h"
#include "models/game.h"
#include "models/key_stats.h"
#include "models/keyboard_variant.h"
#include "models/practice_display.h"
#include "models/practice_mode.h"
#include "models/record.h"
#include "models/writing_entry.h"
#include "models/writing_paper.h"
#include "store/data_file.h"
#include "store/store_settings.h"
#include "store/user_data_lists.h"
#include "store/write_queue.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace keyquill {

class Clock;
class UserDataHost;

// The two skins the program ships.
bool isBuiltInSkinId(QStringView id);

// Where the store finds its platform: all optional, tests replace them.
struct AppStoreOptions {
    // The per-user application-data folder; the store keeps its files in "<it>/KeyQuill".
    // Empty: the folder QStandardPaths reports as GenericDataLocation.
    QString applicationDataRoot;
    // Asked for the real home folder by the one-time import of an earlier installation's data;
    // none: there is no host, and the import waits for a start that has one.
    std::shared_ptr<UserDataHost> userDataHost;
    const Clock* clock = nullptr; // none: the system clock
    // Whether a skin id names a skin; none: the built-in skins.
    std::function<bool(QStringView)> isSkinId;
    // This process holds the data folder's lock, so no other copy of the program writes there:
    // loading removes every unfinished save an earlier run left behind, whatever its age.
    // Without it only those older than an hour go, as another copy may be saving right now.
    bool holdsFolderLock = false;
    // A data file larger than this is not read (see readDataFile); tests lower it.
    qint64 fileSizeLimit = dataFileSizeLimit;
    // load() waits for the practice records when their file is at most this large. A larger one
    // is taken over when its reading ends, after load() has finished: the program's start shows
    // its window meanwhile, since a long history takes a moment to read. Until then
    // recordsLoaded() is false (see there).
    qint64 recordsWaitLimit = std::numeric_limits<qint64>::max();
};

// The table of no keys, shared and never written: it lives in zero-initialised storage, so it
// takes no memory until a run's keys replace it (a fixed table of some 185 kB).
std::shared_ptr<const KeyStats> noKeyStats();

// Everything the user owns: settings, practice records, articles and writing entries, kept in
// four JSON files of the data folder. Screens read its getters, call its operations and
// redraw on `changed()`; every change is written through the one write queue.

class AppStore final : public QObject {
    Q_OBJECT
public:
    explicit AppStore(CatalogPtr catalog, AppStoreOptions options = {}, QObject* parent = nullptr);
    ~AppStore() override;

    // The data folder and what its files hold, as read on a worker thread.
    struct DataFolder {
        QString directory;
        std::vector<CustomArticle> articles;
        std::vector<WritingEntry> entries;
        QStringList unreadable;
    };
    // The data folder's contents, or why the folder cannot be used.
    using LoadedFiles = Result<DataFolder>;
    // The records file as read: newest first; `unreadable` when the file is there but could not
    // be read (it then reads as no records).
    struct RecordsRead {
        QList<PracticeRecord> records;
        bool unreadable = false;
    };
    // What readAhead started: the data folder with its articles and writing entries on one
    // worker thread, the records on another.
    struct Reading {
        QFuture<LoadedFiles> folder;
        QFuture<RecordsRead> records;
        qint64 recordsBytes = 0; // the records file's size as the reading started; 0: none
        // Lets a held reading of the records start (readAhead's `holdRecordsOver`); empty when
        // none is held. Dropping every copy of it lets the reading start too.
        std::function<void()> startRecords;
    };
    // Starts finding or creating the data folder and reading the three collections on worker
    // threads. Start-up calls it before the content has loaded (the store needs the content, the
    // reading does not) and hands the reading to load(), so the two overlap. `holdsFolderLock`
    // as in AppStoreOptions; files larger than `fileSizeLimit` are left unread
    // (AppStoreOptions::fileSizeLimit). A records file of more than `holdRecordsOver` bytes
    // waits to be read until `Reading::startRecords` is called, so that decoding a long history
    // does not take the start-up's time.
    static Reading readAhead(const QString& applicationDataRoot, bool holdsFolderLock = false,
                             qint64 fileSizeLimit = dataFileSizeLimit,
                             qint64 holdRecordsOver = std::numeric_limits<qint64>::max());

    // Finds or creates the data folder, reads the three collections, imports the data of an
    // earlier installation once, then reads the settings. Never fails (errors are logged);
    // notifies once at the end. The future finishes on this object's thread. A large records
    // file may still be on its way then (AppStoreOptions::recordsWaitLimit).
    QFuture<void> load();
    // The same over collections whose reading already started (readAhead of this store's
    // application-data root and file size limit).
    QFuture<void> load(Reading reading);

    // Lets the reading of a held records file start (readAhead's `holdRecordsOver`); the store
    // also lets it start as soon as anything waits for the records, and before it goes.
    void startHeldRecords() const;

    // Whether the practice records are in: true but between load() and the end of a large
    // records file's reading, which notifies (recordsLoadedChanged(), then changed()). While they
    // are out, records() holds only what was added since, and the statistics count only those:
    // a screen shows no figure from them. Nothing is lost meanwhile: a record added is kept and
    // saved with the file's records once they are in, clearing drops those too, and an import,
    // a retry or an export starts once they are in.
    bool recordsLoaded() const { return recordsLoaded_; }

    // --- state ---
    // Newest first. An implicitly shared list: a save shares it instead of copying it, and
    // adding a record in front is cheap once the writer has let go of the last snapshot.
    const QList<PracticeRecord>& records() const { return records_; }
    const std::vector<CustomArticle>& articles() const { return articles_; }
    const std::vector<WritingEntry>& writingEntries() const { return writingEntries_; }
    const StoreSettings& settings() const { return settings_; }
    // Set by load once the folder exists; none while the store works in memory only.
    const std::optional<QString>& dataDirectory() const { return dataDirectory_; }

    // A file of the data folder that load could not read (damaged, too large, no access). Its
    // collection or the settings started empty; the file itself stays where it is until they
    // are first saved, which moves it aside as "<name>.unreadable-<time>" (beside the file a
    // link leads to, for a linked file).
    struct UnreadableFile {
        QString fileName; // "records.json"
        QString path;     // where the file is now: in the data folder, or the copy aside
        bool movedAside = false;
        bool retried = false; // read again by retryCopy(), and kept as something was damaged
        friend bool operator==(const UnreadableFile&, const UnreadableFile&) = default;
    };
    // In the order they were found (the collections, then the settings). Filled by load and
    // updated by the save that moves a file aside (unreadableFilesChanged()); a file that was
    // gone by then leaves the list.
    const QList<UnreadableFile>& unreadableFiles() const { return unreadableFiles_; }

    const QString& appearanceMode() const { return settings_.appearanceMode; }
    const QString& skinId() const { return settings_.skinId; }
    bool soundEnabled() const { return settings_.soundEnabled; }
    bool showKeyboard() const { return settings_.showKeyboard; }
    const QString& keyboardVariant() const { return settings_.keyboardVariant; }
    double practiceKeyboardHeight() const { return settings_.practiceKeyboardHeight; }
    double interfaceTextScale() const { return settings_.interfaceTextScale; }
    double practiceTextScale() const { return settings_.practiceTextScale; }
    double practiceTextWidth() const { return settings_.practiceTextWidth; }
    bool showPinyin() const { return settings_.showPinyin; }
    const QString& practiceFont() const { return settings_.practiceFont; }
    const QString& writingPaper() const { return settings_.writingPaper; }
    double writingTextScale() const { return settings_.writingTextScale; }
    const QString& writingFont() const { return settings_.writingFont; }
    const QString& gameLevelID() const { return settings_.gameLevelID; }
    const QString& gameChineseTextbookID() const { return settings_.gameChineseTextbookID; }
    const QString& gameEnglishTextbookID() const { return settings_.gameEnglishTextbookID; }
    const QString& gameSpeed() const { return settings_.gameSpeed; }
    const QString& gameKind() const { return settings_.gameKind; }
    const QString& writingEntryID() const { return settings_.writingEntryID; }

    AppearanceMode appearanceModeOption() const {
        return settingOption<&StoreSettings::appearanceMode>(settings_);
    }
    KeyboardVariant keyboardVariantOption() const {
        return settingOption<&StoreSettings::keyboardVariant>(settings_);
    }
    PracticeFont practiceFontOption() const {
        return settingOption<&StoreSettings::practiceFont>(settings_);
    }
    PracticeFont writingFontOption() const {
        return settingOption<&StoreSettings::writingFont>(settings_);
    }
    WritingPaper writingPaperOption() const {
        return settingOption<&StoreSettings::writingPaper>(settings_);
    }
    GameSpeed speedOption() const { return settingOption<&StoreSettings::gameSpeed>(settings_); }
    GameKind gameKindOption() const { return settingOption<&StoreSettings::gameKind>(settings_); }

    // --- setters: each saves the settings; all but setPracticeKeyboardHeight notify ---
    void setAppearanceMode(AppearanceMode mode); // no-op when unchanged
    void setSkinId(const QString& id);           // no-op for an unknown or unchanged id
    void setSoundEnabled(bool on);
    void setShowKeyboard(bool on);
    void setKeyboardVariant(KeyboardVariant variant); // no-op when unchanged
    void setPracticeKeyboardHeight(double height);    // clamped; does not notify
    void setInterfaceTextScale(double scale);
    void setPracticeTextScale(double scale);
    void setPracticeTextWidth(double width);
    void setShowPinyin(bool on);
    void setPracticeFont(PracticeFont font);
    void setWritingPaper(WritingPaper paper);
    void setWritingTextScale(double scale);
    void setWritingFont(PracticeFont font);
    void setGameLevelID(const QString& id);
    void setChineseTextbookID(const QString& id);
    void setEnglishTextbookID(const QString& id);
    void setTextbookIDFor(GameScript script, const QString& id);
    void setGameSpeed(GameSpeed speed);
    void setGameKind(GameKind kind);
    void setWritingEntryID(const QString& id); // no-op when unchanged or unknown

    // --- derived statistics, computed from `records` on each call ---
    // Each is the function of the same name in store/record_stats.h over `records` and, where
    // it needs "now", the store's clock.
    QList<PracticeRecord> practiceRecords() const;
    QList<PracticeRecord> gameRecords() const;
    double averageAccuracy() const;
    double bestSpeed() const;
    // Consecutive local calendar days with a record, ending today or yesterday.
    int currentStreak() const;
    int todayCount() const;
    double todayDuration() const;
    double totalDuration() const;
    std::optional<double> bestSpeedFor(QStringView lessonID) const;
    double averageSpeedFor(PracticeMode mode) const;
    int bestGameScoreFor(QStringView lessonID) const;

    // --- collections ---
    // Adds the record and saves the records; the future tells whether that save reached the
    // disk (a failure keeps the record in memory, and later saves try again).
    QFuture<Result<void>> addRecord(const PracticeRecord& record);
    // Does nothing while an import is under way (isImporting()): the two never interleave.
    void clearRecords();
    void saveArticle(const CustomArticle& article);
    void deleteArticle(const QString& id);
    WritingEntry createWritingEntry();
    void saveWritingEntry(const WritingEntry& entry);
    void deleteWritingEntry(const QString& id);
    // Pointers stay valid until the next change of the entries.
    const WritingEntry* writingEntryByID(QStringView id) const;
    const WritingEntry* activeWritingEntry() const;

    // --- key statistics (key_stats.json) ---
    // Every finished run's keys summed, kept apart from the records: clearing the records and
    // the import of an earlier installation leave them alone.
    const KeyStats& keyStats() const { return *keyStats_; }
    // Adds a finished run's keys (nothing for a run shorter than KeyStats::minimumRunKeys) and
    // saves them. Does not notify: the run's record, added next, does.
    void addKeyStats(const KeyStats& run);
    // Empties the key statistics, saves and notifies. Does nothing while an import is under way.
    void clearKeyStats();

    // --- backup ---
    // The backup text in UTF-8 (see encodeBackup): format tag, version and the three collections,
    // indented by two spaces. exportUserDataInBackground writes it on a worker thread from the
    // collections as they are when it is called, so a big backup does not hold up the window.
    QByteArray exportUserData() const;
    QFuture<QByteArray> exportUserDataInBackground() const;
    // exportUserData exports what is in memory: call it once recordsLoaded().
    // Merges a backup's UTF-8 bytes into the store and notifies. The bytes are read, checked and
    // merged on a worker thread, one element at a time (see readBackup); this thread then takes
    // the merged collections over and queues their saves. The future finishes once they are
    // written. Fails with "无法识别备份文件" for a text that is not a backup, or with the error of
    // decoding or writing; a text that fails to decode changes nothing. While one import (or
    // retry below) is under way another one fails at once with importBusyMessage().
    QFuture<Result<void>> importUserData(QByteArray bytes);
    static QString importBusyMessage() { return QStringLiteral("正在导入，请稍候"); }
    // Whether an import or a retry is under way (importingChanged() when this changes).
    bool isImporting() const { return importing_; }

    // What a retry of an unreadable copy brought.
    struct RetryOutcome {
        QString fileName;        // "records.json"
        qsizetype recovered = 0; // items read cleanly and merged
        int damaged = 0;         // pieces that could not be read
        // Where the copy is kept when something could not be read; empty when everything was
        // recovered and the copy was removed.
        QString keptAt;
    };
    // Whether unreadableFiles() lists `file` as one retryCopy() can read again: a collection
    // (not the settings) that has not been retried yet.
    static bool canRetry(const UnreadableFile& file);
    // Reads the unreadable collection file at `path` (as listed in unreadableFiles()) again,
    // leniently, on a worker thread: every element that reads cleanly is merged into the
    // collection as a backup's would be, every other one counted. Afterwards the copy is no
    // longer offered (unreadableFilesChanged()): when everything was recovered it is removed once
    // the merged collection is saved; otherwise it is kept. Fails when the file cannot be read
    // at all, when it is not listed, or while an import is under way.
    QFuture<Result<RetryOutcome>> retryCopy(const QString& path);

    // Blocks until every queued write has run.
    void waitForPendingWrites();

    // --- saving ---
    // The data files whose latest save failed, each with why. A failed file is saved again
    // after `retryDelayMs`, and by any later change; it leaves the list when a save succeeds.
    const QMap<QString, QString>& failedSaves() const { return failedSaves_; }
    bool hasUnsavedData() const { return !failedSaves_.isEmpty(); }
    static constexpr int retryDelayMs = 15'000;

Q_SIGNALS:
    void changed();
    // A save failed, or a file whose save had failed was saved after all.
    void saveStateChanged();
    // unreadableFiles() has changed: once during load when a file could not be read, and when
    // a save has moved one aside.
    void unreadableFilesChanged();
    // isImporting() has changed.
    void importingChanged();
    // recordsLoaded() has become true after load() had finished.
    void recordsLoadedChanged();

private:
    static LoadedFiles readDataFolder(QString root, bool holdsFolderLock, qint64 fileSizeLimit);
    // The records file of the data folder `directory`.
    static RecordsRead readRecords(QString directory, qint64 fileSizeLimit);
    void applyLoadedFiles(DataFolder& files);
    // Takes the records file's records over, with what was added or cleared while it was read,
    // and runs what waited for them.
    void takeRecords(RecordsRead read);
    // Runs `work` once the records are in: now, or when they arrive.
    void whenRecordsLoaded(std::function<void()> work) const;
    void finishLoad();
    // Reads the settings file. One that cannot be read whole is logged and kept aside when the
    // settings are next saved, like an unreadable collection.
    void loadSettings();
    // Lists a file that could not be read and marks it to be kept aside before its next write.
    void keepUnreadable(const QString& fileName);
    // The writer moved an unreadable file aside to `copyPath` (empty: it was gone).
    void unreadableMovedAside(const QString& fileName, const QString& copyPath);

    QFuture<void> migrateLegacyData();
    void importLegacyData(std::shared_ptr<QPromise<void>> promise, QString directory);
    // Merges the lists into the store on this thread and queues the saves of what changed.
    QFuture<Result<void>> mergeUserData(UserDataLists lists);
    // Takes over collections merged away from this thread, merging again here those that have
    // changed since, and queues their saves; the future finishes once they are written.
    QFuture<Result<void>> applyMerge(PreparedMerge merge);
    UserDataLists collections() const { return {records_, articles_, writingEntries_, keyStats_}; }
    void setImporting(bool on);

    void saveSettings();
    QFuture<Result<void>> saveRecords();
    // saveRecords(), with a save that cannot happen (no data folder) counted as failed.
    QFuture<Result<void>> saveRecordsOrFail();
    QFuture<Result<void>> saveArticles();
    QFuture<Result<void>> saveWritingEntries();
    QFuture<Result<void>> saveKeyStats();
    // Takes over what reading key_stats.json found at load (an unreadable file is logged and
    // kept aside before its first save). Runs added before it arrived are added to it; nothing
    // is saved before it.
    void applyKeyStats(Result<std::optional<KeyStats>> read);
    QFuture<Result<void>> queueWrite(const QString& fileName, WriteQueue::Encoder encode);
    // Keeps `failedSaves_` and the retry: runs on this object's thread when a save is done.
    void noteSave(const QString& fileName, const Result<void>& result);
    void retryFailedSaves();
    // The common path of the setters: stores `value` in the setting kept in `Member` as its
    // row of storeSettingsTable makes it (a number clamped to its range, an enumerated value by
    // name), saves the settings and notifies, as `change` allows.
    struct SettingChange {
        bool onlyIfChanged = false; // an unchanged value neither saves nor notifies
        bool notify = true;
    };
    template <auto Member, class Value> void set(const Value& value, SettingChange change);
    // (An overload rather than a default argument: clang reads a default argument before the
    // initializers of SettingChange's members, which are only complete with this class.)
    template <auto Member, class Value> void set(const Value& value) {
        set<Member>(value, SettingChange{});
    }

    qint64 nowMicros() const;

    CatalogPtr catalog_;
    AppStoreOptions options_;
    QList<PracticeRecord> records_;
    std::vector<CustomArticle> articles_;
    std::vector<WritingEntry> writingEntries_;
    StoreSettings settings_;
    std::optional<QString> dataDirectory_;
    QList<UnreadableFile> unreadableFiles_;
    std::unique_ptr<WriteQueue> writeQueue_;
    QMap<QString, QString> failedSaves_;
    QTimer* retryTimer_ = nullptr;
    bool importing_ = false;
    // Shared with the save that writes it: a change makes a new table.
    std::shared_ptr<const KeyStats> keyStats_ = noKeyStats();
    bool keyStatsLoaded_ = false;
    // Set when the store goes, so that a worker still reading a backup stops.
    std::shared_ptr<std::atomic_bool> cancelWork_ = std::make_shared<std::atomic_bool>(false);
    // The records while they are being read (see recordsLoaded()).
    bool recordsLoaded_ = true;
    bool loadFinished_ = false;
    QFuture<RecordsRead> recordsReading_;
    std::function<void()> startRecords_; // of a held reading; empty when none is held
    bool recordsClearedWhileReading_ = false;
    // A save of the records asked for while they were being read: it runs once they are in.
    std::shared_ptr<QPromise<Result<void>>> recordsSaveWhileReading_;
    // What waits for the records; an export (a const operation) waits too.
    mutable std::vector<std::function<void()>> afterRecords_;
};

} // namespace keyquill
