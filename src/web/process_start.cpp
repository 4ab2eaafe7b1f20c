// In the browser the console is a box on the page: standard output and error are written into
// it, and standard input reads the lines typed there (Enter ends a line, Ctrl+D ends the input),
// through stream buffers of their own. Without them input would come from a dialog box.
#include "process_start.h"

#include "page_bridge.h"

#include <iostream>
#include <streambuf>
#include <string>

namespace {

class console_out : public std::streambuf {
public:
    explicit console_out(bool is_error) : m_is_error(is_error) {}

protected:
    int overflow(int c) override {
        if (c != traits_type::eof()) {
            const char ch = static_cast<char>(c);
            page_bridge::console_write(&ch, 1, m_is_error);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        page_bridge::console_write(s, static_cast<std::size_t>(n), m_is_error);
        return n;
    }

private:
    bool m_is_error;
};

class console_in : public std::streambuf {
protected:
    int underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (!page_bridge::console_read_line(m_line))
            return traits_type::eof();
        char* begin = &m_line[0];
        setg(begin, begin, begin + m_line.size());
        return m_line.empty() ? traits_type::eof() : traits_type::to_int_type(*gptr());
    }

private:
    std::string m_line;
};

console_out out_box(false);
console_out error_box(true);
console_in in_box;

} // namespace

void process_start::prepare() {
    std::cout.rdbuf(&out_box);
    std::cerr.rdbuf(&error_box);
    std::cin.rdbuf(&in_box);
}
