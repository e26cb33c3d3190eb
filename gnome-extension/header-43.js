// Ravelstash's GNOME Shell extension, for GNOME Shell 43 and 44. Made from service.js by the
// build; edit that instead.
'use strict';

const {Clutter, Gio, GLib, Meta, Shell, St} = imports.gi;
const ExtensionUtils = imports.misc.extensionUtils;
const Main = imports.ui.main;
const PanelMenu = imports.ui.panelMenu;
const PopupMenu = imports.ui.popupMenu;
const {UnixOutputStream} = Gio;

