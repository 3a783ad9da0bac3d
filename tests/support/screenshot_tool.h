#pragma once

#include "shell/root_shell.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QDir>
#include <QString>
#include <QVBoxLayout>

namespace keyquill::test {

// The start of every screenshot tool: the folder from the first argument (else `fallback`),
// created, and the interface font. The fixtures' themes have no transition: every picture
// shows its final colours.
inline QString screenshotFolder(int argc, char** argv, const QString& fallback) {
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : fallback;
    QDir().mkpath(out);
    installApplicationFont();
    return out;
}

// A shell filling the fixture's root, which is shown at `size`.
inline RootShell* showShell(StoreRoot& fixture, QSize size = {1280, 800},
                            ScreenFactory screens = {}) {
    QWidget& root = fixture.root();
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* shell = new RootShell(fixture.context(), &root, std::move(screens));
    layout->addWidget(shell);
    root.resize(size);
    root.show();
    return shell;
}

} // namespace keyquill::test
