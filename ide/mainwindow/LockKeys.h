#pragma once

// The keyboard's lock states as the display reports them; all off where it reports none (the
// offscreen platform, a display without the keyboard extension).
struct LockKeys
{
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

LockKeys lockKeyStates();
