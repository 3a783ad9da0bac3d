// The backup text, its merge into the store, and the one-time import of an earlier
// installation's data folder.
#include "store/app_store.h"

#include "base/bundle_identifier.h"
#include "base/debug_log.h"
#include "store/collection_file.h"
#include "store/merge_by_id.h"
#include "store/user_data_backup.h"
#include "store/user_data_host.h"

#include <QFile>
#include <QFileInfo>
#include <QPromise>

#include <nlohmann/json.hpp>

namespace keyquill {

namespace {

const QString legacyMarker = QStringLiteral(".legacy-import-v1");
const char* const backupFormat = "keyquill-user-data";

template <class List> nlohmann::ordered_json toJsonArray(const List& items) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& item : items)
        array.push_back(item.toJson());
    return array;
}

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

struct LegacyData {
    QList<PracticeRecord> records;
    std::vector<CustomArticle> articles;
    std::vector<WritingEntry> entries;
};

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

QString AppStore::exportUserData() const {
    nlohmann::ordered_json backup;
    backup["format"] = backupFormat;
    backup["version"] = 1;
    backup["records"] = toJsonArray(records_);
    backup["articles"] = toJsonArray(articles_);
    backup["writingEntries"] = toJsonArray(writingEntries_);
    return QString::fromStdString(backup.dump(2));
}

Result<UserDataBackup> readUserDataBackup(const QByteArray& text) {
    const auto unrecognised = [] {
        return Result<UserDataBackup>::failure(QStringLiteral("无法识别备份文件"));
    };
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    simdjson::dom::object backup;
    try {
        doc = json::parseDocument(parser, text);
        if (doc.get_object().get(backup) != simdjson::SUCCESS)
            return unrecognised();
    } catch (const json::JsonError&) {
        return unrecognised();
    }
    std::string_view format;
    simdjson::dom::element version;
    double versionNumber = 0;
    if (backup["format"].get_string().get(format) != simdjson::SUCCESS || format != backupFormat ||
        backup["version"].get(version) != simdjson::SUCCESS ||
        version.get_double().get(versionNumber) != simdjson::SUCCESS || versionNumber != 1.0)
        return unrecognised();

    UserDataBackup content;
    try {
        const json::Where where("");
        const json::ObjectReader reader(doc, where);
        const auto decoded =
            decodeCollection<PracticeRecord>(reader.required("records"), where.key("records"));
        content.records = QList<PracticeRecord>(decoded.begin(), decoded.end());
        content.articles =
            decodeCollection<CustomArticle>(reader.required("articles"), where.key("articles"));
        content.entries = decodeCollection<WritingEntry>(reader.required("writingEntries"),
                                                         where.key("writingEntries"));
    } catch (const json::JsonError& e) {
        return Result<UserDataBackup>::failure(e.message());
    }
    return content;
}

QFuture<Result<void>> AppStore::importUserData(const QString& text) {
    Result<UserDataBackup> read = readUserDataBackup(text.toUtf8());
    if (!read.ok())
        return QtFuture::makeReadyFuture(Result<void>::failure(read.error()));
    UserDataBackup content = std::move(read).value();
    return mergeUserData(std::move(content.records), std::move(content.articles),
                         std::move(content.entries))
        .then(this, [this](Result<void> outcome) {
            Q_EMIT changed();
            return outcome;
        });
}

QFuture<Result<void>> AppStore::mergeUserData(QList<PracticeRecord> records,
                                              std::vector<CustomArticle> articles,
                                              std::vector<WritingEntry> entries) {
    if (!dataDirectory_)
        return QtFuture::makeReadyFuture(
            Result<void>::failure(QStringLiteral("用户数据目录不可用")));
    QList<QFuture<Result<void>>> writes;
    if (!records.isEmpty()) {
        records_ = mergeByID(records_, records);
        std::stable_sort(
            records_.begin(), records_.end(),
            [](const PracticeRecord& a, const PracticeRecord& b) { return a.date > b.date; });
        writes << saveRecords();
    }
    if (!articles.empty()) {
        articles_ =
            mergeByID(articles_, articles, [](const CustomArticle& a) { return a.updatedAt; });
        writes << saveArticles();
    }
    if (!entries.empty()) {
        writingEntries_ =
            mergeByID(writingEntries_, entries, [](const WritingEntry& e) { return e.updatedAt; });
        std::stable_sort(
            writingEntries_.begin(), writingEntries_.end(),
            [](const WritingEntry& a, const WritingEntry& b) { return a.updatedAt > b.updatedAt; });
        writes << saveWritingEntries();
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

// ---------------------------------------------------------------- legacy import

QFuture<void> AppStore::migrateLegacyData() {
    const QString directory = *dataDirectory_;
    if (QFileInfo::exists(directory + u'/' + legacyMarker))
        return QtFuture::makeReadyFuture();

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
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
                        mergeUserData(std::move(data.value().records),
                                      std::move(data.value().articles),
                                      std::move(data.value().entries))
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
    return done;
}

} // namespace keyquill
