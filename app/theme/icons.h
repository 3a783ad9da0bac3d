#pragma once

#include "theme/icon_pack.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

class QPainter;
class QRectF;

namespace keyquill {

// The path of a shipped asset ("images/app_logo.png", "icons/x.svg", ...).
QString assetPath(const QString& relative);

// An icon of the shipped set (the file name under assets/icons, without ".svg"), tinted with
// `color`, `size` logical pixels square, for a device pixel ratio. Cached.
QPixmap iconPixmap(const QString& name, double size, const QColor& color, qreal devicePixelRatio);

// An icon as a screen draws it: its name and its size in logical pixels.
struct IconDrawing {
    QString name;
    double size = 0;
};

// The logo as a screen draws it: its size and corner radius in logical pixels.
struct LogoDrawing {
    double size = 0;
    double radius = 0;
};

// Starts drawing `icons` and `logos` for a device pixel ratio on a worker thread, for a screen
// about to be built: its first paint then only tints the icons and shows the logos. The first
// icon or logo asked for afterwards takes them over, waiting for the worker if it is still
// drawing. UI thread only, like the functions above.
void prepareIcons(const QList<IconDrawing>& icons, qreal devicePixelRatio,
                  const QList<LogoDrawing>& logos = {});

// The drawings prepareIcons makes of `icons` and `logos` at a pixel ratio, drawn from the SVG
// files under `assets` (the shipped assets folder) with the hashes of those files: what the
// build packs for the first frame (IconPack). A file that cannot be read or drawn has none.
std::vector<IconPack::Drawing> iconPackDrawings(const QString& assets,
                                                const QList<IconDrawing>& icons,
                                                const QList<LogoDrawing>& logos, qreal dpr);

namespace detail {
// How many icon and logo drawings the UI thread made itself (not taken over from prepareIcons).
extern int iconsDrawnOnTheUiThread;
// How many of the drawings prepareIcons made were drawn from their files (not found in the
// drawings packed at build time).
extern std::atomic<int> iconsDrawnFromFilesAhead;
// Forgets every icon drawn so far, so that a test sees which drawings a paint makes.
void forgetDrawnIcons();
} // namespace detail

// Draws the icon centred in `rect` at `size`, sharp on the painter's device.
void paintIcon(QPainter& painter, const QRectF& rect, const QString& name, double size,
               const QColor& color);

// The logo image, `size` logical pixels square with rounded corners of `radius`. Cached.
QPixmap logoPixmap(const LogoDrawing& logo, qreal devicePixelRatio);

} // namespace keyquill
