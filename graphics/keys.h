// Key codes as getch hands them out, from a key description that carries no window system types.
#ifndef KOCH_GRAPHICS_KEYS_H
#define KOCH_GRAPHICS_KEYS_H

namespace keys {

// The keys that are not typed as text. Printable characters come as text instead.
enum class key {
    other, // gives no code
    enter,
    escape,
    backspace,
    tab,
    up,
    down,
    left,
    right,
    home,
    end,
    page_up,
    page_down,
    insert,
    del,
    keypad_5, // keypad 5 with Num Lock off
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
};

// One or two codes: control keys give their character; the others give 0, then the classic PC
// scan code.
struct codes {
    int count = 0;
    int code[2] = {0, 0};
};

codes translate(key k);

} // namespace keys

#endif
