#pragma once

#include "models/date_time.h"

#include <QHash>
#include <QString>

#include <type_traits>

namespace keyquill {

// Merges `incoming` into `existing` by id, ids compared without regard to letter case. The
// result keeps the first position of each id. An incoming copy of a known id wins only when
// `updatedAt` is given and its date is strictly later; without `updatedAt` the existing copy
// always wins.
template <class List, class UpdatedAt = std::nullptr_t>
List mergeByID(const List& existing, const List& incoming, UpdatedAt updatedAt = nullptr) {
    using T = typename List::value_type;
    List merged;
    merged.reserve(existing.size() + incoming.size());
    QHash<QString, std::size_t> position;
    position.reserve(static_cast<qsizetype>(existing.size() + incoming.size()));
    for (const T& item : existing) {
        const QString key = item.id.toLower();
        const auto it = position.constFind(key);
        if (it == position.constEnd()) {
            position.insert(key, static_cast<std::size_t>(merged.size()));
            merged.push_back(item);
        } else {
            merged[*it] = item;
        }
    }
    for (const T& item : incoming) {
        const QString key = item.id.toLower();
        const auto it = position.constFind(key);
        if (it == position.constEnd()) {
            position.insert(key, static_cast<std::size_t>(merged.size()));
            merged.push_back(item);
        } else if constexpr (!std::is_same_v<UpdatedAt, std::nullptr_t>) {
            const DateTime present = updatedAt(merged[*it]);
            if (updatedAt(item).microsSinceEpoch() > present.microsSinceEpoch())
                merged[*it] = item;
        }
    }
    return merged;
}

} // namespace keyquill
