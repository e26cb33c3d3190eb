// Ravelstash's GNOME Shell extension, for GNOME Shell 45 and later. Made from service.js by the
// build; edit that instead.
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';
import St from 'gi://St';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import * as PanelMenu from 'resource:///org/gnome/shell/ui/panelMenu.js';
import * as PopupMenu from 'resource:///org/gnome/shell/ui/popupMenu.js';

// GLib 2.80 (GNOME 46) moved the Unix streams to GioUnix, as OutputStream, and Gio's names warn
// there; GNOME 45 has Gio's alone.
const UnixOutputStream = await import('gi://GioUnix').then(
    module => module.default.OutputStream, () => Gio.UnixOutputStream);

