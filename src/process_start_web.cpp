// In the browser the console is a box on the page: standard output and error are written into
// it, and standard input reads the lines typed there (Enter ends a line, Ctrl+D ends the input),
// through stream buffers of their own. Without them input would come from a dialog box.
#include "process_start.h"

#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

namespace {

// The script bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, console_write, (const char* text, int size, int is_error), {
    kochPage.consoleWrite(UTF8ToString(text, size), is_error !== 0);
});
// The next line typed in the console box, its end of line included, in memory the caller frees;
// null at the end of input.
EM_ASYNC_JS(char*, console_read_line, (), {
    const line = await kochPage.readLine();
    if (line === null)
        return 0;
    const size = lengthBytesUTF8(line) + 1;
    const text = _malloc(size);
    stringToUTF8(line, text, size);
    return text;
});
// clang-format on

class console_out : public std::streambuf {
public:
    explicit console_out(bool is_error) : m_is_error(is_error) {}

protected:
    int overflow(int c) override {
        if (c != traits_type::eof()) {
            const char ch = static_cast<char>(c);
            console_write(&ch, 1, m_is_error);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        console_write(s, static_cast<int>(n), m_is_error);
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
        char* text = console_read_line();
        if (text == nullptr)
            return traits_type::eof();
        m_line = text;
        std::free(text);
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
