// The clipboard type identifiers the program understands: the documented names and, beside
// them, the X11 target names that carry the same content on Linux.
#pragma once

#include <array>
#include <string_view>

namespace ravelstash::pasteboard_types {

// Reliably UTF-8 text. Bare "text/plain" is only a fallback (GTK sends it ASCII-escaped).
inline constexpr std::array<std::string_view, 2> kUtf8Text = {"public.utf8-plain-text",
                                                              "UTF8_STRING"};
// Matched case-insensitively on its charset parameter, so listed apart.
inline constexpr std::string_view kUtf8TextMime = "text/plain;charset=utf-8";
inline constexpr std::string_view kPlainText = "text/plain";

// How the program offers text of its own, UTF-8 first: readers take the first type they know.
// Bare "text/plain" carries the same UTF-8, as Qt's does.
inline constexpr std::array<std::string_view, 3> kPlainTextOffer = {"UTF8_STRING", kUtf8TextMime,
                                                                    kPlainText};
// Latin-1: offered after them, and only when every character has a Latin-1 form. A reader of
// nothing else gets the text whole or not at all, never with '?' in place of characters.
inline constexpr std::string_view kLatin1Text = "STRING";

inline constexpr std::array<std::string_view, 3> kRtf = {"public.rtf", "text/rtf",
                                                         "application/rtf"};
inline constexpr std::array<std::string_view, 2> kHtml = {"public.html", "text/html"};

// One URL per representation.
inline constexpr std::string_view kFileUrl = "public.file-url";
// Lists of URLs, one per line.
inline constexpr std::array<std::string_view, 2> kFileUrlLists = {"text/uri-list",
                                                                  "x-special/gnome-copied-files"};

// Tried as images in this order; each documented name is followed by its Linux names.
inline constexpr std::array<std::string_view, 11> kImageTypes = {
    "public.png",         "image/png", "public.tiff", "image/tiff", "public.jpeg", "image/jpeg",
    "com.compuserve.gif", "image/gif", "public.heic", "image/heic", "image/heif"};

// Content carrying any of these is never recorded: other programs mark passing or secret data
// with them (password managers on Linux with the KDE hint).
inline constexpr std::array<std::string_view, 3> kIgnoredMarkers = {
    "org.nspasteboard.TransientType", "org.nspasteboard.ConcealedType",
    "x-kde-passwordManagerHint"};

// Targets that name the copy rather than its content: they are kept and written back like any
// other, but two copies that differ only in them are the same content.
inline constexpr std::array<std::string_view, 12> kCopyIdentityTypes = {
    // Chromium: a token of the frame that copied, new bytes with every copy.
    "chromium/x-internal-source-rfh-token",
    // GTK text views: a pointer into the copying program's memory.
    "GTK_TEXT_BUFFER_CONTENTS",
    // ICCCM's targets about the owner rather than the data, which xterm offers: its window,
    // the data's length, its host, user, class, name, system and process.
    "CLIENT_WINDOW", "LENGTH", "LIST_LENGTH", "HOSTNAME", "IP_ADDRESS", "USER", "CLASS", "NAME",
    "OWNER_OS", "PROCESS"};

}  // namespace ravelstash::pasteboard_types
