#pragma once
// Figures of another process read from /proc, and a records file in the program's format, for
// the benchmarks that start the real program. Needs no Qt, so a benchmark that links none can
// use it.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include <sys/types.h>

namespace keyquill::bench {

// Kilobytes of one field ("Pss:") of /proc/<pid>/smaps_rollup; -1 when it cannot be read.
inline long rollupKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + field.size(), nullptr, 10);
    return -1;
}

// CPU time of each of the process's threads, in ms, by thread id (nanosecond counters of the
// scheduler).
using ThreadTimes = std::map<long, double>;
inline ThreadTimes threadCpuMs(pid_t pid) {
    namespace fs = std::filesystem;
    ThreadTimes times;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns)
            times[std::strtol(task.path().filename().c_str(), nullptr, 10)] = ns / 1e6;
    }
    return times;
}

// CPU time of all the process's threads, in ms.
inline double processCpuMs(pid_t pid) {
    double total = 0;
    for (const auto& [thread, ms] : threadCpuMs(pid))
        total += ms;
    return total;
}

// The CPU time the process used between two readings, in ms: what each thread added, and all of
// a thread that is new. A thread gone by the second reading adds nothing, where a plain sum
// would lose all it had used before: a thread pool ends its threads only after they idled for
// a while.
inline double cpuBetween(const ThreadTimes& before, const ThreadTimes& after) {
    double used = 0;
    for (const auto& [thread, ms] : after) {
        const auto it = before.find(thread);
        used += it == before.end() ? ms : ms - it->second;
    }
    return used;
}

// A records file of `count` practice records in `folder`, newest first as the program writes
// them: thirty records a day, going back from mid-December 2025.
inline void writeRecordsFile(const std::filesystem::path& folder, int count) {
    std::filesystem::create_directories(folder);
    std::ofstream f(folder / "records.json");
    f << "[\n";
    char line[512];
    const time_t newest = 1'765'800'000;
    for (int i = 0; i < count; ++i) {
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

} // namespace keyquill::bench
