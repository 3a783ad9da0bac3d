// The backup text, its merge into the store, and the one-time import of an earlier
// installation's data folder.
#include "store/app_store.h"

#include "base/bundle_identifier.h"
#include "base/debug_log.h"
#include "store/collection_file.h"
#include "store/merge_by_id.h"
#include "store/user_data_host.h"

#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

namespace keyquill {

namespace {

const QString legacyMarker = QStringLiteral(".legacy-import-v1");

// A JSON value read from a file, rebuilt for writing. The parser's depth limit bounds the
// recursion.
nlohmann::ordered_json toOrderedJson(simdjson::dom::element e) {
    using simdjson::dom::element_type;
    switch (e.type()) {
    case element_type::ARRAY: {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        const simdjson::dom::array array = e.get_array().value_unsafe();
        for (simdjson::dom::element item : array)
            out.push_back(toOrderedJson(item));
        return out;
    }
    case element_type::OBJECT: {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        const simdjson::dom::object object = e.get_object().value_unsafe();
        for (auto field : object)
            out[std::string(field.key)] = toOrderedJson(field.value);
        return out;
    }
    case element_type::INT64:
        return e.get_int64().value_unsafe();
    case element_type::UINT64:
        return e.get_uint64().value_unsafe();
    case element_type::DOUBLE:
        return e.get_double().value_unsafe();
    case element_type::STRING:
        return std::string(e.get_string().value_unsafe());
    case element_type::BOOL:
        return e.get_bool().value_unsafe();
    case element_type::NULL_VALUE:
        return nullptr;
    }
    return nullptr;
}

using LegacyData = UserDataLists;

// Adds the collection of `directory/fileName` to `to`.
template <class T, class List>
Result<void> appendCollection(List& to, const QString& directory, const QString& fileName) {
    Result<std::vector<T>> read = readCollectionFile<T>(directory, fileName);
    if (!read.ok())
        return Result<void>::failure(read.error());
    for (T& item : read.value())
        to.push_back(std::move(item));
    return Result<void>::success();
}

// Copies a legacy settings file when the data folder has none. No other write can be pending
// while load runs, so this one goes straight to disk.
Result<void> copyLegacySettings(const QString& candidate, const QString& directory) {
    const QString name = QStringLiteral("settings.json");
    if (QFileInfo::exists(directory + u'/' + name))
        return Result<void>::success();
    QByteArray copy;
    try {
        const auto bytes = json::readWholeFile(candidate + u'/' + name);
        if (!bytes)
            return Result<void>::success();
        simdjson::dom::parser parser;
        const simdjson::dom::element doc = json::parseDocument(parser, *bytes);
        if (!doc.is_object())
            return Result<void>::success();
        copy = QByteArray::fromStdString(toOrderedJson(doc).dump(2));
    } catch (const json::JsonError& e) {
        return Result<void>::failure(e.message());
    }
    return writeFileAtomically(directory, name, copy);
}

// The collections of an earlier installation's data folders under `home` (other than
// `directory`, the current one), copying the first settings file found into `directory`.
// Stops at the first file that cannot be read or copied.
Result<LegacyData> readLegacyData(const QString& home, const QString& directory) {
    const QString base = home + QStringLiteral("/Library/Application Support");
    const QStringList candidates = {base + u'/' + bundleIdentifier() + QStringLiteral("/KeyQuill"),
                                    base + QStringLiteral("/KeyQuill")};
    LegacyData data;
    for (const QString& candidate : candidates) {
        if (candidate == directory)
            continue;
        Result<void> step = appendCollection<PracticeRecord>(data.records, candidate,
                                                             QStringLiteral("records.json"));
        if (step.ok())
            step = appendCollection<CustomArticle>(data.articles, candidate,
                                                   QStringLiteral("articles.json"));
        if (step.ok())
            step = appendCollection<CustomArticle>(data.articles, candidate,
                                                   QStringLiteral("custom_articles.json"));
        if (step.ok())
            step = appendCollection<WritingEntry>(data.entries, candidate,
                                                  QStringLiteral("writing_entries.json"));
        if (step.ok())
            step = copyLegacySettings(candidate, directory);
        if (!step.ok())
            return Result<LegacyData>::failure(step.error());
    }
    return data;
}

} // namespace

// ---------------------------------------------------------------- backup

QByteArray AppStore::exportUserData() const {
    return encodeBackup(collections());
}

QFuture<QByteArray> AppStore::exportUserDataInBackground() const {
    // The collections are shared with the worker, not copied: a later change detaches the
    // store's lists, never the snapshot being written.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    whenRecordsLoaded([this, promise] {
        QtConcurrent::run([lists = collections()] {
            return encodeBackup(lists);
        }).then([promise](const QByteArray& text) {
            promise->addResult(text);
            promise->finish();
        });
    });
    return promise->future();
}

void AppStore::setImporting(bool on) {
    if (importing_ == on)
        return;
    importing_ = on;
    Q_EMIT importingChanged();
}

QFuture<Result<void>> AppStore::importUserData(QByteArray bytes) {
    if (importing_)
        return QtFuture::makeReadyFuture(Result<void>::failure(importBusyMessage()));
    setImporting(true);
    auto promise = std::make_shared<QPromise<Result<void>>>();
    promise->start();
    QFuture<Result<void>> done = promise->future();
    const auto finish = [this, promise](const Result<void>& outcome) {
        setImporting(false);
        promise->addResult(outcome);
        promise->finish();
    };
    // The worker reads, checks and merges against a snapshot of the collections (shared, not
    // copied) once the records are in; the bytes go with it and are freed as soon as they are
    // read.
    whenRecordsLoaded([this, finish, bytes = std::move(bytes)]() mutable {
        QtConcurrent::run([bytes = std::move(bytes), base = collections(),
                           cancel = cancelWork_]() mutable -> Result<PreparedMerge> {
            Result<UserDataLists> read = readBackup(std::move(bytes), cancel.get());
            bytes = QByteArray();
            if (!read.ok())
                return Result<PreparedMerge>::failure(read.error());
            return prepareMerge(std::move(base), std::move(read).value());
        }).then(this, [this, finish](QFuture<Result<PreparedMerge>> done) {
            // Taken out of the future, not copied: a copy would keep the worker's lists alive
            // (shared) for as long as the future lives, while the saves are under way.
            Result<PreparedMerge> prepared = done.takeResult();
            if (!prepared.ok())
                return finish(Result<void>::failure(prepared.error()));
            applyMerge(std::move(prepared).value())
                .then(this, [this, finish](Result<void> outcome) {
                    Q_EMIT changed();
                    finish(outcome);
                });
        });
    });
    return done;
}

QFuture<Result<void>> AppStore::mergeUserData(UserDataLists lists) {
    return applyMerge(prepareMerge(collections(), std::move(lists)));
}

QFuture<Result<void>> AppStore::applyMerge(PreparedMerge merge) {
    if (!dataDirectory_)
        return QtFuture::makeReadyFuture(
            Result<void>::failure(QStringLiteral("用户数据目录不可用")));
    // A collection that changed while the merge was worked out (a record added meanwhile) is
    // merged again from what it holds now.
    QList<QFuture<Result<void>>> writes;
    if (!merge.incoming.records.isEmpty()) {
        const bool unchanged = records_.constData() == merge.base.records.constData() &&
                               records_.size() == merge.base.records.size();
        records_ = unchanged ? std::move(merge.merged.records)
                             : mergeRecords(records_, merge.incoming.records);
        writes << saveRecords();
    }
    if (!merge.incoming.articles.empty()) {
        articles_ = articles_ == merge.base.articles
                        ? std::move(merge.merged.articles)
                        : mergeArticles(articles_, merge.incoming.articles);
        writes << saveArticles();
    }
    if (!merge.incoming.entries.empty()) {
        writingEntries_ = writingEntries_ == merge.base.entries
                              ? std::move(merge.merged.entries)
                              : mergeEntries(writingEntries_, merge.incoming.entries);
        writes << saveWritingEntries();
    }
    if (merge.incoming.keyStats && keyStatsLoaded_) {
        auto merged = std::make_shared<KeyStats>(*keyStats_);
        merged->mergeBackup(*merge.incoming.keyStats);
        keyStats_ = std::move(merged);
        writes << saveKeyStats();
    }
    if (writes.isEmpty())
        return QtFuture::makeReadyFuture(Result<void>::success());
    // The queue runs its writes in order, so when the last one is done all of them are. (The
    // continuation holds only the earlier futures: one holding its own future would never be
    // freed.)
    QFuture<Result<void>> last = writes.takeLast();
    return last.then([earlier = writes](Result<void> lastOutcome) {
        for (const auto& w : earlier)
            if (!w.result().ok())
                return w.result();
        return lastOutcome;
    });
}

// ---------------------------------------------------------------- retrying unreadable copies

bool AppStore::canRetry(const UnreadableFile& file) {
    return !file.retried && (file.fileName == QStringLiteral("records.json") ||
                             file.fileName == QStringLiteral("articles.json") ||
                             file.fileName == QStringLiteral("writing_entries.json"));
}

QFuture<Result<AppStore::RetryOutcome>> AppStore::retryCopy(const QString& path) {
    using Outcome = Result<RetryOutcome>;
    const auto listed = [this, path] {
        return std::find_if(unreadableFiles_.begin(), unreadableFiles_.end(),
                            [&](const UnreadableFile& f) { return f.path == path && canRetry(f); });
    };
    if (importing_)
        return QtFuture::makeReadyFuture(Outcome::failure(importBusyMessage()));
    if (listed() == unreadableFiles_.end())
        return QtFuture::makeReadyFuture(
            Outcome::failure(QStringLiteral("not an unreadable copy")));
    const QString fileName = listed()->fileName;
    setImporting(true);
    auto promise = std::make_shared<QPromise<Outcome>>();
    promise->start();
    QFuture<Outcome> done = promise->future();
    const auto finish = [this, promise](const Outcome& outcome) {
        setImporting(false);
        promise->addResult(outcome);
        promise->finish();
    };
    struct Read {
        PreparedMerge merge;
        qsizetype recovered = 0;
        int damaged = 0;
        QString error;
    };
    // Merged against the collections as they are once the records are in.
    whenRecordsLoaded([this, finish, listed, path, fileName] {
        QtConcurrent::run([path, fileName, limit = options_.fileSizeLimit, base = collections()] {
            RecoveredCollection found = recoverCollection(path, fileName, limit);
            Read read{{}, found.recovered(), found.damaged, found.error};
            if (read.error.isEmpty())
                read.merge = prepareMerge(base, std::move(found.lists));
            return read;
        }).then(this, [this, finish, listed, fileName](Read read) {
            if (!read.error.isEmpty())
                return finish(Outcome::failure(read.error));
            const auto it = listed();
            if (it == unreadableFiles_.end())
                return finish(Outcome::failure(QStringLiteral("not an unreadable copy")));
            const bool whole = read.damaged == 0;
            const bool stillInFolder = !it->movedAside;
            // A copy read whole is not kept: the save replaces a file still in the folder, and one
            // already aside is removed once the save has succeeded.
            QString aside;
            if (whole) {
                if (stillInFolder)
                    writeQueue_->stopKeeping(fileName);
                else
                    aside = it->path;
                unreadableFiles_.erase(it);
            } else {
                it->retried = true;
            }
            Q_EMIT unreadableFilesChanged();
            applyMerge(std::move(read.merge))
                .then(this, [this, finish, read, aside, fileName](Result<void> saved) {
                    Q_EMIT changed();
                    if (!saved.ok())
                        return finish(Outcome::failure(saved.error()));
                    if (!aside.isEmpty())
                        QFile::remove(aside);
                    RetryOutcome outcome{fileName, read.recovered, read.damaged, {}};
                    if (read.damaged > 0) {
                        // The save has moved a copy still in the folder aside by now.
                        for (const UnreadableFile& f : std::as_const(unreadableFiles_))
                            if (f.fileName == fileName && f.retried)
                                outcome.keptAt = f.path;
                    }
                    finish(outcome);
                });
        });
    });
    return done;
}

// ---------------------------------------------------------------- legacy import

QFuture<void> AppStore::migrateLegacyData() {
    const QString directory = *dataDirectory_;
    if (QFileInfo::exists(directory + u'/' + legacyMarker))
        return QtFuture::makeReadyFuture();

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    // The earlier data merges into the records: the import waits for them.
    whenRecordsLoaded([this, promise, directory] { importLegacyData(promise, directory); });
    return done;
}

void AppStore::importLegacyData(std::shared_ptr<QPromise<void>> promise, QString directory) {
    // Ends the import; a failure goes to the log.
    const auto stop = [promise](const Result<void>& outcome) {
        if (!outcome.ok())
            debugLog(QStringLiteral("旧版数据导入未完成：") + outcome.error());
        promise->finish();
    };
    const std::shared_ptr<UserDataHost> host =
        options_.userDataHost ? options_.userDataHost : absentUserDataHost();
    whenHostAnswers(host->realHomeFolder(), this,
                    [this, stop, promise, directory](const HomeFolderAnswer& answer) {
                        if (answer.kind == HomeFolderAnswer::Kind::failed)
                            return stop(Result<void>::failure(
                                answer.error.isEmpty() ? QStringLiteral("no answer from the host")
                                                       : answer.error));
                        // None is tried again at the next start. (An empty path would point the
                        // search at the root of the file system.)
                        if (answer.kind == HomeFolderAnswer::Kind::none || answer.path.isEmpty())
                            return stop(Result<void>::success());

                        Result<LegacyData> data = readLegacyData(answer.path, directory);
                        if (!data.ok())
                            return stop(Result<void>::failure(data.error()));
                        mergeUserData(std::move(data).value())
                            .then(this, [stop, directory](const Result<void>& outcome) {
                                if (!outcome.ok())
                                    return stop(outcome);
                                QFile marker(directory + u'/' + legacyMarker);
                                if (!marker.open(QIODevice::WriteOnly))
                                    return stop(Result<void>::failure(marker.errorString()));
                                marker.close();
                                stop(Result<void>::success());
                            });
                    });
}

} // namespace keyquill
