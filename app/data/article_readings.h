#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace keyquill {

// The readings a user's article is typed with beyond the catalog's own character table:
// phrases of two to four characters read as a whole (银行 yín háng, 长大 zhǎng dà), and the
// characters outside the standard list (traditional forms such as 後 and 說, rare characters).
// Immutable once built; shared by all readers.
class ArticleReadings {
public:
    ArticleReadings() = default; // no phrases, no characters

    // From the contents of "phrases.json" (word -> space-separated toned syllables, one per
    // character) and "pinyin_more.json" (character -> toned syllable). A file that is empty,
    // not JSON or not an object counts as an empty table; an entry whose key or value does not
    // fit (a word longer than four characters or outside the Basic Multilingual Plane, a
    // syllable count other than the word's length, a value that is not a string) is left out.
    static ArticleReadings fromBytes(const QByteArray& phrases, const QByteArray& characters);
    // The same from "assets/data/phrases.json" and "assets/data/pinyin_more.json" under
    // `assetRoot`; a missing or unreadable file is an empty table (noted in the debug log).
    static ArticleReadings loadFrom(const QString& assetRoot);

    // The reading of one character (a code point) outside the standard list, or empty.
    QString character(char32_t cp) const { return characters_.value(cp); }

    // For every code unit of `text`, the reading a phrase gives it, or an empty string where
    // no phrase covers it. At each position the longest phrase that starts there wins and the
    // next match is looked for after it; where none starts, the next position is tried.
    std::vector<QString> phraseReadings(QStringView text) const;

    qsizetype phraseCount() const { return phrases_.size(); }
    qsizetype characterCount() const { return characters_.size(); }

    static constexpr qsizetype longestPhrase = 4;

private:
    // A word of up to four BMP code units, one per 16 bits (no code unit is zero).
    static quint64 key(QStringView word);

    QHash<quint64, quint32> phrases_; // word -> index of its first syllable in syllables_
    std::vector<QString> syllables_;
    QHash<char32_t, QString> characters_;
};

// Reads the article readings on the first call of get(), once, from whichever thread asks
// first; the others wait for it. Nothing is read before.
class LazyArticleReadings {
public:
    explicit LazyArticleReadings(std::function<ArticleReadings()> load)
        : load_(std::move(load)) {}

    const ArticleReadings& get() const {
        std::call_once(once_, [this] {
            value_ = load_();
            loaded_.store(true, std::memory_order_release);
        });
        return value_;
    }
    // Whether get() has read them.
    bool loaded() const { return loaded_.load(std::memory_order_acquire); }

private:
    std::function<ArticleReadings()> load_;
    mutable std::once_flag once_;
    mutable ArticleReadings value_;
    mutable std::atomic<bool> loaded_{false};
};

using LazyArticleReadingsPtr = std::shared_ptr<const LazyArticleReadings>;

} // namespace keyquill
