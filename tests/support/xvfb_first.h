#pragma once
// A test that needs a real X server runs in an Xvfb of its own, started before the application
// object exists (the application connects to it at once): `runOnOwnXvfb` starts the server,
// points DISPLAY at it, makes the application on the xcb platform, runs the test object and
// stops the server.
#include <QApplication>
#include <QTest>

#include <functional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace keyquill::test {

// Starts Xvfb with one screen of `screen` ("800x600x24"); returns its process and display
// number, or a negative number when it did not come up.
inline std::pair<pid_t, int> startXvfb(const char* screen) {
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, -1};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        dup2(null, STDOUT_FILENO);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (pid < 0 || number.empty())
        return {pid, -1};
    return {pid, std::stoi(number)};
}

// `runTests` makes and runs the test object once the application exists.
inline int runOnOwnXvfb(int argc, char** argv, const char* screen,
                        const std::function<int(int, char**)>& runTests) {
    const auto [xvfb, display] = startXvfb(screen);
    if (display < 0) {
        qWarning("Xvfb did not start");
        if (xvfb > 0)
            kill(xvfb, SIGTERM);
        return 1;
    }
    qputenv("DISPLAY", QByteArray(":") + QByteArray::number(display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 1;
    {
        QApplication app(argc, argv);
        result = runTests(argc, argv);
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return result;
}

} // namespace keyquill::test
