#pragma once
// The program's root view laid out offscreen, for end-to-end tests to read where to click.
#include "services/plugin_registry.h"
#include "shell/root_shell.h"
#include "shell/root_view.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace keyquill::test {

// Fills `window` with the root view at `size`, over the data folder that XDG_DATA_HOME names,
// as the program lays it out on screen. Returns the shell once it is up and its first
// cross-fade is over; none when it did not come up in time. `host` must outlive the window.
inline RootShell* showRootViewOffscreen(QWidget& window, const PluginRegistry& host, QSize size) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createRootView(host, &window));
    window.resize(size);
    window.show();
    RootShell* shell = nullptr;
    if (!QTest::qWaitFor([&] { return (shell = window.findChild<RootShell*>()) != nullptr; },
                         15000))
        return nullptr;
    QTest::qWait(RootShell::crossFadeMs + 200);
    return shell;
}

} // namespace keyquill::test
