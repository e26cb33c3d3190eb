#!/usr/bin/env python3
"""Writes the seed inputs of capture_fuzzer: clipboards encoded the way FuzzedDataProvider reads
them (numbers from the end, strings from the front), so that fuzzing starts from real shapes."""
import os
import sys

TYPES = [
    "public.utf8-plain-text", "UTF8_STRING", "text/plain;charset=utf-8",
    "TEXT/PLAIN;CHARSET=UTF-8", "text/plain", "public.rtf", "text/rtf", "application/rtf",
    "public.html", "text/html", "public.file-url", "text/uri-list",
    "x-special/gnome-copied-files", "public.png", "image/png", "image/tiff", "image/jpeg",
    "image/gif", "image/heic", "application/pdf", "x-kde-passwordManagerHint", "TARGETS",
    "application/x-qt-image", "text/x-moz-url",
]


class Encoder:
    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()  # in the order read; stored reversed at the end

    def integer(self, value, nbytes):
        self.back += value.to_bytes(nbytes, "big")  # the first byte read is the highest

    def string(self, text, last=False):
        data = text if isinstance(text, bytes) else text.encode()
        if last:
            self.front += data
            return
        self.front += data.replace(b"\\", b"\\\\") + b"\\ "

    def bytes(self):
        return bytes(self.front + self.back[::-1])


def encode(max_bytes, items):
    """items: lists of (type, data or None); the last offer's data takes the remaining bytes."""
    e = Encoder()
    e.integer(max_bytes, 3)
    e.integer(len(items), 1)
    for i, item in enumerate(items):
        e.integer(len(item), 1)
        for j, (kind, data) in enumerate(item):
            last = i == len(items) - 1 and j == len(item) - 1
            if kind in TYPES:
                e.integer(1, 1)
                e.integer(TYPES.index(kind), 1)
            else:
                e.integer(0, 1)
                e.string(kind)
            e.integer(0 if data is None else 1, 1)
            if data is not None:
                e.string("" if last else data)
        if i == len(items) - 1 and item and item[-1][1] is not None:
            e.string(item[-1][1], last=True)
    return e.bytes()


def main(folder, png):
    seeds = {
        "text": encode(20000, [[("UTF8_STRING", "Hello, world"), ("text/plain", "Hello")]]),
        "files": encode(20000, [[("x-special/gnome-copied-files", "copy\nfile:///tmp/a%20b.txt"),
                                 ("text/uri-list", "file:///tmp/a%20b.txt\r\n")]]),
        "image": encode(60000, [[("TARGETS", None), ("image/png", png)]]),
        "rich-text": encode(20000, [[("text/rtf", r"{\rtf1\ansi caf\'e9 {\b bold}\par}"),
                                     ("text/html", "<p>caf&eacute; <b>bold</b></p>")]]),
        "over-budget": encode(10, [[("x-unknown/\xff", "0123456789ABC")],
                                   [("application/pdf", "%PDF")]]),
        "secret": encode(20000, [[("x-kde-passwordManagerHint", "secret"),
                                  ("UTF8_STRING", "hunter2")]]),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    with open(sys.argv[2], "rb") as image:
        main(sys.argv[1], image.read())
