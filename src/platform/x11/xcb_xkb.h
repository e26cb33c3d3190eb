// The xcb XKB protocol header, made includable from C++.
#pragma once

#include <xcb/xcb.h>

// The protocol calls one of its fields `explicit`, a keyword in C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
