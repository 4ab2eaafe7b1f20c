#include "key_table.h"

#include <cstring>

namespace {

using keys::key;

struct entry {
    const char* name;
    key k;
};

// The keypad with Num Lock off gives the names of the keys it stands for, and "Clear" for its 5.
constexpr entry named_keys[] = {
    {"Enter", key::enter},
    {"Escape", key::escape},
    {"Backspace", key::backspace},
    {"Tab", key::tab},
    {"ArrowUp", key::up},
    {"ArrowDown", key::down},
    {"ArrowLeft", key::left},
    {"ArrowRight", key::right},
    {"Home", key::home},
    {"End", key::end},
    {"PageUp", key::page_up},
    {"PageDown", key::page_down},
    {"Insert", key::insert},
    {"Delete", key::del},
    {"Clear", key::keypad_5},
    {"F1", key::f1},
    {"F2", key::f2},
    {"F3", key::f3},
    {"F4", key::f4},
    {"F5", key::f5},
    {"F6", key::f6},
    {"F7", key::f7},
    {"F8", key::f8},
    {"F9", key::f9},
};

} // namespace

keys::key key_table::key_of(const char* name) {
    for (const entry& e : named_keys)
        if (std::strcmp(e.name, name) == 0)
            return e.k;
    return key::other;
}
