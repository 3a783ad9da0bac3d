/*
 * Prepares search data from a poem list once, then answers queries by position. The constructor
 * fills two vectors in step, so index i in both means the i-th poem passed in. filter returns
 * those indices in ascending order, and they fit the caller's list only while that list keeps its
 * order.
 */
#include "library/library_poem_filter.h"

#include "models/text_util.h"

#include <QSet>

namespace keyquill {

PoemFilter::PoemFilter(const std::vector<PoemData>& poems) {
    lowered_.reserve(poems.size());
    dynastyOf_.reserve(poems.size());
    dynasties_.append(allDynasties());
    QSet<QString> seen;
    for (const PoemData& poem : poems) {
        lowered_.push_back(poem.searchText().toLower());
        dynastyOf_.push_back(poem.dynasty());
        if (!seen.contains(poem.dynasty())) {
            seen.insert(poem.dynasty());
            dynasties_.append(poem.dynasty());
        }
    }
}

std::vector<int> PoemFilter::filter(const QString& dynasty, QStringView query) const {
    const bool anyDynasty = dynasty == allDynasties();
    // Lower-cased like lowered_, or capitals would never match.
    const QString needle = trimWhiteSpace(query).toString().toLower();
    std::vector<int> kept;
    kept.reserve(lowered_.size());
    for (int i = 0; i < int(lowered_.size()); ++i) {
        if (!anyDynasty && dynastyOf_[size_t(i)] != dynasty)
            continue;
        if (!needle.isEmpty() && !lowered_[size_t(i)].contains(needle))
            continue;
        kept.push_back(i);
    }
    return kept;
}

} // namespace keyquill
