/*
 * Reads a process's peak memory and CPU time by parsing the text under /proc afresh at each call,
 * with no state kept between calls.
 */
#include "proc_reading.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string proc_dir(pid_t pid) {
    return pid == 0 ? std::string("/proc/self") : "/proc/" + std::to_string(pid);
}

} // namespace

std::optional<long> proc_reading::peak_rss_kib(pid_t pid) {
    std::ifstream status(proc_dir(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // For a line such as "VmHWM: 5120 kB", stol skips the blanks after the label and stops at
        // the unit, giving 5120.
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::stol(line.substr(6));
    }
    return std::nullopt;
}

std::optional<double> proc_reading::cpu_seconds(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator tasks(proc_dir(pid) + "/task", error);
    if (error)
        return std::nullopt;
    double total = 0;
    for (const auto& task : tasks) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long on_cpu_ns = 0;
        // A thread that ends during the walk has no readable file any more and adds nothing to the
        // sum.
        if (schedstat >> on_cpu_ns)
            total += 1e-9 * static_cast<double>(on_cpu_ns);
    }
    return total;
}

std::optional<double> proc_reading::cpu_seconds_by_ticks(pid_t pid) {
    std::ifstream stat(proc_dir(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // The command name in parentheses may contain spaces; fields after it are plain.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    // After the name: state is field 3, utime field 14, stime field 15.
    unsigned long long utime = 0, stime = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            utime = std::stoull(field);
        else if (index == 15)
            stime = std::stoull(field);
    }
    // A line that ends before field 15 leaves the stream failed, so a partial reading gives no
    // value.
    if (!fields)
        return std::nullopt;
    // At 100 ticks a second, 150 user and 50 system ticks give 2.0 seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
