#include "x_client.h"
#include "x_errors.h"

#include "wait_until.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <optional>
#include <vector>

namespace x_support {

bool x_client::move(Window win, int x, int y) {
    auto g = geometry(win);
    if (!g)
        return false;
    XTestFakeMotionEvent(m_display, m_screen, g->root_x + x, g->root_y + y, CurrentTime);
    sync();
    return true;
}

bool x_client::press(unsigned button) {
    if (!m_display)
        return false;
    errors::trap trap(m_display);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    return !trap.failed();
}

bool x_client::release(unsigned button) {
    if (!m_display)
        return false;
    errors::trap trap(m_display);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    return !trap.failed();
}

bool x_client::click(Window win, int x, int y, unsigned button) {
    return move(win, x, y) && press(button) && release(button);
}

bool x_client::focus(Window win) {
    if (!m_display)
        return false;
    if (!polling::wait_until([&] { return is_viewable(win); }, 2s))
        return false;
    {
        errors::trap trap(m_display);
        XSetInputFocus(m_display, win, RevertToParent, CurrentTime);
        if (trap.failed())
            return false;
    }
    auto g = geometry(win);
    if (!g)
        return false;
    Window root_return = 0, child = 0;
    int px = 0, py = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(m_display, m_root, &root_return, &child, &px, &py, &wx, &wy, &mask);
    bool inside = px >= g->root_x && py >= g->root_y && px < g->root_x + g->width &&
                  py < g->root_y + g->height;
    return inside || move(win, g->width / 2, g->height / 2);
}

namespace {

// A key that produces a keysym, and the modifiers its level needs.
struct key_choice {
    KeyCode keycode = 0;
    unsigned mods = 0;
};

// Lock modifiers (Caps Lock, Num Lock) count double so that Shift is chosen over Lock for
// capitals.
int cost(unsigned mods, unsigned lock_mods) {
    return __builtin_popcount(mods) + __builtin_popcount(mods & lock_mods);
}

// Searches the first group of the XKB keymap for `keysym`. The key type says which modifiers
// select each level: Shift for capitals and shifted symbols, but Num Lock, not Shift, for the
// keypad digits.
std::optional<key_choice> find_key(Display* display, KeySym keysym, unsigned lock_mods) {
    XkbDescPtr desc = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!desc)
        return std::nullopt;
    std::optional<key_choice> best;
    for (int keycode = desc->min_key_code; keycode <= desc->max_key_code; ++keycode) {
        if (XkbKeyNumGroups(desc, keycode) == 0)
            continue;
        for (int level = 0; level < XkbKeyGroupWidth(desc, keycode, 0); ++level) {
            if (XkbKeySymEntry(desc, keycode, level, 0) != keysym)
                continue;
            std::optional<unsigned> mods;
            if (level == 0)
                mods = 0;
            XkbKeyTypePtr type = XkbKeyKeyType(desc, keycode, 0);
            for (int i = 0; level > 0 && i < type->map_count; ++i) {
                const XkbKTMapEntryRec& entry = type->map[i];
                if (entry.active && entry.level == level &&
                    (!mods || cost(entry.mods.mask, lock_mods) < cost(*mods, lock_mods)))
                    mods = entry.mods.mask;
            }
            if (mods && (!best || cost(*mods, lock_mods) < cost(best->mods, lock_mods)))
                best = key_choice{static_cast<KeyCode>(keycode), *mods};
        }
    }
    XkbFreeKeyboard(desc, 0, True);
    return best;
}

} // namespace

bool x_client::send_keysym(unsigned long keysym) {
    if (!m_display || keysym == NoSymbol)
        return false;

    // Each modifier bit's first key, and which of those keys lock rather than being held.
    XModifierKeymap* modmap = XGetModifierMapping(m_display);
    KeyCode mod_keys[8] = {};
    unsigned lock_mods = 0;
    for (int mod = 0; mod < 8; ++mod) {
        for (int i = 0; i < modmap->max_keypermod && !mod_keys[mod]; ++i)
            mod_keys[mod] = modmap->modifiermap[mod * modmap->max_keypermod + i];
        KeySym sym = mod_keys[mod] ? XkbKeycodeToKeysym(m_display, mod_keys[mod], 0, 0) : 0;
        if (sym == XK_Caps_Lock || sym == XK_Shift_Lock || sym == XK_Num_Lock)
            lock_mods |= 1u << mod;
    }
    XFreeModifiermap(modmap);

    auto choice = find_key(m_display, keysym, lock_mods);
    if (!choice)
        return false;
    XkbStateRec state{};
    XkbGetState(m_display, XkbUseCoreKbd, &state);

    // Held modifiers go down before the key and up after it; a lock that is not already on is
    // tapped on before and tapped off after, leaving the lock state as it was.
    std::vector<KeyCode> held, tapped;
    for (int mod = 0; mod < 8; ++mod) {
        unsigned bit = 1u << mod;
        if (!(choice->mods & bit))
            continue;
        if (!mod_keys[mod])
            return false;
        if (lock_mods & bit) {
            if (!(state.locked_mods & bit))
                tapped.push_back(mod_keys[mod]);
        } else {
            held.push_back(mod_keys[mod]);
        }
    }
    auto fake = [&](KeyCode keycode, bool down) {
        XTestFakeKeyEvent(m_display, keycode, down, CurrentTime);
        sync();
    };
    errors::trap trap(m_display);
    for (KeyCode k : tapped) {
        fake(k, true);
        fake(k, false);
    }
    for (KeyCode k : held)
        fake(k, true);
    fake(choice->keycode, true);
    fake(choice->keycode, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        fake(*it, false);
    for (KeyCode k : tapped) {
        fake(k, true);
        fake(k, false);
    }
    return !trap.failed();
}

bool x_client::key(const std::string& keysym_name) {
    return send_keysym(XStringToKeysym(keysym_name.c_str()));
}

bool x_client::key(Window win, const std::string& keysym_name) {
    return focus(win) && key(keysym_name);
}

bool x_client::type(const std::string& text) {
    for (char c : text) {
        unsigned long keysym = NoSymbol;
        if (c == '\n')
            keysym = XK_Return;
        else if (c == '\t')
            keysym = XK_Tab;
        else if (c >= 0x20 && c <= 0x7e)
            keysym = static_cast<unsigned char>(c); // Latin-1 keysyms equal their character
        if (!send_keysym(keysym))
            return false;
    }
    return true;
}

bool x_client::type(Window win, const std::string& text) {
    return focus(win) && type(text);
}

} // namespace x_support
