// Makes the packed catalog (data/catalog_pack.h) at build time from the JSON files of the
// built-in content, loaded by the catalog's own loader: content it rejects fails the build
// with its error.
//
//   keyquill_catalog_pack <assets folder> <pack to write>
//
// The folder holds data/catalog.json, data/pinyin.json and, when there are games,
// data/game_textbooks.json.
#include "data/catalog_pack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <optional>

using namespace keyquill;

namespace {

// The whole file, or none (with the reason on stderr) when it cannot be read.
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "keyquill_catalog_pack: %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: keyquill_catalog_pack <assets folder> <pack to write>\n");
        return 2;
    }
    const QDir data(QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("data")));
    const QString output = QString::fromLocal8Bit(argv[2]);

    const auto catalog = readFile(data.filePath(QStringLiteral("catalog.json")));
    const auto pinyin = readFile(data.filePath(QStringLiteral("pinyin.json")));
    // Without the game file the catalog's own "game" object holds the games, as at start.
    const QString gamePath = data.filePath(QStringLiteral("game_textbooks.json"));
    const auto game = QFile::exists(gamePath) ? readFile(gamePath) : QByteArray();
    if (!catalog || !pinyin || !game)
        return 1;

    const Result<QByteArray> pack = CatalogPack::pack(*catalog, *pinyin, *game);
    if (!pack.ok()) {
        std::fprintf(stderr, "keyquill_catalog_pack: the content does not load: %s\n",
                     qPrintable(pack.error()));
        return 1;
    }
    QDir().mkpath(QFileInfo(output).absolutePath());
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(*pack) != pack->size() || !file.commit()) {
        std::fprintf(stderr, "keyquill_catalog_pack: %s: %s\n", qPrintable(output),
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
