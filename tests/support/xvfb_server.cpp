#include "xvfb_server.h"

namespace x_support {

namespace {

using namespace std::chrono_literals;

std::vector<std::string> arguments(int depth, const std::string& size,
                                   const std::vector<std::string>& options) {
    // -displayfd makes the server pick a free number and write it, once it is ready for
    // connections, to standard output.
    std::vector<std::string> result = {
        "Xvfb",      "-displayfd", "1",       "-screen", "0", size + "x" + std::to_string(depth),
        "-nolisten", "tcp",        "-noreset"};
    result.insert(result.end(), options.begin(), options.end());
    return result;
}

} // namespace

xvfb_server::xvfb_server(int depth, const std::string& size,
                         const std::vector<std::string>& options)
    : m_server(arguments(depth, size, options)) {
    // Bounded generously: on a machine as busy as a shared CI runner, with many servers to skip
    // over, a start has taken more than ten seconds.
    if (!m_server.started() || !m_server.wait_for_output("\n", 30s))
        return;
    const std::string out = m_server.stdout_text();
    m_display = ":" + out.substr(0, out.find('\n'));
}

std::string xvfb_server::error() const {
    if (!m_server.started())
        return m_server.error();
    return "Xvfb did not report a display: " + m_server.stderr_text();
}

} // namespace x_support
