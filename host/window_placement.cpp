/*
 * Keeps a window placement as a small JSON object and tests whether it can be reached on given
 * screens. read and write use the same keys; read insists on the four numbers but lets "maximized"
 * be absent. reachableOn looks at the geometry alone and touches no file.
 */
#include "window_placement.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace keyquill {

QString WindowPlacement::defaultFile() {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return root.isEmpty() ? QString() : root + QStringLiteral("/KeyQuill/window.json");
}

std::optional<WindowPlacement> WindowPlacement::read(const QString& file) {
    QFile in(file);
    if (file.isEmpty() || in.size() > 4096 || !in.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Text that is not JSON, or not an object, ends up as an empty object here and is refused by
    // the key check below.
    const QJsonObject o = QJsonDocument::fromJson(in.readAll()).object();
    for (const char* key : {"x", "y", "width", "height"})
        if (!o.value(QLatin1String(key)).isDouble())
            return std::nullopt;
    WindowPlacement p;
    // toInt gives 0 for a number that is not whole or does not fit an int: a width of 800.5 then
    // fails the size check below, while an x of 10.5 is read as 0.
    p.geometry =
        QRect(o.value(QLatin1String("x")).toInt(), o.value(QLatin1String("y")).toInt(),
              o.value(QLatin1String("width")).toInt(), o.value(QLatin1String("height")).toInt());
    p.maximized = o.value(QLatin1String("maximized")).toBool(false);
    if (p.geometry.width() < 1 || p.geometry.height() < 1 || p.geometry.width() > 100000 ||
        p.geometry.height() > 100000)
        return std::nullopt;
    return p;
}

bool WindowPlacement::write(const QString& file) const {
    if (file.isEmpty())
        return false;
    const QJsonObject o{{QStringLiteral("x"), geometry.x()},
                        {QStringLiteral("y"), geometry.y()},
                        {QStringLiteral("width"), geometry.width()},
                        {QStringLiteral("height"), geometry.height()},
                        {QStringLiteral("maximized"), maximized}};
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The result of write needs no check here: QSaveFile remembers a failed write, and commit then
    // returns false and leaves the old file in place.
    out.write(QJsonDocument(o).toJson(QJsonDocument::Indented));
    return out.commit();
}

bool WindowPlacement::reachableOn(const QList<QRect>& screens) const {
    // The top strip where the title bar is: at least this much of it on one screen.
    constexpr int strip = 40, minimumWidth = 120;
    const QRect top(geometry.topLeft(), QSize(geometry.width(), strip));
    for (const QRect& screen : screens) {
        const QRect shared = top & screen;
        // With a screen starting at x = 0, a window 800 wide at x = -680 shares 120 pixels and
        // passes; at x = -700 it shares 100 and does not. The minimum lets a window narrower than
        // 120 pass when its full width is on the screen.
        if (shared.width() >= std::min(minimumWidth, geometry.width()) &&
            shared.height() >= std::min(strip / 2, geometry.height()))
            return true;
    }
    return false;
}

} // namespace keyquill
