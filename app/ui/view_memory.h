#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace keyquill {

// What screens remember of how the learner left them (a tab, a search, a filter, a scroll
// position) for the life of the program, so that coming back finds them as they were. Nothing
// of it is stored on disk. The root view owns it; keys are "<screen>/<what>".
class ViewMemory {
public:
    QVariant value(const QString& key, const QVariant& fallback = {}) const {
        return values_.value(key, fallback);
    }
    void setValue(const QString& key, const QVariant& value) { values_.insert(key, value); }

private:
    QHash<QString, QVariant> values_;
};

} // namespace keyquill
