#include "theme/icons.h"

#include "data/catalog.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QtConcurrent/QtConcurrentRun>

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

QString logoPath() {
    return assetPath(QStringLiteral("images/app_logo.svg"));
}

QString logoKey(const LogoDrawing& logo, qreal dpr) {
    return QStringLiteral("logo:%1:%2").arg(std::max(1, qRound(logo.size * dpr))).arg(logo.radius);
}

// The logo, its corners rounded, `logo.size` logical pixels square for a pixel ratio.
QImage drawLogo(QSvgRenderer& svg, const LogoDrawing& logo, qreal dpr) {
    const int px = std::max(1, qRound(logo.size * dpr));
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

void detail::forgetDrawnIcons() {
    takePrepared();
    drawn().clear();
    QPixmapCache::clear();
}

void prepareIcons(const QList<IconDrawing>& icons, qreal dpr, const QList<LogoDrawing>& logos) {
    takePrepared(); // one preparation at a time
    struct Job {
        QString name, path;
        int px;
    };
    std::vector<Job> jobs;
    for (const IconDrawing& icon : icons)
        jobs.push_back({icon.name, iconPath(icon.name), std::max(1, qRound(icon.size * dpr))});
    prepared() = QtConcurrent::run([jobs = std::move(jobs), logos, dpr, logo = logoPath()] {
        QHash<QString, QImage> images;
        // Renderers of their own, one per file: the UI thread's are not shared.
        QHash<QString, std::shared_ptr<QSvgRenderer>> files;
        for (const Job& job : jobs) {
            const QString key = coverageKey(job.name, job.px);
            if (images.contains(key))
                continue;
            std::shared_ptr<QSvgRenderer>& svg = files[job.name];
            if (!svg)
                svg = std::make_shared<QSvgRenderer>(job.path);
            images.insert(key, svg->isValid() ? draw(*svg, job.px) : QImage());
        }
        if (!logos.isEmpty()) {
            QSvgRenderer svg(logo);
            for (const LogoDrawing& drawing : logos)
                images.insert(logoKey(drawing, dpr), drawLogo(svg, drawing, dpr));
        }
        return images;
    });
}

QPixmap iconPixmap(const QString& name, double size, const QColor& color, qreal dpr) {
    const int px = std::max(1, qRound(size * dpr));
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
