#include "theme/text_styles.h"

#include "base/memory_hints.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/text_scaler.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <fontconfig/fontconfig.h>

#include <climits>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

#include <utility>
#include <vector>

namespace keyquill {

namespace {
// The program's cut of "Noto Sans CJK SC" (tools/fonts): the glyphs the interface draws, the
// same drawings. It stands just ahead of the whole face, which draws whatever the cut lacks; a
// system without the cut skips the name.
const QString interfaceFamily = QStringLiteral("KeyQuill Sans");

const QStringList& sansFamilies() {
    static const QStringList families = {QStringLiteral("PingFang SC"),
                                         QStringLiteral("Microsoft YaHei"),
                                         interfaceFamily,
                                         QStringLiteral("Noto Sans CJK SC"),
                                         QStringLiteral("Segoe UI"),
                                         QStringLiteral("Arial")};
    return families;
}
const QStringList& monoFamilies() {
    static const QStringList families = {
        QStringLiteral("Menlo"),       QStringLiteral("SF Mono"),
        QStringLiteral("Menlo"),       QStringLiteral("Consolas"),
        QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")};
    return families;
}
QStringList practiceFamilies(PracticeFont font) {
    switch (font) {
    case PracticeFont::kaiti:
        return {"Kaiti SC",      "STKaiti",          "KaiTi", "KaiTi_GB2312", "BiauKai",
                "AR PL UKai CN", "Noto Serif CJK SC"};
    case PracticeFont::songti:
        return {"Songti SC", "STSong", "SimSun", "Songti TC", "Noto Serif CJK SC"};
    case PracticeFont::heiti:
        return {"PingFang SC", "Heiti SC", "Microsoft YaHei", "Noto Sans CJK SC"};
    case PracticeFont::yuanti:
        return {"Yuanti SC", "STYuanti", "YouYuan", "Noto Sans CJK SC"};
    }
    return {};
}

// Sizes are logical pixels; QFont takes fractional sizes only in points.
double pointsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return 72.0 / (dpi > 0 ? dpi : 96.0);
}
} // namespace

QFont fontAtPixelSize(const QStringList& families, double pixels) {
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(std::max(1.0, pixels * pointsPerPixel()));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {
// The weights of the upright faces of the family a list of families is drawn in, found once
// per list: the family is the one the font database picks for the list, so the families
// preferred on other systems stay first there.
struct FaceWeights {
    QString family;
    std::vector<int> weights;
};

FaceWeights faceWeightsOf(const QStringList& families) {
    FaceWeights found;
    // The interface's default size and weight, which the first screen draws anyway.
    found.family = QFontInfo(fontAtPixelSize(families, 13 * 1.15)).family();
    for (const QString& style : QFontDatabase::styles(found.family))
        if (!QFontDatabase::italic(found.family, style))
            found.weights.push_back(QFontDatabase::weight(found.family, style));
    return found;
}

const FaceWeights& sansFaces() {
    static const FaceWeights faces = faceWeightsOf(sansFamilies());
    return faces;
}
} // namespace

QFont::Weight drawnWeight(const std::vector<int>& faceWeights, QFont::Weight weight) {
    // The font database draws a weight with the face nearest to it; only a nearest face that is
    // unique and real may stand for the weight asked for.
    int nearest = -1, distance = INT_MAX;
    bool tie = false;
    for (const int face : faceWeights) {
        const int d = std::abs(face - int(weight));
        if (d < distance) {
            nearest = face;
            distance = d;
            tie = false;
        } else if (d == distance && face != nearest) {
            tie = true;
        }
    }
    // A face that is lighter than a bold request would be emboldened: keep such a request.
    if (nearest < 0 || tie || (weight >= QFont::Bold && nearest < QFont::Bold))
        return weight;
    return QFont::Weight(nearest);
}

namespace {
// The styles are asked for on every paint. A new QFont looks its font engine up again (family
// substitution, the font database), while copies of one QFont share the engine found first: so
// each style is made once and handed out as a copy.
QFont scaledText(double size, double scale, QFont::Weight weight, double letterSpacing, bool mono) {
    struct Key {
        double pixels, pointsPerPixel, letterSpacing;
        int weight;
        bool mono;
        bool operator==(const Key&) const = default;
    };
    const Key key{size * 1.15 * scale, pointsPerPixel(), letterSpacing, int(weight), mono};
    thread_local std::vector<std::pair<Key, QFont>> made;
    for (const auto& [k, font] : made)
        if (k == key)
            return font;
    QFont font = fontAtPixelSize(mono ? monoFamilies() : sansFamilies(), key.pixels);
    // Weights that the family draws with one face (Medium with Regular, DemiBold with Bold
    // where only Regular and Bold are installed) share one font engine: each engine costs a
    // font-configuration match and loads its glyphs anew.
    font.setWeight(mono ? weight : drawnWeight(sansFaces().weights, weight));
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    if (made.size() >= 256) // text sizes change rarely; a bound all the same
        made.clear();
    made.emplace_back(key, font);
    return font;
}
} // namespace

QFont appText(double size, QFont::Weight weight, double letterSpacing, bool mono) {
    return scaledText(size, activeInterfaceTextScale(), weight, letterSpacing, mono);
}

QFont gameText(double size, QFont::Weight weight, double letterSpacing, bool mono) {
    return scaledText(size, activeInterfaceTextScale() * InterfaceTextScaler::gameFactor, weight,
                      letterSpacing, mono);
}

QFont kaiText(PracticeFont practiceFont, double size, QFont::Weight weight) {
    QFont font = fontAtPixelSize(practiceFamilies(practiceFont), size);
    font.setWeight(weight);
    return font;
}

QFont practiceLatinText(double size, QFont::Weight weight) {
    QFont font = fontAtPixelSize(sansFamilies(), size);
    font.setWeight(weight);
    return font;
}

QFont handText(double size) {
    QFont font = fontAtPixelSize({QStringLiteral("Andika"), QStringLiteral("Arial"),
                                  QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")},
                                 size);
    font.setItalic(true);
    return font;
}

namespace {
const QStringList& interfaceFaceFiles() {
    static const QStringList files = {QStringLiteral("keyquill-sans-regular.otf"),
                                      QStringLiteral("keyquill-sans-bold.otf")};
    return files;
}

QString interfaceFaceFolder() {
    return assetPath(QStringLiteral("fonts"));
}

// Whether the reader of the font configuration also handed it the interface's cut faces; not
// valid when it was not started.
std::shared_future<bool>& facesHandedAhead() {
    static std::shared_future<bool> handed;
    return handed;
}
} // namespace

void prepareFonts() {
    // With the application object made, the toolkit may be reading it already: two reads at
    // once both do the whole work.
    if (QCoreApplication::instance())
        return;
    static std::once_flag started;
    std::call_once(started, [] {
        QList<QByteArray> paths;
        for (const QString& name : interfaceFaceFiles())
            paths << QFile::encodeName(QDir(interfaceFaceFolder()).filePath(name));
        // The cut faces go to the configuration's own set of the program's fonts, where the
        // toolkit finds them with the installed ones when it first lists the fonts: reading
        // them (every glyph's outline is looked at) then costs the UI thread nothing.
        std::packaged_task<bool()> read([paths] {
            reserveThreadHeap(2 * 1024 * 1024);
            FcInit();
            bool all = true;
            for (const QByteArray& path : paths)
                all &= FcConfigAppFontAddFile(
                           nullptr, reinterpret_cast<const FcChar8*>(path.constData())) == FcTrue;
            return all;
        });
        facesHandedAhead() = read.get_future().share();
        // Detached: the read touches nothing of the program's. The toolkit's own read, later,
        // finds the configuration in place and keeps it.
        std::thread(std::move(read)).detach();
    });
}

bool registerInterfaceFaces(const QString& folder) {
    bool all = true;
    for (const QString& name : interfaceFaceFiles())
        all &= QFontDatabase::addApplicationFont(QDir(folder).filePath(name)) >= 0;
    return all;
}

void installApplicationFont() {
    // Once, before any text: the faces a font list resolves to are looked up once per list.
    // Faces handed to the configuration ahead are there once the toolkit has listed the fonts,
    // unless it had listed them before they were handed over: then they are added here.
    static const bool registered = [] {
        std::shared_future<bool>& ahead = facesHandedAhead();
        if (ahead.valid() && ahead.get() && QFontDatabase::hasFamily(interfaceFamily))
            return true;
        return registerInterfaceFaces(interfaceFaceFolder());
    }();
    Q_UNUSED(registered);
    QGuiApplication::setFont(fontAtPixelSize(sansFamilies(), 13 * 1.15));
}

} // namespace keyquill
