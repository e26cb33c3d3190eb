// For Ravelstash's tests in a headless GNOME Shell only (scripts/headless-gnome installs it
// there): what the user's hands and eyes do, which a headless shell has no other way to do. It
// types keys, tells where a window is, and takes a picture of part of the screen (GNOME Shell
// takes pictures only for code inside it). Never installed for users.
'use strict';

const {Clutter, Gio, GLib, Shell} = imports.gi;
const Main = imports.ui.main;

const INTERFACE_XML = `
<node>
  <interface name="io.github.ravelstash.ShellTests">
    <method name="Keys">
      <arg direction="in" type="as" name="names"/>
    </method>
    <method name="WindowRect">
      <arg direction="in" type="s" name="title"/>
      <arg direction="out" type="b" name="shown"/>
      <arg direction="out" type="i" name="x"/>
      <arg direction="out" type="i" name="y"/>
      <arg direction="out" type="i" name="width"/>
      <arg direction="out" type="i" name="height"/>
      <arg direction="out" type="b" name="focused"/>
    </method>
    <method name="Screenshot">
      <arg direction="in" type="i" name="x"/>
      <arg direction="in" type="i" name="y"/>
      <arg direction="in" type="i" name="width"/>
      <arg direction="in" type="i" name="height"/>
      <arg direction="in" type="s" name="path"/>
    </method>
  </interface>
</node>`;

class TestHands {
    constructor() {
        const seat = Clutter.get_default_backend().get_default_seat();
        this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._object.export(Gio.DBus.session, '/io/github/ravelstash/ShellTests');
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session,
            'io.github.ravelstash.ShellTests', Gio.BusNameOwnerFlags.NONE, null, null);
    }

    destroy() {
        Gio.bus_unown_name(this._nameId);
        this._object.unexport();
        this._keyboard.run_dispose();
    }

    // Each name a keysym name ("Down", "Return", "3"), pressed and released in turn.
    Keys(names) {
        let time = GLib.get_monotonic_time();
        for (const name of names) {
            const keyval = Clutter[`KEY_${name}`];
            if (keyval === undefined)
                throw new Error(`No key ${name}`);
            this._keyboard.notify_keyval(time++, keyval, Clutter.KeyState.PRESSED);
            this._keyboard.notify_keyval(time++, keyval, Clutter.KeyState.RELEASED);
        }
    }

    WindowRect(title) {
        for (const actor of global.get_window_actors()) {
            const window = actor.get_meta_window();
            if (window.get_title() !== title)
                continue;
            const rect = window.get_frame_rect();
            return [true, rect.x, rect.y, rect.width, rect.height, window.has_focus()];
        }
        return [false, 0, 0, 0, 0, false];
    }

    ScreenshotAsync([x, y, width, height, path], invocation) {
        // The shell's own notices (run as root, it warns of that) would cover the picture.
        for (const source of Main.messageTray.getSources())
            source.destroy();
        const stream = Gio.File.new_for_path(path).replace(null, false,
            Gio.FileCreateFlags.NONE, null);
        new Shell.Screenshot().screenshot_area(x, y, width, height, stream, (shooter, result) => {
            try {
                shooter.screenshot_area_finish(result);
                stream.close(null);
                invocation.return_value(null);
            } catch (e) {
                invocation.return_dbus_error('io.github.ravelstash.ShellTests.Error', e.message);
            }
        });
    }
}

class Extension {
    enable() {
        this._hands = new TestHands();
    }

    disable() {
        this._hands.destroy();
        this._hands = null;
    }
}

function init() {
    return new Extension();
}
