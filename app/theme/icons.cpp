#include "theme/icons.h"

#include "data/catalog.h"
#include "theme/icon_pack.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <vector>

namespace keyquill {

QString assetPath(const QString& relative) {
    return QDir(Catalog::defaultAssetRoot()).filePath(QStringLiteral("assets/") + relative);
}

namespace {
QString iconPath(const QString& name) {
    return assetPath(QStringLiteral("icons/") + name + QStringLiteral(".svg"));
}

QSvgRenderer* renderer(const QString& name) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto it = renderers.find(name);
    if (it == renderers.end())
        it = renderers.insert(name, std::make_shared<QSvgRenderer>(iconPath(name)));
    return it->get()->isValid() ? it->get() : nullptr;
}

// The side in device pixels of a drawing `size` logical pixels square.
int devicePixels(double size, qreal dpr) {
    return std::max(1, qRound(size * dpr));
}

QString coverageKey(const QString& name, int px) {
    return name + u':' + QString::number(px);
}

// The icon drawn as the shipped file draws it (black strokes), `px` device pixels square.
QImage draw(QSvgRenderer& svg, int px) {
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, px, px));
    return image;
}

constexpr char logoFile[] = "images/app_logo.svg";
constexpr char iconPackFile[] = "icons/drawn.pack";

QString logoPath() {
    return assetPath(QLatin1String(logoFile));
}

QString logoKey(const LogoDrawing& logo, qreal dpr) {
    return QStringLiteral("logo:%1:%2").arg(devicePixels(logo.size, dpr)).arg(logo.radius);
}

// The logo, its corners rounded, `logo.size` logical pixels square for a pixel ratio.
QImage drawLogo(QSvgRenderer& svg, const LogoDrawing& logo, qreal dpr) {
    const int px = devicePixels(logo.size, dpr);
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (svg.isValid()) {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, px, px), logo.radius * dpr, logo.radius * dpr);
        p.setClipPath(clip);
        svg.render(&p, QRectF(0, 0, px, px));
    }
    return image;
}

// The icons drawn so far, "name:px" to the drawing, and the logos ("logo:px:radius"); empty
// drawings for icons that cannot be read. Sizes and scales change rarely; a bound all the same.
QHash<QString, QImage>& drawn() {
    static QHash<QString, QImage> images;
    return images;
}

void keep(const QString& key, QImage image) {
    if (drawn().size() >= 512)
        drawn().clear();
    drawn().insert(key, std::move(image));
}

// Icons being drawn ahead on a worker (prepareIcons).
QFuture<QHash<QString, QImage>>& prepared() {
    static QFuture<QHash<QString, QImage>> images;
    return images;
}

// Takes over what a worker drew ahead, waiting for it if it is still drawing.
void takePrepared() {
    if (!prepared().isValid())
        return;
    const QHash<QString, QImage> ahead = prepared().result();
    prepared() = {};
    for (auto it = ahead.begin(); it != ahead.end(); ++it)
        keep(it.key(), it.value());
}

// The icon drawn as the shipped file draws it, `px` device pixels square; empty when the icon
// cannot be read. Drawn once per size: every colour is tinted from it.
QImage coverage(const QString& name, int px) {
    takePrepared();
    const QString key = coverageKey(name, px);
    if (auto it = drawn().constFind(key); it != drawn().constEnd())
        return *it;
    QImage image;
    if (QSvgRenderer* svg = renderer(name))
        image = draw(*svg, px);
    ++detail::iconsDrawnOnTheUiThread;
    keep(key, image);
    return image;
}
} // namespace

int detail::iconsDrawnOnTheUiThread = 0;
std::atomic<int> detail::iconsDrawnFromFilesAhead{0};

void detail::forgetDrawnIcons() {
    takePrepared();
    drawn().clear();
    QPixmapCache::clear();
}

void prepareIcons(const QList<IconDrawing>& icons, qreal dpr, const QList<LogoDrawing>& logos) {
    takePrepared(); // one preparation at a time
    struct Job {
        QString key, path;
        int px;
    };
    std::vector<Job> jobs;
    for (const IconDrawing& icon : icons) {
        const int px = devicePixels(icon.size, dpr);
        jobs.push_back({coverageKey(icon.name, px), iconPath(icon.name), px});
    }
    prepared() = QtConcurrent::run([jobs = std::move(jobs), logos, dpr, logo = logoPath(),
                                    packPath = assetPath(QLatin1String(iconPackFile))] {
        // The drawings made at build time serve every file still as it was then; the rest is
        // drawn from the files, each read once.
        QFile packFile(packPath);
        const IconPack pack(packFile.open(QIODevice::ReadOnly) ? packFile.readAll() : QByteArray());
        QHash<QString, QByteArray> sources;
        const auto source = [&](const QString& path) -> const QByteArray& {
            auto it = sources.find(path);
            if (it == sources.end()) {
                QFile file(path);
                it = sources.insert(path,
                                    file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
            }
            return *it;
        };
        const auto packed = [&](const QString& key, const QString& path) {
            return pack.isEmpty() ? QImage() : pack.image(key, IconPack::sourceHash(source(path)));
        };
        QHash<QString, QImage> images;
        // Renderers of their own, one per file: the UI thread's are not shared.
        QHash<QString, std::shared_ptr<QSvgRenderer>> files;
        for (const Job& job : jobs) {
            if (images.contains(job.key))
                continue;
            QImage image = packed(job.key, job.path);
            if (image.isNull()) {
                std::shared_ptr<QSvgRenderer>& svg = files[job.path];
                if (!svg)
                    svg = std::make_shared<QSvgRenderer>(source(job.path));
                if (svg->isValid())
                    image = draw(*svg, job.px);
                ++detail::iconsDrawnFromFilesAhead;
            }
            images.insert(job.key, image);
        }
        std::unique_ptr<QSvgRenderer> logoSvg;
        for (const LogoDrawing& drawing : logos) {
            const QString key = logoKey(drawing, dpr);
            QImage image = packed(key, logo);
            if (image.isNull()) {
                if (!logoSvg)
                    logoSvg = std::make_unique<QSvgRenderer>(source(logo));
                image = drawLogo(*logoSvg, drawing, dpr);
                ++detail::iconsDrawnFromFilesAhead;
            }
            images.insert(key, image);
        }
        return images;
    });
}

std::vector<IconPack::Drawing> iconPackDrawings(const QString& assets,
                                                const QList<IconDrawing>& icons,
                                                const QList<LogoDrawing>& logos, qreal dpr) {
    std::vector<IconPack::Drawing> drawings;
    QSet<QString> keys;
    const auto add = [&](const QString& key, const QString& path, IconPack::Kind kind,
                         const auto& drawWith) {
        if (keys.contains(key))
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return; // drawn empty at run time, as a missing file is
        const QByteArray bytes = file.readAll();
        QSvgRenderer svg(bytes);
        if (!svg.isValid())
            return;
        keys.insert(key);
        drawings.push_back({key, IconPack::sourceHash(bytes), kind, drawWith(svg)});
    };
    const QDir root(assets);
    for (const IconDrawing& icon : icons) {
        const int px = devicePixels(icon.size, dpr);
        add(coverageKey(icon.name, px),
            root.filePath(QStringLiteral("icons/") + icon.name + QStringLiteral(".svg")),
            IconPack::Kind::coverage, [px](QSvgRenderer& svg) { return draw(svg, px); });
    }
    for (const LogoDrawing& logo : logos)
        add(logoKey(logo, dpr), root.filePath(QLatin1String(logoFile)), IconPack::Kind::colour,
            [&](QSvgRenderer& svg) { return drawLogo(svg, logo, dpr); });
    return drawings;
}

QPixmap iconPixmap(const QString& name, double size, const QColor& color, qreal dpr) {
    const int px = devicePixels(size, dpr);
    const QString key = QStringLiteral("icon:%1:%2:%3").arg(name).arg(px).arg(color.rgba(), 0, 16);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image = coverage(name, px);
    if (image.isNull()) {
        image = QImage(px, px, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    } else {
        // The shipped strokes are black: keep their coverage, take the colour.
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void paintIcon(QPainter& painter, const QRectF& rect, const QString& name, double size,
               const QColor& color) {
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = iconPixmap(name, size, color, dpr);
    const QPointF topLeft(rect.center().x() - size / 2, rect.center().y() - size / 2);
    painter.drawPixmap(QRectF(topLeft, QSizeF(size, size)), pixmap, QRectF(pixmap.rect()));
}

QPixmap logoPixmap(const LogoDrawing& logo, qreal dpr) {
    const QString key = logoKey(logo, dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Drawn from its SVG: sharp at every size, and decoding the PNG would load every image
    // plug-in on the way.
    takePrepared();
    QImage image;
    if (auto it = drawn().constFind(key); it != drawn().constEnd()) {
        image = *it;
        drawn().erase(it); // the pixmap cache keeps it from here on
    } else {
        static auto* source = new QSvgRenderer(logoPath());
        image = drawLogo(*source, logo, dpr);
        ++detail::iconsDrawnOnTheUiThread;
    }
    pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace keyquill
