// Launch of the real KeyQuill program to its first drawn frame, for a returning user with 300
// records and with 50,000; then its proportional memory (PSS) 3 s after the first frame and the
// CPU time it uses over the next 3 s, idle on the home page. The same figures for a bare Qt
// window (bench_startup_floor), launched in turn with the program, show what any Qt Widgets
// program pays on this machine: the goals are ratios and differences against it, since absolute
// times differ more than twofold from one machine to the next.
//
// Every launch goes to a virtual X display of the benchmark's own (Xvfb), as a desktop would
// have it; without Xvfb it uses $DISPLAY, or the offscreen platform.
//
// The program reports its steps on stderr when KEYQUILL_STARTUP_TRACE is set; this benchmark
// itself links no Qt, so the child's PSS shares its libraries with nobody here.
//
//   bench_startup [runs]        prints medians, the median run's start-up steps and the goals
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/process_figures.h"

extern char** environ;

namespace keyquill {
namespace {

namespace fs = std::filesystem;

struct Launch {
    double firstFrameMs = -1;
    double firstFrameCpuMs = -1; // CPU time of all threads up to the first frame
    double pssMb = -1;
    double idleCpuMs = -1;
    struct Step {
        std::string name;
        double ms, cpuMs;
    };
    std::vector<Step> steps;
};

using bench::rollupKb;

// Starts `program` with the environment plus `extra`; its stderr comes back through `errFd`.
// The program is told when it was started (KEYQUILL_STARTUP_ORIGIN), to the nanosecond: the
// kernel keeps a process's start in 10 ms ticks.
pid_t spawn(const std::string& program, const std::vector<std::string>& extra, int& errFd) {
    timespec origin{};
    clock_gettime(CLOCK_BOOTTIME, &origin);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const auto& e : extra)
        env.push_back(e);
    env.push_back(
        "KEYQUILL_STARTUP_ORIGIN=" +
        std::to_string(static_cast<long long>(origin.tv_sec) * 1'000'000'000LL + origin.tv_nsec));
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    errFd = pipeFds[0];
    return pid;
}

// A virtual X display of the benchmark's own: Xvfb picks a free display number (-displayfd)
// and reports it once it accepts connections.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args{"Xvfb",        "-displayfd", "3",   "-screen", "0",
                                      "1440x900x24", "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (pid_ > 0 && out.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0)
                continue;
            char chunk[64];
            const ssize_t n = read(fds[0], chunk, sizeof chunk);
            if (n <= 0)
                break;
            out.append(chunk, size_t(n));
        }
        close(fds[0]);
        if (out.find('\n') != std::string::npos)
            name_ = ":" + std::to_string(std::atoi(out.c_str()));
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // ":N", or empty when the server did not come up.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Reads the child's stderr until its first-frame line, collecting every start-up step.
bool readSteps(int fd, Launch& launch) {
    std::string buffer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        buffer.append(chunk, size_t(n));
        size_t end;
        while ((end = buffer.find('\n')) != std::string::npos) {
            std::istringstream line(buffer.substr(0, end));
            buffer.erase(0, end + 1);
            std::string word, name, cpuWord;
            double ms = 0, cpu = -1;
            if (!(line >> word >> name >> ms) || word != "startup")
                continue;
            line >> cpuWord >> cpu;
            launch.steps.push_back({name, ms, cpu});
            if (name == "first-frame") {
                launch.firstFrameMs = ms;
                launch.firstFrameCpuMs = cpu;
                return true;
            }
        }
    }
    return false;
}

Launch launchOnce(const std::string& program, const std::string& dataHome,
                  const std::string& display) {
    Launch launch;
    int errFd = -1;
    std::vector<std::string> env{"XDG_DATA_HOME=" + dataHome, "KEYQUILL_STARTUP_TRACE=1"};
    if (!display.empty())
        env.emplace_back("DISPLAY=" + display);
    else if (!std::getenv("DISPLAY"))
        env.emplace_back("QT_QPA_PLATFORM=offscreen");
    const pid_t pid = spawn(program, env, errFd);
    if (pid <= 0)
        return launch;
    if (readSteps(errFd, launch)) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        launch.pssMb = double(rollupKb(pid, "Pss:")) / 1024.0;
        const bench::ThreadTimes before = bench::threadCpuMs(pid);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        launch.idleCpuMs = bench::cpuBetween(before, bench::threadCpuMs(pid));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(errFd);
    return launch;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

struct Case {
    std::string label;
    std::string program;
    std::string dataHome;
    std::vector<Launch> launches;
};

// Medians of one case's launches.
struct Medians {
    double frame = -1, frameCpu = -1, pss = -1, idleCpuPerSecond = -1;
};

Medians medians(const Case& c) {
    std::vector<double> frames, frameCpu, pss, cpu;
    for (const Launch& l : c.launches) {
        frames.push_back(l.firstFrameMs);
        frameCpu.push_back(l.firstFrameCpuMs);
        pss.push_back(l.pssMb);
        cpu.push_back(l.idleCpuMs / 3.0);
    }
    return {median(frames), median(frameCpu), median(pss), median(cpu)};
}

void report(const Case& c, const Medians& bare) {
    if (c.launches.empty()) {
        std::printf("%-24s no first frame reported\n", c.label.c_str());
        return;
    }
    const Medians m = medians(c);
    std::vector<double> frames;
    for (const Launch& l : c.launches)
        frames.push_back(l.firstFrameMs);
    std::printf("%-24s first frame %6.1f ms (%.2fx; median of %zu, %.1f..%.1f)  CPU until then"
                " %6.1f ms (%.2fx)  PSS %5.1f MB (%+.1f MB)  idle CPU %.3f ms/s\n",
                c.label.c_str(), m.frame, m.frame / bare.frame, frames.size(),
                *std::min_element(frames.begin(), frames.end()),
                *std::max_element(frames.begin(), frames.end()), m.frameCpu,
                m.frameCpu / bare.frameCpu, m.pss, m.pss - bare.pss, m.idleCpuPerSecond);
    // The steps of the run with the median first frame.
    for (const auto& l : c.launches)
        if (l.firstFrameMs == m.frame && l.steps.size() > 1) {
            std::printf("%-24s   steps (ms since start/CPU ms):", "");
            for (const auto& [name, ms, stepCpu] : l.steps)
                std::printf(" %s %.0f/%.0f", name.c_str(), ms, stepCpu);
            std::printf("\n");
            break;
        }
}

// One goal: a ratio (or a difference in MB) against the bare window, and its bound.
void goal(const char* what, double value, double bound, const char* unit) {
    const bool known = value == value && value > -1e9;
    std::printf("  %-60s %8.2f%s  goal <= %.2f%s  %s\n", what, value, unit, bound, unit,
                !known           ? "not measured"
                : value <= bound ? "met"
                                 : "NOT MET");
}

} // namespace
} // namespace keyquill

int main(int argc, char** argv) {
    using namespace keyquill;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path tmp =
        fs::temp_directory_path() / ("keyquill-bench-startup-" + std::to_string(getpid()));
    const Xvfb xvfb;
    std::printf("display: %s\n", !xvfb.name().empty()     ? ("Xvfb " + xvfb.name()).c_str()
                                 : std::getenv("DISPLAY") ? std::getenv("DISPLAY")
                                                          : "offscreen");
    std::vector<Case> cases{
        {"bare Qt window", (bin / "bench_startup_floor").string(), (tmp / "floor").string(), {}}};
    for (const int records : {300, 50000}) {
        const fs::path home = tmp / std::to_string(records);
        bench::writeRecordsFile(home / "KeyQuill", records);
        cases.push_back({"KeyQuill, " + std::to_string(records) + " records",
                         (bin / "KeyQuill").string(),
                         home.string(),
                         {}});
    }
    // A returning user: the first launch writes the settings. The runs then take turns, so
    // that a machine that slows down or speeds up meets every case alike.
    for (const Case& c : cases)
        launchOnce(c.program, c.dataHome, xvfb.name());
    for (int i = 0; i < runs; ++i)
        for (Case& c : cases) {
            Launch l = launchOnce(c.program, c.dataHome, xvfb.name());
            if (l.firstFrameMs >= 0)
                c.launches.push_back(std::move(l));
        }
    const Medians bare = medians(cases[0]);
    for (const Case& c : cases)
        report(c, bare);

    // The goals, from the medians of this run.
    const Medians few = medians(cases[1]), many = medians(cases[2]);
    std::printf("goals against the bare window, this run:\n");
    goal("first frame, 300 records", few.frame / bare.frame, 1.3, "x");
    goal("first frame, 50,000 records", many.frame / bare.frame, 1.6, "x");
    goal("CPU until the first frame, 300 records", few.frameCpu / bare.frameCpu, 2.0, "x");
    goal("CPU until the first frame, 50,000 records", many.frameCpu / bare.frameCpu, 2.0, "x");
    goal("PSS idle on home, 300 records (MB over the bare window)", few.pss - bare.pss, 12, "");
    goal("PSS idle on home, 50,000 records (MB over the bare window)", many.pss - bare.pss, 20, "");
    goal("idle CPU on home, 300 records (ms/s)", few.idleCpuPerSecond, 0.5, "");
    goal("idle CPU on home, 50,000 records (ms/s)", many.idleCpuPerSecond, 0.5, "");
    std::error_code ec;
    fs::remove_all(tmp, ec);
    return 0;
}
