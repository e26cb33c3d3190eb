// Ravelstash's GNOME Shell extension, for GNOME Shell 43 and 44. Made from service.js by the
// build; edit that instead.
'use strict';

const {Clutter, Gio, GLib, Meta} = imports.gi;

