// Launch of the real KeyQuill program to its first drawn frame, for a returning user with no
// records and with 50,000; then its proportional memory (PSS) 3 s after the first frame and the
// CPU time it uses over the next 3 s, idle on the home page. The same figures for a bare Qt
// window (bench_startup_floor) show what any Qt Widgets program pays on this machine.
//
// The program reports its steps on stderr when KEYQUILL_STARTUP_TRACE is set; this benchmark
// itself links no Qt, so the child's PSS shares its libraries with nobody here.
//
//   bench_startup [runs]        prints medians, and the median run's start-up steps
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

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Launch {
    double firstFrameMs = -1;
    double firstFrameCpuMs = -1; // CPU time of all threads up to the first frame
    double pssMb = -1;
    double idleCpuMs = -1;
    std::vector<std::pair<std::string, double>> steps;
};

// Kilobytes of one field of /proc/<pid>/smaps_rollup.
long rollupKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + field.size(), nullptr, 10);
    return -1;
}

// CPU time of all the process's threads, in ms (nanosecond counters of the scheduler).
double cpuMs(pid_t pid) {
    double total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns)
            total += ns / 1e6;
    }
    return total;
}

// Starts `program` with the environment plus `extra`; its stderr comes back through `errFd`.
pid_t spawn(const std::string& program, const std::vector<std::string>& extra, int& errFd) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const auto& e : extra)
        env.push_back(e);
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
            launch.steps.emplace_back(name, ms);
            if (name == "first-frame") {
                launch.firstFrameMs = ms;
                launch.firstFrameCpuMs = cpu;
                return true;
            }
        }
    }
    return false;
}

Launch launchOnce(const std::string& program, const std::string& dataHome) {
    Launch launch;
    int errFd = -1;
    std::vector<std::string> env{"XDG_DATA_HOME=" + dataHome, "KEYQUILL_STARTUP_TRACE=1"};
    if (!std::getenv("DISPLAY"))
        env.emplace_back("QT_QPA_PLATFORM=offscreen");
    const pid_t pid = spawn(program, env, errFd);
    if (pid <= 0)
        return launch;
    if (readSteps(errFd, launch)) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        launch.pssMb = double(rollupKb(pid, "Pss:")) / 1024.0;
        const double before = cpuMs(pid);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        launch.idleCpuMs = cpuMs(pid) - before;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(errFd);
    return launch;
}

// A records file of `count` practice records in the program's format.
void writeRecords(const fs::path& folder, int count) {
    fs::create_directories(folder);
    std::ofstream f(folder / "records.json");
    f << "[\n";
    char line[512];
    const time_t newest = 1'765'800'000; // mid-December 2025
    for (int i = 0; i < count; ++i) {
        // Newest first, as the program writes them: thirty records a day, going back about
        // four and a half years.
        const time_t at = newest - time_t(i) * 2880;
        tm utc{};
        gmtime_r(&at, &utc);
        std::snprintf(
            line, sizeof line,
            "  {\n    \"id\": \"%lld\",\n    \"date\": \"%04d-%02d-%02dT%02d:%02d:00.000\",\n"
            "    \"mode\": \"words\",\n    \"lessonID\": \"words-%d\",\n"
            "    \"lessonTitle\": \"常用词\",\n    \"speed\": %d.0,\n    \"accuracy\": 97.5,\n"
            "    \"duration\": 60.0,\n    \"characters\": 120,\n    \"errors\": 3,\n"
            "    \"score\": null\n  }%s\n",
            (long long)at * 1'000'000LL, utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
            utc.tm_hour, utc.tm_min, i % 12, 80 + i % 100, i + 1 < count ? "," : "");
        f << line;
    }
    f << "]\n";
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

void report(const Case& c, const std::vector<double>& floorFrames) {
    if (c.launches.empty()) {
        std::printf("%-24s no first frame reported\n", c.label.c_str());
        return;
    }
    std::vector<double> frames, frameCpu, pss, cpu, aboveFloor;
    for (size_t i = 0; i < c.launches.size(); ++i) {
        frames.push_back(c.launches[i].firstFrameMs);
        frameCpu.push_back(c.launches[i].firstFrameCpuMs);
        pss.push_back(c.launches[i].pssMb);
        cpu.push_back(c.launches[i].idleCpuMs);
        if (i < floorFrames.size())
            aboveFloor.push_back(c.launches[i].firstFrameMs - floorFrames[i]);
    }
    std::printf(
        "%-24s first frame %6.1f ms (median of %zu, %.1f..%.1f; %+.1f ms over the bare window;"
        " CPU until then %.1f ms)  PSS %5.1f MB  idle CPU %.3f ms/s\n",
        c.label.c_str(), median(frames), frames.size(),
        *std::min_element(frames.begin(), frames.end()),
        *std::max_element(frames.begin(), frames.end()), median(aboveFloor), median(frameCpu),
        median(pss), median(cpu) / 3.0);
    // The steps of the run with the median first frame.
    const double m = median(frames);
    for (const auto& l : c.launches)
        if (l.firstFrameMs == m && l.steps.size() > 1) {
            std::printf("%-24s   steps:", "");
            for (const auto& [name, ms] : l.steps)
                std::printf(" %s %.0f", name.c_str(), ms);
            std::printf("\n");
            break;
        }
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path tmp =
        fs::temp_directory_path() / ("keyquill-bench-startup-" + std::to_string(getpid()));
    std::vector<Case> cases{
        {"bare Qt window", (bin / "bench_startup_floor").string(), (tmp / "floor").string(), {}}};
    for (const int records : {0, 50000}) {
        const fs::path home = tmp / std::to_string(records);
        writeRecords(home / "KeyQuill", records);
        cases.push_back({"KeyQuill, " + std::to_string(records) + " records",
                         (bin / "KeyQuill").string(),
                         home.string(),
                         {}});
    }
    // A returning user: the first launch writes the settings. The runs then take turns, so
    // that a machine that slows down or speeds up meets every case alike.
    for (const Case& c : cases)
        launchOnce(c.program, c.dataHome);
    std::vector<double> floorFrames;
    for (int i = 0; i < runs; ++i) {
        for (Case& c : cases) {
            Launch l = launchOnce(c.program, c.dataHome);
            if (l.firstFrameMs < 0)
                continue;
            if (&c == &cases.front())
                floorFrames.push_back(l.firstFrameMs);
            c.launches.push_back(std::move(l));
        }
    }
    for (const Case& c : cases)
        report(c, floorFrames);
    std::error_code ec;
    fs::remove_all(tmp, ec);
    return 0;
}
