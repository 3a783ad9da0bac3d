#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace keyquill {

// Where the window was and whether it was maximised, kept between runs in a small file of its
// own in the data folder ("window.json"), apart from the settings.
struct WindowPlacement {
    QRect geometry; // the normal (not maximised) geometry
    bool maximized = false;

    // The file in the user's data folder.
    static QString defaultFile();
    // None when the file is missing or does not hold a sensible placement.
    static std::optional<WindowPlacement> read(const QString& file);
    // Replaces the file as a whole; false when it could not be written.
    bool write(const QString& file) const;

    // Whether the window would be reachable there: enough of its top strip (where it is
    // dragged) lies on one of `screens` (their available areas).
    bool reachableOn(const QList<QRect>& screens) const;
};

} // namespace keyquill
