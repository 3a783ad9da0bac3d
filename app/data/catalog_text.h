#pragma once

#include "models/lesson.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace keyquill {

// The text of catalog.json, kept for as long as a lesson or poem read from it lives, and where
// in it each lesson and poem lies, found on the first build of one. Read from the installed
// file, the text is a read-only map of it: its pages are let go once the catalog is read and
// after each build, and come back from the file's cache on the next, so that the text costs
// no memory of the program's own between builds.
class CatalogText {
public:
    explicit CatalogText(QByteArray bytes);
    // The file's map, or none when it cannot be mapped. A file the installer replaces goes
    // to a new file: the map keeps the one that was read.
    static std::shared_ptr<const CatalogText> map(const QString& path);

    // The whole text. Mapped, it has no room for the parser's padding after it, so the
    // parser reads a copy.
    const QByteArray& bytes() const { return bytes_; }
    // Lets go of a mapped text's pages; they are read again from the file's cache when next
    // touched.
    void releasePages() const;
    // Whether a part of the text may be parsed where it lies: the parser reads a little past
    // its end, which a map does not have after its last page.
    bool padded() const { return !file_; }
    // The text of each element of the top-level list `key`, or none when the text cannot be
    // followed the way the document reader reads it.
    const std::vector<std::string_view>* elements(std::string_view key) const;

    // Makes equal short texts of `units` the strings already kept for units built before, so
    // that units built one lesson at a time share their texts as a whole catalog read at once
    // does.
    void share(std::vector<PracticeUnit>& units) const;

private:
    CatalogText(QByteArray mapped, std::unique_ptr<QFile> file);

    void index() const;
    static bool split(std::string_view array, std::vector<std::string_view>& out);

    QByteArray bytes_;            // with the parser's padding after it, unless mapped
    std::unique_ptr<QFile> file_; // the mapped file, if any
    mutable std::once_flag indexed_;
    mutable std::vector<std::string_view> lessons_, poems_;
    mutable bool followed_ = false;
    mutable std::mutex sharedMutex_;
    mutable QSet<QString> shared_;
};

// The units of the lessons (or poems) of catalog.json: item i is element i of the top-level
// list `key` ("lessons" or "poems"), which holds `count` elements. They were checked when the
// catalog was read, so building them does not fail.
UnitSourcePtr catalogUnits(std::shared_ptr<const CatalogText> text, const char* key, size_t count);

} // namespace keyquill
