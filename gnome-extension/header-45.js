// Ravelstash's GNOME Shell extension, for GNOME Shell 45 and later. Made from service.js by the
// build; edit that instead.
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

