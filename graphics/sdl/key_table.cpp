/*
 * Translates an SDL key press by its scancode, looking first in a table that ignores modifiers and
 * then, only while Num Lock is off, in a keypad table.
 */
#include "key_table.h"

#include <cstddef>

namespace {

using keys::key;

struct entry {
    // A physical key position, so a match does not depend on the keyboard layout.
    SDL_Scancode scancode;
    key k;
};

// Keys that give the same code whatever the modifiers.
constexpr entry plain_keys[] = {
    {SDL_SCANCODE_RETURN, key::enter},
    {SDL_SCANCODE_RETURN2, key::enter},
    {SDL_SCANCODE_KP_ENTER, key::enter},
    {SDL_SCANCODE_ESCAPE, key::escape},
    {SDL_SCANCODE_BACKSPACE, key::backspace},
    {SDL_SCANCODE_TAB, key::tab},
    {SDL_SCANCODE_UP, key::up},
    {SDL_SCANCODE_DOWN, key::down},
    {SDL_SCANCODE_LEFT, key::left},
    {SDL_SCANCODE_RIGHT, key::right},
    {SDL_SCANCODE_HOME, key::home},
    {SDL_SCANCODE_END, key::end},
    {SDL_SCANCODE_PAGEUP, key::page_up},
    {SDL_SCANCODE_PAGEDOWN, key::page_down},
    {SDL_SCANCODE_INSERT, key::insert},
    {SDL_SCANCODE_DELETE, key::del},
    {SDL_SCANCODE_F1, key::f1},
    {SDL_SCANCODE_F2, key::f2},
    {SDL_SCANCODE_F3, key::f3},
    {SDL_SCANCODE_F4, key::f4},
    {SDL_SCANCODE_F5, key::f5},
    {SDL_SCANCODE_F6, key::f6},
    {SDL_SCANCODE_F7, key::f7},
    {SDL_SCANCODE_F8, key::f8},
    {SDL_SCANCODE_F9, key::f9},
};

// The keypad with Num Lock off moves; with Num Lock on it types digits, which come as text.
constexpr entry keypad_keys[] = {
    {SDL_SCANCODE_KP_8, key::up},       {SDL_SCANCODE_KP_2, key::down},
    {SDL_SCANCODE_KP_4, key::left},     {SDL_SCANCODE_KP_6, key::right},
    {SDL_SCANCODE_KP_7, key::home},     {SDL_SCANCODE_KP_1, key::end},
    {SDL_SCANCODE_KP_9, key::page_up},  {SDL_SCANCODE_KP_3, key::page_down},
    {SDL_SCANCODE_KP_0, key::insert},   {SDL_SCANCODE_KP_PERIOD, key::del},
    {SDL_SCANCODE_KP_5, key::keypad_5},
};

// Scans in order, so the first match wins. A miss gives key::other, which key_of takes as not
// found, so no row should map to it.
template <std::size_t n> key look_up(const entry (&table)[n], SDL_Scancode scancode) {
    for (const entry& e : table)
        if (e.scancode == scancode)
            return e.k;
    return key::other;
}

} // namespace

namespace key_table {

keys::key key_of(const SDL_Keysym& k) {
    const key plain = look_up(plain_keys, k.scancode);
    // With Num Lock on, a miss ends here: keypad 8 gives key::other, but key::up with Num Lock
    // off. Keypad Enter is in the first table, so it gives key::enter either way.
    if (plain != key::other || (k.mod & KMOD_NUM) != 0)
        return plain;
    return look_up(keypad_keys, k.scancode);
}

} // namespace key_table
