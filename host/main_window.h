#pragma once

#include <QMainWindow>

#include <memory>

namespace keyquill {

class FilePanels;

// The program's one window. Setting it up follows a fixed order: the library's root view is
// installed without changing the window's size, then the title and the minimum size are set,
// and the audio, URL and user-data plug-ins are registered.
class MainWindow final : public QMainWindow {
public:
    // `panels` are the backup save and open panels (tests pass their own).
    explicit MainWindow(std::shared_ptr<FilePanels> panels = nullptr, QWidget* parent = nullptr);

    static constexpr QSize minimumContentSize{960, 640};
};

} // namespace keyquill
