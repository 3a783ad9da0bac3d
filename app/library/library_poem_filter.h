#pragma once

#include "models/poem.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace keyquill {

// The poem library's search: the dynasty list and the filter by dynasty and query. Keeps a
// lower-cased copy of every poem's search text, so a keystroke costs one substring search per
// poem and nothing else.
class PoemFilter final {
public:
    // The chip that keeps every dynasty.
    static QString allDynasties() { return QStringLiteral("全部"); }

    explicit PoemFilter(const std::vector<PoemData>& poems);

    // "全部", then each poem's dynasty once, in the order dynasties first occur.
    const QStringList& dynasties() const { return dynasties_; }

    // Positions (in the poem list) of the poems of `dynasty` ("全部": all) whose search text
    // contains the query, trimmed and lower-cased; an empty query keeps every poem.
    std::vector<int> filter(const QString& dynasty, QStringView query) const;

    int size() const { return int(lowered_.size()); }

private:
    std::vector<QString> lowered_;
    std::vector<QString> dynastyOf_;
    QStringList dynasties_;
};

} // namespace keyquill
