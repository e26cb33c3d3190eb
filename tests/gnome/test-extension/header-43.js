// Ravelstash's test hands for GNOME Shell 43 and 44. Made from hands.js by the build.
'use strict';

const {Clutter, Gio, GLib, Shell} = imports.gi;
const Config = imports.misc.config;
const Main = imports.ui.main;

