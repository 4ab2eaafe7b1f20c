/*
 * Turns a key description into the codes to queue for it, by a plain switch without state; count
 * tells how many entries of the pair are valid.
 */
#include "keys.h"

keys::codes keys::translate(key k) {
    const auto one = [](int c) { return codes{1, {c, 0}}; };
    // The leading 0 marks the second code as a scan code: up gives 0, 72.
    const auto two = [](int scan) { return codes{2, {0, scan}}; };
    switch (k) {
    case key::enter:
        return one(13);
    case key::escape:
        return one(27);
    case key::backspace:
        return one(8);
    case key::tab:
        return one(9);
    case key::up:
        return two(72);
    case key::down:
        return two(80);
    case key::left:
        return two(75);
    case key::right:
        return two(77);
    case key::home:
        return two(71);
    case key::end:
        return two(79);
    case key::page_up:
        return two(73);
    case key::page_down:
        return two(81);
    case key::insert:
        return two(82);
    case key::del:
        return two(83);
    case key::keypad_5:
        return two(76);
    case key::f1:
    case key::f2:
    case key::f3:
    case key::f4:
    case key::f5:
    case key::f6:
    case key::f7:
    case key::f8:
    case key::f9:
        // Relies on f1 to f9 being consecutive in the enum: f1 gives 59, f9 gives 59 + 8 = 67.
        return two(59 + (static_cast<int>(k) - static_cast<int>(key::f1)));
    case key::other:
        break;
    }
    // A count of 0 means no code.
    return codes{};
}
