// For Ravelstash's tests in a headless GNOME Shell only (scripts/headless-gnome installs it
// there): what the user's hands and eyes do, which a headless shell has no other way to do. It
// types keys, moves the pointer, tells where a window is, opens and reads the top bar's menu of
// Ravelstash, and takes a picture of part of the screen (GNOME Shell takes pictures only for
// code inside it). Never installed for users. Made in the two forms GNOME Shell loads, as the
// extension is (tests/gnome/CMakeLists.txt), from this and the form's header and footer.

const INTERFACE_XML = `
<node>
  <interface name="io.github.ravelstash.ShellTests">
    <method name="Keys">
      <arg direction="in" type="as" name="names"/>
    </method>
    <method name="Chord">
      <arg direction="in" type="as" name="names"/>
    </method>
    <method name="MovePointer">
      <arg direction="in" type="d" name="x"/>
      <arg direction="in" type="d" name="y"/>
    </method>
    <method name="Click">
      <arg direction="in" type="d" name="x"/>
      <arg direction="in" type="d" name="y"/>
    </method>
    <method name="FocusedWindow">
      <arg direction="out" type="s" name="title"/>
      <arg direction="out" type="s" name="wm_class"/>
    </method>
    <method name="BindingAction">
      <arg direction="in" type="u" name="keycode"/>
      <arg direction="in" type="u" name="modifiers"/>
      <arg direction="out" type="u" name="action"/>
    </method>
    <method name="StatusMenu">
      <arg direction="out" type="b" name="shown"/>
      <arg direction="out" type="as" name="labels"/>
    </method>
    <method name="OpenStatusMenu">
      <arg direction="out" type="i" name="x"/>
      <arg direction="out" type="i" name="y"/>
      <arg direction="out" type="i" name="width"/>
      <arg direction="out" type="i" name="height"/>
    </method>
    <method name="ActivateStatusMenuItem">
      <arg direction="in" type="s" name="label"/>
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

// GNOME Shell's major release: 51's menus take {animate}, older ones a bare flag.
const SHELL_MAJOR = parseInt(Config.PACKAGE_VERSION);

// Clutter's backend: the stage's context holds it from Mutter 47 on, and Mutter 51 removed the
// global one.
function clutterBackend() {
    return global.stage.context?.get_backend() ?? Clutter.get_default_backend();
}

var TestHands = class {
    constructor() {
        const seat = clutterBackend().get_default_seat();
        this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        this._pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._object.export(Gio.DBus.session, '/io/github/ravelstash/ShellTests');
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session,
            'io.github.ravelstash.ShellTests', Gio.BusNameOwnerFlags.NONE, null, null);
    }

    destroy() {
        Gio.bus_unown_name(this._nameId);
        this._object.unexport();
        this._keyboard.run_dispose();
        this._pointer.run_dispose();
    }

    _keyval(name) {
        const keyval = Clutter[`KEY_${name}`];
        if (keyval === undefined)
            throw new Error(`No key ${name}`);
        return keyval;
    }

    // The keys held down in turn, then let go last first: a shortcut as hands type it.
    Chord(names) {
        let time = GLib.get_monotonic_time();
        const keyvals = names.map(name => this._keyval(name));
        for (const keyval of keyvals)
            this._keyboard.notify_keyval(time++, keyval, Clutter.KeyState.PRESSED);
        for (const keyval of keyvals.reverse())
            this._keyboard.notify_keyval(time++, keyval, Clutter.KeyState.RELEASED);
    }

    // Returns once the shell has the pointer at (x, y): Mutter 51 may take a fresh device's first
    // motion only in part (one coordinate), so the motion goes again until the pointer is there.
    _movePointer(x, y, then) {
        let tries = 0;
        const step = () => {
            const [px, py] = global.get_pointer();
            if ((px === Math.round(x) && py === Math.round(y)) || tries++ === 100) {
                then();
                return GLib.SOURCE_REMOVE;
            }
            this._pointer.notify_absolute_motion(GLib.get_monotonic_time(), x, y);
            return GLib.SOURCE_CONTINUE;
        };
        this._pointer.notify_absolute_motion(GLib.get_monotonic_time(), x, y);
        GLib.timeout_add(GLib.PRIORITY_DEFAULT, 20, step);
    }

    MovePointerAsync([x, y], invocation) {
        this._movePointer(x, y, () => invocation.return_value(null));
    }

    // The primary button pressed and let go at (x, y).
    ClickAsync([x, y], invocation) {
        this._movePointer(x, y, () => this._click(invocation));
    }

    _click(invocation) {
        const time = GLib.get_monotonic_time();
        this._pointer.notify_button(time, Clutter.BUTTON_PRIMARY, Clutter.ButtonState.PRESSED);
        GLib.timeout_add(GLib.PRIORITY_DEFAULT, 50, () => {
            this._pointer.notify_button(GLib.get_monotonic_time(), Clutter.BUTTON_PRIMARY,
                Clutter.ButtonState.RELEASED);
            invocation.return_value(null);
            return GLib.SOURCE_REMOVE;
        });
    }

    FocusedWindow() {
        const window = global.display.focus_window;
        return window ? [window.get_title() ?? '', window.get_wm_class() ?? ''] : ['', ''];
    }

    // What the shell does with an X keycode and modifier mask: 0 for nothing.
    BindingAction(keycode, modifiers) {
        // The shell's own bindings are numbered past Mutter's enumeration, which GJS then
        // refuses to return: any number will do here.
        try {
            return global.display.get_keybinding_action(keycode, modifiers);
        } catch (e) {
            return 1000;
        }
    }

    _statusButton() {
        return Main.panel.statusArea['ravelstash'] ?? null;
    }

    _menuItems() {
        return this._statusButton()?.menu._getMenuItems() ?? [];
    }

    StatusMenu() {
        const button = this._statusButton();
        // Separators as '-'.
        const labels = this._menuItems().map(item => item.label?.text ?? '-');
        return [button !== null && button.visible, labels];
    }

    // Opens the menu; the rectangle around the top bar's icon and the open menu.
    OpenStatusMenuAsync(_parameters, invocation) {
        const button = this._statusButton();
        if (button === null) {
            invocation.return_dbus_error('io.github.ravelstash.ShellTests.Error', 'No menu');
            return;
        }
        // Without its animation, so that it is measured where it stays.
        button.menu.open(SHELL_MAJOR >= 51 ? {animate: false} : false);
        // Measured once the menu is laid out.
        GLib.timeout_add(GLib.PRIORITY_DEFAULT, 300, () => {
            const boxes = [button, button.menu.actor].map(actor => {
                const [x, y] = actor.get_transformed_position();
                const [width, height] = actor.get_transformed_size();
                return [x, y, x + width, y + height];
            });
            const left = Math.min(boxes[0][0], boxes[1][0]);
            const top = Math.min(boxes[0][1], boxes[1][1]);
            const right = Math.max(boxes[0][2], boxes[1][2]);
            const bottom = Math.max(boxes[0][3], boxes[1][3]);
            invocation.return_value(new GLib.Variant('(iiii)', [left, top, right - left,
                bottom - top].map(Math.round)));
            return GLib.SOURCE_REMOVE;
        });
    }

    ActivateStatusMenuItem(label) {
        const item = this._menuItems().find(candidate => candidate.label?.text === label);
        if (!item)
            throw new Error(`No item ${label}`);
        item.activate(Clutter.get_current_event());
    }

    // Each name a keysym name ("Down", "Return", "3"), pressed and released in turn.
    Keys(names) {
        let time = GLib.get_monotonic_time();
        for (const name of names) {
            const keyval = this._keyval(name);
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
};
