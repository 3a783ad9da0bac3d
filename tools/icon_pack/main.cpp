// Draws the first frame's icons and logos at build time into the pack the start shows them
// from (theme/icon_pack.h), with the icons' own drawing code, at pixel ratios 1 and 2.
//
//   keyquill_icon_pack <assets folder> <pack to write>
//
// The folder holds icons/<name>.svg and images/app_logo.svg.
#include "shell/root_shell.h"
#include "theme/icon_pack.h"
#include "theme/icons.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

using namespace keyquill;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: keyquill_icon_pack <assets folder> <pack to write>\n");
        return 2;
    }
    const QString assets = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);

    std::vector<IconPack::Drawing> drawings;
    for (const qreal dpr : {1.0, 2.0}) {
        auto more = iconPackDrawings(assets, RootShell::firstFrameIcons(),
                                     RootShell::firstFrameLogos(), dpr);
        drawings.insert(drawings.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
    }
    if (drawings.empty()) {
        std::fprintf(stderr,
                     "keyquill_icon_pack: no icon of the first frame could be drawn from %s\n",
                     qPrintable(assets));
        return 1;
    }
    const QByteArray pack = IconPack::write(drawings);
    QDir().mkpath(QFileInfo(output).absolutePath());
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(pack) != pack.size() || !file.commit()) {
        std::fprintf(stderr, "keyquill_icon_pack: %s: %s\n", qPrintable(output),
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
