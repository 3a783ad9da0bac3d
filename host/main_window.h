#pragma once

#include "services/plugin_registry.h"

#include <QMainWindow>

#include <memory>

namespace keyquill {

class FilePanels;

// The program's one window. Setting it up follows a fixed order: the host's services (audio, URL
// launcher, user data) are made, the library's root view is installed with them without
// changing the window's size, then the title and the minimum size are set. It opens where it
// was closed last time (its size, place and whether it was maximised), unless that place is on
// no screen any more; else centred at 1180 × 780.
class MainWindow final : public QMainWindow {
public:
    // `panels` are the backup save and open panels (tests pass their own).
    explicit MainWindow(std::shared_ptr<FilePanels> panels = nullptr, QWidget* parent = nullptr);

    // What the window handed the library.
    const PluginRegistry& services() const { return services_; }

    static constexpr QSize minimumContentSize{960, 640};

    // Brings the window to the user: out of the task bar when minimised (keeping it maximised
    // when it was), above the other windows, with the keyboard focus.
    void bringToFront();

    // Keeps where the window is (its size, place and whether it is maximised) for the next start.
    void rememberPlacement() const;

protected:
    // Keeps where the window is for the next start.
    void closeEvent(QCloseEvent* event) override;
    // The first show makes the window's backing store at its size and maps its pages on a
    // worker, ahead of the first paint.
    void showEvent(QShowEvent* event) override;

private:
    PluginRegistry services_;
    bool shownOnce_ = false;
};

} // namespace keyquill
